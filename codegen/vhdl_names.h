// The VHDL layers of the automaton and network writers, each variable
// written by a naming function (by default its VHDL spelling, see
// util/vhdl_identifier.h).
#ifndef TRELLEX_CODEGEN_VHDL_NAMES_H
#define TRELLEX_CODEGEN_VHDL_NAMES_H

#include <functional>
#include <iosfwd>
#include <list>
#include <string>

#include "bdd/bddpp.h"
#include "bdd/bddpp_named_sop.h"
#include "util/vhdl_identifier.h"

class Bddexpressionwood;
class b_automaton;

namespace codegen {

// The VHDL text of a variable, given its name.
using vhdl_naming = sop_naming;

// The VHDL form of the node evaluation statements, and the sampling line of
// an input's variable node (which it marks), each variable written by
// naming; the manager's Print_node_for_eval_VHDL and _input frame the names
// with their prefix and suffix.
void vhdl_node_statements(bddpp_manager& m, vhdl_naming const& naming,
                          std::string const& node_prefix, std::ostream& os, bdd_node* node);
void vhdl_input_sampling(bddpp_manager& m, vhdl_naming const& naming,
                         std::string const& node_prefix, std::ostream& os, std::string const& name);

// The wood's clocked process and node signals as Bddexpressionwood::Put_vhdl
// writes them: ports names the inputs and the registered outputs, naming
// the variables that the logic reads and writes.
void vhdl_process(std::ostream& os, Bddexpressionwood const& w, std::string const& node_prefix,
                  std::list<std::string> const& inputs,
                  std::list<std::string> const& registered_outputs,
                  std::list<std::string> const& reset_lines,
                  std::list<std::string> const& update_lines, vhdl_naming const& ports,
                  vhdl_naming const& naming);

// How the VHDL texts spell the circuit's names (util/vhdl_identifier.h),
// for the texts themselves and for those who declare or instantiate them:
// the wood's process and equations, beside the ports reset and clk and the
// node table named node_prefix, spell every variable of the wood's manager
// so; the automaton entity of module every name of the automaton.
vhdl_spelling vhdl_wood_spelling(Bddexpressionwood const& w, std::string const& node_prefix);
vhdl_spelling vhdl_automaton_spelling(b_automaton const& a, std::string const& module);

}  // namespace codegen

#endif
