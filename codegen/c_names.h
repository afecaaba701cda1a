// The C-like layers of the automaton and network writers (C, C#, Arduino,
// SystemC), each variable written by a naming function, and the identifiers
// that each automaton writer gives the automaton's names (see
// util/c_identifier.h): its tests compose the same identifiers.
#ifndef TRELLEX_CODEGEN_C_NAMES_H
#define TRELLEX_CODEGEN_C_NAMES_H

#include <iosfwd>
#include <list>
#include <set>
#include <string>

#include "automaton/b_automaton.h"
#include "bdd/bddpp.h"
#include "bdd/bddpp_named_sop.h"
#include "util/c_identifier.h"

class Bddexpressionwood;

namespace codegen {

// The text of a variable, given its name.
using c_naming = sop_naming;

// The identifiers of the automaton's names in the text of each writer of
// module N (C_put, CSHARP_put, INO_put_grafcet with its pulse actions,
// SYSTEMC_put). The generated identifiers N_v are
// identifier(v, c_module_prefix(N) + "_").
c_identifiers c_automaton_identifiers(b_automaton const& a, std::string const& N);
c_identifiers csharp_automaton_identifiers(b_automaton const& a, std::string const& N);
c_identifiers ino_automaton_identifiers(b_automaton const& a, std::string const& N,
                                        std::list<std::string> const& pulse_actions);
c_identifiers systemc_automaton_identifiers(b_automaton const& a, std::string const& N);
// The module of SYSTEMC_put for module name N (the C# class is
// csharp_class_name(N), util/csharp_class.h): both are spelled apart from
// what their text declares or uses inside them.
std::string systemc_module_name(std::string const& N);

// Every variable of the manager (none without one) between var_prefix and
// var_suffix, its name spelled in the language apart from the other
// variables and from own: how the writers of a wood or of an equation alone
// write the variables.
c_naming manager_naming(bddpp_manager* m, c_language language, std::set<std::string> const& own,
                        std::string const& var_prefix = "", std::string const& var_suffix = "");

// The node evaluation statements of the C-like forms (" || ", " && ", "!",
// statement end ";"), each variable written by naming: terminal_lead before
// the terminal's statement, lead before every other.
void c_node_statements(bddpp_manager& m, c_naming const& naming, std::string const& false_value,
                       std::string const& terminal_lead, std::string const& lead,
                       std::string const& node_prefix, std::ostream& os, bdd_node* node);

// The wood writers Put_c (pointer outputs written through "*"), Put_csharp
// (lead of indent) and Put_systemc with naming for every variable.
void c_wood(std::ostream& os, Bddexpressionwood const& w, std::string const& node_prefix,
            std::list<std::string> const& pointer_outputs, c_naming const& naming);
void csharp_wood(std::ostream& os, Bddexpressionwood const& w, std::string const& node_prefix,
                 int indent, c_naming const& naming);
void systemc_wood(std::ostream& os, Bddexpressionwood const& w, int method, c_naming const& naming);
// Put_ino_grafcet: an action's functions are function_naming(action)
// followed by "()", "_true()" or "_false()".
void ino_wood(std::ostream& os, Bddexpressionwood const& w, std::string const& node_prefix,
              std::list<std::string> const& actions, const int* two_sided, c_naming const& naming,
              c_naming const& function_naming);

}  // namespace codegen

#endif
