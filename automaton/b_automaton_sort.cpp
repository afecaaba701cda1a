/*
 * Dates the wood's equations and finds loops. Dates are cleared first, levels reset, then sort
 * computes dates or make_sortable breaks loops. Each variable made while breaking loops is named
 * in the locals array.
 */
#include <iostream>
#include <set>

#include "automaton/b_automaton.h"
#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"

void b_automaton::reset_dates()
{
  // A dating never lowers a date, so stale ones would pass for cycles.
  // The equations in slot order, as equ_def numbers them, without its
  // search from the first slot for each one.
  const long n = wood->Nb_bdd_vars();
  Bddexpression** table = wood->Exp_table();
  for (long i = 0; i < n; i++) {
    Bddexpression* e = table[i];
    if (e == nullptr) continue;
    e->earlydate = 0;
    if (!e->wood) {
      diag_line("internal error in Bddexpression::setLateDate(): no wood found!");
      continue;
    }
    // A slot whose variable has no node has no late date to clear.
    if (e->bddvar.node() == nullptr) continue;
    long index = e->wood->my_bdd_manager()->Bdd_if_index(e->bddvar);
    // The bound check keeps the write inside latedates.
    if (index >= 0 && index < e->wood->Nb_bdd_vars()) e->wood->latedates[index] = 0;
  }
}

std::list<long> b_automaton::sort()
{
  reset_dates();
  wood->update_nb_level(0);
  // The number of levels is the count that compute_dates returns.
  nb_level = static_cast<int>(wood->compute_dates());
  return wood->loop_detection();
}

int b_automaton::make_sortable(int verbose, int dump, std::fstream& f)
{
  if (verbose) std::cout << "call make_sortable process " << std::endl;
  std::set<long> input_indices;
  // Input i is taken to sit at index 2 * nb_state_vars_ + i.
  for (int i = 0; i < nb_inputs_; i++) input_indices.insert(2L * nb_state_vars_ + i);
  reset_dates();
  wood->update_nb_level(0);
  int ok = 0;
  std::set<long> created = wood->loop_breaking(input_indices, ok);

  int m = static_cast<int>(created.size());
  if (m > 0) {
    // Old locals are kept first, then the created variables in increasing index order, since a
    // std::set iterates sorted: 3 locals and 2 created make 5 entries.
    std::string* grown = new std::string[nb_locals_ + m];
    for (int l = 0; l < nb_locals_; l++) grown[l] = locals[l];
    int slot = nb_locals_;
    for (long v : created) grown[slot++] = manager_associe()->Name_var_by_index(v);
    delete[] locals;
    locals = grown;
    nb_locals_ += m;
  }

  if (verbose) std::cout << "   terminated ..." << std::endl;
  if (dump) {
    f << "sorted and expanded wood:"
      << "\n";
    f << *wood << "\n";
  }
  // The flag as loop_breaking left it.
  return ok;
}
