// A QBM automaton in synchronous languages: an Esterel module whose state
// variables are registers run in parallel with the loop that forces them, a
// Lustre node, and the KPT format (state, inputs, locals, initial state,
// transitions, definitions).
#include <ostream>
#include <string>

#include "qbm/QBM.h"

std::string local_FSM_bddtoexpesterel(bddpp_manager* manager, bdd g, int method)
{
  if (manager->Bdd_is_tautology(g, 0)) return "not tick";
  if (manager->Bdd_is_tautology(g, 1)) return "tick";
  return manager->Print_sop_to_String(" or ", " and ", "not ", "", g, method);
}

namespace {

std::string sop(bddpp_manager* m, const bdd& g, int method)
{
  return m->Print_sop_to_String(" or ", " and ", "not ", "", g, method);
}

bdd next_value(const QBM& q, int v, int method)
{
  return q.manager->Bdd_simplify3(q.force1[v], q.force0[v], method);
}

}  // namespace

void QBM::ESTEREL_put(std::ostream& os, int method) const
{
  const int S = state_variables_number;
  os << "module " << name << ":" << std::endl;
  if (inputs_number > 0) {
    os << "input " << inputs[0].name;
    for (int i = 1; i < inputs_number; i++) os << ", " << std::endl << "       " << inputs[i].name;
    os << ";";
  }
  os << std::endl << std::endl;
  if (actions_number > 0) {
    os << "output " << actions[0];
    for (int a = 1; a < actions_number; a++) os << ", " << std::endl << "        " << actions[a];
    os << ";";
  }
  os << std::endl << std::endl;
  if (S > 0) {
    os << "signal X" << state_variables[0];
    for (int v = 1; v < S; v++) os << ", " << std::endl << "       X" << state_variables[v];
    for (int v = 0; v < S; v++)
      os << ", " << std::endl << "       X" << state_variables[v] << "next";
    os << " in" << std::endl << std::endl;
  }

  // One register per state variable, run by the module my_pre.
  for (int v = 0; v < S; v++) {
    const std::string& sv = state_variables[v];
    os << "  [" << std::endl;
    if (variable_initialy_false(v) != 1) os << "    emit X" << sv << ";" << std::endl;
    os << "    run my_pre [signal X" << sv << "next / S, X" << sv << " / preS]" << std::endl
       << "  ]" << std::endl
       << "  ||" << std::endl;
  }
  os << std::endl << "  loop" << std::endl << "    [" << std::endl;

  bool blocks = false;
  for (int v = 0; v < S; v++) {
    const std::string& sv = state_variables[v];
    if (v > 0) os << "    ||" << std::endl;
    os << "    abort" << std::endl
       << "    [" << std::endl
       << "      present [ " << local_FSM_bddtoexpesterel(manager, force1[v], method) << " ] then "
       << std::endl
       << "        emit X" << sv << "next" << std::endl
       << "      end present" << std::endl
       << "    ] when [ " << local_FSM_bddtoexpesterel(manager, force0[v], method) << " ]"
       << std::endl;
    blocks = true;
  }
  os << std::endl;
  for (int a = 0; a < actions_number; a++) {
    if (manager->Bdd_is_tautology(emissions[a], 0)) continue;
    if (blocks) os << "    ||" << std::endl;
    os << "    present [ " << local_FSM_bddtoexpesterel(manager, emissions[a], method) << " ] then "
       << std::endl
       << "      emit " << actions[a] << std::endl
       << "    end present" << std::endl;
    blocks = true;
  }
  // An empty "[ ]" is no statement: the loop body needs one.
  if (!blocks) os << "    nothing" << std::endl;
  os << "    ]" << std::endl << "  each tick" << std::endl << std::endl;
  if (S > 0) os << "end signal" << std::endl;
  os << "end module" << std::endl << std::endl;
}

void QBM::LUSTRE_put(std::ostream& os, int method) const
{
  const int S = state_variables_number;
  os << "node " << name;
  if (inputs_number > 0) {
    os << "(" << inputs[0].name;
    for (int i = 1; i < inputs_number; i++) os << ", " << inputs[i].name;
    os << ": bool)";
  }
  os << std::endl;
  if (actions_number > 0) {
    os << "     returns (" << actions[0];
    for (int a = 1; a < actions_number; a++) os << ", " << actions[a];
    os << ": bool);";
  }
  os << std::endl << std::endl;
  if (S > 0) {
    os << "var X" << state_variables[0];
    for (int v = 1; v < S; v++) os << ", X" << state_variables[v];
    for (int v = 0; v < S; v++) os << ", X" << state_variables[v] << "next";
    os << " :bool;" << std::endl << std::endl;
  }
  os << "let" << std::endl;
  for (int v = 0; v < S; v++)
    os << "  X" << state_variables[v] << "= "
       << (variable_initialy_false(v) == 1 ? "false" : "true") << "-> pre(X" << state_variables[v]
       << "next);" << std::endl;
  os << std::endl;
  for (int v = 0; v < S; v++)
    os << "  X" << state_variables[v]
       << "next= " << sop(manager, next_value(*this, v, method), method) << ";" << std::endl;
  os << std::endl;
  for (int a = 0; a < actions_number; a++)
    os << "  " << actions[a] << "= " << sop(manager, emissions[a], method) << ";" << std::endl;
  os << std::endl << "tel" << std::endl << std::endl;
}

void QBM::KPT_put(std::ostream& os, int method) const
{
  const int S = state_variables_number;
  if (S > 0) {
    os << "state X" << state_variables[0];
    for (int v = 1; v < S; v++) os << ", X" << state_variables[v];
    os << ";" << std::endl;
  }
  if (inputs_number > 0) {
    os << "inputs " << inputs[0].name;
    for (int i = 1; i < inputs_number; i++) os << ", " << inputs[i].name;
    os << ";" << std::endl;
  }
  if (S + actions_number > 0) {
    os << "locals ";
    const char* separator = "";
    for (int v = 0; v < S; v++) {
      os << separator << "X" << state_variables[v] << "next";
      separator = ", ";
    }
    for (int a = 0; a < actions_number; a++) {
      os << separator << actions[a];
      separator = ", ";
    }
    os << ";" << std::endl << std::endl;
  }
  // Without state variables the initial state is the empty conjunction.
  os << "initial " << (S > 0 ? sop(manager, initial_state, method) : std::string("1")) << ";"
     << std::endl
     << std::endl;
  os << "transition" << std::endl;
  for (int v = 0; v < S; v++)
    os << "X" << state_variables[v] << "'= X" << state_variables[v] << "next;" << std::endl;
  os << std::endl << "definitions" << std::endl;
  for (int v = 0; v < S; v++)
    os << "X" << state_variables[v]
       << "next= " << sop(manager, next_value(*this, v, method), method) << ";" << std::endl;
  os << std::endl;
  for (int a = 0; a < actions_number; a++)
    os << actions[a] << "= " << sop(manager, emissions[a], method) << ";" << std::endl;
  os << std::endl;
}
