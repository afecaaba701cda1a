// The C, Arduino and C# texts of woods of random functions, compiled into
// harnesses that try every input point: each equation must take the value
// that the BDDs give it, each action be called as its equation decides.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "codegen/c_names.h"
#include "tests/codegen/arduino_support.h"
#include "tests/codegen/automaton_support.h"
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
    for (int i = 0; i < kInputs; i++)
      program << (i ? ", " : "") << "(int)((k >> " << i << ") & 1u)";
    for (int o = 0; o < kOutputs; o++) program << ", &o" << o;
    program << ");\n  }\n";
  }
  program << "  return 0;\n}\n";

  // The shapes that the C text must get right all came up.
  EXPECT_NE(all_text.find("   n[1]= !0;"), std::string::npos);  // the terminal
  EXPECT_NE(all_text.find("= !n["), std::string::npos);         // a complemented root
  EXPECT_NE(all_text.find("&& !n["), std::string::npos);        // a complemented else edge
  EXPECT_NE(all_text.find("  *v_o"), std::string::npos);        // a pointer output
  EXPECT_NE(all_text.find("= v_"), std::string::npos);          // a plain variable

  std::string got;
  compile_and_run("gcc -std=c99", "harness.c", program.str(), got);
  if (::testing::Test::HasFatalFailure()) return;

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

// Woods whose dates were changed without a full dating, or never computed:
// every equation must still be written, each after what it reads. Over the
// inputs a and b, the local t and the output o; t starts at 0 in the
// harness, so an o computed before t reads a stale 0.
struct redated_case {
  const char* name;
  std::function<void(wood_fixture&)> build;  // leaves t and o in the wood
  std::function<int(int, int)> t;
  std::function<int(int, int)> o;
};

// w = !a, t = w & b, o = t | a (o kept): the wire w goes.
void wire_wood(wood_fixture& f, bool dated)
{
  f.eq("w", f.NOT(f.v("a")));
  f.eq("t", f.AND(f.v("w"), f.v("b")));
  f.eq("o", f.OR(f.v("t"), f.v("a")))->setUserType(1);
  if (dated) {
    f.w->compute_dates();
    for (long i : f.w->exp_ids) f.w->exp_table[i]->setW(3);
  }
  std::list<int> kept{1};
  f.w->suppress_wires(kept);
  if (dated) f.w->compute_dates();
}

TEST(CConsumer, RedatedAndUndatedWoodsWriteEveryEquationAfterWhatItReads)
{
  const std::vector<redated_case> cases = {
      {"wires suppressed, never dated", [](wood_fixture& f) { wire_wood(f, false); },
       [](int a, int b) { return !a && b; }, [](int a, int b) { return a || b; }},
      {"wires suppressed, dated, weights 3", [](wood_fixture& f) { wire_wood(f, true); },
       [](int a, int b) { return !a && b; }, [](int a, int b) { return a || b; }},
      {"never dated, reader first",
       [](wood_fixture& f) {
         f.eq("o", f.OR(f.v("t"), f.v("a")));
         f.eq("t", f.NOT(f.v("a")));
       },
       [](int a, int) { return !a; }, [](int, int) { return 1; }},
  };
  std::ostringstream program, expected;
  program << "#include <stdio.h>\n\n";
  for (size_t k = 0; k < cases.size(); k++) {
    SCOPED_TRACE(cases[k].name);
    // the reader first in the last case: o's variable before t's
    wood_fixture f(k == 2 ? std::initializer_list<const char*>{"a", "b", "o", "t"}
                          : std::initializer_list<const char*>{"a", "b", "w", "t", "o"});
    cases[k].build(f);
    ASSERT_EQ(f.w->exp_ids, (std::set<long>{f.idx("t"), f.idx("o")}));

    std::ostringstream c, lustre, blif;
    f.w->Put_c(c, "n", {"o"}, "v_", "");
    f.w->Put_lustre(lustre, "n");
    f.w->Put_blif(blif, "n");
    const std::string l = lustre.str(), b = blif.str();
    ASSERT_NE(l.find("   t="), std::string::npos) << l;
    ASSERT_NE(l.find("   o="), std::string::npos) << l;
    EXPECT_LT(l.find("   t="), l.find("   o=")) << l;
    ASSERT_NE(b.find(" t\n"), std::string::npos) << b;
    ASSERT_NE(b.find(" o\n"), std::string::npos) << b;
    EXPECT_LT(b.find(" t\n"), b.find(" o\n")) << b;

    program << "static void step_" << k << "(int v_a, int v_b, int *v_o)\n{\n  int v_t = 0;\n"
            << "  int n[" << f.m->Bdd_total_size() << "];\n"
            << c.str() << "  printf(\"%d %d\\n\", v_t, *v_o);\n}\n\n";
    for (int point = 0; point < 4; point++) {
      const int a = point & 1, bb = (point >> 1) & 1;
      expected << cases[k].t(a, bb) << " " << cases[k].o(a, bb) << "\n";
    }
  }
  program << "int main(void)\n{\n  int k, o;\n";
  for (size_t k = 0; k < cases.size(); k++)
    program << "  for (k = 0; k < 4; k++) step_" << k << "(k & 1, (k >> 1) & 1, &o);\n";
  program << "  return 0;\n}\n";
  std::string got;
  compile_and_run("gcc -std=c99", "redated.c", program.str(), got);
  if (::testing::Test::HasFatalFailure()) return;
  expect_same_lines(expected.str(), got);
}

}  // namespace

// The Arduino loop body of the same kind of woods, every output an action
// (two-sided or pulsed at random), compiled by g++ with action functions that
// print their names: on every input point the calls, in order, and the locals
// must follow the BDDs. The same bodies, each in a function of one sketch
// whose inputs and actions are extern functions, are compiled for the Uno.
namespace {

using namespace codegen_test;

TEST(InoConsumer, GxxCallsTheActionsTheBddsDecide)
{
  std::ostringstream program, expected, sketch, sketch_loop;
  program << "#include <cstdio>\n\n";
  sketch_loop << "void setup()\n{\n}\n\nvoid loop()\n{\n";
  std::string all_text;
  for (unsigned seed = 1; seed <= kSeeds; seed++) {
    random_wood rw(seed, kInputs, kLocals, kOutputs);
    bddpp_manager* m = rw.f.m;
    std::vector<int> two_sided(static_cast<size_t>(m->var_number), 0);
    for (size_t k = 0; k < rw.outputs.size(); k++)
      two_sided[static_cast<size_t>(rw.f.idx(rw.outputs[k]))] = ((seed + k) % 2 == 0) ? 1 : 0;
    program << "namespace w" << seed << " {\n";
    for (const std::string& o : rw.outputs)
      for (const char* tail : {"", "_true", "_false"})
        program << "static void " << o << tail << "() { std::printf(\" " << o << tail << "\"); }\n";
    program << "static void loop(";
    for (int i = 0; i < kInputs; i++) program << (i ? ", " : "") << "int m_" << rw.inputs[i];
    program << ")\n{\n  int m_" << rw.locals[0];
    for (size_t k = 1; k < rw.locals.size(); k++) program << ", m_" << rw.locals[k];
    program << ";\n  int n[" << m->Bdd_total_size() << "];\n";
    std::ostringstream body;
    rw.f.w->Put_ino_grafcet(body, "n", {rw.outputs.begin(), rw.outputs.end()}, "m_", "",
                            two_sided.data());
    all_text += body.str();
    program << body.str();
    if (seed == 1) {
      for (const std::string& i : rw.inputs) sketch << "extern int " << i << "(void);\n";
      for (const std::string& o : rw.outputs)
        for (const char* tail : {"", "_true", "_false"})
          sketch << "extern void " << o << tail << "(void);\n";
    }
    sketch << "\nstatic void wood_" << seed << "()\n{\n";
    for (const std::string& i : rw.inputs) sketch << "  int m_" << i << " = " << i << "();\n";
    for (const std::string& l : rw.locals) sketch << "  int m_" << l << ";\n";
    sketch << "  int n[" << m->Bdd_total_size() << "];\n\n" << body.str() << "}\n";
    sketch_loop << "  wood_" << seed << "();\n";
    program << "  std::printf(\" |";
    for (size_t k = 0; k < rw.locals.size(); k++) program << " %d";
    program << "\\n\"";
    for (const std::string& l : rw.locals) program << ", m_" << l;
    program << ");\n}\n}\n\n";

    // the calls in earliest order, then the locals
    for (unsigned point = 0; point < (1u << kInputs); point++) {
      const std::vector<int> values = rw.expected(point);
      const std::vector<std::string> defined = rw.defined();
      auto value_of = [&](const std::string& name) {
        for (size_t k = 0; k < defined.size(); k++)
          if (defined[k] == name) return values[k];
        return -1;
      };
      expected << seed << ":";
      for (long i : rw.f.w->earliest_sort()) {
        const std::string name = m->Name_var_by_index(i);
        if (name[0] != 'o') continue;
        const int v = value_of(name);
        if (two_sided[static_cast<size_t>(i)] == 1)
          expected << " " << name << (v == 1 ? "_true" : "_false");
        else if (v == 1)
          expected << " " << name;
      }
      expected << " |";
      for (const std::string& l : rw.locals) expected << " " << value_of(l);
      expected << "\n";
    }
  }
  program << "int main()\n{\n";
  for (unsigned seed = 1; seed <= kSeeds; seed++) {
    program << "  for (unsigned k = 0; k < " << (1u << kInputs) << "u; k++) {\n"
            << "    std::printf(\"" << seed << ":\");\n    w" << seed << "::loop(";
    for (int i = 0; i < kInputs; i++)
      program << (i ? ", " : "") << "(int)((k >> " << i << ") & 1u)";
    program << ");\n  }\n";
  }
  program << "  return 0;\n}\n";

  // the shapes of the action blocks all came up
  EXPECT_NE(all_text.find("  if(!n["), std::string::npos);
  EXPECT_NE(all_text.find("  if(m_"), std::string::npos);
  EXPECT_NE(all_text.find("_false();"), std::string::npos);
  EXPECT_NE(all_text.find("  else\n"), std::string::npos);

  sketch_loop << "}\n";
  expect_uno_compiles({{"woods", sketch.str() + "\n" + sketch_loop.str()}});

  std::string got;
  compile_and_run("g++ -w", "ino_harness.cpp", program.str(), got);
  if (::testing::Test::HasFatalFailure()) return;
  expect_same_lines(expected.str(), got);
}

}  // namespace

// The C# text of the same kind of woods, in a class per wood with a bool[]
// node table and bool fields, compiled by mcs and run by mono: on every input
// point each field must hold what the BDDs give it. Half of the woods use the
// framed form and a deeper indent.
namespace {

using namespace codegen_test;

TEST(CsharpConsumer, McsCompilesAndMonoAgreesWithTheBdds)
{
  std::ostringstream program, expected;
  program << "using System;\n\n";
  std::string all_text;
  for (unsigned seed = 1; seed <= kSeeds; seed++) {
    random_wood rw(seed, kInputs, kLocals, kOutputs);
    const bool framed = seed % 2 == 0;
    const std::string prefix = framed ? "this.f_" : "";
    const std::string field = framed ? "f_" : "";
    program << "class W" << seed << "\n{\n  bool[] node = new bool[" << rw.f.m->Bdd_total_size()
            << "];\n";
    for (const auto* group : {&rw.inputs, &rw.locals, &rw.outputs})
      for (const std::string& n : *group) program << "  public bool " << field << n << ";\n";
    program << "  public void Step()\n  {\n";
    std::ostringstream body;
    if (framed)
      rw.f.w->Put_csharp(body, "node", prefix, "", 4);
    else
      rw.f.w->Put_csharp(body, "node");
    all_text += body.str();
    program << body.str() << "  }\n\n  public void Run()\n  {\n"
            << "    for (int k = 0; k < " << (1u << kInputs) << "; k++) {\n";
    for (int i = 0; i < kInputs; i++)
      program << "      " << field << rw.inputs[i] << " = ((k >> " << i << ") & 1) == 1;\n";
    program << "      Step();\n      Console.WriteLine(\"" << seed << ":\"";
    for (const std::string& d : rw.defined())
      program << " + \" \" + (" << field << d << " ? \"1\" : \"0\")";
    program << ");\n    }\n  }\n}\n\n";
    for (unsigned point = 0; point < (1u << kInputs); point++) {
      expected << seed << ":";
      for (int v : rw.expected(point)) expected << " " << v;
      expected << "\n";
    }
  }
  program << "static class Harness\n{\n  static void Main()\n  {\n";
  for (unsigned seed = 1; seed <= kSeeds; seed++) program << "    new W" << seed << "().Run();\n";
  program << "  }\n}\n";

  EXPECT_NE(all_text.find("  node[1]= !false;"), std::string::npos);
  EXPECT_NE(all_text.find("    node[1]= !false;"), std::string::npos);
  EXPECT_NE(all_text.find("= !node["), std::string::npos);
  EXPECT_NE(all_text.find("= this.f_"), std::string::npos);

  const std::string source = scratch_path("Harness.cs");
  const std::string binary = scratch_path("Harness.exe");
  write_file(source, program.str());
  int status = 0;
  const std::string compiler =
      run_command("mcs -nowarn:414,169 -out:'" + binary + "' '" + source + "' 2>&1", status);
  ASSERT_EQ(status, 0) << compiler;
  const std::string got = run_command("mono '" + binary + "'", status);
  ASSERT_EQ(status, 0) << got;
  std::remove(source.c_str());
  std::remove(binary.c_str());
  expect_same_lines(expected.str(), got);
}

}  // namespace

// The woods of the name circuits (tests/data/names) written alone by Put_c,
// Put_csharp (plain and framed) and Put_systemc: every variable declared
// under the name that the writer's rule gives it (codegen::manager_naming),
// the registers and inputs set to 200 random points, and every equation
// must take the value that the automaton's own evaluation gives it.
namespace {

using namespace automaton_test;
using codegen_test::build_and_run;

struct alone_circuit {
  std::string name;
  std::unique_ptr<b_automaton> a;
  std::vector<long> free, defined;  // variable indexes: registers and inputs; equations
  std::vector<std::vector<int>> points;
};

std::vector<alone_circuit> alone_circuits()
{
  std::vector<alone_circuit> all;
  unsigned seed = 3;
  for (const std::string& n : name_circuits()) {
    std::string messages;
    alone_circuit c{n, read_blif(circuit_path(n), messages), {}, {}, {}};
    EXPECT_NE(c.a, nullptr) << n << ": " << messages;
    if (c.a == nullptr) continue;
    for (int i = 0; i < c.a->nb_state_vars(); i++)
      c.free.push_back(c.a->ident_associe(c.a->nom_state_var(i)));
    for (int i = 0; i < c.a->nb_inputs(); i++)
      c.free.push_back(c.a->ident_associe(c.a->nom_input(i)));
    for (long i = 0; i < c.a->wood->nb_bdd_vars; i++)
      if (c.a->wood->exp_table[i] != nullptr) c.defined.push_back(i);
    c.points = input_sequence(200, static_cast<int>(c.free.size()), seed++);
    all.push_back(std::move(c));
  }
  return all;
}

// One line per point: the name, then the value of every equation.
std::string alone_expected(alone_circuit& c)
{
  const int n = c.a->manager_associe()->var_number;
  std::ostringstream os;
  for (const auto& point : c.points) {
    std::vector<int> current(static_cast<size_t>(n) + 1, 2), next(current);
    for (size_t f = 0; f < c.free.size(); f++) current[static_cast<size_t>(c.free[f])] = point[f];
    EXPECT_EQ(c.a->evaluation_etat_suivant(current.data(), 0, next.data()), 1);
    os << c.name << ":";
    for (long d : c.defined) os << " " << next[static_cast<size_t>(d)];
    os << "\n";
  }
  return os.str();
}

// How one writer's text is framed into a program of its language.
struct alone_language {
  const char* label;
  c_language language;
  const char* prefix;  // the variable prefix handed to the writer
  void (*write)(Bddexpressionwood const& w, std::ostream& os, const char* prefix);
  const char* file;
  const char* build;
  const char* run;
  bool node_table;  // the text reads and writes the node table n
};

const alone_language kAloneLanguages[] = {
    {"c", c_language::c, "",
     [](Bddexpressionwood const& w, std::ostream& os, const char*) { w.Put_c(os, "n", {}); },
     "alone.c", "gcc -fsyntax-only alone.c && gcc -std=c99 -o run alone.c", "./run", true},
    {"csharp", c_language::csharp, "",
     [](Bddexpressionwood const& w, std::ostream& os, const char*) { w.Put_csharp(os, "n"); },
     "Alone.cs", "mcs -nologo -nowarn:414,169 -out:run.exe Alone.cs", "mono run.exe", true},
    {"csharp_framed", c_language::csharp, "this.f_",
     [](Bddexpressionwood const& w, std::ostream& os, const char* prefix) {
       w.Put_csharp(os, "n", prefix, "", 4);
     },
     "Alone.cs", "mcs -nologo -nowarn:414,169 -out:run.exe Alone.cs", "mono run.exe", true},
    {"systemc", c_language::systemc, "",
     [](Bddexpressionwood const& w, std::ostream& os, const char*) { w.Put_systemc(os, 0); },
     "alone.cpp", "g++ -fsyntax-only alone.cpp && g++ -std=c++17 -o run alone.cpp", "./run", false},
};

// The program: per circuit a function over local variables (in C# a class
// over fields), each declared under the writer's name for it, that runs the
// writer's text on every point.
std::string alone_program(const alone_language& l, std::vector<alone_circuit>& all)
{
  const bool csharp = l.language == c_language::csharp;
  std::ostringstream os;
  os << (csharp ? "using System;\n\n" : "#include <stdio.h>\n\n");
  for (size_t k = 0; k < all.size(); k++) {
    alone_circuit& c = all[k];
    bddpp_manager* m = c.a->manager_associe();
    const std::set<std::string> own =
        l.node_table ? std::set<std::string>{"n"} : std::set<std::string>{};
    const codegen::c_naming naming = codegen::manager_naming(m, l.language, own, l.prefix);
    // A framed name is this.f_x: its field is f_x.
    auto declared = [&](long i) {
      const std::string v = naming(m->Name_var_by_index(i));
      return v.compare(0, 5, "this.") == 0 ? v.substr(5) : v;
    };
    std::ostringstream body;
    l.write(*c.a->wood, body, l.prefix);
    if (csharp) {
      os << "class W" << k << "\n{\n  bool[] n = new bool[" << m->Bdd_total_size() << "];\n";
      for (long i = 0; i < m->var_number; i++) os << "  bool " << declared(i) << ";\n";
      os << "  void Step()\n  {\n" << body.str() << "  }\n\n  public void Run()\n  {\n";
      os << "    int[,] points = {\n";
      for (const auto& point : c.points) {
        os << "      {";
        for (int v : point) os << v << ",";
        os << "},\n";
      }
      os << "    };\n";
    } else {
      os << "static void run_" << k << "(void)\n{\n";
      os << c_input_table("points", c.points, static_cast<int>(c.free.size()));
      for (long i = 0; i < m->var_number; i++) os << "  int " << declared(i) << ";\n";
      if (l.node_table) os << "  int n[" << m->Bdd_total_size() << "];\n";
    }
    os << "  for (int k = 0; k < " << c.points.size() << "; k++) {\n";
    for (size_t f = 0; f < c.free.size(); f++)
      os << "    " << declared(c.free[f])
         << (csharp ? " = points[k, " + std::to_string(f) + "] != 0;\n"
                    : " = points[k][" + std::to_string(f) + "];\n");
    if (csharp) {
      os << "    Step();\n    Console.WriteLine(\"" << c.name << ":\"";
      for (long d : c.defined) os << " + \" \" + (" << declared(d) << " ? \"1\" : \"0\")";
      os << ");\n  }\n  }\n}\n\n";
    } else {
      os << body.str() << "    printf(\"" << c.name << ":";
      for (size_t d = 0; d < c.defined.size(); d++) os << " %d";
      os << "\\n\"";
      for (long d : c.defined) os << ", " << declared(d) << " != 0";
      os << ");\n  }\n}\n\n";
    }
  }
  if (csharp) {
    os << "static class Harness\n{\n  static void Main()\n  {\n";
    for (size_t k = 0; k < all.size(); k++) os << "    new W" << k << "().Run();\n";
    os << "  }\n}\n";
  } else {
    os << "int main(void)\n{\n";
    for (size_t k = 0; k < all.size(); k++) os << "  run_" << k << "();\n";
    os << "  return 0;\n}\n";
  }
  return os.str();
}

class WoodAloneConsumer : public ::testing::TestWithParam<alone_language> {};

TEST_P(WoodAloneConsumer, NameCircuitsComputeLikeTheAutomaton)
{
  std::vector<alone_circuit> all = alone_circuits();
  ASSERT_EQ(all.size(), name_circuits().size());
  std::string expected;
  for (alone_circuit& c : all) expected += alone_expected(c);
  const alone_language& l = GetParam();
  const codegen_test::program_result r = build_and_run(
      std::string("alone_") + l.label, {{l.file, alone_program(l, all)}}, l.build, l.run);
  ASSERT_TRUE(r.ok) << r.output;
  codegen_test::expect_same_lines(expected, r.output);
}

INSTANTIATE_TEST_SUITE_P(Writers, WoodAloneConsumer, ::testing::ValuesIn(kAloneLanguages),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
