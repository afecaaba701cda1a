// Character classes, predicates and case.
#include "util/Stringpp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct predicate_case {
  const char* name;
  bool (*test)(const std::string&);
  const char* text;
  bool want;
};

// Each row probes an edge. The empty text passes checkhex and checkbin but fails checkint,
// checkuint, checkhexintel and both name checks. A name must not end in an underscore, and "_"
// alone fails even the form that allows leading underscores. checkhexintel takes a lone lowercase
// "h" but refuses "H" and a second "h".
TEST(StringppPredicates, AcceptAndRefuseAtTheEdges)
{
  const predicate_case cases[] = {
      {"checkint", checkint, "-", false},
      {"checkint", checkint, "+1", false},
      {"checkint", checkint, "", false},
      {"checkint", checkint, "-0", true},
      {"checkint", checkint, "123", true},
      {"checkint", checkint, "1-2", false},
      {"checkint", checkint, "--1", false},
      {"checkuint", checkuint, "007", true},
      {"checkuint", checkuint, "", false},
      {"checkuint", checkuint, "-1", false},
      {"checkuint", checkuint, "12 ", false},
      {"beginbynumber", beginbynumber, "9lives", true},
      {"beginbynumber", beginbynumber, "", false},
      {"beginbynumber", beginbynumber, "x9", false},
      {"checkhex", checkhex, "", true},
      {"checkhex", checkhex, "09afAF", true},
      {"checkhex", checkhex, "0x1", false},
      {"checkhex", checkhex, "g", false},
      {"checkbin", checkbin, "", true},
      {"checkbin", checkbin, "0110", true},
      {"checkbin", checkbin, "012", false},
      {"checkhexintel", checkhexintel, "1Fh", true},
      {"checkhexintel", checkhexintel, "h", true},
      {"checkhexintel", checkhexintel, "1FH", false},
      {"checkhexintel", checkhexintel, "0x1Fh", false},
      {"checkhexintel", checkhexintel, "", false},
      {"checkhexintel", checkhexintel, "1hh", false},
      {"checkvarname", checkvarname, "a", true},
      {"checkvarname", checkvarname, "ab9", true},
      {"checkvarname", checkvarname, "a__b", true},
      {"checkvarname", checkvarname, "a_", false},
      {"checkvarname", checkvarname, "_a", false},
      {"checkvarname", checkvarname, "1a", false},
      {"checkvarname", checkvarname, "a-b", false},
      {"checkvarname", checkvarname, "9", false},
      {"checkvarname", checkvarname, "", false},
      {"checkvarname_with_pre_underscore", checkvarname_with_pre_underscore, "_a", true},
      {"checkvarname_with_pre_underscore", checkvarname_with_pre_underscore, "__a1", true},
      {"checkvarname_with_pre_underscore", checkvarname_with_pre_underscore, "_", false},
      {"checkvarname_with_pre_underscore", checkvarname_with_pre_underscore, "_a_", false},
      {"checkvarname_with_pre_underscore", checkvarname_with_pre_underscore, "", false},
  };
  // The predicate's label and its input are streamed after the check, so a failing row names the
  // call and text that broke it.
  for (const predicate_case& c : cases)
    EXPECT_EQ(c.test(c.text), c.want) << c.name << "(\"" << c.text << "\")";
}

// checkdouble returns true whatever the text. The captured stream shows the same fixed line
// written once per call, so two calls give two lines.
TEST(StringppPredicates, CheckdoubleAcceptsAnythingAndSaysSoEachCall)
{
  // Capture has to begin before the first call, or that call's line would reach the terminal and
  // the comparison would see only one line.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(checkdouble(""));
  EXPECT_TRUE(checkdouble("not a number"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "checkdouble() a ecrire\ncheckdouble() a ecrire\n");
}

// Every byte value: exactly the listed ASCII characters are word characters.
TEST(StringppCharacterClasses, WordCharactersOverTheWholeByteRange)
{
  // Only '@' and '_' join the ASCII letters and digits. No code above 127 is in the string, so all
  // of them must be refused.
  const std::string word = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_@";
  // Going through int and a cast to char covers all 256 byte values, including those that turn
  // negative where char is signed.
  for (int code = 0; code < 256; ++code) {
    char c = static_cast<char>(code);
    EXPECT_EQ(est_lc(c), word.find(c) != std::string::npos) << "code " << code;
  }
}

TEST(StringppCharacterClasses, Latin1LettersSkipTheSignsBetweenTheRanges)
{
  // The expected letters are the ASCII letters, 0xB5, and the points from 0xC0 to 0xFF other than
  // those in the second list. 0xAA, 0xBA, 0xBF and 0x8C are refused as well.
  const int letters[] = {'a', 'z', 'A', 'Z', 0xB5, 0xC0, 0xD6, 0xD9, 0xE9, 0xF6, 0xF9, 0xFD, 0xFF};
  const int others[] = {'1', '_', '@', ' ', 0xD7, 0xD8, 0xF7, 0xF8, 0xFE, 0xAA, 0xBA, 0xBF, 0x8C};
  for (int code : letters)
    EXPECT_TRUE(check_ISO_8859_1_alphabetical_letter(static_cast<char>(code))) << "code " << code;
  for (int code : others)
    EXPECT_FALSE(check_ISO_8859_1_alphabetical_letter(static_cast<char>(code))) << "code " << code;
}

// Each result is computed once while the array is built, then compared with its label. downcase
// changes only ASCII. upcase drops every byte above 127. upcase_accent maps the listed high bytes
// to plain capitals and drops any other high byte.
TEST(StringppCase, AsciiFoldingAndLatin1Handling)
{
  struct {
    const char* call;
    std::string got;
    std::string want;
  } cases[] = {
      {"downcase", downcase("MiXeD 1"), "mixed 1"},
      {"downcase keeps Latin-1", downcase("\xC9T\xE9"), "\xC9t\xE9"},
      {"upcase", upcase("abc-XYZ 9"), "ABC-XYZ 9"},
      {"upcase drops Latin-1", upcase("\xE9t\xE9"), "T"},
      {"upcase_accent", upcase_accent("\xE9t\xE9"), "ETE"},
      {"upcase_accent table", upcase_accent("\xE9\xE8\xEA\xE0\xE2\xF4\xE7\x8C"), "EEEAAOCI"},
      {"upcase_accent drops other high codes",
       upcase_accent("a\xC9\xEE"
                     "b"),
       "AB"},
      {"upcase_accent of 0x8C", upcase_accent("\x8C"), "I"},
      {"upcase_accent keeps ASCII", upcase_accent("x_1 Y"), "X_1 Y"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.call;
}

// The results are thrown away, and the only check is that the argument, Latin-1 byte included,
// still holds the same bytes after all three calls.
TEST(StringppCase, ArgumentIsLeftAlone)
{
  const std::string text = "Ab\xE9";
  downcase(text);
  upcase(text);
  upcase_accent(text);
  EXPECT_EQ(text, "Ab\xE9");
}

}  // namespace
