// Lustre and Esterel: Lustre equations over a node table (array cells or
// separate node names), the table of the node cells they use, the one-line
// sum-of-products form that the rqc comments carry, and the Esterel present
// statements run as parallel branches; the wood writers over them. The
// Lustre and Esterel texts spell every variable by the rule of their
// language (util/sync_identifier.h), each writer of one equation as the
// writer of its whole wood does; the one-line form, a comment of the rqc
// files, keeps the circuit's names.
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "codegen/codegen_common.h"
#include "codegen/sync_names.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"

using codegen::sync_naming;

namespace {

sync_naming spelled(sync_identifiers const& ids)
{
  return [ids](std::string const& name) { return ids.spelling(name); };
}

// One Lustre equation; `cells` picks N[k] over N_k.
void lustre_equation(Bddexpression const& e, std::ostream& os, std::string const& node_prefix,
                     bool cells, sync_naming const& naming)
{
  if (!codegen::has_members(e)) return;
  bddpp_manager* m = codegen::manager_of(e);
  const std::string target = codegen::blanks(3) + naming(codegen::defined_name(e));
  if (m->Bdd_is_var(e.bddexp)) {
    os << target << "= " << naming(m->Name_var_by_bdd(e.bddexp)) << ";";
    return;
  }
  const long root = e.bddexp.node_ptr->global_id;
  codegen::lustre_node_statements(*m, naming, node_prefix, cells, os, e.bddexp.node_ptr);
  os << target << (e.bddexp.link == -1 ? "= not " : "= ")
     << (cells ? codegen::cell_name(node_prefix, root) : codegen::node_name(node_prefix, root))
     << ";";
}

// The array form keeps the variables apart from its node table.
sync_identifiers lustre_cells_identifiers(Bddexpressionwood const& w,
                                          std::string const& node_prefix)
{
  return codegen::sync_wood_identifiers(sync_language::lustre, w, {node_prefix});
}

sync_identifiers lustre_arrayless_identifiers(Bddexpressionwood const& w)
{
  return codegen::sync_wood_identifiers(sync_language::lustre, w, {});
}

void esterel_equation(Bddexpression const& e, std::ostream& os, int method,
                      sync_naming const& naming)
{
  if (!codegen::has_members(e)) return;
  os << "  present ["
     << codegen::esterel_condition(*codegen::manager_of(e), naming, e.bddexp, method)
     << "] then\n    emit " << naming(codegen::defined_name(e)) << "\n  end present";
}

// The cells that the Lustre text of e reads or writes, marked as the
// emitters mark them. Cells at or above `count` are not written: `short_table`
// says whether one was reached.
void node_use_walk(Bddexpression const& e, long count, int* used, bool& short_table)
{
  if (!codegen::has_members(e)) return;
  bddpp_manager* m = codegen::manager_of(e);
  if (m->Bdd_is_var(e.bddexp)) return;
  std::vector<bdd_node*> stack{e.bddexp.node_ptr};
  while (!stack.empty()) {
    bdd_node* n = stack.back();
    stack.pop_back();
    if (n == nullptr || n->mark != 0) continue;
    n->mark = 1;
    if (n->global_id < count)
      used[n->global_id] = 1;
    else
      short_table = true;
    if (n->var_id == -1) continue;
    // the else child is pushed first so that the then child is taken first
    stack.push_back(n->else_node);
    stack.push_back(n->then_node);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Lustre

sync_identifiers codegen::sync_wood_identifiers(sync_language language, Bddexpressionwood const& w,
                                                std::set<std::string> const& own)
{
  std::set<std::string> names;
  bddpp_manager* m = w.bdd_manager;
  for (long i = 0; m != nullptr && i < m->var_number; i++) names.insert(m->Name_var_by_index(i));
  return sync_identifiers(language, names, own);
}

void Bddexpression::put_lustre(std::ostream& os, std::string const& node_prefix) const
{
  if (!codegen::has_members(*this)) return;
  lustre_equation(*this, os, node_prefix, true,
                  spelled(lustre_cells_identifiers(*wood, node_prefix)));
}

void Bddexpression::put_lustre_arrayless(std::ostream& os, std::string const& node_prefix) const
{
  if (!codegen::has_members(*this)) return;
  lustre_equation(*this, os, node_prefix, false, spelled(lustre_arrayless_identifiers(*wood)));
}

void Bddexpressionwood::Put_lustre(std::ostream& os, std::string const& node_prefix) const
{
  if (!codegen::begin_node_table(*this)) return;
  const sync_naming naming = spelled(lustre_cells_identifiers(*this, node_prefix));
  codegen::for_each_in_earliest_order(*this, [&](Bddexpression& e, long) {
    lustre_equation(e, os, node_prefix, true, naming);
    os << "\n";
  });
}

void Bddexpressionwood::Put_lustre_arrayless(std::ostream& os, std::string const& node_prefix) const
{
  if (!codegen::begin_node_table(*this)) return;
  const sync_identifiers ids = lustre_arrayless_identifiers(*this);
  // The node names keep apart from the names as the text spells them.
  std::set<std::string> spellings;
  for (long i = 0; i < bdd_manager->var_number; i++)
    spellings.insert(ids.spelling(bdd_manager->Name_var_by_index(i)));
  const std::string prefix = codegen::free_node_prefix(node_prefix, spellings);
  const sync_naming naming = spelled(ids);
  codegen::for_each_in_earliest_order(*this, [&](Bddexpression& e, long) {
    lustre_equation(e, os, prefix, false, naming);
    os << "\n";
  });
}

void Bddexpression::Lustre_writing_node_used(int* used) const
{
  // The caller sizes the table by the manager's node count.
  if (!codegen::has_members(*this)) return;
  if (codegen::manager_of(*this)->Bdd_is_var(bddexp)) return;
  bddexp.node_ptr->Lustre_writing_node_used(used, nullptr);
}

void Bddexpressionwood::Lustre_writing_node_used(int count, int* used) const
{
  for (int k = 0; k < count; k++) used[k] = 0;
  if (!codegen::begin_node_table(*this)) return;
  bool short_table = false;
  codegen::for_each_in_earliest_order(
      *this, [&](Bddexpression& e, long) { node_use_walk(e, count, used, short_table); });
  if (short_table)
    diag_line("Warning in Bddexpressionwood::Lustre_writing_node_used(): the table of " +
              std::to_string(count) + " cells is too short for the nodes of the wood");
}

void Bddexpression::put_lustre_compatibilite(std::ostream& os, int method) const
{
  if (!codegen::has_members(*this)) return;
  os << "  " << codegen::defined_name(*this) << "= ";
  codegen::manager_of(*this)->Print_sop(" or ", " and ", "not ", "", os, bddexp, method);
  os << ";";
}

// ---------------------------------------------------------------------------
// Esterel

std::string codegen::esterel_condition(bddpp_manager& m, sync_naming const& naming, bdd const& f,
                                       int method)
{
  if (m.Bdd_is_zero_tautologic(f)) return "not tick";
  if (m.Bdd_is_one_tautologic(f)) return "tick";
  return named_sop_text(m, naming, " or ", " and ", "not ", f, method);
}

void Bddexpression::put_esterel(std::ostream& os, int method) const
{
  if (!codegen::has_members(*this)) return;
  esterel_equation(*this, os, method,
                   spelled(codegen::sync_wood_identifiers(sync_language::esterel, *wood, {})));
}

void codegen::esterel_wood(std::ostream& os, Bddexpressionwood const& w, int method,
                           sync_naming const& naming)
{
  bool first = true;
  codegen::for_each_in_earliest_order(w, [&](Bddexpression& e, long) {
    if (!first) os << "  ||\n";
    first = false;
    esterel_equation(e, os, method, naming);
    os << "\n";
  });
}

void Bddexpressionwood::Put_esterel(std::ostream& os, int method) const
{
  codegen::esterel_wood(os, *this, method,
                        spelled(codegen::sync_wood_identifiers(sync_language::esterel, *this, {})));
}

// ---------------------------------------------------------------------------
// The Lustre node of an automaton

void codegen::lustre_definitions(std::ostream& os, Bddexpressionwood const& w, int method,
                                 sync_naming const& naming)
{
  codegen::for_each_in_earliest_order(w, [&](Bddexpression& e, long) {
    if (codegen::has_members(e)) {
      bddpp_manager& m = *codegen::manager_of(e);
      os << naming(codegen::defined_name(e)) << " = ";
      // 0 and 1 are int constants in Lustre: a bool is false or true.
      if (m.Bdd_is_zero_tautologic(e.bddexp))
        os << "false";
      else if (m.Bdd_is_one_tautologic(e.bddexp))
        os << "true";
      else
        os << named_sop_text(m, naming, " or ", " and ", "not ", e.bddexp, method);
    }
    os << ";\n";
  });
}
