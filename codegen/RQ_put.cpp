// The RQ module text: interface, a Mealy machine with its register table,
// and the equations in their documentation form.
#include <ostream>
#include <string>

#include "automaton/b_automaton.h"
#include "codegen/automaton_text.h"
#include "expression/Bddexpressionwood.h"

// Writes the interface lines, each only for a non-empty group, then the optional local wrapper,
// the machine with its register table and the equations; names are written as they are stored,
// with no spelling rule applied.
void b_automaton::RQ_put(std::ostream& os, int sop_method, std::string const& N) const
{
  using codegen::joined;
  const int S = nb_state_vars_, I = nb_inputs_, O = nb_outputs_, L = nb_locals_;

  os << "module " << N << ":" << std::endl;
  if (I > 0) os << "Input: " << joined(inputs, I, ", ") << ";" << std::endl;
  if (O > 0) os << "Output: " << joined(outputs, O, ", ") << ";" << std::endl;
  os << std::endl;
  // Locals wrap the machine in braces.
  if (L > 0) {
    // The first local stands alone and each later one follows ", "; the brace opened after the
    // list is closed only under the same L > 0 test, just before "end".
    os << "local " << locals[0] << std::flush;
    for (int l = 1; l < L; l++) os << ", " << locals[l];
    os << std::endl << "{" << std::endl;
  } else {
    os << std::endl;
  }
  os << "Mealy Machine" << std::endl << std::endl;
  if (S > 0) {
    os << "Register: " << std::endl;
    for (int i = 0; i < S; i++) {
      if (i > 0) os << "," << std::endl;
      // Each register is written as "name : initial : next"; an initial value of 1 gives "1" and
      // any other value gives "0". Entries are separated by "," and a line break, and the last one
      // is followed by ";". For example, registers a (initial 1, next a_n) and b (initial 0, next
      // b_n) give "a : 1 : a_n," then "b : 0 : b_n;".
      os << state_vars[i] << " : " << (valeurs_initiales[i] == 1 ? "1" : "0") << " : "
         << next_state_vars[i];
    }
    os << ";" << std::endl << std::endl;
  }
  if (nb_equ_def() > 0) {
    wood->Put_basic_doc(os, sop_method);
    os << std::endl << std::flush;
  }
  // Closes the brace that only a non-empty local list opened.
  if (L > 0) os << "}" << std::endl;
  os << "end" << std::endl << std::endl;
}
