// The VHDL automaton entity: ports, the register, next-value and local
// signals, the node table signal, and the clocked process with the
// concurrent node assignments.
#include <list>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "automaton/b_automaton.h"
#include "codegen/automaton_names.h"
#include "codegen/automaton_text.h"
#include "codegen/vhdl_names.h"
#include "expression/Bddexpressionwood.h"

namespace {

// The names that the entity declares for itself.
std::vector<std::string> own_names(std::string const& N)
{
  return {vhdl_identifier(N),
          vhdl_identifier(N + "_a"),
          vhdl_identifier(N + "_node"),
          vhdl_identifier("array_" + N + "_node"),
          "reset",
          "clk"};
}

}  // namespace

vhdl_spelling codegen::vhdl_automaton_spelling(b_automaton const& a, std::string const& module)
{
  return vhdl_spelling(codegen::automaton_names(a).all(), own_names(module));
}

void b_automaton::VHDL_put(std::ostream& os, int std_logic_flag, std::string const& N) const
{
  const int S = nb_state_vars_, I = nb_inputs_, O = nb_outputs_;
  const std::string T = std_logic_flag != 0 ? "std_logic" : "bit";
  const codegen::automaton_names names(*this);
  const std::vector<std::string> own = own_names(N);
  const std::string &entity = own[0], &architecture = own[1], &node_signal = own[2],
                    &node_type = own[3];
  vhdl_spelling spell(names.all(), own);

  // An output port cannot be read, and it shows its value only from the
  // falling edge on: an output that the logic reads has its value in a
  // signal of its own, copied to the port on the falling edge. A latch
  // output that is also an output is its port, of mode buffer.
  std::map<std::string, std::string> value_signal;
  for (int k = 0; k < O; k++) {
    const std::string& y = outputs[k];
    if (!names.is_register(y) && names.is_read(y) && value_signal.count(y) == 0)
      value_signal[y] = spell.fresh(y + "_value");
  }
  const codegen::vhdl_naming naming = [&value_signal, &spell](std::string const& v) {
    auto found = value_signal.find(v);
    return found != value_signal.end() ? found->second : spell(v);
  };
  const codegen::vhdl_naming port = [&spell](std::string const& v) { return spell(v); };

  os << "-- VHDL generation from " << N << std::endl << std::endl;
  if (std_logic_flag != 0)
    os << "LIBRARY ieee;" << std::endl << "USE ieee.std_logic_1164.all;" << std::endl;
  os << "entity " << entity << " is" << std::endl;
  os << "  port(";
  for (int i = 0; i < I; i++) os << spell(inputs[i]) << ", ";
  // Without outputs the clock closes the port list: no ";" before ")".
  os << " reset, clk: in " << T << (O > 0 ? ";" : "") << std::endl;
  if (O == 0) {
    os << "     );" << std::endl;
  } else {
    // Outputs of one mode share a declaration, in their order.
    os << "       ";
    for (int k = 0; k < O; k++) {
      const bool buffer = names.is_register(outputs[k]);
      os << spell(outputs[k]);
      if (k + 1 < O && names.is_register(outputs[k + 1]) == buffer) {
        os << ", ";
        continue;
      }
      os << (buffer ? ": buffer " : ": out ") << T << (k + 1 < O ? ";" : ");") << std::endl;
      if (k + 1 < O) os << "       ";
    }
  }
  os << "end " << entity << ";" << std::endl << std::endl;

  os << "architecture " << architecture << " of " << entity << " is" << std::endl;
  os << "TYPE " << node_type << " IS ARRAY (" << codegen::node_table_size(*this) << " downto 0) OF "
     << T << " ;" << std::endl;
  // In ascending variable index: the registers, the next values and the
  // locals that are no port, and the value signals of outputs. A name that
  // stands in two groups has one variable, so it is declared once.
  bddpp_manager* m = wood != nullptr ? wood->bdd_manager : nullptr;
  const long variables = m != nullptr ? m->var_number : 0;
  for (long i = 0; i < variables; i++) {
    const std::string v = m->Name_var_by_index(i);
    const bool port = names.is_input(v) || names.is_output(v);
    const bool inner =
        names.is_register(v) || names.next_values.count(v) != 0 || names.locals.count(v) != 0;
    if ((inner && !port) || value_signal.count(v) != 0)
      os << "signal " << naming(v) << " : " << T << ";" << std::endl;
  }
  os << "signal " << node_signal << " : " << node_type << ";" << std::endl << std::endl;

  os << "begin" << std::endl << "-- state and output computation" << std::endl;
  if (wood != nullptr) {
    std::list<std::string> sampled(inputs, inputs + I), registered;
    std::list<std::string> resets, updates;
    // The process registers the other outputs from their root signals; an
    // output with a value signal is reset and copied by lines of its own,
    // indented as the process writes the registered outputs'.
    for (int k = 0; k < O; k++)
      if (!names.is_register(outputs[k]) && value_signal.count(outputs[k]) == 0)
        registered.push_back(outputs[k]);
    for (int k = 0; k < O; k++)
      if (value_signal.count(outputs[k]) != 0) resets.push_back(spell(outputs[k]) + " <= '0'");
    for (int i = 0; i < S; i++) {
      resets.push_back("  " + naming(state_vars[i]) +
                       " <= " + (valeurs_initiales[i] == 1 ? "'1'" : "'0'"));
      updates.push_back("  " + naming(state_vars[i]) + " <= " + naming(next_state_vars[i]));
    }
    for (int k = 0; k < O; k++)
      if (value_signal.count(outputs[k]) != 0)
        updates.push_back("  " + spell(outputs[k]) + " <= " + value_signal[outputs[k]]);
    codegen::vhdl_process(os, *wood, node_signal, sampled, registered, resets, updates, port,
                          naming);
  }
  os << "end " << architecture << ";" << std::endl << std::endl;
}
