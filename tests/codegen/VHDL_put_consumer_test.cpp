// The VHDL automaton entities analysed, elaborated and run by ghdl
// (VHDL-2008: node statements may read output ports), typed bit and
// std_logic: after every falling clock edge the outputs must be those of the
// automaton's own next-state evaluation. The registers are seen through the
// outputs only: this ghdl cannot elaborate external names.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/codegen/automaton_support.h"
#include "tests/codegen/codegen_support.h"

namespace {

using namespace automaton_test;
using codegen_test::run_command;
using codegen_test::scratch_path;
using codegen_test::write_file;

const int kCycles = 24;

struct circuit {
  std::string name;
  std::unique_ptr<b_automaton> automaton;
};

std::vector<circuit> circuits()
{
  std::vector<circuit> all;
  for (const std::string& name : example_circuits()) {
    std::string messages;
    all.push_back({name, read_blif(example_path(name), messages)});
  }
  // locals, a shared node, a complemented root output, an initial value 2
  all.push_back({"small", small_automaton()});
  // no output: the port list ends with the clock
  all.push_back({"no_output", make_automaton({"s"}, {"t"}, {"a"}, {}, {}, {1}, [](builder& b) {
                   b.eq("t",
                        b.OR(b.AND(b.v("a"), b.NOT(b.v("s"))), b.AND(b.NOT(b.v("a")), b.v("s"))));
                 })});
  return all;
}

std::string bit(int v)
{
  return v ? "'1'" : "'0'";
}

// The entities, a testbench driving them all with one clock, and the lines
// it must print.
std::string design(std::vector<circuit>& all, int flag, std::string& expected)
{
  const std::string T = flag ? "std_logic" : "bit";
  const std::string library = flag ? "library ieee;\nuse ieee.std_logic_1164.all;\n" : "";
  std::ostringstream os, want;
  for (circuit& c : all) c.automaton->VHDL_put(os, flag, c.name);
  os << library << "use std.textio.all;\n\nentity tb is\nend entity;\n\n"
     << "architecture t of tb is\n  signal reset, clk : " << T << ";\n";
  for (circuit& c : all) {
    b_automaton& a = *c.automaton;
    for (int i = 0; i < a.nb_inputs(); i++)
      os << "  signal " << c.name << "_" << a.nom_input(i) << " : " << T << ";\n";
    for (int k = 0; k < a.nb_outputs(); k++)
      os << "  signal " << c.name << "_" << a.nom_output(k) << " : " << T << ";\n";
  }
  os << "begin\n";
  for (circuit& c : all) {
    b_automaton& a = *c.automaton;
    os << "  d_" << c.name << ": entity work." << c.name << " port map (reset => reset, clk => clk";
    for (int i = 0; i < a.nb_inputs(); i++)
      os << ", " << a.nom_input(i) << " => " << c.name << "_" << a.nom_input(i);
    for (int k = 0; k < a.nb_outputs(); k++)
      os << ", " << a.nom_output(k) << " => " << c.name << "_" << a.nom_output(k);
    os << ");\n";
  }
  os << "  stimulus: process\n    variable l : line;\n  begin\n"
     << "    reset <= '0'; clk <= '0';\n    wait for 10 ns;\n    reset <= '1';\n";

  std::mt19937 rng(99);
  std::vector<std::vector<int>> regs;
  for (circuit& c : all) {
    regs.emplace_back();
    for (int i = 0; i < c.automaton->nb_state_vars(); i++)
      regs.back().push_back(c.automaton->valeur_initiale_state_var(i) == 1);
  }
  for (int cycle = 0; cycle < kCycles; cycle++) {
    std::vector<std::vector<int>> inputs;
    for (circuit& c : all) {
      inputs.emplace_back();
      for (int i = 0; i < c.automaton->nb_inputs(); i++) {
        inputs.back().push_back(static_cast<int>(rng() & 1u));
        os << "    " << c.name << "_" << c.automaton->nom_input(i)
           << " <= " << bit(inputs.back()[i]) << ";\n";
      }
    }
    os << "    wait for 10 ns;\n    clk <= '1';\n    wait for 10 ns;\n    clk <= '0';\n"
       << "    wait for 10 ns;\n";
    for (size_t n = 0; n < all.size(); n++) {
      b_automaton& a = *all[n].automaton;
      os << "    write(l, string'(\"" << cycle << " " << all[n].name << ":\")";
      for (int k = 0; k < a.nb_outputs(); k++)
        os << " & ' ' & to_string(" << all[n].name << "_" << a.nom_output(k) << ")";
      os << ");\n    writeline(output, l);\n";
      std::vector<int> next, out;
      want << cycle << " " << all[n].name << ":";
      if (!reference_step(a, regs[n], inputs[n], next, out)) return "reference step failed";
      for (int o : out) want << " " << o;
      want << "\n";
      regs[n] = next;
    }
  }
  os << "    wait;\n  end process;\nend architecture;\n";
  expected = want.str();
  return os.str();
}

class VhdlPutConsumer : public ::testing::TestWithParam<int> {};

TEST_P(VhdlPutConsumer, GhdlRunsTheEntitiesLikeTheAutomata)
{
  std::vector<circuit> all = circuits();
  for (circuit& c : all) ASSERT_NE(c.automaton, nullptr) << c.name;
  std::string expected;
  const std::string text = design(all, GetParam(), expected);
  const std::string dir = scratch_path("vhdl_put_" + std::to_string(GetParam()));
  int status = 0;
  run_command("mkdir -p '" + dir + "'", status);
  write_file(dir + "/design.vhd", text);
  const std::string ghdl = "cd '" + dir + "' && ghdl ";
  const std::string analysis = run_command(ghdl + "-a --std=08 design.vhd 2>&1", status);
  ASSERT_EQ(status, 0) << analysis;
  const std::string elaboration = run_command(ghdl + "-e --std=08 tb 2>&1", status);
  ASSERT_EQ(status, 0) << elaboration;
  const std::string got = run_command(ghdl + "-r --std=08 tb 2>&1", status);
  EXPECT_EQ(status, 0) << got;
  run_command("rm -rf '" + dir + "'", status);
  EXPECT_EQ(got, expected);
}

// bit, and std_logic (any non-zero flag)
INSTANTIATE_TEST_SUITE_P(Flags, VhdlPutConsumer, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "std_logic" : "bit"; });

}  // namespace
