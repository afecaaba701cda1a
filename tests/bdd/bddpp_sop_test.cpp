// Sum-of-products covers and the product and SOP text.
#include "bdd/bddpp.h"
#include "tests/bdd/abc_fixture.h"
#include "util/diagnostics.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<bdd> cover(bddpp_manager* m, const bdd& f, int method)
{
  std::vector<bdd> out(64);
  int n = m->Bdd_sop(f, out.data(), method);
  out.resize(static_cast<size_t>(n));
  return out;
}

// ---------------------------------------------------------------------------
// Covers
// ---------------------------------------------------------------------------

TEST(BddSop, KnownCoversPerMethod)
{
  abc t;
  bddpp_manager* m = t.m.get();
  bdd one = m->Bdd_one(), zero = m->Bdd_zero();
  bdd a_or_b = t.oder(t.a, t.b);
  bdd a_xor_b = m->Bdd_xor(t.a, t.b);
  bdd mux = m->Bdd_ite(t.a, t.b, t.c);
  struct cover_case {
    const char* what;
    bdd f;
    int method;
    std::vector<bdd> want;
  };
  const cover_case cases[] = {
      {"1 m0", one, 0, {one}},
      {"0 m0", zero, 0, {}},
      {"1 m1", one, 1, {one}},
      {"0 m1", zero, 1, {zero}},
      {"1 m2", one, 2, {one}},
      {"0 m2", zero, 2, {}},
      {"a+b m0", a_or_b, 0, {t.a, t.und(t.n(t.a), t.b)}},
      {"a+b m1", a_or_b, 1, {t.a, t.b}},
      {"a+b m2", a_or_b, 2, {t.a, t.b}},
      {"a+b m7", a_or_b, 7, {t.a, t.und(t.n(t.a), t.b)}},
      {"a+b m-1", a_or_b, -1, {t.a, t.und(t.n(t.a), t.b)}},
      {"a^b m0", a_xor_b, 0, {t.und(t.a, t.n(t.b)), t.und(t.n(t.a), t.b)}},
      {"a^b m1", a_xor_b, 1, {t.und(t.a, t.n(t.b)), t.und(t.n(t.a), t.b)}},
      {"a^b m2", a_xor_b, 2, {t.und(t.a, t.n(t.b)), t.und(t.n(t.a), t.b)}},
      {"mux m2", mux, 2, {t.und(t.a, t.b), t.und(t.n(t.a), t.c)}},
      {"mux m0", mux, 0, {t.und(t.a, t.b), t.und(t.n(t.a), t.c)}},
      {"a+b m3", a_or_b, 3, {t.a, t.und(t.n(t.a), t.b)}},
  };
  for (const cover_case& k : cases) EXPECT_EQ(cover(m, k.f, k.method), k.want) << k.what;
}

// Table 0x3d: the essential primes b.!c and !b.c leave !a.!b.!c, which
// both redundant primes (!a.!c, !a.!b) would add but neither is disjoint
// from the sum: the completion phase appends the first.
TEST(BddSop, MethodTwoCompletesWithRedundantPrimes)
{
  abc t;
  bddpp_manager* m = t.m.get();
  bdd f = t.table(0x3d);
  std::vector<bdd> primes(8);
  primes.resize(static_cast<size_t>(m->Bdd_prime_implicants(f, primes.data())));
  EXPECT_EQ(primes, (std::vector<bdd>{t.und(t.b, t.n(t.c)), t.und(t.n(t.b), t.c),
                                      t.und(t.n(t.a), t.n(t.c)), t.und(t.n(t.a), t.n(t.b))}));
  EXPECT_EQ(cover(m, f, 2), (std::vector<bdd>{t.und(t.b, t.n(t.c)), t.und(t.n(t.b), t.c),
                                              t.und(t.n(t.a), t.n(t.c))}));
}

// No essential prime: the disjoint phase picks a.!c, then !a.b, then !b.c.
TEST(BddSop, MethodTwoOnACyclicFunction)
{
  abc t;
  bddpp_manager* m = t.m.get();
  bdd f = t.table(0x7e);  // all but 000 and 111
  EXPECT_EQ(cover(m, f, 2),
            (std::vector<bdd>{t.und(t.a, t.n(t.c)), t.und(t.n(t.a), t.b), t.und(t.n(t.b), t.c)}));
  EXPECT_EQ(m->Print_sop_to_String(" + ", ".", "!", "", f, 1), "b.!c + a.!b + !a.b + !b.c");
}

// Every method covers every function of three variables; method 0 is
// disjoint, method 1 irredundant by implicants, method 2 by primes.
TEST(BddSop, EveryMethodCoversEveryThreeVariableFunction)
{
  abc t;
  bddpp_manager* m = t.m.get();
  for (int table = 0; table < 256; table++) {
    bdd f = t.table(table);
    for (int method = 0; method <= 3; method++) {
      std::vector<bdd> got = cover(m, f, method);
      bdd sum = m->Bdd_zero();
      for (size_t i = 0; i < got.size(); i++) {
        EXPECT_TRUE(m->Bdd_is_cube(got[i])) << table << " m" << method;
        EXPECT_TRUE(m->Bdd_imply(got[i], f)) << table << " m" << method;
        if (method == 0) {
          for (size_t j = 0; j < i; j++) EXPECT_TRUE(m->Bdds_excl(got[i], got[j])) << table;
        }
        sum = m->Bdd_or(sum, got[i]);
      }
      EXPECT_EQ(sum, f) << table << " m" << method;
      if ((method == 1 || method == 2) && table != 0 && table != 255) {
        for (size_t i = 0; i < got.size(); i++) {
          bdd others = m->Bdd_zero();
          for (size_t j = 0; j < got.size(); j++)
            if (j != i) others = m->Bdd_or(others, got[j]);
          EXPECT_NE(others, f) << table << " m" << method << " cube " << i << " is redundant";
          EXPECT_NE(got[i], m->Bdd_one()) << table;
        }
      }
    }
  }
}

TEST(BddSop, MethodOneZeroesTheTailOfItsArray)
{
  abc t;
  bddpp_manager* m = t.m.get();
  // method 0 gives a, !a.b, !a.!b.c; widening makes b and c
  bdd f = t.oder(t.a, t.oder(t.b, t.c));
  bdd out[8];
  for (bdd& x : out) x = t.a;
  ASSERT_EQ(m->Bdd_sop(f, out, 1), 3);
  EXPECT_EQ(out[0], t.a);
  EXPECT_EQ(out[1], t.b);
  EXPECT_EQ(out[2], t.c);
  EXPECT_EQ(out[3], t.a);
  // on every function: 0 from the kept count up to the method-0 length,
  // nothing written beyond it
  int dropped = 0;
  for (int table = 1; table < 255; table++) {
    bdd g = t.table(table);
    int n0 = m->Bdd_sop(g, out, 0);
    for (bdd& x : out) x = t.b;
    int n1 = m->Bdd_sop(g, out, 1);
    ASSERT_LE(n1, n0) << table;
    for (int i = n1; i < n0; i++) EXPECT_EQ(out[i], m->Bdd_zero()) << table << " " << i;
    for (int i = n0; i < 8; i++) EXPECT_EQ(out[i], t.b) << table << " " << i;
    dropped += n0 - n1;
  }
  EXPECT_GT(dropped, 0);
}

TEST(BddSop, MethodFormsAgreeWithTheDispatcher)
{
  abc t;
  bddpp_manager* m = t.m.get();
  bdd f = t.table(0x5e);
  bdd out[16];
  EXPECT_EQ(cover(m, f, 0), std::vector<bdd>(out, out + m->Bdd_sop_0(f, out)));
  EXPECT_EQ(cover(m, f, 1), std::vector<bdd>(out, out + m->Bdd_sop_1(f, out)));
  EXPECT_EQ(cover(m, f, 2), std::vector<bdd>(out, out + m->Bdd_sop_2(f, out)));
  EXPECT_EQ(cover(m, f, 3), std::vector<bdd>(out, out + m->Bdd_sop_3(f, out)));
  EXPECT_EQ(m->Max_number_of_terms(), 1000000);
}

TEST(BddSopDeathTest, ForeignOrEmptyFunctionEnds)
{
  abc t;
  bddpp_manager other;
  bdd x = other.New_var_last("x");
  bdd out[4];
  EXPECT_EXIT(
      t.m->Bdd_sop(x, out, 0), ::testing::ExitedWithCode(1),
      "ERROR in bddpp_manager::Bdd_sop\\(\\):\n   bdd : .*, is not allocated or associated with a "
      "bad BDD manager\\.\\.\\.");
  EXPECT_EXIT(t.m->Bdd_sop(bdd(), out, 1), ::testing::ExitedWithCode(1),
              "ERROR in bddpp_manager::Bdd_sop");
  EXPECT_EXIT(t.m->Print_sop_to_String(" + ", ".", "!", "", x, 2), ::testing::ExitedWithCode(1),
              "ERROR in bddpp_manager::Bdd_sop");
}

// ---------------------------------------------------------------------------
// Product text
// ---------------------------------------------------------------------------

TEST(BddProductText, OperatorStringsAsGiven)
{
  abc t;
  bddpp_manager* m = t.m.get();
  bdd a_not_c = t.und(t.a, t.n(t.c));
  struct text_case {
    const char *and_s, *not_open, *not_close;
    std::string want;
  };
  const text_case cases[] = {
      {" and ", "not ", "", "a and not c"},
      {" && ", "! ", "", "a && ! c"},
      {".", "\\overline{", "}", "a.\\overline{c}"},
      {".", "", "'", "a.c'"},
  };
  for (const text_case& k : cases) {
    EXPECT_EQ(m->Print_product_to_String(k.and_s, k.not_open, k.not_close, a_not_c), k.want);
    std::ostringstream os;
    m->Print_product(k.and_s, k.not_open, k.not_close, os, a_not_c);
    EXPECT_EQ(os.str(), k.want);
  }
  std::ostringstream cat;
  m->Print_cat_product(" && ", "!", "", cat, a_not_c, "T");
  EXPECT_EQ(cat.str(), "T[0] && !T[2]");
}

TEST(BddProductText, ConstantsSingleLiteralsAndIndexOrder)
{
  abc t;
  bddpp_manager* m = t.m.get();
  EXPECT_EQ(m->Print_product_to_String(".", "!", "'", m->Bdd_zero()), "0");
  EXPECT_EQ(m->Print_product_to_String(".", "!", "'", m->Bdd_one()), "1");
  EXPECT_EQ(m->Print_product_to_String_pref_suff(".", "!", "'", m->Bdd_one(), "<", ">"), "1");
  EXPECT_EQ(m->Print_product_to_String(" AND ", "!", "'", t.b), "b");
  EXPECT_EQ(m->Print_product_to_String(" AND ", "(", ")", t.n(t.b)), "(b)");
  // built as c AND a: a comes first
  EXPECT_EQ(m->Print_product_to_String("*", "~", "", t.und(t.c, t.a)), "a*c");
}

TEST(BddProductText, PrefixAndSuffixInsideNegation)
{
  abc t;
  bddpp_manager* m = t.m.get();
  bdd cube = t.und(t.n(t.a), t.und(t.b, t.n(t.c)));
  EXPECT_EQ(m->Print_product_to_String_pref_suff(" & ", "not(", ")", cube, "s.", "_q"),
            "not(s.a_q) & s.b_q & not(s.c_q)");
  std::ostringstream os;
  m->Print_product_pref_suff(" & ", "not(", ")", os, cube, "s.", "_q");
  m->Print_product_pref_suff(" & ", "not(", ")", os, t.b, "", "");
  EXPECT_EQ(os.str(), "not(s.a_q) & s.b_q & not(s.c_q)b");
}

TEST(BddProductText, ContextCellCarriesTheIndexInDecimal)
{
  bddpp_manager m;
  std::vector<bdd> v;
  for (int i = 0; i < 12; i++) v.push_back(m.New_var_last("v" + std::to_string(i)));
  std::ostringstream os;
  m.Print_cat_product(".", "/", "\\", os, m.Bdd_and(m.Bdd_not(v[10]), v[3]), "ctx");
  EXPECT_EQ(os.str(), "ctx[3]./ctx[10]\\");
}

TEST(BddProductText, EmptyHandleWarnsAndPrintsNothing)
{
  abc t;
  ::testing::internal::CaptureStderr();
  std::string text = t.m->Print_product_to_String(".", "!", "", bdd());
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(text, "");
  EXPECT_NE(err.find("Bdd_node_to_literals() call with a NULL bdd node !"), std::string::npos);
}

// ---------------------------------------------------------------------------
// SOP text
// ---------------------------------------------------------------------------

TEST(BddSopText, ConstantsPrintZeroAndOneUnderEveryMethod)
{
  abc t;
  bddpp_manager* m = t.m.get();
  for (int method : {0, 1, 2, 3, 9}) {
    EXPECT_EQ(m->Print_sop_to_String(" + ", ".", "!", "", m->Bdd_one(), method), "1") << method;
    EXPECT_EQ(m->Print_sop_to_String(" + ", ".", "!", "", m->Bdd_zero(), method), "0") << method;
    std::ostringstream os;
    m->Print_cat_sop(" + ", ".", "!", "", os, m->Bdd_zero(), "T", method);
    m->Print_cat_sop(" + ", ".", "!", "", os, m->Bdd_one(), "T", method);
    EXPECT_EQ(os.str(), "01") << method;
  }
}

TEST(BddSopText, ProductsInCoverOrderWithOrStringsBetween)
{
  abc t;
  bddpp_manager* m = t.m.get();
  bdd f = t.oder(t.a, t.b);
  EXPECT_EQ(m->Print_sop_to_String(" or ", " and ", "not ", "", f, 0), "a or not a and b");
  EXPECT_EQ(m->Print_sop_to_String(" or ", " and ", "not ", "", f, 1), "a or b");
  EXPECT_EQ(m->Print_sop_to_String(" || ", " && ", "!(", ")", f, 0), "a || !(a) && b");
  EXPECT_EQ(m->Print_sop_to_String_pref_suff(" | ", " & ", "~", "", f, "in_", "[0]", 0),
            "in_a[0] | ~in_a[0] & in_b[0]");
  EXPECT_EQ(m->Print_sop_to_String("+", ".", "!", "", t.a, 0), "a");
  bdd three = t.table(0x96);  // a^b^c: four products, three OR strings
  std::string text = m->Print_sop_to_String("|", "&", "!", "", three, 2);
  EXPECT_EQ(text, "a&b&c|a&!b&!c|!a&b&!c|!a&!b&c");
  std::ostringstream os;
  m->Print_sop("|", "&", "!", "", os, three, 2);
  m->Print_sop("|", "&", "!", "", os, t.c, 2);
  EXPECT_EQ(os.str(), text + "c");
  std::ostringstream ps;
  m->Print_sop_pref_suff(" + ", ".", "\\overline{", "}", ps, m->Bdd_xor(t.a, t.c), "x_{", "}", 0);
  EXPECT_EQ(ps.str(), "x_{a}.\\overline{x_{c}} + \\overline{x_{a}}.x_{c}");
  std::ostringstream cs;
  m->Print_cat_sop(" || ", " && ", "!", "", cs, t.oder(t.a, t.c), "E", 1);
  EXPECT_EQ(cs.str(), "E[0] || E[2]");
}

TEST(BddSopText, DebugPrinterUsesMethodZeroAndTheNodesManager)
{
  abc t;
  std::ostringstream os;
  Print_debug_bdd(os, t.oder(t.a, t.b));
  EXPECT_EQ(os.str(), "a + !a . b");
  std::ostringstream empty;
  Print_debug_bdd(empty, bdd());
  EXPECT_EQ(empty.str(), "");
}

// ---------------------------------------------------------------------------
// The product limit
// ---------------------------------------------------------------------------

// A cover holds at most a million products: the check before each store.
TEST(BddSopDeathTest, ProductLimitCheck)
{
  bddpp_manager m;
  m.Check_number_of_terms(0);
  m.Check_number_of_terms(999999);
  EXPECT_EXIT(m.Check_number_of_terms(1000000), ::testing::ExitedWithCode(1),
              "^ERREUR: number of products exceeds limit of 1000000\nprocess aborted !\n$");
}

// The caller's contexts in force make one line between the two.
TEST(BddSopDeathTest, ProductLimitNamesTheContextsInForce)
{
  bddpp_manager m;
  const diag_context file([](const void*) { return std::string("while writing t.vor"); }, nullptr);
  const diag_context item([](const void*) { return std::string("the condition of x"); }, nullptr);
  EXPECT_EXIT(m.Check_number_of_terms(1000000), ::testing::ExitedWithCode(1),
              "^ERREUR: number of products exceeds limit of 1000000\n"
              "while writing t.vor: the condition of x\n"
              "process aborted !\n$");
}

// The whole road to the limit: the parity of 21 variables has 2^20 =
// 1,048,576 minterms, each a path that method 0 takes as one cube, so the
// 1,000,001st cube ends the program. About 16 s and 1.7 GB: run it by hand
// with --gtest_also_run_disabled_tests.
TEST(BddSopDeathTest, DISABLED_MoreThanAMillionProductsEnds)
{
  EXPECT_EXIT(
      {
        bddpp_manager m;
        bdd f = m.Bdd_zero();
        for (int i = 0; i < 21; i++) f = m.Bdd_xor(f, m.New_var_last("p" + std::to_string(i)));
        m.Print_sop_to_String("+", ".", "!", "", f, 0);
      },
      ::testing::ExitedWithCode(1),
      "ERREUR: number of products exceeds limit of 1000000\nprocess aborted !");
}

// The manager keeps every node a cover makes until a collection: the nodes
// that a cover adds must grow with the cover (the parity of n variables:
// 2^(n-1) products of n literals; a cube of n literals: one product), not
// with its square, for every method and every printer on the same road.
size_t nodes_made_by_cover(const std::string& shape, int n, int method)
{
  bddpp_manager m;
  std::vector<bdd> x;
  for (int i = 0; i < n; i++) x.push_back(m.New_var_last("x" + std::to_string(i)));
  bdd f = shape == "parity" ? m.Bdd_zero() : m.Bdd_one();
  for (int i = n - 1; i >= 0; i--)
    f = shape == "parity" ? m.Bdd_xor(x[static_cast<size_t>(i)], f)
                          : m.Bdd_and(i % 2 == 0 ? x[static_cast<size_t>(i)]
                                                 : m.Bdd_not(x[static_cast<size_t>(i)]),
                                      f);
  const size_t before = m.Bdd_nodes_number();
  const std::string text = m.Print_sop_to_String("+", ".", "!", "", f, method);
  size_t products = 1;
  for (char ch : text) products += ch == '+';
  EXPECT_EQ(products, shape == "parity" ? size_t(1) << (n - 1) : size_t(1)) << shape << n;
  return m.Bdd_nodes_number() - before;
}

// A quadratic cover makes some 45 nodes per literal of the parity of 10
// variables and n * n / 2 for the cube; these make about one per literal of
// the parity and none for the cube, which is its own cover.
TEST(BddSop, NodesMadeGrowWithTheCover)
{
  for (int method = 0; method <= 3; method++) {
    for (int n : {6, 8, 10}) {
      const size_t literals = static_cast<size_t>(n) << (n - 1);
      EXPECT_LE(nodes_made_by_cover("parity", n, method), 2 * literals)
          << "parity of " << n << ", method " << method;
    }
    for (int n : {100, 400}) {
      EXPECT_LE(nodes_made_by_cover("cube", n, method), static_cast<size_t>(n))
          << "cube of " << n << ", method " << method;
    }
  }
}

// Below the limit a long cover is written in full: 2^12 products.
TEST(BddSopText, LongCoverWrittenInFull)
{
  bddpp_manager m;
  bdd f = m.Bdd_zero();
  for (int i = 0; i < 13; i++) f = m.Bdd_xor(f, m.New_var_last("p" + std::to_string(i)));
  std::string text = m.Print_sop_to_String("+", "", "!", "", f, 0);
  size_t pluses = 0;
  for (char ch : text) pluses += ch == '+';
  EXPECT_EQ(pluses, 4095u);
}

}  // namespace
