// The QBM model: construction over a manager of its own, accessors, queries.
#include "qbm/QBM.h"

#include "util/diagnostics.h"
#include "util/list_templates.h"

namespace {

std::string access_error(const char* operation)
{
  diag_line(std::string("ERREUR d'acces dans QBM::") + operation + "()");
  return "?";
}

// A name that a text can hold as one word: not empty, and without a blank
// or a control character (the BLIF, Lustre and RQ texts split words at
// blanks, and no language takes a control character inside a name).
bool writable_name(const std::string& word)
{
  if (word.empty()) return false;
  for (char c : word) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

// The name between quotes, its control characters as \xHH, so that the
// message shows an empty name or a blank.
std::string quoted(const std::string& word)
{
  static const char hex[] = "0123456789ABCDEF";
  std::string text = "\"";
  for (char c : word) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      text += "\\x";
      text += hex[u >> 4];
      text += hex[u & 15];
    } else {
      text += c;
    }
  }
  return text + "\"";
}

}  // namespace

QBM::QBM(std::string automaton_name, const std::set<int>& initially_true,
         std::list<FSM_input> const& input_list, std::list<std::string> const& action_names,
         std::list<std::string> const& state_variable_names)
    : initial_state()
{
  manager = new bddpp_manager();
  name = automaton_name;

  inputs_number = static_cast<int>(input_list.size());
  inputs = inputs_number > 0 ? array_convert(input_list) : nullptr;

  state_variables_number = static_cast<int>(state_variable_names.size());
  if (state_variables_number > 0) {
    state_variables = array_convert(state_variable_names);
    force0 = new bdd[state_variables_number];
    force1 = new bdd[state_variables_number];
  } else {
    state_variables = nullptr;
    force0 = nullptr;
    force1 = nullptr;
  }

  actions_number = static_cast<int>(action_names.size());
  if (actions_number > 0) {
    actions = array_convert(action_names);
    emissions = new bdd[actions_number];
  } else {
    actions = nullptr;
    emissions = nullptr;
  }

  refuse_unwritable_names();
  refuse_repeated_names();
  const int S = state_variables_number;
  for (int v = 0; v < S; v++) manager->New_var_last("X" + state_variables[v]);
  for (int v = 0; v < S; v++) manager->New_var_last("X" + state_variables[v] + "next");
  for (int i = 0; i < inputs_number; i++) manager->New_var_last(inputs[i].name);

  for (int v = 0; v < S; v++) {
    force0[v] = manager->Bdd_zero();
    force1[v] = manager->Bdd_zero();
  }
  for (int a = 0; a < actions_number; a++) emissions[a] = manager->Bdd_zero();

  // From the deepest variable up: each literal lies above the cube so far
  // and adds one node (from the top down, every step rebuilt the cube).
  initial_state = bdd();
  if (S > 0) {
    bdd cube = manager->Bdd_one();
    for (int v = S - 1; v >= 0; v--) {
      bdd literal = manager->Bdd_var_by_index(v);
      if (initially_true.count(v) == 0) literal = manager->Bdd_not(literal);
      cube = manager->Bdd_and(literal, cube);
    }
    initial_state = cube;
  }
  nodes_after_collection = manager->Bdd_nodes_number();
}

// The writers write every name as one word of their texts (a model, entity
// or class name, a port, a signal, a BLIF net); an empty name or one that
// splits in two cannot be written.
void QBM::refuse_unwritable_names() const
{
  auto check = [](const std::string& word) {
    if (writable_name(word)) return;
    diag_fatal("ERREUR dans QBM::QBM(): nom invalide: " + quoted(word), 1);
  };
  check(name);
  for (int v = 0; v < state_variables_number; v++) check(state_variables[v]);
  for (int i = 0; i < inputs_number; i++) check(inputs[i].name);
  for (int a = 0; a < actions_number; a++) check(actions[a]);
}

// Every writer names variables through the layout X<v>, X<v>next, inputs:
// two equal names would make the manager hand out one variable for both.
// The writers declare the actions beside those names (outputs of one BLIF
// model, ports or parameters beside the inputs, signals beside X<v>), so an
// action takes a name of its own as well.
void QBM::refuse_repeated_names() const
{
  std::set<std::string> seen;
  auto check = [&](const std::string& variable) {
    if (seen.insert(variable).second) return;
    diag_fatal("ERREUR dans QBM::QBM(): nom de variable repete: " + variable, 1);
  };
  for (int v = 0; v < state_variables_number; v++) check("X" + state_variables[v]);
  for (int v = 0; v < state_variables_number; v++) check("X" + state_variables[v] + "next");
  for (int i = 0; i < inputs_number; i++) check(inputs[i].name);
  for (int a = 0; a < actions_number; a++) check(actions[a]);
}

QBM::~QBM()
{
  initial_state = bdd();
  delete[] force0;
  delete[] force1;
  delete[] emissions;
  delete[] inputs;
  delete[] state_variables;
  delete[] actions;
  delete manager;
}

int QBM::get_inputs_number() const
{
  return inputs_number;
}

int QBM::get_state_variables_number() const
{
  return state_variables_number;
}

int QBM::get_actions_number() const
{
  return actions_number;
}

bddpp_manager* QBM::get_manager() const
{
  return manager;
}

int QBM::get_bdd_nodes_number() const
{
  return manager->Bdd_total_size();
}

int QBM::get_bdd_termes_number() const
{
  return manager->var_number;
}

bdd QBM::termetobdd(std::string const& variable) const
{
  return manager->Bdd_var_by_name(variable);
}

std::string QBM::get_input(int i) const
{
  if (i < 0 || i >= inputs_number) return access_error("get_input");
  return inputs[i].name;
}

std::string QBM::get_action(int i) const
{
  if (i < 0 || i >= actions_number) return access_error("get_action");
  return actions[i];
}

std::string QBM::get_variable(int i) const
{
  if (i < 0 || i >= state_variables_number) return access_error("get_variable");
  return manager->Name_var_by_index(i);
}

int QBM::variable_initialy_false(int i) const
{
  if (i < 0 || i >= state_variables_number) return 0;
  return manager->Bdd_and(initial_state, manager->Bdd_var_by_index(i)) == manager->Bdd_zero();
}

int QBM::variable_initialy_true(int i) const
{
  if (i < 0 || i >= state_variables_number) return 0;
  bdd negative = manager->Bdd_not(manager->Bdd_var_by_index(i));
  return manager->Bdd_and(initial_state, negative) == manager->Bdd_zero();
}
