// Reductions by the same cube in a row reuse its literal vector; the reuse
// must never outlive a change of the cube's link, of the node behind the
// address, or of the variable order.
#include <gtest/gtest.h>

#include <vector>

#include "bdd/bddpp.h"
#include "tests/bdd/bddcore_support.h"

using namespace bddcore_test;

TEST(CubeReduceReuse, ALiteralAndItsNegationShareTheNode)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, 3);
  const bdd f = m.Bdd_or(m.Bdd_and(x[0], x[1]), m.Bdd_and(m.Bdd_not(x[0]), x[2]));
  EXPECT_EQ(m.Bdd_cube_reduce(f, x[0]), x[1]);
  EXPECT_EQ(m.Bdd_cube_reduce(f, m.Bdd_not(x[0])), x[2]);
  EXPECT_EQ(m.Bdd_cube_reduce(f, x[0]), x[1]);
}

TEST(CubeReduceReuse, ANewVariableBeforeTheCubeMovesItsLiterals)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, 3);
  const bdd cube = m.Bdd_and(x[1], m.Bdd_not(x[2]));
  const bdd f = m.Bdd_or(m.Bdd_and(x[0], x[1]), x[2]);
  EXPECT_EQ(m.Bdd_reduce(f, cube), x[0]);
  // every index from 0 on moves up by one
  const bdd y = m.New_var_before(0, "y");
  ASSERT_EQ(m.Index_var_by_bdd(x[1]), 2);
  const bdd g = m.Bdd_or(m.Bdd_and(y, x[2]), m.Bdd_and(x[0], x[1]));
  EXPECT_EQ(m.Bdd_reduce(g, cube), x[0]);
  EXPECT_EQ(m.Bdd_reduce(m.Bdd_or(g, x[2]), cube), x[0]);
}

TEST(CubeReduceReuse, EveryCubeOfAStateSpaceInTurn)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, 4);
  // f = x0 xor x1 xor x2 xor x3, reduced by every cube of x0..x2
  bdd f = x[0];
  for (int i = 1; i < 4; ++i) f = m.Bdd_xor(f, x[i]);
  for (int a = 0; a < 8; ++a) {
    bdd cube = m.Bdd_one();
    int parity = 0;
    for (int i = 0; i < 3; ++i) {
      const bool one = (a >> i) & 1;
      parity ^= one;
      cube = m.Bdd_and(cube, one ? x[i] : m.Bdd_not(x[i]));
    }
    const bdd want = parity ? m.Bdd_not(x[3]) : x[3];
    EXPECT_EQ(m.Bdd_reduce(f, cube), want) << "cube " << a;
    EXPECT_EQ(m.Bdd_reduce(m.Bdd_not(f), cube), m.Bdd_not(want)) << "cube " << a;
  }
}
