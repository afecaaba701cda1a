// The automaton dump and the KPT stub.
#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "automaton/b_autom_dec.h"
#include "automaton/b_automaton.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"

namespace {

using names = std::list<std::string>;

// Renders the automaton through its stream operator, so each test compares the whole dump as one
// string.
std::string dump(b_automaton& a)
{
  std::ostringstream os;
  os << a;
  return os.str();
}

TEST(AutomatonDump, EmptyAutomatonIsTheInitialLineAndAnEmptyLine)
{
  names none;
  b_autom_dec dec(none, none, none, none, none);
  // With no groups, no initial values and default BDDs for the assertion and invariant, only the
  // "initial" header and the blank line after it are printed; no section header appears for an
  // empty group.
  b_automaton a(&dec, nullptr, bdd(), bdd());
  EXPECT_EQ(dump(a), "initial \n\n");
}

// Every section; an initial value 2 written as it is; the assertion's
// negative literal after " and " has two blanks before "not", the
// equations' one.
TEST(AutomatonDump, EverySectionInOrder)
{
  names states{"s0", "s1"}, next{"n0", "n1"}, in{"i"}, out{"o"}, loc{"l"};
  b_autom_dec dec(states, next, in, out, loc);
  bddpp_manager* m = dec.manager_associe();
  Bddexpressionwood* w = dec.wood_associee();
  auto v = [&](const char* name) { return dec.bdd_ident_associe(name); };
  // registered in an order other than the index order
  new Bddexpression("l", w, v("l"), m->Bdd_and(v("i"), v("s1")), 0, 0);
  new Bddexpression("o", w, v("o"), m->Bdd_and(v("s0"), m->Bdd_not(v("s1"))), 0, 0);
  new Bddexpression("n1", w, v("n1"), m->Bdd_not(v("s0")), 0, 0);
  new Bddexpression("n0", w, v("n0"), v("l"), 0, 0);
  // Each variable slot starts at 2 and only slot 0 is set to 1, so the dump shows s0' = 1 and s1'
  // = 2: the value 2 is written as it is.
  std::vector<int> init(static_cast<size_t>(m->var_number), 2);
  init[0] = 1;
  // no handle of the manager may outlive the automaton, which deletes it
  b_automaton a(&dec, init.data(), m->Bdd_and(v("i"), m->Bdd_not(v("l"))),
                m->Bdd_or(v("s0"), v("s1")));
  // The definitions come out n0, n1, o, l even though l was registered first, and each next-state
  // variable is paired with its register and initial value in the state line.
  EXPECT_EQ(dump(a),
            "state s0:n0:1, s1:n1:2;\n\n"
            "inputs i;\n\n"
            "outputs o;\n\n"
            "locals l;\n\n"
            "initial \n"
            "s0' = 1\n"
            "s1' = 2\n"
            "\n"
            "definitions\n"
            "n0 = l;\n"
            "n1 = not s0;\n"
            "o = s0 and not s1;\n"
            "l = s1 and i;\n"
            "\n"
            "assertion i and  not l;\n\n"
            "invariant s0 or s1;\n\n");
}

TEST(AutomatonDump, GroupsAreListedWithCommas)
{
  names states{"s"}, next{"t"}, in{"a", "b", "c"}, out{"x", "y"}, none;
  b_autom_dec dec(states, next, in, out, none);
  // One initial value for the single register s gives "s:t:0" in the state line and "s' = 0" under
  // initial.
  std::vector<int> init{0};
  b_automaton a(&dec, init.data(), bdd(), bdd());
  EXPECT_EQ(dump(a),
            "state s:t:0;\n\n"
            "inputs a, b, c;\n\n"
            "outputs x, y;\n\n"
            "initial \n"
            "s' = 0\n"
            "\n");
}

// A black box has no function: its definition stands in its place.
TEST(AutomatonDump, BlackBoxesShowTheirDefinition)
{
  names none, out{"x", "y"};
  b_autom_dec dec(none, none, none, out, none);
  Bddexpressionwood* w = dec.wood_associee();
  bddpp_manager* m = dec.manager_associe();
  // The empty BDD together with the name "adder" makes x a black box, which prints as "adder()" in
  // place of a formula.
  new Bddexpression("x", w, dec.bdd_ident_associe("x"), bdd(), "adder", 0, 0, 0);
  // A constant-true function prints as "1".
  new Bddexpression("y", w, dec.bdd_ident_associe("y"), m->Bdd_one(), 0, 0);
  b_automaton a(&dec, nullptr, bdd(), bdd());
  EXPECT_EQ(dump(a),
            "outputs x, y;\n\n"
            "initial \n\n"
            "definitions\n"
            "x = adder();\n"
            "y = 1;\n"
            "\n");
}

TEST(AutomatonKpt, WritesOnlyANoticeOnStandardError)
{
  names none;
  b_autom_dec dec(none, none, none, none, none);
  b_automaton a(&dec, nullptr, bdd(), bdd());
  std::ostringstream os;
  ::testing::internal::CaptureStderr();
  // Neither the stream nor the numeric and string arguments get any text.
  a.KPT_put(os, 3, "m");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "to do !\n");
  EXPECT_EQ(os.str(), "");
}

}  // namespace
