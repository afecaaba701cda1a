// C automaton code: the registers as globals, a reset function and a step
// function in the source, their two extern declarations in the header.
#include <list>
#include <ostream>
#include <string>

#include "automaton/b_automaton.h"
#include "codegen/automaton_text.h"
#include "expression/Bddexpressionwood.h"

void b_automaton::C_put(std::ostream& src, std::ostream& hdr, int, std::string const& N) const
{
  using codegen::prefixed;
  const int S = nb_state_vars_, I = nb_inputs_, O = nb_outputs_, L = nb_locals_;

  // The next values are declared under the next-state variables' own names,
  // the names that the equations and the transitions assign: a circuit read
  // from BLIF names them after its latch inputs.
  if (S > 0) {
    src << "int " << prefixed(N, state_vars[0]);
    for (int i = 1; i < S; i++) src << "," << std::endl << "    " << prefixed(N, state_vars[i]);
    for (int i = 0; i < S; i++)
      src << "," << std::endl << "    " << prefixed(N, next_state_vars[i]);
    src << ";" << std::endl << std::endl;
  }

  std::string params;
  for (int i = 0; i < I; i++) params += (i > 0 ? ", int " : "int ") + prefixed(N, inputs[i]);
  for (int k = 0; k < O; k++)
    params += (k > 0 ? ", int *" : I > 0 ? ", int *" : "int *") + prefixed(N, outputs[k]);

  src << "void " << N << "_reset_automaton(" << params << ")" << std::endl;
  hdr << "extern void " << N << "_reset_automaton(" << params << ");" << std::endl << std::endl;
  src << "{" << std::endl;
  for (int i = 0; i < S; i++)
    src << "  " << prefixed(N, state_vars[i]) << "= " << (valeurs_initiales[i] == 1 ? "!0" : "0")
        << ";" << std::endl;
  src << "}" << std::endl << std::endl;

  src << "void " << N << "_automaton(" << params << ")" << std::endl;
  hdr << "extern void " << N << "_automaton(" << params << ");" << std::endl << std::endl;
  src << "{" << std::endl;
  if (L > 0) {
    src << "  int " << prefixed(N, locals[0]);
    for (int l = 1; l < L; l++) src << ", " << prefixed(N, locals[l]);
    src << ";" << std::endl << std::endl << std::flush;
  }
  src << "  int " << N << "_def_node"
      << "[" << codegen::node_table_size(*this) << "];" << std::endl;
  if (nb_equ_def() > 0) {
    src << "  /* internal definitions */" << std::endl;
    const std::list<std::string> pointer_outputs(outputs, outputs + O);
    wood->Put_c(src, N + "_def_node", pointer_outputs, N + "_", "");
    src << std::endl << std::flush;
  }
  if (S > 0) {
    src << "  /* internal transitions */" << std::endl;
    for (int i = 0; i < S; i++)
      src << "  " << prefixed(N, state_vars[i]) << "= " << prefixed(N, next_state_vars[i]) << ";"
          << std::endl;
    src << std::endl << std::flush;
  }
  src << "}" << std::endl << std::endl;
}
