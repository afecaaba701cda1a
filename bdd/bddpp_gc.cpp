// The collection: frees the nodes that no handle reaches.
//
// Reference counts cannot tell it: they also count parents and the
// engine's own bookkeeping (a unique-table hit, each level of a recursive
// connective), and never fall back to 0. The collection starts instead from
// the nodes that handles hold (bdd_node::handles), the variable nodes and
// the association table, keeps everything below them, and frees the rest.
#include <cstdint>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/bddpp_computed.h"
#include "bdd/bddpp_partition.h"
#include "bdd/bddpp_support_store.h"
#include "bdd/bddpp_unique_table.h"

namespace {

// A bit of the mark that no traversal uses (they set 0 and 1 only): the
// collection sets it on every node it keeps and clears it before it returns.
const std::int32_t kept_bit = std::int32_t(1) << 30;

bool kept(const bdd_node* n)
{
  return (n->mark & kept_bit) != 0;
}

}  // namespace

std::size_t bddpp_manager::Bdd_nodes_number() const
{
  return node_map == nullptr ? 0 : node_map->size();
}

void bddpp_manager::Bdd_gc()
{
  if (node_map == nullptr) return;

  std::vector<bdd_node*> stack;
  auto keep = [&](bdd_node* n) {
    if (n == nullptr || n == node_one || kept(n)) return;
    n->mark |= kept_bit;
    stack.push_back(n);
  };
  node_map->for_each_node([&](bdd_node* n) {
    if (n->handles != 0) keep(n);
  });
  for (int id = 0; id < var_number; ++id) {
    keep(var_nodes[id]);
    keep(assoc_nodes[id]);
  }
  while (!stack.empty()) {
    bdd_node* n = stack.back();
    stack.pop_back();
    keep(n->then_node);
    keep(n->else_node);
  }

  std::vector<bdd_node*> dead;
  node_map->for_each_node([&](bdd_node* n) {
    if (!kept(n)) dead.push_back(n);
  });
  node_map->retain([](const bdd_node* n) { return kept(n); });

  // Results cached under the old nodes' addresses must not meet new nodes
  // that take those addresses.
  computed->clear();
  *cube_memo = bddpp_cube_memo();
  for (bdd_partition* p : partitions) p->forget();

  // A freed parent no longer holds its children.
  for (bdd_node* n : dead) {
    if (kept(n->then_node) || n->then_node == node_one) bdd_node_ref_down(n->then_node);
    if (kept(n->else_node) || n->else_node == node_one) bdd_node_ref_down(n->else_node);
  }
  for (bdd_node* n : dead) delete n;
  gc_freed_nodes += dead.size();

  // The supports that only freed nodes used.
  std::vector<char> used(supports->capacity(), 0);
  auto use = [&](const bdd_node* n) {
    if (n->support.known()) used[n->support.store_number()] = 1;
  };
  use(node_one);
  node_map->for_each_node([&](bdd_node* n) {
    n->mark &= ~kept_bit;
    use(n);
  });
  supports->keep_only(used);
}
