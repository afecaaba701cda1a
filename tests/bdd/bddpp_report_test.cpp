// Manager-wide reports: the statistics, the association dump and the
// reordering notice.
#include "bdd/bddpp.h"
#include "bdd/bddpp_unique_table.h"
#include "tests/bdd/abc_fixture.h"
#include "tests/bdd/stats_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace stats_test;

TEST(BddStats, ManagerWithoutVariables)
{
  bddpp_manager m;
  const stats_text s = stats_of(m);
  EXPECT_EQ(s.masked,
            "BDD MANAGER statistics:\n"
            "memory adress: <address> Version: 4.0b\n"
            "bdd constant number: 1\n"
            "-: 1 --> -1 *2E32 + 4294967295\n"
            "bdd variables number: 0\n"
            "\n"
            "Map:\n"
            "global id: var_index then_node else_node else_link_type (refs number)\n"
            "Map Nodes number: 0 --> useless: 0\n"
            "Global references number :#\n"
            "----------------------------------------------\n");
  // A manager without variables has no node in its map.
  EXPECT_EQ(s.total, 0);
}

TEST(BddStats, VariablesInOrderAndNodesInKeyOrder)
{
  bddpp_manager m;
  bdd a = m.New_var_last("a");
  bdd b = m.New_var_last("b");
  bdd f = m.Bdd_and(a, b);
  // z (id 2) goes first in the order; the table keeps its key order
  bdd z = m.New_var_before(0L, "z");
  const stats_text s = stats_of(m);
  EXPECT_EQ(s.masked,
            "BDD MANAGER statistics:\n"
            "memory adress: <address> Version: 4.0b\n"
            "bdd constant number: 1\n"
            "-: 1 --> -1 *2E32 + 4294967295\n"
            "bdd variables number: 3\n"
            "Index: name --> signature\n"
            "0: z --> 1024 *2E32 + 2097154\n"
            "1: a --> 0 *2E32 + 2097154\n"
            "2: b --> 512 *2E32 + 2097154\n"
            "\n"
            "Map:\n"
            "global id: var_index then_node else_node else_link_type (refs number)\n"
            "2: 0 *2E32 + 2097154 (#)\n"
            "4: 0 *2E32 + 6291458 (#)\n"
            "3: 512 *2E32 + 2097154 (#)\n"
            "5: 1024 *2E32 + 2097154 (#)\n"
            "Map Nodes number: 4 --> useless: 0\n"
            "Global references number :#\n"
            "----------------------------------------------\n");
  check_sums(s);
  // the handles above hold every node
  for (long c : s.counts) EXPECT_GE(c, 1);
}

TEST(BddStats, CountsNodesWithoutReferencesAsUseless)
{
  abc t;
  bddpp_manager* m = t.m.get();
  bdd f = t.oder(t.und(t.a, t.b), t.c);
  bdd g = m->Bdd_xor(t.a, t.c);
  // counts forced to 0 and below on two nodes, then put back
  bdd_node* n1 = f.node_ptr;
  bdd_node* n2 = g.node_ptr;
  // Both original counts are saved and written back right after stats_of, so that f and g are
  // later released against their true counts.
  const std::int32_t r1 = n1->refs, r2 = n2->refs;
  n1->refs = 0;
  n2->refs = -3;
  const stats_text s = stats_of(*m);
  n1->refs = r1;
  n2->refs = r2;
  // A count of 0 and a negative count are both reported as useless.
  EXPECT_EQ(s.useless, 2);
  check_sums(s);
  // The report must list exactly one count per node in the map.
  EXPECT_EQ(s.counts.size(), m->node_map->size());
}

TEST(BddStats, PrintedCountsAddUpAfterAMixedWorkload)
{
  bddpp_manager m;
  // kept holds the workload's results alive, so no node should be reported useless.
  const std::vector<bdd> kept = mixed_workload(m);
  const stats_text s = stats_of(m);
  check_sums(s);
  EXPECT_EQ(s.useless, 0);
  EXPECT_EQ(s.counts.size(), m.node_map->size());
  EXPECT_GT(s.counts.size(), 20u);
}

TEST(BddStats, WithoutUniqueTable)
{
  abc t;
  bddpp_manager* m = t.m.get();
  bdd_node_map* table = m->node_map;
  // With the map detached, the report ends after the variable list with a notice. The map is
  // restored before the fixture is destroyed.
  m->node_map = nullptr;
  std::ostringstream os;
  m->Bdd_stats(os);
  m->node_map = table;
  const std::string text = os.str();
  const std::string tail =
      "2: c --> 1024 *2E32 + 2097154\n"
      "\n"
      "internal map undefined ...\n"
      "----------------------------------------------\n";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(BddReports, DebugVariablesWritesEachDefinition)
{
  abc t;
  bddpp_manager* m = t.m.get();
  // Associates c with not a and b, which debug_variables then prints as c's definition.
  m->Bdd_assoc_bdd_to_var(t.und(t.n(t.a), t.b), t.c);
  std::ostringstream os;
  m->debug_variables(os);
  EXPECT_EQ(os.str(), "a --> a\nb --> b\nc --> not a and b\n");
  // an entry without node
  bdd_node* kept = m->assoc_nodes[1];
  // A null node in the association array prints as NULL. The saved pointer is restored right after
  // the report.
  m->assoc_nodes[1] = nullptr;
  std::ostringstream os2;
  m->debug_variables(os2);
  m->assoc_nodes[1] = kept;
  EXPECT_EQ(os2.str(), "a --> a\nb --> NULL\nc --> not a and b\n");
  bddpp_manager empty;
  std::ostringstream os3;
  empty.debug_variables(os3);
  // A manager without variables writes nothing.
  EXPECT_EQ(os3.str(), "");
}

TEST(BddReports, ReorderOnlySaysItIsNotDone)
{
  abc t;
  bddpp_manager* m = t.m.get();
  testing::internal::CaptureStderr();
  m->Bdd_var_reorder();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "bddpp_manager::Bdd_var_reorder(void) A FAIRE\n");
  // The call only prints its notice to stderr; the variable names keep their indices.
  EXPECT_EQ(m->Name_var_by_index(0), "a");
  EXPECT_EQ(m->Name_var_by_index(2), "c");
}

}  // namespace
