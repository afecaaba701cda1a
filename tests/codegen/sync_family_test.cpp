// Lustre equations in both node forms, the node-use table, the one-line
// Lustre-compatible form and the Esterel present statements, one equation in
// every shape and whole woods.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/codegen/codegen_support.h"

namespace {

using namespace codegen_test;

struct sync_case {
  shape s;
  const char* lustre;      // node prefix "n"
  const char* arrayless;   // node prefix "n"
  const char* compatible;  // method 0
  const char* esterel;     // the condition of the present statement, method 0
};

const sync_case kSync[] = {
    {shape::no_wood, "", "", "", nullptr},
    {shape::no_variable, "", "", "", nullptr},
    {shape::no_function, "", "", "", nullptr},
    {shape::one, "   n[1]= not false;\n   y= n[1];", "   n_1= not false;\n   y= n_1;", "  y= 1;",
     "tick"},
    {shape::zero, "   n[1]= not false;\n   y= not n[1];", "   n_1= not false;\n   y= not n_1;",
     "  y= 0;", "not tick"},
    {shape::variable, "   y= a;", "   y= a;", "  y= a;", "a"},
    {shape::negated_variable, "  n[2]= a;\n   y= not n[2];", "  n_2= a;\n   y= not n_2;",
     "  y= not a;", "not a"},
    {shape::a_and_b,
     "  n[3]= b;\n   n[1]= not false;\n  n[7]= a and n[3] or not a and not n[1];\n   y= n[7];",
     "  n_3= b;\n   n_1= not false;\n  n_7= a and n_3 or not a and not n_1;\n   y= n_7;",
     "  y= a and b;", "a and b"},
    {shape::not_a_and_b,
     "  n[3]= b;\n   n[1]= not false;\n  n[7]= a and n[3] or not a and not n[1];\n"
     "   y= not n[7];",
     "  n_3= b;\n   n_1= not false;\n  n_7= a and n_3 or not a and not n_1;\n   y= not n_7;",
     "  y= a and not b or not a;", "a and not b or not a"},
};

class EquationSync : public ::testing::TestWithParam<sync_case> {};

TEST_P(EquationSync, TextsOfEveryShape)
{
  const sync_case& c = GetParam();
  shape_fixture f;
  auto e = f.make(c.s);
  std::ostringstream lustre, arrayless, compatible, esterel;
  f.m->Bdd_global_clear_marks();
  e->put_lustre(lustre, "n");
  f.m->Bdd_global_clear_marks();
  e->put_lustre_arrayless(arrayless, "n");
  e->put_lustre_compatibilite(compatible, 0);
  e->put_esterel(esterel, 0);
  EXPECT_EQ(lustre.str(), c.lustre);
  EXPECT_EQ(arrayless.str(), c.arrayless);
  EXPECT_EQ(compatible.str(), c.compatible);
  EXPECT_EQ(esterel.str(), c.esterel == nullptr ? std::string()
                                                : std::string("  present [") + c.esterel +
                                                      "] then\n    emit y\n  end present");
}

INSTANTIATE_TEST_SUITE_P(Shapes, EquationSync, ::testing::ValuesIn(kSync),
                         [](const auto& info) { return std::string(shape_name(info.param.s)); });

// The equation forms write only what the current pass has not reached.
TEST(EquationLustre, NodesOfThePassAreOnlyReferredTo)
{
  shape_fixture f;
  auto e = f.make(shape::not_a_and_b);
  f.m->Bdd_global_clear_marks();
  std::ostringstream first, second;
  e->put_lustre(first, "n");
  e->put_lustre_arrayless(second, "n");
  EXPECT_EQ(second.str(), "   y= not n_7;");
}

// x = NOT b: the walk reaches the terminal through b's variable node, although
// no statement assigns cell 1; x = b uses no cell.
TEST(LustreNodeUse, CellsOfOneEquation)
{
  shape_fixture f;
  struct {
    shape s;
    std::vector<int> used;  // the cells set to 1
  } cases[] = {
      {shape::negated_variable, {1, 2}},
      {shape::variable, {}},
      {shape::a_and_b, {1, 3, 7}},
      {shape::no_function, {}},
  };
  for (auto& c : cases) {
    auto e = f.make(c.s);
    std::vector<int> table(static_cast<size_t>(f.m->Bdd_total_size()), 0);
    f.m->Bdd_global_clear_marks();
    e->Lustre_writing_node_used(table.data());
    std::vector<int> set;
    for (size_t k = 0; k < table.size(); k++)
      if (table[k] == 1) set.push_back(static_cast<int>(k));
    EXPECT_EQ(set, c.used) << shape_name(c.s);
  }
}

TEST(LustreNodeUse, WoodClearsTheTableAndSharesNodes)
{
  shared_wood f;
  const int size = f.m->Bdd_total_size();
  std::vector<int> table(static_cast<size_t>(size) + 2, 7);
  f.w->Lustre_writing_node_used(size + 1, table.data());
  std::vector<int> want(static_cast<size_t>(size) + 2, 0);
  for (int k : {1, 4, 6, 8, 9}) want[static_cast<size_t>(k)] = 1;
  want.back() = 7;  // beyond count: untouched
  EXPECT_EQ(table, want);

  // without a manager the table is still cleared
  bddpp_manager* m = f.w->bdd_manager;
  f.w->bdd_manager = nullptr;
  std::vector<int> cleared(4, 5);
  f.w->Lustre_writing_node_used(3, cleared.data());
  f.w->bdd_manager = m;
  EXPECT_EQ(cleared, (std::vector<int>{0, 0, 0, 5}));
}

// A table shorter than the node ids: nothing is written past it, and one
// warning says so.
TEST(LustreNodeUse, ShortTableIsNotOverrun)
{
  shared_wood f;
  std::vector<int> table(6, 0);
  table.push_back(42);  // a guard cell right after the count
  testing::internal::CaptureStderr();
  f.w->Lustre_writing_node_used(6, table.data());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(table, (std::vector<int>{0, 1, 0, 0, 1, 0, 42}));
  EXPECT_NE(err.find("too short"), std::string::npos);
  EXPECT_EQ(err.find("too short"), err.rfind("too short"));
}

TEST(WoodLustre, SharedNodesUnderTheFirstEquationOfTheEarliestOrder)
{
  shared_wood f;
  std::ostringstream array, arrayless, again;
  f.w->Put_lustre(array, "n");
  EXPECT_EQ(array.str(),
            "  n[6]= c;\n   n[1]= not false;\n  n[8]= b and n[6] or not b and not n[1];\n"
            "   q= n[8];\n  n[4]= a;\n   r= not n[4];\n"
            "  n[9]= q and n[8] or not q and n[4];\n   p= n[9];\n");
  f.w->Put_lustre_arrayless(arrayless, "n");
  EXPECT_EQ(arrayless.str(),
            "  n_6= c;\n   n_1= not false;\n  n_8= b and n_6 or not b and not n_1;\n"
            "   q= n_8;\n  n_4= a;\n   r= not n_4;\n"
            "  n_9= q and n_8 or not q and n_4;\n   p= n_9;\n");
  f.w->Put_lustre(again, "n");
  EXPECT_EQ(again.str(), array.str());

  bddpp_manager* m = f.w->bdd_manager;
  f.w->bdd_manager = nullptr;
  std::ostringstream none;
  f.w->Put_lustre(none, "n");
  f.w->Put_lustre_arrayless(none, "n");
  f.w->bdd_manager = m;
  EXPECT_EQ(none.str(), "");
}

// "  ||" stands between branches, never after the last one.
TEST(WoodEsterel, BranchesSeparatedByParallelBars)
{
  struct {
    int equations;
    const char* text;
  } cases[] = {
      {0, ""},
      {1, "  present [a] then\n    emit x\n  end present\n"},
      // z reads nothing: it comes first
      {3,
       "  present [tick] then\n    emit z\n  end present\n  ||\n"
       "  present [a] then\n    emit x\n  end present\n  ||\n"
       "  present [not a] then\n    emit y\n  end present\n"},
  };
  for (auto& c : cases) {
    wood_fixture f({"a", "x", "y", "z"});
    if (c.equations >= 1) f.eq("x", f.v("a"));
    if (c.equations >= 3) {
      f.eq("y", f.NOT(f.v("a")));
      f.eq("z", f.m->Bdd_one());
    }
    f.w->compute_dates();
    std::ostringstream os;
    f.w->Put_esterel(os, 0);
    EXPECT_EQ(os.str(), c.text) << c.equations << " equations";
  }
}

// Reserved words and "@" spelled apart in the wood's writers and in the
// equation writers alike: node beside node_ takes a suffix in Lustre, the
// variable n keeps apart from the array form's node table n, and Esterel
// respells only its own words.
TEST(WoodSync, ReservedWordsSpelledApart)
{
  wood_fixture f({"node", "node_", "n", "emit", "tick", "a@b", "x"});
  f.eq("x", f.AND(f.v("node"), f.NOT(f.v("a@b"))));
  f.eq("emit", f.v("n"));
  f.eq("node_", f.NOT(f.v("tick")));
  f.w->compute_dates();
  std::ostringstream array, arrayless, esterel;
  f.w->Put_lustre(array, "n");
  f.w->Put_lustre_arrayless(arrayless, "n");
  f.w->Put_esterel(esterel, 0);
  EXPECT_EQ(
      array.str(),
      "  n[6]= tick;\n   node_= not n[6];\n   emit= n_;\n  n[7]= a_at_b;\n   n[1]= not false;\n"
      "  n[9]= node__1 and n[7] or not node__1 and n[1];\n   x= not n[9];\n");
  EXPECT_EQ(arrayless.str(),
            "  n_6= tick;\n   node_= not n_6;\n   emit= n;\n  n_7= a_at_b;\n   n_1= not false;\n"
            "  n_9= node__1 and n_7 or not node__1 and n_1;\n   x= not n_9;\n");
  EXPECT_EQ(esterel.str(),
            "  present [not tick_] then\n    emit node_\n  end present\n  ||\n"
            "  present [n] then\n    emit emit_\n  end present\n  ||\n"
            "  present [node and not a_at_b] then\n    emit x\n  end present\n");

  // One equation alone is spelled as its wood's text spells it.
  Bddexpression* x = f.w->exp_by_name("x");
  ASSERT_NE(x, nullptr);
  std::ostringstream one_array, one_arrayless, one_esterel;
  f.m->Bdd_global_clear_marks();
  x->put_lustre(one_array, "n");
  f.m->Bdd_global_clear_marks();
  x->put_lustre_arrayless(one_arrayless, "n");
  x->put_esterel(one_esterel, 0);
  EXPECT_EQ(one_array.str(),
            "  n[7]= a_at_b;\n   n[1]= not false;\n"
            "  n[9]= node__1 and n[7] or not node__1 and n[1];\n   x= not n[9];");
  EXPECT_EQ(one_arrayless.str(),
            "  n_7= a_at_b;\n   n_1= not false;\n"
            "  n_9= node__1 and n_7 or not node__1 and n_1;\n   x= not n_9;");
  EXPECT_EQ(one_esterel.str(), "  present [node and not a_at_b] then\n    emit x\n  end present");
}

}  // namespace
