// Breadth-first exploration of the reachable states of a parsed automaton:
// the explicit transitions from which the FSM is built.
//
//   exploration run;
//   if (!explore_reachable_states(*parser.automaton, run)) exit(1);
//   FSM fsm(manager, name, 1, 0, run.inputs, run.output_names, run.transitions);
#ifndef TRELLEX_BLIF_EXPLORE_H
#define TRELLEX_BLIF_EXPLORE_H

#include <cstddef>
#include <iostream>
#include <list>
#include <string>

#include "bdd/bddpp.h"
#include "blif/FSM.h"
#include "blif/FSM_input.h"

class b_automaton;

struct exploration {
  // One pure input per automaton input, in index order.
  std::list<FSM_input> inputs;
  // The automaton's output names in index order: the FSM's action names.
  std::list<std::string> output_names;
  // State cubes in order of discovery; state number = 1-based position.
  std::list<bdd> states;
  // Transitions grouped by pre state, in the order of its conditions (held
  // without a node of their own each: there may be many millions).
  FSM_deque<FSM_transition> transitions;

  // The coarse partition collects the manager's nodes between two states
  // once it holds this many (and twice as many as after the last one).
  std::size_t collect_from = std::size_t(1) << 20;
  // Collections made by the run.
  int collections = 0;
  // Visits at most this many states, 0 for all of them: measurements on
  // circuits whose whole automaton is too large to make stop there (the
  // lists then hold what was found so far).
  std::size_t visit_limit = 0;
};

// How the input space of a state is split into transitions.
enum class exploration_partition {
  // One transition per class of input points with the same successor and
  // the same action cube, and no other split (explore_classes.h). A network
  // with a combinational cycle is explored with the literal partition.
  coarse,
  // One transition per condition of the automaton's input sensitivity
  // (b_automaton::old_sensibilite_entrees), with its trace.
  literal
};

// Sorts the automaton's equations, then visits every state reachable from
// the initial one. Progress lines (rewritten with a carriage return) and the
// completion line go to progress. Returns 1, or 0 when a next-state
// evaluation failed (the lists then hold what was found up to that step).
int explore_reachable_states(b_automaton& automaton, exploration& result,
                             std::ostream& progress = std::cout,
                             exploration_partition partition = exploration_partition::coarse);

// Action cube of a literal vector: the conjunction of the variables at 1
// whose name is in outputs, or the constant 0 when there is none.
bdd internal_b_automaton_filtre_sorties(bddpp_manager* manager, int* values,
                                        std::list<std::string>& outputs);

#endif
