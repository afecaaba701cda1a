// BLIF: an equation as one multiplexer cover per BDD node and a last cover
// that names the defined variable; the wood writers, whole or filtered, whose
// node signals keep apart from the manager's names (free_node_prefix).
// cat: an equation as one assignment of a context array cell from a sum of
// products over that array, indexed by variable index.
#include <ostream>
#include <string>

#include "codegen/codegen_common.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"

void Bddexpression::put_blif(std::ostream& os, std::string const& node_prefix) const
{
  if (!codegen::has_members(*this)) return;
  bddpp_manager* m = codegen::manager_of(*this);
  const std::string x = codegen::defined_name(*this);
  if (m->Bdd_is_var(bddexp)) {
    os << ".names " << m->Name_var_by_bdd(bddexp) << " " << x << "\n1 1\n";
    return;
  }
  m->Print_node_for_eval_BLIF("", "", node_prefix, os, bddexp.node_ptr);
  os << ".names " << codegen::node_name(node_prefix, bddexp.node_ptr->global_id) << " " << x << "\n"
     << (bddexp.link == -1 ? "0 1" : "1 1") << "\n";
}

void Bddexpressionwood::Put_blif(std::ostream& os, std::string const& node_prefix) const
{
  if (!codegen::begin_node_table(*this)) return;
  const std::string prefix = codegen::free_node_prefix(*this, node_prefix);
  codegen::for_each_in_earliest_order(*this, [&](Bddexpression& e, long) {
    e.put_blif(os, prefix);
    os << "\n";
  });
}

void Bddexpressionwood::Put_blif(std::ostream& os, std::string const& node_prefix,
                                 const int* keep) const
{
  if (!codegen::begin_node_table(*this)) return;
  const std::string prefix = codegen::free_node_prefix(*this, node_prefix);
  codegen::for_each_in_earliest_order(*this, [&](Bddexpression& e, long i) {
    if (keep[i] == 1) e.put_blif(os, prefix);
    os << "\n";
  });
}

void Bddexpression::put_cat(std::ostream& os, std::string const& array, int method) const
{
  if (!codegen::has_members(*this)) return;
  bddpp_manager* m = codegen::manager_of(*this);
  os << codegen::blanks(3) << array << "[" << codegen::long32(m->Index_var_by_bdd(bddvar)) << "]= ";
  m->Print_cat_sop(" || ", " && ", "!", "", os, bddexp, array, method);
  os << ";";
}

void Bddexpressionwood::Put_cat(std::ostream& os, std::string const& array, int method) const
{
  codegen::for_each_in_earliest_order(*this, [&](Bddexpression& e, long) {
    e.put_cat(os, array, method);
    os << "\n";
  });
}
