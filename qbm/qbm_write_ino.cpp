// A QBM automaton as an Arduino grafcet sketch: setup() sets the initial
// state, each pass of loop() reads the inputs, computes the next state and
// the outputs, calls the action functions and steps the registers.
#include <algorithm>
#include <list>
#include <ostream>
#include <string>
#include <vector>

#include "qbm/QBM.h"
#include "qbm/qbm_c_names.h"
#include "util/list_templates.h"

// Inputs are functions and variables, actions their functions (a pulse
// action's under its name, any other's name_true and name_false) and
// variables; setup(), loop() and the main() that calls them are the
// sketch's own.
c_identifiers qbm_ino_identifiers(QBM const& q, std::list<std::string> const& pulse_actions)
{
  // Inputs and actions have a function under their own spelling and a global variable behind the
  // prefix p; a non-pulse action's functions take the suffixes _true and _false.
  const std::string p = c_module_prefix(q.name) + "_";
  c_forms forms;
  for (int i = 0; i < q.inputs_number; i++)
    forms[q.inputs[i].name].insert({c_form{"", ""}, c_form{p, ""}});
  for (int a = 0; a < q.actions_number; a++) {
    forms[q.actions[a]].insert(c_form{p, ""});
    // The same membership test as item_in below, so the declared functions and the registered
    // forms agree.
    if (std::find(pulse_actions.begin(), pulse_actions.end(), q.actions[a]) != pulse_actions.end())
      forms[q.actions[a]].insert(c_form{"", ""});
    else
      forms[q.actions[a]].insert({c_form{"", "_true"}, c_form{"", "_false"}});
  }
  for (int v = 0; v < q.state_variables_number; v++)
    forms[q.state_variables[v]].insert({c_form{p + "X", ""}, c_form{p + "X", "next"}});
  return c_identifiers(c_language::arduino, forms, {"setup", "loop", "main"});
}

void QBM::ino_put_grafcet(std::ostream& os, int method, std::list<std::string>& pulse_actions) const
{
  const int S = state_variables_number;
  const std::string p = c_module_prefix(name) + "_";
  const c_identifiers ids = qbm_ino_identifiers(*this, pulse_actions);
  const sop_naming naming = qbm_variable_naming(*this, ids, p);
  auto current = [&](int v) { return ids.identifier(state_variables[v], p + "X"); };
  auto next = [&](int v) { return ids.identifier(state_variables[v], p + "X", "next"); };
  // Clamped at 0, so an action count below zero gives an empty vector.
  std::vector<bool> pulse(static_cast<size_t>(actions_number > 0 ? actions_number : 0));
  for (int a = 0; a < actions_number; a++) pulse[a] = item_in(pulse_actions, actions[a]);

  for (int i = 0; i < inputs_number; i++)
    os << "extern int " << ids.spelling(inputs[i].name) << "(void);" << std::endl;
  for (int a = 0; a < actions_number; a++) {
    const std::string& f = ids.spelling(actions[a]);
    if (pulse[a]) {
      os << "extern void " << f << "(void);" << std::endl;
    } else {
      os << "extern void " << f << "_true(void);" << std::endl;
      os << "extern void " << f << "_false(void);" << std::endl;
    }
  }
  os << std::endl;

  // One global int list, in this order: current states, input variables, action variables, next
  // states; with no names at all no declaration is written.
  std::vector<std::string> globals;
  for (int v = 0; v < S; v++) globals.push_back(current(v));
  for (int i = 0; i < inputs_number; i++) globals.push_back(ids.identifier(inputs[i].name, p));
  for (int a = 0; a < actions_number; a++) globals.push_back(ids.identifier(actions[a], p));
  for (int v = 0; v < S; v++) globals.push_back(next(v));
  for (size_t k = 0; k < globals.size(); k++) {
    os << (k ? "    " : "int ") << globals[k];
    if (k + 1 < globals.size()) os << "," << std::endl;
  }
  if (!globals.empty()) os << ";" << std::endl << std::endl;

  os << "void setup()" << std::endl;
  os << "{" << std::endl;
  for (int v = 0; v < S; v++)
    os << "  " << current(v) << "= " << (variable_initialy_false(v) ? "0" : "!0") << ";"
       << std::endl;
  os << "}" << std::endl << std::endl;

  os << "void loop()" << std::endl;
  os << "{" << std::endl;
  // Each input function is called once per pass, so every expression below reads the same sampled
  // value.
  for (int i = 0; i < inputs_number; i++)
    os << "  " << ids.identifier(inputs[i].name, p) << "= " << ids.spelling(inputs[i].name) << "();"
       << std::endl;
  os << std::endl;
  // The same next-state function as next_state_function in the C writer: Bdd_simplify3 of
  // force1[v] with force0[v].
  for (int v = 0; v < S; v++) {
    os << "  " << next(v) << "= "
       << named_sop_text(*manager, naming, " || ", " && ", "! ",
                         manager->Bdd_simplify3(force1[v], force0[v], method), method)
       << ";" << std::endl;
  }
  os << std::endl;
  // Each action is computed after every next state, since its emission can read X<v>next.
  for (int a = 0; a < actions_number; a++) {
    const std::string x = ids.identifier(actions[a], p);
    const std::string& f = ids.spelling(actions[a]);
    os << "  " << x << "= "
       << named_sop_text(*manager, naming, " || ", " && ", "! ", emissions[a], method) << ";"
       << std::endl;
    os << "  if(" << x << ")" << std::endl;
    os << "  {" << std::endl;
    // A pulse action's function is called only on passes where the action holds, while a non-pulse
    // action gets _true or _false on every pass.
    if (pulse[a]) {
      os << "    " << f << "();" << std::endl;
      os << "  }" << std::endl;
    } else {
      os << "    " << f << "_true();" << std::endl;
      os << "  }" << std::endl;
      os << "  else" << std::endl;
      os << "  {" << std::endl;
      os << "    " << f << "_false();" << std::endl;
      os << "  }" << std::endl;
    }
  }
  os << std::endl;
  // The registers step last, so the whole pass reads the previous state.
  for (int v = 0; v < S; v++) os << "  " << current(v) << "= " << next(v) << ";" << std::endl;
  os << "}" << std::endl << std::endl;
}
