// The automaton of shipped circuits, explored as the command does it: every
// state's decision tree against the restricting walk under the order the
// trees are defined by, and every distinct condition's and action cube's
// text in the writers against the manager's own printers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <list>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "automaton/b_automaton.h"
#include "bdd/bddpp.h"
#include "blif/FSM.h"
#include "blif/class_blif_parser.h"
#include "blif/explore.h"
#include "tests/blif/read_circuit.h"

namespace {

b_automaton* parse_circuit(const std::string& file)
{
  std::string messages;
  return trellex_test::read_circuit(file, &messages);
}

std::string walk(BTree<FSM_dec_node>& tree)
{
  const FSM_dec_node& item = tree.item_value();
  std::ostringstream os;
  os << item;
  if (item.is_leaf()) return os.str();
  std::string out = os.str();
  tree.right_soon();
  out += "[" + walk(tree) + "]";
  tree.father();
  tree.left_soon();
  out += "[" + walk(tree) + "]";
  tree.father();
  return out;
}

// The variables of a state's conditions by the number of conditions that
// read them, most first, ties by increasing index: the order the trees are
// defined by, taken from the conditions' variable flags.
std::list<long> counted_order(bddpp_manager* m, const std::vector<bdd>& conditions)
{
  std::vector<int> counts(static_cast<std::size_t>(m->var_number), 0);
  std::vector<int> flags(static_cast<std::size_t>(m->var_number) + 1, 0);
  for (const bdd& c : conditions) {
    if (c.node() == nullptr || m->Bdd_is_tautology(c)) continue;
    m->Present_variables(c, flags.data());
    for (long v = 0; v < m->var_number; v++) counts[static_cast<std::size_t>(v)] += flags[v];
  }
  std::list<long> order;
  for (;;) {
    long best = -1;
    for (long v = 0; v < m->var_number; v++)
      if (counts[static_cast<std::size_t>(v)] > (best < 0 ? 0 : counts[best])) best = v;
    if (best < 0) break;
    order.push_back(best);
    counts[static_cast<std::size_t>(best)] = 0;
  }
  return order;
}

void check_circuit(const std::string& name)
{
  std::unique_ptr<b_automaton> a(
      parse_circuit(std::string(TRELLEX_CIRCUITS_DIR) + "/" + name + ".blif"));
  ASSERT_NE(a, nullptr) << name;
  bddpp_manager* m = a->manager_associe();
  exploration run;
  std::ostringstream progress;
  ASSERT_EQ(explore_reachable_states(*a, run, progress), 1) << name;
  FSM fsm(m, name, 1, 0, run.inputs, run.output_names, std::move(run.transitions),
          FSM_trees::on_demand);

  // The transitions of each state, in order.
  std::vector<std::vector<int>> of_state(static_cast<std::size_t>(fsm.get_states_number()));
  for (int t = 0; t < fsm.get_transitions_number(); t++)
    of_state[static_cast<std::size_t>(fsm.get_transition(t).get_pre_state())].push_back(t);
  for (int j = 0; j < fsm.get_states_number(); j++) {
    std::vector<bdd> conditions, actions;
    std::vector<int> targets;
    for (int t : of_state[static_cast<std::size_t>(j)]) {
      conditions.push_back(fsm.get_transition(t).get_expression_trans());
      actions.push_back(fsm.get_transition(t).get_actions());
      targets.push_back(fsm.get_transition(t).get_post_state());
    }
    std::unique_ptr<BTree<FSM_dec_node>> by_walk(decision_tree_by_restrictions(
        j, counted_order(m, conditions), m, static_cast<int>(conditions.size()),
        conditions.data(), targets.data(), actions.data()));
    std::unique_ptr<BTree<FSM_dec_node>> made;
    ASSERT_EQ(walk(*fsm.tree_to_write(j, made)), walk(*by_walk)) << name << " state " << j;
  }

  // Each distinct function's texts, in the writers' styles.
  struct style {
    const char* or_s;
    const char* and_s;
    const char* not_open;
    const char* not_close;
  };
  const style styles[] = {{"+", ".", "!", ""}, {" or ", " and ", "not ", ""}};
  std::set<std::pair<const bdd_node*, int>> seen;
  int distinct = 0;
  for (int t = 0; t < fsm.get_transitions_number(); t++) {
    const FSM_transition& transition = fsm.get_transition(t);
    if (transition.expression_node() == nullptr) continue;
    if (!seen.insert({transition.expression_node(), transition.expression_link_type()}).second)
      continue;
    ++distinct;
    const bdd condition = transition.get_expression_trans();
    for (const style& s : styles)
      ASSERT_EQ(fsm.condition_text(t, s.or_s, s.and_s, s.not_open, s.not_close),
                m->Print_sop_to_String(s.or_s, s.and_s, s.not_open, s.not_close, condition, 1))
          << name << " transition " << t;
  }
  EXPECT_GT(distinct, 0) << name;
  FSM_cover_texts& covers = fsm.texts();
  const int sop_style = covers.style("+", ".", "!", "");
  const int emit_style = covers.style("", ", ", "not ", "");
  seen.clear();
  for (int t = 0; t < fsm.get_transitions_number(); t++) {
    const FSM_transition& transition = fsm.get_transition(t);
    if (transition.actions_node() == nullptr) continue;
    if (!seen.insert({transition.actions_node(), transition.actions_link_type()}).second) continue;
    const bdd cube = transition.get_actions();
    std::string sop, product;
    covers.append_sop(sop, cube.node(), cube.link_type(), 1, sop_style);
    covers.append_product(product, cube.node(), cube.link_type(), emit_style);
    ASSERT_EQ(sop, m->Print_sop_to_String("+", ".", "!", "", cube, 1)) << name << " " << t;
    ASSERT_EQ(product, m->Print_product_to_String(", ", "not ", "", cube)) << name << " " << t;
  }
}

TEST(FSMCircuits, TreesAndConditionTextsAsDefined)
{
  for (const char* name : {"s27", "s298", "s344", "s382", "s820", "lion", "dk15", "tav", "train4"})
    check_circuit(name);
}

// The largest circuit whose automaton is made (9 million transitions):
// minutes of work, run by hand with --gtest_also_run_disabled_tests.
TEST(FSMCircuits, DISABLED_LargestCircuit)
{
  check_circuit("s1196");
}

}  // namespace
