// The two VHDL entities of a QBM automaton run by ghdl: a testbench drives
// reset, clock and random inputs, ghdl dumps every signal, and each cycle's
// registers and actions are checked against the automaton's own tables
// (force-to-1, force-to-0, emissions) from the state the trace was in.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "qbm/QBM.h"
#include "qbm/qbm_vhdl_names.h"
#include "qbm_support.h"
#include "util/vhdl_identifier.h"

namespace {

struct command_result {
  int status;
  std::string output;
};

command_result run(const std::string& command)
{
  command_result r{-1, ""};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.output.append(buffer, n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

bool ghdl_present()
{
  return run("command -v ghdl >/dev/null && echo yes").output == "yes\n";
}

std::string fresh_directory(const std::string& label)
{
  std::string path = ::testing::TempDir() + "qbm_ghdl_" + label + "_XXXXXX";
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) return "";
  return std::string(buffer.data()) + "/";
}

// Kept when the test has failed, for a look at the texts and the trace.
void remove_directory(const std::string& dir)
{
  if (!::testing::Test::HasFailure()) run("rm -rf '" + dir + "'");
}

void write_file(const std::string& path, const std::string& text)
{
  std::ofstream out(path, std::ios::trunc);
  out << text;
}

// ---- the automata ---------------------------------------------------------------------

// Every state and every input point of q has a step to a random state, so
// every state variable is forced on every cycle; actions by step, by the
// next value of a state variable and by the next state, under input
// conditions.
std::unique_ptr<QBM> complete(unsigned seed, std::unique_ptr<QBM> q)
{
  std::mt19937 rng(seed);
  const int S = q->state_variables_number, I = q->inputs_number, A = q->actions_number;
  bddpp_manager* m = q->manager;
  auto input_point = [&](int p) {
    bdd f = m->Bdd_one();
    for (int i = 0; i < I; i++) {
      bdd x = m->Bdd_var_by_index(2 * S + i);
      f = m->Bdd_and(f, ((p >> i) & 1) ? x : m->Bdd_not(x));
    }
    return f;
  };
  auto input_condition = [&]() {
    bdd f = m->Bdd_zero();
    for (int p = 0; p < (1 << I); p++)
      if (rng() % 2) f = m->Bdd_or(f, input_point(p));
    return f;
  };
  for (int from = 0; from < (1 << S); from++)
    for (int p = 0; p < (1 << I); p++) {
      std::vector<bdd> actions;
      for (int a = 0; a < A; a++) actions.push_back(rng() % 2 ? m->Bdd_one() : m->Bdd_zero());
      const int to = static_cast<int>(rng() % (1u << S));
      q->add_evolution(QBM_real_transition(q.get(), from, to, actions.data(), input_point(p)));
    }
  if (A > 0) {
    q->add_post_evolution(static_cast<int>(rng() % S), 0, input_condition());
    q->add_Moore_action(static_cast<int>(rng() % (1u << S)), A - 1, input_condition());
  }
  return q;
}

std::unique_ptr<QBM> complete_qbm(unsigned seed, int S, int I, int A)
{
  return complete(seed, numbered_qbm(S, A, I, {0}, "c" + std::to_string(seed)));
}

// The names of tests/data/names in a QBM (inputs, actions, state variables,
// X<v> being the signal of v), and what only the QBM entities have: inputs
// named like the prefixed reset and clock ports (clk_reset_reset), like
// another input's prefixed port (model_name_a) or like another input's
// next signal (newnext), names equal but for case that are both
// extended (RESET and reset in the grafcet entity), and the types,
// packages and libraries that the entities name or see.
std::unique_ptr<QBM> named_qbm(const std::string& name, const std::vector<std::string>& inputs,
                               const std::list<std::string>& actions,
                               const std::list<std::string>& states)
{
  std::list<FSM_input> in;
  for (const std::string& i : inputs) in.push_back(FSM_input(FSM_type_pure, i));
  return std::unique_ptr<QBM>(new QBM(name, {0}, in, actions, states));
}

// ---- testbench, simulation, trace ------------------------------------------------------

struct bench {
  bool grafcet;
  int std_logic_flag;
  std::vector<int> reset_inputs;               // held while reset is low
  std::vector<std::vector<int>> cycle_inputs;  // one vector per clock cycle
};

// Reset low for 10 ns, high from then on; cycle k starts at 20 + 10k ns
// with its inputs, its rising edge 2 ns later, its falling edge 6 ns later.
// The testbench's signals are i<k> for input k, a<k> for action k, rst and
// ck; the entity's ports are mapped by the names it declares.
std::string testbench(const QBM& q, const bench& b)
{
  const std::string T = b.std_logic_flag ? "std_logic" : "bit";
  const qbm_vhdl_names n(q, b.grafcet);
  std::ostringstream os;
  if (b.std_logic_flag) os << "library ieee;\nuse ieee.std_logic_1164.all;\n";
  os << "entity tb is\nend tb;\narchitecture t of tb is\n";
  for (int i = 0; i < q.inputs_number; i++)
    os << "  signal i" << i << " : " << T << " := '" << b.reset_inputs[i] << "';\n";
  os << "  signal rst, ck : " << T << " := '0';\n";
  for (int a = 0; a < q.actions_number; a++) os << "  signal a" << a << " : " << T << ";\n";
  os << "begin\n  dut: entity work." << n.entity << " port map (";
  for (int i = 0; i < q.inputs_number; i++) os << n.port(q.inputs[i].name) << " => i" << i << ", ";
  os << n.reset << " => rst, " << n.clk << " => ck";
  for (int a = 0; a < q.actions_number; a++) os << ", " << n.port(q.actions[a]) << " => a" << a;
  os << ");\n  process\n  begin\n    wait for 10 ns;\n    rst <= '1';\n    wait for 10 ns;\n";
  for (const std::vector<int>& u : b.cycle_inputs) {
    for (int i = 0; i < q.inputs_number; i++) os << "    i" << i << " <= '" << u[i] << "';\n";
    os << "    wait for 2 ns; ck <= '1'; wait for 4 ns; ck <= '0'; wait for 4 ns;\n";
  }
  os << "    wait;\n  end process;\nend t;\n";
  return os.str();
}

// Value changes of a VCD file, by hierarchical signal name, each part by its
// key (a basic identifier in lower case, an extended one as written).
struct vcd {
  std::map<std::string, std::vector<std::pair<long long, char>>> changes;

  explicit vcd(const std::string& path)
  {
    std::ifstream in(path);
    std::map<std::string, std::string> name_of_id;
    std::vector<std::string> scope;
    long long now = 0;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string w;
      words >> w;
      if (w == "$scope") {
        std::string kind, name;
        words >> kind >> name;
        scope.push_back(name);
      } else if (w == "$upscope") {
        if (!scope.empty()) scope.pop_back();
      } else if (w == "$var") {
        std::string type, size, id, name;
        words >> type >> size >> id >> name;
        std::string full;
        for (const std::string& s : scope) full += vhdl_spelling_key(s) + ".";
        name_of_id[id] = full + vhdl_spelling_key(name);
      } else if (!w.empty() && w[0] == '#') {
        now = std::stoll(w.substr(1));
      } else if (!w.empty() && w[0] != '$' && name_of_id.count(w.substr(1)) != 0) {
        changes[name_of_id[w.substr(1)]].push_back({now, w[0]});
      }
    }
  }

  // The value at time t (fs): 0, 1, or -1 for anything else or no value.
  int at(const std::string& name, long long t) const
  {
    auto it = changes.find(name);
    if (it == changes.end()) return -1;
    char value = '?';
    for (const auto& c : it->second)
      if (c.first <= t) value = c.second;
    return value == '0' ? 0 : value == '1' ? 1 : -1;
  }
};

const long long kNs = 1000000;

// Clock cycles of every run, from reset.
const int kCycles = 200;

std::string simulate(const QBM& q, const bench& b, const std::string& dir)
{
  std::ostringstream dut;
  if (b.grafcet)
    q.VHDL_grafcet_put(dut, b.std_logic_flag, 1);
  else
    q.VHDL_put(dut, b.std_logic_flag, 1);
  write_file(dir + "dut.vhd", dut.str());
  write_file(dir + "tb.vhd", testbench(q, b));
  const long long stop = 20 + 10 * static_cast<long long>(b.cycle_inputs.size()) + 10;
  const command_result r = run("cd '" + dir +
                               "' && ghdl -a -fsynopsys dut.vhd tb.vhd && ghdl -e -fsynopsys tb && "
                               "ghdl -r -fsynopsys tb --vcd=out.vcd --stop-time=" +
                               std::to_string(stop) + "ns");
  EXPECT_EQ(0, r.status) << r.output << "\n" << dut.str();
  return dir + "out.vcd";
}

struct checks {
  int forced = 0;
  int free = 0;
};

// Where the trace holds register v and action a.
std::string register_path(const qbm_vhdl_names& n, const QBM& q, int v)
{
  return "tb.dut." + vhdl_spelling_key(n.signal("X" + q.state_variables[v]));
}

std::string action_path(int a)
{
  return "tb.a" + std::to_string(a);
}

// Registers at time t against force1/force0 from the state before, actions
// against the emissions, all evaluated over (state before, state after, inputs).
void check_step(const QBM& q, const vcd& trace, long long t, const std::vector<int>& before,
                const std::vector<int>& inputs, const qbm_vhdl_names& n, const std::string& what,
                checks& c, std::vector<int>& after)
{
  bddpp_manager* m = q.manager;
  const int S = q.state_variables_number;
  after.assign(static_cast<size_t>(S), 0);
  std::vector<int> values(static_cast<size_t>(m->var_number) + 1, 2);
  for (int v = 0; v < S; v++) {
    after[v] = trace.at(register_path(n, q, v), t);
    ASSERT_NE(-1, after[v]) << what << ": register " << v << " is no bit";
    values[v] = before[v];
    values[S + v] = after[v];
  }
  for (int i = 0; i < q.inputs_number; i++) values[2 * S + i] = inputs[i];
  for (int v = 0; v < S; v++) {
    if (m->Bdd_eval_for_literal(q.force1[v], values.data()) == 1) {
      EXPECT_EQ(1, after[v]) << what << ": register " << v << " forced to 1";
      c.forced++;
    } else if (m->Bdd_eval_for_literal(q.force0[v], values.data()) == 1) {
      EXPECT_EQ(0, after[v]) << what << ": register " << v << " forced to 0";
      c.forced++;
    } else {
      c.free++;
    }
  }
  for (int a = 0; a < q.actions_number; a++)
    EXPECT_EQ(m->Bdd_eval_for_literal(q.emissions[a], values.data()), trace.at(action_path(a), t))
        << what << ": action " << a;
}

checks run_and_check(const QBM& q, bool grafcet, int std_logic_flag, unsigned seed, int cycles)
{
  checks c;
  std::mt19937 rng(seed);
  bench b{grafcet, std_logic_flag, {}, {}};
  for (int i = 0; i < q.inputs_number; i++) b.reset_inputs.push_back(static_cast<int>(rng() % 2));
  for (int k = 0; k < cycles; k++) {
    std::vector<int> u;
    for (int i = 0; i < q.inputs_number; i++) u.push_back(static_cast<int>(rng() % 2));
    b.cycle_inputs.push_back(u);
  }
  const std::string dir = fresh_directory(q.name);
  if (dir.empty()) {
    ADD_FAILURE() << "no temporary directory";
    return c;
  }
  const vcd trace(simulate(q, b, dir));
  const qbm_vhdl_names n(q, grafcet);
  const int S = q.state_variables_number;

  // Reset: actions 0; the registers hold the initial state, or in the
  // grafcet form the step out of it under the inputs held during reset.
  std::vector<int> initial(static_cast<size_t>(S)), state;
  for (int v = 0; v < S; v++) initial[v] = q.variable_initialy_true(v);
  const long long reset_sample = 9 * kNs;
  for (int a = 0; a < q.actions_number; a++)
    EXPECT_EQ(0, trace.at(action_path(a), reset_sample)) << "reset: action " << a;
  if (grafcet) {
    bddpp_manager* m = q.manager;
    std::vector<int> values(static_cast<size_t>(m->var_number) + 1, 2);
    state.assign(static_cast<size_t>(S), 0);
    for (int v = 0; v < S; v++) {
      state[v] = trace.at(register_path(n, q, v), reset_sample);
      EXPECT_NE(-1, state[v]) << "reset: register " << v << " is no bit";
      values[v] = initial[v];
    }
    for (int i = 0; i < q.inputs_number; i++) values[2 * S + i] = b.reset_inputs[i];
    for (int v = 0; v < S; v++) {
      if (m->Bdd_eval_for_literal(q.force1[v], values.data()) == 1) {
        EXPECT_EQ(1, state[v]) << "reset: register " << v;
      } else if (m->Bdd_eval_for_literal(q.force0[v], values.data()) == 1) {
        EXPECT_EQ(0, state[v]) << "reset: register " << v;
      }
    }
  } else {
    state = initial;
    for (int v = 0; v < S; v++)
      EXPECT_EQ(initial[v], trace.at(register_path(n, q, v), reset_sample))
          << "reset: register " << v;
  }

  for (int k = 0; k < cycles; k++) {
    const long long sample = (20 + 10 * static_cast<long long>(k) + 9) * kNs;
    std::vector<int> after;
    check_step(q, trace, sample, state, b.cycle_inputs[k], n, "cycle " + std::to_string(k), c,
               after);
    if (::testing::Test::HasFatalFailure()) return c;
    state = after;
  }
  remove_directory(dir);
  return c;
}

struct ghdl_case {
  const char* label;
  std::function<std::unique_ptr<QBM>()> make;
  bool complete;  // every register forced on every cycle
};

void PrintTo(const ghdl_case& c, std::ostream* os)
{
  *os << c.label;
}

const ghdl_case kCases[] = {
    {"example", writers_example, false},
    {"complete_1", [] { return complete_qbm(1, 2, 2, 2); }, true},
    {"complete_2", [] { return complete_qbm(2, 3, 2, 3); }, true},
    {"complete_3", [] { return complete_qbm(3, 1, 1, 1); }, true},
    {"complete_4", [] { return complete_qbm(4, 3, 3, 2); }, true},
    {"clk_reset",
     [] {
       return complete(5,
                       named_qbm("clk_reset", {"clk", "reset", "RESET", "d"}, {"q", "y"}, {"q"}));
     },
     true},
    {"keywords",
     [] {
       return complete(6, named_qbm("keywords", {"int", "class", "new", "newnext"},
                                    {"return", "static"}, {"static", "for"}));
     },
     true},
    {"case",
     [] {
       return complete(7, named_qbm("case", {"A", "a"}, {"Y", "y"}, {"Y", "y"}));
     },
     true},
    {"at",
     [] {
       return complete(8, named_qbm("at", {"a@b", "@c"}, {"y@"}, {"q@1", "n@"}));
     },
     true},
    {"model_name",
     [] {
       return complete(
           9, named_qbm("model_name", {"a", "b", "model_name_a"}, {"model_name", "z"}, {"r"}));
     },
     true},
    {"vhdl_types",
     [] {
       return complete(10, named_qbm("vhdl_types", {"bit", "std_logic", "ieee", "Integer"},
                                     {"Std_Logic_Vector", "standard"}, {"bit", "natural"}));
     },
     true},
    // An automaton named like a library: its entity, and prefixed ports
    // that read as the types and packages.
    {"std",
     [] {
       return complete(11, named_qbm("std", {"logic", "logic_1164", "logic_unsigned"},
                                     {"logic_vector"}, {"s"}));
     },
     true},
};

class QbmVhdlGhdl : public ::testing::TestWithParam<ghdl_case> {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(ghdl_present()) << "ghdl is not installed (scripts/install-deps.sh installs it)";
  }
};

TEST_P(QbmVhdlGhdl, AutomatonEntityFollowsTheTables)
{
  for (int std_logic_flag : {1, 0}) {
    SCOPED_TRACE(std_logic_flag ? "std_logic" : "bit");
    std::unique_ptr<QBM> q = GetParam().make();
    const checks c = run_and_check(*q, false, std_logic_flag, 7, kCycles);
    EXPECT_GT(c.forced, 0);
    if (GetParam().complete) {
      EXPECT_EQ(0, c.free);
    }
  }
}

TEST_P(QbmVhdlGhdl, GrafcetEntityFollowsTheTables)
{
  for (int std_logic_flag : {1, 0}) {
    SCOPED_TRACE(std_logic_flag ? "std_logic" : "bit");
    std::unique_ptr<QBM> q = GetParam().make();
    const checks c = run_and_check(*q, true, std_logic_flag, 11, kCycles);
    EXPECT_GT(c.forced, 0);
    if (GetParam().complete) {
      EXPECT_EQ(0, c.free);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Automata, QbmVhdlGhdl, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The shapes that change the port list and the architecture's declarations,
// and names that are no basic identifiers, analyse and elaborate.
TEST(QbmVhdlGhdlShapes, AnalyseAndElaborate)
{
  ASSERT_TRUE(ghdl_present()) << "ghdl is not installed (scripts/install-deps.sh installs it)";
  const std::function<std::unique_ptr<QBM>()> shapes[] = {
      [] { return numbered_qbm(1, 0, 1, {}, "no_action"); },
      [] { return numbered_qbm(2, 2, 0, {1}, "no_input"); },
      [] { return numbered_qbm(0, 1, 0, {}, "no_state"); },
      [] { return numbered_qbm(0, 0, 0, {}, "nothing"); },
      [] { return numbered_qbm(0, 2, 2, {}, "inputs_and_actions"); },
      // Names that are no VHDL basic identifiers, read by every condition.
      [] {
        std::unique_ptr<QBM> q(
            new QBM("_q_", {0}, {FSM_input(FSM_type_pure, "_a"), FSM_input(FSM_type_pure, "in")},
                    {"out", "b__c"}, {"x_"}));
        bddpp_manager* m = q->manager;
        const bdd a = q->termetobdd("_a"), in = q->termetobdd("in"), x = q->termetobdd("Xx_");
        q->force1[0] = m->Bdd_and(a, in);
        q->force0[0] = m->Bdd_and(m->Bdd_not(a), x);
        q->emissions[0] = m->Bdd_or(x, in);
        q->emissions[1] = m->Bdd_and(q->termetobdd("Xx_next"), m->Bdd_not(a));
        return q;
      },
  };
  for (const auto& make : shapes) {
    std::unique_ptr<QBM> q = make();
    for (bool grafcet : {false, true})
      for (int std_logic_flag : {1, 0}) {
        const std::string dir = fresh_directory(q->name);
        ASSERT_FALSE(dir.empty());
        std::ostringstream dut;
        if (grafcet)
          q->VHDL_grafcet_put(dut, std_logic_flag, 1);
        else
          q->VHDL_put(dut, std_logic_flag, 1);
        write_file(dir + "dut.vhd", dut.str());
        const command_result r =
            run("cd '" + dir + "' && ghdl -a -fsynopsys dut.vhd && ghdl -e -fsynopsys '" +
                vhdl_identifier(q->name) + "'");
        EXPECT_EQ(0, r.status) << q->name << (grafcet ? " grafcet" : "") << " flag "
                               << std_logic_flag << "\n"
                               << r.output << "\n"
                               << dut.str();
        remove_directory(dir);
      }
  }
}

}  // namespace
