// Lustre and Esterel: Lustre equations over a node table (array cells or
// separate node names), the table of the node cells they use, the one-line
// sum-of-products form that the rqc comments carry, and the Esterel present
// statements run as parallel branches; the wood writers over them.
#include <ostream>
#include <string>
#include <vector>

#include "codegen/codegen_common.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"

namespace {

// One Lustre equation; `cells` picks N[k] over N_k.
void lustre_equation(Bddexpression const& e, std::ostream& os, std::string const& node_prefix,
                     bool cells)
{
  if (!codegen::has_members(e)) return;
  bddpp_manager* m = codegen::manager_of(e);
  const std::string target = codegen::blanks(3) + codegen::defined_name(e);
  if (m->Bdd_is_var(e.bddexp)) {
    os << target << "= " << m->Name_var_by_bdd(e.bddexp) << ";";
    return;
  }
  const long root = e.bddexp.node_ptr->global_id;
  if (cells) {
    m->Print_node_for_eval(" or ", " and ", "not ", "", "", "", "false", ";", node_prefix, os,
                           e.bddexp.node_ptr);
    os << target << (e.bddexp.link == -1 ? "= not " : "= ") << codegen::cell_name(node_prefix, root)
       << ";";
  } else {
    m->Print_node_for_eval_arrayless(" or ", " and ", "not ", "", "", "", "false", ";", node_prefix,
                                     os, e.bddexp.node_ptr);
    os << target << (e.bddexp.link == -1 ? "= not " : "= ") << codegen::node_name(node_prefix, root)
       << ";";
  }
}

// The cells that the Lustre text of e reads or writes, marked as the
// emitters mark them. Cells at or above `count` are not written: `short_table`
// says whether one was reached.
void node_use_walk(Bddexpression const& e, long count, int* used, bool& short_table)
{
  if (!codegen::has_members(e)) return;
  bddpp_manager* m = codegen::manager_of(e);
  if (m->Bdd_is_var(e.bddexp)) return;
  std::vector<bdd_node*> stack{e.bddexp.node_ptr};
  while (!stack.empty()) {
    bdd_node* n = stack.back();
    stack.pop_back();
    if (n == nullptr || n->mark != 0) continue;
    n->mark = 1;
    if (n->global_id < count)
      used[n->global_id] = 1;
    else
      short_table = true;
    if (n->var_id == -1) continue;
    // the else child is pushed first so that the then child is taken first
    stack.push_back(n->else_node);
    stack.push_back(n->then_node);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Lustre

void Bddexpression::put_lustre(std::ostream& os, std::string const& node_prefix) const
{
  lustre_equation(*this, os, node_prefix, true);
}

void Bddexpression::put_lustre_arrayless(std::ostream& os, std::string const& node_prefix) const
{
  lustre_equation(*this, os, node_prefix, false);
}

void Bddexpressionwood::Put_lustre(std::ostream& os, std::string const& node_prefix) const
{
  if (!codegen::begin_node_table(*this)) return;
  codegen::for_each_in_earliest_order(*this, [&](Bddexpression& e, long) {
    e.put_lustre(os, node_prefix);
    os << "\n";
  });
}

void Bddexpressionwood::Put_lustre_arrayless(std::ostream& os, std::string const& node_prefix) const
{
  if (!codegen::begin_node_table(*this)) return;
  const std::string prefix = codegen::free_node_prefix(*this, node_prefix);
  codegen::for_each_in_earliest_order(*this, [&](Bddexpression& e, long) {
    e.put_lustre_arrayless(os, prefix);
    os << "\n";
  });
}

void Bddexpression::Lustre_writing_node_used(int* used) const
{
  // The caller sizes the table by the manager's node count.
  if (!codegen::has_members(*this)) return;
  if (codegen::manager_of(*this)->Bdd_is_var(bddexp)) return;
  bddexp.node_ptr->Lustre_writing_node_used(used, nullptr);
}

void Bddexpressionwood::Lustre_writing_node_used(int count, int* used) const
{
  for (int k = 0; k < count; k++) used[k] = 0;
  if (!codegen::begin_node_table(*this)) return;
  bool short_table = false;
  codegen::for_each_in_earliest_order(
      *this, [&](Bddexpression& e, long) { node_use_walk(e, count, used, short_table); });
  if (short_table)
    diag_line("Warning in Bddexpressionwood::Lustre_writing_node_used(): the table of " +
              std::to_string(count) + " cells is too short for the nodes of the wood");
}

void Bddexpression::put_lustre_compatibilite(std::ostream& os, int method) const
{
  if (!codegen::has_members(*this)) return;
  os << "  " << codegen::defined_name(*this) << "= ";
  codegen::manager_of(*this)->Print_sop(" or ", " and ", "not ", "", os, bddexp, method);
  os << ";";
}

// ---------------------------------------------------------------------------
// Esterel

void Bddexpression::put_esterel(std::ostream& os, int method) const
{
  if (!codegen::has_members(*this)) return;
  os << "  present [" << codegen::manager_of(*this)->Print_sop_to_ESTEREL_String(bddexp, method)
     << "] then\n    emit " << codegen::defined_name(*this) << "\n  end present";
}

void Bddexpressionwood::Put_esterel(std::ostream& os, int method) const
{
  bool first = true;
  codegen::for_each_in_earliest_order(*this, [&](Bddexpression& e, long) {
    if (!first) os << "  ||\n";
    first = false;
    e.put_esterel(os, method);
    os << "\n";
  });
}
