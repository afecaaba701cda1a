// Numbers to text and text to numbers.
#include "util/Stringpp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Holds the call text for the failure message alongside the computed and expected strings; the
// overload below does the same for integers.
struct text_case {
  const char* call;
  std::string got;
  std::string want;
};

void expect_all(const std::vector<text_case>& cases)
{
  for (const text_case& c : cases) EXPECT_EQ(c.got, c.want) << c.call;
}

struct number_case {
  const char* call;
  long long got;
  long long want;
};

void expect_all(const std::vector<number_case>& cases)
{
  for (const number_case& c : cases) EXPECT_EQ(c.got, c.want) << c.call;
}

TEST(StringppNumberToText, DecimalIn32Bits)
{
  // Both writers work in 32 bits on any platform. The unsigned -1 prints as 4294967295, and
  // long2S(4294967295) prints as -1.
  expect_all({
      {"unslong2S(0)", unslong2S(0), "0"},
      {"unslong2S(4294967295)", unslong2S(4294967295UL), "4294967295"},
      {"unslong2S(-1)", unslong2S(static_cast<unsigned long>(-1L)), "4294967295"},
      {"unslong2S(1000000)", unslong2S(1000000), "1000000"},
      {"long2S(0)", long2S(0), "0"},
      {"long2S(-1)", long2S(-1), "-1"},
      {"long2S(most negative)", long2S(-2147483647L - 1), "-2147483648"},
      {"long2S(2147483647)", long2S(2147483647L), "2147483647"},
      {"long2S(2^32 - 1) is the 32-bit -1", long2S(4294967295L), "-1"},
  });
}

TEST(StringppNumberToText, LettersBinaryAndHex)
{
  // unslongbyS writes base 8 using the letters A to H as digits. For example, 8 gives "BA" and 511
  // = 7*64 + 7*8 + 7 gives "HHH". bin8toS and the hex writers keep only the low 8, 4, 8, 16 or 32
  // bits, zero-padded and in lower case, so 0x1a5 becomes 10100101.
  expect_all({
      {"unslongbyS(0)", unslongbyS(0), "A"},
      {"unslongbyS(7)", unslongbyS(7), "H"},
      {"unslongbyS(8)", unslongbyS(8), "BA"},
      {"unslongbyS(64)", unslongbyS(64), "BAA"},
      {"unslongbyS(511)", unslongbyS(511), "HHH"},
      {"bin8toS(5)", bin8toS(5), "00000101"},
      {"bin8toS(-1)", bin8toS(-1), "11111111"},
      {"bin8toS(256)", bin8toS(256), "00000000"},
      {"bin8toS(0x1a5)", bin8toS(0x1a5), "10100101"},
      {"hex1toS(26)", hex1toS(26), "a"},
      {"hex2toS(0x1ff)", hex2toS(0x1ff), "ff"},
      {"hex2toS(-1)", hex2toS(-1), "ff"},
      {"hex4toS(0xbeef)", hex4toS(0xbeef), "beef"},
      {"hex4toS(0x0a0)", hex4toS(0x0a0), "00a0"},
      {"hex8toS(-1)", hex8toS(-1), "ffffffff"},
      {"hex8toS(-2)", hex8toS(-2), "fffffffe"},
      {"hex8toS(0x12ab)", hex8toS(0x12ab), "000012ab"},
      {"hex8toS(0x1deadbeef) keeps 32 bits", hex8toS(0x1deadbeefL), "deadbeef"},
  });
}

TEST(StringppNumberToText, FixedPoint)
{
  // Rounding can carry into the integer part, as in 9.9999 to "10.000". Zero or negative digit
  // counts still write the point. Negative zero loses its sign, but -0.001 at one digit keeps
  // "-0.0".
  expect_all({
      {"dtoS(3.14159, 2)", dtoS(3.14159, 2), "3.14"},
      {"dtoS(-2.5, 3)", dtoS(-2.5, 3), "-2.500"},
      {"dtoS(0.999, 2)", dtoS(0.999, 2), "1.00"},
      {"dtoS(9.9999, 3)", dtoS(9.9999, 3), "10.000"},
      {"dtoS(7.25, 0)", dtoS(7.25, 0), "7."},
      {"dtoS(2.25, 1) exact half rounds down", dtoS(2.25, 1), "2.2"},
      {"dtoS(-0.0, 2)", dtoS(-0.0, 2), "0.00"},
      {"dtoS(-0.001, 1)", dtoS(-0.001, 1), "-0.0"},
      {"dtoS(5, 2)", dtoS(5, 2), "5.00"},
      {"dtoS(1.5, -3)", dtoS(1.5, -3), "1."},
      {"dtoS(0.05, 2) keeps the leading zero", dtoS(0.05, 2), "0.05"},
      {"dtoS(12.007, 3)", dtoS(12.007, 3), "12.007"},
  });
}

TEST(StringppNumberToText, CharAndCharacterArray)
{
  EXPECT_EQ(ctoS('x'), "x");
  // ctoS keeps a NUL as a one-character string rather than an empty one.
  std::string nul = ctoS('\0');
  ASSERT_EQ(nul.size(), 1u);
  EXPECT_EQ(nul[0], '\0');

  // Stoa returns an array allocated with new[], which the caller frees with delete[]. It copies
  // embedded NULs and adds a terminating NUL.
  char* empty = Stoa("");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], '\0');
  delete[] empty;

  const std::string embedded("a\0b", 3);
  char* copy = Stoa(embedded);
  EXPECT_EQ(std::memcmp(copy, "a\0b\0", 4), 0);
  delete[] copy;
}

TEST(StringppTextToNumber, DecimalReadsEveryCharacterAsADigit)
{
  // Stoi adds c - '0' for every character after an optional leading '-'. For "1 2": 1*10 + (' ' -
  // '0' = -16) = -6, then -6*10 + 2 = -58. For "+5": '+' - '0' = -5, then -5*10 + 5 = -45. Stoi
  // and Stol wrap at 32 bits, so 9999999999 - 2*4294967296 = 1410065407. Stoll wraps at 64 bits.
  expect_all({
      {"Stoi(\"\")", Stoi(""), 0},
      {"Stoi(\"-\")", Stoi("-"), 0},
      {"Stoi(\"-12\")", Stoi("-12"), -12},
      {"Stoi(\"0042\")", Stoi("0042"), 42},
      {"Stoi(\"1 2\")", Stoi("1 2"), -58},
      {"Stoi(\"12a\")", Stoi("12a"), 169},
      {"Stoi(\"+5\")", Stoi("+5"), -45},
      {"Stoi(\"-2147483648\")", Stoi("-2147483648"), -2147483647LL - 1},
      {"Stoi(\"2147483648\") wraps", Stoi("2147483648"), -2147483647LL - 1},
      {"Stoi(\"4294967296\") wraps", Stoi("4294967296"), 0},
      {"Stol(\"9999999999\") wraps", Stol("9999999999"), 1410065407},
      {"Stol(\"4294967295\")", Stol("4294967295"), -1},
      {"Stol(\"-7\")", Stol("-7"), -7},
      {"Stoll(\"9999999999\")", Stoll("9999999999"), 9999999999LL},
      {"Stoll(\"-9223372036854775808\")", Stoll("-9223372036854775808"), INT64_MIN},
      {"Stoll(\"18446744073709551617\") wraps", Stoll("18446744073709551617"), 1},
  });
}

TEST(StringppTextToNumber, FloatingPointWithChosenSeparator)
{
  // Leading spaces are skipped and a '+' gives 0. Reading stops at the first character that is
  // neither a digit nor the chosen separator, so "3,5" with '.' reads 3. "1.5.25" reads as 15.25.
  struct {
    const char* text;
    char sep;
    double want;
  } cases[] = {
      {"3,5", '.', 3},
      {".5", '.', 0.5},
      {"   ", '.', 0},
      {"", '.', 0},
      {"12.50", '.', 12.5},
      {"  -3,25", ',', -3.25},
      {"7.", '.', 7},
      {"abc", '.', 0},
      {"1.5.25", '.', 15.25},
      {"+1", '.', 0},
      {"2.5x9", '.', 2.5},
      {"-0.125", '.', -0.125},
      {"0.1234567890125", '.', 0.1234567890125},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(Stod(c.text, c.sep), c.want) << c.text << " sep " << c.sep;
}

TEST(StringppTextToNumber, Hexadecimal)
{
  // Hex digits may be in either case. In "1x2" the x counts as digit 0, giving 0x102. Only the low
  // 32 bits are kept, so "123456789" gives 0x23456789. Stoshex sign-extends from the top bit of
  // the digits given: "8" gives -8 and "80" gives -128. Stoloruhex reads hex after the marker
  // wherever the marker appears, and decimal when there is no marker.
  expect_all({
      {"Stouhex(\"\")", (long long)Stouhex(""), 0},
      {"Stouhex(\"ff\")", (long long)Stouhex("ff"), 255},
      {"Stouhex(\"FF\")", (long long)Stouhex("FF"), 255},
      {"Stouhex(\"1x2\")", (long long)Stouhex("1x2"), 0x102},
      {"Stouhex(\"123456789\")", (long long)Stouhex("123456789"), 0x23456789},
      {"Stouhex(\"ffffffff\")", (long long)Stouhex("ffffffff"), 4294967295LL},
      {"Stoshex(\"\")", Stoshex(""), 0},
      {"Stoshex(\"8\")", Stoshex("8"), -8},
      {"Stoshex(\"9\")", Stoshex("9"), -7},
      {"Stoshex(\"F\")", Stoshex("F"), -1},
      {"Stoshex(\"80\")", Stoshex("80"), -128},
      {"Stoshex(\"7F\")", Stoshex("7F"), 127},
      {"Stoshex(\"FFFF\")", Stoshex("FFFF"), -1},
      {"Stoshex(\"FFFFFFFE\")", Stoshex("FFFFFFFE"), -2},
      {"Stoshex(\"7FFFFFFF\")", Stoshex("7FFFFFFF"), 2147483647},
      {"Stoloruhex(\"0x\", \"0x1F\")", Stoloruhex("0x", "0x1F"), 31},
      {"Stoloruhex(\"0x\", \"42\")", Stoloruhex("0x", "42"), 42},
      {"Stoloruhex(\"0x\", \"99 0x10\")", Stoloruhex("0x", "99 0x10"), 16},
      {"Stoloruhex(\"0x\", \"0xFFFFFFFF\")", Stoloruhex("0x", "0xFFFFFFFF"), -1},
      {"Stoloruhex(\"$\", \"$ab\") the marker adds nothing", Stoloruhex("$", "$ab"), 0xab},
  });
}

TEST(StringppTextToNumber, HexWithSuffixTracesTheDecimalFallback)
{
  // A text containing the suffix is read as hex and prints nothing.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Stohex("1Fh", "h"), 31);
  EXPECT_EQ(Stohex("ffh trailing", "h"), 255);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // Without the suffix, the text is read as decimal and one "Decimal Conversion" line with the
  // value goes to stderr.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Stohex("42", "h"), 42);
  EXPECT_EQ(Stohex("-5", "h"), -5);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Decimal Conversion 42\nDecimal Conversion -5\n");
}

TEST(StringppTextToNumber, Binary)
{
  // Stosbin reads the digits as two's complement of their own width: "1011" is 11 - 16 = -5, while
  // a leading 0 keeps the value positive. Stoubin wraps at 32 bits.
  expect_all({
      {"Stoubin(\"\")", (long long)Stoubin(""), 0},
      {"Stoubin(\"101\")", (long long)Stoubin("101"), 5},
      {"Stoubin(32 ones)", (long long)Stoubin(std::string(32, '1')), 4294967295LL},
      {"Stoubin(\"1\" + 32 zeros) wraps", (long long)Stoubin("1" + std::string(32, '0')), 0},
      {"Stosbin(\"\")", Stosbin(""), 0},
      {"Stosbin(\"0\")", Stosbin("0"), 0},
      {"Stosbin(\"1\")", Stosbin("1"), -1},
      {"Stosbin(\"10\")", Stosbin("10"), -2},
      {"Stosbin(\"1011\")", Stosbin("1011"), -5},
      {"Stosbin(\"0101\")", Stosbin("0101"), 5},
      {"Stosbin(\"1\" + 31 zeros)", Stosbin("1" + std::string(31, '0')), -2147483647LL - 1},
  });
}

}  // namespace
