// French documentation dump of the explicit automaton.
#include <memory>
#include <ostream>

#include "blif/FSM.h"

void indentation_rec(std::ostream& os, int depth)
{
  for (int i = 0; i < depth; ++i) os << "  ";
}

void decision_tree_put_debug(std::ostream& os, bddpp_manager& manager, BTree<FSM_dec_node>& tree,
                             int depth)
{
  FSM_dec_node item = tree.item_value();
  indentation_rec(os, depth);
  if (item.has_actions()) {
    bdd cube = item.get_actions();
    if (!manager.Bdd_is_tautology(cube, 0) && !manager.Bdd_is_tautology(cube, 1))
      os << "emit " << manager.Print_product_to_String(", ", "not ", "", cube) << " ";
  }
  if (item.is_leaf()) {
    os << "goto " << item.get_next_state();
    return;
  }
  os << "if " << manager.Name_var_by_index(item.get_test_variable()) << " then" << '\n';
  indentation_rec(os, depth);
  os << "(" << '\n';
  tree.right_soon();
  decision_tree_put_debug(os, manager, tree, depth + 1);
  os << '\n';
  indentation_rec(os, depth);
  os << ")" << '\n';
  indentation_rec(os, depth);
  os << "else" << '\n';
  indentation_rec(os, depth);
  os << "(" << '\n';
  tree.father();
  tree.left_soon();
  decision_tree_put_debug(os, manager, tree, depth + 1);
  os << '\n';
  indentation_rec(os, depth);
  os << ")";
  tree.father();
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

  os << "nombre de transitions: " << fsm.transitions_number << '\n';
  os << "table des transitions" << '\n';
  for (int j = 0; j < fsm.transitions_number; ++j) {
    // as operator<< writes a transition, with the condition's cover shared
    // with the vormel writer when the automaton keeps it
    const FSM_transition& t = fsm.transitions[j];
    os << j << " (" << t.get_pre_state() << "," << t.get_post_state() << ",";
    if (t.get_manager() != nullptr && t.get_expression_trans().node() != nullptr)
      os << fsm.condition_text(j, "+", ".", "!", "");
    os << ",";
    bdd acts = t.get_actions();
    if (t.get_manager() != nullptr && acts.node() != nullptr)
      os << fsm.manager->Print_sop_to_String("+", ".", "!", "", acts, 1);
    os << ")" << '\n';
  }
  os << '\n';

  os << "nombre d'etats: " << fsm.states_number << " initial: " << fsm.initial_state
     << " final: " << fsm.final_state << '\n';
  for (int j = 0; j < fsm.states_number; ++j) {
    os << "etat: " << j << '\n';
    std::unique_ptr<BTree<FSM_dec_node>> made;
    decision_tree_put_debug(os, *fsm.manager, *fsm.tree_to_write(j, made), 0);
    os << "\n\n";
  }
  os << '\n';
  os.flush();
  return os;
}
