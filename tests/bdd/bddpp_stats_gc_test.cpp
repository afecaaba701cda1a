// The statistics after a collection: what is left is held, and the
// report still adds up.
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

}  // namespace
