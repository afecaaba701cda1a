// Tokens and log echo of the BLIF scanner.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "blif/class_blif_parser.h"

namespace {

enum : int {
  NL = BLIF_TOKEN_NL,
  MODEL = BLIF_TOKEN_model,
  INPUTS = BLIF_TOKEN_inputs,
  OUTPUTS = BLIF_TOKEN_outputs,
  LATCH = BLIF_TOKEN_latch,
  NAMES = BLIF_TOKEN_names,
  END = BLIF_TOKEN_end,
  ZERO = BLIF_TOKEN_ZERO,
  ONE = BLIF_TOKEN_ONE,
  DASH = BLIF_TOKEN_indif,
  ID = BLIF_TOKEN_ident
};

struct scan_result {
  std::vector<int> codes;
  std::vector<std::string> idents;  // texts of the identifiers, in order
  std::vector<int> lines;           // line of each token
  std::string log;
  std::string kind;  // the kind of line of the last token
  std::string ends;  // how lines ended, as token_case::ends gives it
  // The last line that held a token or a character that starts no token.
  int text_line = 0;
};

scan_result scan(const std::string& text)
{
  lex_blif_newline_mode = 0;  // one scanner per process in the command
  std::istringstream in(text);
  std::ostringstream log;
  blifFlexLexer lexer(&in, &log);
  scan_result r;
  for (int code = lexer.yylex(); code != 0; code = lexer.yylex()) {
    r.codes.push_back(code);
    r.lines.push_back(blif_token_line());
    if (code == ID) r.idents.push_back(lexer.YYText());
  }
  r.log = log.str();
  r.kind = blif_line_kind();
  r.ends = std::to_string(blif_directive_end_line()) + ":" +
           std::to_string(blif_directive_words()) +
           (blif_directive_end_after_blanks() ? " blanks" : "") +
           (blif_line_end_after_blanks() ? ", last blanks" : "");
  r.text_line = blif_last_text_line();
  return r;
}

struct token_case {
  const char* label;
  const char* text;
  std::vector<int> codes;
  // When given, the kind of line that the last token belongs to, as the
  // reader's messages name it.
  const char* kind = nullptr;
  // When given, how the last directive's line ended: "<line>:<words>", the
  // line on which the line end that ended it began and the names and values
  // it held then, " blanks" when that line end came after a line of blanks
  // or of ignored characters joined to it, and ", last blanks" when the
  // line end that ended a line last came after such a line.
  const char* ends = nullptr;
  // When not -1, the last line that held a token or a character that starts
  // no token: where a line that a line of blanks ended has its text end.
  int text_line = -1;
};

const token_case kTokens[] = {
    {"six_line_example",
     ".model m\n.inputs a b\n.latch n s 0\n.names a s n\n11 1\n.end\n",
     {MODEL, ID, INPUTS, ID, ID, LATCH, ID, ID, ZERO, NAMES, ID, ID, ID, NL, ONE, ONE, ONE, NL,
      END}},
    {"empty_file", "", {}},
    {"only_comments", "# one\n# two\n", {}},
    {"values_without_blanks",
     ".names a b c\n1-0 1\n",
     {NAMES, ID, ID, ID, NL, ONE, DASH, ZERO, ONE, NL}},
    {"run_of_line_ends_is_one", ".names a\n\n\n1\n\n", {NAMES, ID, NL, ONE, NL}},
    {"blank_line_yields_nothing",
     ".names a b\n1 1\n   \t\n0 0\n",
     {NAMES, ID, ID, NL, ONE, ONE, NL, ZERO, ZERO, NL}},
    {"blank_line_after_keyword_line", ".inputs a\n  \n.outputs b\n", {INPUTS, ID, OUTPUTS, ID}},
    {"comment_line_inside_cover",
     ".names a b\n1 1\n# between rows\n0 0\n",
     {NAMES, ID, ID, NL, ONE, ONE, NL, ZERO, ZERO, NL}},
    {"trailing_comment_keeps_line_end",
     ".names a b # names\n1 1 # row\n0 0\n",
     {NAMES, ID, ID, NL, ONE, ONE, NL, ZERO, ZERO, NL}},
    {"comment_then_empty_line", ".inputs a\n# c\n\n.names b\n", {INPUTS, ID, NAMES, ID, NL}},
    {"continuation_on_inputs", ".inputs a \\\n b\n.outputs c\n", {INPUTS, ID, ID, OUTPUTS, ID}},
    {"continuation_on_names", ".names a \\\n b\n1 1\n", {NAMES, ID, ID, NL, ONE, ONE, NL}},
    {"continuation_on_row", ".names a b\n1 \\\n1\n", {NAMES, ID, ID, NL, ONE, ONE, NL}},
    // A continuation runs on over empty lines; a line of blanks or a comment
    // line ends the line it continues.
    {"continuation_over_empty_lines",
     ".names a \\\n\n\nb\n1 1\n",
     {NAMES, ID, ID, NL, ONE, ONE, NL}},
    {"continuation_over_empty_line_on_inputs", ".inputs a \\\n\nb\n.end\n", {INPUTS, ID, ID, END}},
    {"continuation_over_a_line_of_blanks", ".names a \\\n \nb\n", {NAMES, ID, NL, ID, NL}},
    {"continuation_over_a_comment_line", ".names a \\\n# c\nb\n", {NAMES, ID, NL, ID, NL}},
    {"comment_after_the_backslash", ".names a \\ # c\n\nb\n", {NAMES, ID, ID, NL}},
    // The kind of line that a line end ends, where a line of blanks or a
    // comment line ended the line a backslash continues: the words after
    // it are still in that kind of line, the lines after a .names line are
    // rows (one that holds no token too), and a directive starts its own.
    {"line_of_blanks_ends_a_continued_model_line", ".model \\\n \nm\n", {MODEL, ID, NL},
     ".model line", "2:0 blanks"},
    {"line_of_blanks_ends_a_continued_inputs_line", ".inputs a \\\n\t\nb\n",
     {INPUTS, ID, ID, NL}, ".inputs line", "2:1 blanks"},
    {"comment_line_ends_a_continued_outputs_line", ".outputs a \\\n# b\nb\n",
     {OUTPUTS, ID, ID, NL}, ".outputs line", "2:1 blanks"},
    {"comment_line_ends_a_continued_latch_line_after_rows",
     ".names a n\n1 1\n.latch n q \\\n# v\n1\n",
     {NAMES, ID, ID, NL, ONE, ONE, NL, LATCH, ID, ID, ONE, NL}, ".latch line", "4:2 blanks"},
    {"line_of_blanks_ends_a_continued_names_line", ".inputs a\n.names \\\n \n", {INPUTS, ID, NAMES, NL},
     ".names line", "3:0 blanks, last blanks"},
    {"line_of_blanks_ends_a_continued_row", ".names a\n1 \\\n \n", {NAMES, ID, NL, ONE, NL},
     "cover row", "1:1, last blanks"},
    {"line_of_blanks_ends_a_row_of_no_token", ".names a\n% \\\n \n", {NAMES, ID, NL, NL},
     "cover row", "1:1, last blanks"},
    // A line of characters that start no token, joined the same way, ends
    // the line as a line of blanks does; one with a name ends it as usual.
    {"line_of_stray_characters_ends_a_continued_inputs_line", ".inputs a \\\n%\nb\n",
     {INPUTS, ID, ID, NL}, ".inputs line", "2:1 blanks"},
    {"joined_line_with_a_name_ends_a_latch_line", ".latch a \\\n q\n0\n",
     {LATCH, ID, ID, ZERO, NL}, ".latch line", "2:2"},
    // A line of blanks that ends a later line leaves the directive's line
    // ended where it was; the joined line's text ends on the last line with
    // a token or a stray character, a carriage return that belongs to a
    // line end being none.
    {"line_of_blanks_ends_a_line_after_the_inputs_line", ".inputs a\nb \\\n  \n",
     {INPUTS, ID, ID, NL}, ".inputs line", "1:1, last blanks", 2},
    {"line_of_blanks_ends_a_stray_line_after_the_outputs_line", ".outputs z\n%\\\n\t\n",
     {OUTPUTS, ID, NL}, ".outputs line", "1:1, last blanks", 2},
    {"line_of_blanks_ends_two_joined_lines_after_the_latch_line", ".latch a\nq \\\n0 \\\n\n \n",
     {LATCH, ID, ID, ZERO, NL}, ".latch line", "1:1, last blanks", 3},
    {"carriage_return_before_the_end_of_a_line_of_blanks_is_no_text",
     ".outputs z\r\n%\\\r\n \r", {OUTPUTS, ID, NL}, ".outputs line", "1:1, last blanks", 2},
    {"stray_carriage_return_is_text", ".outputs z\nq \\\n\r \n", {OUTPUTS, ID, ID, NL},
     ".outputs line", "1:1, last blanks", 3},
    // A plain line end ends a directive's line, with the words it has.
    {"line_end_ends_a_latch_line_before_its_output", ".latch a\nq 0\n",
     {LATCH, ID, ID, ZERO, NL}, ".latch line", "1:1"},
    {"line_end_ends_a_names_line_without_names", ".names\n", {NAMES, NL}, ".names line", "1:0"},
    // A directive is a whole word: one that goes on past the keyword is a
    // "." that starts no token and the rest of the word.
    {"keyword_glued_to_letters", ".namesfoo\n", {ID}},
    {"each_keyword_glued_to_a_name",
     ".modelm\n.inputsa b\n.outputsz\n.latchn q 0\n.namesa z\n.endx\n",
     {ID, ID, ID, NL, ID, NL, ID, ID, ZERO, NL, ID, ID, NL, ID, NL}},
    {"keyword_glued_to_a_digit", ".inputs1 a\n.end0\n", {ID, ID, ID, NL}},
    {"keyword_glued_to_a_dash", ".names- a\n", {ID, DASH, ID}},
    {"keyword_glued_to_a_stray_character", ".end;\n.inputs'a\n", {ID, ID, ID, NL}},
    {"keyword_glued_inside_a_line", ".latch a q 1 .namesx q y\n", {LATCH, ID, ID, ONE, ID, ID, ID}},
    {"keyword_inside_a_word_that_a_dot_begins", ".foo.names a\n.x.end\n", {ID, ID, ID, ID, ID, NL}},
    // What ends a word ends a keyword: blanks, line ends, "#", "\\".
    {"keyword_before_each_separator", ".inputs\ta\n.outputs\vz\n.names#c\n.end\\\n",
     {INPUTS, ID, OUTPUTS, ID, NAMES, NL, END}},
    {"unknown_keyword_is_ident", ".subckt x\n", {ID, ID}},
    {"capital_keyword_is_ident", ".END\n", {ID}},
    {"digit_then_letters", "1abc 0x\n", {ONE, ID, ZERO, ID}},
    {"identifier_characters", "_a@9 @b", {ID, ID}},
    {"crlf_line_ends", ".names a b\r\n1 1\r\n", {NAMES, ID, ID, NL, ONE, ONE, NL}},
    {"crlf_empty_line_yields_nothing",
     ".names a b\r\n1 1\r\n\r\n0 0\r\n",
     {NAMES, ID, ID, NL, ONE, ONE, NL, ZERO, ZERO, NL}},
    // Stray characters are echoed, but their line still ends.
    {"stray_characters_line_inside_cover",
     ".names a b\n1 1\n[;]\n0 0\n",
     {NAMES, ID, ID, NL, ONE, ONE, NL, NL, ZERO, ZERO, NL}},
    {"stray_characters_line_after_keyword_line",
     ".inputs a\n%\n.outputs b\n",
     {INPUTS, ID, NL, OUTPUTS, ID}},
    {"stray_characters_line_after_end", ".end\n2\n", {END, NL}},
    {"stray_characters_line_first_is_swallowed", "=\n.model m\n", {MODEL, ID}},
    {"latch_value_two_is_echoed", ".latch a b 2\n.end\n", {LATCH, ID, ID, END}},
    {"dot_splits_a_name", ".names a.b z\n", {NAMES, ID, ID, ID, NL}},
    {"bracket_index", "x[0]\n", {ID, ZERO}},
    {"comment_at_end_of_input", ".end # no line end", {END}},
};

class BlifScannerTokens : public ::testing::TestWithParam<token_case> {};

TEST_P(BlifScannerTokens, GivesTheGrammarTokens)
{
  const scan_result r = scan(GetParam().text);
  EXPECT_EQ(r.codes, GetParam().codes);
  if (GetParam().kind != nullptr) {
    EXPECT_EQ(r.kind, GetParam().kind);
  }
  if (GetParam().ends != nullptr) {
    EXPECT_EQ(r.ends, GetParam().ends);
  }
  if (GetParam().text_line != -1) {
    EXPECT_EQ(r.text_line, GetParam().text_line);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, BlifScannerTokens, ::testing::ValuesIn(kTokens),
                         [](const auto& info) { return std::string(info.param.label); });

// A carriage return right before a line end belongs to the line end: the
// same text with CR LF line ends gives the same tokens on the same lines,
// and the .log the same characters and one carriage return per line end
// that no comment took.
TEST(BlifScanner, CrlfTwinGivesTheSameTokensOnTheSameLines)
{
  for (const token_case& c : kTokens) {
    const std::string lf = c.text;
    if (lf.find('\r') != std::string::npos) continue;  // no LF text
    SCOPED_TRACE(c.label);
    std::string crlf;
    long comment_free_line_ends = 0;
    bool in_comment = false;
    for (char ch : lf) {
      if (ch == '#') in_comment = true;
      if (ch == '\n') {
        crlf += '\r';
        if (!in_comment) ++comment_free_line_ends;
        in_comment = false;
      }
      crlf += ch;
    }
    const scan_result a = scan(lf);
    const scan_result b = scan(crlf);
    EXPECT_EQ(b.codes, a.codes);
    EXPECT_EQ(b.lines, a.lines);
    EXPECT_EQ(b.idents, a.idents);
    EXPECT_EQ(b.ends, a.ends);
    EXPECT_EQ(b.text_line, a.text_line);
    std::string log = b.log;
    const long returns = std::count(log.begin(), log.end(), '\r');
    log.erase(std::remove(log.begin(), log.end(), '\r'), log.end());
    EXPECT_EQ(log, a.log);
    EXPECT_EQ(returns, comment_free_line_ends);
  }
}

TEST(BlifScanner, IdentifierTextIsTheToken)
{
  scan_result r = scan(".latch next_1 @cur 1\n.names a.b\n");
  EXPECT_EQ(r.idents, (std::vector<std::string>{"next_1", "@cur", "a", "b"}));
}

// The word that a "." begins at the start of a word, as the reader's
// messages name a directive it does not take: the whole word, to what ends
// a word (a blank, a line end, "#" or "\\"), never a keyword.
struct directive_case {
  const char* label;
  std::string text;
  int line;
  std::string word;  // "" when none
};

const directive_case kDirectives[] = {
    {"keyword_glued_to_a_name", ".model m\n.inputsa b\n", 2, "inputsa"},
    {"keyword_glued_to_other_characters", ".model m\n.inputs'x y\n", 2, "inputs'x"},
    {"word_ends_at_a_comment", ".endx#c\n", 1, "endx"},
    {"word_ends_at_a_backslash", ".endx\\\n", 1, "endx"},
    {"word_after_blanks_holds_its_dots", "  \t.foo.bar z\n", 1, "foo.bar"},
    {"word_that_holds_a_keyword", ".model m\n.foo.names a z\n", 2, "foo.names"},
    {"word_inside_a_line", ".latch a q 1 .namesx q y\n", 1, "namesx"},
    {"escape_bytes_kept_as_they_are", ".foo\x1b]0\x07 x\n", 1, "foo\x1b]0\x07"},
    {"long_word_cut", "." + std::string(1000, 'x') + "\n", 1, std::string(64, 'x') + "..."},
    {"dot_inside_a_name_is_none", ".names a.b z\n", 1, ""},
    {"keyword_is_none", ".names a z\n", 1, ""},
};

class BlifScannerDirective : public ::testing::TestWithParam<directive_case> {};

TEST_P(BlifScannerDirective, NamesTheWholeWord)
{
  const directive_case& c = GetParam();
  scan(c.text);
  EXPECT_EQ(blif_directive_on_line(c.line), c.word);
}

INSTANTIATE_TEST_SUITE_P(Texts, BlifScannerDirective, ::testing::ValuesIn(kDirectives),
                         [](const auto& info) { return std::string(info.param.label); });

struct echo_case {
  const char* label;
  const char* text;
  const char* log;
};

const echo_case kEcho[] = {
    {"nothing_for_tokens_blanks_comments", ".model m # [x]\n.end\n", ""},
    {"dot_of_split_name", ".names a.b z\n", "."},
    {"digits_two_to_nine_and_punctuation", "2 3 9 [ ] ; =\n", "239[];="},
    {"carriage_return_per_line", ".names a b\r\n1 1\r\n\r\n", "\r\r\r"},
    {"capital_keyword_dot", ".END\n", "."},
    {"glued_keyword_dot", ".inputsa\n.end;\n", "..;"},
    {"bytes_above_127", "a\xe9\xff b\n", "\xe9\xff"},
    {"comment_text_not_echoed", "# 2 . [\n", ""},
};

class BlifScannerEcho : public ::testing::TestWithParam<echo_case> {};

TEST_P(BlifScannerEcho, CopiesUnmatchedCharactersToTheLog)
{
  EXPECT_EQ(scan(GetParam().text).log, GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(Texts, BlifScannerEcho, ::testing::ValuesIn(kEcho),
                         [](const auto& info) { return std::string(info.param.label); });

// What the reader refuses the file for: the characters that start no token,
// counted, with the line of the first. Blanks for the reader are not.
struct count_case {
  const char* label;
  std::string text;
  long count;
  int first_line;  // 0 when none
};

const count_case kCounted[] = {
    {"crlf_line_ends", ".names a b\r\n1 1\r\n\r\n", 0, 0},
    {"vertical_tab_and_form_feed", ".inputs a\vb\f c\n", 0, 0},
    {"carriage_return_not_before_a_line_end", ".inputs a\rb\n.end\r\r", 2, 1},
    {"carriage_return_before_the_end_of_the_file", ".inputs a\n.end\r", 0, 0},
    {"quote_and_percent", ".inputs a\n.names x' z\n11%1\n", 2, 2},
    {"nul_and_latin1", std::string(".inputs a\n\n") + '\0' + "\xa0\n", 2, 3},
    {"comment_text_is_not_counted", "# 2 ' %\n.end\n", 0, 0},
    {"dot_of_a_glued_keyword", ".model m\n.inputsa b\n.outputs z\n", 1, 2},
};

class BlifScannerCount : public ::testing::TestWithParam<count_case> {};

TEST_P(BlifScannerCount, CountsWhatStartsNoToken)
{
  const count_case& c = GetParam();
  scan(c.text);
  EXPECT_EQ(blif_ignored_count(), c.count);
  EXPECT_EQ(blif_first_ignored_line(), c.first_line);
}

INSTANTIATE_TEST_SUITE_P(Texts, BlifScannerCount, ::testing::ValuesIn(kCounted),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(BlifScanner, KeywordsSetTheNewlineMode)
{
  const struct {
    int code;
    int mode;
  } cases[] = {{MODEL, 0}, {INPUTS, 0}, {OUTPUTS, 0}, {LATCH, 0}, {END, 0}, {NAMES, 1}};
  for (const auto& c : cases) {
    lex_blif_newline_mode = 1 - c.mode;
    EXPECT_EQ(blif_context(c.code), c.code);
    EXPECT_EQ(lex_blif_newline_mode, c.mode) << c.code;
  }
  lex_blif_newline_mode = 1;
  EXPECT_EQ(blif_context(ID), ID);
  EXPECT_EQ(lex_blif_newline_mode, 1);
  lex_blif_newline_mode = 0;
  EXPECT_EQ(blif_context(NL), NL);
  EXPECT_EQ(lex_blif_newline_mode, 0);
}

TEST(BlifScanner, RestartReadsANewStreamFromItsStart)
{
  lex_blif_newline_mode = 0;
  std::istringstream first(".model a\n");
  std::istringstream second(".end\n");
  std::ostringstream log;
  blifFlexLexer lexer(&first, &log);
  EXPECT_EQ(lexer.yylex(), MODEL);
  lexer.yyrestart(&second);
  EXPECT_EQ(lexer.yylex(), END);
  EXPECT_EQ(lexer.yylex(), 0);
}

TEST(BlifScanner, LongIdentifierGrowsTheBuffer)
{
  const std::string name(100000, 'x');  // well above the 16384-byte buffer
  scan_result r = scan(".names " + name + "\n");
  ASSERT_EQ(r.idents.size(), 1u);
  EXPECT_EQ(r.idents[0], name);
}

// A stream whose device fails: reading it sets badbit.
class failing_buffer : public std::streambuf {
 protected:
  int_type underflow() override { throw std::ios_base::failure("device error"); }
};

TEST(BlifScannerDeathTest, InputFailureEndsWithStatusTwo)
{
  auto run = [] {
    failing_buffer buffer;
    std::istream in(&buffer);
    std::ostringstream log;
    blifFlexLexer lexer(&in, &log);
    lexer.yylex();
    std::exit(0);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(2), "^input in flex scanner failed\n$");
}

}  // namespace
