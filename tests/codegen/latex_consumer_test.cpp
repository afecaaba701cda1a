// The LaTeX list of a wood whose names hold underscores, compiled by pdflatex
// inside a minimal article. A name with two underscores is a double subscript
// unless filtered: the same list with its names left raw must fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/codegen/codegen_support.h"

namespace {

using namespace codegen_test;

// pdflatex's exit status on the article around `list`.
int compile_article(const std::string& name, const std::string& list, std::string& log)
{
  const std::string dir = scratch_path("latex_" + name);
  int status = 0;
  run_command("mkdir -p '" + dir + "'", status);
  write_file(dir + "/article.tex",
             "\\documentclass{article}\n\\begin{document}\n"
             "\\section{Equations}\n" +
                 list + "\\end{document}\n");
  log = run_command("cd '" + dir +
                        "' && pdflatex -interaction=nonstopmode -halt-on-error article.tex "
                        "</dev/null 2>&1",
                    status);
  const bool has_pdf = std::ifstream(dir + "/article.pdf").good();
  int removed = 0;
  run_command("rm -rf '" + dir + "'", removed);
  return status == 0 && has_pdf ? 0 : (status == 0 ? -1 : status);
}

TEST(LatexConsumer, PdflatexCompilesTheList)
{
  wood_fixture f({"in_a", "in_b_c", "loc_1", "out_x_y", "z"});
  f.eq("loc_1", f.OR(f.v("in_a"), f.NOT(f.v("in_b_c"))));
  f.eq("out_x_y", f.AND(f.NOT(f.v("loc_1")), f.v("in_b_c")));
  f.eq("z", f.m->Bdd_zero());
  f.w->compute_dates();
  std::ostringstream list;
  f.w->Put_latex(list, 0);
  ASSERT_NE(list.str().find("out\\_x\\_y"), std::string::npos) << list.str();

  std::string log;
  EXPECT_EQ(compile_article("filtered", list.str(), log), 0) << log;

  std::string raw = list.str();
  for (std::size_t at = raw.find("\\_"); at != std::string::npos; at = raw.find("\\_", at))
    raw.erase(at, 1);
  EXPECT_NE(compile_article("raw", raw, log), 0) << raw;
}

}  // namespace
