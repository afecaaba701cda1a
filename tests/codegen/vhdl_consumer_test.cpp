// The VHDL process and node signals of woods of random functions, inside a
// hand-written entity per wood, analysed, elaborated and run by ghdl, once
// over bit and once over std_logic: a testbench clocks them all with the same
// inputs, and after every edge the registers and the outputs must be those
// that the BDDs give.
//
// Each wood has five inputs, three locals and five outputs, read as an
// automaton: inputs 0 and 1 are registers whose next values are outputs 0
// and 1, output 2 is a registered output, outputs 3 and 4 are combinational
// outputs, inputs 2 to 4 the inputs that the process samples. They are
// named i0..i4, l0..l2 and o0..o4, or with the names of tests/data/names
// (clk, reset, keywords, names equal but for case, "@"), one named like
// the node table, and the types, packages and libraries that the entities
// name or see: the entities declare them as the wood's text spells them.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "codegen/vhdl_names.h"
#include "tests/codegen/codegen_support.h"

namespace {

using namespace codegen_test;

// Numbered woods first, then one per set of names (kNamedWoods).
const unsigned kNumberedWoods = 6;
const int kCycles = 200;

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

// The variables' names of a wood: five inputs, three locals, five outputs.
struct wood_names {
  std::vector<std::string> inputs, locals, outputs;
};

const wood_names kNamedWoods[] = {
    {{"q", "n", "clk", "reset", "d"}, {"l0", "l1", "l2"}, {"qn", "nn", "y", "o3", "o4"}},
    {{"static", "for", "int", "class", "new"},
     {"delete", "l1", "l2"},
     {"n", "m", "return", "o3", "o4"}},
    {{"Y", "X", "A", "a", "B"}, {"t", "T", "l2"}, {"y", "x", "Z", "z", "b"}},
    {{"q@1", "@r", "a@b", "@c", "d"}, {"n@", "@l", "l2"}, {"q@n", "r@", "y@", "@o", "o@4"}},
    {{"r", "s", "a", "b", "c"}, {"node", "Node", "l2"}, {"rn", "sn", "y", "o3", "o4"}},
    {{"Std_Logic_Vector", "natural", "bit", "std_logic", "ieee"},
     {"work", "std", "standard"},
     {"integer", "Boolean", "bit_vector", "std_logic_1164", "std_logic_unsigned"}},
};

const unsigned kWoods = kNumberedWoods + static_cast<unsigned>(std::size(kNamedWoods));

std::string dut(unsigned seed, random_wood& rw, const vhdl_type& t)
{
  const vhdl_spelling spell = codegen::vhdl_wood_spelling(*rw.f.w, "node");
  const std::vector<std::string>& in = rw.inputs;
  const std::vector<std::string>& out = rw.outputs;
  const std::vector<std::string>& loc = rw.locals;
  std::ostringstream os;
  os << t.library << "entity dut" << seed << " is\n  port (reset, clk, " << spell(in[2]) << ", "
     << spell(in[3]) << ", " << spell(in[4]) << " : in " << t.type << ";\n        " << spell(in[0])
     << ", " << spell(in[1]) << ", " << spell(out[2]) << ", " << spell(out[3]) << ", "
     << spell(out[4]) << " : out " << t.type << ");\nend entity;\n\n"
     << "architecture a of dut" << seed << " is\n"
     << "  type node_array is array (0 to " << rw.f.m->Bdd_total_size() << ") of " << t.type
     << ";\n  signal node : node_array;\n  signal " << spell(out[0]) << ", " << spell(out[1])
     << ", " << spell(loc[0]) << ", " << spell(loc[1]) << ", " << spell(loc[2]) << " : " << t.type
     << ";\n"
     << "begin\n";
  rw.f.w->Put_vhdl(
      os, "node", {in[2], in[3], in[4]}, {out[2]},
      {"  " + spell(in[0]) + " <= '0'", "  " + spell(in[1]) + " <= '0'"},
      {"  " + spell(in[0]) + " <= " + spell(out[0]), "  " + spell(in[1]) + " <= " + spell(out[1])});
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
    if (seed <= kNumberedWoods) {
      woods.push_back(new random_wood(seed, 5, 3, 5));
    } else {
      const wood_names& n = kNamedWoods[seed - kNumberedWoods - 1];
      woods.push_back(new random_wood(seed, n.inputs, n.locals, n.outputs));
    }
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
  for (unsigned seed = 1; seed <= kWoods; seed++) {
    const random_wood& w = *woods[seed - 1];
    const vhdl_spelling spell = codegen::vhdl_wood_spelling(*w.f.w, "node");
    design << "  d" << seed << ": entity work.dut" << seed
           << " port map (reset => reset, clk => clk, " << spell(w.inputs[2]) << " => i2, "
           << spell(w.inputs[3]) << " => i3, " << spell(w.inputs[4]) << " => i4, "
           << spell(w.inputs[0]) << " => s" << seed << "_0, " << spell(w.inputs[1]) << " => s"
           << seed << "_1, " << spell(w.outputs[2]) << " => o" << seed << "_2, "
           << spell(w.outputs[3]) << " => o" << seed << "_3, " << spell(w.outputs[4]) << " => o"
           << seed << "_4);\n";
  }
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
