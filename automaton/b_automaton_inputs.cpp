#include <deque>
#include <iostream>
#include <queue>
#include <set>
#include <vector>

#include "automaton/b_automaton.h"
#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"
#include "util/list_templates.h"

namespace {

void put_condition(bddpp_manager* m, bdd f)
{
  m->Print_sop("+", ".", "!", "", diag_stream(), f, 2);
}

bool is_zero(bddpp_manager* m, bdd f)
{
  return m->Bdd_is_tautology(f, 0) != 0;
}

bool is_one(bddpp_manager* m, bdd f)
{
  return m->Bdd_is_tautology(f, 1) != 0;
}

// A conjunction of literals: on every path one branch is the constant 0.
bool is_cube(bddpp_manager* m, bdd f)
{
  while (!m->Bdd_is_tautology(f)) {
    bdd t = m->Bdd_then(f);
    bdd e = m->Bdd_else(f);
    if (is_zero(m, t))
      f = e;
    else if (is_zero(m, e))
      f = t;
    else
      return false;
  }
  return is_one(m, f);
}

// An equation found 0 by Bdd_reduce under a narrowed condition that is not a
// cube: the answer may hide points of the condition where it is 1.
struct unsure_zero {
  bdd f;
  bdd k;        // the narrowed condition then
  bdd decided;  // the literals conjoined into it, a cube
};

}  // namespace

std::list<bdd> b_automaton::old_sensibilite_entrees(bdd s)
{
  bddpp_manager* m = manager_associe();
  diag_stream() << "call sensibilite_entrees()"
                << "\n";

  int saved_flag = wood->common_bdd_manager;
  wood->common_bdd_manager = 1;
  Bddexpressionwood* W = new Bddexpressionwood(wood);
  W->reduce_expressions(s);

  // Next-state variables without equation (latches fed straight by an
  // input): the walk never reads them, yet the successor needs their value.
  std::vector<bdd> unread_next;
  {
    std::set<long> seen;
    long n = wood->Nb_bdd_vars();
    for (int j = 0; j < nb_state_vars_; j++) {
      long id = next_state_id(j);
      long i = id >= 0 && id < m->var_number ? m->index_of_id[id] : -1;
      if (i < nb_state_vars_ || i >= n || wood->Exp_table()[i]) continue;
      seen.insert(i);
    }
    for (long i : seen) unread_next.push_back(m->Bdd_var_by_index(i));
  }

  std::list<bdd> result;
  // A complete condition is also split on every such variable it leaves free.
  auto complete = [&](bdd c, bool trace) {
    std::list<bdd> pieces{c};
    for (const bdd& x : unread_next) {
      std::list<bdd> split;
      for (const bdd& d : pieces) {
        bdd dx = m->Bdd_and(d, x);
        bdd dnx = m->Bdd_and(d, m->Bdd_not(x));
        if (is_zero(m, dx) || is_zero(m, dnx)) {
          split.push_back(d);
        } else {
          split.push_back(dx);
          split.push_back(dnx);
        }
      }
      pieces.swap(split);
    }
    if (pieces.size() > 1) trace = true;
    for (const bdd& d : pieces) {
      if (trace) {
        diag_stream() << "Adding :";
        put_condition(m, d);
        diag_stream() << "\n";
      }
      result.push_back(d);
    }
  };

  if (W->global_tautology()) {
    complete(m->Bdd_one(), false);
  } else {
    std::list<long> const& order = W->latest_order();
    std::queue<bdd, std::deque<bdd>> conditions;
    conditions.push(m->Bdd_one());
    while (!conditions.empty()) {
      bdd c = conditions.front();
      conditions.pop();
      bdd k = c;
      bdd decided = m->Bdd_one();  // the literals conjoined into k, a cube
      bool cube = is_cube(m, c);
      std::vector<unsure_zero> unsure;
      diag_stream() << "---> " << static_cast<unsigned long>(conditions.size()) << ": ";
      put_condition(m, c);
      diag_stream() << "\n";

      // A split of c into both halves of an implicant, traced.
      auto split = [&](bdd shown, bdd left, bdd right) {
        diag_stream() << "evaluation impossible pour: ";
        Print_debug_bdd(diag_stream(), shown);
        diag_stream() << "\n";
        conditions.push(left);
        conditions.push(right);
        diag_stream() << "   empilement de ";
        put_condition(m, left);
        diag_stream() << "\n";
        diag_stream() << "   empilement de ";
        put_condition(m, right);
        diag_stream() << "\n";
      };
      // Splits c on an implicant of f restricted to c under the values already
      // decided. When f varies on c AND decided, both halves keep points and
      // each is smaller than c, so the splitting ends.
      auto split_inside = [&](bdd f, bdd decided_then) {
        bdd restricted = m->Bdd_reduce(f, decided_then);
        bdd u = m->Bdd_one_implicant(m->Bdd_and(c, restricted));
        split(restricted, m->Bdd_and(c, u), m->Bdd_and(c, m->Bdd_not(u)));
      };

      bool whole = true;
      for (long e : order) {
        Bddexpression* eq = W->Exp_table()[e];
        if (!eq || eq->abstraction) continue;
        bdd f = eq->bddexp;
        bdd x = eq->bddvar;
        bdd r = m->Bdd_reduce(f, k);
        int value = is_one(m, r) ? 1 : is_zero(m, r) ? 0 : 2;
        if (value == 2) {
          bdd u = m->Bdd_one_implicant(r);
          bdd left = m->Bdd_and(c, u);
          bdd right = m->Bdd_and(c, m->Bdd_not(u));
          if (!is_zero(m, left) && !is_zero(m, right)) {
            split(r, left, right);
            whole = false;
            break;
          }
          if (!is_zero(m, k)) {
            split_inside(f, decided);
            whole = false;
            break;
          }
          // An empty narrowed condition (only a combinational cycle makes
          // one) leaves nothing to decide.
          value = 0;
        }
        if (value == 0 && !cube) unsure.push_back({f, k, decided});
        bdd lit = value ? x : m->Bdd_not(x);
        k = m->Bdd_and(k, lit);
        decided = m->Bdd_and(decided, lit);
      }
      // The walk ended: c is complete only if every 0 it took on trust holds
      // on the whole of its narrowed condition.
      if (whole) {
        for (const unsure_zero& z : unsure) {
          if (is_zero(m, m->Bdd_and(z.k, z.f))) continue;
          split_inside(z.f, z.decided);
          whole = false;
          break;
        }
      }
      if (whole) complete(c, true);
    }
  }

  delete W;
  wood->common_bdd_manager = saved_flag;
  return result;
}

std::list<bdd> b_automaton::sensibilite_entrees(bdd s, long v)
{
  bddpp_manager* m = manager_associe();
  diag_stream() << "call sensibilite_entrees()"
                << "\n";
  diag_stream() << "SENSIBILITE ENTREES pour ETAT:"
                << "\n";
  put_condition(m, s);
  diag_stream() << "\n";

  std::set<long> start;
  std::set<long> cone = wood->up_dependances(v, 0, start);
  std::list<long> order = wood->latest_sort();

  std::list<bdd> result;
  std::queue<bdd, std::deque<bdd>> conditions;
  conditions.push(m->Bdd_one());
  while (!conditions.empty()) {
    bdd c = conditions.front();
    conditions.pop();
    bdd k = m->Bdd_and(c, s);
    diag_stream() << "---> " << static_cast<unsigned long>(conditions.size()) << ": ";
    put_condition(m, c);
    diag_stream() << "\n";

    bool whole = true;
    for (long e : order) {
      if (!item_in<long>(cone, e)) continue;
      Bddexpression* eq = wood->Exp_table()[e];
      if (!eq || eq->abstraction) continue;
      bdd f = eq->bddexp;
      bdd x = eq->bddvar;
      bdd r = m->Bdd_reduce(f, k);
      // k is a cube here, so a constant r is exact. On a combinational cycle
      // an equation can contradict a literal already in k; k is then empty,
      // Bdd_reduce gives f back, and splitting on its top variable would
      // queue the same condition for ever: an empty k decides nothing more.
      int value = is_one(m, r) ? 1 : is_zero(m, r) ? 0 : is_zero(m, k) ? 0 : 2;
      if (value != 2) {
        k = m->Bdd_and(k, value ? x : m->Bdd_not(x));
        continue;
      }
      diag_stream() << "exp bloquante:" << *eq << "\n";
      diag_stream() << "apres reduction: ";
      put_condition(m, r);
      diag_stream() << "\n";
      bdd top = m->Bdd_if(r);
      conditions.push(m->Bdd_and(c, top));
      conditions.push(m->Bdd_and(c, m->Bdd_not(top)));
      whole = false;
      break;
    }
    if (whole) result.push_back(c);
  }
  diag_stream() << "sensibilite terminee ..."
                << "\n";
  return result;
}
