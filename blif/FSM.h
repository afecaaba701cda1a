// Explicit automaton: transitions, decision-tree items and the automaton
// with one decision tree per state, written by three writers.
#ifndef TRELLEX_BLIF_FSM_H
#define TRELLEX_BLIF_FSM_H

#include <deque>
#include <list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "bdd/bddpp.h"
#include "blif/FSM_condition_cubes.h"
#include "blif/FSM_cover_texts.h"
#include "blif/FSM_input.h"
#include "blif/FSM_storage.h"
#include "blif/bin_tree.h"
#include "util/diagnostics.h"

class FSM_transition {
 public:
  // With a null manager both functions stay empty whatever is passed; with a
  // manager, an empty handle leaves its field empty.
  FSM_transition(bddpp_manager* manager = nullptr, int pre = 0, int post = 0, bdd condition = bdd(),
                 bdd actions = bdd());
  FSM_transition(const FSM_transition& other);
  FSM_transition& operator=(const FSM_transition& other);
  ~FSM_transition();

  bddpp_manager* get_manager() const;
  int get_pre_state() const;
  int get_post_state() const;
  bdd get_expression_trans() const;
  bdd get_actions() const;
  // The node and link type of each function as held, read without taking a
  // handle (a null node: the empty bdd). The writers look the texts of the
  // functions up by them.
  const bdd_node* expression_node() const { return expression_trans; }
  int expression_link_type() const { return expression_link; }
  const bdd_node* actions_node() const { return actions; }
  int actions_link_type() const { return actions_link; }

  // Positions i in [0, n) whose action variable names[i] the action cube
  // depends on, increasing; empty without a manager.
  std::list<long> get_ident_actions_list(int n, std::string* names) const;

  friend bool operator==(const FSM_transition& lhs, const FSM_transition& rhs);

 private:
  // The two functions are held as their handles are, node and link type,
  // without a handle's own copy of the manager and its padding: an
  // automaton holds many millions of transitions (40 bytes each, not 64).
  // The node counts one handle while it is held here; a null node is the
  // empty bdd.
  static void hold(bdd_node*& node, std::int8_t& link, const bdd& f);
  static bdd handle(bdd_node* node, std::int8_t link);

  bddpp_manager* manager;
  bdd_node* expression_trans;
  bdd_node* actions;
  int pre_state;
  int post_state;
  std::int8_t expression_link;
  std::int8_t actions_link;
};

bool operator==(const FSM_transition& lhs, const FSM_transition& rhs);
bool operator!=(const FSM_transition& lhs, const FSM_transition& rhs);

// "(" pre "," post "," condition "," actions ")"; the SOP texts only with a
// manager. No line end, no flush.
std::ostream& operator<<(std::ostream& os, const FSM_transition& t);

// Item of a decision-tree node: an inner node tests `test_variable` (>= 0);
// a leaf (-1) leads to `next_state` with `actions`.
class FSM_dec_node {
 public:
  FSM_dec_node();
  FSM_dec_node(bddpp_manager* manager, int test_variable, int next_state, bdd actions = bdd());
  FSM_dec_node(const FSM_dec_node& other);
  FSM_dec_node& operator=(const FSM_dec_node& other);

  bddpp_manager* get_manager() const;
  int get_test_variable() const;
  int get_next_state() const;
  bdd get_actions() const;
  // True when the item has a manager and a non-empty action cube.
  bool has_actions() const;
  bool is_leaf() const;

 private:
  bddpp_manager* manager;
  int test_variable;
  int next_state;
  bdd actions;
};

// "(" test_variable ", " next_state ", " actions ")"; no line end.
std::ostream& operator<<(std::ostream& os, const FSM_dec_node& node);

// When the automaton makes the decision trees of its states.
enum class FSM_trees {
  // all of them in the constructor
  built,
  // one at a time, when asked: get_decision_tree_state keeps the tree it
  // makes; a writer makes, prints and drops each tree it did not find made,
  // so that the automaton never holds all its trees at once
  on_demand
};

class FSM {
 public:
  FSM(bddpp_manager* manager, std::string name, int initial, int final,
      const std::list<FSM_input>& inputs, const std::list<std::string>& action_names,
      const std::list<FSM_transition>& transitions);
  // Takes the transitions over, leaving the list empty: each is moved out of
  // the list before the next, so that a large automaton is never held twice.
  FSM(bddpp_manager* manager, std::string name, int initial, int final,
      const std::list<FSM_input>& inputs, const std::list<std::string>& action_names,
      std::list<FSM_transition>&& transitions, FSM_trees trees);
  // Takes the transitions over as they are, leaving the container empty.
  FSM(bddpp_manager* manager, std::string name, int initial, int final,
      const std::list<FSM_input>& inputs, const std::list<std::string>& action_names,
      FSM_deque<FSM_transition>&& transitions, FSM_trees trees);
  ~FSM();
  FSM(const FSM&) = delete;
  FSM& operator=(const FSM&) = delete;

  int get_initial_state() const;
  int get_final_state() const;
  int get_states_number() const;
  int get_actions_number() const;
  int get_inputs_number() const;
  int get_transitions_number() const;
  int get_variables_number() const;
  bddpp_manager* get_manager() const;
  std::string get_name() const;

  std::string get_input(int i) const;
  std::string get_action(int i) const;
  const FSM_input& get_input_signal(int i) const;     // i in [0, inputs_number)
  const FSM_transition& get_transition(int i) const;  // i in [0, transitions_number)

  // The tree of state i; out of range: a message, then the tree of state 0.
  // An automaton without states has no tree at all: the answer is null.
  BTree<FSM_dec_node>* get_decision_tree_state(int i) const;
  // The tree of state i (in range) for a writer: the one kept, or else one
  // made now into `made`, which the caller drops after use.
  BTree<FSM_dec_node>* tree_to_write(int i, std::unique_ptr<BTree<FSM_dec_node>>& made) const;

  // OC5 automaton format.
  void OC5_put(std::ostream& os) const;
  // vormel format.
  void ZVL_put(std::ostream& os) const;

  friend std::ostream& operator<<(std::ostream& os, const FSM& fsm);

  // A writer makes the cover of each distinct function it prints once (the
  // conditions and action cubes, SOP method 1), and keeps it for every
  // transition that has the function. When on, the covers are also kept
  // from one writer to the next (the text dump and the vormel file print
  // the same conditions); off (the default), each writer drops its own.
  void share_condition_covers(bool on);
  // The SOP text of transition t's condition (a non-empty function).
  std::string condition_text(int t, const char* or_s, const char* and_s, const char* not_open,
                             const char* not_close) const;
  // The covers of the writer in progress, and its end.
  FSM_cover_texts& texts() const;
  void writer_done() const;

 private:
  void take_lists(const std::list<FSM_input>& input_list,
                  const std::list<std::string>& action_names);
  void count_states();
  void build_decision_trees();
  BTree<FSM_dec_node>* make_decision_tree(int j) const;

  bddpp_manager* manager;
  std::string name;
  int inputs_number;
  FSM_input* inputs;
  int variables_number;
  int transitions_number;
  // by index; each transition's condition is read from here (no copy)
  FSM_deque<FSM_transition> transitions;
  // per state, the indices of its transitions, in increasing order
  std::vector<std::vector<int>> state_transitions;
  FSM_trees trees_made;
  // null for a tree not made yet (on demand)
  BTree<FSM_dec_node>** decision_trees;
  int states_number;
  int initial_state;
  int final_state;
  int actions_number;
  std::string* actions;
  bool covers_shared = false;
  mutable std::unique_ptr<FSM_cover_texts> cover_texts;
  // the conditions' cubes for the trees, made as the trees are
  mutable std::unique_ptr<FSM_condition_cubes> condition_cubes;
};

// The transition whose condition or action a writer is making the cover of,
// for the message of a cover that needs more products than the limit: a
// context (diag_context) in force for the life of the place, which the
// writer moves before each cover (one store); its text, such as "the
// condition of transition 12, from state 3 to state 7", is made only if that
// message is written. Transitions are numbered from 0 in the automaton's
// order; states by their numbers, or as "state" and the number less one
// (the names of the vormel file). A second line of the text says what the
// limit counts.
class FSM_writer_place {
 public:
  enum class naming { numbers, vormel_names };
  FSM_writer_place(const FSM& fsm, naming states) : fsm(fsm), states(states) {}
  FSM_writer_place(const FSM_writer_place&) = delete;
  FSM_writer_place& operator=(const FSM_writer_place&) = delete;

  void condition_of(int t) { item = 2 * static_cast<long>(t); }
  void action_of(int t) { item = 2 * static_cast<long>(t) + 1; }

 private:
  static std::string describe(const void* place);

  const FSM& fsm;
  const naming states;
  long item = -1;  // twice the transition, plus 1 for its action; -1: none yet
  const diag_context context{describe, this};
};

// French documentation dump; flushes the stream.
std::ostream& operator<<(std::ostream& os, const FSM& fsm);

// Builds the decision tree of one state from its transitions' conditions,
// targets and action cubes (parallel arrays of `count` entries); the caller
// owns the result. The tree is decision_tree_by_diagram's when that one
// gives it, else decision_tree_by_restrictions's: the same tree.
BTree<FSM_dec_node>* decision_tree_construction(int state, const std::list<long>& order,
                                                bddpp_manager* manager, int count,
                                                int variables_number, bdd* conditions, int* targets,
                                                bdd* action_cubes);
// The construction as a walk down the order that restricts every live
// condition at every node; it reports overlapping conditions.
BTree<FSM_dec_node>* decision_tree_by_restrictions(int state, const std::list<long>& order,
                                                   bddpp_manager* manager, int count,
                                                   bdd* conditions, int* targets,
                                                   bdd* action_cubes);
// The same tree from one diagram of all the conditions in the order (or,
// where decision_tree_table_applies, from a table of the points of the
// order's variables), in time proportional to the diagram (the table) and
// the tree. Null, having reported nothing, when two conditions overlap or
// one depends on a variable outside the order.
BTree<FSM_dec_node>* decision_tree_by_diagram(const std::list<long>& order, bddpp_manager* manager,
                                              int count, bdd* conditions, int* targets,
                                              bdd* action_cubes);

// Whether decision_tree_by_diagram makes the tree of a state with `count`
// transitions over an order of `variables` variables from a table of the
// points of those variables.
bool decision_tree_table_applies(std::size_t variables, int count);
// That table's tree from the conditions' cubes (count entries, none for an
// unset condition): the tree of decision_tree_by_diagram. Null, having
// reported nothing, when two conditions overlap or one depends on a
// variable outside the order (which has no repeats).
BTree<FSM_dec_node>* decision_tree_by_cubes(const std::vector<long>& order, bddpp_manager* manager,
                                            int count, const FSM_condition_cubes& store,
                                            const FSM_condition_cubes::cubes* conditions,
                                            int* targets, bdd* action_cubes);

// Tree text of the documentation dump at the given depth; no final line end.
void decision_tree_put_debug(std::ostream& os, bddpp_manager& manager, BTree<FSM_dec_node>& tree,
                             int depth);

// OC5 code of the subtree under the cursor.
void decision_tree_put_OC5(std::ostream& os, BTree<FSM_dec_node>& tree, long* signal_table);

// 2 * depth blanks.
void indentation_rec(std::ostream& os, int depth);

#endif
