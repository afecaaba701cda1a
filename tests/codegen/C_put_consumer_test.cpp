// The C automaton code compiled by gcc with a driver that runs the step
// function over an input sequence: after every step the outputs and the
// registers must be those of the automaton's own next-state evaluation.
#include <gtest/gtest.h>

#include <cstdio>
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

const int kSteps = 64;

std::string driver(b_automaton& a, const std::string& N, const std::vector<std::vector<int>>& seq)
{
  const int I = a.nb_inputs(), O = a.nb_outputs(), S = a.nb_state_vars();
  std::ostringstream os;
  os << "#include <stdio.h>\n#include \"" << N << ".h\"\n\n";
  for (int i = 0; i < S; i++) os << "extern int " << N << "_" << a.nom_state_var(i) << ";\n";
  os << "static const int in[" << seq.size() << "][" << (I > 0 ? I : 1) << "] = {\n";
  for (const auto& step : seq) {
    os << "  {";
    for (int v : step) os << v << ",";
    os << (I > 0 ? "" : "0") << "},\n";
  }
  os << "};\n\nint main(void)\n{\n  int k;\n";
  for (int o = 0; o < O; o++) os << "  int out" << o << " = 2;\n";
  std::ostringstream args;
  for (int i = 0; i < I; i++) args << (i ? ", " : "") << "in[k][" << i << "]";
  for (int o = 0; o < O; o++) args << (I + o ? ", " : "") << "&out" << o;
  os << "  k = 0;\n  " << N << "_reset_automaton(" << args.str() << ");\n";
  os << "  for (k = 0; k < " << seq.size() << "; k++) {\n";
  os << "    " << N << "_automaton(" << args.str() << ");\n";
  for (int o = 0; o < O; o++) os << "    printf(\"%d \", out" << o << ");\n";
  os << "    printf(\"|\");\n";
  for (int i = 0; i < S; i++)
    os << "    printf(\" %d\", " << N << "_" << a.nom_state_var(i) << ");\n";
  os << "    printf(\"\\n\");\n  }\n  return 0;\n}\n";
  return os.str();
}

// Writes the source, the header and the driver, compiles them and runs the
// program; its output, or the compiler's messages.
std::string compile_and_run(b_automaton& a, const std::string& N,
                            const std::vector<std::vector<int>>& seq)
{
  std::ostringstream source, header;
  a.C_put(source, header, 0, N);
  const std::string dir = scratch_path("c_" + N);
  int status = 0;
  run_command("mkdir -p '" + dir + "'", status);
  write_file(dir + "/" + N + ".c", "#include \"" + N + ".h\"\n\n" + source.str());
  write_file(dir + "/" + N + ".h", header.str());
  write_file(dir + "/driver.c", driver(a, N, seq));
  const std::string compiler = run_command("cd '" + dir +
                                               "' && gcc -std=c99 -Wall -Wno-parentheses "
                                               "-Werror -o run driver.c " +
                                               N + ".c 2>&1",
                                           status);
  std::string out = status == 0 ? run_command("'" + dir + "/run'", status) : compiler;
  if (status != 0) out += "\n(exit status " + std::to_string(status) + ")";
  run_command("rm -rf '" + dir + "'", status);
  return out;
}

TEST(CPutConsumer, ExampleCircuitsStepLikeTheAutomaton)
{
  for (const std::string& name : example_circuits()) {
    SCOPED_TRACE(name);
    std::string messages;
    auto a = read_blif(example_path(name), messages);
    ASSERT_NE(a, nullptr) << messages;
    const auto seq = input_sequence(kSteps, a->nb_inputs(), 7);
    EXPECT_EQ(compile_and_run(*a, name, seq), expected_trace(*a, seq));
  }
}

// Locals, a node shared by two equations, complemented roots and else
// edges, an initial value 2, and constants.
TEST(CPutConsumer, HandAutomataStepLikeTheAutomaton)
{
  auto small = small_automaton();
  auto constants = make_automaton({"s"}, {"t"}, {"a"}, {"y", "z"}, {}, {1}, [](builder& b) {
    b.eq("t", b.AND(b.v("a"), b.NOT(b.v("s"))));
    b.eq("y", b.one());
    b.eq("z", b.zero());
  });
  for (b_automaton* a : {small.get(), constants.get()}) {
    const auto seq = input_sequence(kSteps, a->nb_inputs(), 11);
    EXPECT_EQ(compile_and_run(*a, "hand", seq), expected_trace(*a, seq));
  }
}

}  // namespace
