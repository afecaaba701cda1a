// A QBM automaton as an Arduino grafcet sketch: setup() sets the initial
// state, each pass of loop() reads the inputs, computes the next state and
// the outputs, calls the action functions and steps the registers.
#include <list>
#include <ostream>
#include <string>
#include <vector>

#include "qbm/QBM.h"
#include "util/list_templates.h"

void QBM::ino_put_grafcet(std::ostream& os, int method, std::list<std::string>& pulse_actions) const
{
  const int S = state_variables_number;
  const std::string p = name + "_";
  std::vector<bool> pulse(static_cast<size_t>(actions_number > 0 ? actions_number : 0));
  for (int a = 0; a < actions_number; a++) pulse[a] = item_in(pulse_actions, actions[a]);

  for (int i = 0; i < inputs_number; i++)
    os << "extern int " << inputs[i].name << "(void);" << std::endl;
  for (int a = 0; a < actions_number; a++) {
    if (pulse[a]) {
      os << "extern void " << actions[a] << "(void);" << std::endl;
    } else {
      os << "extern void " << actions[a] << "_true(void);" << std::endl;
      os << "extern void " << actions[a] << "_false(void);" << std::endl;
    }
  }
  os << std::endl;

  std::vector<std::string> globals;
  for (int v = 0; v < S; v++) globals.push_back(p + "X" + state_variables[v]);
  for (int i = 0; i < inputs_number; i++) globals.push_back(p + inputs[i].name);
  for (int a = 0; a < actions_number; a++) globals.push_back(p + actions[a]);
  for (int v = 0; v < S; v++) globals.push_back(p + "X" + state_variables[v] + "next");
  for (size_t k = 0; k < globals.size(); k++) {
    os << (k ? "    " : "int ") << globals[k];
    if (k + 1 < globals.size()) os << "," << std::endl;
  }
  if (!globals.empty()) os << ";" << std::endl << std::endl;

  os << "void setup()" << std::endl;
  os << "{" << std::endl;
  for (int v = 0; v < S; v++)
    os << "  " << p << "X" << state_variables[v] << "= "
       << (variable_initialy_false(v) ? "0" : "!0") << ";" << std::endl;
  os << "}" << std::endl << std::endl;

  os << "void loop()" << std::endl;
  os << "{" << std::endl;
  for (int i = 0; i < inputs_number; i++)
    os << "  " << p << inputs[i].name << "= " << inputs[i].name << "();" << std::endl;
  os << std::endl;
  for (int v = 0; v < S; v++) {
    os << "  " << p << "X" << state_variables[v] << "next= ";
    manager->Print_sop_pref_suff(" || ", " && ", "! ", "", os,
                                 manager->Bdd_simplify3(force1[v], force0[v], method), p.c_str(),
                                 "", method);
    os << ";" << std::endl;
  }
  os << std::endl;
  for (int a = 0; a < actions_number; a++) {
    const std::string& x = actions[a];
    os << "  " << p << x << "= ";
    manager->Print_sop_pref_suff(" || ", " && ", "! ", "", os, emissions[a], p.c_str(), "", method);
    os << ";" << std::endl;
    os << "  if(" << p << x << ")" << std::endl;
    os << "  {" << std::endl;
    if (pulse[a]) {
      os << "    " << x << "();" << std::endl;
      os << "  }" << std::endl;
    } else {
      os << "    " << x << "_true();" << std::endl;
      os << "  }" << std::endl;
      os << "  else" << std::endl;
      os << "  {" << std::endl;
      os << "    " << x << "_false();" << std::endl;
      os << "  }" << std::endl;
    }
  }
  os << std::endl;
  for (int v = 0; v < S; v++)
    os << "  " << p << "X" << state_variables[v] << "= " << p << "X" << state_variables[v]
       << "next;" << std::endl;
  os << "}" << std::endl << std::endl;
}
