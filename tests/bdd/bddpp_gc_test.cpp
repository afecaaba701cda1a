// The collection (Bdd_gc): every function a handle holds survives with its
// truth table, everything else goes, and the engine goes on giving the same
// results afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/bddpp_support_store.h"
#include "bdd/bddpp_unique_table.h"
#include "tests/bdd/bddcore_support.h"

using namespace bddcore_test;

namespace {

const int kVars = 6;

// The nodes below the given handles, found by a walk of their own.
std::set<const bdd_node*> reachable(bddpp_manager& m, const std::vector<bdd>& roots)
{
  std::set<const bdd_node*> seen;
  std::vector<const bdd_node*> stack;
  for (const bdd& f : roots) stack.push_back(f.node_ptr);
  for (int id = 0; id < m.var_number; ++id) stack.push_back(m.var_nodes[id]);
  while (!stack.empty()) {
    const bdd_node* n = stack.back();
    stack.pop_back();
    if (n == nullptr || n == m.node_one || !seen.insert(n).second) continue;
    stack.push_back(n->then_node);
    stack.push_back(n->else_node);
  }
  return seen;
}

std::set<const bdd_node*> table_nodes(bddpp_manager& m)
{
  std::set<const bdd_node*> nodes;
  for (auto& e : *m.node_map) nodes.insert(e.second);
  return nodes;
}

// Random functions of the six variables, built through the connectives so
// that the computed table and the bookkeeping counts are exercised too.
std::vector<bdd> random_functions(bddpp_manager& m, const std::vector<bdd>& x, int count,
                                  std::mt19937_64& rng)
{
  std::vector<bdd> f;
  for (int k = 0; k < count; ++k) {
    bdd r = rng() % 2 ? m.Bdd_one() : m.Bdd_zero();
    for (int step = 0; step < 8; ++step) {
      bdd lit = x[rng() % kVars];
      if (rng() % 2) lit = m.Bdd_not(lit);
      switch (rng() % 3) {
        case 0:
          r = m.Bdd_and(r, lit);
          break;
        case 1:
          r = m.Bdd_or(r, lit);
          break;
        default:
          r = m.Bdd_xor(r, lit);
          break;
      }
    }
    f.push_back(r);
  }
  return f;
}

}  // namespace

TEST(BddGc, KeepsWhatHandlesReachAndFreesTheRest)
{
  for (unsigned seed = 1; seed <= 20; ++seed) {
    bddpp_manager m;
    std::vector<bdd> x = make_vars(m, kVars);
    std::mt19937_64 rng(seed);
    std::vector<bdd> all = random_functions(m, x, 40, rng);
    std::vector<bdd> held;
    std::vector<std::uint64_t> tables;
    for (std::size_t k = 0; k < all.size(); ++k)
      if (k % 3 == 0) {
        held.push_back(all[k]);
        tables.push_back(table_of(m, all[k], kVars));
      }
    all.clear();

    const std::size_t before = m.node_map->size();
    const std::uint64_t freed_before = m.gc_freed_nodes;
    m.Bdd_gc();

    // exactly the nodes below the held handles and the variable nodes stay
    const std::set<const bdd_node*> expected = reachable(m, held);
    EXPECT_EQ(table_nodes(m), expected) << "seed " << seed;
    EXPECT_EQ(m.gc_freed_nodes - freed_before, before - m.node_map->size()) << "seed " << seed;
    EXPECT_EQ(store_problem(m), "") << "seed " << seed;
    for (std::size_t k = 0; k < held.size(); ++k)
      EXPECT_EQ(table_of(m, held[k], kVars), tables[k]) << "seed " << seed << " function " << k;
    // no mark bit of the collection is left behind
    for (const bdd_node* n : expected) EXPECT_EQ(n->mark, 0);
  }
}

TEST(BddGc, ResultsAfterACollectionAgreeWithTruthTables)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, kVars);
  std::mt19937_64 rng(7);
  // Pairs whose conjunction is computed, dropped, collected, then computed
  // again after new nodes may have taken the freed addresses: a stale cached
  // answer would show as a wrong truth table.
  std::vector<std::uint64_t> ta, tb;
  std::vector<bdd> a, b;
  for (int k = 0; k < 30; ++k) {
    std::uint64_t p = rng(), q = rng();
    a.push_back(from_table(m, p, kVars));
    b.push_back(from_table(m, q, kVars));
    ta.push_back(p);
    tb.push_back(q);
    bdd scratch = m.Bdd_or(m.Bdd_and(a.back(), b.back()), m.Bdd_xor(a.back(), b.back()));
  }
  const int highest_id = m.next_global_id;
  m.Bdd_gc();
  std::vector<bdd> fresh = random_functions(m, x, 30, rng);
  for (std::size_t k = 0; k < a.size(); ++k) {
    EXPECT_EQ(table_of(m, m.Bdd_and(a[k], b[k]), kVars), ta[k] & tb[k]) << k;
    EXPECT_EQ(table_of(m, m.Bdd_or(a[k], b[k]), kVars), ta[k] | tb[k]) << k;
    EXPECT_EQ(table_of(m, m.Bdd_xor(a[k], b[k]), kVars), ta[k] ^ tb[k]) << k;
    // canonical as before: the same function is the same handle
    EXPECT_EQ(from_table(m, ta[k], kVars), a[k]) << k;
  }
  // the new nodes take ids beyond every id given before the collection
  EXPECT_GT(m.next_global_id, highest_id);
  std::set<int> ids;
  for (auto& e : *m.node_map) EXPECT_TRUE(ids.insert(e.second->global_id).second);
  EXPECT_EQ(store_problem(m), "");
}

TEST(BddGc, NewNodesTakeNewIds)
{
  bddpp_manager m;
  make_vars(m, kVars);
  const std::uint64_t table = 0x9a3c5f0112345678ULL;
  int first_id;
  {
    bdd f = from_table(m, table, kVars);
    first_id = f.node_ptr->global_id;
  }
  const int next = m.next_global_id;
  m.Bdd_gc();
  EXPECT_EQ(m.next_global_id, next);
  bdd g = from_table(m, table, kVars);
  EXPECT_NE(g.node_ptr->global_id, first_id);
  EXPECT_GE(g.node_ptr->global_id, next);
  EXPECT_EQ(table_of(m, g, kVars), table);
}

TEST(BddGc, HeldNodesAndTheirSupportsStay)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, kVars);
  bdd f = m.Bdd_and(x[1], m.Bdd_or(x[3], x[5]));
  bdd g = m.Bdd_xor(x[0], x[2]);
  const std::set<long> support_f = m.set_of_id_depend_on(f);
  const std::set<long> support_g = m.set_of_id_depend_on(g);
  {
    bdd h = m.Bdd_and(m.Bdd_or(x[4], x[0]), m.Bdd_xor(x[2], x[3]));
    EXPECT_EQ(m.set_of_id_depend_on(h).size(), 4u);
  }
  const std::size_t sets_before = m.supports->distinct_sets();
  m.Bdd_gc();
  EXPECT_LT(m.supports->distinct_sets(), sets_before);
  EXPECT_EQ(m.set_of_id_depend_on(f), support_f);
  EXPECT_EQ(m.set_of_id_depend_on(g), support_g);
  EXPECT_EQ(m.set_of_id_depend_on(m.Bdd_and(f, g)), (std::set<long>{0, 1, 2, 3, 5}));
}

TEST(BddGc, EverythingHeldMeansNothingFreed)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, kVars);
  std::mt19937_64 rng(3);
  std::vector<bdd> all = random_functions(m, x, 25, rng);
  // every node of the table is below some handle
  std::vector<bdd> every;
  for (auto& e : *m.node_map) every.push_back(bdd(&m, 1, e.second));
  const std::size_t before = m.node_map->size();
  m.Bdd_gc();
  EXPECT_EQ(m.node_map->size(), before);
  EXPECT_EQ(m.gc_freed_nodes, 0u);
}

TEST(BddGc, VariableAndAssociationNodesStayWithoutHandles)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, 3);
  bdd_node* associated;
  {
    bdd d = m.Bdd_or(x[1], x[2]);
    associated = d.node_ptr;
    m.assoc_nodes[0] = associated;
  }
  x.clear();
  m.Bdd_gc();
  const std::set<const bdd_node*> nodes = table_nodes(m);
  for (int id = 0; id < 3; ++id) EXPECT_EQ(nodes.count(m.var_nodes[id]), 1u) << id;
  EXPECT_EQ(nodes.count(associated), 1u);
  std::vector<int> values(3, 2);
  values[1] = 0;
  values[2] = 1;
  EXPECT_EQ(m.Bdd_eval_for_literal(bdd(&m, 1, associated), values.data()), 1);
  values[2] = 0;
  EXPECT_EQ(m.Bdd_eval_for_literal(bdd(&m, 1, associated), values.data()), 0);
}

TEST(BddGc, CountsOfKeptChildrenLoseTheFreedParents)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, 3);
  bdd child = m.Bdd_or(x[1], x[2]);
  const int refs = child.node_ptr->refs;
  {
    bdd p1 = m.Bdd_and(x[0], child);
    bdd p2 = m.Bdd_or(x[0], child);
    EXPECT_GT(child.node_ptr->refs, refs);
  }
  m.Bdd_gc();
  // each freed parent held one count; the handle and the bookkeeping stay
  EXPECT_GE(child.node_ptr->refs, child.node_ptr->handles);
  EXPECT_EQ(child.node_ptr->handles, 1);
  EXPECT_LE(child.node_ptr->refs, refs + 2);
}
