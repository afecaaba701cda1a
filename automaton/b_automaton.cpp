/*
 * Implements the explicit side of the Boolean automaton. A constructor takes over a declaration's
 * name arrays and wood, keeps the initial values and flags the next-state and output equations.
 * The destructor frees all of these, clearing the assertion and invariant handles before the wood.
 * Lookups translate between names, positions within a group and variable indices through the
 * wood's manager. evaluation_etat_suivant performs one three-valued step: it evaluates the
 * equations in the wood's earliest order, then moves each next value, found by name through a
 * cached id, into the state slots.
 */
#include "automaton/b_automaton.h"

#include <iostream>
#include <vector>

#include "automaton/b_autom_dec.h"
#include "expression/Bddexpressionwood.h"
#include "forms/formspp.h"
#include "util/diagnostics.h"

// ---- Connector -------------------------------------------------------------

b_automaton_connector::b_automaton_connector()
    : source_autom(-1), source_output(-1), dest_autom(-1), dest_input(-1)
{
}

b_automaton_connector::b_automaton_connector(int source_autom_, int source_output_, int dest_autom_,
                                             int dest_input_)
    : source_autom(source_autom_),
      source_output(source_output_),
      dest_autom(dest_autom_),
      dest_input(dest_input_)
{
}

// This overload takes a non-const reference and copies the same four fields as the defaulted const
// one.
b_automaton_connector& b_automaton_connector::operator=(b_automaton_connector& other)
{
  source_autom = other.source_autom;
  source_output = other.source_output;
  dest_autom = other.dest_autom;
  dest_input = other.dest_input;
  return *this;
}

std::ostream& operator<<(std::ostream& os, const b_automaton_connector& c)
{
  // Writes source:output --> dest:input, for example 0:2 --> 1:0; endl also flushes the stream.
  os << c.source_autom << ":" << c.source_output << " --> " << c.dest_autom << ":" << c.dest_input
     << std::endl;
  return os;
}

// ---- Construction ----------------------------------------------------------

b_automaton::b_automaton(b_autom_dec* dec, int* init, bdd assertion_, bdd invariant_)
    : state_vars(dec->state_vars),
      next_state_vars(dec->next_state_vars),
      inputs(dec->inputs),
      outputs(dec->outputs),
      locals(dec->locals),
      nb_state_vars_(dec->nb_state_vars),
      nb_inputs_(dec->nb_inputs),
      nb_outputs_(dec->nb_outputs),
      nb_locals_(dec->nb_locals),
      nb_level(0),
      wood(dec->wood),
      valeurs_initiales(nullptr),
      assertion(assertion_),
      invariant(invariant_)
{
  valeurs_initiales = new int[nb_state_vars_];
  // The first S entries of init are read, which match the state variables because those are
  // declared first; a null init gives 2, undetermined, to every state variable.
  for (int j = 0; j < nb_state_vars_; j++) valeurs_initiales[j] = init ? init[j] : 2;
  // Runs after the wood has been taken over, since it reads the wood's expression table.
  keep_outputs_registers_equations();
}

b_automaton::~b_automaton()
{
  delete[] state_vars;
  delete[] next_state_vars;
  delete[] inputs;
  delete[] outputs;
  delete[] locals;
  delete[] valeurs_initiales;
  // Handles go before the manager that holds their nodes.
  assertion = bdd();
  invariant = bdd();
  if (wood) {
    wood->common_bdd_manager = 0;
    delete wood;
  }
}

void b_automaton::keep_outputs_registers_equations()
{
  // The equations are found by name: with overlapping groups (a latch fed by
  // an input or by another latch, a latch output listed as an output) the
  // slots S + j and 2S + I + k belong to other variables.
  long n = wood->Nb_bdd_vars();
  Bddexpression** table = wood->Exp_table();
  // The bounds and null checks skip names the manager lacks (index -1) and variables without an
  // equation, such as a latch fed straight by an input.
  auto keep = [&](const std::string& name) {
    long i = manager_associe()->Index_var_by_name(name);
    if (i >= 0 && i < n && table[i]) table[i]->setUserType(1);
  };
  for (int j = 0; j < nb_state_vars_; j++) keep(next_state_vars[j]);
  for (int k = 0; k < nb_outputs_; k++) keep(outputs[k]);
}

// ---- Sizes, lookups and equations -------------------------------------------

int b_automaton::nb_state_vars()
{
  return nb_state_vars_;
}
int b_automaton::nb_inputs()
{
  return nb_inputs_;
}
int b_automaton::nb_outputs()
{
  return nb_outputs_;
}
int b_automaton::nb_locals()
{
  return nb_locals_;
}

int b_automaton::valeur_initiale_state_var(int i)
{
  if (i < 0 || i >= nb_state_vars_) {
    diag_line(
        "Warning: call of b_automaton::valeur_initiale_state_var() with an id out of range ...");
    return 2;
  }
  return valeurs_initiales[i];
}

bddpp_manager* b_automaton::manager_associe()
{
  return wood->my_bdd_manager();
}

Bddexpressionwood* b_automaton::wood_associee()
{
  return wood;
}

void b_automaton::set_common_bdd_manager(int flag)
{
  if (wood) wood->common_bdd_manager = flag;
}

int b_automaton::ident_associe(const std::string& name)
{
  return static_cast<int>(manager_associe()->Index_var_by_name(name));
}

int b_automaton::ident_associe(bdd f)
{
  return static_cast<int>(manager_associe()->Index_var_by_bdd(f));
}

bdd b_automaton::bdd_ident_associe(const std::string& name)
{
  return manager_associe()->Bdd_var_by_name(name);
}

bdd b_automaton::bdd_exp_ident_associe(const std::string& name)
{
  long i = manager_associe()->Index_var_by_name(name);
  // An unknown name (-1) or an index past the table yields an empty bdd instead of an out-of-range
  // read.
  if (i < 0 || i >= wood->Nb_bdd_vars()) return bdd();
  Bddexpression* e = wood->Exp_table()[i];
  if (!e) return bdd();
  return e->bddexp;
}

std::string b_automaton::nom_associe(long index)
{
  return manager_associe()->Name_var_by_index(index);
}

std::string b_automaton::nom_ident_associe(bdd f)
{
  return manager_associe()->Name_var_by_bdd(f);
}

int b_automaton::nb_equ_def() const
{
  // Zero without a wood; evaluation_etat_suivant uses this count to tell an empty order with no
  // equations apart from a failed sort.
  return wood ? wood->exp_number() : 0;
}

Bddexpression* b_automaton::equ_def(int i) const
{
  return wood->exp(i);
}

// ---- Names by position and positions by name ----------------------------------

static std::string name_at(const std::string* names, int count, int i, const char* who)
{
  // An out-of-range position yields "?" plus a diagnostic naming the caller, so callers always get
  // a string back.
  if (i < 0 || i >= count) {
    diag_line(std::string("dans b_automaton::") + who + "() : indice hors limite !");
    return "?";
  }
  return names[i];
}

static int position_of(const std::string* names, int count, const std::string& name)
{
  // A linear scan returning the first match, so a name listed twice in one group yields its
  // earlier position.
  for (int i = 0; i < count; i++)
    if (names[i] == name) return i;
  return -1;
}

static std::list<std::string>* names_list(const std::string* names, int count)
{
  // The caller must delete the new list; a null array with count 0 gives an empty list.
  std::list<std::string>* l = new std::list<std::string>();
  for (int i = 0; i < count; i++) l->push_back(names[i]);
  return l;
}

std::string b_automaton::nom_state_var(int i)
{
  return name_at(state_vars, nb_state_vars_, i, "nom_state_var");
}

std::string b_automaton::nom_next_state_var(int i)
{
  return name_at(next_state_vars, nb_state_vars_, i, "nom_next_state_var");
}

std::string b_automaton::nom_input(int i)
{
  return name_at(inputs, nb_inputs_, i, "nom_input");
}

std::string b_automaton::nom_output(int i)
{
  return name_at(outputs, nb_outputs_, i, "nom_output");
}

std::string b_automaton::nom_local(int i)
{
  return name_at(locals, nb_locals_, i, "nom_local");
}

void b_automaton::change_nom_input(int i, const std::string& name)
{
  if (i < 0 || i >= nb_inputs_) {
    diag_line("dans b_automaton::change_nom_input() : indice hors limite !");
    return;
  }
  // Only this array entry is assigned; the manager is not told of the new name.
  inputs[i] = name;
}

void b_automaton::change_nom_output(int i, const std::string& name)
{
  if (i < 0 || i >= nb_outputs_) {
    diag_line("dans b_automaton::change_nom_output() : indice hors limite !");
    return;
  }
  outputs[i] = name;
}

int b_automaton::num_input(const std::string& name)
{
  return position_of(inputs, nb_inputs_, name);
}

int b_automaton::num_output(const std::string& name)
{
  return position_of(outputs, nb_outputs_, name);
}

int b_automaton::num_local(const std::string& name)
{
  return position_of(locals, nb_locals_, name);
}

std::list<std::string>* b_automaton::state_vars_list()
{
  return names_list(state_vars, nb_state_vars_);
}

std::list<std::string>* b_automaton::next_state_vars_list()
{
  return names_list(next_state_vars, nb_state_vars_);
}

std::list<std::string>* b_automaton::inputs_list()
{
  return names_list(inputs, nb_inputs_);
}

std::list<std::string>* b_automaton::outputs_list()
{
  return names_list(outputs, nb_outputs_);
}

std::list<std::string>* b_automaton::locals_list()
{
  return names_list(locals, nb_locals_);
}

// ---- Texts of functions ----------------------------------------------------------

void b_automaton::putbdd(bdd f, std::ostream& os, int method)
{
  // The words or, and and not form the sum of products; method is passed to the manager unchanged.
  manager_associe()->Print_sop(" or ", " and ", "not ", "", os, f, method);
  os.flush();
}

std::string b_automaton::bddtoString(bdd f, int method)
{
  return manager_associe()->Print_sop_to_String(" or ", " and ", " not ", "", f, method);
}

void b_automaton::export_awaited_inputs()
{
  // Only writes a diagnostic line; nothing is exported.
  diag_line("A REVOIR ...");
}

// ---- Initial state and next-state evaluation --------------------------------------

void b_automaton::etat_init(int* v)
{
  // v needs Nb_bdd_vars entries: with S = 2, initial values {1, 0} and 5 variables, v becomes {1,
  // 0, 2, 2, 2}.
  long n = wood->Nb_bdd_vars();
  for (int j = 0; j < nb_state_vars_; j++) v[j] = valeurs_initiales[j];
  for (long j = nb_state_vars_; j < n; j++) v[j] = 2;
}

long b_automaton::next_state_id(int j)
{
  // The cache is rebuilt whenever its length differs from S, the first call included, with each
  // entry set to an empty name and id -1.
  if (next_state_ids.size() != static_cast<std::size_t>(nb_state_vars_))
    next_state_ids.assign(nb_state_vars_, std::make_pair(std::string(), -1L));
  std::pair<std::string, long>& known = next_state_ids[j];
  // The id is looked up again when it is still -1, for instance when the name was absent before,
  // or when next_state_vars[j] has been renamed since.
  if (known.second < 0 || known.first != next_state_vars[j]) {
    known.first = next_state_vars[j];
    known.second = manager_associe()->Id_var_by_name(next_state_vars[j]);
  }
  return known.second;
}

int b_automaton::next_state_index(int j)
{
  // The next value of state variable j lives under its next-state name,
  // which sits at S + j only when the groups are disjoint.
  bddpp_manager* m = manager_associe();
  long n = m->var_number;
  long id = next_state_id(j);
  // Ids are stable, but indices follow the manager's order, so the index is taken from index_of_id
  // on every call.
  long i = id >= 0 && id < n ? m->index_of_id[id] : -1;
  // An unknown name falls back on the disjoint-layout slot S + j; with S = 3 and j = 1 that is 4.
  if (i < 0 || i >= n) i = nb_state_vars_ + j;
  return static_cast<int>(i);
}

int b_automaton::evaluation_etat_suivant(int* current, int verbose, int* next)
{
  bddpp_manager* m = manager_associe();
  long n = m->var_number;
  // next starts as a copy, so inputs and variables without an equation keep their current values;
  // both arrays need var_number entries.
  for (long i = 0; i < n; i++) next[i] = current[i];

  std::list<long> const& order = wood->earliest_order();
  // An empty order while equations exist means sorting failed, for example on a cycle; the step
  // then returns 0 with next still equal to current.
  if (order.empty() && nb_equ_def() > 0) {
    if (verbose) fl_show_Smessages("ERROR IN SORTING EQUATIONS ... ");
    return 0;
  }
  // Without any equation (latches fed straight by inputs or by other
  // latches) the step is the copy below alone.

  int result = 1;
  Bddexpression** table = wood->Exp_table();
  for (long k : order) {
    Bddexpression* e = table[k];
    // Evaluating against next rather than current lets values just computed feed later equations;
    // a value of 2 marks the step undetermined, but the loop goes on so every equation is
    // evaluated.
    int value = m->Bdd_eval_for_literal(e->bddexp, next);
    // The value is stored at the index of the equation's own variable.
    next[m->Bdd_if_index(e->bddvar)] = value;
    if (value == 2) result = 0;
  }

  // On an undetermined step the state slots keep their current values.
  if (result == 1) {
    // All next values are read before any state slot is written: a latch
    // may be fed by another latch's output.
    int S = nb_state_vars_;
    std::vector<int> successor(S > 0 ? S : 0);
    for (int j = 0; j < S; j++) successor[j] = next[next_state_index(j)];
    for (int j = 0; j < S; j++) next[j] = successor[j];
  }
  return result;
}
