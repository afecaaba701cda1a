/*
 * Tests the marks that the manager sets on nodes while it walks them, and the printers and checks
 * that depend on those marks. The fixture gives each test four variables, x, y, z and w, made in
 * that order, so their indexes are 0 to 3. Several tests first set every mark with
 * mark_everything. This shows that a printer either clears the marks under its roots itself or
 * does not depend on them. In a node line, the fields after the line number are the variable
 * index, the then line, the else line and the else link sign.
 */
#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/bddpp_unique_table.h"
#include "tests/bdd/bddcore_support.h"

using namespace bddcore_test;

namespace {

struct Marks : testing::Test {
  bddpp_manager m;
  bdd x, y, z, w;
  void SetUp() override
  {
    x = m.New_var_last("x");
    y = m.New_var_last("y");
    z = m.New_var_last("z");
    w = m.New_var_last("w");
  }
  // Sets the terminal's mark on its own, because the loop below only walks the unique table's
  // entries.
  void mark_everything()
  {
    m.node_one->mark = 1;
    for (auto& e : *m.node_map) e.second->mark = 1;
  }
};

}  // namespace

TEST_F(Marks, NodeListOfAConstant)
{
  std::ostringstream os;
  m.Print_bdd_by_nodes_list(os, m.Bdd_zero());
  // A constant lists only the terminal: variable -1, both child fields -3, and a count of 1 in the
  // header.
  EXPECT_EQ(os.str(), "nombre de noeud trouves: 1\n0: -1:-3:-3,1\n");
}

TEST_F(Marks, NodeListOfOneFunctionWorksWhateverMarksWereLeft)
{
  const bdd f = m.Bdd_and(x, y);
  mark_everything();
  std::ostringstream os;
  m.Print_bdd_by_nodes_list(os, f);
  EXPECT_EQ(os.str(), "nombre de noeud trouves: 3\n0: 0:1:2,-1\n1: 1:2:2,-1\n2: -1:-3:-3,1\n");
  long table[4] = {7, 8, 9, 10};
  std::ostringstream renumbered;
  // With a table, the variable column becomes table[index], so 0 gives 7 and 1 gives 8. The count
  // header is left out, and the terminal keeps -1.
  m.Print_bdd_by_nodes_list(renumbered, f, table);
  EXPECT_EQ(renumbered.str(), "0: 7:1:2,-1\n1: 8:2:2,-1\n2: -1:-3:-3,1\n");
}

TEST_F(Marks, SharedNodeListOfSeveralFunctions)
{
  const bdd f = m.Bdd_and(x, y);
  const bdd g = m.Bdd_or(y, z);
  std::list<bdd> functions{f, g};
  mark_everything();
  long table[4] = {0, 1, 2, 3};
  std::ostringstream os;
  m.Print_bdds_list_by_nodes_list(os, functions, table);
  EXPECT_EQ(os.str(), "5\n0: 0:1:2,-1\n1: 1:2:2,-1\n2: -1:-3:-3,1\n3: 1:2:4,1\n4: 2:2:2,-1\n");
  // the roots carry their line numbers; every listed node stays marked
  EXPECT_EQ(f.node_ptr->incremental_id, 0);
  // g's root comes after f's three lines, 0 to 2, so it gets number 3.
  EXPECT_EQ(g.node_ptr->incremental_id, 3);
  for (bdd_node* n : {f.node_ptr, g.node_ptr, m.var_nodes[1], m.var_nodes[2], m.node_one})
    EXPECT_EQ(n->mark, 1);

  // Only the variable column moves, through the table: y's index 1 becomes 11 on both lines that
  // test y.
  long shifted[4] = {10, 11, 12, 13};
  std::ostringstream os2;
  m.Print_bdds_list_by_nodes_list(os2, functions, shifted);
  EXPECT_EQ(os2.str(), "5\n0: 10:1:2,-1\n1: 11:2:2,-1\n2: -1:-3:-3,1\n3: 11:2:4,1\n4: 12:2:2,-1\n");

  std::ostringstream with_vars;
  // Without a table, a header lists the variable names in index order before the bdd_nodes
  // section.
  m.Print_bdds_list_by_nodes_list(with_vars, functions);
  EXPECT_EQ(with_vars.str(),
            "bdd_vars: \nx,y,z,w;\nbdd_nodes: \n0: 0:1:2,-1\n1: 1:2:2,-1\n2: -1:-3:-3,1\n"
            "3: 1:2:4,1\n4: 2:2:2,-1\n");
}

TEST_F(Marks, EmptyHandleInAListAndAManagerWithoutVariables)
{
  std::list<bdd> functions{bdd(), x};
  long table[4] = {0, 1, 2, 3};
  std::ostringstream os;
  testing::internal::CaptureStderr();
  // The empty handle gives a warning on stderr and adds nothing, so only x's two nodes are
  // counted.
  m.Print_bdds_list_by_nodes_list(os, functions, table);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: call bddpp_manager::Bdd_incremental_id() with null reference!\n");
  EXPECT_EQ(os.str(), "2\n0: 0:1:1,-1\n1: -1:-3:-3,1\n");

  bddpp_manager bare;
  std::list<bdd> constants{bare.Bdd_one()};
  std::ostringstream os2;
  // A manager with no variables writes an empty name list, just the ";".
  bare.Print_bdds_list_by_nodes_list(os2, constants);
  EXPECT_EQ(os2.str(), "bdd_vars: \n;\nbdd_nodes: \n0: -1:-3:-3,1\n");
}

TEST_F(Marks, NumberingSkipsMarkedNodes)
{
  const bdd f = m.Bdd_and(x, m.Bdd_or(y, z));
  m.Bdd_clear_marks(f);
  // f = x and (y or z) has four nodes: the root, the y-or-z node, z's node and the terminal. They
  // take 10 to 13, and the call returns 14, the next free number.
  EXPECT_EQ(m.Bdd_incremental_id(f.node_ptr, 10), 14);
  // A root that is already marked is not numbered again, and the start value comes back unchanged.
  EXPECT_EQ(m.Bdd_incremental_id(f.node_ptr, 3), 3);  // already marked
  EXPECT_EQ(f.node_ptr->incremental_id, 10);
  // a second root numbered after the first: its clearing reset the shared
  // terminal, which is numbered again
  const bdd g = m.Bdd_and(w, z);
  m.Bdd_clear_marks(g);
  // g = z and w has its root, w's node and the terminal. These take 14, 15 and 16 in visit order,
  // and 17 is returned.
  EXPECT_EQ(m.Bdd_incremental_id(g.node_ptr, 14), 17);
  EXPECT_EQ(m.node_one->incremental_id, 16);
  // without the clearing, the shared nodes keep their numbers
  const bdd h = m.Bdd_and(y, w);
  // Only h's root loses its mark. w's node and the terminal stay marked from the numbering above,
  // so just one number, 20, is used.
  h.node_ptr->mark = 0;
  EXPECT_EQ(m.Bdd_incremental_id(h.node_ptr, 20), 21);
  testing::internal::CaptureStderr();
  EXPECT_EQ(m.Bdd_incremental_id(nullptr, 4), 4);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: call bddpp_manager::Bdd_incremental_id() with null reference!\n");
}

TEST_F(Marks, ClearingReachesSharedNodesAndTheGlobalClearReachesAll)
{
  const bdd h = m.Bdd_and(z, w);
  const bdd f = m.Bdd_and(m.Bdd_or(x, y), h);
  const bdd other = m.Bdd_and(x, w);
  mark_everything();
  // Clearing f reaches the shared node h, w's variable node and the terminal, but leaves nodes
  // outside f alone.
  m.Bdd_clear_marks(f);
  for (bdd_node* n : {f.node_ptr, h.node_ptr, m.var_nodes[3], m.node_one}) EXPECT_EQ(n->mark, 0);
  EXPECT_EQ(other.node_ptr->mark, 1);
  EXPECT_EQ(m.var_nodes[0]->mark, 1);  // not below f: x is tested by f's own node
  m.Bdd_clear_marks(bdd());            // nothing to do
  m.Bdd_global_clear_marks();
  EXPECT_EQ(m.node_one->mark, 0);
  for (auto& e : *m.node_map) EXPECT_EQ(e.second->mark, 0);
  // The total size equals the next global id. A fresh manager already reports 2, before any
  // variable is made.
  EXPECT_EQ(m.Bdd_total_size(), m.next_global_id);
  bddpp_manager fresh;
  EXPECT_EQ(fresh.Bdd_total_size(), 2);
}

TEST_F(Marks, StructureDumpOfAConjunctionAndOfTheConstants)
{
  std::ostringstream os;
  m.Print_bdd_structure(os, m.Bdd_and(x, y));
  // A tested variable opens an "if" with its then branch indented by two, and a complemented edge
  // is wrapped in "not(". A variable's own node, here y, is written by name alone. Nodes are
  // numbered from 0 in visit order.
  EXPECT_EQ(os.str(),
            "if x (node: 0,index: 0)\n"
            "  y (node: 1,index: 1)\n"
            "else (not x)\n"
            "  not(\n"
            "      1 (node: 2,index: -1)\n"
            "     )\n");
  std::ostringstream one, zero;
  m.Print_bdd_structure(one, m.Bdd_one());
  m.Print_bdd_structure(zero, m.Bdd_zero());
  EXPECT_EQ(one.str(), "1 (node: 0,index: -1)\n");
  // Zero is the terminal under a "not(" wrapper.
  EXPECT_EQ(zero.str(), "not(\n     1 (node: 0,index: -1)\n   )\n");
}

TEST_F(Marks, StructureDumpWritesASharedNodeOnceAndVariableNodesEveryTime)
{
  const bdd h = m.Bdd_and(z, w);
  const bdd f = m.Bdd_and(m.Bdd_or(x, y), h);
  mark_everything();
  std::ostringstream os;
  m.Print_bdd_structure(os, f);
  // h (node 1), reached again under y, is written as "already found node: 1". The terminal is
  // written out in full both times, with its number 3. Marks left set beforehand do not change the
  // dump.
  EXPECT_EQ(os.str(),
            "if x (node: 0,index: 0)\n"
            "  if z (node: 1,index: 2)\n"
            "    w (node: 2,index: 3)\n"
            "  else (not z)\n"
            "    not(\n"
            "        1 (node: 3,index: -1)\n"
            "       )\n"
            "else (not x)\n"
            "  if y (node: 4,index: 1)\n"
            "    already found node: 1\n"
            "  else (not y)\n"
            "    not(\n"
            "        1 (node: 3,index: -1)\n"
            "       )\n");
  std::ostringstream neg;
  m.Print_bdd_structure(neg, m.Bdd_not(m.Bdd_or(z, w)));
  // A complemented root wraps the whole dump in one "not(". Under the root, z's then edge goes
  // straight to the terminal.
  EXPECT_EQ(neg.str(),
            "not(\n"
            "     if z (node: 0,index: 2)\n"
            "       1 (node: 1,index: -1)\n"
            "     else (not z)\n"
            "       w (node: 2,index: 3)\n"
            "   )\n");
}

TEST_F(Marks, NodeLinesInTheirThreeForms)
{
  const bdd f = m.Bdd_and(x, y);
  m.Bdd_clear_marks(f);
  // Numbering from 4 puts the root on 4, y's node on 5 and the terminal on 6. The three line forms
  // below read these numbers.
  m.Bdd_incremental_id(f.node_ptr, 4);
  std::ostringstream a, b, c, d;
  m.Print_bdd_node(a, f.node_ptr);
  Print_bdd_node(b, f.node_ptr);
  long table[4] = {40, 41, 42, 43};
  m.Print_bdd_node(c, f.node_ptr, table);
  m.Print_bdd_node(d, nullptr);
  Print_bdd_node(d, nullptr);
  EXPECT_EQ(a.str(), "4: 0:5:6,-1");
  EXPECT_EQ(b.str(), "4: 0:5:6,-1");
  EXPECT_EQ(c.str(), "4: 40:5:6,-1");
  EXPECT_EQ(d.str(), "");
  std::ostringstream addr, expect;
  // The address form puts node addresses where the other forms put line numbers, and keeps the
  // variable index and the link sign.
  m.Print_bdd_node_with_adress(addr, f.node_ptr);
  expect << static_cast<const void*>(f.node_ptr)
         << ": 0:" << static_cast<const void*>(m.var_nodes[1]) << ":"
         << static_cast<const void*>(m.node_one) << ",-1";
  EXPECT_EQ(addr.str(), expect.str());
  std::ostringstream term, term_addr;
  m.Print_bdd_node_with_adress(term, m.node_one);
  term_addr << static_cast<const void*>(m.node_one);
  EXPECT_EQ(term.str(), term_addr.str() + ": -1:-3:-3,1");
  std::ostringstream chars;
  m.Chars('*', 3, chars);
  m.Chars('-', 0, chars);
  m.Chars('-', -2, chars);
  // Chars writes the character count times, and writes nothing for a count of zero or less.
  EXPECT_EQ(chars.str(), "***");
}

TEST_F(Marks, UsedNodesForNodeTables)
{
  const bdd f = m.Bdd_and(x, m.Bdd_or(y, z));
  m.Bdd_global_clear_marks();
  std::vector<int> used(m.Bdd_total_size(), 0);
  // Sets used[global_id] to 1 for each unmarked node reached and marks it. The terminal's global
  // id is 1, which is why want[1] is set.
  f.node_ptr->Lustre_writing_node_used(used.data(), nullptr);
  std::vector<int> want(m.Bdd_total_size(), 0);
  want[1] = 1;
  want[f.node_ptr->global_id] = 1;
  want[f.node_ptr->then_node->global_id] = 1;
  want[m.var_nodes[2]->global_id] = 1;
  EXPECT_EQ(used, want);
  EXPECT_EQ(f.node_ptr->mark, 1);
  // a marked node is skipped
  std::vector<int> again(m.Bdd_total_size(), 0);
  f.node_ptr->Lustre_writing_node_used(again.data(), nullptr);
  // The root is marked by the first call, so the second call stops at once and sets no entry.
  EXPECT_EQ(again, std::vector<int>(m.Bdd_total_size(), 0));
}

TEST_F(Marks, StructuralCheck)
{
  EXPECT_EQ(m.Bdd_is_correct(m.Bdd_one()), 1);
  EXPECT_EQ(m.Bdd_is_correct(m.Bdd_zero()), 1);
  const bdd f = m.Bdd_or(m.Bdd_and(x, w), m.Bdd_xor(y, z));
  // The check numbers the nodes it visits from 1 and leaves them marked.
  EXPECT_EQ(m.Bdd_is_correct(f), 1);
  EXPECT_EQ(f.node_ptr->incremental_id, 1);  // numbered from 1
  EXPECT_EQ(f.node_ptr->mark, 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(m.Bdd_is_correct(bdd()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: call  bddpp_manager::Bdd_is_correct() with a null reference!\n");

  // Nodes without manager, and a node whose else child breaks the order.
  // A node made by hand takes the table entry of its signature and erases
  // it when it goes: it is made in a manager of its own, so that no node of
  // m's functions loses its entry (and is never freed).
  bddpp_manager own;
  for (const char* name : {"x", "y", "z", "w"}) own.New_var_last(name);
  // A node with no manager fails the check, and so does a default-built node.
  bdd_node orphan(nullptr, 99, 2, 1, 1, own.var_nodes[3], own.var_nodes[0]);
  EXPECT_EQ(orphan.is_correct(), 0);
  bdd_node detached;
  EXPECT_EQ(detached.is_correct(), 0);
  bdd_node misordered(&own, 0, 2, 1, 1, own.var_nodes[3], own.var_nodes[1]);
  // This node differs from fine only in its else child: a variable node of index 1 in place of the
  // terminal, which makes the check fail.
  EXPECT_EQ(misordered.is_correct(), 0);
  bdd_node fine(&own, 0, 2, 1, 1, own.var_nodes[3], own.node_one);
  EXPECT_EQ(fine.is_correct(), 1);
}

TEST_F(Marks, StructureDumpIntoAFileIsNotProvided)
{
  testing::internal::CaptureStderr();
  // The FILE* overload only writes a message to stderr, and the test asserts nothing else about
  // it.
  m.Print_bdd_structure(stdout, x);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "bddpp_manager::Print_bdd_structure(FILE * file,bdd f) A FAIRE\n");
}
