// Reduction, quantification, constant propagation and cleaning.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <list>
#include <string>

#include "expression/Bddexpressionwood.h"
#include "expression_support.h"

namespace {

using S = std::set<long>;

// a (0), z (1), y (2), x (3): x = 1, y = !x, z = y + a. The constant at the
// highest index makes a lower one constant, which takes a further pass.
struct chain_wood : wood_fixture {
  chain_wood() : wood_fixture({"a", "z", "y", "x"})
  {
    eq("z", OR(v("y"), v("a")))->setUserType(1);
    eq("y", NOT(v("x")));
    eq("x", m->Bdd_one())->setUserType(1);
  }
};

TEST(ConstantPropagation, ChainKeepsTheKeptUsertypes)
{
  chain_wood f;
  std::list<int> kept{1};
  f.w->constants_propagation(kept);
  EXPECT_EQ(f.w->exp_ids, (S{1, 3}));
  EXPECT_EQ(f.at("y"), nullptr);
  ASSERT_NE(f.at("x"), nullptr);
  EXPECT_EQ(f.at("x")->bddexp, f.m->Bdd_one());
  EXPECT_EQ(f.at("z")->bddexp, f.v("a"));
  EXPECT_EQ(f.at("z")->var_dependances, (S{0}));
  EXPECT_EQ(f.fanout("a"), (S{1}));
  EXPECT_EQ(f.fanout("x"), S{});
  EXPECT_EQ(f.fanout("y"), S{});
}

TEST(ConstantPropagation, NothingKept)
{
  chain_wood f;
  f.w->constants_propagation();
  EXPECT_EQ(f.w->exp_ids, (S{1}));
  EXPECT_EQ(f.at("z")->bddexp, f.v("a"));
}

TEST(ConstantPropagation, UnreadConstantSurvives)
{
  wood_fixture f({"a", "k"});
  f.eq("k", f.m->Bdd_zero());
  f.w->constants_propagation();
  EXPECT_NE(f.at("k"), nullptr);
}

TEST(Reduction, StateCubeDecidesEveryEquation)
{
  wood_fixture f({"s", "i", "n", "o"});
  f.eq("n", f.AND(f.v("s"), f.v("i")));
  f.eq("o", f.OR(f.v("s"), f.v("n")));
  f.w->common_bdd_manager = 1;
  {
    Bddexpressionwood copy(f.w);
    copy.reduce_expressions(f.NOT(f.v("s")));
    EXPECT_EQ(copy.exp_table[2], nullptr) << "n became 0 and is read by o";
    EXPECT_EQ(copy.exp_table[3]->bddexp, f.m->Bdd_zero());
    EXPECT_EQ(copy.global_tautology(), 1);
  }
  {
    Bddexpressionwood copy(f.w);
    copy.reduce_expressions(f.v("s"));
    EXPECT_EQ(copy.exp_table[2]->bddexp, f.v("i"));
    EXPECT_EQ(copy.down_var_dependances[0], S{});
    EXPECT_EQ(copy.down_var_dependances[1], (S{2}));
    EXPECT_EQ(copy.exp_table[3]->bddexp, f.m->Bdd_one());
    EXPECT_EQ(copy.global_tautology(), 0);
  }
  f.w->common_bdd_manager = 0;
  EXPECT_EQ(f.at("n")->bddexp, f.AND(f.v("s"), f.v("i"))) << "the source is untouched";
  f.w->reduce_expressions(f.m->Bdd_one());
  EXPECT_EQ(f.at("o")->bddexp, f.OR(f.v("s"), f.v("n")));
}

TEST(Reduction, QuantifiersAndPropagation)
{
  wood_fixture f({"v", "w", "u", "a", "r"});
  f.eq("a", f.AND(f.v("v"), f.v("w")));
  f.w->reduce_expressions_when_var_forgotten_by_exist_op(0);
  EXPECT_EQ(f.at("a")->bddexp, f.v("w"));
  EXPECT_EQ(f.fanout("v"), S{});

  wood_fixture g({"v", "w", "u", "a", "r"});
  g.eq("a", g.AND(g.v("v"), g.v("w")));
  g.eq("r", g.OR(g.v("a"), g.v("u")));
  g.w->reduce_expressions_when_var_forgotten_by_forall_op(0);
  EXPECT_EQ(g.at("a"), nullptr);
  EXPECT_EQ(g.at("r")->bddexp, g.v("u"));
  EXPECT_EQ(g.fanout("a"), S{});
}

TEST(Reduction, AbstractionIsNeverDecided)
{
  wood_fixture f({"a", "box"});
  std::set<long> deps{0};
  new Bddexpression(f.m->Id_var_by_name("box"), f.w, deps, std::string("blk"), 0, 0);
  EXPECT_EQ(f.w->global_tautology(), 0);
  wood_fixture empty({"a"});
  EXPECT_EQ(empty.w->global_tautology(), 1);
}

TEST(Reduction, PropositionQueries)
{
  wood_fixture f({"a", "b", "x", "y"});
  f.eq("x", f.AND(f.v("a"), f.v("b")));
  f.eq("y", f.NOT(f.v("x")));
  f.w->compute_dates();
  EXPECT_EQ(f.w->reduce_proposition_by_assertion(), f.AND(f.v("a"), f.v("b")));
  EXPECT_EQ(f.w->reduce_proposition_by_variable(), 0);
  wood_fixture lone({"a", "x"});
  lone.eq("x", lone.v("a"));
  EXPECT_EQ(lone.w->reduce_proposition_by_variable(), -1);
}

TEST(Cleaning, TakesOutOnlyIsolatedEquations)
{
  wood_fixture f({"a", "b", "r", "q", "p", "k5", "k6"});
  Bddexpression* k5 = f.eq("k5", f.m->Bdd_one());
  Bddexpression* k6 = f.eq("k6", f.m->Bdd_zero());
  f.eq("r", f.v("a"));
  f.eq("q", f.v("r"));
  std::set<long> keep{5};
  f.w->clean(keep);
  EXPECT_NE(f.at("k5"), nullptr);
  EXPECT_EQ(f.at("k6"), nullptr);
  EXPECT_EQ(f.w->exp_ids, (S{2, 3, 5}));
  delete k6;  // taken out, not destroyed
  std::list<long> keep_list;
  f.w->clean(keep_list);
  EXPECT_EQ(f.w->exp_ids, (S{2, 3})) << "k5 goes once it is no longer kept";
  delete k5;
}

TEST(Inlining, LocalIntoItsReaders)
{
  wood_fixture f({"a", "b", "t", "o", "p"});
  f.eq("t", f.AND(f.v("a"), f.v("b")));
  f.eq("o", f.NOT(f.v("t")));
  f.eq("p", f.OR(f.v("t"), f.v("a")));
  f.w->useless_local(2);
  EXPECT_EQ(f.at("o")->bddexp, f.NOT(f.AND(f.v("a"), f.v("b"))));
  EXPECT_EQ(f.at("p")->bddexp, f.v("a"));
  EXPECT_EQ(f.fanout("t"), S{});
  // t stays and still reads a and b; p, reduced to a, no longer reads b
  EXPECT_EQ(f.fanout("a"), (S{2, 3, 4}));
  EXPECT_EQ(f.fanout("b"), (S{2, 3}));
  EXPECT_EQ(f.at("o")->var_dependances, (S{0, 1}));
  EXPECT_EQ(f.at("p")->var_dependances, (S{0}));
  EXPECT_NE(f.at("t"), nullptr);
  EXPECT_EQ(fan_out_incoherences(*f.w), "");
}

// After an inlining the wood is read as before: the readers now read what
// the local read, so they come after it in the writers' order and in a new
// dating, and a later suppression does not take away an equation that the
// local itself still reads.
TEST(Inlining, LaterOperationsSeeWhatTheLocalStillReads)
{
  // e1 and e0 in the wrong slot order: e1 = !e0 comes first
  for (bool dated : {false, true}) {
    SCOPED_TRACE(dated ? "dated after the inlining" : "never dated");
    wood_fixture f({"i0", "i1", "e1", "e0", "e3"});
    f.eq("e0", f.v("i0"));
    f.eq("e1", f.NOT(f.v("e0")));
    new Bddexpression("e3", f.w, f.v("e3"), f.AND(f.NOT(f.v("e1")), f.v("i1")), 0, 0, 1);
    f.w->useless_local(f.idx("e1"));
    EXPECT_EQ(f.at("e3")->bddexp, f.AND(f.v("e0"), f.v("i1")));
    EXPECT_EQ(f.fanout("e0"), (S{f.idx("e1"), f.idx("e3")}));
    EXPECT_EQ(fan_out_incoherences(*f.w), "");
    if (dated) f.w->compute_dates();
    std::list<long> order = f.w->writing_order();
    auto pos = [&](const char* n) {
      return std::distance(order.begin(), std::find(order.begin(), order.end(), f.idx(n)));
    };
    EXPECT_LT(pos("e0"), pos("e1"));
    EXPECT_LT(pos("e0"), pos("e3"));
    EXPECT_EQ(order.size(), 3u);
  }

  // e1 = e0 is inlined into e5; the wire e0 then goes into both its readers
  wood_fixture g({"i0", "e0", "e1", "e5", "e9"});
  g.eq("e0", g.v("i0"));
  g.eq("e1", g.v("e0"));
  g.eq("e5", g.v("e1"));
  new Bddexpression("e9", g.w, g.v("e9"), g.v("i0"), 0, 0, 1);
  g.w->useless_local(g.idx("e1"));
  g.w->suppress_wires();
  EXPECT_EQ(g.at("e0"), nullptr);
  ASSERT_NE(g.at("e1"), nullptr);
  EXPECT_EQ(g.at("e1")->bddexp, g.v("i0")) << "e1 would read e0, an equation gone";
  EXPECT_EQ(g.at("e5")->bddexp, g.v("i0"));
  EXPECT_EQ(fan_out_incoherences(*g.w), "");
}

TEST(InliningDeathTest, SelfDependenceEndsTheProgram)
{
  wood_fixture f({"a", "x", "r"});
  f.eq("x", f.AND(f.v("x"), f.v("a")));
  f.eq("r", f.v("x"));
  EXPECT_EXIT(f.w->useless_local(1), testing::ExitedWithCode(1),
              "ERROR: detected self-dependance about variable : 1 !!!");
}

}  // namespace
