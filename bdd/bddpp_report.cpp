// Manager-wide reports: the variable association dump, the statistics of
// the unique table, and the entry point of variable reordering.
#include <cstdint>

#include "bdd/bddpp.h"
#include "bdd/bddpp_unique_table.h"
#include "util/diagnostics.h"

// Prints one line per variable in index order: the variable as a literal, then its associated
// function as a method-1 sum of products, or NULL when none is associated; id_of_index turns the
// order position into the id that assoc_nodes and assoc_links use.
void bddpp_manager::debug_variables(std::ostream& os)
{
  for (long i = 0; i < var_number; ++i) {
    Print_sop(" or ", " and ", "not ", "", os, Bdd_var_by_index(i), 1);
    os << " --> ";
    const long id = id_of_index[i];
    bdd_node* n = assoc_nodes[id];
    if (n == nullptr) {
      os << "NULL";
    } else {
      // the definition as it was given, complement included
      const int link = id < static_cast<long>(assoc_links.size()) ? assoc_links[id] : 1;
      Print_sop(" or ", " and ", "not ", "", os, bdd(this, link, n), 1);
    }
    os << std::endl;
  }
}

void bddpp_manager::Bdd_var_reorder()
{
  diag_line("bddpp_manager::Bdd_var_reorder(void) A FAIRE");
}

void bddpp_manager::Bdd_stats(std::ostream& os)
{
  os << "BDD MANAGER statistics:\n";
  os << "memory adress: " << static_cast<const void*>(this) << " Version: " << Bdd_version()
     << "\n";
  os << "bdd constant number: 1\n";
  os << "-: 1 --> " << node_one->signature << "\n";
  os << "bdd variables number: " << var_number << "\n";
  if (var_number > 0) {
    os << "Index: name --> signature\n";
    for (long i = 0; i < var_number; ++i) {
      const long id = id_of_index[i];
      os << i << ": " << var_names[id] << " --> " << var_nodes[id]->signature << "\n";
    }
  }
  os << "\n";
  // Without a node map only the header and the variables are reported.
  if (node_map == nullptr) {
    os << "internal map undefined ...\n";
  } else {
    os << "Map:\n";
    os << "global id: var_index then_node else_node else_link_type (refs number)\n";
    long entries = 0;
    long useless = 0;
    // a 32-bit total, as the report has always printed it
    std::uint32_t references = 0;
    for (const auto& entry : *node_map) {
      ++entries;
      bdd_node* n = entry.second;
      // A null slot still counts toward entries but is neither printed nor totalled.
      if (n == nullptr) continue;
      os << n->global_id << ": " << entry.first << " (" << n->refs << ")\n";
      // Nodes whose var_id is -1 are listed but add nothing to the reference total or the useless
      // count.
      if (n->var_id == -1) continue;
      references += static_cast<std::uint32_t>(n->refs);
      // A non-terminal node with no positive reference count is counted as useless.
      if (n->refs <= 0) ++useless;
    }
    os << "Map Nodes number: " << entries << " --> useless: " << useless << "\n";
    os << "Global references number :" << static_cast<std::int32_t>(references) << "\n";
  }
  os << "----------------------------------------------" << std::endl;
}
