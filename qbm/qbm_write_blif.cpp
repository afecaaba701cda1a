// The QBM format (BLIF with falling and rising sections) and the BLIF
// automaton model of a QBM automaton.
#include <iostream>
#include <vector>

#include "qbm/QBM.h"
#include "util/diagnostics.h"

namespace {

// A cover holds at most this many products.
const int kMaxCoverProducts = 9999;

// Work storage of one writer call. The cover grows with the products, so it
// never overflows; the limit is checked once the cover is known.
struct cover_writer {
  // Every block is written against this manager's variable indices and names.
  bddpp_manager* m;
  int method;
  const char* writer;  // for the failure message
  // flags marks the support of f by variable index, as Present_variables fills it; it and literals
  // have one slot per variable and one more.
  std::vector<int> flags;
  // One product's value per variable, refilled by Bdd_to_literals for each row.
  std::vector<int> literals;
  // Reused from block to block; Bdd_sop_list fills it and returns how many products it holds.
  std::vector<bdd> cover;

  cover_writer(bddpp_manager* manager, int sop_method, const char* writer_name)
      : m(manager),
        method(sop_method),
        writer(writer_name),
        flags(static_cast<size_t>(manager->var_number) + 1),
        literals(static_cast<size_t>(manager->var_number) + 1)
  {
  }

  // One .names block: the support of f, then one row per product.
  void put(std::ostream& os, const bdd& f, const std::string& target)
  {
    const long N = m->var_number;
    m->Present_variables(f, flags.data());
    // The product count comes back before anything is written, so an oversized cover is caught
    // before its block starts.
    const int n = m->Bdd_sop_list(f, cover, method);
    if (n > kMaxCoverProducts) {
      diag_line(std::string("internal error in void QBM::") + writer + "()");
      diag_fatal(" product term number exceded limit", 1);
    }

    bool any = false;
    os << ".names  ";
    // Only the support variables enter the header, in index order, and each row below walks the
    // same variables in the same order, so its columns match the header.
    for (long k = 0; k < N; k++)
      if (flags[k] == 1) {
        os << m->Name_var_by_index(k) << " ";
        any = true;
      }
    os << target << std::endl;

    // With no support f is a constant: one row, "0" for the constant 0 and "1" otherwise.
    if (!any) {
      os << (m->Bdd_is_tautology(f, 0) ? "0" : "1") << std::endl;
      return;
    }
    for (int p = 0; p < n; p++) {
      m->Bdd_to_literals(cover[static_cast<size_t>(p)], literals.data());
      for (long k = 0; k < N; k++) {
        if (flags[k] != 1) continue;
        const int value = literals[k];
        // 0 is a negated literal, 1 a plain one, and any other value is a variable that the
        // product leaves free.
        os << (value == 0 ? "0" : value == 1 ? "1" : "-");
      }
      // Each row lists one product of the on-set, so its output column is always 1.
      os << " 1" << std::endl;
    }
  }
};

void put_header(std::ostream& os, const QBM& q)
{
  bddpp_manager* m = q.manager;
  os << ".model " << q.name << std::endl;
  // The newline ends the .inputs line even when there are no inputs, while .outputs is written,
  // with its newline, only when there are actions.
  if (q.inputs_number >= 1) {
    os << ".inputs";
    for (int i = 0; i < q.inputs_number; i++) os << " " << q.inputs[i].name;
  }
  os << std::endl;
  if (q.actions_number >= 1) {
    os << ".outputs";
    for (int a = 0; a < q.actions_number; a++) os << " " << q.actions[a];
    os << std::endl;
  }
  for (int v = 0; v < q.state_variables_number; v++) {
    // v starts at 0 exactly when no initial state has v at 1, that is when v AND initial_state is
    // the constant 0.
    const bool initially_zero =
        m->Bdd_is_zero_tautologic(m->Bdd_and(m->Bdd_var_by_index(v), q.initial_state));
    os << ".latch X" << q.state_variables[v] << "next X" << q.state_variables[v] << " "
       << (initially_zero ? "0" : "1") << std::endl;
  }
  os << std::endl;
}

void put_end(std::ostream& os)
{
  os << std::endl << ".end" << std::endl << std::endl;
}

}  // namespace

void QBM::QBM_put(std::ostream& os, int method) const
{
  cover_writer block(manager, method, "QBM_put");
  put_header(os, *this);

  // The falling section holds the force-to-0 covers and the rising section the force-to-1 covers,
  // each driving the latch input X<v>next.
  os << ".begin_falling" << std::endl;
  for (int v = 0; v < state_variables_number; v++)
    block.put(os, force0[v], "X" + state_variables[v] + "next");
  os << ".end_falling" << std::endl << std::endl;

  os << ".begin_rising" << std::endl;
  for (int v = 0; v < state_variables_number; v++)
    block.put(os, force1[v], "X" + state_variables[v] + "next");
  os << ".end_rising" << std::endl << std::endl;

  for (int a = 0; a < actions_number; a++) block.put(os, emissions[a], actions[a]);
  put_end(os);
}

void QBM::BLIF_put(std::ostream& os, int method) const
{
  cover_writer block(manager, method, "BLIF_put");
  put_header(os, *this);

  // Here each latch input gets a single function, built by Bdd_simplify from force1[v] and
  // force0[v], instead of two sections.
  for (int v = 0; v < state_variables_number; v++)
    block.put(os, manager->Bdd_simplify(force1[v], force0[v]), "X" + state_variables[v] + "next");
  os << std::endl;

  for (int a = 0; a < actions_number; a++) block.put(os, emissions[a], actions[a]);
  put_end(os);
  // This goes to standard output whatever stream os is.
  std::cout << "BLIF_PUT terminated ..." << std::endl;
}
