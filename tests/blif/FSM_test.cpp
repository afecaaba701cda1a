// Explicit automaton model: inputs, transitions, decision-tree items, the
// per-state decision trees and the list printers over inputs and transitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bdd/bddpp.h"
#include "blif/FSM.h"
#include "blif/FSM_input.h"
#include "blif/bin_tree.h"
#include "util/list_templates.h"

namespace {

// Renders a value through its stream operator, so each printer here is checked by the exact text
// it writes. Because the value comes in by const reference, the const overload of a list printer
// is the one used here; the input list test calls the other overload directly.
template <class T>
std::string text_of(const T& value)
{
  std::ostringstream os;
  os << value;
  return os.str();
}

// Pre-order text of the subtree under the cursor: the item, then
// [right] [left] for an inner node. Walks the way the writers do.
std::string walk(BTree<FSM_dec_node>& tree)
{
  std::string out = text_of(tree.item_value());
  // A negative test variable marks a leaf (a default item prints -1 first), so the recursion stops
  // there. Inner items carry the index, 0 or more, of the variable they test.
  if (tree.item_value().get_test_variable() < 0) return out;
  // Right is visited before left, matching the bracket order of the expected texts. For a to 2 and
  // not a to 3, the right son is the branch where a holds: (0, 0, )[(-1, 2, o)][(-1, 3, 0)].
  tree.right_soon();
  out += "[" + walk(tree) + "]";
  // Each descent is paired with father(), so the cursor ends on the node it started from; tree_of
  // relies on this when it checks that the root has no father.
  tree.father();
  tree.left_soon();
  out += "[" + walk(tree) + "]";
  tree.father();
  return out;
}

// A manager with the variables a, b, c, o, p at the indices 0 to 4.
class Signals : public ::testing::Test {
 protected:
  // The variables are made in this order so that their indices are 0 to 4. The expected tree texts
  // print these indices as test variables: a tests as 0 and c as 2.
  Signals() : m(new bddpp_manager())
  {
    a = m->New_var_last("a");
    b = m->New_var_last("b");
    c = m->New_var_last("c");
    o = m->New_var_last("o");
    p = m->New_var_last("p");
  }
  ~Signals() override
  {
    // The handles are emptied before the manager is deleted, so none of them is released after its
    // manager is gone.
    a = b = c = o = p = bdd();
    delete m;
  }
  // Short wrappers keep the functions in the tables below readable. Each one forwards its handles
  // to the fixture's manager.
  bdd n(bdd f) { return m->Bdd_not(f); }
  bdd And(bdd f, bdd g) { return m->Bdd_and(f, g); }
  bdd Or(bdd f, bdd g) { return m->Bdd_or(f, g); }
  bdd one() { return m->Bdd_one(); }
  bdd zero() { return m->Bdd_zero(); }

  // Made in the constructor and deleted in the destructor of the fixture.
  bddpp_manager* m;
  bdd a, b, c, o, p;
};

// ---- FSM_input ---------------------------------------------------------------------

TEST(FSMInput, PrintsTypeWordAndName)
{
  struct print_case {
    FSM_type_input type;
    const char* name;
    const char* text;
  };
  // Type values outside the named ones, 7 and -1 here, print an empty type word but keep the name.
  const print_case cases[] = {
      {FSM_type_undefined, "x", "(undefined,x)"},    {FSM_type_pure, "a", "(pure,a)"},
      {FSM_type_bool, "b_1", "(bool,b_1)"},          {FSM_type_integer, "n", "(integer,n)"},
      {static_cast<FSM_type_input>(7), "a", "(,a)"}, {static_cast<FSM_type_input>(-1), "a", "(,a)"},
  };
  for (const print_case& c : cases) EXPECT_EQ(text_of(FSM_input(c.type, c.name)), c.text) << c.text;
  // A default input is undefined and has an empty name.
  EXPECT_EQ(text_of(FSM_input()), "(undefined,)");
}

TEST(FSMInput, EqualityNeedsTypeAndName)
{
  EXPECT_TRUE(FSM_input(FSM_type_pure, "a") == FSM_input(FSM_type_pure, "a"));
  // Equality needs both the type and the exact name; case and a trailing space each make inputs
  // differ.
  EXPECT_TRUE(FSM_input(FSM_type_pure, "a") != FSM_input(FSM_type_bool, "a"));
  EXPECT_TRUE(FSM_input(FSM_type_pure, "a") != FSM_input(FSM_type_pure, "A"));
  EXPECT_TRUE(FSM_input(FSM_type_pure, "a") != FSM_input(FSM_type_pure, "a "));
  FSM_input copy;
  // Assignment from a temporary carries both the type and the name.
  copy = FSM_input(FSM_type_integer, "n");
  EXPECT_EQ(copy.my_type(), FSM_type_integer);
  EXPECT_EQ(copy.my_name(), "n");
}

TEST(FSMInput, ListPrinterUsesListNotation)
{
  std::list<FSM_input> inputs;
  // An empty list prints as (); elements are written in list order, separated by a comma and a
  // space.
  EXPECT_EQ(text_of(inputs), "()");
  inputs.push_back(FSM_input(FSM_type_pure, "a"));
  EXPECT_EQ(text_of(inputs), "((pure,a))");
  inputs.push_back(FSM_input(FSM_type_bool, "b"));
  inputs.push_back(FSM_input(static_cast<FSM_type_input>(9), "c"));
  EXPECT_EQ(text_of(inputs), "((pure,a), (bool,b), (,c))");
  std::ostringstream os;
  os << inputs;  // the non-const overload
  EXPECT_EQ(os.str(), "((pure,a), (bool,b), (,c))");
}

TEST(FSMInput, ConvertedArrayKeepsListOrder)
{
  const std::list<FSM_input> inputs = {FSM_input(FSM_type_pure, "a"),
                                       FSM_input(FSM_type_bool, "b")};
  // The array comes from new[] and keeps the list order; the caller frees it with delete[].
  FSM_input* array = array_convert(inputs);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array[0], FSM_input(FSM_type_pure, "a"));
  EXPECT_EQ(array[1], FSM_input(FSM_type_bool, "b"));
  delete[] array;
}

// ---- FSM_transition -----------------------------------------------------------------

TEST_F(Signals, TransitionPrintsSopTextOfItsManager)
{
  // A transition prints as (pre,post,condition,actions), with each function written by its manager
  // as a sum of products: . for and, + for or and ! for not.
  EXPECT_EQ(text_of(FSM_transition(m, 1, 2, And(a, n(b)), And(o, p))), "(1,2,a.!b,o.p)");
  // The xor prints as two products, and the constant zero prints as 0.
  EXPECT_EQ(text_of(FSM_transition(m, 3, 0, Or(And(a, n(b)), And(n(a), b)), zero())),
            "(3,0,a.!b+!a.b,0)");
  // The constant one prints as 1.
  EXPECT_EQ(text_of(FSM_transition(m, 2, 1, one(), o)), "(2,1,1,o)");
  // Without a manager nothing stands between the commas.
  EXPECT_EQ(text_of(FSM_transition(nullptr, 1, 2, a, o)), "(1,2,,)");
  // A default transition has both states at 0 and no manager.
  EXPECT_EQ(text_of(FSM_transition()), "(0,0,,)");
}

TEST_F(Signals, TransitionWithoutManagerCarriesNoFunction)
{
  // Given no manager, the transition keeps no function, even though a and o are passed.
  FSM_transition t(nullptr, 4, 5, a, o);
  EXPECT_EQ(t.get_pre_state(), 4);
  EXPECT_EQ(t.get_post_state(), 5);
  EXPECT_EQ(t.get_expression_trans().node(), nullptr);
  EXPECT_EQ(t.get_actions().node(), nullptr);
  // With no actions function the list of action positions is empty, even with a count of 1 and a
  // null name array.
  EXPECT_TRUE(t.get_ident_actions_list(1, nullptr).empty());

  // A managed transition assigned from a managerless one loses its functions.
  FSM_transition u(m, 1, 1, a, o);
  // Assignment replaces the manager as well as the states and the functions.
  u = t;
  EXPECT_EQ(u.get_manager(), nullptr);
  EXPECT_EQ(u.get_expression_trans().node(), nullptr);
  EXPECT_EQ(u.get_actions().node(), nullptr);
  EXPECT_EQ(u.get_pre_state(), 4);
}

TEST_F(Signals, TransitionWithEmptyHandleKeepsItEmpty)
{
  // An empty condition handle stays empty beside a managed actions function, and a copy keeps both
  // as they are.
  FSM_transition t(m, 1, 2, bdd(), o);
  EXPECT_EQ(t.get_expression_trans().node(), nullptr);
  EXPECT_EQ(t.get_actions(), o);
  FSM_transition copy(t);
  EXPECT_EQ(copy.get_expression_trans().node(), nullptr);
  EXPECT_EQ(copy.get_actions(), o);
  // An unset condition prints as nothing rather than ending the program.
  EXPECT_EQ(text_of(t), "(1,2,,o)");
}

TEST_F(Signals, TransitionCopiesShareFunctions)
{
  // Copy construction and assignment into a default transition are checked alike in the loop
  // below.
  FSM_transition t(m, 1, 2, And(a, b), And(o, p));
  FSM_transition copy(t);
  FSM_transition assigned;
  assigned = t;
  for (const FSM_transition* x : {&copy, &assigned}) {
    EXPECT_EQ(x->get_manager(), m);
    EXPECT_EQ(x->get_pre_state(), 1);
    EXPECT_EQ(x->get_post_state(), 2);
    EXPECT_EQ(x->get_expression_trans(), And(a, b));
    EXPECT_EQ(x->get_actions(), And(o, p));
  }
}

TEST_F(Signals, TransitionEquality)
{
  // A second manager with variables of the same names, used to show that equality also needs the
  // same manager.
  bddpp_manager other;
  bdd other_a = other.New_var_last("a");
  bdd other_o = other.New_var_last("o");

  FSM_transition t(m, 1, 2, And(a, b), o);
  // And(b, a) is the same function as And(a, b), so the transitions are equal. The following lines
  // show that the states, the condition, the actions and the manager can each break equality.
  EXPECT_TRUE(t == FSM_transition(m, 1, 2, And(b, a), o));
  EXPECT_TRUE(t != FSM_transition(m, 1, 3, And(a, b), o));
  EXPECT_TRUE(t != FSM_transition(m, 2, 2, And(a, b), o));
  EXPECT_TRUE(t != FSM_transition(m, 1, 2, a, o));
  EXPECT_TRUE(t != FSM_transition(m, 1, 2, And(a, b), p));
  EXPECT_TRUE(t != FSM_transition(nullptr, 1, 2, And(a, b), o));
  // Managerless transitions hold no functions, so only their states are compared: a against b and
  // o against p make no difference.
  EXPECT_TRUE(FSM_transition(nullptr, 1, 2, a, o) == FSM_transition(nullptr, 1, 2, b, p));
  EXPECT_TRUE(FSM_transition(nullptr, 1, 2) != FSM_transition(nullptr, 2, 1));
  // Same names, same shape, another manager.
  EXPECT_TRUE(FSM_transition(m, 1, 2, a, o) != FSM_transition(&other, 1, 2, other_a, other_o));
  // The handles into other are released here, ahead of the manager.
  other_a = other_o = bdd();
}

TEST_F(Signals, IdentActionsListsTheSetOutputsInPositionOrder)
{
  // Outputs are matched to positions in this array by name: p is at 0 and o at 2. The actions o.p
  // set neither x_unknown nor a.
  std::string names[] = {"p", "x_unknown", "o", "a"};
  FSM_transition t(m, 1, 2, one(), And(o, p));
  // The result lists, in position order, the positions of the names the actions cube sets: p at 0
  // and o at 2 give {0, 2}. With a count of 1 only position 0 is searched, so the result is {0}.
  EXPECT_EQ(t.get_ident_actions_list(4, names), (std::list<long>{0, 2}));
  EXPECT_EQ(t.get_ident_actions_list(1, names), (std::list<long>{0}));
  // A zero actions function sets no output.
  EXPECT_TRUE(FSM_transition(m, 1, 2, one(), zero()).get_ident_actions_list(4, names).empty());
}

TEST_F(Signals, TransitionListPrinterAndConvertedArray)
{
  std::list<FSM_transition> list;
  list.push_back(FSM_transition(m, 1, 2, a, o));
  list.push_back(FSM_transition(m, 2, 1, n(a), zero()));
  list.push_back(FSM_transition());
  // The list printer joins each transition's own text; the default element prints with both
  // functions empty.
  EXPECT_EQ(text_of(list), "((1,2,a,o), (2,1,!a,0), (0,0,,))");

  const std::list<FSM_transition>& const_list = list;
  // The const-list overload is used. The copies keep their manager, so array[0] equals the listed
  // transition, while array[2] has no manager.
  FSM_transition* array = array_convert(const_list);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array[0], FSM_transition(m, 1, 2, a, o));
  EXPECT_EQ(array[1].get_expression_trans(), n(a));
  EXPECT_EQ(array[2].get_manager(), nullptr);
  delete[] array;

  // Default elements: no manager, states 0, empty functions.
  FSM_transition* blank = new FSM_transition[2];
  EXPECT_EQ(text_of(blank[1]), "(0,0,,)");
  EXPECT_EQ(blank[1].get_expression_trans().node(), nullptr);
  delete[] blank;
}

// ---- FSM_dec_node -------------------------------------------------------------------

TEST_F(Signals, DecisionNodeTextAndAssignment)
{
  // A decision item prints as (test variable, next state, actions). The default item has test
  // variable -1, state 0 and no actions.
  EXPECT_EQ(text_of(FSM_dec_node()), "(-1, 0, )");
  // An inner item testing variable 2 has no actions to print.
  EXPECT_EQ(text_of(FSM_dec_node(m, 2, 0)), "(2, 0, )");
  EXPECT_EQ(text_of(FSM_dec_node(m, -1, 2, o)), "(-1, 2, o)");
  EXPECT_EQ(text_of(FSM_dec_node(m, -1, 3, And(o, p))), "(-1, 3, o.p)");
  // Without a manager the actions text is empty, even when o is given.
  EXPECT_EQ(text_of(FSM_dec_node(nullptr, -1, 3, o)), "(-1, 3, )");

  FSM_dec_node target;
  // Assignment copies the manager, the next state and the actions; assigning a default item
  // afterwards clears the actions.
  target = FSM_dec_node(m, -1, 2, o);
  EXPECT_EQ(target.get_actions(), o);
  EXPECT_EQ(target.get_next_state(), 2);
  EXPECT_EQ(target.get_manager(), m);
  target = FSM_dec_node();
  EXPECT_FALSE(target.has_actions());
  EXPECT_EQ(target.get_actions().node(), nullptr);
}

// ---- BTree --------------------------------------------------------------------------

TEST(BTree, LinkingAndNavigation)
{
  // The root tests variable 0, and the sons are leaves going to states 1 and 2.
  BTree<FSM_dec_node> root(FSM_dec_node(nullptr, 0, 0));
  BTree<FSM_dec_node>* right = new BTree<FSM_dec_node>(FSM_dec_node(nullptr, -1, 1));
  BTree<FSM_dec_node>* left = new BTree<FSM_dec_node>(FSM_dec_node(nullptr, -1, 2));
  // Linking moves the son trees' nodes into root and leaves the sources empty.
  root.link_right(*right);
  root.link_left(*left);
  EXPECT_TRUE(right->empty());  // the nodes now belong to root
  // Deleting the emptied source trees leaves the nodes that root now holds in place, as the
  // navigation below shows.
  delete right;
  delete left;

  EXPECT_TRUE(root.have_right_soon());
  EXPECT_TRUE(root.have_left_soon());
  EXPECT_FALSE(root.have_father());
  // The tree object is itself the cursor: right_soon and left_soon move it down, and father moves
  // it back up.
  root.right_soon();
  EXPECT_EQ(root.item_value().get_next_state(), 1);
  root.father();
  root.left_soon();
  EXPECT_EQ(root.item_value().get_next_state(), 2);
  root.father();
  EXPECT_EQ(root.item_value().get_test_variable(), 0);
}

TEST(BTree, RefusedMovesAndLinksLeaveTheTreeAsItWas)
{
  BTree<FSM_dec_node> tree(FSM_dec_node(nullptr, 0, 0));
  BTree<FSM_dec_node> leaf(FSM_dec_node(nullptr, -1, 1));
  BTree<FSM_dec_node> second(FSM_dec_node(nullptr, -1, 2));

  // Moves with nowhere to go print a message on stderr, and the cursor stays on the root, as the
  // check after them confirms.
  testing::internal::CaptureStderr();
  tree.right_soon();
  tree.left_soon();
  tree.father();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "in BTree<T>::right_soon(): no right soon !\n"
            "in BTree<T>::left_soon(): no left soon !\n"
            "in BTree<T>::father(): no father !\n");
  EXPECT_EQ(tree.item_value().get_test_variable(), 0);

  // The first link succeeds and empties leaf. The second meets the right son already there, so
  // second is refused and keeps its node.
  tree.link_right(leaf);
  testing::internal::CaptureStderr();
  tree.link_right(second);
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "in BTree_node<T>::link_right():\n   right soon already exist !\n");
  EXPECT_FALSE(second.empty());

  // An empty tree links nothing and reports it.
  testing::internal::CaptureStderr();
  // leaf was emptied by the link above, so it has no node to hang a son on and reports this.
  leaf.link_left(second);
  second.link_left(leaf);  // an empty source: no son, no message
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "in BTree<T>::link_left(): empty tree !\n");
  EXPECT_FALSE(second.have_left_soon());
}

TEST(BTree, NodeWithAFatherIsNotLinkedTwice)
{
  BTree_node<int> first(1);
  BTree_node<int> second(2);
  BTree_node<int>* child = new BTree_node<int>(3);
  // Once child has first as its father, both link calls from second are refused, and second keeps
  // null sons.
  first.link_left(*child);
  testing::internal::CaptureStderr();
  second.link_left(*child);
  second.link_right(*child);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "in BTree_node<T>::link_left():\n   futur left soon has already father !\n"
            "in BTree_node<T>::link_right():\n   futur right soon has already father !\n");
  EXPECT_EQ(second.left, nullptr);
  EXPECT_EQ(second.right, nullptr);
  EXPECT_EQ(child->father, &first);
}

TEST(BTreeDeathTest, ItemOfAnEmptyTreeEndsTheProgram)
{
  BTree<FSM_dec_node> tree(FSM_dec_node(nullptr, 0, 0));
  BTree<FSM_dec_node> leaf(FSM_dec_node(nullptr, -1, 1));
  // Linking empties leaf, so reading its item prints the message and exits with code 1. The death
  // test checks this in a child process.
  tree.link_right(leaf);
  EXPECT_EXIT(leaf.item_value(), ::testing::ExitedWithCode(1),
              "in BTree<T>::item_value\\(\\): empty tree !");
}

// ---- Decision trees ---------------------------------------------------------------

class DecisionTrees : public Signals {
 protected:
  // The tree of state 1 of an automaton whose transitions all leave state 1.
  std::string tree_of(const std::list<FSM_transition>& transitions)
  {
    // Initial state 1, final state 0, no inputs, and outputs o and p. The tree of state 1 is built
    // from the given transitions.
    FSM fsm(m, "t", 1, 0, {}, {"o", "p"}, transitions);
    BTree<FSM_dec_node>* tree = fsm.get_decision_tree_state(1);
    std::string text = walk(*tree);
    // The walk leaves the cursor at the root.
    EXPECT_FALSE(tree->have_father());
    return text;
  }
};

TEST_F(DecisionTrees, ShapesFollowCountsThenIndex)
{
  struct tree_case {
    const char* what;
    std::list<FSM_transition> transitions;
    const char* tree;
  };
  // Each case lists the transitions leaving state 1 and the expected pre-order text. The variable
  // read by the most conditions is tested first, and a branch stops testing once a single outcome
  // remains.
  const tree_case cases[] = {
      {"condition 1", {FSM_transition(m, 1, 2, one(), o)}, "(-1, 2, o)"},
      {"a and not a",
       {FSM_transition(m, 1, 2, a, o), FSM_transition(m, 1, 3, n(a), zero())},
       "(0, 0, )[(-1, 2, o)][(-1, 3, 0)]"},
      // Counts a 3, b 2: b is skipped where the remaining condition ignores it.
      {"a.b, a.!b, !a",
       {FSM_transition(m, 1, 2, And(a, b), o), FSM_transition(m, 1, 3, And(a, n(b)), p),
        FSM_transition(m, 1, 4, n(a), zero())},
       "(0, 0, )[(1, 0, )[(-1, 2, o)][(-1, 3, p)]][(-1, 4, 0)]"},
      // Equal counts: the lower index first, whatever the order of the conditions.
      {"four minterms",
       {FSM_transition(m, 1, 2, And(n(b), n(a)), o), FSM_transition(m, 1, 3, And(b, n(a)), p),
        FSM_transition(m, 1, 4, And(n(b), a), zero()), FSM_transition(m, 1, 5, And(a, b), o)},
       "(0, 0, )[(1, 0, )[(-1, 5, o)][(-1, 4, 0)]][(1, 0, )[(-1, 3, p)][(-1, 2, o)]]"},
      // A higher count beats a lower index.
      {"c.a, c.!a, !c",
       {FSM_transition(m, 1, 2, And(c, a), o), FSM_transition(m, 1, 3, And(c, n(a)), p),
        FSM_transition(m, 1, 4, n(c), zero())},
       "(2, 0, )[(0, 0, )[(-1, 2, o)][(-1, 3, p)]][(-1, 4, 0)]"},
      // Non-cube covers: a xor b and its complement.
      {"xor",
       {FSM_transition(m, 1, 2, Or(And(a, n(b)), And(n(a), b)), And(o, p)),
        FSM_transition(m, 1, 1, Or(And(a, b), And(n(a), n(b))), zero())},
       "(0, 0, )[(1, 0, )[(-1, 1, 0)][(-1, 2, o.p)]][(1, 0, )[(-1, 2, o.p)][(-1, 1, 0)]]"},
      // Conditions that do not cover: the uncovered leaf goes to 0 with no cube.
      {"a alone", {FSM_transition(m, 1, 2, a, o)}, "(0, 0, )[(-1, 2, o)][(-1, 0, )]"},
  };
  // In four minterms, a (index 0) ties with b and so comes first. Taking the right branches, a
  // true then b true, reaches a.b, the transition to 5 with o.
  for (const tree_case& t : cases) EXPECT_EQ(tree_of(t.transitions), t.tree) << t.what;
}

TEST_F(DecisionTrees, OverlappingConditionsReportAndTheLastWins)
{
  testing::internal::CaptureStderr();
  std::string tree =
      tree_of({FSM_transition(m, 1, 2, a, o), FSM_transition(m, 1, 3, And(a, b), p)});
  std::string err = testing::internal::GetCapturedStderr();
  // Where a and b both hold, both conditions are true and the later transition, to 3, takes the
  // leaf. Where only a holds, the leaf goes to 2. Where a fails, nothing holds, so the leaf goes
  // to 0.
  EXPECT_EQ(tree, "(0, 0, )[(1, 0, )[(-1, 3, p)][(-1, 2, o)]][(-1, 0, )]");
  // The report is compared verbatim: it names the later transition first, then the earlier one.
  EXPECT_EQ(err,
            "ERREUR DANS 'decision_tree_construction:\n"
            "   BDDS NON DISJONCTIFS !\n"
            "transition (1,3) vis a vis de la transition (1,2)\n"
            "\n");
}

TEST_F(DecisionTrees, ThreeOverlapsNameTheMostRecentFind)
{
  testing::internal::CaptureStderr();
  std::string tree = tree_of({FSM_transition(m, 1, 2, one(), o), FSM_transition(m, 1, 3, one(), p),
                              FSM_transition(m, 1, 4, one(), zero())});
  std::string err = testing::internal::GetCapturedStderr();
  // All three conditions are 1, so the tree is a single leaf for the last transition. Each overlap
  // found names the newer transition against the one before it.
  EXPECT_EQ(tree, "(-1, 4, 0)");
  EXPECT_NE(err.find("transition (1,3) vis a vis de la transition (1,2)\n"), std::string::npos);
  EXPECT_NE(err.find("transition (1,4) vis a vis de la transition (1,3)\n"), std::string::npos);
}

TEST_F(DecisionTrees, UnsetConditionNeverHoldsAndIsNotReported)
{
  testing::internal::CaptureStderr();
  std::string tree = tree_of({FSM_transition(m, 1, 2, bdd(), o), FSM_transition(m, 1, 3, a, p)});
  std::string err = testing::internal::GetCapturedStderr();
  // The unset condition counts as false: the tree tests only a, and no report is written.
  EXPECT_EQ(tree, "(0, 0, )[(-1, 3, p)][(-1, 0, )]");
  EXPECT_EQ(err, "");
}

// Random partitions of the points of seven variables into classes (some
// points left to no class), built as sums of minterms: every way of making
// the tree gives the tree of the restricting walk, under random orders of
// all the variables. Seven variables take the table of points (from the
// conditions' nodes or from their cubes); the same order with 20 variables
// that no condition reads put between them takes the diagram instead.
TEST(DecisionTreeDiagram, SameTreeAsTheRestrictingWalk)
{
  bddpp_manager m;
  const int n = 7;
  const int unread = 20;
  std::vector<bdd> x;
  for (int v = 0; v < n; ++v) x.push_back(m.New_var_last("x" + std::to_string(v)));
  bdd out = m.New_var_last("out");
  for (int v = 0; v < unread; ++v) m.New_var_last("u" + std::to_string(v));
  // These two asserts fix which path decision_tree_by_diagram takes for each order: the table
  // applies for seven variables with 1, but not for 27 variables with 1000.
  ASSERT_TRUE(decision_tree_table_applies(n, 1));
  ASSERT_FALSE(decision_tree_table_applies(n + unread, 1000));
  // One cube store serves every round; bound() is called each round before new cubes are taken
  // from it.
  FSM_condition_cubes store(&m);
  // A fixed seed makes the rounds the same on every run.
  std::mt19937 random(17);
  for (int round = 0; round < 60; ++round) {
    const int classes = 1 + static_cast<int>(random() % 9);
    std::vector<bdd> conditions(static_cast<std::size_t>(classes), m.Bdd_zero());
    for (int point = 0; point < (1 << n); ++point) {
      // When round % 3 is 1 or 2, k can reach classes and the point is left out of every class;
      // when it is 0, every point gets a class. For example, with classes 3 in round 5, k runs
      // over 0 to 4, and a draw of 3 or 4 skips the point.
      const int k = static_cast<int>(random() % static_cast<unsigned>(classes + (round % 3)));
      if (k >= classes) continue;  // no class here
      bdd minterm = m.Bdd_one();
      // Bit v of point chooses x[v] or its complement, so point 5 (binary 101) starts x0.!x1.x2
      // and complements every higher variable.
      for (int v = 0; v < n; ++v)
        minterm = m.Bdd_and(minterm, (point >> v) & 1 ? x[v] : m.Bdd_not(x[v]));
      conditions[k] = m.Bdd_or(conditions[k], minterm);
    }
    // now and then whole classes on few variables, so that the tree skips
    if (round % 4 == 0) {
      // Three disjoint classes cover all points and read only x2 and x5. x2 is read by all three,
      // so it is tested first, and the !x2 branch does not test x5.
      conditions = {m.Bdd_and(x[2], x[5]), m.Bdd_and(x[2], m.Bdd_not(x[5])), m.Bdd_not(x[2])};
      std::shuffle(conditions.begin(), conditions.end(), random);
    }
    const int count = static_cast<int>(conditions.size());
    std::vector<int> targets(static_cast<std::size_t>(count));
    std::vector<bdd> actions(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
      // Targets are k + 1, so no class leads to state 0, which is where uncovered points go.
      targets[k] = k + 1;
      actions[k] = k % 2 ? out : m.Bdd_zero();
    }
    store.bound();
    std::vector<FSM_condition_cubes::cubes> cubes(static_cast<std::size_t>(count));
    // Each condition must get its cubes from the store; these cube arrays then serve all three
    // orders of the round.
    for (int k = 0; k < count; ++k) ASSERT_TRUE(store.of(conditions[k], cubes[k]));
    std::vector<long> all(n);
    for (int v = 0; v < n; ++v) all[v] = v;
    for (int shuffle = 0; shuffle < 3; ++shuffle) {
      std::shuffle(all.begin(), all.end(), random);
      std::list<long> order(all.begin(), all.end());
      std::list<long> padded;
      for (int v = 0; v < n; ++v) {
        padded.push_back(all[v]);
        // u runs v, v + 7, v + 14 while below 20, so each unread index from 8 to 27 appears
        // exactly once. After all[0] come 8, 15 and 22; after all[6] come only 14 and 21.
        for (int u = v; u < unread; u += n) padded.push_back(n + 1 + u);
      }
      // The restricting walk gives the reference tree. Its text is kept, and the tree is freed
      // before the other ways build theirs.
      BTree<FSM_dec_node>* by_walk = decision_tree_by_restrictions(
          1, order, &m, count, conditions.data(), targets.data(), actions.data());
      const std::string expected = walk(*by_walk);
      delete by_walk;
      struct way {
        const char* name;
        BTree<FSM_dec_node>* tree;
      };
      // The cubes way takes the order as a vector, along with the stored cubes, instead of the
      // condition handles.
      const way ways[] = {
          {"table", decision_tree_by_diagram(order, &m, count, conditions.data(), targets.data(),
                                             actions.data())},
          {"diagram", decision_tree_by_diagram(padded, &m, count, conditions.data(),
                                               targets.data(), actions.data())},
          {"cubes", decision_tree_by_cubes(all, &m, count, store, cubes.data(), targets.data(),
                                           actions.data())},
      };
      for (const way& w : ways) {
        // The classes are disjoint and every variable they read is in the order, so each way is
        // expected to make a tree.
        ASSERT_NE(w.tree, nullptr) << w.name << " round " << round;
        EXPECT_EQ(walk(*w.tree), expected) << w.name << " round " << round;
        delete w.tree;
      }
    }
  }
}

TEST_F(Signals, DiagramLeavesOverlapsAndForeignVariablesToTheWalk)
{
  std::vector<int> targets{2, 3};
  std::vector<bdd> actions{o, p};
  // overlapping conditions: nothing made, nothing reported
  std::vector<bdd> overlapping{a, And(a, b)};
  testing::internal::CaptureStderr();
  // a and a.b overlap. The diagram returns null without writing to stderr, which leaves the report
  // to the walk.
  EXPECT_EQ(
      decision_tree_by_diagram({0, 1}, m, 2, overlapping.data(), targets.data(), actions.data()),
      nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // a condition on a variable the order leaves out
  std::vector<bdd> outside{And(a, c), n(And(a, c))};
  // And(a, c) reads c, at index 2, which the order {0} leaves out, so the diagram returns null.
  EXPECT_EQ(decision_tree_by_diagram({0}, m, 2, outside.data(), targets.data(), actions.data()),
            nullptr);
  // the construction then takes the walk, which tests only the order
  BTree<FSM_dec_node>* tree =
      decision_tree_construction(1, {0}, m, 2, 5, outside.data(), targets.data(), actions.data());
  // The walk tests only a. Where a holds, the restrictions c and !c are neither of them 1, so the
  // leaf goes to 0. Where a fails, the second condition becomes 1, which gives 3 and p.
  EXPECT_EQ(walk(*tree), "(0, 0, )[(-1, 0, )][(-1, 3, p)]");
  delete tree;
}

// Made on demand, from transitions taken over: the same trees and texts as
// an automaton that makes them all at once from a copy.
TEST_F(Signals, TreesOnDemandGiveTheSameAutomaton)
{
  std::list<FSM_transition> transitions{
      FSM_transition(m, 1, 2, And(a, b), o), FSM_transition(m, 1, 3, And(a, n(b)), p),
      FSM_transition(m, 1, 1, n(a), zero()), FSM_transition(m, 2, 1, c, And(o, p)),
      FSM_transition(m, 2, 2, n(c), zero()), FSM_transition(m, 3, 3, one(), o)};
  const std::list<FSM_input> inputs{FSM_input(FSM_type_pure, "a"), FSM_input(FSM_type_pure, "b"),
                                    FSM_input(FSM_type_pure, "c")};
  FSM all(m, "t", 1, 0, inputs, {"o", "p"}, transitions);
  // The lazy automaton takes its list by move and leaves given empty; all is built from a copy of
  // the same transitions.
  std::list<FSM_transition> given = transitions;
  FSM lazy(m, "t", 1, 0, inputs, {"o", "p"}, std::move(given), FSM_trees::on_demand);
  EXPECT_TRUE(given.empty());
  ASSERT_EQ(lazy.get_transitions_number(), 6);
  ASSERT_EQ(lazy.get_states_number(), 4);
  std::ostringstream oc_all, oc_lazy, doc_all, doc_lazy, vor_all, vor_lazy;
  // The OC5 writer, the stream printer and the ZVL writer must produce the same text for both
  // automata.
  all.OC5_put(oc_all);
  lazy.OC5_put(oc_lazy);
  doc_all << all;
  doc_lazy << lazy;
  all.ZVL_put(vor_all);
  lazy.ZVL_put(vor_lazy);
  EXPECT_EQ(oc_lazy.str(), oc_all.str());
  EXPECT_EQ(doc_lazy.str(), doc_all.str());
  EXPECT_EQ(vor_lazy.str(), vor_all.str());
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(lazy.get_transition(j) == all.get_transition(j), true) << j;
    BTree<FSM_dec_node>* kept = lazy.get_decision_tree_state(j);
    EXPECT_EQ(walk(*kept), walk(*all.get_decision_tree_state(j))) << j;
    EXPECT_EQ(lazy.get_decision_tree_state(j), kept) << "made once, then kept";
  }
}

// ---- FSM ----------------------------------------------------------------------------

TEST_F(Signals, StatesAreCountedFromTheHighestNumberUsed)
{
  // States are numbered up to the highest one used, 5, so there are 6. States with no transitions
  // (0, 2, 3 and 4) each get one leaf to state 0.
  FSM fsm(m, "jump", 1, 0, {FSM_input(FSM_type_pure, "a")}, {"o"},
          {FSM_transition(m, 1, 5, a, o), FSM_transition(m, 1, 1, n(a), zero())});
  EXPECT_EQ(fsm.get_states_number(), 6);
  EXPECT_EQ(fsm.get_initial_state(), 1);
  EXPECT_EQ(fsm.get_final_state(), 0);
  EXPECT_EQ(fsm.get_inputs_number(), 1);
  EXPECT_EQ(fsm.get_actions_number(), 1);
  for (int j : {0, 2, 3, 4, 5}) {
    BTree<FSM_dec_node>* tree = fsm.get_decision_tree_state(j);
    ASSERT_NE(tree, nullptr) << j;
    EXPECT_EQ(walk(*tree), "(-1, 0, )") << j;
  }
  EXPECT_EQ(walk(*fsm.get_decision_tree_state(1)), "(0, 0, )[(-1, 5, o)][(-1, 1, 0)]");
}

TEST_F(Signals, PostStateAloneRaisesTheCount)
{
  // Both the pre state 3 and the post state 7 count toward the number of states; 7 raises it to 8.
  FSM fsm(m, "back", 2, 0, {}, {}, {FSM_transition(m, 3, 7, one(), zero())});
  EXPECT_EQ(fsm.get_states_number(), 8);
  EXPECT_EQ(walk(*fsm.get_decision_tree_state(3)), "(-1, 7, 0)");
}

TEST_F(Signals, OutOfRangeAccessesAnswerNeutralValues)
{
  FSM fsm(m, "cnt", 1, 0, {FSM_input(FSM_type_pure, "a")}, {"o"},
          {FSM_transition(m, 1, 2, a, o), FSM_transition(m, 1, 1, n(a), zero()),
           FSM_transition(m, 2, 1, one(), zero())});
  EXPECT_EQ(fsm.get_input(0), "a");
  EXPECT_EQ(fsm.get_action(0), "o");

  // Out-of-range name indices print an access message and answer "?". With states 0 to 2, asking
  // for the tree of state 3 prints the message and answers the tree of state 0.
  testing::internal::CaptureStderr();
  EXPECT_EQ(fsm.get_input(-1), "?");
  EXPECT_EQ(fsm.get_input(1), "?");
  EXPECT_EQ(fsm.get_action(1), "?");
  EXPECT_EQ(fsm.get_decision_tree_state(3), fsm.get_decision_tree_state(0));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "ERREUR D'ACCES DANS 'get_inputs'\n"
            "ERREUR D'ACCES DANS 'get_inputs'\n"
            "ERREUR D'ACCES DANS 'get_action'\n"
            "ERREUR D'ACCES DANS 'FSM::get_decision_tree_state()'\n");
}

TEST_F(Signals, AutomatonWithoutStatesHasNoTree)
{
  // With no transitions there are no states, so even state 0 has no tree: the request returns null
  // and prints the access message.
  FSM fsm(m, "none", 1, 0, {}, {}, {});
  EXPECT_EQ(fsm.get_states_number(), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(fsm.get_decision_tree_state(0), nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "ERREUR D'ACCES DANS 'FSM::get_decision_tree_state()'\n");
}

TEST_F(Signals, TransitionsAreGroupedByStateKeepingTheirOrder)
{
  // Interleaved pre states: each tree sees only its own transitions, in order.
  testing::internal::CaptureStderr();
  // The pre states interleave as 2, 1, 2, 1, 3. Both transitions of state 2 have the condition 1,
  // so they overlap, and the later one, to 3, takes the whole tree.
  FSM fsm(m, "mix", 1, 0, {}, {"o", "p"},
          {FSM_transition(m, 2, 1, one(), o), FSM_transition(m, 1, 2, a, zero()),
           FSM_transition(m, 2, 3, one(), p), FSM_transition(m, 1, 1, n(a), o),
           FSM_transition(m, 3, 3, one(), zero())});
  std::string err = testing::internal::GetCapturedStderr();
  // State 1 tests a using only its own two transitions, in the order they were given.
  EXPECT_EQ(walk(*fsm.get_decision_tree_state(1)), "(0, 0, )[(-1, 2, 0)][(-1, 1, o)]");
  EXPECT_EQ(walk(*fsm.get_decision_tree_state(2)), "(-1, 3, p)");
  EXPECT_EQ(walk(*fsm.get_decision_tree_state(3)), "(-1, 3, 0)");
  EXPECT_EQ(err,
            "ERREUR DANS 'decision_tree_construction:\n"
            "   BDDS NON DISJONCTIFS !\n"
            "transition (2,3) vis a vis de la transition (2,1)\n"
            "\n");
}

}  // namespace
