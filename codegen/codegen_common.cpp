#include "codegen/codegen_common.h"

#include <algorithm>

#include "util/diagnostics.h"

namespace codegen {

std::string blanks(int n)
{
  return std::string(n > 0 ? static_cast<std::size_t>(n) : 0u, ' ');
}

bool name_in(std::list<std::string> const& names, std::string const& name)
{
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string cell_name(std::string const& node_prefix, long id)
{
  return node_prefix + "[" + std::to_string(long32(id)) + "]";
}

std::string node_name(std::string const& node_prefix, long id)
{
  return node_prefix + "_" + std::to_string(long32(id));
}

std::string signal_name(std::string const& node_prefix, long id)
{
  return node_prefix + "(" + std::to_string(long32(id)) + ")";
}

node_kind kind_of(bddpp_manager const& m, bdd_node const* n)
{
  if (n == m.node_one) return node_kind::terminal;
  if (n->then_node == m.node_one && n->else_node == m.node_one && n->else_link_type == -1)
    return node_kind::variable;
  return node_kind::general;
}

std::string variable_text(bddpp_manager& m, bdd_node const* n, std::string const& var_prefix,
                          std::string const& var_suffix)
{
  return var_prefix + m.Name_var_by_id(n->var_id) + var_suffix;
}

bddpp_manager* manager_of(Bddexpression const& e)
{
  return e.wood != nullptr ? e.wood->bdd_manager : nullptr;
}

bool has_members(Bddexpression const& e)
{
  return manager_of(e) != nullptr && e.bddvar.node_ptr != nullptr && e.bddexp.node_ptr != nullptr;
}

std::string defined_name(Bddexpression const& e)
{
  return manager_of(e)->Name_var_by_bdd(e.bddvar);
}

bool begin_node_table(Bddexpressionwood const& w)
{
  if (w.bdd_manager == nullptr) return false;
  w.bdd_manager->Bdd_global_clear_marks();
  return true;
}

void refuse_too_many_products(std::string const& where, long products, long limit)
{
  if (products <= limit) return;
  diag_line("internal error in " + where);
  diag_fatal(" product term number exceded limit", 1);
}

}  // namespace codegen
