// The partition of an input space by a tuple of functions: against the
// split found point by point from the truth tables, on hand cases and
// random tuples, and across collections of the manager that run while the
// partition keeps its sub-results.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/bddpp_partition.h"
#include "tests/bdd/bddcore_support.h"

using namespace bddcore_test;

namespace {

const int kVars = 6;

// value vector (bit i: function i) -> truth table of the points that give it
typedef std::map<std::uint64_t, std::uint64_t> class_map;

// The split read point by point from the functions' truth tables.
class_map brute_force(bddpp_manager& m, const std::vector<const bdd_node*>& nodes)
{
  std::vector<std::uint64_t> tables;
  for (const bdd_node* n : nodes)
    tables.push_back(table_of(m, bdd(&m, 1, const_cast<bdd_node*>(n)), kVars));
  class_map expected;
  for (int point = 0; point < (1 << kVars); point++) {
    std::uint64_t vector = 0;
    for (std::size_t i = 0; i < tables.size(); i++)
      vector |= ((tables[i] >> point) & 1u) << i;
    expected[vector] |= std::uint64_t(1) << point;
  }
  return expected;
}

// The split the partition finds; a value vector met twice fails the test.
class_map split(bddpp_manager& m, bdd_partition& p, const std::vector<const bdd_node*>& nodes)
{
  const std::uint32_t count = p.of(nodes.data(), static_cast<std::uint32_t>(nodes.size()));
  class_map found;
  for (std::uint32_t c = 0; c < count; c++) {
    const std::uint64_t vector = nodes.empty() ? 0 : p.values(c)[0];
    EXPECT_EQ(found.count(vector), 0u) << "two classes with the value vector " << vector;
    found[vector] = table_of(m, p.condition(c), kVars);
  }
  return found;
}

std::vector<const bdd_node*> nodes_of(const std::vector<bdd>& functions)
{
  std::vector<const bdd_node*> nodes;
  for (const bdd& f : functions) nodes.push_back(f.node_ptr);
  return nodes;
}

// A random function that reads only the variables at `reads` (a mask).
std::uint64_t random_table(std::mt19937_64& rng, unsigned reads)
{
  const std::uint64_t bits = rng();
  std::uint64_t table = 0;
  for (int point = 0; point < (1 << kVars); point++)
    table |= ((bits >> (point & reads)) & 1u) << point;
  return table;
}

TEST(BddPartition, HandCasesMatchTheTruthTables)
{
  struct hand_case {
    const char* name;
    std::function<std::vector<bdd>(bddpp_manager&, const std::vector<bdd>&)> functions;
    std::size_t classes;
  };
  const std::vector<hand_case> cases = {
      {"no function", [](bddpp_manager&, const std::vector<bdd>&) { return std::vector<bdd>{}; },
       1},
      {"the constant 1",
       [](bddpp_manager& m, const std::vector<bdd>&) { return std::vector<bdd>{m.Bdd_one()}; }, 1},
      {"a variable beside the terminal",
       [](bddpp_manager& m, const std::vector<bdd>& x) {
         return std::vector<bdd>{m.Bdd_one(), x[3]};
       },
       2},
      // a complement has the same node: the node twice, two classes, not four
      {"a function and its complement",
       [](bddpp_manager& m, const std::vector<bdd>& x) {
         const bdd f = m.Bdd_xor(x[0], m.Bdd_and(x[2], x[5]));
         return std::vector<bdd>{f, m.Bdd_not(f)};
       },
       2},
      {"shared nodes",
       [](bddpp_manager& m, const std::vector<bdd>& x) {
         const bdd low = m.Bdd_and(x[4], x[5]);
         return std::vector<bdd>{low, m.Bdd_or(x[1], low), m.Bdd_and(x[0], m.Bdd_or(x[1], low))};
       },
       5},
      {"disjoint supports",
       [](bddpp_manager& m, const std::vector<bdd>& x) {
         return std::vector<bdd>{m.Bdd_xor(x[0], x[1]), m.Bdd_and(x[4], x[5])};
       },
       4},
  };
  for (const hand_case& c : cases) {
    SCOPED_TRACE(c.name);
    bddpp_manager m;
    const std::vector<bdd> x = make_vars(m, kVars);
    const std::vector<bdd> functions = c.functions(m, x);
    const std::vector<const bdd_node*> nodes = nodes_of(functions);
    bdd_partition p(&m);
    const class_map found = split(m, p, nodes);
    EXPECT_EQ(found.size(), c.classes);
    EXPECT_EQ(found, brute_force(m, nodes));
    // asked again: from the memo, the same
    EXPECT_EQ(split(m, p, nodes), found);
  }
}

// Many tuples through one partition, so that later ones meet the sub-tuples
// of earlier ones in the memo and the nodes made before.
TEST(BddPartition, RandomTuplesMatchTheTruthTables)
{
  std::mt19937_64 rng(39);
  bddpp_manager m;
  make_vars(m, kVars);
  bdd_partition p(&m);
  std::vector<bdd> pool;
  for (int i = 0; i < 24; i++)
    pool.push_back(from_table(m, random_table(rng, static_cast<unsigned>(rng() % 64)), kVars));
  for (int round = 0; round < 300; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<bdd> functions;
    const int k = 1 + static_cast<int>(rng() % 7);
    for (int i = 0; i < k; i++) functions.push_back(pool[rng() % pool.size()]);
    const std::vector<const bdd_node*> nodes = nodes_of(functions);
    ASSERT_EQ(split(m, p, nodes), brute_force(m, nodes));
    if (round % 50 == 49) p.forget_results();
  }
}

// A collection runs while the partition keeps conditions and sub-results
// that no handle holds; new functions may then take the freed nodes'
// addresses. The partition must give the right split before and after.
TEST(BddPartition, StaysRightAcrossCollections)
{
  std::mt19937_64 rng(7);
  bddpp_manager m;
  make_vars(m, kVars);
  bdd_partition p(&m);
  for (int round = 0; round < 20; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<bdd> functions;
    for (int i = 0; i < 4; i++) functions.push_back(from_table(m, random_table(rng, 63), kVars));
    const std::vector<const bdd_node*> nodes = nodes_of(functions);
    const class_map expected = brute_force(m, nodes);
    ASSERT_EQ(split(m, p, nodes), expected);
    // the conditions just made are held by nothing: the collection frees them
    const std::uint64_t freed = m.gc_freed_nodes;
    m.Bdd_gc();
    EXPECT_GT(m.gc_freed_nodes, freed);
    ASSERT_EQ(split(m, p, nodes), expected);
    EXPECT_GT(p.kept_size(), 0u);
    functions.clear();
    m.Bdd_gc();
  }
}

TEST(BddPartition, SeveralPartitionsOfOneManagerAllForget)
{
  bddpp_manager m;
  const std::vector<bdd> x = make_vars(m, kVars);
  const std::vector<bdd> functions = {m.Bdd_xor(x[0], x[3]), m.Bdd_or(x[1], x[2])};
  const std::vector<const bdd_node*> nodes = nodes_of(functions);
  auto first = std::make_unique<bdd_partition>(&m);
  bdd_partition second(&m);
  const class_map expected = brute_force(m, nodes);
  EXPECT_EQ(split(m, *first, nodes), expected);
  EXPECT_EQ(split(m, second, nodes), expected);
  first.reset();  // leaves the manager's list
  m.Bdd_gc();
  EXPECT_EQ(second.kept_size(), 0u);
  EXPECT_EQ(split(m, second, nodes), expected);
}

TEST(BddPartition, MayOutliveItsManager)
{
  auto m = std::make_unique<bddpp_manager>();
  auto p = std::make_unique<bdd_partition>(m.get());
  {
    const std::vector<bdd> x = make_vars(*m, 2);
    const bdd_node* node = x[0].node_ptr;
    EXPECT_EQ(p->of(&node, 1), 2u);
  }
  m.reset();
  p.reset();  // must not reach the manager
}

}  // namespace
