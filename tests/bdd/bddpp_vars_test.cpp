/*
 * Tests of the manager's variable bookkeeping: creating variables at the end or before or after a
 * position, the two numberings (an id fixed at creation and an index that shifts on insertion) and
 * the arrays that map between them, name lookups and renames, error messages on stderr with
 * neutral return values, and copying a manager. Each test builds its own bddpp_manager, mostly
 * through make_vars, which the asserts show naming variables x0, x1, ... with ids from 0 and node
 * global ids from 2. Stderr is captured around each call expected to complain, so the exact text
 * of every message is part of what is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "bdd/bddpp.h"
#include "bdd/bddpp_unique_table.h"
#include "tests/bdd/bddcore_support.h"

using namespace bddcore_test;

// A fresh manager has no variables and room for 16. node_one carries global id 1 and var_id -1,
// and new nodes start at id 2. Bdd_total_size already reports 2 while node_map is empty, so the
// constant is counted without being in the map.
TEST(Manager, NewManagerIsEmpty)
{
  bddpp_manager m;
  EXPECT_EQ(m.var_number, 0);
  EXPECT_EQ(m.var_capacity, 16);
  EXPECT_EQ(m.next_global_id, 2);
  EXPECT_TRUE(m.node_map->empty());
  EXPECT_EQ(m.node_one->global_id, 1);
  EXPECT_EQ(m.node_one->var_id, -1);
  EXPECT_EQ(m.node_one->refs, 1);
  EXPECT_EQ(m.Bdd_total_size(), 2);
  EXPECT_EQ(m.Bdd_version(), "4.0b");
  EXPECT_EQ(Bdd_version(), "4.0b");
}

// The 16 slots fill without growth, and the 17th variable doubles var_capacity to 32. Every
// earlier name, index, id and node must survive the reallocation. With no insertions yet, index
// and id coincide, so both lookups give i, and each assoc_nodes entry holds its variable's own
// node.
TEST(Manager, AppendingVariablesGrowsTheArraysByDoubling)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, 16);
  EXPECT_EQ(m.var_capacity, 16);
  EXPECT_EQ(x[0].node_ptr->global_id, 2);
  EXPECT_EQ(x[1].node_ptr->global_id, 3);
  bdd extra = m.New_var_last("x16");
  EXPECT_EQ(m.var_capacity, 32);
  EXPECT_EQ(m.var_number, 17);
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(m.Name_var_by_index(i), "x" + std::to_string(i));
    EXPECT_EQ(m.Index_var_by_name("x" + std::to_string(i)), i);
    EXPECT_EQ(m.Id_var_by_name("x" + std::to_string(i)), i);
    EXPECT_EQ(m.Bdd_var_by_id(i).node_ptr, m.var_nodes[i]);
    EXPECT_EQ(m.assoc_nodes[i], m.var_nodes[i]);
  }
  EXPECT_EQ(m.Bdd_var_by_index(0), x[0]);
}

// Creating with a name already in use returns the existing variable and neither creates a node
// (next_global_id is unchanged) nor moves it. This holds for New_var_before too, and the count
// stays 2.
TEST(Manager, KnownNameGivesTheExistingVariable)
{
  bddpp_manager m;
  bdd a = m.New_var_last("a");
  m.New_var_last("b");
  const int next = m.next_global_id;
  bdd again = m.New_var_last("a");
  EXPECT_EQ(again, a);
  EXPECT_EQ(m.var_number, 2);
  EXPECT_EQ(m.next_global_id, next);
  EXPECT_EQ(m.New_var_before(1, "a"), a);
  EXPECT_EQ(m.var_number, 2);
}

// Ids follow creation order and never change, while indexes are positions in the order. b, created
// second, gets id 1 but index 0, pushing a to index 1. New_var_before(i) lands at i and shifts i
// and above; New_var_after(i) lands at i+1, so after the last index it appends and after -1 it
// becomes index 0. Trace: b,a then b,c,a then b,c,a,d then e,b,c,a,d then e,b,c,f,a,d then
// e,b,c,f,g,a,d.
TEST(Manager, InsertionBeforeAndAfterMovesIndexesNotIds)
{
  bddpp_manager m;
  bdd a = m.New_var_last("a");
  bdd b = m.New_var_before(0, "b");
  EXPECT_EQ(m.Id_var_by_name("b"), 1);
  EXPECT_EQ(m.Index_var_by_name("b"), 0);
  EXPECT_EQ(m.Index_var_by_name("a"), 1);
  EXPECT_EQ(m.Bdd_var_by_index(0), b);
  EXPECT_EQ(m.Bdd_var_by_id(0), a);
  EXPECT_EQ(m.Name_var_by_index(1), "a");
  EXPECT_EQ(m.Index_var_by_bdd(a), 1);
  EXPECT_EQ(m.Id_var_by_bdd(a), 0);

  bdd c = m.New_var_before(1, "c");  // a moves, b does not
  EXPECT_EQ(m.Index_var_by_name("b"), 0);
  EXPECT_EQ(m.Index_var_by_name("c"), 1);
  EXPECT_EQ(m.Index_var_by_name("a"), 2);

  // after the variable at index 2 (the last) appends; after -1 inserts first
  bdd d = m.New_var_after(2, "d");
  EXPECT_EQ(m.Index_var_by_name("d"), 3);
  bdd e = m.New_var_after(-1L, "e");
  EXPECT_EQ(m.Index_var_by_name("e"), 0);
  EXPECT_EQ(m.Index_var_by_name("b"), 1);
  bdd f = m.New_var_after(c, "f");  // after c (index 2)
  EXPECT_EQ(m.Index_var_by_name("f"), 3);
  EXPECT_EQ(m.Index_var_by_name("a"), 4);
  bdd g = m.New_var_before(a, "g");
  EXPECT_EQ(m.Index_var_by_name("g"), 4);
  EXPECT_EQ(m.Index_var_by_name("a"), 5);
  // id_of_index and index_of_id must stay inverse permutations after every insertion. Checking
  // both directions over all indexes catches a shift that was missed in either array.
  for (int i = 0; i < m.var_number; ++i) {
    EXPECT_EQ(m.index_of_id[m.id_of_index[i]], i);
    EXPECT_EQ(m.Index_var_by_name(m.Name_var_by_index(i)), i);
  }

  // Index var_number is out of range. The call prints one line, reported under new_node_var_after
  // and calling the value an id, and returns a handle on this manager with a null node and link 1.
  testing::internal::CaptureStderr();
  bdd bad = m.New_var_after(m.var_number, "h");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error in new_node_var_after(): abnormal id ...\n");
  EXPECT_EQ(bad.node_ptr, nullptr);
  EXPECT_EQ(bad.manager, &m);
  EXPECT_EQ(bad.link, 1);
  // Both the before form with -1 and the after form with -2 return nullptr, and both refusals are
  // reported under new_node_var_before. Neither attempt registers the name h, as the final lookup
  // shows.
  testing::internal::CaptureStderr();
  EXPECT_EQ(m.New_node_var_before(-1, "h"), nullptr);
  EXPECT_EQ(m.New_node_var_after(-2, "h"), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error in new_node_var_before(): abnormal index ...\n"
            "Error in new_node_var_before(): abnormal index ...\n");
  EXPECT_EQ(m.Id_var_by_name("h"), -1);
}

// Inserting into a full manager grows the arrays to 32 and shifts indexes 5 and above by one,
// while every variable keeps its node and name. f = x3·x9 stays canonical, so rebuilding it in the
// other operand order finds the same node. In g = y·f the top is x3 (index 3) and its then branch
// has y on top (index 5, ahead of x9 at index 10), so y is ordered by its index, not its id 16.
TEST(Manager, InsertionIntoAFullManagerKeepsNamesAndNodes)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, 16);
  const bdd f = m.Bdd_and(x[3], x[9]);
  bdd y = m.New_var_before(5, "y");
  EXPECT_EQ(m.var_capacity, 32);
  EXPECT_EQ(m.Index_var_by_name("y"), 5);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(m.Bdd_var_by_name("x" + std::to_string(i)), x[i]);
    EXPECT_EQ(m.Index_var_by_name("x" + std::to_string(i)), i < 5 ? i : i + 1);
  }
  // existing functions stay canonical: rebuilding them finds the same node
  EXPECT_EQ(m.Bdd_and(x[9], x[3]), f);
  const bdd g = m.Bdd_and(y, f);
  EXPECT_EQ(m.Bdd_if(g), x[3]);
  EXPECT_EQ(m.Bdd_if(m.Bdd_then(g)), y);
}

// Absent names answer quietly: zero from Bdd_var_by_name and -1 for index and id. Index -1 is the
// index the constants report (see Bdd_if_index below), and it gives one with no message.
TEST(Manager, LookupsOfAbsentOrBadKeys)
{
  bddpp_manager m;
  make_vars(m, 3);
  testing::internal::CaptureStderr();
  EXPECT_EQ(m.Bdd_var_by_name("nope"), m.Bdd_zero());
  EXPECT_EQ(m.Index_var_by_name("nope"), -1);
  EXPECT_EQ(m.Id_var_by_name("nope"), -1);
  EXPECT_EQ(m.Bdd_var_by_index(-1), m.Bdd_one());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // An out-of-range index 3 and id -1 each print one line. The index form returns a default bdd,
  // and the id form returns zero.
  testing::internal::CaptureStderr();
  EXPECT_EQ(m.Bdd_var_by_index(3), bdd());
  EXPECT_EQ(m.Bdd_var_by_id(-1), m.Bdd_zero());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "calling bddpp_manager::Bdd_var_by_index() with index= 3 :out of range!\n"
            "calling bddpp_manager::Bdd_var_by_id() with id= -1 :out of range!\n");

  // A handle of another manager, a default handle and a null node under this manager each give -3
  // with one line. The two index lookups share the Bdd_if_index message, and the constants give -1
  // without printing.
  bddpp_manager other;
  bdd ox = other.New_var_last("x0");
  testing::internal::CaptureStderr();
  EXPECT_EQ(m.Bdd_if_id(ox), -3);
  EXPECT_EQ(m.Bdd_if_index(bdd()), -3);
  EXPECT_EQ(m.Index_var_by_bdd(bdd(&m, 1, nullptr)), -3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error in bddpp_manager::Bdd_if_id(): bad Bdd manager or bdd not initialized!\n"
            "Error in bddpp_manager::Bdd_if_index(): bad Bdd manager or bdd not initialized!\n"
            "Error in bddpp_manager::Bdd_if_index(): bad Bdd manager or bdd not initialized!\n");
  EXPECT_EQ(m.Bdd_if_index(m.Bdd_zero()), -1);
  EXPECT_EQ(m.Bdd_if_id(m.Bdd_one()), -1);
}

// Each bad index or id returns "?" and prints exactly one line that begins with the operation's
// name. A second message from a nested call would therefore fail the newline count.
TEST(Manager, BadIndexesAndIdsAnswerNeutralValuesAfterOneLine)
{
  bddpp_manager m;
  make_vars(m, 2);
  struct row {
    const char* op;
    std::function<void()> call;
  };
  std::string name;
  const row rows[] = {
      {"Name_var_by_index", [&] { name = m.Name_var_by_index(-1); }},
      {"Name_var_by_index", [&] { name = m.Name_var_by_index(2); }},
      {"Name_var_by_id", [&] { name = m.Name_var_by_id(7); }},
      {"Name_var_by_id", [&] { name = m.Name_var_by_id(-4); }},
  };
  for (const row& r : rows) {
    name.clear();
    testing::internal::CaptureStderr();
    r.call();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(name, "?");
    EXPECT_EQ(err.rfind(std::string("Error in bddpp_manager::") + r.op, 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  // The unary plus turns each capture-less lambda into a function pointer, so the braced list has
  // a single element type. Each bad key must print an error and rename nothing, which the two name
  // checks after the loop confirm.
  for (auto change : {+[](bddpp_manager& mm) { mm.Change_name_by_index(2, "zz"); },
                      +[](bddpp_manager& mm) { mm.Change_name_by_index(-1, "zz"); },
                      +[](bddpp_manager& mm) { mm.Change_name_by_id(5, "zz"); }}) {
    testing::internal::CaptureStderr();
    change(m);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("Error in bddpp_manager::Change_name_by_", 0), 0u) << err;
  }
  EXPECT_EQ(m.Name_var_by_index(0), "x0");
  EXPECT_EQ(m.Name_var_by_index(1), "x1");

  // A null node under this manager is answered with "?" and a message. A foreign variable, in the
  // death test below, ends the process instead.
  testing::internal::CaptureStderr();
  EXPECT_EQ(m.Name_var_by_bdd(bdd(&m, 1, nullptr)), "?");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Error in bddpp_manager::Name_var_by_bdd"), std::string::npos) << err;
}

// Name_var_by_bdd names the top variable and ignores the complement. The constants give "1" and
// "0", not x1 gives x1, and x0·x1 gives x0 because x0 is ordered first.
TEST(Manager, NamesOfHandlesAndConstants)
{
  bddpp_manager m;
  std::vector<bdd> x = make_vars(m, 2);
  EXPECT_EQ(m.Name_var_by_bdd(m.Bdd_one()), "1");
  EXPECT_EQ(m.Name_var_by_bdd(m.Bdd_zero()), "0");
  EXPECT_EQ(m.Name_var_by_bdd(m.Bdd_not(x[1])), "x1");
  EXPECT_EQ(m.Name_var_by_bdd(m.Bdd_and(x[0], x[1])), "x0");
}

// For a variable of another manager, Name_var_by_bdd prints a two-line message and exits with code
// 1, which only a death test can observe. The parentheses are escaped because the expected text is
// a regex.
TEST(ManagerDeathTest, NameOfAForeignVariableEndsTheProgram)
{
  bddpp_manager m;
  bddpp_manager other;
  other.New_var_last("p");
  bdd p = other.Bdd_var_by_index(0);
  EXPECT_EXIT(m.Name_var_by_bdd(p), testing::ExitedWithCode(1),
              "error in bddpp_manager::Name_var_by_bdd\\(\\)\nbdd defined by: .*, is not correct "
              "...\n\\(typebdd = 0\\)");
}

// Rename_var(new, old) changes only the printed name, and the name map keeps the creation name, so
// x still finds id 0 and y finds nothing. A new name already printed by a variable (z), or an old
// name not found, aborts with two lines and changes nothing.
TEST(Manager, RenamingKeepsTheCreationNameForLookups)
{
  bddpp_manager m;
  bdd x = m.New_var_last("x");
  m.New_var_last("z");
  m.Rename_var("y", "x");
  EXPECT_EQ(m.Name_var_by_id(0), "y");
  EXPECT_EQ(m.Id_var_by_name("x"), 0);
  EXPECT_EQ(m.Id_var_by_name("y"), -1);

  testing::internal::CaptureStderr();
  m.Rename_var("z", "y");
  m.Rename_var("w", "nothing");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "in bdd_manager::Rename_var(): WARNING z ALREADY DEFINED !\n"
            "renaming process aborted ...\n"
            "in bdd_manager::Rename_var(): WARNING nothing NOT FOUND !\n"
            "renaming process aborted ...\n");
  EXPECT_EQ(m.Name_var_by_id(0), "y");

  // The name map does not know y, but x prints it: refused as Rename_var
  // refuses it, and the creation name still gives x.
  testing::internal::CaptureStderr();
  bdd y2 = m.New_var_last("y");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "in bdd_manager::New_node_var_last(): WARNING y ALREADY DEFINED !\n"
            "variable creation aborted ...\n");
  EXPECT_EQ(y2.node(), nullptr);
  EXPECT_EQ(m.var_number, 2);
  EXPECT_EQ(m.New_var_last("x"), x);

  // Changes by index and by id also keep the creation names as lookup keys. After this no variable
  // prints y, so y can be created as a third variable, while z still returns the variable that now
  // prints zed.
  m.Change_name_by_index(1, "zed");
  m.Change_name_by_id(0, "why");
  EXPECT_EQ(m.Name_var_by_index(1), "zed");
  EXPECT_EQ(m.Name_var_by_id(0), "why");
  // y is free again; z, the creation name of zed, still gives zed.
  bdd y3 = m.New_var_last("y");
  EXPECT_EQ(m.Name_var_by_bdd(y3), "y");
  EXPECT_EQ(m.var_number, 3);
  EXPECT_EQ(m.New_var_last("z"), m.Bdd_var_by_index(1));
}

// No two variables print the same name, whichever way a name was changed
// and whichever creator is asked.
TEST(Manager, NoCreatorMakesASecondVariableOfAPrintedName)
{
  // Each row renames a or c so that it prints a name neither was created with, and names that
  // taken name. For example, id 0 set to _b and prefixed becomes v_b, and id 1 set to b-c with '-'
  // replaced becomes b_c.
  struct row {
    const char* name;
    std::function<void(bddpp_manager&)> rename;  // on variables a and c
    const char* taken;                           // a name printed by a or c
  };
  const row rows[] = {
      {"Rename_var", [](bddpp_manager& m) { m.Rename_var("b", "a"); }, "b"},
      {"Change_name_by_index", [](bddpp_manager& m) { m.Change_name_by_index(0, "b"); }, "b"},
      {"Change_name_by_id", [](bddpp_manager& m) { m.Change_name_by_id(1, "b"); }, "b"},
      {"No_begin_underscore_name",
       [](bddpp_manager& m) {
         m.Change_name_by_id(0, "_b");
         m.No_begin_underscore_name();
       },
       "v_b"},
      {"Replace_char_in_all_names",
       [](bddpp_manager& m) {
         m.Change_name_by_id(1, "b-c");
         m.Replace_char_in_all_names('-', '_');
       },
       "b_c"},
  };
  struct creator {
    const char* name;  // as the refusal gives it
    std::function<bdd(bddpp_manager&, const std::string&)> create;
  };
  // Each creator is named as its refusal message names it. New_var_after(-1) is reported as
  // New_node_var_before, and New_var_after(1), after the last of the two variables, as
  // New_node_var_last.
  const creator creators[] = {
      {"New_node_var_last", [](bddpp_manager& m, const std::string& n) { return m.New_var_last(n); }},
      {"New_node_var_before",
       [](bddpp_manager& m, const std::string& n) { return m.New_var_before(1, n); }},
      {"New_node_var_before",
       [](bddpp_manager& m, const std::string& n) { return m.New_var_after(-1, n); }},
      {"New_node_var_last",
       [](bddpp_manager& m, const std::string& n) { return m.New_var_after(1, n); }},
  };
  // Every rename is crossed with every creator on a fresh manager, 5 × 4 = 20 pairs. Each must
  // print the two-line warning, return a null node and leave two variables.
  for (const row& r : rows) {
    for (const creator& c : creators) {
      bddpp_manager m;
      m.New_var_last("a");
      m.New_var_last("c");
      r.rename(m);
      testing::internal::CaptureStderr();
      bdd made = c.create(m, r.taken);
      EXPECT_EQ(testing::internal::GetCapturedStderr(),
                std::string("in bdd_manager::") + c.name + "(): WARNING " + r.taken +
                    " ALREADY DEFINED !\nvariable creation aborted ...\n")
          << r.name << " " << c.name;
      EXPECT_EQ(made.node(), nullptr) << r.name << " " << c.name;
      EXPECT_EQ(m.var_number, 2) << r.name << " " << c.name;
      // A copy of the manager refuses it too.
      bddpp_manager copy(&m);
      testing::internal::CaptureStderr();
      EXPECT_EQ(copy.New_var_last(r.taken).node(), nullptr) << r.name;
      testing::internal::GetCapturedStderr();
    }
  }
}

// Names are given in id order 0 to 4. The third is set to empty through Change_name_by_id because
// it is created under a placeholder. No_begin_underscore_name prefixes v only to names starting
// with '_', leaving b_c and the empty name alone. Replace_char_in_all_names then swaps every '_',
// so __d becomes v__d and then v..d.
TEST(Manager, NameRewrites)
{
  bddpp_manager m;
  for (const char* n : {"_a", "b_c", "", "__d", "e"}) {
    if (*n == 0) {
      m.New_var_last("placeholder");
      m.Change_name_by_id(m.var_number - 1, "");
    } else {
      m.New_var_last(n);
    }
  }
  m.No_begin_underscore_name();
  EXPECT_EQ(m.Name_var_by_id(0), "v_a");
  EXPECT_EQ(m.Name_var_by_id(1), "b_c");
  EXPECT_EQ(m.Name_var_by_id(2), "");
  EXPECT_EQ(m.Name_var_by_id(3), "v__d");
  m.Replace_char_in_all_names('_', '.');
  EXPECT_EQ(m.Name_var_by_id(0), "v.a");
  EXPECT_EQ(m.Name_var_by_id(1), "b.c");
  EXPECT_EQ(m.Name_var_by_id(3), "v..d");
  EXPECT_EQ(m.Name_var_by_id(4), "e");
}

// The copy takes the variables with their names, order, ids and creation names, but no other node,
// so only the four variable nodes are in node_map. Its variable nodes are numbered by id from 2. w
// therefore gets 5 in the copy, where in m the x0·x2 node took 5 before w was made, and
// next_global_id is 6. w's handle belongs to the copy and differs from m's.
TEST(Manager, CopyKeepsVariablesButNotNodes)
{
  bddpp_manager m;
  make_vars(m, 3);
  m.Bdd_and(m.Bdd_var_by_index(0), m.Bdd_var_by_index(2));  // a node besides the variables
  m.New_var_before(1, "w");
  m.Rename_var("first", "x0");
  bddpp_manager copy(&m);
  EXPECT_EQ(copy.var_number, m.var_number);
  EXPECT_EQ(copy.var_capacity, m.var_capacity);
  for (int i = 0; i < m.var_number; ++i) {
    EXPECT_EQ(copy.Name_var_by_index(i), m.Name_var_by_index(i));
    EXPECT_EQ(copy.id_of_index[i], m.id_of_index[i]);
    EXPECT_EQ(copy.var_nodes[i]->global_id, i + 2);
  }
  EXPECT_EQ(copy.node_map->size(), 4u);
  EXPECT_EQ(copy.next_global_id, 6);
  EXPECT_EQ(copy.Id_var_by_name("x0"), 0);  // creation names
  bdd w = copy.Bdd_var_by_name("w");
  EXPECT_EQ(w.manager, &copy);
  EXPECT_NE(w, m.Bdd_var_by_name("w"));
}

// The total is the sum of each string's capacity, not its length, so the 100-character name counts
// its whole allocation. A count of zero gives 0.
TEST(Manager, StringTableMemorySizeSumsCapacities)
{
  std::string names[3] = {"a", std::string(100, 'b'), "c"};
  EXPECT_EQ(String_table_memory_size(names, 3),
            names[0].capacity() + names[1].capacity() + names[2].capacity());
  EXPECT_EQ(String_table_memory_size(names, 0), 0u);
}
