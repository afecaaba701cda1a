// Questions on the variables of a function, minterms and truth tables.
#include "bdd/bddpp.h"
#include "tests/bdd/abc_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Minterm(k, n, vars) uses bit i of k for vars[i]: 5 = 101b gives a·!b·c, and 2 over two variables
// gives !a·b. n = 0 gives one, and a negative number gives zero.
TEST(BddMinterm, BitsOfTheNumberPickTheLiterals)
{
  abc t;
  bddpp_manager* m = t.m.get();
  bdd vars[3] = {t.a, t.b, t.c};
  EXPECT_EQ(m->Minterm(-1, 3, vars), m->Bdd_zero());
  EXPECT_EQ(m->Minterm(0, 0, vars), m->Bdd_one());
  EXPECT_EQ(m->Minterm(5, 3, vars), m->Bdd_and(t.a, m->Bdd_and(m->Bdd_not(t.b), t.c)));
  EXPECT_EQ(m->Minterm(2, 2, vars), m->Bdd_and(m->Bdd_not(t.a), t.b));
  // any functions may stand in vars
  bdd fs[2] = {m->Bdd_or(t.a, t.b), t.c};
  EXPECT_EQ(m->Minterm(1, 2, fs), m->Bdd_and(m->Bdd_or(t.a, t.b), m->Bdd_not(t.c)));
}

// Each of the 256 functions is built as an OR of the minterms whose bits are set and read back
// both ways. Entry p of each table must match bit p. The 'x' after eight cells checks that nothing
// is written past 2^n entries.
TEST(BddTruthTable, EveryFunctionOfThreeVariables)
{
  abc t;
  bddpp_manager* m = t.m.get();
  bdd vars[3] = {t.a, t.b, t.c};
  for (int table = 0; table < 256; table++) {
    bdd f = m->Bdd_zero();
    for (int p = 0; p < 8; p++)
      if ((table >> p) & 1) f = m->Bdd_or(f, m->Minterm(p, 3, vars));
    char out[9];
    out[8] = 'x';
    m->Truth_table(f, 3, vars, out);
    bdd cells[8];
    m->Bdd_truth_table(f, 3, vars, cells);
    for (int p = 0; p < 8; p++) {
      bool one = (table >> p) & 1;
      EXPECT_EQ(out[p], one ? '1' : '0') << table << " " << p;
      EXPECT_EQ(cells[p], one ? m->Bdd_one() : m->Bdd_zero()) << table << " " << p;
    }
    EXPECT_EQ(out[8], 'x');
  }
}

// With c left free, the entries that depend on c print '?' in the char table. The bdd table holds
// the remaining cofactor, c, in those places.
TEST(BddTruthTable, UndecidedEntriesWhenOtherVariablesRemain)
{
  abc t;
  bddpp_manager* m = t.m.get();
  bdd vars[2] = {t.a, t.b};
  char out[5] = "xxxx";
  m->Truth_table(m->Bdd_and(t.a, t.b), 2, vars, out);
  EXPECT_EQ(std::string(out, 4), "0001");
  m->Truth_table(m->Bdd_and(t.a, t.c), 2, vars, out);
  EXPECT_EQ(std::string(out, 4), "0?0?");
  bdd cells[4];
  m->Bdd_truth_table(m->Bdd_and(t.a, t.c), 2, vars, cells);
  EXPECT_EQ(cells[0], m->Bdd_zero());
  EXPECT_EQ(cells[1], t.c);
  EXPECT_EQ(cells[3], t.c);
}

// A variable outside the support, a constant or an out-of-range index gives 0 on all three
// questions. Otherwise the true and false forms follow the values of the variable at which the
// function can be true, so b gives 1,0, not b gives 0,1 and xor gives 1 for both.
TEST(BddVariableTests, AwaitedTrueAndFalse)
{
  abc t;
  bddpp_manager* m = t.m.get();
  bdd nb = m->Bdd_not(t.b);
  bdd f = m->Bdd_and(t.a, t.b);
  struct await_case {
    const char* what;
    bdd f;
    long index;
    int awaited, when_true, when_false;
  };
  const await_case cases[] = {
      {"!b on b", nb, 1, 1, 0, 1},
      {"b on b", t.b, 1, 1, 1, 0},
      {"!b on a", nb, 0, 0, 0, 0},
      {"a.b on a", f, 0, 1, 1, 0},
      {"a^b on b", m->Bdd_xor(t.a, t.b), 1, 1, 1, 1},
      {"1 on a", m->Bdd_one(), 0, 0, 0, 0},
      {"index -1", f, -1, 0, 0, 0},
      {"index 3", f, 3, 0, 0, 0},
  };
  for (const await_case& k : cases) {
    EXPECT_EQ(m->Variable_awaited(k.f, k.index), k.awaited) << k.what;
    EXPECT_EQ(m->Variable_true_awaited(k.f, k.index), k.when_true) << k.what;
    EXPECT_EQ(m->Variable_false_awaited(k.f, k.index), k.when_false) << k.what;
  }
}

// Present_variables overwrites all three 7s with one flag per variable, ordered by index, and w,
// created last, sits at index 0. For w·!y this gives 1,0,1. Variable_awaited also takes an index:
// x is at 1 after the insertion, not 2.
TEST(BddVariableTests, PresentVariablesFlagsTheSupportByIndex)
{
  bddpp_manager m;
  bdd x = m.New_var_last("x");
  bdd y = m.New_var_last("y");
  bdd w = m.New_var_before(0, "w");  // id 2, index 0
  int flags[3] = {7, 7, 7};
  m.Present_variables(m.Bdd_and(w, m.Bdd_not(y)), flags);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(flags[2], 1);
  m.Present_variables(m.Bdd_one(), flags);
  EXPECT_EQ(flags[0] + flags[1] + flags[2], 0);
  EXPECT_EQ(m.Variable_awaited(x, 1), 1);
  EXPECT_EQ(m.Variable_awaited(x, 2), 0);
}

// Bdd_eval reads the vector by index: 1 sets the variable true, 0 false and 2 leaves it free. So
// (a·b)+c with a=1 and c=0 leaves b, and all 2s return f itself.
TEST(BddEval, FixesTheVectorsLiterals)
{
  abc t;
  bddpp_manager* m = t.m.get();
  bdd f = m->Bdd_or(m->Bdd_and(t.a, t.b), t.c);
  int v1[3] = {1, 2, 0};
  EXPECT_EQ(m->Bdd_eval(f, v1), t.b);
  int v2[3] = {0, 2, 2};
  EXPECT_EQ(m->Bdd_eval(f, v2), t.c);
  int v3[3] = {1, 1, 2};
  EXPECT_EQ(m->Bdd_eval(f, v3), m->Bdd_one());
  int v4[3] = {2, 2, 2};
  EXPECT_EQ(m->Bdd_eval(f, v4), f);
}

}  // namespace
