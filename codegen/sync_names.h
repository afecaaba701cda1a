// The Lustre and Esterel layers of the automaton and network writers, each
// variable written by a naming function, and how each writer spells the
// circuit's names (see util/sync_identifier.h): their tests compose the same
// spellings.
#ifndef TRELLEX_CODEGEN_SYNC_NAMES_H
#define TRELLEX_CODEGEN_SYNC_NAMES_H

#include <iosfwd>
#include <set>
#include <string>

#include "bdd/bddpp.h"
#include "bdd/bddpp_named_sop.h"
#include "util/sync_identifier.h"

class Bddexpressionwood;
class b_automaton;

namespace codegen {

// The text of a variable, given its name.
using sync_naming = sop_naming;

// The spellings of the automaton writers of node (or module) N: every name
// of the automaton and every variable of its manager, bare. A Lustre
// variable keeps apart from the node's name (a node may stand where a value
// stands, as an iterator's argument), in a node without inputs from its
// input useless and in a node without outputs from its output useless_out
// (the node's name keeps apart from those two);
// Esterel keeps modules and signals in separate name
// spaces, so the module and my_pre meet no signal (the module keeps apart
// from my_pre, which it runs, by its own spelling).
sync_identifiers lustre_automaton_identifiers(b_automaton const& a, std::string const& N);
sync_identifiers esterel_automaton_identifiers(b_automaton const& a);

// The spellings of the wood's writers: every variable of the wood's manager
// (none without one), bare, beside own.
sync_identifiers sync_wood_identifiers(sync_language language, Bddexpressionwood const& w,
                                       std::set<std::string> const& own);

// The Lustre node statements of the array-cell (cells) or arrayless form:
// " or ", " and ", "not ", false value "false", statement end ";", each
// variable written by naming.
void lustre_node_statements(bddpp_manager& m, sync_naming const& naming,
                            std::string const& node_prefix, bool cells, std::ostream& os,
                            bdd_node* node);

// The equations of the automaton's Lustre node: per equation of the earliest
// order "x = " and its sum of products (" or ", " and ", "not "), ";" and a
// line end, as Put_basic_doc writes them, each variable written by naming;
// a constant is written false or true.
void lustre_definitions(std::ostream& os, Bddexpressionwood const& w, int method,
                        sync_naming const& naming);

// Bddexpressionwood::Put_esterel with naming for every variable.
void esterel_wood(std::ostream& os, Bddexpressionwood const& w, int method,
                  sync_naming const& naming);

// The condition of a present statement: "tick" for the constant 1, "not
// tick" for the constant 0, else the sum of products with " or ", " and ",
// "not ", each variable written by naming.
std::string esterel_condition(bddpp_manager& m, sync_naming const& naming, bdd const& f,
                              int method);

}  // namespace codegen

#endif
