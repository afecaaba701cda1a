/*
 * Checks the manager's connectives, if-then-else and negation against truth tables and against the
 * node store. Reference functions come from from_table, which builds nodes straight through the
 * make-node primitive, so a connective never shapes its own expected value. Equal handles here
 * mean the same node and the same link. next_global_id counts node creations; it is read before
 * and after a step to show that the step created nothing, or a known number of nodes. Other tests
 * run the same workload on two managers, one with the computed table switched off, and pin the
 * order in which compositions create their nodes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/bddpp_unique_table.h"
#include "bdd/bddpp_computed.h"
#include "tests/bdd/bddcore_support.h"

using namespace bddcore_test;

TEST(Connectives, AbsorptionAndComplementCasesCreateNothing)
{
  bddpp_manager m;
  std::vector<bdd> v = make_vars(m, 2);
  const bdd x = v[0];
  const bdd one = m.Bdd_one();
  const bdd zero = m.Bdd_zero();
  const bdd nx = m.Bdd_not(x);
  // Read only after every operand, NOT x included, exists, so any node made by a row below would
  // show up as a changed count.
  const int next = m.next_global_id;
  struct row {
    bdd got, want;
    const char* what;
  } rows[] = {
      {m.Bdd_and(x, one), x, "x AND 1"},
      {m.Bdd_and(one, x), x, "1 AND x"},
      {m.Bdd_and(x, zero), zero, "x AND 0"},
      {m.Bdd_and(zero, x), zero, "0 AND x"},
      {m.Bdd_and(x, x), x, "x AND x"},
      {m.Bdd_and(x, nx), zero, "x AND NOT x"},
      {m.Bdd_and(nx, nx), nx, "NOT x AND NOT x"},
      {m.Bdd_or(x, one), one, "x OR 1"},
      {m.Bdd_or(one, x), one, "1 OR x"},
      {m.Bdd_or(x, zero), x, "x OR 0"},
      {m.Bdd_or(zero, nx), nx, "0 OR NOT x"},
      {m.Bdd_or(x, x), x, "x OR x"},
      {m.Bdd_or(nx, x), one, "NOT x OR x"},
      {m.Bdd_xor(x, x), zero, "x XOR x"},
      {m.Bdd_xnor(x, x), one, "x XNOR x"},
      {m.Bdd_eq(x, nx), zero, "x EQ NOT x"},
      {m.Bdd_implication(zero, x), one, "0 => x"},
      {m.Bdd_implication(x, x), one, "x => x"},
      {m.Bdd_nand(x, nx), one, "x NAND NOT x"},
      {m.Bdd_nor(x, nx), zero, "x NOR NOT x"},
  };
  for (const row& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
  EXPECT_EQ(m.next_global_id, next);
}

TEST(Connectives, ConjunctionOfTwoVariablesMakesOneNode)
{
  bddpp_manager m;
  std::vector<bdd> v = make_vars(m, 2);
  const int next = m.next_global_id;
  const bdd f = m.Bdd_and(v[0], v[1]);
  // One new node, for variable 0: its then edge goes to variable 1's node and its else edge is the
  // complemented edge to the one node, so it reads x0 ? x1 : 0.
  EXPECT_EQ(m.next_global_id, next + 1);
  ASSERT_NE(f.node_ptr, nullptr);
  EXPECT_EQ(f.link, 1);
  EXPECT_EQ(f.node_ptr->var_id, 0);
  EXPECT_EQ(f.node_ptr->then_node, m.var_nodes[1]);
  EXPECT_EQ(f.node_ptr->else_node, m.node_one);
  EXPECT_EQ(f.node_ptr->else_link_type, -1);
  EXPECT_EQ(m.Bdd_and(v[1], v[0]), f);  // again: nothing new
  EXPECT_EQ(m.next_global_id, next + 1);
  const bdd nf = m.Bdd_nand(v[0], v[1]);
  // NAND reuses the AND node and only flips the handle's link to -1. De Morgan's form below lands
  // on that same handle.
  EXPECT_EQ(nf.node_ptr, f.node_ptr);
  EXPECT_EQ(nf.link, -1);
  EXPECT_EQ(m.Bdd_or(m.Bdd_not(v[0]), m.Bdd_not(v[1])), nf);  // De Morgan, same node
}

TEST(Connectives, IfThenElseForms)
{
  bddpp_manager m;
  std::vector<bdd> v = make_vars(m, 3);
  const bdd g = m.Bdd_and(v[1], v[2]);
  const bdd h = m.Bdd_or(v[1], m.Bdd_not(v[2]));
  EXPECT_EQ(m.Bdd_ite(m.Bdd_one(), g, h), g);
  EXPECT_EQ(m.Bdd_ite(m.Bdd_zero(), g, h), h);
  // In the index form the first argument is a polarity and the second a variable index; -1 means
  // no variable, so the polarity alone picks g or h. Here polarity -1 on index 2 gives the
  // condition NOT x2, so the result is ite(NOT x2, 1, 0) = NOT x2.
  EXPECT_EQ(m.Bdd_ite(-1, 2, m.Bdd_one(), m.Bdd_zero()), m.Bdd_not(v[2]));
  EXPECT_EQ(m.Bdd_ite(+1, -1, g, h), g);
  EXPECT_EQ(m.Bdd_ite(-1, -1, g, h), h);
  const bdd ite = m.Bdd_ite(v[0], g, h);
  EXPECT_EQ(m.Bdd_then(ite), g);
  EXPECT_EQ(m.Bdd_else(ite), h);
  EXPECT_EQ(m.Bdd_ite(+1, 0, g, h), ite);
}

TEST(Connectives, NegationOfTheEmptyHandleAndDup)
{
  bddpp_manager m;
  std::vector<bdd> v = make_vars(m, 1);
  // Negating the empty handle gives another empty handle, with link 0 and no node, which now
  // carries this manager.
  const bdd n = m.Bdd_not(bdd());
  EXPECT_EQ(n.manager, &m);
  EXPECT_EQ(n.link, 0);
  EXPECT_EQ(n.node_ptr, nullptr);
  testing::internal::CaptureStderr();
  // Bdd_dup returns the handle unchanged and prints only a warning.
  EXPECT_EQ(m.Bdd_dup(v[0]), v[0]);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: bddpp_manager::Bdd_dup() is became useless ...\n");
}

TEST(ConnectivesDeathTest, NullOperandsEndTheProgram)
{
  bddpp_manager m;
  std::vector<bdd> v = make_vars(m, 1);
  EXPECT_EXIT(m.Bdd_and(v[0], bdd()), testing::ExitedWithCode(1),
              "ERROR: call bddpp_manager::Bdd_and\\(\\) with null reference\nBdd_and\\(.*,.*\\)");
  EXPECT_EXIT(m.Bdd_or(bdd(), v[0]), testing::ExitedWithCode(1),
              "ERROR: call bddpp_manager::Bdd_or\\(\\) with null reference");
  // Index 5 does not exist with one variable. The abnormal index is reported first, and the call
  // then reaches Bdd_and with a null operand, which exits.
  EXPECT_EXIT(m.Bdd_ite(1, 5, v[0], v[0]), testing::ExitedWithCode(1),
              "ERROR: abnormal index in bddpp_manager::Bdd_ite\\(\\)\nERROR: call "
              "bddpp_manager::Bdd_and\\(\\) with null reference");
}

// A node that breaks the order (made by hand: no operation makes one) lets a
// cofactor come back above both operands, which the recursion reports.
TEST(ConnectivesDeathTest, ResultAboveBothOperandsIsAnInternalError)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, 4);
  const bdd a = m.Bdd_and(x[0], x[1]);
  // Hand-built node at index 2 whose two children are the x0 AND x1 node at index 0, above it in
  // the order. ANDing with x3 makes the recursion return a result at index 0, below both operands'
  // indexes 2 and 3, and the program exits with that report.
  bdd_node* bad = new bdd_node(&m, m.next_global_id++, 2, 1, 1, a.node_ptr, a.node_ptr);
  const bdd p(&m, 1, bad);
  EXPECT_EXIT(m.Bdd_and(p, x[3]), testing::ExitedWithCode(1),
              "INTERNAL ERROR in Bdd_and\\(\\): result has an index \\(0\\) less than the operands "
              "\\(2\\) and \\(3\\)!\n\n\nx= \n     if x2 \\(node: 0,index: 2\\)");
  // The same fault reached through OR of complemented handles; the dump then prints each operand
  // behind NOT.
  EXPECT_EXIT(m.Bdd_or(m.Bdd_not(x[3]), m.Bdd_not(p)), testing::ExitedWithCode(1),
              "INTERNAL ERROR in Bdd_or\\(\\): result has an index \\(0\\) less than the operands "
              "\\(3\\) and \\(2\\)!\n\n\nx= NOT\n     x3 \\(node: 0,index: 3\\)\ny=NOT\n");
}

// Every function of three variables, built from its truth table through the
// make-node primitive, against the connectives on every pair.
TEST(Connectives, AllPairsOfThreeVariableFunctionsMatchTheirTruthTables)
{
  bddpp_manager m;
  make_vars(m, 3);
  std::vector<bdd> fn;
  // fn[t] is the function whose truth table is t, so a result is checked by indexing fn with the
  // bitwise result of the operand tables. For example fn[0xF0] is x2 and fn[0xCC] is x1, so their
  // AND must be fn[0xC0].
  for (unsigned t = 0; t < 256; ++t) fn.push_back(from_table(m, t, 3));
  const int next = m.next_global_id;
  for (unsigned a = 0; a < 256; ++a) {
    for (unsigned b = 0; b < 256; ++b) {
      ASSERT_EQ(m.Bdd_and(fn[a], fn[b]), fn[a & b]) << a << " AND " << b;
      ASSERT_EQ(m.Bdd_or(fn[a], fn[b]), fn[a | b]) << a << " OR " << b;
      ASSERT_EQ(m.Bdd_xor(fn[a], fn[b]), fn[a ^ b]) << a << " XOR " << b;
      // ~a sets bits above 7 as well, and the mask keeps the index inside the 256 tables.
      ASSERT_EQ(m.Bdd_implication(fn[a], fn[b]), fn[(~a | b) & 255]) << a << " => " << b;
      // Bdd_equiv returns an int, 1 exactly when the two handles denote the same function.
      ASSERT_EQ(m.Bdd_equiv(fn[a], fn[b]), a == b ? 1 : 0);
    }
    ASSERT_EQ(m.Bdd_not(fn[a]), fn[~a & 255]);
  }
  // Only a sample of triples is tried (c steps by 7, a by 3, b by 5), which keeps the run short.
  for (unsigned c = 0; c < 256; c += 7)
    for (unsigned a = 0; a < 256; a += 3)
      for (unsigned b = 0; b < 256; b += 5)
        ASSERT_EQ(m.Bdd_ite(fn[c], fn[a], fn[b]), fn[(c & a) | (~c & b & 255)]);
  // every result and sub-result is one of the 256 functions already built
  EXPECT_EQ(m.next_global_id, next);
  // 0x96 sets minterms 1, 2, 4 and 7, the odd-parity ones, so this is x0 XOR x1 XOR x2.
  EXPECT_EQ(m.Bdd_is_correct(fn[0x96]), 1);
}

TEST(Connectives, RandomSixVariableFunctionsMatchTheirTruthTables)
{
  bddpp_manager m;
  make_vars(m, 6);
  // A fixed-seed xorshift generator makes the run repeatable. Each draw is a full 64-entry table
  // over six variables, so no mask is needed, even for NOR.
  std::uint64_t seed = 0x9e3779b97f4a7c15ULL;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  for (int i = 0; i < 400; ++i) {
    const std::uint64_t a = next(), b = next(), c = next();
    const bdd fa = from_table(m, a, 6), fb = from_table(m, b, 6), fc = from_table(m, c, 6);
    ASSERT_EQ(m.Bdd_and(fa, fb), from_table(m, a & b, 6));
    ASSERT_EQ(m.Bdd_or(fa, fb), from_table(m, a | b, 6));
    ASSERT_EQ(m.Bdd_xor(fa, fb), from_table(m, a ^ b, 6));
    ASSERT_EQ(m.Bdd_nor(fa, fb), from_table(m, ~(a | b), 6));
    ASSERT_EQ(m.Bdd_ite(fa, fb, fc), from_table(m, (a & b) | (~a & c), 6));
    // Read back by evaluation instead of by building, which also checks table_of against
    // from_table.
    ASSERT_EQ(table_of(m, m.Bdd_and(fa, m.Bdd_not(fb)), 6), a & ~b);
  }
  // After all the random work, every unique-table key still matches its node, children lie deeper
  // in the order, and no node has two equal edges.
  EXPECT_EQ(store_problem(m), "");
}

TEST(Connectives, ResultsBuiltInDifferentOrdersAreEqualHandles)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, 6);
  // (x0 = x3) AND (x1 = x4) AND (x2 = x5), associated three ways
  const bdd e0 = m.Bdd_eq(x[0], x[3]);
  const bdd e1 = m.Bdd_eq(x[1], x[4]);
  const bdd e2 = m.Bdd_eq(x[2], x[5]);
  const bdd left = m.Bdd_and(m.Bdd_and(e0, e1), e2);
  const bdd right = m.Bdd_and(e0, m.Bdd_and(e1, e2));
  // Built through De Morgan, in the reverse order of operands, so the result reaches the same node
  // by a different path.
  const bdd mixed = m.Bdd_not(m.Bdd_or(m.Bdd_not(e2), m.Bdd_or(m.Bdd_not(e1), m.Bdd_not(e0))));
  EXPECT_EQ(left, right);
  EXPECT_EQ(left, mixed);
  std::uint64_t table = 0;
  for (unsigned i = 0; i < 64; ++i) {
    // Bit i is set when bits 0 and 3, 1 and 4, and 2 and 5 of i agree. For example i = 9 (x0 and
    // x3) is set, while i = 1 is not.
    const bool v = (((i >> 0) ^ (i >> 3)) & 1) == 0 && (((i >> 1) ^ (i >> 4)) & 1) == 0 &&
                   (((i >> 2) ^ (i >> 5)) & 1) == 0;
    if (v) table |= std::uint64_t(1) << i;
  }
  EXPECT_EQ(left, from_table(m, table, 6));
}

// The computed table must not change results, the nodes created or their
// creation order.
namespace {

// Makes the same calls in the same order on whichever manager it gets, so two runs can differ only
// in that manager's settings.
void workload(bddpp_manager& m, int n)
{
  // equalities under a bad order: x_i at index i, y_i at index n + i
  std::vector<bdd> v = make_vars(m, 2 * n);
  bdd f = m.Bdd_one();
  for (int i = 0; i < n; ++i) f = m.Bdd_and(f, m.Bdd_eq(v[i], v[n + i]));
  // shared subgraphs met again on many paths
  bdd g = m.Bdd_zero();
  for (int i = 0; i + 1 < 2 * n; ++i) g = m.Bdd_or(g, m.Bdd_and(v[i], v[i + 1]));
  const bdd h = m.Bdd_xor(f, g);
  m.Bdd_ite(h, f, m.Bdd_not(g));
  m.Bdd_and(m.Bdd_or(f, v[0]), m.Bdd_or(g, m.Bdd_not(v[2 * n - 1])));
  // a variable inserted in the middle of the order, then more work over it
  const bdd w = m.New_var_before(n, "w");
  const bdd fw = m.Bdd_and(f, m.Bdd_xor(w, v[n]));
  m.Bdd_or(m.Bdd_and(fw, g), m.Bdd_and(m.Bdd_not(w), h));
  m.Bdd_and(f, g);
}

}  // namespace

TEST(Connectives, CachedAndPlainRecursionCreateTheSameNodesInTheSameOrder)
{
  bddpp_manager cached;
  bddpp_manager plain;
  // With the computed table off, every call recurses in full. The two stores must still match row
  // for row, global ids included.
  plain.computed->enabled = false;
  workload(cached, 7);
  workload(plain, 7);
  // More than 500 creations show that the comparison covers real work.
  EXPECT_GT(cached.next_global_id, 500);
  EXPECT_EQ(cached.next_global_id, plain.next_global_id);
  EXPECT_EQ(store_of(cached), store_of(plain));
  EXPECT_EQ(store_problem(cached), "");
}

// The compositions run their steps in a fixed order, which fixes the global
// ids of the nodes they create.
TEST(Connectives, CompositionsCreateTheirNodesInTheirStepOrder)
{
  bddpp_manager m;
  std::vector<bdd> v = make_vars(m, 3);  // global ids 2, 3, 4
  const bdd r = m.Bdd_xor(v[0], v[1]);
  // x AND NOT y first, then NOT x AND y, then their disjunction
  ASSERT_EQ(m.next_global_id, 8);
  // Global id to node, so each composition step can be found by its creation number.
  std::map<int, bdd_node*> by_gid;
  for (auto& e : *m.node_map) by_gid[e.second->global_id] = e.second;
  EXPECT_EQ(by_gid[5]->then_node, m.var_nodes[1]);
  EXPECT_EQ(by_gid[5]->else_node, m.node_one);
  EXPECT_EQ(by_gid[6]->then_node, m.node_one);
  EXPECT_EQ(by_gid[6]->else_node, m.var_nodes[1]);
  EXPECT_EQ(r.node_ptr, by_gid[7]);

  const bdd i = m.Bdd_ite(v[0], v[1], v[2]);
  // x AND y (new), then NOT x AND z (new), then the disjunction
  ASSERT_EQ(m.next_global_id, 11);
  by_gid.clear();
  for (auto& e : *m.node_map) by_gid[e.second->global_id] = e.second;
  EXPECT_EQ(by_gid[8]->then_node, m.var_nodes[1]);
  EXPECT_EQ(by_gid[9]->else_node, m.var_nodes[2]);
  EXPECT_EQ(i.node_ptr, by_gid[10]);
  // The nodes made by both compositions keep every unique-table rule.
  EXPECT_EQ(store_problem(m), "");
}
