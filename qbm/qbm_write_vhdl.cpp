// The two VHDL entities of a QBM automaton: the automaton entity (prefixed
// ports, inputs sampled on the rising edge, actions and registers on the
// falling edge) and the grafcet entity (ports under their own names,
// everything on the rising edge, reset values from the initial state).
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "bdd/bddpp_named_sop.h"
#include "qbm/QBM.h"
#include "qbm/qbm_vhdl_names.h"

namespace {

// Every product stands in parentheses, a single literal included, so that
// "and" and "or" never mix without them; a constant is a bit literal. The
// variables are spelt as the entity declares them.
std::string vhdl_condition(bddpp_manager* m, const qbm_vhdl_names& n, const bdd& f, int method)
{
  // Each variable is spelt through n.signal, so inputs read the sampled signals and not the ports.
  // Products are joined by ") or (", which, once wrapped below, puts every product in its own
  // parentheses, e.g. "(a and b) or (not c)".
  const std::string s = named_sop_text(
      *m, [&n](std::string const& v) { return n.signal(v); }, ") or (", " and ", "not ", f, method);
  // A constant function is quoted instead of parenthesized.
  if (m->Bdd_is_tautology(f, 0) || m->Bdd_is_tautology(f, 1)) return "'" + s + "'";
  return "(" + s + ")";
}

// Any nonzero flag selects std_logic.
std::string port_type(int std_logic_flag)
{
  return std_logic_flag != 0 ? "std_logic" : "bit";
}

// Being a set, this collapses duplicate names and iterates them in sorted order.
std::set<std::string> port_names(const QBM& q, const std::string& prefix)
{
  std::set<std::string> names;
  for (int i = 0; i < q.inputs_number; i++) names.insert(prefix + q.inputs[i].name);
  for (int j = 0; j < q.actions_number; j++) names.insert(prefix + q.actions[j]);
  return names;
}

// The manager's variables: X<v>, X<v>next and the inputs.
std::set<std::string> variable_names(const QBM& q)
{
  std::set<std::string> names;
  for (int v = 0; v < q.state_variables_number; v++) {
    names.insert("X" + q.state_variables[v]);
    names.insert("X" + q.state_variables[v] + "next");
  }
  for (int i = 0; i < q.inputs_number; i++) names.insert(q.inputs[i].name);
  return names;
}

// The spelling of every name of the grafcet entity: its ports and the
// manager's variables (the inputs among them), all different names.
std::set<std::string> grafcet_names(const QBM& q)
{
  // Set union: a name that is both a port and a manager variable, as every input is, appears once.
  std::set<std::string> names = port_names(q, "");
  for (const std::string& v : variable_names(q)) names.insert(v);
  return names;
}

// own and the spellings of the ports.
std::vector<std::string> with_ports(std::vector<std::string> own, const vhdl_spelling& spell,
                                    const std::set<std::string>& ports)
{
  // own is taken by value, and the ports' spellings are appended in the set's sorted order.
  for (const std::string& p : ports) own.push_back(spell(p));
  return own;
}

// "  port(" + inputs + " " + reset, clk + ": in T" and the actions' line.
void put_ports(std::ostream& os, const QBM& q, const qbm_vhdl_names& n, const std::string& T)
{
  // Each input is followed by ", " and then a further " " before the reset, so two inputs give
  // "port(a, b,  reset, clk: in T", with a and b in their port spellings.
  os << "  port(";
  for (int i = 0; i < q.inputs_number; i++) os << n.port(q.inputs[i].name) << ", ";
  os << " " << n.reset << ", " << n.clk << ": in " << T;
  if (q.actions_number >= 1) {
    os << ";" << std::endl << "     " << n.port(q.actions[0]);
    for (int j = 1; j < q.actions_number; j++) os << ", " << n.port(q.actions[j]);
    os << ": out " << T << ");" << std::endl;
  } else {
    // With no action, the port list ends at the clock's type, and ");" goes on its own line.
    os << std::endl << "     );" << std::endl;
  }
}

// "signal " + the names joined by ", " + " :T;" and an empty line; nothing
// for no name.
void put_signals(std::ostream& os, const std::vector<std::string>& names, const std::string& T)
{
  // An empty list writes nothing, so a bare "signal" line is never produced.
  if (names.empty()) return;
  os << "signal " << names[0];
  for (size_t k = 1; k < names.size(); k++) os << ", " << names[k];
  os << " :" << T << ";" << std::endl << std::endl;
}

// These assignments are concurrent, outside the process: every next-state signal is recomputed
// combinationally from force1 and force0.
void put_future(std::ostream& os, const QBM& q, const qbm_vhdl_names& n, int method)
{
  bddpp_manager* m = q.manager;
  os << "-- future computation" << std::endl;
  for (int v = 0; v < q.state_variables_number; v++)
    os << "  " << n.signal("X" + q.state_variables[v] + "next")
       << " <= " << vhdl_condition(m, n, m->Bdd_simplify3(q.force1[v], q.force0[v], method), method)
       << ";" << std::endl
       << std::endl;
}

}  // namespace

// Members are built in declaration order, not in the order of this list. entity, architecture,
// reset, clk, prefix_ and ports_ must therefore be declared before the members whose initializers
// read them. In grafcet mode the names are unprefixed, reset and clk are literal, and signals_ is
// the ports' speller itself.
qbm_vhdl_names::qbm_vhdl_names(const QBM& q, bool grafcet)
    : entity(vhdl_identifier(q.name)),
      architecture(vhdl_identifier(q.name + "_a")),
      reset(grafcet ? "reset" : vhdl_identifier(q.name + "_reset")),
      clk(grafcet ? "clk" : vhdl_identifier(q.name + "_clk")),
      prefix_(grafcet ? "" : q.name + "_"),
      ports_(grafcet ? grafcet_names(q) : port_names(q, prefix_),
             {entity, architecture, reset, clk}),
      signals_(grafcet
                   ? ports_
                   : vhdl_spelling(variable_names(q), with_ports({entity, architecture, reset, clk},
                                                                 ports_, port_names(q, prefix_))))
{
  // Only the automaton entity gets an extra name per input, made unique by signals_.fresh.
  // input_next(i) indexes this list, and the grafcet writer never calls it.
  for (int i = 0; !grafcet && i < q.inputs_number; i++)
    input_next_.push_back(signals_.fresh(q.inputs[i].name + "next"));
}

void QBM::VHDL_put(std::ostream& os, int std_logic_flag, int method) const
{
  const std::string T = port_type(std_logic_flag);
  const std::string& N = name;
  const qbm_vhdl_names n(*this, false);
  const std::string &entity = n.entity, &architecture = n.architecture, &reset = n.reset,
                    &clk = n.clk;
  os << "-- VHDL generation from " << N << std::endl << std::endl;
  if (std_logic_flag != 0)
    os << "LIBRARY ieee;" << std::endl << "USE ieee.std_logic_1164.all;" << std::endl;
  os << "entity " << entity << " is" << std::endl;
  put_ports(os, *this, n, T);
  os << "end " << entity << ";" << std::endl << std::endl;

  os << "architecture " << architecture << " of " << entity << " is" << std::endl;
  // The declaration order is: sampled inputs, current state, the inputs' extra names, then next
  // state.
  std::vector<std::string> signals;
  for (int i = 0; i < inputs_number; i++) signals.push_back(n.signal(inputs[i].name));
  for (int v = 0; v < state_variables_number; v++)
    signals.push_back(n.signal("X" + state_variables[v]));
  for (int i = 0; i < inputs_number; i++) signals.push_back(n.input_next(i));
  for (int v = 0; v < state_variables_number; v++)
    signals.push_back(n.signal("X" + state_variables[v] + "next"));
  put_signals(os, signals, T);

  os << "begin" << std::endl
     << "-- state and output computation" << std::endl
     << "process (" << clk << "," << reset << ")" << std::endl
     << "begin" << std::endl;
  // The reset is active low. It clears every output and loads each register with '0' when
  // variable_initialy_false answers 1, and '1' for any other answer.
  os << "  if (" << reset << " = '0') then " << std::endl;
  for (int j = 0; j < actions_number; j++)
    os << "    " << n.port(actions[j]) << " <= '0';" << std::endl;
  os << std::endl;
  for (int v = 0; v < state_variables_number; v++)
    os << "    " << n.signal("X" + state_variables[v])
       << " <= " << (variable_initialy_false(v) == 1 ? "'0'" : "'1'") << ";" << std::endl;

  // The rising edge only samples the input ports into their signals. The falling edge then
  // computes actions and state from those sampled copies, which vhdl_condition reads through
  // n.signal.
  os << "  elsif ( " << clk << "'event and " << clk << "='1') then " << std::endl;
  for (int i = 0; i < inputs_number; i++)
    os << "    " << n.signal(inputs[i].name) << " <= " << n.port(inputs[i].name) << ";"
       << std::endl;

  os << "  elsif ( " << clk << "'event and " << clk << "='0') then " << std::endl;
  for (int j = 0; j < actions_number; j++)
    os << "    " << n.port(actions[j]) << " <= " << vhdl_condition(manager, n, emissions[j], method)
       << ";" << std::endl;
  os << std::endl;
  for (int v = 0; v < state_variables_number; v++)
    os << "    " << n.signal("X" + state_variables[v])
       << " <= " << n.signal("X" + state_variables[v] + "next") << ";" << std::endl;
  os << "  end if;" << std::endl << "end process;" << std::endl << std::endl;

  // The next-state assignments follow the process, inside the same architecture body.
  put_future(os, *this, n, method);
  os << "end " << architecture << ";" << std::endl << std::endl;
}

void QBM::VHDL_grafcet_put(std::ostream& os, int std_logic_flag, int method) const
{
  const std::string T = port_type(std_logic_flag);
  const std::string& N = name;
  const qbm_vhdl_names n(*this, true);
  const std::string &entity = n.entity, &architecture = n.architecture;
  os << "-- VHDL generation by p7xm from " << N << " grafcet" << std::endl << std::endl;
  if (std_logic_flag != 0)
    os << "LIBRARY ieee;" << std::endl
       << "USE ieee.std_logic_1164.all;" << std::endl
       << "USE ieee.std_logic_unsigned.all;" << std::endl
       << std::endl;
  os << "entity " << entity << " is" << std::endl;
  put_ports(os, *this, n, T);
  os << "end " << entity << ";" << std::endl << std::endl;

  os << "architecture " << architecture << " of " << entity << " is" << std::endl;
  // Only state signals are declared here. In grafcet mode signals_ and ports_ share one speller,
  // so conditions read the input ports directly.
  std::vector<std::string> signals;
  for (int v = 0; v < state_variables_number; v++)
    signals.push_back(n.signal("X" + state_variables[v]));
  for (int v = 0; v < state_variables_number; v++)
    signals.push_back(n.signal("X" + state_variables[v] + "next"));
  put_signals(os, signals, T);

  os << "begin" << std::endl
     << "-- state and output computation" << std::endl
     << "process (clk,reset)" << std::endl
     << "begin" << std::endl;
  // The literal "reset" and "clk" match the names the constructor gives in grafcet mode.
  os << "  if (reset = '0') then " << std::endl;
  for (int j = 0; j < actions_number; j++)
    os << "    " << n.port(actions[j]) << " <= '0';" << std::endl;
  os << std::endl;
  // In the initial state: 1 where force1 holds, 0 where only force0 does.
  for (int v = 0; v < state_variables_number; v++) {
    // Both force conditions are restricted to the initial state before Bdd_simplify3 combines
    // them.
    const bdd reset_value =
        manager->Bdd_simplify3(manager->Bdd_and(force1[v], initial_state),
                               manager->Bdd_and(force0[v], initial_state), method);
    os << "    " << n.signal("X" + state_variables[v])
       << " <= " << vhdl_condition(manager, n, reset_value, method) << ";" << std::endl;
  }

  // A single rising edge updates the outputs and the registers together, with no separate input
  // sampling.
  os << "  elsif ( clk'event and clk='1') then " << std::endl;
  for (int j = 0; j < actions_number; j++)
    os << "    " << n.port(actions[j]) << " <= " << vhdl_condition(manager, n, emissions[j], method)
       << ";" << std::endl;
  os << std::endl;
  for (int v = 0; v < state_variables_number; v++)
    os << "    " << n.signal("X" + state_variables[v])
       << " <= " << n.signal("X" + state_variables[v] + "next") << ";" << std::endl;
  os << "  end if;" << std::endl << "end process;" << std::endl << std::endl;

  put_future(os, *this, n, method);
  os << "end " << architecture << ";" << std::endl << std::endl;
}
