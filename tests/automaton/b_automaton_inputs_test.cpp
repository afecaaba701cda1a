/*
 * Tests the input-sensitivity walk of b_automaton: each test builds a small automaton with the
 * shared builder, calls old_sensibilite_entrees on the whole automaton or sensibilite_entrees on
 * the cone of one identifier, and gets back a list of input conditions. The walk prints its trace
 * to stderr, so every call is wrapped in a stderr capture, and some tests compare that trace
 * exactly. Results are compared as sum-of-products text through sop and texts, or judged by
 * check_conditions and explore from the support header. Each direct walk is preceded by sort() on
 * the automaton; the exploration cases pass the unsorted automaton to explore.
 */
#include "automaton/b_automaton.h"

#include <gtest/gtest.h>

#include <memory>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/automaton/automaton_support.h"

namespace {

using automaton_test::builder;
using automaton_test::check_conditions;
using automaton_test::exploration;
using automaton_test::explore;

// Renders f with "+" for or, "." for and and "!" for negation, so expected strings read like a.!b
// or !a+b.
std::string sop(bddpp_manager* m, bdd f)
{
  return m->Print_sop_to_String("+", ".", "!", "", f, 2);
}

// Uses the stream operator of Bddexpression, so expected traces can embed an expression exactly as
// the walk prints it after "exp bloquante:".
std::string streamed(const Bddexpression& e)
{
  std::ostringstream os;
  os << e;
  return os.str();
}

// Keeps the list's order, so comparing these vectors also checks the order in which the walk emits
// conditions.
std::vector<std::string> texts(bddpp_manager* m, const std::list<bdd>& l)
{
  std::vector<std::string> out;
  for (const bdd& f : l) out.push_back(sop(m, f));
  return out;
}

// ---- The literal walk, where it is exact --------------------------------------------

TEST(InputSensitivityTrace, OneOutputSplitsOnItsInput)
{
  // The lists are latches, their next-state identifiers, inputs, outputs and locals; here output o
  // equals input a.
  builder b({}, {}, {"a"}, {"o"}, {});
  b.eq("o", b.v("a"));
  std::unique_ptr<b_automaton> a(b.build());
  a->sort();
  testing::internal::CaptureStderr();
  std::list<bdd> conditions = a->old_sensibilite_entrees(a->manager_associe()->Bdd_one());
  std::string trace = testing::internal::GetCapturedStderr();
  // The root condition 1 is popped, o cannot be decided, so a and !a are queued; each then decides
  // o and is added as a condition.
  EXPECT_EQ(trace,
            "call sensibilite_entrees()\n"
            "---> 0: 1\n"
            "evaluation impossible pour: a\n"
            "   empilement de a\n"
            "   empilement de !a\n"
            "---> 1: a\n"
            "Adding :a\n"
            "---> 0: !a\n"
            "Adding :!a\n");
  EXPECT_EQ(texts(a->manager_associe(), conditions), (std::vector<std::string>{"a", "!a"}));
}

TEST(InputSensitivityTrace, TwoOutputsGiveFourCubesLevelByLevel)
{
  builder b({}, {}, {"a", "b"}, {"o1", "o2"}, {});
  b.eq("o1", b.v("a"));
  b.eq("o2", b.v("b"));
  std::unique_ptr<b_automaton> a(b.build());
  a->sort();
  testing::internal::CaptureStderr();
  std::list<bdd> conditions = a->old_sensibilite_entrees(a->manager_associe()->Bdd_one());
  std::string trace = testing::internal::GetCapturedStderr();
  std::vector<std::string> popped;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("---> ", 0) == 0) popped.push_back(line);
  // The pops read as a first-in first-out queue whose number is the entries left: pop 1 (0 left),
  // queue a and !a, pop a (1 left) and queue a.b and a.!b, pop !a (2 left) and queue its two
  // cubes, then drain 3, 2, 1, 0.
  EXPECT_EQ(popped, (std::vector<std::string>{"---> 0: 1", "---> 1: a", "---> 2: !a", "---> 3: a.b",
                                              "---> 2: a.!b", "---> 1: !a.b", "---> 0: !a.!b"}));
  EXPECT_EQ(texts(a->manager_associe(), conditions),
            (std::vector<std::string>{"a.b", "a.!b", "!a.b", "!a.!b"}));
}

// The local decided under !a decides the output at once.
TEST(InputSensitivityTrace, DecidedLocalNarrowsTheCondition)
{
  // o reads local l, which equals a, so under !a the output is already 0 and b is never split on.
  builder b({}, {}, {"a", "b"}, {"o"}, {"l"});
  b.eq("o", b.AND(b.v("l"), b.v("b")));
  b.eq("l", b.v("a"));
  std::unique_ptr<b_automaton> a(b.build());
  a->sort();
  testing::internal::CaptureStderr();
  std::list<bdd> conditions = a->old_sensibilite_entrees(a->manager_associe()->Bdd_one());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(texts(a->manager_associe(), conditions),
            (std::vector<std::string>{"!a", "a.b", "a.!b"}));
  EXPECT_EQ(check_conditions(a.get(), a->manager_associe()->Bdd_one(), conditions), "");
}

// o = a AND b: the second condition is no cube, and there Bdd_reduce's 0 is
// right, so the literal result stands.
TEST(InputSensitivityTrace, NonCubeConditionDecidedByReduceIsKept)
{
  // The root split on o queues a.b and its complement, which is not a cube.
  builder b({}, {}, {"a", "b"}, {"o"}, {});
  b.eq("o", b.AND(b.v("a"), b.v("b")));
  std::unique_ptr<b_automaton> a(b.build());
  a->sort();
  testing::internal::CaptureStderr();
  std::list<bdd> conditions = a->old_sensibilite_entrees(a->manager_associe()->Bdd_one());
  std::string trace = testing::internal::GetCapturedStderr();
  bddpp_manager* m = a->manager_associe();
  ASSERT_EQ(conditions.size(), 2u);
  EXPECT_TRUE(m->Bdd_equiv(conditions.front(), b.AND(b.v("a"), b.v("b"))));
  EXPECT_TRUE(m->Bdd_equiv(conditions.back(), b.NOT(b.AND(b.v("a"), b.v("b")))));
  // Exactly one undecided evaluation, at the root: under !(a.b) the reduction's 0 for o holds and
  // no further split follows.
  ASSERT_NE(trace.find("evaluation impossible pour: "), std::string::npos);
  EXPECT_EQ(trace.find("evaluation impossible pour: "),
            trace.rfind("evaluation impossible pour: "));
}

TEST(InputSensitivityTrace, StateDecidingEverythingGivesOneCondition)
{
  // Latch q has next value d = !q; under !q both o = q and d are fixed, so no input matters.
  builder b({"q"}, {"d"}, {"a"}, {"o"}, {});
  b.eq("d", b.NOT(b.v("q")));
  b.eq("o", b.v("q"));
  std::unique_ptr<b_automaton> a(b.build({0}));
  a->sort();
  Bddexpressionwood* w = a->wood_associee();
  std::list<long> earliest = w->earliest_sort();
  long level = w->Nb_level();
  testing::internal::CaptureStderr();
  std::list<bdd> conditions = a->old_sensibilite_entrees(b.NOT(b.v("q")));
  std::string trace = testing::internal::GetCapturedStderr();
  // No pop lines at all: the whole walk is the header, and the single condition is the tautology
  // 1.
  EXPECT_EQ(trace, "call sensibilite_entrees()\n");
  ASSERT_EQ(conditions.size(), 1u);
  EXPECT_TRUE(a->manager_associe()->Bdd_is_tautology(conditions.front(), 1));
  // The automaton's own wood is left as it was.
  EXPECT_EQ(w->common_bdd_manager, 0);
  EXPECT_EQ(w->exp_number(), 2);
  EXPECT_EQ(w->Nb_level(), level);
  EXPECT_EQ(w->earliest_sort(), earliest);
  EXPECT_TRUE(a->manager_associe()->Bdd_equiv(a->bdd_exp_ident_associe("d"), b.NOT(b.v("q"))));
}

// ---- Conditions on which the literal walk goes wrong ---------------------------------

struct function_case {
  // Label streamed with a failing expectation to tell the cases apart.
  const char* name;
  // Builds o's expression from the automaton's own builder so the variables belong to its manager.
  std::function<bdd(builder&)> output;
};

// For o = a XOR b the literal walk yields [a.!b, !a+b] and o is 1 in part of
// the second; on it, its implicant split would queue the constant 0 and the
// condition itself again. Every such function must now end in conditions
// that are disjoint, cover the inputs and decide o.
TEST(InputSensitivityConditions, NonCubeConditionsDecideEveryEquation)
{
  const function_case cases[] = {
      {"xor", [](builder& b) { return b.XOR(b.v("a"), b.v("b")); }},
      {"xor3", [](builder& b) { return b.XOR(b.XOR(b.v("a"), b.v("b")), b.v("c")); }},
      {"majority",
       [](builder& b) {
         return b.OR(b.OR(b.AND(b.v("a"), b.v("b")), b.AND(b.v("a"), b.v("c"))),
                     b.AND(b.v("b"), b.v("c")));
       }},
      {"two products",
       [](builder& b) { return b.OR(b.AND(b.v("a"), b.v("b")), b.AND(b.v("c"), b.v("d"))); }},
      {"mux",
       [](builder& b) {
         return b.OR(b.AND(b.v("a"), b.v("b")), b.AND(b.NOT(b.v("a")), b.v("c")));
       }},
  };
  for (const function_case& fc : cases) {
    // p = o.d makes o also read by another equation, and d is an input that o itself never uses.
    builder b({}, {}, {"a", "b", "c", "d"}, {"o", "p"}, {});
    b.eq("o", fc.output(b));
    b.eq("p", b.AND(b.v("o"), b.v("d")));
    std::unique_ptr<b_automaton> a(b.build());
    a->sort();
    testing::internal::CaptureStderr();
    std::list<bdd> conditions = a->old_sensibilite_entrees(a->manager_associe()->Bdd_one());
    testing::internal::GetCapturedStderr();
    // check_conditions returns an empty string when the conditions are disjoint, cover the inputs
    // and decide every equation.
    EXPECT_EQ(check_conditions(a.get(), a->manager_associe()->Bdd_one(), conditions), "")
        << fc.name;
  }
}

TEST(InputSensitivityConditions, XorSplitsTheMisjudgedCondition)
{
  builder b({}, {}, {"a", "b"}, {"o"}, {});
  b.eq("o", b.XOR(b.v("a"), b.v("b")));
  std::unique_ptr<b_automaton> a(b.build());
  a->sort();
  bddpp_manager* m = a->manager_associe();
  testing::internal::CaptureStderr();
  std::list<bdd> conditions = a->old_sensibilite_entrees(m->Bdd_one());
  std::string trace = testing::internal::GetCapturedStderr();
  // a.!b from the literal split, with the remaining non-cube condition split into two more.
  ASSERT_EQ(conditions.size(), 3u);
  // The first split is the literal one.
  EXPECT_TRUE(m->Bdd_equiv(conditions.front(), b.AND(b.v("a"), b.NOT(b.v("b")))));
  for (const bdd& c : conditions) {
    EXPECT_FALSE(m->Bdd_is_tautology(c, 0));
    // c with !o empty means o is 1 on all of c; zeros is the same test for o being 0.
    bool ones = m->Bdd_is_tautology(m->Bdd_and(c, b.NOT(b.XOR(b.v("a"), b.v("b")))), 0);
    bool zeros = m->Bdd_is_tautology(m->Bdd_and(c, b.XOR(b.v("a"), b.v("b"))), 0);
    EXPECT_TRUE(ones || zeros) << sop(m, c);
  }
  // No constant-0 condition may ever be queued.
  EXPECT_EQ(trace.find("empilement de 0"), std::string::npos);
  EXPECT_EQ(check_conditions(a.get(), m->Bdd_one(), conditions), "");
}

// Under !a+!b Bdd_reduce finds o2 = !a.b to be 0, wrongly. The walk goes on
// as before and splits on o3; only a condition that the walk completes on
// such a 0 is checked and split again.
TEST(InputSensitivityConditions, UnsureZeroIsCheckedOnlyWhenTheWalkCompletes)
{
  // o1 and o2 together hold a.b and !a.b; under the complement of a.b the reduction reports o2 as
  // 0 although !a.b lies inside it.
  builder b({}, {}, {"a", "b", "c"}, {"o1", "o2", "o3"}, {});
  b.eq("o1", b.AND(b.v("a"), b.v("b")));
  b.eq("o2", b.AND(b.NOT(b.v("a")), b.v("b")));
  b.eq("o3", b.v("c"));
  std::unique_ptr<b_automaton> a(b.build());
  a->sort();
  bddpp_manager* m = a->manager_associe();
  bdd ab = b.AND(b.v("a"), b.v("b"));
  bdd nab = b.NOT(ab);
  testing::internal::CaptureStderr();
  std::list<bdd> conditions = a->old_sensibilite_entrees(m->Bdd_one());
  std::string trace = testing::internal::GetCapturedStderr();
  // Up to the pop of the first non-cube condition completed on c the trace must match the literal
  // walk: a.b and its complement are split on o3's input before any recheck.
  std::string literal_start =
      "call sensibilite_entrees()\n"
      "---> 0: 1\n"
      "evaluation impossible pour: a . b\n"
      "   empilement de a.b\n"
      "   empilement de " +
      sop(m, nab) +
      "\n"
      "---> 1: a.b\n"
      "evaluation impossible pour: c\n"
      "   empilement de a.b.c\n"
      "   empilement de a.b.!c\n"
      "---> 2: " +
      sop(m, nab) +
      "\n"
      "evaluation impossible pour: c\n"
      "   empilement de " +
      sop(m, b.AND(nab, b.v("c"))) +
      "\n"
      "   empilement de " +
      sop(m, b.AND(nab, b.NOT(b.v("c")))) +
      "\n"
      "---> 3: a.b.c\n"
      "Adding :a.b.c\n"
      "---> 2: a.b.!c\n"
      "Adding :a.b.!c\n"
      "---> 1: " +
      sop(m, b.AND(nab, b.v("c"))) +
      "\n"
      "evaluation impossible pour: ";
  // Only the prefix is compared, since what follows is the recheck and re-split of that condition.
  EXPECT_EQ(trace.substr(0, literal_start.size()), literal_start);
  EXPECT_EQ(check_conditions(a.get(), m->Bdd_one(), conditions), "");
}

// ---- Explorations through the exploration oracle ---------------------------------

struct exploration_case {
  // Expected counts of states and transitions that explore finds from the initial values.
  const char* name;
  std::function<b_automaton*()> make;
  size_t states;
  size_t transitions;
};

TEST(InputSensitivityExploration, EverySuccessorIsACompleteState)
{
  const exploration_case cases[] = {
      // in -> q0 -> q1: the first latch is fed straight by the input.
      {"shift register with output",
       [] {
         // q0 takes in and q1 takes q0, starting at 0,0; all four state pairs are reachable and
         // each has two successors, one per value of in.
         builder b({"q0", "q1"}, {"in", "q0"}, {"in"}, {"o"}, {});
         b.eq("o", b.v("q1"));
         return b.build({0, 0});
       },
       4, 8},
      {"shift register without logic",
       [] {
         builder b({"q0", "q1"}, {"in", "q0"}, {"in"}, {}, {});
         return b.build({0, 0});
       },
       4, 8},
      // q0 <- !q1, q1 <- q0: a twisted ring through a latch chain.
      {"latch chain",
       [] {
         builder b({"q0", "q1"}, {"d0", "q0"}, {"a"}, {"o"}, {});
         b.eq("d0", b.NOT(b.v("q1")));
         b.eq("o", b.AND(b.v("q1"), b.v("a")));
         return b.build({0, 0});
       },
       4, 6},
      {"latch-only swap",
       [] {
         builder b({"q0", "q1"}, {"q1", "q0"}, {}, {}, {});
         // The latches swap values, so 1,0 and 0,1 alternate with one transition each and no
         // inputs.
         return b.build({1, 0});
       },
       2, 2},
      // A toggle enabled by e, with an output on an XOR.
      {"toggle with xor output",
       [] {
         // Two states; o reads both e and x, so each state has four conditions, giving eight
         // transitions.
         builder b({"q"}, {"d"}, {"e", "x"}, {"o"}, {});
         b.eq("d", b.XOR(b.v("q"), b.v("e")));
         b.eq("o", b.XOR(b.v("x"), b.v("e")));
         return b.build({0});
       },
       2, 8},
  };
  for (const exploration_case& ec : cases) {
    std::unique_ptr<b_automaton> a(ec.make());
    testing::internal::CaptureStderr();
    exploration x = explore(a.get());
    testing::internal::GetCapturedStderr();
    // explore reports in fault any successor that is not a complete state.
    EXPECT_EQ(x.fault, "") << ec.name;
    EXPECT_EQ(x.states.size(), ec.states) << ec.name;
    EXPECT_EQ(x.transitions.size(), ec.transitions) << ec.name;
  }
}

// The input written straight into the latch shows in the conditions, with
// the split made after the condition was complete.
TEST(InputSensitivityExploration, InputFedLatchSplitsTheCompleteCondition)
{
  // No equations at all: q0 is written from in directly.
  builder b({"q0", "q1"}, {"in", "q0"}, {"in"}, {}, {});
  std::unique_ptr<b_automaton> a(b.build({0, 0}));
  a->sort();
  bddpp_manager* m = a->manager_associe();
  testing::internal::CaptureStderr();
  std::list<bdd> conditions = a->old_sensibilite_entrees(b.AND(b.NOT(b.v("q0")), b.NOT(b.v("q1"))));
  std::string trace = testing::internal::GetCapturedStderr();
  EXPECT_EQ(texts(m, conditions), (std::vector<std::string>{"in", "!in"}));
  // No pop lines: the split on in is made only once the condition is complete, giving in then !in.
  EXPECT_EQ(trace, "call sensibilite_entrees()\nAdding :in\nAdding :!in\n");
}

// ---- The cone form ----------------------------------------------------------------

TEST(InputSensitivityCone, SplitsOnSingleVariablesOfTheCone)
{
  // t = a.q feeds both d and o, b feeds only o, and c only p, so the cone of d holds t and through
  // it a and q.
  builder b({"q"}, {"d"}, {"a", "b", "c"}, {"o", "p"}, {"t"});
  b.eq("t", b.AND(b.v("a"), b.v("q")));
  b.eq("o", b.OR(b.v("t"), b.v("b")));
  b.eq("d", b.v("t"));
  b.eq("p", b.v("c"));
  std::unique_ptr<b_automaton> a(b.build({1}));
  a->sort();
  bddpp_manager* m = a->manager_associe();
  testing::internal::CaptureStderr();
  // Under q, t reduces to a, so only a is split on; b and c stay outside the cone.
  std::list<bdd> conditions = a->sensibilite_entrees(b.v("q"), a->ident_associe("d"));
  std::string trace = testing::internal::GetCapturedStderr();
  EXPECT_EQ(texts(m, conditions), (std::vector<std::string>{"a", "!a"}));
  EXPECT_EQ(trace.rfind("call sensibilite_entrees()\nSENSIBILITE ENTREES pour ETAT:\nq\n"
                        "---> 0: 1\nexp bloquante:",
                        0),
            0u);
  EXPECT_NE(trace.find("apres reduction: a\n"), std::string::npos);
  // The final 25 characters are exactly the closing "sensibilite terminee ...\n" line.
  EXPECT_EQ(trace.substr(trace.size() - 25), "sensibilite terminee ...\n");

  testing::internal::CaptureStderr();
  // An input's cone has nothing to decide, so the walk returns the single condition 1 without
  // popping anything further.
  conditions = a->sensibilite_entrees(b.v("q"), a->ident_associe("a"));
  trace = testing::internal::GetCapturedStderr();
  EXPECT_EQ(texts(m, conditions), (std::vector<std::string>{"1"}));
  EXPECT_EQ(trace,
            "call sensibilite_entrees()\nSENSIBILITE ENTREES pour ETAT:\nq\n---> 0: 1\n"
            "sensibilite terminee ...\n");
}

// y = a.!z and z = y read each other: under a.z the walk decides y = 0 and
// then z = 0 against the literal z of the condition, before o = y in the cone
// of p. Both forms must still end, with disjoint conditions covering the
// inputs.
TEST(InputSensitivityCone, ContradictionOnACycleEnds)
{
  // y and z read each other through y = a.!z and z = y, and p reaches y only through o.
  builder b({}, {}, {"a"}, {"o", "p"}, {"y", "z"});
  b.eq("y", b.AND(b.v("a"), b.NOT(b.v("z"))));
  b.eq("z", b.v("y"));
  b.eq("o", b.v("y"));
  b.eq("p", b.v("o"));
  std::unique_ptr<b_automaton> a(b.build());
  a->sort();
  bddpp_manager* m = a->manager_associe();
  testing::internal::CaptureStderr();
  std::list<bdd> cone = a->sensibilite_entrees(m->Bdd_one(), a->ident_associe("p"));
  // Both walks run inside one capture; the cone form's trace is cut off where the second header
  // begins.
  std::list<bdd> all = a->old_sensibilite_entrees(m->Bdd_one());
  std::string trace = testing::internal::GetCapturedStderr();
  EXPECT_EQ(texts(m, cone), (std::vector<std::string>{"!a", "a.z", "a.!z"}));
  // Under 1, y reduces to a.!z and a is split; under a it reduces to !z and z is split, leaving
  // !a, a.z and a.!z.
  EXPECT_EQ(trace.substr(0, trace.find("call sensibilite_entrees()", 1)),
            "call sensibilite_entrees()\nSENSIBILITE ENTREES pour ETAT:\n1\n---> 0: 1\n"
            "exp bloquante:" +
                streamed(*a->wood_associee()->Exp_table()[a->ident_associe("y")]) +
                "\napres reduction: a.!z\n---> 1: a\nexp bloquante:" +
                streamed(*a->wood_associee()->Exp_table()[a->ident_associe("y")]) +
                "\napres reduction: !z\n---> 2: !a\n---> 1: a.z\n---> 0: a.!z\n"
                "sensibilite terminee ...\n");
  // Each list must hold non-empty conditions, each disjoint from the union of the earlier ones,
  // whose union is 1.
  for (const std::list<bdd>* l : {&cone, &all}) {
    bdd cover = m->Bdd_zero();
    for (const bdd& c : *l) {
      EXPECT_FALSE(m->Bdd_is_tautology(c, 0));
      EXPECT_TRUE(m->Bdd_is_tautology(m->Bdd_and(cover, c), 0));
      cover = m->Bdd_or(cover, c);
    }
    EXPECT_TRUE(m->Bdd_is_tautology(cover, 1));
  }
}

}  // namespace
