// The documentation form and the node form of one equation in every shape,
// and their wood writers.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/codegen/codegen_support.h"

namespace {

using namespace codegen_test;

struct doc_case {
  shape s;
  const char* basic_doc;  // method 0
  const char* doc;        // node prefix "n"
};

const doc_case kDocs[] = {
    {shape::no_wood, "", ""},
    {shape::no_variable, "", "   not defined!"},
    {shape::no_function, "", "   y= ???"},
    {shape::one, "y = 1", "   y= true;"},
    {shape::zero, "y = 0", "   y= false;"},
    {shape::variable, "y = a", "   y= a;"},
    {shape::negated_variable, "y = not a", "   n_2:= a;\n   y= !n_2"},
    {shape::a_and_b, "y = a and b",
     "   n_3:= b;\n   n_1:= TRUE;\n   n_7:= a & n_3 | !a & !n_1;\n   y= n_7"},
    {shape::not_a_and_b, "y = a and not b or not a",
     "   n_3:= b;\n   n_1:= TRUE;\n   n_7:= a & n_3 | !a & !n_1;\n   y= !n_7"},
};

class EquationDoc : public ::testing::TestWithParam<doc_case> {};

TEST_P(EquationDoc, BothFormsOfEveryShape)
{
  const doc_case& c = GetParam();
  shape_fixture f;
  auto e = f.make(c.s);
  // One clearing serves both writers: put_doc still defines its nodes after put_basic_doc has run.
  f.m->Bdd_global_clear_marks();
  std::ostringstream basic, doc, again;
  e->put_basic_doc(basic, 0);
  e->put_doc(doc, "n");
  EXPECT_EQ(basic.str(), c.basic_doc);
  EXPECT_EQ(doc.str(), c.doc);
  // the equation writer clears no mark: its nodes are not defined again
  e->put_doc(again, "n");
  // Only the text after the last line end, the assignment, is expected: for shapes without nodes,
  // that is the whole text.
  const std::string last = doc.str().substr(doc.str().rfind('\n') + 1);
  EXPECT_EQ(again.str(), last);
}

INSTANTIATE_TEST_SUITE_P(Shapes, EquationDoc, ::testing::ValuesIn(kDocs),
                         [](const auto& info) { return std::string(shape_name(info.param.s)); });

TEST(WoodDoc, SharedNodesUnderTheFirstEquationOfTheEarliestOrder)
{
  shared_wood f;
  std::ostringstream doc, basic;
  f.w->Put_doc(doc, "n");
  EXPECT_EQ(doc.str(),
            "   n_6:= c;\n   n_1:= TRUE;\n   n_8:= b & n_6 | !b & !n_1;\n   q= n_8\n"
            "   n_4:= a;\n   r= !n_4\n"
            "   n_9:= q & n_8 | !q & n_4;\n   p= n_9\n");
  // p's basic form expands q ? (b and c) : a into products, and each equation ends with ";" and a
  // line end.
  f.w->Put_basic_doc(basic, 0);
  EXPECT_EQ(basic.str(), "q = b and c;\nr = not a;\np = q and b and c or not q and a;\n");
  // each call clears the marks itself
  std::ostringstream second;
  f.w->Put_doc(second, "n");
  EXPECT_EQ(second.str(), doc.str());
}

TEST(WoodDoc, WithoutManagerOrEquations)
{
  shared_wood f;
  bddpp_manager* m = f.w->bdd_manager;
  f.w->bdd_manager = nullptr;
  std::ostringstream doc, basic;
  f.w->Put_doc(doc, "n");
  f.w->Put_basic_doc(basic, 0);
  f.w->bdd_manager = m;
  EXPECT_EQ(doc.str(), "");
  // Without a manager, the node form is empty, yet the basic form still writes ";" and a line end
  // for each of the three equations.
  EXPECT_EQ(basic.str(), ";\n;\n;\n");

  // A wood with variables but no equations gives no text in either form.
  wood_fixture empty({"a"});
  std::ostringstream none;
  empty.w->Put_doc(none, "n");
  empty.w->Put_basic_doc(none, 0);
  EXPECT_EQ(none.str(), "");
}

}  // namespace
