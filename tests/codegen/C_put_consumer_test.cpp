// The C automaton code compiled by gcc (-Wall -Werror) with a driver that
// runs the step function over an input sequence: after every step the
// outputs and the registers must be those of the automaton's own next-state
// evaluation.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "codegen/c_names.h"
#include "tests/codegen/automaton_support.h"
#include "tests/codegen/codegen_support.h"

namespace {

using namespace automaton_test;
using codegen_test::build_and_run;
using codegen_test::program_result;

const int kCycles = 200;

// The driver reaches the functions and the registers under the names the
// text gives them.
std::string driver(b_automaton& a, const std::string& N, const std::vector<std::vector<int>>& seq)
{
  const int I = a.nb_inputs(), O = a.nb_outputs(), S = a.nb_state_vars();
  const std::string P = c_module_prefix(N) + "_";
  const c_identifiers ids = codegen::c_automaton_identifiers(a, N);
  std::ostringstream os;
  os << "#include <stdio.h>\n#include \"" << N << ".h\"\n\n";
  for (int i = 0; i < S; i++) os << "extern int " << ids.identifier(a.nom_state_var(i), P) << ";\n";
  os << c_input_table("in", seq, I);
  os << "\nint main(void)\n{\n  int k;\n";
  for (int o = 0; o < O; o++) os << "  int out" << o << " = 2;\n";
  std::ostringstream args;
  for (int i = 0; i < I; i++) args << (i ? ", " : "") << "in[k][" << i << "]";
  for (int o = 0; o < O; o++) args << (I + o ? ", " : "") << "&out" << o;
  os << "  printf(\"circuit " << N << "\\n\");\n";
  os << "  k = 0;\n  " << P << "reset_automaton(" << args.str() << ");\n";
  os << "  for (k = 0; k < " << seq.size() << "; k++) {\n";
  os << "    " << P << "automaton(" << args.str() << ");\n";
  for (int o = 0; o < O; o++) os << "    printf(\"%d \", out" << o << ");\n";
  os << "    printf(\"|\");\n";
  for (int i = 0; i < S; i++)
    os << "    printf(\" %d\", " << ids.identifier(a.nom_state_var(i), P) << " != 0);\n";
  os << "    printf(\"\\n\");\n  }\n  return 0;\n}\n";
  return os.str();
}

// The outputs of the program over every circuit, or the compiler's messages.
std::string run(std::vector<traced_circuit>& all)
{
  std::string out;
  for (traced_circuit& c : all) {
    std::ostringstream source, header;
    c.automaton->C_put(source, header, 0, c.module);
    const std::string& N = c.module;
    const program_result r =
        build_and_run("c_" + N,
                      {{N + ".c", "#include \"" + N + ".h\"\n\n" + source.str()},
                       {N + ".h", header.str()},
                       {"driver.c", driver(*c.automaton, N, c.inputs)}},
                      // gcc's default mode as well: it predefines linux and unix.
                      "gcc -fsyntax-only -Wall -Wno-parentheses -Werror driver.c " + N + ".c && " +
                          "gcc -std=c99 -Wall -Wno-parentheses -Werror -o run driver.c " + N + ".c",
                      "./run");
    // A failed build has no trace: its messages must not follow the trace
    // of the circuit before.
    out += r.ok ? r.output : "circuit " + N + " failed:\n" + r.output + "\n";
  }
  return out;
}

TEST(CPutConsumer, CircuitsStepLikeTheAutomaton)
{
  std::vector<std::string> names = all_circuits();
  for (const std::string& n : name_circuits()) names.push_back(n);
  auto all = traced_circuits(names, kCycles, 7);
  for (auto& c : all) ASSERT_NE(c.automaton, nullptr);
  expect_traces(all, run(all));
}

// The hand automata, one with the names the text declares for itself, and
// constants.
TEST(CPutConsumer, HandAutomataStepLikeTheAutomaton)
{
  std::vector<traced_circuit> all = hand_circuits(kCycles, 11);
  all.push_back({"own", own_names_automaton(), input_sequence(kCycles, 7, 11)});
  all.push_back({"constants",
                 make_automaton({"s"}, {"t"}, {"a"}, {"y", "z"}, {}, {1},
                                [](builder& b) {
                                  b.eq("t", b.AND(b.v("a"), b.NOT(b.v("s"))));
                                  b.eq("y", b.one());
                                  b.eq("z", b.zero());
                                }),
                 input_sequence(kCycles, 1, 11)});
  expect_traces(all, run(all));
}

}  // namespace
