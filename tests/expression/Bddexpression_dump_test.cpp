// One-line and tree texts of an equation, and the per-variable level line.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "expression/Bddexpressionwood.h"
#include "expression_support.h"

namespace {

// a (0), b (1), then the defined variables.
struct dump_wood : wood_fixture {
  dump_wood() : wood_fixture({"a", "b", "c", "f", "k", "x"}) {}
  // Makes `name` an abstraction defined by the text `def`, with a fan-in of index 0 alone (the
  // variable a); its one-line text shows the definition followed by "()".
  Bddexpression* abstraction(const char* name, const char* def)
  {
    std::set<long> deps{0};
    return new Bddexpression(m->Id_var_by_name(name), w, deps, std::string(def), 0, 0);
  }
};

// Each case builds one equation in its own fresh wood and compares debug_in_string with the line
// "<name> variable = function  weight: w usertype: u".
TEST(EquationText, OneLineTexts)
{
  struct text_case {
    const char* why;
    std::function<Bddexpression*(dump_wood&)> make;
    const char* text;
  };
  const text_case cases[] = {
      {"ordinary", [](dump_wood& f) { return f.eq("c", f.AND(f.v("a"), f.NOT(f.v("b")))); },
       "<c> c = a * !b  weight: 1 usertype: 0"},
      {"disjunction", [](dump_wood& f) { return f.eq("c", f.OR(f.v("a"), f.v("b"))); },
       "<c> c = a + b  weight: 1 usertype: 0"},
      {"abstraction", [](dump_wood& f) { return f.abstraction("f", "g"); },
       "<f> f = g()  weight: 1 usertype: 0"},
      {"constant 0", [](dump_wood& f) { return f.eq("k", f.m->Bdd_zero()); },
       "<k> k = 0  weight: 1 usertype: 0"},
      {"constant 1", [](dump_wood& f) { return f.eq("k", f.m->Bdd_one()); },
       "<k> k = 1  weight: 1 usertype: 0"},
      {"negative weight and usertype, 32 bits unsigned",
       [](dump_wood& f) {
         Bddexpression* e = f.eq("x", f.v("a"));
         // The expected text shows weight and usertype printed as 32-bit unsigned: -1 becomes 2^32
         // - 1 = 4294967295, and -2 becomes 4294967294.
         e->w = -1;
         e->usertype = -2;
         return e;
       },
       "<x> x = a  weight: 4294967295 usertype: 4294967294"},
      {"equation name differs from its variable",
       [](dump_wood& f) { return new Bddexpression("sig", f.w, f.v("x"), f.v("b"), 0, 0, 1); },
       "<sig> x = b  weight: 1 usertype: 1"},
      {"abstraction flag over a function",
       [](dump_wood& f) {
         Bddexpression* e = f.eq("x", f.v("a"));
         // With the flag set over a real function, the text prints the function and then a warning
         // naming expdef.
         e->abstraction = 1;
         e->expdef = "g";
         return e;
       },
       "<x> x = awarning ABSTRACTION by g()!  weight: 1 usertype: 0"},
      {"no right member",
       [](dump_wood& f) {
         Bddexpression* e = f.eq("x", f.v("a"));
         // An empty bdd as right member is printed as "--".
         e->bddexp = bdd();
         return e;
       },
       "<x> x = --  weight: 1 usertype: 0"},
      {"no left member",
       [](dump_wood& f) {
         Bddexpression* e = f.eq("x", f.v("a"));
         // An empty bdd as left member is printed as "-" in place of the variable's name.
         e->bddvar = bdd();
         return e;
       },
       "<x> - = a  weight: 1 usertype: 0"},
  };
  // A new fixture per case keeps equations made by earlier cases out of the wood.
  for (const text_case& k : cases) {
    dump_wood f;
    Bddexpression* e = k.make(f);
    EXPECT_EQ(e->debug_in_string(), k.text) << k.why;
  }
}

TEST(EquationText, WithoutWoodOrManager)
{
  // A default-built equation prints as an abstraction; with no wood neither weight nor usertype is
  // printed, and clearing abstraction leaves only "<f> ".
  Bddexpression loose;
  loose.name = "f";
  loose.expdef = "g";
  EXPECT_EQ(loose.debug_in_string(), "<f> - = g()");
  loose.abstraction = 0;
  EXPECT_EQ(loose.debug_in_string(), "<f> ");

  // A wood with a null manager still gives weight and usertype, but a right member that is no
  // abstraction prints as "--".
  Bddexpressionwood bare(static_cast<bddpp_manager*>(nullptr));
  Bddexpression unmanaged(&bare);
  unmanaged.name = "f";
  unmanaged.expdef = "g";
  unmanaged.w = 3;
  EXPECT_EQ(unmanaged.debug_in_string(), "<f> - = g()  weight: 3 usertype: 0");
  unmanaged.abstraction = 0;
  EXPECT_EQ(unmanaged.debug_in_string(), "<f> - = --  weight: 3 usertype: 0");
}

TEST(EquationTree, LeftMemberThenTheIfElseTree)
{
  dump_wood f;
  Bddexpression* c = f.eq("c", f.AND(f.v("a"), f.NOT(f.v("b"))));
  std::ostringstream tree;
  // The tree text is the left member followed by "=", then the if/else tree of the function, with
  // node numbers and variable indices.
  c->put_tree(tree);
  // a.!b is the complement of the node ite(a, b, 1): then edges are regular
  EXPECT_EQ(tree.str(),
            "c=\n"
            "not(\n"
            "     if a (node: 0,index: 0)\n"
            "       b (node: 1,index: 1)\n"
            "     else (not a)\n"
            "       1 (node: 2,index: -1)\n"
            "   )\n");

  // nothing without a wood, a manager or either member
  Bddexpression* box = f.abstraction("f", "g");
  Bddexpression loose;
  loose.abstraction = 0;
  loose.bddexp = f.v("a");
  Bddexpressionwood bare(static_cast<bddpp_manager*>(nullptr));
  Bddexpression unmanaged(&bare);
  unmanaged.abstraction = 0;
  unmanaged.bddexp = f.v("a");
  Bddexpression* unnamed = f.eq("x", f.v("a"));
  unnamed->bddvar = bdd();
  // Each of these four, whether abstraction, wood-less, manager-less or without a left member,
  // must write nothing at all.
  for (Bddexpression* e : {box, &loose, &unmanaged, unnamed}) {
    std::ostringstream none;
    e->put_tree(none);
    EXPECT_EQ(none.str(), "") << e->name;
  }
}

TEST(LevelLine, NameColonValueAndABlankPerVariable)
{
  wood_fixture f({"x", "y", "z"});
  // The values line up with x, y and z in index order; n says how many of them are printed.
  long values[] = {3, 0, -4};
  struct level_case {
    long n;
    const char* line;
  };
  for (level_case k :
       {level_case{2, "x:3 y:0 \n"}, level_case{3, "x:3 y:0 z:-4 \n"}, level_case{0, "\n"}}) {
    testing::internal::CaptureStdout();
    // affiche_level writes to standard output, so the line is captured; with n 0 only the newline
    // appears.
    affiche_level(k.n, f.m, values);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), k.line) << k.n;
  }
}

}  // namespace
