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
long Bddexpressionwood::late_date_of(Bddexpression const& e) const { return e.getLateDate(); }

// ---------------------------------------------------------------- dating

long Bddexpressionwood::compute_dates() {
  update_bdd_vars();
  if (nb_level != 0) return nb_level;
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

long Bddexpressionwood::compute_dates(std::list<long>& idents) {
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

void Bddexpressionwood::early_propagation(long index, long date) {
  if (index < 0 || index >= nb_bdd_vars) return;
  Bddexpression* e = exp_table[index];
  if (e == nullptr || e->earlydate >= date) return;
  e->earlydate = date;
  if (nb_level < date + 1) nb_level = date + 1;
  if (nb_level > 2 * nb_bdd_vars) return;  // a cycle ran the dates up
  for (long r : down_var_dependances[index])
    if (r < nb_bdd_vars) early_propagation(r, date + 1);
}

void Bddexpressionwood::late_propagation(long index, long date) {
  if (index < 0 || index >= nb_bdd_vars) return;
  if (latedates[index] < date || latedates[index] == 0) {
    latedates[index] = date;
    if (nb_level < date + 1) nb_level = date + 1;
  } else {
    return;
  }
  Bddexpression* e = exp_table[index];
  if (e == nullptr || nb_level > 2 * nb_bdd_vars) return;
  std::set<long> deps = e->var_dependances;
  for (long v : deps)
    if (v >= 0 && v < nb_bdd_vars) late_propagation(v, date + 1);
}

// ---------------------------------------------------------------- orders

// The orders depend only on which slots hold an equation, their dates and
// the level count: a snapshot of those tells whether the kept orders still
// hold, whoever changed the dates.
bool Bddexpressionwood::orders_up_to_date() const {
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

void Bddexpressionwood::build_orders() const {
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

std::list<long> Bddexpressionwood::earliest_sort() const { return earliest_order(); }

std::list<long> Bddexpressionwood::latest_sort() const { return latest_order(); }

std::list<long> const& Bddexpressionwood::earliest_order() const {
  if (!orders_up_to_date()) build_orders();
  return orders.earliest;
}

std::list<long> const& Bddexpressionwood::latest_order() const {
  if (!orders_up_to_date()) build_orders();
  return orders.latest;
}

// ---------------------------------------------------------------- closures

namespace {

// The result doubles as the visited set, so the walks end on cycles too.
void down_closure(Bddexpressionwood& w, long i, long depth, std::set<long>& result) {
  if (i < 0 || i >= w.nb_bdd_vars) return;
  for (long r : w.down_var_dependances[i]) {
    if (result.count(r)) continue;
    result.insert(r);
    if (depth < w.nb_bdd_vars) {
      down_closure(w, r, depth + 1, result);
    } else {
      diag_line("WARNING in Bddexpressionwood::down_dependances():");
      diag_line("   possible infinite recusion due to a signals cycle");
    }
  }
}

void up_closure(Bddexpressionwood& w, long i, long depth, std::set<long>& result) {
  if (i < 0 || i >= w.nb_bdd_vars || w.exp_table[i] == nullptr) return;
  std::set<long> deps = w.exp_table[i]->var_dependances;
  for (long v : deps) {
    if (result.count(v)) continue;
    result.insert(v);
    if (depth < w.nb_bdd_vars) {
      up_closure(w, v, depth + 1, result);
    } else {
      diag_line("WARNING in Bddexpressionwood::up_dependances():");
      diag_line("   possible infinite recursion due to a signals cycle");
    }
  }
}

}  // namespace

std::set<long> Bddexpressionwood::down_dependances(long i, long depth, std::set<long>& start) {
  std::set<long> result = start;
  down_closure(*this, i, depth, result);
  return result;
}

std::set<long> Bddexpressionwood::up_dependances(long i, long depth, std::set<long>& start) {
  std::set<long> result = start;
  up_closure(*this, i, depth, result);
  return result;
}

// ---------------------------------------------------------------- critical paths

namespace {

bool has_eq(Bddexpressionwood const& w, long i) {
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

// Downstream: value(x) = largest w(r) + value(r) over readers r with an
// equation, 0 when there is none.
void down_walk(Bddexpressionwood& w, long x, path_memo& m) {
  m.colour[x] = 1;
  long best = 0, h = 0;
  for (long r : w.down_var_dependances[x]) {
    if (!has_eq(w, r)) continue;
    if (m.colour[r] == 1) m.cyclic = true;
    if (m.cyclic) return;
    if (m.colour[r] == 0) down_walk(w, r, m);
    if (m.cyclic) return;
    best = std::max(best, w.exp_table[r]->w + m.value[r]);
    h = std::max(h, m.height[r] + 1);
  }
  m.value[x] = best;
  m.height[x] = h;
  m.colour[x] = 2;
}

// Upstream: value(x) = the larger of w(x) and w(x) + value(v) over the
// dependences v with an equation.
void up_walk(Bddexpressionwood& w, long x, path_memo& m) {
  m.colour[x] = 1;
  long wx = w.exp_table[x]->w;
  long best = wx, h = 0;
  for (long v : w.exp_table[x]->var_dependances) {
    if (!has_eq(w, v)) continue;
    if (m.colour[v] == 1) m.cyclic = true;
    if (m.cyclic) return;
    if (m.colour[v] == 0) up_walk(w, v, m);
    if (m.cyclic) return;
    best = std::max(best, wx + m.value[v]);
    h = std::max(h, m.height[v] + 1);
  }
  m.value[x] = best;
  m.height[x] = h;
  m.colour[x] = 2;
}

}  // namespace

long Bddexpressionwood::literal_down_critical_path(long i, long depth, long a) {
  long best = 0;
  if (i < 0 || i >= nb_bdd_vars) return a;
  for (long r : down_var_dependances[i]) {
    if (!has_eq(*this, r)) continue;
    if (depth < nb_bdd_vars) {
      best = std::max(best, literal_down_critical_path(r, depth + 1, exp_table[r]->w));
    } else {
      diag_line("WARNING in Bddexpressionwood::down_critical_path():");
      diag_line("   possible infinite recursion due to a signals cycle");
    }
  }
  return a + best;
}

long Bddexpressionwood::literal_up_critical_path(long i, long depth, long a) {
  if (!has_eq(*this, i)) return a;
  std::set<long> deps = exp_table[i]->var_dependances;
  long best = exp_table[i]->w;
  if (depth >= nb_bdd_vars) useless_local(i);
  for (long v : deps)
    if (has_eq(*this, v))
      best = std::max(best, literal_up_critical_path(v, depth + 1, exp_table[i]->w));
  return a + best;
}

// Without a cycle below i, and when the walk cannot reach the depth limit,
// the literal walk has no side effect and its value is a longest path:
// memoise it. Otherwise walk literally.
long Bddexpressionwood::down_critical_path(long i, long depth, long a) {
  if (i < 0 || i >= nb_bdd_vars) return a;
  path_memo m(nb_bdd_vars);
  down_walk(*this, i, m);
  if (!m.cyclic && depth + m.height[i] <= nb_bdd_vars) return a + m.value[i];
  return literal_down_critical_path(i, depth, a);
}

long Bddexpressionwood::up_critical_path(long i, long depth, long a) {
  if (!has_eq(*this, i)) return a;
  path_memo m(nb_bdd_vars);
  up_walk(*this, i, m);
  if (!m.cyclic && depth + m.height[i] < nb_bdd_vars) return a + m.value[i];
  return literal_up_critical_path(i, depth, a);
}

// ---------------------------------------------------------------- PERT

long PERT(Bddexpressionwood* w) { return w->compute_dates(); }

namespace {

long index_of(Bddexpression& e) {
  if (e.wood == nullptr || e.wood->bdd_manager == nullptr) return -3;
  return e.wood->Bdd_if_index(e.bddvar);
}

}  // namespace

int learn_upstream_dependance(long n, long* early, Bddexpression& e, int* cycle) {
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

int learn_downstream_dependance(long n, long* late, Bddexpression& e, int* cycle) {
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

long normalise_min_min(long n, long* a, long* b) {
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
int learning_passes(long count, Bddexpression** eqs, long n, long* dates, Learn learn) {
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

long PERT_original_version(long count, Bddexpression** eqs) {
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

long PERT_original_version(long count, Bddexpression* equations) {
  if (count < 1) return 0;
  std::vector<Bddexpression*> ptrs(count);
  for (long k = 0; k < count; ++k) ptrs[k] = &equations[k];
  return PERT_original_version(count, ptrs.data());
}
