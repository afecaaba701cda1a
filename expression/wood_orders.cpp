// The two evaluation orders of a wood: by increasing early date and by
// decreasing late date, slots ascending among equal dates.
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "expression/Bddexpressionwood.h"

namespace {

// (key, slot) pairs: the slots by increasing key, then by increasing slot.
std::list<long> slots_by_key(std::vector<std::pair<long, long>>& keyed)
{
  std::sort(keyed.begin(), keyed.end());
  std::list<long> slots;
  for (auto const& p : keyed) slots.push_back(p.second);
  return slots;
}

}  // namespace

// The orders depend only on which slots hold an equation, their dates and
// the level count: a snapshot of those tells whether the kept orders still
// hold, whoever changed the dates.
bool Bddexpressionwood::orders_up_to_date() const
{
  if (!orders.valid || orders.level != nb_level ||
      static_cast<long>(orders.early.size()) != nb_bdd_vars)
    return false;
  for (long i = 0; i < nb_bdd_vars; ++i) {
    Bddexpression const* e = exp_table[i];
    if (e == nullptr) {
      if (orders.early[i] != LONG_MIN) return false;
    } else if (orders.early[i] != e->earlydate || orders.late[i] != latedates[i]) {
      return false;
    }
  }
  return true;
}

// A date outside [0, nb_level] puts its equation in neither order.
void Bddexpressionwood::build_orders() const
{
  orders.valid = true;
  orders.level = nb_level;
  orders.early.assign(nb_bdd_vars, LONG_MIN);
  orders.late.assign(nb_bdd_vars, 0);
  auto dated = [this](long d) { return d >= 0 && d <= nb_level; };
  std::vector<std::pair<long, long>> by_early, by_late;
  for (long i = 0; i < nb_bdd_vars; ++i) {
    Bddexpression const* e = exp_table[i];
    if (e == nullptr) continue;
    orders.early[i] = e->earlydate;
    orders.late[i] = latedates[i];
    if (dated(e->earlydate)) by_early.push_back({e->earlydate, i});
    if (dated(latedates[i])) by_late.push_back({-latedates[i], i});
  }
  orders.earliest = slots_by_key(by_early);
  orders.latest = slots_by_key(by_late);
}

std::list<long> Bddexpressionwood::earliest_sort() const
{
  return earliest_order();
}

std::list<long> Bddexpressionwood::latest_sort() const
{
  return latest_order();
}

std::list<long> const& Bddexpressionwood::earliest_order() const
{
  if (!orders_up_to_date()) build_orders();
  return orders.earliest;
}

std::list<long> const& Bddexpressionwood::latest_order() const
{
  if (!orders_up_to_date()) build_orders();
  return orders.latest;
}

bool Bddexpressionwood::early_dates_in_order() const
{
  for (long x : exp_ids) {
    Bddexpression const* e = x >= 0 && x < nb_bdd_vars ? exp_table[x] : nullptr;
    if (e == nullptr) continue;
    for (long v : e->var_dependances)
      if (v >= 0 && v < nb_bdd_vars && exp_table[v] != nullptr &&
          exp_table[v]->earlydate >= e->earlydate)
        return false;
  }
  return true;
}

// A writer must write every equation, each after what it reads. On a wood
// nobody dated, or whose dates no longer follow what reads what (equations
// registered or rewritten since its dating), they are dated on the side as
// a dating would date them.
std::list<long> Bddexpressionwood::writing_order() const
{
  const bool dated = nb_level != 0 && early_dates_in_order();
  if (dated) {
    std::list<long> const& earliest = earliest_order();
    if (earliest.size() == exp_ids.size()) return earliest;
  }
  std::vector<long> early;
  if (dated || !early_dates_of_dating(early)) {
    early.assign(static_cast<std::size_t>(nb_bdd_vars), 0);
    for (long i = 0; i < nb_bdd_vars; ++i)
      if (exp_table[i] != nullptr) early[i] = exp_table[i]->earlydate;
  }
  std::vector<std::pair<long, long>> keyed;
  for (long i = 0; i < nb_bdd_vars; ++i)
    if (exp_table[i] != nullptr) keyed.push_back({early[i], i});
  return slots_by_key(keyed);
}
