// The coarse partition of the exploration (one transition per class of input
// points with the same successor and action cube): against the literal
// partition on shipped and random circuits, against an independent
// reachability engine, its fixed order, and runs with collections.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "automaton/b_automaton.h"
#include "bdd/bddpp.h"
#include "blif/class_blif_parser.h"
#include "blif/explore.h"
#include "tests/blif/blif_scratch.h"
#include "tests/blif/read_circuit.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = TRELLEX_SOURCE_DIR;
const fs::path kCircuits = TRELLEX_CIRCUITS_DIR;
const fs::path kData = kSource / "tests" / "data" / "cmd";
const fs::path kExamples = kSource / "examples";

using trellex_test::read_circuit;

// One explored circuit, read back in plain terms: states as strings of their
// latch values, transitions as (pre, post, action names) with the condition
// kept for evaluation.
struct explored {
  b_automaton* automaton = nullptr;
  exploration run;
  std::vector<std::string> state_bits;  // by state number - 1
  std::vector<std::string> input_names;
  int status = 0;

  explored(const fs::path& file, exploration_partition partition, std::size_t collect_from = 0)
  {
    automaton = read_circuit(file);
    if (automaton == nullptr) return;
    if (collect_from != 0) run.collect_from = collect_from;
    std::ostringstream progress;
    testing::internal::CaptureStderr();
    status = explore_reachable_states(*automaton, run, progress, partition);
    testing::internal::GetCapturedStderr();
    bddpp_manager* m = automaton->manager_associe();
    const int S = automaton->nb_state_vars();
    std::vector<int> lits(static_cast<std::size_t>(std::max<int>(m->var_number, 1)));
    for (const bdd& cube : run.states) {
      std::string bits(static_cast<std::size_t>(S), '-');
      if (!m->Bdd_is_tautology(cube, 1)) {
        m->Bdd_to_literals(cube, lits.data());
        for (int j = 0; j < S; j++)
          if (lits[j] == 0 || lits[j] == 1) bits[j] = static_cast<char>('0' + lits[j]);
      }
      state_bits.push_back(bits);
    }
    for (int i = 0; i < automaton->nb_inputs(); i++) input_names.push_back(automaton->nom_input(i));
  }
  ~explored()
  {
    run = exploration();
    delete automaton;
  }

  bddpp_manager* manager() const { return automaton->manager_associe(); }

  std::set<std::string> action_names(const FSM_transition& t) const
  {
    std::set<std::string> names;
    bddpp_manager* m = manager();
    bdd a = t.get_actions();
    if (m->Bdd_is_tautology(a, 0)) return names;
    std::vector<int> lits(static_cast<std::size_t>(m->var_number));
    m->Bdd_to_literals(a, lits.data());
    for (int i = 0; i < m->var_number; i++)
      if (lits[i] == 1) names.insert(m->Name_var_by_index(i));
    return names;
  }

  // The transition of state `bits` under the input point (bit x of point is
  // input x), as (successor bits, action names); counts the conditions that
  // hold there.
  std::pair<std::string, std::set<std::string>> step(const std::string& bits, std::uint32_t point,
                                                     int& holding) const
  {
    bddpp_manager* m = manager();
    std::vector<int> values(static_cast<std::size_t>(std::max<int>(m->var_number, 1)), 2);
    for (std::size_t x = 0; x < input_names.size(); x++) {
      long index = m->Index_var_by_name(input_names[x]);
      if (index >= 0) values[static_cast<std::size_t>(index)] = (point >> x) & 1u;
    }
    holding = 0;
    std::pair<std::string, std::set<std::string>> found;
    for (const FSM_transition& t : run.transitions) {
      if (state_bits[static_cast<std::size_t>(t.get_pre_state() - 1)] != bits) continue;
      if (m->Bdd_eval_for_literal(t.get_expression_trans(), values.data()) != 1) continue;
      ++holding;
      found = {state_bits[static_cast<std::size_t>(t.get_post_state() - 1)], action_names(t)};
    }
    return found;
  }
};

// Both partitions reach the same states, agree at every input point of every
// state (the automata are bisimilar, state for state), and the coarse one
// makes exactly one transition per distinct (successor, action) of a state.
void expect_same_automaton(const fs::path& file)
{
  explored literal(file, exploration_partition::literal);
  explored coarse(file, exploration_partition::coarse);
  ASSERT_NE(literal.automaton, nullptr);
  ASSERT_NE(coarse.automaton, nullptr);
  ASSERT_EQ(literal.status, 1);
  ASSERT_EQ(coarse.status, 1);
  ASSERT_EQ(std::set<std::string>(literal.state_bits.begin(), literal.state_bits.end()),
            std::set<std::string>(coarse.state_bits.begin(), coarse.state_bits.end()));
  EXPECT_EQ(literal.state_bits.front(), coarse.state_bits.front());
  EXPECT_LE(coarse.run.transitions.size(), literal.run.transitions.size());

  const std::uint32_t points = 1u << literal.input_names.size();
  for (const std::string& bits : literal.state_bits) {
    for (std::uint32_t p = 0; p < points; p++) {
      int in_literal = 0, in_coarse = 0;
      auto a = literal.step(bits, p, in_literal);
      auto b = coarse.step(bits, p, in_coarse);
      EXPECT_EQ(in_literal, 1) << bits << " point " << p;
      ASSERT_EQ(in_coarse, 1) << bits << " point " << p;
      EXPECT_EQ(a, b) << bits << " point " << p;
    }
  }

  // per state: the distinct (successor, action) pairs of the literal run are
  // exactly the coarse transitions, each once
  std::map<std::string, std::set<std::pair<std::string, std::set<std::string>>>> wanted;
  for (const FSM_transition& t : literal.run.transitions)
    wanted[literal.state_bits[t.get_pre_state() - 1]].insert(
        {literal.state_bits[t.get_post_state() - 1], literal.action_names(t)});
  std::map<std::string, std::multiset<std::pair<std::string, std::set<std::string>>>> made;
  for (const FSM_transition& t : coarse.run.transitions)
    made[coarse.state_bits[t.get_pre_state() - 1]].insert(
        {coarse.state_bits[t.get_post_state() - 1], coarse.action_names(t)});
  for (const auto& w : wanted) {
    const auto& m = made[w.first];
    const std::set<std::pair<std::string, std::set<std::string>>> distinct(m.begin(), m.end());
    EXPECT_EQ(distinct, w.second) << "state " << w.first;
    EXPECT_EQ(m.size(), w.second.size()) << "state " << w.first;
  }
}

// ---- random circuits ------------------------------------------------------------------

// A random circuit of two-input gates over a few inputs and latches; latches
// may be fed by an input or by another latch straight, outputs may be latch
// outputs.
std::string random_circuit(std::mt19937& rng)
{
  const int inputs = 1 + static_cast<int>(rng() % 4);
  const int latches = static_cast<int>(rng() % 4);
  const int gates = 2 + static_cast<int>(rng() % 8);
  std::vector<std::string> signals;
  std::ostringstream body;
  std::ostringstream head;
  head << ".model random\n.inputs";
  for (int i = 0; i < inputs; i++) {
    head << " i" << i;
    signals.push_back("i" + std::to_string(i));
  }
  for (int q = 0; q < latches; q++) signals.push_back("q" + std::to_string(q));
  const char* covers[] = {"11 1\n", "00 0\n",       "10 1\n01 1\n", "0- 1\n-0 1\n",
                          "11 0\n", "1- 1\n-1 1\n", "01 1\n"};
  for (int g = 0; g < gates; g++) {
    const std::string a = signals[rng() % signals.size()];
    const std::string b = signals[rng() % signals.size()];
    const std::string name = "g" + std::to_string(g);
    body << ".names " << a << " " << b << " " << name << "\n" << covers[rng() % 7];
    signals.push_back(name);
  }
  std::set<std::string> outputs;
  const int wanted_outputs = 1 + static_cast<int>(rng() % 3);
  for (int k = 0; k < wanted_outputs; k++) {
    const std::string& s = signals[inputs + rng() % (signals.size() - inputs)];
    outputs.insert(s);
  }
  head << "\n.outputs";
  for (const std::string& o : outputs) head << " " << o;
  head << "\n";
  for (int q = 0; q < latches; q++) {
    // mostly gates, sometimes an input or a latch output straight
    std::string from;
    const unsigned pick = rng() % 6;
    if (pick == 0)
      from = "i" + std::to_string(rng() % inputs);
    else if (pick == 1)
      from = "q" + std::to_string(rng() % latches);
    else
      from = "g" + std::to_string(rng() % gates);
    body << ".latch " << from << " q" << q << " " << (rng() % 2) << "\n";
  }
  return head.str() + body.str() + ".end\n";
}

}  // namespace

// ---- the literal partition and the coarse one ----------------------------------------

class CoarseAndLiteral : public ::testing::TestWithParam<fs::path> {};

TEST_P(CoarseAndLiteral, SameStatesAndSameStepsAtEveryPoint)
{
  expect_same_automaton(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Circuits, CoarseAndLiteral,
                         ::testing::Values(kCircuits / "lion.blif", kCircuits / "train4.blif",
                                           kCircuits / "dk15.blif", kCircuits / "tav.blif",
                                           kCircuits / "s27.blif", kExamples / "traffic.blif",
                                           kExamples / "parity.blif", kExamples / "counter.blif",
                                           kData / "latch_input.blif", kData / "chain.blif",
                                           kData / "toggle_xor.blif", kData / "nolatch.blif",
                                           kData / "allconst.blif"),
                         [](const auto& info) { return info.param.stem().string(); });

TEST(CoarseAndLiteral, RandomCircuits)
{
  std::mt19937 rng(20240617);
  for (int k = 0; k < 60; k++) {
    const std::string text = random_circuit(rng);
    const std::string path = write_file("random_" + std::to_string(k) + ".blif", text);
    SCOPED_TRACE(text);
    expect_same_automaton(path);
    std::remove(path.c_str());
  }
}

// ---- against an independent reachability engine ---------------------------------------

// The number of reachable states that berkeley-abc's symbolic engine reports.
long abc_reachable_states(const fs::path& file)
{
  const std::string command = "berkeley-abc -c \"read_blif " + file.string() +
                              "; strash; reach -F 1000000000 -B 1000000000 -y -v\" 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  long last = -1;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    const char* at = std::strstr(line, "Reachable states = ");
    if (at != nullptr) last = std::strtol(at + std::strlen("Reachable states = "), nullptr, 10);
  }
  pclose(pipe);
  return last;
}

class ReachableLikeAbc : public ::testing::TestWithParam<const char*> {};

TEST_P(ReachableLikeAbc, StateCountsAgree)
{
  const fs::path file = kCircuits / (std::string(GetParam()) + ".blif");
  const long expected = abc_reachable_states(file);
  ASSERT_GT(expected, 0) << "berkeley-abc gave no count (scripts/install-deps.sh installs it)";
  explored coarse(file, exploration_partition::coarse);
  ASSERT_EQ(coarse.status, 1);
  EXPECT_EQ(static_cast<long>(coarse.run.states.size()), expected);
  // no two transitions of one state share successor and action
  std::set<std::tuple<int, int, std::set<std::string>>> seen;
  for (const FSM_transition& t : coarse.run.transitions)
    EXPECT_TRUE(seen.insert({t.get_pre_state(), t.get_post_state(), coarse.action_names(t)}).second)
        << "state " << t.get_pre_state() << " to " << t.get_post_state();
}

INSTANTIATE_TEST_SUITE_P(Circuits, ReachableLikeAbc,
                         ::testing::Values("lion", "train4", "dk15", "tav", "s27", "s820", "s298",
                                           "s382"),
                         [](const auto& info) { return std::string(info.param); });

// ---- order and collections -----------------------------------------------------------------

TEST(CoarsePartition, ClassesComeInTheFixedOrder)
{
  // next q = a, output o = b: under each state four classes, by the
  // successor's q (1 first), then by o (1 first).
  const std::string path = write_file("order.blif",
                                      ".model order\n.inputs a b\n.outputs o\n"
                                      ".latch a q 0\n"
                                      ".names b q o\n1- 1\n.end\n");
  explored coarse(path, exploration_partition::coarse);
  ASSERT_EQ(coarse.status, 1);
  bddpp_manager* m = coarse.manager();
  bdd a = m->Bdd_var_by_name("a");
  bdd b = m->Bdd_var_by_name("b");
  bdd o = m->Bdd_var_by_name("o");
  struct row {
    int pre, post;
    bdd condition, actions;
  };
  const std::vector<row> expected = {
      {1, 2, m->Bdd_and(a, b), o},
      {1, 2, m->Bdd_and(a, m->Bdd_not(b)), m->Bdd_zero()},
      {1, 1, m->Bdd_and(m->Bdd_not(a), b), o},
      {1, 1, m->Bdd_and(m->Bdd_not(a), m->Bdd_not(b)), m->Bdd_zero()},
      {2, 2, m->Bdd_and(a, b), o},
      {2, 2, m->Bdd_and(a, m->Bdd_not(b)), m->Bdd_zero()},
      {2, 1, m->Bdd_and(m->Bdd_not(a), b), o},
      {2, 1, m->Bdd_and(m->Bdd_not(a), m->Bdd_not(b)), m->Bdd_zero()},
  };
  ASSERT_EQ(coarse.run.transitions.size(), expected.size());
  std::size_t k = 0;
  for (const FSM_transition& t : coarse.run.transitions) {
    EXPECT_EQ(t.get_pre_state(), expected[k].pre) << k;
    EXPECT_EQ(t.get_post_state(), expected[k].post) << k;
    EXPECT_EQ(t.get_expression_trans(), expected[k].condition) << k;
    EXPECT_EQ(t.get_actions(), expected[k].actions) << k;
    ++k;
  }
  EXPECT_EQ(coarse.state_bits, (std::vector<std::string>{"0", "1"}));
  std::remove(path.c_str());
}

TEST(CoarsePartition, CollectionsBetweenStatesChangeNothing)
{
  // the same run twice, once collecting whenever a few hundred nodes are
  // held: the same transitions in the same order
  auto transcript = [](const explored& e) {
    std::vector<std::string> lines;
    bddpp_manager* m = e.manager();
    for (const FSM_transition& t : e.run.transitions)
      lines.push_back(std::to_string(t.get_pre_state()) + " " + std::to_string(t.get_post_state()) +
                      " " + m->Print_sop_to_String("+", ".", "!", "", t.get_expression_trans(), 0) +
                      " / " + m->Print_sop_to_String("+", ".", "!", "", t.get_actions(), 0));
    return lines;
  };
  const fs::path file = kCircuits / "s298.blif";
  explored plain(file, exploration_partition::coarse);
  explored collecting(file, exploration_partition::coarse, 300);
  ASSERT_EQ(plain.status, 1);
  ASSERT_EQ(collecting.status, 1);
  EXPECT_EQ(plain.run.collections, 0);
  EXPECT_GT(collecting.run.collections, 0);
  EXPECT_GT(collecting.manager()->gc_freed_nodes, 0u);
  EXPECT_EQ(collecting.state_bits, plain.state_bits);
  EXPECT_EQ(transcript(collecting), transcript(plain));
}

TEST(CoarsePartition, CombinationalCycleStillFailsTheRun)
{
  explored coarse(kData / "comb_loop.blif", exploration_partition::coarse);
  ASSERT_NE(coarse.automaton, nullptr);
  EXPECT_EQ(coarse.status, 0);
}
