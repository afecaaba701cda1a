#include "automaton/b_automaton.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/automaton/automaton_support.h"

namespace {

using automaton_test::builder;

std::vector<std::string> defined(b_automaton* a)
{
  std::vector<std::string> names;
  Bddexpressionwood* w = a->wood_associee();
  for (long i = 0; i < w->Nb_bdd_vars(); i++)
    if (w->Exp_table()[i]) names.push_back(a->nom_associe(i));
  return names;
}

// ---- Forgetting what no output reads ------------------------------------------------------

struct clean_case {
  const char* name;
  std::function<b_automaton*()> make;
  std::vector<int> marks;
  std::string out;
  std::string err;
  std::vector<std::string> kept;  // variables that keep an equation
};

TEST(UselessClean, ReportsAndForgetsWhatNoOutputReads)
{
  const clean_case cases[] = {
      // y reads the latch s, and so needs its next value d = s.x and x.
      {"latch read by an output",
       [] {
         builder b({"s"}, {"d"}, {"x"}, {"y"}, {});
         b.eq("y", b.v("s"));
         b.eq("d", b.AND(b.v("s"), b.v("x")));
         return b.build({0});
       },
       {1, 1, 1, 1},
       "useless_clean report:\n\n"
       "0 useless variables identified ... cancelling\n"
       "0 useless latches identified ... cancelling\n",
       "b_automaton::useless_clean() A CONTROLER ...\n0\n",
       {"d", "y"}},
      // o reads q2, which takes q1 (no equation between them), which takes
      // n1 = x XOR q2. The latch u, its input nu = u XOR z, the input z and
      // the local l = u.x reach no output.
      {"latches behind latches, and a useless latch",
       [] {
         builder b({"q1", "q2", "u"}, {"n1", "q1", "nu"}, {"x", "z"}, {"o"}, {"l"});
         b.eq("n1", b.XOR(b.v("x"), b.v("q2")));
         b.eq("nu", b.XOR(b.v("u"), b.v("z")));
         b.eq("l", b.AND(b.v("u"), b.v("x")));
         b.eq("o", b.v("q2"));
         return b.build({0, 0, 0});
       },
       // q1 q2 u n1 nu x z o l
       {1, 1, 0, 1, 0, 1, 0, 1, 0},
       "useless_clean report:\n variable: u\n variable: nu\n variable: z\n variable: l\n\n"
       "3 useless variables identified ... cancelling\n"
       "1 useless latches identified ... cancelling\n",
       "b_automaton::useless_clean() A CONTROLER ...\n0\n"
       "en particulier ici ...\nen particulier ici ...\nen particulier ici ...\n"
       "en particulier ici ...\n",
       {"n1", "o"}},
      // l1 is examined while l2 still reads it, so only l2 goes.
      {"two unmarked locals",
       [] {
         builder b({}, {}, {"a"}, {"o"}, {"l1", "l2"});
         b.eq("o", b.v("a"));
         b.eq("l1", b.v("a"));
         b.eq("l2", b.AND(b.v("l1"), b.v("a")));
         return b.build();
       },
       {1, 1, 0, 0},
       "useless_clean report:\n variable: l1\n variable: l2\n\n"
       "2 useless variables identified ... cancelling\n"
       "0 useless latches identified ... cancelling\n",
       "b_automaton::useless_clean() A CONTROLER ...\n0\n"
       "en particulier ici ...\nen particulier ici ...\n",
       {"o", "l1"}},
      {"no output",
       [] {
         builder b({"q"}, {"d"}, {"a"}, {}, {"l"});
         b.eq("d", b.v("a"));
         b.eq("l", b.v("q"));
         return b.build({1});
       },
       {0, 0, 0, 0},
       "useless_clean report:\n variable: q\n variable: d\n variable: a\n variable: l\n\n"
       "3 useless variables identified ... cancelling\n"
       "1 useless latches identified ... cancelling\n",
       "b_automaton::useless_clean() A CONTROLER ...\n"
       "en particulier ici ...\nen particulier ici ...\nen particulier ici ...\n"
       "en particulier ici ...\n",
       {}},
      // The latch q is fed straight by the input a, r by q: both slots of
      // the next values hold other signals. Neither latch reaches y = b;
      // each counts once, and a, an input, is the one useless variable.
      {"latches fed by an input and by a latch",
       [] {
         builder b({"q", "r"}, {"a", "q"}, {"a", "b"}, {"y"}, {});
         b.eq("y", b.v("b"));
         return b.build({0, 0});
       },
       // q r a b y
       {0, 0, 0, 1, 1},
       "useless_clean report:\n variable: q\n variable: r\n variable: a\n\n"
       "1 useless variables identified ... cancelling\n"
       "2 useless latches identified ... cancelling\n",
       "b_automaton::useless_clean() A CONTROLER ...\n0\n"
       "en particulier ici ...\nen particulier ici ...\nen particulier ici ...\n",
       {"y"}},
      // Two outputs, the second reached through a chain of locals.
      {"chain behind the second output",
       [] {
         builder b({}, {}, {"a", "b"}, {"o", "p"}, {"l1", "l2", "l3"});
         b.eq("o", b.v("a"));
         b.eq("l1", b.v("b"));
         b.eq("l2", b.NOT(b.v("l1")));
         b.eq("p", b.v("l2"));
         b.eq("l3", b.v("a"));
         return b.build();
       },
       {1, 1, 1, 1, 1, 1, 0},
       "useless_clean report:\n variable: l3\n\n"
       "1 useless variables identified ... cancelling\n"
       "0 useless latches identified ... cancelling\n",
       "b_automaton::useless_clean() A CONTROLER ...\n0\n1\nen particulier ici ...\n",
       {"o", "p", "l1", "l2"}},
  };
  for (const clean_case& cc : cases) {
    std::unique_ptr<b_automaton> a(cc.make());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int* marks = a->useless_clean();
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(marks, nullptr) << cc.name;
    EXPECT_EQ(std::vector<int>(marks, marks + cc.marks.size()), cc.marks) << cc.name;
    delete[] marks;
    EXPECT_EQ(out, cc.out) << cc.name;
    EXPECT_EQ(err, cc.err) << cc.name;
    EXPECT_EQ(defined(a.get()), cc.kept) << cc.name;
  }
}

TEST(UselessClean, NoVariableGivesNoMarks)
{
  builder b({}, {}, {}, {}, {});
  std::unique_ptr<b_automaton> a(b.build());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(a->useless_clean(), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "b_automaton::useless_clean() A CONTROLER ...\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(UseDetection, MarksWhatAnEquationReadsOnce)
{
  builder b({}, {}, {"a", "c"}, {"o"}, {"l1", "l2"});
  b.eq("l1", b.v("a"));
  b.eq("l2", b.AND(b.v("l1"), b.v("a")));
  b.eq("o", b.v("l2"));
  std::unique_ptr<b_automaton> a(b.build());
  Bddexpressionwood* w = a->wood_associee();
  std::vector<int> marks(w->Nb_bdd_vars(), 0);
  // a c o l1 l2: the equation's own variable is marked with what it reads.
  EXPECT_EQ(internal_use_detection(w, marks.data(), a->ident_associe("o")), 1);
  EXPECT_EQ(marks, (std::vector<int>{1, 0, 1, 1, 1}));
  EXPECT_EQ(internal_use_detection(w, marks.data(), a->ident_associe("o")), 0);
  EXPECT_EQ(internal_use_detection(w, marks.data(), a->ident_associe("c")), 0);
  EXPECT_EQ(internal_use_detection(w, marks.data(), -1), 0);
  EXPECT_EQ(internal_use_detection(w, marks.data(), 5), 0);
  EXPECT_EQ(marks, (std::vector<int>{1, 0, 1, 1, 1}));
}

// ---- Undefined variables ------------------------------------------------------------------

TEST(UndefinedVariables, NextStateOutputAndLocalWithoutEquation)
{
  struct row {
    const char* name;
    std::function<b_automaton*()> make;
    std::vector<std::string> undefined;
  };
  const row rows[] = {
      {"disjoint groups",
       [] {
         builder b({"q0", "q1"}, {"d0", "d1"}, {"a"}, {"o1", "o2"}, {"l", "m"});
         b.eq("d0", b.v("a"));
         b.eq("o1", b.v("q0"));
         b.eq("l", b.v("a"));
         return b.build({0, 0});
       },
       {"d1", "o2", "m"}},
      // A latch fed straight by its input: the next-state variable has no
      // equation, and the output comes one index early.
      {"latch fed by an input",
       [] {
         builder b({"q"}, {"in"}, {"in"}, {"o"}, {});
         return b.build({0});
       },
       {"in", "o"}},
      {"everything defined",
       [] {
         builder b({"q"}, {"d"}, {"a"}, {"o"}, {});
         b.eq("d", b.v("a"));
         b.eq("o", b.v("q"));
         return b.build({0});
       },
       {}},
  };
  for (const row& r : rows) {
    std::unique_ptr<b_automaton> a(r.make());
    std::list<std::string> got = a->identify_undef_variables();
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), r.undefined) << r.name;
  }
}

// ---- Negating an output, forgetting the inputs ---------------------------------------------

TEST(ReverseOutput, TwiceGivesTheFunctionBack)
{
  builder b({}, {}, {"a", "b"}, {"o", "p"}, {"l"});
  b.eq("o", b.AND(b.v("a"), b.v("b")));
  b.eq("p", b.v("a"));
  b.eq("l", b.v("b"));
  std::unique_ptr<b_automaton> a(b.build());
  // Handles go before the automaton that deletes their manager.
  bdd ab = b.AND(b.v("a"), b.v("b"));
  a->reverse_output(0);
  EXPECT_EQ(a->bdd_exp_ident_associe("o"), b.NOT(ab));
  EXPECT_EQ(a->bdd_exp_ident_associe("p"), b.v("a"));
  a->reverse_output(0);
  EXPECT_EQ(a->bdd_exp_ident_associe("o"), ab);
  // Past the outputs lies the local l: it is no output to negate.
  a->reverse_output(2);
  a->reverse_output(-1);
  EXPECT_EQ(a->bdd_exp_ident_associe("l"), b.v("b"));
  EXPECT_EQ(a->bdd_exp_ident_associe("o"), ab);
  EXPECT_EQ(a->bdd_exp_ident_associe("p"), b.v("a"));
}

TEST(ForgetInputs, ExistentialAndUniversalQuantification)
{
  struct row {
    bool exist;
    const char* o;    // the output's function afterwards
    bool local_kept;  // whether the local l keeps its equation
  };
  // o = x.y read directly, and through the local l = x.y by p = !l.
  const row rows[] = {{true, "y", true}, {false, "0", false}};
  for (const row& r : rows) {
    builder b({"y"}, {"d"}, {"x", "z"}, {"o", "p"}, {"l"});
    b.eq("o", b.AND(b.v("x"), b.v("y")));
    b.eq("l", b.AND(b.v("x"), b.v("y")));
    b.eq("p", b.NOT(b.v("l")));
    b.eq("d", b.XOR(b.v("y"), b.v("z")));
    std::unique_ptr<b_automaton> a(b.build({0}));
    bddpp_manager* m = a->manager_associe();
    if (r.exist)
      a->forget_exist_inputs();
    else
      a->forget_forall_inputs();
    EXPECT_EQ(m->Print_sop_to_String("+", ".", "!", "", a->bdd_exp_ident_associe("o"), 2), r.o)
        << r.exist;
    // d = y XOR z: z quantified either way leaves 1 or 0.
    EXPECT_EQ(a->bdd_exp_ident_associe("d"), r.exist ? m->Bdd_one() : m->Bdd_zero()) << r.exist;
    EXPECT_EQ(a->bdd_exp_ident_associe("l").node() != nullptr, r.local_kept) << r.exist;
    // The 0 of l is put into its reader p, and l, a local, goes.
    EXPECT_EQ(a->bdd_exp_ident_associe("p"), r.exist ? b.NOT(b.v("l")) : m->Bdd_one()) << r.exist;
  }
}

}  // namespace
