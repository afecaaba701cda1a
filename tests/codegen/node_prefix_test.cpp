// The node names that the BLIF, NuSMV-style and arrayless Lustre wood
// writers make up keep apart from the names of the manager: the prefix
// they take, and no name defined twice in the texts of a circuit whose nets
// are named like the nodes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/codegen/automaton_support.h"
#include "tests/codegen/codegen_support.h"

namespace {

using namespace codegen_test;

struct prefix_case {
  const char* label;
  std::vector<const char*> names;  // variables besides a and y
  const char* prefix;              // the one the writers take for "n"
};

const prefix_case kPrefixes[] = {
    {"nothing", {}, "n"},
    {"no_number", {"n", "n_", "n1", "n_2x", "n_01", "n_0", "m_2", "n_1_x"}, "n"},
    {"the_written_node", {"n_2"}, "n_1"},
    {"a_node_not_written", {"n_40"}, "n_1"},
    {"the_next_prefix_too", {"n_3", "n_1_5"}, "n_2"},
    {"a_gap", {"n_9", "n_2_1"}, "n_1"},
};

void PrintTo(const prefix_case& c, std::ostream* os)
{
  *os << c.label;
}

class NodePrefix : public ::testing::TestWithParam<prefix_case> {};

// y = not a over a's node 2, through the three writers.
TEST_P(NodePrefix, TakenByEveryWriter)
{
  const prefix_case& c = GetParam();
  wood_fixture f({"a", "y"});
  for (const char* n : c.names) f.w->New_var_last(n);
  f.eq("y", f.NOT(f.v("a")));
  f.w->compute_dates();
  const std::string p = c.prefix;
  std::ostringstream blif, doc, lustre;
  f.w->Put_blif(blif, "n");
  f.w->Put_doc(doc, "n");
  f.w->Put_lustre_arrayless(lustre, "n");
  EXPECT_EQ(blif.str(), ".names a " + p + "_2\n1 1\n\n.names " + p + "_2 y\n0 1\n\n");
  EXPECT_EQ(doc.str(), "   " + p + "_2:= a;\n   y= !" + p + "_2\n");
  EXPECT_EQ(lustre.str(), "  " + p + "_2= a;\n   y= not " + p + "_2;\n");
  std::vector<int> keep(static_cast<size_t>(f.m->var_number), 1);
  std::ostringstream filtered;
  f.w->Put_blif(filtered, "n", keep.data());
  EXPECT_EQ(filtered.str(), blif.str());
}

INSTANTIATE_TEST_SUITE_P(Names, NodePrefix, ::testing::ValuesIn(kPrefixes),
                         [](const auto& info) { return std::string(info.param.label); });

// The names that a NuSMV-style or arrayless Lustre text defines ("x:= " or
// "x= " at the start of a line), with their counts.
std::map<std::string, int> defined_names(const std::string& text)
{
  std::map<std::string, int> defined;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t start = line.find_first_not_of(' ');
    const size_t equal = line.find('=');
    if (start == std::string::npos || equal == std::string::npos) continue;
    std::string name = line.substr(start, equal - start);
    if (!name.empty() && name.back() == ':') name.pop_back();
    defined[name]++;
  }
  return defined;
}

// The circuit of nets named node_k and n_k: under either prefix, no name is
// defined twice, and no made-up node is an input or a register of the
// circuit, which the text reads without defining.
TEST(NodePrefix, NoNameDefinedTwiceInTheNodeTexts)
{
  std::string messages;
  auto a = automaton_test::read_blif(
      std::string(TRELLEX_SOURCE_DIR) + "/tests/data/names/node_names.blif", messages);
  ASSERT_NE(a, nullptr) << messages;
  std::set<std::string> read_only;
  for (int i = 0; i < a->nb_inputs(); i++) read_only.insert(a->nom_input(i));
  for (int i = 0; i < a->nb_state_vars(); i++) read_only.insert(a->nom_state_var(i));
  for (const char* prefix : {"node", "n"}) {
    std::ostringstream doc, lustre;
    a->wood_associee()->Put_doc(doc, prefix);
    a->wood_associee()->Put_lustre_arrayless(lustre, prefix);
    for (const std::string& text : {doc.str(), lustre.str()}) {
      SCOPED_TRACE(std::string(prefix) + ":\n" + text);
      const auto defined = defined_names(text);
      // the six nets that the circuit defines and some nodes
      EXPECT_GT(defined.size(), 6u);
      for (const auto& d : defined) {
        EXPECT_EQ(d.second, 1) << d.first;
        EXPECT_EQ(read_only.count(d.first), 0u) << d.first;
      }
    }
  }
}

}  // namespace
