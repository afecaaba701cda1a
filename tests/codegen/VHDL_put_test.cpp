// The VHDL automaton entity: its frame and the lists it hands to the
// process writer.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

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

}  // namespace
