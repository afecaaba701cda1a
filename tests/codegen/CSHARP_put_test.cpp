// The C# automaton class: every line of its frame, with and without
// inputs, outputs, registers and equations. mcs and mono run it in
// CSHARP_put_consumer_test.cpp.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/codegen/automaton_support.h"

namespace {

using namespace automaton_test;

// The text, with "#" in the node table line replaced by its size.
std::string csharp_put(b_automaton& a, std::string expected_with_size, std::string& expected)
{
  // Only the first "#" is replaced, so each expected text holds a single one, in the "new bool[#]"
  // line of React(). For example, a manager whose Bdd_total_size() is 5 turns "new bool[#];" into
  // "new bool[5];".
  const size_t at = expected_with_size.find('#');
  // A text without "#" is expected exactly as written.
  if (at != std::string::npos)
    expected_with_size.replace(at, 1, std::to_string(a.manager_associe()->Bdd_total_size()));
  // The finished expected text goes back through the reference, so the caller compares it with the
  // returned text in one EXPECT_EQ.
  expected = expected_with_size;
  std::ostringstream os;
  // "m" becomes the class name and the constructor name in the generated text.
  a.CSHARP_put(os, 3, "m");
  // The generated C# text. The caller compares it with `expected`, not with the argument that
  // still holds "#".
  return os.str();
}

// No group and no equation: "// No inputs ..." and "// No output ...",
// empty reset bodies, the node table without "// internal definitions ".
TEST(CsharpPut, EmptyAutomaton)
{
  // No inputs, outputs, registers or equations. Every group of the frame therefore falls back to
  // its empty form, while the fixed methods Automaton(), React() and Next() are still written.
  auto a = empty_automaton();
  // Filled by csharp_put with the size-substituted text.
  std::string expected;
  const std::string text =
      csharp_put(*a,
                 "//.............................................................................\n"
                 "// Libraries :\n"
                 "//.............................................................................\n"
                 "\n"
                 " using System; \n"
                 "//.............................................................................\n"
                 "// Class :\n"
                 "//.............................................................................\n"
                 "\n"
                 " public class m\n"
                 " {\n"
                 "//.............................................................................\n"
                 "// private attributs:\n"
                 "//.............................................................................\n"
                 "\n"
                 "// private input variables :\n"
                 "\n"
                 "// No inputs ...\n"
                 "\n"
                 "\n"
                 "// get & set methods for inputs from the FSM inputs :\n"
                 "\n"
                 "\n"
                 "\n"
                 "// private output variables :\n"
                 "// No output ...\n"
                 "\n"
                 "\n"
                 "// private registers variables :\n"
                 "\n"
                 "\n"
                 "\n"
                 "//.............................................................................\n"
                 "//The constructor :\n"
                 "//.............................................................................\n"
                 "\n"
                 "public m()\n"
                 "{\n"
                 "\n"
                 "  Reset_Automaton();\n"
                 "\n"
                 "}\n"
                 "\n"
                 "//.............................................................................\n"
                 "//The methods :\n"
                 "//.............................................................................\n"
                 "\n"
                 "// get & set methods for outputs from the FSM inputs :\n"
                 "\n"
                 "\n"
                 "\n"
                 "// Initialisation of the automaton:\n"
                 "\n"
                 " private void Reset_Automaton()\n"
                 " {\n"
                 "\n"
                 "  Reset_Inputs();\n"
                 "  Reset_Outputs();\n"
                 "  Reset_Registers();\n"
                 "\n"
                 " }\n"
                 "\n"
                 "// Initialisation methods of the automaton boolean inputs:\n"
                 "\n"
                 " private void Reset_Inputs()\n"
                 " {\n"
                 "\n"
                 " }\n"
                 "\n"
                 "// Initialisation methods of the automaton boolean outputs:\n"
                 "\n"
                 " private void Reset_Outputs()\n"
                 " {\n"
                 "\n"
                 " }\n"
                 "\n"
                 "// Initialisation methods of the automaton boolean registers:\n"
                 "\n"
                 " private void Reset_Registers()\n"
                 " {\n"
                 "\n"
                 " }\n"
                 "\n"
                 "// FSM Transition methods:\n"
                 "\n"
                 "public void Automaton()\n"
                 " {\n"
                 "\n"
                 "  React();\n"
                 "  Next();\n"
                 "  Reset_Inputs();\n"
                 "\n"
                 " }\n"
                 "\n"
                 "// Next state method computing:\n"
                 "\n"
                 "private void  React()\n"
                 " {\n"
                 "\n"
                 "  bool[] m_def_node = new bool[#];\n"
                 " }\n"
                 "\n"
                 "// Changing method X=Xnext\n"
                 "\n"
                 "private void Next()\n"
                 " {\n"
                 "\n"
                 " }\n"
                 "\n"
                 "}\n",
                 expected);
  // A whole-text comparison: any change in blanks or empty lines anywhere in the frame fails here.
  EXPECT_EQ(text, expected);
}

// One input, one output, one register with the initial value 0: the two
// kinds of property (the output's test has two blanks before the name, its
// assignment one blank less), the register fields with "next", the fields
// of the equations, React() sampling the input and computing the
// equations, Next() staging the next value, then updating the register and
// the output.
TEST(CsharpPut, OneOfEach)
{
  // Register s with next-state variable t, input a, output y and initial value 0. Next() shows the
  // pairing, since it writes m_snext= m_t.
  auto a = make_automaton({"s"}, {"t"}, {"a"}, {"y"}, {}, {0}, [](builder& b) {
    // A plain copy of an input: React() writes m_t= m_a straight, with no entry in m_def_node.
    b.eq("t", b.v("a"));
    // The negation goes through the node table. React() first stores s in m_def_node[2], then
    // writes m_y= !m_def_node[2].
    b.eq("y", b.NOT(b.v("s")));
  });
  // Set by csharp_put once "#" is replaced.
  std::string expected;
  const std::string text =
      csharp_put(*a,
                 "//.............................................................................\n"
                 "// Libraries :\n"
                 "//.............................................................................\n"
                 "\n"
                 " using System; \n"
                 "//.............................................................................\n"
                 "// Class :\n"
                 "//.............................................................................\n"
                 "\n"
                 " public class m\n"
                 " {\n"
                 "//.............................................................................\n"
                 "// private attributs:\n"
                 "//.............................................................................\n"
                 "\n"
                 "// private input variables :\n"
                 "\n"
                 "private bool a;\n"
                 "\n"
                 "\n"
                 "\n"
                 "// get & set methods for inputs from the FSM inputs :\n"
                 "\n"
                 " public bool P_a\n"
                 " {\n"
                 "\n"
                 "   get {\n"
                 "   return a;\n"
                 "\n"
                 "      }\n"
                 "\n"
                 "   set {\n"
                 "     if (value != a){\n"
                 "        a = value;\n"
                 "\n"
                 "      }\n"
                 "    }\n"
                 "  }\n"
                 "\n"
                 "\n"
                 "\n"
                 "// private output variables :\n"
                 "private bool y;\n"
                 "\n"
                 "\n"
                 "\n"
                 "// private registers variables :\n"
                 "\n"
                 "private bool m_s,\n"
                 "   m_snext;\n"
                 "\n"
                 "\n"
                 "\n"
                 "// private variables of the equations :\n"
                 "\n"
                 "private bool m_a,\n"
                 "   m_t,\n"
                 "   m_y;\n"
                 "\n"
                 "\n"
                 "\n"
                 "//.............................................................................\n"
                 "//The constructor :\n"
                 "//.............................................................................\n"
                 "\n"
                 "public m()\n"
                 "{\n"
                 "\n"
                 "  Reset_Automaton();\n"
                 "\n"
                 "}\n"
                 "\n"
                 "//.............................................................................\n"
                 "//The methods :\n"
                 "//.............................................................................\n"
                 "\n"
                 "// get & set methods for outputs from the FSM inputs :\n"
                 "\n"
                 " public bool GS_y\n"
                 " {\n"
                 "\n"
                 "   get {\n"
                 "   return y;\n"
                 "\n"
                 "      }\n"
                 "\n"
                 "   set {\n"
                 "     if (value !=  y){\n"
                 "       y = value;\n"
                 "\n"
                 "      }\n"
                 "    }\n"
                 "  }\n"
                 "\n"
                 "\n"
                 "\n"
                 "// Initialisation of the automaton:\n"
                 "\n"
                 " private void Reset_Automaton()\n"
                 " {\n"
                 "\n"
                 "  Reset_Inputs();\n"
                 "  Reset_Outputs();\n"
                 "  Reset_Registers();\n"
                 "\n"
                 " }\n"
                 "\n"
                 "// Initialisation methods of the automaton boolean inputs:\n"
                 "\n"
                 " private void Reset_Inputs()\n"
                 " {\n"
                 "\n"
                 "   a = false;\n"
                 "\n"
                 " }\n"
                 "\n"
                 "// Initialisation methods of the automaton boolean outputs:\n"
                 "\n"
                 " private void Reset_Outputs()\n"
                 " {\n"
                 "\n"
                 "   y = false;\n"
                 "\n"
                 " }\n"
                 "\n"
                 "// Initialisation methods of the automaton boolean registers:\n"
                 "\n"
                 " private void Reset_Registers()\n"
                 " {\n"
                 "\n"
                 "  m_s = false;\n"
                 "\n"
                 " }\n"
                 "\n"
                 "// FSM Transition methods:\n"
                 "\n"
                 "public void Automaton()\n"
                 " {\n"
                 "\n"
                 "  React();\n"
                 "  Next();\n"
                 "  Reset_Inputs();\n"
                 "\n"
                 " }\n"
                 "\n"
                 "// Next state method computing:\n"
                 "\n"
                 "private void  React()\n"
                 " {\n"
                 "\n"
                 "  bool[] m_def_node = new bool[#];\n"
                 "// inputs reading\n"
                 "  m_a= a;\n"
                 "// internal definitions \n"
                 "  m_t= m_a;\n"
                 "  m_def_node[2]= m_s;\n"
                 "  m_y= !m_def_node[2];\n"
                 "\n"
                 " }\n"
                 "\n"
                 "// Changing method X=Xnext\n"
                 "\n"
                 "private void Next()\n"
                 " {\n"
                 "\n"
                 "  m_snext= m_t;\n"
                 "  m_s= m_snext;\n"
                 "  y= m_y;\n"
                 " }\n"
                 "\n"
                 "}\n",
                 expected);
  // Whole-text comparison, as in EmptyAutomaton.
  EXPECT_EQ(text, expected);
}

// Initial value 1 is "!false"; any other value is "false".
TEST(CsharpPut, RegisterResets)
{
  // Three registers with initial values 1, 0 and 2, and no inputs or outputs. With no builder
  // there are no equations, so only the register fields and resets vary.
  auto a = make_automaton({"p", "q", "r"}, {"pn", "qn", "rn"}, {}, {}, {}, {1, 0, 2}, nullptr);
  std::ostringstream os;
  a->CSHARP_put(os, 0, "m");
  // Only the Reset_Registers() body is searched for. Streaming os.str() prints the whole text when
  // it is missing.
  EXPECT_NE(os.str().find(" private void Reset_Registers()\n {\n\n"
                          "  m_p = !false;\n\n  m_q = false;\n\n  m_r = false;\n\n }\n"),
            std::string::npos)
      << os.str();
  // All registers come first and all next-value fields after them, each list in register order,
  // inside one declaration that ends at the last next field.
  EXPECT_NE(os.str().find("private bool m_p,\n   m_q,\n   m_r,\n   m_pnext,\n   m_qnext,\n"
                          "   m_rnext;\n\n"),
            std::string::npos)
      << os.str();
}

// Groups that share names: every field once (the register q is no field of
// the equations, the input a is no next value of its own); Next() stages
// every next value before it writes a register (p takes q's old value),
// then writes the outputs, the register q among them.
TEST(CsharpPut, OverlappingGroups)
{
  // The test comment above gives its groups: registers q, r and p, input a, and outputs n, q and
  // y.
  auto a = overlap_automaton();
  std::ostringstream os;
  a->CSHARP_put(os, 0, "m");
  // Copied once so every expected part below is searched in the same text.
  const std::string text = os.str();
  // Each part must occur somewhere in the text. Their relative order is not checked, only the
  // order inside each part.
  for (const char* part :
       {"// private output variables :\nprivate bool n;\n\nprivate bool q;\n\nprivate bool y;\n",
        "private bool m_q,\n   m_r,\n   m_p,\n   m_qnext,\n   m_rnext,\n   m_pnext;\n",
        "// private variables of the equations :\n\nprivate bool m_a,\n   m_n,\n   m_y;\n",
        "// inputs reading\n  m_a= a;\n// internal definitions \n",
        "private void Next()\n {\n\n  m_qnext= m_n;\n  m_rnext= m_a;\n  m_pnext= m_q;\n"
        "  m_q= m_qnext;\n  m_r= m_rnext;\n  m_p= m_pnext;\n  n= m_n;\n  q= m_q;\n  y= m_y;\n }\n"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

// A C# keyword among the inputs and outputs is written as a verbatim
// identifier, which names the same field.
TEST(CsharpPut, KeywordsAreVerbatimIdentifiers)
{
  // "in" and "out" are C# keywords. The NOT makes out an equation of in, so both names appear in
  // fields, properties, resets, React() and Next().
  auto a = make_automaton({}, {}, {"in"}, {"out"}, {}, {},
                          [](builder& b) { b.eq("out", b.NOT(b.v("in"))); });
  std::ostringstream os;
  a->CSHARP_put(os, 0, "m");
  const std::string text = os.str();
  // Only the bare names take "@". P_in, GS_out, m_in and m_out are no keywords and are written
  // unchanged.
  for (const char* part :
       {"private bool @in;\n", " public bool P_in\n", "   return @in;\n", "   @in = false;\n",
        "  m_in= @in;\n", "private bool @out;\n", " public bool GS_out\n", "  @out= m_out;\n"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

// A class named like one of its methods, or like the namespace System that
// the text uses, takes "_"; an input named like that name yields to the
// class in turn. The generated fields keep the module name as prefix.
TEST(CsharpPut, ClassKeepsApartFromItsMembers)
{
  // The input is named exactly as the class "Next" becomes after its "_", so the module "Next"
  // forces a second collision.
  auto a = make_automaton({}, {}, {"Next_"}, {"y"}, {}, {},
                          [](builder& b) { b.eq("y", b.NOT(b.v("Next_"))); });
  // Module name and the class name expected for it. "value" and "m" are expected unchanged, while
  // the method names and System each gain one "_".
  for (const auto& [module, type] :
       std::vector<std::pair<std::string, std::string>>{{"Next", "Next_"},
                                                        {"Automaton", "Automaton_"},
                                                        {"Reset_Inputs", "Reset_Inputs_"},
                                                        {"System", "System_"},
                                                        {"value", "value"},
                                                        {"m", "m"}}) {
    // Tags each failure with the module that produced it.
    SCOPED_TRACE(module);
    std::ostringstream os;
    // The same automaton is written under each module name, so only the naming can differ between
    // rounds.
    a->CSHARP_put(os, 0, module);
    const std::string text = os.str();
    // Trace: module "Next" gives class "Next_", which takes the input's name, so the input becomes
    // "Next__". Every other module leaves the input "Next_".
    const std::string input = module == "Next" ? "Next__" : "Next_";
    // The React() line uses module + "_" as the field prefix. For module "Next" it reads "
    // Next_Next__= Next__;", and for "System" it reads "  System_Next_= Next_;". The prefix keeps
    // the module name even where the class took "_".
    for (const std::string& part :
         {" public class " + type + "\n {\n", "\npublic " + type + "()\n",
          "\nprivate bool " + input + ";\n", " public bool P_" + input + "\n",
          "  " + module + "_" + input + "= " + input + ";\n"})
      EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
}

}  // namespace
