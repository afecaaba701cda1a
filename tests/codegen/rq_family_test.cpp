// The three rqc lines of one equation in every shape; the rqc files and the
// rqa listing of a wood.
#include <gtest/gtest.h>

#include <list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/codegen/codegen_support.h"
#include "util/list_templates.h"

namespace {

using namespace codegen_test;

// a b c y z are numbered 10 to 14; the early date is 2, y's late date 3;
// the root node is numbered 5.
struct rqc_case {
  shape s;
  const char* rqc_0_3_0;  // method 0
  const char* rqc_2_0_4;
  const char* rqc;
};

const rqc_case kRqc[] = {
    {shape::no_wood, "", "", ""},
    {shape::no_variable, "", "", ""},
    {shape::no_function, "", "2 3 13:-3,-3", "2 3 13:-3,-3,(10 )"},
    {shape::one, "2 3\n13:\n1;\n", "2 3 13:5,1", "2 3 13:5,1,()"},
    {shape::zero, "2 3\n13:\n0;\n", "2 3 13:5,-1", "2 3 13:5,-1,()"},
    {shape::variable, "2 3\n10 13:\n1  1;\n", "2 3 13:5,1", "2 3 13:5,1,(10 )"},
    {shape::negated_variable, "2 3\n10 13:\n0  1;\n", "2 3 13:5,-1", "2 3 13:5,-1,(10 )"},
    {shape::a_and_b, "2 3\n10 11 13:\n1 1  1;\n", "2 3 13:5,1", "2 3 13:5,1,(10 11 )"},
    {shape::not_a_and_b, "2 3\n10 11 13:\n1 0  1,\n0 -  1;\n", "2 3 13:5,-1",
     "2 3 13:5,-1,(10 11 )"},
};

class EquationRqc : public ::testing::TestWithParam<rqc_case> {};

TEST_P(EquationRqc, LinesOfEveryShape)
{
  const rqc_case& c = GetParam();
  shape_fixture f;
  auto e = f.make(c.s);
  if (e->bddexp.node_ptr != nullptr) {
    f.m->Bdd_global_clear_marks();
    f.m->Bdd_incremental_id(e->bddexp.node_ptr, 5);
  }
  const long numbers[] = {10, 11, 12, 13, 14};
  std::ostringstream a, b, r;
  e->put_rqc_0_3_0(a, numbers, 0);
  e->put_rqc_2_0_4(b, numbers);
  e->put_rqc(r, numbers);
  EXPECT_EQ(a.str(), c.rqc_0_3_0);
  EXPECT_EQ(b.str(), c.rqc_2_0_4);
  EXPECT_EQ(r.str(), c.rqc);
}

INSTANTIATE_TEST_SUITE_P(Shapes, EquationRqc, ::testing::ValuesIn(kRqc),
                         [](const auto& info) { return std::string(shape_name(info.param.s)); });

// A variable beyond the wood's table has the late date 0.
TEST(EquationRqcDates, LateDateOutsideTheWoodIsZero)
{
  shape_fixture f;
  const bdd w = f.m->New_var_last("w");  // not through the wood: no slot
  ASSERT_GE(f.m->Index_var_by_bdd(w), f.w->nb_bdd_vars);
  Bddexpression e(f.w);
  e.bddvar = w;
  e.bddexp = f.v("a");
  e.earlydate = 4;
  e.var_dependances = {0};
  f.m->Bdd_global_clear_marks();
  f.m->Bdd_incremental_id(e.bddexp.node_ptr, 0);
  const long numbers[] = {10, 11, 12, 13, 14, 15};
  std::ostringstream a, r;
  e.put_rqc_0_3_0(a, numbers, 0);
  e.put_rqc(r, numbers);
  EXPECT_EQ(a.str(), "4 0\n10 15:\n1  1;\n");
  EXPECT_EQ(r.str(), "4 0 15:0,1,(10 )");
}

}  // namespace

namespace {

using namespace codegen_test;

// x = a and not b, y = not a; a b x y are numbered 3 5 7 8.
struct rqc_wood : wood_fixture {
  rqc_wood() : wood_fixture({"a", "b", "x", "y"})
  {
    eq("x", AND(v("a"), NOT(v("b"))));
    eq("y", NOT(v("a")));
    w->compute_dates();
  }
};

const char* const kNodeList =
    "4\n"
    "0: 3:1:2,1\n"   // a ? node 1 : 1, so x = not node 0
    "1: 5:2:2,-1\n"  // b
    "2: -1:-3:-3,1\n"
    "3: 3:2:2,-1\n"  // a, so y = not node 3
    "expressions:\n";

TEST(WoodRqc, ThreeFilesWithAndWithoutComments)
{
  rqc_wood f;
  const long numbers[] = {3, 5, 7, 8};
  std::ostringstream v030, v030_bare, v204, v204_bare, rqc, rqc_bare;
  f.w->Put_rqc_0_3_0(v030, numbers, 0, 1);
  EXPECT_EQ(v030.str(),
            "// expression 2:  x= a and not b;\n1 0\n3 5 7:\n1 0  1;\n\n"
            "// expression 3:  y= not a;\n1 0\n3 8:\n0  1;\n\n");
  f.w->Put_rqc_0_3_0(v030_bare, numbers, 0, 0);
  EXPECT_EQ(v030_bare.str(), "1 0\n3 5 7:\n1 0  1;\n\n1 0\n3 8:\n0  1;\n\n");

  f.w->Put_rqc_2_0_4(v204, numbers, 2);
  EXPECT_EQ(v204.str(), std::string(kNodeList) +
                            "// expression 2:  x= a and not b;\n1 0 7:0,-1\n"
                            "// expression 3:  y= not a;\n1 0 8:3,-1\n");
  f.w->Put_rqc_2_0_4(v204_bare, numbers, 0);
  EXPECT_EQ(v204_bare.str(), std::string(kNodeList) + "1 0 7:0,-1\n1 0 8:3,-1\n");

  // the node list has marked every node: a comment keeps its last line only
  f.w->Put_rqc(rqc, numbers, 1);
  EXPECT_EQ(rqc.str(), std::string(kNodeList) +
                           "// expression 2:   x= !node_6\n1 0 7:0,-1,(3 5 )\n"
                           "// expression 3:   y= !node_2\n1 0 8:3,-1,(3 )\n");
  f.w->Put_rqc(rqc_bare, numbers, 0);
  EXPECT_EQ(rqc_bare.str(), std::string(kNodeList) + "1 0 7:0,-1,(3 5 )\n1 0 8:3,-1,(3 )\n");
}

// -1 everywhere: an empty node list and, with comments, the entries of what
// is not generated; the rqc comment defines the nodes no earlier text reached,
// its first line only after "//".
TEST(WoodRqc, NothingGenerated)
{
  rqc_wood f;
  const long none[] = {-1, -1, -1, -1};
  std::ostringstream v030, v030_bare, v204, v204_bare, rqc;
  f.w->Put_rqc_0_3_0(v030, none, 0, 1);
  EXPECT_EQ(v030.str(),
            "// no generate expression about:2:  x= a and not b;\n\n"
            "// no generate expression about:3:  y= not a;\n\n");
  f.w->Put_rqc_0_3_0(v030_bare, none, 0, 0);
  EXPECT_EQ(v030_bare.str(), "");
  f.w->Put_rqc_2_0_4(v204, none, 1);
  EXPECT_EQ(v204.str(),
            "0\nexpressions:\n"
            "// no generate expression about:2:  x= a and not b;\n\n"
            "// no generate expression about:3:  y= not a;\n\n");
  f.w->Put_rqc_2_0_4(v204_bare, none, 0);
  EXPECT_EQ(v204_bare.str(), "0\nexpressions:\n");
  f.m->Bdd_global_clear_marks();
  f.w->Put_rqc(rqc, none, 1);
  EXPECT_EQ(rqc.str(),
            "0\nexpressions:\n"
            "// no generate expression about:2:   node_3:= b;\n"
            "   node_1:= TRUE;\n"
            "   node_6:= a & node_3 | !a & node_1;\n"
            "   x= !node_6\n\n"
            "// no generate expression about:3:   node_2:= a;\n"
            "   y= !node_2\n\n");
}

// Entries of -2 and below count as generated in the rqc files; the rqa
// listing skips every negative entry.
TEST(WoodRqc, EntryBelowMinusOneIsGenerated)
{
  rqc_wood f;
  const long numbers[] = {3, 5, 7, -2};
  std::ostringstream v030, v204, rqa;
  f.w->Put_rqc_0_3_0(v030, numbers, 0, 0);
  EXPECT_EQ(v030.str(), "1 0\n3 5 7:\n1 0  1;\n\n1 0\n3 -2:\n0  1;\n\n");
  f.w->Put_rqc_2_0_4(v204, numbers, 0);
  EXPECT_EQ(v204.str(), std::string(kNodeList) + "1 0 7:0,-1\n1 0 -2:3,-1\n");
  f.w->Put_rqa(rqa, numbers, {0, 1, 2, 3}, 0);
  EXPECT_EQ(rqa.str(),
            "3 : {}:1, {-2,7}:1;\n"
            "5 : {}:1, {7}:1;\n"
            "7 : {3,5}:2, {}:0;\n");
}

// A generated equation without function: its line ends in -3,-3 and the
// numbering of the node list warns about it.
TEST(WoodRqc, GeneratedEquationWithoutFunction)
{
  rqc_wood f;
  f.w->exp_table[f.idx("x")]->bddexp = bdd();
  const long numbers[] = {3, 5, 7, 8};
  std::ostringstream v204, rqc;
  testing::internal::CaptureStderr();
  f.w->Put_rqc_2_0_4(v204, numbers, 0);
  f.w->Put_rqc(rqc, numbers, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string list = "2\n0: 3:1:1,-1\n1: -1:-3:-3,1\nexpressions:\n";
  EXPECT_EQ(v204.str(), list + "1 0 7:-3,-3\n1 0 8:0,-1\n");
  EXPECT_EQ(rqc.str(), list + "1 0 7:-3,-3,(3 5 )\n1 0 8:0,-1,(3 )\n");
  EXPECT_NE(err.find("Warning: call bddpp_manager::Bdd_incremental_id() with null reference!"),
            std::string::npos);
}

// Without a manager: no node list can be written, nor a wood copied for the
// listing; the rqc 0.3.0 file keeps its comment heads and blank lines.
TEST(WoodRqc, WithoutManager)
{
  rqc_wood f;
  const long numbers[] = {3, 5, 7, 8};
  bddpp_manager* m = f.w->bdd_manager;
  f.w->bdd_manager = nullptr;
  std::ostringstream v030, others;
  f.w->Put_rqc_0_3_0(v030, numbers, 0, 1);
  f.w->Put_rqc_2_0_4(others, numbers, 1);
  f.w->Put_rqc(others, numbers, 1);
  f.w->Put_rqa(others, numbers, {0, 1, 2, 3}, 0, "f");
  f.w->bdd_manager = m;
  EXPECT_EQ(v030.str(), "// expression 2:\n\n// expression 3:\n\n");
  EXPECT_EQ(others.str(), "");
}

TEST(SetReencoding, EntriesOfTheIndices)
{
  const long numbers[] = {4, 4, -1, 9};
  EXPECT_EQ(set_reencoding({0, 1, 3}, numbers), (std::set<long>{4, 9}));
  EXPECT_EQ(set_reencoding({2}, numbers), (std::set<long>{-1}));
  EXPECT_EQ(set_reencoding({}, numbers), (std::set<long>{}));
}

// Inputs without equation are listed too; the index set filters the
// dependencies; two dependencies of one number appear once; the sources in
// brackets, by base name or by the defining entity of the equation.
TEST(WoodRqa, ListingInBothForms)
{
  rqc_wood f;
  f.w->exp_table[f.idx("x")]->expdef = "sub";
  const long merged[] = {3, 3, 7, 8};
  std::ostringstream by_base, by_entity, filtered;
  f.w->Put_rqa(by_base, merged, {0, 1, 2, 3}, 0, "f");
  EXPECT_EQ(by_base.str(),
            "3 : {}:1, {7,8}:1[\"f.rqc:3\"];\n"
            "3 : {}:1, {7}:1[\"f.rqc:3\"];\n"
            "7 : {3}:2, {}:0[\"f.rqc:7\"];\n"
            "8 : {3}:2, {}:0[\"f.rqc:8\"];\n");
  f.w->Put_rqa(by_entity, merged, {0, 1, 2, 3}, 0);
  EXPECT_EQ(by_entity.str(),
            "3 : {}:1, {7,8}:1;\n"
            "3 : {}:1, {7}:1;\n"
            "7 : {3}:2, {}:0[\"sub\"];\n"
            "8 : {3}:2, {}:0;\n");
  const long numbers[] = {3, 5, 7, 8};
  f.w->Put_rqa(filtered, numbers, {1, 3}, 0);
  EXPECT_EQ(filtered.str(),
            "3 : {}:1, {8}:1;\n"
            "5 : {}:1, {}:1;\n"
            "7 : {5}:2, {}:0[\"sub\"];\n"
            "8 : {}:2, {}:0;\n");
}

// x = a and y, y = not a and x: both critical paths go around the cycle
// until the depth limit, where they stop with a warning; nothing is inlined,
// and the wood is left as it was.
TEST(WoodRqa, CycleAtTheDepthLimitLeavesTheWoodAlone)
{
  wood_fixture f({"a", "x", "y"});
  f.eq("x", f.AND(f.v("a"), f.v("y")));
  f.eq("y", f.AND(f.NOT(f.v("a")), f.v("x")));
  const bdd x_before = f.w->exp_table[1]->bddexp, y_before = f.w->exp_table[2]->bddexp;
  const std::set<long> y_reads = f.w->exp_table[2]->var_dependances;
  std::vector<std::set<long>> readers;
  for (long i = 0; i < 3; i++) readers.push_back(f.w->down_var_dependances[i]);

  const long numbers[] = {0, 1, 2};
  const char* const listing =
      "0 : {}:1, {1,2}:2;\n"
      "1 : {0,1,2}:4, {1,2}:2;\n"
      "2 : {0,1,2}:4, {1,2}:2;\n";
  std::ostringstream os;
  testing::internal::CaptureStderr();
  f.w->Put_rqa(os, numbers, {0, 1, 2}, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(os.str(), listing);
  EXPECT_NE(err.find("possible infinite recursion due to a signals cycle"), std::string::npos);

  EXPECT_TRUE(f.w->exp_table[1]->bddexp == x_before);
  EXPECT_TRUE(f.w->exp_table[2]->bddexp == y_before);
  EXPECT_EQ(f.w->exp_table[2]->var_dependances, y_reads);
  for (long i = 0; i < 3; i++) EXPECT_EQ(f.w->down_var_dependances[i], readers[i]) << i;

  // the same walks, in the same order, on the wood itself give the listing
  std::ostringstream literal;
  testing::internal::CaptureStderr();
  for (long i = 0; i < 3; i++) {
    std::set<long> none;
    const std::set<long> down = f.w->down_dependances(i, 1, none);
    const std::set<long> up = f.w->up_dependances(i, 1, none);
    const long down_path = f.w->down_critical_path(i, 1, 0);
    const long up_path = f.w->up_critical_path(i, 1, 1);
    literal << i << " : " << up << ":" << up_path << ", " << down << ":" << down_path << ";\n";
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(literal.str(), listing);
  EXPECT_TRUE(f.w->exp_table[2]->bddexp == y_before);
}

// A cycle whose inlining would make an equation read itself: the listing is
// written, with the warnings, and the program goes on.
TEST(WoodRqa, SelfDependentCycleIsListed)
{
  wood_fixture f({"a", "b", "x", "y"});
  f.eq("x", f.AND(f.v("a"), f.v("y")));
  f.eq("y", f.OR(f.v("b"), f.v("x")));
  const long numbers[] = {0, 1, 2, 3};
  std::ostringstream os;
  testing::internal::CaptureStderr();
  f.w->Put_rqa(os, numbers, {0, 1, 2, 3}, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  // each walk goes x, y, x, y (or y, x, y, x) down to depth 4
  EXPECT_EQ(os.str(),
            "0 : {}:1, {2,3}:3;\n"
            "1 : {}:1, {2,3}:3;\n"
            "2 : {0,1,2,3}:5, {2,3}:3;\n"
            "3 : {0,1,2,3}:5, {2,3}:3;\n");
  EXPECT_NE(err.find("WARNING in Bddexpressionwood::up_critical_path():\n"
                     "   possible infinite recursion due to a signals cycle\n"),
            std::string::npos);
  EXPECT_EQ(err.find("self-dependance"), std::string::npos);
  EXPECT_TRUE(f.at("x")->bddexp == f.AND(f.v("a"), f.v("y")));
  EXPECT_TRUE(f.at("y")->bddexp == f.OR(f.v("b"), f.v("x")));
  EXPECT_EQ(f.w->combinational_cycles(), (std::list<std::list<long>>{{2, 3}}));
}

}  // namespace
