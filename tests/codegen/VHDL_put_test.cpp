// The VHDL automaton entity: its frame and the lists it hands to the
// process writer.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "codegen/vhdl_names.h"
#include "tests/codegen/automaton_support.h"

namespace {

using namespace automaton_test;

std::string vhdl_put(b_automaton& a, int flag)
{
  std::ostringstream os;
  a.VHDL_put(os, flag, "m");
  return os.str();
}

// Signals for the state, next-state and local variables in index order;
// the reset of the register whose initial value is 2 is '0'.
TEST(VhdlPut, SmallAutomaton)
{
  auto a = small_automaton();
  EXPECT_EQ(
      vhdl_put(*a, 1),
      with_table_size("-- VHDL generation from m\n"
                      "\n"
                      "LIBRARY ieee;\n"
                      "USE ieee.std_logic_1164.all;\n"
                      "entity m is\n"
                      "  port(a, b,  reset, clk: in std_logic;\n"
                      "       y, z: out std_logic);\n"
                      "end m;\n"
                      "\n"
                      "architecture m_a of m is\n"
                      "TYPE array_m_node IS ARRAY (# downto 0) OF std_logic ;\n"
                      "signal s0 : std_logic;\n"
                      "signal s1 : std_logic;\n"
                      "signal n0 : std_logic;\n"
                      "signal n1 : std_logic;\n"
                      "signal l : std_logic;\n"
                      "signal m_node : array_m_node;\n"
                      "\n"
                      "begin\n"
                      "-- state and output computation\n"
                      "process (reset,clk)\n"
                      "begin\n"
                      "  if (reset = '0') then \n"
                      "    y <= '0';\n"
                      "    z <= '0';\n"
                      "      s0 <= '1';\n"
                      "      s1 <= '0';\n"
                      "      m_node(6) <= '0';\n"
                      "      m_node(7) <= '0';\n"
                      "  elsif ( clk'event and clk='1') then \n"
                      "      m_node(6) <= a;\n"
                      "      m_node(7) <= b;\n"
                      "  elsif ( clk'event and clk='0') then \n"
                      "      y <= m_node(2);\n"
                      "      z <= not m_node(11);\n"
                      "      s0 <= n0;\n"
                      "      s1 <= n1;\n"
                      "   end if;\n"
                      "end process;\n"
                      "\n"
                      "-- actualisation\n"
                      "      m_node(3) <= s1;\n"
                      "      n0 <= not m_node(3);\n"
                      "      m_node(2) <= s0;\n"
                      "      -- final output evaluation of y in process\n"
                      "      m_node(1) <= '1';\n"
                      "      m_node(11) <= (s0 and m_node(6)) or (not s0 and not m_node(1));\n"
                      "      -- final output evaluation of z in process\n"
                      "      l <= m_node(11);\n"
                      "      m_node(10) <= l;\n"
                      "      m_node(12) <= (b and m_node(1)) or (not b and m_node(10));\n"
                      "      n1 <= m_node(12);\n"
                      "end m_a;\n"
                      "\n",
                      *a));
}

// Any non-zero flag is std_logic; 0 is bit, without the library lines.
TEST(VhdlPut, TheFlagChoosesTheType)
{
  auto a = small_automaton();
  const std::string std_logic = vhdl_put(*a, 1);
  for (int flag : {2, -1}) EXPECT_EQ(vhdl_put(*a, flag), std_logic) << flag;
  std::string bit = std_logic;
  bit.erase(bit.find("LIBRARY ieee;\n"),
            std::string("LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n").size());
  for (size_t at; (at = bit.find("std_logic")) != std::string::npos;) bit.replace(at, 9, "bit");
  EXPECT_EQ(vhdl_put(*a, 0), bit);
}

// Without inputs the port line starts with the reset; without outputs the
// clock's type ends the port list, closed on its own line.
TEST(VhdlPut, EmptyAutomaton)
{
  auto a = empty_automaton();
  EXPECT_EQ(vhdl_put(*a, 0), with_table_size("-- VHDL generation from m\n"
                                             "\n"
                                             "entity m is\n"
                                             "  port( reset, clk: in bit\n"
                                             "     );\n"
                                             "end m;\n"
                                             "\n"
                                             "architecture m_a of m is\n"
                                             "TYPE array_m_node IS ARRAY (# downto 0) OF bit ;\n"
                                             "signal m_node : array_m_node;\n"
                                             "\n"
                                             "begin\n"
                                             "-- state and output computation\n"
                                             "process (reset,clk)\n"
                                             "begin\n"
                                             "  if (reset = '0') then \n"
                                             "  elsif ( clk'event and clk='1') then \n"
                                             "  elsif ( clk'event and clk='0') then \n"
                                             "   end if;\n"
                                             "end process;\n"
                                             "\n"
                                             "-- actualisation\n"
                                             "end m_a;\n"
                                             "\n",
                                             *a));
}

// Groups that share names: the register q that is an output is a buffer
// port; r (fed by the input a) and p (fed by q) are signals, a next value
// that is an input or a register is no signal of its own; the outputs n
// (a next value) and y (read by n) get value signals, copied to their ports
// on the falling edge.
TEST(VhdlPut, OverlappingGroups)
{
  auto a = overlap_automaton();
  EXPECT_EQ(vhdl_put(*a, 0),
            with_table_size("-- VHDL generation from m\n"
                            "\n"
                            "entity m is\n"
                            "  port(a,  reset, clk: in bit;\n"
                            "       n: out bit;\n"
                            "       q: buffer bit;\n"
                            "       y: out bit);\n"
                            "end m;\n"
                            "\n"
                            "architecture m_a of m is\n"
                            "TYPE array_m_node IS ARRAY (# downto 0) OF bit ;\n"
                            "signal r : bit;\n"
                            "signal p : bit;\n"
                            "signal n_value : bit;\n"
                            "signal y_value : bit;\n"
                            "signal m_node : array_m_node;\n"
                            "\n"
                            "begin\n"
                            "-- state and output computation\n"
                            "process (reset,clk)\n"
                            "begin\n"
                            "  if (reset = '0') then \n"
                            "    n <= '0';\n"
                            "    y <= '0';\n"
                            "      q <= '0';\n"
                            "      r <= '1';\n"
                            "      p <= '0';\n"
                            "      m_node(6) <= '0';\n"
                            "  elsif ( clk'event and clk='1') then \n"
                            "      m_node(6) <= a;\n"
                            "  elsif ( clk'event and clk='0') then \n"
                            "      q <= n_value;\n"
                            "      r <= a;\n"
                            "      p <= q;\n"
                            "      n <= n_value;\n"
                            "      y <= y_value;\n"
                            "   end if;\n"
                            "end process;\n"
                            "\n"
                            "-- actualisation\n"
                            "      m_node(1) <= '1';\n"
                            "      m_node(8) <= (r and m_node(6)) or (not r and not m_node(1));\n"
                            "      y_value <= m_node(8);\n"
                            "      m_node(7) <= y_value;\n"
                            "      m_node(11) <= (p and m_node(7)) or (not p and not m_node(7));\n"
                            "      n_value <= not m_node(11);\n"
                            "end m_a;\n"
                            "\n",
                            *a));
}

// A name that is no basic identifier is an extended one everywhere, the
// module's compound names too; a value signal is named apart from every
// name of the circuit (y_value is taken).
TEST(VhdlPut, ExtendedIdentifiers)
{
  auto a = names_automaton();
  std::ostringstream os;
  a->VHDL_put(os, 0, "_m");
  EXPECT_EQ(
      os.str(),
      with_table_size("-- VHDL generation from _m\n"
                      "\n"
                      "entity \\_m\\ is\n"
                      "  port(\\a__b\\,  reset, clk: in bit;\n"
                      "       y, \\out_\\: out bit);\n"
                      "end \\_m\\;\n"
                      "\n"
                      "architecture \\_m_a\\ of \\_m\\ is\n"
                      "TYPE \\array__m_node\\ IS ARRAY (# downto 0) OF bit ;\n"
                      "signal \\_q\\ : bit;\n"
                      "signal \\in\\ : bit;\n"
                      "signal y_value_1 : bit;\n"
                      "signal y_value : bit;\n"
                      "signal \\_m_node\\ : \\array__m_node\\;\n"
                      "\n"
                      "begin\n"
                      "-- state and output computation\n"
                      "process (reset,clk)\n"
                      "begin\n"
                      "  if (reset = '0') then \n"
                      "    \\out_\\ <= '0';\n"
                      "    y <= '0';\n"
                      "      \\_q\\ <= '1';\n"
                      "      \\_m_node\\(4) <= '0';\n"
                      "  elsif ( clk'event and clk='1') then \n"
                      "      \\_m_node\\(4) <= \\a__b\\;\n"
                      "  elsif ( clk'event and clk='0') then \n"
                      "      \\out_\\ <= \\_m_node\\(5);\n"
                      "      \\_q\\ <= \\in\\;\n"
                      "      y <= y_value_1;\n"
                      "   end if;\n"
                      "end process;\n"
                      "\n"
                      "-- actualisation\n"
                      "      y_value <= not \\_m_node\\(4);\n"
                      "      \\_m_node\\(7) <= y_value;\n"
                      "      \\_m_node\\(1) <= '1';\n"
                      "      \\_m_node\\(8) <= (\\_q\\ and \\_m_node\\(7)) or (not \\_q\\ and not "
                      "\\_m_node\\(1));\n"
                      "      y_value_1 <= \\_m_node\\(8);\n"
                      "      \\in\\ <= y_value_1;\n"
                      "      \\_m_node\\(5) <= y_value_1;\n"
                      "      -- final output evaluation of out_ in process\n"
                      "end \\_m_a\\;\n"
                      "\n",
                      *a));
}

// Basic identifiers stay as they are; any other name, and one that would
// hide a name the texts use, is written between backslashes, a backslash in
// it doubled; the key of a basic identifier is its lower case.
TEST(VhdlNames, BasicOrExtended)
{
  const struct {
    const char* name;
    const char* vhdl;
    const char* key;
  } cases[] = {
      {"a", "a", "a"},
      {"G10", "G10", "g10"},
      {"x_1_y", "x_1_y", "x_1_y"},
      {"_10_", "\\_10_\\", "\\_10_\\"},
      {"a_", "\\a_\\", "\\a_\\"},
      {"a__b", "\\a__b\\", "\\a__b\\"},
      {"1x", "\\1x\\", "\\1x\\"},
      {"a@b", "\\a@b\\", "\\a@b\\"},
      {"a\\b", "\\a\\\\b\\", "\\a\\\\b\\"},
      {"in", "\\in\\", "\\in\\"},
      {"Signal", "\\Signal\\", "\\Signal\\"},
      {"context", "\\context\\", "\\context\\"},  // reserved from VHDL-2008 on
      {"inside", "inside", "inside"},
      // a type, package or library that the texts use: an entity so named
      // would hide it
      {"bit", "\\bit\\", "\\bit\\"},
      {"Std_Logic", "\\Std_Logic\\", "\\Std_Logic\\"},
      {"STD", "\\STD\\", "\\STD\\"},
      {"bits", "bits", "bits"},
      {"std_logic_2", "std_logic_2", "std_logic_2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vhdl_identifier(c.name), c.vhdl) << c.name;
    EXPECT_EQ(vhdl_key(c.name), c.key) << c.name;
  }
}

// An equation written alone spells its names as the wood's process does:
// reset and the node prefix n are the process's own, a comes after A.
TEST(VhdlNames, AnEquationAloneSpellsAsItsWood)
{
  wood_fixture f({"reset", "A", "a", "n"});
  Bddexpression* e = f.eq("a", f.AND(f.v("reset"), f.v("n")));
  f.w->compute_dates();
  const std::string equation =
      "      n(5) <= \\n\\;\n"
      "      n(1) <= '1';\n"
      "      n(6) <= (\\reset\\ and n(5)) or (not \\reset\\ and not n(1));\n"
      "      \\a\\ <= n(6);";
  std::ostringstream alone, process;
  f.m->Bdd_global_clear_marks();
  e->put_vhdl(alone, "n", {});
  EXPECT_EQ(alone.str(), equation);
  f.w->Put_vhdl(process, "n", {"reset"}, {}, {}, {});
  EXPECT_NE(process.str().find("      n(2) <= \\reset\\;\n"), std::string::npos) << process.str();
  EXPECT_NE(process.str().find(equation.substr(equation.find("      n(1)"))), std::string::npos)
      << process.str();
}

}  // namespace
