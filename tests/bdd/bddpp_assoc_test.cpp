// Associations of definitions with variables, following them, and the
// fixed-point report.
#include "bdd/bddpp.h"
#include "tests/bdd/abc_fixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// a, b, c (indices 0..2) and d (index 3), none with a definition yet
struct abcd : abc {
  bdd d;
  abcd() { d = m->New_var_last("d"); }
  bdd follow(const bdd& f, int& loop) { return m->Bdd_follow_assoc(f, &loop); }
  std::string fixes(const bdd& f)
  {
    std::ostringstream os;
    m->Print_Fixes_Points(os, f);
    return os.str();
  }
};

TEST(BddAssoc, FollowReplacesDefinedVariablesAndReportsTheOthers)
{
  abcd t;
  bddpp_manager* m = t.m.get();
  int loop = 99;
  // nothing defined yet: a variable stands for itself and reports itself
  EXPECT_EQ(t.follow(t.b, loop), t.b);
  EXPECT_EQ(loop, 1);

  m->Bdd_assoc_bdd_to_var(t.und(t.a, t.b), t.c);
  struct follow_case {
    const char* what;
    bdd f;
    bdd want;
    int loop;
  };
  const follow_case cases[] = {
      // for a variable only its own definition is looked at
      {"c", t.c, t.und(t.a, t.b), -1},
      {"not c", t.n(t.c), t.n(t.und(t.a, t.b)), -1},
      // d has no definition: substituted around, reported
      {"c or d", t.oder(t.c, t.d), t.oder(t.und(t.a, t.b), t.d), 3},
      {"a and c", t.und(t.a, t.c), t.und(t.a, t.b), 0},
      {"d", t.d, t.d, 3},
      {"constant 1", m->Bdd_one(), m->Bdd_one(), -1},
  };
  for (const follow_case& k : cases) {
    loop = 99;
    EXPECT_EQ(t.follow(k.f, loop), k.want) << k.what;
    EXPECT_EQ(loop, k.loop) << k.what;
  }
}

TEST(BddAssoc, NewDefinitionIsExpandedAndExpandsTheOthers)
{
  abcd t;
  bddpp_manager* m = t.m.get();
  bdd e = m->New_var_last("e");
  int loop = 99;
  // c := a, then a := b OR d: c now reads b OR d
  m->Bdd_assoc_bdd_to_var(t.a, t.c);
  m->Bdd_assoc_bdd_to_var(t.oder(t.b, t.d), t.a);
  EXPECT_EQ(t.follow(t.c, loop), t.oder(t.b, t.d));
  EXPECT_EQ(loop, -1);
  // e := c AND NOT a: both definitions are expanded into the new one
  m->Bdd_assoc_bdd_to_var(t.und(t.c, t.n(t.a)), e);
  EXPECT_EQ(t.follow(e, loop), m->Bdd_zero());
  // d := b AND NOT a: expanded to b AND NOT b, then into a and c
  m->Bdd_assoc_bdd_to_var(t.und(t.b, t.n(t.a)), t.d);
  EXPECT_EQ(t.follow(t.d, loop), m->Bdd_zero());
  EXPECT_EQ(t.follow(t.a, loop), t.b);
  EXPECT_EQ(t.follow(t.c, loop), t.b);
  EXPECT_EQ(loop, -1);
  // variables without definition are kept as they are
  m->Bdd_assoc_bdd_to_var(t.oder(t.a, e), t.d);
  EXPECT_EQ(t.follow(t.d, loop), t.b);
  EXPECT_EQ(t.follow(t.oder(t.d, t.b), loop), t.b);
  EXPECT_EQ(loop, 1);
}

TEST(BddAssoc, LoopChangesNoOtherDefinition)
{
  abcd t;
  bddpp_manager* m = t.m.get();
  int loop = 99;
  m->Bdd_assoc_bdd_to_var(t.a, t.c);
  // a := a AND b reads a itself
  m->Bdd_assoc_bdd_to_var(t.und(t.a, t.b), t.a);
  EXPECT_EQ(t.follow(t.c, loop), t.a);
  EXPECT_EQ(loop, -1);
  EXPECT_EQ(t.follow(t.a, loop), t.und(t.a, t.b));
  EXPECT_EQ(loop, 0);
  // the loop is reported, not expanded, when a function reads it
  EXPECT_EQ(t.follow(t.oder(t.a, t.d), loop), t.oder(t.a, t.d));
  EXPECT_EQ(loop, 3);  // the later of a (0) and d (3)
}

TEST(BddAssoc, NegatedDefinitionComesBackNegated)
{
  abcd t;
  bddpp_manager* m = t.m.get();
  int loop = 99;
  // c := NOT (a AND b), through a complemented handle
  m->Bdd_assoc_bdd_to_var(t.n(t.und(t.a, t.b)), t.c);
  EXPECT_EQ(t.follow(t.c, loop), t.n(t.und(t.a, t.b)));
  EXPECT_EQ(loop, -1);
  // expanded into a new definition with its complement
  m->Bdd_assoc_bdd_to_var(t.und(t.c, t.a), t.d);
  EXPECT_EQ(t.follow(t.d, loop), t.und(t.a, t.n(t.b)));
  // and a negated definition of a expanded into c's
  m->Bdd_assoc_bdd_to_var(t.n(t.b), t.a);
  EXPECT_EQ(t.follow(t.c, loop), m->Bdd_one());  // not (not b and b)
  EXPECT_EQ(t.follow(t.d, loop), t.n(t.b));      // not b and not b
  std::ostringstream os;
  m->debug_variables(os);
  EXPECT_EQ(os.str(), "a --> not b\nb --> b\nc --> 1\nd --> not b\n");
}

TEST(BddAssoc, DefinitionsStayWithTheirVariablesAcrossAnInsertion)
{
  abcd t;
  bddpp_manager* m = t.m.get();
  int loop = 99;
  m->Bdd_assoc_bdd_to_var(t.und(t.a, t.b), t.c);
  // z at the front: every variable moves one index later
  bdd z = m->New_var_before(0L, "z");
  bdd y = m->New_var_after(t.b, "y");  // between b and c
  ASSERT_EQ(m->Index_var_by_bdd(t.c), 4);
  EXPECT_EQ(t.follow(t.c, loop), t.und(t.a, t.b));
  EXPECT_EQ(loop, -1);
  EXPECT_EQ(t.follow(z, loop), z);
  EXPECT_EQ(loop, 0);
  EXPECT_EQ(t.follow(t.oder(t.c, y), loop), t.oder(t.und(t.a, t.b), y));
  EXPECT_EQ(loop, 3);
  // a definition given after the insertion reaches the right variables
  m->Bdd_assoc_bdd_to_var(z, t.b);
  EXPECT_EQ(t.follow(t.c, loop), t.und(t.a, z));
  std::ostringstream os;
  m->debug_variables(os);
  EXPECT_EQ(os.str(), "z --> z\na --> a\nb --> z\ny --> y\nc --> z and a\nd --> d\n");
}

TEST(BddAssoc, EqualConstantsAreAcceptedAndChangeNothing)
{
  abcd t;
  bddpp_manager* m = t.m.get();
  m->Bdd_assoc_bdd_to_var(t.a, t.c);
  std::ostringstream before;
  m->debug_variables(before);
  testing::internal::CaptureStderr();
  m->Bdd_assoc_bdd_to_var(m->Bdd_one(), m->Bdd_one());
  m->Bdd_assoc_bdd_to_var(m->Bdd_zero(), m->Bdd_zero());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  std::ostringstream after;
  m->debug_variables(after);
  EXPECT_EQ(after.str(), before.str());
}

TEST(BddAssoc, DefinitionOfAnotherManagerIsRefused)
{
  abcd t;
  abc other;
  bddpp_manager* m = t.m.get();
  m->Bdd_assoc_bdd_to_var(t.a, t.c);
  testing::internal::CaptureStderr();
  m->Bdd_assoc_bdd_to_var(other.b, t.c);
  m->Bdd_assoc_bdd_to_var(bdd(), t.d);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error in bddpp_manager::Bdd_assoc_bdd_to_var(): bad Bdd manager or bdd not "
            "initialized!\n"
            "Error in bddpp_manager::Bdd_assoc_bdd_to_var(): bad Bdd manager or bdd not "
            "initialized!\n");
  int loop = 99;
  EXPECT_EQ(t.follow(t.c, loop), t.a);
  EXPECT_EQ(t.follow(t.d, loop), t.d);
}

TEST(BddAssocDeathTest, NotAVariableEndsTheProgram)
{
  abcd t;
  bddpp_manager* m = t.m.get();
  EXPECT_EXIT(m->Bdd_assoc_bdd_to_var(m->Bdd_zero(), m->Bdd_one()), testing::ExitedWithCode(1),
              "^error in bddpp_manager::Bdd_assoc_bdd_to_var\\(\\):\n"
              "     second parameter is not a var !\n"
              "replace from: 1 by expression: 0\n$");
  EXPECT_EXIT(m->Bdd_assoc_bdd_to_var(t.und(t.a, t.b), t.n(t.c)), testing::ExitedWithCode(1),
              "^error in bddpp_manager::Bdd_assoc_bdd_to_var\\(\\):\n"
              "     second parameter is not a var !\n"
              "replace from: !c by expression: a\\.b\n$");
  EXPECT_EXIT(m->Bdd_assoc_bdd_to_var(t.a, t.oder(t.b, t.c)), testing::ExitedWithCode(1),
              "replace from: b\\+c by expression: a\n$");
}

TEST(BddAssoc, FixedPointReports)
{
  abcd t;
  bddpp_manager* m = t.m.get();
  m->Bdd_assoc_bdd_to_var(t.und(t.a, t.n(t.b)), t.c);
  // d = (d AND a) OR b settles; for b = NOT b AND a (a loop on b)
  m->Bdd_assoc_bdd_to_var(t.oder(t.und(t.d, t.a), t.b), t.d);
  m->Bdd_assoc_bdd_to_var(t.und(t.n(t.b), t.a), t.b);
  struct report_case {
    const char* what;
    bdd f;
    const char* want;
  };
  const report_case cases[] = {
      {"a", t.a, "\n  ==> two stability points : a'= 0, a''= 1"},
      {"not a", t.n(t.a), "\n  ==> oscillation on a  for 1\n  ==> stabilisation when a = 0\n"},
      {"c", t.c, "c = a.b'\n"},
      {"not c", t.n(t.c), "? = b + a'\n"},
      // b's loop: b = 0 gives a, b = 1 gives 0: oscillation where a holds
      {"b", t.b, "\n  ==> oscillation on b  for a\n  ==> stabilisation when b = a'\n"},
      // a variable's own definition is reported as given: d = (d AND a) OR b
      {"d", t.d, "\n  ==> two stability points : d'= b, d''= a + b"},
  };
  for (const report_case& k : cases) EXPECT_EQ(t.fixes(k.f), k.want) << k.what;
}

}  // namespace
