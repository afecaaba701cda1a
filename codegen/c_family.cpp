// C, C# and Arduino: an equation as node evaluation statements over an array
// indexed by global id, then its assignment (C, C#) or, for an action of an
// Arduino sketch, the calls of its functions under its condition; the wood
// writers over them.
#include <ostream>
#include <string>

#include "codegen/codegen_common.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"

void Bddexpression::put_c(std::ostream& os, std::string const& node_prefix,
                          std::list<std::string> const& pointer_outputs) const
{
  put_c(os, node_prefix, pointer_outputs, "", "");
}

void Bddexpression::put_c(std::ostream& os, std::string const& node_prefix,
                          std::list<std::string> const& pointer_outputs,
                          std::string const& var_prefix, std::string const& var_suffix) const
{
  if (!codegen::has_members(*this)) return;
  bddpp_manager* m = codegen::manager_of(*this);
  const std::string x = codegen::defined_name(*this);
  // Outputs are assigned through their pointer parameter.
  const std::string target =
      (codegen::name_in(pointer_outputs, x) ? "  *" : "   ") + var_prefix + x + var_suffix;
  if (m->Bdd_is_var(bddexp)) {
    os << target << "= " << var_prefix << m->Name_var_by_bdd(bddexp) << var_suffix << ";";
    return;
  }
  m->Print_node_for_eval(" || ", " && ", "!", "", var_prefix, var_suffix, "0", ";", node_prefix, os,
                         bddexp.node_ptr);
  os << target << (bddexp.link == -1 ? "= !" : "= ")
     << codegen::cell_name(node_prefix, bddexp.node_ptr->global_id) << ";";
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
  if (!codegen::begin_node_table(*this)) return;
  codegen::for_each_in_earliest_order(*this, [&](Bddexpression& e, long) {
    e.put_c(os, node_prefix, pointer_outputs, var_prefix, var_suffix);
    os << "\n";
  });
}

// ---------------------------------------------------------------------------
// C#

namespace {

// Two blanks for 0, n blanks for n > 0, none when negative.
std::string csharp_lead(int indent)
{
  return indent == 0 ? codegen::blanks(2) : codegen::blanks(indent);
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
  if (!codegen::has_members(*this)) return;
  bddpp_manager* m = codegen::manager_of(*this);
  const std::string lead = csharp_lead(indent);
  const std::string target = lead + var_prefix + codegen::defined_name(*this) + var_suffix;
  if (m->Bdd_is_var(bddexp)) {
    os << target << "= " << var_prefix << m->Name_var_by_bdd(bddexp) << var_suffix << ";";
    return;
  }
  m->Print_node_for_eval(" || ", " && ", "!", "", var_prefix, var_suffix, "false", ";", lead,
                         node_prefix, os, bddexp.node_ptr);
  os << target << (bddexp.link == -1 ? "= !" : "= ")
     << codegen::cell_name(node_prefix, bddexp.node_ptr->global_id) << ";";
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
  if (!codegen::begin_node_table(*this)) return;
  codegen::for_each_in_earliest_order(*this, [&](Bddexpression& e, long) {
    e.put_csharp(os, node_prefix, var_prefix, var_suffix, indent);
    os << "\n";
  });
}

// ---------------------------------------------------------------------------
// Arduino

void codegen::ino_action_block(std::ostream& os, std::string const& condition,
                               std::string const& action, bool two_sided)
{
  os << "  if(" << condition << ")\n  {\n";
  if (two_sided)
    os << blanks(5) << action << "_true();\n  }\n  else\n  {\n"
       << blanks(5) << action << "_false();\n";
  else
    os << blanks(5) << action << "();\n";
  os << "  }\n";
}

void Bddexpression::put_ino_grafcet(std::ostream& os, std::string const& node_prefix,
                                    std::list<std::string> const& actions,
                                    std::string const& var_prefix, std::string const& var_suffix,
                                    const int* two_sided) const
{
  if (!codegen::has_members(*this)) return;
  bddpp_manager* m = codegen::manager_of(*this);
  const std::string x = codegen::defined_name(*this);
  const bool plain_variable = m->Bdd_is_var(bddexp) != 0;
  if (!plain_variable)
    m->Print_node_for_eval(" || ", " && ", "!", "", var_prefix, var_suffix, "0", ";", node_prefix,
                           os, bddexp.node_ptr);
  const std::string value = plain_variable
                                ? var_prefix + m->Name_var_by_bdd(bddexp) + var_suffix
                                : codegen::cell_name(node_prefix, bddexp.node_ptr->global_id);
  const char* negation = (!plain_variable && bddexp.link == -1) ? "!" : "";
  if (!codegen::name_in(actions, x)) {
    os << codegen::blanks(3) << var_prefix << x << var_suffix << "= " << negation << value << ";";
    return;
  }
  // An action calls its functions, whose names are never framed.
  codegen::ino_action_block(os, negation + value, x, two_sided[m->Index_var_by_bdd(bddvar)] == 1);
}

void Bddexpressionwood::Put_ino_grafcet(std::ostream& os, std::string const& node_prefix,
                                        std::list<std::string> const& actions,
                                        std::string const& var_prefix,
                                        std::string const& var_suffix, const int* two_sided) const
{
  if (!codegen::begin_node_table(*this)) return;
  codegen::for_each_in_earliest_order(*this, [&](Bddexpression& e, long) {
    e.put_ino_grafcet(os, node_prefix, actions, var_prefix, var_suffix, two_sided);
    os << "\n";
  });
}
