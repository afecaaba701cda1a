// Dating: the early date of every equation and the late date of every
// variable, by pushes along the two sides of the wood, or in one pass where
// the pushes are known to end on the same dates.
#include <algorithm>
#include <iostream>
#include <vector>

#include "expression/Bddexpressionwood.h"
#include "expression/wood_walk.h"
#include "util/diagnostics.h"

using wood_walk::dependences;
using wood_walk::has_eq;
using wood_walk::in_range;
using wood_walk::readers;

namespace {

const char kTooLarge[] = "ERREUR dans compute_date(): nombre de variables trop grand :";
const char kTooLargeInList[] =
    "ERREUR dans compute_date(list ident): numero de variables trop grand :";

// ---------------------------------------------------------------- pushes

void raise_level(Bddexpressionwood& w, long date)
{
  if (w.nb_level < date + 1) w.nb_level = date + 1;
}

// Past twice the variable count only a cycle can have run the dates up.
bool below_cycle_guard(Bddexpressionwood const& w)
{
  return w.nb_level <= 2 * w.nb_bdd_vars;
}

// Stores an early date where it raises one; true when the push goes on.
bool raise_early(Bddexpressionwood& w, long i, long date)
{
  if (!has_eq(w, i) || w.exp_table[i]->earlydate >= date) return false;
  w.exp_table[i]->earlydate = date;
  raise_level(w, date);
  return below_cycle_guard(w);
}

// Late dates are stored on every variable, and a 0 is always overwritten;
// the push goes on only through equations.
bool raise_late(Bddexpressionwood& w, long i, long date)
{
  if (!in_range(w, i) || (w.latedates[i] >= date && w.latedates[i] != 0)) return false;
  w.latedates[i] = date;
  raise_level(w, date);
  return w.exp_table[i] != nullptr && below_cycle_guard(w);
}

// A push: the date goes to the slot and, each time it raises one, one more
// to every neighbour on the side, depth first.
template <class Side, class Raise>
void push(Bddexpressionwood& w, long index, long date, Raise raise)
{
  if (!raise(w, index, date)) return;
  wood_walk::depth_first<Side>(w, index, date, [&](long y, long d, auto go) {
    if (raise(w, y, d + 1)) go(y, d + 1);
  });
}

// The pushes from one slot: its readers get early dates, an equation that
// nobody reads raises the level, and what it reads gets late dates. Every
// date is read as it stands when its push starts.
void push_from(Bddexpressionwood& w, long i, char const* too_large)
{
  Bddexpression* e = w.exp_table[i];
  if (!w.down_var_dependances[i].empty()) {
    for (long r : w.down_var_dependances[i]) {
      if (r < w.nb_bdd_vars)
        w.early_propagation(r, e != nullptr ? e->earlydate + 1 : 1);
      else
        diag_stream() << too_large << r << ">= " << w.nb_bdd_vars << std::endl;
    }
  } else if (e != nullptr && e->earlydate >= w.nb_level) {
    w.nb_level = e->earlydate + 1;
  }
  if (e == nullptr) return;
  std::set<long> deps = e->var_dependances;
  for (long c : deps)
    if (in_range(w, c)) w.late_propagation(c, e->getLateDate() + 1);
}

// ---------------------------------------------------------------- one pass

// Without a cycle and below the cycle guard, the pushes of the full dating
// end on the least dates that satisfy every push, whatever their order: one
// pass in topological order finds them in linear time, where the pushes can
// take a time quadratic in the length of a chain whose slots come in the
// wrong order.

// Every equation sits in its own slot of this wood, so the late date of an
// equation is the late date of its slot.
bool slots_are_sound(Bddexpressionwood const& w)
{
  for (long i = 0; i < w.nb_bdd_vars; ++i) {
    Bddexpression const* e = w.exp_table[i];
    if (e == nullptr) continue;
    if (e->wood != &w || e->bddvar.node() == nullptr || w.Bdd_if_index(e->bddvar) != i)
      return false;
  }
  return true;
}

// The equations in a topological order (Kahn) of the side's edges between
// equations; false on a cycle.
template <class Side>
bool topological_order(Bddexpressionwood const& w, std::vector<long>& order)
{
  const long n = w.nb_bdd_vars;
  auto for_each_edge_from = [&w](long x, auto&& visit) {
    for (long y : *Side::follows(w, x))
      if (has_eq(w, y)) visit(y);
  };
  std::vector<long> indegree(n, 0);
  long equations = 0;
  for (long x = 0; x < n; ++x) {
    if (!has_eq(w, x)) continue;
    ++equations;
    for_each_edge_from(x, [&](long y) { ++indegree[y]; });
  }
  order.clear();
  for (long x = 0; x < n; ++x)
    if (has_eq(w, x) && indegree[x] == 0) order.push_back(x);
  for (std::size_t k = 0; k < order.size(); ++k)
    for_each_edge_from(order[k], [&](long y) {
      if (--indegree[y] == 0) order.push_back(y);
    });
  return static_cast<long>(order.size()) == equations;
}

// Early dates belong to equations, late dates to every variable.
bool carries_date(readers, Bddexpressionwood const& w, long i)
{
  return has_eq(w, i);
}

bool carries_date(dependences, Bddexpressionwood const& w, long i)
{
  return in_range(w, i);
}

// Raises dates[y] to dates[x] + 1 along every edge x -> y of the side that
// ends on a slot that carries a date: first from the slots without
// equation, which no edge raises, then from the equations in topological
// order. That gives the longest paths from the given dates.
template <class Side>
void longest_paths(Bddexpressionwood const& w, std::vector<long> const& order,
                   std::vector<long>& dates)
{
  auto raise_from = [&](long x) {
    std::set<long> const* s = Side::follows(w, x);
    if (s == nullptr) return;
    const long next = dates[x] + 1;  // x is none of its neighbours: no cycle gets here
    for (long y : *s)
      if (carries_date(Side(), w, y) && dates[y] < next) dates[y] = next;
  };
  for (long x = 0; x < w.nb_bdd_vars; ++x)
    if (w.exp_table[x] == nullptr) raise_from(x);
  for (long x : order) raise_from(x);
}

// The level count: one more than every date that a push would have stored,
// and than the early date of every equation that nobody reads.
long level_of(Bddexpressionwood const& w, std::vector<long> const& early,
              std::vector<long> const& late)
{
  long level = 0;
  for (long i = 0; i < w.nb_bdd_vars; ++i) {
    Bddexpression const* e = w.exp_table[i];
    if (e != nullptr && (early[i] > e->earlydate || w.down_var_dependances[i].empty()))
      level = std::max(level, early[i] + 1);
    if (late[i] > 0) level = std::max(level, late[i] + 1);
  }
  return level;
}

// The message the pushes write for each reader beyond the slots.
void report_readers_beyond(Bddexpressionwood const& w)
{
  for (long i = 0; i < w.nb_bdd_vars; ++i)
    for (long r : w.down_var_dependances[i])
      if (r >= w.nb_bdd_vars)
        diag_stream() << kTooLarge << r << ">= " << w.nb_bdd_vars << std::endl;
}

// Returns false, having changed nothing, where the one pass does not give
// the dates of the pushes; they then run as they are.
bool dates_in_one_pass(Bddexpressionwood& w)
{
  if (!slots_are_sound(w)) return false;
  const long n = w.nb_bdd_vars;
  std::vector<long> order;
  if (!topological_order<readers>(w, order)) return false;
  std::vector<long> early(n, 0);  // 0 for the variables without equation
  for (long i = 0; i < n; ++i)
    if (w.exp_table[i] != nullptr) early[i] = w.exp_table[i]->earlydate;
  longest_paths<readers>(w, order, early);

  if (!topological_order<dependences>(w, order)) return false;
  std::vector<long> late(n, 0);
  longest_paths<dependences>(w, order, late);
  // a dating never lowers the level count (a wood dated again starts from it)
  const long level = std::max(w.nb_level, level_of(w, early, late));
  if (level > 2 * n) return false;

  report_readers_beyond(w);
  for (long i = 0; i < n; ++i) {
    if (w.exp_table[i] != nullptr) w.exp_table[i]->earlydate = early[i];
    w.latedates[i] = late[i];
  }
  w.nb_level = level;
  return true;
}

}  // namespace

bool Bddexpressionwood::early_dates_of_dating(std::vector<long>& early) const
{
  if (!slots_are_sound(*this)) return false;
  std::vector<long> order;
  if (!topological_order<readers>(*this, order)) return false;
  early.assign(static_cast<std::size_t>(nb_bdd_vars), 0);
  for (long i = 0; i < nb_bdd_vars; ++i)
    if (exp_table[i] != nullptr) early[i] = exp_table[i]->earlydate;
  longest_paths<readers>(*this, order, early);
  return true;
}

// A dated wood is dated again only when equations were registered, or came
// to read other variables, since: its dates then stand as they are, and
// only rise.
long Bddexpressionwood::compute_dates()
{
  update_bdd_vars();
  if (nb_level != 0 && !dates_outdated) return nb_level;
  dates_outdated = false;
  if (dates_in_one_pass(*this)) return nb_level;
  for (long i = 0; i < nb_bdd_vars; ++i) latedates[i] = 0;
  for (long i = 0; i < nb_bdd_vars; ++i) push_from(*this, i, kTooLarge);
  return nb_level;
}

long Bddexpressionwood::compute_dates(std::list<long>& idents)
{
  update_bdd_vars();
  if (nb_level <= 0) {
    nb_level = compute_dates();
    return nb_level;
  }
  for (long a : idents)
    if (in_range(*this, a)) push_from(*this, a, kTooLargeInList);  // only variable indices
  return nb_level;
}

void Bddexpressionwood::early_propagation(long index, long date)
{
  push<readers>(*this, index, date, raise_early);
}

void Bddexpressionwood::late_propagation(long index, long date)
{
  push<dependences>(*this, index, date, raise_late);
}
