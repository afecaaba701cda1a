// The VHDL automaton entity: ports, the register, next-value and local
// signals, the node table signal, and the clocked process with the
// concurrent node assignments.
#include <list>
#include <ostream>
#include <string>

#include "automaton/b_automaton.h"
#include "codegen/automaton_text.h"
#include "expression/Bddexpressionwood.h"

void b_automaton::VHDL_put(std::ostream& os, int std_logic_flag, std::string const& N) const
{
  const int S = nb_state_vars_, I = nb_inputs_, O = nb_outputs_, L = nb_locals_;
  const std::string T = std_logic_flag != 0 ? "std_logic" : "bit";

  os << "-- VHDL generation from " << N << std::endl << std::endl;
  if (std_logic_flag != 0)
    os << "LIBRARY ieee;" << std::endl << "USE ieee.std_logic_1164.all;" << std::endl;
  os << "entity " << N << " is" << std::endl;
  os << "  port(";
  for (int i = 0; i < I; i++) os << inputs[i] << ", ";
  // Without outputs the clock closes the port list: no ";" before ")".
  os << " reset, clk: in " << T << (O > 0 ? ";" : "") << std::endl;
  if (O == 0) {
    os << "     );" << std::endl;
  } else {
    os << "       " << outputs[0];
    for (int k = 1; k < O; k++) os << ", " << outputs[k];
    os << ": out " << T << ");" << std::endl;
  }
  os << "end " << N << ";" << std::endl << std::endl;

  os << "architecture " << N << "_a of " << N << " is" << std::endl;
  os << "TYPE array_" << N << "_node"
     << " IS ARRAY (" << codegen::node_table_size(*this) << " downto 0) OF " << T << " ;"
     << std::endl;
  bddpp_manager* m = wood != nullptr ? wood->bdd_manager : nullptr;
  auto signal = [&](long index) {
    if (m != nullptr && index < m->var_number)
      os << "signal " << m->Name_var_by_index(index) << " : " << T << ";" << std::endl;
  };
  for (long i = 0; i < 2L * S; i++) signal(i);
  for (long i = 2L * S + I + O; i < 2L * S + I + O + L; i++) signal(i);
  os << "signal " << N << "_node"
     << " : array_" << N << "_node"
     << ";" << std::endl
     << std::endl;

  os << "begin" << std::endl << "-- state and output computation" << std::endl;
  if (wood != nullptr) {
    std::list<std::string> sampled(inputs, inputs + I), registered(outputs, outputs + O);
    std::list<std::string> resets, updates;
    for (int i = 0; i < S; i++) {
      resets.push_back("  " + state_vars[i] + " <= " + (valeurs_initiales[i] == 1 ? "'1'" : "'0'"));
      updates.push_back("  " + state_vars[i] + " <= " + next_state_vars[i]);
    }
    wood->Put_vhdl(os, N + "_node", sampled, registered, resets, updates);
  }
  os << "end " << N << "_a;" << std::endl << std::endl;
}
