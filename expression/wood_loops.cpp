// Detection of combinational cycles from the dates, and their breaking by
// Shannon expansion on chosen variables.
#include <algorithm>
#include <vector>

#include "expression/Bddexpressionwood.h"
#include "util/list_templates.h"

std::list<long> Bddexpressionwood::loop_detection()
{
  // Dates are computed only when no level count is kept; a count above the slot count is the only
  // case that can report a loop.
  if (nb_level == 0) compute_dates();
  std::list<long> looping;
  if (nb_level <= nb_bdd_vars) return looping;
  for (long i = 0; i < nb_bdd_vars; ++i) {
    Bddexpression* e = exp_table[i];
    if (e == nullptr) continue;
    // An early or late date above the slot count marks its slot as looping.
    if (e->earlydate > nb_bdd_vars || latedates[i] > nb_bdd_vars) looping.push_back(i);
  }
  return looping;
}

namespace {

// A dating never lowers an early date: the dates run up by a cycle would
// outlive its breaking and be taken for a cycle again.
void clear_early_dates(Bddexpressionwood& w)
{
  for (long i = 0; i < w.nb_bdd_vars; ++i)
    if (w.exp_table[i] != nullptr) w.exp_table[i]->earlydate = 0;
}

}  // namespace

std::set<long> Bddexpressionwood::loop_breaking(std::set<long> allowed, int& ok)
{
  std::set<long> result;
  std::set<long> all;
  for (long i = 0; i < nb_bdd_vars; ++i) all.insert(i);
  std::set<long> excluded = priv(all, allowed);

  clear_early_dates(*this);
  nb_level = 0;
  // Early dates are cleared and the level count reset first, so the detection re-dates the wood.
  std::list<long> looping = loop_detection();
  ok = 1;
  while (!looping.empty() && ok == 1) {
    // For each slot, the number of looping equations that read it; e.g. looping {3,5} with eq 3
    // reading {1,5} and eq 5 reading {1,3} gives counts[1] = 2.
    std::vector<int> counts(nb_bdd_vars, 0);
    for (long e : looping) {
      if (e < 0 || e >= nb_bdd_vars || exp_table[e] == nullptr) continue;
      for (long v : exp_table[e]->var_dependances)
        if (v >= 0 && v < nb_bdd_vars) ++counts[v];
    }
    long best = -1;
    int best_count = 0;
    for (long i = 0; i < nb_bdd_vars; ++i) {
      if (excluded.count(i)) continue;
      // Only a slot with no equation, or one whose equation reads nothing, may be expanded on.
      if (exp_table[i] != nullptr && !exp_table[i]->var_dependances.empty()) continue;
      // The strict comparison keeps the lowest slot among equal counts and never picks a count of
      // zero.
      if (counts[i] > best_count) {
        best = i;
        best_count = counts[i];
      }
    }
    // No candidate is read by any looping equation: ok is set to 0 and the copies made so far are
    // returned.
    if (best < 0) {
      ok = 0;
      break;
    }
    excluded.insert(best);
    // The slot count before expansion, since each expansion can add slots; the maps first cover
    // only the old slots.
    long k = nb_bdd_vars;
    std::vector<long> positive_map(k), negative_map(k);
    for (long j = 0; j < k; ++j) positive_map[j] = negative_map[j] = j;

    for (long e : looping) {
      if (e < 0 || e >= nb_bdd_vars || exp_table[e] == nullptr) continue;
      long p = -3, m = -3;
      // p and m come back as the slots of the positive and negative cofactor copies, or negative
      // when none was made.
      exp_table[e]->Shannon_expand(best, p, m);
      if (p >= 0) {
        positive_map[e] = p;
        excluded.insert(p);
        result.insert(p);
      }
      if (m >= 0) {
        negative_map[e] = m;
        excluded.insert(m);
        result.insert(m);
      }
    }

    // Each cofactor copy reads the copies of its own polarity. The maps
    // cover the variables made in this pass too, unchanged.
    positive_map.resize(nb_bdd_vars);
    negative_map.resize(nb_bdd_vars);
    for (long j = k; j < nb_bdd_vars; ++j) positive_map[j] = negative_map[j] = j;
    // New slots are taken in pairs, the positive copy at i and the negative copy at i + 1.
    for (long i = k; i < nb_bdd_vars; i += 2) {
      Bddexpression* pe = exp_table[i];
      if (pe != nullptr && pe->bddexp.node() != nullptr)
        pe->setBddExp(bdd_manager->Bdd_replace_vars(pe->bddexp, positive_map.data()), 0, 0);
      Bddexpression* ne = i + 1 < nb_bdd_vars ? exp_table[i + 1] : nullptr;
      if (ne != nullptr && ne->bddexp.node() != nullptr)
        ne->setBddExp(bdd_manager->Bdd_replace_vars(ne->bddexp, negative_map.data()), 0, 0);
    }

    // Re-dating after each pass tells whether the expansion removed the loops or another variable
    // is needed.
    clear_early_dates(*this);
    nb_level = 0;
    looping = loop_detection();
  }
  return result;
}

std::list<std::list<long>> Bddexpressionwood::combinational_cycles() const
{
  // Tarjan's strongly connected components over "equation i reads the
  // equation v", with an explicit stack of pending slots.
  const long n = nb_bdd_vars;
  auto has_eq = [this, n](long v) { return v >= 0 && v < n && exp_table[v] != nullptr; };
  // number is -1 until a slot is entered; low is the smallest number reachable through slots still
  // on the stack.
  std::vector<long> number(n, -1), low(n, 0);
  std::vector<char> on_stack(n, 0);
  std::vector<long> component_stack;
  struct frame {
    long i;
    std::set<long>::const_iterator next, end;
  };
  std::vector<frame> walk;
  std::list<std::list<long>> cycles;
  long counter = 0;
  auto enter = [&](long i) {
    number[i] = low[i] = counter++;
    component_stack.push_back(i);
    on_stack[i] = 1;
    walk.push_back({i, exp_table[i]->var_dependances.begin(), exp_table[i]->var_dependances.end()});
  };
  for (long root = 0; root < n; ++root) {
    if (!has_eq(root) || number[root] >= 0) continue;
    enter(root);
    while (!walk.empty()) {
      frame& f = walk.back();
      if (f.next != f.end) {
        const long v = *f.next++;
        // Variables without an equation cannot be part of a cycle and are skipped.
        if (!has_eq(v)) continue;
        if (number[v] < 0) {
          enter(v);
        } else if (on_stack[v]) {
          // A back edge to a slot still on the stack lowers low by that slot's number.
          low[f.i] = std::min(low[f.i], number[v]);
        }
        continue;
      }
      const long i = f.i;
      walk.pop_back();
      // When a slot is done, its low is passed up to the slot that entered it.
      if (!walk.empty()) low[walk.back().i] = std::min(low[walk.back().i], low[i]);
      // Only a slot whose low equals its own number roots a component; the others stay on the
      // stack.
      if (low[i] != number[i]) continue;
      std::list<long> component;
      long v;
      do {
        v = component_stack.back();
        component_stack.pop_back();
        on_stack[v] = 0;
        component.push_back(v);
      } while (v != i);
      // A single-slot component is a cycle only when its equation reads itself.
      const bool reads_itself = exp_table[i]->var_dependances.count(i) != 0;
      if (component.size() > 1 || reads_itself) {
        component.sort();
        cycles.push_back(component);
      }
    }
  }
  // Each component is sorted, so the cycles are ordered by their smallest slot.
  cycles.sort(
      [](std::list<long> const& a, std::list<long> const& b) { return a.front() < b.front(); });
  return cycles;
}
