// The viewer line markup, its page cut, the browser form of a page and the
// plain-text export.
#include "forms/viewer_filters.h"
#include "forms/viewer_markup.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Text rows on screen start with this prefix. Rules come out as 122 dashes and column definitions
// as empty text, so neither has it.
const std::string kPrefix = "@f@S12 ";

std::vector<std::string> text_lines(int n, const std::string& text = "line")
{
  return std::vector<std::string>(static_cast<std::size_t>(n), text);
}

// Splits on '\n' without keeping a final empty piece, so "\nX\n" gives {"", "X"} and "" gives
// nothing. A definition rendered as an empty line still counts as one line.
std::vector<std::string> split_lines(const std::string& text)
{
  std::vector<std::string> out;
  std::string::size_type start = 0;
  while (start < text.size()) {
    std::string::size_type end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    // When no newline is left, end equals size, so start goes past it and the loop stops.
    start = end + 1;
  }
  return out;
}

// Only the first two characters matter, and case counts. "#T" is type 3, "#C" is 1, "#P" is 2, and
// anything else, including a leading blank, is 0.
TEST(ViewerMarkup, LineTypesDependOnTheFirstTwoCharacters)
{
  struct Case {
    const char* line;
    int type;
  };
  const Case cases[] = {
      {"", 0},      {"#", 0},      {"x", 0},         {"#X", 0},    {"#c", 0}, {"#t 3", 0},
      {"T#C", 0},   {" #C 4 ", 0}, {"#T", 3},        {"#Tabc", 3}, {"#C", 1}, {"#Cx", 1},
      {"#C 4 ", 1}, {"#P", 2},     {"#P 10 20 ", 2}, {"##", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(viewer_line_type(c.line), c.type) << '"' << c.line << '"';
    // Both filters are built over no lines, and their typeligne must agree with the free function
    // for every case.
    OFD_afficheur_filtre_affichage screen(nullptr, 0);
    OFD_afficheur_filtre_texte text(nullptr, 0);
    EXPECT_EQ(screen.typeligne(c.line), c.type) << c.line;
    EXPECT_EQ(text.typeligne(c.line), c.type) << c.line;
  }
}

TEST(ViewerMarkup, ColumnDefinitionsReadWidthsAndRuleMarks)
{
  struct Case {
    const char* line;
    std::vector<int> widths;  // the columns from 0 on; the others are 0
    std::vector<int> marked;  // columns with a rule mark
  };
  const Case cases[] = {
      {"#C 10 20", {10}, {}},  // a width counts once a blank follows it
      {"#C 10 20 ", {10, 20}, {}},
      {"#C 10T 20 ", {10, 20}, {0}},
      {"#C 10 T20 ", {10, 20}, {1}},
      {"#C T8 T12 T1 ", {8, 12, 1}, {0, 1, 2}},
      {"#CT 5 ", {5}, {0}},
      {"#C 1x2 ", {12}, {}},
      {"#C 10 0 20 ", {10, 20}, {}},
      {"#C  3   4  ", {3, 4}, {}},
      {"#P 7 +8 ", {7, 8}, {}},
      {"#C", {}, {}},
      {"#C T", {}, {0}},
      // Sixteen widths: the sixteenth is dropped, and so is a mark after the fifteenth.
      {"#C 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 T17 ",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       {}},
      {"#C 1 2 3 4 5 6 7 8 9 10 11 12 13 14 T15 ",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       {14}},
      // A run of digits beyond any page is held at the largest width.
      {"#C 123456789012345678901234567890 2 ", {9999, 2}, {}},
  };
  for (const Case& c : cases) {
    // Both arrays start filled with values that no definition produces, so each expectation proves
    // the call rewrote every column.
    int widths[viewer_columns];
    unsigned char rules[viewer_columns];
    for (int i = 0; i < viewer_columns; ++i) {
      widths[i] = 77;  // a definition replaces the whole state
      rules[i] = 1;
    }
    viewer_read_columns(c.line, widths, rules);
    for (int i = 0; i < viewer_columns; ++i) {
      // Columns past the listed widths are expected to read back as width 0.
      int width = i < static_cast<int>(c.widths.size()) ? c.widths[static_cast<std::size_t>(i)] : 0;
      int mark = 0;
      // Builds the expected mark as 0 or 1 by checking whether column i is among the marked ones.
      for (int m : c.marked) mark |= m == i;
      EXPECT_EQ(widths[i], width) << c.line << " column " << i;
      EXPECT_EQ(rules[i], mark) << c.line << " column " << i;
    }
  }
}

// Page cut: 77 rows a page; column definitions take no row.
TEST(ViewerMarkup, PagesHoldSeventySevenRows)
{
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int last_page;
  };
  std::vector<Case> cases = {
      {"empty", {}, 0},
      {"77 text lines", text_lines(77), 0},
      {"78 text lines", text_lines(78), 1},
      {"154 text lines", text_lines(154), 1},
      {"155 text lines", text_lines(155), 2},
      {"one definition", {"#C 5 "}, 0},
  };
  {
    // The definition comes after 77 rows, so it falls on page 1 even though it takes no row.
    Case c{"definition after the 77th row", text_lines(77), 1};
    c.lines.push_back("#C 5 ");
    cases.push_back(c);
  }
  {
    // With i % 8 == 3 for i from 0 to 76, a definition comes before i = 3, 11, ..., 75. That is
    // ten definitions, giving 87 lines but still 77 rows.
    Case c{"ten definitions among 77 rows", {}, 0};
    for (int i = 0; i < 77; ++i) {
      if (i % 8 == 3) c.lines.push_back("#C 4 ");
      c.lines.push_back("text");
    }
    cases.push_back(c);
  }
  {
    // 40 text rows plus 37 rules make exactly 77 rows. The copy adds one more rule, which moves
    // onto page 1.
    Case c{"rules are rows", {}, 0};
    for (int i = 0; i < 40; ++i) c.lines.push_back("text");
    for (int i = 0; i < 37; ++i) c.lines.push_back("#T");
    cases.push_back(c);
    c.name = "rules are rows, one more";
    c.last_page = 1;
    c.lines.push_back("#Tx");
    cases.push_back(c);
  }
  // nb_pages returns the index of the last page, not a count, so an empty document gives 0.
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.lines.size());
    EXPECT_EQ(viewer_last_page(c.lines.data(), n), c.last_page) << c.name;
    OFD_afficheur_filtre_affichage screen(c.lines.data(), n);
    EXPECT_EQ(screen.nb_pages(), c.last_page) << c.name;
    // Every line is on exactly one page, in order.
    std::size_t shown = 0;
    for (int k = 0; k <= c.last_page; ++k) {
      std::string page = screen.visu_page(k);
      std::size_t lines = split_lines(page).size();
      // An empty document renders page 0 as empty text, so only non-empty documents need lines on
      // every page.
      if (!c.lines.empty()) {
        EXPECT_GT(lines, 0u) << c.name << " page " << k;
      }
      shown += lines;
    }
    EXPECT_EQ(shown, c.lines.size()) << c.name;
    // Page indexes outside 0 to last_page render as an empty string.
    EXPECT_EQ(screen.visu_page(c.last_page + 1), "") << c.name;
    EXPECT_EQ(screen.visu_page(-1), "") << c.name;
  }
}

TEST(ViewerScreen, TenDefinitionsInOnePageShowAsEmptyLines)
{
  std::vector<std::string> lines;
  for (int i = 0; i < 77; ++i) {
    if (i % 8 == 3) lines.push_back("#C 4 ");
    lines.push_back("text");
  }
  ASSERT_EQ(lines.size(), 87u);
  OFD_afficheur_filtre_affichage screen(lines.data(), static_cast<int>(lines.size()));
  std::string page = screen.visu_page(0);
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page.back(), '\n');
  std::vector<std::string> shown = split_lines(page);
  ASSERT_EQ(shown.size(), 87u);
  int empty = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (lines[i] == "#C 4 ") {
      EXPECT_EQ(shown[i], "") << i;
      ++empty;
    } else if (i > 3) {
      EXPECT_EQ(shown[i], kPrefix + "text") << i;
    }
  }
  EXPECT_EQ(empty, 10);
}

TEST(ViewerScreen, FieldsAreLaidInFixedWidthColumns)
{
  struct Case {
    const char* columns;
    const char* line;
    std::string shown;
  };
  // "abcdefg#xy#rest" under 5 3 gives "abcde" cut to 5 and "xy " padded to 3. "rest" is dropped
  // because the third width is 0. With a third width of 2 it shows "re", cut but not padded.
  const Case cases[] = {
      {"#C 5 3 ", "abcdefg#xy#rest", kPrefix + "abcdexy "},
      {"#C 5 3 2 ", "abcdefg#xy#rest", kPrefix + "abcdexy re"},
      {"#C 5 3 2 ", "a#b#c", kPrefix + "a    b  c"},
      {"#C 4 ", "no separator here", kPrefix + "no s"},
      {"#C 4 ", "ab", kPrefix + "ab"},                    // the last field is not filled up
      {"#C 3 3 ", "abc#def#hidden", kPrefix + "abcdef"},  // a third column of width 0
      {"#C 2 2 ", "#", kPrefix + "  "},
      {"#C 2 2 ", "", kPrefix},
      {"#C 2 2 ", "x", kPrefix + "x"},
      {"#C 2 2 ", "#X", kPrefix + "  X"},
      {"#C 2 2 ", "##", kPrefix + "    "},
      {"#C 2 2 ", "#c", kPrefix + "  c"},
      {"#C 3 ", "@x#@y", kPrefix + "@x "},
      {"#C 3 ", "#T", std::string(122, '-')},
      {"#C 3 ", "#Tanything", std::string(122, '-')},
      {"#C 3 ", "#C 9 ", ""},
      {"#C 3 ", "#P 9 ", ""},
      // More fields than columns: those beyond the fifteenth show nothing.
      {"#C 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 ", "a#b#c#d#e#f#g#h#i#j#k#l#m#n#o#p#q#r",
       kPrefix + "abcdefghijklmno"},
  };
  // A new screen per case keeps one case's widths from leaking into the next.
  for (const Case& c : cases) {
    OFD_afficheur_filtre_affichage screen(nullptr, 0);
    // Rendering the definition first is what sets the widths; it shows as an empty string.
    EXPECT_EQ(screen.visu_ligne(c.columns), "");
    EXPECT_EQ(screen.visu_ligne(c.line), c.shown) << c.columns << " | " << c.line;
  }
}

// Widths start at zero, so every field is dropped. A rule is unaffected by widths.
TEST(ViewerScreen, ColumnsBeforeAnyDefinitionHaveNoWidth)
{
  OFD_afficheur_filtre_affichage screen(nullptr, 0);
  EXPECT_EQ(screen.visu_ligne("abc#def"), kPrefix);
  EXPECT_EQ(screen.visu_ligne("#T"), std::string(122, '-'));
}

TEST(ViewerScreen, PageTextEndsEveryLineWithANewline)
{
  const std::vector<std::string> lines = {"#C 3 2 ", "abc#de", "#T", "x"};
  OFD_afficheur_filtre_affichage screen(lines.data(), 4);
  EXPECT_EQ(screen.visu_page(0),
            "\n" + kPrefix + "abcde\n" + std::string(122, '-') + "\n" + kPrefix + "x\n");
  EXPECT_EQ(screen.visu_page(1), "");
  // Given a count of 0, the data pointer is ignored, so the screen has last page 0 and renders
  // nothing.
  OFD_afficheur_filtre_affichage empty(lines.data(), 0);
  EXPECT_EQ(empty.nb_pages(), 0);
  EXPECT_EQ(empty.visu_page(0), "");
}

// The columns in force at the top of a page are those of the last definition
// rendered, on whichever page was shown last.
TEST(ViewerScreen, ColumnsCarryOverFromThePageShownLast)
{
  // Four blocks of 78 lines each hold one definition, giving 308 rows, which is exactly four pages
  // of 77. Each page opens with a text line that comes before that page's own definition.
  std::vector<std::string> lines;
  const char* definitions[] = {"#C 3 ", "#C 4 ", "#C 5 ", "#C 6 "};
  for (int p = 0; p < 4; ++p) {
    lines.push_back("abcdefgh");  // before the page's own definition
    lines.push_back(definitions[p]);
    for (int i = 1; i < 77; ++i) lines.push_back("abcdefgh");
  }
  OFD_afficheur_filtre_affichage screen(lines.data(), static_cast<int>(lines.size()));
  // 308 rows over 77 rows a page makes pages 0 to 3.
  ASSERT_EQ(screen.nb_pages(), 3);
  screen.visu_page(0);
  // Page 0 ended under "#C 3 ", so page 3's first line is cut to 3. That render then leaves "#C 6
  // " in force.
  EXPECT_EQ(split_lines(screen.visu_page(3))[0], kPrefix + "abc");  // page 0's columns
  // Index 1 is the definition's empty line, and index 2 already uses page 3's own width of 6.
  EXPECT_EQ(split_lines(screen.visu_page(3))[2], kPrefix + "abcdef");
  screen.visu_page(2);
  // Showing page 2 leaves "#C 5 " in force for the top of page 3.
  EXPECT_EQ(split_lines(screen.visu_page(3))[0], kPrefix + "abcde");
  // The first page, shown first, starts with no width at all.
  OFD_afficheur_filtre_affichage fresh(lines.data(), static_cast<int>(lines.size()));
  EXPECT_EQ(split_lines(fresh.visu_page(0))[0], kPrefix);
}

TEST(ViewerText, ExportWritesDirectivesAsDashes)
{
  const std::string dashes(55, '-');
  // Only "#C", "#T" and "#P" lines become dashes. Lookalikes such as "#X", "#c 1 ", "#" and the
  // empty line are copied as they stand.
  const std::vector<std::string> lines = {"#C 10 20 ", "a#b#c", "#T",    "#P 4 ", "",
                                          "#",         "#X",    "#c 1 ", "plain"};
  const std::string expected =
      dashes + "\na#b#c\n" + dashes + "\n" + dashes + "\n\n#\n#X\n#c 1 \nplain\n";
  OFD_afficheur_filtre_texte text(lines.data(), static_cast<int>(lines.size()));
  std::ostringstream out;
  text.imprime(out);
  EXPECT_EQ(out.str(), expected);
  // No paging: 200 lines come out as 200 lines.
  const std::vector<std::string> many = text_lines(200, "x#y");
  OFD_afficheur_filtre_texte long_text(many.data(), 200);
  std::ostringstream long_out;
  long_text.imprime(long_out);
  // Each "x#y" comes out unchanged plus a newline, which is 4 bytes, so 200 lines make 800 bytes.
  EXPECT_EQ(long_out.str().size(), 200u * 4u);
}

}  // namespace
