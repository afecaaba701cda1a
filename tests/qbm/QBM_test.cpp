// The QBM model: variables and their layout, initial state, the tables of a
// fresh automaton, accessors and queries with their "?" answers, and the
// refusal of repeated names and of names that no text can write.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "qbm/QBM.h"
#include "qbm_support.h"

namespace {

struct model_case {
  const char* label;
  std::vector<std::string> states;
  std::set<int> initially_true;
  std::vector<std::string> inputs;
  std::vector<std::string> actions;
  std::vector<std::string> variables;  // manager names, index order
  std::vector<int> initial;            // expected value of each state variable
};

void PrintTo(const model_case& c, std::ostream* os)
{
  *os << c.label;
}

// Converts the case's vectors into the std::list forms the QBM constructor takes. Every input gets
// the type FSM_type_bool, and the automaton is always named "m", so only the groups vary between
// cases.
std::unique_ptr<QBM> build(const model_case& c)
{
  std::list<FSM_input> inputs;
  for (const std::string& n : c.inputs) inputs.push_back(FSM_input(FSM_type_bool, n));
  std::list<std::string> actions(c.actions.begin(), c.actions.end());
  std::list<std::string> states(c.states.begin(), c.states.end());
  return std::unique_ptr<QBM>(new QBM("m", c.initially_true, inputs, actions, states));
}

class QbmModel : public ::testing::TestWithParam<model_case> {};

// For abc_0_2 there are 3 states and 2 inputs, so 2 * 3 + 2 = 8 manager variables. Each state
// variable gives a current and a next variable; actions give none.
TEST_P(QbmModel, VariablesInitialStateAndTables)
{
  const model_case& c = GetParam();
  std::unique_ptr<QBM> q = build(c);
  bddpp_manager* m = q->get_manager();
  const int S = static_cast<int>(c.states.size());
  const int I = static_cast<int>(c.inputs.size());
  const int A = static_cast<int>(c.actions.size());

  EXPECT_EQ(q->get_state_variables_number(), S);
  EXPECT_EQ(q->get_inputs_number(), I);
  EXPECT_EQ(q->get_actions_number(), A);
  ASSERT_EQ(q->get_bdd_termes_number(), 2 * S + I);
  ASSERT_EQ(m->var_number, static_cast<int>(c.variables.size()));
  for (int k = 0; k < m->var_number; k++) {
    EXPECT_EQ(m->Name_var_by_index(k), c.variables[static_cast<size_t>(k)]) << "index " << k;
    // Ids and indexes coincide: every writer relies on it.
    EXPECT_EQ(m->Index_var_by_name(c.variables[static_cast<size_t>(k)]), k);
    EXPECT_EQ(m->Id_var_by_name(c.variables[static_cast<size_t>(k)]), k);
  }

  // Each table pointer is null exactly when its group is empty, which is why the loops below run
  // only up to S or A.
  EXPECT_EQ(q->state_variables == nullptr, S == 0);
  EXPECT_EQ(q->force0 == nullptr, S == 0);
  EXPECT_EQ(q->force1 == nullptr, S == 0);
  EXPECT_EQ(q->inputs == nullptr, I == 0);
  EXPECT_EQ(q->actions == nullptr, A == 0);
  EXPECT_EQ(q->emissions == nullptr, A == 0);

  // With no state variable the initial state is a bdd with neither manager nor node. Otherwise it
  // is the cube fixing each state variable, with every next and input variable left at 2, the
  // value the other tests also use for a variable a cube does not constrain.
  if (S == 0) {
    EXPECT_EQ(q->initial_state.manager, nullptr);
    EXPECT_EQ(q->initial_state.node_ptr, nullptr);
  } else {
    std::vector<int> values(static_cast<size_t>(m->var_number), 2);
    for (int v = 0; v < S; v++) values[static_cast<size_t>(v)] = c.initial[static_cast<size_t>(v)];
    EXPECT_EQ(q->initial_state, m->Literals_to_bdd(values.data()));
  }
  // This probes one index below the range and two above it; outside [0, S) both queries answer 0.
  // In abc_0_2, variable 1 has value 0, so variable_initialy_true gives 0 and
  // variable_initialy_false gives 1.
  for (int v = -1; v <= S + 1; v++) {
    const bool valid = v >= 0 && v < S;
    const int value = valid ? c.initial[static_cast<size_t>(v)] : -1;
    EXPECT_EQ(q->variable_initialy_true(v), value == 1 ? 1 : 0) << "variable " << v;
    EXPECT_EQ(q->variable_initialy_false(v), value == 0 ? 1 : 0) << "variable " << v;
  }

  // A fresh automaton holds the constant 0 in every force and emission entry; QbmEvolution relies
  // on this as its default expectation.
  for (int v = 0; v < S; v++) {
    EXPECT_EQ(q->force0[v], m->Bdd_zero()) << v;
    EXPECT_EQ(q->force1[v], m->Bdd_zero()) << v;
  }
  for (int a = 0; a < A; a++) EXPECT_EQ(q->emissions[a], m->Bdd_zero()) << a;
}

// Variables are named X<state> first, then X<state>next, then the inputs in order. The cases cover
// each empty group alone and all of them at once.
const model_case kModels[] = {
    {"abc_0_2",
     {"a", "b", "c"},
     {0, 2},
     {"go", "stop"},
     {"led"},
     {"Xa", "Xb", "Xc", "Xanext", "Xbnext", "Xcnext", "go", "stop"},
     {1, 0, 1}},
    // Positions outside the state variables are ignored.
    {"abc_0_2_7",
     {"a", "b", "c"},
     {0, 2, 7, -1},
     {"go", "stop"},
     {"led"},
     {"Xa", "Xb", "Xc", "Xanext", "Xbnext", "Xcnext", "go", "stop"},
     {1, 0, 1}},
    {"all_false", {"p", "q"}, {}, {"x"}, {"o", "p"}, {"Xp", "Xq", "Xpnext", "Xqnext", "x"}, {0, 0}},
    {"no_state_variable", {}, {0}, {"x", "y"}, {"o"}, {"x", "y"}, {}},
    {"no_action", {"p"}, {0}, {"x"}, {}, {"Xp", "Xpnext", "x"}, {1}},
    {"no_input", {"p", "q"}, {1}, {}, {"o"}, {"Xp", "Xq", "Xpnext", "Xqnext"}, {0, 1}},
    {"nothing", {}, {}, {}, {}, {}, {}},
};

// Instances are named after their labels, so each label must be unique and usable as a test name.
INSTANTIATE_TEST_SUITE_P(Automata, QbmModel, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.label); });

// Inputs of types pure and integer are taken like boolean ones. Each query answers a name inside
// its range; outside it, the answer is "?" with one line on standard error.
TEST(QbmQueries, NamesInRangeAndQuestionMarksOutside)
{
  std::list<FSM_input> inputs{FSM_input(FSM_type_pure, "go"), FSM_input(FSM_type_integer, "n")};
  std::set<int> initially{1};
  QBM q("m", initially, inputs, {"led", "bell"}, {"a", "b"});

  // A pointer to the member query lets one loop drive get_input, get_action and get_variable
  // through the same table.
  struct row {
    std::string (QBM::*query)(int) const;
    int index;
    std::string answer;
    std::string message;  // on standard error, empty for none
  };
  const std::vector<row> rows = {
      {&QBM::get_input, 0, "go", ""},
      {&QBM::get_input, 1, "n", ""},
      {&QBM::get_input, -1, "?", "ERREUR d'acces dans QBM::get_input()\n"},
      {&QBM::get_input, 2, "?", "ERREUR d'acces dans QBM::get_input()\n"},
      {&QBM::get_action, 0, "led", ""},
      {&QBM::get_action, 1, "bell", ""},
      {&QBM::get_action, 2, "?", "ERREUR d'acces dans QBM::get_action()\n"},
      {&QBM::get_action, -1, "?", "ERREUR d'acces dans QBM::get_action()\n"},
      {&QBM::get_variable, 0, "Xa", ""},
      {&QBM::get_variable, 1, "Xb", ""},
      // Index 2 is a manager variable (Xanext) but no state variable.
      {&QBM::get_variable, 2, "?", "ERREUR d'acces dans QBM::get_variable()\n"},
      {&QBM::get_variable, -1, "?", "ERREUR d'acces dans QBM::get_variable()\n"},
  };
  // Standard error is captured around each call on its own, so every message is matched to the
  // call that wrote it. An empty expected message means the call wrote nothing.
  for (const row& r : rows) {
    ::testing::internal::CaptureStderr();
    const std::string answer = (q.*r.query)(r.index);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, r.answer) << "index " << r.index;
    EXPECT_EQ(err, r.message) << "index " << r.index;
  }
}

// With no state variable and no action, index 0 is already outside. The two messages must appear
// in the order of the calls.
TEST(QbmQueries, WithoutStateVariablesOrActionsEveryIndexIsOutside)
{
  QBM q("m", {}, {FSM_input(FSM_type_pure, "x")}, {}, {});
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(q.get_variable(0), "?");
  EXPECT_EQ(q.get_action(0), "?");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "ERREUR d'acces dans QBM::get_variable()\nERREUR d'acces dans QBM::get_action()\n");
  EXPECT_EQ(q.get_input(0), "x");
}

// termetobdd looks names up exactly. A state name without its "X", an action name, a trailing
// blank and the empty string all give the constant 0.
TEST(QbmQueries, TermeToBddFindsEachGroupByName)
{
  std::unique_ptr<QBM> q = numbered_qbm(2, 1, 2);
  bddpp_manager* m = q->get_manager();
  struct row {
    const char* name;
    int index;  // -1: no variable
  };
  // With S = 2 and I = 2, the next variables sit at 2 and 3 and the inputs at 4 and 5.
  const row rows[] = {{"Xs0", 0}, {"Xs1", 1}, {"Xs0next", 2}, {"Xs1next", 3},   {"x0", 4},
                      {"x1", 5},  {"s0", -1}, {"o0", -1},     {"Xs0next ", -1}, {"", -1}};
  for (const row& r : rows) {
    bdd f = q->termetobdd(r.name);
    if (r.index < 0) {
      EXPECT_EQ(f, m->Bdd_zero()) << r.name;
    } else {
      EXPECT_TRUE(m->Bdd_is_var(f)) << r.name;
      EXPECT_EQ(m->Bdd_if_index(f), r.index) << r.name;
    }
  }
}

// Before any build, the automaton's count equals Bdd_total_size. The conjunction of two distinct
// variables needs a new node, so the count must rise while f is held.
TEST(QbmQueries, NodesNumberIsTheNextGlobalId)
{
  std::unique_ptr<QBM> q = numbered_qbm(2, 1, 1);
  bddpp_manager* m = q->get_manager();
  const int before = q->get_bdd_nodes_number();
  EXPECT_EQ(before, m->Bdd_total_size());
  bdd f = m->Bdd_and(q->termetobdd("Xs0"), q->termetobdd("x0"));
  EXPECT_GT(q->get_bdd_nodes_number(), before);
}

// repeated is the name as the error message writes it, which carries the "X" prefix when a state
// variable is involved.
struct repeated_case {
  const char* label;
  std::vector<std::string> states;
  std::vector<std::string> inputs;
  std::vector<std::string> actions;
  const char* repeated;
};

void PrintTo(const repeated_case& c, std::ostream* os)
{
  *os << c.label;
}

class QbmRepeatedNameDeathTest : public ::testing::TestWithParam<repeated_case> {};

// std::exit(0) is reached only if the constructor returns, and code 0 fails ExitedWithCode(1). The
// anchors ^ and $ require the whole of standard error to be that one line.
TEST_P(QbmRepeatedNameDeathTest, ConstructorRefusesAndNamesIt)
{
  const repeated_case& c = GetParam();
  std::list<FSM_input> inputs;
  for (const std::string& n : c.inputs) inputs.push_back(FSM_input(FSM_type_pure, n));
  std::list<std::string> states(c.states.begin(), c.states.end());
  std::list<std::string> actions(c.actions.begin(), c.actions.end());
  EXPECT_EXIT(
      {
        QBM q("m", {}, inputs, actions, states);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1),
      std::string("^ERREUR dans QBM::QBM\\(\\): nom de variable repete: ") + c.repeated + "\n$");
}

// State a yields Xa and Xanext, so a state named anext yields Xanext a second time. Actions are
// checked against the variables and against one another, although they make no manager variable.
const repeated_case kRepeated[] = {
    {"two_state_variables", {"a", "b", "a"}, {"x"}, {"o"}, "Xa"},
    // The next value of a collides with the current value of anext.
    {"next_suffix", {"a", "anext"}, {}, {"o"}, "Xanext"},
    {"input_named_like_a_state", {"b"}, {"Xb"}, {"o"}, "Xb"},
    {"input_named_like_a_next_value", {"b"}, {"x", "Xbnext"}, {"o"}, "Xbnext"},
    {"two_inputs", {}, {"x", "y", "x"}, {"o"}, "x"},
    // Actions stand beside the variables in every text.
    {"action_named_like_an_input", {"a"}, {"go"}, {"o", "go"}, "go"},
    {"action_named_like_a_state", {"a"}, {"x"}, {"Xa"}, "Xa"},
    {"action_named_like_a_next_value", {"a"}, {"x"}, {"Xanext"}, "Xanext"},
    {"two_actions", {"a"}, {"x"}, {"o", "p", "o"}, "o"},
};

INSTANTIATE_TEST_SUITE_P(Names, QbmRepeatedNameDeathTest, ::testing::ValuesIn(kRepeated),
                         [](const auto& info) { return std::string(info.param.label); });

// A name of any group that is empty or would split in two in a text (a
// blank, another white space, a control character) ends the program with
// the name between quotes, its control characters as \xHH.
struct unwritable_case {
  const char* label;
  std::string name;
  std::vector<std::string> states;
  std::vector<std::string> inputs;
  std::vector<std::string> actions;
  const char* message;
};

void PrintTo(const unwritable_case& c, std::ostream* os)
{
  *os << c.label;
}

class QbmUnwritableNameDeathTest : public ::testing::TestWithParam<unwritable_case> {};

// The Eq matcher compares the message literally, so the quotes and backslashes in the expected
// text need no regex escaping.
TEST_P(QbmUnwritableNameDeathTest, ConstructorRefusesAndNamesIt)
{
  const unwritable_case& c = GetParam();
  std::list<FSM_input> inputs;
  for (const std::string& n : c.inputs) inputs.push_back(FSM_input(FSM_type_pure, n));
  std::list<std::string> states(c.states.begin(), c.states.end());
  std::list<std::string> actions(c.actions.begin(), c.actions.end());
  EXPECT_EXIT(
      {
        QBM q(c.name, {}, inputs, actions, states);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1),
      ::testing::Eq(std::string("ERREUR dans QBM::QBM(): nom invalide: ") + c.message + "\n"));
}

// Control characters are written as \x followed by two upper-case hex digits; for example, the tab
// in a\tb shows as \x09.
const unwritable_case kUnwritable[] = {
    {"empty_automaton_name", "", {"a"}, {"x"}, {"o"}, "\"\""},
    {"blank_in_automaton_name", "my machine", {"a"}, {"x"}, {"o"}, "\"my machine\""},
    {"empty_state_variable", "m", {"a", ""}, {"x"}, {"o"}, "\"\""},
    {"tab_in_state_variable", "m", {"a\tb"}, {"x"}, {"o"}, "\"a\\x09b\""},
    {"blank_in_input", "m", {"a"}, {"x y"}, {"o"}, "\"x y\""},
    {"empty_input", "m", {"a"}, {"x", ""}, {"o"}, "\"\""},
    {"line_end_in_input", "m", {}, {"x\n"}, {"o"}, "\"x\\x0A\""},
    {"empty_action", "m", {"a"}, {"x"}, {""}, "\"\""},
    {"trailing_blank_in_action", "m", {"a"}, {"x"}, {"o "}, "\"o \""},
    {"carriage_return_in_action", "m", {"a"}, {"x"}, {"o\r"}, "\"o\\x0D\""},
    {"delete_in_action", "m", {"a"}, {"x"}, {"o\x7f"}, "\"o\\x7F\""},
    // Checked before the repetitions: the blank is reported.
    {"blank_beside_a_repetition", "m", {"a", "a"}, {"x"}, {"o p"}, "\"o p\""},
};

INSTANTIATE_TEST_SUITE_P(Names, QbmUnwritableNameDeathTest, ::testing::ValuesIn(kUnwritable),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(QbmUnwritableName, NamesThatTheWritersSpellAreTaken)
{
  // Characters that some language spells in its own way (an extended VHDL
  // identifier, _at_ or _xHH_ in C) are no reason to refuse a name.
  QBM q("a.b", {}, {FSM_input(FSM_type_pure, "x@y"), FSM_input(FSM_type_pure, "\xe9t\xe9")},
        {"o-1", "in"}, {"_10_", "a\\b"});
  // 2 states times 2, plus 2 inputs, gives 6; the actions "o-1" and "in" add no variable.
  EXPECT_EQ(q.get_bdd_termes_number(), 6);
  EXPECT_EQ(q.get_variable(1), "Xa\\b");
  EXPECT_EQ(q.get_input(1), "\xe9t\xe9");
}

// A copy would delete the manager a second time.
static_assert(!std::is_copy_constructible<QBM>::value, "a QBM is never copied");
// Since a QBM can be neither copied nor assigned, the tests hold it by pointer, as numbered_qbm
// does with its unique_ptr.
static_assert(!std::is_copy_assignable<QBM>::value, "a QBM is never assigned");

TEST(QbmRepeatedName, ActionsNamedLikeNoVariableAreTaken)
{
  // An action named like a state variable without its "X" names no
  // variable: every writer writes the variable X<name>.
  QBM q("m", {}, {FSM_input(FSM_type_pure, "x")}, {"a", "Xb"}, {"a"});
  // State a gives Xa and Xanext, and the input gives x, so there are 3 variables. Neither action
  // "a" nor action "Xb" adds one, and neither collides with a variable.
  EXPECT_EQ(q.get_bdd_termes_number(), 3);
  EXPECT_EQ(q.get_action(0), "a");
  EXPECT_EQ(q.get_action(1), "Xb");
}

}  // namespace
