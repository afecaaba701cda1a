/*
 * Tests the node layer under the handles. First comes g_longlong, a two-word integer with a signed
 * high word and an unsigned low 32-bit word, tested for order, shifts, or and printing. Next come
 * the packed node signatures and the unique table that is ordered by them. Then come
 * Find_or_create_bdd_node's reductions, its reuse with reference counts and its error paths. Last
 * come handle copies and assignments, the shared terminal, the printed handle and node equality.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "bdd/bddpp.h"
#include "bdd/bddpp_unique_table.h"
#include "tests/bdd/bddcore_support.h"

using namespace bddcore_test;

namespace {

// Gives the text form of operator<<, "high *2E32 + low".
std::string text_of(const g_longlong& g)
{
  std::ostringstream os;
  os << g;
  return os.str();
}

}  // namespace

// ---------------------------------------------------------------------------
// g_longlong

TEST(GLongLong, OrderComparesHighSignedThenLowUnsigned)
{
  // The high words are compared as signed values, so -1 comes before 0. The low words are compared
  // as unsigned values, so 4294967295 comes after 1.
  EXPECT_TRUE(g_longlong(-1L, 0UL) < g_longlong(0L, 0UL));
  EXPECT_TRUE(g_longlong(0L, 4294967295UL) > g_longlong(0L, 1UL));
  EXPECT_TRUE(g_longlong(0L, 1UL) <= g_longlong(0L, 1UL));
  EXPECT_FALSE(g_longlong(0L, 2UL) <= g_longlong(0L, 1UL));
  EXPECT_TRUE(g_longlong(5L) >= g_longlong(5L));
  EXPECT_TRUE(g_longlong(-3L) < g_longlong(2L));
  // A larger high word wins over any low word.
  EXPECT_TRUE(g_longlong(1L, 0UL) > g_longlong(0L, 4294967295UL));
}

TEST(GLongLong, ShiftsAndOrWorkAcrossTheWords)
{
  // 1048577 is 2^20 + 1, so shifting left by 20 gives 2^40 + 2^20. That is a high word of 2^8 =
  // 256 and a low word of 2^20.
  const g_longlong v = g_longlong(0L, 1048577UL) << 20L;
  EXPECT_EQ(v.high(), 256);
  EXPECT_EQ(v.low(), 1048576u);

  // The right shift keeps the sign, so all ones stays all ones.
  g_longlong a(-1L);  // all ones
  a.rshift(4);
  EXPECT_EQ(a, g_longlong(-1L));
  g_longlong b(1L, 0UL);  // 2^32
  b.rshift(1);
  EXPECT_EQ(b.high(), 0);
  EXPECT_EQ(b.low(), 2147483648u);
  // -2·2^32 shifted right by 1 is -2^32, which is a high word of -1 and a low word of 0.
  g_longlong c(-2L, 0UL);
  c.rshift(1);
  EXPECT_EQ(c.high(), -1);
  EXPECT_EQ(c.low(), 0u);

  // Or with an unsigned value touches only the low word: 8 | 5 = 13.
  const g_longlong d = g_longlong(3L, 8UL) | 5UL;
  EXPECT_EQ(d.high(), 3);
  EXPECT_EQ(d.low(), 13u);

  g_longlong e;
  EXPECT_EQ(e, g_longlong(0L, 0UL));
  // A negative value is sign-extended: high -1 and low 2^32 - 7 = 4294967289.
  e = -7;
  EXPECT_EQ(e.high(), -1);
  EXPECT_EQ(e.low(), 4294967289u);
  e.high(12L);
  e.low(34UL);
  EXPECT_EQ(text_of(e), "12 *2E32 + 34");
}

// ---------------------------------------------------------------------------
// signatures and the unique table

TEST(Signature, VariableNodeAndTerminalPrintTheirPackedValues)
{
  bddpp_manager m;
  make_vars(m, 4);
  // Variable 3 gives 3·2^41, a high word of 3·2^9 = 1536. Its low word 2097154 is 2^21 + 2: the
  // terminal's id 1 in both child fields and a link bit of 0. The terminal's signature is -1.
  EXPECT_EQ(text_of(m.var_nodes[3]->signature), "1536 *2E32 + 2097154");
  EXPECT_EQ(text_of(m.node_one->signature), "-1 *2E32 + 4294967295");
  bdd_node dflt;
  EXPECT_EQ(dflt.signature, g_longlong(-3L));
  EXPECT_EQ(dflt.var_id, -3);
  EXPECT_EQ(dflt.var_index(), -3);
}

TEST(Signature, ValueIsThePackedTupleBelowTheLimits)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, 3);
  const bdd f = m.Bdd_and(x[1], m.Bdd_not(x[2]));
  bdd_node* n = f.node_ptr;
  // The signature below the limits, rebuilt by hand: variable id, then id, else id, and a
  // plain-else bit.
  const std::int64_t expect =
      (std::int64_t(n->var_id) << 41) + (std::int64_t(n->then_node->global_id) << 21) +
      (std::int64_t(n->else_node->global_id) << 1) + (n->else_link_type == 1 ? 1 : 0);
  const std::int64_t got = (std::int64_t(n->signature.high()) << 32) + n->signature.low();
  EXPECT_EQ(got, expect);
}

TEST(Signature, VariableIdsFrom2048AreNegativeAndComeFirstInTheTable)
{
  bddpp_manager m;
  make_vars(m, 2050);
  const g_longlong zero(0L);
  // The table is ordered by signature, so the negative signature of variable 2048 is the first
  // entry.
  EXPECT_TRUE(m.var_nodes[2048]->signature < zero);
  EXPECT_TRUE(m.var_nodes[2047]->signature > zero);
  EXPECT_EQ(m.node_map->begin()->second, m.var_nodes[2048]);
  // a variable node past 2048 is still a correct node
  EXPECT_EQ(m.Bdd_is_correct(m.Bdd_var_by_index(2049)), 1);
}

TEST(UniqueTable, OrderIsTheSignatureOrderAndKeysMatchTheirNodes)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, 6);
  bdd f = m.Bdd_zero();
  // A chain of or terms gives more than ten nodes for the order check.
  for (int i = 0; i + 1 < 6; ++i) f = m.Bdd_or(f, m.Bdd_and(x[i], m.Bdd_not(x[i + 1])));
  ASSERT_GT(m.node_map->size(), 10u);
  const g_longlong* prev = nullptr;
  for (auto& e : *m.node_map) {
    EXPECT_EQ(e.first.signature, e.second->signature);
    if (prev != nullptr) {
      // The keys rise strictly, so no two entries share a signature.
      EXPECT_TRUE(*prev < e.first.signature);
    }
    prev = &e.first.signature;
  }
  // The table size is the next global id less 2.
  EXPECT_EQ(m.node_map->size(), static_cast<size_t>(m.next_global_id - 2));
}

// ---------------------------------------------------------------------------
// Find_or_create_bdd_node

TEST(FindOrCreate, TwoTerminalChildrenGiveConstantsOrLiterals)
{
  bddpp_manager m;
  make_vars(m, 3);
  struct row {
    int then_link, else_link;
    bool is_terminal;
    int out;
  } rows[] = {{1, 1, true, 1}, {1, -1, false, 1}, {-1, 1, false, -1}, {-1, -1, true, -1}};
  const int before = m.next_global_id;
  for (const row& r : rows) {
    int out = 1;
    bdd_node* n =
        m.Find_or_create_bdd_node(1, r.then_link, r.else_link, m.node_one, m.node_one, out);
    EXPECT_EQ(n, r.is_terminal ? m.node_one : m.var_nodes[1]) << r.then_link << "," << r.else_link;
    EXPECT_EQ(out, r.out) << r.then_link << "," << r.else_link;
  }
  // None of these cases makes a new node.
  EXPECT_EQ(m.next_global_id, before);
}

TEST(FindOrCreate, SameRequestTwiceFindsTheNodeAndCountsIt)
{
  bddpp_manager m;
  make_vars(m, 3);
  int out = 1;
  bdd_node* a = m.Find_or_create_bdd_node(0, 1, -1, m.var_nodes[1], m.node_one, out);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(out, 1);
  // The new node gets the next id after the three variable nodes, and it starts with one
  // reference.
  EXPECT_EQ(a->global_id, 5);
  EXPECT_EQ(a->refs, 1);
  const int next = m.next_global_id;
  out = 1;
  bdd_node* b = m.Find_or_create_bdd_node(0, 1, -1, m.var_nodes[1], m.node_one, out);
  EXPECT_EQ(a, b);
  // Finding the node again adds a reference and uses no new id.
  EXPECT_EQ(a->refs, 2);
  EXPECT_EQ(m.next_global_id, next);
  // a complemented then edge moves to the result
  out = 1;
  bdd_node* c = m.Find_or_create_bdd_node(0, -1, 1, m.var_nodes[1], m.node_one, out);
  EXPECT_EQ(c, a);
  // Swapping the links gives the same node, with the then complement moved to out.
  EXPECT_EQ(out, -1);
}

TEST(FindOrCreate, OrderViolationsAndBadIndexes)
{
  bddpp_manager m;
  make_vars(m, 3);
  int out = 1;
  testing::internal::CaptureStderr();
  // The index must be strictly less than the indexes of both children. If it is not, the call
  // returns null and prints a fatal message.
  EXPECT_EQ(m.Find_or_create_bdd_node(1, 1, 1, m.var_nodes[1], m.var_nodes[2], out), nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "FATAL ERROR: Bad call of bddpp_manager::Find_or_create_bdd_node():\n"
            "  index 1 is not less than  its then node index (1)\n");

  testing::internal::CaptureStderr();
  out = 1;
  EXPECT_EQ(m.Find_or_create_bdd_node(1, 1, 1, m.var_nodes[2], m.var_nodes[0], out), nullptr);
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "FATAL ERROR: Bad call of bddpp_manager::Find_or_create_bdd_node():\n"
            "  index 1 is not less than  its else node index (0)\n");

  testing::internal::CaptureStderr();
  out = 1;
  // Index -1 gives the terminal, index -2 gives null, and neither case prints anything.
  EXPECT_EQ(m.Find_or_create_bdd_node(-1, 1, 1, m.var_nodes[0], m.var_nodes[0], out), m.node_one);
  out = 1;
  EXPECT_EQ(m.Find_or_create_bdd_node(-2, 1, 1, m.var_nodes[0], m.var_nodes[0], out), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  testing::internal::CaptureStderr();
  out = 1;
  // Index 3 matches none of the three variables, 0 to 2, so the call gives null and a one-line
  // error.
  EXPECT_EQ(m.Find_or_create_bdd_node(3, 1, -1, m.node_one, m.node_one, out), nullptr);
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("Error in bddpp_manager::Find_or_create_bdd_node", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

// ---------------------------------------------------------------------------
// handles and reference counts

TEST(Handles, CopiesAndAssignmentsMoveReferenceCounts)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, 2);
  bdd_node* n0 = m.var_nodes[0];
  bdd_node* n1 = m.var_nodes[1];
  const int r0 = n0->refs;
  const int r1 = n1->refs;
  {
    bdd a(x[0]);
    EXPECT_EQ(n0->refs, r0 + 1);
    bdd b;
    // Assigning a handle adds a reference to the new node and drops one from the old node.
    // Assigning the same node, or assigning a handle to itself, changes nothing.
    b = a;
    EXPECT_EQ(n0->refs, r0 + 2);
    b = a;  // same node: no change
    b = b;
    EXPECT_EQ(n0->refs, r0 + 2);
    // The complement handle keeps the same node and takes one more reference.
    bdd c = m.Bdd_not(a);  // same node, other link
    EXPECT_EQ(n0->refs, r0 + 3);
    b = c;
    EXPECT_EQ(n0->refs, r0 + 3);
    b = x[1];
    EXPECT_EQ(n0->refs, r0 + 2);
    EXPECT_EQ(n1->refs, r1 + 1);
    // An empty handle has no manager and a link of 0.
    b = bdd();
    EXPECT_EQ(n1->refs, r1);
    EXPECT_EQ(b.manager, nullptr);
    EXPECT_EQ(b.link, 0);
  }
  EXPECT_EQ(n0->refs, r0);
}

TEST(Handles, ConstantsShareTheTerminalAndDiffer)
{
  bddpp_manager m;
  const bdd one = m.Bdd_one();
  const bdd zero = m.Bdd_zero();
  // One and zero share the terminal and differ only in their link sign.
  EXPECT_EQ(one.node_ptr, zero.node_ptr);
  EXPECT_NE(one, zero);
  EXPECT_EQ(one.link_type(), 1);
  EXPECT_EQ(zero.link_type(), -1);
  EXPECT_EQ(m.node_one->global_id, 1);
  EXPECT_EQ(bdd(), bdd());
  bddpp_manager other;
  // Equal links on different managers' terminals still compare unequal.
  EXPECT_NE(other.Bdd_one(), one);
}

TEST(Handles, PrintedForm)
{
  bddpp_manager m;
  make_vars(m, 4);
  std::ostringstream os;
  os << m.Bdd_var_by_index(3);
  EXPECT_NE(os.str().find("adr manager= "), std::string::npos);
  EXPECT_NE(os.str().find(", link type =1, adr node= "), std::string::npos);
  const std::string tail = ", node signature: 1536 *2E32 + 2097154";
  ASSERT_GE(os.str().size(), tail.size());
  EXPECT_EQ(os.str().substr(os.str().size() - tail.size()), tail);
  std::ostringstream empty;
  empty << bdd();
  // An empty handle's text ends in ", ".
  EXPECT_EQ(empty.str().substr(empty.str().size() - 2), ", ");
}

TEST(Nodes, EqualityComparesStructure)
{
  bddpp_manager m;
  make_vars(m, 2);
  EXPECT_TRUE(*m.var_nodes[0] == *m.var_nodes[0]);
  EXPECT_FALSE(*m.var_nodes[0] == *m.var_nodes[1]);
  // Variable 1's node has the support {1}, and the terminal's support is empty.
  EXPECT_EQ(m.var_nodes[1]->support.set(), std::set<long>({1}));
  EXPECT_TRUE(m.node_one->support.empty());
}
