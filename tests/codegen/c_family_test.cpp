// C statements of one equation in every shape, with and without pointer
// outputs and a variable prefix and suffix, and the wood writers.
#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "tests/codegen/codegen_support.h"

namespace {

using namespace codegen_test;

// Plain and framed texts of one shape. A node line starts with two spaces; the terminal's n[1]= !0
// and a plain output start with three; a pointer output starts with two and a star. The variable
// shape assigns a directly, with no node.
struct c_case {
  shape s;
  const char* plain;   // node prefix "n", no pointer output
  const char* framed;  // y a pointer output, variables between "P_" and "_S"
};

// In n[7], the else side !a && !n[1] is the complemented edge to the terminal n[1]; not_a_and_b
// differs from a_and_b only in y= !n[7].
const c_case kC[] = {
    {shape::no_wood, "", ""},
    {shape::no_variable, "", ""},
    {shape::no_function, "", ""},
    {shape::one, "   n[1]= !0;\n   y= n[1];", "   n[1]= !0;\n  *P_y_S= n[1];"},
    {shape::zero, "   n[1]= !0;\n   y= !n[1];", "   n[1]= !0;\n  *P_y_S= !n[1];"},
    {shape::variable, "   y= a;", "  *P_y_S= P_a_S;"},
    {shape::negated_variable, "  n[2]= a;\n   y= !n[2];", "  n[2]= P_a_S;\n  *P_y_S= !n[2];"},
    {shape::a_and_b, "  n[3]= b;\n   n[1]= !0;\n  n[7]= a && n[3] || !a && !n[1];\n   y= n[7];",
     "  n[3]= P_b_S;\n   n[1]= !0;\n  n[7]= P_a_S && n[3] || !P_a_S && !n[1];\n  *P_y_S= n[7];"},
    {shape::not_a_and_b,
     "  n[3]= b;\n   n[1]= !0;\n  n[7]= a && n[3] || !a && !n[1];\n   y= !n[7];",
     "  n[3]= P_b_S;\n   n[1]= !0;\n  n[7]= P_a_S && n[3] || !P_a_S && !n[1];\n  *P_y_S= !n[7];"},
};

class EquationC : public ::testing::TestWithParam<c_case> {};

TEST_P(EquationC, StatementsOfEveryShape)
{
  const c_case& c = GetParam();
  shape_fixture f;
  auto e = f.make(c.s);
  const std::list<std::string> none;
  // Only y of this list turns up in the framed texts, as *P_y_S.
  const std::list<std::string> y = {"x", "y"};
  std::ostringstream plain, framed, three;
  // Marks are cleared before each call so that each of the three writes every node.
  f.m->Bdd_global_clear_marks();
  e->put_c(plain, "n", none, "", "");
  f.m->Bdd_global_clear_marks();
  e->put_c(framed, "n", y, "P_", "_S");
  f.m->Bdd_global_clear_marks();
  // The three-argument form must give the plain text, the same as an empty prefix and suffix.
  e->put_c(three, "n", none);
  EXPECT_EQ(plain.str(), c.plain);
  EXPECT_EQ(framed.str(), c.framed);
  EXPECT_EQ(three.str(), c.plain);
}

INSTANTIATE_TEST_SUITE_P(Shapes, EquationC, ::testing::ValuesIn(kC),
                         [](const auto& info) { return std::string(shape_name(info.param.s)); });

// Pointer outputs are matched against the plain name, never the framed one.
TEST(EquationCPointers, MatchedByPlainName)
{
  // The variable shape writes no node, so the two calls need no clearing between them; the framed
  // name in the list makes no pointer.
  shape_fixture f;
  auto e = f.make(shape::variable);
  std::ostringstream framed_list, plain_list;
  e->put_c(framed_list, "n", {"P_y_S"}, "P_", "_S");
  e->put_c(plain_list, "n", {"y"});
  EXPECT_EQ(framed_list.str(), "   P_y_S= P_a_S;");
  EXPECT_EQ(plain_list.str(), "  *y= a;");
}

TEST(WoodC, SharedNodesUnderTheFirstEquationOfTheEarliestOrder)
{
  shared_wood f;
  std::ostringstream plain, framed, again;
  // The shared nodes n[8] and n[4] are written under q and r, the first equations to need them,
  // and p only reads them; p alone is a pointer.
  f.w->Put_c(plain, "n", {"p"});
  EXPECT_EQ(plain.str(),
            "  n[6]= c;\n   n[1]= !0;\n  n[8]= b && n[6] || !b && !n[1];\n   q= n[8];\n"
            "  n[4]= a;\n   r= !n[4];\n"
            "  n[9]= q && n[8] || !q && n[4];\n  *p= n[9];\n");
  f.w->Put_c(framed, "n", {"p"}, "v_", "_");
  EXPECT_EQ(framed.str(),
            "  n[6]= v_c_;\n   n[1]= !0;\n  n[8]= v_b_ && n[6] || !v_b_ && !n[1];\n"
            "   v_q_= n[8];\n  n[4]= v_a_;\n   v_r_= !n[4];\n"
            "  n[9]= v_q_ && n[8] || !v_q_ && n[4];\n  *v_p_= n[9];\n");
  f.w->Put_c(again, "n", {"p"});
  EXPECT_EQ(again.str(), plain.str());
}

TEST(WoodC, WithoutManagerOrEquations)
{
  shared_wood f;
  // Without a manager, both forms write nothing; the manager is put back before the check.
  bddpp_manager* m = f.w->bdd_manager;
  f.w->bdd_manager = nullptr;
  std::ostringstream os;
  f.w->Put_c(os, "n", {"p"});
  f.w->Put_c(os, "n", {"p"}, "v_", "");
  f.w->bdd_manager = m;
  EXPECT_EQ(os.str(), "");

  wood_fixture empty({"a"});
  std::ostringstream none;
  empty.w->Put_c(none, "n", {});
  EXPECT_EQ(none.str(), "");
}

// The writers of a wood or an equation alone spell the manager's names by
// the rule of their language (util/c_identifier.h): "a@b" beside a name
// "a_at_b", the keywords "int" (C, C++, C#) and "in" (C#), a variable named
// like the node table "n"; the rest stands as it is.
struct alone_wood : wood_fixture {
  // Five names that clash in some language: a@b, whose spelling a_at_b is already taken, the
  // keywords int and in, and n, the name of the node table.
  alone_wood() : wood_fixture({"a@b", "a_at_b", "in", "int", "n"})
  {
    eq("int", v("a@b"));
    eq("n", v("in"));
    w->compute_dates();
  }
};

struct alone_case {
  const char* label;
  void (*write)(alone_wood& f, std::ostream& os);
  const char* expected;
};

// Because a_at_b is taken, every writer spells a@b as a_at_b_1. C adds an underscore to int and n
// and keeps in; C# puts @ before int and in. A prefix of v_ or f_ removes every clash except
// a@b's. SystemC writes no node table here and keeps n.
const alone_case kAlone[] = {
    {"c", [](alone_wood& f, std::ostream& os) { f.w->Put_c(os, "n", {}); },
     "   int_= a_at_b_1;\n   n_= in;\n"},
    {"c_framed", [](alone_wood& f, std::ostream& os) { f.w->Put_c(os, "n", {"n"}, "v_", ""); },
     "   v_int= v_a_at_b_1;\n  *v_n= v_in;\n"},
    {"c_equation", [](alone_wood& f, std::ostream& os) { f.at("int")->put_c(os, "n", {}, "", ""); },
     "   int_= a_at_b_1;"},
    {"csharp", [](alone_wood& f, std::ostream& os) { f.w->Put_csharp(os, "n"); },
     "  @int= a_at_b_1;\n  n_= @in;\n"},
    {"csharp_framed", [](alone_wood& f, std::ostream& os) { f.w->Put_csharp(os, "n", "f_", ""); },
     "  f_int= f_a_at_b_1;\n  f_n= f_in;\n"},
    {"ino_two_sided",
     [](alone_wood& f, std::ostream& os) {
       // A flag of 1 makes int a two-sided action that calls int_true or int_false; n is not
       // listed, so it stays an assignment.
       std::vector<int> flags(5, 1);
       f.w->Put_ino_grafcet(os, "n", {"int"}, "m_", "", flags.data());
     },
     "  if(m_a_at_b_1)\n  {\n     int_true();\n  }\n  else\n  {\n     int_false();\n  }\n\n"
     "   m_n= m_in;\n"},
    {"ino_pulse",
     [](alone_wood& f, std::ostream& os) {
       std::vector<int> flags(5, 0);
       // With a flag of 0 the action is pulsed: int_ is called only when a@b holds.
       f.w->Put_ino_grafcet(os, "n", {"int"}, "m_", "", flags.data());
     },
     "  if(m_a_at_b_1)\n  {\n     int_();\n  }\n\n   m_n= m_in;\n"},
    {"systemc", [](alone_wood& f, std::ostream& os) { f.w->Put_systemc(os, 0); },
     "    int_ = a_at_b_1;\n    n = in;\n"},
};

class WoodAlone : public ::testing::TestWithParam<alone_case> {};

TEST_P(WoodAlone, SpellsTheNamesByItsLanguage)
{
  alone_wood f;
  std::ostringstream os;
  GetParam().write(f, os);
  EXPECT_EQ(os.str(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Writers, WoodAlone, ::testing::ValuesIn(kAlone),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
