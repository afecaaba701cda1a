// The orders read in place (earliest_order, latest_order) are the lists that
// earliest_sort and latest_sort return, whatever changed the dates or the
// equations since the last read: the kept orders never go stale.
#include <gtest/gtest.h>

#include <list>

#include "expression/Bddexpressionwood.h"
#include "expression_support.h"

namespace {

using L = std::list<long>;

TEST(WoodOrdersInPlace, FollowDatesEquationsAndLevel)
{
  wood_fixture f({"a", "b", "l", "o", "p"});
  f.eq("l", f.AND(f.v("a"), f.v("b")));
  f.eq("o", f.OR(f.v("l"), f.v("a")));
  f.eq("p", f.v("b"));
  f.w->compute_dates();
  L const& early = f.w->earliest_order();
  L const& late = f.w->latest_order();
  EXPECT_EQ(early, f.w->earliest_sort());
  EXPECT_EQ(late, f.w->latest_sort());
  EXPECT_EQ(early, (L{2, 4, 3}));

  // a date written straight into an equation
  f.at("p")->earlydate = 2;
  EXPECT_EQ(f.w->earliest_order(), (L{2, 3, 4}));
  EXPECT_EQ(f.w->earliest_order(), f.w->earliest_sort());
  // a late date written into the wood's table
  f.w->latedates[f.idx("o")] = 3;
  EXPECT_EQ(f.w->latest_order(), f.w->latest_sort());
  EXPECT_EQ(f.w->latest_order().front(), f.idx("o"));
  // an equation that leaves
  f.w->forget_expression_by_bddid(f.idx("o"));
  ASSERT_EQ(f.at("o"), nullptr);
  EXPECT_EQ(f.w->earliest_order(), f.w->earliest_sort());
  EXPECT_EQ(f.w->earliest_order(), (L{2, 4}));
  // a level count that leaves dates out of range
  f.w->update_nb_level(1);
  EXPECT_EQ(f.w->earliest_order(), f.w->earliest_sort());
  EXPECT_EQ(f.w->latest_order(), f.w->latest_sort());
}

// The writers' order: on a wood never dated, the order of the dates a
// dating would give (o = t | a after t = !a, though o's slot comes first),
// with nothing stored; on a dated wood the earliest order, and an equation
// dated above the level count still in it, at its date.
TEST(WoodWritingOrder, DatesWhatNobodyDatedAndLeavesNothingOut)
{
  wood_fixture f({"a", "o", "t", "u"});
  f.eq("o", f.OR(f.v("t"), f.v("a")));
  f.eq("t", f.NOT(f.v("a")));
  f.eq("u", f.v("a"));
  EXPECT_EQ(f.w->earliest_sort(), (L{1, 2, 3})) << "every date is 0";
  EXPECT_EQ(f.w->writing_order(), (L{2, 3, 1}));
  EXPECT_EQ(f.w->nb_level, 0);
  for (long i : f.w->exp_ids) EXPECT_EQ(f.w->exp_table[i]->earlydate, 0) << i;

  f.w->compute_dates();
  EXPECT_EQ(f.w->writing_order(), f.w->earliest_sort());
  EXPECT_EQ(f.w->writing_order(), (L{2, 3, 1}));
  f.at("u")->earlydate = f.w->nb_level + 2;
  EXPECT_EQ(f.w->earliest_sort(), (L{2, 1}));
  EXPECT_EQ(f.w->writing_order(), (L{2, 1, 3}));

  // a cycle cannot be dated on the side: the stored dates order it
  wood_fixture g({"a", "x", "y"});
  g.eq("x", g.AND(g.v("y"), g.v("a")));
  g.eq("y", g.OR(g.v("x"), g.v("a")));
  g.at("x")->earlydate = 1;
  EXPECT_EQ(g.w->writing_order(), (L{2, 1}));
}

}  // namespace
