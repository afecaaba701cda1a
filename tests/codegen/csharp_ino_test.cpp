// C# statements and the Arduino loop body: one equation in every shape, the
// leads of every indent, framed names, actions two-sided and pulsed, and the
// wood writers over shared nodes.
#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>

#include "tests/codegen/codegen_support.h"

namespace {

using namespace codegen_test;

struct csharp_case {
  shape s;
  const char* plain;   // node prefix "n", indent 0
  const char* framed;  // variables between "M_" and "_v", indent 5
};

// Node numbers follow the shape fixture's global ids: a is 2, b is 3, node 7 is a and b, and n[1]
// is the terminal, written "!false". A constant reads n[1] or !n[1]. A plain variable is read
// directly and needs no node statement. Node 7 takes n[3] on a's then side and the negated
// terminal on its else side.
const csharp_case kCsharp[] = {
    {shape::no_wood, "", ""},
    {shape::no_variable, "", ""},
    {shape::no_function, "", ""},
    {shape::one, "  n[1]= !false;\n  y= n[1];", "     n[1]= !false;\n     M_y_v= n[1];"},
    {shape::zero, "  n[1]= !false;\n  y= !n[1];", "     n[1]= !false;\n     M_y_v= !n[1];"},
    {shape::variable, "  y= a;", "     M_y_v= M_a_v;"},
    {shape::negated_variable, "  n[2]= a;\n  y= !n[2];", "     n[2]= M_a_v;\n     M_y_v= !n[2];"},
    {shape::a_and_b, "  n[3]= b;\n  n[1]= !false;\n  n[7]= a && n[3] || !a && !n[1];\n  y= n[7];",
     "     n[3]= M_b_v;\n     n[1]= !false;\n     n[7]= M_a_v && n[3] || !M_a_v && !n[1];\n"
     "     M_y_v= n[7];"},
    {shape::not_a_and_b,
     "  n[3]= b;\n  n[1]= !false;\n  n[7]= a && n[3] || !a && !n[1];\n  y= !n[7];",
     "     n[3]= M_b_v;\n     n[1]= !false;\n     n[7]= M_a_v && n[3] || !M_a_v && !n[1];\n"
     "     M_y_v= !n[7];"},
};

class EquationCsharp : public ::testing::TestWithParam<csharp_case> {};

// Writes one equation four ways and expects one text for the three unframed calls: the default
// indent and empty prefix and suffix give the same lines as indent 0.
TEST_P(EquationCsharp, StatementsOfEveryShape)
{
  const csharp_case& c = GetParam();
  shape_fixture f;
  auto e = f.make(c.s);
  std::ostringstream plain, plain0, plain_empty, framed;
  // Clearing the marks before each writer is needed: a marked node is not written again, so a
  // second writer would leave out the node statements the first one wrote.
  f.m->Bdd_global_clear_marks();
  e->put_csharp(plain, "n");
  f.m->Bdd_global_clear_marks();
  e->put_csharp(plain0, "n", 0);
  f.m->Bdd_global_clear_marks();
  e->put_csharp(plain_empty, "n", "", "");
  f.m->Bdd_global_clear_marks();
  // The prefix and suffix frame only variable names; node names keep the bare "n[...]" form, and
  // indent 5 gives five blanks before every statement.
  e->put_csharp(framed, "n", "M_", "_v", 5);
  EXPECT_EQ(plain.str(), c.plain);
  EXPECT_EQ(plain0.str(), c.plain);
  EXPECT_EQ(plain_empty.str(), c.plain);
  EXPECT_EQ(framed.str(), c.framed);
}

// Each instance is named after its shape, so a failure names the shape.
INSTANTIATE_TEST_SUITE_P(Shapes, EquationCsharp, ::testing::ValuesIn(kCsharp),
                         [](const auto& info) { return std::string(shape_name(info.param.s)); });

// 0 and 2 both give two blanks; a negative indent none; the terminal's
// statement takes the lead too.
TEST(EquationCsharpLead, EveryIndent)
{
  const struct {
    int indent;
    const char* text;
  } cases[] = {
      {0, "  n[1]= !false;\n  y= !n[1];"}, {1, " n[1]= !false;\n y= !n[1];"},
      {2, "  n[1]= !false;\n  y= !n[1];"}, {5, "     n[1]= !false;\n     y= !n[1];"},
      {-1, "n[1]= !false;\ny= !n[1];"},
  };
  // Every indent gets a fresh fixture, and the marks are cleared before each of its two writers,
  // so both texts hold the terminal's statement.
  for (auto& c : cases) {
    shape_fixture f;
    auto e = f.make(shape::zero);
    std::ostringstream plain, framed;
    f.m->Bdd_global_clear_marks();
    e->put_csharp(plain, "n", c.indent);
    f.m->Bdd_global_clear_marks();
    e->put_csharp(framed, "n", "", "", c.indent);
    EXPECT_EQ(plain.str(), c.text) << c.indent;
    EXPECT_EQ(framed.str(), c.text) << c.indent;
  }
}

// The wood writer takes the equations in earliest order q, r, p: node 8 is defined under q and
// node 4 under r, and p's node 9 only reads them.
TEST(WoodCsharp, SharedNodesOnceAndOneLineEndPerEquation)
{
  shared_wood f;
  std::ostringstream plain, framed, again;
  f.w->Put_csharp(plain, "n");
  EXPECT_EQ(plain.str(),
            "  n[6]= c;\n  n[1]= !false;\n  n[8]= b && n[6] || !b && !n[1];\n  q= n[8];\n"
            "  n[4]= a;\n  r= !n[4];\n"
            "  n[9]= q && n[8] || !q && n[4];\n  p= n[9];\n");
  // The "this." prefix frames the defined variables q, r and p as well as the inputs, and indent 4
  // leads every line.
  f.w->Put_csharp(framed, "n", "this.", "", 4);
  EXPECT_EQ(framed.str(),
            "    n[6]= this.c;\n    n[1]= !false;\n"
            "    n[8]= this.b && n[6] || !this.b && !n[1];\n    this.q= n[8];\n"
            "    n[4]= this.a;\n    this.r= !n[4];\n"
            "    n[9]= this.q && n[8] || !this.q && n[4];\n    this.p= n[9];\n");
  // No marks are cleared between these wood calls, yet the texts match, so each wood call starts
  // from cleared marks itself.
  f.w->Put_csharp(again, "n", 0);
  EXPECT_EQ(again.str(), plain.str());
  std::ostringstream indented;
  f.w->Put_csharp(indented, "n", "", "", 2);
  EXPECT_EQ(indented.str(), plain.str());

  bddpp_manager* m = f.w->bdd_manager;
  // Without a manager, both overloads of the wood writer write nothing; the manager is put back so
  // the fixture is left as it was made.
  f.w->bdd_manager = nullptr;
  std::ostringstream none;
  f.w->Put_csharp(none, "n");
  f.w->Put_csharp(none, "n", "this.", "", 4);
  f.w->bdd_manager = m;
  EXPECT_EQ(none.str(), "");
}

// ---------------------------------------------------------------------------
// Arduino

struct ino_case {
  shape s;
  const char* nodes;  // the node statements, variables after "m_"
  const char* value;  // what the assignment and the condition read
};

// In this form the terminal's statement and the assignment take three blanks and other node
// statements two. The missing shapes are checked apart, in EquationInoMissing.
const ino_case kIno[] = {
    {shape::one, "   n[1]= !0;\n", "n[1]"},
    {shape::zero, "   n[1]= !0;\n", "!n[1]"},
    {shape::variable, "", "m_a"},
    {shape::negated_variable, "  n[2]= m_a;\n", "!n[2]"},
    {shape::a_and_b, "  n[3]= m_b;\n   n[1]= !0;\n  n[7]= m_a && n[3] || !m_a && !n[1];\n", "n[7]"},
    {shape::not_a_and_b, "  n[3]= m_b;\n   n[1]= !0;\n  n[7]= m_a && n[3] || !m_a && !n[1];\n",
     "!n[7]"},
};

class EquationIno : public ::testing::TestWithParam<ino_case> {};

TEST_P(EquationIno, AssignmentOrActionBlock)
{
  const ino_case& c = GetParam();
  shape_fixture f;
  auto e = f.make(c.s);
  // All flags are 1, so any variable named in the action list gets the two-sided block.
  std::vector<int> flags(static_cast<size_t>(f.m->var_number), 1);
  const std::string nodes = c.nodes, value = c.value;
  std::ostringstream assign, two_sided, pulse0, pulse2;
  f.m->Bdd_global_clear_marks();
  // The action list does not name y, so y is assigned, with m_ before the variable names.
  e->put_ino_grafcet(assign, "n", {"x", "z"}, "m_", "", flags.data());
  EXPECT_EQ(assign.str(), nodes + "   m_y= " + value + ";");
  f.m->Bdd_global_clear_marks();
  // y is in the list with flag 1: its node statements come first, then an if and else calling
  // y_true and y_false.
  e->put_ino_grafcet(two_sided, "n", {"x", "y"}, "m_", "", flags.data());
  // action names are never framed
  EXPECT_EQ(
      two_sided.str(),
      nodes + "  if(" + value + ")\n  {\n     y_true();\n  }\n  else\n  {\n     y_false();\n  }\n");
  // any flag but 1 makes a pulse
  for (int flag : {0, 2}) {
    // The flag is set at y's own index; everything before the if is the same as in the two-sided
    // form.
    flags[static_cast<size_t>(f.idx("y"))] = flag;
    std::ostringstream pulse;
    f.m->Bdd_global_clear_marks();
    e->put_ino_grafcet(pulse, "n", {"y"}, "m_", "", flags.data());
    EXPECT_EQ(pulse.str(), nodes + "  if(" + value + ")\n  {\n     y();\n  }\n") << flag;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, EquationIno, ::testing::ValuesIn(kIno),
                         [](const auto& info) { return std::string(shape_name(info.param.s)); });

// Without a wood, a variable or a function, the Arduino writer writes nothing, whatever the action
// list holds.
TEST(EquationInoMissing, NothingWithoutWoodOrMembers)
{
  for (shape s : {shape::no_wood, shape::no_variable, shape::no_function}) {
    shape_fixture f;
    auto e = f.make(s);
    std::vector<int> flags(static_cast<size_t>(f.m->var_number), 1);
    std::ostringstream os;
    e->put_ino_grafcet(os, "n", {"y"}, "m_", "", flags.data());
    EXPECT_EQ(os.str(), "") << shape_name(s);
  }
}

// The worked text: lamp = a two-sided, then as a pulse, and x = a; a name in
// the action list that no equation defines changes nothing.
TEST(WoodIno, WorkedLoopBody)
{
  wood_fixture f({"a", "lamp", "x"});
  f.eq("lamp", f.v("a"));
  f.eq("x", f.v("a"));
  f.w->compute_dates();
  // The flag at 1 is lamp's: 1 gives the two-sided block here, and the 0 set below gives the
  // pulse.
  std::vector<int> flags = {0, 1, 0};
  std::ostringstream two_sided, pulse;
  f.w->Put_ino_grafcet(two_sided, "m_def_node", {"ghost", "lamp"}, "m_", "", flags.data());
  // The prefix "m_def_node" never shows, because both equations are plain variables with no node
  // statement. Each equation's text ends with a further line end, which leaves a blank line after
  // the block.
  EXPECT_EQ(two_sided.str(),
            "  if(m_a)\n  {\n     lamp_true();\n  }\n  else\n  {\n     lamp_false();\n  }\n\n"
            "   m_x= m_a;\n");
  flags[1] = 0;
  f.w->Put_ino_grafcet(pulse, "m_def_node", {"lamp"}, "m_", "", flags.data());
  EXPECT_EQ(pulse.str(), "  if(m_a)\n  {\n     lamp();\n  }\n\n   m_x= m_a;\n");
}

// A node shared by an action and a later assignment is written once, under
// the action.
TEST(WoodIno, SharedNodeWrittenOnceAcrossActionsAndAssignments)
{
  shared_wood f;
  std::vector<int> flags(static_cast<size_t>(f.m->var_number), 0);
  std::ostringstream os;
  // All flags are 0, so r is a pulse. The empty prefix and "_" suffix give names such as c_ and
  // q_. Node 4 is defined before r's if and only read in p's statement.
  f.w->Put_ino_grafcet(os, "n", {"r"}, "", "_", flags.data());
  EXPECT_EQ(os.str(),
            "  n[6]= c_;\n   n[1]= !0;\n  n[8]= b_ && n[6] || !b_ && !n[1];\n   q_= n[8];\n"
            "  n[4]= a_;\n  if(!n[4])\n  {\n     r();\n  }\n\n"
            "  n[9]= q_ && n[8] || !q_ && n[4];\n   p_= n[9];\n");

  bddpp_manager* m = f.w->bdd_manager;
  // With no manager, the Arduino wood writer also writes nothing.
  f.w->bdd_manager = nullptr;
  std::ostringstream none;
  f.w->Put_ino_grafcet(none, "n", {"r"}, "", "_", flags.data());
  f.w->bdd_manager = m;
  EXPECT_EQ(none.str(), "");
}

}  // namespace
