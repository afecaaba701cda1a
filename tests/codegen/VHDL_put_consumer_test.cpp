// The VHDL automaton entities analysed, elaborated and run by ghdl under
// VHDL-93, typed bit and std_logic, with one testbench: reset, then per
// cycle the inputs, a rising and a falling clock edge. After every falling
// edge the outputs (printed by the testbench) and the registers (dumped by
// ghdl into a VCD file, since a VHDL-93 testbench cannot see inside an
// entity) must be those of the automaton's own next-state evaluation.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "codegen/vhdl_names.h"
#include "tests/codegen/automaton_support.h"
#include "tests/codegen/codegen_support.h"

namespace {

using namespace automaton_test;
using codegen_test::build_and_run;

const int kCycles = 200;

std::string bit(int v)
{
  return v ? "'1'" : "'0'";
}

// The testbench prints after cycle k at this time, in femtoseconds (VCD's
// unit): reset lasts 10 ns, a cycle 30 ns.
long long print_time(int k)
{
  return (10LL + 30LL * (k + 1)) * 1000000LL;
}

// The entities and a testbench driving them all with one clock: instance
// d<n> of circuit n; it prints "<n>:" and the outputs after every cycle.
std::string design(std::vector<traced_circuit>& all, int flag)
{
  const std::string T = flag ? "std_logic" : "bit";
  const std::string library = flag ? "library ieee;\nuse ieee.std_logic_1164.all;\n" : "";
  std::ostringstream os;
  for (traced_circuit& c : all) c.automaton->VHDL_put(os, flag, c.module);
  os << library << "use std.textio.all;\n\nentity tb is\nend entity;\n\n"
     << "architecture t of tb is\n  signal reset, clk : " << T << ";\n"
     << "  function c(v : " << T << ") return character is\n  begin\n"
     << "    if v = '1' then return '1'; elsif v = '0' then return '0'; else return 'X'; end if;\n"
     << "  end function;\n";
  for (size_t n = 0; n < all.size(); n++) {
    b_automaton& a = *all[n].automaton;
    for (int i = 0; i < a.nb_inputs(); i++)
      os << "  signal s" << n << "_i" << i << " : " << T << ";\n";
    for (int k = 0; k < a.nb_outputs(); k++)
      os << "  signal s" << n << "_o" << k << " : " << T << ";\n";
  }
  os << "begin\n";
  for (size_t n = 0; n < all.size(); n++) {
    b_automaton& a = *all[n].automaton;
    const vhdl_spelling port = codegen::vhdl_automaton_spelling(a, all[n].module);
    os << "  d" << n << ": entity work." << vhdl_identifier(all[n].module)
       << " port map (reset => reset, clk => clk";
    for (int i = 0; i < a.nb_inputs(); i++)
      os << ", " << port(a.nom_input(i)) << " => s" << n << "_i" << i;
    for (int k = 0; k < a.nb_outputs(); k++)
      os << ", " << port(a.nom_output(k)) << " => s" << n << "_o" << k;
    os << ");\n";
  }
  os << "  stimulus: process\n    variable l : line;\n  begin\n"
     << "    reset <= '0'; clk <= '0';\n    wait for 10 ns;\n    reset <= '1';\n";
  for (int cycle = 0; cycle < kCycles; cycle++) {
    for (size_t n = 0; n < all.size(); n++)
      for (int i = 0; i < all[n].automaton->nb_inputs(); i++)
        os << "    s" << n << "_i" << i << " <= " << bit(all[n].inputs[cycle][i]) << ";\n";
    os << "    wait for 10 ns;\n    clk <= '1';\n    wait for 10 ns;\n    clk <= '0';\n"
       << "    wait for 10 ns;\n";
    for (size_t n = 0; n < all.size(); n++) {
      os << "    write(l, string'(\"" << n << ":\"));\n";
      for (int k = 0; k < all[n].automaton->nb_outputs(); k++)
        os << "    write(l, c(s" << n << "_o" << k << ")); write(l, ' ');\n";
      os << "    writeline(output, l);\n";
    }
  }
  os << "    wait;\n  end process;\nend architecture;\n";
  return os.str();
}

// The names of a circuit's registers in ghdl's paths and VCD dump, where a
// basic identifier is in lower case; in register order.
std::vector<std::string> register_keys(traced_circuit& c)
{
  const vhdl_spelling spell = codegen::vhdl_automaton_spelling(*c.automaton, c.module);
  std::vector<std::string> keys;
  for (int i = 0; i < c.automaton->nb_state_vars(); i++)
    keys.push_back(vhdl_spelling_key(spell(c.automaton->nom_state_var(i))));
  return keys;
}

// The registers to dump: one path per register, in register order.
std::string wave_options(std::vector<traced_circuit>& all)
{
  std::string text = "$ version 1.1\n";
  for (size_t n = 0; n < all.size(); n++)
    for (const std::string& r : register_keys(all[n]))
      text += "/tb/d" + std::to_string(n) + "/" + r + "\n";
  return text;
}

// The run's output in the form of the other compiled texts: per circuit
// "circuit " and the module, then per cycle the outputs, "|" and the
// registers, read from the printed lines and from the VCD dump.
std::string traces(std::vector<traced_circuit>& all, const std::string& output)
{
  const size_t split = output.find("=== vcd\n");
  if (split == std::string::npos) return output;
  std::vector<std::vector<std::string>> lines(all.size());
  std::istringstream printed(output.substr(0, split));
  std::string line;
  while (std::getline(printed, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return output;
    lines[std::stoul(line.substr(0, colon))].push_back(line.substr(colon + 1));
  }

  // Register values at every print time, from the VCD's value changes.
  std::map<std::string, std::pair<size_t, std::string>> by_id;  // id -> circuit, register
  std::map<std::pair<size_t, std::string>, char> value;
  std::vector<std::vector<std::map<std::string, char>>> at(all.size());
  std::istringstream vcd(output.substr(split + 8));
  size_t scope = 0;
  int next_cycle = 0;
  auto sample_until = [&](long long time) {
    for (; next_cycle < kCycles && print_time(next_cycle) < time; next_cycle++)
      for (size_t n = 0; n < all.size(); n++) {
        at[n].emplace_back();
        for (auto const& [key, v] : value)
          if (key.first == n) at[n].back()[key.second] = v;
      }
  };
  while (std::getline(vcd, line)) {
    std::istringstream words(line);
    std::string w, kind, size, id, name;
    words >> w;
    if (w == "$scope" && words >> kind >> name && name.size() > 1 && name[0] == 'd') {
      scope = std::stoul(name.substr(1));
    } else if (w == "$var" && words >> kind >> size >> id >> name) {
      by_id[id] = {scope, name};
    } else if (!w.empty() && w[0] == '#') {
      sample_until(std::stoll(w.substr(1)));
    } else if (!w.empty() && by_id.count(w.substr(1)) != 0) {
      value[by_id[w.substr(1)]] = w[0];
    }
  }
  sample_until(print_time(kCycles));

  std::string text;
  for (size_t n = 0; n < all.size(); n++) {
    text += "circuit " + all[n].module + "\n";
    const std::vector<std::string> registers = register_keys(all[n]);
    for (size_t k = 0; k < lines[n].size() && k < at[n].size(); k++) {
      std::string regs;
      for (const std::string& r : registers) {
        auto found = at[n][k].find(r);
        regs += std::string(" ") + (found == at[n][k].end() ? '?' : found->second);
      }
      text += lines[n][k] + "|" + regs + "\n";
    }
  }
  return text;
}

class VhdlPutConsumer : public ::testing::TestWithParam<int> {};

TEST_P(VhdlPutConsumer, GhdlRunsTheEntitiesLikeTheAutomata)
{
  std::vector<std::string> names = all_circuits();
  for (const std::string& n : name_circuits()) names.push_back(n);
  auto all = traced_circuits(names, kCycles, 99);
  for (auto& c : all) ASSERT_NE(c.automaton, nullptr);
  // and no output: the port list ends with the clock
  for (auto& h : hand_circuits(kCycles, 3)) all.push_back(std::move(h));
  all.push_back({"no_output",
                 make_automaton({"s"}, {"t"}, {"a"}, {}, {}, {1},
                                [](builder& b) {
                                  b.eq("t", b.OR(b.AND(b.v("a"), b.NOT(b.v("s"))),
                                                 b.AND(b.NOT(b.v("a")), b.v("s"))));
                                }),
                 input_sequence(kCycles, 1, 4)});
  const std::string ghdl = "ghdl -a --std=93 design.vhd && ghdl -e --std=93 tb";
  const auto r = build_and_run(
      "vhdl_put_" + std::to_string(GetParam()),
      {{"design.vhd", design(all, GetParam())}, {"waves.txt", wave_options(all)}}, ghdl,
      "ghdl -r --std=93 tb --vcd=waves.vcd --read-wave-opt=waves.txt && echo '=== vcd' && "
      "cat waves.vcd");
  ASSERT_TRUE(r.ok) << r.output;
  expect_traces(all, traces(all, r.output));
}

// bit, and std_logic (any non-zero flag)
INSTANTIATE_TEST_SUITE_P(Flags, VhdlPutConsumer, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "std_logic" : "bit"; });

}  // namespace
