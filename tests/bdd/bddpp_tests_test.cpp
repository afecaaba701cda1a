/*
 * Checks the manager's single-function queries on a fixture of four variables and the two
 * constants: cofactors and top variable, one satisfying cube, cube, support and literal tests,
 * node counts, implication and exclusion. Each test builds its functions from the fixture's
 * variables with the manager's operators and compares handles for equality. Cases that only print
 * to stderr are captured and their text compared exactly. Cases that end the process go through
 * death tests that expect exit code 1.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bdd/bddpp.h"
#include "tests/bdd/bddcore_support.h"

using namespace bddcore_test;

namespace {

// Fresh manager per test; SetUp fills x with variables 0 to 3 before any test body runs.
struct Tests : testing::Test {
  bddpp_manager m;
  std::vector<bdd> x;
  bdd one, zero;
  void SetUp() override
  {
    x = make_vars(m, 4);
    one = m.Bdd_one();
    zero = m.Bdd_zero();
  }
};

}  // namespace

TEST_F(Tests, CofactorsAndTopVariable)
{
  // On a constant both cofactors come back as one, even for zero.
  for (const bdd& c : {one, zero}) {
    EXPECT_EQ(m.Bdd_then(c), one);
    EXPECT_EQ(m.Bdd_else(c), one);
  }
  const bdd f = m.Bdd_and(m.Bdd_not(x[0]), x[1]);
  EXPECT_EQ(m.Bdd_if(f), x[0]);
  EXPECT_EQ(m.Bdd_then(f), zero);
  EXPECT_EQ(m.Bdd_else(f), x[1]);
  const bdd g = m.Bdd_not(m.Bdd_or(x[1], x[3]));
  EXPECT_EQ(m.Bdd_if(g), x[1]);
  EXPECT_EQ(m.Bdd_then(g), zero);
  EXPECT_EQ(m.Bdd_else(g), m.Bdd_not(x[3]));

  testing::internal::CaptureStderr();
  // A constant has no top variable: Bdd_if reports index -1 and returns zero.
  EXPECT_EQ(m.Bdd_if(one), zero);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\ncalling bddpp_manager::Bdd_if() with bdd index= -1 :out of range!\n");
}

TEST_F(Tests, SatisfyingCubeTakesTheThenBranchFirst)
{
  struct row {
    bdd f, want;
    const char* what;
  } rows[] = {
      {m.Bdd_or(x[0], x[1]), x[0], "x0 OR x1"},
      {m.Bdd_and(m.Bdd_not(x[0]), x[1]), m.Bdd_and(m.Bdd_not(x[0]), x[1]), "NOT x0 AND x1"},
      {m.Bdd_not(m.Bdd_and(x[0], x[1])), m.Bdd_and(x[0], m.Bdd_not(x[1])), "NAND"},
      {m.Bdd_xor(x[1], x[3]), m.Bdd_and(x[1], m.Bdd_not(x[3])), "XOR"},
      {one, one, "1"},
      {zero, one, "0 gives 1 as well"},
  };
  // The cube follows the then branch wherever it can reach one, so x0 OR x1 gives x0 alone and
  // NAND gives x0.!x1; zero has no such path and still gives one.
  for (const row& r : rows) EXPECT_EQ(m.Bdd_satisfy(r.f), r.want) << r.what;
}

// Bdd_satisfy must give the cube, and create the nodes, that the literal
// vector of Bdd_OneSat turned back into a cube gives.
TEST(TestsSatisfy, SameCubesAndNodesAsTheLiteralVectorRoute)
{
  // Two managers built the same way, so that each route's node creation can be compared
  // separately.
  bddpp_manager a, b;
  make_vars(a, 5);
  make_vars(b, 5);
  for (std::uint64_t t : {0x6996966996696996ULL, 0x0123456789abcdefULL, 0xfedcba9876543210ULL,
                          0x8000000000000001ULL, 0x00000000ffff0000ULL}) {
    // Only the low 32 bits are used: a five-variable truth table has 2^5 = 32 rows.
    const bdd fa = from_table(a, t & 0xffffffffULL, 5);
    const bdd fb = from_table(b, t & 0xffffffffULL, 5);
    const bdd ca = a.Bdd_satisfy(fa);
    // Entries for variables off the path keep this initial value.
    std::vector<int> v(5, 2);
    b.Bdd_OneSat(fb.node_ptr, fb.link, v.data());
    const bdd cb = b.Literals_to_bdd(v.data());
    EXPECT_EQ(ca.node_ptr->global_id, cb.node_ptr->global_id);
    EXPECT_EQ(ca.link, cb.link);
    EXPECT_EQ(a.Bdd_imply(ca, fa), 1);
  }
  // Equal stores mean both routes created the same nodes, not only equal cubes.
  EXPECT_EQ(store_of(a), store_of(b));
}

TEST_F(Tests, OneSatWritesOnlyThePath)
{
  std::vector<int> v(4, 9);
  // Only x1 lies on the path, so only v[1] changes.
  EXPECT_EQ(m.Bdd_OneSat(m.Bdd_or(x[1], x[2]).node_ptr, 1, v.data()), 1);
  EXPECT_EQ(v, std::vector<int>({9, 1, 9, 9}));
  std::vector<int> w(4, 9);
  // The constant node with link -1 returns 0 and leaves every entry as it was.
  EXPECT_EQ(m.Bdd_OneSat(m.node_one, -1, w.data()), 0);
  EXPECT_EQ(w, std::vector<int>(4, 9));
  EXPECT_EXIT(m.Bdd_satisfy(bdd()), testing::ExitedWithCode(1),
              "ERROR: call bddpp_manager::Bdd_OneSat\\(\\) with null reference");
}

TEST_F(Tests, CubeTest)
{
  struct row {
    bdd f;
    int want;
  } rows[] = {
      {zero, 1},
      {one, 1},
      {m.Bdd_not(x[2]), 1},
      {m.Bdd_and(x[0], m.Bdd_not(x[1])), 1},
      {m.Bdd_and(m.Bdd_and(x[3], m.Bdd_not(x[0])), x[2]), 1},
      {m.Bdd_or(x[0], x[1]), 0},
      {m.Bdd_xor(x[0], x[1]), 0},
      {m.Bdd_not(m.Bdd_and(x[0], x[1])), 0},
  };
  int i = 0;
  for (const row& r : rows) EXPECT_EQ(m.Bdd_is_cube(r.f), r.want) << i++;
}

TEST_F(Tests, DependenceAndSupport)
{
  const bdd xy = m.Bdd_and(x[0], x[1]);
  EXPECT_EQ(m.Bdd_depends_on(xy, x[1]), 1);
  EXPECT_EQ(m.Bdd_depends_on(x[0], x[1]), 0);
  EXPECT_EQ(m.Bdd_depends_on(x[1], m.Bdd_not(x[1])), 1);
  EXPECT_EQ(m.Bdd_depends_on(one, one), 1);
  EXPECT_EQ(m.Bdd_depends_on(one, x[0]), 0);
  EXPECT_EQ(m.Bdd_depends_on(m.Bdd_or(xy, x[3]), x[2]), 0);

  EXPECT_TRUE(m.set_of_id_depend_on(one).empty());
  const bdd f = m.Bdd_or(xy, m.Bdd_not(x[3]));
  EXPECT_EQ(m.set_of_id_depend_on(f), std::set<long>({0, 1, 3}));
  EXPECT_EQ(m.set_of_index_depend_on(f), std::set<long>({0, 1, 3}));
  // after an insertion ids and indexes part
  bdd w = m.New_var_before(1, "w");
  const bdd g = m.Bdd_and(f, w);
  EXPECT_EQ(m.set_of_id_depend_on(g), std::set<long>({0, 1, 3, 4}));
  EXPECT_EQ(m.set_of_index_depend_on(g), std::set<long>({0, 1, 2, 4}));
}

TEST_F(Tests, ForeignHandlesAreNeverConstantsAndGetMessages)
{
  bddpp_manager other;
  bdd p = other.New_var_last("p");
  const bdd oone = other.Bdd_one();
  // A handle from another manager is never taken as a constant or a variable of this one, and
  // empty handles behave the same.
  EXPECT_EQ(m.Bdd_is_tautology(oone), 0);
  EXPECT_EQ(m.Bdd_is_tautology(oone, 1), 0);
  EXPECT_EQ(m.Bdd_is_one_tautologic(oone), 0);
  EXPECT_EQ(m.Bdd_is_zero_tautologic(other.Bdd_zero()), 0);
  EXPECT_EQ(m.Bdd_is_var(p), 0);
  EXPECT_EQ(m.Bdd_is_tautology(bdd()), 0);
  EXPECT_EQ(m.Bdd_is_var(bdd()), 0);

  testing::internal::CaptureStderr();
  EXPECT_EQ(m.Bdd_depends_on(p, x[0]), 0);
  EXPECT_TRUE(m.set_of_id_depend_on(p).empty());
  EXPECT_TRUE(m.set_of_index_depend_on(bdd()).empty());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error in bddpp_manager::Bdd_node_depends_on():  bad Bdd manager or bdd(s) not "
            "initialized!\n"
            "Warning: call  bddpp_manager::set_of_index_depend_on() with a bad manager\n"
            "Warning: call  bddpp_manager::set_of_index_depend_on() with a bad manager\n");
}

TEST_F(Tests, SizeCountsDistinctNodes)
{
  EXPECT_EQ(m.Bdd_size(one), 1);
  EXPECT_EQ(m.Bdd_size(x[2]), 2);
  EXPECT_EQ(m.Bdd_size(m.Bdd_and(x[0], x[1])), 3);
  bdd p = zero;
  for (int i = 3; i >= 0; --i) p = m.Bdd_xor(x[i], p);
  // Counts include the constant node: x2 is one decision node plus the constant, and the
  // four-variable parity needs only one node per variable plus the constant.
  EXPECT_EQ(m.Bdd_size(p), 5);  // complement edges: one node per variable
  EXPECT_EQ(m.Bdd_node_size(p.node_ptr), 5);
}

TEST_F(Tests, ConstantAndLiteralTests)
{
  // The second argument selects the constant: 0 asks for zero and any other value shown asks for
  // one.
  EXPECT_EQ(m.Bdd_is_tautology(zero, 0), 1);
  EXPECT_EQ(m.Bdd_is_tautology(zero, 1), 0);
  EXPECT_EQ(m.Bdd_is_tautology(one, 5), 1);
  EXPECT_EQ(m.Bdd_is_tautology(one, 0), 0);
  // With no second argument, zero gives 1 and a variable gives 0.
  EXPECT_EQ(m.Bdd_is_tautology(zero), 1);
  EXPECT_EQ(m.Bdd_is_tautology(x[0]), 0);
  EXPECT_EQ(m.Bdd_is_one_tautologic(one), 1);
  EXPECT_EQ(m.Bdd_is_one_tautologic(zero), 0);
  EXPECT_EQ(m.Bdd_is_zero_tautologic(zero), 1);
  EXPECT_EQ(m.Bdd_is_var(x[1]), 1);
  EXPECT_EQ(m.Bdd_is_var(m.Bdd_not(x[1])), 0);
  EXPECT_EQ(m.Bdd_is_negvar(m.Bdd_not(x[1])), 1);
  EXPECT_EQ(m.Bdd_is_negvar(x[1]), 0);
  EXPECT_EQ(m.Bdd_is_var(m.Bdd_and(x[0], x[1])), 0);
  EXPECT_EQ(m.Bdd_is_var(one), 0);
  EXPECT_EQ(m.Bdd_is_negvar(zero), 0);
}

TEST_F(Tests, RelationalTests)
{
  const bdd g = m.Bdd_or(x[1], x[2]);
  EXPECT_EQ(m.Bdd_imply(zero, g), 1);
  EXPECT_EQ(m.Bdd_imply(g, one), 1);
  EXPECT_EQ(m.Bdd_imply(x[1], g), 1);
  EXPECT_EQ(m.Bdd_imply(g, x[1]), 0);
  EXPECT_EQ(m.Bdd_equiv(g, g), 1);
  EXPECT_EQ(m.Bdd_equiv(g, x[1]), 0);
  EXPECT_EQ(m.Bdds_exclude(x[0], m.Bdd_not(x[0])), 1);
  EXPECT_EQ(m.Bdds_excl(x[0], g), 0);
  EXPECT_EQ(m.Bdds_excl(m.Bdd_and(x[0], x[1]), m.Bdd_not(g)), 1);
}

TEST_F(Tests, ReportOnlyOperations)
{
  testing::internal::CaptureStderr();
  m.Bdd_free(x[0]);
  // Neither call changes anything: both only print a line to stderr, and the swap returns zero.
  EXPECT_EQ(m.Bdd_swap_vars(x[0], x[1], x[2]), zero);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "bddpp_manager::Bdd_free() is now became useless\n"
            "bddpp_manager::Bdd_swap_vars(bdd f) A FAIRE\n");
}
