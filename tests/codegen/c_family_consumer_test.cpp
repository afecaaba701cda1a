// The C text of woods of random functions, compiled by gcc into a harness
// that tries every input point: each equation must take the value that the
// BDDs give it.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/codegen/codegen_support.h"

namespace {

using namespace codegen_test;

const int kInputs = 5;
const int kLocals = 4;
const int kOutputs = 4;
const unsigned kSeeds = 16;

// step_<seed>: inputs by value, outputs through pointers, the locals inside;
// it prints the locals, then the outputs.
std::string step_function(unsigned seed, random_wood& rw, std::string& c_text)
{
  std::ostringstream os;
  os << "static void step_" << seed << "(";
  for (int i = 0; i < kInputs; i++) os << (i ? ", " : "") << "int v_" << rw.inputs[i];
  for (const std::string& o : rw.outputs) os << ", int *v_" << o;
  os << ")\n{\n";
  for (const std::string& l : rw.locals) os << "  int v_" << l << ";\n";
  os << "  int n[" << rw.f.m->Bdd_total_size() << "];\n";
  std::ostringstream body;
  rw.f.w->Put_c(body, "n", {rw.outputs.begin(), rw.outputs.end()}, "v_", "");
  c_text = body.str();
  os << c_text;
  os << "  printf(\"" << seed << ":";
  for (size_t k = 0; k < rw.locals.size() + rw.outputs.size(); k++) os << " %d";
  os << "\\n\"";
  for (const std::string& l : rw.locals) os << ", v_" << l;
  for (const std::string& o : rw.outputs) os << ", *v_" << o;
  os << ");\n}\n\n";
  return os.str();
}

TEST(CConsumer, GccAgreesWithTheBddsOnEveryPoint)
{
  std::ostringstream program, expected;
  program << "#include <stdio.h>\n\n";
  std::string all_text;
  for (unsigned seed = 1; seed <= kSeeds; seed++) {
    random_wood rw(seed, kInputs, kLocals, kOutputs);
    std::string text;
    program << step_function(seed, rw, text);
    all_text += text;
    for (unsigned point = 0; point < (1u << kInputs); point++) {
      expected << seed << ":";
      for (int v : rw.expected(point)) expected << " " << v;
      expected << "\n";
    }
  }
  program << "int main(void)\n{\n  unsigned k;\n";
  for (unsigned seed = 1; seed <= kSeeds; seed++) {
    program << "  for (k = 0; k < " << (1u << kInputs) << "u; k++) {\n    int";
    for (int o = 0; o < kOutputs; o++) program << (o ? ", " : " ") << "o" << o << " = 2";
    program << ";\n    step_" << seed << "(";
    for (int i = 0; i < kInputs; i++) program << (i ? ", " : "") << "(int)((k >> " << i << ") & 1u)";
    for (int o = 0; o < kOutputs; o++) program << ", &o" << o;
    program << ");\n  }\n";
  }
  program << "  return 0;\n}\n";

  // The shapes that the C text must get right all came up.
  EXPECT_NE(all_text.find("   n[1]= !0;"), std::string::npos);  // the terminal
  EXPECT_NE(all_text.find("= !n["), std::string::npos);          // a complemented root
  EXPECT_NE(all_text.find("&& !n["), std::string::npos);         // a complemented else edge
  EXPECT_NE(all_text.find("  *v_o"), std::string::npos);         // a pointer output
  EXPECT_NE(all_text.find("= v_"), std::string::npos);           // a plain variable

  const std::string source = scratch_path("harness.c");
  const std::string binary = scratch_path("harness");
  write_file(source, program.str());
  int status = 0;
  const std::string compiler =
      run_command("gcc -std=c99 -o '" + binary + "' '" + source + "' 2>&1", status);
  ASSERT_EQ(status, 0) << compiler;
  const std::string got = run_command("'" + binary + "'", status);
  ASSERT_EQ(status, 0);
  std::remove(source.c_str());
  std::remove(binary.c_str());

  // the first differing line, with its neighbours' seed
  std::istringstream want(expected.str()), have(got);
  std::string w, h;
  int line = 0;
  while (std::getline(want, w)) {
    line++;
    ASSERT_TRUE(std::getline(have, h)) << "output ends before line " << line;
    ASSERT_EQ(h, w) << "line " << line;
  }
  EXPECT_FALSE(std::getline(have, h)) << "extra output: " << h;
}

}  // namespace
