// The Arduino grafcet sketch: extern input and action functions, setup()
// for the registers' initial values, and loop() performing one step per
// call.
#include <list>
#include <ostream>
#include <string>
#include <vector>

#include "automaton/b_automaton.h"
#include "codegen/automaton_text.h"
#include "codegen/codegen_common.h"
#include "expression/Bddexpressionwood.h"

void b_automaton::INO_put_grafcet(std::ostream& os, int, std::string const& N,
                                  std::list<std::string> const& pulse_actions) const
{
  using codegen::blanks;
  using codegen::prefixed;
  const int S = nb_state_vars_, I = nb_inputs_, O = nb_outputs_, L = nb_locals_;

  for (int i = 0; i < I; i++) os << "extern int " << inputs[i] << "(void);" << std::endl;
  for (int k = 0; k < O; k++) {
    if (codegen::name_in(pulse_actions, outputs[k])) {
      os << "extern void " << outputs[k] << "(void);" << std::endl;
    } else {
      os << "extern void " << outputs[k] << "_true(void);" << std::endl;
      os << "extern void " << outputs[k] << "_false(void);" << std::endl;
    }
  }
  os << std::endl;

  if (S > 0) {
    os << "int " << prefixed(N, state_vars[0]);
    for (int i = 1; i < S; i++) os << "," << std::endl << blanks(4) << prefixed(N, state_vars[i]);
    os << ";" << std::endl << std::endl;
  }
  os << "void setup()" << std::endl << "{" << std::endl;
  for (int i = 0; i < S; i++)
    os << "  " << prefixed(N, state_vars[i]) << "= " << (valeurs_initiales[i] == 1 ? "!0" : "0")
       << ";" << std::endl;
  os << "}" << std::endl << std::endl;

  os << "void loop()" << std::endl << "{" << std::endl;
  // The next values are declared under the next-state variables' own names,
  // the names that the equations and the transitions assign.
  if (S > 0) {
    os << "  int " << prefixed(N, next_state_vars[0]);
    for (int i = 1; i < S; i++)
      os << "," << std::endl << blanks(6) << prefixed(N, next_state_vars[i]);
    os << ";" << std::endl << std::endl;
  }
  // The locals and the sampled inputs; the inputs are declared even when
  // there is no local, since they are assigned below.
  if (L + I > 0) {
    std::vector<std::string> declared;
    for (int l = 0; l < L; l++) declared.push_back(prefixed(N, locals[l]));
    for (int i = 0; i < I; i++) declared.push_back(prefixed(N, inputs[i]));
    os << "  int " << declared[0];
    for (size_t d = 1; d < declared.size(); d++) os << "," << std::endl << blanks(6) << declared[d];
    os << ";" << std::endl << std::endl << std::flush;
  }
  os << "  int " << N << "_def_node"
     << "[" << codegen::node_table_size(*this) << "];" << std::endl
     << std::endl;
  os << "  /* inputs reading */" << std::endl;
  for (int i = 0; i < I; i++)
    os << "  " << prefixed(N, inputs[i]) << "=" << inputs[i] << "();" << std::endl;
  os << std::endl;

  if (nb_equ_def() > 0) {
    // 1 (an output with a _true and a _false action) at every variable but
    // the pulse actions; a pulse name that is no variable changes nothing.
    bddpp_manager* m = wood->bdd_manager;
    std::vector<int> two_sided(static_cast<size_t>(m->var_number) + 1, 1);
    for (std::string const& name : pulse_actions) {
      const long index = m->Index_var_by_name(name);
      if (index >= 0 && index < m->var_number) two_sided[static_cast<size_t>(index)] = 0;
    }
    os << "  /* internal definitions */" << std::endl;
    const std::list<std::string> actions(outputs, outputs + O);
    wood->Put_ino_grafcet(os, N + "_def_node", actions, N + "_", "", two_sided.data());
    os << std::endl << std::flush;
  }
  if (S > 0) {
    os << "  /* internal transitions */" << std::endl;
    for (int i = 0; i < S; i++)
      os << "  " << prefixed(N, state_vars[i]) << "= " << prefixed(N, next_state_vars[i]) << ";"
         << std::endl;
    os << std::endl << std::flush;
  }
  os << "}" << std::endl << std::endl;
}
