// vormel format of the explicit automaton.
#include <list>
#include <ostream>

#include "blif/FSM.h"

namespace {

void empty_section(std::ostream& os, const char* title)
{
  os << title << '\n'
     << ";"
     << "\n\n";
}

}  // namespace

void FSM::ZVL_put(std::ostream& os) const
{
  os << "Name: " << name << " : 0;" << '\n';
  os << "Type: " << '\n'
     << "bool" << '\n'
     << ";"
     << "\n\n";

  os << "Input: ";
  for (int i = 0; i < inputs_number; ++i) {
    if (i > 0) os << "," << '\n';
    os << inputs[i].my_name() << ": bool";
  }
  os << ";"
     << "\n\n";

  empty_section(os, "Sensor: ");

  os << "Output: ";
  for (int k = 0; k < actions_number; ++k) {
    os << actions[k] << ": bool";
    if (k + 1 < actions_number) os << ", " << '\n';
  }
  os << ";" << '\n';

  empty_section(os, "Local: ");
  empty_section(os, "Variable: ");
  empty_section(os, "Run: ");
  empty_section(os, "Function: ");
  empty_section(os, "Constant: ");

  os << "Star: " << '\n';
  for (int i = 0; i < states_number; ++i)
    os << "NS: \"state" << i << "\" 1 1 : -1 : " << (i + 1 == states_number ? ";" : ",") << '\n';
  os << '\n';

  os << "Transition:" << '\n';
  os << "From: -1  To: " << static_cast<long>(initial_state) - 1
     << " By: 0.0, 0.0 : 0.0 0.0 \"\" / ," << '\n';
  for (int t = 0; t < transitions_number; ++t) {
    const FSM_transition& transition = transitions[t];
    os << "From: " << static_cast<long>(transition.get_pre_state()) - 1
       << " To: " << static_cast<long>(transition.get_post_state()) - 1
       << " By: 2.0, 0.0 2.0,2.0 : 2.0 1.0 ";
    bdd condition = transition.get_expression_trans();
    if (manager->Bdd_is_tautology(condition, 1)) {
      os << "\"tick\"";
    } else {
      os << "\"";
      // A cover of an empty handle would end the program.
      if (condition.node() != nullptr) os << condition_text(t, " or ", " and ", "not ", "");
      os << "\"";
    }
    os << " / ";
    std::list<long> positions = transition.get_ident_actions_list(actions_number, actions);
    for (long p : positions) os << p << " ";
    os << (t + 1 == transitions_number ? ";" : ",") << '\n';
  }
  os << '\n';
  os.flush();
}
