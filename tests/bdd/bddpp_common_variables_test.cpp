// exists_common_variables, which every Bdd_reduce asks first, against the
// intersection of the two supports; the warning for a foreign handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bdd/bddpp.h"
#include "tests/bdd/bddcore_support.h"

using namespace bddcore_test;

TEST(CommonVariables, AgreesWithTheIntersectionOfTheSupports)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, 6);
  std::mt19937_64 rng(17);
  std::vector<bdd> fs{m.Bdd_one(),     m.Bdd_zero(),          x[0],
                      m.Bdd_not(x[5]), m.Bdd_and(x[0], x[1]), m.Bdd_and(x[4], m.Bdd_not(x[5]))};
  // functions over a few variables only, so that disjoint supports are common
  for (int k = 0; k < 40; ++k) {
    bdd f = from_table(m, rng(), 6);
    for (int v = 0; v < 6; ++v)
      if (rng() % 2) f = m.Bdd_exist(f, x[v]);
    fs.push_back(f);
  }
  int both = 0;
  int neither = 0;
  for (bdd& f : fs) {
    for (bdd& g : fs) {
      std::set<long> a = m.set_of_id_depend_on(f);
      std::set<long> b = m.set_of_id_depend_on(g);
      std::vector<long> common;
      std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
      const int want = common.empty() ? 0 : 1;
      EXPECT_EQ(m.exists_common_variables(f, g), want);
      (want ? both : neither)++;
    }
  }
  EXPECT_GT(both, 0);
  EXPECT_GT(neither, 0);
}

TEST(CommonVariables, AForeignHandleWarnsAndSharesNothing)
{
  bddpp_manager m;
  bddpp_manager other;
  std::vector<bdd> x = make_vars(m, 2);
  std::vector<bdd> y = make_vars(other, 2);
  bdd f = x[0];
  bdd g = y[0];
  bdd empty;
  testing::internal::CaptureStderr();
  EXPECT_EQ(m.exists_common_variables(f, g), 0);
  EXPECT_EQ(m.exists_common_variables(empty, f), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("bad manager"), std::string::npos);
  // the reduction then leaves the function as it is
  EXPECT_EQ(m.Bdd_reduce(f, m.Bdd_one()), f);
}

// Supports, whether merged from known children or found by a walk, are the
// variables the function depends on, read from its truth table.
TEST(CommonVariables, SupportsAreTheVariablesTheTableDependsOn)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, 6);
  std::mt19937_64 rng(23);
  auto semantic = [&](bdd f) {
    const std::uint64_t t = table_of(m, f, 6);
    std::set<long> ids;
    for (int v = 0; v < 6; ++v)
      for (std::uint64_t i = 0; i < 64; ++i)
        if (((t >> i) & 1u) != ((t >> (i ^ (std::uint64_t(1) << v))) & 1u)) {
          ids.insert(m.Id_var_by_bdd(x[v]));
          break;
        }
    return ids;
  };
  std::vector<bdd> known;
  for (int k = 0; k < 30; ++k) {
    bdd f = from_table(m, rng(), 6);
    for (int v = 0; v < 6; ++v)
      if (rng() % 3 == 0) f = m.Bdd_exist(f, x[v]);
    // asked at once: found by a walk over nodes without known supports
    EXPECT_EQ(m.set_of_id_depend_on(f), semantic(f));
    known.push_back(f);
  }
  // new nodes over operands whose supports are known
  for (std::size_t k = 0; k + 1 < known.size(); ++k) {
    const bdd g = m.Bdd_and(known[k], m.Bdd_not(known[k + 1]));
    const bdd h = m.Bdd_or(g, x[k % 6]);
    EXPECT_EQ(m.set_of_id_depend_on(h), semantic(h));
    EXPECT_EQ(m.set_of_id_depend_on(g), semantic(g));
  }
}
