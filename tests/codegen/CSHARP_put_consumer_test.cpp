// The C# automaton classes compiled by mcs and run by mono with a driver
// that sets the inputs through their properties and calls Automaton() once
// per step: after every step the outputs (read through their properties)
// and the registers (private fields, read by reflection) must be those of
// the automaton's own next-state evaluation.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "codegen/c_names.h"
#include "tests/codegen/automaton_support.h"
#include "tests/codegen/codegen_support.h"
#include "util/csharp_class.h"

namespace {

using namespace automaton_test;
using codegen_test::build_and_run;

const int kCycles = 200;

std::string driver(std::vector<traced_circuit>& all)
{
  std::ostringstream os;
  os << "using System;\nusing System.Reflection;\n\npublic class Driver\n{\n"
     << "  static string Bit(bool b) { return b ? \"1\" : \"0\"; }\n"
     << "  static bool Field(object o, string name)\n  {\n"
     << "    return (bool)o.GetType().GetField(name, BindingFlags.NonPublic | "
        "BindingFlags.Instance).GetValue(o);\n  }\n\n"
     << "  public static void Main()\n  {\n";
  for (traced_circuit& c : all) {
    b_automaton& a = *c.automaton;
    const int I = a.nb_inputs();
    // The class, its properties and its registers under the text's names.
    const c_identifiers ids = codegen::csharp_automaton_identifiers(a, c.module);
    const std::string P = c_module_prefix(c.module) + "_";
    const std::string type = csharp_class_name(c.module);
    os << "    {\n      Console.WriteLine(\"circuit " << c.module << "\");\n";
    os << "      bool[,] inputs = new bool[,] {\n";
    for (const auto& step : c.inputs) {
      os << "        {";
      for (int v : step) os << (v ? "true," : "false,");
      os << (I > 0 ? "" : "false") << "},\n";
    }
    os << "      };\n      " << type << " m = new " << type << "();\n";
    os << "      for (int k = 0; k < " << c.inputs.size() << "; k++) {\n";
    for (int i = 0; i < I; i++)
      os << "        m." << ids.identifier(a.nom_input(i), "P_") << " = inputs[k, " << i << "];\n";
    os << "        m.Automaton();\n        string line = \"\";\n";
    for (int k = 0; k < a.nb_outputs(); k++)
      os << "        line += Bit(m." << ids.identifier(a.nom_output(k), "GS_") << ") + \" \";\n";
    os << "        line += \"|\";\n";
    for (int i = 0; i < a.nb_state_vars(); i++)
      os << "        line += \" \" + Bit(Field(m, \"" << ids.identifier(a.nom_state_var(i), P)
         << "\"));\n";
    os << "        Console.WriteLine(line);\n      }\n    }\n";
  }
  os << "  }\n}\n";
  return os.str();
}

// One program over every circuit: its output, or the compiler's messages.
std::string run(std::vector<traced_circuit>& all)
{
  std::vector<std::pair<std::string, std::string>> files = {{"Driver.cs", driver(all)}};
  for (traced_circuit& c : all) {
    std::ostringstream text;
    c.automaton->CSHARP_put(text, 0, c.module);
    files.emplace_back(c.module + ".cs", text.str());
  }
  return build_and_run("csharp", files, "mcs -nologo -out:run.exe *.cs", "mono run.exe").output;
}

TEST(CsharpPutConsumer, CircuitsStepLikeTheAutomaton)
{
  std::vector<std::string> names = all_circuits();
  for (const std::string& n : name_circuits()) names.push_back(n);
  auto all = traced_circuits(names, kCycles, 13);
  for (auto& c : all) ASSERT_NE(c.automaton, nullptr);
  for (auto& h : hand_circuits(kCycles, 13)) all.push_back(std::move(h));
  all.push_back({"own", own_names_automaton(), input_sequence(kCycles, 7, 13)});
  expect_traces(all, run(all));
}

}  // namespace
