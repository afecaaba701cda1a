// Helpers shared by the tests of the BDD core: functions built straight
// from truth tables through the make-node primitive (never through the
// connectives under test), and snapshots of a manager's node store.
#ifndef TRELLEX_TESTS_BDD_BDDCORE_SUPPORT_H
#define TRELLEX_TESTS_BDD_BDDCORE_SUPPORT_H

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/bddpp_unique_table.h"

namespace bddcore_test {

// Function of the variables at indexes 0..n-1 whose value on minterm i (bit k
// of i is the variable at index k) is bit i of table.
inline bdd from_table_rec(bddpp_manager& m, std::uint64_t table, int n, int level,
                          std::uint64_t assign)
{
  if (level == n) return ((table >> assign) & 1u) ? m.Bdd_one() : m.Bdd_zero();
  const bdd t = from_table_rec(m, table, n, level + 1, assign | (std::uint64_t(1) << level));
  const bdd e = from_table_rec(m, table, n, level + 1, assign);
  if (t == e) return t;
  int out = 1;
  bdd_node* node = m.Find_or_create_bdd_node(level, t.link, e.link, t.node_ptr, e.node_ptr, out);
  return bdd(&m, out, node);
}

inline bdd from_table(bddpp_manager& m, std::uint64_t table, int n)
{
  return from_table_rec(m, table, n, 0, 0);
}

// Truth table of f over the variables at indexes 0..n-1 (n <= 6), read by
// evaluation on complete literal vectors.
inline std::uint64_t table_of(bddpp_manager& m, bdd f, int n)
{
  std::vector<int> values(m.var_number, 2);
  std::uint64_t t = 0;
  for (std::uint64_t i = 0; i < (std::uint64_t(1) << n); ++i) {
    for (int k = 0; k < n; ++k) values[k] = (i >> k) & 1u;
    if (m.Bdd_eval_for_literal(f, values.data()) == 1) t |= std::uint64_t(1) << i;
  }
  return t;
}

inline std::vector<bdd> make_vars(bddpp_manager& m, int n, const std::string& prefix = "x")
{
  std::vector<bdd> v;
  for (int i = 0; i < n; ++i) v.push_back(m.New_var_last(prefix + std::to_string(i)));
  return v;
}

// (global id, variable id, then global id, else global id, else link) of
// every node in the unique table, in table order.
typedef std::tuple<int, int, int, int, int> node_row;
inline std::vector<node_row> store_of(bddpp_manager& m)
{
  std::vector<node_row> rows;
  for (auto& e : *m.node_map) {
    bdd_node* n = e.second;
    rows.emplace_back(n->global_id, n->var_id, n->then_node->global_id, n->else_node->global_id,
                      n->else_link_type);
  }
  return rows;
}

// Walks the unique table: every key is its node's exact tuple, every child
// lies deeper in the order, and a node's two edges never coincide.
inline std::string store_problem(bddpp_manager& m)
{
  for (auto& e : *m.node_map) {
    bdd_node* n = e.second;
    const std::string at = "node " + std::to_string(n->global_id) + ": ";
    if (!(e.first.signature == n->signature)) return at + "key signature";
    if (e.first.var_id != n->var_id || e.first.then_global_id != n->then_node->global_id ||
        e.first.else_global_id != n->else_node->global_id ||
        e.first.else_bit != (n->else_link_type == 1 ? 1 : 0))
      return at + "key tuple";
    if (!(n->signature ==
          bdd_node_signature(n->var_id, n->else_link_type, n->then_node, n->else_node)))
      return at + "signature";
    for (bdd_node* c : {n->then_node, n->else_node})
      if (c != m.node_one && c->var_index() <= n->var_index()) return at + "order";
    if (n->then_node == n->else_node && n->else_link_type == 1) return at + "redundant";
  }
  return "";
}

}  // namespace bddcore_test

#endif
