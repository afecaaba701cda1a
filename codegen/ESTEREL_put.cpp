// The Esterel automaton module: every register run as an instance of the
// external module my_pre, beside a loop that emits the equations' signals.
#include <ostream>
#include <string>

#include "automaton/b_automaton.h"
#include "expression/Bddexpressionwood.h"

void b_automaton::ESTEREL_put(std::ostream& os, int sop_method, std::string const& N) const
{
  const int S = nb_state_vars_, I = nb_inputs_, O = nb_outputs_, L = nb_locals_;

  os << "module " << N << ":" << std::endl;
  if (I > 0) {
    os << "input " << inputs[0];
    for (int i = 1; i < I; i++) os << ", " << std::endl << "       " << inputs[i];
    os << ";";
  }
  os << std::endl;
  if (O > 0) {
    os << "output " << outputs[0];
    for (int k = 1; k < O; k++) os << ", " << std::endl << "        " << outputs[k];
    os << ";";
  }
  os << std::endl << std::endl;

  if (S + L > 0) {
    os << "signal ";
    bool first = true;
    auto put = [&](std::string const& name) {
      os << (first ? "" : ", ") << name;
      first = false;
    };
    for (int i = 0; i < S; i++) put(state_vars[i]);
    for (int i = 0; i < S; i++) put(next_state_vars[i]);
    for (int l = 0; l < L; l++) put(locals[l]);
    os << " in" << std::endl << std::endl;
  }
  for (int i = 0; i < S; i++) {
    os << "  [" << std::endl;
    if (valeurs_initiales[i] == 1) os << "    emit " << state_vars[i] << ";" << std::endl;
    os << "    run my_pre [signal " << next_state_vars[i] << " / S, "
       << "  " << state_vars[i] << " / preS]" << std::endl;
    os << "  ]" << std::endl;
    os << "  ||" << std::endl;
  }
  os << std::endl;
  if (nb_equ_def() > 0) {
    os << "  loop" << std::endl << "    [" << std::endl;
    wood->Put_esterel(os, sop_method);
    os << std::endl << std::flush;
  }
  os << "    ]" << std::endl << "  each tick" << std::endl;
  os << std::endl;
  os << "end signal" << std::endl;
  os << "end module" << std::endl << std::endl;
}
