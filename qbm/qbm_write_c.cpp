// A QBM automaton as software: C source and header, and one C# class.
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "qbm/QBM.h"
#include "qbm/qbm_c_names.h"
#include "util/csharp_class.h"

namespace {

bdd next_state_function(const QBM& q, int v, int method)
{
  // The C, C# and Arduino writers all derive X<v>next from force1[v] and force0[v] through
  // Bdd_simplify3 with the chosen method.
  return q.manager->Bdd_simplify3(q.force1[v], q.force0[v], method);
}

// f in C operators, every variable written by naming.
void put_expression(std::ostream& os, const QBM& q, const bdd& f, sop_naming const& naming,
                    int method)
{
  // naming turns each manager variable name into the identifier of the target text.
  os << named_sop_text(*q.manager, naming, " || ", " && ", "! ", f, method);
}

// The forms of every name: inputs and actions with their own, state
// variables with theirs.
c_forms qbm_forms(QBM const& q, std::set<c_form> const& input, std::set<c_form> const& action,
                  std::set<c_form> const& state)
{
  // Forms are gathered by name, so a name used as both an input and an action gets the forms of
  // both.
  c_forms forms;
  for (int i = 0; i < q.inputs_number; i++)
    forms[q.inputs[i].name].insert(input.begin(), input.end());
  for (int a = 0; a < q.actions_number; a++)
    forms[q.actions[a]].insert(action.begin(), action.end());
  for (int v = 0; v < q.state_variables_number; v++)
    forms[q.state_variables[v]].insert(state.begin(), state.end());
  return forms;
}

// The parameter pieces shared by both C functions and both streams: the
// inputs by value, then the actions through pointers.
std::vector<std::string> c_parameter_pieces(const QBM& q, c_identifiers const& ids,
                                            std::string const& p)
{
  std::vector<std::string> pieces;
  // For inputs a, b and action o the pieces are "int a", ", int b" and ", int *o"; only the first
  // piece of all goes without a comma.
  for (int i = 0; i < q.inputs_number; i++)
    pieces.push_back((i ? ", int " : "int ") + ids.identifier(q.inputs[i].name, p));
  for (int a = 0; a < q.actions_number; a++)
    pieces.push_back((a == 0 && q.inputs_number == 0 ? "int *" : ", int *") +
                     ids.identifier(q.actions[a], p));
  return pieces;
}

// A prototype written into both streams piece by piece, each piece to the
// source first: one stream passed as both gets them interleaved.
void put_prototype(std::ostream& source, std::ostream& header, const std::string& function,
                   const std::vector<std::string>& parameters, bool last)
{
  // The source gets a definition head without a semicolon, and the header an extern declaration
  // with one.
  source << "void " << function << "(";
  header << "extern void " << function << "(";
  for (const std::string& piece : parameters) {
    source << piece;
    header << piece;
  }
  source << ")" << std::endl;
  header << ");" << std::endl;
  // A blank line separates the header's declarations, with none after the last.
  if (!last) header << std::endl;
}

// C# has no conversion from int to bool: a constant is written as a
// Boolean literal.
void put_csharp_expression(std::ostream& os, const QBM& q, const bdd& f, sop_naming const& naming,
                           int method)
{
  bddpp_manager* m = q.manager;
  // Bdd_is_tautology(f, 1) tests for the constant 1 and Bdd_is_tautology(f, 0) for the constant 0.
  if (m->Bdd_is_tautology(f, 1))
    os << "true";
  else if (m->Bdd_is_tautology(f, 0))
    os << "false";
  else
    put_expression(os, q, f, naming, method);
}

// The ruler of the banners: "//" and 84 dots.
const int kDots = 84;

}  // namespace

c_identifiers qbm_c_identifiers(QBM const& q)
{
  const std::string p = c_module_prefix(q.name) + "_";
  // reset_automaton and automaton behind the prefix are the module's own function names, so no
  // automaton name may take them.
  return c_identifiers(c_language::c,
                       qbm_forms(q, {{p, ""}}, {{p, ""}}, {{p + "X", ""}, {p + "X", "next"}}),
                       {p + "reset_automaton", p + "automaton"});
}

c_identifiers qbm_csharp_identifiers(QBM const& q)
{
  // "value" is the implicit parameter of a C# property setter, so an input or action property may
  // not use it.
  std::set<std::string> own = csharp_frame_methods();
  own.insert({csharp_class_identifier(q.name), "value"});
  return c_identifiers(
      c_language::csharp,
      qbm_forms(q, {{"", ""}, {"P_", ""}}, {{"", ""}, {"GS_", ""}}, {{"X", ""}, {"X", "next"}}),
      own);
}

sop_naming qbm_variable_naming(QBM const& q, c_identifiers const& ids, std::string const& prefix)
{
  // Keys are the manager's variable names: an input's name, and X<s> and X<s>next for each state
  // variable s.
  std::map<std::string, std::string> text;
  for (int i = 0; i < q.inputs_number; i++)
    text[q.inputs[i].name] = ids.identifier(q.inputs[i].name, prefix);
  for (int v = 0; v < q.state_variables_number; v++) {
    const std::string& s = q.state_variables[v];
    text["X" + s] = ids.identifier(s, prefix + "X");
    text["X" + s + "next"] = ids.identifier(s, prefix + "X", "next");
  }
  // The map is captured by value, so the naming stays usable after ids and q are gone; any name
  // not in the map is written unchanged.
  return [text](std::string const& name) {
    auto found = text.find(name);
    return found != text.end() ? found->second : name;
  };
}

void QBM::c_put(std::ostream& source, std::ostream& header, int method) const
{
  const int S = state_variables_number;
  const std::string p = c_module_prefix(name) + "_";
  const c_identifiers ids = qbm_c_identifiers(*this);
  const sop_naming naming = qbm_variable_naming(*this, ids, p);
  const std::vector<std::string> parameters = c_parameter_pieces(*this, ids, p);
  auto current = [&](int v) { return ids.identifier(state_variables[v], p + "X"); };
  auto next = [&](int v) { return ids.identifier(state_variables[v], p + "X", "next"); };

  // With no state variables the declaration is left out entirely, rather than written as an empty
  // int list.
  if (S > 0) {
    // One global declaration holds every current variable, then every next variable.
    source << "int " << current(0);
    for (int v = 1; v < S; v++) source << "," << std::endl << "    " << current(v);
    for (int v = 0; v < S; v++) source << "," << std::endl << "    " << next(v);
    source << ";" << std::endl << std::endl;
  }

  // reset_automaton takes the same parameters as automaton but reads none of them; it only sets
  // each current variable, to 0 or to !0.
  put_prototype(source, header, p + "reset_automaton", parameters, false);
  source << "{" << std::endl;
  for (int v = 0; v < S; v++)
    source << "  " << current(v) << "= " << (variable_initialy_false(v) ? "0" : "!0") << ";"
           << std::endl;
  source << "}" << std::endl << std::endl;

  put_prototype(source, header, p + "automaton", parameters, true);
  source << "{" << std::endl;
  // Every next value is computed from the old current values before anything is assigned;
  // emissions can read the X<v>next variables, so the actions come after them.
  for (int v = 0; v < S; v++) {
    source << "  " << next(v) << "= ";
    put_expression(source, *this, next_state_function(*this, v, method), naming, method);
    source << ";" << std::endl;
  }
  source << std::endl;
  for (int a = 0; a < actions_number; a++) {
    source << "  *" << ids.identifier(actions[a], p) << "= ";
    put_expression(source, *this, emissions[a], naming, method);
    source << ";" << std::endl;
  }
  source << std::endl;
  // The registers are stepped last, so everything above reads the state of the previous call.
  for (int v = 0; v < S; v++) source << "  " << current(v) << "= " << next(v) << ";" << std::endl;
  source << "}" << std::endl << std::endl;
}

void QBM::CSHARP_put(std::ostream& os, int method) const
{
  const int S = state_variables_number;
  const c_identifiers ids = qbm_csharp_identifiers(*this);
  // C# names carry no module prefix.
  const sop_naming variable = qbm_variable_naming(*this, ids, "");
  // Every name of an expression has a blank before it.
  const sop_naming naming = [&variable](std::string const& v) { return " " + variable(v); };
  std::vector<std::string> input_fields, action_fields;
  for (int i = 0; i < inputs_number; i++) input_fields.push_back(ids.identifier(inputs[i].name));
  for (int a = 0; a < actions_number; a++) action_fields.push_back(ids.identifier(actions[a]));
  auto current = [&](int v) { return ids.identifier(state_variables[v], "X"); };
  auto next = [&](int v) { return ids.identifier(state_variables[v], "X", "next"); };

  const std::string class_name = csharp_class_name(name);
  csharp_class_head(os, kDots, class_name);

  os << "// private input variables :" << std::endl << std::endl;
  if (inputs_number > 0) {
    for (std::string const& x : input_fields) os << "private bool " << x << ";" << std::endl;
    os << std::endl << std::endl << std::endl;
  } else {
    os << "// No inputs ..." << std::endl << std::endl << std::endl;
  }
  os << "// get & set methods for inputs from the FSM inputs :" << std::endl << std::endl;
  // Each input field gets its property P_x.
  for (int i = 0; i < inputs_number; i++)
    csharp_property(os, ids.identifier(inputs[i].name, "P_"), input_fields[i], false);
  os << std::endl << std::endl;

  os << "// private output variables :" << std::endl;
  if (actions_number > 0) {
    for (std::string const& a : action_fields) os << "private bool " << a << ";" << std::endl;
    os << std::endl << std::endl << std::endl;
  } else {
    os << "// No output ..." << std::endl << std::endl << std::endl;
  }

  os << "// private registers variables :" << std::endl << std::endl;
  if (S > 0) {
    os << "private bool " << current(0);
    for (int v = 1; v < S; v++) os << "," << std::endl << "   " << current(v);
    for (int v = 0; v < S; v++) os << "," << std::endl << "   " << next(v);
    os << ";" << std::endl << std::endl;
  }
  os << std::endl << std::endl;

  csharp_constructor(os, kDots, class_name);
  for (int a = 0; a < actions_number; a++)
    csharp_property(os, ids.identifier(actions[a], "GS_"), action_fields[a], true);
  os << std::endl << std::endl;

  std::vector<csharp_register> registers;
  // A register starts true exactly when its variable is not initially false.
  for (int v = 0; v < S; v++) registers.push_back({current(v), !variable_initialy_false(v)});
  // csharp_methods leaves a method open: the next-state and action assignments below form its
  // body, which the " }" after them closes.
  csharp_methods(os, input_fields, action_fields, registers);

  for (int v = 0; v < S; v++) {
    os << "  " << next(v) << " = ";
    put_csharp_expression(os, *this, next_state_function(*this, v, method), naming, method);
    os << ";" << std::endl;
  }
  os << std::endl << std::endl;
  for (int a = 0; a < actions_number; a++) {
    os << "   " << action_fields[a] << " = ";
    put_csharp_expression(os, *this, emissions[a], naming, method);
    os << ";" << std::endl << std::endl;
  }
  os << " }" << std::endl << std::endl;

  os << "// Changing method X=Xnext" << std::endl << std::endl;
  os << "private void Next()" << std::endl;
  os << " {" << std::endl << std::endl;
  // Next() steps the registers, as the last loop of c_put does.
  for (int v = 0; v < S; v++)
    os << "  " << current(v) << " = " << next(v) << ";" << std::endl << std::endl;
  os << "   }" << std::endl << std::endl;
  os << "}" << std::endl;
}
