/*
 * Checks how b_autom_dec gives each declared name a variable index. Groups are laid out in the
 * order states, next states, inputs, outputs, locals, and each name takes the index of its first
 * appearance, so a repeat shifts later indices down while the group counts and arrays keep the
 * given lists. No automaton ever takes these declarations over, so each test pairs one with a
 * released guard that frees its arrays and wood at scope end. Set arguments, empty groups,
 * add_ident and the fatal length check are covered too.
 */
#include "automaton/b_autom_dec.h"

#include <gtest/gtest.h>

#include <list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bdd/bddpp.h"
#include "expression/Bddexpressionwood.h"

namespace {

using names = std::list<std::string>;

// A declaration that no automaton takes over leaves its arrays and its wood
// to whoever made it: here, the test.
struct released {
  // A reference: the guard is declared after the declaration, so it is destroyed first, while the
  // declaration is still alive.
  b_autom_dec& dec;
  ~released()
  {
    // delete[] on a null pointer does nothing, so empty groups need no check here.
    delete[] dec.state_vars;
    delete[] dec.next_state_vars;
    delete[] dec.inputs;
    delete[] dec.outputs;
    delete[] dec.locals;
    delete dec.wood;
  }
};

TEST(AutomDecLayout, DisjointGroupsFollowTheLayout)
{
  names states{"q0", "q1"}, next{"d0", "d1"}, in{"a", "b"}, out{"o"}, loc{"t", "u"};
  b_autom_dec dec(states, next, in, out, loc);
  released guard{dec};
  // 2 states, 2 next states, 2 inputs, 1 output and 2 locals give indices 0 to 8, so 9 variables;
  // the unknown name gives -1.
  struct {
    const char* name;
    int index;
  } expected[] = {{"q0", 0}, {"q1", 1}, {"d0", 2}, {"d1", 3}, {"a", 4},
                  {"b", 5},  {"o", 6},  {"t", 7},  {"u", 8},  {"missing", -1}};
  for (const auto& e : expected) EXPECT_EQ(dec.ident_associe(e.name), e.index) << e.name;
  EXPECT_EQ(dec.manager_associe()->var_number, 9);
  EXPECT_EQ(dec.wood_associee()->my_bdd_manager(), dec.manager_associe());
  EXPECT_EQ(dec.wood_associee()->common_bdd_manager, 0);
  EXPECT_EQ(dec.nb_state_vars, 2);
  EXPECT_EQ(dec.nb_inputs, 2);
  EXPECT_EQ(dec.nb_outputs, 1);
  EXPECT_EQ(dec.nb_locals, 2);
  EXPECT_EQ(dec.ident_associe(dec.bdd_ident_associe("b")), 5);
  EXPECT_EQ(dec.nom_ident_associe(dec.bdd_ident_associe("t")), "t");
  // The constant 1 is no declared variable, so the reverse lookup finds no index.
  EXPECT_EQ(dec.ident_associe(dec.manager_associe()->Bdd_one()), -1);
}

TEST(AutomDecLayout, SetsAreDeclaredInByteOrder)
{
  names states, next;
  // A set orders its strings by byte value, so "B" sorts before "a" and "b": the inputs sit at 0
  // to 2 and the output z follows at 3.
  std::set<std::string> in{"b", "a", "B"}, out{"z"}, loc;
  b_autom_dec dec(states, next, in, out, loc);
  released guard{dec};
  ASSERT_NE(dec.inputs, nullptr);
  EXPECT_EQ(dec.inputs[0], "B");
  EXPECT_EQ(dec.inputs[1], "a");
  EXPECT_EQ(dec.inputs[2], "b");
  EXPECT_EQ(dec.ident_associe("B"), 0);
  EXPECT_EQ(dec.ident_associe("b"), 2);
  EXPECT_EQ(dec.ident_associe("z"), 3);
  // An empty group leaves its array null, not allocated with size zero.
  EXPECT_EQ(dec.state_vars, nullptr);
  EXPECT_EQ(dec.locals, nullptr);
}

TEST(AutomDecLayout, EmptyDeclarationHasNoArrayAndNoVariable)
{
  names states, next, in, out, loc;
  b_autom_dec dec(states, next, in, out, loc);
  released guard{dec};
  EXPECT_EQ(dec.state_vars, nullptr);
  EXPECT_EQ(dec.next_state_vars, nullptr);
  EXPECT_EQ(dec.inputs, nullptr);
  EXPECT_EQ(dec.outputs, nullptr);
  EXPECT_EQ(dec.locals, nullptr);
  EXPECT_EQ(dec.manager_associe()->var_number, 0);
  EXPECT_EQ(dec.wood_associee()->exp_number(), 0);
  bdd absent = dec.bdd_ident_associe("x");
  // An undeclared name still yields a live handle, which is the constant 0.
  EXPECT_NE(absent.node(), nullptr);
  EXPECT_TRUE(dec.manager_associe()->Bdd_is_tautology(absent, 0));
}

// A repeated name takes the index of its first place; the counts keep the
// lengths of the given lists.
TEST(AutomDecLayout, RepeatedNamesShiftLaterIndices)
{
  {
    // q is both the state and the first output: z, the fifth name, lands at 3, giving only 4
    // variables, yet nb_outputs still counts 2.
    names states{"q"}, next{"d"}, in{"x"}, out{"q", "z"}, loc;
    b_autom_dec dec(states, next, in, out, loc);
    released guard{dec};
    EXPECT_EQ(dec.ident_associe("q"), 0);
    EXPECT_EQ(dec.ident_associe("d"), 1);
    EXPECT_EQ(dec.ident_associe("x"), 2);
    EXPECT_EQ(dec.ident_associe("z"), 3);
    EXPECT_EQ(dec.nb_outputs, 2);
    EXPECT_EQ(dec.manager_associe()->var_number, 4);
  }
  {
    // a is listed twice, so b takes 1 and o takes 2, while nb_inputs keeps the list length 3.
    names states, next, in{"a", "a", "b"}, out{"o"}, loc;
    b_autom_dec dec(states, next, in, out, loc);
    released guard{dec};
    EXPECT_EQ(dec.nb_inputs, 3);
    EXPECT_EQ(dec.ident_associe("b"), 1);
    EXPECT_EQ(dec.ident_associe("o"), 2);
  }
}

// The three overlaps of a BLIF circuit: an input written straight into a
// latch, a latch fed by another latch's output, a latch output listed among
// the outputs. Each name keeps the index of its first group.
TEST(AutomDecLayout, BlifOverlapsKeepTheFirstIndex)
{
  struct overlap_case {
    const char* what;
    names states, next, in, out;
    std::vector<std::pair<const char*, int>> indices;
    int variables;
  };
  const overlap_case cases[] = {
      {"input into a latch",
       {"q0", "q1"},
       {"in", "d1"},
       {"a", "in"},
       {"o"},
       {{"q0", 0}, {"q1", 1}, {"in", 2}, {"d1", 3}, {"a", 4}, {"o", 5}},
       6},
      {"latch chain",
       {"q0", "q1"},
       {"d0", "q0"},
       {"a"},
       {"o"},
       {{"q0", 0}, {"q1", 1}, {"d0", 2}, {"a", 3}, {"o", 4}},
       5},
      {"latch output as output",
       {"q"},
       {"d"},
       {"x"},
       {"q", "z"},
       {{"q", 0}, {"d", 1}, {"x", 2}, {"z", 3}},
       4},
  };
  for (const overlap_case& c : cases) {
    names states = c.states, next = c.next, in = c.in, out = c.out, loc;
    b_autom_dec dec(states, next, in, out, loc);
    released guard{dec};
    for (const auto& name_index : c.indices)
      EXPECT_EQ(dec.ident_associe(name_index.first), name_index.second)
          << c.what << ": " << name_index.first;
    EXPECT_EQ(dec.manager_associe()->var_number, c.variables) << c.what;
    EXPECT_EQ(dec.nb_state_vars, static_cast<int>(c.states.size())) << c.what;
    EXPECT_EQ(dec.nb_inputs, static_cast<int>(c.in.size())) << c.what;
    EXPECT_EQ(dec.nb_outputs, static_cast<int>(c.out.size())) << c.what;
    // The next-state array keeps each name as given, even one that is also an input or a state.
    int j = 0;
    for (const std::string& name : c.next) EXPECT_EQ(dec.next_state_vars[j++], name) << c.what;
  }
}

TEST(AutomDecLayout, AddIdentAppendsOnlyNewNames)
{
  names states{"q"}, next{"d"}, in{"a"}, out{"o"}, loc{"t"};
  b_autom_dec dec(states, next, in, out, loc);
  released guard{dec};
  // a and t are already declared, so these calls add nothing; n1 is new, joins the locals and
  // takes the next free index, 5.
  dec.add_ident("a");
  dec.add_ident("t");
  EXPECT_EQ(dec.nb_locals, 1);
  EXPECT_EQ(dec.manager_associe()->var_number, 5);
  dec.add_ident("n1");
  EXPECT_EQ(dec.nb_locals, 2);
  EXPECT_EQ(dec.locals[0], "t");
  EXPECT_EQ(dec.locals[1], "n1");
  EXPECT_EQ(dec.ident_associe("n1"), 5);
  EXPECT_EQ(dec.manager_associe()->var_number, 6);
}

// Two state variables but one next-state variable: the constructor ends the process, so this runs
// only inside a death test.
void declare_from_lists()
{
  names states{"q0", "q1"}, next{"d0"}, in, out, loc;
  b_autom_dec dec(states, next, in, out, loc);
}

void declare_from_sets()
{
  names states{"q0", "q1"}, next{"d0"};
  std::set<std::string> in, out, loc;
  b_autom_dec dec(states, next, in, out, loc);
}

TEST(AutomDecDeathTest, NextStateListOfAnotherLengthEndsTheProgram)
{
  // The message names the refusing constructor, lists or sets; the parentheses are escaped because
  // the text is a regex.
  EXPECT_EXIT(declare_from_lists(), testing::ExitedWithCode(1),
              "Parameters error in b_autom_dec::b_autom_dec\\(lists\\)");
  EXPECT_EXIT(declare_from_sets(), testing::ExitedWithCode(1),
              "Parameters error in b_autom_dec::b_autom_dec\\(sets\\)");
}

}  // namespace
