// The three writers of the explicit automaton (documentation dump, OC5,
// vormel) against expected texts kept in tests/golden/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "automaton/b_automaton.h"
#include "bdd/bddpp.h"
#include "blif/FSM.h"
#include "blif/FSM_input.h"
#include "blif/bin_tree.h"
#include "blif/explore.h"
#include "tests/blif/blif_scratch.h"
#include "tests/blif/read_circuit.h"
#include "util/diagnostics.h"

namespace {

// Splits on every newline, so a text ending in a newline yields a last empty line and an empty
// text yields one empty line; for example "a\nb\n" gives {"a", "b", ""}. This lets a missing or
// extra final newline show up as a difference.
std::vector<std::string> split_lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  for (;;) {
    std::string::size_type end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Compares line by line and names the first line that differs.
::testing::AssertionResult matches_golden(const std::string& relative, const std::string& actual)
{
  // The expected texts live under tests/golden/ in the source folder, and relative is a path such
  // as "oc5/cnt.oc".
  const std::string path = std::string(TRELLEX_SOURCE_DIR) + "/tests/golden/" + relative;
  // Binary mode keeps the file's bytes as they are, so its line endings are compared unchanged.
  std::ifstream in(path, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << "cannot read " << path;
  std::ostringstream content;
  content << in.rdbuf();
  const std::vector<std::string> want = split_lines(content.str());
  const std::vector<std::string> got = split_lines(actual);
  // Walking to the longer of the two lengths means surplus lines on either side are reported, with
  // the shorter side shown as "<end of text>".
  const std::size_t n = want.size() > got.size() ? want.size() : got.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::string* w = i < want.size() ? &want[i] : nullptr;
    const std::string* g = i < got.size() ? &got[i] : nullptr;
    // Only a line present on both sides and equal is skipped; the first other line fails the check
    // with its one-based number and both versions in brackets.
    if (w && g && *w == *g) continue;
    return ::testing::AssertionFailure()
           << relative << ": line " << i + 1
           << " differs\n  expected: " << (w ? "[" + *w + "]" : "<end of text>")
           << "\n  actual:   " << (g ? "[" + *g + "]" : "<end of text>");
  }
  return ::testing::AssertionSuccess();
}

// Automata built straight from transitions, each over its own manager.
struct automaton {
  // The test sets the manager before the builder runs, because every builder creates its variables
  // in it.
  std::unique_ptr<bddpp_manager> manager;
  std::unique_ptr<FSM> fsm;
  // The FSM holds decision diagram handles made by this manager, so it is released before the
  // manager is destroyed.
  ~automaton() { fsm.reset(); }  // the handles go before their manager
};

// A builder creates the automaton's variables in x.manager and then sets x.fsm.
typedef std::function<void(automaton&)> builder;

// The counter of the writers' worked example: q, d, a, o at indices 0 to 3.
void build_cnt(automaton& x)
{
  // q and d are created only to take indices 0 and 1; they are neither inputs nor outputs, so a
  // and o land at indices 2 and 3.
  bddpp_manager* m = x.manager.get();
  m->New_var_last("q");
  m->New_var_last("d");
  bdd a = m->New_var_last("a");
  bdd o = m->New_var_last("o");
  // State 1 goes to state 2 emitting o when a holds, and stays with no action otherwise; state 2
  // always returns to state 1 with no action.
  x.fsm.reset(
      new FSM(m, "cnt", 1, 0, {FSM_input(FSM_type_pure, "a")}, {"o"},
              {FSM_transition(m, 1, 2, a, o), FSM_transition(m, 1, 1, m->Bdd_not(a), m->Bdd_zero()),
               FSM_transition(m, 2, 1, m->Bdd_one(), m->Bdd_zero())}));
}

// A single reached state whose only condition is 1.
void build_one(automaton& x)
{
  // a is created but never tested; the single transition loops on state 1 under the constant 1 and
  // emits o.
  bddpp_manager* m = x.manager.get();
  m->New_var_last("a");
  bdd o = m->New_var_last("o");
  x.fsm.reset(new FSM(m, "one", 1, 0, {FSM_input(FSM_type_pure, "a")}, {"o"},
                      {FSM_transition(m, 1, 1, m->Bdd_one(), o)}));
}

// Two inputs, conditions that are not cubes, and a state whose two
// transitions lead to the same successor.
void build_two(automaton& x)
{
  bddpp_manager* m = x.manager.get();
  m->New_var_last("q");
  bdd a = m->New_var_last("a");
  bdd b = m->New_var_last("b");
  bdd o = m->New_var_last("o");
  bdd p = m->New_var_last("p");
  bdd na = m->Bdd_not(a);
  bdd nb = m->Bdd_not(b);
  // The exclusive or of a and b, built from two products, has no single-cube form.
  bdd a_xor_b = m->Bdd_or(m->Bdd_and(a, nb), m->Bdd_and(na, b));
  // State 1 goes to 2 with o and p on a xor b and stays otherwise; state 2 returns to 1 by two
  // transitions, with o on a or b and with p when both are false.
  x.fsm.reset(new FSM(m, "two", 1, 0,
                      {FSM_input(FSM_type_pure, "a"), FSM_input(FSM_type_pure, "b")}, {"o", "p"},
                      {FSM_transition(m, 1, 2, a_xor_b, m->Bdd_and(o, p)),
                       FSM_transition(m, 1, 1, m->Bdd_not(a_xor_b), m->Bdd_zero()),
                       FSM_transition(m, 2, 1, m->Bdd_or(a, b), o),
                       FSM_transition(m, 2, 1, m->Bdd_and(na, nb), p)}));
}

void build_empty(automaton& x)
{
  // No inputs, no outputs and no transitions: each writer's output for an automaton with nothing
  // to write is fixed by its golden text.
  x.fsm.reset(new FSM(x.manager.get(), "empty", 1, 0, {}, {}, {}));
}

// Every input type code, with an unknown one.
void build_types(automaton& x)
{
  bddpp_manager* m = x.manager.get();
  m->New_var_last("a");
  bdd b = m->New_var_last("b");
  m->New_var_last("c");
  m->New_var_last("d");
  bdd o = m->New_var_last("o");
  // d's type code 7 is cast into the enumeration although no named type carries it. The
  // transitions test only b, the bool input.
  x.fsm.reset(new FSM(
      m, "types", 1, 0,
      {FSM_input(FSM_type_pure, "a"), FSM_input(FSM_type_bool, "b"),
       FSM_input(FSM_type_integer, "c"), FSM_input(static_cast<FSM_type_input>(7), "d")},
      {"o"},
      {FSM_transition(m, 1, 1, b, o), FSM_transition(m, 1, 1, m->Bdd_not(b), m->Bdd_zero())}));
}

enum writer { doc_writer, oc5_writer, vormel_writer };

// Dispatches to the stream operator for the documentation dump, OC5_put for OC5 and ZVL_put for
// vormel, each writing into a fresh string stream.
std::string write(const FSM& fsm, writer w)
{
  std::ostringstream os;
  switch (w) {
    case doc_writer:
      os << fsm;
      break;
    case oc5_writer:
      fsm.OC5_put(os);
      break;
    case vormel_writer:
      fsm.ZVL_put(os);
      break;
  }
  return os.str();
}

// automaton_name and w together form the test's name through case_name, and golden is the path
// below tests/golden/.
struct golden_case {
  const char* automaton_name;
  builder build;
  writer w;
  const char* golden;
};

// gtest uses this to print a parameter in failure messages, so a failing case names its golden
// file.
void PrintTo(const golden_case& c, std::ostream* os)
{
  *os << c.golden;
}

// The types automaton is checked against the documentation and OC5 writers only; it has no vormel
// entry.
const golden_case kGolden[] = {
    {"cnt", build_cnt, doc_writer, "doc/cnt.doc"},
    {"cnt", build_cnt, oc5_writer, "oc5/cnt.oc"},
    {"cnt", build_cnt, vormel_writer, "vormel/cnt.vor"},
    {"one", build_one, doc_writer, "doc/one.doc"},
    {"one", build_one, oc5_writer, "oc5/one.oc"},
    {"one", build_one, vormel_writer, "vormel/one.vor"},
    {"two", build_two, doc_writer, "doc/two.doc"},
    {"two", build_two, oc5_writer, "oc5/two.oc"},
    {"two", build_two, vormel_writer, "vormel/two.vor"},
    {"empty", build_empty, doc_writer, "doc/empty.doc"},
    {"empty", build_empty, oc5_writer, "oc5/empty.oc"},
    {"empty", build_empty, vormel_writer, "vormel/empty.vor"},
    {"types", build_types, doc_writer, "doc/types.doc"},
    {"types", build_types, oc5_writer, "oc5/types.oc"},
};

class WriterGolden : public ::testing::TestWithParam<golden_case> {};

TEST_P(WriterGolden, MatchesExpectedText)
{
  automaton x;
  // The manager is made before the builder runs, as the builders require.
  x.manager.reset(new bddpp_manager());
  GetParam().build(x);
  // Standard error is captured around the write so that any warning a writer prints fails the case
  // through the empty-string check below.
  testing::internal::CaptureStderr();
  const std::string text = write(*x.fsm, GetParam().w);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(matches_golden(GetParam().golden, text));
  EXPECT_EQ(err, "");
  // The writers only read: a second run gives the same text.
  EXPECT_EQ(write(*x.fsm, GetParam().w), text);
  // With the condition covers kept between writers: the same text when they
  // are made, and when they are read back.
  x.fsm->share_condition_covers(true);
  EXPECT_EQ(write(*x.fsm, GetParam().w), text);
  EXPECT_EQ(write(*x.fsm, GetParam().w), text);
}

std::string case_name(const ::testing::TestParamInfo<golden_case>& info)
{
  // Indexed by the writer's enumeration value, so this order must stay doc, oc5, vormel; for
  // example, "cnt" with oc5_writer gives the name "cnt_oc5".
  static const char* const names[] = {"doc", "oc5", "vormel"};
  return std::string(info.param.automaton_name) + "_" + names[info.param.w];
}

INSTANTIATE_TEST_SUITE_P(Automata, WriterGolden, ::testing::ValuesIn(kGolden), case_name);

// The place a writer is at, which the message of a cover past the product
// limit names: the transition by its number and its states as the file
// names them, only once the writer has moved the place there, and only
// while the place lasts; a second line says what the limit counts, the
// disjoint cover of the condition or of the action. (The command's test
// reaches the limit.)
TEST(WriterPlace, NamesTheTransitionAndItsStatesAsTheFileDoes)
{
  // The second line of the expected message, with "condition" or "action" filled in where the text
  // names what was counted.
  auto counted = [](const std::string& what) {
    return "\n(the limit counts the products of the disjoint cover that the written one is made "
           "from: one for each path to 1 of the " +
           what + "'s decision diagram, whose variables stand in the byte order of their names; " +
           "a short written cover can still exceed it, and other names can change the count)";
  };
  automaton x;
  x.manager.reset(new bddpp_manager());
  build_two(x);  // transitions 1 to 2, 1 to 1, 2 to 1, 2 to 1
  // With no writer place alive, the diagnostic context is empty.
  EXPECT_EQ(diag_context_line(), "");
  {
    FSM_writer_place doc(*x.fsm, FSM_writer_place::naming::numbers);
    // Creating a place alone names nothing; only condition_of or action_of moves it.
    EXPECT_EQ(diag_context_line(), "");
    // Transition 2 is the third one given to build_two, from state 2 to state 1, so with plain
    // numbers the states appear as 2 and 1.
    doc.condition_of(2);
    EXPECT_EQ(diag_context_line(),
              "the condition of transition 2, from state 2 to state 1" + counted("condition"));
    // Moving the same place replaces the earlier message: transition 0 is the first one, from
    // state 1 to state 2.
    doc.action_of(0);
    EXPECT_EQ(diag_context_line(),
              "the action of transition 0, from state 1 to state 2" + counted("action"));
  }
  // The place ended with its block, and the context is empty again.
  EXPECT_EQ(diag_context_line(), "");
  // With vormel names, each state's number is one lower and it is spelt "state": transition 2's
  // states 2 and 1 become state1 and state0.
  FSM_writer_place vor(*x.fsm, FSM_writer_place::naming::vormel_names);
  vor.condition_of(2);
  EXPECT_EQ(diag_context_line(),
            "the condition of transition 2, from state1 to state0" + counted("condition"));
}

// ---- OC5 signal table -----------------------------------------------------------------

class OC5Signals : public ::testing::Test {
 protected:
  // The variables take indices in creation order: a is 0, q is 1 and o is 2.
  OC5Signals() : m(new bddpp_manager())
  {
    a = m->New_var_last("a");
    q = m->New_var_last("q");
    o = m->New_var_last("o");
  }
  ~OC5Signals() override
  {
    // The handles are cleared before the manager they belong to is deleted.
    a = q = o = bdd();
    delete m;
  }
  // Returns the first line starting "1: " after the "calls: 0" text of the OC5 output, without its
  // newline, and stores what the writer sent to standard error in err. If either marker is
  // missing, it returns "".
  std::string state_line(const FSM& fsm, std::string* err)
  {
    std::ostringstream os;
    testing::internal::CaptureStderr();
    fsm.OC5_put(os);
    *err = testing::internal::GetCapturedStderr();
    std::string text = os.str();
    // If "calls: 0" is absent, the outer find starts at npos and also gives npos, so the function
    // returns "".
    std::string::size_type at = text.find("\n1: ", text.find("calls: 0"));
    if (at == std::string::npos) return "";
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
  }
  bddpp_manager* m;
  bdd a, q, o;
};

TEST_F(OC5Signals, TestedVariableWithoutSignalIsReportedNotInvented)
{
  // q is neither an input nor an action: its table entry stays -1.
  FSM fsm(m, "qq", 1, 0, {FSM_input(FSM_type_pure, "a")}, {"o"},
          {FSM_transition(m, 1, 1, q, o), FSM_transition(m, 1, 1, m->Bdd_not(q), m->Bdd_zero())});
  std::string err;
  // The tree's test stands as -1 because q has no signal, while its two branches are still
  // written.
  EXPECT_EQ(state_line(fsm, &err), "1: -1 (1 <1>) (<1>)");
  // The warning names the variable with a blank on each side, which the second check looks for.
  EXPECT_NE(err.find("Warning"), std::string::npos) << err;
  EXPECT_NE(err.find(" q "), std::string::npos) << err;
}

TEST_F(OC5Signals, TestedActionVariableIsReported)
{
  // o is an action yet is tested in the condition; the line below shows its test written with o's
  // signal 1, and the warning names o.
  FSM fsm(m, "oo", 1, 0, {FSM_input(FSM_type_pure, "a")}, {"o"},
          {FSM_transition(m, 1, 1, o, m->Bdd_zero()),
           FSM_transition(m, 1, 1, m->Bdd_not(o), m->Bdd_zero())});
  std::string err;
  EXPECT_EQ(state_line(fsm, &err), "1: 1 (<1>) (<1>)");
  EXPECT_NE(err.find(" o "), std::string::npos) << err;
}

TEST_F(OC5Signals, EmittedSignalsFollowVariableIndexNotActionOrder)
{
  // Actions o (signal 1, index 2) and q (signal 2, index 1).
  FSM fsm(m, "order", 1, 0, {FSM_input(FSM_type_pure, "a")}, {"o", "q"},
          {FSM_transition(m, 1, 1, m->Bdd_one(), m->Bdd_and(o, q))});
  std::string err;
  // o is signal 1 and q is signal 2, yet q comes first in the emitted list because its variable
  // index, 1, is below o's, 2.
  EXPECT_EQ(state_line(fsm, &err), "1: 2 1 <1>");
  EXPECT_EQ(err, "");
}

TEST_F(OC5Signals, NameThatIsNoVariableIsSkipped)
{
  // "nowhere" and "ghost" have no variable in the manager. Signal numbers run over inputs and then
  // outputs: a 0, nowhere 1, o 2, ghost 3.
  FSM fsm(m, "zz", 1, 0, {FSM_input(FSM_type_pure, "a"), FSM_input(FSM_type_pure, "nowhere")},
          {"o", "ghost"},
          {FSM_transition(m, 1, 1, a, o), FSM_transition(m, 1, 1, m->Bdd_not(a), m->Bdd_zero())});
  std::ostringstream os;
  testing::internal::CaptureStderr();
  fsm.OC5_put(os);
  std::string err = testing::internal::GetCapturedStderr();
  std::string text = os.str();
  // Both unmatched names still get their lines in the signal table, and no warning is printed for
  // them.
  EXPECT_NE(text.find("\n1: input: nowhere 1 pure: bool: 1\n"), std::string::npos);
  EXPECT_NE(text.find("\n3: output: ghost 3 pure:\n"), std::string::npos);
  // The tree tests a as signal 0 and emits o as signal 2, so skipping the two names shifts no
  // other number.
  EXPECT_NE(text.find("\n1: 0 (2 <1>) (<1>)\n"), std::string::npos) << text;
  EXPECT_EQ(err, "");
}

// ---- Writers on hand-made trees and conditions ----------------------------------------

class WriterDetails : public ::testing::Test {
 protected:
  WriterDetails() : m(new bddpp_manager())
  {
    // Indices in creation order: a 0, b 1, o 2, p 3.
    a = m->New_var_last("a");
    b = m->New_var_last("b");
    o = m->New_var_last("o");
    p = m->New_var_last("p");
  }
  ~WriterDetails() override
  {
    // The handles are cleared before the manager is deleted.
    a = b = o = p = bdd();
    delete m;
  }
  // Root testing a: right leaf (state 2, cube), left leaf (state 3, 0).
  BTree<FSM_dec_node>* small_tree(bdd cube)
  {
    // Test variable 0 is a. The leaves carry test variable -1, their state and their action cube.
    // The caller owns the returned root.
    BTree<FSM_dec_node>* tree = new BTree<FSM_dec_node>(FSM_dec_node(m, 0, 0));
    BTree<FSM_dec_node> right(FSM_dec_node(m, -1, 2, cube));
    BTree<FSM_dec_node> left(FSM_dec_node(m, -1, 3, m->Bdd_zero()));
    tree->link_right(right);
    tree->link_left(left);
    return tree;
  }
  bddpp_manager* m;
  bdd a, b, o, p;
};

TEST_F(WriterDetails, DocTreeAtDepthTwoWithANegativeLiteralInTheCube)
{
  std::unique_ptr<BTree<FSM_dec_node>> tree(small_tree(m->Bdd_and(o, m->Bdd_not(p))));
  std::ostringstream os;
  // At depth 2 every line starts with four blanks, and each nested level adds two more.
  decision_tree_put_debug(os, *m, *tree, 2);
  // The right leaf is the "then" branch; the left leaf's cube is 0, so it writes only its goto.
  EXPECT_EQ(os.str(),
            "    if a then\n"
            "    (\n"
            "      emit o, not p goto 2\n"
            "    )\n"
            "    else\n"
            "    (\n"
            "      goto 3\n"
            "    )");
  // Writing leaves the tree as it was: the root still has no father and still tests variable 0.
  EXPECT_FALSE(tree->have_father());
  EXPECT_EQ(tree->item_value().get_test_variable(), 0);
}

TEST_F(WriterDetails, OC5TreeCodeWithTheCallersSignalTable)
{
  std::unique_ptr<BTree<FSM_dec_node>> tree(small_tree(m->Bdd_and(o, p)));
  // Indexed by variable index, it gives each variable's signal number; o becomes 3 and p becomes 4
  // in the output.
  long signals[] = {0, 1, 3, 4};  // a, b, o, p
  std::ostringstream os;
  decision_tree_put_OC5(os, *tree, signals);
  // The root tests signal 0; its then branch emits 3 and 4 and goes to 2, and its else branch only
  // goes to 3.
  EXPECT_EQ(os.str(), "0 (3 4 <2>) (<3>)");
  EXPECT_FALSE(tree->have_father());
  std::ostringstream again;
  // A second write of the same tree gives the same text, so writing does not consume or change the
  // tree.
  decision_tree_put_OC5(again, *tree, signals);
  EXPECT_EQ(again.str(), os.str());
}

TEST_F(WriterDetails, VormelConditionsAndOutputPositions)
{
  struct row {
    const char* what;
    bdd condition;
    bdd actions;
    // Each expected line is the transition's text after the fixed "By:" fields; output positions
    // follow the order of the action list.
    const char* line;  // its text after "By: ... 1.0 "
  };
  // Actions listed p before o: positions follow the action list.
  const row rows[] = {
      {"one", m->Bdd_one(), m->Bdd_and(o, p), "\"tick\" / 0 1 ,"},
      {"zero is text, not tick", m->Bdd_zero(), m->Bdd_zero(), "\"0\" / ,"},
      {"negative literal", m->Bdd_not(a), o, "\"not a\" / 1 ,"},
      {"product", m->Bdd_and(a, m->Bdd_not(b)), p, "\"a and not b\" / 0 ,"},
      {"sum, last", m->Bdd_or(a, b), m->Bdd_zero(), "\"a or b\" / ;"},
  };
  // The transitions go from states 1 to 5, all to state 1. In the vormel text their states appear
  // one lower: From 0 to 4, To 0.
  std::list<FSM_transition> transitions;
  int pre = 1;
  for (const row& r : rows)
    transitions.push_back(FSM_transition(m, pre++, 1, r.condition, r.actions));
  FSM fsm(m, "v", 1, 0, {FSM_input(FSM_type_bool, "a"), FSM_input(FSM_type_integer, "b")},
          {"p", "o"}, transitions);
  std::ostringstream os;
  fsm.ZVL_put(os);
  const std::vector<std::string> lines = split_lines(os.str());
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != "Transition:") ++at;
  // The first line after "Transition:" is skipped (hence the offset of 2), and the five transition
  // lines must follow it.
  ASSERT_LT(at + 2 + 5, lines.size());
  // Input types play no part.
  EXPECT_NE(os.str().find("Input: a: bool,\nb: bool;\n"), std::string::npos);
  for (int k = 0; k < 5; ++k) {
    // Every transition but the last ends in "," and the last ends in ";", as the last row shows.
    const std::string expected =
        "From: " + std::to_string(k) + " To: 0 By: 2.0, 0.0 2.0,2.0 : 2.0 1.0 " + rows[k].line;
    EXPECT_EQ(lines[at + 2 + k], expected) << rows[k].what;
  }
}

// ---- vormel inputs named like the words of its conditions ------------------------------

bool condition_word(const std::string& s)
{
  // The words a vormel condition uses for itself; an input spelt as one of them would be read as
  // that word.
  return s == "tick" || s == "and" || s == "or" || s == "not";
}

struct spelling_case {
  const char* what;
  // Inputs are created in this order, so their indices follow the list and all inputs come before
  // the outputs.
  std::vector<std::string> inputs;  // in index order; the condition: the first
                                    // positive, the others negative
  std::vector<std::string> outputs;
  const char* input_section;  // from "Input: " to its ";"
  const char* condition;
};

TEST(VormelInputNames, WordsAreSpelledApartFromEveryOtherName)
{
  const spelling_case cases[] = {
      {"tick beside tick_", {"tick", "tick_"}, {"o"}, "Input: tick__1: bool,\ntick_: bool;",
       "\"tick__1 and not tick_\""},
      {"the operators", {"and", "not", "or"}, {"o"}, "Input: and_: bool,\nnot_: bool,\nor_: bool;",
       "\"and_ and not not_ and not or_\""},
      {"an output holds the first spelling", {"or", "a"}, {"or_"}, "Input: or__1: bool,\na: bool;",
       "\"or__1 and not a\""},
      {"other names stay", {"Tick", "ticks", "nota"}, {"tick"},
       "Input: Tick: bool,\nticks: bool,\nnota: bool;", "\"Tick and not ticks and not nota\""},
  };
  for (const spelling_case& c : cases) {
    bddpp_manager m;
    std::list<FSM_input> inputs;
    // The condition is the first input and the negation of each other one, so its written text
    // lists all the inputs in order.
    bdd condition = m.Bdd_one();
    for (std::size_t i = 0; i < c.inputs.size(); ++i) {
      bdd v = m.New_var_last(c.inputs[i]);
      inputs.push_back(FSM_input(FSM_type_pure, c.inputs[i]));
      condition = m.Bdd_and(condition, i == 0 ? v : m.Bdd_not(v));
    }
    std::list<std::string> outputs(c.outputs.begin(), c.outputs.end());
    for (const std::string& o : c.outputs) m.New_var_last(o);
    std::ostringstream os;
    {
      // The two transitions cover all inputs between them, the condition and its negation, both
      // looping on state 1.
      FSM fsm(&m, "w", 1, 0, inputs, outputs,
              {FSM_transition(&m, 1, 1, condition, m.Bdd_zero()),
               FSM_transition(&m, 1, 1, m.Bdd_not(condition), m.Bdd_zero())});
      fsm.ZVL_put(os);
    }
    const std::string text = os.str();
    EXPECT_NE(text.find(std::string("\n") + c.input_section + "\n"), std::string::npos)
        << c.what << "\n"
        << text;
    // The first transition's condition must appear with the input names as spelt in the Input
    // section.
    EXPECT_NE(text.find(std::string(" 2.0 1.0 ") + c.condition + " / ,\n"), std::string::npos)
        << c.what << "\n"
        << text;
    // The outputs keep their names.
    EXPECT_NE(text.find("\nOutput: " + c.outputs[0] + ": bool;\n"), std::string::npos) << c.what;
  }
}

// A BLIF circuit simulated straight from its text (.inputs, .latch, .names
// with rows of 0, 1 and -): the reference the .vor is read against.
struct blif_circuit {
  struct cover {
    std::vector<std::string> ins;
    std::string out;
    std::vector<std::string> rows;
    // Set from the output column of each row read, so the last row decides.
    bool on_set = true;  // the rows give the 1s (else the 0s)
  };
  // Sorted after reading, so the order no longer depends on how many .inputs lines there were or
  // how their names were ordered in them.
  std::vector<std::string> inputs;  // in ascending byte order, as the automaton has them
  std::vector<std::string> latch_in, latch_out;
  std::vector<bool> initial;
  std::vector<cover> covers;
};

blif_circuit read_blif_text(const std::string& path)
{
  std::ifstream in(path);
  blif_circuit c;
  bool in_cover = false;
  for (std::string line; std::getline(in, line);) {
    // Text from a '#' on is dropped, and the rest is split at whitespace.
    std::istringstream words(line.substr(0, line.find('#')));
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    const bool keyword = w[0][0] == '.';
    if (w[0] == ".inputs") {
      c.inputs.insert(c.inputs.end(), w.begin() + 1, w.end());
    } else if (w[0] == ".latch") {
      c.latch_in.push_back(w[1]);
      c.latch_out.push_back(w[2]);
      // Only an initial value of "1" counts as true; any other value starts the latch at false.
      c.initial.push_back(w[3] == "1");
    } else if (w[0] == ".names") {
      blif_circuit::cover k;
      // All words but the last are the cover's inputs, and the last is its output.
      k.ins.assign(w.begin() + 1, w.end() - 1);
      k.out = w.back();
      c.covers.push_back(k);
    } else if (!keyword && in_cover) {
      blif_circuit::cover& k = c.covers.back();
      // A row with an input pattern and an output value keeps its pattern. A one-word row, as a
      // cover with no inputs has, keeps the empty pattern.
      k.rows.push_back(w.size() == 2 ? w[0] : "");
      k.on_set = w.back() == "1";
    }
    // Only a keyword line changes in_cover, so rows count just when they follow a .names line.
    if (keyword) in_cover = w[0] == ".names";
  }
  std::sort(c.inputs.begin(), c.inputs.end());
  return c;
}

// The latches' next values; empty when a latch input is never decided.
std::vector<bool> next_state(const blif_circuit& c, const std::vector<bool>& state,
                             const std::vector<bool>& inputs)
{
  // Inputs and latch outputs are known from the start; every other signal gets a value once its
  // cover can be evaluated.
  std::map<std::string, bool> v;
  for (std::size_t i = 0; i < c.inputs.size(); ++i) v[c.inputs[i]] = inputs[i];
  for (std::size_t j = 0; j < c.latch_out.size(); ++j) v[c.latch_out[j]] = state[j];
  // Repeats passes until one decides nothing new. A cover is evaluated once all its inputs are
  // known, and a signal on a cycle or with no cover stays undecided.
  for (bool progress = true; progress;) {
    progress = false;
    for (const blif_circuit::cover& k : c.covers) {
      if (v.count(k.out) != 0) continue;
      bool known = true;
      for (const std::string& n : k.ins) known = known && v.count(n) != 0;
      if (!known) continue;
      bool hit = false;
      for (const std::string& row : k.rows) {
        bool match = true;
        for (std::size_t i = 0; i < k.ins.size(); ++i)
          if (row[i] != '-') match = match && (row[i] == '1') == v[k.ins[i]];
        hit = hit || match;
      }
      // The output is 1 when some row matches an on-set cover, or when no row matches an off-set
      // cover. A cover with no rows keeps on_set true and so gives 0.
      v[k.out] = hit == k.on_set;
      progress = true;
    }
  }
  std::vector<bool> next;
  for (const std::string& n : c.latch_in) {
    // One undecided latch input makes the whole result empty, which the caller treats as a
    // failure.
    if (v.count(n) == 0) return {};
    next.push_back(v[n]);
  }
  return next;
}

// A .vor as the format reads it: its Input list and its transitions.
struct vor_file {
  struct transition {
    int from, to;
    std::string condition;
  };
  std::vector<std::string> inputs;
  std::vector<transition> transitions;
};

::testing::AssertionResult read_vor(const std::string& text, vor_file& f)
{
  // The section runs from just after "\nInput: ", which is 8 characters, to the first ';' after
  // it.
  std::string::size_type at = text.find("\nInput: ");
  if (at == std::string::npos) return ::testing::AssertionFailure() << "no Input section";
  at += 8;
  const std::string section = text.substr(at, text.find(';', at) - at);
  // Items are separated by ",\n" and each must end in ": bool"; for example, "a: bool,\nb: bool"
  // gives a and b.
  for (std::string::size_type start = 0; start < section.size();) {
    std::string::size_type end = section.find(",\n", start);
    if (end == std::string::npos) end = section.size();
    const std::string item = section.substr(start, end - start);
    if (item.size() < 6 || item.compare(item.size() - 6, 6, ": bool") != 0)
      return ::testing::AssertionFailure() << "input [" << item << "]";
    f.inputs.push_back(item.substr(0, item.size() - 6));
    start = end + 2;
  }
  const std::vector<std::string> lines = split_lines(text);
  for (const std::string& line : lines) {
    int from = 0, to = 0;
    // Only lines starting "From: " are transitions, and those from state -1 are left out.
    if (line.compare(0, 6, "From: ") != 0 || line.compare(0, 8, "From: -1") == 0) continue;
    if (std::sscanf(line.c_str(), "From: %d To: %d By:", &from, &to) != 2)
      return ::testing::AssertionFailure() << "transition [" << line << "]";
    // The condition is the text between the first two quotes; for example, From: 0 To: 1 with "a
    // and not b" gives {0, 1, "a and not b"}.
    const std::string::size_type open = line.find('"');
    const std::string::size_type close = line.find('"', open + 1);
    if (close == std::string::npos)
      return ::testing::AssertionFailure() << "condition of [" << line << "]";
    f.transitions.push_back({from, to, line.substr(open + 1, close - open - 1)});
  }
  return ::testing::AssertionSuccess();
}

// A condition's value at an input point, as the format reads it: "tick"
// always true, "not" before "and" before "or", and any other word an input
// of the Input list; ok turns false on anything else.
class condition_value {
 public:
  // The text is split at whitespace and parsed once, here. ok also turns false if words remain
  // after a complete sum, as in "a b".
  condition_value(const std::string& condition, const std::map<std::string, bool>& inputs)
      : inputs(inputs)
  {
    std::istringstream words(condition);
    for (std::string w; words >> w;) tokens.push_back(w);
    value = sum();
    ok = ok && at == tokens.size();
  }
  bool ok = true;
  bool value = false;

 private:
  const std::string& peek() const
  {
    // Past the last word, peek gives an empty string, which matches no operator and so ends the
    // loops.
    static const std::string none;
    return at < tokens.size() ? tokens[at] : none;
  }
  bool sum()
  {
    bool v = product();
    while (peek() == "or") {
      ++at;
      const bool w = product();
      v = v || w;
    }
    return v;
  }
  bool product()
  {
    bool v = factor();
    while (peek() == "and") {
      ++at;
      const bool w = factor();
      v = v && w;
    }
    return v;
  }
  bool factor()
  {
    if (at == tokens.size()) {
      ok = false;
      return false;
    }
    const std::string& word = tokens[at++];
    // "not" applies to the next factor only and can repeat, so "not not a" is a, and "not a and b"
    // is (not a) and b.
    if (word == "not") return !factor();
    if (word == "tick") return true;
    if (word == "0") return false;
    auto found = inputs.find(word);
    // An operator word where an operand belongs, or a name outside the Input list, makes the
    // condition unreadable.
    if (condition_word(word) || found == inputs.end()) {
      ok = false;
      return false;
    }
    return found->second;
  }

  // Read only by the constructor, so the map need last only as long as the construction.
  const std::map<std::string, bool>& inputs;
  std::vector<std::string> tokens;
  std::size_t at = 0;
};

struct vor_circuit_case {
  const char* name;
  const char* path;  // under the source folder
};

void PrintTo(const vor_circuit_case& c, std::ostream* os)
{
  *os << c.name;
}

class VormelReadBack : public ::testing::TestWithParam<vor_circuit_case> {};

// At every input point of every state the .vor reaches, exactly one
// transition holds, and it leads where the circuit goes.
TEST_P(VormelReadBack, TransitionsAreDisjointCompleteAndFollowTheCircuit)
{
  const std::string path = std::string(TRELLEX_SOURCE_DIR) + "/" + GetParam().path;
  std::string messages;
  // The same file is read twice: by the program's reader to build the automaton, and by
  // read_blif_text below as the independent reference.
  std::unique_ptr<b_automaton> a(trellex_test::read_circuit(path, &messages));
  ASSERT_NE(a, nullptr) << messages;
  exploration run;
  std::ostringstream progress;
  ASSERT_EQ(explore_reachable_states(*a, run, progress), 1);
  std::ostringstream os;
  {
    // Trees are made on demand. The FSM is released inside the block, before the written text is
    // checked.
    FSM fsm(a->manager_associe(), GetParam().name, 1, 0, run.inputs, run.output_names,
            std::move(run.transitions), FSM_trees::on_demand);
    fsm.ZVL_put(os);
  }
  const std::string text = os.str();
  vor_file f;
  ASSERT_TRUE(read_vor(text, f)) << text;
  const blif_circuit c = read_blif_text(path);
  // The .vor input list is paired with the sorted BLIF inputs by position, so both the count and
  // the order must agree. The names themselves may be respelt.
  ASSERT_EQ(f.inputs.size(), c.inputs.size()) << text;
  ASSERT_EQ(std::set<std::string>(f.inputs.begin(), f.inputs.end()).size(), f.inputs.size())
      << text;

  // Maps each .vor state number to the latch values it stands for, starting with state 0 as the
  // initial values. named holds every latch vector already given a number.
  std::map<int, std::vector<bool>> state_of = {{0, c.initial}};
  std::set<std::vector<bool>> named = {c.initial};
  std::deque<int> queue = {0};
  const std::size_t n = c.inputs.size();
  while (!queue.empty()) {
    const int s = queue.front();
    queue.pop_front();
    // Bit i of point is the value of input i. For example, with n = 2, point 2 sets the first
    // input false and the second true. The check grows as 2 to the power n.
    for (unsigned long point = 0; point < (1ul << n); ++point) {
      std::vector<bool> bits(n);
      std::map<std::string, bool> values;
      for (std::size_t i = 0; i < n; ++i) {
        bits[i] = (point >> i & 1) != 0;
        values[f.inputs[i]] = bits[i];
      }
      int hits = 0, to = -1;
      for (const vor_file::transition& t : f.transitions) {
        if (t.from != s) continue;
        const condition_value v(t.condition, values);
        ASSERT_TRUE(v.ok) << "[" << t.condition << "]\n" << text;
        if (v.value) {
          ++hits;
          to = t.to;
        }
      }
      // Exactly one condition must hold: zero hits means a gap and two means an overlap.
      ASSERT_EQ(hits, 1) << "state " << s << ", point " << point << "\n" << text;
      const std::vector<bool> expected = next_state(c, state_of[s], bits);
      ASSERT_FALSE(expected.empty());
      auto known = state_of.find(to);
      if (known == state_of.end()) {
        // A state number seen for the first time must not repeat latch values already owned by
        // another number, so no two .vor states stand for one circuit state.
        ASSERT_TRUE(named.insert(expected).second) << "state " << to << " names a state again";
        state_of[to] = expected;
        queue.push_back(to);
      } else {
        ASSERT_EQ(known->second, expected) << "state " << s << ", point " << point << "\n" << text;
      }
    }
  }
  // Every state that has a transition must have been reached from state 0 by the walk above.
  for (const vor_file::transition& t : f.transitions)
    EXPECT_EQ(state_of.count(t.from), 1u) << "state " << t.from << " is never reached";
}

INSTANTIATE_TEST_SUITE_P(
    Circuits, VormelReadBack,
    ::testing::Values(vor_circuit_case{"words", "tests/data/blif/vormel_words.blif"},
                      vor_circuit_case{"traffic", "examples/traffic.blif"}),
    [](const ::testing::TestParamInfo<vor_circuit_case>& info) { return info.param.name; });

// ---- Documentation dump details ------------------------------------------------------

// A tree as deep as a wide cover row is some megabytes of indentation; the
// dump writes it out as it goes. Each state's tree text in the dump is the
// text of that tree made whole, and the dump's end is whole too.
TEST(DocTrees, ADeepTreeIsWrittenAsItIsMadeWhole)
{
  // The row alternates 1 and 0 over 600 inputs, so y is one product of 600 literals and each
  // state's tree is about 600 tests deep.
  const int n = 600;  // about 3.6 MB of tree text per state
  std::string text = ".model wide\n.inputs", row;
  for (int k = 0; k < n; ++k) {
    text += " i" + std::to_string(k);
    row += k % 2 == 0 ? '1' : '0';
  }
  // The latch feeds y back as q, starting at 0.
  text += "\n.outputs y\n.latch y q 0\n.names";
  for (int k = 0; k < n; ++k) text += " i" + std::to_string(k);
  text += " y\n" + row + " 1\n.end\n";
  // The circuit is written to a scratch file, which is removed as soon as it has been read.
  const std::string path = write_file("doc_deep_tree.blif", text);
  std::string messages;
  std::unique_ptr<b_automaton> a(trellex_test::read_circuit(path, &messages));
  std::remove(path.c_str());
  ASSERT_NE(a, nullptr) << messages;
  exploration run;
  std::ostringstream progress;
  ASSERT_EQ(explore_reachable_states(*a, run, progress), 1);
  FSM fsm(a->manager_associe(), "wide", 1, 0, run.inputs, run.output_names,
          std::move(run.transitions), FSM_trees::on_demand);
  std::ostringstream dump;
  dump << fsm;
  const std::string doc = dump.str();
  // Each state's part of the dump is its "etat:" heading, the tree text and then a blank line; the
  // states appear in number order from 0.
  std::size_t at = doc.find("etat: 0\n");
  std::size_t largest = 0;
  ASSERT_NE(at, std::string::npos);
  for (int j = 0; j < fsm.get_states_number(); ++j) {
    const std::string head = "etat: " + std::to_string(j) + "\n";
    ASSERT_EQ(doc.compare(at, head.size(), head), 0) << "state " << j;
    std::unique_ptr<BTree<FSM_dec_node>> made;
    std::ostringstream whole;
    // The tree is written again on its own at depth 0, and that text must equal the dump's part
    // byte for byte. made gives a tree built for this call an owner until the end of the
    // iteration.
    decision_tree_put_debug(whole, *fsm.get_manager(), *fsm.tree_to_write(j, made), 0);
    const std::string tree = whole.str() + "\n\n";
    largest = std::max(largest, tree.size());
    EXPECT_EQ(doc.compare(at + head.size(), tree.size(), tree), 0) << "state " << j;
    at += head.size() + tree.size();
  }
  // After the last state, only a single newline remains.
  EXPECT_EQ(doc.substr(at), "\n");
  // std::size_t(2) << 20 is 2097152 bytes, so at least one tree is larger than one piece of the
  // dump written at a time.
  EXPECT_GT(largest, std::size_t(2) << 20);  // past the megabyte written out at a time
}

TEST(DocIndentation, TwoBlanksPerDepth)
{
  // Depths of zero and below give no blanks, and depth 5 gives 10.
  for (int depth : {-1, 0, 1, 2, 5}) {
    std::ostringstream os;
    indentation_rec(os, depth);
    EXPECT_EQ(os.str(), std::string(depth > 0 ? 2 * depth : 0, ' ')) << depth;
  }
}

}  // namespace
