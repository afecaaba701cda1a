// The SystemC automaton modules compiled by g++ against the system's SystemC
// library and simulated together by one sc_main: reset, then per cycle the
// inputs, a rising clock edge and a nanosecond; the outputs (the signals
// bound to the output ports) and the registers (the module's members) must
// then be those of the automaton's own next-state evaluation.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "codegen/c_names.h"
#include "tests/codegen/automaton_support.h"
#include "tests/codegen/codegen_support.h"

namespace {

using namespace automaton_test;
using codegen_test::build_and_run;

const int kCycles = 200;

// sc_main over every circuit, each module, port and register under the
// text's name; the trace goes to trace.txt, the simulator's own messages
// elsewhere.
std::string driver(std::vector<traced_circuit>& all)
{
  std::ostringstream os, bind, set, record, dump;
  os << "#include <systemc.h>\n#include <cstdio>\n#include <string>\n\n";
  for (traced_circuit& c : all) os << "#include \"" << c.module << ".cpp\"\n";
  os << "\nint sc_main(int, char*[])\n{\n  sc_signal<bool> reset, clk;\n";
  for (size_t n = 0; n < all.size(); n++) {
    b_automaton& a = *all[n].automaton;
    const c_identifiers ids = codegen::systemc_automaton_identifiers(a, all[n].module);
    const std::string u = "u" + std::to_string(n);
    os << c_input_table("in" + std::to_string(n), all[n].inputs, a.nb_inputs());
    os << "  std::string trace" << n << " = \"circuit " << all[n].module << "\\n\";\n";
    bind << "  " << codegen::systemc_module_name(all[n].module) << " " << u << "(\"" << u
         << "\");\n  " << u << ".reset(reset);\n  " << u << ".clk(clk);\n";
    for (int i = 0; i < a.nb_inputs(); i++) {
      const std::string s = "i" + std::to_string(n) + "_" + std::to_string(i);
      os << "  sc_signal<bool> " << s << ";\n";
      bind << "  " << u << "." << ids.identifier(a.nom_input(i)) << "(" << s << ");\n";
      set << "    " << s << " = in" << n << "[k][" << i << "] != 0;\n";
    }
    for (int k = 0; k < a.nb_outputs(); k++) {
      const std::string s = "o" + std::to_string(n) + "_" + std::to_string(k);
      os << "  sc_signal<bool> " << s << ";\n";
      bind << "  " << u << "." << ids.identifier(a.nom_output(k)) << "(" << s << ");\n";
      record << "    trace" << n << " += " << s << ".read() ? \"1 \" : \"0 \";\n";
    }
    record << "    trace" << n << " += \"|\";\n";
    for (int i = 0; i < a.nb_state_vars(); i++)
      record << "    trace" << n << " += " << u << "." << ids.identifier(a.nom_state_var(i))
             << ".read() ? \" 1\" : \" 0\";\n";
    record << "    trace" << n << " += \"\\n\";\n";
    dump << "  std::fputs(trace" << n << ".c_str(), out);\n";
  }
  os << bind.str();
  os << "  reset = true;\n  clk = false;\n  sc_start(1, SC_NS);\n  reset = false;\n"
     << "  sc_start(1, SC_NS);\n";
  os << "  for (int k = 0; k < " << kCycles << "; k++) {\n"
     << set.str() << "    sc_start(1, SC_NS);\n    clk = true;\n    sc_start(1, SC_NS);\n"
     << record.str() << "    clk = false;\n    sc_start(1, SC_NS);\n  }\n";
  os << "  std::FILE* out = std::fopen(\"trace.txt\", \"w\");\n"
     << dump.str() << "  std::fclose(out);\n  return 0;\n}\n";
  return os.str();
}

// One program over every circuit: its trace, or the compiler's messages.
std::string run(std::vector<traced_circuit>& all)
{
  std::vector<std::pair<std::string, std::string>> files = {{"driver.cpp", driver(all)}};
  for (traced_circuit& c : all) {
    std::ostringstream body, header;
    c.automaton->SYSTEMC_put(body, header, 0, c.module);
    files.emplace_back(c.module + ".cpp", body.str());
    files.emplace_back(c.module + ".h", header.str());
  }
  // g++'s default mode as well: it predefines linux and unix.
  return build_and_run("systemc", files,
                       "g++ -fsyntax-only -Wall -Wno-parentheses -Werror driver.cpp && "
                       "g++ -std=c++17 -Wall -Wno-parentheses -Werror -o run driver.cpp -lsystemc",
                       "SC_COPYRIGHT_MESSAGE=DISABLE ./run > run.log 2>&1 && cat trace.txt || "
                       "(cat run.log; exit 1)")
      .output;
}

TEST(SystemcPutConsumer, CircuitsSimulateLikeTheAutomaton)
{
  std::vector<std::string> names = all_circuits();
  for (const std::string& n : name_circuits()) names.push_back(n);
  auto all = traced_circuits(names, kCycles, 17);
  for (auto& c : all) ASSERT_NE(c.automaton, nullptr);
  for (auto& h : hand_circuits(kCycles, 17)) all.push_back(std::move(h));
  all.push_back({"own", own_names_automaton(), input_sequence(kCycles, 7, 17)});
  expect_traces(all, run(all));
}

}  // namespace
