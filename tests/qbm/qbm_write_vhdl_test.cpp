// The two VHDL entities of a QBM automaton, byte for byte: the worked
// example of each writer, then the shapes that move lines (bit ports, no
// action, no input, no state variable) and the condition texts (constants,
// a single literal in parentheses, the grafcet reset values).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "qbm/QBM.h"
#include "qbm_support.h"
#include "qbm_text_compare.h"

namespace {

// Captures the plain writer's text so that whole entities can be compared; method defaults to 1,
// and the worked example expects methods 0, 1 and 2 to give the same bytes.
std::string vhdl(const QBM& q, int std_logic_flag, int method = 1)
{
  std::ostringstream os;
  q.VHDL_put(os, std_logic_flag, method);
  return os.str();
}

// Same capture for the grafcet writer. Going by the expected texts, it names ports without the
// entity prefix, declares no sampled input signals and uses a single rising-edge branch.
std::string grafcet(const QBM& q, int std_logic_flag, int method = 1)
{
  std::ostringstream os;
  q.VHDL_grafcet_put(os, std_logic_flag, method);
  return os.str();
}

// Plain-writer text for writers_example with std_logic ports. Ports carry the entity name as a
// prefix, and the input go is sampled into signal go on the rising edge. The output and Xs are
// updated on the falling edge, and Xs resets to '1'.
const char* const kExampleVhdl =
    "-- VHDL generation from m\n"
    "\n"
    "LIBRARY ieee;\n"
    "USE ieee.std_logic_1164.all;\n"
    "entity m is\n"
    "  port(m_go,  m_reset, m_clk: in std_logic;\n"
    "     m_led: out std_logic);\n"
    "end m;\n"
    "\n"
    "architecture m_a of m is\n"
    "signal go, Xs, gonext, Xsnext :std_logic;\n"
    "\n"
    "begin\n"
    "-- state and output computation\n"
    "process (m_clk,m_reset)\n"
    "begin\n"
    "  if (m_reset = '0') then \n"
    "    m_led <= '0';\n"
    "\n"
    "    Xs <= '1';\n"
    "  elsif ( m_clk'event and m_clk='1') then \n"
    "    go <= m_go;\n"
    "  elsif ( m_clk'event and m_clk='0') then \n"
    "    m_led <= (Xs);\n"
    "\n"
    "    Xs <= Xsnext;\n"
    "  end if;\n"
    "end process;\n"
    "\n"
    "-- future computation\n"
    "  Xsnext <= (not Xs);\n"
    "\n"
    "end m_a;\n"
    "\n";

// Grafcet text for the same automaton. It has one extra library line followed by an empty line.
// Led and Xs are both updated on the rising edge, and the reset value of Xs is '0' where the plain
// form has '1'.
const char* const kExampleGrafcet =
    "-- VHDL generation by p7xm from m grafcet\n"
    "\n"
    "LIBRARY ieee;\n"
    "USE ieee.std_logic_1164.all;\n"
    "USE ieee.std_logic_unsigned.all;\n"
    "\n"
    "entity m is\n"
    "  port(go,  reset, clk: in std_logic;\n"
    "     led: out std_logic);\n"
    "end m;\n"
    "\n"
    "architecture m_a of m is\n"
    "signal Xs, Xsnext :std_logic;\n"
    "\n"
    "begin\n"
    "-- state and output computation\n"
    "process (clk,reset)\n"
    "begin\n"
    "  if (reset = '0') then \n"
    "    led <= '0';\n"
    "\n"
    "    Xs <= '0';\n"
    "  elsif ( clk'event and clk='1') then \n"
    "    led <= (Xs);\n"
    "\n"
    "    Xs <= Xsnext;\n"
    "  end if;\n"
    "end process;\n"
    "\n"
    "-- future computation\n"
    "  Xsnext <= (not Xs);\n"
    "\n"
    "end m_a;\n"
    "\n";

TEST(QbmVhdl, WorkedExamplesByteForByte)
{
  std::unique_ptr<QBM> q = writers_example();
  // SCOPED_TRACE tags each failure with the method, so a mismatch in one method can be told apart
  // from the others.
  for (int method : {0, 1, 2}) {
    SCOPED_TRACE(method);
    expect_same_text(kExampleVhdl, vhdl(*q, 1, method));
    expect_same_text(kExampleGrafcet, grafcet(*q, 1, method));
  }
}

// The bit form differs only by its type word and the missing library lines
// (and, in the grafcet form, the empty line after them).
TEST(QbmVhdl, BitPortsDropTheLibraries)
{
  std::unique_ptr<QBM> q = writers_example();
  std::string expected = kExampleVhdl;
  // The plain header has no empty line after its two library lines, so only those two lines are
  // removed.
  expected.erase(expected.find("LIBRARY"),
                 std::string("LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n").size());
  // 9 is the length of "std_logic". Each search restarts from the beginning, and the loop still
  // ends because "bit" contains no "std_logic".
  for (size_t at; (at = expected.find("std_logic")) != std::string::npos;)
    expected.replace(at, 9, "bit");
  expect_same_text(expected, vhdl(*q, 0));

  expected = kExampleGrafcet;
  // The grafcet header has a third USE line plus an empty line, so all four go.
  expected.erase(
      expected.find("LIBRARY"),
      std::string(
          "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\nUSE ieee.std_logic_unsigned.all;\n\n")
          .size());
  for (size_t at; (at = expected.find("std_logic")) != std::string::npos;)
    expected.replace(at, 9, "bit");
  expect_same_text(expected, grafcet(*q, 0));
}

// n: input go, state variable s (0 initially), no action; s follows go.
std::unique_ptr<QBM> no_action()
{
  // The second constructor argument lists state variables that start at 1; no_input passes {0} for
  // a, and its text resets Xa to '1'. An empty list therefore leaves s at 0.
  std::unique_ptr<QBM> q(new QBM("n", {}, {FSM_input(FSM_type_pure, "go")}, {}, {"s"}));
  bdd go = q->termetobdd("go");
  // Force-to-1 is go and force-to-0 is its complement, so s simply copies go; the expected future
  // line is "(go)".
  q->force1[0] = go;
  q->force0[0] = q->manager->Bdd_not(go);
  return q;
}

// n: no input, state variables a (1 initially) and b, actions o and p; a
// toggles, b takes a, o is a constant 1 and p is never emitted.
std::unique_ptr<QBM> no_input()
{
  std::unique_ptr<QBM> q(new QBM("n", {0}, {}, {"o", "p"}, {"a", "b"}));
  bddpp_manager* m = q->manager;
  // State variables are referred to as X plus their name, the same name the writers give the
  // signals.
  bdd xa = q->termetobdd("Xa");
  // For a, force-to-1 is not Xa and force-to-0 is Xa, so it toggles, written "(not Xa)". For b,
  // force-to-1 is Xa, written "(Xa)".
  q->force1[0] = m->Bdd_not(xa);
  q->force0[0] = xa;
  q->force1[1] = xa;
  q->force0[1] = m->Bdd_not(xa);
  // o's emission becomes the constant one and is written '1'. p keeps its emission as constructed
  // and is written '0' in every branch.
  q->emissions[0] = m->Bdd_one();
  return q;
}

// n: nothing but one action, emitted always.
std::unique_ptr<QBM> action_only()
{
  // With no input and no state variable, the signal declaration line disappears and the
  // future-computation section is left empty.
  std::unique_ptr<QBM> q(new QBM("n", {}, {}, {"o"}, {}));
  q->emissions[0] = q->manager->Bdd_one();
  return q;
}

// Each case names the writer to run (grafcet or plain) and the port type flag, plus the full
// expected text. make builds a new automaton for every run, so no case sees another's changes.
struct vhdl_case {
  const char* label;
  std::function<std::unique_ptr<QBM>()> make;
  bool grafcet;
  int std_logic_flag;
  const char* expected;
};

// Lets gtest print a case by its label instead of dumping the struct's bytes.
void PrintTo(const vhdl_case& c, std::ostream* os)
{
  *os << c.label;
}

// In the grafcet no-action case, the reset value of Xs is "(go)". In the initial state s is 0, so
// force-to-1 (go) and force-to-0 (not go) each hold for some input. With no action, the output
// port list shrinks to a lone "     );" line.
const vhdl_case kShapes[] = {
    {"no_action", no_action, false, 0,
     "-- VHDL generation from n\n"
     "\n"
     "entity n is\n"
     "  port(n_go,  n_reset, n_clk: in bit\n"
     "     );\n"
     "end n;\n"
     "\n"
     "architecture n_a of n is\n"
     "signal go, Xs, gonext, Xsnext :bit;\n"
     "\n"
     "begin\n"
     "-- state and output computation\n"
     "process (n_clk,n_reset)\n"
     "begin\n"
     "  if (n_reset = '0') then \n"
     "\n"
     "    Xs <= '0';\n"
     "  elsif ( n_clk'event and n_clk='1') then \n"
     "    go <= n_go;\n"
     "  elsif ( n_clk'event and n_clk='0') then \n"
     "\n"
     "    Xs <= Xsnext;\n"
     "  end if;\n"
     "end process;\n"
     "\n"
     "-- future computation\n"
     "  Xsnext <= (go);\n"
     "\n"
     "end n_a;\n"
     "\n"},
    {"grafcet_no_action", no_action, true, 0,
     "-- VHDL generation by p7xm from n grafcet\n"
     "\n"
     "entity n is\n"
     "  port(go,  reset, clk: in bit\n"
     "     );\n"
     "end n;\n"
     "\n"
     "architecture n_a of n is\n"
     "signal Xs, Xsnext :bit;\n"
     "\n"
     "begin\n"
     "-- state and output computation\n"
     "process (clk,reset)\n"
     "begin\n"
     "  if (reset = '0') then \n"
     "\n"
     "    Xs <= (go);\n"
     "  elsif ( clk'event and clk='1') then \n"
     "\n"
     "    Xs <= Xsnext;\n"
     "  end if;\n"
     "end process;\n"
     "\n"
     "-- future computation\n"
     "  Xsnext <= (go);\n"
     "\n"
     "end n_a;\n"
     "\n"},
    {"no_input", no_input, false, 1,
     "-- VHDL generation from n\n"
     "\n"
     "LIBRARY ieee;\n"
     "USE ieee.std_logic_1164.all;\n"
     "entity n is\n"
     "  port( n_reset, n_clk: in std_logic;\n"
     "     n_o, n_p: out std_logic);\n"
     "end n;\n"
     "\n"
     "architecture n_a of n is\n"
     "signal Xa, Xb, Xanext, Xbnext :std_logic;\n"
     "\n"
     "begin\n"
     "-- state and output computation\n"
     "process (n_clk,n_reset)\n"
     "begin\n"
     "  if (n_reset = '0') then \n"
     "    n_o <= '0';\n"
     "    n_p <= '0';\n"
     "\n"
     "    Xa <= '1';\n"
     "    Xb <= '0';\n"
     "  elsif ( n_clk'event and n_clk='1') then \n"
     "  elsif ( n_clk'event and n_clk='0') then \n"
     "    n_o <= '1';\n"
     "    n_p <= '0';\n"
     "\n"
     "    Xa <= Xanext;\n"
     "    Xb <= Xbnext;\n"
     "  end if;\n"
     "end process;\n"
     "\n"
     "-- future computation\n"
     "  Xanext <= (not Xa);\n"
     "\n"
     "  Xbnext <= (Xa);\n"
     "\n"
     "end n_a;\n"
     "\n"},
    // In the initial state a is forced to 0 and b to 1 whatever the inputs.
    {"grafcet_no_input", no_input, true, 1,
     "-- VHDL generation by p7xm from n grafcet\n"
     "\n"
     "LIBRARY ieee;\n"
     "USE ieee.std_logic_1164.all;\n"
     "USE ieee.std_logic_unsigned.all;\n"
     "\n"
     "entity n is\n"
     "  port( reset, clk: in std_logic;\n"
     "     o, p: out std_logic);\n"
     "end n;\n"
     "\n"
     "architecture n_a of n is\n"
     "signal Xa, Xb, Xanext, Xbnext :std_logic;\n"
     "\n"
     "begin\n"
     "-- state and output computation\n"
     "process (clk,reset)\n"
     "begin\n"
     "  if (reset = '0') then \n"
     "    o <= '0';\n"
     "    p <= '0';\n"
     "\n"
     "    Xa <= '0';\n"
     "    Xb <= '1';\n"
     "  elsif ( clk'event and clk='1') then \n"
     "    o <= '1';\n"
     "    p <= '0';\n"
     "\n"
     "    Xa <= Xanext;\n"
     "    Xb <= Xbnext;\n"
     "  end if;\n"
     "end process;\n"
     "\n"
     "-- future computation\n"
     "  Xanext <= (not Xa);\n"
     "\n"
     "  Xbnext <= (Xa);\n"
     "\n"
     "end n_a;\n"
     "\n"},
    {"no_input_no_state", action_only, false, 0,
     "-- VHDL generation from n\n"
     "\n"
     "entity n is\n"
     "  port( n_reset, n_clk: in bit;\n"
     "     n_o: out bit);\n"
     "end n;\n"
     "\n"
     "architecture n_a of n is\n"
     "begin\n"
     "-- state and output computation\n"
     "process (n_clk,n_reset)\n"
     "begin\n"
     "  if (n_reset = '0') then \n"
     "    n_o <= '0';\n"
     "\n"
     "  elsif ( n_clk'event and n_clk='1') then \n"
     "  elsif ( n_clk'event and n_clk='0') then \n"
     "    n_o <= '1';\n"
     "\n"
     "  end if;\n"
     "end process;\n"
     "\n"
     "-- future computation\n"
     "end n_a;\n"
     "\n"},
    {"grafcet_no_state", action_only, true, 0,
     "-- VHDL generation by p7xm from n grafcet\n"
     "\n"
     "entity n is\n"
     "  port( reset, clk: in bit;\n"
     "     o: out bit);\n"
     "end n;\n"
     "\n"
     "architecture n_a of n is\n"
     "begin\n"
     "-- state and output computation\n"
     "process (clk,reset)\n"
     "begin\n"
     "  if (reset = '0') then \n"
     "    o <= '0';\n"
     "\n"
     "  elsif ( clk'event and clk='1') then \n"
     "    o <= '1';\n"
     "\n"
     "  end if;\n"
     "end process;\n"
     "\n"
     "-- future computation\n"
     "end n_a;\n"
     "\n"},
};

class QbmVhdlShapes : public ::testing::TestWithParam<vhdl_case> {};

TEST_P(QbmVhdlShapes, WholeText)
{
  std::unique_ptr<QBM> q = GetParam().make();
  // Both writers run with the default method 1 here.
  expect_same_text(GetParam().expected, GetParam().grafcet ? grafcet(*q, GetParam().std_logic_flag)
                                                           : vhdl(*q, GetParam().std_logic_flag));
}

// The label becomes the test-name suffix, so each label must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, QbmVhdlShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.label); });

// A fresh automaton: every action, next value and reset value is '0'; the
// input's sampled signal is declared with a next signal of its own.
TEST(QbmVhdl, FreshAutomatonIsAllZero)
{
  // Going by the expected lines, this automaton has input x0, action o0 and state variables Xs0
  // and Xs1, with Xs1 starting at 1.
  std::unique_ptr<QBM> q = numbered_qbm(2, 1, 1, {1});
  const std::vector<std::string> v = split_lines(vhdl(*q, 1));
  // These are indices into the split text, so any header line the writers add or drop moves them
  // all. The plain writer gives the sampled input x0 a next signal of its own.
  EXPECT_EQ(v[10], "signal x0, Xs0, Xs1, x0next, Xs0next, Xs1next :std_logic;");
  EXPECT_EQ(v[19], "    Xs0 <= '0';");
  EXPECT_EQ(v[20], "    Xs1 <= '1';");
  EXPECT_EQ(v[24], "    q_o0 <= '0';");
  EXPECT_EQ(v[32], "  Xs0next <= '0';");
  EXPECT_EQ(v[34], "  Xs1next <= '0';");

  const std::vector<std::string> g = split_lines(grafcet(*q, 1));
  // In the grafcet form Xs1 resets to '0' even though it starts at 1, because nothing forces it in
  // a fresh automaton.
  EXPECT_EQ(g[21], "    Xs0 <= '0';");
  EXPECT_EQ(g[22], "    Xs1 <= '0';");
  EXPECT_EQ(g[24], "    o0 <= '0';");
  EXPECT_EQ(g[32], "  Xs0next <= '0';");
  EXPECT_EQ(g[34], "  Xs1next <= '0';");
}

// Conditions: a constant is a bit literal, every product of a cover stands
// in parentheses; the grafcet reset value is 1 where the force-to-1
// condition alone holds in the initial state, and a condition when both
// forcing conditions hold there for different inputs.
TEST(QbmVhdl, ConditionTexts)
{
  std::unique_ptr<QBM> q = writers_example();
  bddpp_manager* m = q->manager;
  bdd xs = q->termetobdd("Xs"), go = q->termetobdd("go");

  // Force-to-1 is go and force-to-0 is empty. The emission is the equivalence of Xs and go, so its
  // cover has two products, each written in parentheses and joined by or.
  q->force1[0] = go;
  q->force0[0] = m->Bdd_zero();
  q->emissions[0] = m->Bdd_or(m->Bdd_and(xs, go), m->Bdd_and(m->Bdd_not(xs), m->Bdd_not(go)));
  std::vector<std::string> v = split_lines(vhdl(*q, 1));
  EXPECT_EQ(v[23], "    m_led <= (Xs and go) or (not Xs and not go);");
  EXPECT_EQ(v[30], "  Xsnext <= '1';");
  std::vector<std::string> g = split_lines(grafcet(*q, 1));
  EXPECT_EQ(g[21], "    Xs <= '1';");
  EXPECT_EQ(g[30], "  Xsnext <= '1';");

  // The plain reset puts Xs at 1, so in the initial state force-to-1 reduces to go and force-to-0
  // to not go. Because both can hold for different inputs, the grafcet reset value is the
  // condition "(go)".
  q->force1[0] = m->Bdd_and(xs, go);
  q->force0[0] = m->Bdd_and(xs, m->Bdd_not(go));
  q->emissions[0] = m->Bdd_one();
  g = split_lines(grafcet(*q, 1));
  EXPECT_EQ(g[21], "    Xs <= (go);");
  EXPECT_EQ(g[23], "    led <= '1';");
  EXPECT_EQ(g[30], "  Xsnext <= (go);");
}

}  // namespace
