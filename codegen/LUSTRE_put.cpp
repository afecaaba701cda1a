// The Lustre automaton node: the registers as "->" / "pre" equations, the
// other equations in their documentation form.
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "automaton/b_automaton.h"
#include "codegen/automaton_names.h"
#include "codegen/automaton_text.h"
#include "expression/Bddexpressionwood.h"

void b_automaton::LUSTRE_put(std::ostream& os, int sop_method, std::string const& N) const
{
  using codegen::joined;
  const int S = nb_state_vars_, I = nb_inputs_, O = nb_outputs_, L = nb_locals_;

  os << "node " << N;
  if (I > 0)
    os << "(" << joined(inputs, I, ", ") << ": bool)";
  else
    os << "(useless : bool)";
  os << std::endl;
  if (O > 0) os << "     returns (" << joined(outputs, O, ", ") << ": bool);";
  os << std::endl << std::endl;

  // The local count is told on both standard streams, whatever the stream.
  std::cerr << "nb_var locale detecte: " << L << std::endl;
  std::cout << "nb_var locale detecte: " << L << std::endl;

  // Every variable that the node defines and that is no input or output:
  // the locals, the registers and the next values, each once.
  const codegen::automaton_names names(*this);
  std::vector<std::string> vars;
  for (int l = 0; l < L; l++) vars.push_back(locals[l]);
  for (int i = 0; i < S; i++) vars.push_back(state_vars[i]);
  for (int i = 0; i < S; i++) vars.push_back(next_state_vars[i]);
  std::vector<std::string> declared;
  for (std::string const& v : codegen::each_once(vars))
    if (!names.is_input(v) && !names.is_output(v)) declared.push_back(v);
  if (!declared.empty())
    os << "var " << joined(declared.data(), static_cast<int>(declared.size()), ", ") << ": bool;";
  os << std::endl;

  os << "let" << std::endl;
  for (int i = 0; i < S; i++)
    os << "  " << state_vars[i] << "= " << (valeurs_initiales[i] == 1 ? "true" : "false")
       << "-> pre(" << next_state_vars[i] << ");" << std::endl;
  os << std::endl;
  if (nb_equ_def() > 0) {
    os << "  /* internal definitions */" << std::endl;
    wood->Put_basic_doc(os, sop_method);
    os << std::endl << std::flush;
  }
  os << "tel" << std::endl << std::endl;
}
