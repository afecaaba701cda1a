// OC5 automaton format of the explicit automaton.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "blif/FSM.h"
#include "util/Stringpp.h"
#include "util/diagnostics.h"

namespace {

void warn_no_signal(bddpp_manager* manager, long index, const char* role)
{
  diag_stream() << "Warning in FSM::OC5_put(): " << role << " variable "
                << manager->Name_var_by_index(index) << " is no input of the automaton"
                << std::endl;
}

// A text that grows in large steps, written a character at a time: the
// largest automata have trees of millions of nodes, and a stream insertion,
// or a string append, per token would cost more than the tree.
class code_text {
 public:
  code_text() : chars(1 << 12), at(0) {}
  void clear() { at = 0; }
  const char* data() const { return chars.data(); }
  std::size_t size() const { return at; }

  // room for n more characters
  void room(std::size_t n)
  {
    if (chars.size() - at < n) chars.resize(2 * (chars.size() + n));
  }
  void put(char c) { chars[at++] = c; }
  void put(const char* s, std::size_t n)
  {
    room(n);
    for (std::size_t i = 0; i < n; i++) chars[at++] = s[i];
  }
  // decimal, as the stream writes a long
  void number(long value)
  {
    room(24);
    char digits[24];
    char* const end = digits + sizeof digits;
    char* p = end;
    unsigned long magnitude =
        value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
      *--p = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--p = '-';
    while (p != end) chars[at++] = *p++;
  }

 private:
  std::vector<char> chars;
  std::size_t at;
};

// The signals of each action cube as they stand before a leaf's "<", made
// once per cube: the leaves of a large automaton are many millions, their
// cubes a few.
class action_signals {
 public:
  explicit action_signals(const long* signal_table) : signal_table(signal_table) {}

  const std::string& of(bddpp_manager* manager, const bdd& cube)
  {
    const std::uintptr_t key =
        reinterpret_cast<std::uintptr_t>(cube.node()) | (cube.link_type() == -1 ? 1u : 0u);
    auto known = texts.find(key);
    if (known != texts.end()) return known->second;
    // The positive literals of one path of the cube, top first (increasing
    // index), as the literal vector of the cube would give them.
    if (cube.node() == manager->node_one && cube.link_type() == 1) {
      // no cube: the conversion ends the program with its own message
      std::vector<int> literals(manager->var_number > 0 ? manager->var_number : 1);
      manager->Bdd_to_literals(cube, literals.data());
    }
    std::string text;
    int link = cube.link_type();
    for (bdd_node* n = cube.node(); n != manager->node_one;) {
      const long i = n->var_index();
      if (n->then_node != manager->node_one) {
        text += std::to_string(signal_table[i]) + " ";
        n = n->then_node;
      } else if (n->else_node != manager->node_one) {
        link *= n->else_link_type;
        n = n->else_node;
      } else {
        if (link == 1) text += std::to_string(signal_table[i]) + " ";
        break;
      }
    }
    // a bound on what is kept, whatever the automaton
    if (texts.size() >= (std::size_t(1) << 16)) texts.clear();
    return texts.emplace(key, text).first->second;
  }

 private:
  const long* signal_table;
  // by cube node address | 1 for a complemented edge; the trees hold
  // their cubes while the texts are read
  std::unordered_map<std::uintptr_t, std::string> texts;
};

// The code of the subtree under the cursor. `inputs_number` < 0: the inputs
// are not known, only a missing signal warns.
void tree_code(code_text& text, BTree<FSM_dec_node>& tree, const long* signal_table,
               action_signals& signals, int inputs_number)
{
  const FSM_dec_node& item = tree.item_value();
  bddpp_manager* manager = item.get_manager();
  if (item.has_actions()) {
    const std::string& cube_signals = signals.of(manager, item.get_actions());
    text.put(cube_signals.data(), cube_signals.size());
  }
  if (item.is_leaf()) {
    text.room(1);
    text.put('<');
    text.number(item.get_next_state());
    text.room(1);
    text.put('>');
    return;
  }
  long tested = item.get_test_variable();
  long signal = signal_table[tested];
  if (signal < 0 || (inputs_number >= 0 && signal >= inputs_number))
    warn_no_signal(manager, tested, "tested");
  text.number(signal);
  text.put(" (", 2);
  tree.right_soon();
  tree_code(text, tree, signal_table, signals, inputs_number);
  text.put(") (", 3);
  tree.father();
  tree.left_soon();
  tree_code(text, tree, signal_table, signals, inputs_number);
  text.room(1);
  text.put(')');
  tree.father();
}

}  // namespace

void decision_tree_put_OC5(std::ostream& os, BTree<FSM_dec_node>& tree, long* signal_table)
{
  code_text text;
  action_signals signals(signal_table);
  tree_code(text, tree, signal_table, signals, -1);
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void FSM::OC5_put(std::ostream& os) const
{
  const int n = inputs_number + actions_number;
  // Every entry is defined: -1 for a variable that carries no signal.
  const long table_size = manager->var_number;
  std::vector<long> signal_table(table_size > 0 ? table_size : 1, -1);
  std::vector<std::string> action_texts(n > 0 ? n : 1);
  // by OC5 variable number: read back by position, once per input
  std::vector<std::string> variables;
  variables.reserve(static_cast<std::size_t>(inputs_number > 0 ? inputs_number : 0));

  auto set_signal = [&](const std::string& signal_name, long signal) {
    long index = manager->Index_var_by_name(signal_name);
    if (index >= 0 && index < table_size) signal_table[index] = signal;
  };

  os << "--       AUTOMATON OC5 FORMAT" << '\n';
  os << "--       generated by trellex"
     << "\n\n";
  os << "oc5:"
     << "\n\n";
  os << "module: " << name << "\n\n";
  os << "instances: 1" << '\n';
  os << "root: 0" << '\n';
  os << "0: " << name << " 0 \"\" \"" << name << ".blif"
     << "\"" << '\n';
  os << "end:"
     << "\n\n";

  os << "signals: " << n << '\n';
  for (int j = 0; j < inputs_number; ++j) {
    std::string input_name = get_input(j);
    long v = static_cast<long>(variables.size());
    std::string number = unslong2S(static_cast<unsigned long>(j));
    switch (static_cast<std::int32_t>(inputs[j].my_type())) {
      case FSM_type_pure:
        os << j << ": input: " << input_name << " " << j << " pure: bool: " << v << '\n';
        variables.push_back("%sigbool: " + number + "%");
        action_texts[j] = "present: ";
        break;
      case FSM_type_bool:
        os << j << ": sensor: " << input_name << " single: " << v << " bool: " << v + 1 << '\n';
        variables.push_back("%sigval: " + number + "%");
        variables.push_back("%sigbool: " + number + "%");
        action_texts[j] = "if: ?";
        break;
      default:
        os << "NOT YET IMPLEMENTED" << '\n';
        variables.push_back("%sigbool: " + number + "%");
        action_texts[j] = "NOT YET IMPLEMENTED";
        break;
    }
    set_signal(input_name, j);
  }
  for (int k = 0; k < actions_number; ++k) {
    int s = inputs_number + k;
    os << s << ": output: " << actions[k] << " " << s << " pure:" << '\n';
    action_texts[s] = "output: ";
    set_signal(actions[k], s);
  }
  os << "end:"
     << "\n\n";

  const int variables_count = static_cast<int>(variables.size());
  os << "variables: " << variables_count << '\n';
  for (int m = 0; m < variables_count; ++m) os << m << ": $0 " << variables[m] << '\n';
  os << "end:"
     << "\n\n";

  os << "actions: " << n << '\n';
  for (int k = 0; k < n; ++k) os << k << ": " << action_texts[k] << k << '\n';
  os << "end:"
     << "\n\n";

  os << "states: " << states_number << '\n';
  os << "startpoint: " << initial_state << '\n';
  os << "sink: 0" << '\n';
  os << "calls: 0"
     << "\n\n";
  code_text text;
  action_signals signals(signal_table.data());
  for (int k = 0; k < states_number; ++k) {
    text.clear();
    text.number(k);
    text.put(": ", 2);
    std::unique_ptr<BTree<FSM_dec_node>> made;
    tree_code(text, *tree_to_write(k, made), signal_table.data(), signals, inputs_number);
    text.put("\n\n", 2);
    os.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  os << "end:"
     << "\n\n";
  os << "endmodule:" << '\n';
  os.flush();
}
