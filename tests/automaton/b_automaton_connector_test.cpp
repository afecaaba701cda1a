// Arrays of connectors made by the list library.
#include <gtest/gtest.h>

#include <list>

#include "automaton/b_automaton.h"
#include "util/list_templates.h"

namespace {

// Expected field values for one connector, in the same order as the connector's own fields.
struct ints {
  int source_autom, source_output, dest_autom, dest_input;
};

// Checks all four fields and tags each failure with the slot index, so a mismatch names its array
// position.
void expect_connector(const b_automaton_connector& c, ints want, int slot)
{
  EXPECT_EQ(c.source_autom, want.source_autom) << "slot " << slot;
  EXPECT_EQ(c.source_output, want.source_output) << "slot " << slot;
  EXPECT_EQ(c.dest_autom, want.dest_autom) << "slot " << slot;
  EXPECT_EQ(c.dest_input, want.dest_input) << "slot " << slot;
}

TEST(ConnectorArray, SlotsStartUnsetAndTakeTheListInOrder)
{
  b_automaton_connector* fresh = new b_automaton_connector[2];
  // The test requires a default-built connector to hold -1 in every field.
  for (int k = 0; k < 2; ++k) expect_connector(fresh[k], {-1, -1, -1, -1}, k);
  delete[] fresh;

  // The unset row and the repeated first row check that conversion keeps both list order and
  // duplicates.
  const ints want[] = {{0, 1, 2, 3}, {-1, -1, -1, -1}, {4, -1, 5, 6}, {0, 1, 2, 3}};
  std::list<b_automaton_connector> l;
  for (const ints& w : want)
    l.push_back(b_automaton_connector(w.source_autom, w.source_output, w.dest_autom, w.dest_input));
  const std::list<b_automaton_connector>& cl = l;
  // Runs the same checks on both the non-const and the const overload.
  for (b_automaton_connector* a : {array_convert(l), array_convert(cl)}) {
    ASSERT_NE(a, nullptr);
    for (int k = 0; k < 4; ++k) expect_connector(a[k], want[k], k);
    a[0].dest_input = 9;
    delete[] a;
  }
  EXPECT_EQ(l.front().dest_input, 3) << "the array holds copies";

  std::list<b_automaton_connector> empty;
  const std::list<b_automaton_connector>& const_empty = empty;
  // On an empty list the two overloads differ: the non-const one returns null, while the const one
  // still returns an allocation that must be freed.
  EXPECT_EQ(array_convert(empty), nullptr);
  b_automaton_connector* allocated = array_convert(const_empty);
  EXPECT_NE(allocated, nullptr);
  delete[] allocated;
}

}  // namespace
