#include "automaton/b_automaton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <queue>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/automaton/automaton_support.h"

namespace {

using automaton_test::builder;
using automaton_test::free_variables;
using automaton_test::is_one;
using automaton_test::is_zero;

std::string sop(bddpp_manager* m, bdd f)
{
  return m->Print_sop_to_String("+", ".", "!", "", f, 2);
}

// Literal vector of a cube; every entry 2 for the constant 1.
std::vector<int> literals(bddpp_manager* m, bdd cube)
{
  std::vector<int> v(m->var_number + 1, 2);
  if (!is_one(m, cube)) m->Bdd_to_literals(cube, v.data());
  return v;
}

// Checks the steps of state s against the explicit evaluation: the
// conditions are non-empty, pairwise disjoint and cover the free variables;
// on every point of a condition the explicit step agrees with each literal
// of the condition's next-state and output cubes; and, when complete is
// set, the explicit step succeeds on every point and the cubes hold a
// literal for every next-state and output equation.
// Returns the first violation, or the empty string.
std::string check_steps(b_automaton* a, bdd s, const std::vector<bdd>& conditions,
                        const std::vector<bdd>& nexts, const std::vector<bdd>& outs, bool complete)
{
  bddpp_manager* m = a->manager_associe();
  int n = m->var_number;
  int S = a->nb_state_vars();
  int I = a->nb_inputs();
  std::vector<long> free = free_variables(a);
  if (conditions.size() != nexts.size() || conditions.size() != outs.size())
    return "the three lists differ in length";
  bdd cover = m->Bdd_zero();
  std::vector<int> state(n + 1, 2);
  if (S > 0) m->Bdd_to_literals(s, state.data());
  for (size_t c = 0; c < conditions.size(); c++) {
    std::string where = "condition " + sop(m, conditions[c]);
    if (is_zero(m, conditions[c])) return where + " is empty";
    if (!is_zero(m, m->Bdd_and(cover, conditions[c]))) return where + " meets an earlier one";
    cover = m->Bdd_or(cover, conditions[c]);
    std::vector<int> next_lits = literals(m, nexts[c]);
    std::vector<int> out_lits = literals(m, outs[c]);
    for (int j = 0; j < S; j++)
      if (complete && next_lits[j] == 2)
        return where + ": no literal for state " + std::to_string(j);
    for (int k = 0; k < a->nb_outputs(); k++)
      if (complete && out_lits[2 * S + I + k] == 2)
        return where + ": no literal for output " + std::to_string(k);
    for (unsigned long bits = 0; bits < (1UL << free.size()); bits++) {
      std::vector<int> point = state, next(n + 1, 2);
      for (size_t f = 0; f < free.size(); f++) point[free[f]] = (bits >> f) & 1;
      if (m->Bdd_eval_for_literal(conditions[c], point.data()) != 1) continue;
      // A single pass leaves a combinational cycle undetermined (2): only
      // then may a literal go unchecked.
      if (!a->evaluation_etat_suivant(point.data(), 0, next.data()) && complete)
        return where + ": the explicit step fails on a point";
      for (int j = 0; j < S; j++)
        if (next_lits[j] != 2 && next[j] != 2 && next[j] != next_lits[j])
          return where + ": state " + std::to_string(j) + " differs on a point";
      for (int k = 0; k < a->nb_outputs(); k++) {
        int i = 2 * S + I + k;
        if (out_lits[i] != 2 && next[i] != 2 && next[i] != out_lits[i])
          return where + ": output " + std::to_string(k) + " differs on a point";
      }
    }
  }
  if (!is_one(m, cover)) return "the conditions do not cover the inputs";
  return "";
}

// ---- Initial state and one step --------------------------------------------------------

TEST(SymbolicInitialState, CubeOfTheInitialValues)
{
  struct row {
    std::vector<int> init;
    std::string cube;
  };
  const row rows[] = {
      {{}, "1"},
      {{1, 0}, "q0.!q1"},
      // Any value but 1 gives the negative literal.
      {{2, 1}, "!q0.q1"},
      {{5, 0}, "!q0.!q1"},
  };
  for (const row& r : rows) {
    builder b(r.init.empty() ? automaton_test::names{} : automaton_test::names{"q0", "q1"},
              r.init.empty() ? automaton_test::names{} : automaton_test::names{"d0", "d1"}, {"a"},
              {"o"}, {});
    b.eq("o", b.v("a"));
    std::unique_ptr<b_automaton> a(b.build(r.init));
    EXPECT_EQ(sop(a->manager_associe(), a->bdd_etat_init()), r.cube) << r.cube;
  }
}

// q0' = q0 XOR a, q1' = q0 AND b, o = q1 OR l with the local l = a.q0, p = !b.
struct step_fixture {
  builder b{{"q0", "q1"}, {"d0", "d1"}, {"a", "b"}, {"o", "p"}, {"l"}};
  std::unique_ptr<b_automaton> a;
  bddpp_manager* m;

  step_fixture()
  {
    b.eq("l", b.AND(b.v("a"), b.v("q0")));
    b.eq("d0", b.XOR(b.v("q0"), b.v("a")));
    b.eq("d1", b.AND(b.v("q0"), b.v("b")));
    b.eq("o", b.OR(b.v("q1"), b.v("l")));
    b.eq("p", b.NOT(b.v("b")));
    a.reset(b.build({1, 0}));
    a->sort();
    m = a->manager_associe();
  }
  bdd cube(std::initializer_list<std::pair<const char*, int>> lits)
  {
    bdd r = m->Bdd_one();
    for (const auto& l : lits) r = b.AND(r, l.second ? b.v(l.first) : b.NOT(b.v(l.first)));
    return r;
  }
};

TEST(SymbolicStep, CubesAndMessagesUnderCareSets)
{
  struct row {
    const char* label;
    std::function<bdd(step_fixture&)> care;
    const char* next;
    const char* out;
    const char* messages;
  };
  const row rows[] = {
      {"state and every input",
       [](step_fixture& f) {
         return f.cube({{"q0", 1}, {"q1", 0}, {"a", 1}, {"b", 0}});
       },
       "!q0.!q1", "o.p", ""},
      {"b left open",
       [](step_fixture& f) {
         return f.cube({{"q0", 1}, {"q1", 0}, {"a", 0}});
       },
       "q0", "!o",
       "no possible evaluation for index 1\nno possible evaluation for output index 1\n"},
      {"nothing fixed", [](step_fixture& f) { return f.m->Bdd_one(); }, "1", "1",
       "no possible evaluation for index 0\nno possible evaluation for index 1\n"
       "no possible evaluation for output index 0\nno possible evaluation for output index 1\n"},
      // Not a cube: a XOR q0 holds on all of it, so d0 is 1 and l = a.q0 is 0,
      // which with !q1 makes o 0; b stays open.
      {"xor care set",
       [](step_fixture& f) {
         return f.b.AND(f.b.XOR(f.b.v("a"), f.b.v("q0")), f.b.NOT(f.b.v("q1")));
       },
       "q0", "!o",
       "no possible evaluation for index 1\nno possible evaluation for output index 1\n"},
      // Not a cube: l = a.q0 is 0 throughout, o follows the open q1.
      {"open state under a non-cube",
       [](step_fixture& f) {
         return f.b.AND(f.b.OR(f.b.NOT(f.b.v("q0")), f.b.NOT(f.b.v("a"))), f.b.v("b"));
       },
       "1", "!p",
       "no possible evaluation for index 0\nno possible evaluation for index 1\n"
       "no possible evaluation for output index 0\n"},
      // Not a cube whose first cube q0.!q1.a makes d0 = q0 XOR a look 0, while
      // on !q0.!q1.b it still follows a: nothing is constant on the whole.
      {"first cube misleads",
       [](step_fixture& f) {
         bdd left = f.b.AND(f.b.v("q0"), f.b.v("a"));
         bdd right = f.b.AND(f.b.NOT(f.b.v("q0")), f.b.v("b"));
         return f.b.AND(f.b.NOT(f.b.v("q1")), f.b.OR(left, right));
       },
       "1", "1",
       "no possible evaluation for index 0\nno possible evaluation for index 1\n"
       "no possible evaluation for output index 0\nno possible evaluation for output index 1\n"},
  };
  for (const row& r : rows) {
    step_fixture f;
    bdd care = r.care(f);
    bdd out;
    testing::internal::CaptureStderr();
    bdd next = f.a->evaluation_etat_suivant(care, 0, &out);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sop(f.m, next), r.next) << r.label;
    EXPECT_EQ(sop(f.m, out), r.out) << r.label;
    EXPECT_EQ(err, r.messages) << r.label;
  }
}

TEST(SymbolicStep, LatchWithoutEquationGivesNoLiteralAndNoMessage)
{
  // q1 is fed straight by the input in; d0 is read by o and constant under
  // the care set: it keeps its equation and gives its literal.
  builder b({"q0", "q1"}, {"d0", "in"}, {"in"}, {"o"}, {});
  b.eq("d0", b.NOT(b.v("q0")));
  b.eq("o", b.AND(b.v("d0"), b.v("q1")));
  std::unique_ptr<b_automaton> a(b.build({0, 1}));
  a->sort();
  bddpp_manager* m = a->manager_associe();
  bdd care = b.AND(b.NOT(b.v("q0")), b.v("q1"));
  bdd out;
  testing::internal::CaptureStderr();
  bdd next = a->evaluation_etat_suivant(care, 7, &out);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(sop(m, next), "q0");
  EXPECT_EQ(sop(m, out), "o");
}

// A shift register: q1 takes the input d, q2 takes q1, the output o is q2.
// Neither latch input has an equation of its own.
struct shift_fixture {
  builder b{{"q1", "q2"}, {"d", "q1"}, {"d"}, {"o"}, {}};
  std::unique_ptr<b_automaton> a;
  bddpp_manager* m;

  shift_fixture()
  {
    b.eq("o", b.v("q2"));
    a.reset(b.build({0, 0}));
    a->sort();
    m = a->manager_associe();
  }
};

TEST(SymbolicStep, LatchFedStraightTakesTheValueTheCareSetGivesIt)
{
  struct row {
    const char* label;
    std::function<bdd(shift_fixture&)> care;
    const char* next;
    const char* out;
    const char* messages;
  };
  const row rows[] = {
      {"state and input",
       [](shift_fixture& f) {
         return f.b.AND(f.b.AND(f.b.v("q1"), f.b.NOT(f.b.v("q2"))), f.b.v("d"));
       },
       "q1.q2", "!o", ""},
      // d open: q1 has no literal, and no message as it has no equation.
      {"input open", [](shift_fixture& f) { return f.b.AND(f.b.NOT(f.b.v("q1")), f.b.v("q2")); },
       "!q2", "o", ""},
      // Not a cube: d is 1 on all of it, q1 and q2 are not fixed.
      {"input fixed by a non-cube",
       [](shift_fixture& f) { return f.b.AND(f.b.v("d"), f.b.OR(f.b.v("q1"), f.b.v("q2"))); }, "q1",
       "1", "no possible evaluation for output index 0\n"},
  };
  for (const row& r : rows) {
    shift_fixture f;
    bdd care = r.care(f);
    bdd out;
    testing::internal::CaptureStderr();
    bdd next = f.a->evaluation_etat_suivant(care, 0, &out);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sop(f.m, next), r.next) << r.label;
    EXPECT_EQ(sop(f.m, out), r.out) << r.label;
    EXPECT_EQ(err, r.messages) << r.label;
  }
}

TEST(SymbolicStep, LeavesTheWoodAsItWas)
{
  step_fixture f;
  Bddexpressionwood* w = f.a->wood_associee();
  w->common_bdd_manager = 0;
  std::vector<bdd> functions;
  for (long i : w->exp_ids) functions.push_back(w->Exp_table()[i]->bddexp);
  std::list<long> latest = w->latest_sort();
  bdd care = f.cube({{"q0", 1}, {"q1", 0}});
  bdd out;
  std::vector<bdd> c, n, o;
  testing::internal::CaptureStderr();
  f.a->evaluation_etat_suivant(care, 0, &out);
  f.a->evaluation_etats_suivants(care, c, n, o);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(w->common_bdd_manager, 0);
  EXPECT_EQ(w->exp_number(), 5);
  size_t k = 0;
  for (long i : w->exp_ids) EXPECT_EQ(w->Exp_table()[i]->bddexp, functions[k++]);
  EXPECT_EQ(w->latest_sort(), latest);
}

// ---- All steps of a state ----------------------------------------------------------------

TEST(SymbolicSteps, EveryEquationConstantGivesOneStep)
{
  builder b({"q"}, {"d"}, {"a"}, {"o"}, {});
  b.eq("d", b.NOT(b.v("q")));
  b.eq("o", b.v("q"));
  std::unique_ptr<b_automaton> a(b.build({0}));
  a->sort();
  bddpp_manager* m = a->manager_associe();
  bdd s = b.NOT(b.v("q"));
  std::vector<bdd> c, n, o;
  testing::internal::CaptureStderr();
  EXPECT_EQ(a->evaluation_etats_suivants(s, c, n, o), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(sop(m, c[0]), "1");
  EXPECT_EQ(sop(m, n[0]), "q");
  EXPECT_EQ(sop(m, o[0]), "!o");
}

TEST(SymbolicSteps, OneOutputOnOneInputGivesTwoSteps)
{
  builder b({}, {}, {"a"}, {"o"}, {});
  b.eq("o", b.v("a"));
  std::unique_ptr<b_automaton> a(b.build());
  a->sort();
  bddpp_manager* m = a->manager_associe();
  bdd s = m->Bdd_one();
  bdd conditions[4], nexts[4], outs[4];
  EXPECT_EQ(a->evaluation_etats_suivants(s, conditions, nexts, outs), 2);
  EXPECT_EQ(sop(m, conditions[0]), "a");
  EXPECT_EQ(sop(m, outs[0]), "o");
  EXPECT_EQ(sop(m, conditions[1]), "!a");
  EXPECT_EQ(sop(m, outs[1]), "!o");
  EXPECT_EQ(sop(m, nexts[0]), "1");
  EXPECT_EQ(sop(m, nexts[1]), "1");
  // Nothing past the count is written.
  EXPECT_EQ(conditions[2].node(), nullptr);
}

// Splits on implicants in latest order: o1 = a first, then o2 = b.
TEST(SymbolicSteps, CubeSplitsFollowTheLatestOrderLevelByLevel)
{
  builder b({"q"}, {"d"}, {"a", "b"}, {"o1", "o2"}, {});
  b.eq("o1", b.v("a"));
  b.eq("o2", b.v("b"));
  b.eq("d", b.AND(b.v("q"), b.v("a")));
  std::unique_ptr<b_automaton> a(b.build({1}));
  a->sort();
  bddpp_manager* m = a->manager_associe();
  bdd s = b.v("q");
  std::vector<bdd> c, n, o;
  ASSERT_EQ(a->evaluation_etats_suivants(s, c, n, o), 4);
  std::vector<std::string> got;
  for (size_t i = 0; i < c.size(); i++)
    got.push_back(sop(m, c[i]) + " -> " + sop(m, n[i]) + " / " + sop(m, o[i]));
  EXPECT_EQ(got, (std::vector<std::string>{"a.b -> q / o1.o2", "a.!b -> q / o1.!o2",
                                           "!a.b -> !q / !o1.o2", "!a.!b -> !q / !o1.!o2"}));
}

struct steps_case {
  const char* name;
  std::function<b_automaton*()> make;
  std::vector<int> state;  // values of the state variables
};

// Splits on an implicant of several literals leave conditions that are not
// cubes; on them an equation counts only where it is constant throughout.
// With o1 = a.b first and o2 = a XOR b, Bdd_reduce under !a+!b would take o2
// for b, and the split on b would leave a.!b inside a condition whose output
// cube says !o2.
TEST(SymbolicSteps, NonCubeConditionsDecideTheirCubes)
{
  const steps_case cases[] = {
      {"and then xor",
       [] {
         builder b({}, {}, {"a", "b"}, {"o1", "o2"}, {});
         b.eq("o1", b.AND(b.v("a"), b.v("b")));
         b.eq("o2", b.XOR(b.v("a"), b.v("b")));
         return b.build();
       },
       {}},
      {"xor of three",
       [] {
         builder b({}, {}, {"a", "b", "c"}, {"o"}, {});
         b.eq("o", b.XOR(b.XOR(b.v("a"), b.v("b")), b.v("c")));
         return b.build();
       },
       {}},
      {"two products and a reader",
       [] {
         builder b({"q"}, {"d"}, {"a", "b", "c", "e"}, {"o", "p"}, {"l"});
         b.eq("l", b.OR(b.AND(b.v("a"), b.v("b")), b.AND(b.v("c"), b.v("e"))));
         b.eq("o", b.XOR(b.v("l"), b.v("a")));
         b.eq("p", b.AND(b.v("o"), b.v("q")));
         b.eq("d", b.XOR(b.v("l"), b.v("q")));
         return b.build({1});
       },
       {1}},
      {"majority into a latch",
       [] {
         builder b({"q"}, {"d"}, {"a", "b", "c"}, {"o"}, {});
         bdd maj = b.OR(b.OR(b.AND(b.v("a"), b.v("b")), b.AND(b.v("a"), b.v("c"))),
                        b.AND(b.v("b"), b.v("c")));
         b.eq("d", maj);
         b.eq("o", b.XOR(b.v("q"), b.v("a")));
         return b.build({0});
       },
       {0}},
  };
  for (const steps_case& sc : cases) {
    std::unique_ptr<b_automaton> a(sc.make());
    a->sort();
    bddpp_manager* m = a->manager_associe();
    bdd s = m->Bdd_one();
    for (size_t j = 0; j < sc.state.size(); j++) {
      bdd x = m->Bdd_var_by_index(static_cast<long>(j));
      s = m->Bdd_and(s, sc.state[j] ? x : m->Bdd_not(x));
    }
    std::vector<bdd> c, n, o;
    testing::internal::CaptureStderr();
    int count = a->evaluation_etats_suivants(s, c, n, o);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count, static_cast<int>(c.size())) << sc.name;
    EXPECT_EQ(err, "") << sc.name;
    EXPECT_EQ(check_steps(a.get(), s, c, n, o, true), "") << sc.name;
  }
}

// The steps split on the signal that feeds a latch straight when nothing
// else decides it, so that from a whole state every next-state cube is a
// whole state; from a cube that leaves q1 open, q1 is split as well.
TEST(SymbolicSteps, LatchesFedStraightAreDecidedByTheConditions)
{
  struct row {
    const char* label;
    std::function<bdd(shift_fixture&)> state;
    std::vector<std::string> steps;
  };
  const row rows[] = {
      {"whole state",
       [](shift_fixture& f) { return f.b.AND(f.b.v("q1"), f.b.NOT(f.b.v("q2"))); },
       {"d -> q1.q2 / !o", "!d -> !q1.q2 / !o"}},
      {"q1 open",
       [](shift_fixture& f) { return f.b.v("q2"); },
       // d first, then q1 under each side, level by level.
       {"q1.d -> q1.q2 / o", "!q1.d -> q1.!q2 / o", "q1.!d -> !q1.q2 / o",
        "!q1.!d -> !q1.!q2 / o"}},
  };
  for (const row& r : rows) {
    shift_fixture f;
    bdd s = r.state(f);
    std::vector<bdd> c, n, o;
    testing::internal::CaptureStderr();
    f.a->evaluation_etats_suivants(s, c, n, o);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << r.label;
    std::vector<std::string> got;
    for (size_t i = 0; i < c.size(); i++)
      got.push_back(sop(f.m, c[i]) + " -> " + sop(f.m, n[i]) + " / " + sop(f.m, o[i]));
    EXPECT_EQ(got, r.steps) << r.label;
  }
}

TEST(SymbolicSteps, ArrayFormMatchesTheVectorForm)
{
  builder b({"q"}, {"d"}, {"a", "b"}, {"o"}, {});
  b.eq("d", b.XOR(b.v("q"), b.AND(b.v("a"), b.v("b"))));
  b.eq("o", b.XOR(b.v("a"), b.v("b")));
  std::unique_ptr<b_automaton> a(b.build({0}));
  a->sort();
  bdd s = b.NOT(b.v("q"));
  std::vector<bdd> c, n, o;
  int count = a->evaluation_etats_suivants(s, c, n, o);
  std::vector<bdd> ca(count + 1), na(count + 1), oa(count + 1);
  ASSERT_EQ(a->evaluation_etats_suivants(s, ca.data(), na.data(), oa.data()), count);
  for (int i = 0; i < count; i++) {
    EXPECT_EQ(ca[i], c[i]);
    EXPECT_EQ(na[i], n[i]);
    EXPECT_EQ(oa[i], o[i]);
  }
  EXPECT_EQ(check_steps(a.get(), s, c, n, o, true), "");
}

// y = a.!z, z = y: a combinational cycle that no input split decides under
// a: the steps still end, disjoint and covering, each literal true.
TEST(SymbolicSteps, CombinationalCycleEnds)
{
  builder b({}, {}, {"a", "c"}, {"o", "p"}, {"y", "z"});
  b.eq("y", b.AND(b.v("a"), b.NOT(b.v("z"))));
  b.eq("z", b.v("y"));
  b.eq("o", b.v("y"));
  b.eq("p", b.v("c"));
  std::unique_ptr<b_automaton> a(b.build());
  a->sort();
  bddpp_manager* m = a->manager_associe();
  bdd s = m->Bdd_one();
  std::vector<bdd> c, n, o;
  testing::internal::CaptureStderr();
  a->evaluation_etats_suivants(s, c, n, o);
  std::string err = testing::internal::GetCapturedStderr();
  // Under a the cycle has no value: o gets no literal there, p always does.
  // Which of a and c splits first follows the dates of the cycle.
  std::vector<std::string> got;
  for (size_t i = 0; i < c.size(); i++) got.push_back(sop(m, c[i]) + " / " + sop(m, o[i]));
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got,
            (std::vector<std::string>{"!a.!c / !o.!p", "!a.c / !o.p", "a.!c / !p", "a.c / p"}));
  EXPECT_EQ(err,
            "no possible evaluation for output index 0\n"
            "no possible evaluation for output index 0\n");
  EXPECT_EQ(check_steps(a.get(), s, c, n, o, false), "");
}

// ---- Where every condition is a cube: the steps of successive reductions -----------------

// The steps as successive reductions of shared-manager copies of the wood
// compute them, with their messages: the reference wherever every care set
// is a cube. Stops (cubes = false) at the first condition that is not one.
struct reduced_steps {
  std::vector<bdd> conditions, nexts, outs;
  std::string messages;
  bool cubes = true;
};

// Next-state and output cubes of a reduced copy, with their messages.
bdd cubes_of(b_automaton* a, Bddexpressionwood* w, bdd* out, std::ostream& messages)
{
  bddpp_manager* m = a->manager_associe();
  int S = a->nb_state_vars(), I = a->nb_inputs();
  auto at = [&](long i) { return i < w->Nb_bdd_vars() ? w->Exp_table()[i] : nullptr; };
  bdd next = m->Bdd_one();
  for (int j = 0; j < S; j++) {
    Bddexpression* e = at(S + j);
    if (e == nullptr) continue;
    bdd x = m->Bdd_var_by_index(j);
    if (m->Bdd_is_zero_tautologic(e->bddexp))
      next = m->Bdd_and(next, m->Bdd_not(x));
    else if (m->Bdd_is_one_tautologic(e->bddexp))
      next = m->Bdd_and(next, x);
    else
      messages << "no possible evaluation for index " << j << "\n";
  }
  *out = m->Bdd_one();
  for (int k = 0; k < a->nb_outputs(); k++) {
    Bddexpression* e = at(2 * S + I + k);
    if (e == nullptr) continue;
    bdd y = m->Bdd_var_by_index(2 * S + I + k);
    if (m->Bdd_is_zero_tautologic(e->bddexp))
      *out = m->Bdd_and(*out, m->Bdd_not(y));
    else if (m->Bdd_is_one_tautologic(e->bddexp))
      *out = m->Bdd_and(*out, y);
    else
      messages << "no possible evaluation for output index " << k << "\n";
  }
  return next;
}

reduced_steps by_reductions(b_automaton* a, bdd s)
{
  reduced_steps r;
  bddpp_manager* m = a->manager_associe();
  Bddexpressionwood* wood = a->wood_associee();
  int saved = wood->common_bdd_manager;
  wood->common_bdd_manager = 1;
  std::list<int> kept{1};
  std::ostringstream messages;
  std::queue<Bddexpressionwood*> woods;
  std::queue<bdd> conditions;
  woods.push(new Bddexpressionwood(*wood));
  woods.front()->reduce_expressions(s, kept);
  conditions.push(m->Bdd_one());
  while (!woods.empty()) {
    Bddexpressionwood* w = woods.front();
    bdd c = conditions.front();
    woods.pop();
    conditions.pop();
    bdd split = w->reduce_proposition_by_assertion();
    if (!is_one(m, split)) {
      bdd yes = m->Bdd_and(c, split), no = m->Bdd_and(c, m->Bdd_not(split));
      if (!m->Bdd_is_cube(m->Bdd_and(s, yes)) || !m->Bdd_is_cube(m->Bdd_and(s, no))) {
        r.cubes = false;
        delete w;
        continue;
      }
      Bddexpressionwood* w2 = new Bddexpressionwood(*w);
      w->reduce_expressions(split, kept);
      w2->reduce_expressions(m->Bdd_not(split), kept);
      woods.push(w);
      conditions.push(yes);
      woods.push(w2);
      conditions.push(no);
      continue;
    }
    bdd out;
    r.nexts.push_back(cubes_of(a, w, &out, messages));
    r.outs.push_back(out);
    r.conditions.push_back(c);
    delete w;
  }
  wood->common_bdd_manager = saved;
  r.messages = messages.str();
  return r;
}

// Random automata whose equations, once the state is fixed, reduce to
// literals or disjunctions of two literals: every split is on one literal,
// so every care set is a cube.
b_automaton* random_cube_automaton(std::mt19937& random)
{
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int S = 1 + pick(2), I = 2 + pick(3), O = 1 + pick(3), L = pick(3);
  automaton_test::names states, nexts, inputs, outputs, locals;
  for (int j = 0; j < S; j++) {
    states.push_back("q" + std::to_string(j));
    nexts.push_back("d" + std::to_string(j));
  }
  for (int i = 0; i < I; i++) inputs.push_back("x" + std::to_string(i));
  for (int k = 0; k < O; k++) outputs.push_back("o" + std::to_string(k));
  for (int l = 0; l < L; l++) locals.push_back("l" + std::to_string(l));
  builder b(states, nexts, inputs, outputs, locals);
  std::vector<std::string> readable(inputs.begin(), inputs.end());
  std::vector<std::string> state_names(states.begin(), states.end());
  auto literal = [&]() {
    bdd x = b.v(readable[pick(static_cast<int>(readable.size()))]);
    return pick(2) ? x : b.NOT(x);
  };
  auto function = [&]() {
    bdd q = b.v(state_names[pick(S)]);
    switch (pick(5)) {
      case 0:
        return literal();
      case 1:
        return b.OR(literal(), literal());
      case 2:
        return b.XOR(q, literal());
      case 3:
        return b.OR(b.AND(q, literal()), b.AND(b.NOT(q), literal()));
      default:
        return pick(2) ? b.m->Bdd_one() : b.m->Bdd_zero();
    }
  };
  // Locals read the inputs and the locals before them; the rest read all.
  for (const std::string& l : locals) {
    b.eq(l, function());
    readable.push_back(l);
  }
  for (const std::string& o : outputs) b.eq(o, function());
  for (const std::string& d : nexts)
    if (pick(4)) b.eq(d, function());
  std::vector<int> init;
  for (int j = 0; j < S; j++) init.push_back(pick(2));
  return b.build(init);
}

TEST(SymbolicSteps, SameStepsAsSuccessiveReductionsWhereEveryCareSetIsACube)
{
  std::mt19937 random(1789);
  int compared = 0, splits = 0;
  for (int n = 0; n < 150; n++) {
    std::unique_ptr<b_automaton> a(random_cube_automaton(random));
    a->sort();
    bddpp_manager* m = a->manager_associe();
    int S = a->nb_state_vars(), I = a->nb_inputs();
    for (int bits = 0; bits < (1 << S); bits++) {
      bdd s = m->Bdd_one();
      for (int j = 0; j < S; j++) {
        bdd x = m->Bdd_var_by_index(j);
        s = m->Bdd_and(s, (bits >> j) & 1 ? x : m->Bdd_not(x));
      }
      std::string label = "automaton " + std::to_string(n) + " state " + std::to_string(bits);

      reduced_steps want = by_reductions(a.get(), s);
      ASSERT_TRUE(want.cubes) << label;
      std::vector<bdd> c, nx, o;
      testing::internal::CaptureStderr();
      a->evaluation_etats_suivants(s, c, nx, o);
      std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(c, want.conditions) << label;
      EXPECT_EQ(nx, want.nexts) << label;
      EXPECT_EQ(o, want.outs) << label;
      EXPECT_EQ(err, want.messages) << label;
      compared++;
      splits += static_cast<int>(c.size()) - 1;

      // One step on the state and a part of the inputs.
      bdd care = s;
      for (int i = 0; i < I; i++) {
        int v = static_cast<int>(random() % 3);
        bdd x = m->Bdd_var_by_index(2 * S + i);
        if (v < 2) care = m->Bdd_and(care, v ? x : m->Bdd_not(x));
      }
      Bddexpressionwood* wood = a->wood_associee();
      int saved = wood->common_bdd_manager;
      wood->common_bdd_manager = 1;
      std::unique_ptr<Bddexpressionwood> w(new Bddexpressionwood(*wood));
      wood->common_bdd_manager = saved;
      std::list<int> kept{1};
      w->reduce_expressions(care, kept);
      std::ostringstream messages;
      bdd want_out;
      bdd want_next = cubes_of(a.get(), w.get(), &want_out, messages);
      bdd out;
      testing::internal::CaptureStderr();
      bdd next = a->evaluation_etat_suivant(care, 0, &out);
      err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(next, want_next) << label;
      EXPECT_EQ(out, want_out) << label;
      EXPECT_EQ(err, messages.str()) << label;
    }
  }
  // The automata split their inputs often enough to be worth comparing.
  EXPECT_GT(compared, 300);
  EXPECT_GT(splits, 1000);
}

}  // namespace
