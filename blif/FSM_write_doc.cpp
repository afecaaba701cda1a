// French documentation dump of the explicit automaton.
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "blif/FSM.h"

void indentation_rec(std::ostream& os, int depth)
{
  for (int i = 0; i < depth; ++i) os << "  ";
}

namespace {

// The tree text of the subtree under the cursor at depth d, appended to
// text (the largest automata have trees of millions of nodes: a stream
// insertion per token would cost more than the tree). Given a stream, the
// text is written out there whenever it passes a megabyte: a tree n deep
// has some n * n bytes of indentation, which need not be held at once.
class tree_text {
 public:
  tree_text(bddpp_manager& manager, FSM_cover_texts& covers, std::ostream* out = nullptr)
      : manager(manager), covers(covers), emit_style(covers.style("", ", ", "not ", "")), out(out)
  {
  }

  void put(std::string& text, BTree<FSM_dec_node>& tree, int depth)
  {
    if (out != nullptr && text.size() >= kSpill) {
      out->write(text.data(), static_cast<std::streamsize>(text.size()));
      text.clear();
    }
    const FSM_dec_node& item = tree.item_value();
    indent(text, depth);
    if (item.has_actions()) {
      const bdd cube = item.get_actions();
      if (!manager.Bdd_is_tautology(cube, 0) && !manager.Bdd_is_tautology(cube, 1)) {
        text += "emit ";
        covers.append_product(text, cube.node(), cube.link_type(), emit_style);
        text += " ";
      }
    }
    if (item.is_leaf()) {
      text += "goto ";
      text += std::to_string(item.get_next_state());
      return;
    }
    text += "if ";
    text += name_of(item.get_test_variable());
    text += " then\n";
    indent(text, depth);
    text += "(\n";
    tree.right_soon();
    put(text, tree, depth + 1);
    text += '\n';
    indent(text, depth);
    text += ")\n";
    indent(text, depth);
    text += "else\n";
    indent(text, depth);
    text += "(\n";
    tree.father();
    tree.left_soon();
    put(text, tree, depth + 1);
    text += '\n';
    indent(text, depth);
    text += ")";
    tree.father();
  }

 private:
  static void indent(std::string& text, int depth)
  {
    if (depth > 0) text.append(2 * static_cast<std::size_t>(depth), ' ');
  }

  const std::string& name_of(int index)
  {
    const std::size_t i = static_cast<std::size_t>(index);
    if (i >= names.size()) {
      names.resize(i + 1);
      named.resize(i + 1, 0);
    }
    if (!named[i]) {
      names[i] = manager.Name_var_by_index(index);
      named[i] = 1;
    }
    return names[i];
  }

  static constexpr std::size_t kSpill = std::size_t(1) << 20;

  bddpp_manager& manager;
  FSM_cover_texts& covers;
  int emit_style;
  std::ostream* out;
  std::vector<std::string> names;  // by variable index
  std::vector<char> named;
};

}  // namespace

void decision_tree_put_debug(std::ostream& os, bddpp_manager& manager, BTree<FSM_dec_node>& tree,
                             int depth)
{
  FSM_cover_texts covers(&manager);
  tree_text writer(manager, covers);
  std::string text;
  writer.put(text, tree, depth);
  os << text;
}

std::ostream& operator<<(std::ostream& os, const FSM& fsm)
{
  os << "NOM: " << fsm.name << "\n\n";

  os << "nombre d'entrees: " << fsm.inputs_number << "\n\n";
  os << "table des entrees" << '\n';
  for (int i = 0; i < fsm.inputs_number; ++i)
    os << i << " " << fsm.inputs[i].my_name() << ": "
       << FSM_type_input_word(fsm.inputs[i].my_type()) << '\n';
  os << '\n';

  os << "nombre de sorties: " << fsm.actions_number << '\n';
  for (int k = 0; k < fsm.actions_number; ++k) os << k << " " << fsm.actions[k] << '\n';
  os << '\n';

  os << "table des BDDs de base" << '\n';
  for (int j = 0; j < fsm.variables_number; ++j)
    os << j << " " << fsm.manager->Name_var_by_index(j) << '\n';
  os << '\n';

  FSM_cover_texts& covers = fsm.texts();
  const int style = covers.style("+", ".", "!", "");
  std::string text;
  os << "nombre de transitions: " << fsm.transitions_number << '\n';
  os << "table des transitions" << '\n';
  {
    FSM_writer_place place(fsm, FSM_writer_place::naming::numbers);
    for (int j = 0; j < fsm.transitions_number; ++j) {
      // as operator<< writes a transition
      const FSM_transition& t = fsm.transitions[j];
      text.clear();
      text += std::to_string(j);
      text += " (";
      text += std::to_string(t.get_pre_state());
      text += ",";
      text += std::to_string(t.get_post_state());
      text += ",";
      // A cover of an empty handle would end the program: an unset function
      // prints as nothing, like a transition without manager.
      if (t.get_manager() != nullptr && t.expression_node() != nullptr) {
        place.condition_of(j);
        covers.append_sop(text, t.expression_node(), t.expression_link_type(), 1, style);
      }
      text += ",";
      if (t.get_manager() != nullptr && t.actions_node() != nullptr) {
        place.action_of(j);
        covers.append_sop(text, t.actions_node(), t.actions_link_type(), 1, style);
      }
      text += ")\n";
      os.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
  }
  os << '\n';

  os << "nombre d'etats: " << fsm.states_number << " initial: " << fsm.initial_state
     << " final: " << fsm.final_state << '\n';
  tree_text trees(*fsm.manager, covers, &os);
  for (int j = 0; j < fsm.states_number; ++j) {
    text.clear();
    text += "etat: ";
    text += std::to_string(j);
    text += '\n';
    std::unique_ptr<BTree<FSM_dec_node>> made;
    trees.put(text, *fsm.tree_to_write(j, made), 0);
    text += "\n\n";
    os.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  os << '\n';
  os.flush();
  fsm.writer_done();
  return os;
}
