// Documentation text: the documentation form of an equation (one sum of
// products) and its NuSMV-style node form, and the wood writers over them.
#include <ostream>
#include <string>

#include "codegen/codegen_common.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"

using codegen::defined_name;
using codegen::has_members;
using codegen::manager_of;

void Bddexpression::put_basic_doc(std::ostream& os, int method) const
{
  // Without members nothing is written, not even the name.
  if (!has_members(*this)) return;
  bddpp_manager* m = manager_of(*this);
  os << defined_name(*this) << " = ";
  // The equation is written as a sum of products with " or ", " and " and "not ". It has no
  // trailing separator; the wood writer adds ";\n".
  m->Print_sop(" or ", " and ", "not ", "", os, bddexp, method);
}

void Bddexpression::put_doc(std::ostream& os, std::string const& node_prefix) const
{
  bddpp_manager* m = manager_of(*this);
  if (m == nullptr) return;
  if (bddvar.node_ptr == nullptr) {
    os << "   not defined!";
    return;
  }
  const std::string target = codegen::blanks(3) + defined_name(*this);
  if (bddexp.node_ptr == nullptr) {
    os << target << "= ???";
  } else if (m->Bdd_is_tautology(bddexp, 1)) {
    os << target << "= true;";
  } else if (m->Bdd_is_tautology(bddexp, 0)) {
    os << target << "= false;";
  } else if (m->Bdd_is_var(bddexp)) {
    os << target << "= " << m->Name_var_by_bdd(bddexp) << ";";
  } else {
    // The node definitions come first, each led by three blanks. The target then names the root
    // node. A root link of -1 negates that reference, as "= !".
    m->Print_node_for_eval_NUSMV("", "", codegen::blanks(3), node_prefix, os, bddexp.node_ptr);
    os << target << (bddexp.link == -1 ? "= !" : "= ")
       << codegen::node_name(node_prefix, bddexp.node_ptr->global_id);
  }
}

void Bddexpressionwood::Put_basic_doc(std::ostream& os, int method) const
{
  codegen::for_each_in_earliest_order(*this, [&](Bddexpression& e, long) {
    e.put_basic_doc(os, method);
    os << ";\n";
  });
}

void Bddexpressionwood::Put_doc(std::ostream& os, std::string const& node_prefix) const
{
  if (!codegen::begin_node_table(*this)) return;
  // The prefix passed to each put_doc comes from free_node_prefix rather than straight from the
  // caller.
  const std::string prefix = codegen::free_node_prefix(*this, node_prefix);
  codegen::for_each_in_earliest_order(*this, [&](Bddexpression& e, long) {
    e.put_doc(os, prefix);
    os << "\n";
  });
}
