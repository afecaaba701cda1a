// The LaTeX document of an automaton compiled by pdflatex; pdftotext finds
// the module name and the equations in the PDF.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/codegen/automaton_support.h"
#include "tests/codegen/codegen_support.h"

namespace {

using namespace automaton_test;
using codegen_test::run_command;
using codegen_test::scratch_path;
using codegen_test::write_file;

// Without blanks and "_": pdftotext spaces the French colons and renders an
// underscore as a blank.
std::string packed(const std::string& text)
{
  std::string p;
  for (char ch : text)
    if (ch != ' ' && ch != '\n' && ch != '_') p += ch;
  return p;
}

// pdflatex's log on failure, else the PDF's text.
std::string pdf_text(b_automaton& a, const std::string& name, bool& compiled)
{
  std::ostringstream os;
  a.LATEX_put(os, 0, name);
  const std::string dir = scratch_path("latex_" + name);
  int status = 0;
  run_command("mkdir -p '" + dir + "'", status);
  write_file(dir + "/doc.tex", os.str());
  const std::string log = run_command("cd '" + dir +
                                          "' && pdflatex -interaction=nonstopmode "
                                          "-halt-on-error doc.tex 2>&1",
                                      status);
  compiled = status == 0;
  std::string text = compiled ? run_command("pdftotext '" + dir + "/doc.pdf' - 2>&1", status) : log;
  run_command("rm -rf '" + dir + "'", status);
  return text;
}

TEST(LatexPutConsumer, PdflatexCompilesTheDocuments)
{
  struct {
    std::string name;
    std::unique_ptr<b_automaton> automaton;
    std::vector<std::string> found;  // in the PDF's text
  } cases[] = {
      {"counter",
       nullptr,
       {"module: counter", "wrap = c0.c1",
        "c0 valeur initiale: false, nouvelle valeur sur front: c0_next", "Registre(s):"}},
      {"parity", nullptr, {"module: parity", "odd = p"}},
      {"traffic", nullptr, {"module: traffic", "red = g1"}},
      // "_" in the module, input, output and register names, two in one name
      {"my_mod",
       make_automaton({"s_q"}, {"s_q_n"}, {"in_a_b"}, {"out_y"}, {}, {2},
                      [](builder& b) {
                        b.eq("s_q_n", b.NOT(b.v("in_a_b")));
                        b.eq("out_y", b.AND(b.v("s_q"), b.v("in_a_b")));
                      }),
       {"module: my_mod", "in_a_b", "out_y = s_q.in_a_b", "???"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string messages;
    if (!c.automaton) c.automaton = read_blif(example_path(c.name), messages);
    ASSERT_NE(c.automaton, nullptr) << messages;
    bool compiled = false;
    const std::string text = pdf_text(*c.automaton, c.name, compiled);
    ASSERT_TRUE(compiled) << text;
    for (const std::string& f : c.found)
      EXPECT_NE(packed(text).find(packed(f)), std::string::npos) << f << "\n" << text;
  }
}

// The shapes, the public circuits, the circuits of names ("@", keywords,
// case) and a circuit without registers (no register list) compile; each
// document names its module.
TEST(LatexPutConsumer, PdflatexCompilesEveryCircuit)
{
  std::vector<std::string> names = shape_circuits();
  for (const std::string& p : public_circuits()) names.push_back(p);
  for (const std::string& n : name_circuits()) names.push_back(n);
  std::vector<std::pair<std::string, std::unique_ptr<b_automaton>>> all;
  for (const std::string& name : names) {
    std::string messages;
    all.emplace_back(name, read_blif(circuit_path(name), messages));
    ASSERT_NE(all.back().second, nullptr) << messages;
  }
  all.emplace_back("no_register", make_automaton({}, {}, {"a"}, {"y"}, {}, {},
                                                 [](builder& b) { b.eq("y", b.NOT(b.v("a"))); }));
  for (auto& [name, automaton] : all) {
    SCOPED_TRACE(name);
    bool compiled = false;
    const std::string text = pdf_text(*automaton, name, compiled);
    ASSERT_TRUE(compiled) << text;
    EXPECT_NE(packed(text).find(packed("module: " + name)), std::string::npos) << text;
  }
}

}  // namespace
