// C: an equation as node evaluation statements over an int array indexed by
// global id, then its assignment; the wood writers over them.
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
  const std::string target = (codegen::name_in(pointer_outputs, x) ? "  *" : "   ") +
                             var_prefix + x + var_suffix;
  if (m->Bdd_is_var(bddexp)) {
    os << target << "= " << var_prefix << m->Name_var_by_bdd(bddexp) << var_suffix << ";";
    return;
  }
  m->Print_node_for_eval(" || ", " && ", "!", "", var_prefix, var_suffix, "0", ";", node_prefix,
                         os, bddexp.node_ptr);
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
                              std::string const& var_prefix,
                              std::string const& var_suffix) const
{
  if (!codegen::begin_node_table(*this)) return;
  codegen::for_each_in_earliest_order(*this, [&](Bddexpression& e, long) {
    e.put_c(os, node_prefix, pointer_outputs, var_prefix, var_suffix);
    os << "\n";
  });
}
