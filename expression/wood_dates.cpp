// Dating (early and late dates), the two evaluation orders, dependency
// closures, critical paths and the pass-based dating of equation arrays.
#include <algorithm>
#include <climits>
#include <iostream>
#include <utility>
#include <vector>

#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"

// Late date of an equation: the late date of its left member in its own wood.
long Bddexpressionwood::late_date_of(Bddexpression const& e) const
{
  return e.getLateDate();
}

// ---------------------------------------------------------------- dating

// The pushes are depth first, as a recursion would make them, but on a stack
// of their own: a chain of equations as long as the circuit must not be
// bounded by the call stack.

namespace {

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

// Topological order (Kahn) of the slots under the edges that edges_of(i)
// lists from a slot with an equation to slots with one; false on a cycle.
template <class Edges>
bool topological_order(Bddexpressionwood const& w, Edges edges_of, std::vector<long>& order)
{
  const long n = w.nb_bdd_vars;
  std::vector<long> indegree(n, 0);
  for (long i = 0; i < n; ++i)
    if (w.exp_table[i] != nullptr) edges_of(i, [&](long r) { ++indegree[r]; });
  order.clear();
  for (long i = 0; i < n; ++i)
    if (w.exp_table[i] != nullptr && indegree[i] == 0) order.push_back(i);
  for (std::size_t k = 0; k < order.size(); ++k)
    edges_of(order[k], [&](long r) {
      if (--indegree[r] == 0) order.push_back(r);
    });
  long equations = 0;
  for (long i = 0; i < n; ++i)
    if (w.exp_table[i] != nullptr) ++equations;
  return static_cast<long>(order.size()) == equations;
}

}  // namespace

namespace {

// Without a cycle and below the cycle guard, the pushes of the full dating
// end on the least dates that satisfy every push, whatever their order: one
// pass in topological order finds them in linear time, where the pushes can
// take a time quadratic in the length of a chain whose slots come in the
// wrong order. Returns false, having changed nothing, where that does not
// hold; the pushes then run as they are.
bool dates_in_one_pass(Bddexpressionwood& w)
{
  const long n = w.nb_bdd_vars;
  if (!slots_are_sound(w)) return false;
  Bddexpression** exp_table = w.exp_table;
  std::set<long>* down_var_dependances = w.down_var_dependances;
  auto has_eq = [exp_table, n](long r) { return r >= 0 && r < n && exp_table[r] != nullptr; };

  std::vector<long> order;
  auto readers = [&](long i, auto&& visit) {
    for (long r : down_var_dependances[i])
      if (has_eq(r)) visit(r);
  };
  if (!topological_order(w, readers, order)) return false;
  std::vector<long> early(n, 0);
  for (long i = 0; i < n; ++i)
    if (exp_table[i] != nullptr) early[i] = exp_table[i]->earlydate;
  for (long i = 0; i < n; ++i)
    if (exp_table[i] == nullptr)
      for (long r : down_var_dependances[i])
        if (has_eq(r)) early[r] = std::max(early[r], 1L);
  for (long i : order)
    for (long r : down_var_dependances[i])
      if (has_eq(r)) early[r] = std::max(early[r], early[i] + 1);

  auto read = [&](long i, auto&& visit) {
    for (long v : exp_table[i]->var_dependances)
      if (has_eq(v)) visit(v);
  };
  if (!topological_order(w, read, order)) return false;
  std::vector<long> late(n, 0);
  for (long i : order)
    for (long v : exp_table[i]->var_dependances)
      if (v >= 0 && v < n) late[v] = std::max(late[v], late[i] + 1);

  // The level count: one more than every date that a push stored, and than
  // the early date of every equation that nobody reads.
  long level = 0;
  for (long i = 0; i < n; ++i) {
    Bddexpression const* e = exp_table[i];
    if (e != nullptr && (early[i] > e->earlydate || down_var_dependances[i].empty()))
      level = std::max(level, early[i] + 1);
    if (late[i] > 0) level = std::max(level, late[i] + 1);
  }
  if (level > 2 * n) return false;

  for (long i = 0; i < n; ++i)
    for (long r : down_var_dependances[i])
      if (r >= n)
        diag_stream() << "ERREUR dans compute_date(): nombre de variables trop grand :" << r
                      << ">= " << n << std::endl;
  for (long i = 0; i < n; ++i) {
    if (exp_table[i] != nullptr) exp_table[i]->earlydate = early[i];
    w.latedates[i] = late[i];
  }
  w.nb_level = level;
  return true;
}

}  // namespace

long Bddexpressionwood::compute_dates()
{
  update_bdd_vars();
  if (nb_level != 0) return nb_level;
  if (dates_in_one_pass(*this)) return nb_level;
  for (long i = 0; i < nb_bdd_vars; ++i) latedates[i] = 0;
  for (long i = 0; i < nb_bdd_vars; ++i) {
    if (!down_var_dependances[i].empty()) {
      for (long r : down_var_dependances[i]) {
        if (r < nb_bdd_vars) {
          Bddexpression* e = exp_table[i];
          early_propagation(r, e != nullptr ? e->earlydate + 1 : 1);
        } else {
          diag_stream() << "ERREUR dans compute_date(): nombre de variables trop grand :" << r
                        << ">= " << nb_bdd_vars << std::endl;
        }
      }
    } else if (exp_table[i] != nullptr && exp_table[i]->earlydate >= nb_level) {
      nb_level = exp_table[i]->earlydate + 1;
    }
    Bddexpression* e = exp_table[i];
    if (e != nullptr) {
      std::set<long> deps = e->var_dependances;
      for (long c : deps)
        if (c >= 0 && c < nb_bdd_vars) late_propagation(c, late_date_of(*e) + 1);
    }
  }
  return nb_level;
}

long Bddexpressionwood::compute_dates(std::list<long>& idents)
{
  update_bdd_vars();
  if (nb_level <= 0) {
    nb_level = compute_dates();
    return nb_level;
  }
  for (long a : idents) {
    if (a < 0 || a >= nb_bdd_vars) continue;  // only variable indices are dated
    if (!down_var_dependances[a].empty()) {
      for (long r : down_var_dependances[a]) {
        if (r < nb_bdd_vars) {
          Bddexpression* e = exp_table[a];
          early_propagation(r, e != nullptr ? e->earlydate + 1 : 1);
        } else {
          diag_stream() << "ERREUR dans compute_date(list ident): numero de variables trop grand :"
                        << r << ">= " << nb_bdd_vars << std::endl;
        }
      }
    } else if (exp_table[a] != nullptr && exp_table[a]->earlydate >= nb_level) {
      nb_level = exp_table[a]->earlydate + 1;
    }
    Bddexpression* e = exp_table[a];
    if (e != nullptr) {
      std::set<long> deps = e->var_dependances;
      for (long c : deps)
        if (c >= 0 && c < nb_bdd_vars) late_propagation(c, late_date_of(*e) + 1);
    }
  }
  return nb_level;
}

namespace {

// One pending push: the slot whose readers (or dependences) are still to be
// pushed, with the date it was given.
struct push_frame {
  long index;
  long date;
  std::set<long>::const_iterator next, end;
};

}  // namespace

void Bddexpressionwood::early_propagation(long index, long date)
{
  std::vector<push_frame> stack;
  // Stores the date; true when the push goes on to the readers.
  auto store = [this, &stack](long i, long d) {
    if (i < 0 || i >= nb_bdd_vars) return;
    Bddexpression* e = exp_table[i];
    if (e == nullptr || e->earlydate >= d) return;
    e->earlydate = d;
    if (nb_level < d + 1) nb_level = d + 1;
    if (nb_level > 2 * nb_bdd_vars) return;  // a cycle ran the dates up
    stack.push_back({i, d, down_var_dependances[i].begin(), down_var_dependances[i].end()});
  };
  store(index, date);
  while (!stack.empty()) {
    push_frame& f = stack.back();
    if (f.next == f.end) {
      stack.pop_back();
      continue;
    }
    const long r = *f.next++;
    const long d = f.date + 1;
    if (r < nb_bdd_vars) store(r, d);
  }
}

void Bddexpressionwood::late_propagation(long index, long date)
{
  std::vector<push_frame> stack;
  auto store = [this, &stack](long i, long d) {
    if (i < 0 || i >= nb_bdd_vars) return;
    if (latedates[i] < d || latedates[i] == 0) {
      latedates[i] = d;
      if (nb_level < d + 1) nb_level = d + 1;
    } else {
      return;
    }
    Bddexpression* e = exp_table[i];
    if (e == nullptr || nb_level > 2 * nb_bdd_vars) return;
    // Dating changes no dependence set, so the pushes walk them in place.
    stack.push_back({i, d, e->var_dependances.begin(), e->var_dependances.end()});
  };
  store(index, date);
  while (!stack.empty()) {
    push_frame& f = stack.back();
    if (f.next == f.end) {
      stack.pop_back();
      continue;
    }
    const long v = *f.next++;
    const long d = f.date + 1;
    if (v >= 0 && v < nb_bdd_vars) store(v, d);
  }
}

// ---------------------------------------------------------------- orders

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

void Bddexpressionwood::build_orders() const
{
  orders.valid = true;
  orders.level = nb_level;
  orders.early.assign(nb_bdd_vars, LONG_MIN);
  orders.late.assign(nb_bdd_vars, 0);
  std::vector<std::pair<long, long>> by_early, by_late;
  for (long i = 0; i < nb_bdd_vars; ++i) {
    Bddexpression const* e = exp_table[i];
    if (e == nullptr) continue;
    orders.early[i] = e->earlydate;
    orders.late[i] = latedates[i];
    if (e->earlydate >= 0 && e->earlydate <= nb_level) by_early.push_back({e->earlydate, i});
    if (latedates[i] >= 0 && latedates[i] <= nb_level) by_late.push_back({-latedates[i], i});
  }
  std::stable_sort(by_early.begin(), by_early.end());
  std::stable_sort(by_late.begin(), by_late.end());
  orders.earliest.clear();
  orders.latest.clear();
  for (auto const& p : by_early) orders.earliest.push_back(p.second);
  for (auto const& p : by_late) orders.latest.push_back(p.second);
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

// ---------------------------------------------------------------- closures

// The walks below go as deep as the longest chain of equations: each keeps
// its own stack of pending slots instead of recursing.

namespace {

struct walk_frame {
  long index;
  long depth;
  std::set<long>::const_iterator next, end;
};

// The result doubles as the visited set, so the walks end on cycles too.
void down_closure(Bddexpressionwood& w, long i, long depth, std::set<long>& result)
{
  if (i < 0 || i >= w.nb_bdd_vars) return;
  std::vector<walk_frame> stack{
      {i, depth, w.down_var_dependances[i].begin(), w.down_var_dependances[i].end()}};
  while (!stack.empty()) {
    walk_frame& f = stack.back();
    if (f.next == f.end) {
      stack.pop_back();
      continue;
    }
    const long r = *f.next++;
    const long d = f.depth;
    if (result.count(r)) continue;
    result.insert(r);
    if (d < w.nb_bdd_vars) {
      if (r >= 0 && r < w.nb_bdd_vars)
        stack.push_back(
            {r, d + 1, w.down_var_dependances[r].begin(), w.down_var_dependances[r].end()});
    } else {
      diag_line("WARNING in Bddexpressionwood::down_dependances():");
      diag_line("   possible infinite recusion due to a signals cycle");
    }
  }
}

// Nothing changes a dependence set during a walk: they are walked in place.
void up_closure(Bddexpressionwood& w, long i, long depth, std::set<long>& result)
{
  if (i < 0 || i >= w.nb_bdd_vars || w.exp_table[i] == nullptr) return;
  std::vector<walk_frame> stack{
      {i, depth, w.exp_table[i]->var_dependances.begin(), w.exp_table[i]->var_dependances.end()}};
  while (!stack.empty()) {
    walk_frame& f = stack.back();
    if (f.next == f.end) {
      stack.pop_back();
      continue;
    }
    const long v = *f.next++;
    const long d = f.depth;
    if (result.count(v)) continue;
    result.insert(v);
    if (d < w.nb_bdd_vars) {
      if (v >= 0 && v < w.nb_bdd_vars && w.exp_table[v] != nullptr)
        stack.push_back({v, d + 1, w.exp_table[v]->var_dependances.begin(),
                         w.exp_table[v]->var_dependances.end()});
    } else {
      diag_line("WARNING in Bddexpressionwood::up_dependances():");
      diag_line("   possible infinite recursion due to a signals cycle");
    }
  }
}

}  // namespace

std::set<long> Bddexpressionwood::down_dependances(long i, long depth, std::set<long>& start)
{
  std::set<long> result = start;
  down_closure(*this, i, depth, result);
  return result;
}

std::set<long> Bddexpressionwood::up_dependances(long i, long depth, std::set<long>& start)
{
  std::set<long> result = start;
  up_closure(*this, i, depth, result);
  return result;
}

// ---------------------------------------------------------------- critical paths

namespace {

bool has_eq(Bddexpressionwood const& w, long i)
{
  return i >= 0 && i < w.nb_bdd_vars && w.exp_table[i] != nullptr;
}

// One depth-first walk over the part of the graph reachable from a start:
// it finds whether that part is acyclic and, if so, for each node the height
// (longest chain of edges below it) and the memoised path value.
struct path_memo {
  std::vector<char> colour;  // 0 unseen, 1 on the walk, 2 done
  std::vector<long> height;
  std::vector<long> value;
  bool cyclic = false;
  explicit path_memo(long n) : colour(n, 0), height(n, 0), value(n, 0) {}
};

struct memo_frame {
  long x;
  std::set<long>::const_iterator next, end;
  long best, h;
};

// The memoised walk both directions share. `neighbours(x)` is the set the
// walk follows from x, `first(x)` the value of x before any neighbour counts
// and `step(x, y)` what a done neighbour y with an equation offers x.
template <class Neighbours, class First, class Step>
void memo_walk(Bddexpressionwood& w, long start, path_memo& m, Neighbours neighbours, First first,
               Step step)
{
  std::vector<memo_frame> stack;
  auto enter = [&](long x) {
    m.colour[x] = 1;
    const std::set<long>& n = neighbours(x);
    stack.push_back({x, n.begin(), n.end(), first(x), 0});
  };
  enter(start);
  while (!stack.empty()) {
    memo_frame& f = stack.back();
    if (f.next == f.end) {
      m.value[f.x] = f.best;
      m.height[f.x] = f.h;
      m.colour[f.x] = 2;
      stack.pop_back();
      continue;
    }
    const long y = *f.next;
    if (!has_eq(w, y)) {
      ++f.next;
      continue;
    }
    if (m.colour[y] == 1) {
      m.cyclic = true;
      return;
    }
    if (m.colour[y] == 0) {
      enter(y);  // f is taken up again once y is done
      continue;
    }
    f.best = std::max(f.best, step(f.x, y));
    f.h = std::max(f.h, m.height[y] + 1);
    ++f.next;
  }
}

// Downstream: value(x) = largest w(r) + value(r) over readers r with an
// equation, 0 when there is none.
void down_walk(Bddexpressionwood& w, long start, path_memo& m)
{
  memo_walk(
      w, start, m, [&](long x) -> const std::set<long>& { return w.down_var_dependances[x]; },
      [](long) { return 0L; }, [&](long, long r) { return w.exp_table[r]->w + m.value[r]; });
}

// Upstream: value(x) = the larger of w(x) and w(x) + value(v) over the
// dependences v with an equation.
void up_walk(Bddexpressionwood& w, long start, path_memo& m)
{
  memo_walk(
      w, start, m, [&](long x) -> const std::set<long>& { return w.exp_table[x]->var_dependances; },
      [&](long x) { return w.exp_table[x]->w; },
      [&](long x, long v) { return w.exp_table[x]->w + m.value[v]; });
}

}  // namespace

// The literal walks, for cyclic parts and walks that reach the depth limit:
// each call of the recursion is one frame of an explicit stack, taken in the
// same order.
long Bddexpressionwood::literal_down_critical_path(long i, long depth, long a)
{
  if (i < 0 || i >= nb_bdd_vars) return a;
  struct frame {
    long i, depth, a, best;
    std::set<long>::const_iterator next, end;
  };
  std::vector<frame> stack{
      {i, depth, a, 0, down_var_dependances[i].begin(), down_var_dependances[i].end()}};
  long result = 0;
  while (true) {
    frame& f = stack.back();
    if (f.next == f.end) {
      result = f.a + f.best;
      stack.pop_back();
      if (stack.empty()) return result;
      frame& caller = stack.back();
      caller.best = std::max(caller.best, result);
      continue;
    }
    const long r = *f.next++;
    if (!has_eq(*this, r)) continue;
    if (f.depth < nb_bdd_vars) {
      const long d = f.depth + 1;
      stack.push_back({r, d, exp_table[r]->w, 0, down_var_dependances[r].begin(),
                       down_var_dependances[r].end()});
    } else {
      diag_line("WARNING in Bddexpressionwood::down_critical_path():");
      diag_line("   possible infinite recursion due to a signals cycle");
    }
  }
}

long Bddexpressionwood::literal_up_critical_path(long i, long depth, long a)
{
  if (!has_eq(*this, i)) return a;
  struct frame {
    long i, depth, a, best;
    std::vector<long> deps;  // taken before the inlining below may change them
    std::size_t next;
  };
  std::vector<frame> stack;
  auto enter = [&](long x, long d, long ax) {
    Bddexpression* e = exp_table[x];
    std::vector<long> deps(e->var_dependances.begin(), e->var_dependances.end());
    long best = e->w;
    stack.push_back({x, d, ax, best, std::move(deps), 0});
    if (d >= nb_bdd_vars) useless_local(x);
  };
  enter(i, depth, a);
  while (true) {
    frame& f = stack.back();
    if (f.next == f.deps.size()) {
      const long result = f.a + f.best;
      stack.pop_back();
      if (stack.empty()) return result;
      frame& caller = stack.back();
      caller.best = std::max(caller.best, result);
      continue;
    }
    const long v = f.deps[f.next++];
    if (has_eq(*this, v)) {
      const long d = f.depth + 1;
      const long handed = exp_table[f.i]->w;
      enter(v, d, handed);
    }
  }
}

// Without a cycle below i, and when the walk cannot reach the depth limit,
// the literal walk has no side effect and its value is a longest path:
// memoise it. Otherwise walk literally.
long Bddexpressionwood::down_critical_path(long i, long depth, long a)
{
  if (i < 0 || i >= nb_bdd_vars) return a;
  path_memo m(nb_bdd_vars);
  down_walk(*this, i, m);
  if (!m.cyclic && depth + m.height[i] <= nb_bdd_vars) return a + m.value[i];
  return literal_down_critical_path(i, depth, a);
}

long Bddexpressionwood::up_critical_path(long i, long depth, long a)
{
  if (!has_eq(*this, i)) return a;
  path_memo m(nb_bdd_vars);
  up_walk(*this, i, m);
  if (!m.cyclic && depth + m.height[i] < nb_bdd_vars) return a + m.value[i];
  return literal_up_critical_path(i, depth, a);
}

// ---------------------------------------------------------------- PERT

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

}  // namespace

int learn_upstream_dependance(long n, long* early, Bddexpression& e, int* cycle)
{
  long idx = index_of(e);
  *cycle = 0;
  if (idx < 0 || idx >= n) {
    diag_line("INTERNAL ERROR in learn_upstream_dependance()");
    return 0;
  }
  int changed = 0;
  std::set<long> deps = e.var_dependances;
  for (long v : deps) {
    if (v < 0 || v >= n) continue;
    if (early[v] >= early[idx]) {
      early[idx] = early[v] + 1;
      *cycle = (*cycle == 1 || early[idx] >= 2 * n) ? 1 : 0;
      changed = 1;
    }
  }
  return changed;
}

int learn_downstream_dependance(long n, long* late, Bddexpression& e, int* cycle)
{
  long idx = index_of(e);
  *cycle = 0;
  if (idx < 0 || idx >= n) {
    diag_line("INTERNAL ERROR in learn_downstream_dependance()");
    return 0;
  }
  int changed = 0;
  std::set<long> deps = e.var_dependances;
  for (long v : deps) {
    if (v < 0 || v >= n) continue;
    if (late[idx] >= late[v]) {
      late[v] = late[idx] + 1;
      *cycle = (*cycle == 1 || late[v] >= 2 * n) ? 1 : 0;
      changed = 1;
    }
  }
  return changed;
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

}  // namespace

long PERT_original_version(long count, Bddexpression** eqs)
{
  if (count < 1) return 0;
  Bddexpression& first = *eqs[0];
  long n = (first.wood != nullptr && first.wood->bdd_manager != nullptr)
               ? first.wood->bdd_manager->var_number
               : 0;
  std::vector<long> early(n > 0 ? n : 1, 0), late(n > 0 ? n : 1, 0);
  for (long k = 0; k < count; ++k) {
    long idx = index_of(*eqs[k]);
    if (idx < 0 || idx >= n) continue;
    early[idx] = eqs[k]->earlydate;
    late[idx] = eqs[k]->getLateDate();
  }
  int up_cycle = learning_passes(count, eqs, n, early.data(), learn_upstream_dependance);
  int down_cycle = learning_passes(count, eqs, n, late.data(), learn_downstream_dependance);
  if (up_cycle || down_cycle) {
    std::cout << "CYCLE DE CAUSALITE SUR:" << std::endl;
    for (long k = 0; k < count; ++k) {
      long idx = index_of(*eqs[k]);
      if (idx < 0 || idx >= n) continue;
      if (early[idx] >= n && late[idx] >= n) std::cout << *eqs[k] << std::endl;
    }
    std::cout << std::endl;
    return -1;
  }
  long m = normalise_min_min(n, early.data(), late.data());
  for (long k = 0; k < count; ++k) {
    long idx = index_of(*eqs[k]);
    if (idx < 0 || idx >= n) continue;
    eqs[k]->earlydate = early[idx];
    eqs[k]->setLateDate(late[idx]);
  }
  return m + 1;
}

long PERT_original_version(long count, Bddexpression* equations)
{
  if (count < 1) return 0;
  std::vector<Bddexpression*> ptrs(count);
  for (long k = 0; k < count; ++k) ptrs[k] = &equations[k];
  return PERT_original_version(count, ptrs.data());
}
