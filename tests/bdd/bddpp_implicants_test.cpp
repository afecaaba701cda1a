// One implicant, prime implicants through the ternary tree, essential and
// redundant primes.
#include "bdd/bddpp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Manager with a, b, c and d at indices 0 to 3. n, und and oder are shorthands for Bdd_not,
// Bdd_and and Bdd_or.
struct abcd {
  std::unique_ptr<bddpp_manager> m{new bddpp_manager()};
  bdd a, b, c, d;
  abcd()
  {
    a = m->New_var_last("a");
    b = m->New_var_last("b");
    c = m->New_var_last("c");
    d = m->New_var_last("d");
  }
  bdd n(const bdd& x) { return m->Bdd_not(x); }
  bdd und(const bdd& x, const bdd& y) { return m->Bdd_and(x, y); }
  bdd oder(const bdd& x, const bdd& y) { return m->Bdd_or(x, y); }
};

TEST(BddOneImplicant, FollowsThePathOfTheSmallerSupport)
{
  abcd t;
  bddpp_manager* m = t.m.get();
  struct one_case {
    const char* what;
    bdd f;
    bdd want;
  };
  // In ite(a, b.c, d), the else branch d needs one literal against two for b.c, so the implicant
  // is NOT a AND d. For a + b, the then edge reaches 1 at once and gives a.
  const one_case cases[] = {
      {"0", m->Bdd_zero(), m->Bdd_zero()},
      {"1", m->Bdd_one(), m->Bdd_one()},
      {"a", t.a, t.a},
      {"!a", t.n(t.a), t.n(t.a)},
      {"a+b", t.oder(t.a, t.b), t.a},
      {"a.b", t.und(t.a, t.b), t.und(t.a, t.b)},
      {"!a.b", t.und(t.n(t.a), t.b), t.und(t.n(t.a), t.b)},
      {"a^b", m->Bdd_xor(t.a, t.b), t.und(t.a, t.n(t.b))},
      {"ite(a,b.c,d)", m->Bdd_ite(t.a, t.und(t.b, t.c), t.d), t.und(t.n(t.a), t.d)},
      {"!a+b (else 1)", t.oder(t.n(t.a), t.b), t.n(t.a)},
  };
  for (const one_case& k : cases) EXPECT_EQ(m->Bdd_one_implicant(k.f), k.want) << k.what;
}

TEST(BddOneImplicantDeathTest, ForeignFunctionEnds)
{
  abcd t;
  bddpp_manager other;
  bdd x = other.New_var_last("x");
  // A handle from another manager and an empty handle both exit with code 1.
  EXPECT_EXIT(t.m->Bdd_one_implicant(x), ::testing::ExitedWithCode(1),
              "ERROR in bddpp_manager::Bdd_one_implicant\\(\\):\n   bdd : .*, is not allocated or "
              "associated with a bad BDD manager\\.\\.\\.");
  EXPECT_EXIT(t.m->Bdd_one_implicant(bdd()), ::testing::ExitedWithCode(1), "Bdd_one_implicant");
}

std::vector<bdd> primes_of(bddpp_manager* m, const bdd& f)
{
  // Bdd_prime_implicants fills this 64-entry buffer and returns the count, to which the vector is
  // cut.
  std::vector<bdd> out(64);
  int n = m->Bdd_prime_implicants(f, out.data());
  out.resize(static_cast<size_t>(n));
  return out;
}

TEST(BddPrimeImplicants, KnownFunctionsInWalkOrder)
{
  abcd t;
  bddpp_manager* m = t.m.get();
  EXPECT_EQ(primes_of(m, t.oder(t.a, t.b)), (std::vector<bdd>{t.a, t.b}));
  bdd mux = m->Bdd_ite(t.a, t.b, t.c);
  // For the multiplexer, the two branch primes come first and the consensus b.c comes last.
  EXPECT_EQ(primes_of(m, mux),
            (std::vector<bdd>{t.und(t.a, t.b), t.und(t.n(t.a), t.c), t.und(t.b, t.c)}));
  // Each constant yields a single entry: 1 gives the cube 1, and 0 gives the 0 handle.
  EXPECT_EQ(primes_of(m, m->Bdd_one()), (std::vector<bdd>{m->Bdd_one()}));
  EXPECT_EQ(primes_of(m, m->Bdd_zero()), (std::vector<bdd>{m->Bdd_zero()}));
  // no two minterms of an odd parity are neighbours: each is a prime
  bdd xor3 = m->Bdd_xor(t.a, m->Bdd_xor(t.b, t.c));
  EXPECT_EQ(primes_of(m, xor3).size(), 4u);
}

TEST(BddPrimeImplicants, EssentialAndRedundantSplit)
{
  abcd t;
  bddpp_manager* m = t.m.get();
  bdd mux = m->Bdd_ite(t.a, t.b, t.c);
  bdd ess[8], red[8];
  // ne and nr start at -1, so the test sees that the call writes both counts.
  int ne = -1, nr = -1;
  // b.c is covered by a.b together with NOT a.c, so it lands among the redundant primes.
  m->Bdd_essential_implicants(mux, &ne, ess, &nr, red);
  ASSERT_EQ(ne, 2);
  ASSERT_EQ(nr, 1);
  EXPECT_EQ(ess[0], t.und(t.a, t.b));
  EXPECT_EQ(ess[1], t.und(t.n(t.a), t.c));
  EXPECT_EQ(red[0], t.und(t.b, t.c));
  m->Bdd_essential_implicants(m->Bdd_one(), &ne, ess, &nr, red);
  EXPECT_EQ(ne, 1);
  EXPECT_EQ(nr, 0);
  EXPECT_EQ(ess[0], m->Bdd_one());
  m->Bdd_essential_implicants(m->Bdd_zero(), &ne, ess, &nr, red);
  EXPECT_EQ(ne, 0);
  EXPECT_EQ(nr, 1);
  EXPECT_EQ(red[0], m->Bdd_zero());
}

// Every function of three variables: the list is exactly its prime
// implicants, each once.
TEST(BddPrimeImplicants, ExactlyThePrimesOfEveryThreeVariableFunction)
{
  abcd t;
  bddpp_manager* m = t.m.get();
  bdd vars[3] = {t.a, t.b, t.c};
  // all 27 cubes over a, b, c; trit k of the code: 0 negative, 1 positive, 2 absent
  std::vector<bdd> cubes;
  // Code 5 reads as the trits 2, 1, 0: a absent, b positive and c negative, giving b AND NOT c.
  for (int code = 0; code < 27; code++) {
    bdd cube = m->Bdd_one();
    for (int k = 0, r = code; k < 3; k++, r /= 3)
      if (r % 3 != 2) cube = m->Bdd_and(cube, r % 3 ? vars[k] : m->Bdd_not(vars[k]));
    cubes.push_back(cube);
  }
  for (int table = 1; table < 255; table++) {
    bdd f = m->Bdd_zero();
    for (int p = 0; p < 8; p++)
      if ((table >> p) & 1) {
        // Bit p adds the minterm with a = bit 0, b = bit 1 and c = bit 2 of p, and the final 2
        // leaves d absent. Tables 1 to 254 skip the constants.
        int v[4] = {p & 1, (p >> 1) & 1, (p >> 2) & 1, 2};
        f = m->Bdd_or(f, m->Literals_to_bdd(v));
      }
    std::vector<bdd> want;
    for (const bdd& c : cubes) {
      // A cube is expected when it implies f and no other cube that it implies also implies f.
      if (!m->Bdd_imply(c, f)) continue;
      bool prime = true;
      for (const bdd& d : cubes)
        if (d != c && m->Bdd_imply(c, d) && m->Bdd_imply(d, f)) prime = false;
      if (prime) want.push_back(c);
    }
    std::vector<bdd> got = primes_of(m, f);
    // Equal sizes, with each expected prime counted exactly once, mean the list is exactly the set
    // of primes.
    EXPECT_EQ(got.size(), want.size()) << table;
    for (const bdd& p : want) EXPECT_EQ(std::count(got.begin(), got.end(), p), 1) << table;
  }
}

// The walk without a stored tree finds the primes that the full tree finds,
// in the same order.
TEST(BddPrimeImplicants, SamePrimesAsTheFullTree)
{
  // Two managers hold the same five-variable function: one lists the primes by the manager's walk,
  // the other through a Tdd. The primes are compared as printed products because the handles
  // belong to different managers.
  abcd s[2];
  bdd f[2];
  for (int i = 0; i < 2; i++) {
    bddpp_manager* m = s[i].m.get();
    bdd e = m->New_var_last("e");
    f[i] = m->Bdd_or(m->Bdd_ite(s[i].a, m->Bdd_xor(s[i].b, s[i].c), m->Bdd_and(s[i].d, e)),
                     m->Bdd_and(s[i].b, m->Bdd_not(e)));
  }
  std::vector<bdd> got = primes_of(s[0].m.get(), f[0]);
  std::vector<bdd> want(64);
  Tdd tree(s[1].m.get(), f[1]);
  int n = tree.Bdd_prime_implicants(want.data());
  ASSERT_EQ(got.size(), static_cast<size_t>(n));
  ASSERT_GT(n, 3);
  for (int i = 0; i < n; i++)
    EXPECT_EQ(s[0].m->Print_product_to_String(".", "!", "", got[static_cast<size_t>(i)]),
              s[1].m->Print_product_to_String(".", "!", "", want[static_cast<size_t>(i)]))
        << i;
}

TEST(BddTernaryTree, PrintsThenElseAndDontCare)
{
  abcd t;
  Tdd tree(t.m.get(), t.und(t.a, t.b));
  std::ostringstream os;
  tree.Print_bdd_structure(os);
  // Each node prints its then, else and dont care branches. For a AND b, every dont care branch is
  // 0.
  EXPECT_EQ(os.str(),
            "if a\n"
            "  if b\n"
            "    1\n"
            "  else if !b\n"
            "    0\n"
            "  dont care b\n"
            "    0\n"
            "else if !a\n"
            "  0\n"
            "dont care a\n"
            "  0\n");
}

TEST(BddTernaryTree, NullManagerLeavesAnEmptyLeaf)
{
  abcd t;
  ::testing::internal::CaptureStderr();
  {
    // A Tdd built with no manager prints the error once and is destroyed at the end of the inner
    // scope.
    Tdd tree(nullptr, t.a);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "in Tdd::Tdd() : error: bdd manager not yet created !\n");
}

}  // namespace
