// Slices, searches, substitutions, records and tokens.
#include "util/Stringpp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The result is computed when the row is built, and the call text serves only as the failure
// label.
struct text_case {
  const char* call;
  std::string got;
  std::string want;
};

// Shared by the slice, substitution and blank tables, so each one is a single brace list.
void expect_all(const std::vector<text_case>& cases)
{
  for (const text_case& c : cases) EXPECT_EQ(c.got, c.want) << c.call;
}

// my_before clamps its count to the range from zero to the length, so -1 gives "". my_at takes
// characters from the first index up to, but not including, the second. It gives "" when the first
// index is not below the second or lies past the end. bdelete drops the first and last characters,
// so any text shorter than three becomes "".
TEST(StringppSlices, ClippedAtBothEnds)
{
  expect_all({
      {"my_before(abc, 5)", my_before("abc", 5), "abc"},
      {"my_before(abc, 2)", my_before("abc", 2), "ab"},
      {"my_before(abc, 0)", my_before("abc", 0), ""},
      {"my_before(abc, -1)", my_before("abc", -1), ""},
      {"my_after(abc, 1)", my_after("abc", 1), "bc"},
      {"my_after(abc, 3)", my_after("abc", 3), ""},
      {"my_after(abc, 9)", my_after("abc", 9), ""},
      {"my_at(abcdef, 2, 4) end index", my_at("abcdef", 2, 4), "cd"},
      {"my_at(abc, 1, 10)", my_at("abc", 1, 10), "bc"},
      {"my_at(abc, 2, 2)", my_at("abc", 2, 2), ""},
      {"my_at(abcdef, 4, 2)", my_at("abcdef", 4, 2), ""},
      {"my_at(abc, 5, 9)", my_at("abc", 5, 9), ""},
      {"bdelete((x))", bdelete("(x)"), "x"},
      {"bdelete(ab)", bdelete("ab"), ""},
      {"bdelete(a)", bdelete("a"), ""},
      {"bdelete(\"\")", bdelete(""), ""},
  });
}

TEST(StringppSearch, PositionsCountsAndTokenTest)
{
  // find returns the position of the first occurrence, or -1 when there is none. An empty pattern
  // is found at 0, and so contains() holds for it.
  EXPECT_EQ(find("abcabc", "ca"), 2);
  EXPECT_EQ(find("abcabc", "bc"), 1);
  EXPECT_EQ(find("abc", "z"), -1);
  EXPECT_EQ(find("abc", ""), 0);
  EXPECT_EQ(find("", "a"), -1);
  EXPECT_TRUE(contains("abc", ""));
  EXPECT_TRUE(contains("abc", "bc"));
  EXPECT_FALSE(contains("abc", "abcd"));
  EXPECT_EQ(char_occurences("a.b.c", '.'), 2);
  EXPECT_EQ(char_occurences("", '.'), 0);

  // In this table only the character right after the first occurrence decides. A letter before it,
  // as in "xab", has no effect. '+', '_', '@', 0xC9 or the end of the text let the token match. A
  // letter, digit, 0xE9 or 0x8C refuse it. "abc ab" is refused even though its second "ab" stands
  // alone.
  struct {
    const char* s;
    const char* t;
    bool want;
  } tokens[] = {
      {"abc", "ab", false},   {"ab+c", "ab", true},    {"xab", "ab", true},
      {"ab_", "ab", true},    {"ab@", "ab", true},     {"ab", "ab", true},
      {"ab9", "ab", false},   {"ab\xE9", "ab", false}, {"ab\x8C", "ab", false},
      {"ab\xC9", "ab", true}, {"abc ab", "ab", false}, {"x", "ab", false},
  };
  for (const auto& c : tokens) EXPECT_EQ(contains_token(c.s, c.t), c.want) << c.s << " / " << c.t;
}

// substitute_string resumes after each inserted replacement. So "aaa" with "aa" gives "ba", and
// replacing "_" by "__" does not rescan its own output. In substitute_token, a word character or
// '_' touching the match keeps it, but '@' does not: "a@b a" changes only the final "a".
// latex_String_filter escapes only '_'.
TEST(StringppSubstitutions, CharactersStringsAndTokens)
{
  expect_all({
      {"substitute_char by char", substitute_char("a.b.", '.', '-'), "a-b-"},
      {"substitute_char by text", substitute_char("a.b", '.', std::string("::")), "a::b"},
      {"substitute_char by empty text", substitute_char("a.b.c", '.', std::string()), "abc"},
      {"substitute_string no overlap", substitute_string("aaa", "aa", "b"), "ba"},
      {"substitute_string pattern longer than text", substitute_string("abc", "abcd", "x"), "abc"},
      {"substitute_string pattern cut at the end", substitute_string("xab", "abc", "!"), "xab"},
      {"substitute_string replacement not searched again", substitute_string("a_b", "_", "__"),
       "a__b"},
      {"substitute_string every occurrence", substitute_string("1+2+3", "+", " or "),
       "1 or 2 or 3"},
      {"substitute_token", substitute_token("x+xx+x", "x", "y"), "y+xx+y"},
      {"substitute_token both ends", substitute_token("ab+ab", "ab", "X"), "X+X"},
      {"substitute_token inside a word", substitute_token("abc ab", "ab", "X"), "abc X"},
      {"substitute_token after _", substitute_token("_ab", "ab", "X"), "_ab"},
      {"substitute_token touching halves", substitute_token("abab", "ab", "X"), "abab"},
      {"substitute_token after @", substitute_token("a@b a", "a", "z"), "a@b z"},
      {"substitute_token absent", substitute_token("q", "ab", "X"), "q"},
      {"latex_String_filter", latex_String_filter("a_b_c"), "a\\_b\\_c"},
      {"latex_String_filter only _", latex_String_filter("__$&"), "\\_\\_$&"},
  });
}

// An empty pattern matches everywhere without advancing: both calls must
// come back, with the text unchanged.
TEST(StringppSubstitutions, EmptyPatternLeavesTheTextUnchanged)
{
  EXPECT_EQ(substitute_string("abc", "", "x"), "abc");
  EXPECT_EQ(substitute_string("", "", "x"), "");
  EXPECT_EQ(substitute_token("a b", "", "x"), "a b");
}

// Only ' ' is trimmed, so tabs at either end stay. clever_substitute_space trims first, then
// replaces each inner blank one for one: "  a  b " gives "a__b".
TEST(StringppBlanks, OnlyTheBlankCharacterIsTrimmed)
{
  expect_all({
      {"cancel_begin_end_spaces", cancel_begin_end_spaces("  a b  "), "a b"},
      {"cancel_begin_end_spaces all blanks", cancel_begin_end_spaces("   "), ""},
      {"cancel_begin_end_spaces empty", cancel_begin_end_spaces(""), ""},
      {"cancel_begin_end_spaces keeps tabs", cancel_begin_end_spaces(" \tx\t "), "\tx\t"},
      {"clever_substitute_space", clever_substitute_space("  a  b ", '_'), "a__b"},
      {"clever_substitute_space all blanks", clever_substitute_space("   ", '_'), ""},
      {"clever_substitute_space one word", clever_substitute_space(" w ", '_'), "w"},
  });
}

// The separator is consumed and not returned in either part. So "a,,b" gives "a" with rest ",b",
// and "," gives two empty parts. rest starts as "stale" to show it is overwritten even when the
// rest is empty. last_record splits at the last separator, and with none the whole text is the
// record.
TEST(StringppRecords, SeparatorIsConsumedAndEmptyRecordsSurvive)
{
  struct {
    const char* s;
    char sep;
    const char* record;
    const char* rest;
  } cases[] = {
      {"a,,b", ',', "a", ",b"}, {",b", ',', "", "b"}, {"a,", ',', "a", ""},
      {"a", ',', "a", ""},      {"", ',', "", ""},    {",", ',', "", ""},
  };
  for (const auto& c : cases) {
    std::string rest = "stale";
    EXPECT_EQ(next_record(c.s, c.sep, rest), c.record) << c.s;
    EXPECT_EQ(rest, c.rest) << c.s;
  }

  struct {
    const char* s;
    const char* record;
    const char* rest;
  } last[] = {{"dir/sub/file", "dir/sub", "file"},
              {"/file", "", "file"},
              {"file", "file", ""},
              {"", "", ""}};
  for (const auto& c : last) {
    std::string rest = "stale";
    EXPECT_EQ(last_record(c.s, '/', rest), c.record) << c.s;
    EXPECT_EQ(rest, c.rest) << c.s;
  }
}

// Walking a text with the rest as both input and output is the usual loop.
TEST(StringppRecords, TextAndRestMayBeTheSameString)
{
  // The loop ends on an empty rest. The double slash yields an empty record, not an end.
  std::string rest = "x/y//z";
  std::vector<std::string> records;
  while (!rest.empty()) records.push_back(next_record(rest, '/', rest));
  EXPECT_EQ(records, (std::vector<std::string>{"x", "y", "", "z"}));

  std::string path = "a/b/c";
  EXPECT_EQ(last_record(path, '/', path), "a/b");
  EXPECT_EQ(path, "c");

  // Passing the same string as text and rest still gives the right record, the rest and the
  // separator found.
  std::string text = "p;q";
  char found = '?';
  EXPECT_EQ(next_record(text, ",;", text, found), "p");
  EXPECT_EQ(text, "q");
  EXPECT_EQ(found, ';');
}

TEST(StringppRecords, SeparatorSetReportsWhichOneWasFound)
{
  // The first position holding any separator in the set wins, whatever the set's order: ";," still
  // stops at ','. found becomes ' ' when nothing matched, including with an empty set.
  struct {
    const char* s;
    const char* seps;
    const char* record;
    const char* rest;
    char found;
  } cases[] = {
      {"a;b", ",;", "a", "b", ';'}, {"a,b;c", ";,", "a", "b;c", ','}, {"ab", ",;", "ab", "", ' '},
      {"", ",;", "", "", ' '},      {";", ",;", "", "", ';'},         {"a;b", "", "a;b", "", ' '},
  };
  for (const auto& c : cases) {
    std::string rest = "stale";
    char found = '?';
    EXPECT_EQ(next_record(c.s, c.seps, rest, found), c.record) << c.s << " in " << c.seps;
    EXPECT_EQ(rest, c.rest) << c.s;
    EXPECT_EQ(found, c.found) << c.s;
  }
}

// The empty token marks the end, so the text is read in place through &text until nothing but
// separators remains.
std::vector<std::string> all_tokens(std::string text, char sep)
{
  std::vector<std::string> tokens;
  for (std::string token = next_Stringtoken(text, sep, &text); !token.empty();
       token = next_Stringtoken(text, sep, &text))
    tokens.push_back(token);
  return tokens;
}

// Leading separators are skipped. A token is either a run of word characters or one other
// character: "<=a" gives "<", and 0xE9 stands alone. The rest keeps the blanks that follow the
// token. With '_' as the separator, '_' stops the run, as "a_b" gives "a".
TEST(StringppTokens, OneTokenAndItsRest)
{
  struct {
    const char* s;
    char sep;
    const char* token;
    const char* rest;
  } cases[] = {
      {"  x1 + y_2", ' ', "x1", " + y_2"},
      {" + y_2", ' ', "+", " y_2"},
      {" y_2", ' ', "y_2", ""},
      {"<=a", ' ', "<", "=a"},
      {"", ' ', "", ""},
      {"   ", ' ', "", ""},
      {"ab", ' ', "ab", ""},
      {"a", ' ', "a", ""},
      {"a@b.c", ' ', "a@b", ".c"},
      {"a_b", '_', "a", "_b"},
      {"\xE9t\xE9", ' ', "\xE9", "t\xE9"},
  };
  for (const auto& c : cases) {
    std::string rest = "stale";
    EXPECT_EQ(next_Stringtoken(c.s, c.sep, &rest), c.token) << c.s;
    EXPECT_EQ(rest, c.rest) << c.s;
  }
}

TEST(StringppTokens, ReadingUntilTheEmptyToken)
{
  EXPECT_EQ(all_tokens("f(a, b_1)*!c", ' '),
            (std::vector<std::string>{"f", "(", "a", ",", "b_1", ")", "*", "!", "c"}));
  // Runs of separators are skipped, so "x,,y" has no empty token in the middle and the reading
  // goes on to "y".
  EXPECT_EQ(all_tokens("x,,y", ','), (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(all_tokens("    ", ' ').empty());
}

}  // namespace
