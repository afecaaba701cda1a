// List and set templates: 1-based positions, converted arrays, set algebra
// and the two notations.
#include "util/list_templates.h"

#include <gtest/gtest.h>

#include <list>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>

namespace {

// An element type whose default value is not zero, like the connectors of
// an automaton composition.
struct link_like {
  // Both fields default to -1, so a default-constructed value cannot be mistaken for a
  // zero-initialised one or for an element read from a list.
  int source = -1;
  int target = -1;
  bool operator==(const link_like& o) const { return source == o.source && target == o.target; }
};

// With 3 at positions 1 and 3, item_where answers 1: the search stops at the first match and
// counts from one, leaving 0 free to mean absent, also for an empty list.
TEST(ListSearch, FirstPositionFromOneAndZeroWhenAbsent)
{
  std::list<int> l = {3, 5, 3};
  std::list<int> empty;
  EXPECT_EQ(item_where(l, 3), 1);
  EXPECT_EQ(item_where(l, 5), 2);
  EXPECT_EQ(item_where(l, 7), 0);
  EXPECT_EQ(item_where(empty, 3), 0);
  EXPECT_TRUE(item_in(l, 5));
  EXPECT_FALSE(item_in(l, 7));
  EXPECT_FALSE(item_in(empty, 7));

  std::set<int> s = {3, 5};
  std::set<int> no_set;
  // On a set, item_in is compared with 1 and 0, so it answers 1 when the element is present rather
  // than a position.
  EXPECT_EQ(item_in(s, 5), 1);
  EXPECT_EQ(item_in(s, 7), 0);
  EXPECT_EQ(item_in(no_set, 7), 0);

  std::list<std::string> names = {"b", "a", "ab"};
  // Matching is exact: "A" finds neither "a" nor "ab", and "ab" is not found through its prefix
  // "a" at position 2.
  EXPECT_EQ(item_where(names, std::string("ab")), 3);
  EXPECT_EQ(item_where(names, std::string("A")), 0);
}

TEST(ListSearch, ContainerElementsMatchOnlyWithTheSameElementsInOrder)
{
  // {1, 2} matches only the third element, not the prefix of {1, 2, 3} nor the reversed {2, 1};
  // the empty list matches nothing.
  std::list<std::list<int>> l = {{1, 2, 3}, {2, 1}, {1, 2}};
  EXPECT_EQ(item_where(l, std::list<int>{1, 2}), 3);
  EXPECT_EQ(item_where(l, std::list<int>{}), 0);

  // {2, 1} and {1, 2} are the same set, so the second element matches; no element is the empty
  // set.
  std::list<std::set<int>> sets = {{1}, {2, 1}};
  EXPECT_EQ(item_where(sets, std::set<int>{1, 2}), 2);
  EXPECT_TRUE(item_in(sets, std::set<int>{1}));
  EXPECT_FALSE(item_in(sets, std::set<int>{}));
}

TEST(ListPosition, ReadOutsideTheListGivesTheDefaultValue)
{
  std::list<long> l = {10, 20};
  struct {
    int n;
    long want;
  } cases[] = {{1, 10}, {2, 20}, {0, 0}, {-1, 0}, {3, 0}};
  for (const auto& c : cases) EXPECT_EQ(read_number(l, c.n), c.want) << "position " << c.n;

  std::list<std::string> names = {"x"};
  EXPECT_EQ(read_number(names, 2), "");
  std::list<std::set<int>> sets = {{4}};
  EXPECT_TRUE(read_number(sets, 5).empty());
  EXPECT_EQ(read_number(sets, 1), std::set<int>{4});

  std::list<link_like> links = {{1, 2}};
  // The read answers link_like's own default, -1 and -1, so the value is default-constructed, not
  // zero-filled.
  link_like missing = read_number(links, 2);
  EXPECT_EQ(missing.source, -1);
  EXPECT_EQ(missing.target, -1);
}

TEST(ListPosition, RemoveAndReplaceActOnlyOnANamedElement)
{
  struct {
    int n;
    std::list<int> after_sup;
    std::list<int> after_replace;  // by 9
  } cases[] = {
      {1, {2, 3}, {9, 2, 3}},    {2, {1, 3}, {1, 9, 3}},     {3, {1, 2}, {1, 2, 9}},
      {0, {1, 2, 3}, {1, 2, 3}}, {-2, {1, 2, 3}, {1, 2, 3}}, {4, {1, 2, 3}, {1, 2, 3}},
  };
  // Each case starts from fresh lists, so every position outside 1..3 must leave both lists
  // exactly as they were.
  for (const auto& c : cases) {
    std::list<int> l = {1, 2, 3};
    sup_number(l, c.n);
    EXPECT_EQ(l, c.after_sup) << "sup_number at " << c.n;
    std::list<int> r = {1, 2, 3};
    replace_number(r, c.n, 9);
    EXPECT_EQ(r, c.after_replace) << "replace_number at " << c.n;
  }

  // On an empty list, position 1 is already outside, and both calls do nothing.
  std::list<int> empty;
  sup_number(empty, 1);
  replace_number(empty, 1, 9);
  EXPECT_TRUE(empty.empty());
}

TEST(ListPosition, FoundPositionTargetsTheFirstOccurrence)
{
  std::list<std::string> l = {"a", "b", "a"};
  // at is 1, so only the first "a" becomes "z"; the next search then finds the remaining "a" at
  // position 3.
  int at = item_where(l, std::string("a"));
  replace_number(l, at, std::string("z"));
  EXPECT_EQ(l, (std::list<std::string>{"z", "b", "a"}));
  sup_number(l, item_where(l, std::string("a")));
  EXPECT_EQ(l, (std::list<std::string>{"z", "b"}));
}

TEST(ConvertedArray, EmptyContainersGiveNullExceptThroughConstList)
{
  std::list<std::string> empty_list;
  std::set<std::string> empty_set;
  const std::list<std::string>& const_empty = empty_list;
  EXPECT_EQ(array_convert(empty_list), nullptr);
  EXPECT_EQ(array_convert(empty_set), nullptr);
  // Through a const list reference the conversion allocates even for an empty list, so the pointer
  // is non-null and still has to be delete[]d.
  std::string* allocated = array_convert(const_empty);
  EXPECT_NE(allocated, nullptr);
  delete[] allocated;
}

TEST(ConvertedArray, ListOrderOrAscendingSetOrder)
{
  std::list<std::string> l = {"b", "a"};
  std::set<std::string> s = {"b", "a"};
  const std::list<std::string>& cl = l;

  // Each result is a new[] array owned by the caller, freed with delete[] below.
  std::string* from_list = array_convert(l);
  std::string* from_const = array_convert(cl);
  std::string* from_set = array_convert(s);
  EXPECT_EQ(from_list[0], "b");
  EXPECT_EQ(from_list[1], "a");
  EXPECT_EQ(from_const[0], "b");
  EXPECT_EQ(from_const[1], "a");
  EXPECT_EQ(from_set[0], "a");
  EXPECT_EQ(from_set[1], "b");
  from_list[0] = "changed";
  EXPECT_EQ(l.front(), "b");  // the array holds copies
  delete[] from_list;
  delete[] from_const;
  delete[] from_set;

  // The elements' values are copied as stored, not replaced by the -1 defaults.
  std::list<link_like> links = {{0, 1}, {2, 3}};
  link_like* a = array_convert(links);
  EXPECT_EQ(a[1].source, 2);
  EXPECT_EQ(a[1].target, 3);
  delete[] a;
}

TEST(HeadAndTail, CarAndCdr)
{
  // An empty list gives car a default value, as the existing comment notes, and cdr an empty list.
  EXPECT_EQ(car(std::list<long>{7, 8}), 7);
  EXPECT_EQ(car(std::list<long>{}), 0);  // outside the contract: a default value, no crash
  EXPECT_EQ(cdr(std::list<long>{7, 8}), (std::list<long>{8}));
  EXPECT_TRUE(cdr(std::list<long>{7}).empty());
  EXPECT_TRUE(cdr(std::list<long>{}).empty());
  // cdr builds a new list, so the source keeps all three elements.
  std::list<long> source = {1, 2, 3};
  std::list<long> tail = cdr(source);
  EXPECT_EQ(source.size(), 3u);
  EXPECT_EQ(tail, (std::list<long>{2, 3}));
}

TEST(SetAlgebra, DifferenceIntersectionUnion)
{
  const std::set<long> a = {1, 2};
  const std::set<long> b = {2, 3};
  const std::set<long> none;
  // priv is the difference of its first set minus its second, so swapping the arguments changes
  // the result.
  EXPECT_EQ(priv(a, b), (std::set<long>{1}));
  EXPECT_EQ(priv(b, a), (std::set<long>{3}));
  EXPECT_EQ(priv(a, none), a);
  EXPECT_EQ(priv(none, a), none);
  EXPECT_EQ(set_inter(a, b), (std::set<long>{2}));
  EXPECT_EQ(set_inter(a, none), none);
  EXPECT_EQ(set_union(a, b), (std::set<long>{1, 2, 3}));
  EXPECT_EQ(set_union(none, b), b);

  const std::set<std::string> x = {"in", "out"};
  const std::set<std::string> y = {"out"};
  EXPECT_EQ(priv(x, y), (std::set<std::string>{"in"}));
  EXPECT_EQ(set_inter(x, y), y);
}

// C is deduced with any const, so a const list such as const_list prints through the same path.
template <class C>
std::string printed(C& container)
{
  std::ostringstream os;
  os << container;
  return os.str();
}

TEST(Notation, ListsAndSetsNested)
{
  std::list<int> ints = {1, 2};
  std::list<int> no_ints;
  std::list<std::list<int>> lists = {{1, 2}, {}};
  std::list<std::list<int>> lists2 = {{1, 2}, {3}};
  std::list<std::set<int>> sets = {{2, 1}, {3}};
  std::list<std::string> names = {"a", "b"};
  std::set<int> two = {2, 1};
  std::set<long> none;
  std::set<std::string> words = {"y", "x"};
  const std::list<long> const_list = {5};

  EXPECT_EQ(printed(ints), "(1, 2)");
  EXPECT_EQ(printed(no_ints), "()");
  // Lists print in parentheses with ", " between elements, an empty one as "()"; sets print in
  // braces with "," and in ascending order, whatever order they were written in.
  EXPECT_EQ(printed(lists), "((1, 2), ())");
  EXPECT_EQ(printed(lists2), "((1, 2), (3))");
  EXPECT_EQ(printed(sets), "({1,2}, {3})");
  EXPECT_EQ(printed(names), "(a, b)");
  EXPECT_EQ(printed(two), "{1,2}");
  EXPECT_EQ(printed(none), "{}");
  EXPECT_EQ(printed(words), "{x,y}");
  EXPECT_EQ(printed(const_list), "(5)");
}

// Counts the flushes that reach the stream buffer.
class sync_counter : public std::stringbuf {
 public:
  // Number of sync calls that reached this buffer.
  int syncs = 0;

 protected:
  // Counts the flush, then delegates, so the buffer's text is the same as a plain stringbuf's.
  int sync() override
  {
    ++syncs;
    return std::stringbuf::sync();
  }
};

TEST(Notation, ListFlushesAfterEveryElementAndTheEndSetNever)
{
  sync_counter buffer;
  std::ostream os(&buffer);
  std::list<int> three = {1, 2, 3};
  os << three;
  EXPECT_EQ(buffer.str(), "(1, 2, 3)");
  // Three elements give four syncs: one after each element plus one at the end, while printing a
  // set flushes nothing.
  EXPECT_EQ(buffer.syncs, 4);

  sync_counter set_buffer;
  std::ostream set_os(&set_buffer);
  std::set<int> s = {1, 2, 3};
  set_os << s;
  EXPECT_EQ(set_buffer.str(), "{1,2,3}");
  EXPECT_EQ(set_buffer.syncs, 0);
}

}  // namespace
