// The SystemC automaton module, header and body; g++ compiles and runs it in
// SYSTEMC_put_consumer_test.cpp.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/codegen/automaton_support.h"

namespace {

using namespace automaton_test;

struct systemc_text {
  std::string body, header;
};

systemc_text systemc_put(b_automaton& a, int method = 0)
{
  std::ostringstream body, header;
  a.SYSTEMC_put(body, header, method, "m");
  return {body.str(), header.str()};
}

TEST(SystemcPut, SmallAutomaton)
{
  auto a = small_automaton();
  const systemc_text t = systemc_put(*a);
  EXPECT_EQ(t.body,
            "#include <systemc.h>\n"
            "#include \"m.h\"\n"
            "\n"
            "// Processes\n"
            "void m::m_thread()\n"
            "{\n"
            "  // state and output computation\n"
            "  if (reset == !false){\n"
            "    y = false;\n"
            "    z = false;\n"
            "\n"
            "    s0 = !false;\n"
            "    s1 = false;\n"
            "  }\n"
            "  else if ( clk.event()){ \n"
            "    bool l, n0, n1, y, z;\n"
            " //internal definitions\n"
            "    n0 = ! s1;\n"
            "    y = s0;\n"
            "    z = s0 && ! a || ! s0;\n"
            "    l = s0 && a;\n"
            "    n1 = b || ! b && l;\n"
            "\n"
            "    s0 = n0;\n"
            "    s1 = n1;\n"
            "    this->y = y;\n"
            "    this->z = z;\n"
            "  }\n"
            "};\n");
  EXPECT_EQ(t.header,
            "#ifndef m_H\n"
            "#define m_H\n"
            "\n"
            "#include <systemc.h>\n"
            "\n"
            "SC_MODULE(m)\n"
            "{\n"
            "    // Port Declaration\n"
            "    sc_in<bool> a;\n"
            "    sc_in<bool> b;\n"
            "    sc_in<bool> reset;\n"
            "    sc_in<bool> clk;\n"
            "    sc_out<bool> y;\n"
            "    sc_out<bool> z;\n"
            "\n"
            "   // Data Members\n"
            "    sc_signal<bool> s0;\n"
            "    sc_signal<bool> s1;\n"
            "    sc_signal<bool> l;\n"
            "\n"
            "    // Constructor\n"
            "    SC_CTOR(m)\n"
            "    {\n"
            "      SC_METHOD(m_thread);\n"
            "      sensitive(a);\n"
            "      sensitive(b);\n"
            "      sensitive(reset);\n"
            "      sensitive << clk.pos();\n"
            "    }\n"
            "\n"
            "    // Processes\n"
            "    void m_thread();\n"
            "};\n"
            "\n"
            "#endif\n");
}

// Without inputs the sensitivity list holds the reset and the clock edge;
// without outputs the reset branch holds its empty line.
TEST(SystemcPut, EmptyAutomaton)
{
  auto a = empty_automaton();
  const systemc_text t = systemc_put(*a);
  EXPECT_EQ(t.body,
            "#include <systemc.h>\n"
            "#include \"m.h\"\n"
            "\n"
            "// Processes\n"
            "void m::m_thread()\n"
            "{\n"
            "  // state and output computation\n"
            "  if (reset == !false){\n"
            "\n"
            "  }\n"
            "  else if ( clk.event()){ \n"
            "  }\n"
            "};\n");
  EXPECT_EQ(t.header,
            "#ifndef m_H\n"
            "#define m_H\n"
            "\n"
            "#include <systemc.h>\n"
            "\n"
            "SC_MODULE(m)\n"
            "{\n"
            "    // Port Declaration\n"
            "    sc_in<bool> reset;\n"
            "    sc_in<bool> clk;\n"
            "\n"
            "   // Data Members\n"
            "\n"
            "    // Constructor\n"
            "    SC_CTOR(m)\n"
            "    {\n"
            "      SC_METHOD(m_thread);\n"
            "      sensitive(reset);\n"
            "      sensitive << clk.pos();\n"
            "    }\n"
            "\n"
            "    // Processes\n"
            "    void m_thread();\n"
            "};\n"
            "\n"
            "#endif\n");
}

// The SOP method changes the equations and nothing else.
TEST(SystemcPut, SopMethodChangesOnlyTheEquations)
{
  auto a = small_automaton();
  const systemc_text plain = systemc_put(*a, 0);
  for (int method : {1, 2, 3}) {
    const systemc_text other = systemc_put(*a, method);
    EXPECT_EQ(other.header, plain.header);
    auto frame = [](const std::string& body) {
      return body.substr(0, body.find(" //internal definitions")) +
             body.substr(body.find("\n\n    s0 = n0;"));
    };
    EXPECT_EQ(frame(other.body), frame(plain.body)) << method;
  }
}

// Groups that share names: the register q that is an output has its port
// for register; the step values (the next value n, the outputs n and y)
// are plain variables that hide their ports, and the ports are written at
// the end; r takes the input a, p the register q's value before the step.
TEST(SystemcPut, OverlappingGroups)
{
  auto a = overlap_automaton();
  const systemc_text t = systemc_put(*a);
  EXPECT_EQ(t.body,
            "#include <systemc.h>\n"
            "#include \"m.h\"\n"
            "\n"
            "// Processes\n"
            "void m::m_thread()\n"
            "{\n"
            "  // state and output computation\n"
            "  if (reset == !false){\n"
            "    n = false;\n"
            "    q = false;\n"
            "    y = false;\n"
            "\n"
            "    q = false;\n"
            "    r = !false;\n"
            "    p = false;\n"
            "  }\n"
            "  else if ( clk.event()){ \n"
            "    bool n, y;\n"
            " //internal definitions\n"
            "    y = r && a;\n"
            "    n = p && ! y || ! p && y;\n"
            "\n"
            "    q = n;\n"
            "    r = a;\n"
            "    p = q;\n"
            "    this->n = n;\n"
            "    this->y = y;\n"
            "  }\n"
            "};\n");
  const std::string header = t.header;
  EXPECT_NE(header.find("    sc_out<bool> n;\n    sc_out<bool> q;\n    sc_out<bool> y;\n\n"
                        "   // Data Members\n    sc_signal<bool> r;\n    sc_signal<bool> p;\n\n"),
            std::string::npos)
      << header;
}

// A module named like its ports clk and reset or like the sensitivity
// member that its constructor calls takes "_" (its header keeps the name
// it was given); an input named like that name yields to the module.
TEST(SystemcPut, ModuleKeepsApartFromItsPorts)
{
  auto a = make_automaton({}, {}, {"clk_", "a"}, {"y"}, {}, {},
                          [](builder& b) { b.eq("y", b.AND(b.v("clk_"), b.v("a"))); });
  for (const auto& [module, type] : std::vector<std::pair<std::string, std::string>>{
           {"clk", "clk_"}, {"reset", "reset_"}, {"sensitive", "sensitive_"}, {"m", "m"}}) {
    SCOPED_TRACE(module);
    std::ostringstream body, header;
    a->SYSTEMC_put(body, header, 0, module);
    const std::string input = module == "clk" ? "clk__" : "clk_";
    for (const std::string& part :
         {"#ifndef " + type + "_H\n", "\nSC_MODULE(" + type + ")\n",
          "    sc_in<bool> " + input + ";\n    sc_in<bool> a;\n    sc_in<bool> reset;\n"
          "    sc_in<bool> clk;\n",
          "    SC_CTOR(" + type + ")\n    {\n      SC_METHOD(" + type + "_thread);\n"
          "      sensitive(" + input + ");\n"})
      EXPECT_NE(header.str().find(part), std::string::npos) << part << "\n" << header.str();
    for (const std::string& part : {"#include \"" + module + ".h\"\n",
                                    "\nvoid " + type + "::" + type + "_thread()\n",
                                    "    y = " + input + " && a;\n"})
      EXPECT_NE(body.str().find(part), std::string::npos) << part << "\n" << body.str();
  }
}

}  // namespace
