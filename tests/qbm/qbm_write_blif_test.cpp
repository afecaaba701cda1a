// The QBM format writer and the BLIF automaton model writer: the worked
// example byte for byte, the shapes of small automata, covers read back
// into functions, and the product limit of one cover.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qbm/QBM.h"
#include "qbm_support.h"

namespace {

// The QBM text expected of writers_example. The latch carries initial value 1. The falling section
// holds the force-to-0 cover (Xs.go as row 11), the rising section holds the force-to-1 cover
// (!Xs.go as row 01), and the last block is led = Xs. split_lines counts 20 lines here, the final
// blank line included.
const char* const kExampleQbm =
    ".model m\n"
    ".inputs go\n"
    ".outputs led\n"
    ".latch Xsnext Xs 1\n"
    "\n"
    ".begin_falling\n"
    ".names  Xs go Xsnext\n"
    "11 1\n"
    ".end_falling\n"
    "\n"
    ".begin_rising\n"
    ".names  Xs go Xsnext\n"
    "01 1\n"
    ".end_rising\n"
    "\n"
    ".names  Xs led\n"
    "1 1\n"
    "\n"
    ".end\n"
    "\n";

// The BLIF text merges both force conditions into one next-state function, Xsnext = !Xs (row 0 1).
// Traced: where !Xs.go holds the value is 1, as force-to-1 needs; where Xs.go holds it is 0, as
// force-to-0 needs. So go drops out of the cover.
const char* const kExampleBlif =
    ".model m\n"
    ".inputs go\n"
    ".outputs led\n"
    ".latch Xsnext Xs 1\n"
    "\n"
    ".names  Xs Xsnext\n"
    "0 1\n"
    "\n"
    ".names  Xs led\n"
    "1 1\n"
    "\n"
    ".end\n"
    "\n";

// Renders QBM_put into a string, so tests can compare whole texts or read the covers back.
std::string qbm_text(const QBM& q, int method)
{
  std::ostringstream os;
  q.QBM_put(os, method);
  return os.str();
}

// BLIF_put also prints a closing notice on standard output. It is captured and checked here, so
// every BLIF test also asserts that notice.
std::string blif_text(const QBM& q, int method)
{
  std::ostringstream os;
  ::testing::internal::CaptureStdout();
  q.BLIF_put(os, method);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "BLIF_PUT terminated ...\n");
  return os.str();
}

TEST(QbmWriters, WorkedExampleUnderEveryMethod)
{
  std::unique_ptr<QBM> q = writers_example();
  // 0, 1 and 2 select their cover; any other value acts as 0.
  for (int method : {0, 1, 2, 3, 7, -1}) {
    // Every cover of the example is a single product, so the texts are identical under every
    // method.
    EXPECT_EQ(qbm_text(*q, method), kExampleQbm) << "method " << method;
    EXPECT_EQ(blif_text(*q, method), kExampleBlif) << "method " << method;
  }
  // split_lines keeps interior blank lines but adds none for the final newline. The doubled
  // newline after .end therefore yields one empty line, giving 20 and 13.
  EXPECT_EQ(split_lines(kExampleQbm).size(), 20u);
  EXPECT_EQ(split_lines(kExampleBlif).size(), 13u);
}

// Counts sync calls on the stream buffer to show that QBM_put flushes once per line written.
TEST(QbmWriters, LinesAreFlushed)
{
  struct counter : std::stringbuf {
    int syncs = 0;
    int sync() override
    {
      syncs++;
      return std::stringbuf::sync();
    }
  };
  std::unique_ptr<QBM> q = writers_example();
  counter buffer;
  std::ostream os(&buffer);
  q->QBM_put(os, 0);
  // One flush for each of the 20 lines of kExampleQbm.
  EXPECT_EQ(buffer.syncs, 20);
}

// One small automaton for QbmWriterShapes: its names, its initial state, its tables, and the texts
// both writers must produce under method 1.
struct shape_case {
  const char* label;
  std::vector<std::string> inputs, actions, states;
  // Indexes of state variables that start at 1; the latch lines show them as initial value 1.
  std::set<int> initially_true;
  // Sets the tables over the automaton's own variables (by name).
  std::function<void(QBM&)> tables;
  const char* qbm;
  const char* blif;
};

void PrintTo(const shape_case& c, std::ostream* os)
{
  *os << c.label;
}

const shape_case kShapes[] = {
    {"fresh_without_input",
     {},
     {"o"},
     {"s"},
     {},
     nullptr,
     ".model m\n\n.outputs o\n.latch Xsnext Xs 0\n\n"
     ".begin_falling\n.names  Xsnext\n0\n.end_falling\n\n"
     ".begin_rising\n.names  Xsnext\n0\n.end_rising\n\n"
     ".names  o\n0\n\n.end\n\n",
     ".model m\n\n.outputs o\n.latch Xsnext Xs 0\n\n"
     ".names  Xsnext\n0\n\n"
     ".names  o\n0\n\n.end\n\n"},
    // Without force-to-0 condition the next state widens to the constant 1.
    {"no_action",
     {"go"},
     {},
     {"s"},
     {0},
     [](QBM& q) { q.force1[0] = q.termetobdd("go"); },
     ".model m\n.inputs go\n.latch Xsnext Xs 1\n\n"
     ".begin_falling\n.names  Xsnext\n0\n.end_falling\n\n"
     ".begin_rising\n.names  go Xsnext\n1 1\n.end_rising\n\n"
     "\n.end\n\n",
     ".model m\n.inputs go\n.latch Xsnext Xs 1\n\n"
     ".names  Xsnext\n1\n\n"
     "\n.end\n\n"},
    // Overlapping conditions: the force-to-1 condition is written as it stands.
    {"overlap",
     {"go"},
     {},
     {"s"},
     {},
     [](QBM& q) {
       // The two conditions overlap where go and Xs both hold. The BLIF function keeps go: it is 1
       // wherever go holds and 0 on Xs.!go.
       q.force1[0] = q.termetobdd("go");
       q.force0[0] = q.termetobdd("Xs");
     },
     ".model m\n.inputs go\n.latch Xsnext Xs 0\n\n"
     ".begin_falling\n.names  Xs Xsnext\n1 1\n.end_falling\n\n"
     ".begin_rising\n.names  go Xsnext\n1 1\n.end_rising\n\n"
     "\n.end\n\n",
     ".model m\n.inputs go\n.latch Xsnext Xs 0\n\n"
     ".names  go Xsnext\n1 1\n\n"
     "\n.end\n\n"},
    {"no_state_variable",
     {"go"},
     {"led"},
     {},
     {},
     [](QBM& q) { q.emissions[0] = q.termetobdd("go"); },
     ".model m\n.inputs go\n.outputs led\n\n"
     ".begin_falling\n.end_falling\n\n"
     ".begin_rising\n.end_rising\n\n"
     ".names  go led\n1 1\n\n.end\n\n",
     ".model m\n.inputs go\n.outputs led\n\n"
     "\n"
     ".names  go led\n1 1\n\n.end\n\n"},
    {"emission_constant_1_and_two_latches",
     {"x", "y"},
     {"on", "off"},
     {"a", "b"},
     {1},
     [](QBM& q) { q.emissions[0] = q.manager->Bdd_one(); },
     ".model m\n.inputs x y\n.outputs on off\n"
     ".latch Xanext Xa 0\n.latch Xbnext Xb 1\n\n"
     ".begin_falling\n.names  Xanext\n0\n.names  Xbnext\n0\n.end_falling\n\n"
     ".begin_rising\n.names  Xanext\n0\n.names  Xbnext\n0\n.end_rising\n\n"
     ".names  on\n1\n.names  off\n0\n\n.end\n\n",
     ".model m\n.inputs x y\n.outputs on off\n"
     ".latch Xanext Xa 0\n.latch Xbnext Xb 1\n\n"
     ".names  Xanext\n0\n.names  Xbnext\n0\n\n"
     ".names  on\n1\n.names  off\n0\n\n.end\n\n"},
    // Free positions in a product are "-"; next-state variables are named.
    {"dash_and_next_state_variable",
     {"x"},
     {"t"},
     {"a", "b", "c"},
     {},
     [](QBM& q) {
       bddpp_manager* m = q.manager;
       q.emissions[0] = m->Bdd_or(m->Bdd_and(q.termetobdd("Xa"), m->Bdd_not(q.termetobdd("Xc"))),
                                  m->Bdd_and(q.termetobdd("Xb"), q.termetobdd("Xc")));
       // force1 of c reads Xbnext. With no force-to-0 condition the BLIF next-state function is
       // written as the constant 1, which is 1 wherever force1 holds.
       q.force1[2] = m->Bdd_and(q.termetobdd("Xbnext"), q.termetobdd("x"));
     },
     ".model m\n.inputs x\n.outputs t\n"
     ".latch Xanext Xa 0\n.latch Xbnext Xb 0\n.latch Xcnext Xc 0\n\n"
     ".begin_falling\n.names  Xanext\n0\n.names  Xbnext\n0\n.names  Xcnext\n0\n.end_falling\n\n"
     ".begin_rising\n.names  Xanext\n0\n.names  Xbnext\n0\n.names  Xbnext x Xcnext\n11 1\n"
     ".end_rising\n\n"
     ".names  Xa Xb Xc t\n1-0 1\n-11 1\n\n.end\n\n",
     ".model m\n.inputs x\n.outputs t\n"
     ".latch Xanext Xa 0\n.latch Xbnext Xb 0\n.latch Xcnext Xc 0\n\n"
     ".names  Xanext\n0\n.names  Xbnext\n0\n.names  Xcnext\n1\n\n"
     ".names  Xa Xb Xc t\n1-0 1\n-11 1\n\n.end\n\n"},
};

class QbmWriterShapes : public ::testing::TestWithParam<shape_case> {};

TEST_P(QbmWriterShapes, BothWriters)
{
  const shape_case& c = GetParam();
  std::list<FSM_input> inputs;
  for (const std::string& n : c.inputs) inputs.push_back(FSM_input(FSM_type_pure, n));
  // Every shape is named m, matching the .model line of the expected texts.
  QBM q("m", c.initially_true, inputs, std::list<std::string>(c.actions.begin(), c.actions.end()),
        std::list<std::string>(c.states.begin(), c.states.end()));
  if (c.tables) c.tables(q);
  // Method 1 only; CoversReadBackToTheConditions covers the other methods by function rather than
  // by text.
  EXPECT_EQ(qbm_text(q, 1), c.qbm);
  EXPECT_EQ(blif_text(q, 1), c.blif);
}

INSTANTIATE_TEST_SUITE_P(Automata, QbmWriterShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- covers read back ------------------------------------------------------------------

// The function of one .names block of the text, over the automaton's
// manager: the names line gives the columns, each row one product.
std::map<std::string, std::vector<bdd>> read_blocks(const QBM& q, const std::string& text)
{
  bddpp_manager* m = q.manager;
  std::map<std::string, std::vector<bdd>> blocks;  // target -> functions in text order
  std::vector<std::string> lines = split_lines(text);
  for (size_t k = 0; k < lines.size(); k++) {
    // The writers put two spaces after .names; a block is recognised only by that exact prefix.
    if (lines[k].compare(0, 8, ".names  ") != 0) continue;
    std::istringstream words(lines[k].substr(8));
    std::vector<std::string> names;
    for (std::string w; words >> w;) names.push_back(w);
    // The last word on the names line is the block's output; the others are its input columns in
    // order.
    const std::string target = names.back();
    names.pop_back();
    bdd f = m->Bdd_zero();
    // Rows run up to a blank line or the next line starting with a dot, whichever comes first.
    for (k++; k < lines.size() && !lines[k].empty() && lines[k][0] != '.'; k++) {
      const std::string& row = lines[k];
      // A block without input columns has a single row, 0 or 1, giving a constant function.
      if (names.empty()) {
        EXPECT_TRUE(row == "0" || row == "1") << row;
        f = row == "1" ? m->Bdd_one() : m->Bdd_zero();
        continue;
      }
      // Each row has one character per column, then " 1"; only on-set rows are written.
      EXPECT_EQ(row.size(), names.size() + 2) << row;
      EXPECT_EQ(row.substr(names.size()), " 1") << row;
      bdd product = m->Bdd_one();
      for (size_t i = 0; i < names.size(); i++) {
        // Column names are resolved through the manager, so a cover over Xs0next reads back over
        // that variable's own index.
        bdd x = m->Bdd_var_by_name(names[i]);
        if (row[i] == '1')
          product = m->Bdd_and(product, x);
        else if (row[i] == '0')
          product = m->Bdd_and(product, m->Bdd_not(x));
        else
          EXPECT_EQ(row[i], '-') << row;
      }
      f = m->Bdd_or(f, product);
    }
    // Steps back one line, so the line that ended the rows (possibly the next .names) is seen
    // again by the outer loop.
    k--;
    // A target may own several blocks. For a next-state variable in the QBM text these are the
    // falling block then the rising block, so index 0 is force-to-0 and index 1 is force-to-1.
    blocks[target].push_back(f);
  }
  return blocks;
}

// A function of the given variables from a seeded generator.
bdd random_function(bddpp_manager* m, const std::vector<int>& indexes, std::mt19937& rng)
{
  bdd f = m->Bdd_zero();
  const int n = static_cast<int>(indexes.size());
  for (int p = 0; p < (1 << n); p++) {
    // Each minterm is kept with chance about one in three; the rest are skipped.
    if (rng() % 3 != 0) continue;
    bdd point = m->Bdd_one();
    for (int i = 0; i < n; i++) {
      bdd x = m->Bdd_var_by_index(indexes[static_cast<size_t>(i)]);
      // Bit i of p chooses the polarity of variable indexes[i]. With indexes {0, 6} and p = 2, the
      // point is !v0.v6.
      point = m->Bdd_and(point, ((p >> i) & 1) ? x : m->Bdd_not(x));
    }
    f = m->Bdd_or(f, point);
  }
  return f;
}

TEST(QbmWriters, CoversReadBackToTheConditions)
{
  std::mt19937 rng(26);
  for (int round = 0; round < 12; round++) {
    // Three state variables, two actions and three inputs. In the layout check_step uses, indexes
    // 0..2 are the current state, 3..5 the next state and 6..8 the inputs.
    std::unique_ptr<QBM> q = numbered_qbm(3, 2, 3);
    bddpp_manager* m = q->manager;
    // force conditions over current state and inputs; emissions also over
    // next-state variables.
    const std::vector<int> forcing{0, 1, 2, 6, 7, 8};
    // Current s0 and s2, next-state s0 and s1, inputs x0 and x2.
    const std::vector<int> emitting{0, 2, 3, 4, 6, 8};
    for (int v = 0; v < 3; v++) {
      q->force0[v] = random_function(m, forcing, rng);
      q->force1[v] = random_function(m, forcing, rng);
    }
    for (int a = 0; a < 2; a++) q->emissions[a] = random_function(m, emitting, rng);
    for (int method : {0, 1, 2, 3}) {
      std::map<std::string, std::vector<bdd>> blocks = read_blocks(*q, qbm_text(*q, method));
      for (int v = 0; v < 3; v++) {
        const std::vector<bdd>& next = blocks["Xs" + std::to_string(v) + "next"];
        // In the QBM text each next-state variable owns exactly two blocks, force-to-0 first.
        ASSERT_EQ(next.size(), 2u);
        EXPECT_EQ(next[0], q->force0[v]) << "round " << round << " method " << method;
        EXPECT_EQ(next[1], q->force1[v]) << "round " << round << " method " << method;
      }
      for (int a = 0; a < 2; a++) {
        const std::vector<bdd>& out = blocks["o" + std::to_string(a)];
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], q->emissions[a]) << "round " << round << " method " << method;
      }
      blocks = read_blocks(*q, blif_text(*q, method));
      for (int v = 0; v < 3; v++) {
        const std::vector<bdd>& next = blocks["Xs" + std::to_string(v) + "next"];
        ASSERT_EQ(next.size(), 1u);
        // The BLIF writer emits one block per variable, equal to force1 simplified under force0.
        EXPECT_EQ(next[0], m->Bdd_simplify(q->force1[v], q->force0[v]));
        // 1 where forced to 1; 0 where only forced to 0.
        EXPECT_TRUE(m->Bdd_imply(q->force1[v], next[0]));
        // Checks that no point where only force-to-0 holds is set to 1 by the BLIF function.
        EXPECT_TRUE(m->Bdd_is_zero_tautologic(
            m->Bdd_and(next[0], m->Bdd_and(q->force0[v], m->Bdd_not(q->force1[v])))));
      }
    }
  }
}

// ---- the product limit --------------------------------------------------------------

// The first n even-parity minterms of 15 inputs, as the emission of the
// only action. Minterms of even parity are pairwise at distance 2 or more,
// so every cover of them has exactly n products.
std::unique_ptr<QBM> parity_qbm(int n)
{
  std::list<FSM_input> inputs;
  for (int i = 0; i < 15; i++) inputs.push_back(FSM_input(FSM_type_pure, "i" + std::to_string(i)));
  // No state variables and no initially true set, so only the action block carries products.
  std::unique_ptr<QBM> q(new QBM("parity", {}, inputs, {"even"}, {}));
  int made = 0;
  for (std::uint32_t p = 0; made < n; p++) {
    // Only even-parity values of p are used; they start 0, 3, 5, 6. Below 2^15 there are 16384 of
    // them, enough for 10000.
    if (__builtin_popcount(p) % 2 != 0) continue;
    std::set<int> at1, at0;
    // Bit i of p places input i among those required at 1 or at 0, so each step covers a single
    // minterm.
    for (int i = 0; i < 15; i++) ((p >> i) & 1u ? at1 : at0).insert(i);
    q->add_evolution({}, {}, {0}, at1, at0);
    made++;
  }
  return q;
}

TEST(QbmProductLimit, NineThousandNineHundredNinetyNineProductsAreWritten)
{
  std::unique_ptr<QBM> q = parity_qbm(9999);
  const std::string text = qbm_text(*q, 0);
  std::vector<std::string> lines = split_lines(text);
  // header (4 lines), falling and rising sections (6), the block, the end (3)
  ASSERT_EQ(lines.size(), 4u + 6u + 1u + 9999u + 3u);
  EXPECT_EQ(lines[10], ".names  i0 i1 i2 i3 i4 i5 i6 i7 i8 i9 i10 i11 i12 i13 i14 even");
  std::set<std::string> rows(lines.begin() + 11, lines.begin() + 11 + 9999);
  EXPECT_EQ(rows.size(), 9999u);
  for (const std::string& row : rows) {
    // 15 input columns followed by " 1".
    ASSERT_EQ(row.size(), 17u);
    // Minterms at distance two or more cannot merge, so no row has a free position.
    EXPECT_EQ(row.find('-'), std::string::npos);
    int ones = 0;
    for (int i = 0; i < 15; i++) ones += row[static_cast<size_t>(i)] == '1';
    EXPECT_EQ(ones % 2, 0) << row;
  }
  // BLIF has no falling and rising sections; its empty next-state part leaves one blank line.
  EXPECT_EQ(split_lines(blif_text(*q, 0)).size(), 4u + 1u + 1u + 9999u + 3u);
}

class QbmProductLimitDeathTest : public ::testing::TestWithParam<bool> {};

TEST_P(QbmProductLimitDeathTest, TenThousandProductsStopBeforeTheBlock)
{
  const bool blif = GetParam();
  std::unique_ptr<QBM> q = parity_qbm(10000);
  const std::string path =
      ::testing::TempDir() + "qbm_limit_" + std::to_string(getpid()) + (blif ? "_blif" : "_qbm");
  // The write happens in the death-test child process, but the file it leaves behind is read
  // afterwards in the parent.
  EXPECT_EXIT(
      {
        std::ofstream out(path, std::ios::trunc);
        if (blif)
          q->BLIF_put(out, 0);
        else
          q->QBM_put(out, 0);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1),
      std::string("^internal error in void QBM::") + (blif ? "BLIF_put" : "QBM_put") +
          "\\(\\)\n product term number exceded limit\n$");

  // What came before the block stays written; the block's names line does not.
  std::ifstream in(path);
  std::ostringstream written;
  written << in.rdbuf();
  const std::string header =
      ".model parity\n.inputs i0 i1 i2 i3 i4 i5 i6 i7 i8 i9 i10 i11 i12 i13 "
      "i14\n.outputs even\n\n";
  // The BLIF header is followed by the blank line of its empty next-state part; the QBM header by
  // its two empty sections.
  EXPECT_EQ(written.str(), blif ? header + "\n"
                                : header +
                                      ".begin_falling\n.end_falling\n\n"
                                      ".begin_rising\n.end_rising\n\n");
  std::remove(path.c_str());
}

// false runs QBM_put and true runs BLIF_put; the name generator labels them QBM and BLIF.
INSTANTIATE_TEST_SUITE_P(Writers, QbmProductLimitDeathTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "BLIF" : "QBM"); });

}  // namespace
