// French documentation dump of the explicit automaton.
#include <ostream>

#include "blif/FSM.h"

void indentation_rec(std::ostream& os, int depth) {
  for (int i = 0; i < depth; ++i) os << "  ";
}

void decision_tree_put_debug(std::ostream& os, bddpp_manager& manager,
                             BTree<FSM_dec_node>& tree, int depth) {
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
  os << "if " << manager.Name_var_by_index(item.get_test_variable()) << " then" << std::endl;
  indentation_rec(os, depth);
  os << "(" << std::endl;
  tree.right_soon();
  decision_tree_put_debug(os, manager, tree, depth + 1);
  os << std::endl;
  indentation_rec(os, depth);
  os << ")" << std::endl;
  indentation_rec(os, depth);
  os << "else" << std::endl;
  indentation_rec(os, depth);
  os << "(" << std::endl;
  tree.father();
  tree.left_soon();
  decision_tree_put_debug(os, manager, tree, depth + 1);
  os << std::endl;
  indentation_rec(os, depth);
  os << ")";
  tree.father();
}

std::ostream& operator<<(std::ostream& os, const FSM& fsm) {
  os << "NOM: " << fsm.name << std::endl << std::endl;

  os << "nombre d'entrees: " << fsm.inputs_number << std::endl << std::endl;
  os << "table des entrees" << std::endl;
  for (int i = 0; i < fsm.inputs_number; ++i)
    os << i << " " << fsm.inputs[i].my_name() << ": "
       << FSM_type_input_word(fsm.inputs[i].my_type()) << std::endl;
  os << std::endl;

  os << "nombre de sorties: " << fsm.actions_number << std::endl;
  for (int k = 0; k < fsm.actions_number; ++k) os << k << " " << fsm.actions[k] << std::endl;
  os << std::endl;

  os << "table des BDDs de base" << std::endl;
  for (int j = 0; j < fsm.variables_number; ++j)
    os << j << " " << fsm.manager->Name_var_by_index(j) << std::endl;
  os << std::endl;

  os << "nombre de transitions: " << fsm.transitions_number << std::endl;
  os << "table des transitions" << std::endl;
  for (int j = 0; j < fsm.transitions_number; ++j)
    os << j << " " << fsm.transitions[j] << std::endl;
  os << std::endl;

  os << "nombre d'etats: " << fsm.states_number << " initial: " << fsm.initial_state
     << " final: " << fsm.final_state << std::endl;
  for (int j = 0; j < fsm.states_number; ++j) {
    os << "etat: " << j << std::endl;
    decision_tree_put_debug(os, *fsm.manager, *fsm.decision_trees[j], 0);
    os << std::endl << std::endl;
  }
  os << std::endl;
  os.flush();
  return os;
}
