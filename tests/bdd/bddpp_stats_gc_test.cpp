// After a collection: the statistics of what is left, and the definitions
// of the association table, which no handle holds.
#include "bdd/bddpp.h"
#include "bdd/bddpp_unique_table.h"
#include "tests/bdd/stats_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace stats_test;

TEST(BddStats, NothingUselessIsLeftAfterACollection)
{
  bddpp_manager m;
  const std::vector<bdd> kept = mixed_workload(m);
  const std::size_t before = m.node_map->size();
  m.Bdd_gc();
  const stats_text s = stats_of(m);
  EXPECT_EQ(s.useless, 0);
  check_sums(s);
  EXPECT_EQ(s.counts.size(), m.node_map->size());
  EXPECT_LT(m.node_map->size(), before);
  // the functions still held are intact
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_TRUE(m.Bdd_is_correct(kept[i])) << i;
}

TEST(BddAssoc, DefinitionsSurviveACollection)
{
  bddpp_manager m;
  bdd a = m.New_var_last("a"), b = m.New_var_last("b"), c = m.New_var_last("c");
  bdd d = m.New_var_last("d");
  // definitions whose nodes only the table holds once the handles are gone
  m.Bdd_assoc_bdd_to_var(m.Parse_expression("a xor b xor not c", nullptr, nullptr), d);
  m.Bdd_assoc_bdd_to_var(m.Parse_expression("not (a and b)", nullptr, nullptr), c);
  m.Bdd_gc();
  int loop = 99;
  bdd want_d = m.Parse_expression("a xor b xor (a and b)", nullptr, nullptr);
  EXPECT_EQ(m.Bdd_follow_assoc(d, &loop), want_d);
  EXPECT_EQ(loop, -1);
  EXPECT_EQ(m.Bdd_follow_assoc(c, &loop), m.Bdd_not(m.Bdd_and(a, b)));
  EXPECT_EQ(loop, -1);
}

}  // namespace
