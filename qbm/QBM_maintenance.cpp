// Maintenance of the automaton's manager, callable between any two operations.
#include "qbm/QBM.h"

void QBM::bdd_var_reorder()
{
  manager->Bdd_var_reorder();
}

// Frees the nodes that no handle reaches; the automaton's tables stay valid.
void QBM::bdd_garbage_collector()
{
  manager->Bdd_gc();
  nodes_after_collection = manager->Bdd_nodes_number();
}
