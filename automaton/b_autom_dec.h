// Declaration of a Boolean automaton: the names of its state, next-state,
// input, output and local variables, and a wood over a new manager in which
// every name is declared, in the automaton variable layout:
//   state [0, S), next-state [S, 2S), inputs [2S, 2S+I), outputs, locals.
// A name repeated across groups is declared once, at its first place; the
// counts keep the lengths of the given collections.
// The declaration is a short-lived builder: the b_automaton built from it
// takes over its arrays and its wood.
#ifndef TRELLEX_AUTOMATON_B_AUTOM_DEC_H
#define TRELLEX_AUTOMATON_B_AUTOM_DEC_H

#include <list>
#include <set>
#include <string>

#include "bdd/bddpp.h"

class Bddexpressionwood;

class b_autom_dec {
 public:
  // Null when the group is empty.
  std::string* state_vars;
  std::string* next_state_vars;
  std::string* inputs;
  std::string* outputs;
  std::string* locals;
  int nb_state_vars;
  int nb_inputs;
  int nb_outputs;
  int nb_locals;
  Bddexpressionwood* wood;  // owns its manager

  // Inputs, outputs and locals in set order (the BLIF preparser's form).
  b_autom_dec(std::list<std::string>& states, std::list<std::string>& next_states,
              std::set<std::string>& inputs, std::set<std::string>& outputs,
              std::set<std::string>& locals);
  // Every group in list order.
  b_autom_dec(std::list<std::string>& states, std::list<std::string>& next_states,
              std::list<std::string>& inputs, std::list<std::string>& outputs,
              std::list<std::string>& locals);

  bddpp_manager* manager_associe();
  Bddexpressionwood* wood_associee();
  // Variable index of the name; -1 when no variable has it.
  int ident_associe(const std::string& name);
  // Positive literal of the named variable; the constant 0 when absent.
  bdd bdd_ident_associe(const std::string& name);
  // Index of the top variable of f: -1 for a constant, -3 for a foreign bdd.
  int ident_associe(bdd f);
  std::string nom_ident_associe(bdd f);
  // Appends a new local variable at the end of the order; no change when
  // the name is already a variable.
  void add_ident(const std::string& name);

 private:
  template <class Names>
  void take_names(std::list<std::string>& states, std::list<std::string>& next_states, Names& in,
                  Names& out, Names& loc, const char* where);
  void declare_variables();
};

#endif
