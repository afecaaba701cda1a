// The two VHDL entities of a QBM automaton: the automaton entity (prefixed
// ports, inputs sampled on the rising edge, actions and registers on the
// falling edge) and the grafcet entity (ports under their own names,
// everything on the rising edge, reset values from the initial state).
#include <ostream>
#include <string>
#include <vector>

#include "codegen/vhdl_names.h"
#include "qbm/QBM.h"

namespace {

using codegen::vhdl_identifier;

// Every product stands in parentheses, a single literal included, so that
// "and" and "or" never mix without them; a constant is a bit literal. A
// name that is no basic identifier is written as an extended one, here as
// everywhere in these entities.
std::string vhdl_condition(bddpp_manager* m, const bdd& f, int method)
{
  const std::string s =
      codegen::vhdl_sop_text(*m, vhdl_identifier, ") or (", " and ", "not ", f, method);
  if (m->Bdd_is_tautology(f, 0) || m->Bdd_is_tautology(f, 1)) return "'" + s + "'";
  return "(" + s + ")";
}

std::string port_type(int std_logic_flag)
{
  return std_logic_flag != 0 ? "std_logic" : "bit";
}

// "  port(" + inputs + " " + reset, clk + ": in T" and the actions' line;
// prefix is put before every port name.
void put_ports(std::ostream& os, const QBM& q, const std::string& prefix, const std::string& T)
{
  os << "  port(";
  for (int i = 0; i < q.inputs_number; i++)
    os << vhdl_identifier(prefix + q.inputs[i].name) << ", ";
  os << " " << vhdl_identifier(prefix + "reset") << ", " << vhdl_identifier(prefix + "clk")
     << ": in " << T;
  if (q.actions_number >= 1) {
    os << ";" << std::endl << "     " << vhdl_identifier(prefix + q.actions[0]);
    for (int j = 1; j < q.actions_number; j++) os << ", " << vhdl_identifier(prefix + q.actions[j]);
    os << ": out " << T << ");" << std::endl;
  } else {
    os << std::endl << "     );" << std::endl;
  }
}

// "signal a, b, anext, bnext :T;" and an empty line; nothing for no name.
void put_signals(std::ostream& os, const std::vector<std::string>& names, const std::string& T)
{
  if (names.empty()) return;
  os << "signal " << vhdl_identifier(names[0]);
  for (size_t k = 1; k < names.size(); k++) os << ", " << vhdl_identifier(names[k]);
  for (const std::string& e : names) os << ", " << vhdl_identifier(e + "next");
  os << " :" << T << ";" << std::endl << std::endl;
}

void put_future(std::ostream& os, const QBM& q, int method)
{
  bddpp_manager* m = q.manager;
  os << "-- future computation" << std::endl;
  for (int v = 0; v < q.state_variables_number; v++)
    os << "  " << vhdl_identifier("X" + q.state_variables[v] + "next")
       << " <= " << vhdl_condition(m, m->Bdd_simplify3(q.force1[v], q.force0[v], method), method)
       << ";" << std::endl
       << std::endl;
}

}  // namespace

void QBM::VHDL_put(std::ostream& os, int std_logic_flag, int method) const
{
  const std::string T = port_type(std_logic_flag);
  const std::string N = name, entity = vhdl_identifier(N), architecture = vhdl_identifier(N + "_a"),
                    reset = vhdl_identifier(N + "_reset"), clk = vhdl_identifier(N + "_clk");
  auto X = [this](int v, const char* suffix) {
    return vhdl_identifier("X" + state_variables[v] + suffix);
  };
  os << "-- VHDL generation from " << N << std::endl << std::endl;
  if (std_logic_flag != 0)
    os << "LIBRARY ieee;" << std::endl << "USE ieee.std_logic_1164.all;" << std::endl;
  os << "entity " << entity << " is" << std::endl;
  put_ports(os, *this, N + "_", T);
  os << "end " << entity << ";" << std::endl << std::endl;

  os << "architecture " << architecture << " of " << entity << " is" << std::endl;
  std::vector<std::string> signals;
  for (int i = 0; i < inputs_number; i++) signals.push_back(inputs[i].name);
  for (int v = 0; v < state_variables_number; v++) signals.push_back("X" + state_variables[v]);
  put_signals(os, signals, T);

  os << "begin" << std::endl
     << "-- state and output computation" << std::endl
     << "process (" << clk << "," << reset << ")" << std::endl
     << "begin" << std::endl;
  os << "  if (" << reset << " = '0') then " << std::endl;
  for (int j = 0; j < actions_number; j++)
    os << "    " << vhdl_identifier(N + "_" + actions[j]) << " <= '0';" << std::endl;
  os << std::endl;
  for (int v = 0; v < state_variables_number; v++)
    os << "    " << X(v, "") << " <= " << (variable_initialy_false(v) == 1 ? "'0'" : "'1'") << ";"
       << std::endl;

  os << "  elsif ( " << clk << "'event and " << clk << "='1') then " << std::endl;
  for (int i = 0; i < inputs_number; i++)
    os << "    " << vhdl_identifier(inputs[i].name)
       << " <= " << vhdl_identifier(N + "_" + inputs[i].name) << ";" << std::endl;

  os << "  elsif ( " << clk << "'event and " << clk << "='0') then " << std::endl;
  for (int j = 0; j < actions_number; j++)
    os << "    " << vhdl_identifier(N + "_" + actions[j])
       << " <= " << vhdl_condition(manager, emissions[j], method) << ";" << std::endl;
  os << std::endl;
  for (int v = 0; v < state_variables_number; v++)
    os << "    " << X(v, "") << " <= " << X(v, "next") << ";" << std::endl;
  os << "  end if;" << std::endl << "end process;" << std::endl << std::endl;

  put_future(os, *this, method);
  os << "end " << architecture << ";" << std::endl << std::endl;
}

void QBM::VHDL_grafcet_put(std::ostream& os, int std_logic_flag, int method) const
{
  const std::string T = port_type(std_logic_flag);
  const std::string N = name, entity = vhdl_identifier(N), architecture = vhdl_identifier(N + "_a");
  auto X = [this](int v, const char* suffix) {
    return vhdl_identifier("X" + state_variables[v] + suffix);
  };
  os << "-- VHDL generation by p7xm from " << N << " grafcet" << std::endl << std::endl;
  if (std_logic_flag != 0)
    os << "LIBRARY ieee;" << std::endl
       << "USE ieee.std_logic_1164.all;" << std::endl
       << "USE ieee.std_logic_unsigned.all;" << std::endl
       << std::endl;
  os << "entity " << entity << " is" << std::endl;
  put_ports(os, *this, "", T);
  os << "end " << entity << ";" << std::endl << std::endl;

  os << "architecture " << architecture << " of " << entity << " is" << std::endl;
  std::vector<std::string> signals;
  for (int v = 0; v < state_variables_number; v++) signals.push_back("X" + state_variables[v]);
  put_signals(os, signals, T);

  os << "begin" << std::endl
     << "-- state and output computation" << std::endl
     << "process (clk,reset)" << std::endl
     << "begin" << std::endl;
  os << "  if (reset = '0') then " << std::endl;
  for (int j = 0; j < actions_number; j++)
    os << "    " << vhdl_identifier(actions[j]) << " <= '0';" << std::endl;
  os << std::endl;
  // In the initial state: 1 where force1 holds, 0 where only force0 does.
  for (int v = 0; v < state_variables_number; v++) {
    const bdd reset_value =
        manager->Bdd_simplify3(manager->Bdd_and(force1[v], initial_state),
                               manager->Bdd_and(force0[v], initial_state), method);
    os << "    " << X(v, "") << " <= " << vhdl_condition(manager, reset_value, method) << ";"
       << std::endl;
  }

  os << "  elsif ( clk'event and clk='1') then " << std::endl;
  for (int j = 0; j < actions_number; j++)
    os << "    " << vhdl_identifier(actions[j])
       << " <= " << vhdl_condition(manager, emissions[j], method) << ";" << std::endl;
  os << std::endl;
  for (int v = 0; v < state_variables_number; v++)
    os << "    " << X(v, "") << " <= " << X(v, "next") << ";" << std::endl;
  os << "  end if;" << std::endl << "end process;" << std::endl << std::endl;

  put_future(os, *this, method);
  os << "end " << architecture << ";" << std::endl << std::endl;
}
