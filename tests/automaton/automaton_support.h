// Small automata built straight through the declaration API, and a
// breadth-first exploration written after the command's, used as an oracle.
#ifndef TRELLEX_TESTS_AUTOMATON_SUPPORT_H
#define TRELLEX_TESTS_AUTOMATON_SUPPORT_H

#include <list>
#include <string>
#include <vector>

#include "automaton/b_autom_dec.h"
#include "automaton/b_automaton.h"
#include "bdd/bddpp.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"

namespace automaton_test {

using names = std::list<std::string>;

struct builder {
  b_autom_dec* dec;
  bddpp_manager* m;

  builder(names states, names next, names in, names out, names loc)
  {
    dec = new b_autom_dec(states, next, in, out, loc);
    m = dec->manager_associe();
  }
  ~builder() { delete dec; }  // the automaton took over the arrays and wood

  bdd v(const std::string& name) { return dec->bdd_ident_associe(name); }
  bdd AND(bdd f, bdd g) { return m->Bdd_and(f, g); }
  bdd OR(bdd f, bdd g) { return m->Bdd_or(f, g); }
  bdd NOT(bdd f) { return m->Bdd_not(f); }
  bdd XOR(bdd f, bdd g) { return OR(AND(f, NOT(g)), AND(NOT(f), g)); }

  // Registers name = f in the declaration's wood.
  void eq(const std::string& name, bdd f)
  {
    new Bddexpression(name, dec->wood_associee(), v(name), f, 0, 0);
  }

  // init: initial value of each state variable, in state order.
  b_automaton* build(const std::vector<int>& init = {})
  {
    std::vector<int> by_index(m->var_number + 1, 2);
    for (int j = 0; j < dec->nb_state_vars && j < static_cast<int>(init.size()); j++)
      by_index[dec->ident_associe(dec->state_vars[j])] = init[j];
    bdd one = m->Bdd_one();
    bdd zero = m->Bdd_zero();
    b_automaton* a = new b_automaton(dec, by_index.data(), one, zero);
    return a;
  }
};

inline bool is_zero(bddpp_manager* m, bdd f)
{
  return m->Bdd_is_tautology(f, 0) != 0;
}
inline bool is_one(bddpp_manager* m, bdd f)
{
  return m->Bdd_is_tautology(f, 1) != 0;
}

// Variables that no equation defines above the state slots: the inputs, and
// the next-state variables of latches fed straight by an input.
inline std::vector<long> free_variables(b_automaton* a)
{
  std::vector<long> free;
  bddpp_manager* m = a->manager_associe();
  Bddexpressionwood* w = a->wood_associee();
  for (long i = a->nb_state_vars(); i < m->var_number; i++)
    if (i >= w->Nb_bdd_vars() || !w->Exp_table()[i]) free.push_back(i);
  return free;
}

// Checks the input conditions of state s: non-empty, pairwise disjoint,
// covering the input space, and on each of them every equation and the
// successor constant and fully determined. Returns a description of the
// first violation, or the empty string.
inline std::string check_conditions(b_automaton* a, bdd s, const std::list<bdd>& conditions)
{
  bddpp_manager* m = a->manager_associe();
  int n = m->var_number;
  int S = a->nb_state_vars();
  Bddexpressionwood* w = a->wood_associee();
  std::vector<long> free = free_variables(a);
  if (free.size() > 16) return "too many free variables for the oracle";

  bdd cover = m->Bdd_zero();
  int number = 0;
  for (const bdd& c : conditions) {
    number++;
    std::string where = "condition " + std::to_string(number) + " (" +
                        m->Print_sop_to_String("+", ".", "!", "", c, 2) + ")";
    if (is_zero(m, c)) return where + " is empty";
    if (!is_zero(m, m->Bdd_and(cover, c))) return where + " meets an earlier one";
    cover = m->Bdd_or(cover, c);

    // The step of the command: one cube of the condition and the state.
    std::vector<int> current(n + 1, 2), chosen(n + 1, 2);
    // The constant 1 (no state, no split) is the point with every input open.
    bdd point = m->Bdd_and(c, s);
    if (!is_one(m, point)) m->Bdd_to_literals(point, current.data());
    if (!a->evaluation_etat_suivant(current.data(), 0, chosen.data()))
      return where + ": the step of its point fails";
    for (int j = 0; j < S; j++)
      if (chosen[j] != 0 && chosen[j] != 1) return where + ": successor not complete";

    // Every complete input point of the condition must give the same step.
    std::vector<int> state(n + 1, 2);
    if (S > 0) m->Bdd_to_literals(s, state.data());
    for (unsigned long bits = 0; bits < (1UL << free.size()); bits++) {
      std::vector<int> point = state, next(n + 1, 2);
      for (size_t f = 0; f < free.size(); f++) point[free[f]] = (bits >> f) & 1;
      if (m->Bdd_eval_for_literal(c, point.data()) != 1) continue;
      if (!a->evaluation_etat_suivant(point.data(), 0, next.data()))
        return where + ": a point fails";
      for (int j = 0; j < S; j++)
        if (next[j] != chosen[j]) return where + ": successor varies on it";
      for (long i = 0; i < w->Nb_bdd_vars(); i++)
        if (w->Exp_table()[i] && next[i] != chosen[i])
          return where + ": equation " + m->Name_var_by_index(i) + " varies on it";
    }
  }
  if (!is_one(m, cover)) return "the conditions do not cover the inputs";
  return "";
}

struct transition {
  int pre;
  int post;
  bdd condition;
  std::vector<int> after;  // the literal vector the step left, by index
};

struct exploration {
  std::vector<bdd> states;  // state cubes, state number = position + 1
  std::vector<transition> transitions;
  std::string fault;  // first violation of check_conditions, or a failed step
};

// Sorts the automaton, then explores it from its initial state.
inline exploration explore(b_automaton* a)
{
  exploration x;
  a->sort();
  bddpp_manager* m = a->manager_associe();
  int n = m->var_number;
  int S = a->nb_state_vars();
  std::vector<int> current(n + 1, 2), next(n + 1, 2);
  a->etat_init(current.data());
  x.states.push_back(m->Literals_to_bdd(current.data()));
  for (size_t visit = 0; visit < x.states.size(); visit++) {
    bdd s = x.states[visit];
    std::list<bdd> conditions = a->old_sensibilite_entrees(s);
    std::string fault = check_conditions(a, s, conditions);
    if (!fault.empty() && x.fault.empty())
      x.fault = "state " + std::to_string(visit + 1) + ": " + fault;
    for (const bdd& c : conditions) {
      m->Bdd_to_literals(m->Bdd_and(c, s), current.data());
      if (!a->evaluation_etat_suivant(current.data(), 0, next.data())) {
        if (x.fault.empty()) x.fault = "failed step";
        return x;
      }
      bdd successor = m->Bdd_keep_first_variables(m->Literals_to_bdd(next.data()), S);
      size_t post = 0;
      while (post < x.states.size() && !(x.states[post] == successor)) post++;
      if (post == x.states.size()) x.states.push_back(successor);
      x.transitions.push_back({static_cast<int>(visit + 1), static_cast<int>(post + 1), c, next});
    }
  }
  return x;
}

}  // namespace automaton_test

#endif
