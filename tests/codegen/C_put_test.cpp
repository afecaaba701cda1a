// The C automaton code: the source and header frames around the equations.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "tests/codegen/automaton_support.h"

namespace {

using namespace automaton_test;

// Both texts that C_put writes, kept apart so that each test can compare the source and the header
// on their own.
struct c_text {
  std::string source, header;
};

// Runs C_put into two fresh string streams and returns what it wrote; the name defaults to "m",
// which the expected texts show as the prefix "m_" on every identifier.
c_text c_put(b_automaton& a, const std::string& name = "m")
{
  std::ostringstream source, header;
  a.C_put(source, header, 7, name);
  return {source.str(), header.str()};
}

// The node table's declared size is the total size of the automaton's BDD manager, so it is read
// from the manager instead of being written into the expected text.
std::string table_size(b_automaton& a)
{
  return std::to_string(a.manager_associe()->Bdd_total_size());
}

// Registers declared with the next-state variables' own names; reset to
// "!0" and, for the initial value 2, "0"; a local; the outputs computed
// into variables of their own and written through their pointers at the
// end; a node shared by z and l written once, before z.
TEST(CPut, SmallAutomaton)
{
  auto a = small_automaton();
  const c_text t = c_put(*a);
  // Registers are globals, while locals and outputs live inside m_automaton; all definitions come
  // before the transitions, so each next-state value is computed from the registers' old values
  // before any register is overwritten.
  EXPECT_EQ(t.source,
            "int m_s0,\n"
            "    m_s1,\n"
            "    m_n0,\n"
            "    m_n1;\n"
            "\n"
            "void m_reset_automaton(int m_a, int m_b, int *m_y_out, int *m_z_out)\n"
            "{\n"
            "  m_s0= !0;\n"
            "  m_s1= 0;\n"
            "}\n"
            "\n"
            "void m_automaton(int m_a, int m_b, int *m_y_out, int *m_z_out)\n"
            "{\n"
            "  int m_l, m_y, m_z;\n"
            "\n"
            "  int m_def_node[" +
                table_size(*a) +
                "];\n"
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
                "  /* outputs */\n"
                "  *m_y_out= m_y;\n"
                "  *m_z_out= m_z;\n"
                "\n"
                "}\n"
                "\n");
  // The header holds only extern declarations whose parameter lists match the two definitions,
  // inputs by value and outputs as pointers.
  EXPECT_EQ(t.header,
            "extern void m_reset_automaton(int m_a, int m_b, int *m_y_out, int *m_z_out);\n"
            "\n"
            "extern void m_automaton(int m_a, int m_b, int *m_y_out, int *m_z_out);\n"
            "\n");
}

// One frame check: a label for the trace, a factory that builds a fresh automaton, and the
// expected source and header.
struct frame_case {
  const char* what;
  std::unique_ptr<b_automaton> (*make)();
  const char* source;  // "#" stands for the node table's size
  const char* header;
};

// Replaces only the first "#" with the table size, so "int m_def_node[#];" becomes "int
// m_def_node[40];" when the manager's total size is 40; text with no "#" comes back unchanged.
std::string with_size(const char* text, b_automaton& a)
{
  std::string s = text;
  const size_t at = s.find('#');
  if (at != std::string::npos) s.replace(at, 1, table_size(a));
  return s;
}

// Edge frames: no interface at all, outputs with no inputs or registers, registers with no
// equations, and groups whose names overlap; each expected source holds exactly one "#".
const frame_case kFrames[] = {
    {"nothing at all: empty parentheses and bodies, the node table alone", empty_automaton,
     "void m_reset_automaton()\n"
     "{\n"
     "}\n"
     "\n"
     "void m_automaton()\n"
     "{\n"
     "  int m_def_node[#];\n"
     "}\n"
     "\n",
     "extern void m_reset_automaton();\n\nextern void m_automaton();\n\n"},
    {"outputs without inputs; the constants share the terminal's cell",
     [] {
       // The expected text shows both constants reading node 1, which is set to !0, with z taking
       // its complement.
       return make_automaton({}, {}, {}, {"y", "z"}, {}, {}, [](builder& b) {
         b.eq("y", b.one());
         b.eq("z", b.zero());
       });
     },
     "void m_reset_automaton(int *m_y_out, int *m_z_out)\n"
     "{\n"
     "}\n"
     "\n"
     "void m_automaton(int *m_y_out, int *m_z_out)\n"
     "{\n"
     "  int m_y, m_z;\n"
     "\n"
     "  int m_def_node[#];\n"
     "  /* internal definitions */\n"
     "   m_def_node[1]= !0;\n"
     "   m_y= m_def_node[1];\n"
     "   m_z= !m_def_node[1];\n"
     "\n"
     "  /* outputs */\n"
     "  *m_y_out= m_y;\n"
     "  *m_z_out= m_z;\n"
     "\n"
     "}\n"
     "\n",
     "extern void m_reset_automaton(int *m_y_out, int *m_z_out);\n\n"
     "extern void m_automaton(int *m_y_out, int *m_z_out);\n\n"},
    {"a next-state variable named after its register and \"next\"; no equation",
     [] {
       // Arguments are registers, next-state variables, inputs, outputs, locals, initial values
       // and equations; nullptr leaves no equation, so no definitions section is expected and the
       // transitions read next-state globals that m_automaton never assigns.
       return make_automaton({"s", "r"}, {"snext", "rnext"}, {"a"}, {}, {}, {1, 0}, nullptr);
     },
     "int m_s,\n"
     "    m_r,\n"
     "    m_snext,\n"
     "    m_rnext;\n"
     "\n"
     "void m_reset_automaton(int m_a)\n"
     "{\n"
     "  m_s= !0;\n"
     "  m_r= 0;\n"
     "}\n"
     "\n"
     "void m_automaton(int m_a)\n"
     "{\n"
     "  int m_def_node[#];\n"
     "  /* internal transitions */\n"
     "  m_s= m_snext;\n"
     "  m_r= m_rnext;\n"
     "\n"
     "}\n"
     "\n",
     "extern void m_reset_automaton(int m_a);\n\nextern void m_automaton(int m_a);\n\n"},
    {"groups that share names: each name declared once, the output parameters named apart "
     "from the registers, p's next value copied before q is written",
     overlap_automaton,
     "int m_q,\n"
     "    m_r,\n"
     "    m_p,\n"
     "    m_n;\n"
     "\n"
     "void m_reset_automaton(int m_a, int *m_n_out, int *m_q_out, int *m_y_out)\n"
     "{\n"
     "  m_q= 0;\n"
     "  m_r= !0;\n"
     "  m_p= 0;\n"
     "}\n"
     "\n"
     "void m_automaton(int m_a, int *m_n_out, int *m_q_out, int *m_y_out)\n"
     "{\n"
     "  int m_y, m_pnext;\n"
     "\n"
     "  int m_def_node[#];\n"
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
     "  /* outputs */\n"
     "  *m_n_out= m_n;\n"
     "  *m_q_out= m_q;\n"
     "  *m_y_out= m_y;\n"
     "\n"
     "}\n"
     "\n",
     "extern void m_reset_automaton(int m_a, int *m_n_out, int *m_q_out, int *m_y_out);\n\n"
     "extern void m_automaton(int m_a, int *m_n_out, int *m_q_out, int *m_y_out);\n\n"},
};

TEST(CPut, Frames)
{
  // Each case builds its own automaton through its factory, and SCOPED_TRACE names the case in any
  // failure.
  for (const frame_case& c : kFrames) {
    SCOPED_TRACE(c.what);
    auto a = c.make();
    const c_text t = c_put(*a);
    // The source needs the size spliced in from this automaton; the header has no node table and
    // is compared as written.
    EXPECT_EQ(t.source, with_size(c.source, *a));
    EXPECT_EQ(t.header, c.header);
  }
}

// The module name prefixes every identifier, unchanged.
TEST(CPut, ModuleNamePrefixesEveryIdentifier)
{
  // One register s with next state t and initial value 1, input a, output y and local l; the
  // equations chain a into l and l into t.
  auto a = make_automaton({"s"}, {"t"}, {"a"}, {"y"}, {"l"}, {1}, [](builder& b) {
    b.eq("l", b.v("a"));
    b.eq("t", b.v("l"));
    b.eq("y", b.v("s"));
  });
  // A name with capitals and a digit shows that the prefix is taken as given, with no change of
  // case.
  const c_text t = c_put(*a, "Top_2");
  EXPECT_EQ(t.header,
            "extern void Top_2_reset_automaton(int Top_2_a, int *Top_2_y_out);\n\n"
            "extern void Top_2_automaton(int Top_2_a, int *Top_2_y_out);\n\n");
  // Searches for pieces instead of comparing whole texts, since only the spelling of identifiers
  // is under test; on failure the whole source is printed.
  EXPECT_NE(t.source.find("int Top_2_s,\n    Top_2_t;\n"), std::string::npos) << t.source;
  EXPECT_NE(t.source.find("  int Top_2_l, Top_2_y;\n"), std::string::npos) << t.source;
  // Definitions come out as y, l, t, not in the order the equations were given.
  EXPECT_NE(t.source.find("   Top_2_y= Top_2_s;\n   Top_2_l= Top_2_a;\n   Top_2_t= Top_2_l;\n"),
            std::string::npos)
      << t.source;
  EXPECT_NE(t.source.find("  Top_2_s= Top_2_t;\n"), std::string::npos) << t.source;
  EXPECT_NE(t.source.find("  *Top_2_y_out= Top_2_y;\n"), std::string::npos) << t.source;
}

}  // namespace
