// A sum of products of a function as the manager's SOP text writes it
// (method, order of products and literals), with the caller's separators
// and each variable written by a naming function: the covers of the
// writers that spell names in their own way (VHDL extended identifiers).
#ifndef TRELLEX_BDD_BDDPP_NAMED_SOP_H
#define TRELLEX_BDD_BDDPP_NAMED_SOP_H

#include <functional>
#include <string>

#include "bdd/bddpp.h"

// The text of a variable, given its name.
using sop_naming = std::function<std::string(std::string const&)>;

// Products joined by or_s, literals by and_s, a negative literal opened by
// not_open; "0" for the empty cover, "0" or "1" for a constant product.
std::string named_sop_text(bddpp_manager& m, sop_naming const& naming, std::string const& or_s,
                           std::string const& and_s, std::string const& not_open, bdd const& f,
                           int method);

#endif
