// Conditions written as Esterel and as VHDL text.
#include "bdd/bddpp.h"
#include "tests/bdd/abc_fixture.h"

#include <gtest/gtest.h>

namespace {

// Each case prints one function both ways with the given cover method. A single product comes out
// bare in both forms. Two or more products are joined with or, and only the VHDL form wraps each
// product in parentheses. The constants turn into tick, not tick, '1' and '0' before any method is
// used, so the method has no effect on them.
TEST(BddConditionText, EsterelAndVhdlForms)
{
  abc t;
  bddpp_manager* m = t.m.get();
  struct text_case {
    const char* what;
    bdd f;
    int method;
    const char* esterel;
    const char* vhdl;
  };
  const text_case cases[] = {
      {"0", m->Bdd_zero(), 1, "not tick", "'0'"},
      {"1", m->Bdd_one(), 1, "tick", "'1'"},
      // the constants never reach the cover, whatever the method
      {"0, method 2", m->Bdd_zero(), 2, "not tick", "'0'"},
      {"1, method 0", m->Bdd_one(), 0, "tick", "'1'"},
      {"a", t.a, 1, "a", "a"},
      {"not b", t.n(t.b), 1, "not b", "not b"},
      {"one product", t.und(t.und(t.a, t.n(t.b)), t.c), 1, "a and not b and c",
       "a and not b and c"},
      {"two products", t.oder(t.und(t.a, t.n(t.b)), t.c), 1, "a and not b or c",
       "(a and not b) or (c)"},
      // the caller's method chooses the cover and its order
      {"two products, method 2", t.oder(t.und(t.a, t.n(t.b)), t.c), 2, "c or a and not b",
       "(c) or (a and not b)"},
      {"three products", t.oder(m->Bdd_xor(t.a, t.b), t.c), 1, "a and not b or not a and b or c",
       "(a and not b) or (not a and b) or (c)"},
  };
  for (const text_case& k : cases) {
    EXPECT_EQ(m->Print_sop_to_ESTEREL_String(k.f, k.method), k.esterel) << k.what;
    EXPECT_EQ(m->Print_sop_to_VHDL_String(k.f, k.method), k.vhdl) << k.what;
  }
}

TEST(BddConditionTextDeathTest, ConstantOfAnotherManagerIsNotAConstantHere)
{
  abc t;
  abc other;
  // Neither the one of another manager nor the empty handle is taken as this manager's constant.
  // Both go on to the cover, which prints its error and exits with code 1.
  EXPECT_EXIT(t.m->Print_sop_to_VHDL_String(other.m->Bdd_one(), 1), testing::ExitedWithCode(1),
              "ERROR in bddpp_manager::Bdd_sop\\(\\):");
  EXPECT_EXIT(t.m->Print_sop_to_ESTEREL_String(bdd(), 1), testing::ExitedWithCode(1),
              "ERROR in bddpp_manager::Bdd_sop\\(\\):");
}

}  // namespace
