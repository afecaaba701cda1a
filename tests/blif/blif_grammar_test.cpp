// The BLIF grammar end to end (preparse, scanner, parse): equations built
// from covers, latch values, syntax errors, fatal definitions, trace lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "automaton/b_autom_dec.h"
#include "automaton/b_automaton.h"
#include "bdd/bddpp.h"
#include "blif/class_blif_parser.h"
#include "expression/Bddexpressionwood.h"
#include "tests/blif/blif_scratch.h"

namespace {

struct parse_run {
  int result = -1;
  class_blif_parser* parser = nullptr;
  std::string err;
  std::string log;
};

// The command's road: preparse by name, scanner on the .blif stream with
// the .log stream as echo output, then the grammar.
parse_run run_file(const std::string& path, int debug = 0)
{
  const std::string log_path = scratch_path("blif_grammar_test.log");
  parse_run r;
  lex_blif_newline_mode = 0;           // one scanner per process in the command
  r.parser = new class_blif_parser();  // the automaton outlives it, as in the command
  {
    std::ifstream blif(path);
    std::fstream log(log_path, std::ios::out | std::ios::trunc);
    r.parser->create_lexer(&blif, &log);
    ::testing::internal::CaptureStderr();
    r.parser->preparse(path.c_str());
    r.parser->lexer->yyrestart(&blif);
    r.result = r.parser->parse(log, debug);
    r.err = ::testing::internal::GetCapturedStderr();
    delete r.parser->lexer;
    r.parser->lexer = nullptr;
  }
  r.log = read_file(log_path);
  std::remove(log_path.c_str());
  return r;
}

parse_run run_text(const std::string& text, int debug = 0)
{
  const std::string path = write_file("blif_grammar_test.blif", text);
  parse_run r = run_file(path, debug);
  std::remove(path.c_str());
  return r;
}

// "{f}" in an expected text stands for the file's path.
std::string with_path(std::string text, const std::string& path)
{
  const std::string mark = "{f}";
  for (std::size_t p = text.find(mark); p != std::string::npos;
       p = text.find(mark, p + path.size()))
    text.replace(p, mark.size(), path);
  return text;
}

// Fatal paths end the process: run them where a death test can watch.
// The parent writes the file, the child reads it.
void parse_quietly(const std::string& path)
{
  lex_blif_newline_mode = 0;
  class_blif_parser parser;
  std::ifstream blif(path);
  std::fstream log(path + ".log", std::ios::out | std::ios::trunc);
  parser.create_lexer(&blif, &log);
  parser.preparse(path.c_str());
  parser.lexer->yyrestart(&blif);
  std::exit(parser.parse(log, 0) == 0 ? 0 : 10);
}

// ---- equations built from covers ----------------------------------------

using function_of = std::function<bdd(bddpp_manager*, std::function<bdd(const char*)>)>;

struct cover_case {
  const char* label;
  const char* text;  // a whole circuit
  const char* output;
  function_of expected;
};

const cover_case kCovers[] = {
    {"one_name_no_rows", ".model m\n.outputs z\n.names z\n.end\n", "z",
     [](bddpp_manager* m, auto) { return m->Bdd_zero(); }},
    {"one_name_row_1", ".model m\n.outputs z\n.names z\n1\n.end\n", "z",
     [](bddpp_manager* m, auto) { return m->Bdd_one(); }},
    {"one_name_row_0", ".model m\n.outputs z\n.names z\n0\n.end\n", "z",
     [](bddpp_manager* m, auto) { return m->Bdd_zero(); }},
    {"on_row_negative_literal", ".model m\n.inputs a\n.outputs z\n.names a z\n0 1\n.end\n", "z",
     [](bddpp_manager* m, auto v) { return m->Bdd_not(v("a")); }},
    {"off_row_positive_literal", ".model m\n.inputs a\n.outputs z\n.names a z\n1 0\n.end\n", "z",
     [](bddpp_manager* m, auto v) { return m->Bdd_not(v("a")); }},
    {"two_on_rows_xnor", ".model m\n.inputs a b\n.outputs z\n.names a b z\n11 1\n00 1\n.end\n", "z",
     [](bddpp_manager* m, auto v) { return m->Bdd_xnor(v("a"), v("b")); }},
    {"off_rows_with_dashes", ".model m\n.inputs a b\n.outputs z\n.names a b z\n1- 0\n-1 0\n.end\n",
     "z", [](bddpp_manager* m, auto v) { return m->Bdd_not(m->Bdd_or(v("a"), v("b"))); }},
    {"three_inputs_mixed_values",
     ".model m\n.inputs a b c\n.outputs z\n.names a b c z\n1-0 1\n011 1\n.end\n", "z",
     [](bddpp_manager* m, auto v) {
       return m->Bdd_or(m->Bdd_and(v("a"), m->Bdd_not(v("c"))),
                        m->Bdd_and(m->Bdd_not(v("a")), m->Bdd_and(v("b"), v("c"))));
     }},
    {"names_line_then_names_line",
     ".model m\n.inputs a\n.outputs y z\n.names y\n.names a z\n1 1\n.end\n", "y",
     [](bddpp_manager* m, auto) { return m->Bdd_zero(); }},
    {"last_block_for_an_output_wins",
     ".model m\n.inputs a b\n.outputs z\n.names a z\n1 1\n.names b z\n1 1\n.end\n", "z",
     [](bddpp_manager*, auto v) { return v("b"); }},
    {"local_signal_chain",
     ".model m\n.inputs a b\n.outputs z\n.names a b t\n11 1\n.names t z\n0 1\n.end\n", "t",
     [](bddpp_manager* m, auto v) { return m->Bdd_and(v("a"), v("b")); }},
    // Layouts that common writers produce: blank, empty and comment lines
    // anywhere, comments after tokens, continuation lines.
    {"blank_and_comment_lines_everywhere",
     "# header\n\n.model m\n\n.inputs a b   \n  \n# c\n\n.outputs z\n\n.names a b z\n\n"
     "# rows follow\n1- 1\n   \n-1 1\n\n# done\n  \n.end\n\n  \n",
     "z", [](bddpp_manager* m, auto v) { return m->Bdd_or(v("a"), v("b")); }},
    {"trailing_comments",
     ".model m # model\n.inputs a b # in\n.outputs z # out\n"
     ".names a b z # gate\n11 1 # row one\n00 1 # row two\n.end # end\n",
     "z", [](bddpp_manager* m, auto v) { return m->Bdd_xnor(v("a"), v("b")); }},
    {"backslash_continuation",
     ".model m\n.inputs a \\\n b\n.outputs z\n.names a \\\n b z\n1\\\n1 1\n.end\n", "z",
     [](bddpp_manager* m, auto v) { return m->Bdd_and(v("a"), v("b")); }},
    {"carriage_return_line_ends",
     ".model m\r\n.inputs a b\r\n.outputs z\r\n.names a b z\r\n10 1\r\n.end\r\n", "z",
     [](bddpp_manager* m, auto v) { return m->Bdd_and(v("a"), m->Bdd_not(v("b"))); }},
    {"vertical_tab_and_form_feed_are_blanks",
     ".model m\n.inputs a\vb\n.outputs z\n.names a\fb z\n11 1\n.end\n", "z",
     [](bddpp_manager* m, auto v) { return m->Bdd_and(v("a"), v("b")); }},
    {"latch_output_feeds_output",
     ".model m\n.inputs x\n.outputs q z\n.latch x q 1\n.names q z\n0 1\n.end\n", "z",
     [](bddpp_manager* m, auto v) { return m->Bdd_not(v("q")); }},
};

class BlifGrammarCovers : public ::testing::TestWithParam<cover_case> {};

TEST_P(BlifGrammarCovers, BuildTheExpectedFunction)
{
  const cover_case& c = GetParam();
  parse_run r = run_text(c.text);
  ASSERT_EQ(r.result, 0) << r.err;
  b_automaton* a = r.parser->automaton;
  ASSERT_NE(a, nullptr);
  bddpp_manager* m = a->manager_associe();
  auto var = [m](const char* name) { return m->Bdd_var_by_name(name); };
  bdd got = a->bdd_exp_ident_associe(c.output);
  EXPECT_TRUE(got == c.expected(m, var)) << got;
  EXPECT_NE(r.err.find("parsing terminated ...\n"), std::string::npos);
  EXPECT_EQ(r.parser->preparse_ok, 0);  // reset once the automaton is built
}

INSTANTIATE_TEST_SUITE_P(Texts, BlifGrammarCovers, ::testing::ValuesIn(kCovers),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(BlifGrammar, ModelAndEndOnlyIsAnEmptyAutomaton)
{
  parse_run r = run_text(".model m\n.end\n");
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.err, "preparsing file ...\nparsing terminated ...\n");
  b_automaton* a = r.parser->automaton;
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->nb_state_vars() + a->nb_inputs() + a->nb_outputs() + a->nb_locals(), 0);
  EXPECT_EQ(a->nb_equ_def(), 0);
}

TEST(BlifGrammar, LatchValuesGoToTheirStateVariables)
{
  parse_run r = run_text(
      ".model m\n.inputs x\n.outputs y\n.latch n1 s1 1\n.latch n2 s2 0\n"
      ".latch x s3 1\n.names s1 s2 n1\n11 1\n.names s1 n2\n0 1\n"
      ".names s3 y\n1 1\n.end\n");
  ASSERT_EQ(r.result, 0) << r.err;
  b_automaton* a = r.parser->automaton;
  ASSERT_EQ(a->nb_state_vars(), 3);
  EXPECT_EQ(a->valeur_initiale_state_var(0), 1);
  EXPECT_EQ(a->valeur_initiale_state_var(1), 0);
  EXPECT_EQ(a->valeur_initiale_state_var(2), 1);
  // The input written straight into the latch is declared once, as a
  // next-state variable.
  EXPECT_EQ(a->ident_associe("x"), 5);
  EXPECT_EQ(a->ident_associe("y"), 6);
  EXPECT_EQ(a->nb_equ_def(), 3);
}

// The grammar accepts what the tokens say, but the file says more: refused,
// with every such character in the log.
TEST(BlifGrammar, UnmatchedCharactersReachTheLogAndRefuseTheFile)
{
  parse_run r = run_text(".model m;\n.inputs a\n.outputs z\n.names a z\n1 1 =\n.end []\n");
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.log, ";=[]");
  EXPECT_NE(r.err.find("parsing terminated ...\n" + scratch_path("blif_grammar_test.blif") +
                       ":1: 4 characters that start no token, the first on this line (\";\"); "
                       "the .log holds them all\n"),
            std::string::npos)
      << r.err;
}

// A forgotten driver or a misspelt output name: the output is the constant
// 0, said so, and never a free variable that the automaton would test.
TEST(BlifGrammar, UndrivenOutputIsWarnedAndReadsAsZero)
{
  parse_run r = run_text(".model m\n.inputs a\n.outputs z y\n.names a z\n1 1\n.end\n");
  ASSERT_EQ(r.result, 0) << r.err;
  EXPECT_EQ(r.err,
            "preparsing file ...\nWarning: output y is neither an input nor driven by .names or "
            ".latch; it is taken as the constant 0\nparsing terminated ...\n");
  b_automaton* a = r.parser->automaton;
  bddpp_manager* m = a->manager_associe();
  EXPECT_TRUE(a->bdd_exp_ident_associe("y") == m->Bdd_zero());
  EXPECT_TRUE(a->bdd_exp_ident_associe("z") == m->Bdd_var_by_name("a"));
}

TEST(BlifGrammar, UndrivenSignalIsWarnedOnceAndReadsAsZero)
{
  // u and v are read by covers, n by a latch; nothing drives them.
  parse_run r = run_text(
      ".model m\n.inputs a\n.outputs z y\n.latch n s 1\n.names a u v z\n111 1\n"
      ".names u v a t y\n1111 1\n.names t\n1\n.end\n");
  ASSERT_EQ(r.result, 0) << r.err;
  const std::string tail =
      " is read but is neither an input nor driven by .names or .latch; it is taken as the constant 0\n";
  EXPECT_EQ(r.err, "preparsing file ...\nWarning: signal n" + tail + "Warning: signal u" + tail +
                       "Warning: signal v" + tail + "parsing terminated ...\n");
  b_automaton* a = r.parser->automaton;
  bddpp_manager* m = a->manager_associe();
  for (const char* name : {"n", "u", "v"}) {
    EXPECT_GE(a->ident_associe(name), 0) << name;
    EXPECT_TRUE(a->bdd_exp_ident_associe(name) == m->Bdd_zero()) << name;
  }
  // The readers are untouched: the constant reaches them when the network
  // is reduced, as any other constant equation does.
  EXPECT_TRUE(a->bdd_exp_ident_associe("z") ==
              m->Bdd_and(m->Bdd_var_by_name("a"),
                         m->Bdd_and(m->Bdd_var_by_name("u"), m->Bdd_var_by_name("v"))));
}

TEST(BlifGrammar, LongListsKeepTheParserStackShallow)
{
  // Beyond the parser's 10000-entry stack if a list were right-recursive.
  std::string text = ".model m\n.inputs";
  for (int i = 0; i < 12000; ++i) text += " i" + std::to_string(i);
  text += "\n.outputs z\n.names i0 i11999 z\n";
  for (int i = 0; i < 12000; ++i) text += (i % 2) ? "01 1\n" : "10 1\n";
  text += ".end\n";
  parse_run r = run_text(text);
  ASSERT_EQ(r.result, 0) << r.err.substr(0, 200);
  b_automaton* a = r.parser->automaton;
  bddpp_manager* m = a->manager_associe();
  EXPECT_EQ(a->nb_inputs(), 12000);
  EXPECT_TRUE(a->bdd_exp_ident_associe("z") ==
              m->Bdd_xor(m->Bdd_var_by_name("i0"), m->Bdd_var_by_name("i11999")));
}

// Rows of a few hundred literals, their names listed in another order than
// the variables': 0, 1 and "-" mixed, an ON cover of two rows and an OFF
// row. Each function is checked at points against the rows' own text, and
// against the product built literal by literal in the file's order; a row
// costs one node per literal, not a chain rebuilt per literal.
TEST(BlifGrammar, WideRowsGiveTheirCubesWithOneNodePerLiteral)
{
  const int n = 400;
  std::string names;  // position p holds input (7 p) mod n
  for (int p = 0; p < n; ++p) names += " i" + std::to_string(7 * p % n);
  std::string row_a, row_b, row_off;
  for (int p = 0; p < n; ++p) {
    row_a += "10-"[p % 3];
    row_b += p % 5 == 0 ? '0' : p % 5 == 1 ? '1' : '-';
    row_off += p % 4 == 3 ? '-' : "01"[p % 2];
  }
  std::string text = ".model m\n.inputs";
  for (int k = 0; k < n; ++k) text += " i" + std::to_string(k);
  text += "\n.outputs z y\n.names" + names + " z\n" + row_a + " 1\n" + row_b + " 1\n";
  text += ".names" + names + " y\n" + row_off + " 0\n.end\n";
  parse_run r = run_text(text);
  ASSERT_EQ(r.result, 0) << r.err.substr(0, 300);
  b_automaton* a = r.parser->automaton;
  bddpp_manager* m = a->manager_associe();
  // variables and the three cubes, with room to spare; a cube rebuilt at
  // every literal would have made tens of thousands of nodes
  EXPECT_LT(m->next_global_id, 5 * n);

  auto input = [m](int p) { return m->Bdd_var_by_name("i" + std::to_string(7 * p % n)); };
  auto product = [&](const std::string& row) {
    bdd c = m->Bdd_one();
    for (int p = 0; p < n; ++p)
      if (row[p] != '-') c = m->Bdd_and(c, row[p] == '1' ? input(p) : m->Bdd_not(input(p)));
    return c;
  };
  const bdd z = a->bdd_exp_ident_associe("z");
  const bdd y = a->bdd_exp_ident_associe("y");
  EXPECT_TRUE(z == m->Bdd_or(product(row_a), product(row_b)));
  EXPECT_TRUE(y == m->Bdd_not(product(row_off)));

  // Points: each row's own point, and that point with one literal flipped.
  auto holds = [](const std::string& row, const std::vector<int>& at_position) {
    for (int p = 0; p < n; ++p)
      if (row[p] != '-' && row[p] - '0' != at_position[p]) return false;
    return true;
  };
  int z_ones = 0, z_zeros = 0;
  for (const std::string* row : {&row_a, &row_b, &row_off}) {
    for (int flip : {-1, 0, 1, 2, 199, 398, 399}) {
      std::vector<int> at_position(n);
      for (int p = 0; p < n; ++p) at_position[p] = (*row)[p] == '-' ? (p * 13) % 2 : (*row)[p] - '0';
      if (flip >= 0) at_position[flip] = 1 - at_position[flip];
      std::vector<int> values(m->var_number + 1, 2);
      for (int p = 0; p < n; ++p)
        values[m->Index_var_by_name("i" + std::to_string(7 * p % n))] = at_position[p];
      const int want_z = holds(row_a, at_position) || holds(row_b, at_position);
      const int want_y = !holds(row_off, at_position);
      EXPECT_EQ(m->Bdd_eval_for_literal(z, values.data()), want_z) << "row point, flip " << flip;
      EXPECT_EQ(m->Bdd_eval_for_literal(y, values.data()), want_y) << "row point, flip " << flip;
      ++(want_z ? z_ones : z_zeros);
    }
  }
  EXPECT_GT(z_ones, 0);  // the points reach both values
  EXPECT_GT(z_zeros, 0);
}

// The reader and the dating of a chain of gates far longer than a call stack
// could follow, one level per gate.
TEST(BlifGrammar, LongChainOfGatesIsReadAndDated)
{
  const int length = 100000;
  std::string text = ".model c\n.inputs w0\n.outputs w" + std::to_string(length) + "\n";
  for (int k = 1; k <= length; ++k)
    text += ".names w" + std::to_string(k - 1) + " w" + std::to_string(k) + "\n1 1\n";
  text += ".end\n";
  parse_run r = run_text(text);
  ASSERT_EQ(r.result, 0) << r.err.substr(0, 300);
  b_automaton* a = r.parser->automaton;
  EXPECT_EQ(a->nb_equ_def(), length);
  EXPECT_TRUE(a->sort().empty());
  Bddexpressionwood* w = a->wood_associee();
  EXPECT_EQ(w->Nb_level(), length + 1);
  const long last = a->ident_associe("w" + std::to_string(length));
  EXPECT_EQ(w->Exp_table()[last]->earlydate, length);
}

// Characters that start no token, once the grammar is done: the file is
// refused with the count and the line of the first, shown escaped. (A
// carriage return before a line end, a vertical tab and a form feed are
// blanks: see the covers above.)
struct stray_case {
  const char* label;
  std::string text;
  std::string last_line;
};

const stray_case kStray[] = {
    {"quote_in_a_name", ".model m\n.inputs x x'\n.outputs z\n.names x x' z\n10 1\n.end\n",
     "{f}:2: 2 characters that start no token, the first on this line (\"'\"); the .log holds "
     "them all"},
    {"percent_in_a_row", ".model m\n.inputs a b\n.outputs z\n.names a b z\n11%1\n.end\n",
     "{f}:5: 1 character that starts no token, on this line (\"%\"); the .log holds them all"},
    {"escape_bytes", ".model m\n.inputs a\n.outputs z\n.names a z\n1 1\x1b]\x07\n.end\n",
     "{f}:5: 3 characters that start no token, the first on this line (\"\\x1b]\\x07\"); the .log "
     "holds them all"},
    {"nul_byte_in_a_name", std::string(".model m\n.inputs a") + '\0' + "b\n.end\n",
     "{f}:2: 1 character that starts no token, on this line (\"\\x00\"); the .log holds them all"},
    {"no_break_space", ".model m\n.inputs a\xa0" "b\n.end\n",
     "{f}:2: 1 character that starts no token, on this line (\"\\xa0\"); the .log holds them all"},
    {"carriage_return_inside_a_line", ".model m\n.inputs a\rb\n.end\n",
     "{f}:2: 1 character that starts no token, on this line (\"\\x0d\"); the .log holds them all"},
};

class BlifGrammarStray : public ::testing::TestWithParam<stray_case> {};

TEST_P(BlifGrammarStray, RefusesTheFileNamingTheFirstLine)
{
  const stray_case& c = GetParam();
  parse_run r = run_text(c.text);
  EXPECT_EQ(r.result, 1);
  const std::string expected = with_path(c.last_line, scratch_path("blif_grammar_test.blif")) + "\n";
  ASSERT_GE(r.err.size(), expected.size()) << r.err;
  EXPECT_EQ(r.err.substr(r.err.size() - expected.size()), expected) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Texts, BlifGrammarStray, ::testing::ValuesIn(kStray),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- syntax errors -------------------------------------------------------

// The preparse's own lines after ".end" are checked with the preparse.
std::string without_preparse_lines(std::string err)
{
  const std::string line = "preparsing file ...\n";
  for (std::size_t p = err.find(line); p != std::string::npos; p = err.find(line))
    err.erase(p, line.size());
  return err;
}

struct syntax_case {
  const char* label;
  const char* text;
  std::string err;  // all of standard error; "{f}" stands for the file's path
};

const char kIgnoredHint[] = "names are made of letters, digits, _ and @ only";
const char kLatchHint[] =
    "a .latch line is \".latch <input> <output> <initial value 0 or 1>\"; latch types, clocks "
    "and the initial values 2 and 3 are not accepted";

const char kMisplaced[] =
    " does not begin its line: a directive is the first word of a line, and a line joined by a "
    "backslash to the one before is part of that line";

// A word that is no directive of the reader, met where the grammar expects
// a directive: what it expected, the line, the word and its stray characters.
#define GLUED(label, text, unexpected, expecting, line, word)                               \
  syntax_case                                                                                \
  {                                                                                          \
    label, text,                                                                             \
        "syntax error, unexpected " unexpected ", expecting " expecting "\n{f}:" line ": " word \
        " is not accepted (the reader takes .model, .inputs, .outputs, .latch, .names and "   \
        ".end only)\n{f}:" line ": 1 character that starts no token, on this line (\".\"); "   \
        "the .log holds them all\n"                                                          \
  }

#define SYNTAX(label, text, message, where) \
  syntax_case                               \
  {                                         \
    label, text, message "\n" where "\n"    \
  }

const syntax_case kSyntax[] = {
    SYNTAX("empty_file", "", "syntax error, unexpected $end, expecting TOKEN_model",
           "{f}:1: unexpected end of the file"),
    SYNTAX("no_model", ".inputs a\n.end\n",
           "syntax error, unexpected TOKEN_inputs, expecting TOKEN_model",
           "{f}:1: unexpected \".inputs\""),
    SYNTAX("model_without_name", ".model\n.end\n",
           "syntax error, unexpected TOKEN_end, expecting TOKEN_ident",
           "{f}:2: unexpected \".end\""),
    SYNTAX(
        "inputs_after_outputs", ".model m\n.outputs z\n.inputs a\n.end\n",
        "syntax error, unexpected TOKEN_inputs, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
        "{f}:3: unexpected \".inputs\""),
    SYNTAX(
        "inputs_after_names", ".model m\n.names z\n.inputs a\n.end\n",
        "syntax error, unexpected TOKEN_inputs, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
        "{f}:3: unexpected \".inputs\""),
    // The explanation names the .latch line, not the line of the token met.
    {"latch_value_two", ".model m\n.latch a b 2\n\n.end\n",
     "syntax error, unexpected TOKEN_end, expecting TOKEN_ZERO or TOKEN_ONE\n"
     "{f}:2: " +
         std::string(kLatchHint) +
         "\n"
         "{f}:2: 1 character that starts no token, on this line "
         "(\"2\"); the .log holds them all\n"},
    {"latch_without_output", ".model m\n.latch a\n.end\n",
     "syntax error, unexpected TOKEN_end, expecting TOKEN_ident\n{f}:2: " +
         std::string(kLatchHint) + "\n"},
    {"latch_type_and_clock", ".model m\n.inputs a c\n.latch a b re c 0\n.end\n",
     "syntax error, unexpected TOKEN_ident, expecting TOKEN_ZERO or TOKEN_ONE\n{f}:3: " +
         std::string(kLatchHint) + "\n"},
    SYNTAX("names_without_names", ".model m\n.names\n1\n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_ident",
           "{f}:2: unexpected end of line (the .names line ends before its names)"),
    // The line end after a directive other than .names ends its line: the
    // words of the next line, which begins with no directive, are read as
    // more of the directive's, and the end of that line is refused. The
    // message names the line where the directive's line ended, and what it
    // lacked there.
    SYNTAX("model_name_on_the_next_line", ".model\nm\n.inputs a\n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
           "{f}:2: unexpected end of line (the .model line ends on line 1, before its name)"),
    SYNTAX("inputs_names_on_the_next_line",
           ".model m\n.inputs\na b\n.outputs z\n.names a b z\n11 1\n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
           "{f}:3: unexpected end of line (the .inputs line ends on line 2, before its names)"),
    SYNTAX("outputs_names_on_the_next_line",
           ".model m\n.inputs a\n.outputs\n\nz\n.names a z\n1 1\n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
           "{f}:5: unexpected end of line (the .outputs line ends on line 3, before its names)"),
    SYNTAX(
        "latch_words_on_the_next_line", ".model m\n.inputs a\n.outputs q\n.latch\na q 0\n.end\n",
        "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
        "{f}:5: unexpected end of line (the .latch line ends on line 4, before its input, output "
        "and initial value)"),
    SYNTAX("latch_output_and_value_on_the_next_line",
           ".model m\n.inputs a\n.outputs q\n.latch a\nq 0\n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
           "{f}:5: unexpected end of line (the .latch line ends on line 4, before its output and "
           "initial value)"),
    // A backslash joins a line with a name: the line ends where that one does.
    SYNTAX("latch_value_after_a_continued_line",
           ".model m\n.inputs a\n.outputs q\n.latch a \\\n q\n0\n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
           "{f}:6: unexpected end of line (the .latch line ends on line 5, before its initial "
           "value)"),
    // A list that names something already: a stray word joins it.
    SYNTAX("word_on_the_line_after_the_inputs",
           ".model m\n.inputs a\nb\n.outputs z\n.names a b z\n11 1\n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
           "{f}:3: unexpected end of line (this line begins with no directive, so its words were "
           "read as more names of the .inputs line)"),
    SYNTAX("word_on_the_line_after_the_outputs",
           ".model m\n.inputs a\n.outputs z\ny\n.names a z\n1 1\n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
           "{f}:4: unexpected end of line (this line begins with no directive, so its words were "
           "read as more names of the .outputs line)"),
    // A line of blanks or a comment line after a backslash ends the line
    // that the backslash continues: the next words stand on a line of their
    // own, whose end the grammar does not expect. The message names the
    // kind of the continued line.
    SYNTAX("inputs_continued_over_a_line_of_blanks",
           ".model m\n.inputs a \\\n  \nb\n.outputs z\n.names a b z\n11 1\n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
           "{f}:4: unexpected end of line (a line of blanks or of ignored characters ends a "
           ".inputs line)"),
    // A line of characters that start no token ends it the same way.
    {"inputs_continued_over_a_line_of_stray_characters",
     ".model m\n.inputs a \\\n%\nb\n.outputs z\n.names a b z\n11 1\n.end\n",
     "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end\n"
     "{f}:4: unexpected end of line (a line of blanks or of ignored characters ends a .inputs "
     "line)\n"
     "{f}:3: 1 character that starts no token, on this line (\"%\"); the .log holds them all\n"},
    SYNTAX("outputs_continued_over_a_line_of_blanks",
           ".model m\n.inputs a b\n.outputs z \\\n \ny\n.names a b z\n11 1\n.names a y\n1 1\n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
           "{f}:5: unexpected end of line (a line of blanks or of ignored characters ends a "
           ".outputs line)"),
    SYNTAX("model_continued_over_a_line_of_blanks",
           ".model \\\n\t\nm\n.inputs a\n.outputs z\n.names a z\n1 1\n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
           "{f}:3: unexpected end of line (a line of blanks or of ignored characters ends a "
           ".model line)"),
    // After a .names block: the kind is the .latch line's, not a row's.
    SYNTAX("latch_after_a_block_continued_over_a_comment_line",
           ".model m\n.inputs a\n.outputs q\n.names a n\n1 1\n.latch n q \\\n# value\n1\n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
           "{f}:8: unexpected end of line (a line of blanks or of ignored characters ends a "
           ".latch line)"),
    SYNTAX("names_continued_over_a_line_of_blanks",
           ".model m\n.inputs a\n.outputs z\n.names \\\n \na z\n1 1\n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_ident",
           "{f}:5: unexpected end of line (a line of blanks or of ignored characters ends a "
           ".names line)"),
    // A line of stray characters continued over a line of blanks, where a
    // row may begin: the line end met is the blank line's.
    {"stray_row_continued_over_a_line_of_blanks",
     ".model m\n.inputs a\n.outputs z\n.names a z\n1 1\n% \\\n \n.end\n",
     "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end\n"
     "{f}:7: unexpected end of line (a line of blanks or of ignored characters ends a cover "
     "row)\n"
     "{f}:6: 1 character that starts no token, on this line (\"%\"); the .log holds them all\n"},
    // A line of blanks that ends a later line, the directive's own having
    // ended at its line feed, changes nothing of what that line is: the
    // message is the one without the backslash and the line of blanks, on
    // the line end met, or on the line of what that line holds.
    SYNTAX("name_after_the_inputs_continued_over_a_line_of_blanks",
           ".model m\n.inputs a\nb \\\n  \n.outputs z\n.names a b z\n11 1\n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
           "{f}:4: unexpected end of line (this line begins with no directive, so its words were "
           "read as more names of the .inputs line)"),
    SYNTAX("names_after_the_inputs_continued_over_two_lines_and_a_comment_line",
           ".model m\n.inputs a\nb \\\nc\\\n# more\n.outputs z\n.names a b c z\n111 1\n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
           "{f}:5: unexpected end of line (this line begins with no directive, so its words were "
           "read as more names of the .inputs line)"),
    SYNTAX("name_after_the_outputs_continued_over_a_line_of_blanks",
           ".model m\n.inputs a\n.outputs z\ny \\\n\t\n.names a z\n1 1\n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
           "{f}:5: unexpected end of line (this line begins with no directive, so its words were "
           "read as more names of the .outputs line)"),
    SYNTAX("inputs_names_on_the_next_line_continued_over_a_line_of_blanks",
           ".model m\n.inputs\na b \\\n \n.outputs z\n.names a b z\n11 1\n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
           "{f}:4: unexpected end of line (the .inputs line ends on line 2, before its names)"),
    SYNTAX("latch_output_and_value_continued_over_a_line_of_blanks",
           ".model m\n.inputs a\n.outputs q\n.latch a\nq 0 \\\n \n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
           "{f}:6: unexpected end of line (the .latch line ends on line 4, before its output and "
           "initial value)"),
    SYNTAX("model_name_continued_over_a_line_of_blanks", ".model\nm \\\n\t\n.inputs a\n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
           "{f}:3: unexpected end of line (the .model line ends on line 1, before its name)"),
    // A line of ignored characters only, or with a name: refused on its
    // line, as without the backslash.
    {"stray_line_after_the_outputs_continued_over_a_line_of_blanks",
     ".model m\n.inputs a\n.outputs z\n%\\\n  \n.names a z\n1 1\n.end\n",
     "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end\n"
     "{f}:4: characters that start no token were ignored on this line (\"%\"): " +
         std::string(kIgnoredHint) +
         "\n{f}:4: 1 character that starts no token, on this line (\"%\"); the .log holds them "
         "all\n"},
    {"stray_line_after_a_latch_continued_over_a_line_of_blanks",
     ".model m\n.inputs a\n.outputs q\n.latch a q 0\n[] \\\n \n.end\n",
     "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end\n"
     "{f}:5: characters that start no token were ignored on this line (\"[]\"): " +
         std::string(kIgnoredHint) +
         "\n{f}:5: 2 characters that start no token, the first on this line (\"[]\"); the .log "
         "holds them all\n"},
    {"stray_line_after_the_end_continued_over_a_line_of_blanks",
     ".model m\n.inputs a\n.outputs z\n.names a z\n1 1\n.end\n%\\\n \n",
     "parsing terminated ...\nsyntax error, unexpected TOKEN_NL, expecting $end\n"
     "{f}:7: characters that start no token were ignored on this line (\"%\"): " +
         std::string(kIgnoredHint) +
         "\n{f}:7: 1 character that starts no token, on this line (\"%\"); the .log holds them "
         "all\n"},
    // The last line with text counts, not the first of the joined ones.
    {"name_then_stray_line_after_the_inputs_continued_over_a_line_of_blanks",
     ".model m\n.inputs a\nb \\\n% \\\n \n.end\n",
     "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end\n"
     "{f}:4: characters that start no token were ignored on this line (\"%\"): " +
         std::string(kIgnoredHint) +
         "\n{f}:4: 1 character that starts no token, on this line (\"%\"); the .log holds them "
         "all\n"},
    {"stray_line_then_name_after_the_inputs_continued_over_a_line_of_blanks",
     ".model m\n.inputs a\n% \\\nb \\\n \n.end\n",
     "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end\n"
     "{f}:5: unexpected end of line (this line begins with no directive, so its words were read "
     "as more names of the .inputs line)\n"
     "{f}:3: 1 character that starts no token, on this line (\"%\"); the .log holds them all\n"},
    {"unknown_directive_after_the_outputs_continued_over_a_line_of_blanks",
     ".model m\n.inputs a\n.outputs z\n.foo \\\n \n.names a z\n1 1\n.end\n",
     "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end\n"
     "{f}:4: .foo is not accepted (the reader takes .model, .inputs, .outputs, .latch, .names "
     "and .end only)\n"
     "{f}:4: 1 character that starts no token, on this line (\".\"); the .log holds them all\n"},
    // Where a line of blanks ended the directive's own line too, it is what
    // put the later words on a line of their own.
    SYNTAX("inputs_and_the_line_after_continued_over_lines_of_blanks",
           ".model m\n.inputs a \\\n \nb \\\n \n.outputs z\n.names a b z\n11 1\n.end\n",
           "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
           "{f}:5: unexpected end of line (a line of blanks or of ignored characters ends a "
           ".inputs line)"),
    // A directive begins its line; other readers take the rest of the line
    // as arguments of the first directive, so the file is refused.
    {"keyword_on_a_row_line", ".model m\n.inputs a\n.names a z\n1 1 .end\n",
     "{f}:4: .end" + std::string(kMisplaced) + "\n"},
    {"names_after_a_latch_on_its_line",
     ".model m\n.inputs a\n.outputs y\n.latch a q 1 .names q y\n1 1\n.end\n",
     "{f}:4: .names" + std::string(kMisplaced) + "\n"},
    {"inputs_after_the_model_name", ".model m .inputs a\n.end\n",
     "{f}:1: .inputs" + std::string(kMisplaced) + "\n"},
    {"end_after_a_latch_on_its_line", ".model m\n.inputs a\n.latch a q 1 .end\n",
     "{f}:3: .end" + std::string(kMisplaced) + "\n"},
    {"names_on_a_line_joined_to_a_latch",
     ".model m\n.inputs a\n.outputs y\n.latch a q 1\\\n.names q y\n1 1\n.end\n",
     "{f}:5: .names" + std::string(kMisplaced) + "\n"},
    {"names_on_a_crlf_line_joined_to_a_latch",
     ".model m\r\n.inputs a\r\n.outputs y\r\n.latch a q 1 \\\r\n.names q y\r\n1 1\r\n.end\r\n",
     "{f}:5: .names" + std::string(kMisplaced) + "\n"},
    // Directives of full BLIF, as the names list of the line before takes
    // their words: the line of the directive is named.
    {"subcircuit", ".model m\n.subckt x a=b\n.end\n",
     "syntax error, unexpected TOKEN_ident, expecting TOKEN_latch or TOKEN_names or TOKEN_end\n"
     "{f}:2: .subckt is not accepted (the reader takes .model, .inputs, .outputs, .latch, .names "
     "and .end only)\n"
     "{f}:2: 1 character that starts no token, on this line "
     "(\".\"); the .log holds them all\n"},
    {"directive_after_outputs", ".model m\n.outputs z\n.wire_load_slope 0.1\n.names z\n.end\n",
     "syntax error, unexpected TOKEN_ZERO, expecting TOKEN_latch or TOKEN_names or TOKEN_end\n"
     "{f}:3: .wire_load_slope is not accepted (the reader takes .model, .inputs, .outputs, .latch, "
     ".names and .end only)\n"
     "{f}:3: 1 character that starts no token, on this line "
     "(\".\"); the .log holds them all\n"},
    // A directive whose argument names an input, right after the list of
    // inputs or outputs: its words are no signals of that list, and the
    // directive is named as anywhere else.
    {"clock_of_an_input", ".model m\n.inputs a\n.outputs y\n.clock a\n.names a y\n1 1\n.end\n",
     "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end\n"
     "{f}:4: .clock is not accepted (the reader takes .model, .inputs, .outputs, .latch, .names "
     "and .end only)\n"
     "{f}:4: 1 character that starts no token, on this line (\".\"); the .log holds them all\n"},
    {"exdc_of_an_input", ".model m\n.inputs a\n.outputs y\n.exdc a\n.names a y\n1 1\n.end\n",
     "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end\n"
     "{f}:4: .exdc is not accepted (the reader takes .model, .inputs, .outputs, .latch, .names "
     "and .end only)\n"
     "{f}:4: 1 character that starts no token, on this line (\".\"); the .log holds them all\n"},
    {"mlatch_of_an_input",
     ".model m\n.inputs a\n.outputs y\n.mlatch foo a y 0\n.names a y\n1 1\n.end\n",
     "syntax error, unexpected TOKEN_ZERO, expecting TOKEN_latch or TOKEN_names or TOKEN_end\n"
     "{f}:4: .mlatch is not accepted (the reader takes .model, .inputs, .outputs, .latch, .names "
     "and .end only)\n"
     "{f}:4: 1 character that starts no token, on this line (\".\"); the .log holds them all\n"},
    {"clock_of_an_output_among_inputs", ".model m\n.inputs a\n.clock y\n.outputs y\n.end\n",
     "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end\n"
     "{f}:3: .clock is not accepted (the reader takes .model, .inputs, .outputs, .latch, .names "
     "and .end only)\n"
     "{f}:3: 1 character that starts no token, on this line (\".\"); the .log holds them all\n"},
    // A directive is a whole word: a keyword that goes on is a directive
    // that the reader does not take, refused as any other.
    GLUED("latch_after_glued_model_keyword", ".modelm\n.latch a q 0\n.end\n", "TOKEN_ident",
          "TOKEN_model", "1", ".modelm"),
    GLUED("inputs_glued_to_a_name", ".model m\n.inputsa b\n.outputs z\n.names a b z\n11 1\n.end\n",
          "TOKEN_ident", "TOKEN_latch or TOKEN_names or TOKEN_end", "2", ".inputsa"),
    GLUED("outputs_glued_to_a_name", ".model m\n.inputs a\n.outputsz\n.names a z\n1 1\n.end\n",
          "TOKEN_NL", "TOKEN_latch or TOKEN_names or TOKEN_end", "3", ".outputsz"),
    GLUED("names_glued_to_a_name",
          ".model m\n.inputs a b\n.outputs z\n.namesa b z\n11 1\n.end\n",
          "TOKEN_NL", "TOKEN_latch or TOKEN_names or TOKEN_end", "4", ".namesa"),
    GLUED("names_glued_to_its_output", ".model m\n.namesz\n1\n.end\n",
          "TOKEN_ident", "TOKEN_latch or TOKEN_names or TOKEN_end", "2", ".namesz"),
    GLUED("latch_glued_to_its_input",
          ".model m\n.inputs a\n.outputs q\n.latchn q 0\n.names a n\n1 1\n.end\n",
          "TOKEN_ZERO", "TOKEN_latch or TOKEN_names or TOKEN_end", "4", ".latchn"),
    GLUED("end_glued_to_a_name", ".model m\n.inputs a\n.outputs z\n.names a z\n1 1\n.endx\n",
          "TOKEN_ident", "TOKEN_latch or TOKEN_names or TOKEN_end", "6", ".endx"),
    GLUED("inputs_glued_to_a_digit", ".model m\n.inputs1 a\n.outputs z\n.names a z\n1 1\n.end\n",
          "TOKEN_ident", "TOKEN_latch or TOKEN_names or TOKEN_end", "2", ".inputs1"),
    // The parse stops at "end", before the ";" is read.
    GLUED("end_glued_to_a_stray_character",
          ".model m\n.inputs a\n.outputs z\n.names a z\n1 1\n.end;\n", "TOKEN_ident",
          "TOKEN_latch or TOKEN_names or TOKEN_end", "6", ".end;"),
    // Inside a line, a word that goes on past a keyword is no directive that
    // does not begin its line either: it is the unknown one that it names.
    GLUED("glued_keyword_after_a_latch_on_its_line",
          ".model m\n.inputs a\n.outputs y\n.latch a q 1 .namesx q y\n1 1\n.end\n",
          "TOKEN_ident", "TOKEN_latch or TOKEN_names or TOKEN_end", "4", ".namesx"),
    {"keyword_inside_a_word_that_a_dot_begins",
     ".model m\n.inputs a\n.outputs z\n.foo.names a z\n1 1\n.end\n",
     "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end\n"
     "{f}:4: .foo.names is not accepted (the reader takes .model, .inputs, .outputs, .latch, "
     ".names and .end only)\n"
     "{f}:4: 2 characters that start no token, the first on this line (\"..\"); the .log holds "
     "them all\n"},
    // Taken by the grammar as one more name of the list, it is named all
    // the same.
    {"glued_keyword_after_the_inputs_on_their_line",
     ".model m\n.inputs a .outputsz\n.names a z\n1 1\n.end\n",
     "parsing terminated ...\n"
     "{f}:2: .outputsz is not accepted (the reader takes .model, .inputs, .outputs, .latch, "
     ".names and .end only)\n"
     "{f}:2: 1 character that starts no token, on this line (\".\"); the .log holds them all\n"},
    // An empty list joined by a backslash to the next directive's line.
    {"empty_inputs_continued_into_outputs",
     ".model m\n.inputs \\\n.outputs z\n.names z\n1\n.end\n",
     "{f}:3: .outputs" + std::string(kMisplaced) + "\n"},
    {"empty_inputs_continued_over_an_empty_line_into_outputs",
     ".model m\n.inputs\\\n\n.outputs z\n.names z\n1\n.end\n",
     "{f}:4: .outputs" + std::string(kMisplaced) + "\n"},
    // An .inputs or .outputs line names at least one name: an empty list is
    // refused where the next directive comes.
    SYNTAX("counter_without_inputs",
           ".model c\n.inputs\n.outputs q1\n.latch n0 q0 0\n.latch n1 q1 0\n.names q0 n0\n0 1\n"
           ".names q0 q1 n1\n01 1\n10 1\n.end\n",
           "syntax error, unexpected TOKEN_outputs, expecting TOKEN_ident",
           "{f}:3: unexpected \".outputs\""),
    SYNTAX("no_outputs", ".model m\n.inputs a\n.outputs\n.latch n q 0\n.names a q n\n01 1\n10 1\n.end\n",
           "syntax error, unexpected TOKEN_latch, expecting TOKEN_ident",
           "{f}:4: unexpected \".latch\""),
    SYNTAX("empty_outputs_right_before_end", ".model m\n.inputs a\n.outputs\n.end\n",
           "syntax error, unexpected TOKEN_end, expecting TOKEN_ident", "{f}:4: unexpected \".end\""),
    SYNTAX("empty_inputs_then_a_comment", ".model m\n.inputs   # none\n.outputs z\n.names z\n1\n.end\n",
           "syntax error, unexpected TOKEN_outputs, expecting TOKEN_ident",
           "{f}:3: unexpected \".outputs\""),
    SYNTAX("empty_inputs_and_blanks_at_the_line_end",
           ".model m\n.inputs \t\v\n.outputs z \n.names z\n1\n.end\n",
           "syntax error, unexpected TOKEN_outputs, expecting TOKEN_ident",
           "{f}:3: unexpected \".outputs\""),
    SYNTAX("empty_inputs_continued_over_a_line_of_blanks",
           ".model m\n.inputs \\\n  \n.outputs z\n.names z\n1\n.end\n",
           "syntax error, unexpected TOKEN_outputs, expecting TOKEN_ident",
           "{f}:4: unexpected \".outputs\""),
    {"name_with_a_dot", ".model m\n.inputs v5.0\n.end\n",
     "syntax error, unexpected TOKEN_ZERO, expecting TOKEN_latch or TOKEN_names or TOKEN_end\n"
     "{f}:2: characters that start no token were ignored on this line (\".\"): " +
         std::string(kIgnoredHint) +
         "\n"
         "{f}:2: 1 character that starts no token, on this line "
         "(\".\"); the .log holds them all\n"},
    SYNTAX("missing_end", ".model m\n.names a\n1\n",
           "syntax error, unexpected $end, expecting TOKEN_latch or TOKEN_names or TOKEN_end",
           "{f}:3: unexpected end of the file"),
    {"tokens_after_end", ".model m\n.end\n.model n\n",
     "parsing terminated ...\nsyntax error, unexpected TOKEN_model, expecting $end\n"
     "{f}:3: one .model per file: several models are not accepted\n"},
    // A line of characters that start no token is no blank line.
    {"stray_line_after_end", ".model m\n.end\n[]\n",
     "parsing terminated ...\nsyntax error, unexpected TOKEN_NL, expecting $end\n"
     "{f}:3: characters that start no token were ignored on this line (\"[]\"): " +
         std::string(kIgnoredHint) +
         "\n"
         "{f}:3: 2 characters that start no token, the first on this line "
         "(\"[]\"); the .log holds them all\n"},
    {"stray_line_between_rows", ".model m\n.inputs a\n.names a z\n1 1\n22\n0 1\n.end\n",
     "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end\n"
     "{f}:5: characters that start no token were ignored on this line (\"22\"): " +
         std::string(kIgnoredHint) +
         "\n"
         "{f}:5: 2 characters that start no token, the first on this line "
         "(\"22\"); the .log holds them all\n"},
    {"stray_line_after_inputs", ".model m\n.inputs a\n;\n.outputs z\n.end\n",
     "syntax error, unexpected TOKEN_NL, expecting TOKEN_latch or TOKEN_names or TOKEN_end\n"
     "{f}:3: characters that start no token were ignored on this line (\";\"): " +
         std::string(kIgnoredHint) +
         "\n"
         "{f}:3: 1 character that starts no token, on this line "
         "(\";\"); the .log holds them all\n"},
};

#undef SYNTAX
#undef GLUED

class BlifGrammarSyntax : public ::testing::TestWithParam<syntax_case> {};

TEST_P(BlifGrammarSyntax, ReportsTheUnexpectedTokenAndItsLine)
{
  parse_run r = run_text(GetParam().text);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(without_preparse_lines(r.err),
            with_path(GetParam().err, scratch_path("blif_grammar_test.blif")));
}

INSTANTIATE_TEST_SUITE_P(Texts, BlifGrammarSyntax, ::testing::ValuesIn(kSyntax),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- fatal definitions ---------------------------------------------------

struct fatal_case {
  const char* label;
  const char* text;
  const char* err;  // regular expression on standard error
};

const fatal_case kFatal[] = {
    {"input_also_output", ".model m\n.inputs a b\n.outputs b\n.names a b\n1 1\n.end\n",
     "PARSING ERROR: sets of inputs and outputs are not exclusive !\n --> Found Signal\\(s\\): "
     "\\{b\\}\n\npreparsing of blif file failed ! aborting \\.\\.\\.\n"},
    // The refusal keeps its text; the next line gives the line of the file
    // and what is wrong there.
    {"row_longer_than_names", ".model m\n.inputs a\n.outputs z\n.names a z\n1 1\n101\n.end\n",
     "error in blif definition about z variable\n[^\n]*:6: row has 3 values, \\.names has 2 names\n$"},
    {"row_shorter_than_names", ".model m\n.inputs a b\n.outputs z\n.names a b z\n1 1\n.end\n",
     "error in blif definition about z variable\n[^\n]*:5: row has 2 values, \\.names has 3 names\n$"},
    // A digit that is no cover value starts no token: the row is one value short.
    {"two_in_a_row", ".model m\n.inputs a b\n.outputs z\n.names a b z\n\n12 1\n.end\n",
     "error in blif definition about z variable\n[^\n]*:6: row has 2 values, \\.names has 3 names "
     "\\(characters that start no token were ignored on this line: \"2\"\\)\n$"},
    {"name_split_by_a_dot", ".model m\n.inputs a.b\n.outputs z\n.names a.b z\n1 1\n.end\n",
     "error in blif definition about a variable\n[^\n]*:4: a is not a signal that the file declares "
     "\\(characters that start no token were ignored on this line: \"\\.\"\\)\n$"},
    {"output_split_by_a_dot", ".model m\n.inputs a\n.names a z.y\n1 1\n.end\n",
     "error in blif definition about z variable\n[^\n]*:3: z is not a signal that the file declares"},
    {"second_latch_same_output", ".model m\n.inputs a b\n.latch a q 0\n.latch b q 1\n.end\n",
     "error in blif definition about q variable\n[^\n]*:4: q has two drivers: the \\.latch of line 3 and "
     "this \\.latch\n$"},
    // A "-" in the output column says neither 1 nor 0.
    {"dash_in_the_output_column", ".model m\n.inputs a b\n.outputs z\n.names a b z\n1- -\n.end\n",
     "error in blif definition about z variable\n[^\n]*:5: the output value of a row is 0 or 1; this "
     "row's is \"-\"\n$"},
    {"dash_as_a_constant", ".model m\n.outputs z\n.names z\n1\n.names z\n-\n.end\n",
     "error in blif definition about z variable\n[^\n]*:6: the output value of a row is 0 or 1; this "
     "row's is \"-\"\n$"},
    {"mixed_on_and_off_rows", ".model m\n.inputs a b\n.outputs z\n.names a b z\n11 1\n00 0\n.end\n",
     "error in blif definition about z variable\n[^\n]*:6: rows with the output value 1 and rows with "
     "the output value 0 in one \\.names block\n$"},
    // One signal, two drivers: whichever comes second is refused.
    {"names_drives_an_input",
     ".model m\n.inputs a b\n.outputs z\n.names b a\n1 1\n.names a z\n1 1\n.end\n",
     "error in blif definition about a variable\n[^\n]*:4: a has two drivers: it is an input and the "
     "output of this \\.names block\n$"},
    {"names_drives_a_latch_output",
     ".model m\n.inputs a\n.outputs z\n.latch n s 0\n.names a n\n1 1\n.names a s\n1 1\n.end\n",
     "error in blif definition about s variable\n[^\n]*:7: s has two drivers: the \\.latch of line 4 "
     "and this \\.names block\n$"},
    {"latch_after_names_of_its_output",
     ".model m\n.inputs a\n.names a s\n1 1\n.latch a s 0\n.end\n",
     "error in blif definition about s variable\n[^\n]*:5: s has two drivers: the \\.names block of "
     "line 3 and this \\.latch\n$"},
    {"latch_input_read_as_another_name",
     ".model m\n.inputs a\n.outputs z\n.latch x' s 0\n.names a x\n1 1\n.names s z\n1 1\n.end\n",
     "error in blif definition about x variable\n[^\n]*:4: this \\.latch reads x where the file's "
     "words give x' \\(characters that start no token were ignored on this line: \"'\"\\)\n$"},
    {"latch_drives_an_input",
     ".model m\n.inputs a\n.outputs z\n.latch n a 0\n.names a n\n1 1\n.end\n",
     "error in blif definition about a variable\n[^\n]*:4: a has two drivers: it is an input and the "
     "output of this \\.latch\n$"},
    // The scanner takes the 1 of "21" as the value: the word is what counts.
    {"latch_value_twenty_one", ".model m\n.inputs a\n.latch a s 21\n.end\n",
     "error in blif definition about s variable\n[^\n]*:3: the initial value of this \\.latch is "
     "\"21\"; only 0 and 1 are accepted \\(characters that start no token were ignored on this "
     "line: \"2\"\\)\n$"},
    {"latch_value_past_32_bits", ".model m\n.inputs a\n.latch a s 2147483648\n.end\n",
     "error in blif definition about s variable\n[^\n]*:3: the initial value of this \\.latch is "
     "\"2147483648\"; only 0 and 1 are accepted"},
    // A name shown in a message never carries a file's control bytes.
    {"shared_name_with_an_escape_byte",
     ".model m\n.inputs a\x1b]0;t\x07\n.outputs a\x1b]0;t\x07\n.end\n",
     "Found Signal\\(s\\): \\{a\\\\x1b\\]0;t\\\\x07\\}\n"},
};

class BlifGrammarFatalDeathTest : public ::testing::TestWithParam<fatal_case> {};

TEST_P(BlifGrammarFatalDeathTest, EndsWithStatusOne)
{
  const std::string path = write_file("blif_grammar_death.blif", GetParam().text);
  EXPECT_EXIT(parse_quietly(path), ::testing::ExitedWithCode(1), GetParam().err);
  std::remove(path.c_str());
  std::remove((path + ".log").c_str());
}

INSTANTIATE_TEST_SUITE_P(Texts, BlifGrammarFatalDeathTest, ::testing::ValuesIn(kFatal),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(BlifGrammarDeathTest, FailedPreparseStopsBeforeTheFirstToken)
{
  auto run = [] {
    lex_blif_newline_mode = 0;
    class_blif_parser parser;
    std::istringstream in(".model m\n.end\n");
    std::fstream log;
    parser.create_lexer(&in, &std::cout);
    parser.preparse((::testing::TempDir() + "no_such_dir/x.blif").c_str());
    parser.parse(log, 0);
    std::exit(0);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(1),
              "cannot read file .*\npreparsing of blif file failed ! aborting \\.\\.\\.\n$");
}

TEST(BlifGrammarDeathTest, LatchOutputMustBeAStateVariable)
{
  const std::string path =
      write_file("blif_latch_slot.blif", ".model m\n.inputs x\n.latch x q 0\n.end\n");
  auto run = [&path] {
    class_blif_parser parser;
    parser.preparse(path.c_str());
    parser.set_latch_value("q", 1);
    parser.set_latch_value("x", 1);  // an input, with no slot in the array
    std::exit(0);
  };
  EXPECT_EXIT(
      run(), ::testing::ExitedWithCode(1),
      "error in blif definition about x variable\n[^\n]*: x is not declared as a latch output\n$");
  std::remove(path.c_str());
}

// ---- trace ---------------------------------------------------------------

TEST(BlifGrammar, DebugLevelOneTracesEachReductionInTheLog)
{
  parse_run r = run_text(".model m\n.inputs a\n.latch a s 1\n.names t\n1\n.end\n", 1);
  ASSERT_EQ(r.result, 0) << r.err;
  EXPECT_EQ(r.log,
            "6 --> m\n19 --> nom circuit\n2 --> definition nom declaration\n"
            "6 --> a\n5 --> creation liste ident\n3,2 --> definition liste inputs\n"
            "4 --> definition liste output vide\n7 --> equation booleenne gen seule\n"
            "6 --> a\n12 --> def var suivante\n6 --> s\n13 --> def var actuelle\n"
            "14,2 --> valeur initiale 1\n9 --> def equation latch\n8 --> equation de latch\n"
            "7,2 --> ajout equation gen liste\n"
            "6 --> t\n5 --> creation liste ident\n11 --> def declaration bool\n"
            "18,2 --> operateur ``1 logique''\n17 -->  liste de var a 1 element\n16 --> produit\n"
            "15 --> premier produit\n10 --> def equation bool\n8,2 --> equation boolenne\n"
            "7,2 --> ajout equation gen liste\n1 --> definition finale\n");
}

// The rules that the test above does not reach: list extension, output
// list, value 0 of a latch, "-" and 0 in rows, a second row, a block
// without rows.
TEST(BlifGrammar, DebugLevelOneTracesTheRemainingRules)
{
  parse_run r = run_text(
      ".model m\n.inputs a b\n.outputs y z\n.latch y s 0\n"
      ".names a b z\n1- 0\n-0 0\n.names y\n.end\n",
      1);
  ASSERT_EQ(r.result, 0) << r.err;
  EXPECT_EQ(r.log,
            "6 --> m\n19 --> nom circuit\n2 --> definition nom declaration\n"
            "6 --> a\n5 --> creation liste ident\n6 --> b\n5,2 --> ajout ident liste\n"
            "3,2 --> definition liste inputs\n"
            "6 --> y\n5 --> creation liste ident\n6 --> z\n5,2 --> ajout ident liste\n"
            "4,2 --> definition liste output\n7 --> equation booleenne gen seule\n"
            "6 --> y\n12 --> def var suivante\n6 --> s\n13 --> def var actuelle\n"
            "14 --> valeur initiale 0\n9 --> def equation latch\n8 --> equation de latch\n"
            "7,2 --> ajout equation gen liste\n"
            "6 --> a\n5 --> creation liste ident\n6 --> b\n5,2 --> ajout ident liste\n"
            "6 --> z\n5,2 --> ajout ident liste\n11 --> def declaration bool\n"
            "18,2 --> operateur ``1 logique''\n17 -->  liste de var a 1 element\n"
            "18,3 --> indiferent detecte :\n17,2 -->  add var liste\n"
            "18 --> operateur ``0 logique''\n17,2 -->  add var liste\n"
            "16 --> produit\n15 --> premier produit\n"
            "18,3 --> indiferent detecte :\n17 -->  liste de var a 1 element\n"
            "18 --> operateur ``0 logique''\n17,2 -->  add var liste\n"
            "18 --> operateur ``0 logique''\n17,2 -->  add var liste\n"
            "16 --> produit\n15,2 --> OR produit\n10 --> def equation bool\n"
            "8,2 --> equation boolenne\n7,2 --> ajout equation gen liste\n"
            "6 --> y\n5 --> creation liste ident\n11 --> def declaration bool\n"
            "10,2 --> def equation bool restreinte\n8,2 --> equation boolenne\n"
            "7,2 --> ajout equation gen liste\n1 --> definition finale\n");
  b_automaton* a = r.parser->automaton;
  bddpp_manager* m = a->manager_associe();
  EXPECT_TRUE(a->bdd_exp_ident_associe("z") ==
              m->Bdd_and(m->Bdd_not(m->Bdd_var_by_name("a")), m->Bdd_var_by_name("b")));
  EXPECT_TRUE(a->bdd_exp_ident_associe("y") == m->Bdd_zero());
  EXPECT_EQ(a->valeur_initiale_state_var(0), 0);
}

TEST(BlifGrammar, DebugLevelZeroWritesNoTrace)
{
  parse_run r = run_text(".model m\n.names s\n1\n.end\n", 0);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.log, "");
}

// ---- fixtures --------------------------------------------------------------

std::string fixture(const char* name)
{
  return std::string(TRELLEX_SOURCE_DIR) + "/tests/data/blif/" + name;
}

TEST(BlifFixtures, WriterLayoutReadsAsWritten)
{
  parse_run r = run_file(fixture("writer_layout.blif"));
  ASSERT_EQ(r.result, 0) << r.err;
  b_automaton* a = r.parser->automaton;
  bddpp_manager* m = a->manager_associe();
  auto v = [m](const char* n) { return m->Bdd_var_by_name(n); };
  EXPECT_TRUE(a->bdd_exp_ident_associe("n") == m->Bdd_xor(v("a"), v("q")));
  EXPECT_TRUE(a->bdd_exp_ident_associe("t") == m->Bdd_or(m->Bdd_and(v("a"), v("b")), v("c")));
  EXPECT_TRUE(a->bdd_exp_ident_associe("z") == m->Bdd_and(v("t"), m->Bdd_not(v("q"))));
  EXPECT_EQ(a->nb_inputs(), 3);
  EXPECT_EQ(a->nb_outputs(), 2);  // q is both a latch output and an output
  EXPECT_EQ(a->ident_associe("q"), 0);
  EXPECT_EQ(a->ident_associe("z"), 5);
  EXPECT_EQ(r.log, "");
}

TEST(BlifFixtures, CounterLatchValuesAndNextState)
{
  parse_run r = run_file(fixture("counter2.blif"));
  ASSERT_EQ(r.result, 0) << r.err;
  b_automaton* a = r.parser->automaton;
  bddpp_manager* m = a->manager_associe();
  auto v = [m](const char* n) { return m->Bdd_var_by_name(n); };
  EXPECT_EQ(a->valeur_initiale_state_var(0), 0);
  EXPECT_EQ(a->valeur_initiale_state_var(1), 1);
  EXPECT_TRUE(a->bdd_exp_ident_associe("n1") == m->Bdd_xor(v("c1"), m->Bdd_and(v("en"), v("c0"))));
  EXPECT_EQ(a->nb_locals(), 1);
  EXPECT_EQ(a->nom_local(0), "n1_unused");
}

// ---- real circuits -------------------------------------------------------

struct circuit_case {
  const char* name;
  int states, inputs, outputs, locals, equations, variables;
  int first_initial_value;
};

const circuit_case kCircuits[] = {
    {"s27", 3, 4, 1, 6, 10, 17, 0},    {"lion", 2, 2, 1, 9, 12, 16, 0},
    {"dk15", 2, 3, 5, 25, 32, 37, 1},  {"tav", 2, 4, 4, 17, 23, 29, 0},
    {"train4", 2, 2, 1, 9, 12, 16, 0},
};

class BlifCircuits : public ::testing::TestWithParam<circuit_case> {};

TEST_P(BlifCircuits, ParseWithTheExpectedCounts)
{
  const circuit_case& c = GetParam();
  parse_run r = run_file(std::string(TRELLEX_CIRCUITS_DIR) + "/" + c.name + ".blif");
  ASSERT_EQ(r.result, 0) << r.err;
  EXPECT_EQ(r.err, "preparsing file ...\nparsing terminated ...\n");
  b_automaton* a = r.parser->automaton;
  EXPECT_EQ(a->nb_state_vars(), c.states);
  EXPECT_EQ(a->nb_inputs(), c.inputs);
  EXPECT_EQ(a->nb_outputs(), c.outputs);
  EXPECT_EQ(a->nb_locals(), c.locals);
  EXPECT_EQ(a->nb_equ_def(), c.equations);
  EXPECT_EQ(a->manager_associe()->var_number, c.variables);
  EXPECT_EQ(a->valeur_initiale_state_var(0), c.first_initial_value);
  // Every latch input is defined by a .names block.
  for (int j = 0; j < c.states; ++j)
    EXPECT_FALSE(a->bdd_exp_ident_associe(a->nom_next_state_var(j)) == bdd()) << j;
}

INSTANTIATE_TEST_SUITE_P(Shared, BlifCircuits, ::testing::ValuesIn(kCircuits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlifCircuits, S27EquationsMatchTheNetlist)
{
  parse_run r = run_file(std::string(TRELLEX_CIRCUITS_DIR) + "/s27.blif");
  ASSERT_EQ(r.result, 0) << r.err;
  b_automaton* a = r.parser->automaton;
  bddpp_manager* m = a->manager_associe();
  auto v = [m](const char* n) { return m->Bdd_var_by_name(n); };
  // G11 = NOT G5 AND NOT G9 ; G9 = NOT G16 OR NOT G15 ; G17 = NOT G11
  EXPECT_TRUE(a->bdd_exp_ident_associe("G11") == m->Bdd_nor(v("G5"), v("G9")));
  EXPECT_TRUE(a->bdd_exp_ident_associe("G9") == m->Bdd_nand(v("G16"), v("G15")));
  EXPECT_TRUE(a->bdd_exp_ident_associe("G17") == m->Bdd_not(v("G11")));
  EXPECT_EQ(a->nom_state_var(0), "G5");
  EXPECT_EQ(a->nom_next_state_var(0), "G10");
}

}  // namespace
