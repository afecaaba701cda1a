// vormel format of the explicit automaton.
#include <cstdint>
#include <list>
#include <ostream>
#include <string>
#include <unordered_map>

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
  // The output positions of each distinct action cube, written once: the
  // lookup by name of every action costs more than the line.
  std::unordered_map<std::uintptr_t, std::string> positions_of;
  FSM_cover_texts& covers = texts();
  const int style = covers.style(" or ", " and ", "not ", "");
  std::string line;
  for (int t = 0; t < transitions_number; ++t) {
    const FSM_transition& transition = transitions[t];
    line.clear();
    line += "From: ";
    line += std::to_string(static_cast<long>(transition.get_pre_state()) - 1);
    line += " To: ";
    line += std::to_string(static_cast<long>(transition.get_post_state()) - 1);
    line += " By: 2.0, 0.0 2.0,2.0 : 2.0 1.0 ";
    const bdd_node* condition = transition.expression_node();
    const int link = transition.expression_link_type();
    if (condition == manager->node_one && link == 1) {
      line += "\"tick\"";
    } else {
      line += "\"";
      // A cover of an empty handle would end the program.
      if (condition != nullptr) covers.append_sop(line, condition, link, 1, style);
      line += "\"";
    }
    line += " / ";
    const bdd_node* cube = transition.actions_node();
    const std::uintptr_t key =
        transition.get_manager() == nullptr || cube == nullptr
            ? 0
            : reinterpret_cast<std::uintptr_t>(cube) |
                  (transition.actions_link_type() == -1 ? 1u : 0u);
    auto known = positions_of.find(key);
    if (known == positions_of.end()) {
      std::string text;
      for (long p : transition.get_ident_actions_list(actions_number, actions))
        text += std::to_string(p) + " ";
      // a bound on what is kept, whatever the automaton
      if (positions_of.size() >= (std::size_t(1) << 16)) positions_of.clear();
      known = positions_of.emplace(key, text).first;
    }
    line += known->second;
    line += t + 1 == transitions_number ? ";" : ",";
    line += '\n';
    os.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
  os << '\n';
  os.flush();
  writer_done();
}
