// The three rqc lines of one equation in every shape.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/codegen/codegen_support.h"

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
