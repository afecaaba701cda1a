// How a VHDL text spells the names of a circuit beside the names that its
// writer declares: a name that would be one with another stays apart from it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "util/vhdl_identifier.h"

namespace {

// The names that the automaton entity of module m declares for itself.
const std::vector<std::string> kEntityM = {"m", "m_a", "m_node", "array_m_node", "reset", "clk"};

TEST(VhdlSpelling, CircuitNamesGiveWayToTheWritersNamesAndToEachOther)
{
  const struct {
    const char* name;
    const char* spelling;
  } cases[] = {
      {"clk", "\\clk\\"},  // the writer's ports
      {"reset", "\\reset\\"},
      {"RESET", "\\RESET\\"},    // case ignored, and both extended stay apart
      {"m", "\\m\\"},            // the entity
      {"m_a", "\\m_a\\"},        // its architecture
      {"M_NODE", "\\M_NODE\\"},  // its node table
      {"A", "A"},                // the first in byte order keeps its form
      {"a", "\\a\\"},
      {"Y", "Y"},
      {"y", "\\y\\"},
      {"in", "\\in\\"},    // a reserved word
      {"a@b", "\\a@b\\"},  // no basic identifier
      {"b", "b"},          // nothing to fear
      {"m_value", "m_value"},
      // the types, packages and libraries that the texts use, case ignored
      {"bit", "\\bit\\"},
      {"std_logic", "\\std_logic\\"},
      {"Std_Logic_Vector", "\\Std_Logic_Vector\\"},
      {"IEEE", "\\IEEE\\"},
      {"std_logic_1164", "\\std_logic_1164\\"},
      {"std_logic_unsigned", "\\std_logic_unsigned\\"},
      {"std", "\\std\\"},
      {"Work", "\\Work\\"},
      {"standard", "\\standard\\"},
      {"integer", "\\integer\\"},
      {"Boolean", "\\Boolean\\"},
      {"natural", "\\natural\\"},
      {"bit_vector", "\\bit_vector\\"},
      {"bit_1", "bit_1"},  // no such name
      {"ieee_lib", "ieee_lib"},
  };
  std::set<std::string> circuit;
  for (const auto& c : cases) circuit.insert(c.name);
  const vhdl_spelling spell(circuit, kEntityM);
  std::set<std::string> keys;
  for (const auto& c : cases) {
    EXPECT_EQ(spell(c.name), c.spelling) << c.name;
    keys.insert(vhdl_spelling_key(spell(c.name)));
  }
  EXPECT_EQ(keys.size(), circuit.size()) << "two names are one in VHDL";
  for (const std::string& own : kEntityM) EXPECT_EQ(keys.count(vhdl_spelling_key(own)), 0u) << own;
}

// An own name that is itself extended cannot be avoided by extending: the
// circuit name takes a suffix, past any name the circuit already holds.
// Names that the writer makes up keep apart from every name of the text.
TEST(VhdlSpelling, SuffixesOnlyWhereExtendingIsNotEnough)
{
  vhdl_spelling spell({"_m_node", "_m_node_1", "x", "y_value", "B"},
                      {"\\_m\\", "\\_m_node\\", "reset", "clk"});
  EXPECT_EQ(spell("_m_node"), "\\_m_node_2\\");
  EXPECT_EQ(spell("_m_node_1"), "\\_m_node_1\\");
  EXPECT_EQ(spell("x"), "x");
  EXPECT_EQ(spell.fresh("y_value"), "y_value_1");
  EXPECT_EQ(spell.fresh("y_value"), "y_value_2");
  EXPECT_EQ(spell.fresh("b"), "b_1");  // B holds b
  EXPECT_EQ(spell.fresh("_m"), "\\_m_1\\");
  EXPECT_EQ(spell.fresh("z"), "z");
}

}  // namespace
