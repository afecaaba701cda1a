// VHDL: one equation in every shape, plain and as a registered output, and
// the clocked process of a wood; SystemC assignments.
#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>

#include "tests/codegen/codegen_support.h"

namespace {

using namespace codegen_test;

struct vhdl_case {
  shape s;
  const char* plain;       // node prefix "n"
  const char* registered;  // y a registered output
  const char* systemc;     // method 0
};

const vhdl_case kVhdl[] = {
    {shape::no_wood, "", "", ""},
    {shape::no_variable, "", "", ""},
    {shape::no_function, "", "", ""},
    {shape::one, "      n(1) <= '1';\n      y <= n(1);",
     "      n(1) <= '1';\n      -- final output evaluation of y in process", "y = 1;"},
    {shape::zero, "      n(1) <= '1';\n      y <= not n(1);",
     "      n(1) <= '1';\n      -- final output evaluation of y in process", "y = 0;"},
    // a registered output that is a plain variable still names its node
    {shape::variable, "      y <= a;",
     "      n(2) <= a;\n      -- final output evaluation of y in process", "y = a;"},
    {shape::negated_variable, "      n(2) <= a;\n      y <= not n(2);",
     "      n(2) <= a;\n      -- final output evaluation of y in process", "y = ! a;"},
    {shape::a_and_b,
     "      n(3) <= b;\n      n(1) <= '1';\n      n(7) <= (a and n(3)) or (not a and not n(1));\n"
     "      y <= n(7);",
     "      n(3) <= b;\n      n(1) <= '1';\n      n(7) <= (a and n(3)) or (not a and not n(1));\n"
     "      -- final output evaluation of y in process",
     "y = a && b;"},
    {shape::not_a_and_b,
     "      n(3) <= b;\n      n(1) <= '1';\n      n(7) <= (a and n(3)) or (not a and not n(1));\n"
     "      y <= not n(7);",
     "      n(3) <= b;\n      n(1) <= '1';\n      n(7) <= (a and n(3)) or (not a and not n(1));\n"
     "      -- final output evaluation of y in process",
     "y = a && ! b || ! a;"},
};

class EquationVhdl : public ::testing::TestWithParam<vhdl_case> {};

TEST_P(EquationVhdl, TextsOfEveryShape)
{
  const vhdl_case& c = GetParam();
  shape_fixture f;
  auto e = f.make(c.s);
  std::ostringstream plain, registered, systemc;
  f.m->Bdd_global_clear_marks();
  e->put_vhdl(plain, "n", {"x"});
  f.m->Bdd_global_clear_marks();
  e->put_vhdl(registered, "n", {"x", "y"});
  e->put_systemc(systemc, 0);
  EXPECT_EQ(plain.str(), c.plain);
  EXPECT_EQ(registered.str(), c.registered);
  EXPECT_EQ(systemc.str(), c.systemc);
}

INSTANTIATE_TEST_SUITE_P(Shapes, EquationVhdl, ::testing::ValuesIn(kVhdl),
                         [](const auto& info) { return std::string(shape_name(info.param.s)); });

// Inputs a b c (c read by no equation), register s with next value sn, the
// registered output y defined by the input a, z = not b. Global ids: a 2, b 3,
// c 4, s 5, sn 6, y 7, z 8, and a and s is node 9.
struct process_wood : wood_fixture {
  process_wood() : wood_fixture({"a", "b", "c", "s", "sn", "y", "z"})
  {
    eq("sn", AND(v("a"), v("s")));
    eq("y", v("a"));
    eq("z", NOT(v("b")));
    w->compute_dates();
  }
};

const char* const kEquations =
    "-- actualisation\n"
    "      n(5) <= s;\n"
    "      n(1) <= '1';\n"
    "      n(9) <= (a and n(5)) or (not a and not n(1));\n"
    "      sn <= n(9);\n";

TEST(WoodVhdl, ProcessThenNodeSignals)
{
  process_wood f;
  std::ostringstream os;
  // "d" names no variable: it gets neither a reset nor a sampling line
  f.w->Put_vhdl(os, "n", {"a", "b", "c", "d"}, {"y"}, {"  s <= '0'"}, {"  s <= sn"});
  EXPECT_EQ(os.str(), std::string("process (reset,clk)\n"
                                  "begin\n"
                                  "  if (reset = '0') then \n"
                                  "    y <= '0';\n"
                                  "      s <= '0';\n"
                                  "      n(2) <= '0';\n"
                                  "      n(3) <= '0';\n"
                                  "      n(4) <= '0';\n"
                                  "  elsif ( clk'event and clk='1') then \n"
                                  "      n(2) <= a;\n"
                                  "      n(3) <= b;\n"
                                  "      n(4) <= c;\n"
                                  "  elsif ( clk'event and clk='0') then \n"
                                  "      y <= n(2);\n"
                                  "      s <= sn;\n"
                                  "   end if;\n"
                                  "end process;\n"
                                  "\n") +
                          kEquations +
                          // y reads the sampled node of a: no node statement of its own
                          "      -- final output evaluation of y in process\n"
                          "      z <= not n(3);\n");
}

TEST(WoodVhdl, EmptyListsLeaveTheirBlocksOut)
{
  process_wood f;
  const std::string head =
      "process (reset,clk)\n"
      "begin\n"
      "  if (reset = '0') then \n"
      "  elsif ( clk'event and clk='1') then \n"
      "  elsif ( clk'event and clk='0') then \n";
  const std::string tail = "   end if;\nend process;\n\n";
  std::ostringstream none, updates;
  f.w->Put_vhdl(none, "n", {}, {}, {}, {});
  EXPECT_EQ(none.str(), head + tail + kEquations +
                            "      y <= a;\n      n(3) <= b;\n"
                            "      z <= not n(3);\n");
  // update lines without reset lines (the caller's lines start with two blanks)
  f.w->Put_vhdl(updates, "n", {}, {}, {}, {"  s <= sn"});
  EXPECT_EQ(updates.str(), head + "      s <= sn;\n" + tail + kEquations +
                               "      y <= a;\n      n(3) <= b;\n"
                               "      z <= not n(3);\n");

  bddpp_manager* m = f.w->bdd_manager;
  f.w->bdd_manager = nullptr;
  std::ostringstream without;
  f.w->Put_vhdl(without, "n", {"a"}, {"y"}, {"  s <= '0'"}, {"  s <= sn"});
  f.w->bdd_manager = m;
  EXPECT_EQ(without.str(), "");
}

TEST(WoodSystemc, OneIndentedLinePerEquation)
{
  process_wood f;
  std::ostringstream os;
  f.w->Put_systemc(os, 0);
  EXPECT_EQ(os.str(), "    sn = a && s;\n    y = a;\n    z = ! b;\n");
  wood_fixture empty({"a"});
  std::ostringstream none;
  empty.w->Put_systemc(none, 0);
  EXPECT_EQ(none.str(), "");
}

}  // namespace
