// VHDL spellings of names: a name that is no basic identifier of the
// language is written as an extended identifier, so that every name a
// circuit may hold (_10_, in, a__b) can stand in a VHDL text.
#ifndef TRELLEX_CODEGEN_VHDL_NAMES_H
#define TRELLEX_CODEGEN_VHDL_NAMES_H

#include <functional>
#include <iosfwd>
#include <list>
#include <string>

#include "bdd/bddpp.h"

class Bddexpressionwood;

namespace codegen {

// True for a basic identifier: a letter, then letters, digits and single
// "_" between them, and no reserved word (VHDL-93 to VHDL-2008).
bool vhdl_basic_identifier(std::string const& name);

// The name itself when it is a basic identifier, else the extended
// identifier "\" name "\" (a "\" in the name doubled).
std::string vhdl_identifier(std::string const& name);

// What makes two names one in VHDL: basic identifiers are the same in any
// case, extended ones only when equal.
std::string vhdl_key(std::string const& name);

// The VHDL text of a variable, given its name.
using vhdl_naming = std::function<std::string(std::string const&)>;

// A sum of products of f as the manager's SOP text writes it (method, order
// of products and literals), each variable written by naming.
std::string vhdl_sop_text(bddpp_manager& m, vhdl_naming const& naming, std::string const& or_s,
                          std::string const& and_s, std::string const& not_open, bdd const& f,
                          int method);

// The VHDL form of the node evaluation statements, and the sampling line of
// an input's variable node (which it marks), each variable written by
// naming; the manager's Print_node_for_eval_VHDL and _input frame the names
// with their prefix and suffix.
void vhdl_node_statements(bddpp_manager& m, vhdl_naming const& naming,
                          std::string const& node_prefix, std::ostream& os, bdd_node* node);
void vhdl_input_sampling(bddpp_manager& m, vhdl_naming const& naming,
                         std::string const& node_prefix, std::ostream& os, std::string const& name);

// The wood's clocked process and node signals as Bddexpressionwood::Put_vhdl
// writes them, with naming for the variables that the logic reads and
// writes (the ports keep their VHDL spellings).
void vhdl_process(std::ostream& os, Bddexpressionwood const& w, std::string const& node_prefix,
                  std::list<std::string> const& inputs,
                  std::list<std::string> const& registered_outputs,
                  std::list<std::string> const& reset_lines,
                  std::list<std::string> const& update_lines, vhdl_naming const& naming);

}  // namespace codegen

#endif
