/*
 * Exercises literal vectors, where entry i is 0 for a negative literal of variable i, 1 for a
 * positive one and 2 for an absent one. Bdd_to_literals writes the vector of one path of f,
 * Literals_to_bdd builds the cube of a vector, and Bdd_eval_for_literal evaluates f under a
 * partial vector. Known rows, brute force over random five-variable functions and chains of
 * hundreds of variables check them. Death tests cover constant 1 and a node from another manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bdd/bddpp.h"
#include "tests/bdd/bddcore_support.h"

using namespace bddcore_test;

namespace {

// Fixture with four variables at indices 0 to 3.
struct Cubes : testing::Test {
  bddpp_manager m;
  std::vector<bdd> x;
  void SetUp() override { x = make_vars(m, 4); }
  std::vector<int> literals(bdd f)
  {
    // Prefilled with 7, so any entry the call leaves unwritten would show as 7 in the comparison.
    std::vector<int> v(m.var_number, 7);
    m.Bdd_to_literals(f, v.data());
    return v;
  }
  bdd cube(std::vector<int> v) { return m.Literals_to_bdd(v.data()); }
};

}  // namespace

TEST_F(Cubes, LiteralVectorsOfCubesAndNonCubes)
{
  const bdd nx1 = m.Bdd_not(x[1]);
  // For a non-cube the vector follows one path to 1: for x0 XOR x2 it is x0 = 1, x2 = 0. Constant
  // 0 gives all 2.
  struct row {
    bdd f;
    std::vector<int> want;
    const char* what;
  } rows[] = {
      {m.Bdd_zero(), {2, 2, 2, 2}, "0"},
      {x[2], {2, 2, 1, 2}, "x2"},
      {m.Bdd_not(x[3]), {2, 2, 2, 0}, "NOT x3"},
      {m.Bdd_and(x[0], nx1), {1, 0, 2, 2}, "x0 AND NOT x1"},
      {m.Bdd_and(m.Bdd_and(x[3], x[0]), nx1), {1, 0, 2, 1}, "x3 AND x0 AND NOT x1"},
      {m.Bdd_or(x[0], x[1]), {0, 1, 2, 2}, "x0 OR x1: the then child is 1, so the else edge"},
      {m.Bdd_xor(x[0], x[2]), {1, 2, 0, 2}, "x0 XOR x2"},
      {m.Bdd_not(m.Bdd_and(x[0], x[1])), {1, 0, 2, 2}, "NOT (x0 AND x1)"},
  };
  for (const row& r : rows) EXPECT_EQ(literals(r.f), r.want) << r.what;
  // the path of a non-cube is a cube that implies it
  for (const row& r : rows) {
    // Constant 0 is skipped because its all-2 vector is the cube 1, which does not imply 0.
    if (r.f == m.Bdd_zero()) continue;
    EXPECT_EQ(m.Bdd_imply(cube(r.want), r.f), 1) << r.what;
  }
}

TEST_F(Cubes, CubesGoBackAndForth)
{
  EXPECT_EQ(cube({2, 2, 2, 2}), m.Bdd_one());
  EXPECT_EQ(cube({1, 0, 2, 1}), m.Bdd_and(m.Bdd_and(x[0], m.Bdd_not(x[1])), x[3]));
  // entries other than 0 and 1 add nothing
  EXPECT_EQ(cube({3, -1, 1, 2}), x[2]);
  // These are the 27 vectors with x1 absent. Only all-2 gives 1, and it is skipped because the
  // literals of constant 1 end the program.
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      for (int c = 0; c < 3; ++c) {
        const std::vector<int> v{a, 2, b, c};
        const bdd f = cube(v);
        if (f == m.Bdd_one()) continue;
        EXPECT_EQ(literals(f), v);
        EXPECT_EQ(m.Bdd_is_cube(f), 1);
      }
}

TEST_F(Cubes, LiteralsOfTheConstantZeroAndOfAnEmptyHandle)
{
  // The vector of 0 is all 2 and goes back to the cube 1. An empty handle prints a warning and
  // still overwrites the prefilled 7s with 2.
  EXPECT_EQ(cube(literals(m.Bdd_zero())), m.Bdd_one());
  testing::internal::CaptureStderr();
  EXPECT_EQ(literals(bdd()), std::vector<int>({2, 2, 2, 2}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: bddpp_manager::Bdd_node_to_literals() call with a NULL bdd node !\n");
}

TEST_F(Cubes, LiteralsOfTheConstantOneEndTheProgram)
{
  std::vector<int> v(4);
  EXPECT_EXIT(m.Bdd_to_literals(m.Bdd_one(), v.data()), testing::ExitedWithCode(1),
              "ERROR in  bddpp_manager::Bdd_node_to_literals\\(\\) :\nconstant 1 is not a literal "
              "...\n");
}

// The result is 0 or 1 when every assignment fitting the vector gives that value, and 2 when both
// values occur. Entries other than 0, 1 and 2, such as -1 and 3, are read as 0.
TEST_F(Cubes, ThreeValuedEvaluation)
{
  const bdd xy = m.Bdd_and(x[0], x[1]);
  const bdd f = m.Bdd_and(x[0], m.Bdd_or(x[1], x[2]));
  struct row {
    bdd f;
    std::vector<int> values;
    int want;
    const char* what;
  } rows[] = {
      {xy, {0, 2, 2, 2}, 0, "x AND y, x = 0"},
      {xy, {1, 2, 2, 2}, 2, "x AND y, x = 1"},
      {xy, {1, 1, 2, 2}, 1, "x AND y, both 1"},
      {m.Bdd_not(xy), {1, 2, 2, 2}, 2, "NOT (x AND y), x = 1"},
      {m.Bdd_not(xy), {0, 2, 2, 2}, 1, "NOT (x AND y), x = 0"},
      {f, {1, 2, 1, 2}, 1, "both branches of y give 1"},
      {f, {1, 2, 2, 2}, 2, "y and z free"},
      {f, {1, -1, 1, 2}, 1, "-1 reads as 0"},
      {f, {1, 3, 0, 2}, 0, "3 reads as 0"},
      {m.Bdd_or(x[1], m.Bdd_not(x[1])), {2, 2, 2, 2}, 1, "constant"},
      {m.Bdd_xor(x[0], x[3]), {2, 2, 2, 1}, 2, "xor with one side free"},
      {m.Bdd_or(m.Bdd_and(x[0], x[3]), m.Bdd_and(m.Bdd_not(x[0]), x[3])),
       {2, 2, 2, 0},
       0,
       "x3 reached on both sides"},
      {m.Bdd_zero(), {2, 2, 2, 2}, 0, "0"},
  };
  for (const row& r : rows) {
    std::vector<int> v = r.values;
    EXPECT_EQ(m.Bdd_eval_for_literal(r.f, v.data()), r.want) << r.what;
    EXPECT_EQ(v, r.values) << "the vector is read only";
  }
}

// Against brute force on random functions of five variables: the
// three-valued value under every partial vector, and the path cube.
TEST(CubesRandom, EvaluationAndLiteralsAgreeWithBruteForce)
{
  // An xorshift generator with a fixed seed, so every run draws the same tables.
  bddpp_manager m;
  make_vars(m, 5);
  std::uint64_t seed = 12345;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  for (int round = 0; round < 60; ++round) {
    const std::uint32_t table = static_cast<std::uint32_t>(next());
    const bdd f = from_table(m, table, 5);
    for (int p = 0; p < 243; ++p) {  // every vector over {0, 1, 2}
      std::vector<int> v(5);
      // p is read in base 3: p = 5 gives v = {2, 1, 0, 0, 0}.
      for (int k = 0, q = p; k < 5; ++k, q /= 3) v[k] = q % 3;
      bool any0 = false, any1 = false;
      // Brute force over the 32 assignments: i fits when it agrees with every entry that is not 2,
      // and any0 and any1 record the values seen among those that fit.
      for (unsigned i = 0; i < 32; ++i) {
        bool fits = true;
        for (int k = 0; k < 5; ++k)
          if (v[k] != 2 && static_cast<int>((i >> k) & 1u) != v[k]) fits = false;
        if (!fits) continue;
        if ((table >> i) & 1u)
          any1 = true;
        else
          any0 = true;
      }
      const int want = any0 && any1 ? 2 : (any1 ? 1 : 0);
      ASSERT_EQ(m.Bdd_eval_for_literal(f, v.data()), want) << table << " at " << p;
    }
    // Constant tables are skipped: 1 has no literal vector, and the all-2 vector of 0 does not
    // imply 0.
    if (table == 0 || table == 0xffffffffu) continue;
    std::vector<int> lits(5);
    m.Bdd_to_literals(f, lits.data());
    const bdd c = m.Literals_to_bdd(lits.data());
    EXPECT_EQ(m.Bdd_is_cube(c), 1);
    EXPECT_EQ(m.Bdd_imply(c, f), 1) << table;
    // Bdd_satisfy must also give a cube that implies f.
    const bdd s = m.Bdd_satisfy(f);
    EXPECT_EQ(m.Bdd_is_cube(s), 1);
    EXPECT_EQ(m.Bdd_imply(s, f), 1) << table;
  }
}

TEST(CubesLarge, EvaluationWithManyFreeVariablesVisitsSharedNodesOnce)
{
  // parity of 200 variables: 2^200 paths, 400 nodes
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, 200);
  bdd p = m.Bdd_zero();
  for (int i = 199; i >= 0; --i) p = m.Bdd_xor(x[i], p);
  std::vector<int> v(200, 2);
  EXPECT_EQ(m.Bdd_eval_for_literal(p, v.data()), 2);
  // Every third variable is 1: indices 0, 3, ..., 198 give 67 ones, so the parity is 1.
  for (int i = 0; i < 200; ++i) v[i] = i % 3 == 0 ? 1 : 0;
  int ones = 0;
  for (int i = 0; i < 200; ++i) ones += v[i];
  EXPECT_EQ(m.Bdd_eval_for_literal(p, v.data()), ones % 2);
  // a function that is decided although most variables are free
  const bdd q = m.Bdd_or(p, m.Bdd_not(p));
  EXPECT_EQ(q, m.Bdd_one());
  // (x0 AND x1) OR (NOT x0 AND x1 AND p) under x1 = 0, everything else free
  const bdd r = m.Bdd_or(m.Bdd_and(x[0], x[1]), m.Bdd_and(m.Bdd_not(x[0]), m.Bdd_and(x[1], p)));
  std::fill(v.begin(), v.end(), 2);
  v[1] = 0;
  // x1 = 0 kills both products, so r is 0 although 199 variables are free.
  EXPECT_EQ(m.Bdd_eval_for_literal(r, v.data()), 0);
  v[1] = 1;
  // With x1 = 1 and x0 free, r picks between 1 and p, and p is undecided, so the result is 2.
  // Fixing x0 = 1 then gives 1.
  EXPECT_EQ(m.Bdd_eval_for_literal(r, v.data()), 2);
  v[0] = 1;
  EXPECT_EQ(m.Bdd_eval_for_literal(r, v.data()), 1);
}

// A wide cube is a chain of one node per literal: made from a literal
// vector, it costs that many new nodes; found as a path, none.
TEST(CubesLarge, WideCubesMakeOneNodePerLiteral)
{
  const int n = 300;
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, n);
  std::vector<int> v(n);
  int literals = 0;
  for (int i = 0; i < n; ++i) {
    // An index i with i % 3 == 2 is absent, and the rest take i % 2. That makes 200 of the 300
    // entries literals, so 199 new nodes are expected.
    v[i] = i % 3 == 2 ? 2 : i % 2;
    literals += v[i] != 2;
  }
  const int before = m.next_global_id;
  const bdd c = m.Literals_to_bdd(v.data());
  EXPECT_EQ(m.next_global_id - before, literals - 1);  // the lowest literal is a variable node
  EXPECT_EQ(m.Bdd_is_cube(c), 1);
  std::vector<int> back(n, 7);
  m.Bdd_to_literals(c, back.data());
  EXPECT_EQ(back, v);

  // its only path is itself: found without a node made on the way
  const int at = m.next_global_id;
  EXPECT_EQ(m.Bdd_satisfy(c), c);
  EXPECT_EQ(m.next_global_id, at);
  // with one more literal below the path
  const bdd d = m.Bdd_and(x[n - 1], c);
  const int from = m.next_global_id;
  EXPECT_EQ(m.Bdd_satisfy(d), d);
  EXPECT_EQ(m.next_global_id, from);
}

TEST(CubesDeath, EvaluationOfAForeignNodeEndsTheProgram)
{
  // m has one variable, while the node is index 2 of another manager, so evaluation exits with
  // code 1.
  bddpp_manager m;
  make_vars(m, 1);
  bddpp_manager other;
  make_vars(other, 3);
  std::vector<int> v(3, 1);
  EXPECT_EXIT(m.Bdd_eval_for_literal(other.Bdd_var_by_index(2), v.data()),
              testing::ExitedWithCode(1),
              "error in bddpp_manager::Bdd_eval\\(\\): unknown bdd type");
}
