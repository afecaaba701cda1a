// Internal to bdd/: method 1 of the sum-of-products covers.
#ifndef TRELLEX_BDD_BDDPP_SOP_METHOD1_H
#define TRELLEX_BDD_BDDPP_SOP_METHOD1_H

#include <vector>

#include "bdd/bddpp.h"

// The method-0 cubes of f widened while they imply f, then those that the
// others cover dropped; out keeps the method-0 length, 0 after the cubes
// kept, whose number is returned.
int sop_cover_1(bddpp_manager* m, const bdd& f, std::vector<bdd>& out);

#endif
