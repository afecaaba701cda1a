// Maintenance of the automaton's manager between two operations: the
// collection frees what no handle reaches and leaves the automaton whole;
// the reordering only writes its notice; building and stepping an automaton
// of many state variables leaves a number of nodes linear in them.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "qbm/QBM.h"
#include "qbm_support.h"

namespace {

// Variables of numbered_qbm(2, 2, 3): Xs0 0, Xs1 1, Xs0next 2, Xs1next 3, x0 4, x1 5, x2 6.
void add_steps(QBM& q)
{
  bddpp_manager* m = q.manager;
  bdd k[] = {cube(q, {{4, 1}}), m->Bdd_one()};
  q.add_evolution(
      QBM_real_transition(&q, 1, 2, k, m->Bdd_or(cube(q, {{5, 1}}), cube(q, {{6, 0}}))));
  q.add_evolution({1}, {0, 1}, {1}, {0}, {2});
  q.add_post_evolution(1, 0, cube(q, {{5, 0}}));
  q.add_Moore_action(3, 1, cube(q, {{6, 1}}));
}

std::string texts(const QBM& q)
{
  std::ostringstream os;
  os << q;
  q.QBM_put(os, 1);
  return os.str();
}

TEST(QbmMaintenance, CollectionKeepsEveryTableAndText)
{
  std::unique_ptr<QBM> q = numbered_qbm(2, 2, 3, {0});
  bddpp_manager* m = q->manager;
  add_steps(*q);
  // Garbage: functions built and dropped.
  for (int round = 0; round < 20; round++) {
    bdd g =
        m->Bdd_xor(cube(*q, {{4, round & 1}, {0, 1}}), cube(*q, {{5, 1}, {6, (round >> 1) & 1}}));
    g = m->Bdd_or(g, m->Bdd_and(cube(*q, {{2, 1}}), cube(*q, {{1, round % 3 == 0}})));
  }
  const std::string before = texts(*q);
  const std::size_t nodes_before = m->Bdd_nodes_number();

  q->bdd_garbage_collector();

  EXPECT_LT(m->Bdd_nodes_number(), nodes_before);
  EXPECT_EQ(texts(*q), before);
  // The held functions are still the table's own nodes: rebuilt from their
  // covers they give the same handles, which a node dropped from the table
  // while held would not.
  auto rebuilt = [m](const bdd& f) {
    std::vector<bdd> cover;
    bdd g = m->Bdd_zero();
    for (int p = 0, n = m->Bdd_sop_list(f, cover, 0); p < n; p++)
      g = m->Bdd_or(g, cover[static_cast<size_t>(p)]);
    return g;
  };
  for (int v = 0; v < 2; v++) {
    EXPECT_EQ(rebuilt(q->force0[v]), q->force0[v]) << v;
    EXPECT_EQ(rebuilt(q->force1[v]), q->force1[v]) << v;
    EXPECT_EQ(rebuilt(q->emissions[v]), q->emissions[v]) << v;
  }
  EXPECT_EQ(q->initial_state, cube(*q, {{0, 1}, {1, 0}}));

  // Evolutions go on after a collection.
  q->add_evolution({0}, {}, {0}, {}, {0});
  EXPECT_EQ(m->Bdd_and(q->emissions[0], cube(*q, {{0, 1}, {1, 0}, {4, 0}})),
            cube(*q, {{0, 1}, {1, 0}, {4, 0}}));
}

// S state variables, one action, inputs x0 and x1; step k goes from the
// state where variable k alone is 1 to the one where k + 1 is, under x<k % 2>,
// in the three forms of a step in turn. The manager's nodes after the
// construction and after the 20 steps (a node count, not a timing).
struct node_counts {
  std::size_t built, stepped;
};

node_counts walk(int S)
{
  std::unique_ptr<QBM> q = numbered_qbm(S, 1, 2);
  bddpp_manager* m = q->manager;
  node_counts counts{m->Bdd_nodes_number(), 0};
  for (int k = 0; k < 20; k++) {
    bdd input = m->Bdd_var_by_index(2 * S + k % 2);
    bdd emitted[] = {m->Bdd_one()};
    if (k % 3 == 0)
      q->add_evolution({k}, {k + 1}, {0}, {k % 2}, {});
    else if (k % 3 == 1)
      q->add_evolution(QBM_transition(q.get(), {k}, {k + 1}, emitted, input));
    else
      q->add_evolution(QBM_real_transition(q.get(), 1 << k, 1 << (k + 1), emitted, input));
  }
  counts.stepped = m->Bdd_nodes_number();

  // The steps left what they say, collections or not: state k + 1 is
  // reached from state k alone, every other variable goes to 0.
  std::vector<int> one_hot(static_cast<size_t>(m->var_number) + 1, 2);
  for (int v = 0; v < S; v++) one_hot[static_cast<size_t>(v)] = 0;
  for (int k = 0; k < 20; k++) {
    one_hot[static_cast<size_t>(k)] = 1;
    one_hot[static_cast<size_t>(2 * S + k % 2)] = 1;
    bdd from_k = m->Literals_to_bdd(one_hot.data());
    EXPECT_EQ(q->force1[k + 1], from_k) << S << " " << k;
    EXPECT_EQ(m->Bdd_and(q->force0[0], from_k), from_k) << S << " " << k;
    EXPECT_EQ(m->Bdd_and(q->emissions[0], from_k), from_k) << S << " " << k;
    one_hot[static_cast<size_t>(k)] = 0;
    one_hot[static_cast<size_t>(2 * S + k % 2)] = 2;
  }
  return counts;
}

TEST(QbmMaintenance, NodesStayLinearInTheStateVariables)
{
  const node_counts half = walk(500), full = walk(1000);
  // The variables' own 2S + 2 nodes and the initial state's cube, one node
  // per state variable.
  EXPECT_LE(full.built, 3u * 1000 + 2);
  EXPECT_LE(half.built, 3u * 500 + 2);
  // Twice the variables, about twice the nodes (a quadratic count would be
  // four times as many), and a few per variable.
  EXPECT_LE(full.stepped, 20u * 1000);
  EXPECT_LE(2 * full.stepped, 5 * half.stepped) << half.stepped << " " << full.stepped;
}

TEST(QbmMaintenance, ReorderingOnlyWritesItsNotice)
{
  std::unique_ptr<QBM> q = numbered_qbm(2, 2, 3, {1});
  add_steps(*q);
  const std::string before = texts(*q);
  ::testing::internal::CaptureStderr();
  q->bdd_var_reorder();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "bddpp_manager::Bdd_var_reorder(void) A FAIRE\n");
  EXPECT_EQ(texts(*q), before);
  for (int k = 0; k < q->get_bdd_termes_number(); k++)
    EXPECT_EQ(q->manager->Index_var_by_name(q->manager->Name_var_by_index(k)), k);
}

}  // namespace
