// The BLIF automaton model, whole and restricted by keep flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/codegen/automaton_support.h"

namespace {

using namespace automaton_test;

std::string blif_put(b_automaton& a)
{
  std::ostringstream os;
  a.BLIF_put(os, 5, "m");
  return os.str();
}

// The small automaton's equations, as BLIF_put writes them after the frame.
const char* const kSmallEquations =
    ".names s1 node_3\n1 1\n\n"
    ".names node_3 n0\n0 1\n"  // a negated variable
    "\n"
    ".names s0 y\n1 1\n"  // a buffer: no node signal
    "\n"
    ".names a node_6\n1 1\n\n"
    ".names node_1\n1\n\n"
    ".names s0 node_6 node_1 node_11\n11- 1\n0-0 1\n\n"
    ".names node_11 z\n0 1\n"  // a complemented root
    "\n"
    ".names node_11 l\n1 1\n"  // the node shared with z, not written again
    "\n"
    ".names l node_10\n1 1\n\n"
    ".names b node_1 node_10 node_12\n11- 1\n0-1 1\n\n"
    ".names node_12 n1\n1 1\n"
    "\n";

TEST(BlifPut, SmallAutomaton)
{
  auto a = small_automaton();
  EXPECT_EQ(blif_put(*a), std::string(".model m\n"
                                      ".inputs a b\n"
                                      ".outputs y z\n"
                                      ".latch n0 s0 1\n"
                                      ".latch n1 s1 0\n"  // the initial value 2
                                      "\n") +
                              kSmallEquations + "\n.end\n\n");
}

TEST(BlifPut, Frames)
{
  struct {
    const char* what;
    std::unique_ptr<b_automaton> automaton;
    const char* text;
  } cases[] = {
      {"nothing at all: an empty line for the inputs", empty_automaton(),
       ".model m\n\n\n\n.end\n\n"},
      {"the constants over the terminal's cover, written once",
       make_automaton({}, {}, {}, {"y", "z"}, {}, {},
                      [](builder& b) {
                        b.eq("y", b.one());
                        b.eq("z", b.zero());
                      }),
       ".model m\n\n.outputs y z\n\n"
       ".names node_1\n1\n\n.names node_1 y\n1 1\n\n"
       ".names node_1 z\n0 1\n\n"
       "\n.end\n\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(blif_put(*c.automaton), c.text);
  }
}

// Input b, register s1 and local l dropped: b goes by its own flag, the
// latch by its state variable's flag, l's equation leaves its empty line;
// the outputs are all written.
TEST(BlifRestrictPut, DropsByTheFlagAtEachVariableIndex)
{
  auto a = small_automaton();
  std::vector<int> keep(static_cast<size_t>(a->manager_associe()->var_number), 1);
  keep[static_cast<size_t>(a->ident_associe("b"))] = 0;
  keep[static_cast<size_t>(a->ident_associe("s1"))] = 0;
  keep[static_cast<size_t>(a->ident_associe("l"))] = 0;
  keep[static_cast<size_t>(a->ident_associe("y"))] = 2;  // only 1 keeps
  std::ostringstream os;
  a->BLIF_restrict_put(os, 0, "m", keep.data());
  std::string equations = kSmallEquations;
  for (const char* dropped : {".names node_11 l\n1 1\n", ".names s0 y\n1 1\n"})
    equations.erase(equations.find(dropped), std::string(dropped).size());
  EXPECT_EQ(os.str(),
            ".model m\n.inputs a\n.outputs y z\n.latch n0 s0 1\n\n" + equations + "\n.end\n\n");
}

// With every flag at 1 the restricted model is the whole one; ".inputs"
// stands even when every input is dropped.
TEST(BlifRestrictPut, AllKeptIsTheWholeModelAndNoInputKeepsTheKeyword)
{
  auto a = small_automaton();
  std::vector<int> keep(static_cast<size_t>(a->manager_associe()->var_number), 1);
  std::ostringstream all;
  a->BLIF_restrict_put(all, 0, "m", keep.data());
  EXPECT_EQ(all.str(), blif_put(*a));

  std::fill(keep.begin(), keep.end(), 0);
  std::ostringstream none;
  a->BLIF_restrict_put(none, 0, "m", keep.data());
  EXPECT_EQ(none.str(), ".model m\n.inputs\n.outputs y z\n\n\n\n\n\n\n\n.end\n\n");
}

}  // namespace
