// Reduction, quantification, constant propagation and cleaning.
#include <algorithm>
#include <iostream>
#include <iterator>

#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"
#include "util/list_templates.h"

namespace {

// Selects the manager operation that rewrite_functions applies; any op other than op_reduce and
// op_exist is handled as op_forall.
enum rewrite_op { op_reduce, op_exist, op_forall };

// A bdd with no manager or no node is skipped by every loop below rather than handed to the
// manager.
bool has_node(bdd const& f)
{
  return f.manager != nullptr && f.node() != nullptr;
}

bool contains(std::list<int> const& l, int x)
{
  return std::find(l.begin(), l.end(), x) != l.end();
}

}  // namespace

// Rewrites every function, moving each equation in the fan-out sets of the
// variables it gained or lost.
void Bddexpressionwood::rewrite_functions(int op, bdd arg)
{
  for (long x : exp_ids) {
    if (x < 0 || x >= nb_bdd_vars) continue;
    Bddexpression* e = exp_table[x];
    if (e == nullptr || !has_node(e->bddexp)) continue;
    // The used-variable set is taken before the rewrite because the fan-out sets are updated only
    // by the difference between before and after.
    std::set<long> before = e->set_of_index_used_variables();
    if (op == op_reduce)
      e->bddexp = bdd_manager->Bdd_reduce(e->bddexp, arg);
    else if (op == op_exist)
      e->bddexp = bdd_manager->Bdd_exist(e->bddexp, arg);
    else
      e->bddexp = bdd_manager->Bdd_forall(e->bddexp, arg);
    e->build_normal_dependances();
    std::set<long> after = e->set_of_index_used_variables();
    if (after == before) continue;
    // Example: before {2,5} and after {5,7} inserts x into the fan-out set of 7 and erases it from
    // that of 2; 5 is left as it is.
    for (long v : after)
      if (!before.count(v) && v >= 0 && v < nb_bdd_vars) down_var_dependances[v].insert(x);
    for (long v : before)
      if (!after.count(v) && v >= 0 && v < nb_bdd_vars) down_var_dependances[v].erase(x);
  }
}

void Bddexpressionwood::reduce_expressions(bdd care, std::list<int>& kept)
{
  // The rewrite comes first so that any equation it leaves constant is substituted into its
  // readers by the propagation.
  rewrite_functions(op_reduce, care);
  constants_propagation(kept);
}

void Bddexpressionwood::reduce_expressions(bdd care)
{
  // With an empty kept list, every constant equation that gets propagated is deleted.
  std::list<int> none;
  reduce_expressions(care, none);
}

void Bddexpressionwood::reduce_expressions_when_var_forgotten_by_exist_op(long v)
{
  rewrite_functions(op_exist, bdd_manager->Bdd_var_by_index(v));
  constants_propagation();
}

void Bddexpressionwood::reduce_expressions_when_var_forgotten_by_forall_op(long v)
{
  rewrite_functions(op_forall, bdd_manager->Bdd_var_by_index(v));
  constants_propagation();
}

// Substitutes every constant equation that has readers into them, until a
// pass changes nothing; then rebuilds every fan-out set once.
void Bddexpressionwood::constants_propagation(std::list<int>& kept)
{
  // Deleted ids are collected here and erased from exp_ids only after the loops, because the loop
  // at 84 is iterating over exp_ids.
  std::set<long> removed;
  bool changed = true;
  while (changed) {
    changed = false;
    for (long v : exp_ids) {
      if (v < 0 || v >= nb_bdd_vars) continue;
      Bddexpression* e = exp_table[v];
      // An equation with no readers is neither propagated nor deleted, since there is nothing to
      // substitute it into.
      if (e == nullptr || e->abstraction || down_var_dependances[v].empty()) continue;
      if (!has_node(e->bddexp)) continue;
      bool one = bdd_manager->Bdd_is_tautology(e->bddexp, 1);
      if (!one && !bdd_manager->Bdd_is_tautology(e->bddexp, 0)) continue;
      // A constant 1 reduces the readers by the literal v, and a constant 0 reduces them by not v.
      bdd lit = bdd_manager->Bdd_var_by_index(v);
      if (!one) lit = bdd_manager->Bdd_not(lit);
      for (long r : down_var_dependances[v]) {
        // Any listed reader forces another pass. The fan-out set of v is cleared at 106, so v is
        // not taken again and the loop ends.
        changed = true;
        if (r < 0 || r >= nb_bdd_vars) continue;
        Bddexpression* reader = exp_table[r];
        if (reader == nullptr || reader->abstraction || !has_node(reader->bddexp)) continue;
        reader->bddexp = bdd_manager->Bdd_reduce(reader->bddexp, lit);
        // Only the reader's fan-in is rebuilt here; the fan-out sets stay stale until the global
        // rebuild at 110.
        reader->internal_build_dependances();
      }
      // An equation whose usertype is kept survives with an emptied fan-out set.
      if (!contains(kept, e->usertype)) {
        delete e;
        exp_table[v] = nullptr;
        removed.insert(v);
      }
      down_var_dependances[v].clear();
    }
  }
  for (long v : removed) exp_ids.erase(v);
  internal_global_build_dependances();
}

void Bddexpressionwood::constants_propagation()
{
  std::list<int> none;
  constants_propagation(none);
}

int Bddexpressionwood::global_tautology()
{
  // After propagation, the result is 1 only when every remaining in-range equation is a tautology,
  // which includes the case of no equations. A node-less equation gives 0.
  constants_propagation();
  for (long x : exp_ids) {
    Bddexpression* e = (x >= 0 && x < nb_bdd_vars) ? exp_table[x] : nullptr;
    if (e == nullptr) continue;
    if (!has_node(e->bddexp)) return 0;
    if (!bdd_manager->Bdd_is_tautology(e->bddexp)) return 0;
  }
  return 1;
}

bdd Bddexpressionwood::reduce_proposition_by_assertion()
{
  // In latest_sort order, the first equation that is not a tautology yields one of its implicants;
  // when all are tautologies the result is the constant one.
  for (long i : latest_sort()) {
    Bddexpression* e = exp_table[i];
    if (e == nullptr || !has_node(e->bddexp)) continue;
    if (bdd_manager->Bdd_is_tautology(e->bddexp)) continue;
    return bdd_manager->Bdd_one_implicant(e->bddexp);
  }
  return bdd_manager->Bdd_one();
}

long Bddexpressionwood::reduce_proposition_by_variable()
{
  // Levels 0 through nb_level are scanned inclusively, and indices in order within a level. The
  // result is the smallest variable read by the first equation that both has readers and reads
  // something, or -1 when there is none.
  for (long d = 0; d <= nb_level; ++d) {
    for (long j = 0; j < nb_bdd_vars; ++j) {
      Bddexpression* e = exp_table[j];
      if (e == nullptr || e->earlydate != d) continue;
      if (down_var_dependances[j].empty() || e->var_dependances.empty()) continue;
      return *e->var_dependances.begin();
    }
  }
  return -1;
}

namespace {

template <class Keep>
void clean_wood(Bddexpressionwood& w, Keep kept)
{
  for (long i = 0; i < w.nb_bdd_vars; ++i) {
    if (!w.exp_ids.count(i)) continue;
    Bddexpression* e = w.exp_table[i];
    if (e == nullptr) {
      diag_stream() << "Warning in Bddexpressionwood::clean():"
                    << "  Expression for id var " << i << " should be existed ..." << std::endl;
      continue;
    }
    // Only an equation that is not kept, has no readers and reads nothing is taken out; an id
    // listed without an equation is reported and skipped.
    if (kept(i) || !w.down_var_dependances[i].empty() || !e->var_dependances.empty()) continue;
    // taken out of the wood, not destroyed
    w.exp_table[i] = nullptr;
    w.exp_ids.erase(i);
  }
}

}  // namespace

void Bddexpressionwood::clean(std::set<long>& keep)
{
  clean_wood(*this, [&keep](long i) { return keep.count(i) != 0; });
}

void Bddexpressionwood::clean(std::list<long>& keep)
{
  clean_wood(*this, [&keep](long i) { return item_in(keep, i); });
}
