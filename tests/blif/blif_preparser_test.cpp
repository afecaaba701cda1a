// Word reading and preparse of BLIF files: collected names, variable layout,
// disjointness report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "automaton/b_autom_dec.h"
#include "bdd/bddpp.h"
#include "blif/blif_preparser.h"
#include "blif/class_blif_parser.h"
#include "tests/blif/blif_scratch.h"

namespace {

// Collects the words a blif_word_reader yields until it reports the end of the stream; a read that
// finds no word returns false and adds nothing. For example, "a # b c\nd#e\nf" gives a, d and f,
// since each "#" drops the rest of its line.
std::vector<std::string> words_of(const std::string& text)
{
  std::istringstream in(text);
  blif_word_reader reader(in);
  std::vector<std::string> words;
  std::string w;
  while (!reader.at_end())
    if (reader.read(w)) words.push_back(w);
  return words;
}

// One word-splitting case: label names the instantiated test, and words is the exact sequence
// expected from text.
struct words_case {
  const char* label;
  const char* text;
  std::vector<std::string> words;
};

// A backslash both ends the word before it and gives no word of its own. ".latch d q\\\n 0" yields
// q and then 0, "x\\y" yields x and y, and a lone "\\" between blanks yields nothing.
const words_case kWords[] = {
    {"blanks_and_line_ends", " a\tb \r\n\v\fc\n", {"a", "b", "c"}},
    {"comment_to_line_end", "a # b c\nd#e\nf", {"a", "d", "f"}},
    {"backslash_ends_a_name", ".latch d q\\\n 0\nx\\y", {".latch", "d", "q", "0", "x", "y"}},
    {"lone_backslash_is_no_word", "a \\ \n b", {"a", "b"}},
    {"punctuation_stays_in_words", "a.b [0] -1", {"a.b", "[0]", "-1"}},
    {"nothing", " \n# only a comment", {}},
};

class BlifWordReader : public ::testing::TestWithParam<words_case> {};

TEST_P(BlifWordReader, SplitsTheText)
{
  EXPECT_EQ(words_of(GetParam().text), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(Texts, BlifWordReader, ::testing::ValuesIn(kWords),
                         [](const auto& info) { return std::string(info.param.label); });

// at_end turns true only once a read has reached the end of the stream. With ".end\n", the first
// read stops before the line end, so a second, wordless read is needed to reach the end. With
// ".end" and no line end, the first read already gets there.
TEST(BlifWordReader, EndIsSeenOnlyWhenAReadMeetsIt)
{
  std::istringstream in(".end\n");
  blif_word_reader reader(in);
  std::string w;
  EXPECT_TRUE(reader.read(w));
  EXPECT_FALSE(reader.at_end());  // the line end is still to be read
  EXPECT_FALSE(reader.read(w));
  EXPECT_EQ(w, ".end");  // a read without word leaves the previous one
  EXPECT_TRUE(reader.at_end());

  std::istringstream glued(".end");
  blif_word_reader reader2(glued);
  EXPECT_TRUE(reader2.read(w));
  EXPECT_TRUE(reader2.at_end());
}

// Result of one preparse: the parser it ran on, and everything it wrote to stderr during the run.
struct preparse_run {
  class_blif_parser* parser;
  std::string err;
};

// Writes text to a per-process scratch file, preparses it with stderr captured, then deletes the
// file. Deleting right after preparse returns means the whole file has been read by then.
preparse_run preparse_text(const std::string& text)
{
  const std::string path = write_file("blif_preparser_test.blif", text);
  preparse_run r;
  // Allocated and never deleted, so the parser's declaration stays reachable for the checks the
  // caller makes.
  r.parser = new class_blif_parser();  // the declaration outlives it, as in the command
  ::testing::internal::CaptureStderr();
  r.parser->preparse(path.c_str());
  r.err = ::testing::internal::GetCapturedStderr();
  std::remove(path.c_str());
  return r;
}

// Copies the first n names of a declaration group. A null array gives an empty vector whatever n
// is.
std::vector<std::string> group(std::string* names, int n)
{
  return names ? std::vector<std::string>(names, names + n) : std::vector<std::string>();
}

// One layout case: the expected name of each group, in order, each name's variable index, and the
// expected number of latch value entries.
struct layout_case {
  const char* label;
  const char* text;
  std::vector<std::string> states, next_states, inputs, outputs, locals;
  std::vector<std::pair<std::string, int>> indices;  // name -> variable index
  int latch_entries;
};

// Indices run through states, next states, inputs, outputs and then locals. States and next states
// keep the file's latch order, while the other groups are sorted with capitals first. In the first
// case, .latch n2 s2 comes before n1 s1, so s2 is 0, s1 is 1, n2 is 2 and n1 is 3. B, a and b take
// 4 to 6, y and z take 7 and 8, and t takes 9, ten variables in all.
const layout_case kLayouts[] = {
    {"sorted_groups_latches_in_file_order",
     ".model m\n.inputs b a B\n.outputs z y\n.latch n2 s2 0\n.latch n1 s1 1\n"
     ".names a s1 n1\n11 1\n.names b s2 n2\n1- 1\n.names t z\n1 1\n.names a t\n0 1\n"
     ".names s1 y\n1 1\n.end\n",
     {"s2", "s1"},
     {"n2", "n1"},
     {"B", "a", "b"},
     {"y", "z"},
     {"t"},
     {{"s2", 0},
      {"s1", 1},
      {"n2", 2},
      {"n1", 3},
      {"B", 4},
      {"a", 5},
      {"b", 6},
      {"y", 7},
      {"z", 8},
      {"t", 9}},
     2},
    {"no_latches",
     ".model m\n.inputs a\n.outputs z\n.names a z\n1 1\n.end\n",
     {},
     {},
     {"a"},
     {"z"},
     {},
     {{"a", 0}, {"z", 1}},
     0},
    // A latch output that is an output and an input written straight into a
    // latch are declared once, at their first place.
    {"repeated_names_declared_once",
     ".model m\n.inputs x\n.outputs q z\n.latch x q 0\n.names q z\n1 1\n.end\n",
     {"q"},
     {"x"},
     {"x"},
     {"q", "z"},
     {},
     {{"q", 0}, {"x", 1}, {"z", 2}},
     1},
    {"undeclared_cover_input_is_a_local",
     ".model m\n.outputs z\n.names u z\n1 1\n.end\n",
     {},
     {},
     {},
     {"z"},
     {"u"},
     {{"z", 0}, {"u", 1}},
     0},
    {"words_before_model_and_model_name_ignored",
     "junk words\n.model name\n.inputs a\n.end\n",
     {},
     {},
     {"a"},
     {},
     {},
     {{"a", 0}},
     0},
    {"continued_latch_line",
     ".model m\n.latch d \\\n q 1\n.names q d\n0 1\n.end\n",
     {"q"},
     {"d"},
     {},
     {},
     {},
     {{"q", 0}, {"d", 1}},
     1},
    // A keyword counts only where it opens a later part; elsewhere it is a
    // word of the part it stands in (after .latch, the latch's input).
    {"keywords_out_of_place_are_words",
     ".inputs b\n.model m .model\n.inputs a .inputs\n.outputs .outputs z\n"
     ".latch .latch q 0\n.names a .model z\n1 1 1\n.end\n",
     {"q"},
     {".latch"},
     {".inputs", "a"},
     {".outputs", "z"},
     {".model"},
     {{"q", 0}, {".latch", 1}, {".inputs", 2}, {"a", 3}, {".outputs", 4}, {"z", 5}, {".model", 6}},
     1},
    {"comments_declare_nothing",
     "# .inputs c\n.model m # x\n.inputs a # b\n.names a z # w\n1 1 # v\n.end\n",
     {},
     {},
     {"a"},
     {},
     {"z"},
     {{"a", 0}, {"z", 1}},
     0},
};

class BlifPreparseLayout : public ::testing::TestWithParam<layout_case> {};

// Besides the groups and indices, the manager's variable count must equal the number of listed
// names, and each latch value entry must hold 0 after preparse.
TEST_P(BlifPreparseLayout, DeclaresEveryNameInTheLayout)
{
  const layout_case& c = GetParam();
  preparse_run r = preparse_text(c.text);
  ASSERT_EQ(r.parser->preparse_ok, 1) << r.err;
  b_autom_dec* dec = r.parser->declaration;
  ASSERT_NE(dec, nullptr);
  EXPECT_EQ(group(dec->state_vars, dec->nb_state_vars), c.states);
  EXPECT_EQ(group(dec->next_state_vars, dec->nb_state_vars), c.next_states);
  EXPECT_EQ(group(dec->inputs, dec->nb_inputs), c.inputs);
  EXPECT_EQ(group(dec->outputs, dec->nb_outputs), c.outputs);
  EXPECT_EQ(group(dec->locals, dec->nb_locals), c.locals);
  for (const auto& [name, index] : c.indices) EXPECT_EQ(dec->ident_associe(name), index) << name;
  EXPECT_EQ(dec->manager_associe()->var_number, static_cast<int>(c.indices.size()));
  ASSERT_EQ(r.parser->nb_latch_values, c.latch_entries);
  for (int i = 0; i < c.latch_entries; ++i) EXPECT_EQ(r.parser->latch_values[i], 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, BlifPreparseLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.label); });

// Cover rows such as "1-0 1" hold values rather than names, so only the names on the .names line
// (a, b, z) become locals.
TEST(BlifPreparse, CoverRowsNeverBecomeLocals)
{
  preparse_run r = preparse_text(".model m\n.names a b z\n1-0 1\n-01 1\n0-- 1\n.end\n");
  ASSERT_EQ(r.parser->preparse_ok, 1);
  b_autom_dec* dec = r.parser->declaration;
  EXPECT_EQ(group(dec->locals, dec->nb_locals), (std::vector<std::string>{"a", "b", "z"}));
}

// a and c are both inputs and outputs. Preparse fails with no declaration, and the message lists
// the shared names sorted, inside braces.
TEST(BlifPreparse, SharedInputAndOutputIsReported)
{
  preparse_run r = preparse_text(".model m\n.inputs b a c\n.outputs c x a\n.end\n");
  EXPECT_EQ(r.parser->preparse_ok, 0);
  EXPECT_EQ(r.parser->declaration, nullptr);
  EXPECT_EQ(r.err,
            "preparsing file ...\n"
            "PARSING ERROR: sets of inputs and outputs are not exclusive !\n"
            " --> Found Signal(s): {a,c}\n\n");
}

// lines is how many "preparsing file ..." lines stderr should hold for the given text after .end.
struct after_end_case {
  const char* label;
  const char* tail;
  int lines;
};

// No line when the file ends right at .end, one for a trailing line end, and three when two words
// and a line end follow.
const after_end_case kAfterEnd[] = {
    {"line_end_after_end", ".end\n", 1},
    {"end_at_end_of_file", ".end", 0},
    {"two_words_after_end", ".end\nfoo bar\n", 3},
};

class BlifPreparseAfterEnd : public ::testing::TestWithParam<after_end_case> {};

TEST_P(BlifPreparseAfterEnd, WritesOneLinePerStepAfterEnd)
{
  preparse_run r = preparse_text(std::string(".model m\n.inputs a\n") + GetParam().tail);
  std::string expected;
  for (int i = 0; i < GetParam().lines; ++i) expected += "preparsing file ...\n";
  EXPECT_EQ(r.err, expected);
  EXPECT_EQ(r.parser->preparse_ok, 1);
}

INSTANTIATE_TEST_SUITE_P(Texts, BlifPreparseAfterEnd, ::testing::ValuesIn(kAfterEnd),
                         [](const auto& info) { return std::string(info.param.label); });

// The path lies in a directory that does not exist, so the file cannot be opened. Preparse returns
// 0, reports it on stderr and leaves no declaration.
TEST(BlifPreparse, UnreadableFileFails)
{
  class_blif_parser parser;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(parser.preparse((::testing::TempDir() + "no_such_dir/none.blif").c_str()), 0);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot read file"), std::string::npos);
  EXPECT_EQ(parser.preparse_ok, 0);
  EXPECT_EQ(parser.declaration, nullptr);
}

// Each construction points pblif_parser at the newest parser. A fresh parser starts with
// preparse_ok at 0 and its lexer, automaton and latch values null.
TEST(BlifParserObject, ConstructionDesignatesTheGlobalParser)
{
  class_blif_parser first;
  EXPECT_EQ(pblif_parser, &first);
  {
    class_blif_parser second;
    EXPECT_EQ(pblif_parser, &second);
    EXPECT_EQ(second.preparse_ok, 0);
    EXPECT_EQ(second.lexer, nullptr);
    EXPECT_EQ(second.automaton, nullptr);
    EXPECT_EQ(second.latch_values, nullptr);
  }
}

}  // namespace
