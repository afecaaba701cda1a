// The Arduino grafcet sketch: extern functions, setup(), loop().
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "tests/codegen/automaton_support.h"

namespace {

using namespace automaton_test;

// Renders the sketch for the given pulse names into a string, so each test can compare or search
// the whole text. The name "m" reappears as the "m_" prefix of every variable in the expected
// sketches.
std::string ino_put(b_automaton& a, std::list<std::string> const& pulses)
{
  std::ostringstream os;
  a.INO_put_grafcet(os, 4, "m", pulses);
  return os.str();
}

// z is a pulse action (one extern line, one call), y is two-sided; the
// pulse name "nothing" is no variable and changes nothing. The next values
// are declared under the next-state variables' names; the sampled inputs
// and the outputs' values follow the locals in one declaration; the
// actions are called once the registers are updated.
TEST(InoPutGrafcet, SmallAutomaton)
{
  auto a = small_automaton();
  // The size of m_def_node is written as "#", and the text goes through with_table_size together
  // with the automaton before the comparison. The definitions read only the old m_s0 and m_s1,
  // because the registers are written afterwards in the transitions section; the actions then test
  // m_y and m_z, which were computed before that write. Worked case for z: m_def_node[1] is !0, so
  // the second term is always 0 and m_def_node[11] reduces to m_s0 && m_a. With m_s0 = 1 and m_a =
  // 0 it is 0, so m_z is 1 and z() is called.
  EXPECT_EQ(ino_put(*a, {"z", "nothing"}),
            with_table_size("extern int a(void);\n"
                            "extern int b(void);\n"
                            "extern void y_true(void);\n"
                            "extern void y_false(void);\n"
                            "extern void z(void);\n"
                            "\n"
                            "int m_s0,\n"
                            "    m_s1;\n"
                            "\n"
                            "void setup()\n"
                            "{\n"
                            "  m_s0= !0;\n"
                            "  m_s1= 0;\n"
                            "}\n"
                            "\n"
                            "void loop()\n"
                            "{\n"
                            "  int m_n0,\n"
                            "      m_n1;\n"
                            "\n"
                            "  int m_l,\n"
                            "      m_a,\n"
                            "      m_b,\n"
                            "      m_y,\n"
                            "      m_z;\n"
                            "\n"
                            "  int m_def_node[#];\n"
                            "\n"
                            "  /* inputs reading */\n"
                            "  m_a=a();\n"
                            "  m_b=b();\n"
                            "\n"
                            "  /* internal definitions */\n"
                            "  m_def_node[3]= m_s1;\n"
                            "   m_n0= !m_def_node[3];\n"
                            "   m_y= m_s0;\n"
                            "  m_def_node[6]= m_a;\n"
                            "   m_def_node[1]= !0;\n"
                            "  m_def_node[11]= m_s0 && m_def_node[6] || !m_s0 && !m_def_node[1];\n"
                            "   m_z= !m_def_node[11];\n"
                            "   m_l= m_def_node[11];\n"
                            "  m_def_node[10]= m_l;\n"
                            "  m_def_node[12]= m_b && m_def_node[1] || !m_b && m_def_node[10];\n"
                            "   m_n1= m_def_node[12];\n"
                            "\n"
                            "  /* internal transitions */\n"
                            "  m_s0= m_n0;\n"
                            "  m_s1= m_n1;\n"
                            "\n"
                            "  /* actions */\n"
                            "  if(m_y)\n"
                            "  {\n"
                            "     y_true();\n"
                            "  }\n"
                            "  else\n"
                            "  {\n"
                            "     y_false();\n"
                            "  }\n"
                            "\n"
                            "  if(m_z)\n"
                            "  {\n"
                            "     z();\n"
                            "  }\n"
                            "\n"
                            "}\n"
                            "\n",
                            *a));
  // Without pulse actions z gets the two-sided pair too.
  const std::string two_sided = ino_put(*a, {});
  // With an empty pulse list z, like y, is declared as a _true/_false pair, and its two externs
  // sit on consecutive lines.
  EXPECT_NE(two_sided.find("extern void z_true(void);\nextern void z_false(void);\n"),
            std::string::npos);
  // The call is now two-sided: z_false() runs in the else branch on each loop where m_z is 0. The
  // whole sketch is streamed into the failure message, so a mismatch shows what was generated.
  EXPECT_NE(two_sided.find("  if(m_z)\n  {\n     z_true();\n  }\n  else\n  {\n"
                           "     z_false();\n  }\n"),
            std::string::npos)
      << two_sided;
}

// Checks the outer frame of the sketch. With no inputs, outputs or registers, no extern, no global
// and no setup() statement is written. loop() still declares m_def_node and prints the
// inputs-reading header, while the definitions, transitions and actions sections are left out.
TEST(InoPutGrafcet, Frames)
{
  // Each case owns its automaton through unique_ptr, so the array can only be walked by reference.
  struct {
    const char* what;
    std::unique_ptr<b_automaton> automaton;
    const char* text;
  } cases[] = {
      {"nothing at all", empty_automaton(),
       "\n"
       "void setup()\n"
       "{\n"
       "}\n"
       "\n"
       "void loop()\n"
       "{\n"
       "  int m_def_node[#];\n"
       "\n"
       "  /* inputs reading */\n"
       "\n"
       "}\n"
       "\n"},
      // The inputs are declared even without locals: they are assigned.
      {"inputs without locals",
       make_automaton({}, {}, {"a", "b"}, {"y"}, {}, {},
                      [](builder& b) { b.eq("y", b.AND(b.v("a"), b.v("b"))); }),
       "extern int a(void);\n"
       "extern int b(void);\n"
       "extern void y_true(void);\n"
       "extern void y_false(void);\n"
       "\n"
       "void setup()\n"
       "{\n"
       "}\n"
       "\n"
       "void loop()\n"
       "{\n"
       "  int m_a,\n"
       "      m_b,\n"
       "      m_y;\n"
       "\n"
       "  int m_def_node[#];\n"
       "\n"
       "  /* inputs reading */\n"
       "  m_a=a();\n"
       "  m_b=b();\n"
       "\n"
       "  /* internal definitions */\n"
       "  m_def_node[3]= m_b;\n"
       "   m_def_node[1]= !0;\n"
       "  m_def_node[5]= m_a && m_def_node[3] || !m_a && !m_def_node[1];\n"
       "   m_y= m_def_node[5];\n"
       "\n"
       "  /* actions */\n"
       "  if(m_y)\n"
       "  {\n"
       "     y_true();\n"
       "  }\n"
       "  else\n"
       "  {\n"
       "     y_false();\n"
       "  }\n"
       "\n"
       "}\n"
       "\n"},
  };
  for (auto& c : cases) {
    // Labels each failure with the case's what string.
    SCOPED_TRACE(c.what);
    // Both cases pass no pulse names, so y is two-sided. In the second case y = a && b takes the
    // same two-term form as z above: m_def_node[1] is !0, so m_def_node[5] reduces to m_a && m_b.
    // With a = 1 and b = 1 this gives m_y = 1 and a call to y_true().
    EXPECT_EQ(ino_put(*c.automaton, {}), with_table_size(c.text, *c.automaton));
  }
}

// Groups that share names: a next value that is an input or a register is
// no local of its own, every other name is declared once; p's next value is
// copied before q is written; the register q is a pulse action, called
// from its new value.
TEST(InoPutGrafcet, OverlappingGroups)
{
  // Registers q, r and p have next values n, the input a and the register q. The only input is a,
  // and the outputs are n, q and y; q is also a register, and n and y are the computed equations.
  auto a = overlap_automaton();
  // Copying m_q into m_pnext before m_q= m_n makes p's next value the old q. Assigning m_p= m_q
  // after that line would give p the new n, the same value q gets in that step. r's next value is
  // the input a, read straight from m_a, so it needs no local. n works out to p xor y:
  // m_def_node[11] is true when p equals y, and n is its negation. So p = 1, y = 0 gives
  // m_def_node[11] = 0 and m_n = 1, which calls n_true().
  EXPECT_EQ(ino_put(*a, {"q"}),
            with_table_size("extern int a(void);\n"
                            "extern void n_true(void);\n"
                            "extern void n_false(void);\n"
                            "extern void q(void);\n"
                            "extern void y_true(void);\n"
                            "extern void y_false(void);\n"
                            "\n"
                            "int m_q,\n"
                            "    m_r,\n"
                            "    m_p;\n"
                            "\n"
                            "void setup()\n"
                            "{\n"
                            "  m_q= 0;\n"
                            "  m_r= !0;\n"
                            "  m_p= 0;\n"
                            "}\n"
                            "\n"
                            "void loop()\n"
                            "{\n"
                            "  int m_n;\n"
                            "\n"
                            "  int m_a,\n"
                            "      m_y,\n"
                            "      m_pnext;\n"
                            "\n"
                            "  int m_def_node[#];\n"
                            "\n"
                            "  /* inputs reading */\n"
                            "  m_a=a();\n"
                            "\n"
                            "  /* internal definitions */\n"
                            "  m_def_node[6]= m_a;\n"
                            "   m_def_node[1]= !0;\n"
                            "  m_def_node[8]= m_r && m_def_node[6] || !m_r && !m_def_node[1];\n"
                            "   m_y= m_def_node[8];\n"
                            "  m_def_node[7]= m_y;\n"
                            "  m_def_node[11]= m_p && m_def_node[7] || !m_p && !m_def_node[7];\n"
                            "   m_n= !m_def_node[11];\n"
                            "\n"
                            "  /* internal transitions */\n"
                            "  m_pnext= m_q;\n"
                            "  m_q= m_n;\n"
                            "  m_r= m_a;\n"
                            "  m_p= m_pnext;\n"
                            "\n"
                            "  /* actions */\n"
                            "  if(m_n)\n"
                            "  {\n"
                            "     n_true();\n"
                            "  }\n"
                            "  else\n"
                            "  {\n"
                            "     n_false();\n"
                            "  }\n"
                            "\n"
                            "  if(m_q)\n"
                            "  {\n"
                            "     q();\n"
                            "  }\n"
                            "\n"
                            "  if(m_y)\n"
                            "  {\n"
                            "     y_true();\n"
                            "  }\n"
                            "  else\n"
                            "  {\n"
                            "     y_false();\n"
                            "  }\n"
                            "\n"
                            "}\n"
                            "\n",
                            *a));
}

}  // namespace
