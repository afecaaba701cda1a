// The automaton's symbolic evaluation, cleaning, composition and
// equivalence observer, held against the exploration that the command runs:
// circuits are parsed and explored as the command does it.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "automaton/b_automaton.h"
#include "bdd/bddpp.h"
#include "blif/class_blif_parser.h"
#include "blif/explore.h"
#include "expression/Bddexpressionwood.h"
#include "tests/blif/blif_scratch.h"
#include "tests/blif/read_circuit.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = TRELLEX_SOURCE_DIR;
const fs::path kExamples = kSource / "examples";
const fs::path kCircuits = TRELLEX_CIRCUITS_DIR;
const fs::path kCmd = kSource / "tests" / "data" / "cmd";
const fs::path kData = kSource / "tests" / "data" / "automaton";

// Parses a circuit into its automaton (owned by the caller).
b_automaton* parse_circuit(const fs::path& file)
{
  std::string messages;
  return trellex_test::read_circuit(file, &messages);
}

// Explores quietly: the input sensitivity traces every state on stderr.
bool explore_quietly(b_automaton& a, exploration& run)
{
  std::ostringstream progress;
  testing::internal::CaptureStderr();
  int ok = explore_reachable_states(a, run, progress);
  testing::internal::GetCapturedStderr();
  return ok == 1;
}

// The OC5 text of the automaton that the exploration makes, under one
// module name, so that two automata can be compared.
std::string oc5_text(b_automaton& a)
{
  exploration run;
  if (!explore_quietly(a, run)) return "exploration failed";
  FSM fsm(a.manager_associe(), "m", 1, 0, run.inputs, run.output_names, run.transitions);
  std::ostringstream os;
  fsm.OC5_put(os);
  return os.str();
}

bool in_cube(bddpp_manager* m, bdd cube, bdd literal)
{
  return !m->Bdd_is_zero_tautologic(cube) && m->Bdd_imply(cube, literal);
}

struct circuit_case {
  const char* label;
  fs::path file;
};

void PrintTo(const circuit_case& c, std::ostream* os)
{
  *os << c.label;
}

const circuit_case kCircuitCases[] = {
    {"parity", kExamples / "parity.blif"},
    {"counter", kExamples / "counter.blif"},
    {"traffic", kExamples / "traffic.blif"},
    {"s27", kCircuits / "s27.blif"},
    {"lion", kCircuits / "lion.blif"},
    {"dk15", kCircuits / "dk15.blif"},
    {"tav", kCircuits / "tav.blif"},
    {"train4", kCircuits / "train4.blif"},
    // A latch fed straight by an input, whose output is also an output.
    {"latch_input", kCmd / "latch_input.blif"},
    // Latches fed by an input and by another latch, the last one an output.
    {"shift_register", kData / "shift_register.blif"},
    {"latch_chain", kData / "latch_chain.blif"},
};

// The same and s298, the largest: the symbolic steps only, the
// explorations of its compositions being the slowest of the suite.
const circuit_case kStepCases[] = {
    {"parity", kExamples / "parity.blif"},
    {"counter", kExamples / "counter.blif"},
    {"traffic", kExamples / "traffic.blif"},
    {"s27", kCircuits / "s27.blif"},
    {"lion", kCircuits / "lion.blif"},
    {"dk15", kCircuits / "dk15.blif"},
    {"tav", kCircuits / "tav.blif"},
    {"train4", kCircuits / "train4.blif"},
    {"s298", kCircuits / "s298.blif"},
    {"latch_input", kCmd / "latch_input.blif"},
    {"shift_register", kData / "shift_register.blif"},
    {"latch_chain", kData / "latch_chain.blif"},
};

// ---- Symbolic steps against the explored transitions ---------------------------------

class SymbolicStepsAgreeWithExploration : public ::testing::TestWithParam<circuit_case> {};

// On every reachable state, every input point of a symbolic condition leads,
// in the exploration, to a successor inside the condition's next-state cube,
// with the outputs that its output cube fixes.
TEST_P(SymbolicStepsAgreeWithExploration, OnEveryReachableState)
{
  std::unique_ptr<b_automaton> a(parse_circuit(GetParam().file));
  ASSERT_NE(a, nullptr);
  bddpp_manager* m = a->manager_associe();
  exploration run;
  ASSERT_TRUE(explore_quietly(*a, run));
  const int S = a->nb_state_vars();
  const int I = a->nb_inputs();
  ASSERT_LE(I, 12);
  std::vector<bdd> states(run.states.begin(), run.states.end());
  std::vector<long> input_slot;
  for (int i = 0; i < I; i++) input_slot.push_back(a->ident_associe(a->nom_input(i)));
  // The reached states are whole cubes, and every condition decides every
  // latch: those fed by an input, or by another latch, included.
  const int decided_latches = S;

  for (size_t k = 0; k < states.size(); k++) {
    std::vector<bdd> conditions, nexts, outs;
    testing::internal::CaptureStderr();
    int count = a->evaluation_etats_suivants(states[k], conditions, nexts, outs);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(count, static_cast<int>(conditions.size()));
    EXPECT_EQ(err, "") << "state " << k + 1;
    bdd cover = m->Bdd_zero();
    for (int c = 0; c < count; c++) {
      EXPECT_TRUE(m->Bdd_is_zero_tautologic(m->Bdd_and(cover, conditions[c])));
      cover = m->Bdd_or(cover, conditions[c]);
      std::vector<int> next_lits(m->var_number + 1, 2), out_lits(m->var_number + 1, 2);
      if (!m->Bdd_is_one_tautologic(nexts[c])) m->Bdd_to_literals(nexts[c], next_lits.data());
      if (!m->Bdd_is_one_tautologic(outs[c])) m->Bdd_to_literals(outs[c], out_lits.data());
      int literals = 0;
      for (int j = 0; j < S; j++) literals += next_lits[j] != 2;
      EXPECT_EQ(literals, decided_latches) << "state " << k + 1 << " condition " << c;

      int points = 0;
      for (std::uint32_t in = 0; in < (1u << I); in++) {
        std::vector<int> point(m->var_number + 1, 2);
        for (int i = 0; i < I; i++) point[input_slot[i]] = (in >> i) & 1;
        if (m->Bdd_eval_for_literal(conditions[c], point.data()) != 1) continue;
        points++;
        int under = 0;
        for (const FSM_transition& t : run.transitions) {
          if (t.get_pre_state() != static_cast<int>(k + 1)) continue;
          if (m->Bdd_eval_for_literal(t.get_expression_trans(), point.data()) != 1) continue;
          under++;
          bdd post = states[t.get_post_state() - 1];
          EXPECT_TRUE(m->Bdd_imply(post, nexts[c]))
              << "state " << k + 1 << " inputs " << in << ": successor outside the cube";
          for (int o = 0; o < a->nb_outputs(); o++) {
            long y = a->ident_associe(a->nom_output(o));
            if (out_lits[y] == 2) continue;
            EXPECT_EQ(in_cube(m, t.get_actions(), m->Bdd_var_by_index(y)), out_lits[y] == 1)
                << "state " << k + 1 << " inputs " << in << " output " << a->nom_output(o);
          }
        }
        EXPECT_EQ(under, 1) << "state " << k + 1 << " inputs " << in;
      }
      EXPECT_GT(points, 0) << "state " << k + 1 << " condition " << c;
    }
    EXPECT_TRUE(m->Bdd_is_one_tautologic(cover)) << "state " << k + 1;
  }
  run = exploration();
}

INSTANTIATE_TEST_SUITE_P(Circuits, SymbolicStepsAgreeWithExploration,
                         ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- A breadth-first search on the symbolic steps ------------------------------------

class SymbolicSearch : public ::testing::TestWithParam<circuit_case> {};

// From the initial cube, every successor cube of the symbolic steps is a
// whole state: the search finds pairwise disjoint cubes, the states of the
// exploration and no other, linked in the same pairs.
TEST_P(SymbolicSearch, ReachesTheStatesOfTheExploration)
{
  std::unique_ptr<b_automaton> a(parse_circuit(GetParam().file));
  ASSERT_NE(a, nullptr);
  bddpp_manager* m = a->manager_associe();
  exploration run;
  ASSERT_TRUE(explore_quietly(*a, run));
  const std::vector<bdd> explored(run.states.begin(), run.states.end());
  std::set<std::pair<int, int>> explored_links;
  for (const FSM_transition& t : run.transitions)
    explored_links.emplace(t.get_pre_state(), t.get_post_state());
  // The state number in the exploration, 0 for a cube it does not have.
  auto number = [&](const bdd& s) {
    auto at = std::find(explored.begin(), explored.end(), s);
    return at == explored.end() ? 0 : static_cast<int>(at - explored.begin()) + 1;
  };

  std::vector<bdd> found{a->bdd_etat_init()};
  std::set<std::pair<int, int>> links;
  testing::internal::CaptureStderr();
  for (size_t k = 0; k < found.size(); k++) {
    std::vector<bdd> conditions, nexts, outs;
    a->evaluation_etats_suivants(found[k], conditions, nexts, outs);
    for (const bdd& n : nexts) {
      if (std::find(found.begin(), found.end(), n) == found.end()) found.push_back(n);
      links.emplace(number(found[k]), number(n));
    }
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  for (size_t i = 0; i < found.size(); i++)
    for (size_t j = i + 1; j < found.size(); j++)
      ASSERT_TRUE(m->Bdd_is_zero_tautologic(m->Bdd_and(found[i], found[j])))
          << m->Print_sop_to_String("+", ".", "!", "", found[i], 2) << " meets "
          << m->Print_sop_to_String("+", ".", "!", "", found[j], 2);
  EXPECT_EQ(found.size(), explored.size());
  for (const bdd& s : found)
    EXPECT_GT(number(s), 0) << m->Print_sop_to_String("+", ".", "!", "", s, 2);
  EXPECT_EQ(links, explored_links);
  found.clear();
  run = exploration();
}

INSTANTIATE_TEST_SUITE_P(Circuits, SymbolicSearch, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- Cleaning, explored --------------------------------------------------------------

class CleaningKeepsTheAutomaton : public ::testing::TestWithParam<circuit_case> {};

// In these circuits every signal reaches an output, some only through
// latches: the cleaning finds nothing useless, and the cleaned automaton
// explores to the same OC5 text as the circuit.
TEST_P(CleaningKeepsTheAutomaton, SameOc5Text)
{
  std::unique_ptr<b_automaton> original(parse_circuit(GetParam().file));
  std::unique_ptr<b_automaton> cleaned(parse_circuit(GetParam().file));
  ASSERT_NE(original, nullptr);
  ASSERT_NE(cleaned, nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int* marks = cleaned->useless_clean();
  testing::internal::GetCapturedStderr();
  std::string report = testing::internal::GetCapturedStdout();
  ASSERT_NE(marks, nullptr);
  delete[] marks;
  EXPECT_EQ(report,
            "useless_clean report:\n\n"
            "0 useless variables identified ... cancelling\n"
            "0 useless latches identified ... cancelling\n");
  EXPECT_EQ(cleaned->nb_equ_def(), original->nb_equ_def());
  EXPECT_EQ(oc5_text(*cleaned), oc5_text(*original));
}

const circuit_case kCleanCases[] = {
    {"counter", kExamples / "counter.blif"},
    {"traffic", kExamples / "traffic.blif"},
    {"s27", kCircuits / "s27.blif"},
    {"s298", kCircuits / "s298.blif"},
    {"latch_chain", kData / "latch_chain.blif"},
    {"shift_register", kData / "shift_register.blif"},
};

INSTANTIATE_TEST_SUITE_P(Circuits, CleaningKeepsTheAutomaton, ::testing::ValuesIn(kCleanCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- The equivalence observer, explored ---------------------------------------------------

class ObserverOfItself : public ::testing::TestWithParam<circuit_case> {};

// An automaton observed against itself agrees on every transition, and the
// pairs of states it reaches are as many as the automaton's own states.
TEST_P(ObserverOfItself, EquivIsOneOnEveryTransition)
{
  std::unique_ptr<b_automaton> a(parse_circuit(GetParam().file));
  ASSERT_NE(a, nullptr);
  exploration alone;
  ASSERT_TRUE(explore_quietly(*a, alone));

  std::unique_ptr<b_automaton> obs(observateur_equivalence(a.get(), a.get()));
  ASSERT_NE(obs, nullptr);
  EXPECT_EQ(obs->nb_state_vars(), 2 * a->nb_state_vars());
  EXPECT_EQ(obs->nb_inputs(), a->nb_inputs());
  bddpp_manager* m = obs->manager_associe();
  exploration run;
  ASSERT_TRUE(explore_quietly(*obs, run));
  EXPECT_EQ(run.states.size(), alone.states.size());
  bdd equiv = m->Bdd_var_by_name("equiv");
  ASSERT_FALSE(m->Bdd_is_zero_tautologic(equiv));
  ASSERT_FALSE(run.transitions.empty());
  for (const FSM_transition& t : run.transitions)
    EXPECT_TRUE(in_cube(m, t.get_actions(), equiv))
        << t.get_pre_state() << " -> " << t.get_post_state();
  run = exploration();
  alone = exploration();
}

INSTANTIATE_TEST_SUITE_P(Circuits, ObserverOfItself, ::testing::ValuesIn(kCircuitCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- A composition of one circuit, explored -------------------------------------------

class CompositionOfOne : public ::testing::TestWithParam<circuit_case> {};

// The circuit alone under an instance name explores to the same OC5 text as
// the circuit itself: the same states, transitions and actions, an output
// that is a latch output showing the successor's value in both.
TEST_P(CompositionOfOne, ExploresAsTheCircuit)
{
  std::unique_ptr<b_automaton> a(parse_circuit(GetParam().file));
  ASSERT_NE(a, nullptr);
  b_automaton* parts[] = {a.get()};
  std::string names[] = {"u"};
  std::unique_ptr<b_automaton> c(new b_automaton(1, parts, names, 0, nullptr));
  EXPECT_EQ(oc5_text(*c), oc5_text(*a));
}

INSTANTIATE_TEST_SUITE_P(Circuits, CompositionOfOne, ::testing::ValuesIn(kCircuitCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Two circuits that differ in output o alone: q stays 0, so o is 0 in the
// first and y in the second; "equiv" is 0 exactly on the transitions under y.
TEST(ObserverOfTwoCircuits, ReachesATransitionWhereTheyDiffer)
{
  const std::string common =
      ".model m\n.inputs x y\n.outputs o p\n.latch n q 0\n"
      ".names x q n\n11 1\n.names x p\n1 1\n";
  const std::string first =
      write_file("observer_first.blif", common + ".names q y o\n11 1\n.end\n");
  const std::string second =
      write_file("observer_second.blif", common + ".names q y o\n1- 1\n-1 1\n.end\n");
  std::unique_ptr<b_automaton> a1(parse_circuit(first));
  std::unique_ptr<b_automaton> a2(parse_circuit(second));
  ASSERT_NE(a1, nullptr);
  ASSERT_NE(a2, nullptr);
  std::unique_ptr<b_automaton> obs(observateur_equivalence(a1.get(), a2.get()));
  bddpp_manager* m = obs->manager_associe();
  exploration run;
  ASSERT_TRUE(explore_quietly(*obs, run));
  bdd equiv = m->Bdd_var_by_name("equiv");
  bdd y = m->Bdd_var_by_name("y");
  int agree = 0, differ = 0;
  for (const FSM_transition& t : run.transitions) {
    bool under_y = m->Bdd_imply(t.get_expression_trans(), y);
    bool under_not_y = m->Bdd_imply(t.get_expression_trans(), m->Bdd_not(y));
    ASSERT_TRUE(under_y || under_not_y);
    bool ok = in_cube(m, t.get_actions(), equiv);
    EXPECT_EQ(ok, under_not_y);
    (ok ? agree : differ)++;
  }
  EXPECT_GT(agree, 0);
  EXPECT_GT(differ, 0);
  run = exploration();
  std::remove(first.c_str());
  std::remove(second.c_str());
}

// ---- Crossing names -------------------------------------------------------------------

// lion and a copy in which the input v0 and the output v4_2 swap names: the
// output of each is an input of the other, read in the same cycle.
TEST(CrossingNamesDeathTest, ObserverAndMergeRefuseTheLoopAndNameIt)
{
  const std::string text = read_file(kCircuits / "lion.blif");
  std::string swapped;
  for (size_t at = 0; at < text.size();) {
    auto name_char = [&](size_t i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      return std::isalnum(c) || c == '_' || c == '@';
    };
    size_t end = at;
    while (end < text.size() && name_char(end)) end++;
    if (end == at) {
      swapped += text[at++];
      continue;
    }
    const std::string word = text.substr(at, end - at);
    swapped += word == "v0" ? "v4_2" : word == "v4_2" ? "v0" : word;
    at = end;
  }
  const std::string copy = write_file("lion_swapped.blif", swapped);
  std::unique_ptr<b_automaton> a1(parse_circuit(kCircuits / "lion.blif"));
  std::unique_ptr<b_automaton> a2(parse_circuit(copy));
  std::remove(copy.c_str());
  ASSERT_NE(a1, nullptr);
  ASSERT_NE(a2, nullptr);
  ASSERT_EQ(a2->nom_input(0), "v1");
  ASSERT_EQ(a2->nom_input(1), "v4_2");
  ASSERT_EQ(a2->nom_output(0), "v0");
  // Shared by name, v0 and v4_2 are each one signal of the observer's
  // composition; merged, each is a wire between two locals.
  EXPECT_EXIT(observateur_equivalence(a1.get(), a2.get()), testing::ExitedWithCode(1),
              "^ERROR in b_automaton::b_automaton\\(\\): the composition makes a combinational "
              "loop\ncombinational loop through the signals: v0 v4_2 autom1__10_ autom1__1_ "
              "autom2__10_ autom2__1_\n");
  EXPECT_EXIT(merge(a1.get(), a2.get()), testing::ExitedWithCode(1),
              "^ERROR in b_automaton::b_automaton\\(\\): the composition makes a combinational "
              "loop\ncombinational loop through the signals: inst0_v0 inst1_v4_2 inst0_v4_2 "
              "inst1_v0 inst0__10_ inst0__1_ inst1__10_ inst1__1_\n");
}

}  // namespace
