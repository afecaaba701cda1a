// The Arduino grafcet sketch compiled by g++ (-Wall -Werror) with a stub of
// the board: the input functions read a table the test fills, the action
// functions record their calls, and main() calls setup() once and loop()
// once per step. After every step the actions and the registers must be
// those of the automaton's own next-state evaluation. Every sketch is also
// compiled for the Uno, as the Arduino builder compiles it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "codegen/c_names.h"
#include "codegen/codegen_common.h"
#include "tests/codegen/arduino_support.h"
#include "tests/codegen/automaton_support.h"
#include "tests/codegen/codegen_support.h"

namespace {

using namespace automaton_test;
using codegen_test::build_and_run;

const int kCycles = 200;

// The board: the input table, the recording actions and main(), each
// function and register under the sketch's name. An action called twice in
// one step records 3. The board's own names begin with "board_", which no
// circuit here uses.
std::string board(b_automaton& a, const std::string& N, const std::list<std::string>& pulses,
                  const std::vector<std::vector<int>>& seq)
{
  const int I = a.nb_inputs(), O = a.nb_outputs(), S = a.nb_state_vars();
  const c_identifiers ids = codegen::ino_automaton_identifiers(a, N, pulses);
  const std::string P = c_module_prefix(N) + "_";
  std::ostringstream os;
  os << "#include <cstdio>\n\nvoid setup();\nvoid loop();\n";
  for (int i = 0; i < S; i++) os << "extern int " << ids.identifier(a.nom_state_var(i), P) << ";\n";
  os << c_input_table("board_in", seq, I);
  os << "static int board_k;\nstatic int board_out[" << (O > 0 ? O : 1) << "];\n\n";
  for (int i = 0; i < I; i++)
    os << "int " << ids.spelling(a.nom_input(i)) << "(void) { return board_in[board_k][" << i
       << "]; }\n";
  for (int o = 0; o < O; o++) {
    const std::string y = ids.spelling(a.nom_output(o));
    if (codegen::name_in(pulses, a.nom_output(o))) {
      os << "void " << y << "(void) { board_out[" << o << "] = board_out[" << o
         << "] == 0 ? 1 : 3; }\n";
    } else {
      os << "void " << y << "_true(void) { board_out[" << o << "] = board_out[" << o
         << "] == 2 ? 1 : 3; }\n";
      os << "void " << y << "_false(void) { board_out[" << o << "] = board_out[" << o
         << "] == 2 ? 0 : 3; }\n";
    }
  }
  os << "\nint main()\n{\n  std::printf(\"circuit " << N << "\\n\");\n  setup();\n";
  os << "  for (board_k = 0; board_k < " << seq.size() << "; board_k++) {\n";
  for (int o = 0; o < O; o++)
    os << "    board_out[" << o << "] = " << (codegen::name_in(pulses, a.nom_output(o)) ? 0 : 2)
       << ";\n";
  os << "    loop();\n";
  for (int o = 0; o < O; o++) os << "    std::printf(\"%d \", board_out[" << o << "]);\n";
  os << "    std::printf(\"|\");\n";
  for (int i = 0; i < S; i++)
    os << "    std::printf(\" %d\", " << ids.identifier(a.nom_state_var(i), P) << " != 0);\n";
  os << "    std::printf(\"\\n\");\n  }\n  return 0;\n}\n";
  return os.str();
}

// Each circuit's sketch over its board: their outputs, or the compiler's
// messages. The sketches themselves go to the Uno's compiler.
std::string run(std::vector<traced_circuit>& all, const std::vector<std::list<std::string>>& pulses)
{
  std::string out;
  std::vector<codegen_test::arduino_sketch> sketches;
  for (size_t n = 0; n < all.size(); n++) {
    traced_circuit& c = all[n];
    std::ostringstream sketch;
    c.automaton->INO_put_grafcet(sketch, 0, c.module, pulses[n]);
    const codegen_test::program_result r =
        build_and_run("ino_" + c.module,
                      {{"sketch.cpp", sketch.str()},
                       {"board.cpp", board(*c.automaton, c.module, pulses[n], c.inputs)}},
                      // g++'s default mode as well: it predefines linux and unix.
                      "g++ -fsyntax-only -Wall -Wno-parentheses -Werror sketch.cpp board.cpp && "
                      "g++ -std=c++17 -Wall -Wno-parentheses -Werror -o run sketch.cpp board.cpp",
                      "./run");
    // A failed build has no trace: its messages must not follow the trace
    // of the circuit before.
    out += r.ok ? r.output : "circuit " + c.module + " failed:\n" + r.output + "\n";
    sketches.push_back({c.module, sketch.str()});
  }
  codegen_test::expect_uno_compiles(sketches);
  return out;
}

// Every other output of a circuit is a pulse action.
std::list<std::string> every_other_output(b_automaton& a)
{
  std::list<std::string> pulses;
  for (int k = 0; k < a.nb_outputs(); k += 2) pulses.push_back(a.nom_output(k));
  return pulses;
}

TEST(InoPutGrafcetConsumer, CircuitsStepLikeTheAutomaton)
{
  std::vector<std::string> names = shape_circuits();
  for (const std::string& p : public_circuits()) names.push_back(p);
  for (const std::string& n : name_circuits()) names.push_back(n);
  auto all = traced_circuits(names, kCycles, 5);
  std::vector<std::list<std::string>> pulses;
  for (auto& c : all) {
    ASSERT_NE(c.automaton, nullptr);
    pulses.push_back(every_other_output(*c.automaton));
  }
  expect_traces(all, run(all, pulses));
}

// The examples and the hand automata with chosen pulse actions (one that is
// no output; on the small automaton a pulse on a complemented root, on the
// other two a pulse on a register and one on an output that the logic
// reads; on the one of the sketch's own names a pulse y_true beside the
// function y_true of the output y; pulses named like the macros EOF and
// NULL).
TEST(InoPutGrafcetConsumer, ChosenPulsesStepLikeTheAutomaton)
{
  auto all = traced_circuits(example_circuits(), kCycles, 5);
  for (auto& h : hand_circuits(kCycles, 5)) all.push_back(std::move(h));
  all.push_back({"own", own_names_automaton(), input_sequence(kCycles, 7, 5)});
  for (auto& m : traced_circuits({"macro_actions"}, kCycles, 5)) all.push_back(std::move(m));
  const std::vector<std::list<std::string>> pulses = {
      {}, {"odd"}, {"red", "no_such_output"}, {"z"}, {"q"}, {"y"}, {"y_true"}, {"EOF", "NULL"}};
  for (auto& c : all) ASSERT_NE(c.automaton, nullptr);
  expect_traces(all, run(all, pulses));
}

// The Uno's compile itself: the board's own names (a pin constant, a
// binary.h macro) are refused with the compiler's messages, and a sketch
// that drives the board through the core takes it; both sketches in one
// call, the refused one first.
TEST(UnoCompile, TakesTheBoardsApiAndRefusesTheBoardsNames)
{
  EXPECT_NONFATAL_FAILURE(
      codegen_test::expect_uno_compiles(
          {{"pin_names", "extern int A0(void);\nvoid setup()\n{\n}\n\nvoid loop()\n{\n}\n"},
           {"board",
            "void setup()\n{\n  pinMode(A0, INPUT);\n  pinMode(LED_BUILTIN, OUTPUT);\n}\n\n"
            "void loop()\n{\n  digitalWrite(LED_BUILTIN, digitalRead(A0) ? HIGH : LOW);\n"
            "  delay(B101);\n}\n"}}),
      "pin_names.ino:1:19: error: 'int A0()' redeclared as different kind of symbol");
  EXPECT_NONFATAL_FAILURE(
      codegen_test::expect_uno_compiles(
          {{"binary", "extern void B1(void);\nvoid setup()\n{\n}\n\nvoid loop()\n{\n}\n"}}),
      "expected unqualified-id before numeric constant");
}

}  // namespace
