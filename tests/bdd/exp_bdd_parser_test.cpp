// Boolean expression text: Parse_expression and its parser object.
#include "bdd/exp_bdd_parser.h"
#include "bdd/bddpp.h"
#include "tests/bdd/abc_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Truth tables over a (bit 0 of the minterm number), b and c.
const int A = 0xAA, B = 0xCC, C = 0xF0;
// This sentinel shows whether Parse_expression wrote the status. Refusals found on the raw text
// leave it untouched.
const int kUnwritten = 77;

// prio starts at 55 so that every case can check it was overwritten, with 0 on refusal.
struct parse_outcome {
  bdd f;
  int prio = 55;
  int status = kUnwritten;
  std::string err;
};

// Everything the parse prints to stderr is captured so that each case can compare its exact
// messages.
parse_outcome parse(bddpp_manager* m, const std::string& text)
{
  parse_outcome r;
  testing::internal::CaptureStderr();
  r.f = m->Parse_expression(text, &r.prio, &r.status);
  r.err = testing::internal::GetCapturedStderr();
  return r;
}

// The expected tables follow this precedence: not, then and, then or, xor and xnor at one level,
// left to right. So a xor b or c is (a^b)|c, while a or b xor c is (a|b)^c. Text after the first
// complete expression is ignored. A leading <...> sets the priority: a number as written (00 gives
// 0), other or default give -1, and no priority gives 0.
TEST(ExpressionText, AcceptedTexts)
{
  abc t;
  struct accepted_case {
    const char* text;
    int table;
    int prio;
  };
  const accepted_case cases[] = {
      // precedence and grouping
      {"a or b and c", A | (B & C), 0},
      {"a xor b or c", (A ^ B) | C, 0},
      {"a or b xor c", (A | B) ^ C, 0},
      {"a xnor b or c", (~(A ^ B) | C) & 0xFF, 0},
      {"a or b xnor c", ~((A | B) ^ C) & 0xFF, 0},
      {"a xnor b xnor c", ~(~(A ^ B) ^ C) & 0xFF, 0},
      {"not a and b", ~A & B, 0},
      {"!!a", A, 0},
      {"a and not b or c", (A & ~B) | C, 0},
      {"a&b+c", (A & B) | C, 0},
      {"(a+b).c", (A | B) & C, 0},
      {"[a+b]&c", (A | B) & C, 0},
      {"([a)]", A, 0},
      // every written form of every operator
      {"a AND b", A & B, 0},
      {"a . b", A & B, 0},
      {"a & b", A & B, 0},
      {"a OR b", A | B, 0},
      {"a | b", A | B, 0},
      {"NOT a", ~A & 0xFF, 0},
      {"~a", ~A & 0xFF, 0},
      {"a XOR b", A ^ B, 0},
      {"a XNOR b", ~(A ^ B) & 0xFF, 0},
      // constants
      {"0", 0, 0},
      {"1", 0xFF, 0},
      {"not 0", 0xFF, 0},
      {"a and 1 or 0", A, 0},
      // the parse stops after the first complete expression
      {"a b", A, 0},
      {"a ) (", A, 0},
      {"a ( b )", A, 0},
      {"a ", A, 0},
      {"a\tb", A, 0},
      // priorities
      {"< 3 > a", A, 3},
      {"<3>a", A, 3},
      {"< other > a", A, -1},
      {"< default > a", A, -1},
      {"< 1 > a", A, 1},
      {"< 00 > a", A, 0},
      {"<42>b or c", B | C, 42},
      {"a", A, 0},
  };
  for (const accepted_case& k : cases) {
    const parse_outcome r = parse(t.m.get(), k.text);
    EXPECT_EQ(r.f, t.table(k.table)) << k.text;
    EXPECT_EQ(r.prio, k.prio) << k.text;
    EXPECT_EQ(r.status, 0) << k.text;
    EXPECT_EQ(r.err, "") << k.text;
  }
}

// Every refusal returns zero and priority 0. Raw-text checks (empty text, '/', unbalanced
// parentheses) stop before the status is written. An unknown name, a bad priority or a syntax
// error sets status 1. < 0 > is refused, though < 00 > above is read as 0. Only '(' and ')' are
// balanced on the raw text, so an unclosed '[' reaches the grammar.
TEST(ExpressionText, RefusedTexts)
{
  abc t;
  struct refused_case {
    const char* text;
    int status;
    const char* err;  // "PARSING ERROR ..." line included
  };
  const refused_case cases[] = {
      // checks on the raw text: the status is not written
      {"", kUnwritten, ""},
      {"a/b", kUnwritten, "PARSING ERROR about expression: \"a/b\": / char detection!\n"},
      {"(a", kUnwritten, "PARSING ERROR about expression: \"(a\": bad parenthesing!\n"},
      {"a)", kUnwritten, "PARSING ERROR about expression: \"a)\": bad parenthesing!\n"},
      // only '(' and ')' are counted
      {"[a)", kUnwritten, "PARSING ERROR about expression: \"[a)\": bad parenthesing!\n"},
      {"(a/", kUnwritten, "PARSING ERROR about expression: \"(a/\": / char detection!\n"},
      // refusing actions
      {"aandb", 1,
       "parsing error in expression: name \"aandb\" not identificated ...\n"
       "PARSING ERROR about expression: \"aandb\"\n"},
      {"q", 1,
       "parsing error in expression: name \"q\" not identificated ...\n"
       "PARSING ERROR about expression: \"q\"\n"},
      {"a and -b", 1,
       "parsing error in expression: name \"-\" not identificated ...\n"
       "PARSING ERROR about expression: \"a and -b\"\n"},
      {"< 0 > a", 1,
       "parsing error in expression: \"0\" is not a correct priority value ...\n"
       "PARSING ERROR about expression: \"< 0 > a\"\n"},
      {"< x > a", 1,
       "parsing error in expression: name \"x\" is not a correct priority value ...\n"
       "PARSING ERROR about expression: \"< x > a\"\n"},
      {"< 3 > q", 1,
       "parsing error in expression: name \"q\" not identificated ...\n"
       "PARSING ERROR about expression: \"< 3 > q\"\n"},
      // syntax errors: more than four tokens would do, then one to four
      {"a or", 1,
       "syntax error, unexpected $end\n"
       "PARSING ERROR about expression: \"a or\"\n"},
      {"a or ", 1,
       "syntax error, unexpected $end\n"
       "PARSING ERROR about expression: \"a or \"\n"},
      {"a and and b", 1,
       "syntax error, unexpected TOKEN_AND\n"
       "PARSING ERROR about expression: \"a and and b\"\n"},
      {") a (", 1,
       "syntax error, unexpected TOKEN_PAR_FERMANTE\n"
       "PARSING ERROR about expression: \") a (\"\n"},
      {"(a b)", 1,
       "syntax error, unexpected TOKEN_STRING, expecting TOKEN_OR or TOKEN_XOR or TOKEN_XNOR or "
       "TOKEN_PAR_FERMANTE\n"
       "PARSING ERROR about expression: \"(a b)\"\n"},
      {"[a", 1,
       "syntax error, unexpected $end, expecting TOKEN_OR or TOKEN_XOR or TOKEN_XNOR or "
       "TOKEN_PAR_FERMANTE\n"
       "PARSING ERROR about expression: \"[a\"\n"},
      {"<", 1,
       "syntax error, unexpected $end, expecting TOKEN_STRING or TOKEN_ZERO or TOKEN_ONE\n"
       "PARSING ERROR about expression: \"<\"\n"},
      {"< 3 a", 1,
       "syntax error, unexpected TOKEN_STRING, expecting TOKEN_SUP\n"
       "PARSING ERROR about expression: \"< 3 a\"\n"},
      {"   ", 1,
       "syntax error, unexpected $end\n"
       "PARSING ERROR about expression: \"   \"\n"},
  };
  for (const refused_case& k : cases) {
    const parse_outcome r = parse(t.m.get(), k.text);
    EXPECT_EQ(r.f, t.m->Bdd_zero()) << k.text;
    EXPECT_EQ(r.prio, 0) << k.text;
    EXPECT_EQ(r.status, k.status) << k.text;
    EXPECT_EQ(r.err, k.err) << k.text;
  }
}

// Null pointers for priority and status are accepted on success and on refusal alike.
TEST(ExpressionText, NullOutputsAreNotWritten)
{
  abc t;
  EXPECT_EQ(t.m->Parse_expression("< 2 > a", nullptr, nullptr), t.a);
  testing::internal::CaptureStderr();
  EXPECT_EQ(t.m->Parse_expression("q", nullptr, nullptr), t.m->Bdd_zero());
  testing::internal::GetCapturedStderr();
}

// 9000 nested NOTs, parentheses or brackets parse, and an odd NOT count gives the complement.
// 10000 overflow the parser stack, which gives status 2, zero and a "memory exhausted" line before
// the usual error line.
TEST(ExpressionText, DeepTextsUntilTheStackIsExhausted)
{
  abc t;
  struct deep_case {
    const char* what;
    std::string text;
    int status;
    int table;
  };
  const int n = 9000;  // well inside the parser's 10000 states
  const int too_many = 10000;
  const deep_case cases[] = {
      {"NOT run", std::string(n, '!') + "a", 0, A},
      {"odd NOT run", std::string(n + 1, '!') + "a", 0, ~A & 0xFF},
      {"nesting", std::string(n, '(') + "a" + std::string(n, ')'), 0, A},
      {"nesting, brackets", std::string(n, '[') + "b" + std::string(n, ']'), 0, B},
      {"too many NOTs", std::string(too_many, '!') + "a", 2, 0},
      {"nesting too deep", "a and " + std::string(too_many, '(') + "b" + std::string(too_many, ')'),
       2, 0},
  };
  for (const deep_case& k : cases) {
    const parse_outcome r = parse(t.m.get(), k.text);
    EXPECT_EQ(r.status, k.status) << k.what;
    EXPECT_EQ(r.f, t.table(k.table)) << k.what;
    if (k.status == 2)
      EXPECT_EQ(r.err, "memory exhausted\nPARSING ERROR about expression: \"" + k.text + "\"\n")
          << k.what;
    else
      EXPECT_EQ(r.err, "") << k.what;
  }
}

// Every value the parser makes is a handle allocated on its own: one left
// behind keeps its node's count raised.
TEST(ExpressionText, ParsesLeaveNoHandleBehind)
{
  abc t;
  bddpp_manager* m = t.m.get();
  bdd_node* na = t.a.node_ptr;
  bdd_node* nb = t.b.node_ptr;
  // These are the counts of a and b before any parse, and each text must bring them back to these
  // values.
  const int ra = na->refs, rb = nb->refs;
  const char* texts[] = {
      // accepted, the last one after reading the token that ends it
      "a",
      "!!a",
      "< 2 > [b]",
      "(a)",
      "a b",
      "< 3 > !b ) a (",
      // refused with values on the parser's stack
      "(a b)",
      "a and [b",
      "a or b and",
      "a and q",
      "[!b or",
  };
  // The result handle is destroyed in its own scope before the counts are compared. A changed
  // count can then only come from a handle the parser left behind, on success or on refusal.
  for (const char* text : texts) {
    testing::internal::CaptureStderr();
    {
      bdd r = m->Parse_expression(text, nullptr, nullptr);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(na->refs, ra) << text;
    EXPECT_EQ(nb->refs, rb) << text;
  }
  testing::internal::CaptureStderr();
  {
    // A refusal by stack exhaustion, with thousands of unclosed brackets, must also release the
    // handle taken for a.
    bdd r = m->Parse_expression("a and " + std::string(10000, '[') + "b", nullptr, nullptr);
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(na->refs, ra) << "stack exhausted";
  // one parser, two texts: the second result replaces the first
  {
    // Constructing the parser sets pexp_bdd_parser to it. parse returns 0 on success, and a later
    // parse replaces the held expression and resets the priority to 0.
    class_exp_bdd_parser p(m);
    EXPECT_EQ(pexp_bdd_parser, &p);
    EXPECT_EQ(p.parse("< 4 > a"), 0);
    EXPECT_EQ(p.prio(), 4);
    EXPECT_EQ(p.parse("b"), 0);
    EXPECT_EQ(p.bddexpression(), t.b);
    EXPECT_EQ(p.prio(), 0);
  }
  // With the parser gone, the counts are back, so the expression it held is released along with
  // it.
  EXPECT_EQ(na->refs, ra);
  EXPECT_EQ(nb->refs, rb);
}

}  // namespace
