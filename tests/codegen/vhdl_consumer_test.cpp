// The VHDL process and node signals of woods of random functions, inside a
// hand-written entity per wood, analysed, elaborated and run by ghdl, once
// over bit and once over std_logic: a testbench clocks them all with the same
// inputs, and after every edge the registers and the outputs must be those
// that the BDDs give.
//
// Each wood has inputs i0..i4, locals l0..l2 and outputs o0..o4, read as an
// automaton: i0 and i1 are registers whose next values are o0 and o1, o2 is a
// registered output, o3 and o4 are combinational outputs, i2..i4 the inputs
// that the process samples.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/codegen/codegen_support.h"

namespace {

using namespace codegen_test;

const unsigned kWoods = 6;
const int kCycles = 12;

struct vhdl_type {
  const char* name;     // as in the test names
  const char* type;     // the signals' type
  const char* library;  // the clauses the type needs
};

const vhdl_type kTypes[] = {
    {"bit", "bit", ""},
    {"std_logic", "std_logic", "library ieee;\nuse ieee.std_logic_1164.all;\n"},
};

void PrintTo(const vhdl_type& t, std::ostream* os)
{
  *os << t.name;
}

std::string dut(unsigned seed, random_wood& rw, const vhdl_type& t)
{
  std::ostringstream os;
  os << t.library << "entity dut" << seed << " is\n  port (reset, clk, i2, i3, i4 : in " << t.type
     << ";\n        i0, i1, o2, o3, o4 : out " << t.type << ");\nend entity;\n\n"
     << "architecture a of dut" << seed << " is\n"
     << "  type node_array is array (0 to " << rw.f.m->Bdd_total_size() << ") of " << t.type
     << ";\n  signal node : node_array;\n  signal o0, o1, l0, l1, l2 : " << t.type << ";\n"
     << "begin\n";
  rw.f.w->Put_vhdl(os, "node", {"i2", "i3", "i4"}, {"o2"}, {"  i0 <= '0'", "  i1 <= '0'"},
                   {"  i0 <= o0", "  i1 <= o1"});
  os << "end architecture;\n\n";
  return os.str();
}

std::string bit(int v)
{
  return v == 1 ? "'1'" : "'0'";
}

// Runs the testbench of every wood over one type; expected gets the lines
// that the BDDs give.
std::string testbench(const vhdl_type& t, std::string& expected, std::string& all_text)
{
  std::ostringstream design, want;
  std::vector<random_wood*> woods;
  for (unsigned seed = 1; seed <= kWoods; seed++) {
    woods.push_back(new random_wood(seed, 5, 3, 5));
    const std::string text = dut(seed, *woods.back(), t);
    all_text += text;
    design << text;
  }
  design << t.library << "use std.textio.all;\n\nentity tb is\nend entity;\n\n"
         << "architecture t of tb is\n  signal reset, clk, i2, i3, i4 : " << t.type << ";\n";
  for (unsigned seed = 1; seed <= kWoods; seed++)
    design << "  signal s" << seed << "_0, s" << seed << "_1, o" << seed << "_2, o" << seed
           << "_3, o" << seed << "_4 : " << t.type << ";\n";
  design << "begin\n";
  for (unsigned seed = 1; seed <= kWoods; seed++)
    design << "  d" << seed << ": entity work.dut" << seed
           << " port map (reset => reset, clk => clk, i2 => i2, i3 => i3, i4 => i4, i0 => s" << seed
           << "_0, i1 => s" << seed << "_1, o2 => o" << seed << "_2, o3 => o" << seed
           << "_3, o4 => o" << seed << "_4);\n";
  design << "  stimulus: process\n    variable l : line;\n  begin\n"
         << "    reset <= '0'; clk <= '0'; i2 <= '0'; i3 <= '0'; i4 <= '0';\n"
         << "    wait for 10 ns;\n    reset <= '1';\n    wait for 10 ns;\n";

  std::vector<unsigned> state(kWoods, 0);  // bit 0: i0, bit 1: i1
  std::mt19937 rng(2024);
  for (int cycle = 0; cycle < kCycles; cycle++) {
    const unsigned in = rng() & 7u;  // bit k: input i(k+2)
    design << "    i2 <= " << bit(in & 1u) << "; i3 <= " << bit((in >> 1) & 1u)
           << "; i4 <= " << bit((in >> 2) & 1u) << ";\n    wait for 10 ns;\n    clk <= '1';\n"
           << "    wait for 10 ns;\n";
    // after the rising edge: the combinational outputs
    for (unsigned seed = 1; seed <= kWoods; seed++) {
      design << "    write(l, string'(\"" << cycle << " rise " << seed << ":\") & ' ' & to_string(o"
             << seed << "_3) & ' ' & to_string(o" << seed << "_4));\n    writeline(output, l);\n";
      const std::vector<int> v = woods[seed - 1]->expected(state[seed - 1] | (in << 2));
      want << cycle << " rise " << seed << ": " << v[6] << " " << v[7] << "\n";
    }
    design << "    clk <= '0';\n    wait for 10 ns;\n";
    // after the falling edge: the registers, the registered output, and the
    // combinational outputs of the new state
    for (unsigned seed = 1; seed <= kWoods; seed++) {
      design << "    write(l, string'(\"" << cycle << " fall " << seed << ":\")";
      for (const char* s : {"s%_0", "s%_1", "o%_2", "o%_3", "o%_4"}) {
        std::string name = s;
        name.replace(name.find('%'), 1, std::to_string(seed));
        design << " & ' ' & to_string(" << name << ")";
      }
      design << ");\n    writeline(output, l);\n";
      const std::vector<int> before = woods[seed - 1]->expected(state[seed - 1] | (in << 2));
      // defined(): l0 l1 l2 o0 o1 o2 o3 o4
      state[seed - 1] = static_cast<unsigned>(before[3]) | (static_cast<unsigned>(before[4]) << 1);
      const std::vector<int> after = woods[seed - 1]->expected(state[seed - 1] | (in << 2));
      want << cycle << " fall " << seed << ": " << before[3] << " " << before[4] << " " << before[5]
           << " " << after[6] << " " << after[7] << "\n";
    }
  }
  design << "    wait;\n  end process;\nend architecture;\n";
  for (random_wood* w : woods) delete w;
  expected = want.str();
  return design.str();
}

class VhdlConsumer : public ::testing::TestWithParam<vhdl_type> {};

TEST_P(VhdlConsumer, GhdlRunsTheProcessAsTheBddsDecide)
{
  std::string expected, all_text;
  const std::string design = testbench(GetParam(), expected, all_text);

  // the shapes the process must get right came up
  EXPECT_NE(all_text.find("-- final output evaluation of o2 in process"), std::string::npos);
  EXPECT_NE(all_text.find(" <= not node("), std::string::npos);
  EXPECT_NE(all_text.find("      o2 <= "), std::string::npos);
  EXPECT_NE(all_text.find("(not i"), std::string::npos);

  const std::string dir = scratch_path(std::string("ghdl_") + GetParam().name);
  int status = 0;
  run_command("mkdir -p '" + dir + "'", status);
  ASSERT_EQ(status, 0);
  write_file(dir + "/design.vhd", design);
  const std::string ghdl = "cd '" + dir + "' && ghdl ";
  const std::string analysis = run_command(ghdl + "-a --std=08 design.vhd 2>&1", status);
  ASSERT_EQ(status, 0) << analysis;
  const std::string elaboration = run_command(ghdl + "-e --std=08 tb 2>&1", status);
  ASSERT_EQ(status, 0) << elaboration;
  const std::string got = run_command(ghdl + "-r --std=08 tb 2>&1", status);
  ASSERT_EQ(status, 0) << got;
  run_command("rm -rf '" + dir + "'", status);

  // to_string of a bit or std_logic value is its character
  expect_same_lines(expected, got);
}

INSTANTIATE_TEST_SUITE_P(Types, VhdlConsumer, ::testing::ValuesIn(kTypes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
