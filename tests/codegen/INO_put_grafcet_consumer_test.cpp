// The Arduino grafcet sketch compiled by g++ with a stub of the board: the
// input functions read a table the test fills, the action functions record
// their calls, and main() calls setup() once and loop() once per step.
// After every step the actions and the registers must be those of the
// automaton's own next-state evaluation.
#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "codegen/codegen_common.h"
#include "tests/codegen/automaton_support.h"
#include "tests/codegen/codegen_support.h"

namespace {

using namespace automaton_test;
using codegen_test::run_command;
using codegen_test::scratch_path;
using codegen_test::write_file;

const int kSteps = 48;

// The board: the input table, the recording actions and main().
std::string board(b_automaton& a, const std::list<std::string>& pulses,
                  const std::vector<std::vector<int>>& seq)
{
  const int I = a.nb_inputs(), O = a.nb_outputs(), S = a.nb_state_vars();
  std::ostringstream os;
  os << "#include <cstdio>\n\nvoid setup();\nvoid loop();\n";
  for (int i = 0; i < S; i++) os << "extern int m_" << a.nom_state_var(i) << ";\n";
  os << "static const int in[" << seq.size() << "][" << (I > 0 ? I : 1) << "] = {\n";
  for (const auto& step : seq) {
    os << "  {";
    for (int v : step) os << v << ",";
    os << (I > 0 ? "" : "0") << "},\n";
  }
  os << "};\nstatic int k;\nstatic int out[" << (O > 0 ? O : 1) << "];\n\n";
  for (int i = 0; i < I; i++)
    os << "int " << a.nom_input(i) << "(void) { return in[k][" << i << "]; }\n";
  for (int o = 0; o < O; o++) {
    const std::string y = a.nom_output(o);
    if (codegen::name_in(pulses, y)) {
      os << "void " << y << "(void) { out[" << o << "] = out[" << o << "] == 0 ? 1 : 3; }\n";
    } else {
      os << "void " << y << "_true(void) { out[" << o << "] = out[" << o << "] == 2 ? 1 : 3; }\n";
      os << "void " << y << "_false(void) { out[" << o << "] = out[" << o << "] == 2 ? 0 : 3; }\n";
    }
  }
  os << "\nint main()\n{\n  setup();\n  for (k = 0; k < " << seq.size() << "; k++) {\n";
  for (int o = 0; o < O; o++)
    os << "    out[" << o << "] = " << (codegen::name_in(pulses, a.nom_output(o)) ? 0 : 2) << ";\n";
  os << "    loop();\n";
  for (int o = 0; o < O; o++) os << "    std::printf(\"%d \", out[" << o << "]);\n";
  os << "    std::printf(\"|\");\n";
  for (int i = 0; i < S; i++) os << "    std::printf(\" %d\", m_" << a.nom_state_var(i) << ");\n";
  os << "    std::printf(\"\\n\");\n  }\n  return 0;\n}\n";
  return os.str();
}

std::string compile_and_run(b_automaton& a, const std::list<std::string>& pulses,
                            const std::vector<std::vector<int>>& seq)
{
  std::ostringstream sketch;
  a.INO_put_grafcet(sketch, 0, "m", pulses);
  const std::string dir = scratch_path("ino");
  int status = 0;
  run_command("mkdir -p '" + dir + "'", status);
  write_file(dir + "/sketch.cpp", sketch.str());
  write_file(dir + "/board.cpp", board(a, pulses, seq));
  const std::string compiler =
      run_command("cd '" + dir +
                      "' && g++ -std=c++17 -Wall "
                      "-Wno-parentheses -Werror -o run sketch.cpp board.cpp 2>&1",
                  status);
  std::string out = status == 0 ? run_command("'" + dir + "/run'", status) : compiler;
  if (status != 0) out += "\n(exit status " + std::to_string(status) + ")";
  run_command("rm -rf '" + dir + "'", status);
  return out;
}

TEST(InoPutGrafcetConsumer, SketchStepsLikeTheAutomaton)
{
  struct {
    std::string name;
    std::unique_ptr<b_automaton> automaton;
    std::list<std::string> pulses;
  } cases[] = {
      {"counter", nullptr, {}},
      {"parity", nullptr, {"odd"}},
      {"traffic", nullptr, {"red", "no_such_output"}},
      // locals, a shared node, an initial value 2, a pulse on a complemented root
      {"small", small_automaton(), {"z"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string messages;
    if (!c.automaton) c.automaton = read_blif(example_path(c.name), messages);
    ASSERT_NE(c.automaton, nullptr) << messages;
    const auto seq = input_sequence(kSteps, c.automaton->nb_inputs(), 5);
    EXPECT_EQ(compile_and_run(*c.automaton, c.pulses, seq), expected_trace(*c.automaton, seq));
  }
}

}  // namespace
