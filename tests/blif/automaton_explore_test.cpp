// The automaton's symbolic evaluation and its equivalence observer, held
// against the exploration that the command runs: circuits are parsed and
// explored as the command does it.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "automaton/b_automaton.h"
#include "bdd/bddpp.h"
#include "blif/class_blif_parser.h"
#include "blif/explore.h"
#include "expression/Bddexpressionwood.h"
#include "tests/blif/blif_scratch.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = TRELLEX_SOURCE_DIR;
const fs::path kExamples = kSource / "examples";
const fs::path kCircuits = TRELLEX_CIRCUITS_DIR;
const fs::path kCmd = kSource / "tests" / "data" / "cmd";

// Parses a circuit into its automaton (owned by the caller).
b_automaton* parse_circuit(const fs::path& file)
{
  std::fstream blif(file, std::ios::in);
  std::fstream log("/dev/null", std::ios::out);
  class_blif_parser parser;
  parser.lexer = new blifFlexLexer(&blif, &log);
  parser.preparse(file.c_str());
  parser.lexer->yyrestart(&blif);
  testing::internal::CaptureStderr();
  int status = parser.parse(log, 0);
  testing::internal::GetCapturedStderr();
  delete parser.lexer;
  return status == 0 ? parser.automaton : nullptr;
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
};

// The same and s298, the largest: the symbolic steps only, the
// explorations of its compositions being the slowest of the suite.
const circuit_case kStepCases[] = {
    {"parity", kExamples / "parity.blif"},   {"counter", kExamples / "counter.blif"},
    {"traffic", kExamples / "traffic.blif"}, {"s27", kCircuits / "s27.blif"},
    {"lion", kCircuits / "lion.blif"},       {"dk15", kCircuits / "dk15.blif"},
    {"tav", kCircuits / "tav.blif"},         {"train4", kCircuits / "train4.blif"},
    {"s298", kCircuits / "s298.blif"},       {"latch_input", kCmd / "latch_input.blif"},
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
  // Next-state variables with an equation must each get a literal.
  int decided_latches = 0;
  for (int j = 0; j < S; j++) {
    long i = a->ident_associe(a->nom_next_state_var(j));
    if (i >= S && a->wood_associee()->Exp_table()[i]) decided_latches++;
  }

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

// The circuit alone under an instance name reaches as many states, with as
// many transitions, as the circuit itself.
TEST_P(CompositionOfOne, ExploresAsTheCircuit)
{
  std::unique_ptr<b_automaton> a(parse_circuit(GetParam().file));
  ASSERT_NE(a, nullptr);
  exploration alone;
  ASSERT_TRUE(explore_quietly(*a, alone));
  b_automaton* parts[] = {a.get()};
  std::string names[] = {"u"};
  std::unique_ptr<b_automaton> c(new b_automaton(1, parts, names, 0, nullptr));
  exploration run;
  ASSERT_TRUE(explore_quietly(*c, run));
  EXPECT_EQ(run.states.size(), alone.states.size());
  EXPECT_EQ(run.transitions.size(), alone.transitions.size());
  run = exploration();
  alone = exploration();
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

}  // namespace
