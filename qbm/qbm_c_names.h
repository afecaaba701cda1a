// The identifiers that the C-like writers of a QBM give its names (see
// util/c_identifier.h): its inputs, its actions and its state variables v,
// which the texts write as X<v> and X<v>next. Their tests compose the same.
#ifndef TRELLEX_QBM_QBM_C_NAMES_H
#define TRELLEX_QBM_QBM_C_NAMES_H

#include <list>
#include <string>

#include "bdd/bddpp_named_sop.h"
#include "qbm/QBM.h"
#include "util/c_identifier.h"

// QBM::c_put: every name behind c_module_prefix(name) + "_" (a state
// variable behind that and "X").
c_identifiers qbm_c_identifiers(QBM const& q);
// QBM::CSHARP_put: inputs and actions as fields and as properties P_x and
// GS_a, state variables as the fields X<v> and X<v>next.
c_identifiers qbm_csharp_identifiers(QBM const& q);
// QBM::ino_put_grafcet: inputs and actions as functions and as variables
// behind the prefix of c_put, state variables as in c_put.
c_identifiers qbm_ino_identifiers(QBM const& q, std::list<std::string> const& pulse_actions);

// The text of each variable of the automaton's manager: an input x as
// identifier(x, prefix), X<v> as identifier(v, prefix + "X") and X<v>next
// with the suffix "next".
sop_naming qbm_variable_naming(QBM const& q, c_identifiers const& ids, std::string const& prefix);

#endif
