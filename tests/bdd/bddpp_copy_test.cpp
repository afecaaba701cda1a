// Copies of functions between managers.
#include "bdd/bddpp.h"
#include "bdd/bddpp_computed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/bdd/bddcore_support.h"

namespace {

// Source manager with x, y and z made in that order, so they hold indices 0, 1 and 2. The tests
// build each target from s.m.get() and expect it to answer Bdd_var_by_name for the same three
// names.
struct source_xyz {
  std::unique_ptr<bddpp_manager> m{new bddpp_manager()};
  bdd x, y, z;
  source_xyz()
  {
    x = m->New_var_last("x");
    y = m->New_var_last("y");
    z = m->New_var_last("z");
  }
};

// All four call forms must map source 0 and 1 to the target's constants: the handle form, the
// handle with an index table, by name, and the node with a table.
TEST(BddCopy, ConstantsInEveryForm)
{
  source_xyz s;
  bddpp_manager target(s.m.get());
  long same[3] = {0, 1, 2};
  for (bdd k : {s.m->Bdd_one(), s.m->Bdd_zero()}) {
    bdd want = k == s.m->Bdd_one() ? target.Bdd_one() : target.Bdd_zero();
    EXPECT_EQ(Bdd_isomorphe(&target, s.m.get(), k), want);
    EXPECT_EQ(Bdd_isomorphe(&target, s.m.get(), k, same), want);
    EXPECT_EQ(Bdd_isomorphe_by_name(&target, s.m.get(), k), want);
    // The node form returns target.node_one for both constants, because 0 and 1 share one node and
    // differ only in the handle's link type.
    EXPECT_EQ(Bdd_isomorphe(&target, s.m.get(), k.node(), same), target.node_one);
  }
}

TEST(BddCopy, SameIndexIntoACopiedManagerIsNodeForNode)
{
  source_xyz s;
  bddpp_manager target(s.m.get());
  // f and g, copied with every index kept, must equal the same connectives rebuilt on the target's
  // variables, with the same node count.
  bdd f = s.m->Bdd_and(s.x, s.m->Bdd_not(s.y));
  bdd g = s.m->Bdd_or(s.m->Bdd_xor(s.x, s.z), s.m->Bdd_and(s.y, s.z));
  bdd tx = target.Bdd_var_by_name("x"), ty = target.Bdd_var_by_name("y"),
      tz = target.Bdd_var_by_name("z");
  bdd cf = Bdd_isomorphe(&target, s.m.get(), f);
  EXPECT_EQ(cf, target.Bdd_and(tx, target.Bdd_not(ty)));
  EXPECT_EQ(target.Bdd_size(cf), s.m->Bdd_size(f));
  bdd cg = Bdd_isomorphe(&target, s.m.get(), g);
  EXPECT_EQ(cg, target.Bdd_or(target.Bdd_xor(tx, tz), target.Bdd_and(ty, tz)));
  EXPECT_EQ(Bdd_isomorphe(&target, s.m.get(), s.m->Bdd_not(g)), target.Bdd_not(cg));
  // within one manager the copy is the function itself
  EXPECT_EQ(Bdd_isomorphe(s.m.get(), s.m.get(), g), g);
  EXPECT_EQ(Bdd_isomorphe_by_name(s.m.get(), s.m.get(), g), g);
}

// An index table maps each source variable index to a target index. Entries may repeat, which
// merges variables.
TEST(BddCopy, IndexTableExchangesAndMerges)
{
  source_xyz s;
  bddpp_manager target(s.m.get());
  bdd tx = target.Bdd_var_by_name("x"), ty = target.Bdd_var_by_name("y"),
      tz = target.Bdd_var_by_name("z");
  bdd f = s.m->Bdd_and(s.x, s.m->Bdd_not(s.y));
  long swap_xy[3] = {1, 0, 2};
  // With swap_xy, index 0 goes to 1 and index 1 goes to 0, so x AND NOT y comes out as y AND NOT
  // x.
  EXPECT_EQ(Bdd_isomorphe(&target, s.m.get(), f, swap_xy), target.Bdd_and(ty, target.Bdd_not(tx)));
  int out = 1;
  bdd_node* n = Bdd_isomorphe(&target, s.m.get(), f.node(), swap_xy);
  // The node form returns no link type. out stays 1, so the product is f's own link type reapplied
  // to the returned node.
  EXPECT_EQ(bdd(&target, f.link_type() * out, n), target.Bdd_and(ty, target.Bdd_not(tx)));
  // Every index goes to 2: x XOR y becomes z XOR z = 0, and x AND y becomes z AND z = z.
  long to_z[3] = {2, 2, 2};
  bdd xor_xy = s.m->Bdd_xor(s.x, s.y);
  EXPECT_EQ(Bdd_isomorphe(&target, s.m.get(), xor_xy, to_z), target.Bdd_zero());
  bdd and_xy = s.m->Bdd_and(s.x, s.y);
  EXPECT_EQ(Bdd_isomorphe(&target, s.m.get(), and_xy, to_z), tz);
  // reversed order: the node form rebuilds what the order forbids
  long reverse[3] = {2, 1, 0};
  // Under reverse, g = (x AND y) OR (NOT x AND z) becomes (z AND y) OR (NOT z AND x). Its top
  // variable lands on the last target index.
  bdd g = s.m->Bdd_or(s.m->Bdd_and(s.x, s.y), s.m->Bdd_and(s.m->Bdd_not(s.x), s.z));
  bdd want = target.Bdd_or(target.Bdd_and(tz, ty), target.Bdd_and(target.Bdd_not(tz), tx));
  EXPECT_EQ(Bdd_isomorphe(&target, s.m.get(), g, reverse), want);
  EXPECT_EQ(bdd(&target, g.link_type(), Bdd_isomorphe(&target, s.m.get(), g.node(), reverse)),
            want);
}

// By name, a name the target lacks is appended. f = x AND y on an empty manager creates x at index
// 0 and y at index 1, and z, absent from f, is never made.
TEST(BddCopy, ByNameCreatesMissingVariablesInMeetingOrder)
{
  source_xyz s;
  bdd f = s.m->Bdd_and(s.x, s.y);
  bddpp_manager empty;
  bdd c = Bdd_isomorphe_by_name(&empty, s.m.get(), f);
  ASSERT_EQ(empty.var_number, 2);
  EXPECT_EQ(empty.Name_var_by_index(0), "x");
  EXPECT_EQ(empty.Name_var_by_index(1), "y");
  EXPECT_EQ(c, empty.Bdd_and(empty.Bdd_var_by_name("x"), empty.Bdd_var_by_name("y")));

  // All three names already exist here, in the order y, z, x. The copy matches variables by name
  // across the different order, and var_number stays 3.
  bddpp_manager reversed;
  bdd ry = reversed.New_var_last("y");
  bdd rz = reversed.New_var_last("z");
  bdd rx = reversed.New_var_last("x");
  bdd g = s.m->Bdd_or(s.m->Bdd_and(s.x, s.m->Bdd_not(s.y)), s.m->Bdd_and(s.m->Bdd_not(s.x), s.z));
  EXPECT_EQ(Bdd_isomorphe_by_name(&reversed, s.m.get(), g),
            reversed.Bdd_or(reversed.Bdd_and(rx, reversed.Bdd_not(ry)),
                            reversed.Bdd_and(reversed.Bdd_not(rx), rz)));
  EXPECT_EQ(reversed.var_number, 3);
}

TEST(BddCopy, NullSourceOrEmptyFunction)
{
  source_xyz s;
  bddpp_manager target(s.m.get());
  long same[3] = {0, 1, 2};
  ::testing::internal::CaptureStderr();
  // With an index table, a null source and an empty handle each print one error line and yield the
  // target's 0.
  bdd r1 = Bdd_isomorphe(&target, nullptr, s.x, same);
  bdd empty;
  bdd r2 = Bdd_isomorphe(&target, s.m.get(), empty, same);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(r1, target.Bdd_zero());
  EXPECT_EQ(r2, target.Bdd_zero());
  EXPECT_EQ(err, "ERROR: Bad call of Bdd_isomorphe() !\nERROR: Bad call of Bdd_isomorphe() !\n");
  // Without a table a null source also gives 0, but the by-name form gives 1.
  EXPECT_EQ(Bdd_isomorphe(&target, nullptr, s.m->Bdd_not(s.x)), target.Bdd_zero());
  EXPECT_EQ(Bdd_isomorphe_by_name(&target, nullptr, s.x), target.Bdd_one());
}

// small knows only x at index 0, while f = x AND z needs index 2, so the call exits with code 1
// and names the missing index.
TEST(BddCopyDeathTest, TargetWithoutTheVariableEnds)
{
  source_xyz s;
  bddpp_manager small;
  small.New_var_last("x");
  bdd f = s.m->Bdd_and(s.x, s.z);
  EXPECT_EXIT(Bdd_isomorphe(&small, s.m.get(), f), ::testing::ExitedWithCode(1),
              "ERROR in Bdd_isomorphe\\(\\): the target manager has no variable at index 2");
  // The table sends z to 5, past the only variable of small, so the handle form and the node form
  // both exit naming index 5.
  long bad[3] = {0, 1, 5};
  EXPECT_EXIT(Bdd_isomorphe(&small, s.m.get(), f, bad), ::testing::ExitedWithCode(1),
              "no variable at index 5");
  EXPECT_EXIT(Bdd_isomorphe(&small, s.m.get(), f.node(), bad), ::testing::ExitedWithCode(1),
              "no variable at index 5");
}

// Every function of x, y, z through tables that keep, reverse or merge the
// variables: the node form, under the source link type, gives the function
// that the connective-built handle form gives.
TEST(BddCopy, NodeFormAgreesWithHandleFormOnEveryTable)
{
  source_xyz s;
  bddpp_manager target(s.m.get());
  // These tables keep the order, reverse it, rotate it or merge variables, as {2, 2, 2} and {0, 0,
  // 1} do.
  const long tables[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}, {2, 2, 2}, {0, 0, 1}, {1, 0, 1}};
  bdd vars[3] = {s.x, s.y, s.z};
  // t runs over all 256 truth tables of three variables, and bit p of t adds Minterm(p, 3, vars).
  for (int t = 0; t < 256; t++) {
    bdd f = s.m->Bdd_zero();
    for (int p = 0; p < 8; p++)
      if ((t >> p) & 1) f = s.m->Bdd_or(f, s.m->Minterm(p, 3, vars));
    for (const auto& row : tables) {
      long table[3] = {row[0], row[1], row[2]};
      bdd by_handle = Bdd_isomorphe(&target, s.m.get(), f, table);
      bdd_node* n = Bdd_isomorphe(&target, s.m.get(), f.node(), table);
      EXPECT_EQ(bdd(&target, f.link_type(), n), by_handle)
          << t << " " << row[0] << row[1] << row[2];
    }
  }
}

// 2^40 paths, 41 nodes: each node is copied once per call.
TEST(BddCopy, SharedGraphsAreCopiedOncePerNode)
{
  bddpp_manager source;
  bdd parity = source.Bdd_zero();
  for (int i = 0; i < 40; i++)
    parity = source.Bdd_xor(parity, source.New_var_last("x" + std::to_string(i)));
  bddpp_manager target(&source);
  bdd copy = Bdd_isomorphe(&target, &source, parity);
  EXPECT_EQ(target.Bdd_size(copy), source.Bdd_size(parity));
  EXPECT_EQ(Bdd_isomorphe_by_name(&target, &source, parity), copy);
  std::vector<long> identity(40);
  for (long i = 0; i < 40; i++) identity[static_cast<size_t>(i)] = i;
  EXPECT_EQ(Bdd_isomorphe(&target, &source, parity, identity.data()), copy);
  EXPECT_EQ(bdd(&target, parity.link_type(),
                Bdd_isomorphe(&target, &source, parity.node(), identity.data())),
            copy);
}

// The copies as defined, node by node and path by path, on a target whose
// connectives run without the computed table.
bdd_node* slow_same_index(bddpp_manager* target, bddpp_manager* source, bdd_node* n)
{
  // Reference copy that keeps each index. The recursion has no memo, so a shared node is rebuilt
  // once per path that reaches it. Each node is found or made with then link +1 and the source
  // node's else link type.
  if (n == source->node_one) return target->node_one;
  bdd_node* t = slow_same_index(target, source, n->then_node);
  bdd_node* e = slow_same_index(target, source, n->else_node);
  int out = 1;
  return target->Find_or_create_bdd_node(n->var_index(), +1, n->else_link_type, t, e, out);
}

// Builds (NOT x AND else_part) OR (x AND then_part) with the target's connectives, which holds
// whatever index order the branches have.
bdd slow_or_of_branches(bddpp_manager* target, long index, bdd then_part, bdd else_part)
{
  bdd x = target->Bdd_var_by_index(index);
  bdd low = target->Bdd_and(target->Bdd_not(x), else_part);
  bdd high = target->Bdd_and(x, then_part);
  return target->Bdd_or(low, high);
}

// Reference for the node form with a table. A node is made directly only when both copied children
// are nodes and m lies above both, that is, has a smaller index. Otherwise the branches are joined
// by connectives.
bdd_node* slow_by_table(bddpp_manager* target, bddpp_manager* source, bdd_node* n, long* table)
{
  if (n == source->node_one) return target->node_one;
  long m = table[n->var_index()];
  bdd_node* t = slow_by_table(target, source, n->then_node, table);
  bdd_node* e = slow_by_table(target, source, n->else_node, table);
  // A constant child gets -1, which fails the test below. Likewise m = 2 over a child at target
  // index 0 fails m < it, so connectives rebuild the order.
  long it = t == target->node_one ? -1 : t->var_index();
  long ie = e == target->node_one ? -1 : e->var_index();
  int out = 1;
  if (it >= 0 && ie >= 0 && m < it && m < ie)
    return target->Find_or_create_bdd_node(m, +1, n->else_link_type, t, e, out);
  return slow_or_of_branches(target, m, bdd(target, +1, t), bdd(target, n->else_link_type, e))
      .node();
}

// Reference for the handle form with a table: every level is rebuilt by connectives from the
// handle's then and else cofactors, whether or not its order is kept.
bdd slow_handle_by_table(bddpp_manager* target, bddpp_manager* source, bdd f, long* table)
{
  // At the bottom, the target's one node takes f's own link type.
  if (source->Bdd_is_tautology(f)) return bdd(target, f.link_type(), target->node_one);
  long k = f.node()->var_index();
  bdd t = slow_handle_by_table(target, source, source->Bdd_then(f), table);
  bdd e = slow_handle_by_table(target, source, source->Bdd_else(f), table);
  return slow_or_of_branches(target, table[k], t, e);
}

// Tables that keep, permute and merge variables: each form makes the nodes
// of its definition, in the same order (node numbers name nodes in the
// code writers' node tables).
TEST(BddCopy, EachFormMakesTheNodesOfItsDefinition)
{
  // Each of the 300 rounds makes two managers from source, one with the computed table off. It
  // copies a random five-variable function through a random table whose entries, in 0..4, may
  // repeat, and picks the form by i % 3.
  bddpp_manager source;
  bddcore_test::make_vars(source, 5);
  std::mt19937 rng(99);
  for (int i = 0; i < 300; i++) {
    bddpp_manager fast(&source), slow(&source);
    slow.computed->enabled = false;
    bdd f = bddcore_test::from_table(source, rng(), 5);
    long table[5];
    for (long& e : table) e = static_cast<long>(rng() % 5);
    bdd got, want;
    switch (i % 3) {
      case 0:
        got = Bdd_isomorphe(&fast, &source, f);
        want = bdd(&slow, f.link_type(), slow_same_index(&slow, &source, f.node()));
        break;
      case 1:
        got = bdd(&fast, f.link_type(), Bdd_isomorphe(&fast, &source, f.node(), table));
        want = bdd(&slow, f.link_type(), slow_by_table(&slow, &source, f.node(), table));
        break;
      default:
        got = Bdd_isomorphe(&fast, &source, f, table);
        want = slow_handle_by_table(&slow, &source, f, table);
        break;
    }
    // Equal global ids, link types and stores mean the fast form made the same nodes as the
    // definition, not just the same function.
    EXPECT_EQ(got.node()->global_id, want.node()->global_id) << i;
    EXPECT_EQ(got.link_type(), want.link_type()) << i;
    EXPECT_EQ(bddcore_test::store_of(fast), bddcore_test::store_of(slow)) << i;
  }
}

}  // namespace
