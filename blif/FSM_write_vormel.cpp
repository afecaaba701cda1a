// vormel format of the explicit automaton.
#include <cstdint>
#include <list>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "blif/FSM.h"
#include "util/name_spelling.h"

namespace {

// The words of the conditions: the constant 1 and the operators.
bool condition_word(const std::string& identifier)
{
  return identifier == "tick" || identifier == "and" || identifier == "or" || identifier == "not";
}

// The inputs as the file names them, in order: an input named like a word
// of the conditions could not be told from it, and takes another name, apart
// from the other inputs and from the outputs (which keep theirs).
std::vector<std::string> input_spellings(const FSM_input* inputs, int inputs_number,
                                         const std::string* actions, int actions_number)
{
  name_forms forms;
  for (int i = 0; i < inputs_number; ++i) forms[inputs[i].my_name()].insert(name_form{"", ""});
  // an output that is also an input is the same signal
  std::set<std::string> outputs;
  for (int k = 0; k < actions_number; ++k)
    if (forms.count(actions[k]) == 0) outputs.insert(actions[k]);
  name_rules rules;
  rules.refused = condition_word;
  // Quoted texts: any character of a name stands.
  rules.plain = [](const std::string&, bool) { return true; };
  rules.spelled = [](const std::string& name, bool) { return name; };
  const settled_names settled = settle_names(forms, outputs, rules);
  std::vector<std::string> spellings;
  for (int i = 0; i < inputs_number; ++i)
    spellings.push_back(settled.spelling.at(inputs[i].my_name()));
  return spellings;
}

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

  const std::vector<std::string> input_names =
      input_spellings(inputs, inputs_number, actions, actions_number);
  os << "Input: ";
  for (int i = 0; i < inputs_number; ++i) {
    if (i > 0) os << "," << '\n';
    os << input_names[static_cast<std::size_t>(i)] << ": bool";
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
  // the conditions name the inputs as the Input list does
  std::map<long, std::string> spelled;
  for (int i = 0; i < inputs_number; ++i) {
    const std::string& name = input_names[static_cast<std::size_t>(i)];
    if (name == inputs[i].my_name()) continue;
    const long index = manager->Index_var_by_name(inputs[i].my_name());
    if (index >= 0) spelled[index] = name;
  }
  const int style = covers.style(" or ", " and ", "not ", "", spelled);
  std::string line;
  FSM_writer_place place(*this, FSM_writer_place::naming::vormel_names);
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
      if (condition != nullptr) {
        place.condition_of(t);
        covers.append_sop(line, condition, link, 1, style);
      }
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
