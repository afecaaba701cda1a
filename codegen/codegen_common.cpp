/*
 * Helpers shared by the code writers: indentation blanks, node names built from a prefix and a
 * global id printed 32 bits wide, and a node prefix that cannot meet a variable name. The rest
 * classify nodes, check an equation's members, clear node marks before a wood is written, and end
 * the run when a cover has too many products. begin_node_table must run before a wood's node
 * passes, since node_pass skips every marked node.
 */
#include "codegen/codegen_common.h"

#include <algorithm>

#include "util/diagnostics.h"

namespace codegen {

std::string blanks(int n)
{
  // A negative count would become a huge size_t, so it is clamped to zero.
  return std::string(n > 0 ? static_cast<std::size_t>(n) : 0u, ' ');
}

bool name_in(std::list<std::string> const& names, std::string const& name)
{
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string cell_name(std::string const& node_prefix, long id)
{
  // For example, prefix "n" and id 5 give "n[5]". Ids past 32 bits wrap through long32.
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

std::string free_node_prefix(std::string const& node_prefix, std::set<std::string> const& names)
{
  // The prefixes p that some name is p "_" k of: the split at the last "_"
  // is the only one, since k holds no "_".
  std::set<std::string> taken;
  for (std::string const& name : names) {
    const std::size_t u = name.rfind('_');
    // Skips names with no "_", names ending in "_", and suffixes with a leading zero. So "x_07"
    // and "x_0" take no prefix, since k >= 1 is written without leading zeros.
    if (u == std::string::npos || u + 1 == name.size() || name[u + 1] == '0') continue;
    // For example, names {"N_3", "N_1_2"} with node_prefix "N" take "N" and "N_1". The loop below
    // then tries N, then N_1, and returns N_2.
    if (name.find_first_not_of("0123456789", u + 1) == std::string::npos)
      taken.insert(name.substr(0, u));
  }
  std::string prefix = node_prefix;
  // The loop ends because taken is finite.
  for (long k = 1; taken.count(prefix) != 0; k++) prefix = node_prefix + "_" + std::to_string(k);
  return prefix;
}

std::string free_node_prefix(Bddexpressionwood const& w, std::string const& node_prefix)
{
  bddpp_manager* m = w.bdd_manager;
  if (m == nullptr) return node_prefix;
  std::set<std::string> names;
  for (long i = 0; i < m->var_number; i++) names.insert(m->Name_var_by_index(i));
  return free_node_prefix(node_prefix, names);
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
  // Marks are cleared here once, not before each equation, so node_pass writes a node shared by
  // several equations only once.
  w.bdd_manager->Bdd_global_clear_marks();
  return true;
}

void refuse_too_many_products(std::string const& where, long products, long limit)
{
  // A count equal to the limit still passes.
  if (products <= limit) return;
  diag_line("internal error in " + where);
  diag_fatal(" product term number exceded limit", 1);
}

}  // namespace codegen
