// Shared by the code generation tests: a wood over named variables, random
// woods of small functions with the values the BDDs give them, scratch files
// and external commands.
#ifndef TRELLEX_TESTS_CODEGEN_SUPPORT_H
#define TRELLEX_TESTS_CODEGEN_SUPPORT_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bdd/bddpp.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"
#include "tests/expression/expression_support.h"
#include "util/sanitizer.h"

namespace codegen_test {

// The expression tests' wood over named variables.
using ::wood_fixture;

// Equations y := f outside the wood's table, in each shape that the
// equation writers tell apart. Variables a, b, c, y, z have the global ids
// 2 to 6; a and b, made first, is node 7.
enum class shape {
  no_wood,
  no_variable,
  no_function,
  one,
  zero,
  variable,
  negated_variable,
  a_and_b,
  not_a_and_b
};

struct shape_fixture : wood_fixture {
  shape_fixture() : wood_fixture({"a", "b", "c", "y", "z"}) {}

  // The equation of shape s; its dependences are the function's support
  // (or {a} for a black box), its early date 2, the late date of y 3.
  std::unique_ptr<Bddexpression> make(shape s)
  {
    const bdd ab = AND(v("a"), v("b"));
    std::unique_ptr<Bddexpression> e(new Bddexpression(s == shape::no_wood ? nullptr : w));
    e->name = "y";
    e->earlydate = 2;
    w->latedates[idx("y")] = 3;
    if (s != shape::no_variable) e->bddvar = v("y");
    switch (s) {
      case shape::no_wood:
      case shape::no_variable:
      case shape::a_and_b:
        e->bddexp = ab;
        break;
      case shape::no_function:
        e->var_dependances = {idx("a")};
        return e;
      case shape::one:
        e->bddexp = m->Bdd_one();
        break;
      case shape::zero:
        e->bddexp = m->Bdd_zero();
        break;
      case shape::variable:
        e->bddexp = v("a");
        break;
      case shape::negated_variable:
        e->bddexp = NOT(v("a"));
        break;
      case shape::not_a_and_b:
        e->bddexp = NOT(ab);
        break;
    }
    e->abstraction = 0;
    e->var_dependances = m->set_of_index_depend_on(e->bddexp);
    return e;
  }
};

inline const char* shape_name(shape s)
{
  switch (s) {
    case shape::no_wood:
      return "no_wood";
    case shape::no_variable:
      return "no_variable";
    case shape::no_function:
      return "no_function";
    case shape::one:
      return "one";
    case shape::zero:
      return "zero";
    case shape::variable:
      return "variable";
    case shape::negated_variable:
      return "negated_variable";
    case shape::a_and_b:
      return "a_and_b";
    case shape::not_a_and_b:
      return "not_a_and_b";
  }
  return "?";
}

// A wood whose earliest order is not its index order and whose equations
// share nodes. Variables p q a b c r (global ids 2 to 7); equations
//   q = b and c            (node 8 over c's node 6; early date 1)
//   r = not a              (a's node 4; early date 1)
//   p = q ? (b and c) : a  (node 9 over nodes 8 and 4; early date 2)
// so the earliest order is q, r, p.
struct shared_wood : wood_fixture {
  shared_wood() : wood_fixture({"p", "q", "a", "b", "c", "r"})
  {
    const bdd bc = AND(v("b"), v("c"));
    eq("q", bc);
    eq("r", NOT(v("a")));
    int link = 1;
    bdd_node* n = m->Find_or_create_bdd_node(idx("q"), 1, 1, bc.node_ptr, v("a").node_ptr, link);
    eq("p", bdd(m, link, n));
    w->compute_dates();
  }
};

// The names i0.., l0.. or o0.. of n variables.
inline std::vector<std::string> numbered(const char* letter, int n)
{
  std::vector<std::string> names;
  for (int i = 0; i < n; i++) names.push_back(letter + std::to_string(i));
  return names;
}

// A wood of random small functions: inputs (i0.. unless named), locals (l0..)
// over the inputs and the locals before them, outputs (o0..) over inputs and
// locals. Every shape the writers tell apart comes up: constants, plain and
// negated variables, complemented roots, nodes shared between equations.
struct random_wood {
  wood_fixture f;
  std::vector<std::string> inputs, locals, outputs;

  random_wood(unsigned seed, int n_inputs, int n_locals, int n_outputs)
      : random_wood(seed, numbered("i", n_inputs), numbered("l", n_locals),
                    numbered("o", n_outputs))
  {
  }

  random_wood(unsigned seed, std::vector<std::string> in, std::vector<std::string> loc,
              std::vector<std::string> out)
      : f({}), inputs(std::move(in)), locals(std::move(loc)), outputs(std::move(out))
  {
    std::mt19937 rng(seed);
    for (auto* group : {&inputs, &locals, &outputs})
      for (const std::string& n : *group) f.w->New_var_last(n);
    std::vector<std::string> readable = inputs;
    for (const std::string& l : locals) {
      f.eq(l, random_function(rng, readable));
      readable.push_back(l);
    }
    for (const std::string& o : outputs) f.eq(o, random_function(rng, readable));
    f.w->compute_dates();
  }

  // One of the special shapes now and then, else a random truth table over
  // up to four of the readable variables, negated half of the time.
  bdd random_function(std::mt19937& rng, const std::vector<std::string>& readable)
  {
    bddpp_manager* m = f.m;
    const int shape = static_cast<int>(rng() % 10);
    const bdd some = f.v(readable[rng() % readable.size()]);
    switch (shape) {
      case 0:
        return (rng() & 1) ? m->Bdd_one() : m->Bdd_zero();
      case 1:
        return some;
      case 2:
        return m->Bdd_not(some);
      default:
        break;
    }
    std::vector<bdd> vars;
    for (int k = 0; k < 4; k++) vars.push_back(f.v(readable[rng() % readable.size()]));
    const unsigned table = static_cast<unsigned>(rng() & 0xffff);
    bdd g = m->Bdd_zero();
    for (int point = 0; point < 16; point++)
      if ((table >> point) & 1u) g = m->Bdd_or(g, m->Minterm(point, 4, vars.data()));
    return (rng() & 1) ? m->Bdd_not(g) : g;
  }

  // Every defined variable, in the order locals then outputs.
  std::vector<std::string> defined() const
  {
    std::vector<std::string> all = locals;
    all.insert(all.end(), outputs.begin(), outputs.end());
    return all;
  }

  // The values the BDDs give every defined variable under input point
  // `bits` (bit k for input k), equations taken in earliest order.
  std::vector<int> expected(unsigned bits)
  {
    std::vector<int> values(static_cast<size_t>(f.m->var_number) + 1, 2);
    for (size_t k = 0; k < inputs.size(); k++)
      values[static_cast<size_t>(f.idx(inputs[k]))] = static_cast<int>((bits >> k) & 1u);
    for (long i : f.w->earliest_sort()) {
      Bddexpression* e = f.w->exp_table[i];
      values[static_cast<size_t>(i)] = f.m->Bdd_eval_for_literal(e->bddexp, values.data());
    }
    std::vector<int> out;
    for (const std::string& d : defined()) out.push_back(values[static_cast<size_t>(f.idx(d))]);
    return out;
  }
};

// Scratch files named per process: ctest runs the cases in parallel.
inline std::string scratch_path(const std::string& name)
{
  return ::testing::TempDir() + "codegen_" + std::to_string(getpid()) + "_" + name;
}

inline void write_file(const std::string& path, const std::string& text)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Runs a command of the test's own making; its standard output, and its
// exit status in status.
inline std::string run_command(const std::string& command, int& status)
{
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) {
    status = -1;
    return out;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  status = pclose(p);
  return out;
}

// Compiles a harness with `compiler` (a command such as "g++ -w"), runs it
// and gives its standard output; the scratch files go afterwards. A failed
// compilation or run is a fatal failure of the caller's test.
inline void compile_and_run(const std::string& compiler, const std::string& name,
                            const std::string& text, std::string& output)
{
  const std::string source = scratch_path(name);
  const std::string binary = scratch_path(name.substr(0, name.rfind('.')));
  write_file(source, text);
  int status = 0;
  const std::string messages =
      run_command(compiler + " -o '" + binary + "' '" + source + "' 2>&1", status);
  std::remove(source.c_str());
  ASSERT_EQ(status, 0) << messages;
  output = run_command("'" + binary + "'", status);
  std::remove(binary.c_str());
  ASSERT_EQ(status, 0);
}

// A program of the test's own making: its files are written into a fresh
// scratch folder, `build` and then `run` (shell lines) are run there, and
// the folder goes. ok when both ended with status 0; output is what the run
// wrote, or the build's messages when the build failed. A tool that is
// missing fails the build: the checks never skip it.
struct program_result {
  bool ok;
  std::string output;
};

inline program_result build_and_run(const std::string& folder,
                                    const std::vector<std::pair<std::string, std::string>>& files,
                                    const std::string& build, const std::string& run)
{
  const std::string dir = scratch_path(folder);
  int status = 0;
  run_command("rm -rf '" + dir + "' && mkdir -p '" + dir + "'", status);
  for (const auto& file : files) write_file(dir + "/" + file.first, file.second);
  program_result result{false, run_command("cd '" + dir + "' && (" + build + ") 2>&1", status)};
  if (status == 0) {
    result.output = run_command("cd '" + dir + "' && " + run, status);
    result.ok = status == 0;
  }
  if (status != 0) result.output += "\n(exit status " + std::to_string(status) + ")";
  run_command("rm -rf '" + dir + "'", status);
  return result;
}

// True in the sanitizer build, where the consumer checks run on fewer of the
// public circuits: the tools take the same time in both builds.
constexpr bool kUnderSanitizer = TRELLEX_ADDRESS_SANITIZER != 0;

// The first line where a program's output leaves the expected text.
inline void expect_same_lines(const std::string& expected, const std::string& got)
{
  std::istringstream want(expected), have(got);
  std::string w, h;
  int line = 0;
  while (std::getline(want, w)) {
    line++;
    ASSERT_TRUE(static_cast<bool>(std::getline(have, h))) << "output ends before line " << line;
    ASSERT_EQ(h, w) << "line " << line;
  }
  EXPECT_FALSE(static_cast<bool>(std::getline(have, h))) << "extra output: " << h;
}

}  // namespace codegen_test

#endif
