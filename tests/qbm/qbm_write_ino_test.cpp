// The Arduino grafcet sketch of a QBM automaton: whole sketches of small
// automata, then the sketch compiled by g++ with stub input and action
// functions and run from every state under every input point, and compiled
// for the Uno as the Arduino builder compiles it.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <sstream>
#include <string>

#include "qbm/QBM.h"
#include "qbm/qbm_c_names.h"
#include "tests/codegen/arduino_support.h"
#include "tests/qbm/qbm_consumer_support.h"

namespace {

using namespace qbm_writer_test;

// The pulse list is passed on to ino_put_grafcet, with 1 as the second argument.
std::string sketch(const QBM& q, std::list<std::string> pulses)
{
  std::ostringstream os;
  q.ino_put_grafcet(os, 1, pulses);
  return os.str();
}

// One golden sketch: the automaton, the names to treat as pulse actions, and the exact text
// expected.
struct ino_case {
  const char* label;
  std::unique_ptr<QBM> (*make)();
  std::list<std::string> pulses;
  std::string text;
};

// gtest prints only the label for a parameter.
void PrintTo(const ino_case& c, std::ostream* os)
{
  *os << c.label;
}

// Each sketch declares an input function per input and an action function pair per two-sided
// action, or a single function per pulse action. Globals are declared in this order: registers,
// inputs, actions, next values. loop() reads the inputs, computes the next values, sets the
// actions and calls their functions, then commits. A pulse action's function is called only when
// its value is 1.
const ino_case kGolden[] = {
    // No pulse: one if/else pair per action.
    {"two_sided",
     writers_example,
     {},
     "extern int go(void);\n"
     "extern void led_true(void);\n"
     "extern void led_false(void);\n"
     "\n"
     "int m_Xs,\n"
     "    m_go,\n"
     "    m_led,\n"
     "    m_Xsnext;\n"
     "\n"
     "void setup()\n"
     "{\n"
     "  m_Xs= !0;\n"
     "}\n"
     "\n"
     "void loop()\n"
     "{\n"
     "  m_go= go();\n"
     "\n"
     "  m_Xsnext= ! m_Xs;\n"
     "\n"
     "  m_led= m_Xs;\n"
     "  if(m_led)\n"
     "  {\n"
     "    led_true();\n"
     "  }\n"
     "  else\n"
     "  {\n"
     "    led_false();\n"
     "  }\n"
     "\n"
     "  m_Xs= m_Xsnext;\n"
     "}\n"
     "\n"},
    // c is a pulse (listed twice), zz names no action; constants 1 and 0.
    {"pulse_and_constants",
     constants_example,
     {"c", "c", "zz"},
     "extern int in_1(void);\n"
     "extern int k(void);\n"
     "extern int z(void);\n"
     "extern int n(void);\n"
     "extern void out_x_true(void);\n"
     "extern void out_x_false(void);\n"
     "extern void c(void);\n"
     "extern void d_true(void);\n"
     "extern void d_false(void);\n"
     "\n"
     "int u_1_Xa_b_c,\n"
     "    u_1_Xr,\n"
     "    u_1_Xt,\n"
     "    u_1_in_1,\n"
     "    u_1_k,\n"
     "    u_1_z,\n"
     "    u_1_n,\n"
     "    u_1_out_x,\n"
     "    u_1_c,\n"
     "    u_1_d,\n"
     "    u_1_Xa_b_cnext,\n"
     "    u_1_Xrnext,\n"
     "    u_1_Xtnext;\n"
     "\n"
     "void setup()\n"
     "{\n"
     "  u_1_Xa_b_c= 0;\n"
     "  u_1_Xr= !0;\n"
     "  u_1_Xt= 0;\n"
     "}\n"
     "\n"
     "void loop()\n"
     "{\n"
     "  u_1_in_1= in_1();\n"
     "  u_1_k= k();\n"
     "  u_1_z= z();\n"
     "  u_1_n= n();\n"
     "\n"
     "  u_1_Xa_b_cnext= u_1_Xr;\n"
     "  u_1_Xrnext= 1;\n"
     "  u_1_Xtnext= 0;\n"
     "\n"
     "  u_1_out_x= u_1_Xa_b_c || ! u_1_in_1;\n"
     "  if(u_1_out_x)\n"
     "  {\n"
     "    out_x_true();\n"
     "  }\n"
     "  else\n"
     "  {\n"
     "    out_x_false();\n"
     "  }\n"
     "  u_1_c= 1;\n"
     "  if(u_1_c)\n"
     "  {\n"
     "    c();\n"
     "  }\n"
     "  u_1_d= 0;\n"
     "  if(u_1_d)\n"
     "  {\n"
     "    d_true();\n"
     "  }\n"
     "  else\n"
     "  {\n"
     "    d_false();\n"
     "  }\n"
     "\n"
     "  u_1_Xa_b_c= u_1_Xa_b_cnext;\n"
     "  u_1_Xr= u_1_Xrnext;\n"
     "  u_1_Xt= u_1_Xtnext;\n"
     "}\n"
     "\n"},
    {"empty",
     [] { return numbered_qbm(0, 0, 0, {}, "e"); },
     {"zz"},
     "\n"
     "void setup()\n"
     "{\n"
     "}\n"
     "\n"
     "void loop()\n"
     "{\n"
     "\n"
     "\n"
     "\n"
     "}\n"
     "\n"},
    // Registers only: the current values, then the next values.
    {"registers_only",
     [] { return numbered_qbm(2, 0, 0, {1}, "q"); },
     {},
     "\n"
     "int q_Xs0,\n"
     "    q_Xs1,\n"
     "    q_Xs0next,\n"
     "    q_Xs1next;\n"
     "\n"
     "void setup()\n"
     "{\n"
     "  q_Xs0= 0;\n"
     "  q_Xs1= !0;\n"
     "}\n"
     "\n"
     "void loop()\n"
     "{\n"
     "\n"
     "  q_Xs0next= 0;\n"
     "  q_Xs1next= 0;\n"
     "\n"
     "\n"
     "  q_Xs0= q_Xs0next;\n"
     "  q_Xs1= q_Xs1next;\n"
     "}\n"
     "\n"},
    // No register: the declaration ends with the last action.
    {"no_registers",
     [] { return numbered_qbm(0, 1, 1, {}, "q"); },
     {},
     "extern int x0(void);\n"
     "extern void o0_true(void);\n"
     "extern void o0_false(void);\n"
     "\n"
     "int q_x0,\n"
     "    q_o0;\n"
     "\n"
     "void setup()\n"
     "{\n"
     "}\n"
     "\n"
     "void loop()\n"
     "{\n"
     "  q_x0= x0();\n"
     "\n"
     "\n"
     "  q_o0= 0;\n"
     "  if(q_o0)\n"
     "  {\n"
     "    o0_true();\n"
     "  }\n"
     "  else\n"
     "  {\n"
     "    o0_false();\n"
     "  }\n"
     "\n"
     "}\n"
     "\n"},
};

class QbmInoWriter : public ::testing::TestWithParam<ino_case> {};

// Compares the whole sketch text.
TEST_P(QbmInoWriter, WritesTheWholeSketch)
{
  std::unique_ptr<QBM> q = GetParam().make();
  EXPECT_EQ(sketch(*q, GetParam().pulses), GetParam().text);
}

// Names each instance after its label.
INSTANTIATE_TEST_SUITE_P(Golden, QbmInoWriter, ::testing::ValuesIn(kGolden),
                         [](const ::testing::TestParamInfo<ino_case>& i) {
                           return std::string(i.param.label);
                         });

// ---- g++ --------------------------------------------------------------------------------

struct ino_consumer_case {
  // std::function holds both plain function pointers and the lambdas of the random cases.
  const char* label;
  std::function<std::unique_ptr<QBM>()> make;
  std::list<std::string> pulses;
};

void PrintTo(const ino_consumer_case& c, std::ostream* os)
{
  *os << c.label;
}

// A name listed twice still matches once, and a name that is not an action never matches an
// action.
bool is_pulse(const std::list<std::string>& pulses, const std::string& action)
{
  for (const std::string& p : pulses)
    if (p == action) return true;
  return false;
}

// Stub input functions fed from an array, action functions that record
// their calls, the sketch, and a main that runs setup() once and then
// loop() from every state code under every input point; functions and
// variables under the sketch's names, calls recorded under the actions'.
std::string harness(const QBM& q, const std::string& text, const std::list<std::string>& pulses)
{
  // The prefix that the sketch puts on its globals, as in u_1_in_1.
  const std::string p = c_module_prefix(q.name) + "_";
  // The identifier table is built from the automaton and the pulse list, the same things the
  // sketch writer is given.
  const c_identifiers ids = qbm_ino_identifiers(q, pulses);
  auto reg = [&](int v) { return ids.identifier(q.state_variables[v], p + "X"); };
  const int S = q.state_variables_number, I = q.inputs_number, A = q.actions_number;
  std::ostringstream os;
  os << "#include <cstdio>\n#include <string>\n\n";
  // At least one element, since C++ rejects an array of size zero and an automaton may have no
  // input.
  os << "static int input_value[" << (I > 0 ? I : 1) << "];\nstatic std::string calls;\n";
  // The stub is named as the sketch's extern declaration spells the input, and it returns the
  // value main puts in input_value.
  for (int i = 0; i < I; i++)
    os << "int " << ids.spelling(q.inputs[i].name) << "(void) { return input_value[" << i
       << "]; }\n";
  for (int a = 0; a < A; a++) {
    const std::string& x = q.actions[a];
    const std::string& f = ids.spelling(x);
    // The recorded text uses the action's own name, not its spelling, so it matches what
    // expected_sketch_runs builds from q.actions.
    if (is_pulse(pulses, x)) {
      os << "void " << f << "(void) { calls += \" " << x << "\"; }\n";
    } else {
      os << "void " << f << "_true(void) { calls += \" " << x << "_true\"; }\n";
      os << "void " << f << "_false(void) { calls += \" " << x << "_false\"; }\n";
    }
  }
  // The sketch text goes after the stubs and before main, so its extern declarations meet the
  // definitions above them and main can call setup() and loop().
  os << "\n" << text << "\nint main()\n{\n  setup();\n  std::printf(\"reset:\");\n";
  for (int v = 0; v < S; v++) os << "  std::printf(\" %d\", " << reg(v) << ");\n";
  os << "  std::printf(\"\\n\");\n";
  os << "  for (unsigned s = 0; s < " << (1u << S) << "u; s++)\n";
  os << "    for (unsigned pt = 0; pt < " << (1u << I) << "u; pt++) {\n";
  // Registers and then inputs are forced from the bits of s and pt before each loop(), so each
  // step starts from the chosen state.
  for (int v = 0; v < S; v++) os << "      " << reg(v) << " = (int)((s >> " << v << ") & 1u);\n";
  for (int i = 0; i < I; i++)
    os << "      input_value[" << i << "] = (int)((pt >> " << i << ") & 1u);\n";
  // calls is cleared before each step, so each printed line holds only that step's calls.
  os << "      calls.clear();\n      loop();\n      std::printf(\"%u %u:\", s, pt);\n";
  for (int v = 0; v < S; v++) os << "      std::printf(\" %d\", " << reg(v) << ");\n";
  // Action values are read from the sketch's prefixed globals, such as u_1_out_x.
  for (int a = 0; a < A; a++)
    os << "      std::printf(\" %d\", " << ids.identifier(q.actions[a], p) << ");\n";
  os << "      std::printf(\" |%s\\n\", calls.c_str());\n    }\n  return 0;\n}\n";
  return os.str();
}

// The registers after setup(), then per step the next state, the actions'
// values and the calls: a pulse action's function when it is 1, one of a
// two-sided action's pair always.
std::string expected_sketch_runs(const QBM& q, const std::list<std::string>& pulses)
{
  // The reset line shows each register's initial value, as setup() sets it.
  std::ostringstream os;
  os << "reset:";
  for (int v = 0; v < q.state_variables_number; v++) os << " " << q.variable_initialy_true(v);
  os << "\n";
  for (unsigned s = 0; s < (1u << q.state_variables_number); s++)
    for (unsigned p = 0; p < (1u << q.inputs_number); p++) {
      // The reference step gives the next state and the action values for state code s under input
      // point p.
      const step r = reference_step(q, s, p);
      std::string calls;
      os << s << " " << p << ":";
      for (int v : r.next) os << " " << v;
      for (int a = 0; a < q.actions_number; a++) {
        os << " " << r.actions[a];
        const std::string& x = q.actions[a];
        // A pulse action adds its name only when its value is 1. A two-sided action always adds
        // one of its pair: led with value 0 gives " led_false".
        if (is_pulse(pulses, x))
          calls += r.actions[a] ? " " + x : "";
        else
          calls += " " + x + (r.actions[a] ? "_true" : "_false");
      }
      os << " |" << calls << "\n";
    }
  return os.str();
}

class QbmInoConsumer : public ::testing::TestWithParam<ino_consumer_case> {};

TEST_P(QbmInoConsumer, GppRunsEveryStepAsTheAutomatonDoes)
{
  // Every step below uses the same pulse list.
  const ino_consumer_case& c = GetParam();
  std::unique_ptr<QBM> q = c.make();
  const std::string text = sketch(*q, c.pulses);
  // The bare sketch must first compile for the Uno before the harness is built.
  codegen_test::expect_uno_compiles({{c.label, text}});
  const std::string dir = scratch_path(std::string("ino_") + c.label);
  int status = 0;
  run_command("mkdir -p '" + dir + "'", status);
  write_file(dir + "/sketch.cpp", harness(*q, text, c.pulses));
  // As in the C test: a syntax check in g++'s default mode, then a C++17 build that warns on
  // everything except the missing parentheses.
  const std::string log = run_command(
      "cd '" + dir + "' && g++ -fsyntax-only -Wall -Wno-parentheses -Werror sketch.cpp 2>&1 && " +
          "g++ -std=c++17 -Wall -Wno-parentheses -Werror sketch.cpp -o run 2>&1",
      status);
  // A failed build returns here and leaves the directory; the log and the sketch go into the
  // message.
  ASSERT_EQ(status, 0) << log << text;
  const std::string out = run_command("'" + dir + "/run'", status);
  EXPECT_EQ(status, 0);
  // Removed before the comparison, so a wrong output still cleans up.
  run_command("rm -rf '" + dir + "'", status);
  // Compares the registers, the action values and the function calls of every step against the
  // automaton's own reference steps.
  EXPECT_EQ(out, expected_sketch_runs(*q, c.pulses)) << text;
}

// The automata of the writers' tests, random ones, and the names that
// clash with C++ or with the sketch's own names (a pulse action setup).
std::vector<ino_consumer_case> consumer_cases()
{
  // Some pulse lists repeat a name or include one that is not an action, so the harness and the
  // expected calls are checked against duplicates and unknown names.
  std::vector<ino_consumer_case> cases = {
      {"example", writers_example, {}},
      {"constants", constants_example, {"c", "zz"}},
      {"random_1", [] { return random_qbm(1, 2, 2, 2); }, {"o1", "o1", "none"}},
      {"random_2", [] { return random_qbm(2, 3, 2, 2); }, {"o0"}},
      {"random_3", [] { return random_qbm(4, 4, 2, 3); }, {"o2", "o0"}},
      {"random_4", [] { return random_qbm(5, 1, 1, 1); }, {}},
  };
  // The pulse actions of each name case in order; none for a case beyond.
  const std::vector<std::list<std::string>> pulses = {
      {"q"},          {"return"}, {"Y"},   {"y@"},          {},
      {"setup", "b"}, {"min"},    {"EOF"}, {"EOF", "NULL"}, {"__typeof__"},
      {"y"}};
  const std::vector<qbm_case> names = name_cases();
  // The name cases are matched with the pulse lists by position; a name case past the last list
  // gets no pulse.
  for (size_t n = 0; n < names.size(); n++)
    cases.push_back(
        {names[n].label, names[n].make, n < pulses.size() ? pulses[n] : std::list<std::string>{}});
  return cases;
}

// Names each instance after its label.
INSTANTIATE_TEST_SUITE_P(Automata, QbmInoConsumer, ::testing::ValuesIn(consumer_cases()),
                         [](const ::testing::TestParamInfo<ino_consumer_case>& i) {
                           return std::string(i.param.label);
                         });

}  // namespace
