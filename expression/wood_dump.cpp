// Diagnostic texts of a wood: statistics, full dump, coherence check of the
// fan-out sets and the tree of upstream dependences.
#include <ostream>
#include <vector>

#include "expression/Bddexpressionwood.h"
#include "util/list_templates.h"

// Prints the counts, then, for each level from 0 to nb_level inclusive, the slots whose early date
// and whose late date fall on it; with nb_level 3 that is four levels.
void Bddexpressionwood::stat(std::ostream& os) const
{
  long vars = bdd_manager != nullptr ? bdd_manager->var_number : 0;
  os << "wood Bddexpression statistics:" << std::endl;
  os << "  - adress: " << static_cast<const void*>(this) << std::endl;
  os << "  - bbd variables number of the bdd manager: " << vars << std::endl;
  os << "  - variables number used : " << nb_bdd_vars << std::endl;
  // The two counts differ when the manager has gained variables that update_bdd_vars has not yet
  // taken in, and stat does not call it.
  if (vars != nb_bdd_vars)
    os << "INTERNAL ERROR: bdd variables number doesn't corresponding !!!" << std::endl;
  os << "  - arrays's length  : " << arrays_length << std::endl;
  os << "  - expression ids set " << exp_ids << std::endl;
  os << "  - nb levels " << nb_level << std::endl;
  for (long l = 0; l <= nb_level; ++l) {
    os << "      level: " << l << std::endl;
    os << "        early date: ";
    for (long j = 0; j < nb_bdd_vars; ++j)
      if (exp_table[j] != nullptr && exp_table[j]->earlydate == l) os << j << " ";
    os << std::endl;
    os << "        late date: ";
    // Late dates are stored for every variable, but only slots that hold an equation are listed
    // here.
    for (long j = 0; j < nb_bdd_vars; ++j)
      if (exp_table[j] != nullptr && latedates[j] == l) os << j << " ";
    os << std::endl;
  }
  os << std::endl;
  os << "   earliest date sorting:" << std::endl;
  for (long i : earliest_sort()) os << i << " ";
  os << std::endl << std::endl;
  os << "   latest date sorting:" << std::endl;
  for (long i : latest_sort()) os << i << " ";
  os << std::endl << std::endl;
}

// Prints the statistics, then one line per slot. A slot with an equation shows it with its dates
// and fan-in set. A bare variable shows its name from the manager, early date 0 and its stored
// late date. Each line ends with the slot's fan-out set.
std::ostream& operator<<(std::ostream& os, Bddexpressionwood const& w)
{
  w.stat(os);
  os << "Equations list:" << std::endl;
  for (long i = 0; i < w.nb_bdd_vars; ++i) {
    os << i << ": ";
    Bddexpression const* e = w.exp_table[i];
    if (e != nullptr) {
      os << *e << " dates (" << e->earlydate << "," << e->getLateDate() << ")"
         << " from vars " << e->var_dependances;
    } else {
      os << w.bdd_manager->Name_var_by_index(i) << " = - dates (0," << w.latedates[i] << ")";
    }
    os << "  to vars " << w.down_var_dependances[i] << std::endl;
  }
  return os;
}

// Rebuilds every fan-out set from the fan-in sets of the registered equations, skipping indices
// outside the slots, and prints each variable whose stored set differs.
void Bddexpressionwood::coherence_dependances_check(std::ostream& os) const
{
  std::vector<std::set<long>> computed(nb_bdd_vars);
  for (long i = 0; i < nb_bdd_vars; ++i) {
    if (exp_table[i] == nullptr) continue;
    for (long v : exp_table[i]->var_dependances)
      if (v >= 0 && v < nb_bdd_vars) computed[v].insert(i);
  }
  for (long v = 0; v < nb_bdd_vars; ++v) {
    if (computed[v] == down_var_dependances[v]) continue;
    os << "incoherence sur table des amonts pour la variable " << v << ": calcule: " << computed[v]
       << " trouve" << down_var_dependances[v] << std::endl;
  }
}

void Bddexpressionwood::stat_early_dep(std::ostream& os, long i)
{
  std::list<long> visited;
  internal_stat_early_dep(os, i, 0, &visited);
}

// Prints one line per visit, indented three spaces per depth, then recurses into the fan-in set of
// the slot's equation. The visited list is shared by the whole tree, so a variable met again, on a
// cycle or on a second branch, gets an arrow and is not expanded.
void Bddexpressionwood::internal_stat_early_dep(std::ostream& os, long i, int depth,
                                                std::list<long>* visited)
{
  for (int k = 0; k < depth; ++k) os << "   ";
  if (depth > 0) os << "| ";
  std::string name = (i >= 0 && i < bdd_manager->var_number) ? bdd_manager->Name_var_by_index(i)
                                                             : std::string("?");
  if (item_in(*visited, i)) {
    os << name << " (" << i << ") -->" << std::endl;
    return;
  }
  os << name << " (" << i << ")" << std::endl;
  visited->push_back(i);
  // Indices outside the slots and variables without an equation are leaves.
  if (i < 0 || i >= nb_bdd_vars || exp_table[i] == nullptr) return;
  std::set<long> deps = exp_table[i]->var_dependances;
  for (long v : deps) internal_stat_early_dep(os, v, depth + 1, visited);
}
