// The viewer's PDF and PostScript layouts: exact bytes of small documents,
// the drawing operators of fields and rules, and whole files checked by the
// PDF tools (qpdf, pdfinfo, pdftotext, pdftoppm) and by Ghostscript.
#include "forms/viewer_print.h"

#include "tests/forms/viewer_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string pdf_of(const std::vector<std::string>& lines)
{
  OFD_afficheur_filtre_impression filter(lines.data(), static_cast<int>(lines.size()));
  std::ostringstream out;
  filter.imprime_pdf(out);
  return out.str();
}

std::string ps_of(const std::vector<std::string>& lines)
{
  OFD_afficheur_filtre_impression filter(lines.data(), static_cast<int>(lines.size()));
  std::ostringstream out;
  filter.imprime_postscript(out);
  return out.str();
}

// The text between the "stream" line of the first contents object and its
// "endstream" line.
std::string first_content(const std::string& pdf)
{
  std::string::size_type start = pdf.find("stream\n");
  std::string::size_type end = pdf.find("endstream\n");
  if (start == std::string::npos || end == std::string::npos) return "?";
  return pdf.substr(start + 7, end - start - 7);
}

// The PostScript between the head and the final "showpage".
std::string ps_body(const std::string& ps)
{
  std::string::size_type start = ps.find("setfont\n");
  std::string::size_type end = ps.rfind("showpage\n");
  if (start == std::string::npos || end == std::string::npos) return "?";
  return ps.substr(start + 8, end - start - 8);
}

const char kPdfHead[] =
    "%PDF-1.4\n"
    "1 0 obj\n  << /Type /Catalog\n     /Outlines 2 0 R\n     /Pages 3 0 R\n  >>\nendobj\n\n"
    "2 0 obj\n  << /Type /Outlines\n     /Count 0\n  >>\nendobj\n\n";
const char kPdfProcsAndFont[] =
    "4 0 obj\n   [/PDF /Text]\nendobj\n\n"
    "5 0 obj\n  << /Type /Font\n     /Subtype /Type1\n     /Name /F1\n     /BaseFont /Times-Roman\n"
    "     /Encoding /WinAnsiEncoding\n  >>\nendobj\n\n";

std::string empty_page_objects(int page, int contents)
{
  return std::to_string(page) +
         " 0 obj\n  << /Type /Page\n     /Parent 3 0 R\n     /MediaBox [0 0 612 792]\n"
         "     /Contents " +
         std::to_string(contents) +
         " 0 R\n"
         "     /Resources << /ProcSet 4 0 R\n                   /Font << /F1 5 0 R >>\n"
         "                >>\n  >>\nendobj\n\n" +
         std::to_string(contents) + " 0 obj\n  << /Length 0 >>\nstream\nendstream\nendobj\n\n";
}

const char kPsHead1[] = "%!PS-Adobe-2.0\n%%Creator: florimond\n%%Title: tmp.ps\n%%Pages: ";
const char kPsHead2[] =
    "\n%%PageOrder: Ascend\n%%BoundingBox: 0 0 612 792\n%%DocumentPaperSizes: a4\n%%EndComments\n"
    "a4\n/Times-Roman findfont\n7 scalefont\nsetfont\n";

TEST(ViewerPdf, EmptyDocumentIsOneEmptyPage)
{
  const std::string expected =
      std::string(kPdfHead) +
      "3 0 obj\n  << /Type /Pages\n     /Kids [\n10 0 R\n         ]\n     /Count 1\n  >>\nendobj\n\n" +
      kPdfProcsAndFont + empty_page_objects(10, 11) +
      "xref\n0 6\n"
      "0000000000 65535 f \n0000000009 00000 n \n0000000089 00000 n \n0000000145 00000 n \n"
      "0000000229 00000 n \n0000000261 00000 n \n"
      "10 2\n0000000395 00000 n \n0000000598 00000 n \n"
      "\ntrailer\n  << /Size 12\n     /Root 1 0 R\n  >>\nstartxref\n650\n%%EOF\n";
  EXPECT_EQ(pdf_of({}), expected);
}

// 78 rows of one blank: the blank fields are not drawn, so both pages are empty.
TEST(ViewerPdf, SeventyEightRowsMakeTwoPages)
{
  std::vector<std::string> lines = {"#C 1 "};
  lines.insert(lines.end(), 78, " ");
  const std::string expected =
      std::string(kPdfHead) +
      "3 0 obj\n  << /Type /Pages\n     /Kids [\n10 0 R\n         12 0 R\n         ]\n     /Count 2\n"
      "  >>\nendobj\n\n" +
      kPdfProcsAndFont + empty_page_objects(10, 11) + empty_page_objects(12, 13) +
      "xref\n0 6\n"
      "0000000000 65535 f \n0000000009 00000 n \n0000000089 00000 n \n0000000145 00000 n \n"
      "0000000245 00000 n \n0000000277 00000 n \n"
      "10 4\n0000000411 00000 n \n0000000614 00000 n \n0000000666 00000 n \n0000000869 00000 n \n"
      "\ntrailer\n  << /Size 14\n     /Root 1 0 R\n  >>\nstartxref\n921\n%%EOF\n";
  EXPECT_EQ(pdf_of(lines), expected);
}

TEST(ViewerPostScript, EmptyAndSeventyEightRowDocuments)
{
  EXPECT_EQ(ps_of({}), std::string(kPsHead1) + "1" + kPsHead2 + "showpage\n");
  std::vector<std::string> lines = {"#C 1 "};
  lines.insert(lines.end(), 78, " ");
  EXPECT_EQ(ps_of(lines),
            std::string(kPsHead1) + "2" + kPsHead2 +
                "showpage\n%%page : 1 1\na4\n/Times-Roman findfont\n7 scalefont\nsetfont\n"
                "showpage\n");
  // 232 rows: three breaks, numbered from 1.
  lines.insert(lines.end(), 154, " ");
  const std::string ps = ps_of(lines);
  EXPECT_NE(ps.find("%%Pages: 4\n"), std::string::npos);
  EXPECT_NE(ps.find("\nshowpage\n%%page : 3 3\na4\n"), std::string::npos);
  EXPECT_EQ(ps.find("%%page : 4 4"), std::string::npos);
}

// Fields on row 1 under the columns 10 and 20: the character after each "#"
// is skipped and parentheses are left out while still taking width.
TEST(ViewerPrint, FieldsAreDrawnAtTheirColumns)
{
  struct Case {
    const char* line;
    const char* ps;
  };
  const Case cases[] = {
      {"ab#(cd)#ef", "45 790 moveto (ab) show\n95 790 moveto (cd) show\n195 790 moveto () show\n"},
      {" ", ""},                               // one blank is not drawn
      {"  ", "45 790 moveto (  ) show\n"},     // two blanks are
      {"", "45 790 moveto () show\n"},         // nor is an empty field skipped
      {"( )# x", "95 790 moveto (x) show\n"},  // one blank once the parentheses are gone
      {"0123456789abc# 0123456789012345678901",
       "45 790 moveto (0123456789) show\n"
       "95 790 moveto (01234567890123456789) show\n"},
      {"(((((((((((x# y", "45 790 moveto () show\n95 790 moveto (y) show\n"},  // width counts them
      {"a\\b# c\\", "45 790 moveto (a\\\\b) show\n95 790 moveto (c\\\\) show\n"},
      {"##", "45 790 moveto () show\n95 790 moveto () show\n195 790 moveto () show\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ps_body(ps_of({"#C 10 20 ", c.line})), c.ps) << c.line;
    std::string pdf;
    std::istringstream ps(c.ps);
    int x = 0, y = 0;
    std::string moveto, text;
    while (ps >> x >> y >> moveto && std::getline(ps, text)) {  // PDF rows are 20 points lower
      text = text.substr(1, text.size() - 6);                   // "(...) show" -> "(...)"
      pdf += "   BT\n     /F1 7 Tf\n     " + std::to_string(x) + " " + std::to_string(y - 20) +
             " Td\n" + text + " Tj\n   ET\n";
    }
    std::string expected = pdf.empty() ? "" : pdf;
    EXPECT_EQ(first_content(pdf_of({"#C 10 20 ", c.line})), expected) << c.line;
  }
}

TEST(ViewerPrint, FieldsBeyondTheFifteenthColumnAreNotDrawn)
{
  std::string line;
  for (int i = 0; i < 18; ++i) line += "# x";
  std::string ps = ps_body(ps_of({"#C 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 ", line}));
  int drawn = 0;
  for (std::string::size_type at = ps.find("show"); at != std::string::npos;
       at = ps.find("show", at + 1))
    ++drawn;
  EXPECT_EQ(drawn, 15);  // the empty field before the first "#" and fourteen of "x"
  EXPECT_NE(ps.find("115 790 moveto (x) show\n"), std::string::npos);
  EXPECT_EQ(ps.find("120 790"), std::string::npos);
}

TEST(ViewerPrint, HorizontalRulesSpanAllColumns)
{
  const std::vector<std::string> lines = {"#C 10 20 ", "a", "b", "#T"};
  EXPECT_NE(first_content(pdf_of(lines)).find("    40 750 m\n    190 750 l\n       S\n"),
            std::string::npos);
  EXPECT_NE(ps_body(ps_of(lines)).find("newpath 40 770 moveto 190 770 lineto stroke \n"),
            std::string::npos);
  // Rules take a row: the text after two rules is on row 3.
  EXPECT_NE(ps_body(ps_of({"#C 10 ", "#T", "#T", "c"})).find("45 770 moveto (c) show\n"),
            std::string::npos);
}

TEST(ViewerPrint, VerticalRulesAreDrawnWhenTheirColumnsClose)
{
  struct Case {
    std::vector<std::string> lines;
    const char* ps;
  };
  const Case cases[] = {
      {{"#C T10 20 ", "a", "b", "c", "#C 5 "}, "newpath 40 770 moveto 40 800 lineto stroke \n"},
      {{"#C 10T 20 ", "a", "b", "c", "#C 5 "}, "newpath 40 770 moveto 40 800 lineto stroke \n"},
      {{"#C 10 T20 T3 ", "a", "#C 5 "},
       "newpath 90 790 moveto 90 800 lineto stroke \nnewpath 190 790 moveto 190 800 lineto stroke \n"},
      // Closed by the end of the document.
      {{"a", "#C T4 ", "b", "c"}, "newpath 40 770 moveto 40 790 lineto stroke \n"},
  };
  for (const Case& c : cases) {
    std::string ps = ps_body(ps_of(c.lines)) + "showpage\n";
    std::string rules;
    std::istringstream in(ps);
    for (std::string l; std::getline(in, l);)
      if (l.compare(0, 8, "newpath ") == 0) rules += l + "\n";
    EXPECT_EQ(rules, c.ps) << c.lines[0];
  }
  // In PDF, four blanks inside a page, six at the end.
  const std::vector<std::string> marked = {"#C T10 ", "a", "b", "c", "#C T10 ", "d"};
  const std::string content = first_content(pdf_of(marked));
  EXPECT_NE(content.find("    40 750 m\n    40 780 l\n       S\n"), std::string::npos) << content;
  EXPECT_NE(content.find("      40 740 m\n      40 750 l\n       S\n"), std::string::npos)
      << content;
}

TEST(ViewerPrint, PageBreaksRestartTheRulesOfTheSameColumns)
{
  std::vector<std::string> lines = {"#C T10 "};
  lines.insert(lines.end(), 80, "x");
  const std::string ps = ps_of(lines);
  // Page 1: rows 1 to 77; page 2: rows 1 to 3.
  EXPECT_NE(ps.find("newpath 40 30 moveto 40 800 lineto stroke \nshowpage\n%%page : 1 1\n"),
            std::string::npos);
  EXPECT_NE(ps.find("newpath 40 770 moveto 40 800 lineto stroke \nshowpage\n"), std::string::npos);
  EXPECT_NE(
      ps.find("45 790 moveto (x) show\n45 780 moveto (x) show\n45 770 moveto (x) show\nnewpath"),
      std::string::npos);
}

TEST(ViewerPrint, RestartingDefinitionMovesToRowZero)
{
  const std::vector<std::string> lines = {"#C T10 ", "a", "b", "#P T10 ", "c", "d"};
  EXPECT_EQ(
      ps_body(ps_of(lines)),
      "45 790 moveto (a) show\n45 780 moveto (b) show\n45 800 moveto (c) show\n45 790 moveto (d) show\n"
      "newpath 40 790 moveto 40 800 lineto stroke \n");  // the rules still start at row 1
  const std::string content = first_content(pdf_of(lines));
  EXPECT_NE(content.find("     45 780 Td\n(c) Tj"), std::string::npos);
}

// The columns carry over from one output to the next.
TEST(ViewerPrint, ColumnsCarryOverBetweenOutputs)
{
  const std::vector<std::string> lines = {"abcdef", "#C 2 "};
  OFD_afficheur_filtre_impression filter(lines.data(), 2);
  std::ostringstream first, second;
  filter.imprime_postscript(first);
  filter.imprime_postscript(second);
  EXPECT_EQ(ps_body(first.str()), "45 790 moveto () show\n");
  EXPECT_EQ(ps_body(second.str()), "45 790 moveto (ab) show\n");
}

// ---- Structure of the PDF: true offsets and lengths ---------------------------

// Checks that every "n" entry of the cross-reference section points at its
// object, that startxref points at "xref" and that each /Length is exact.
void expect_sound_pdf(const std::string& pdf, const std::string& what)
{
  std::string::size_type sx = pdf.rfind("startxref\n");
  ASSERT_NE(sx, std::string::npos) << what;
  std::size_t xref = std::stoul(pdf.substr(sx + 10));
  ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0) << what;
  std::istringstream table(pdf.substr(xref + 5, sx - xref - 5));
  int first = 0, count = 0, entries = 0;
  while (table >> first >> count) {
    std::string line;
    std::getline(table, line);
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(std::getline(table, line)) << what;
      ASSERT_EQ(line.size(), 19u) << what;  // 20 bytes with the line end
      if (line[17] != 'n') continue;
      std::size_t offset = std::stoul(line.substr(0, 10));
      const std::string header = std::to_string(first + i) + " 0 obj\n";
      EXPECT_EQ(pdf.compare(offset, header.size(), header), 0) << what << ": object " << first + i;
      ++entries;
    }
  }
  EXPECT_GT(entries, 6) << what;
  for (std::string::size_type at = pdf.find("/Length "); at != std::string::npos;
       at = pdf.find("/Length ", at + 1)) {
    std::size_t length = std::stoul(pdf.substr(at + 8));
    std::string::size_type data = pdf.find("stream\n", at) + 7;
    if (length == 0) {
      EXPECT_EQ(pdf.compare(data, 10, "endstream\n"), 0) << what;
    } else {
      EXPECT_EQ(pdf.compare(data + length, 11, "\nendstream\n"), 0) << what << " at " << at;
    }
  }
}

// ---- Whole documents through the tools ----------------------------------------

struct Document {
  const char* name;
  std::vector<std::string> lines;
  int pages;
  std::vector<std::string> texts;  // lines of pdftotext -layout, in order, each holding these words
};

std::vector<Document> documents()
{
  std::vector<Document> docs;
  docs.push_back({"empty", {}, 1, {}});
  docs.push_back(
      {"table",
       {"#C T12 T20 T10 ", "Name# Value# Note", "#T", "alpha# beta# gam\\ma", "f(x)# (y)# z)",
        "caf\xe9# na\xefve# \xb5s", "#T"},
       1,
       {"Name Value Note", "alpha beta gam\\ma", "fx y z", "caf\xc3\xa9 na\xc3\xafve \xc2\xb5s"}});
  Document many{"many pages", {"#C 30 "}, 3, {}};
  for (int i = 1; i <= 200; ++i) many.lines.push_back("row number " + std::to_string(i));
  many.texts = {"row number 1", "row number 77", "row number 78", "row number 200"};
  docs.push_back(many);
  Document restart{
      "restart", {"#C 20 ", "first", "second", "#P 20 ", "third"}, 1, {"third", "first", "second"}};
  docs.push_back(restart);
  return docs;
}

// Each expected text is found on a line of its own, after the previous one.
void expect_text_in_order(const std::string& text, const std::vector<std::string>& expected,
                          const std::string& what)
{
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    std::string squeezed;  // runs of blanks as one blank, no blank at the ends
    for (char c : l) {
      if (c == ' ' && (squeezed.empty() || squeezed.back() == ' ')) continue;
      squeezed += c;
    }
    while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
    lines.push_back(squeezed);
  }
  std::size_t at = 0;
  for (const std::string& e : expected) {
    while (at < lines.size() && lines[at].find(e) == std::string::npos) ++at;
    EXPECT_LT(at, lines.size()) << what << ": \"" << e << "\" not found in order in\n" << text;
    ++at;
  }
}

class ViewerPdfTools : public testing::Test {
 protected:
  void SetUp() override
  {
    dir = viewer_scratch_dir("pdf");
    ASSERT_FALSE(dir.empty());
    for (const char* tool : {"qpdf", "pdfinfo", "pdftotext", "pdftoppm", "ps2pdf"})
      ASSERT_EQ(viewer_run_tool({"sh", "-c", std::string("command -v ") + tool}), 0)
          << tool << " is missing: run scripts/install-deps.sh";
  }
  void TearDown() override { viewer_run_tool({"rm", "-rf", dir}); }

  // qpdf --check passes, pdfinfo counts the pages, pdftotext finds the texts.
  void check_with_tools(const std::string& pdf_path, const Document& d)
  {
    std::string out;
    EXPECT_EQ(viewer_run_tool({"qpdf", "--check", pdf_path}, &out), 0) << d.name << "\n" << out;
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << d.name << "\n" << out;
    EXPECT_EQ(viewer_run_tool({"pdfinfo", pdf_path}, &out), 0) << d.name << "\n" << out;
    std::string::size_type pages = out.find("\nPages:");
    ASSERT_NE(pages, std::string::npos) << d.name << out;
    EXPECT_EQ(std::atoi(out.c_str() + pages + 7), d.pages) << d.name << out;
    EXPECT_EQ(viewer_run_tool(
                  {"pdftotext", "-layout", "-enc", "UTF-8", pdf_path, dir + "/text.txt"}, &out),
              0)
        << d.name << out;
    expect_text_in_order(viewer_read_file(dir + "/text.txt"), d.texts, d.name);
  }

  std::string dir;
};

TEST_F(ViewerPdfTools, PdfFilesPassTheTools)
{
  for (const Document& d : documents()) {
    const std::string pdf = pdf_of(d.lines);
    expect_sound_pdf(pdf, d.name);
    const std::string path = dir + "/doc.pdf";
    ASSERT_TRUE(viewer_write_file(path, pdf));
    check_with_tools(path, d);
  }
}

TEST_F(ViewerPdfTools, PostScriptFilesPassGhostscript)
{
  for (Document d : documents()) {
    const std::string ps_path = dir + "/doc.ps", pdf_path = dir + "/from_ps.pdf";
    ASSERT_TRUE(viewer_write_file(ps_path, ps_of(d.lines)));
    std::string out;
    ASSERT_EQ(viewer_run_tool({"ps2pdf", ps_path, pdf_path}, &out), 0) << d.name << "\n" << out;
    // The PostScript font keeps its own encoding: only ASCII is compared.
    std::vector<std::string> ascii;
    for (const std::string& t : d.texts)
      if (t.find('\xc3') == std::string::npos) ascii.push_back(t);
    d.texts = ascii;
    check_with_tools(pdf_path, d);
  }
}

// Renders page 1 at 72 dots per inch, one pixel a point.
viewer_grey_image render(const std::string& dir, const std::string& pdf_path)
{
  viewer_grey_image image;
  std::string out;
  EXPECT_EQ(viewer_run_tool({"pdftoppm", "-r", "72", "-gray", "-f", "1", "-l", "1", "-singlefile",
                             pdf_path, dir + "/page"},
                            &out),
            0)
      << out;
  EXPECT_TRUE(viewer_read_pgm(dir + "/page.pgm", image));
  return image;
}

// Under "#C 12 T20 " a rule on row 3 runs from x 40 to 200, and the vertical
// rule of column 1 stands at x 100 from the top of row 1 down to row 4.
TEST_F(ViewerPdfTools, RulesArePaintedWhereTheyBelong)
{
  const std::vector<std::string> lines = {"#C 12 T20 ", "#T", "a", "#T", "b", "#C 1 "};
  struct Output {
    const char* name;
    std::string pdf_path;
    int top;
  };
  std::vector<Output> outputs;
  ASSERT_TRUE(viewer_write_file(dir + "/rules.pdf", pdf_of(lines)));
  outputs.push_back({"pdf", dir + "/rules.pdf", 780});
  ASSERT_TRUE(viewer_write_file(dir + "/rules.ps", ps_of(lines)));
  ASSERT_EQ(viewer_run_tool({"ps2pdf", dir + "/rules.ps", dir + "/rules_ps.pdf"}), 0);
  outputs.push_back({"postscript", dir + "/rules_ps.pdf", 800});
  for (const Output& o : outputs) {
    viewer_grey_image image = render(dir, o.pdf_path);
    ASSERT_GT(image.height, 0) << o.name;
    auto row_y = [&](int row) { return image.height - (o.top - 10 * row); };
    // Horizontal rules on rows 1 and 3.
    for (int row : {1, 3}) {
      for (int x : {42, 120, 198})
        EXPECT_LT(image.darkest_near(x, row_y(row)), 160) << o.name << " row " << row << " x " << x;
      EXPECT_GT(image.darkest_near(206, row_y(row)), 230)
          << o.name << " row " << row << " ends at 200";
      EXPECT_GT(image.darkest_near(34, row_y(row)), 230)
          << o.name << " row " << row << " starts at 40";
    }
    EXPECT_GT(image.darkest_near(120, row_y(2)), 230) << o.name << " no rule on row 2";
    // The vertical rule of column 1: x 100 from the top of row 1 to the baseline of row 4.
    for (int y = row_y(0) + 2; y <= row_y(4) - 2; y += 3)
      EXPECT_LT(image.darkest_near(100, y), 160) << o.name << " y " << y;
    EXPECT_GT(image.darkest_near(100, row_y(0) - 4), 230) << o.name << " above the rule";
    EXPECT_GT(image.darkest_near(100, row_y(4) + 4), 230) << o.name << " below the rule";
    EXPECT_GT(image.darkest_near(40, row_y(2)), 230) << o.name << " column 0 is not marked";
  }
}

}  // namespace
