// The Esterel automaton module: every register run as an instance of the
// external module my_pre, beside a loop that emits the equations' signals;
// every name, the module's too, spelled by the Esterel rule
// (util/sync_identifier.h).
#include <ostream>
#include <string>

#include "automaton/b_automaton.h"
#include "codegen/automaton_names.h"
#include "codegen/sync_names.h"
#include "expression/Bddexpressionwood.h"

void b_automaton::ESTEREL_put(std::ostream& os, int sop_method, std::string const& N) const
{
  const int S = nb_state_vars_, I = nb_inputs_, O = nb_outputs_, L = nb_locals_;
  const sync_identifiers ids = codegen::esterel_automaton_identifiers(*this);
  const codegen::sync_naming naming = [&ids](std::string const& v) { return ids.spelling(v); };

  os << "module " << sync_module_name(sync_language::esterel, N) << ":" << std::endl;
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

  if (S + L > 0) {
    os << "signal ";
    bool first = true;
    auto put = [&](std::string const& name) {
      os << (first ? "" : ", ") << naming(name);
      first = false;
    };
    for (int i = 0; i < S; i++) put(state_vars[i]);
    for (int i = 0; i < S; i++) put(next_state_vars[i]);
    for (int l = 0; l < L; l++) put(locals[l]);
    os << " in" << std::endl << std::endl;
  }
  for (int i = 0; i < S; i++) {
    os << "  [" << std::endl;
    if (valeurs_initiales[i] == 1) os << "    emit " << naming(state_vars[i]) << ";" << std::endl;
    os << "    run my_pre [signal " << naming(next_state_vars[i]) << " / S, "
       << "  " << naming(state_vars[i]) << " / preS]" << std::endl;
    os << "  ]" << std::endl;
    os << "  ||" << std::endl;
  }
  os << std::endl;
  if (nb_equ_def() > 0) {
    os << "  loop" << std::endl << "    [" << std::endl;
    codegen::esterel_wood(os, *wood, sop_method, naming);
    os << std::endl << std::flush;
  }
  os << "    ]" << std::endl << "  each tick" << std::endl;
  os << std::endl;
  os << "end signal" << std::endl;
  os << "end module" << std::endl << std::endl;
}

sync_identifiers codegen::esterel_automaton_identifiers(b_automaton const& a)
{
  return sync_identifiers(sync_language::esterel, automaton_variables(a), {});
}
