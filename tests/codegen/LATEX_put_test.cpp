// The LaTeX document of an automaton.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "tests/codegen/automaton_support.h"

namespace {

using namespace automaton_test;

// Renders the document into a string; name is what appears after "module:" in the title.
std::string latex_put(b_automaton& a, const std::string& name = "m")
{
  std::ostringstream os;
  a.LATEX_put(os, 0, name);
  return os.str();
}

TEST(LatexPut, SmallAutomaton)
{
  auto a = small_automaton();
  EXPECT_EQ(latex_put(*a),
            "\\documentclass[11pt,a4paper]{article}\n"
            "\\usepackage[francais]{babel}\n"
            "\\usepackage{epsfig}\n"
            "\\usepackage{float}\n"
            "\\usepackage{amsmath}\n"
            "\\usepackage{amssymb}\n"
            "\\usepackage{times}\n"
            "\\setlength{\\textheight}{23.5cm}\n"
            "\\setlength{\\hoffset}{-2cm}\n"
            "\\setlength{\\oddsidemargin}{1cm}\n"
            "\\setlength{\\voffset}{-1cm}\n"
            "\\setlength{\\textwidth}{17cm}\n"
            "\n"
            "\\pagestyle{empty}\n"
            "\n"
            "\\begin{document}\n"
            "{\\bf \\noindent Ostralind}\\\n"
            "\\vspace{1cm}\n"
            "\\begin{center}\n"
            "{\\huge module: m}\n"
            "\\end{center}\n"
            "\\section{Entr\\'ee(s) bool\\'eenne(s):} \n"
            "\\begin{itemize}\n"
            "\\item $a$: \n"
            "\\item $b$: \n"
            "\\end{itemize}\n"
            "\n"
            "\n"
            "\\section{Sortie(s) bool\\'eenne(s):} \n"
            "\\begin{itemize}\n"
            "\\item $y$\n"
            "\\item $z$\n"
            "\\end{itemize}\n"
            "\n"
            "\\section{Registre(s):}\n"
            "\\begin{itemize}\n"
            "\\item $s0$ valeur initiale: $true$, nouvelle valeur sur front: $n0$\n"
            "\\item $s1$ valeur initiale: $???$, nouvelle valeur sur front: $n1$\n"
            "\\end{itemize}\n"
            "\n"
            "\\section{\\'Equation(s):}\n"
            "\\begin{itemize}\n"
            "\\item $n0 = \\overline{s1}$\n"
            "\\item $y = s0$\n"
            "\\item $z = s0.\\overline{a} + \\overline{s0}$\n"
            "\\item $l = s0.a$\n"
            "\\item $n1 = b + \\overline{b}.l$\n"
            "\\end{itemize}\n"
            "\n"
            "\\end{document}\n"
            "\n");
}

// No inputs, outputs, registers or equations: the input section's place
// keeps its empty line, the register section has no list (LaTeX refuses a
// list without an item).
TEST(LatexPut, EmptyAutomaton)
{
  auto a = empty_automaton();
  // Neither an output section nor an equation section is written, and the register heading is
  // printed even with nothing to list.
  EXPECT_EQ(latex_put(*a),
            "\\documentclass[11pt,a4paper]{article}\n"
            "\\usepackage[francais]{babel}\n"
            "\\usepackage{epsfig}\n"
            "\\usepackage{float}\n"
            "\\usepackage{amsmath}\n"
            "\\usepackage{amssymb}\n"
            "\\usepackage{times}\n"
            "\\setlength{\\textheight}{23.5cm}\n"
            "\\setlength{\\hoffset}{-2cm}\n"
            "\\setlength{\\oddsidemargin}{1cm}\n"
            "\\setlength{\\voffset}{-1cm}\n"
            "\\setlength{\\textwidth}{17cm}\n"
            "\n"
            "\\pagestyle{empty}\n"
            "\n"
            "\\begin{document}\n"
            "{\\bf \\noindent Ostralind}\\\n"
            "\\vspace{1cm}\n"
            "\\begin{center}\n"
            "{\\huge module: m}\n"
            "\\end{center}\n"
            "\n"
            "\\section{Registre(s):}\n"
            "\n"
            "\\end{document}\n"
            "\n");
}

// Every "_" of the module, input, output and register names is escaped,
// so that pdflatex reads them in text and math mode alike.
TEST(LatexPut, UnderscoresAreEscapedInEveryName)
{
  // One register s_q with next value s_q_n, input in_a_b, output out_y and no locals; the initial
  // value 0 is printed as false.
  auto a = make_automaton({"s_q"}, {"s_q_n"}, {"in_a_b"}, {"out_y"}, {}, {0}, [](builder& b) {
    b.eq("s_q_n", b.v("in_a_b"));
    // b.one() comes out as the constant 1 in the equation.
    b.eq("out_y", b.one());
  });
  const std::string text = latex_put(*a, "my_mod");
  // Each line is searched for on its own, so the test pins only the escaped names and not the rest
  // of the document. The lines cover the title, the input and output items, the register item and
  // both equations. Both underscores of in_a_b and s_q_n are escaped.
  for (const char* line :
       {"{\\huge module: my\\_mod}\n", "\\item $in\\_a\\_b$: \n", "\\item $out\\_y$\n",
        "\\item $s\\_q$ valeur initiale: $false$, nouvelle valeur sur front: "
        "$s\\_q\\_n$\n",
        "\\item $s\\_q\\_n = in\\_a\\_b$\n", "\\item $out\\_y = 1$\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

}  // namespace
