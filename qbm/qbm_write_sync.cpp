// A QBM automaton in synchronous languages: an Esterel module whose state
// variables are registers run in parallel with the loop that forces them, a
// Lustre node, and the KPT format (state, inputs, locals, initial state,
// transitions, definitions). The Esterel and Lustre texts spell every name,
// the module's too, by the rule of their language (util/sync_identifier.h);
// the KPT text keeps the automaton's names. A Lustre node has at least one
// input and one output: without inputs it takes useless, without actions it
// returns useless_out, which it defines as false.
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "bdd/bddpp_named_sop.h"
#include "qbm/QBM.h"
#include "qbm/qbm_sync_names.h"

std::string local_FSM_bddtoexpesterel(bddpp_manager* manager, bdd g, int method)
{
  if (manager->Bdd_is_tautology(g, 0)) return "not tick";
  if (manager->Bdd_is_tautology(g, 1)) return "tick";
  return manager->Print_sop_to_String(" or ", " and ", "not ", "", g, method);
}

namespace {

const char* const no_input = "useless";
const char* const no_action = "useless_out";

// The node keeps apart from the input and the output it makes up.
std::string lustre_node_name(QBM const& q)
{
  std::set<std::string> made_up;
  if (q.inputs_number == 0) made_up.insert(no_input);
  if (q.actions_number == 0) made_up.insert(no_action);
  return sync_module_name(sync_language::lustre, q.name, made_up);
}

std::string sop(bddpp_manager* m, const bdd& g, int method)
{
  return m->Print_sop_to_String(" or ", " and ", "not ", "", g, method);
}

bdd next_value(const QBM& q, int v, int method)
{
  return q.manager->Bdd_simplify3(q.force1[v], q.force0[v], method);
}

// The text of each variable of the manager: an input or an action as its
// spelling, X<v> and X<v>next with the state variable's spelling.
sop_naming manager_naming(QBM const& q, sync_identifiers const& ids)
{
  std::map<std::string, std::string> text;
  for (int i = 0; i < q.inputs_number; i++) text[q.inputs[i].name] = ids.spelling(q.inputs[i].name);
  for (int v = 0; v < q.state_variables_number; v++) {
    const std::string& s = q.state_variables[v];
    text["X" + s] = ids.identifier(s, "X");
    text["X" + s + "next"] = ids.identifier(s, "X", "next");
  }
  return [text](std::string const& name) {
    auto found = text.find(name);
    return found != text.end() ? found->second : name;
  };
}

std::string named_sop(bddpp_manager* m, sop_naming const& naming, const bdd& g, int method)
{
  return named_sop_text(*m, naming, " or ", " and ", "not ", g, method);
}

// A Lustre bool: 0 and 1 are int constants there.
std::string lustre_value(bddpp_manager* m, sop_naming const& naming, const bdd& g, int method)
{
  if (m->Bdd_is_tautology(g, 0)) return "false";
  if (m->Bdd_is_tautology(g, 1)) return "true";
  return named_sop(m, naming, g, method);
}

// E(g) of the Esterel module, each variable written by naming.
std::string esterel_condition(bddpp_manager* m, sop_naming const& naming, const bdd& g, int method)
{
  if (m->Bdd_is_tautology(g, 0)) return "not tick";
  if (m->Bdd_is_tautology(g, 1)) return "tick";
  return named_sop(m, naming, g, method);
}

}  // namespace

sync_identifiers qbm_sync_identifiers(QBM const& q, sync_language language)
{
  sync_forms forms;
  for (int i = 0; i < q.inputs_number; i++) forms[q.inputs[i].name].insert(sync_form{"", ""});
  for (int a = 0; a < q.actions_number; a++) forms[q.actions[a]].insert(sync_form{"", ""});
  for (int v = 0; v < q.state_variables_number; v++)
    forms[q.state_variables[v]].insert({sync_form{"X", ""}, sync_form{"X", "next"}});
  std::set<std::string> own;
  if (language == sync_language::lustre) {
    own.insert(lustre_node_name(q));
    if (q.inputs_number == 0) own.insert(no_input);
    if (q.actions_number == 0) own.insert(no_action);
  }
  return sync_identifiers(language, forms, own);
}

void QBM::ESTEREL_put(std::ostream& os, int method) const
{
  const int S = state_variables_number;
  const sync_identifiers ids = qbm_sync_identifiers(*this, sync_language::esterel);
  const sop_naming naming = manager_naming(*this, ids);
  auto input = [&](int i) { return ids.spelling(inputs[i].name); };
  auto action = [&](int a) { return ids.spelling(actions[a]); };
  auto current = [&](int v) { return ids.identifier(state_variables[v], "X"); };
  auto next = [&](int v) { return ids.identifier(state_variables[v], "X", "next"); };

  // The registers run my_pre: a module of that name would run itself.
  os << "module " << sync_module_name(sync_language::esterel, name, {"my_pre"}) << ":" << std::endl;
  if (inputs_number > 0) {
    os << "input " << input(0);
    for (int i = 1; i < inputs_number; i++) os << ", " << std::endl << "       " << input(i);
    os << ";";
  }
  os << std::endl << std::endl;
  if (actions_number > 0) {
    os << "output " << action(0);
    for (int a = 1; a < actions_number; a++) os << ", " << std::endl << "        " << action(a);
    os << ";";
  }
  os << std::endl << std::endl;
  if (S > 0) {
    os << "signal " << current(0);
    for (int v = 1; v < S; v++) os << ", " << std::endl << "       " << current(v);
    for (int v = 0; v < S; v++) os << ", " << std::endl << "       " << next(v);
    os << " in" << std::endl << std::endl;
  }

  // One register per state variable, run by the module my_pre.
  for (int v = 0; v < S; v++) {
    os << "  [" << std::endl;
    if (variable_initialy_false(v) != 1) os << "    emit " << current(v) << ";" << std::endl;
    os << "    run my_pre [signal " << next(v) << " / S, " << current(v) << " / preS]" << std::endl
       << "  ]" << std::endl
       << "  ||" << std::endl;
  }
  os << std::endl << "  loop" << std::endl << "    [" << std::endl;

  bool blocks = false;
  for (int v = 0; v < S; v++) {
    if (v > 0) os << "    ||" << std::endl;
    os << "    abort" << std::endl
       << "    [" << std::endl
       << "      present [ " << esterel_condition(manager, naming, force1[v], method) << " ] then "
       << std::endl
       << "        emit " << next(v) << std::endl
       << "      end present" << std::endl
       << "    ] when [ " << esterel_condition(manager, naming, force0[v], method) << " ]"
       << std::endl;
    blocks = true;
  }
  os << std::endl;
  for (int a = 0; a < actions_number; a++) {
    if (manager->Bdd_is_tautology(emissions[a], 0)) continue;
    if (blocks) os << "    ||" << std::endl;
    os << "    present [ " << esterel_condition(manager, naming, emissions[a], method) << " ] then "
       << std::endl
       << "      emit " << action(a) << std::endl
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
  const sync_identifiers ids = qbm_sync_identifiers(*this, sync_language::lustre);
  const sop_naming naming = manager_naming(*this, ids);
  auto input = [&](int i) { return ids.spelling(inputs[i].name); };
  auto action = [&](int a) { return ids.spelling(actions[a]); };
  auto current = [&](int v) { return ids.identifier(state_variables[v], "X"); };
  auto next = [&](int v) { return ids.identifier(state_variables[v], "X", "next"); };

  os << "node " << lustre_node_name(*this);
  if (inputs_number > 0) {
    os << "(" << input(0);
    for (int i = 1; i < inputs_number; i++) os << ", " << input(i);
    os << ": bool)";
  } else {
    os << "(" << no_input << " : bool)";
  }
  os << std::endl;
  if (actions_number > 0) {
    os << "     returns (" << action(0);
    for (int a = 1; a < actions_number; a++) os << ", " << action(a);
    os << ": bool);";
  } else {
    os << "     returns (" << no_action << ": bool);";
  }
  os << std::endl << std::endl;
  if (S > 0) {
    os << "var " << current(0);
    for (int v = 1; v < S; v++) os << ", " << current(v);
    for (int v = 0; v < S; v++) os << ", " << next(v);
    os << " :bool;" << std::endl << std::endl;
  }
  os << "let" << std::endl;
  for (int v = 0; v < S; v++)
    os << "  " << current(v) << "= " << (variable_initialy_false(v) == 1 ? "false" : "true")
       << "-> pre(" << next(v) << ");" << std::endl;
  os << std::endl;
  for (int v = 0; v < S; v++)
    os << "  " << next(v) << "= "
       << lustre_value(manager, naming, next_value(*this, v, method), method) << ";" << std::endl;
  os << std::endl;
  for (int a = 0; a < actions_number; a++)
    os << "  " << action(a) << "= " << lustre_value(manager, naming, emissions[a], method) << ";"
       << std::endl;
  if (actions_number == 0) os << "  " << no_action << "= false;" << std::endl;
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
