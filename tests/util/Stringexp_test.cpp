// The expression checker: answers, counters and trace.
#include "util/Stringexp.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Variables a and b, + infix, - prefix, the factor ( ), no numbers.
void base_vocabulary(expressions_checker& c)
{
  // Arity 2 registers an infix operator and arity 1 a prefix one.
  c.add_variable("a");
  c.add_variable("b");
  c.add_operator("+", 2);
  c.add_operator("-", 1);
  c.add_factor("(", ")");
}

// check writes a trace to stderr; capturing it keeps test output quiet. It returns 0 for an
// accepted text and a nonzero code otherwise.
int checked(expressions_checker& c, const std::string& text)
{
  CaptureStderr();
  int answer = c.check(text);
  GetCapturedStderr();
  return answer;
}

std::vector<std::string> lines_of(const std::string& text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ExpressionsChecker, AnswersOverRegisteredVocabularies)
{
  struct vocabulary_case {
    const char* name;
    std::function<void(expressions_checker&)> extra;
    std::vector<std::pair<const char*, int>> texts;  // text, answer
  };
  // Each case starts from the base vocabulary and then adds its extra registrations.
  // Re-registering - as infix keeps prefix use and still refuses "a - b". The two factor pairs may
  // be mixed, as in "( a ]". A registered "<=" is still refused. The word "and" needs a following
  // space. A name can be both a variable and an operator. Arity 3 cannot be used as infix or
  // prefix.
  const vocabulary_case cases[] = {
      {"base",
       [](expressions_checker&) {},
       {{"a + b", 0},      {"( a + b )", 0}, {"- a", 0},     {"- - a", 0},   {"( ( a ) )", 0},
        {"a+b", 0},        {"-(a+b)+-a", 0}, {"a b", 5},     {"+ a", 3},     {"", 2},
        {"   ", 2},        {"a +", 6},       {"c", 3},       {"( a", 5},     {"a )", 3},
        {"a ) b", 3},      {"( a ) ) b", 5}, {"a ( b )", 5}, {"( a b )", 7}, {"( )", 5},
        {"( a + ) + b", 9}}},
      {"- registered again as infix",
       [](expressions_checker& c) { c.add_operator("-", 2); },
       {{"- a", 0}, {"a - b", 5}}},
      {"second factor [ ]",
       [](expressions_checker& c) { c.add_factor("[", "]"); },
       {{"( a ]", 0}, {"[ a )", 0}, {"[ a + ( b ] )", 0}}},
      {"<= and the word and",
       [](expressions_checker& c) {
         c.add_operator("<=", 2);
         c.add_operator("and", 2);
       },
       {{"a <= b", 5}, {"a and b", 0}, {"a andb", 8}}},
      {"x both variable and infix operator",
       [](expressions_checker& c) {
         c.add_variable("x");
         c.add_operator("x", 2);
       },
       {{"x x x", 0}, {"a x b", 0}, {"x x", 6}}},
      {"operator of arity 3",
       [](expressions_checker& c) { c.add_operator("*", 3); },
       {{"a * b", 5}, {"* a", 3}}},
      {"numbers accepted",
       [](expressions_checker& c) { c.accept_numbers(); },
       {{"3 + 4", 0}, {"x + 1", 0}, {"( a )", 5}, {"+", 0}, {"", 2}, {"3 4", 5}}},
  };
  for (const vocabulary_case& v : cases) {
    expressions_checker c;
    base_vocabulary(c);
    v.extra(c);
    for (const auto& t : v.texts)
      EXPECT_EQ(checked(c, t.first), t.second) << v.name << ": " << t.first;
  }
}

TEST(ExpressionsChecker, NewCheckerAcceptsNothing)
{
  // With nothing registered, every non-empty text gets 3, while the empty text gets 2, the same
  // code it gets with the base vocabulary.
  expressions_checker c;
  for (const char* text : {"a", "( a )", "1", "+"}) EXPECT_EQ(checked(c, text), 3) << text;
  EXPECT_EQ(checked(c, ""), 2);
}

TEST(ExpressionsChecker, TraceOneLinePerToken)
{
  // Each token prints "tok=" and the token. An opening factor prints no state, so the nested check
  // continues on the same line. A closing factor prints " state=" for the enclosing level. An
  // accepted text ends with an empty token at state 3, while a refusal shows state 4.
  struct {
    const char* text;
    std::vector<std::string> trace;
  } cases[] = {
      {"a + b", {"tok=a state=2", "tok=+ state=1", "tok=b state=2", "tok= state=3"}},
      {"( a + b )",
       {"tok=(tok=a state=2", "tok=+ state=1", "tok=b state=2", "tok=) state=3", " state=2",
        "tok= state=3"}},
      // A refusal inside a factor stops every enclosing expression.
      {"( ( a b ) ) + a", {"tok=(tok=(tok=a state=2", "tok=b state=4", " state=4", " state=4"}},
      {"", {"tok= state=4"}},
  };
  for (const auto& c : cases) {
    expressions_checker checker;
    base_vocabulary(checker);
    CaptureStderr();
    checker.check(c.text);
    EXPECT_EQ(lines_of(GetCapturedStderr()), c.trace) << c.text;
  }
}

TEST(ExpressionsChecker, RecCheckReturnsTheRestAndItsCounters)
{
  // rec_check consumes text, updates the depth, failure and position counters through its
  // pointers, and returns the unconsumed rest. An unmatched ")" drives depth to -1 and stops after
  // it. A second variable in a row sets failed to 1 and stops before the next token. An unclosed
  // "(" consumes everything and leaves depth at 1.
  struct {
    const char* text;
    int depth, failed, position;  // counters given
    const char* rest;
    int depth_after, failed_after, position_after;
  } cases[] = {
      {"a ) b", 0, 0, 1, " b", -1, 0, 3},
      {"a b c", 0, 0, 1, " c", 0, 1, 5},
      {"( a", 0, 0, 1, "", 1, 0, 5},
      {"a + b ) ) c", 2, 0, 10, " ) c", 1, 0, 16},
      // A failure already recorded refuses every factor that closes.
      {"( a ) + b", 0, 1, 1, " + b", 0, 1, 5},
  };
  for (const auto& c : cases) {
    expressions_checker checker;
    base_vocabulary(checker);
    int depth = c.depth, failed = c.failed, position = c.position;
    CaptureStderr();
    std::string rest = checker.rec_check(c.text, &depth, &failed, &position);
    GetCapturedStderr();
    EXPECT_EQ(rest, c.rest) << c.text;
    EXPECT_EQ(depth, c.depth_after) << c.text;
    EXPECT_EQ(failed, c.failed_after) << c.text;
    EXPECT_EQ(position, c.position_after) << c.text;
  }
}

TEST(ExpressionsChecker, DeepNestingIsChecked)
{
  // With 200000 nested factors, the accepted text is about 800000 characters long.
  const int n = 200000;
  std::string open, close;
  for (int i = 0; i < n; ++i) {
    open += "( ";
    close += " )";
  }
  expressions_checker c;
  base_vocabulary(c);
  EXPECT_EQ(checked(c, open + "a" + close), 0);
  // Each unclosed opener counts its length and one.
  EXPECT_EQ(checked(c, open + "a"), 2 * n + 3);
}

TEST(ExpressionsChecker, StringtypeSaysNumberForEveryText)
{
  // Stringtype answers 2 for each of these texts, including the empty one and a lone space.
  for (const char* text : {"", "12", "abc", "(", " "}) EXPECT_EQ(Stringtype(text), 2) << text;
}

}  // namespace
