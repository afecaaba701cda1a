// The pass-based dating of an array of equations, and PERT, which is the
// wood's own dating.
#include <algorithm>
#include <iostream>
#include <set>
#include <vector>

#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"

long PERT(Bddexpressionwood* w)
{
  return w->compute_dates();
}

namespace {

long index_of(Bddexpression& e)
{
  if (e.wood == nullptr || e.wood->bdd_manager == nullptr) return -3;
  return e.wood->Bdd_if_index(e.bddvar);
}

// One learning step along every dependence v of e: the date at the end the
// dates flow into (e's own slot upstream, v downstream) is raised past the
// date at the other end. 1 when a date was raised.
int learn_step(long n, long* dates, Bddexpression& e, int* cycle, bool into_equation,
               char const* who)
{
  const long idx = index_of(e);
  *cycle = 0;
  if (idx < 0 || idx >= n) {
    diag_line(who);
    return 0;
  }
  int changed = 0;
  std::set<long> deps = e.var_dependances;
  for (long v : deps) {
    if (v < 0 || v >= n) continue;
    long const& from = dates[into_equation ? v : idx];
    long& to = dates[into_equation ? idx : v];
    if (from >= to) {
      to = from + 1;
      *cycle = (*cycle == 1 || to >= 2 * n) ? 1 : 0;
      changed = 1;
    }
  }
  return changed;
}

}  // namespace

int learn_upstream_dependance(long n, long* early, Bddexpression& e, int* cycle)
{
  return learn_step(n, early, e, cycle, true, "INTERNAL ERROR in learn_upstream_dependance()");
}

int learn_downstream_dependance(long n, long* late, Bddexpression& e, int* cycle)
{
  return learn_step(n, late, e, cycle, false, "INTERNAL ERROR in learn_downstream_dependance()");
}

long normalise_min_min(long n, long* a, long* b)
{
  if (n < 1) return 0;
  long min_a = *std::min_element(a, a + n);
  long min_b = *std::min_element(b, b + n);
  long largest = 0;
  for (long k = 0; k < n; ++k) {
    a[k] -= min_a;
    b[k] -= min_b;
    largest = std::max(largest, std::max(a[k], b[k]));
  }
  return largest;
}

namespace {

// Passes of learning steps; each pass stops at the first step that changes
// something, and the passes stop when one changes nothing or a cycle shows.
template <class Learn>
int learning_passes(long count, Bddexpression** eqs, long n, long* dates, Learn learn)
{
  int flag = 0;
  for (;;) {
    bool changed = false;
    for (long k = 0; k < count; ++k) {
      int c = learn(n, dates, *eqs[k], &flag);
      if (c || flag) {
        changed = true;
        break;
      }
    }
    if (!changed || flag) return flag;
  }
}

// visit(equation, its slot) for every equation whose slot lies in [0, n).
template <class Visit>
void for_each_slot(long count, Bddexpression** eqs, long n, Visit visit)
{
  for (long k = 0; k < count; ++k) {
    const long idx = index_of(*eqs[k]);
    if (idx >= 0 && idx < n) visit(*eqs[k], idx);
  }
}

}  // namespace

long PERT_original_version(long count, Bddexpression** eqs)
{
  if (count < 1) return 0;
  Bddexpression& first = *eqs[0];
  long n = (first.wood != nullptr && first.wood->bdd_manager != nullptr)
               ? first.wood->bdd_manager->var_number
               : 0;
  std::vector<long> early(n > 0 ? n : 1, 0), late(n > 0 ? n : 1, 0);
  for_each_slot(count, eqs, n, [&](Bddexpression& e, long idx) {
    early[idx] = e.earlydate;
    late[idx] = e.getLateDate();
  });
  int up_cycle = learning_passes(count, eqs, n, early.data(), learn_upstream_dependance);
  int down_cycle = learning_passes(count, eqs, n, late.data(), learn_downstream_dependance);
  if (up_cycle || down_cycle) {
    std::cout << "CYCLE DE CAUSALITE SUR:" << std::endl;
    for_each_slot(count, eqs, n, [&](Bddexpression& e, long idx) {
      if (early[idx] >= n && late[idx] >= n) std::cout << e << std::endl;
    });
    std::cout << std::endl;
    return -1;
  }
  long m = normalise_min_min(n, early.data(), late.data());
  for_each_slot(count, eqs, n, [&](Bddexpression& e, long idx) {
    e.earlydate = early[idx];
    e.setLateDate(late[idx]);
  });
  return m + 1;
}

long PERT_original_version(long count, Bddexpression* equations)
{
  if (count < 1) return 0;
  std::vector<Bddexpression*> ptrs(count);
  for (long k = 0; k < count; ++k) ptrs[k] = &equations[k];
  return PERT_original_version(count, ptrs.data());
}
