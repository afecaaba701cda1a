// Symbolic evaluation: the initial state as a cube, and the next-state and
// output cubes of one step or of every step of a state.
//
// The values of the equations on a care set are found by propagation over
// the wood's fan-out sets, without touching the wood: the literals of the
// care set's cube part replace their variables, and an equation counts as
// constant only when it takes one value on the whole care set. Where the
// care set is a cube this is the restriction of every function followed by
// constant propagation; where it is not, a test against the whole care set
// keeps a constant found on some of its cubes from passing for the rest.
#include <algorithm>
#include <deque>
#include <iostream>
#include <queue>
#include <set>
#include <vector>

#include "automaton/b_automaton.h"
#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"

namespace {

bool is_zero(bddpp_manager* m, const bdd& f)
{
  return m->Bdd_is_zero_tautologic(f) != 0;
}
bool is_one(bddpp_manager* m, const bdd& f)
{
  return m->Bdd_is_one_tautologic(f) != 0;
}

bool has_function(const Bddexpression* e)
{
  return e != nullptr && !e->abstraction && e->bddexp.node() != nullptr;
}

// The values of the equations of a wood on a care set given as a cube (its
// literals fix their variables) and a rest (the constant 1 when the care set
// is the cube itself).
class care_values {
 public:
  care_values(Bddexpressionwood* w, const bdd& cube, const bdd& rest)
      : wood(w), m(w->my_bdd_manager()), rest(rest), open(!is_one(m, rest))
  {
    long n = std::max<long>(m->var_number, wood->Nb_bdd_vars()) + 1;
    fixed.assign(n, 2);
    value.assign(n, 2);
    // The constant 0 restricts nothing, as a reduction by it does.
    if (!is_one(m, cube) && !is_zero(m, cube)) m->Bdd_to_literals(cube, fixed.data());
    propagate();
  }

  // f with every fixed variable and every decided equation replaced.
  bdd residual(const bdd& f)
  {
    int link = 1;
    bdd_node* r = m->Bdd_cube_reduce(f.link_type(), f.node(), fixed.data(), link);
    return bdd(m, link, r);
  }

  // 0 or 1 when the care set decides variable i, else 2: the value of its
  // equation, or for a variable without one (an input, a state variable)
  // the cube's literal or the one value it has on the whole rest.
  int decided(long i)
  {
    if (value[i] != 2) return value[i];
    if (fixed[i] == 0 || fixed[i] == 1) return fixed[i];
    return constant(m->Bdd_var_by_index(i));
  }

  // 0 or 1 when f takes that value on the whole care set, else 2.
  int constant(const bdd& g)
  {
    if (is_one(m, g)) return 1;
    if (is_zero(m, g)) return 0;
    if (!open) return 2;
    if (m->Bdds_excl(rest, g)) return 0;
    if (m->Bdds_excl(rest, m->Bdd_not(g))) return 1;
    return 2;
  }

  Bddexpressionwood* wood;
  bddpp_manager* m;
  bdd rest;
  bool open;
  std::vector<int> fixed;  // literal vector: cube literals, then decided equations
  std::vector<int> value;  // per equation index: 0, 1, or 2 when not constant

 private:
  // Every equation is examined once, and again whenever a variable that it
  // reads is decided: the fixpoint of constant propagation.
  void propagate()
  {
    Bddexpression** table = wood->Exp_table();
    long slots = wood->Nb_bdd_vars();
    std::deque<long> todo;
    std::vector<char> queued(value.size(), 0);
    for (long i : wood->exp_ids) {
      if (i < 0 || i >= slots) continue;
      todo.push_back(i);
      queued[i] = 1;
    }
    while (!todo.empty()) {
      long i = todo.front();
      todo.pop_front();
      queued[i] = 0;
      Bddexpression* e = table[i];
      if (value[i] != 2 || !has_function(e)) continue;
      int v = constant(residual(e->bddexp));
      if (v == 2) continue;
      value[i] = v;
      // A variable that the cube fixes keeps the cube's value for its readers.
      if (fixed[i] != 2) continue;
      fixed[i] = v;
      for (long r : wood->down_var_dependances[i]) {
        if (r < 0 || r >= slots || queued[r] || value[r] != 2) continue;
        todo.push_back(r);
        queued[r] = 1;
      }
    }
  }
};

// The values on c: its literals fixed when it is a cube, else the whole of
// it as the rest.
care_values values_on(Bddexpressionwood* w, const bdd& c)
{
  bddpp_manager* m = w->my_bdd_manager();
  if (m->Bdd_is_cube(c)) return care_values(w, c, m->Bdd_one());
  return care_values(w, m->Bdd_one(), c);
}

bool reads_equation(Bddexpressionwood* wood, const bdd& f)
{
  bddpp_manager* m = wood->my_bdd_manager();
  Bddexpression** table = wood->Exp_table();
  long slots = wood->Nb_bdd_vars();
  if (m->Bdd_is_tautology(f)) return false;
  for (long i : m->set_of_index_depend_on(f))
    if (i < slots && table[i] != nullptr) return true;
  return false;
}

// Whether u, over variables without equation, leaves points of region on
// both of its sides.
bool halves(Bddexpressionwood* wood, const bdd& region, const bdd& u)
{
  bddpp_manager* m = wood->my_bdd_manager();
  return !m->Bdd_is_tautology(u) && !reads_equation(wood, u) && !m->Bdds_excl(region, u) &&
         !m->Bdds_excl(region, m->Bdd_not(u));
}

// A split of region (a part of the care set over the variables without
// equation) on which an undecided equation of residual g varies: a cube u
// over variables without equation that leaves points of region on both
// sides, or the constant 1 when none is found.
bdd split_for(care_values& v, const bdd& region, const bdd& g)
{
  bddpp_manager* m = v.m;
  Bddexpression** table = v.wood->Exp_table();
  long slots = v.wood->Nb_bdd_vars();
  // An implicant of the residual, as a reduction would give it.
  bdd u = m->Bdd_one_implicant(g);
  if (halves(v.wood, region, u)) return u;
  // Otherwise one of the residual's sides within the region, the variables
  // of undecided equations (a combinational cycle) quantified away.
  for (const bdd& side : {g, m->Bdd_not(g)}) {
    bdd h = m->Bdd_and(region, side);
    if (reads_equation(v.wood, h)) {
      for (long i : m->set_of_index_depend_on(h))
        if (i < slots && table[i] != nullptr) h = m->Bdd_exist(h, m->Bdd_var_by_index(i));
    }
    if (is_zero(m, h)) continue;
    u = m->Bdd_one_implicant(h);
    if (halves(v.wood, region, u)) return u;
  }
  return m->Bdd_one();
}

// The values of one step: those of the equations, and for each signal that
// feeds a latch straight (fed: an input, or another latch's output) the
// value that the care set gives it.
std::vector<int> step_values(care_values& v, const std::vector<long>& fed)
{
  std::vector<int> value = v.value;
  for (long i : fed)
    if (i >= 0 && i < static_cast<long>(value.size())) value[i] = v.decided(i);
  return value;
}

}  // namespace

std::vector<long> b_automaton::latches_fed_straight()
{
  bddpp_manager* m = manager_associe();
  std::set<long> signals;
  for (int j = 0; j < nb_state_vars_; j++) signals.insert(m->Index_var_by_name(state_vars[j]));
  for (int i = 0; i < nb_inputs_; i++) signals.insert(input_index(i));
  std::vector<long> fed;
  for (int j = 0; j < nb_state_vars_; j++) {
    long i = next_state_index(j);
    if (i >= 0 && signals.count(i)) fed.push_back(i);
  }
  return fed;
}

long b_automaton::output_index(int k)
{
  long i = manager_associe()->Index_var_by_name(outputs[k]);
  return i >= 0 ? i : 2L * nb_state_vars_ + nb_inputs_ + k;
}

long b_automaton::input_index(int i)
{
  long x = manager_associe()->Index_var_by_name(inputs[i]);
  return x >= 0 ? x : 2L * nb_state_vars_ + i;
}

bdd b_automaton::bdd_etat_init()
{
  bddpp_manager* m = manager_associe();
  bdd r = m->Bdd_one();
  for (int j = 0; j < nb_state_vars_; j++) {
    bdd x = m->Bdd_var_by_index(j);
    r = m->Bdd_and(r, valeurs_initiales[j] == 1 ? x : m->Bdd_not(x));
  }
  return r;
}

bdd b_automaton::step_cubes(const std::vector<int>& value, bdd* outputs_cube)
{
  bddpp_manager* m = manager_associe();
  Bddexpression** table = wood->Exp_table();
  long slots = wood->Nb_bdd_vars();
  auto equation = [&](long i) { return i >= 0 && i < slots ? table[i] : nullptr; };

  bdd next = m->Bdd_one();
  for (int j = 0; j < nb_state_vars_; j++) {
    long i = next_state_index(j);
    bdd x = m->Bdd_var_by_index(j);
    // A latch fed straight by an input or by another latch: its literal when
    // the care set decides that signal, else none and no message.
    if (equation(i) == nullptr) {
      int fed = i >= 0 && i < static_cast<long>(value.size()) ? value[i] : 2;
      if (fed == 0 || fed == 1) next = m->Bdd_and(next, fed == 1 ? x : m->Bdd_not(x));
      continue;
    }
    if (value[i] == 0)
      next = m->Bdd_and(next, m->Bdd_not(x));
    else if (value[i] == 1)
      next = m->Bdd_and(next, x);
    else
      diag_stream() << "no possible evaluation for index " << j << "\n";
  }
  bdd out = m->Bdd_one();
  for (int k = 0; k < nb_outputs_; k++) {
    long i = output_index(k);
    if (equation(i) == nullptr) continue;
    bdd y = m->Bdd_var_by_index(i);
    if (value[i] == 0)
      out = m->Bdd_and(out, m->Bdd_not(y));
    else if (value[i] == 1)
      out = m->Bdd_and(out, y);
    else
      diag_stream() << "no possible evaluation for output index " << k << "\n";
  }
  diag_stream().flush();
  if (outputs_cube != nullptr) *outputs_cube = out;
  return next;
}

bdd b_automaton::evaluation_etat_suivant(bdd& c, int, bdd* outputs_cube)
{
  care_values v = values_on(wood, c);
  return step_cubes(step_values(v, latches_fed_straight()), outputs_cube);
}

int b_automaton::evaluation_etats_suivants(bdd& s, std::vector<bdd>& conditions,
                                           std::vector<bdd>& nexts, std::vector<bdd>& outs)
{
  bddpp_manager* m = manager_associe();
  conditions.clear();
  nexts.clear();
  outs.clear();
  bool state_cube = m->Bdd_is_cube(s) != 0;
  const std::list<long>& order = wood->latest_order();
  Bddexpression** table = wood->Exp_table();
  const std::vector<long> fed = latches_fed_straight();

  std::queue<bdd, std::deque<bdd>> todo;
  todo.push(m->Bdd_one());
  while (!todo.empty()) {
    bdd c = todo.front();
    todo.pop();
    bdd care = m->Bdd_and(s, c);
    care_values v = m->Bdd_is_cube(care) ? care_values(wood, care, m->Bdd_one())
                    : state_cube         ? care_values(wood, s, c)
                                         : care_values(wood, m->Bdd_one(), care);
    // The state's literals are already replaced in every residual.
    const bdd& region = state_cube ? c : care;

    // The first equation of the latest order that is not constant on the
    // care set, and that a split of the condition can decide, splits it.
    bdd u = m->Bdd_one();
    for (long i : order) {
      if (v.value[i] != 2 || !has_function(table[i])) continue;
      u = split_for(v, region, v.residual(table[i]->bddexp));
      if (!is_one(m, u)) break;
    }
    // Then a latch fed straight by a signal that the care set leaves open
    // (an input, or a latch that the state leaves open): split on it, so
    // that every successor cube gives every latch its value, as the
    // exploration does.
    if (is_one(m, u))
      for (long i : fed) {
        if (v.decided(i) != 2) continue;
        bdd x = m->Bdd_var_by_index(i);
        if (!halves(wood, region, x)) continue;
        u = x;
        break;
      }
    if (!is_one(m, u)) {
      todo.push(m->Bdd_and(c, u));
      todo.push(m->Bdd_and(c, m->Bdd_not(u)));
      continue;
    }
    bdd out;
    bdd next = step_cubes(step_values(v, fed), &out);
    conditions.push_back(c);
    nexts.push_back(next);
    outs.push_back(out);
  }
  return static_cast<int>(conditions.size());
}

int b_automaton::evaluation_etats_suivants(bdd& s, bdd* conditions, bdd* nexts, bdd* outs)
{
  std::vector<bdd> c, n, o;
  int count = evaluation_etats_suivants(s, c, n, o);
  for (int i = 0; i < count; i++) {
    conditions[i] = c[i];
    nexts[i] = n[i];
    outs[i] = o[i];
  }
  return count;
}
