// The reachable-state exploration, in process: the action-cube filter, and
// whole explorations checked against a plain simulation of the BLIF text
// (its own small reader and evaluator, nothing shared with the library).
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "automaton/b_automaton.h"
#include "bdd/bddpp.h"
#include "blif/class_blif_parser.h"
#include "blif/explore.h"
#include "tests/blif/read_circuit.h"

namespace fs = std::filesystem;

namespace {

// Circuit folders used by the cases below: kData and kExamples lie under the source tree, while
// kCircuits is a separate root given by its own macro.
const fs::path kSource = TRELLEX_SOURCE_DIR;
const fs::path kData = kSource / "tests" / "data" / "cmd";
const fs::path kExamples = kSource / "examples";
const fs::path kCircuits = TRELLEX_CIRCUITS_DIR;

using trellex_test::read_circuit;

// ---- reference: a direct reading and simulation of the BLIF subset --------------------

struct reference_circuit {
  // A latch as read from a `.latch` line: next is the signal it loads, out is the name of its
  // output, and init is the third word, or 0 when the line has none.
  struct latch {
    std::string next, out;
    int init;
  };
  // A cover belongs to one `.names` block. ins holds its fan-in names in order, and each row is a
  // pattern over them with the output character of that row.
  struct cover {
    std::vector<std::string> ins;
    std::vector<std::pair<std::string, char>> rows;  // pattern, output bit
  };
  std::vector<std::string> inputs, outputs;
  std::vector<latch> latches;
  std::map<std::string, cover> covers;

  using state = std::vector<int>;  // latch outputs, in .latch order

  // Reading takes two passes. The first strips comments, joins backslash continuations and splits
  // the text into lines of words. The second sorts those lines by keyword and fills inputs,
  // outputs, latches and covers.
  explicit reference_circuit(const fs::path& file)
  {
    std::ifstream in(file);
    std::string line, joined;
    std::vector<std::vector<std::string>> lines;
    while (std::getline(in, line)) {
      // find gives npos when there is no '#', and substr(0, npos) keeps the whole line.
      line = line.substr(0, line.find('#'));
      // A trailing backslash continues the line. The backslash becomes a space so the last word
      // here and the first word of the next line stay apart.
      if (!line.empty() && line.back() == '\\') {
        joined += line.substr(0, line.size() - 1) + " ";
        continue;
      }
      joined += line;
      std::istringstream words(joined);
      std::vector<std::string> tokens;
      for (std::string w; words >> w;) tokens.push_back(w);
      if (!tokens.empty()) lines.push_back(tokens);
      joined.clear();
    }
    // Rows that follow a `.names` go to the cover it named. Any other dot keyword clears current,
    // so plain lines after it are dropped.
    cover* current = nullptr;
    for (const auto& t : lines) {
      if (t[0] == ".inputs") {
        inputs.assign(t.begin() + 1, t.end());
      } else if (t[0] == ".outputs") {
        outputs.assign(t.begin() + 1, t.end());
      } else if (t[0] == ".latch") {
        latches.push_back({t[1], t[2], t.size() > 3 ? std::stoi(t[3]) : 0});
      } else if (t[0] == ".names") {
        current = &covers[t.back()];
        current->ins.assign(t.begin() + 1, t.end() - 1);
      } else if (t[0][0] == '.') {
        current = nullptr;
      } else if (current) {
        // A one-word row belongs to a cover with no inputs, as in `.names o` followed by `1`. Its
        // pattern is empty and its output bit is that word.
        if (t.size() == 1)
          current->rows.push_back({"", t[0][0]});
        else
          current->rows.push_back({t[0], t[1][0]});
      }
    }
  }

  // Value of a signal under the latch outputs and the inputs.
  int value(const std::string& name, const std::map<std::string, int>& env,
            std::map<std::string, int>& memo, int depth = 0) const
  {
    // Lookup order: inputs and latch outputs first, then values already computed in this step,
    // then the cover. A name with no cover counts as 0. Past depth 1000, as on a combinational
    // cycle, the value is also 0, so recursion always ends.
    auto known = env.find(name);
    if (known != env.end()) return known->second;
    auto done = memo.find(name);
    if (done != memo.end()) return done->second;
    auto c = covers.find(name);
    if (c == covers.end() || depth > 1000) return 0;
    // A cover with any row whose output is '0' is read as an off-set: the signal is 1 only when no
    // row matches. For example, with the single row "11 0", inputs 1 1 give 0 and every other pair
    // gives 1.
    bool on_set = true;
    for (const auto& row : c->second.rows)
      if (row.second == '0') on_set = false;
    bool any = false;
    // With no inputs the inner loop never runs, so every row matches. `.names o` with row `1`
    // therefore gives 1, while a cover with no rows leaves any false and gives 0.
    for (const auto& row : c->second.rows) {
      bool match = true;
      for (std::size_t k = 0; k < c->second.ins.size() && match; k++) {
        if (row.first[k] == '-') continue;
        // The signal is compared with the pattern character minus '0'. The && in the loop
        // condition stops at the first mismatch, so later inputs are not evaluated.
        match = value(c->second.ins[k], env, memo, depth + 1) == row.first[k] - '0';
      }
      if (match) any = true;
    }
    int v = on_set ? any : !any;
    // memo lives for a single step, so each signal is worked out once per state and input point.
    memo[name] = v;
    return v;
  }

  // Slot j of the state feeds latch j's output, and bit i of in feeds input i. With inputs a b, in
  // = 2 gives a = 0 and b = 1.
  std::map<std::string, int> environment(const state& s, std::uint32_t in) const
  {
    std::map<std::string, int> env;
    for (std::size_t j = 0; j < latches.size(); j++) env[latches[j].out] = s[j];
    for (std::size_t i = 0; i < inputs.size(); i++) env[inputs[i]] = (in >> i) & 1;
    return env;
  }

  state initial() const
  {
    state s;
    for (const auto& l : latches) s.push_back(l.init);
    return s;
  }

  // One step: the successor and the outputs at 1, a latch output among the
  // outputs showing its successor value.
  std::pair<state, std::set<std::string>> step(const state& s, std::uint32_t in) const
  {
    auto env = environment(s, in);
    std::map<std::string, int> memo;
    state next;
    // Successors are computed before the outputs so that an output that is also a latch output can
    // report the successor value.
    for (const auto& l : latches) next.push_back(value(l.next, env, memo));
    std::set<std::string> on;
    for (const auto& o : outputs) {
      int v = -1;
      for (std::size_t j = 0; j < latches.size(); j++)
        if (latches[j].out == o) v = next[j];
      // v stays at -1 only when the output is not a latch output; then it is evaluated from its
      // cover.
      if (v < 0) v = value(o, env, memo);
      if (v == 1) on.insert(o);
    }
    return {next, on};
  }

  std::size_t reachable_count() const
  {
    // Search with a stack over all 2^inputs points of each state. The count does not depend on
    // visiting order. With no latches the only state is the empty vector, so the count is 1.
    std::set<state> seen{initial()};
    std::vector<state> todo{initial()};
    while (!todo.empty()) {
      state s = todo.back();
      todo.pop_back();
      for (std::uint32_t in = 0; in < (1u << inputs.size()); in++) {
        state n = step(s, in).first;
        if (seen.insert(n).second) todo.push_back(n);
      }
    }
    return seen.size();
  }
};

// ---- action cube ----------------------------------------------------------------------

TEST(ActionCube, ConjunctionOfTheOutputsAtOne)
{
  bddpp_manager m;
  // Variables are made in this order so that each position in a row's values lines up with the
  // variable at that index.
  for (const char* name : {"s", "s_next", "x", "o1", "o2", "o3", "loc"}) m.New_var_last(name);
  bdd o1 = m.Bdd_var_by_name("o1");
  bdd o2 = m.Bdd_var_by_name("o2");
  bdd o3 = m.Bdd_var_by_name("o3");
  bdd s = m.Bdd_var_by_name("s");
  // The output list names the state variable s but not x, loc or s_next. Those three may be at 1
  // without entering the cube.
  std::list<std::string> outputs{"o1", "o2", "o3", "s"};

  struct row {
    std::vector<int> values;  // s s_next x o1 o2 o3 loc
    bdd expected;
  };
  const std::vector<row> rows = {
      {{0, 0, 0, 0, 0, 0, 0}, m.Bdd_zero()},
      {{2, 2, 2, 2, 2, 2, 2}, m.Bdd_zero()},
      // Variables at 1 that are not outputs do not count.
      {{0, 1, 1, 0, 0, 0, 1}, m.Bdd_zero()},
      {{0, 1, 1, 1, 0, 2, 1}, o1},
      {{0, 0, 0, 1, 1, 0, 0}, m.Bdd_and(o1, o2)},
      {{0, 0, 0, 1, 0, 1, 0}, m.Bdd_and(o1, o3)},
      // A state variable named as an output counts, by its value here.
      {{1, 0, 0, 0, 0, 1, 0}, m.Bdd_and(s, o3)},
      // Only exactly 1 counts.
      {{0, 0, 0, 3, 1, -1, 0}, o2},
  };
  for (std::size_t k = 0; k < rows.size(); k++) {
    std::vector<int> v = rows[k].values;
    // Besides the cube, the test checks that the values array and the output list come back
    // unchanged.
    EXPECT_EQ(internal_b_automaton_filtre_sorties(&m, v.data(), outputs), rows[k].expected)
        << "row " << k;
    EXPECT_EQ(v, rows[k].values) << "row " << k;
  }
  EXPECT_EQ(outputs.size(), 4u);
}

TEST(ActionCube, NoOutputNamesGiveZero)
{
  bddpp_manager m;
  m.New_var_last("a");
  std::list<std::string> none;
  int v[] = {1};
  // With an empty name list the result is zero even though the variable is at 1.
  EXPECT_EQ(internal_b_automaton_filtre_sorties(&m, v, none), m.Bdd_zero());
}

// ---- whole explorations against the simulation ---------------------------------------

struct circuit_case {
  const char* label;
  fs::path file;
};

// Lets gtest print a case by its label rather than by the bytes of the struct.
void PrintTo(const circuit_case& c, std::ostream* os)
{
  *os << c.label;
}

class ExplorationMatchesSimulation : public ::testing::TestWithParam<circuit_case> {};

TEST_P(ExplorationMatchesSimulation, StatesTransitionsAndActions)
{
  const fs::path file = GetParam().file;
  reference_circuit ref(file);
  b_automaton* a = read_circuit(file);
  ASSERT_NE(a, nullptr);
  bddpp_manager* m = a->manager_associe();

  exploration run;
  std::ostringstream progress;
  // The three-argument call uses the exploration's default partition.
  ASSERT_EQ(explore_reachable_states(*a, run, progress), 1);

  const int S = a->nb_state_vars();
  // Each latch gives one state variable, and state slots come first among the variable indices.
  ASSERT_EQ(S, static_cast<int>(ref.latches.size()));
  EXPECT_EQ(run.states.size(), ref.reachable_count());

  // The lists handed to the FSM: inputs and outputs in index order.
  ASSERT_EQ(run.inputs.size(), static_cast<std::size_t>(a->nb_inputs()));
  int i = 0;
  for (const FSM_input& in : run.inputs) {
    EXPECT_EQ(in.my_type(), FSM_type_pure);
    EXPECT_EQ(in.my_name(), a->nom_input(i++));
  }
  // The reference outputs are sorted before comparing, so run.output_names must list the names in
  // sorted order.
  std::vector<std::string> outs(run.output_names.begin(), run.output_names.end());
  std::vector<std::string> sorted_ref = ref.outputs;
  std::sort(sorted_ref.begin(), sorted_ref.end());
  EXPECT_EQ(outs, sorted_ref);

  // Each state number is a distinct reference state.
  std::vector<reference_circuit::state> state_of{{}};  // numbers from 1
  std::vector<int> lits(std::max<int>(m->var_number, 1));
  for (const bdd& cube : run.states) {
    reference_circuit::state s(S, 0);
    // Each state must be a full cube over the S state slots. With no latches the only state is the
    // constant-one BDD.
    if (S > 0) {
      m->Bdd_to_literals(cube, lits.data());
      for (int j = 0; j < S; j++) {
        ASSERT_TRUE(lits[j] == 0 || lits[j] == 1) << "state slot " << j << " left free";
        s[j] = lits[j];
      }
    } else {
      EXPECT_TRUE(m->Bdd_is_tautology(cube, 1));
    }
    state_of.push_back(s);
  }
  EXPECT_EQ(state_of[1], ref.initial());
  // Decoding gives as many distinct reference states as the run has states, so no two numbers
  // share a latch vector.
  EXPECT_EQ(std::set<reference_circuit::state>(state_of.begin() + 1, state_of.end()).size(),
            run.states.size());

  // Breadth-first numbering: pre states never go back, each is visited, and a
  // state first met takes the next number.
  int highest = 1, last_pre = 1;
  std::set<int> visited;
  for (const FSM_transition& t : run.transitions) {
    // Pre states never decrease, and a post state above every number seen so far must be the next
    // number. For example 1→2, 1→3, 2→4 passes, but a first transition 1→3 fails.
    EXPECT_GE(t.get_pre_state(), last_pre);
    last_pre = t.get_pre_state();
    visited.insert(last_pre);
    if (t.get_post_state() > highest) {
      EXPECT_EQ(t.get_post_state(), highest + 1);
      highest = t.get_post_state();
    }
  }
  // Every state has at least one outgoing transition.
  EXPECT_EQ(visited.size(), run.states.size());
  EXPECT_EQ(highest, static_cast<int>(run.states.size()));

  // Every input point of every state falls under exactly one condition, whose
  // transition leads where the simulation goes and sets what it sets.
  const std::uint32_t points = 1u << ref.inputs.size();
  std::vector<long> input_slot;
  // An input without a variable index keeps value 2 in every point, so a condition that reads it
  // evaluates to 2.
  for (const std::string& name : ref.inputs) input_slot.push_back(m->Index_var_by_name(name));
  for (int k = 1; k <= static_cast<int>(run.states.size()); k++) {
    for (std::uint32_t in = 0; in < points; in++) {
      // Every slot starts at 2 and only the input slots are set. A condition that depends on a
      // state variable therefore stays at 2, which the check below rejects.
      std::vector<int> point(std::max<int>(m->var_number, 1), 2);
      for (std::size_t x = 0; x < input_slot.size(); x++)
        if (input_slot[x] >= 0) point[input_slot[x]] = (in >> x) & 1;
      auto expected = ref.step(state_of[k], in);
      int under = 0;
      for (const FSM_transition& t : run.transitions) {
        if (t.get_pre_state() != k) continue;
        int v = m->Bdd_eval_for_literal(t.get_expression_trans(), point.data());
        ASSERT_NE(v, 2) << "condition of state " << k << " not over the inputs";
        if (v != 1) continue;
        under++;
        EXPECT_EQ(state_of[t.get_post_state()], expected.first)
            << "state " << k << " inputs " << in;
        // The expected action cube is the conjunction of the outputs at 1 in the simulation, or
        // zero when none is at 1. The first name replaces the zero instead of being and-ed with
        // it.
        bdd cube = m->Bdd_zero();
        for (const std::string& o : expected.second)
          cube = m->Bdd_is_tautology(cube, 0) ? m->Bdd_var_by_name(o)
                                              : m->Bdd_and(cube, m->Bdd_var_by_name(o));
        EXPECT_EQ(t.get_actions(), cube) << "state " << k << " inputs " << in;
      }
      // Exactly one condition holds at each point, so the conditions of a state split its input
      // space.
      EXPECT_EQ(under, 1) << "state " << k << " inputs " << in;
    }
  }

  // The run is emptied first, while the automaton and its manager still exist. The other tests
  // here close in the same order.
  run = exploration();
  delete a;
}

INSTANTIATE_TEST_SUITE_P(Circuits, ExplorationMatchesSimulation,
                         ::testing::Values(circuit_case{"parity", kExamples / "parity.blif"},
                                           circuit_case{"counter", kExamples / "counter.blif"},
                                           circuit_case{"traffic", kExamples / "traffic.blif"},
                                           circuit_case{"s27", kCircuits / "s27.blif"},
                                           circuit_case{"lion", kCircuits / "lion.blif"},
                                           circuit_case{"dk15", kCircuits / "dk15.blif"},
                                           circuit_case{"tav", kCircuits / "tav.blif"},
                                           circuit_case{"train4", kCircuits / "train4.blif"},
                                           circuit_case{"latch_input", kData / "latch_input.blif"},
                                           circuit_case{"chain", kData / "chain.blif"},
                                           circuit_case{"toggle_xor", kData / "toggle_xor.blif"},
                                           circuit_case{"nolatch", kData / "nolatch.blif"},
                                           circuit_case{"allconst", kData / "allconst.blif"}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- particular runs -------------------------------------------------------------------

TEST(Exploration, ProgressLinesOfThreeStates)
{
  // Traffic reaches three states, one new state on each of the first two rounds.
  b_automaton* a = read_circuit(kExamples / "traffic.blif");
  ASSERT_NE(a, nullptr);
  exploration run;
  std::ostringstream progress;
  // Each progress line ends in a carriage return, and only the closing line ends in a newline.
  ASSERT_EQ(explore_reachable_states(*a, run, progress), 1);
  // green finds yellow, yellow finds red, red finds nothing new.
  EXPECT_EQ(progress.str(),
            "FINDING STATES: 1  REMAIN STATES: 1   \r"
            "FINDING STATES: 2  REMAIN STATES: 1   \r"
            "FINDING STATES: 3  REMAIN STATES: 1   \r"
            "EXPLORATION TERMINATED ...                 \n");
  run = exploration();
  delete a;
}

TEST(Exploration, ConstantCircuitWithoutLatchLoopsOnceUnderOne)
{
  // With no latch the single state is the constant-one cube. Its one self-loop holds under the
  // constant-one condition and sets o.
  b_automaton* a = read_circuit(kData / "allconst.blif");
  ASSERT_NE(a, nullptr);
  bddpp_manager* m = a->manager_associe();
  exploration run;
  std::ostringstream progress;
  ASSERT_EQ(explore_reachable_states(*a, run, progress), 1);
  ASSERT_EQ(run.states.size(), 1u);
  EXPECT_TRUE(m->Bdd_is_tautology(run.states.front(), 1));
  ASSERT_EQ(run.transitions.size(), 1u);
  const FSM_transition& t = run.transitions.front();
  EXPECT_EQ(t.get_pre_state(), 1);
  EXPECT_EQ(t.get_post_state(), 1);
  EXPECT_TRUE(m->Bdd_is_tautology(t.get_expression_trans(), 1));
  EXPECT_EQ(t.get_actions(), m->Bdd_var_by_name("o"));
  run = exploration();
  delete a;
}

TEST(Exploration, FailedEvaluationStopsTheRun)
{
  b_automaton* a = read_circuit(kData / "comb_loop.blif");
  ASSERT_NE(a, nullptr);
  exploration run;
  std::ostringstream progress;
  // Evaluation fails on the combinational cycle, so the run returns 0 and never writes its closing
  // progress line.
  EXPECT_EQ(explore_reachable_states(*a, run, progress), 0);
  EXPECT_EQ(progress.str().find("EXPLORATION TERMINATED"), std::string::npos);
  run = exploration();
  delete a;
}

}  // namespace
