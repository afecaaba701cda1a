// Restriction, quantification, composition, renaming and widening.
#include "bdd/bddpp.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A manager with a, b, c (indices 0, 1, 2) and every function of them, f[t]
// having truth table t (bit p for a = p&1, b = p>>1&1, c = p>>2&1).
struct three_vars {
  // Declared first, so the manager is built before the handles below and destroyed after them,
  // since members are destroyed in reverse order.
  std::unique_ptr<bddpp_manager> m{new bddpp_manager()};
  bdd a, b, c;
  std::vector<bdd> f;

  three_vars()
  {
    // Each New_var_last call appends a variable, so a, b and c get indices 0, 1 and 2, matching
    // the bit layout of the tables.
    a = m->New_var_last("a");
    b = m->New_var_last("b");
    c = m->New_var_last("c");
    // Builds f[t] as the OR of the minterms whose bit is set in t. For example, t = 0x80 keeps
    // only p = 7, so f[0x80] is a.b.c, and t = 0 stays Bdd_zero.
    for (int t = 0; t < 256; t++) {
      bdd r = m->Bdd_zero();
      for (int p = 0; p < 8; p++) {
        if (((t >> p) & 1) == 0) continue;
        int v[3] = {p & 1, (p >> 1) & 1, (p >> 2) & 1};
        r = m->Bdd_or(r, m->Literals_to_bdd(v));
      }
      f.push_back(r);
    }
  }

  // truth table of g read back point by point
  int table(const bdd& g)
  {
    // Evaluates g at all 8 full assignments. Since every variable is given, a result of 2 is
    // rejected and only 1 sets the bit.
    int t = 0;
    for (int p = 0; p < 8; p++) {
      int v[3] = {p & 1, (p >> 1) & 1, (p >> 2) & 1};
      int r = m->Bdd_eval_for_literal(g, v);
      EXPECT_NE(r, 2);
      if (r == 1) t |= 1 << p;
    }
    return t;
  }
};

// table of g with variable number k (0 a, 1 b, 2 c) fixed to value
int fix(int t, int k, int value)
{
  // Output bit p is input bit q, where q is p with bit k forced to value. For example, fix(0xaa,
  // 0, 1) reads only odd q, which are all set in 0xaa, giving 0xff, while fix(0xaa, 0, 0) gives 0.
  int r = 0;
  for (int p = 0; p < 8; p++) {
    int q = value ? (p | (1 << k)) : (p & ~(1 << k));
    if ((t >> q) & 1) r |= 1 << p;
  }
  return r;
}

TEST(BddFunctions, FixtureTablesReadBack)
{
  three_vars t;
  // Every function must read back as its own index; the tests below rely on this to compare
  // results against f[table].
  for (int i = 0; i < 256; i++) ASSERT_EQ(t.table(t.f[i]), i);
}

// ---------------------------------------------------------------------------
// Restriction
// ---------------------------------------------------------------------------

TEST(BddRestriction, CubeReduceAgreesWithEveryFunctionAndLiteral)
{
  three_vars t;
  bdd vars[3] = {t.a, t.b, t.c};
  for (int i = 0; i < 256; i++) {
    for (int k = 0; k < 3; k++) {
      // Restricting by a positive literal must give the cofactor with that variable set to 1, and
      // by a negative literal the cofactor with it set to 0.
      EXPECT_EQ(t.m->Bdd_cube_reduce(t.f[i], vars[k]), t.f[fix(i, k, 1)]) << i << " " << k;
      EXPECT_EQ(t.m->Bdd_cube_reduce(t.f[i], t.m->Bdd_not(vars[k])), t.f[fix(i, k, 0)])
          << i << " " << k;
    }
    // A two-literal cube must act like both single restrictions applied in turn.
    bdd cube = t.m->Bdd_and(t.a, t.m->Bdd_not(t.c));
    EXPECT_EQ(t.m->Bdd_cube_reduce(t.f[i], cube), t.f[fix(fix(i, 0, 1), 2, 0)]) << i;
  }
}

TEST(BddRestriction, CubeContradictingTheFunctionGivesZero)
{
  three_vars t;
  bdd f = t.m->Bdd_and(t.a, t.b);
  // The cube !a.c forces a to 0, so a.b becomes 0 and its complement becomes 1.
  EXPECT_EQ(t.m->Bdd_cube_reduce(f, t.m->Bdd_and(t.m->Bdd_not(t.a), t.c)), t.m->Bdd_zero());
  EXPECT_EQ(t.m->Bdd_cube_reduce(t.m->Bdd_not(f), t.m->Bdd_and(t.m->Bdd_not(t.a), t.c)),
            t.m->Bdd_one());
}

TEST(BddRestriction, ConstantCubesAndFreeVectorLeaveTheFunction)
{
  three_vars t;
  bdd f = t.f[0x6a];
  EXPECT_EQ(t.m->Bdd_cube_reduce(f, t.m->Bdd_zero()), f);
  EXPECT_EQ(t.m->Bdd_cube_reduce(f, t.m->Bdd_one()), f);
  int before = t.m->next_global_id;
  int free_vector[3] = {2, 2, 2};
  int out = 1;
  bdd_node* n = t.m->Bdd_cube_reduce(f.link_type(), f.node(), free_vector, out);
  EXPECT_EQ(n, f.node());
  EXPECT_EQ(out, f.link_type());
  EXPECT_EQ(t.m->next_global_id, before);
}

TEST(BddRestriction, VectorFixingZGivesTheVariableY)
{
  bddpp_manager m;
  bdd x = m.New_var_last("x");
  bdd y = m.New_var_last("y");
  bdd z = m.New_var_last("z");
  bdd f = m.Bdd_or(m.Bdd_and(x, m.Bdd_and(y, z)), m.Bdd_and(m.Bdd_not(x), y));
  // Only z is fixed, to 1. Then x.y.z + !x.y becomes x.y + !x.y, which is y.
  int values[3] = {2, 2, 1};
  int out = 1;
  bdd_node* n = m.Bdd_cube_reduce(f.link_type(), f.node(), values, out);
  EXPECT_EQ(bdd(&m, out, n), y);
}

TEST(BddRestriction, ReduceByCareFunction)
{
  three_vars t;
  bdd f = t.f[0x96];
  EXPECT_EQ(t.m->Bdd_reduce(f, t.m->Bdd_one()), f);
  EXPECT_EQ(t.m->Bdd_reduce(f, t.m->Bdd_zero()), f);
  bdd ab = t.m->Bdd_and(t.a, t.b);
  // a.b and c share no variable, so the care function leaves a.b as it is.
  EXPECT_EQ(t.m->Bdd_reduce(ab, t.c), ab);  // no common variable
  EXPECT_EQ(t.m->Bdd_reduce(t.a, t.m->Bdd_or(t.a, t.b)), t.m->Bdd_zero());
  EXPECT_EQ(t.m->Bdd_reduce(t.m->Bdd_or(t.a, t.c), t.m->Bdd_or(t.a, t.b)), t.c);
  // A cube as care acts as a restriction: a = 1 and c = 0 turn a.b into b.
  EXPECT_EQ(t.m->Bdd_reduce(ab, t.m->Bdd_and(t.a, t.m->Bdd_not(t.c))), t.b);  // a cube
}

TEST(BddRestrictionDeathTest, EmptyFunctionOrCubeEnds)
{
  three_vars t;
  // A null handle in either argument ends the process with code 1. The parentheses are escaped
  // because the message is matched as a regular expression.
  EXPECT_EXIT(t.m->Bdd_cube_reduce(bdd(), t.a), ::testing::ExitedWithCode(1),
              "Error in Bdd_cube_reduce\\(\\): bdd has a Null pointer!");
  EXPECT_EXIT(t.m->Bdd_cube_reduce(t.a, bdd()), ::testing::ExitedWithCode(1),
              "Error in Bdd_cube_reduce\\(\\): assertion has a Null pointer!");
}

// ---------------------------------------------------------------------------
// Quantification
// ---------------------------------------------------------------------------

TEST(BddQuantification, ExistAndForallAgreeWithEveryFunction)
{
  three_vars t;
  bdd vars[3] = {t.a, t.b, t.c};
  for (int i = 0; i < 256; i++) {
    for (int k = 0; k < 3; k++) {
      // Existential quantification is the OR of the two cofactors and universal quantification is
      // their AND. For example, i = 0x80 and k = 0 give hi = 0xc0 and lo = 0, so exist yields b.c
      // and forall yields 0.
      int hi = fix(i, k, 1), lo = fix(i, k, 0);
      EXPECT_EQ(t.m->Bdd_exist(t.f[i], vars[k]), t.f[hi | lo]) << i << " " << k;
      // A negative literal names the same variable, so it must quantify exactly as the positive
      // one does.
      EXPECT_EQ(t.m->Bdd_exist(t.f[i], t.m->Bdd_not(vars[k])), t.f[hi | lo]) << i << " " << k;
      EXPECT_EQ(t.m->Bdd_forall(t.f[i], vars[k]), t.f[hi & lo]) << i << " " << k;
    }
  }
}

TEST(BddQuantification, AbsentVariableOrNonLiteralLeavesTheFunction)
{
  three_vars t;
  bdd ab = t.m->Bdd_and(t.a, t.b);
  // The id counter must not move while c is absent from a.b, while the argument is a product
  // rather than a literal, or while it is the constant one.
  int before = t.m->next_global_id;
  EXPECT_EQ(t.m->Bdd_exist(ab, t.c), ab);
  EXPECT_EQ(t.m->Bdd_forall(ab, t.m->Bdd_not(t.c)), ab);
  EXPECT_EQ(t.m->Bdd_exist(ab, ab), ab);
  EXPECT_EQ(t.m->Bdd_forall(ab, t.m->Bdd_one()), ab);
  EXPECT_EQ(t.m->next_global_id, before);
  // Here the variable is present, so quantifying !a from a.b gives b, and forall a of a + b gives
  // b.
  EXPECT_EQ(t.m->Bdd_exist(ab, t.m->Bdd_not(t.a)), t.b);
  EXPECT_EQ(t.m->Bdd_forall(t.m->Bdd_or(t.a, t.b), t.a), t.b);
}

TEST(BddQuantification, KeepFirstVariablesQuantifiesTheTail)
{
  three_vars t;
  bdd vars[3] = {t.a, t.b, t.c};
  for (int i = 0; i < 256; i++) {
    // n runs past the 3 variables, to 4, so that keeping more variables than exist is shown to
    // leave f.
    for (long n = 0; n <= 4; n++) {
      bdd want = t.f[i];
      for (long k = n; k < 3; k++) want = t.m->Bdd_exist(want, vars[k]);
      EXPECT_EQ(t.m->Bdd_keep_first_variables(t.f[i], n), want) << i << " " << n;
    }
  }
  EXPECT_EQ(t.m->Bdd_keep_first_variables(t.m->Bdd_zero(), 2), t.m->Bdd_zero());
  // c has index 2, so keeping no variables quantifies c away and leaves 1.
  EXPECT_EQ(t.m->Bdd_keep_first_variables(t.c, 0), t.m->Bdd_one());
}

// ---------------------------------------------------------------------------
// Composition and renaming
// ---------------------------------------------------------------------------

TEST(BddComposition, SubstitutionAgreesWithEveryFunction)
{
  three_vars t;
  bdd vars[3] = {t.a, t.b, t.c};
  // Under the fixture's bit layout, 0xaa is a and 0x0f is !c. The list also includes both
  // constants.
  const int g_tables[] = {0x00, 0xff, 0xaa, 0x0f, 0x96, 0xe8};
  for (int i = 0; i < 256; i++) {
    for (int k = 0; k < 3; k++) {
      for (int g : g_tables) {
        int want = 0;
        for (int p = 0; p < 8; p++) {
          int gv = (g >> p) & 1;
          // At each point p, the value of g replaces variable k before f's table is read at the
          // resulting point q.
          int q = gv ? (p | (1 << k)) : (p & ~(1 << k));
          if ((i >> q) & 1) want |= 1 << p;
        }
        EXPECT_EQ(t.m->Bdd_compose(t.f[i], vars[k], t.f[g]), t.f[want])
            << i << " " << k << " " << g;
      }
    }
  }
}

TEST(BddComposition, VariableByItselfAndByConstants)
{
  three_vars t;
  bdd f = t.f[0x6c];
  EXPECT_EQ(t.m->Bdd_compose(f, t.b, t.b), f);
  // Substituting a constant must match restriction by the literal of that polarity.
  EXPECT_EQ(t.m->Bdd_compose(f, t.b, t.m->Bdd_one()), t.m->Bdd_cube_reduce(f, t.b));
  EXPECT_EQ(t.m->Bdd_compose(f, t.b, t.m->Bdd_zero()), t.m->Bdd_cube_reduce(f, t.m->Bdd_not(t.b)));
  // Putting b in place of a turns a.b into b.b, which is b.
  EXPECT_EQ(t.m->Bdd_compose(t.m->Bdd_and(t.a, t.b), t.a, t.b), t.b);
  EXPECT_EQ(t.m->Bdd_compose(t.m->Bdd_one(), t.a, t.b), t.m->Bdd_one());
}

TEST(BddComposition, NonVariableGivesWarningAndZero)
{
  three_vars t;
  bdd ab = t.m->Bdd_and(t.a, t.b);
  ::testing::internal::CaptureStderr();
  bdd r1 = t.m->Bdd_compose(ab, t.m->Bdd_not(t.a), t.c);
  bdd r2 = t.m->Bdd_compose(ab, ab, t.c);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(r1, t.m->Bdd_zero());
  EXPECT_EQ(r2, t.m->Bdd_zero());
  const std::string line =
      "Warning in bddpp_manager::Bdd_compose(): second parametre is not a variable!\n";
  EXPECT_EQ(err, line + line);
}

TEST(BddRenaming, ReplaceVarsSwapsAndMerges)
{
  three_vars t;
  long swap_ab[3] = {1, 0, 2};
  bdd f = t.m->Bdd_and(t.a, t.m->Bdd_not(t.b));
  EXPECT_EQ(t.m->Bdd_replace_vars(f, swap_ab), t.m->Bdd_and(t.b, t.m->Bdd_not(t.a)));
  long all_to_c[3] = {2, 2, 2};
  // Mapping a and b both onto c turns a xor b into c xor c, which is 0, and turns a.b into c.
  EXPECT_EQ(t.m->Bdd_replace_vars(t.m->Bdd_xor(t.a, t.b), all_to_c), t.m->Bdd_zero());
  EXPECT_EQ(t.m->Bdd_replace_vars(t.m->Bdd_and(t.a, t.b), all_to_c), t.c);
  long reverse[3] = {2, 1, 0};
  for (int i = 0; i < 256; i++) {
    int want = 0;
    for (int p = 0; p < 8; p++) {
      // q is p with bits 0 and 2 swapped, because the table exchanges a and c. For example, p = 1
      // (only a set) reads bit 4 of i.
      int q = ((p & 1) << 2) | (p & 2) | ((p >> 2) & 1);
      if ((i >> q) & 1) want |= 1 << p;
    }
    EXPECT_EQ(t.m->Bdd_replace_vars(t.f[i], reverse), t.f[want]) << i;
  }
  EXPECT_EQ(t.m->Bdd_replace_vars(t.m->Bdd_zero(), reverse), t.m->Bdd_zero());
}

// ---------------------------------------------------------------------------
// Widening against a forbidden set
// ---------------------------------------------------------------------------

TEST(BddWidening, SimplifyDropsVariablesWhileDisjoint)
{
  three_vars t;
  bdd ab = t.m->Bdd_and(t.a, t.b);
  // The result widens a.b to a, which still avoids !a.
  EXPECT_EQ(t.m->Bdd_simplify(ab, t.m->Bdd_not(t.a)), t.a);
  EXPECT_EQ(t.m->Bdd_simplify(t.a, t.a), t.a);
  EXPECT_EQ(t.m->Bdd_simplify(t.m->Bdd_one(), t.a), t.m->Bdd_one());
  EXPECT_EQ(t.m->Bdd_simplify2(ab, t.m->Bdd_not(t.a)), t.a);
  EXPECT_EQ(t.m->Bdd_simplify2(t.m->Bdd_zero(), t.a), t.m->Bdd_zero());
}

TEST(BddWidening, WidenedFunctionsContainFAndAvoidG)
{
  three_vars t;
  for (int i = 1; i < 256; i += 7) {
    for (int g = 1; g < 256; g += 11) {
      // Pairs with overlapping tables are skipped, since a result cannot contain f and still avoid
      // g when they share a point.
      if (i & g) continue;  // only disjoint pairs keep the promise
      for (int which = 0; which < 3; which++) {
        bdd r = which == 0   ? t.m->Bdd_simplify(t.f[i], t.f[g])
                : which == 1 ? t.m->Bdd_simplify2(t.f[i], t.f[g])
                             : t.m->Bdd_simplify3(t.f[i], t.f[g], 2);
        int rt = t.table(r);
        // The result's table must include every bit of i and none of g.
        EXPECT_EQ(rt & i, i) << which << " " << i << " " << g;
        EXPECT_EQ(rt & g, 0) << which << " " << i << " " << g;
      }
    }
  }
  // f = a.b + !a.c avoiding !b.!c: both primes widen to b and c
  bdd f = t.m->Bdd_or(t.m->Bdd_and(t.a, t.b), t.m->Bdd_and(t.m->Bdd_not(t.a), t.c));
  bdd g = t.m->Bdd_and(t.m->Bdd_not(t.b), t.m->Bdd_not(t.c));
  EXPECT_EQ(t.m->Bdd_simplify3(f, g, 0), t.m->Bdd_or(t.b, t.c));
}

// ---------------------------------------------------------------------------
// The per-call tables give the plain recursion's results and nodes
// ---------------------------------------------------------------------------

// The recursions as written without a table, on the public operations.
bdd plain_keep(bddpp_manager* m, bdd f, long n)
{
  // For a constant, the result keeps f's link type on node_one.
  if (m->Bdd_is_tautology(f)) return bdd(m, f.link_type(), m->node_one);
  long k = f.node()->var_index();
  // A non-constant BDD is satisfiable, so quantifying all of its variables from index n on gives
  // 1.
  if (!(k < n)) return m->Bdd_one();
  bdd t = plain_keep(m, m->Bdd_then(f), n);
  bdd e = plain_keep(m, m->Bdd_else(f), n);
  return m->Bdd_ite(+1, k, t, e);
}

bdd plain_compose(bddpp_manager* m, bdd f, long xi, bdd g)
{
  if (m->Bdd_is_tautology(f)) return f;
  // The order of the two recursive calls fixes the order in which new nodes get ids, and the twin
  // test compares those ids.
  bdd t = plain_compose(m, m->Bdd_then(f), xi, g);
  bdd e = plain_compose(m, m->Bdd_else(f), xi, g);
  long k = f.node()->var_index();
  return k == xi ? m->Bdd_ite(g, t, e) : m->Bdd_ite(+1, k, t, e);
}

bdd plain_replace(bddpp_manager* m, bdd f, long* table)
{
  if (m->Bdd_is_tautology(f)) return f;
  // The else branch is rebuilt before the then branch here, unlike in the other plain recursions.
  // The twin test expects the engine to create nodes in this same order.
  bdd y = m->Bdd_var_by_index(table[f.node()->var_index()]);
  bdd e = plain_replace(m, m->Bdd_else(f), table);
  bdd t = plain_replace(m, m->Bdd_then(f), table);
  return m->Bdd_ite(y, t, e);
}

bdd_node* plain_restrict(bddpp_manager* m, int l, bdd_node* n, int* values, int& out)
{
  // out is set first so that reaching node_one reports the accumulated link type l.
  out = l;
  if (n == m->node_one) return n;
  long k = n->var_index();
  if (values[k] == 1) return plain_restrict(m, l, n->then_node, values, out);
  // Any value other than 1 or 2 follows the else edge, multiplying in that edge's link type.
  if (values[k] != 2) return plain_restrict(m, l * n->else_link_type, n->else_node, values, out);
  int tl = 1, el = 1;
  bdd_node* t = plain_restrict(m, l, n->then_node, values, tl);
  bdd_node* e = plain_restrict(m, l * n->else_link_type, n->else_node, values, el);
  // When both branches give the same node with the same link type, no node is made for k.
  if (t == e && tl == el) {
    out = tl;
    return t;
  }
  out = 1;
  return m->Find_or_create_bdd_node(k, tl, el, t, e, out);
}

// Two managers that went through the same steps: same nodes, same ids.
struct twin_managers {
  std::unique_ptr<bddpp_manager> m[2];
  std::vector<bdd> f[2];
  static const int kVars = 8;

  twin_managers()
  {
    for (int s = 0; s < 2; s++) {
      m[s].reset(new bddpp_manager());
      std::vector<bdd> pool;
      for (int v = 0; v < kVars; v++) pool.push_back(m[s]->New_var_last("x" + std::to_string(v)));
      // Each manager reseeds with the same value, so both draw the same sequence and perform
      // identical operations.
      std::mt19937 rng(12345);
      for (int step = 0; step < 60; step++) {
        bdd p = pool[rng() % pool.size()], q = pool[rng() % pool.size()],
            r = pool[rng() % pool.size()];
        switch (rng() % 4) {
          case 0:
            pool.push_back(m[s]->Bdd_and(p, m[s]->Bdd_not(q)));
            break;
          case 1:
            pool.push_back(m[s]->Bdd_or(p, q));
            break;
          case 2:
            pool.push_back(m[s]->Bdd_xor(p, q));
            break;
          default:
            pool.push_back(m[s]->Bdd_ite(p, q, r));
            break;
        }
      }
      // Only the 60 built functions are kept as test inputs, not the bare variables.
      f[s].assign(pool.begin() + kVars, pool.end());
    }
  }

  void expect_same(const bdd& got, const bdd& want, const std::string& what)
  {
    // ASSERT returns at once on a null node, so the lines below never dereference it.
    ASSERT_NE(got.node(), nullptr) << what;
    EXPECT_EQ(got.node()->global_id, want.node()->global_id) << what;
    EXPECT_EQ(got.link_type(), want.link_type()) << what;
    // Equal id counters show that both routes created the same number of nodes.
    EXPECT_EQ(m[0]->next_global_id, m[1]->next_global_id) << what;
  }
};

TEST(BddPerCallTables, SameResultsAndNodesAsThePlainRecursion)
{
  twin_managers w;
  for (size_t i = 0; i < w.f[0].size(); i++) {
    std::string at = " on function " + std::to_string(i);
    for (long n = 0; n <= twin_managers::kVars; n += 3)
      w.expect_same(w.m[0]->Bdd_keep_first_variables(w.f[0][i], n),
                    plain_keep(w.m[1].get(), w.f[1][i], n), "keep" + at);
    // The substituted function is picked by the same index in both managers, so both sides compose
    // the same function.
    bdd g0 = w.f[0][(i * 7 + 3) % w.f[0].size()], g1 = w.f[1][(i * 7 + 3) % w.f[1].size()];
    w.expect_same(w.m[0]->Bdd_compose(w.f[0][i], w.m[0]->Bdd_var_by_index(2), g0),
                  plain_compose(w.m[1].get(), w.f[1][i], 2, g1), "compose" + at);
    long table[twin_managers::kVars] = {7, 6, 5, 4, 3, 2, 1, 0};
    w.expect_same(w.m[0]->Bdd_replace_vars(w.f[0][i], table),
                  plain_replace(w.m[1].get(), w.f[1][i], table), "replace" + at);
    // Fixes x1 = 1, x3 = 0 and x6 = 1, and leaves the rest free.
    int values[twin_managers::kVars] = {2, 1, 2, 0, 2, 2, 1, 2};
    int out0 = 1, out1 = 1;
    bdd_node* n0 = w.m[0]->Bdd_cube_reduce(w.f[0][i].link_type(), w.f[0][i].node(), values, out0);
    bdd_node* n1 =
        plain_restrict(w.m[1].get(), w.f[1][i].link_type(), w.f[1][i].node(), values, out1);
    w.expect_same(bdd(w.m[0].get(), out0, n0), bdd(w.m[1].get(), out1, n1), "restrict" + at);
  }
}

// The parity of 40 variables has 2^40 paths: walked path by path none of
// these would end.
TEST(BddPerCallTables, SharedGraphsAreWalkedOncePerNode)
{
  bddpp_manager m;
  std::vector<bdd> x;
  bdd parity = m.Bdd_zero();
  for (int i = 0; i < 40; i++) {
    x.push_back(m.New_var_last("x" + std::to_string(i)));
    parity = m.Bdd_xor(parity, x.back());
  }
  bdd tail = m.Bdd_zero();
  // tail is the parity of x2 through x39.
  for (int i = 2; i < 40; i++) tail = m.Bdd_xor(tail, x[static_cast<size_t>(i)]);
  // Parity depends on every variable, so quantifying the last 20 gives 1.
  EXPECT_EQ(m.Bdd_keep_first_variables(parity, 20), m.Bdd_one());
  // Putting x1 in place of x0 gives x1 xor x1, which cancels and leaves tail.
  EXPECT_EQ(m.Bdd_compose(parity, x[0], x[1]), tail);
  std::vector<long> identity(40);
  for (long i = 0; i < 40; i++) identity[static_cast<size_t>(i)] = i;
  EXPECT_EQ(m.Bdd_replace_vars(parity, identity.data()), parity);
  std::vector<int> values(40, 2);
  values[0] = 1;
  values[1] = 0;
  int out = 1;
  bdd_node* n = m.Bdd_cube_reduce(parity.link_type(), parity.node(), values.data(), out);
  // With x0 = 1 and x1 = 0, the parity becomes 1 xor tail, which is not tail.
  EXPECT_EQ(bdd(&m, out * 1, n), m.Bdd_not(tail));
  EXPECT_EQ(m.Bdd_exist(parity, x[39]), m.Bdd_one());
}

TEST(BddPerCallTablesDeathTest, EmptyFunctionEnds)
{
  three_vars t;
  long table[3] = {0, 1, 2};
  // Each operation that uses per-call tables must stop with code 1 when given a null handle.
  EXPECT_EXIT(t.m->Bdd_keep_first_variables(bdd(), 1), ::testing::ExitedWithCode(1),
              "ERROR: call bddpp_manager::Bdd_keep_first_variables\\(\\) with null reference");
  EXPECT_EXIT(t.m->Bdd_compose(bdd(), t.a, t.b), ::testing::ExitedWithCode(1),
              "ERROR: call bddpp_manager::Bdd_compose\\(\\) with null reference");
  EXPECT_EXIT(t.m->Bdd_replace_vars(bdd(), table), ::testing::ExitedWithCode(1),
              "ERROR: call bddpp_manager::Bdd_replace_vars\\(\\) with null reference");
}

}  // namespace
