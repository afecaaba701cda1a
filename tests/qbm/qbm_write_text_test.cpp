// The RQ module text, the LaTeX article and the documentation text of a QBM
// automaton: whole texts of small automata, and the article compiled by
// pdflatex with every equation found again in the PDF's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>
#include <string>

#include "qbm/QBM.h"
#include "tests/qbm/qbm_consumer_support.h"
#include "util/Stringpp.h"

namespace {

using namespace qbm_writer_test;

enum class writer { rq, latex, doc };

std::string write(const QBM& q, writer w, int method = 1)
{
  std::ostringstream os;
  switch (w) {
    case writer::rq:
      q.RQ_put(os, method);
      break;
    case writer::latex:
      q.LATEX_put(os, method);
      break;
    case writer::doc:
      q.DOC_put(os, method);
      break;
  }
  return os.str();
}

// The empty automaton: no input, action or state variable.
std::unique_ptr<QBM> empty_qbm()
{
  return numbered_qbm(0, 0, 0, {}, "e");
}

const char* const kLatexFrame =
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
    "\\begin{center}\n";

struct golden_case {
  const char* label;
  std::unique_ptr<QBM> (*make)();
  writer w;
  std::string text;  // after the LaTeX frame for the LaTeX writer
};

void PrintTo(const golden_case& c, std::ostream* os)
{
  *os << c.label;
}

const golden_case kGolden[] = {
    // One register, closed by ";"; its next-state function widened from
    // the force-to-1 condition !Xs.go away from Xs.go.
    {"rq_example", writers_example, writer::rq,
     "module m:\n"
     "Input: go;\n"
     "Output: led;\n"
     "\n"
     "Mealy Machine\n"
     "Register:\n"
     "  Xs: 1: Xsnext;\n"
     "\n"
     "  Xsnext= not Xs;\n"
     "\n"
     "  led= Xs;\n"
     "\n"
     "end\n"
     "\n"},
    {"rq_empty", empty_qbm, writer::rq,
     "module e:\n"
     "\n"
     "Mealy Machine\n"
     "Register:\n"
     "\n"
     "\n"
     "\n"
     "end\n"
     "\n"},
    // Three registers, constants 1 and 0 as next states and emissions.
    {"rq_constants", constants_example, writer::rq,
     "module u_1:\n"
     "Input: in_1, k, z, n;\n"
     "Output: out_x, c, d;\n"
     "\n"
     "Mealy Machine\n"
     "Register:\n"
     "  Xa_b_c: 0: Xa_b_cnext,\n"
     "  Xr: 1: Xrnext,\n"
     "  Xt: 0: Xtnext;\n"
     "\n"
     "  Xa_b_cnext= Xr;\n"
     "  Xrnext= 1;\n"
     "  Xtnext= 0;\n"
     "\n"
     "  out_x= Xa_b_c or not in_1;\n"
     "  c= 1;\n"
     "  d= 0;\n"
     "\n"
     "end\n"
     "\n"},
    {"doc_example", writers_example, writer::doc,
     "nom de l'automate: \"m\"\n"
     "\n"
     "Entree(s) booleenne(s): go\n"
     "\n"
     "Sortie(s) booleenne(s): led\n"
     "\n"
     "Variable(s) locale(s): Xs, Xsnext\n"
     "\n"
     "Bascule(s) D: \n"
     "  Xs: valeur initiale :1, nouvelle valeur sur front: Xsnext\n"
     "\n"
     "Equation(s) d'etat futur associee(s):\n"
     "  Xsnext= not Xs\n"
     "   construit a partir de:\n"
     "      Xsnext0= Xs and go\n"
     "      Xsnext1= not Xs and go\n"
     "\n"
     "Emission de(s) sortie(s):\n"
     " led= Xs\n"
     "\n"
     "fin de la documentation ...\n"
     "\n"},
    {"doc_empty", empty_qbm, writer::doc,
     "nom de l'automate: \"e\"\n"
     "\n"
     "Aucune Entree ...\n"
     "\n"
     "Aucune Sortie ...\n"
     "\n"
     "Bascule(s) D: \n"
     "\n"
     "Equation(s) d'etat futur associee(s):\n"
     "\n"
     "Emission de(s) sortie(s):\n"
     "\n"
     "fin de la documentation ...\n"
     "\n"},
    {"doc_constants", constants_example, writer::doc,
     "nom de l'automate: \"u_1\"\n"
     "\n"
     "Entree(s) booleenne(s): in_1, k, z, n\n"
     "\n"
     "Sortie(s) booleenne(s): out_x, c, d\n"
     "\n"
     "Variable(s) locale(s): Xa_b_c, Xr, Xt, Xa_b_cnext, Xrnext, Xtnext\n"
     "\n"
     "Bascule(s) D: \n"
     "  Xa_b_c: valeur initiale :0, nouvelle valeur sur front: Xa_b_cnext\n"
     "  Xr: valeur initiale :1, nouvelle valeur sur front: Xrnext\n"
     "  Xt: valeur initiale :0, nouvelle valeur sur front: Xtnext\n"
     "\n"
     "Equation(s) d'etat futur associee(s):\n"
     "  Xa_b_cnext= Xr\n"
     "   construit a partir de:\n"
     "      Xa_b_cnext0= not Xr and in_1\n"
     "      Xa_b_cnext1= Xr and in_1\n"
     "  Xrnext= 1\n"
     "   construit a partir de:\n"
     "      Xrnext0= 0\n"
     "      Xrnext1= 1\n"
     "  Xtnext= 0\n"
     "   construit a partir de:\n"
     "      Xtnext0= 0\n"
     "      Xtnext1= 0\n"
     "\n"
     "Emission de(s) sortie(s):\n"
     " out_x= Xa_b_c or not in_1\n"
     " c= 1\n"
     " d= 0\n"
     "\n"
     "fin de la documentation ...\n"
     "\n"},
    {"latex_example", writers_example, writer::latex,
     "{\\huge Automate: m}\n"
     "\\end{center}\n"
     "\\section{Entr\\'ee(s):} \n"
     "\\begin{itemize}\n"
     "\\item $go$: -\n"
     "\\end{itemize}\n"
     "\n"
     "\\section{Sortie(s):} \n"
     "\\begin{itemize}\n"
     "\\item $led$: bool\n"
     "\\end{itemize}\n"
     "\n"
     "\\section{Bascule(s) D:} \n"
     "\\begin{itemize}\n"
     "\\item  $Xs$: valeur initiale :$1$, nouvelle valeur sur front: $Xs^+$\n"
     "\\end{itemize}\n"
     "\n"
     "\\paragraph{\\'Equation(s) d'\\'etat futur associee(s):}\n"
     "\n"
     "\\begin{itemize}\n"
     "\\item $Xs^+ = \\overline{Xs}$\n"
     "\\end{itemize}\n"
     "\\paragraph{construit a partir de:}\n"
     "\n"
     "\\begin{itemize}\n"
     "\\item $Xs_1^+ = \\overline{Xs}.go$\n"
     "\\item $Xs_0^+ = Xs.go$\n"
     "\\end{itemize}\n"
     "\\section{\\'Equation de(s) variables locale(s) et des sortie(s):}\n"
     "\\begin{itemize}\n"
     "\\item  $Xsnext= Xs^+$\n"
     "\\item $led= Xs$\n"
     "\\end{itemize}\n"
     "\\end{document}\n"
     "\n"},
    // No flip-flop block; the equations section stays, without a list:
    // LaTeX refuses one without an item.
    {"latex_empty", empty_qbm, writer::latex,
     "{\\huge Automate: e}\n"
     "\\end{center}\n"
     "\\section{\\'Equation de(s) variables locale(s) et des sortie(s):}\n"
     "\\end{document}\n"
     "\n"},
    // Every "_" filtered, the state variables' in the flip-flop items and
    // after "next= X" too; type codes 0 and 7 give "???".
    {"latex_constants", constants_example, writer::latex,
     "{\\huge Automate: u\\_1}\n"
     "\\end{center}\n"
     "\\section{Entr\\'ee(s):} \n"
     "\\begin{itemize}\n"
     "\\item $in\\_1$: bool\n"
     "\\item $k$: ???\n"
     "\\item $z$: ???\n"
     "\\item $n$: integer\n"
     "\\end{itemize}\n"
     "\n"
     "\\section{Sortie(s):} \n"
     "\\begin{itemize}\n"
     "\\item $out\\_x$: bool\n"
     "\\item $c$: bool\n"
     "\\item $d$: bool\n"
     "\\end{itemize}\n"
     "\n"
     "\\section{Bascule(s) D:} \n"
     "\\begin{itemize}\n"
     "\\item  $Xa\\_b\\_c$: valeur initiale :$0$, nouvelle valeur sur front: $Xa\\_b\\_c^+$\n"
     "\\item  $Xr$: valeur initiale :$1$, nouvelle valeur sur front: $Xr^+$\n"
     "\\item  $Xt$: valeur initiale :$0$, nouvelle valeur sur front: $Xt^+$\n"
     "\\end{itemize}\n"
     "\n"
     "\\paragraph{\\'Equation(s) d'\\'etat futur associee(s):}\n"
     "\n"
     "\\begin{itemize}\n"
     "\\item $Xa\\_b\\_c^+ = Xr$\n"
     "\\item $Xr^+ = 1$\n"
     "\\item $Xt^+ = 0$\n"
     "\\end{itemize}\n"
     "\\paragraph{construit a partir de:}\n"
     "\n"
     "\\begin{itemize}\n"
     "\\item $Xa\\_b\\_c_1^+ = Xr.in\\_1$\n"
     "\\item $Xa\\_b\\_c_0^+ = \\overline{Xr}.in\\_1$\n"
     "\\item $Xr_1^+ = 1$\n"
     "\\item $Xr_0^+ = 0$\n"
     "\\item $Xt_1^+ = 0$\n"
     "\\item $Xt_0^+ = 0$\n"
     "\\end{itemize}\n"
     "\\section{\\'Equation de(s) variables locale(s) et des sortie(s):}\n"
     "\\begin{itemize}\n"
     "\\item  $Xa\\_b\\_cnext= Xa\\_b\\_c^+$\n"
     "\\item  $Xrnext= Xr^+$\n"
     "\\item  $Xtnext= Xt^+$\n"
     "\\item $out\\_x= Xa\\_b\\_c + \\overline{in\\_1}$\n"
     "\\item $c= 1$\n"
     "\\item $d= 0$\n"
     "\\end{itemize}\n"
     "\\end{document}\n"
     "\n"},
};

class QbmTextWriters : public ::testing::TestWithParam<golden_case> {};

TEST_P(QbmTextWriters, WriteTheWholeText)
{
  const golden_case& c = GetParam();
  std::unique_ptr<QBM> q = c.make();
  const std::string expected = (c.w == writer::latex ? std::string(kLatexFrame) : "") + c.text;
  EXPECT_EQ(write(*q, c.w), expected);
}

INSTANTIATE_TEST_SUITE_P(Golden, QbmTextWriters, ::testing::ValuesIn(kGolden),
                         [](const ::testing::TestParamInfo<golden_case>& i) {
                           return std::string(i.param.label);
                         });

// ---- pdflatex --------------------------------------------------------------------------

// Text as pdftotext gives it, or a LaTeX item as it should read there:
// without blanks, line ends, "\_", overlines and math shifts.
std::string flat(std::string s)
{
  for (const char* drop : {"\\overline{", "\\_", "}", "$", "_", "^"}) {
    for (std::string::size_type k; (k = s.find(drop)) != std::string::npos;)
      s.erase(k, std::string(drop).size());
  }
  s.erase(
      std::remove_if(s.begin(), s.end(), [](unsigned char ch) { return std::isspace(ch) != 0; }),
      s.end());
  return s;
}

class QbmLatexConsumer : public ::testing::TestWithParam<qbm_case> {};

TEST_P(QbmLatexConsumer, PdflatexCompilesAndTheEquationsAreInThePdf)
{
  ASSERT_TRUE(have_tool("pdflatex") && have_tool("pdftotext"))
      << "pdflatex or pdftotext is missing (scripts/install-deps.sh installs them)";
  std::unique_ptr<QBM> q = GetParam().make();
  std::ostringstream os;
  q->LATEX_put(os, kMethod);
  const std::string dir = scratch_path(std::string("latex_") + GetParam().label);
  int status = 0;
  run_command("mkdir -p '" + dir + "'", status);
  write_file(dir + "/doc.tex", os.str());
  const std::string log = run_command(
      "cd '" + dir + "' && pdflatex -interaction=nonstopmode -halt-on-error doc.tex 2>&1", status);
  ASSERT_EQ(status, 0) << log;
  const std::string text = flat(run_command("pdftotext '" + dir + "/doc.pdf' - 2>&1", status));
  ASSERT_EQ(status, 0);
  run_command("rm -rf '" + dir + "'", status);

  // Every next-state function and every emission, as its SOP text.
  int found = 0;
  for (const std::string& line : split_lines(os.str())) {
    // The forcing conditions are left out: pdftotext puts their subscript
    // and superscript in either order.
    const bool forcing =
        line.find("_1^+") != std::string::npos || line.find("_0^+") != std::string::npos;
    const bool next_state = line.find("^+ = ") != std::string::npos && !forcing;
    const bool emission = line.rfind("\\item $", 0) == 0 && line.find("= ") != std::string::npos &&
                          !next_state && !forcing;
    if (!next_state && !emission) continue;
    const std::string item = flat(line.substr(std::string("\\item").size()));
    EXPECT_NE(text.find(item), std::string::npos) << line << "\n" << text;
    found++;
  }
  EXPECT_EQ(found, q->state_variables_number + q->actions_number);
}

const qbm_case kLatexCases[] = {
    // no state variable, no action: no list at all
    {"empty", empty_qbm},
    {"example", writers_example},
    {"constants", constants_example},
    {"random", [] { return random_qbm(3, 3, 3, 2); }},
};

INSTANTIATE_TEST_SUITE_P(Automata, QbmLatexConsumer, ::testing::ValuesIn(kLatexCases),
                         [](const ::testing::TestParamInfo<qbm_case>& i) {
                           return std::string(i.param.label);
                         });
// Names that other languages refuse ("@", keywords, case, clk and reset):
// the article compiles and names every input, action and state variable.
// (Their random equations are too long for a line of the page, which
// pdftotext then cuts, so they are not looked for.)
TEST(QbmLatexNames, PdflatexCompilesAndEveryNameIsInThePdf)
{
  ASSERT_TRUE(have_tool("pdflatex") && have_tool("pdftotext"))
      << "pdflatex or pdftotext is missing (scripts/install-deps.sh installs them)";
  for (const qbm_case& c : name_cases()) {
    SCOPED_TRACE(c.label);
    std::unique_ptr<QBM> q = c.make();
    std::ostringstream os;
    q->LATEX_put(os, kMethod);
    const std::string dir = scratch_path(std::string("latex_names_") + c.label);
    int status = 0;
    run_command("mkdir -p '" + dir + "'", status);
    write_file(dir + "/doc.tex", os.str());
    const std::string log = run_command(
        "cd '" + dir + "' && pdflatex -interaction=nonstopmode -halt-on-error doc.tex 2>&1",
        status);
    ASSERT_EQ(status, 0) << log;
    // In content order: a name that begins with the rule of "_" would
    // otherwise part from its dash in the page's layout.
    const std::string text =
        flat(run_command("pdftotext -raw '" + dir + "/doc.pdf' - 2>&1", status));
    ASSERT_EQ(status, 0);
    run_command("rm -rf '" + dir + "'", status);
    // Each name as its list item reads: a dash, the name, a colon.
    std::vector<std::string> names;
    for (int i = 0; i < q->inputs_number; i++) names.push_back("\u2014" + q->inputs[i].name + ":");
    for (int a = 0; a < q->actions_number; a++) names.push_back("\u2014" + q->actions[a] + ":bool");
    for (int v = 0; v < q->state_variables_number; v++)
      names.push_back("\u2014X" + q->state_variables[v] + ":valeur");
    for (const std::string& n : names) EXPECT_NE(text.find(flat(n)), std::string::npos) << n;
  }
}

}  // namespace
