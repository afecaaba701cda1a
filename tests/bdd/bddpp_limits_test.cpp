// The unique table beyond the signature limits: variable ids of 4096 and
// more, global ids of 2^20 and more. Keys must stay distinct there.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/bddpp_unique_table.h"
#include "tests/bdd/bddcore_support.h"

using namespace bddcore_test;

TEST(Limits, VariableIdsThatShareASignatureStayDistinct)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, 4098);
  // ids 0 and 4096 pack to the same signature
  ASSERT_EQ(m.var_nodes[0]->signature, m.var_nodes[4096]->signature);
  EXPECT_NE(x[0], x[4096]);
  EXPECT_EQ(m.node_map->size(), 4098u);

  const bdd y = x[4097];
  const bdd a = m.Bdd_and(x[0], y);
  const bdd b = m.Bdd_and(x[4096], y);
  ASSERT_EQ(a.node_ptr->signature, b.node_ptr->signature);
  EXPECT_NE(a, b);
  EXPECT_EQ(m.Bdd_if(a), x[0]);
  EXPECT_EQ(m.Bdd_if(b), x[4096]);
  // the second conjunction created its own node
  EXPECT_EQ(a.node_ptr->var_id, 0);
  EXPECT_EQ(b.node_ptr->var_id, 4096);
  // asking again finds each one
  EXPECT_EQ(m.Bdd_and(y, x[4096]), b);
  EXPECT_EQ(m.Bdd_and(y, x[0]), a);

  std::vector<int> values(m.var_number, 2);
  values[0] = 1;
  values[4097] = 1;
  values[4096] = 0;
  EXPECT_EQ(m.Bdd_eval_for_literal(a, values.data()), 1);
  EXPECT_EQ(m.Bdd_eval_for_literal(b, values.data()), 0);
  EXPECT_EQ(store_problem(m), "");
}

TEST(Limits, GlobalIdsPast2To20StayDistinct)
{
  bddpp_manager m;
  make_vars(m, 10);
  // Layers of distinct nodes made straight through the make-node primitive:
  // index 3 over the variable nodes of indexes 4..9, index 2 over those,
  // then index 1 until global ids pass 2^20.
  auto layer = [&m](long index, const std::vector<bdd_node*>& below, long limit_gid) {
    std::vector<bdd_node*> made;
    for (bdd_node* a : below)
      for (bdd_node* b : below)
        for (int l : {1, -1}) {
          if (a == b && l == 1) continue;
          if (m.next_global_id >= limit_gid) return made;
          int out = 1;
          made.push_back(m.Find_or_create_bdd_node(index, 1, l, a, b, out));
        }
    return made;
  };
  std::vector<bdd_node*> vars;
  for (int i = 4; i < 10; ++i) vars.push_back(m.var_nodes[i]);
  std::vector<bdd_node*> l3 = layer(3, vars, 1L << 30);
  std::vector<bdd_node*> below2 = l3;
  below2.insert(below2.end(), vars.begin(), vars.end());
  std::vector<bdd_node*> l2 = layer(2, below2, 1400);
  std::vector<bdd_node*> below1 = l2;
  below1.insert(below1.end(), below2.begin(), below2.end());
  const long G = (1L << 20) + 500;
  layer(1, below1, G + 10);
  ASSERT_GT(m.next_global_id, G);

  std::map<int, bdd_node*> by_gid;
  for (auto& e : *m.node_map) by_gid[e.second->global_id] = e.second;
  ASSERT_EQ(by_gid.size(), static_cast<size_t>(m.next_global_id - 2));
  bdd_node* T1 = by_gid.at(600);
  bdd_node* T2 = by_gid.at(601);
  bdd_node* E1 = by_gid.at(static_cast<int>(G));
  bdd_node* E2 = by_gid.at(500);
  for (bdd_node* n : {T1, T2, E1, E2}) ASSERT_GE(n->var_index(), 1);

  int out = 1;
  bdd_node* A = m.Find_or_create_bdd_node(0, 1, 1, T1, E1, out);
  out = 1;
  bdd_node* B = m.Find_or_create_bdd_node(0, 1, 1, T2, E2, out);
  ASSERT_NE(A, nullptr);
  ASSERT_NE(B, nullptr);
  // the packed signatures coincide, the nodes do not
  EXPECT_EQ(A->signature, B->signature);
  EXPECT_NE(A, B);
  EXPECT_EQ(A->then_node, T1);
  EXPECT_EQ(B->then_node, T2);
  EXPECT_EQ(B->else_node, E2);
  out = 1;
  EXPECT_EQ(m.Find_or_create_bdd_node(0, 1, 1, T1, E1, out), A);
  out = 1;
  EXPECT_EQ(m.Find_or_create_bdd_node(0, 1, 1, T2, E2, out), B);
  EXPECT_EQ(m.Bdd_is_correct(bdd(&m, 1, A)), 1);
  EXPECT_EQ(store_problem(m), "");
}
