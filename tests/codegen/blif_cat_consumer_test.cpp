// The BLIF text of woods of random functions, read back by the system's own
// BLIF reader and checked by berkeley-abc against the same functions
// written as cube tables; their cat lines compiled and run by g++.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "automaton/b_automaton.h"
#include "blif/class_blif_parser.h"
#include "tests/blif/read_circuit.h"
#include "tests/codegen/codegen_support.h"

namespace {

using namespace codegen_test;

const int kInputs = 5;
const int kLocals = 4;
const int kOutputs = 4;
const unsigned kSeeds = 12;

// The model frame around a body of covers; every defined variable is an
// output, so that every equation can be compared.
std::string model(random_wood& rw, const std::string& body)
{
  std::ostringstream os;
  os << ".model random\n.inputs";
  for (const std::string& i : rw.inputs) os << " " << i;
  os << "\n.outputs";
  for (const std::string& d : rw.defined()) os << " " << d;
  os << "\n" << body << ".end\n";
  return os.str();
}

std::string node_covers(random_wood& rw)
{
  std::ostringstream os;
  rw.f.w->Put_blif(os, "n");
  return model(rw, os.str());
}

// The reference: each equation as a cube table; flipped negates one of them.
std::string cube_tables(random_wood& rw, const std::string& flipped = "")
{
  std::ostringstream os;
  for (const std::string& d : rw.defined()) {
    Bddexpression* e = rw.f.w->exp_table[rw.f.idx(d)];
    rw.f.m->BLIF_print(os, e->bddvar, d == flipped ? rw.f.NOT(e->bddexp) : e->bddexp, 0);
  }
  return model(rw, os.str());
}

// Reads a BLIF file with the system's reader, as the command does.
b_automaton* read_back(const std::string& path, std::string& messages)
{
  return trellex_test::read_circuit(path, &messages);
}

TEST(BlifConsumer, TheSystemsReaderReadsBackTheSameFunctions)
{
  for (unsigned seed = 1; seed <= kSeeds; seed++) {
    random_wood rw(seed, kInputs, kLocals, kOutputs);
    const std::string path = scratch_path("readback.blif");
    write_file(path, node_covers(rw));
    std::string messages;
    b_automaton* a = read_back(path, messages);
    std::remove(path.c_str());
    ASSERT_NE(a, nullptr) << "seed " << seed << ": " << messages;
    EXPECT_EQ(messages, "preparsing file ...\nparsing terminated ...\n") << "seed " << seed;
    a->sort();
    const int n = a->manager_associe()->var_number;
    for (unsigned point = 0; point < (1u << kInputs); point++) {
      std::vector<int> current(static_cast<size_t>(n) + 1, 2), next(current);
      for (int k = 0; k < kInputs; k++)
        current[static_cast<size_t>(a->ident_associe(rw.inputs[k]))] = (point >> k) & 1;
      ASSERT_EQ(a->evaluation_etat_suivant(current.data(), 0, next.data()), 1)
          << "seed " << seed << " point " << point;
      const std::vector<std::string> defined = rw.defined();
      const std::vector<int> want = rw.expected(point);
      for (size_t d = 0; d < defined.size(); d++)
        ASSERT_EQ(next[static_cast<size_t>(a->ident_associe(defined[d]))], want[d])
            << "seed " << seed << " point " << point << " " << defined[d];
    }
    delete a;
  }
}

std::string abc_cec(const std::string& left, const std::string& right)
{
  const std::string a = scratch_path("cec_left.blif");
  const std::string b = scratch_path("cec_right.blif");
  write_file(a, left);
  write_file(b, right);
  int status = 0;
  std::string out = run_command("berkeley-abc -c \"cec '" + a + "' '" + b + "'\" 2>&1", status);
  std::remove(a.c_str());
  std::remove(b.c_str());
  if (status != 0) out += "\n(exit status " + std::to_string(status) + ")";
  return out;
}

TEST(BlifConsumer, AbcFindsTheNodeCoversEquivalentToTheCubeTables)
{
  for (unsigned seed = 1; seed <= kSeeds; seed++) {
    random_wood rw(seed, kInputs, kLocals, kOutputs);
    const std::string out = abc_cec(node_covers(rw), cube_tables(rw));
    EXPECT_NE(out.find("Networks are equivalent"), std::string::npos) << "seed " << seed << ":\n"
                                                                      << out;
  }
  // and it would see a difference: one output flipped in the reference
  random_wood rw(1, kInputs, kLocals, kOutputs);
  const std::string out = abc_cec(node_covers(rw), cube_tables(rw, "o0"));
  EXPECT_EQ(out.find("Networks are equivalent"), std::string::npos) << out;
  EXPECT_NE(out.find("NOT EQUIVALENT"), std::string::npos) << out;
}

}  // namespace

// The cat lines of the same kind of woods, compiled by g++ over an int
// context array indexed by variable index: on every input point each defined
// cell must hold the value that the BDDs give it.
namespace {

using namespace codegen_test;

TEST(CatConsumer, GxxAgreesWithTheBddsOnEveryPoint)
{
  std::ostringstream program, expected;
  program << "#include <cstdio>\n\n";
  std::string all_text;
  for (unsigned seed = 1; seed <= kSeeds; seed++) {
    random_wood rw(seed, kInputs, kLocals, kOutputs);
    const int method = static_cast<int>(seed % 4);
    std::ostringstream body;
    rw.f.w->Put_cat(body, "ctx", method);
    all_text += body.str();
    program << "static void step_" << seed << "(int* ctx)\n{\n"
            << body.str() << "  std::printf(\"" << seed << ":";
    for (size_t k = 0; k < rw.defined().size(); k++) program << " %d";
    program << "\\n\"";
    for (const std::string& d : rw.defined()) program << ", ctx[" << rw.f.idx(d) << "]";
    program << ");\n}\n\n";
    for (unsigned point = 0; point < (1u << kInputs); point++) {
      expected << seed << ":";
      for (int v : rw.expected(point)) expected << " " << v;
      expected << "\n";
    }
  }
  program << "int main()\n{\n  int ctx[64];\n";
  for (unsigned seed = 1; seed <= kSeeds; seed++) {
    program << "  for (unsigned k = 0; k < " << (1u << kInputs) << "u; k++) {\n"
            << "    for (int i = 0; i < 64; i++) ctx[i] = 2;\n";
    for (int i = 0; i < kInputs; i++)
      program << "    ctx[" << i << "] = (int)((k >> " << i << ") & 1u);\n";
    program << "    step_" << seed << "(ctx);\n  }\n";
  }
  program << "  return 0;\n}\n";

  // constants and negated literals came up
  EXPECT_NE(all_text.find("]= 0;"), std::string::npos);
  EXPECT_NE(all_text.find("]= 1;"), std::string::npos);
  EXPECT_NE(all_text.find("!ctx["), std::string::npos);

  std::string got;
  compile_and_run("g++ -w", "cat_harness.cpp", program.str(), got);
  if (::testing::Test::HasFatalFailure()) return;
  expect_same_lines(expected.str(), got);
}

}  // namespace
