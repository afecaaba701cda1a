// Shannon expansion and the breaking of combinational cycles.
#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "expression/Bddexpressionwood.h"
#include "expression_support.h"

namespace {

using S = std::set<long>;
using L = std::list<long>;

TEST(Shannon, ExpandsIntoTwoCofactorSignals)
{
  wood_fixture f({"a", "b", "c"});
  f.eq("c", f.AND(f.v("a"), f.v("b")));
  long p = 0, n = 0;
  f.at("c")->Shannon_expand(0, p, n);
  EXPECT_EQ(p, 3);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(f.m->Name_var_by_index(3), "c_a");
  EXPECT_EQ(f.m->Name_var_by_index(4), "c_nota");
  EXPECT_EQ(f.at("c_a")->bddexp, f.v("b"));
  EXPECT_EQ(f.at("c_nota")->bddexp, f.m->Bdd_zero());
  EXPECT_EQ(f.at("c")->bddexp, f.m->Bdd_ite(f.v("a"), f.v("c_a"), f.v("c_nota")));
  EXPECT_EQ(f.at("c_a")->var_dependances, (S{1}));
  EXPECT_EQ(f.fanout("a"), (S{2}));

  struct refused {
    const char* why;
    long index;
  };
  for (refused r : {refused{"index -1", -1}, refused{"past the variables", 5}}) {
    f.at("c")->Shannon_expand(r.index, p, n);
    EXPECT_EQ(p, -3) << r.why;
    EXPECT_EQ(n, -3) << r.why;
  }
  EXPECT_EQ(f.w->nb_bdd_vars, 5);
}

TEST(Shannon, ExistingCofactorNameGetsAFreshVariable)
{
  wood_fixture f({"a", "c_a", "c"});
  Bddexpression* old = f.eq("c_a", f.v("a"));
  f.eq("c", f.NOT(f.v("a")));
  long p = 0, n = 0;
  f.at("c")->Shannon_expand(0, p, n);
  EXPECT_EQ(f.m->Name_var_by_index(p), "c_a_1");
  EXPECT_EQ(f.m->Name_var_by_index(n), "c_nota");
  EXPECT_EQ(f.at("c_a"), old) << "the equation of the clashing name is left alone";
  EXPECT_EQ(old->bddexp, f.v("a"));
}

// Inputs x (0), a (1), b (2); locals e1 (3), e2 (4) read each other.
struct cycle_wood : wood_fixture {
  explicit cycle_wood(std::initializer_list<const char*> extra = {})
      : wood_fixture({"x", "a", "b", "e1", "e2"})
  {
    for (const char* n : extra) w->New_var_last(n);
    eq("e1", OR(AND(v("x"), v("a")), AND(NOT(v("x")), v("e2"))));
    eq("e2", OR(AND(v("x"), v("e1")), AND(NOT(v("x")), v("b"))));
  }
};

TEST(LoopBreaking, CycleIsReportedAndCut)
{
  cycle_wood f;
  EXPECT_EQ(f.w->loop_detection(), (L{3, 4}));
  int ok = -1;
  S made = f.w->loop_breaking(S{0, 1, 2}, ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(made, (S{5, 6, 7, 8}));
  struct row {
    long index;
    const char* name;
    bdd function;
  };
  for (row r : {row{5, "e1_x", f.v("a")}, row{6, "e1_notx", f.v("e2_notx")},
                row{7, "e2_x", f.v("e1_x")}, row{8, "e2_notx", f.v("b")}}) {
    EXPECT_EQ(f.m->Name_var_by_index(r.index), r.name);
    ASSERT_NE(f.w->exp_table[r.index], nullptr) << r.name;
    EXPECT_EQ(f.w->exp_table[r.index]->bddexp, r.function) << r.name;
  }
  EXPECT_EQ(f.at("e1")->bddexp, f.m->Bdd_ite(f.v("x"), f.v("e1_x"), f.v("e1_notx")));
  EXPECT_EQ(f.w->loop_detection(), L{});
  EXPECT_LE(f.w->nb_level, f.w->nb_bdd_vars);
  std::ostringstream check;
  f.w->coherence_dependances_check(check);
  EXPECT_EQ(check.str(), "");
}

TEST(LoopBreaking, NoCycleAndNoCandidate)
{
  wood_fixture acyclic({"a", "t"});
  acyclic.eq("t", acyclic.v("a"));
  int ok = -1;
  EXPECT_EQ(acyclic.w->loop_breaking(S{0}, ok), S{});
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(acyclic.w->nb_level, 2);

  cycle_wood f;
  bdd before = f.at("e1")->bddexp;
  EXPECT_EQ(f.w->loop_breaking(S{}, ok), S{});
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(f.at("e1")->bddexp, before);
}

// The dates the cycle ran up must not outlive it: an abstraction reading the
// cycle cannot be expanded, and would otherwise look cyclic for ever.
TEST(LoopBreaking, AbstractionDownstreamOfTheCycle)
{
  cycle_wood f({"box"});
  std::set<long> deps{3};
  new Bddexpression(f.m->Id_var_by_name("box"), f.w, deps, std::string("blk"), 0, 0);
  int ok = -1;
  S made = f.w->loop_breaking(S{0, 1, 2}, ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(made, (S{6, 7, 8, 9}));
  EXPECT_EQ(f.w->loop_detection(), L{});
}

TEST(LoopBreaking, TiesGoToTheLowerIndex)
{
  // without x, a and b are each read by one looping equation: a wins; the
  // positive copies still form a cycle that nothing allowed can cut.
  cycle_wood f;
  int ok = -1;
  S made = f.w->loop_breaking(S{1, 2}, ok);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(f.m->Name_var_by_index(5), "e1_a");
  EXPECT_EQ(f.m->Name_var_by_index(7), "e2_a");
  EXPECT_TRUE(made.count(5) && made.count(8));
}

TEST(LoopBreaking, ClashingCofactorNameStaysPaired)
{
  // the name e1_x is taken already: the cofactors are e1_x_1 and e1_notx
  cycle_wood f({"e1_x"});
  int ok = -1;
  S made = f.w->loop_breaking(S{0, 1, 2, 5}, ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(made, (S{6, 7, 8, 9}));
  EXPECT_EQ(f.m->Name_var_by_index(6), "e1_x_1");
  EXPECT_EQ(f.m->Name_var_by_index(7), "e1_notx");
  EXPECT_EQ(f.w->exp_table[7]->bddexp, f.v("e2_notx"));
  EXPECT_EQ(f.w->exp_table[8]->bddexp, f.v("e1_x_1"));
  EXPECT_EQ(f.w->exp_table[5], nullptr);
}

}  // namespace

namespace {

// ---- the combinational cycles themselves

struct cycles_case {
  const char* label;
  // Equations over a (input, 0), p (1), q (2), r (3), s (4), t (5): name and
  // the names it reads (their disjunction).
  std::vector<std::pair<const char*, std::vector<const char*>>> equations;
  std::list<std::list<long>> cycles;
};

class CombinationalCycles : public ::testing::TestWithParam<cycles_case> {};

TEST_P(CombinationalCycles, AreTheSetsThatReadOneAnother)
{
  wood_fixture f({"a", "p", "q", "r", "s", "t"});
  for (auto const& e : GetParam().equations) {
    bdd fn = f.m->Bdd_zero();
    for (const char* read : e.second) fn = f.OR(fn, f.v(read));
    f.eq(e.first, fn);
  }
  EXPECT_EQ(f.w->combinational_cycles(), GetParam().cycles);
}

INSTANTIATE_TEST_SUITE_P(
    Networks, CombinationalCycles,
    ::testing::Values(
        cycles_case{
            "acyclic_with_reconvergence", {{"p", {"a"}}, {"q", {"p", "a"}}, {"r", {"p", "q"}}}, {}},
        cycles_case{"gate_reading_itself", {{"p", {"p", "a"}}, {"q", {"p"}}}, {{1}}},
        cycles_case{"two_gates", {{"p", {"a", "q"}}, {"q", {"p"}}, {"r", {"q"}}}, {{1, 2}}},
        // A reader of a cycle, and a gate that a cycle reads, are not on it.
        cycles_case{
            "two_cycles_and_their_neighbours",
            {{"p", {"a"}}, {"q", {"p", "r"}}, {"r", {"q"}}, {"s", {"t", "r"}}, {"t", {"s"}}},
            {{2, 3}, {4, 5}}},
        cycles_case{"one_long_cycle_with_a_chord",
                    {{"p", {"t"}}, {"q", {"p"}}, {"r", {"q", "p"}}, {"s", {"r"}}, {"t", {"s"}}},
                    {{1, 2, 3, 4, 5}}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
