// Implicit Boolean automaton: state, next-state, input, output and local
// variables in the automaton variable layout (see b_autom_dec.h), the
// equations in a wood over one manager, the initial state, an assertion and
// an invariant. Literal vectors are int arrays indexed by variable index:
// 0 false, 1 true, 2 undetermined.
#ifndef TRELLEX_AUTOMATON_B_AUTOMATON_H
#define TRELLEX_AUTOMATON_B_AUTOMATON_H

#include <fstream>
#include <iosfwd>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "bdd/bddpp.h"

class Bddexpression;
class Bddexpressionwood;
class b_autom_dec;

// One wire of a composition: output source_output of automaton source_autom
// drives input dest_input of automaton dest_autom (-1 when unset).
class b_automaton_connector {
 public:
  int source_autom;
  int source_output;
  int dest_autom;
  int dest_input;

  b_automaton_connector();
  b_automaton_connector(int source_autom, int source_output, int dest_autom, int dest_input);
  b_automaton_connector(const b_automaton_connector& other) = default;
  b_automaton_connector& operator=(const b_automaton_connector& other) = default;
  b_automaton_connector& operator=(b_automaton_connector& other);
};

std::ostream& operator<<(std::ostream& os, const b_automaton_connector& c);

class b_automaton {
 public:
  // Owned; null when the group is empty.
  std::string* state_vars;
  std::string* next_state_vars;  // entry j: next value of state variable j
  std::string* inputs;
  std::string* outputs;
  std::string* locals;
  // The counts S, I, O, L (read them through nb_state_vars() and the others).
  int nb_state_vars_;
  int nb_inputs_;
  int nb_outputs_;
  int nb_locals_;
  int nb_level;             // level count stored by sort()
  Bddexpressionwood* wood;  // owned, and through it the manager
  int* valeurs_initiales;   // S entries
  bdd assertion;
  bdd invariant;

  // Takes over the declaration's arrays and wood; init is indexed by
  // variable index and stays the caller's.
  b_automaton(b_autom_dec* dec, int* init, bdd assertion, bdd invariant);
  ~b_automaton();
  b_automaton(const b_automaton&) = delete;
  b_automaton& operator=(const b_automaton&) = delete;

  // ---- Sizes, lookups and equations ----
  int nb_state_vars();
  int nb_inputs();
  int nb_outputs();
  int nb_locals();
  // 2 (with a warning) outside [0, S).
  int valeur_initiale_state_var(int i);
  bddpp_manager* manager_associe();
  Bddexpressionwood* wood_associee();
  void set_common_bdd_manager(int flag);
  int ident_associe(const std::string& name);
  int ident_associe(bdd f);
  bdd bdd_ident_associe(const std::string& name);
  // Right member of the named variable's equation; empty bdd when none.
  bdd bdd_exp_ident_associe(const std::string& name);
  std::string nom_associe(long index);
  std::string nom_ident_associe(bdd f);
  int nb_equ_def() const;
  Bddexpression* equ_def(int i) const;
  // Gives usertype 1 to the next-state and output equations.
  void keep_outputs_registers_equations();

  // ---- Names by position ("?" out of range) and positions by name (-1) ----
  std::string nom_state_var(int i);
  std::string nom_next_state_var(int i);
  std::string nom_input(int i);
  std::string nom_output(int i);
  std::string nom_local(int i);
  void change_nom_input(int i, const std::string& name);
  void change_nom_output(int i, const std::string& name);
  int num_input(const std::string& name);
  int num_output(const std::string& name);
  int num_local(const std::string& name);
  // New lists owned by the caller.
  std::list<std::string>* state_vars_list();
  std::list<std::string>* next_state_vars_list();
  std::list<std::string>* inputs_list();
  std::list<std::string>* outputs_list();
  std::list<std::string>* locals_list();

  // ---- Texts of functions ----
  void putbdd(bdd f, std::ostream& os, int method);
  std::string bddtoString(bdd f, int method);
  void export_awaited_inputs();

  // ---- Initial state, sorting, next-state evaluation ----
  // v[j] = initial value of state variable j, 2 for every other variable.
  void etat_init(int* v);
  // Dates the wood afresh; returns the equations caught in cycles.
  std::list<long> sort();
  // One explicit step: 1 when every equation is determined and the
  // successor state is in the state slots of next, 0 otherwise.
  int evaluation_etat_suivant(int* current, int verbose, int* next);
  // Sort with loop breaking on the inputs; new variables become locals.
  int make_sortable(int verbose, int dump, std::fstream& f);

  // ---- Input sensitivity ----
  // Disjoint input conditions of a state, covering the inputs, on each of
  // which every equation is constant.
  std::list<bdd> old_sensibilite_entrees(bdd state);
  // The same for the equations in the cone of variable v, split on single
  // variables only.
  std::list<bdd> sensibilite_entrees(bdd state, long v);

  // ---- Writers (codegen/automaton_dump.cpp) ----
  // The automaton dump: groups, initial values, definitions, assertion and
  // invariant.
  friend std::ostream& operator<<(std::ostream& os, b_automaton& a);
  // The KPT format is not written: a notice on standard error only.
  void KPT_put(std::ostream& os, int unused, std::string const& name) const;

  // ---- Whole-automaton writers (codegen/, one file per target family) ----
  // Each writes a whole file (main text first, header second), ends every
  // line with a flushed line end and leaves the automaton unchanged. The int
  // is the SOP method of the equations, the VHDL std_logic flag, or unread;
  // name is the module name, written as it is (the LaTeX text escapes it).
  // C source and header (codegen/C_put.cpp).
  void C_put(std::ostream& source, std::ostream& header, int unused, std::string const& name) const;
  // C# class (codegen/CSHARP_put.cpp).
  void CSHARP_put(std::ostream& os, int unused, std::string const& name) const;
  // Arduino sketch: extern input functions, and an action function per
  // pulse action or a _true and a _false one per other output
  // (codegen/INO_put_grafcet.cpp).
  void INO_put_grafcet(std::ostream& os, int unused, std::string const& name,
                       std::list<std::string> const& pulse_actions) const;
  // VHDL entity; a non-zero flag types it std_logic, 0 bit (codegen/VHDL_put.cpp).
  void VHDL_put(std::ostream& os, int std_logic_flag, std::string const& name) const;
  // SystemC body and header (codegen/SYSTEMC_put.cpp).
  void SYSTEMC_put(std::ostream& body, std::ostream& header, int sop_method,
                   std::string const& name) const;
  // LaTeX article (codegen/LATEX_put.cpp).
  void LATEX_put(std::ostream& os, int sop_method, std::string const& name) const;
  // French documentation text (codegen/DOC_put.cpp).
  void DOC_put(std::ostream& os, int sop_method, std::string const& name) const;
  // Lustre node; its local count also goes to standard error and output
  // (codegen/LUSTRE_put.cpp).
  void LUSTRE_put(std::ostream& os, int sop_method, std::string const& name) const;
  // Esterel module over the external module my_pre (codegen/ESTEREL_put.cpp).
  void ESTEREL_put(std::ostream& os, int sop_method, std::string const& name) const;
  // RQ module text: a Mealy machine and its register table (codegen/RQ_put.cpp).
  void RQ_put(std::ostream& os, int sop_method, std::string const& name) const;
  // BLIF model, whole or only the inputs, latches and equations whose keep
  // flag (one per variable index) is 1 (codegen/BLIF_put.cpp).
  void BLIF_put(std::ostream& os, int unused, std::string const& name) const;
  void BLIF_restrict_put(std::ostream& os, int unused, std::string const& name,
                         const int* keep_flags) const;

 private:
  void reset_dates();
  int next_state_index(int j);
  // Variable id under next_state_vars[j] (-1 when the manager has no such
  // name), looked up once: a name keeps its id for the manager's life.
  long next_state_id(int j);
  std::vector<std::pair<std::string, long>> next_state_ids;
  // The next-state variables that have no equation (latches fed straight
  // by an input), in index order.
  std::vector<bdd> next_values_without_equation();

  // ==== Symbolic evaluation (b_automaton_eval.cpp), cleaning
  // (b_automaton_clean.cpp), composition (b_automaton_compose.cpp) ====
 public:
  // Composition of n automata running side by side: state, next-state and
  // local names take the instance name and "_" as prefix, unwired inputs and
  // outputs are shared by name, each connector becomes one equation; a
  // component's variables outside its five groups become locals after the
  // others, and a variable of two of its groups gets two names made equal
  // (an unwired output that is a latch output shows the latch's next value,
  // as the exploration of the component does). The components are only
  // read. A connector outside the components' counts, a composed name that
  // two signals would take (other than unwired inputs and outputs shared by
  // name; the name and both signals given), and a combinational loop that
  // the wires or the shared names make (its signals named), end the program
  // with status 1 (the loop once the equations are in, the others before
  // anything is declared).
  b_automaton(int n, b_automaton** automata, std::string* names, int nc,
              b_automaton_connector* connectors);

  // The initial state as a cube (a value other than 1 gives the negative
  // literal).
  bdd bdd_etat_init();
  // One step from c (state and inputs): returns the next-state cube and sets
  // *outputs to the output cube; a literal only for an equation that takes
  // one value on the whole of c, or for a latch fed straight by an input or
  // another latch when c decides that signal.
  bdd evaluation_etat_suivant(bdd& c, int unused, bdd* outputs);
  // Every step of state s: disjoint input conditions covering the inputs,
  // each with its next-state and output cubes, in order of completion. A
  // condition decides every equation and every signal that feeds a latch
  // straight, so that from a whole state each next-state cube is one.
  // Returns their number. The vector form fills (after clearing) the three
  // vectors; the array form needs arrays with room for every condition.
  int evaluation_etats_suivants(bdd& s, std::vector<bdd>& conditions, std::vector<bdd>& nexts,
                                std::vector<bdd>& outputs);
  int evaluation_etats_suivants(bdd& s, bdd* conditions, bdd* nexts, bdd* outputs);

  // Negates the equation of output k.
  void reverse_output(int k);
  // Quantifies every input out of every equation.
  void forget_exist_inputs();
  void forget_forall_inputs();
  // Next-state, output and local variables without an equation.
  std::list<std::string> identify_undef_variables();
  // Forgets what no output needs, with a report: an output needs what its
  // equation reads and, for a latch, its next value and what that reads.
  // Returns the use marks (one per variable of the wood, owned by the
  // caller; null without variables).
  int* useless_clean();

  // f (of this automaton's manager) rebuilt in target, the variable of
  // index v becoming the variable of index table[v] of target; an empty
  // handle, with a message, when an entry names no variable of target.
  bdd bdd_isomorphe(bddpp_manager* target, bdd f, int* table);

 private:
  // Variable index of output k and of input i: the index of its name, which
  // is 2S + I + k and 2S + i when the groups are disjoint.
  long output_index(int k);
  long input_index(int i);
  // The next-state indices that are an input or a state variable: the
  // signals that feed a latch straight, without an equation of its own.
  std::vector<long> latches_fed_straight();
  // Next-state and output cubes from the values of the equations on a care
  // set (value[i]: 0, 1, or 2 when not constant on it), with a message for
  // each equation that is not constant.
  bdd step_cubes(const std::vector<int>& value, bdd* outputs);
};

// Marks what the equation of index reads, directly or through other
// equations (its own variable included); 1 when it marked anything.
int internal_use_detection(Bddexpressionwood* wood, int* marks, int index);

// Stateless observer of the outputs that both lists name: inputs
// "equiv_observer_autom1_" + o and "equiv_observer_autom2_" + o per common
// output o, and the output "equiv", 1 when each pair agrees. *connectors
// gets a new array (owned by the caller) of one connector per output of
// both lists, the first *nc of them wiring automata 0 and 1 to observer 2.
b_automaton* equiv_observer(std::list<std::string>& outputs1, std::list<std::string>& outputs2,
                            int* nc, b_automaton_connector** connectors);
// a1, a2 and their observer composed; null when either is null. An input
// named "equiv", or an output of that name that the other lacks, would meet
// the verdict: it ends the program with status 1.
b_automaton* observateur_equivalence(b_automaton* a1, b_automaton* a2);
// a1 and a2 composed, each input named like an output of the other driven
// by it; null when either is null.
b_automaton* merge(b_automaton* a1, b_automaton* a2);

#endif
