// The Esterel automaton module: every register run as an instance of the
// external module my_pre, beside a loop that emits the equations' signals;
// every name, the module's too, spelled by the Esterel rule
// (util/sync_identifier.h), and the module never named my_pre, which it
// runs. A local signal hides the interface signal of its name inside the
// body, so the inputs and outputs are not declared again among the locals.
#include <ostream>
#include <string>
#include <vector>

#include "automaton/b_automaton.h"
#include "codegen/automaton_names.h"
#include "codegen/sync_names.h"
#include "expression/Bddexpressionwood.h"

namespace {

// The module that runs every register; the text does not hold it.
const char* const register_module = "my_pre";

}  // namespace

void b_automaton::ESTEREL_put(std::ostream& os, int sop_method, std::string const& N) const
{
  const int S = nb_state_vars_, I = nb_inputs_, O = nb_outputs_;
  const sync_identifiers ids = codegen::esterel_automaton_identifiers(*this);
  const codegen::sync_naming naming = [&ids](std::string const& v) { return ids.spelling(v); };

  os << "module " << sync_module_name(sync_language::esterel, N, {register_module}) << ":"
     << std::endl;
  if (I > 0) {
    os << "input " << naming(inputs[0]);
    for (int i = 1; i < I; i++) os << ", " << std::endl << "       " << naming(inputs[i]);
    os << ";";
  }
  os << std::endl;
  if (O > 0) {
    os << "output " << naming(outputs[0]);
    for (int k = 1; k < O; k++) os << ", " << std::endl << "        " << naming(outputs[k]);
    os << ";";
  }
  os << std::endl << std::endl;

  // Every signal that the module defines and that is no input or output:
  // the registers, the next values and the locals, each once.
  const codegen::automaton_names names(*this);
  const std::vector<std::string> declared = codegen::own_variables(*this, names, false);
  if (!declared.empty()) {
    os << "signal ";
    for (size_t k = 0; k < declared.size(); k++) os << (k > 0 ? ", " : "") << naming(declared[k]);
    os << " in" << std::endl << std::endl;
  }
  for (int i = 0; i < S; i++) {
    os << "  [" << std::endl;
    if (valeurs_initiales[i] == 1) os << "    emit " << naming(state_vars[i]) << ";" << std::endl;
    os << "    run " << register_module << " [signal " << naming(next_state_vars[i]) << " / S, "
       << "  " << naming(state_vars[i]) << " / preS]" << std::endl;
    os << "  ]" << std::endl;
    os << "  ||" << std::endl;
  }
  os << std::endl;
  // The loop stands even without equations: the "||" after the last
  // register needs a statement, and "nothing" fills its brackets.
  os << "  loop" << std::endl << "    [" << std::endl;
  if (nb_equ_def() > 0)
    codegen::esterel_wood(os, *wood, sop_method, naming);
  else
    os << "    nothing" << std::endl;
  os << std::endl << std::flush;
  os << "    ]" << std::endl << "  each tick" << std::endl;
  os << std::endl;
  if (!declared.empty()) os << "end signal" << std::endl;
  os << "end module" << std::endl << std::endl;
}

sync_identifiers codegen::esterel_automaton_identifiers(b_automaton const& a)
{
  return sync_identifiers(sync_language::esterel, automaton_variables(a), {});
}
