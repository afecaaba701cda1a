// The Lustre automaton node: the registers as "->" / "pre" equations, the
// other equations in their documentation form.
#include <iostream>
#include <ostream>
#include <string>

#include "automaton/b_automaton.h"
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

  if (L > 0) {
    os << "var " << joined(locals, L, ", ");
    for (int i = 0; i < S; i++) os << ", " << state_vars[i];
    os << ": bool;";
  } else if (S > 0) {
    os << "var " << joined(state_vars, S, ", ") << ": bool;";
  }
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
