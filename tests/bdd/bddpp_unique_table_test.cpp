// The unique table as a hash table: every node stays reachable by its exact
// key through growth and removals (also among keys that share a signature),
// its walk is in key order whatever the hashing, and node memory is reused.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/bddpp_unique_table.h"
#include "tests/bdd/bddcore_support.h"

using namespace bddcore_test;

namespace {

// Every node of the walk, asked for again by its exact tuple, is found (the
// same node, nothing created); the walk is strictly increasing in key order.
void expect_every_node_found(bddpp_manager& m)
{
  const std::int32_t before = m.next_global_id;
  std::size_t walked = 0;
  const bdd_node_key* prev = nullptr;
  for (auto& e : *m.node_map) {
    bdd_node* n = e.second;
    ++walked;
    if (prev != nullptr) {
      EXPECT_TRUE(*prev < e.first) << "walk out of key order at node " << n->global_id;
    }
    prev = &e.first;
    int out = 1;
    bdd_node* again = m.Find_or_create_bdd_node(n->var_index(), 1, n->else_link_type, n->then_node,
                                                n->else_node, out);
    EXPECT_EQ(again, n) << "node " << n->global_id << " not found by its key";
    EXPECT_EQ(out, 1);
  }
  EXPECT_EQ(walked, m.node_map->size());
  EXPECT_EQ(m.next_global_id, before) << "a lookup of an existing key created a node";
}

// Nodes that no other node points to.
std::vector<bdd_node*> roots(bddpp_manager& m)
{
  std::set<bdd_node*> children;
  std::vector<bdd_node*> all;
  for (auto& e : *m.node_map) {
    all.push_back(e.second);
    children.insert(e.second->then_node);
    children.insert(e.second->else_node);
  }
  std::vector<bdd_node*> r;
  for (bdd_node* n : all)
    if (!children.count(n) && n->then_node != m.node_one) r.push_back(n);
  return r;
}

}  // namespace

TEST(UniqueTableHash, ThousandsOfNodesStayFoundThroughGrowth)
{
  bddpp_manager m;
  make_vars(m, 6);
  std::mt19937_64 rng(7);
  std::vector<std::pair<bdd, std::uint64_t>> kept;
  for (int k = 0; k < 400; ++k) {
    const std::uint64_t t = rng();
    kept.emplace_back(from_table(m, t, 6), t);
  }
  // far past the table's first sizes
  ASSERT_GT(m.node_map->size(), 2000u);
  EXPECT_EQ(m.node_map->size(), static_cast<std::size_t>(m.next_global_id - 2));
  expect_every_node_found(m);
  for (auto& f : kept) EXPECT_EQ(table_of(m, f.first, 6), f.second);
}

TEST(UniqueTableHash, RemovedNodesLeaveTheRestFindable)
{
  bddpp_manager m;
  make_vars(m, 6);
  std::mt19937_64 rng(11);
  std::map<bdd_node*, std::uint64_t> tables;
  for (int k = 0; k < 300; ++k) {
    const std::uint64_t t = rng();
    bdd f = from_table(m, t, 6);
    tables[f.node_ptr] = f.link == 1 ? t : ~t;
  }
  const std::size_t before = m.node_map->size();
  std::vector<bdd_node*> gone = roots(m);
  ASSERT_GT(gone.size(), 50u);
  // every other root: removals in the middle of probe runs
  std::set<bdd_node*> removed;
  for (std::size_t i = 0; i < gone.size(); i += 2) {
    removed.insert(gone[i]);
    delete gone[i];
  }
  EXPECT_EQ(m.node_map->size(), before - removed.size());
  for (auto& e : *m.node_map) EXPECT_EQ(removed.count(e.second), 0u);
  expect_every_node_found(m);
  // the functions of the remaining roots are intact
  for (auto& kv : tables) {
    if (removed.count(kv.first)) continue;
    EXPECT_EQ(table_of(m, bdd(&m, 1, kv.first), 6), kv.second);
  }
  expect_every_node_found(m);
}

TEST(UniqueTableHash, ARemovedFunctionIsMadeAnewUnderANewId)
{
  bddpp_manager m;
  make_vars(m, 6);
  std::mt19937_64 rng(13);
  std::vector<std::uint64_t> made;
  for (int k = 0; k < 200; ++k) {
    made.push_back(rng());
    from_table(m, made.back(), 6);
  }
  std::vector<std::pair<std::uint64_t, std::int32_t>> gone;
  for (bdd_node* n : roots(m)) {
    const std::uint64_t t = table_of(m, bdd(&m, 1, n), 6);
    gone.emplace_back(t, n->global_id);
    delete n;
  }
  ASSERT_FALSE(gone.empty());
  const std::int32_t next = m.next_global_id;
  for (auto& g : gone) {
    const bdd f = from_table(m, g.first, 6);
    EXPECT_EQ(table_of(m, f, 6), g.first);
    EXPECT_GE(f.node_ptr->global_id, next) << "root " << g.second << " came back from the table";
  }
  expect_every_node_found(m);
}

TEST(UniqueTableHash, RemovalAmongKeysThatShareASignature)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, 4099);
  const bdd y = x[4098];
  const bdd c = m.Bdd_or(x[1], y);
  bdd_node* na;
  bdd_node* nb;
  {
    // ids 1 and 4097 share every signature built over the same children
    const bdd a = m.Bdd_and(x[1], y);
    const bdd b = m.Bdd_and(x[4097], y);
    ASSERT_EQ(a.node_ptr->signature, b.node_ptr->signature);
    ASSERT_NE(a.node_ptr, b.node_ptr);
    na = a.node_ptr;
    nb = b.node_ptr;
  }
  const std::size_t before = m.node_map->size();
  delete na;
  EXPECT_EQ(m.node_map->size(), before - 1);
  for (auto& e : *m.node_map) EXPECT_NE(e.second, na);
  // the twin under the same signature is still the node of its key
  int out = 1;
  EXPECT_EQ(m.Find_or_create_bdd_node(nb->var_index(), 1, nb->else_link_type, nb->then_node,
                                      nb->else_node, out),
            nb);
  EXPECT_EQ(m.Bdd_or(y, x[1]), c);
}

TEST(UniqueTableHash, WalkIsTheSignatureOrderAfterChanges)
{
  bddpp_manager m;
  make_vars(m, 5);
  std::mt19937_64 rng(3);
  for (int round = 0; round < 3; ++round) {
    for (int k = 0; k < 40; ++k) from_table(m, rng(), 5);
    std::vector<g_longlong> seen;
    for (auto& e : *m.node_map) {
      EXPECT_EQ(e.first.signature, e.second->signature);
      seen.push_back(e.first.signature);
    }
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_TRUE(seen[i - 1] < seen[i]);
    // a walk begun before a change still sees the table as it was
    auto it = m.node_map->begin();
    const bdd_node* first = it->second;
    from_table(m, rng(), 5);
    EXPECT_EQ(it->second, first);
  }
}

TEST(UniqueTableHash, ALaterManagerOnReusedMemorySeesNoOldNode)
{
  // a manager's nodes are freed with it; a later manager works on the same
  // memory without seeing the old nodes
  {
    bddpp_manager m;
    make_vars(m, 6);
    std::mt19937_64 rng(5);
    for (int k = 0; k < 100; ++k) from_table(m, rng(), 6);
  }
  bddpp_manager m2;
  make_vars(m2, 6);
  EXPECT_EQ(m2.node_map->size(), 6u);
  std::mt19937_64 rng(5);
  for (int k = 0; k < 100; ++k) {
    const std::uint64_t t = rng();
    EXPECT_EQ(table_of(m2, from_table(m2, t, 6), 6), t);
  }
  expect_every_node_found(m2);
}
