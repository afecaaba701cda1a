// LaTeX formulas of one equation in every shape, the filtering of "_", and
// the itemized list of a wood.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/codegen/codegen_support.h"

namespace {

using namespace codegen_test;

TEST(EquationLatex, FormulaOfEveryShape)
{
  const struct {
    shape s;
    const char* text;  // method 0
  } cases[] = {
      {shape::no_wood, ""},
      {shape::no_variable, ""},
      {shape::no_function, ""},
      {shape::one, "$y = 1$"},
      {shape::zero, "$y = 0$"},
      {shape::variable, "$y = a$"},
      {shape::negated_variable, "$y = \\overline{a}$"},
      {shape::a_and_b, "$y = a.b$"},
      {shape::not_a_and_b, "$y = a.\\overline{b} + \\overline{a}$"},
  };
  for (auto& c : cases) {
    shape_fixture f;
    auto e = f.make(c.s);
    std::ostringstream os;
    e->put_latex(os, 0);
    EXPECT_EQ(os.str(), c.text) << shape_name(c.s);
  }
}

// Underscores are escaped on both sides of the formula; the other writers of
// sums of products keep names as they are.
TEST(WoodLatex, ItemizedListWithNamesFiltered)
{
  wood_fixture f({"in_a", "b", "out_x", "y"});
  f.eq("out_x", f.AND(f.v("in_a"), f.NOT(f.v("b"))));
  f.eq("y", f.v("out_x"));
  f.w->compute_dates();
  std::ostringstream latex, systemc, esterel;
  f.w->Put_latex(latex, 0);
  EXPECT_EQ(latex.str(),
            "\\begin{itemize}\n"
            "\\item $out\\_x = in\\_a.\\overline{b}$\n"
            "\\item $y = out\\_x$\n"
            "\\end{itemize}\n");
  f.w->Put_systemc(systemc, 0);
  EXPECT_EQ(systemc.str(), "    out_x = in_a && ! b;\n    y = out_x;\n");
  f.w->Put_esterel(esterel, 0);
  EXPECT_NE(esterel.str().find("  present [in_a and not b] then\n    emit out_x\n"),
            std::string::npos);

  wood_fixture empty({"a"});
  std::ostringstream frame;
  empty.w->Put_latex(frame, 0);
  EXPECT_EQ(frame.str(), "\\begin{itemize}\n\\end{itemize}\n");
}

}  // namespace
