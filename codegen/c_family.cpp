// C, C# and Arduino: an equation as node evaluation statements over an array
// indexed by global id, then its assignment (C, C#) or, for an action of an
// Arduino sketch, the calls of its functions under its condition; the wood
// writers over them. Every variable is written by a naming function: the
// automaton writers hand theirs down, the writers of a wood or an equation
// alone spell the manager's names by the rule of their language
// (util/c_identifier.h), each between the variable prefix and suffix.
#include <memory>
#include <ostream>
#include <string>

#include "codegen/c_names.h"
#include "codegen/codegen_common.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"

using codegen::c_naming;

namespace {

// Every variable of the manager with the one form prefix, name, suffix.
c_forms manager_forms(bddpp_manager* m, std::string const& var_prefix,
                      std::string const& var_suffix)
{
  // Maps each manager variable name to the prefix and suffix form it takes in the text. The null
  // test sits in the loop condition, so a null manager yields an empty map and manager_naming
  // still returns a usable naming.
  c_forms forms;
  for (long i = 0; m != nullptr && i < m->var_number; i++)
    forms[m->Name_var_by_index(i)].insert(c_form{var_prefix, var_suffix});
  return forms;
}

// Each variable between var_prefix and var_suffix, under its spelling.
c_naming framed(std::shared_ptr<const c_identifiers> ids, std::string const& var_prefix,
                std::string const& var_suffix)
{
  // The lambda holds the shared_ptr, so the identifiers outlive this call and every copy of the
  // naming shares one table.
  return [ids, var_prefix, var_suffix](std::string const& name) {
    return ids->identifier(name, var_prefix, var_suffix);
  };
}

// Leads of the C-like forms: three blanks before an assignment or terminal statement, two before
// the other node statements.
const std::string kThree = "   ";
const std::string kTwo = "  ";

// target "= " and the value of e's right member: the variable itself, or
// the root's cell ("= !" when complemented) after the node statements.
void assignment(std::ostream& os, Bddexpression const& e, std::string const& target,
                std::string const& node_prefix, c_naming const& naming,
                std::string const& false_value, std::string const& terminal_lead,
                std::string const& lead)
{
  bddpp_manager* m = codegen::manager_of(e);
  // A right member that is a single variable is written straight from its name, with no node
  // statements.
  if (m->Bdd_is_var(e.bddexp)) {
    os << target << "= " << naming(m->Name_var_by_bdd(e.bddexp)) << ";";
    return;
  }
  // The node statements come before the assignment so that the root's cell holds a value when the
  // assignment reads it.
  codegen::c_node_statements(*m, naming, false_value, terminal_lead, lead, node_prefix, os,
                             e.bddexp.node_ptr);
  // A link of -1 marks a complemented root edge. For example, target "   x", node prefix "n" and a
  // complemented root of global id 7 give "   x= !n[7];".
  os << target << (e.bddexp.link == -1 ? "= !" : "= ")
     << codegen::cell_name(node_prefix, e.bddexp.node_ptr->global_id) << ";";
}

void c_equation(std::ostream& os, Bddexpression const& e, std::string const& node_prefix,
                std::list<std::string> const& pointer_outputs, c_naming const& naming)
{
  if (!codegen::has_members(e)) return;
  const std::string x = codegen::defined_name(e);
  // Outputs are assigned through their pointer parameter.
  const std::string target = (codegen::name_in(pointer_outputs, x) ? "  *" : kThree) + naming(x);
  // "0" is C's false value for the terminal's statement.
  assignment(os, e, target, node_prefix, naming, "0", kThree, kTwo);
}

}  // namespace

// Builds one identifier table over every manager variable, with own reserved. The writers pass
// {node_prefix} as own, so no variable is spelled like the node array.
c_naming codegen::manager_naming(bddpp_manager* m, c_language language,
                                 std::set<std::string> const& own, std::string const& var_prefix,
                                 std::string const& var_suffix)
{
  return framed(std::make_shared<const c_identifiers>(
                    language, manager_forms(m, var_prefix, var_suffix), own),
                var_prefix, var_suffix);
}

void Bddexpression::put_c(std::ostream& os, std::string const& node_prefix,
                          std::list<std::string> const& pointer_outputs) const
{
  // With an empty prefix and suffix, each variable is just its spelling.
  put_c(os, node_prefix, pointer_outputs, "", "");
}

void Bddexpression::put_c(std::ostream& os, std::string const& node_prefix,
                          std::list<std::string> const& pointer_outputs,
                          std::string const& var_prefix, std::string const& var_suffix) const
{
  // Returns before the identifier table is built when the equation lacks a manager or a member.
  if (!codegen::has_members(*this)) return;
  c_equation(os, *this, node_prefix, pointer_outputs,
             codegen::manager_naming(codegen::manager_of(*this), c_language::c, {node_prefix},
                                     var_prefix, var_suffix));
}

void codegen::c_wood(std::ostream& os, Bddexpressionwood const& w, std::string const& node_prefix,
                     std::list<std::string> const& pointer_outputs, c_naming const& naming)
{
  // Marks are cleared once for the whole wood. A node shared by two equations is therefore written
  // only under the first, and the later one reads the cell that is already set.
  if (!codegen::begin_node_table(w)) return;
  codegen::for_each_in_earliest_order(w, [&](Bddexpression& e, long) {
    c_equation(os, e, node_prefix, pointer_outputs, naming);
    // The newline is written for every slot that holds an equation, even one c_equation skips
    // because it has no members.
    os << "\n";
  });
}

void Bddexpressionwood::Put_c(std::ostream& os, std::string const& node_prefix,
                              std::list<std::string> const& pointer_outputs) const
{
  Put_c(os, node_prefix, pointer_outputs, "", "");
}

void Bddexpressionwood::Put_c(std::ostream& os, std::string const& node_prefix,
                              std::list<std::string> const& pointer_outputs,
                              std::string const& var_prefix, std::string const& var_suffix) const
{
  // Without a manager there is nothing to name, so nothing is written.
  if (bdd_manager == nullptr) return;
  codegen::c_wood(
      os, *this, node_prefix, pointer_outputs,
      codegen::manager_naming(bdd_manager, c_language::c, {node_prefix}, var_prefix, var_suffix));
}

// ---------------------------------------------------------------------------
// C#

namespace {

// Two blanks for 0, n blanks for n > 0, none when negative.
std::string csharp_lead(int indent)
{
  // Indent 0 means the default two blanks. A negative indent gives no lead, since blanks returns
  // an empty string.
  return indent == 0 ? codegen::blanks(2) : codegen::blanks(indent);
}

void csharp_equation(std::ostream& os, Bddexpression const& e, std::string const& node_prefix,
                     int indent, c_naming const& naming)
{
  if (!codegen::has_members(e)) return;
  const std::string lead = csharp_lead(indent);
  // The same lead goes before the target and every node statement. The terminal gets "false"
  // because C# has no integer booleans.
  assignment(os, e, lead + naming(codegen::defined_name(e)), node_prefix, naming, "false", lead,
             lead);
}

}  // namespace

void Bddexpression::put_csharp(std::ostream& os, std::string const& node_prefix) const
{
  put_csharp(os, node_prefix, "", "", 0);
}

void Bddexpression::put_csharp(std::ostream& os, std::string const& node_prefix, int indent) const
{
  put_csharp(os, node_prefix, "", "", indent);
}

void Bddexpression::put_csharp(std::ostream& os, std::string const& node_prefix,
                               std::string const& var_prefix, std::string const& var_suffix) const
{
  put_csharp(os, node_prefix, var_prefix, var_suffix, 0);
}

void Bddexpression::put_csharp(std::ostream& os, std::string const& node_prefix,
                               std::string const& var_prefix, std::string const& var_suffix,
                               int indent) const
{
  // Checked before the naming is built, as in put_c.
  if (!codegen::has_members(*this)) return;
  csharp_equation(os, *this, node_prefix, indent,
                  codegen::manager_naming(codegen::manager_of(*this), c_language::csharp,
                                          {node_prefix}, var_prefix, var_suffix));
}

void codegen::csharp_wood(std::ostream& os, Bddexpressionwood const& w,
                          std::string const& node_prefix, int indent, c_naming const& naming)
{
  // Same mark rule as c_wood: shared nodes are written once per wood.
  if (!codegen::begin_node_table(w)) return;
  codegen::for_each_in_earliest_order(w, [&](Bddexpression& e, long) {
    csharp_equation(os, e, node_prefix, indent, naming);
    os << "\n";
  });
}

void Bddexpressionwood::Put_csharp(std::ostream& os, std::string const& node_prefix) const
{
  Put_csharp(os, node_prefix, "", "", 0);
}

void Bddexpressionwood::Put_csharp(std::ostream& os, std::string const& node_prefix,
                                   int indent) const
{
  Put_csharp(os, node_prefix, "", "", indent);
}

void Bddexpressionwood::Put_csharp(std::ostream& os, std::string const& node_prefix,
                                   std::string const& var_prefix,
                                   std::string const& var_suffix) const
{
  Put_csharp(os, node_prefix, var_prefix, var_suffix, 0);
}

void Bddexpressionwood::Put_csharp(std::ostream& os, std::string const& node_prefix,
                                   std::string const& var_prefix, std::string const& var_suffix,
                                   int indent) const
{
  // Same guard as Put_c: no manager, no text.
  if (bdd_manager == nullptr) return;
  codegen::csharp_wood(os, *this, node_prefix, indent,
                       codegen::manager_naming(bdd_manager, c_language::csharp, {node_prefix},
                                               var_prefix, var_suffix));
}

// ---------------------------------------------------------------------------
// Arduino

void codegen::ino_action_block(std::ostream& os, std::string const& condition,
                               std::string const& action, bool two_sided)
{
  // For example, condition "!n[4]", action "pump" and two_sided give "  if(!n[4])", "  {", "
  // pump_true();", "  }", "  else", "  {", "     pump_false();", "  }", each on its own line.
  os << "  if(" << condition << ")\n  {\n";
  if (two_sided)
    os << blanks(5) << action << "_true();\n  }\n  else\n  {\n"
       << blanks(5) << action << "_false();\n";
  else
    os << blanks(5) << action << "();\n";
  os << "  }\n";
}

namespace {

void ino_equation(std::ostream& os, Bddexpression const& e, std::string const& node_prefix,
                  std::list<std::string> const& actions, const int* two_sided,
                  c_naming const& naming, c_naming const& function_naming)
{
  if (!codegen::has_members(e)) return;
  bddpp_manager* m = codegen::manager_of(e);
  const std::string x = codegen::defined_name(e);
  // A name that is no action is assigned as in C, with "0" for false.
  if (!codegen::name_in(actions, x)) {
    assignment(os, e, kThree + naming(x), node_prefix, naming, "0", kThree, kTwo);
    return;
  }
  // An action calls its functions under its condition.
  const bool plain_variable = m->Bdd_is_var(e.bddexp) != 0;
  if (!plain_variable)
    codegen::c_node_statements(*m, naming, "0", kThree, kTwo, node_prefix, os, e.bddexp.node_ptr);
  const std::string value = plain_variable
                                ? naming(m->Name_var_by_bdd(e.bddexp))
                                : codegen::cell_name(node_prefix, e.bddexp.node_ptr->global_id);
  // The "!" is added only to a node cell. A plain variable's condition is written without it.
  const char* negation = (!plain_variable && e.bddexp.link == -1) ? "!" : "";
  // two_sided is indexed by the defined variable's index, so it needs an entry for every index an
  // action can have.
  codegen::ino_action_block(os, negation + value, function_naming(x),
                            two_sided[m->Index_var_by_bdd(e.bddvar)] == 1);
}

// The variables between var_prefix and var_suffix, and the functions of the
// actions that the wood defines: name, or name_true and name_false.
std::pair<c_naming, c_naming> ino_naming(Bddexpressionwood const& w, std::string const& node_prefix,
                                         std::list<std::string> const& actions,
                                         std::string const& var_prefix,
                                         std::string const& var_suffix, const int* two_sided)
{
  // This dereferences the manager without a check. Both callers ensure it exists: Put_ino_grafcet
  // tests it, and put_ino_grafcet's has_members implies both wood and manager.
  bddpp_manager& m = *w.bdd_manager;
  c_forms forms = manager_forms(&m, var_prefix, var_suffix);
  // Action functions enter the same table as the variables, so a variable's spelling keeps apart
  // from name, name_true and name_false.
  for (long i = 0; i < w.nb_bdd_vars; i++) {
    Bddexpression const* e = w.exp_table[i];
    if (e == nullptr || !codegen::has_members(*e)) continue;
    const std::string x = codegen::defined_name(*e);
    if (!codegen::name_in(actions, x)) continue;
    // A two-sided action reserves both suffixed functions. Any other action reserves its bare
    // name.
    if (two_sided[m.Index_var_by_bdd(e->bddvar)] == 1)
      forms[x].insert({c_form{"", "_true"}, c_form{"", "_false"}});
    else
      forms[x].insert(c_form{"", ""});
  }
  auto ids = std::make_shared<const c_identifiers>(c_language::arduino, forms,
                                                   std::set<std::string>{node_prefix});
  // The second naming gives only the action's spelling, and ino_action_block appends "()",
  // "_true()" or "_false()" to it.
  return {framed(ids, var_prefix, var_suffix),
          [ids](std::string const& name) { return ids->spelling(name); }};
}

}  // namespace

void Bddexpression::put_ino_grafcet(std::ostream& os, std::string const& node_prefix,
                                    std::list<std::string> const& actions,
                                    std::string const& var_prefix, std::string const& var_suffix,
                                    const int* two_sided) const
{
  if (!codegen::has_members(*this)) return;
  // The names come from the whole wood, so a lone equation is spelled as the wood writer would
  // spell it.
  const auto naming = ino_naming(*wood, node_prefix, actions, var_prefix, var_suffix, two_sided);
  ino_equation(os, *this, node_prefix, actions, two_sided, naming.first, naming.second);
}

void codegen::ino_wood(std::ostream& os, Bddexpressionwood const& w, std::string const& node_prefix,
                       std::list<std::string> const& actions, const int* two_sided,
                       c_naming const& naming, c_naming const& function_naming)
{
  // Marks are cleared once, so shared nodes are written only under the first equation that reaches
  // them.
  if (!codegen::begin_node_table(w)) return;
  codegen::for_each_in_earliest_order(w, [&](Bddexpression& e, long) {
    ino_equation(os, e, node_prefix, actions, two_sided, naming, function_naming);
    os << "\n";
  });
}

void Bddexpressionwood::Put_ino_grafcet(std::ostream& os, std::string const& node_prefix,
                                        std::list<std::string> const& actions,
                                        std::string const& var_prefix,
                                        std::string const& var_suffix, const int* two_sided) const
{
  // The manager is checked here because ino_naming dereferences it.
  if (bdd_manager == nullptr) return;
  const auto naming = ino_naming(*this, node_prefix, actions, var_prefix, var_suffix, two_sided);
  codegen::ino_wood(os, *this, node_prefix, actions, two_sided, naming.first, naming.second);
}
