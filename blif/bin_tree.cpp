// The decision tree is the only instance; instantiating it here compiles
// every member once, also those the writers do not call.
#include "blif/bin_tree.h"

#include "blif/FSM.h"

template class BTree_node<FSM_dec_node>;
template class BTree<FSM_dec_node>;
