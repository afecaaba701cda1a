// The QBM automaton: state variables that are forced to 0 or to 1 at the
// next step under conditions of their own, inputs, and actions emitted under
// emission conditions; all conditions are BDDs of a manager the automaton
// owns. Steps between states (QBM_real_transition, QBM_transition) are ORed
// into those tables by the evolutions; the tables then only get read.
//
//   QBM q("m", initially_true, inputs, actions, state_variables);
//   q.add_evolution(QBM_real_transition(&q, 1, 2, action_conditions, condition));
//   q.BLIF_put(std::cout, 0);
//
// Manager variables: X<v> at index v, X<v>next at S + v, input i at 2S + i.
#ifndef TRELLEX_QBM_QBM_H
#define TRELLEX_QBM_QBM_H

#include <cstddef>
#include <list>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "bdd/bddpp.h"
#include "blif/FSM_input.h"

class QBM;

// One step of a QBM, State being how its two states are given: the owner,
// the state left and the state reached, the condition of each of the
// owner's actions on this step (an array of the step's own) and the
// condition of the step. A plain value: copied, assigned and compared
// field by field, the array included.
template <typename State>
class QBM_step {
 public:
  // action_conditions holds at least owner->actions_number handles.
  QBM_step(QBM const* owner, State initial, State final, const bdd* action_conditions, bdd cond);
  QBM_step(const QBM_step& other);
  QBM_step& operator=(const QBM_step& other);
  ~QBM_step();

  // Same owner, states, condition and action conditions.
  bool same_as(const QBM_step& other) const;

  QBM const* owner;
  State initial;
  State final;
  bdd* cond_actions;  // owner->actions_number entries; null without owner
  bdd cond;
};

// One step between two states given by their state codes (bit v of the
// number is the value of state variable v); -1 codes no state.
class QBM_real_transition : public QBM_step<int> {
 public:
  QBM_real_transition() : QBM_step(nullptr, -1, -1, nullptr, bdd()) {}
  using QBM_step::QBM_step;
};

bool operator==(const QBM_real_transition& lhs, const QBM_real_transition& rhs);
bool operator!=(const QBM_real_transition& lhs, const QBM_real_transition& rhs);

// One step between two states given by the sets of their state variables at 1.
class QBM_transition : public QBM_step<std::set<int>> {
 public:
  QBM_transition() : QBM_step(nullptr, {}, {}, nullptr, bdd()) {}
  using QBM_step::QBM_step;
};

bool operator==(const QBM_transition& lhs, const QBM_transition& rhs);
bool operator!=(const QBM_transition& lhs, const QBM_transition& rhs);

class QBM {
 public:
  // name, the positions of the state variables that are 1 initially, the
  // inputs, the actions, the state variables. Ends the program when a name
  // is empty or holds a blank or a control character, or when two of the
  // manager's variable names (or an action and a variable) would coincide.
  QBM(std::string name, const std::set<int>& initially_true, std::list<FSM_input> const& inputs,
      std::list<std::string> const& action_names,
      std::list<std::string> const& state_variable_names);
  ~QBM();
  // The handles of one automaton belong to its manager: a copy would free
  // the manager twice.
  QBM(const QBM&) = delete;
  QBM& operator=(const QBM&) = delete;

  int get_inputs_number() const;
  int get_state_variables_number() const;
  int get_actions_number() const;
  bddpp_manager* get_manager() const;
  int get_bdd_nodes_number() const;
  int get_bdd_termes_number() const;
  // The positive literal of the named variable; the constant 0 for no variable.
  bdd termetobdd(std::string const& name) const;
  void bdd_var_reorder();
  void bdd_garbage_collector();

  // Out of range: "?" and a line on standard error.
  std::string get_input(int i) const;
  std::string get_action(int i) const;
  std::string get_variable(int i) const;
  // Out of range: 0.
  int variable_initialy_false(int i) const;
  int variable_initialy_true(int i) const;

  // Evolutions: each ORs one step into force0, force1 and emissions. A step
  // naming a state variable (of a set), an action or an input that does not
  // exist changes nothing and is reported on standard error. The nodes that
  // steps leave unreached are collected once the manager holds twice the
  // nodes the last collection kept (4,096 more at least).
  void add_evolution(QBM_real_transition t);
  void add_evolution(QBM_transition t);
  // state left, state reached (their variables at 1), actions emitted,
  // inputs at 1, inputs at 0.
  void add_evolution(const std::set<int>& initial, const std::set<int>& final,
                     std::set<int> actions, std::set<int> inputs_true, std::set<int> inputs_false);
  // Action a is emitted under e whenever state variable v is 1 at the next step.
  void add_post_evolution(int v, int a, bdd e);
  // Action a is emitted under e whenever the next state has the state code n.
  void add_Moore_action(int n, int a, bdd e);

  // Sum-of-products text of a condition ("+ ", ".", "!", method 1).
  std::string my_bddtoa(bdd f) const;

  // QBM format: BLIF with the force-to-0 and force-to-1 covers in sections
  // of their own.
  void QBM_put(std::ostream& os, int method) const;
  // Plain BLIF model; each next state is Bdd_simplify(force1, force0).
  void BLIF_put(std::ostream& os, int method) const;

  // ---- VHDL, sc6 netlist, Esterel, Lustre and KPT writers ----
  // Next values are Bdd_simplify3(force1, force0) in all of them.
  // Automaton entity: prefixed ports, inputs sampled on the rising edge,
  // actions and registers updated on the falling edge. std_logic_flag
  // non-zero: std_logic ports, else bit.
  void VHDL_put(std::ostream& os, int std_logic_flag, int method) const;
  // Grafcet entity: unprefixed ports, everything on the rising edge, reset
  // values from the forcing conditions in the initial state.
  void VHDL_grafcet_put(std::ostream& os, int std_logic_flag, int method) const;
  // sc6 netlist: one net per variable, three per inner BDD node.
  void SC_put(std::ostream& os, int method) const;
  // Appends f and every non-constant cofactor reachable from it that the
  // list lacks, cofactors before the function (post order).
  void enumeration_bdd(std::list<bdd>& list, bdd f) const;
  // The largest i < n where table[i] is f; -1 for a constant or no entry.
  int internal_enum_numero_associee_bdd(bdd f, bdd* table, int n) const;
  // "0", "1", a variable's name, or "wire" + position ("wire?" for none).
  std::string internal_enum_nom_associee_bdd(bdd f, bdd* table, int n) const;
  // new[] array of the manager's variable names by order index; null for none.
  std::string* my_table_bdd_nom_termes() const;
  void ESTEREL_put(std::ostream& os, int method) const;
  void LUSTRE_put(std::ostream& os, int method) const;
  void KPT_put(std::ostream& os, int method) const;

  std::string name;
  bddpp_manager* manager;
  int inputs_number;
  FSM_input* inputs;
  int state_variables_number;
  std::string* state_variables;
  bdd initial_state;
  bdd* force0;
  bdd* force1;
  int actions_number;
  std::string* actions;
  bdd* emissions;

  // ---- software, text and scenario writers ----
  // RQ module text (a Mealy machine with its registers and equations).
  void RQ_put(std::ostream& os, int method) const;
  // A LaTeX article (French) of the inputs, outputs, flip-flops and equations.
  void LATEX_put(std::ostream& os, int method) const;
  // The French documentation text.
  void DOC_put(std::ostream& os, int method) const;
  // C source (registers, reset and step functions) and its header.
  void c_put(std::ostream& source, std::ostream& header, int method) const;
  // One C# class: fields, properties, reset methods, React() and Next().
  void CSHARP_put(std::ostream& os, int method) const;
  // Arduino grafcet sketch; the listed actions are pulses (one function,
  // called when true), the others get a _true and a _false function.
  void ino_put_grafcet(std::ostream& os, int method, std::list<std::string>& pulse_actions) const;
  // Scenario file of n states: the transition body over a context array,
  // then per state its awaited sets and its two trigger sets. Arguments 3,
  // 4 and 8 are not read. Ends the program when n states do not fit the
  // state variables, or (after the verdict's first line) when the automaton
  // has not exactly three actions.
  void SCENARIO_put(std::ostream& os, int n, std::set<int>*, std::set<int>*,
                    std::set<std::set<int>>* awaited, std::set<int>* first_triggers,
                    std::set<int>* second_triggers, int*, int method) const;

 private:
  void refuse_unwritable_names() const;
  void refuse_repeated_names() const;
  // The conjunction of literal v of the variable at index offset + v, for v
  // from S - 1 up to 0, positive where one[v], over below: built from the
  // deepest variable up, one node per literal.
  bdd cube_over(int offset, const std::vector<char>& one, bdd below) const;
  // The state variables at 1 of a state code (its low bits; none for a
  // negative code, which codes no state).
  std::vector<char> code_bits(int code) const;
  // True when every member of each set lies in [0, S).
  bool states_in_range(const std::set<int>& initial, const std::set<int>& final) const;
  // The collection at the end of an evolution, once the manager holds twice
  // the nodes that the last one kept: bounded garbage, amortised cost.
  void collect_after_step();
  // ORs c into force1[v] where reached[v] is 1, else into force0[v].
  void add_forces(const bdd& c, const std::vector<char>& reached);
  void add_action_conditions(const bdd* cond_actions, const bdd& c);
  bool transition_owned(QBM const* owner) const;

  std::size_t nodes_after_collection = 0;
};

// French dump of the whole automaton; flushes the stream.
std::ostream& operator<<(std::ostream& os, const QBM& q);
// One line per transition, ended by a newline.
std::ostream& operator<<(std::ostream& os, const QBM_real_transition& t);
std::ostream& operator<<(std::ostream& os, const QBM_transition& t);

// Esterel condition text: "not tick" for 0, "tick" for 1, else the SOP text
// with " or ", " and " and "not ".
std::string local_FSM_bddtoexpesterel(bddpp_manager* manager, bdd g, int method);

#endif
