// The BLIF automaton model of a QBM read by real consumers: berkeley-abc
// reads it and counts its inputs, outputs and latches, and the system's own
// reader builds an automaton whose exploration agrees, state by state and
// input by input, with the QBM's next-state functions and emissions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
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
#include "blif/class_blif_parser.h"
#include "blif/explore.h"
#include "qbm/QBM.h"
#include "qbm_support.h"
#include "tests/blif/read_circuit.h"
#include "tests/qbm/qbm_consumer_support.h"

namespace {

using qbm_writer_test::have_tool;
using qbm_writer_test::name_cases;
using qbm_writer_test::qbm_case;
using qbm_writer_test::random_qbm;
using qbm_writer_test::run_command;
using trellex_test::read_circuit;

// Writes the BLIF text of q to a scratch file named by the label and the process id, so cases
// running in parallel do not share a file, and returns its path; the caller removes the file.
// Anything the writer prints on standard output is captured and dropped. The stream closes when
// the function returns, so the file is complete before a reader opens it.
std::string write_blif(const QBM& q, const std::string& label)
{
  const std::string path =
      ::testing::TempDir() + "qbm_" + label + "_" + std::to_string(getpid()) + ".blif";
  std::ofstream out(path, std::ios::trunc);
  ::testing::internal::CaptureStdout();
  // The 1 is the SOP method, the same value as kMethod that the other consumer tests write with.
  q.BLIF_put(out, 1);
  ::testing::internal::GetCapturedStdout();
  return path;
}

// ---- the automata under test ------------------------------------------------------------

const qbm_case kCases[] = {
    {"example", writers_example},
    {"random_1", [] { return random_qbm(1, 2, 2, 2); }},
    {"random_2", [] { return random_qbm(2, 3, 2, 2); }},
    {"random_3", [] { return random_qbm(3, 3, 3, 1); }},
    {"random_4", [] { return random_qbm(4, 4, 2, 3); }},
    {"random_5", [] { return random_qbm(5, 1, 1, 1); }},
};

// Parameterized by qbm_case; the two suites at the end run every test below on the generated
// automata and on the awkward-name automata.
class QbmBlifConsumers : public ::testing::TestWithParam<qbm_case> {};

TEST_P(QbmBlifConsumers, BerkeleyAbcReadsTheModel)
{
  std::unique_ptr<QBM> q = GetParam().make();
  const std::string path = write_blif(*q, GetParam().label);
  // A missing tool fails the case instead of skipping it.
  ASSERT_TRUE(have_tool("berkeley-abc"))
      << "berkeley-abc is not installed (scripts/install-deps.sh installs it)";
  int status = 0;
  const std::string out =
      run_command("berkeley-abc -c 'read_blif " + path + "; print_stats' 2>&1", status);
  // "i/o =    4/    1  lat =    3  ..."
  int inputs = -1, outputs = -1, latches = -1;
  const std::size_t at = out.find("i/o");
  ASSERT_NE(at, std::string::npos) << out;
  // Each blank in the sscanf format matches any run of whitespace, including none, so padded
  // columns parse: "i/o =    4/    1  lat =    3" gives 4, 1 and 3.
  ASSERT_EQ(std::sscanf(out.c_str() + at, "i/o = %d/ %d lat = %d", &inputs, &outputs, &latches), 3)
      << out;
  EXPECT_EQ(inputs, q->inputs_number) << out;
  EXPECT_EQ(outputs, q->actions_number) << out;
  EXPECT_EQ(latches, q->state_variables_number) << out;
  // "rror" matches both "Error" and "error" anywhere in abc's output.
  EXPECT_EQ(out.find("rror"), std::string::npos) << out;
  std::remove(path.c_str());
}

// ---- the system's own reader ------------------------------------------------------------

// What the QBM says of one state and input valuation.
struct qbm_step {
  // State code of the successor, with bit v holding state variable v.
  int next;
  // Names of the actions whose emission evaluates to 1.
  std::set<std::string> emitted;
};

// The QBM's own step, computed with the given next-state functions. Variables 0..S-1 are the
// current state, S..2S-1 the next state and 2S onwards the inputs; every other variable stays 2
// (unset). For example, with S=2, state=2 and inputs=1, values starts as {0,1,2,2,1,...}.
qbm_step qbm_side(const QBM& q, const std::vector<bdd>& next_functions, int state, int inputs)
{
  bddpp_manager* m = q.manager;
  const int S = q.state_variables_number;
  std::vector<int> values(static_cast<size_t>(m->var_number), 2);
  for (int v = 0; v < S; v++) values[static_cast<size_t>(v)] = (state >> v) & 1;
  for (int i = 0; i < q.inputs_number; i++)
    values[static_cast<size_t>(2 * S + i)] = (inputs >> i) & 1;
  qbm_step step{0, {}};
  for (int v = 0; v < S; v++) {
    const int value =
        m->Bdd_eval_for_literal(next_functions[static_cast<size_t>(v)], values.data());
    // A result other than 0 or 1 means the function reads a variable that was left unset.
    EXPECT_TRUE(value == 0 || value == 1);
    step.next |= (value == 1) << v;
  }
  // Emissions may read next-state variables, so these are filled in only after every next value is
  // known.
  for (int v = 0; v < S; v++) values[static_cast<size_t>(S + v)] = (step.next >> v) & 1;
  for (int a = 0; a < q.actions_number; a++) {
    const int value = m->Bdd_eval_for_literal(q.emissions[a], values.data());
    EXPECT_TRUE(value == 0 || value == 1);
    if (value == 1) step.emitted.insert(q.actions[a]);
  }
  return step;
}

TEST_P(QbmBlifConsumers, OwnReaderExploresTheSameAutomaton)
{
  std::unique_ptr<QBM> q = GetParam().make();
  const int S = q->state_variables_number;
  const int I = q->inputs_number;
  std::vector<bdd> next_functions;
  // For each variable, the QBM-side next-state function is Bdd_simplify of its force-to-1 and
  // force-to-0 conditions; every expected successor below comes from these.
  for (int v = 0; v < S; v++)
    next_functions.push_back(q->manager->Bdd_simplify(q->force1[v], q->force0[v]));

  const std::string path = write_blif(*q, GetParam().label);
  // The reader and the exploration trace their work on standard error.
  ::testing::internal::CaptureStderr();
  std::unique_ptr<b_automaton> a(read_circuit(path));
  exploration run;
  std::ostringstream progress;
  // When the reader returns null, exploration is skipped, so stderr capture always ends before the
  // first ASSERT can return.
  const int explored = a == nullptr ? 0 : explore_reachable_states(*a, run, progress);
  const std::string trace = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(a, nullptr) << trace;
  ASSERT_EQ(explored, 1) << trace;
  // Variables of the reader's manager are found by name below, not by the QBM's index layout.
  bddpp_manager* m = a->manager_associe();
  ASSERT_EQ(a->nb_state_vars(), S);
  ASSERT_EQ(a->nb_inputs(), I);
  ASSERT_EQ(a->nb_outputs(), q->actions_number);

  // State cubes of the reader read as QBM state codes, through the latch names.
  std::vector<int> codes;
  // Converts each explored state cube to a QBM code through its latch variable "X"+name. codes[k]
  // is the state that transitions number k+1.
  for (const bdd& cube : run.states) {
    std::vector<int> values(static_cast<size_t>(m->var_number), 2);
    m->Bdd_to_literals(cube, values.data());
    int code = 0;
    for (int v = 0; v < S; v++) {
      const long k = m->Index_var_by_name("X" + q->state_variables[v]);
      EXPECT_TRUE(values[static_cast<size_t>(k)] == 0 || values[static_cast<size_t>(k)] == 1);
      code |= (values[static_cast<size_t>(k)] == 1) << v;
    }
    codes.push_back(code);
  }

  // Reachable states of the QBM, breadth-first from its initial state.
  int initial = 0;
  // Bit v of the initial code is set when variable v starts true.
  for (int v = 0; v < S; v++) initial |= q->variable_initialy_true(v) << v;
  std::set<int> reached{initial};
  std::vector<int> queue{initial};
  // Indexing instead of iterating is needed because queue grows inside the loop. Every input
  // valuation from 0 to 2^I-1 is tried from each dequeued state.
  for (size_t k = 0; k < queue.size(); k++)
    for (int in = 0; in < (1 << I); in++) {
      const int next = qbm_side(*q, next_functions, queue[k], in).next;
      if (reached.insert(next).second) queue.push_back(next);
    }
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes[0], initial);
  EXPECT_EQ(std::set<int>(codes.begin(), codes.end()), reached);
  // Equal sets alone would allow repeated codes; equal sizes rule them out.
  EXPECT_EQ(codes.size(), reached.size());

  // Every (state, input valuation) is taken by exactly one transition, which
  // goes where the QBM goes and emits what it emits.
  std::map<std::pair<int, int>, int> taken;
  for (const FSM_transition& t : run.transitions) {
    // Transition state numbers start at 1 and index codes at number minus 1.
    ASSERT_GE(t.get_pre_state(), 1);
    ASSERT_GE(t.get_post_state(), 1);
    const int from = codes[static_cast<size_t>(t.get_pre_state() - 1)];
    const int to = codes[static_cast<size_t>(t.get_post_state() - 1)];
    std::set<std::string> emitted;
    // A zero actions BDD emits nothing. Otherwise its literals are read, and an output counts as
    // emitted only where its variable is 1.
    if (!m->Bdd_is_zero_tautologic(t.get_actions())) {
      std::vector<int> values(static_cast<size_t>(m->var_number), 2);
      m->Bdd_to_literals(t.get_actions(), values.data());
      for (int o = 0; o < a->nb_outputs(); o++) {
        const long k = m->Index_var_by_name(a->nom_output(o));
        if (values[static_cast<size_t>(k)] == 1) emitted.insert(a->nom_output(o));
      }
    }
    // Only the inputs are set, so the transition covers a valuation only when its condition
    // evaluates to exactly 1 with everything else unset.
    for (int in = 0; in < (1 << I); in++) {
      std::vector<int> values(static_cast<size_t>(m->var_number), 2);
      for (int i = 0; i < I; i++)
        values[static_cast<size_t>(m->Index_var_by_name(q->inputs[i].name))] = (in >> i) & 1;
      if (m->Bdd_eval_for_literal(t.get_expression_trans(), values.data()) != 1) continue;
      taken[{from, in}]++;
      const qbm_step want = qbm_side(*q, next_functions, from, in);
      EXPECT_EQ(to, want.next) << "state " << from << " inputs " << in;
      EXPECT_EQ(emitted, want.emitted) << "state " << from << " inputs " << in;
    }
  }
  // operator[] inserts 0 for a pair no transition covered, so a gap fails as surely as an overlap.
  for (int from : reached)
    for (int in = 0; in < (1 << I); in++)
      EXPECT_EQ((taken[{from, in}]), 1) << "state " << from << " inputs " << in;
  std::remove(path.c_str());
}

// Test names come from the case labels, so the labels in each suite must be distinct and valid as
// test names.
INSTANTIATE_TEST_SUITE_P(Automata, QbmBlifConsumers, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });
// Names that other languages refuse ("@", keywords, case, clk and reset).
INSTANTIATE_TEST_SUITE_P(Names, QbmBlifConsumers, ::testing::ValuesIn(name_cases()),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
