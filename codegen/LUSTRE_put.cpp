// The Lustre automaton node: the registers as "->" / "pre" equations, the
// other equations in their documentation form with the constants as false
// and true; every name, the node's too, spelled by the Lustre rule
// (util/sync_identifier.h). A node has at least one input and one output:
// without inputs it takes useless, without outputs it returns useless_out,
// which it defines as false.
#include <iostream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "automaton/b_automaton.h"
#include "codegen/automaton_names.h"
#include "codegen/automaton_text.h"
#include "codegen/sync_names.h"
#include "expression/Bddexpressionwood.h"

namespace {

const char* const no_input = "useless";
const char* const no_output = "useless_out";

// The node keeps apart from the input and the output it makes up.
std::string node_name(int inputs, int outputs, std::string const& N)
{
  std::set<std::string> made_up;
  if (inputs == 0) made_up.insert(no_input);
  if (outputs == 0) made_up.insert(no_output);
  return sync_module_name(sync_language::lustre, N, made_up);
}

}  // namespace

void b_automaton::LUSTRE_put(std::ostream& os, int sop_method, std::string const& N) const
{
  const int S = nb_state_vars_, I = nb_inputs_, O = nb_outputs_, L = nb_locals_;
  const sync_identifiers ids = codegen::lustre_automaton_identifiers(*this, N);
  const codegen::sync_naming naming = [&ids](std::string const& v) { return ids.spelling(v); };
  auto joined = [&](const std::string* names, int count) {
    std::string text;
    for (int i = 0; i < count; i++) text += (i > 0 ? ", " : "") + naming(names[i]);
    return text;
  };

  os << "node " << node_name(I, O, N);
  if (I > 0)
    os << "(" << joined(inputs, I) << ": bool)";
  else
    os << "(" << no_input << " : bool)";
  os << std::endl;
  os << "     returns (" << (O > 0 ? joined(outputs, O) : no_output) << ": bool);";
  os << std::endl << std::endl;

  // The local count is told on both standard streams, whatever the stream.
  std::cerr << "nb_var locale detecte: " << L << std::endl;
  std::cout << "nb_var locale detecte: " << L << std::endl;

  // Every variable that the node defines and that is no input or output:
  // the locals, the registers and the next values, each once.
  const codegen::automaton_names names(*this);
  std::vector<std::string> declared = codegen::own_variables(*this, names, true);
  if (!declared.empty())
    os << "var " << joined(declared.data(), static_cast<int>(declared.size())) << ": bool;";
  os << std::endl;

  os << "let" << std::endl;
  for (int i = 0; i < S; i++)
    os << "  " << naming(state_vars[i]) << "= " << (valeurs_initiales[i] == 1 ? "true" : "false")
       << "-> pre(" << naming(next_state_vars[i]) << ");" << std::endl;
  os << std::endl;
  if (nb_equ_def() > 0) {
    os << "  /* internal definitions */" << std::endl;
    codegen::lustre_definitions(os, *wood, sop_method, naming);
    os << std::endl << std::flush;
  }
  if (O == 0) os << no_output << " = false;" << std::endl << std::endl;
  os << "tel" << std::endl << std::endl;
}

namespace codegen {

sync_identifiers lustre_automaton_identifiers(b_automaton const& a, std::string const& N)
{
  std::set<std::string> own = {node_name(a.nb_inputs_, a.nb_outputs_, N)};
  if (a.nb_inputs_ == 0) own.insert(no_input);
  if (a.nb_outputs_ == 0) own.insert(no_output);
  return sync_identifiers(sync_language::lustre, automaton_variables(a), own);
}

}  // namespace codegen
