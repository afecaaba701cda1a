// Dates, the two orders, closures, critical paths and the dumps that show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "expression/Bddexpressionwood.h"
#include "expression_support.h"

namespace {

using S = std::set<long>;
using L = std::list<long>;

// State q (0), next state d (1), inputs a (2) b (3), outputs o (4) p (5),
// local t (6); t = a.q, o = t + b, d = t, p = b: t reconverges on d and o.
struct layout_wood : wood_fixture {
  layout_wood() : wood_fixture({"q", "d", "a", "b", "o", "p", "t"})
  {
    eq("t", AND(v("a"), v("q")));
    eq("o", OR(v("t"), v("b")));
    eq("d", v("t"));
    eq("p", v("b"));
  }
};

TEST(WoodDates, ReconvergentNetworkDatesAndOrders)
{
  layout_wood f;
  // Dating returns the level count, one more than the largest early date: t and p at 1, d and o at
  // 2 after t, so 3.
  EXPECT_EQ(f.w->compute_dates(), 3);
  struct row {
    const char* name;
    long early;
    long late;
  };
  // Late dates count back from the readers: d, o and p are read by nothing and get 0, t under d
  // and o gets 1, q and a under t get 2, b under o and p gets 1.
  for (row r : {row{"d", 2, 0}, row{"o", 2, 0}, row{"p", 1, 0}, row{"t", 1, 1}}) {
    EXPECT_EQ(f.at(r.name)->earlydate, r.early) << r.name;
    EXPECT_EQ(f.w->latedates[f.idx(r.name)], r.late) << r.name;
  }
  for (row r : {row{"q", 0, 2}, row{"a", 0, 2}, row{"b", 0, 1}})
    EXPECT_EQ(f.w->latedates[f.idx(r.name)], r.late) << r.name;
  // The earliest order lists equations by rising early date, ties by index: p (5) and t (6) at 1,
  // then d (1) and o (4) at 2.
  EXPECT_EQ(f.w->earliest_sort(), (L{5, 6, 1, 4}));
  // The latest order goes by falling late date: t at 1, then d, o and p at 0.
  EXPECT_EQ(f.w->latest_sort(), (L{6, 1, 4, 5}));
  EXPECT_EQ(f.w->loop_detection(), L{});
}

TEST(WoodDates, OrdersFollowEveryChangeOfTheDates)
{
  layout_wood f;
  f.w->compute_dates();
  EXPECT_EQ(f.w->earliest_sort(), (L{5, 6, 1, 4}));
  // Zeroing the early dates while nb_level stays 3 puts all four at date 0 in the order, by index.
  for (long i : f.w->exp_ids) f.w->exp_table[i]->earlydate = 0;
  EXPECT_EQ(f.w->compute_dates(), 3) << "a dated wood is not dated again";
  EXPECT_EQ(f.w->earliest_sort(), (L{1, 4, 5, 6}));
  // Dates 9 and 0: an early date past the level count drops t out of the earliest order, which
  // scans only dates 0 to nb_level.
  f.at("t")->setBddExp(f.v("a"), 9, 0);  // above the level count
  EXPECT_EQ(f.w->earliest_sort(), (L{1, 4, 5}));
  // p's late date 2 now leads; t comes last, at late date 0 like d and o.
  f.w->latedates[5] = 2;
  EXPECT_EQ(f.w->latest_sort(), (L{5, 1, 4, 6}));
  f.w->forget_expression_by_bddid(5);
  EXPECT_EQ(f.w->latest_sort(), (L{1, 4, 6}));
  // With the level count at 0 only the date-0 equations remain: d and o.
  f.w->update_nb_level(0);
  EXPECT_EQ(f.w->earliest_sort(), (L{1, 4}));
}

// A dated wood that learns equations, or whose equations come to read other
// ones, is dated again by the next dating, and written in order before it.
TEST(WoodDates, WhatWasRegisteredSinceTheLastDatingIsDated)
{
  // b's slot comes before a's, and b reads a
  wood_fixture f({"i", "h", "j", "b", "a"});
  new Bddexpression("h", f.w, f.v("h"), f.NOT(f.v("i")), 0, 0, 1);
  // h reads i, giving 2 levels; a and b are then learned after that dating.
  EXPECT_EQ(f.w->compute_dates(), 2);
  f.eq("a", f.NOT(f.v("j")));
  new Bddexpression("b", f.w, f.v("b"), f.AND(f.v("a"), f.v("j")), 0, 0, 1);
  // a must precede its reader b even though b's slot is lower.
  EXPECT_EQ(f.w->writing_order(), (L{1, 4, 3})) << "written in order before any new dating";
  // Redating puts a at 1 after j and b at 2 after a, so 3 levels; j is read by a (late 1) and b
  // (late 0), so its late date is 2.
  EXPECT_EQ(f.w->compute_dates(), 3);
  EXPECT_EQ(f.at("a")->earlydate, 1);
  EXPECT_EQ(f.at("b")->earlydate, 2);
  EXPECT_EQ(f.w->latedates[f.idx("a")], 1);
  EXPECT_EQ(f.w->latedates[f.idx("j")], 2);
  EXPECT_EQ(f.w->earliest_sort(), (L{1, 4, 3}));
  EXPECT_EQ(f.w->writing_order(), (L{1, 4, 3}));

  // h comes to read b: a new function is a change the next dating sees
  f.at("h")->setBddExp(f.OR(f.v("b"), f.v("i")));
  // h now reads b, so it moves after b in the writing order and the next dating puts it at 3, with
  // 4 levels.
  EXPECT_EQ(f.w->writing_order(), (L{4, 3, 1}));
  EXPECT_EQ(f.w->compute_dates(), 4);
  EXPECT_EQ(f.at("h")->earlydate, 3);
  EXPECT_EQ(f.w->earliest_sort(), (L{4, 3, 1}));
}

TEST(WoodDates, SmallCases)
{
  wood_fixture empty({});
  EXPECT_EQ(empty.w->compute_dates(), 0);
  EXPECT_EQ(empty.w->earliest_sort(), L{});

  wood_fixture one({"a", "k", "r"});
  // A constant reads nothing: early date 0 and one level.
  one.eq("k", one.m->Bdd_one());
  EXPECT_EQ(one.w->compute_dates(), 1);
  EXPECT_EQ(one.w->earliest_sort(), (L{1}));
  EXPECT_EQ(one.w->latest_sort(), (L{1}));

  wood_fixture c({"a", "k", "r"});
  c.eq("k", c.m->Bdd_zero());
  c.eq("r", c.OR(c.v("k"), c.v("a")));
  c.w->compute_dates();
  EXPECT_EQ(c.at("k")->earlydate, 0);
  EXPECT_EQ(c.at("r")->earlydate, 1);
}

TEST(WoodDates, CycleRunsTheLevelUpAndIsDetected)
{
  wood_fixture f({"a", "u", "v", "w"});
  f.eq("u", f.AND(f.v("v"), f.v("a")));
  f.eq("v", f.OR(f.v("u"), f.v("a")));
  f.eq("w", f.v("a"));
  f.w->compute_dates();
  // Around the cycle u, v each push raises the other until the level count passes twice the
  // variable count, where pushing stops; loop_detection then names u and v.
  EXPECT_GT(f.w->nb_level, 2 * f.w->nb_bdd_vars);
  EXPECT_EQ(f.w->loop_detection(), (L{1, 2}));
  std::list<long> partial{0};
  long before = f.at("u")->earlydate;
  f.w->compute_dates(partial);
  EXPECT_GE(f.at("u")->earlydate, before) << "partial dating never lowers a date";
}

TEST(WoodClosures, WorkedExample)
{
  layout_wood f;
  S none;
  // Downstream of a: t reads a, d and o read t, giving {1, 4, 6}; upstream of o: b and t, then t's
  // inputs q and a.
  EXPECT_EQ(f.w->down_dependances(2, 0, none), (S{1, 4, 6}));
  EXPECT_EQ(f.w->up_dependances(4, 0, none), (S{0, 2, 3, 6}));
  S stop{6};
  EXPECT_EQ(f.w->up_dependances(4, 0, stop), (S{3, 6})) << "a start member is not walked through";
  EXPECT_EQ(f.w->down_dependances(4, 0, none), S{});
  // The third argument is added to the longest weighted path; with unit weights t to d or o weighs
  // 1, so 2 here, and o back through t weighs 2 with 0 added.
  EXPECT_EQ(f.w->down_critical_path(6, 0, 1), 2);
  EXPECT_EQ(f.w->up_critical_path(4, 0, 0), 2);
  EXPECT_EQ(f.w->up_critical_path(2, 0, 7), 7) << "no equation";
}

TEST(WoodClosures, DepthLimitKeepsWhatItFindsAndWarns)
{
  layout_wood f;  // 7 variables: a walk started at depth 7 is at the limit
  struct limit_case {
    const char* call;
    std::function<S()> walk;
    S found;
    std::string warnings;
  };
  const std::string down_warning =
      "WARNING in Bddexpressionwood::down_dependances():\n"
      "   possible infinite recusion due to a signals cycle\n";
  const std::string up_warning =
      "WARNING in Bddexpressionwood::up_dependances():\n"
      "   possible infinite recursion due to a signals cycle\n";
  S none;
  // At depth 7 the walk from a records t but goes no further and warns once; from 6 it reaches d
  // and o and warns for each. Upstream of o it warns twice from either depth, getting only b and t
  // at 7.
  const limit_case cases[] = {
      {"down(a) at 7", [&] { return f.w->down_dependances(2, 7, none); }, S{6}, down_warning},
      {"down(a) at 6", [&] { return f.w->down_dependances(2, 6, none); }, S{1, 4, 6},
       down_warning + down_warning},
      {"up(o) at 7", [&] { return f.w->up_dependances(4, 7, none); }, S{3, 6},
       up_warning + up_warning},
      {"up(o) at 6", [&] { return f.w->up_dependances(4, 6, none); }, S{0, 2, 3, 6},
       up_warning + up_warning},
  };
  for (const limit_case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.walk(), c.found) << c.call;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warnings) << c.call;
  }
}

TEST(WoodCriticalPath, WeightedNetwork)
{
  layout_wood f;
  // Weights t 3, o 2, d 5, p 4, so up from o with 1 added is 1 + 2 + 3 = 6 and down from t is d's
  // 5, above o's 2.
  f.at("t")->setW(3);
  f.at("o")->setW(2);
  f.at("d")->setW(5);
  f.at("p")->setW(4);
  struct row {
    const char* call;
    long got;
    long want;
  };
  for (row r : {
           row{"down(a)", f.w->down_critical_path(2, 1, 0), 8},  // t, then d
           row{"down(b)", f.w->down_critical_path(3, 1, 0), 4},  // p beats o
           row{"down(t)", f.w->down_critical_path(6, 1, 0), 5},
           row{"up(d)", f.w->up_critical_path(1, 1, 1), 9},  // 1 + 5 + 3
           row{"up(o)", f.w->up_critical_path(4, 0, 1), 6},
           row{"up(t)", f.w->up_critical_path(6, 0, 0), 3},
       })
    EXPECT_EQ(r.got, r.want) << r.call;
}

// The recursions as written, without any sharing of results.
long reference_down(Bddexpressionwood& w, long i)
{
  // Longest downstream path: the best, over readers with an equation, of the reader's weight plus
  // its own longest path; 0 when nothing reads the variable or every path weighs less than 0.
  long best = 0;
  for (long r : w.down_var_dependances[i])
    if (w.exp_table[r] != nullptr) best = std::max(best, w.exp_table[r]->w + reference_down(w, r));
  return best;
}

long reference_up(Bddexpressionwood& w, long i)
{
  Bddexpression* e = w.exp_table[i];
  // The upstream path counts the equation's own weight, then adds the longest path of each input
  // with an equation; inputs without one add nothing.
  long best = e->w;
  for (long v : e->var_dependances)
    if (w.exp_table[v] != nullptr) best = std::max(best, e->w + reference_up(w, v));
  return best;
}

TEST(WoodCriticalPath, AgreesWithThePlainRecursionOnRandomNetworks)
{
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    const int inputs = 3, locals = 12;
    wood_fixture f({});
    for (int k = 0; k < inputs + locals; ++k) f.w->New_var_last("v" + std::to_string(k));
    // Each local reads only lower indices, so the network is acyclic.
    for (int k = inputs; k < inputs + locals; ++k) {
      bdd fn = f.m->Bdd_zero();
      for (int j = 0; j < k; ++j)
        if (rng() % 4 == 0) fn = f.OR(fn, f.m->Bdd_var_by_index(j));
      Bddexpression* e =
          new Bddexpression("v" + std::to_string(k), f.w, f.m->Bdd_var_by_index(k), fn, 0, 0);
      // Weights -2 to 5: with negative ones, stopping can beat going on, which both sides must
      // agree on.
      e->setW(static_cast<long>(rng() % 8) - 2);
    }
    for (long i = 0; i < inputs + locals; ++i) {
      EXPECT_EQ(f.w->down_critical_path(i, 0, 0), reference_down(*f.w, i)) << round << " " << i;
      if (f.w->exp_table[i] != nullptr) {
        // up_critical_path adds its third argument, 1 here, to the recursion's value.
        EXPECT_EQ(f.w->up_critical_path(i, 0, 1), 1 + reference_up(*f.w, i)) << round << " " << i;
      }
    }
  }
}

TEST(WoodDates, OrdersMatchTheScanByDate)
{
  std::mt19937 rng(11);
  layout_wood f;
  f.w->compute_dates();
  for (int round = 0; round < 50; ++round) {
    // Random dates -1 to 4 and level count 0 to 4: the orders must hold exactly the equations
    // whose dates lie in 0..nb_level, in the scan's order.
    for (long i : f.w->exp_ids) f.w->exp_table[i]->earlydate = static_cast<long>(rng() % 6) - 1;
    for (long i = 0; i < f.w->nb_bdd_vars; ++i)
      f.w->latedates[i] = static_cast<long>(rng() % 6) - 1;
    f.w->nb_level = static_cast<long>(rng() % 5);
    L early, late;
    for (long d = 0; d <= f.w->nb_level; ++d)
      for (long i = 0; i < f.w->nb_bdd_vars; ++i)
        if (f.w->exp_table[i] != nullptr && f.w->exp_table[i]->earlydate == d) early.push_back(i);
    for (long d = f.w->nb_level; d >= 0; --d)
      for (long i = 0; i < f.w->nb_bdd_vars; ++i)
        if (f.w->exp_table[i] != nullptr && f.w->latedates[i] == d) late.push_back(i);
    EXPECT_EQ(f.w->earliest_sort(), early) << round;
    EXPECT_EQ(f.w->latest_sort(), late) << round;
  }
}

TEST(WoodCriticalPath, DepthLimitStillInlinesOnAcyclicWood)
{
  layout_wood f;  // 7 variables: the walk from d at depth 6 reaches t at 7
  // From d at depth 6 the path is still 1 + 1 + 1 = 3, while t's function is inlined into d and o.
  EXPECT_EQ(f.w->up_critical_path(1, 6, 1), 3);
  EXPECT_EQ(f.at("d")->bddexp, f.AND(f.v("a"), f.v("q"))) << "t was inlined into its readers";
  EXPECT_EQ(f.at("o")->bddexp, f.OR(f.AND(f.v("a"), f.v("q")), f.v("b")));
  EXPECT_EQ(f.fanout("t"), S{});
  EXPECT_NE(f.at("t"), nullptr);
  EXPECT_EQ(f.fanout("a"), (S{1, 4, 6})) << "t still reads a";
  EXPECT_EQ(fan_out_incoherences(*f.w), "");
}

// Past the depth limit the walk from y inlines x into y, then t into x:
// afterwards nothing reads t, and forgetting it leaves no equation reading
// a variable that lost its equation. The cycle u, v elsewhere is not walked.
TEST(WoodCriticalPath, InliningAtTheLimitLeavesNothingReadingWhatGoes)
{
  wood_fixture f({"a", "b", "u", "v", "t", "x", "y"});
  f.eq("u", f.AND(f.v("v"), f.v("a")));
  f.eq("v", f.OR(f.v("u"), f.v("a")));
  f.eq("t", f.AND(f.v("a"), f.v("b")));
  f.eq("x", f.NOT(f.v("t")));
  new Bddexpression("y", f.w, f.v("y"), f.AND(f.v("x"), f.v("b")), 0, 0, 1);
  // From y at depth 6 the path is 1 + y + x + t = 4 with unit weights.
  EXPECT_EQ(f.w->up_critical_path(f.idx("y"), f.w->nb_bdd_vars - 1, 1), 4);
  EXPECT_EQ(f.at("x")->bddexp, f.NOT(f.AND(f.v("a"), f.v("b"))));
  EXPECT_EQ(f.at("y")->bddexp, f.AND(f.NOT(f.v("a")), f.v("b")));
  EXPECT_EQ(fan_out_incoherences(*f.w), "");
  f.w->forget_expression_by_bddid(f.idx("t"));
  EXPECT_EQ(f.at("t"), nullptr);
  // Only the inputs a and b (indices 0 and 1) may be read without an equation.
  for (long i : f.w->exp_ids)
    for (long d : f.w->exp_table[i]->var_dependances)
      EXPECT_TRUE(d < 2 || f.w->exp_table[d] != nullptr)
          << f.m->Name_var_by_index(i) << " reads " << f.m->Name_var_by_index(d);
}

TEST(WoodCriticalPath, CycleWarnsDownstream)
{
  wood_fixture f({"a", "u", "v"});
  f.eq("u", f.AND(f.v("v"), f.v("a")));
  f.eq("v", f.OR(f.v("u"), f.v("a")));
  testing::internal::CaptureStderr();
  long got = f.w->down_critical_path(1, 0, 0);
  std::string err = testing::internal::GetCapturedStderr();
  // Round the cycle u, v, u until the depth reaches the variable count 3: three unit steps, so 3,
  // with a warning.
  EXPECT_EQ(got, 3);
  EXPECT_NE(err.find("WARNING in Bddexpressionwood::down_critical_path():\n"
                     "   possible infinite recursion due to a signals cycle\n"),
            std::string::npos);
  S none;
  testing::internal::CaptureStderr();
  // The closures need no depth limit on a cycle: each member is collected once, u among its own
  // upstream, and nothing is printed.
  EXPECT_EQ(f.w->down_dependances(0, 0, none), (S{1, 2}));
  EXPECT_EQ(f.w->up_dependances(1, 0, none), (S{0, 1, 2}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The recursions as written around cycles: a walk stops going further at
// the depth limit (the number of variables).
long reference_down_limited(Bddexpressionwood& w, long i, long depth)
{
  // Same recursion, but a step is taken only while the depth is below the variable count, which
  // cuts cycles.
  long best = 0;
  for (long r : w.down_var_dependances[i])
    if (w.exp_table[r] != nullptr && depth < w.nb_bdd_vars)
      best = std::max(best, w.exp_table[r]->w + reference_down_limited(w, r, depth + 1));
  return best;
}

long reference_up_limited(Bddexpressionwood& w, long i, long depth)
{
  Bddexpression* e = w.exp_table[i];
  long best = e->w;
  for (long v : e->var_dependances)
    if (w.exp_table[v] != nullptr && depth < w.nb_bdd_vars)
      best = std::max(best, e->w + reference_up_limited(w, v, depth + 1));
  return best;
}

// Cycles that branch (each local reads two others) give the recursion as
// written a number of walks exponential in the depth limit; the paths
// have its value, with one warning each, and leave the wood as it was.
TEST(WoodCriticalPath, BranchingCyclesHaveTheRecursionsValueAndWarnOnce)
{
  std::mt19937 rng(5);
  for (int round = 0; round < 6; ++round) {
    const int inputs = 2, locals = 5;
    wood_fixture f({});
    for (int k = 0; k < inputs + locals; ++k) f.w->New_var_last("v" + std::to_string(k));
    for (int k = inputs; k < inputs + locals; ++k) {
      // p and q are random locals, possibly k itself, so reads form cycles; the assertion below
      // makes sure each round has one.
      const int p = inputs + static_cast<int>(rng() % locals);
      const int q = inputs + static_cast<int>(rng() % locals);
      bdd fn = f.AND(f.m->Bdd_var_by_index(p), f.OR(f.m->Bdd_var_by_index(q), f.m->Bdd_var_by_index(k % inputs)));
      Bddexpression* e =
          new Bddexpression("v" + std::to_string(k), f.w, f.m->Bdd_var_by_index(k), fn, 0, 0);
      e->w = 1 + static_cast<long>(rng() % 3);
    }
    ASSERT_FALSE(f.w->combinational_cycles().empty()) << round;
    std::vector<bdd> functions;
    // The functions are kept to show afterwards that the paths inlined nothing.
    for (long i = inputs; i < inputs + locals; ++i) functions.push_back(f.w->exp_table[i]->bddexp);
    int warned = 0;
    for (long i = 0; i < inputs + locals; ++i) {
      testing::internal::CaptureStderr();
      const long down = f.w->down_critical_path(i, 0, 0);
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(down, reference_down_limited(*f.w, i, 0)) << round << " " << i;
      // a walk that meets no cycle does not warn
      if (!err.empty()) {
        ++warned;
        EXPECT_EQ(err,
                  "WARNING in Bddexpressionwood::down_critical_path():\n"
                  "   possible infinite recursion due to a signals cycle\n")
            << round << " " << i;
      }
      if (i >= inputs) {
        testing::internal::CaptureStderr();
        const long up = f.w->up_critical_path(i, 0, 1);
        const std::string uperr = testing::internal::GetCapturedStderr();
        EXPECT_EQ(up, 1 + reference_up_limited(*f.w, i, 0)) << round << " " << i;
        if (!uperr.empty()) {
          ++warned;
          EXPECT_EQ(uperr,
                    "WARNING in Bddexpressionwood::up_critical_path():\n"
                    "   possible infinite recursion due to a signals cycle\n")
              << round << " " << i;
        }
      }
    }
    EXPECT_GT(warned, 0) << round;
    for (long i = inputs; i < inputs + locals; ++i)
      EXPECT_EQ(f.w->exp_table[i]->bddexp, functions[i - inputs]) << round << " " << i;
  }
}

// The upstream path around a cycle goes to the depth limit like the
// downstream one and warns there; nothing is inlined, so no equation comes
// to read itself and the program goes on.
TEST(WoodCriticalPath, CycleWarnsUpstreamAndChangesNothing)
{
  struct row {
    const char* name;
    std::vector<const char*> vars;
    long start, depth, expected;
  };
  // x, y, x, y down to depth 4: 1 + 4; x, x, x from depth 1 (or 0) to 3
  const std::vector<row> rows = {
      {"x = y & a, y = x | b", {"a", "b", "x", "y"}, 2, 1, 5},
      {"x = x & a, r = !x", {"a", "x", "r"}, 1, 1, 4},
      {"x = x & a, r = !x, from r", {"a", "x", "r"}, 2, 0, 5},
  };
  for (row const& r : rows) {
    SCOPED_TRACE(r.name);
    wood_fixture f({});
    for (const char* v : r.vars) f.w->New_var_last(v);
    // Four variables give the cycle x, y; three give x reading itself and r reading x.
    if (r.vars.size() == 4) {
      f.eq("x", f.AND(f.v("y"), f.v("a")));
      f.eq("y", f.OR(f.v("x"), f.v("b")));
    } else {
      f.eq("x", f.AND(f.v("x"), f.v("a")));
      f.eq("r", f.NOT(f.v("x")));
    }
    std::vector<bdd> functions;
    std::vector<S> reads, readers;
    // Snapshots of every fan-out set and, in slot order, of each function and fan-in set, compared
    // after the walk through k.
    for (long i = 0; i < f.w->nb_bdd_vars; ++i) {
      readers.push_back(f.w->down_var_dependances[i]);
      if (f.w->exp_table[i] == nullptr) continue;
      functions.push_back(f.w->exp_table[i]->bddexp);
      reads.push_back(f.w->exp_table[i]->var_dependances);
    }
    testing::internal::CaptureStderr();
    const long got = f.w->up_critical_path(r.start, r.depth, 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(got, r.expected);
    EXPECT_EQ(err,
              "WARNING in Bddexpressionwood::up_critical_path():\n"
              "   possible infinite recursion due to a signals cycle\n");
    std::size_t k = 0;
    for (long i = 0; i < f.w->nb_bdd_vars; ++i) {
      EXPECT_EQ(f.w->down_var_dependances[i], readers[i]) << i;
      if (f.w->exp_table[i] == nullptr) continue;
      EXPECT_EQ(f.w->exp_table[i]->bddexp, functions[k]) << i;
      EXPECT_EQ(f.w->exp_table[i]->var_dependances, reads[k]) << i;
      ++k;
    }
    // The cycle itself is still there, found once.
    EXPECT_EQ(f.w->combinational_cycles().size(), 1u);
  }
}

TEST(WoodDates, PushesFollowTheirSideOnly)
{
  layout_wood f;
  f.w->compute_dates();
  f.w->early_propagation(f.idx("t"), 4);  // on to t's readers d and o
  f.w->early_propagation(f.idx("a"), 9);  // a has no equation: no push
  f.w->early_propagation(f.idx("p"), 1);  // raises nothing
  f.w->late_propagation(f.idx("d"), 2);   // on to t, then q and a
  struct row {
    const char* name;
    long early;  // -1: no equation
    long late;
  };
  // d late 2, t 3, q and a 4 from the late push; b keeps 1 and o, p keep 0 from the first dating.
  for (row r : {row{"q", -1, 4}, row{"d", 5, 2}, row{"a", -1, 4}, row{"b", -1, 1}, row{"o", 5, 0},
                row{"p", 1, 0}, row{"t", 4, 3}}) {
    if (r.early >= 0) {
      EXPECT_EQ(f.at(r.name)->earlydate, r.early) << r.name;
    }
    EXPECT_EQ(f.w->latedates[f.idx(r.name)], r.late) << r.name;
  }
  // Early date 5 on d and o makes the count 6; the late pushes reach only 4.
  EXPECT_EQ(f.w->nb_level, 6);
}

TEST(WoodPert, LearningStepsRaiseTheirOwnSide)
{
  layout_wood f;  // t (6) reads q (0) and a (2)
  Bddexpression& t = *f.at("t");
  struct step_case {
    const char* name;
    bool upstream;
    long n;
    std::vector<long> before, after;  // the dates of q, a and t
    int result, cycle;
    std::string err;
  };
  const std::string up_error = "INTERNAL ERROR in learn_upstream_dependance()\n";
  const std::string down_error = "INTERNAL ERROR in learn_downstream_dependance()\n";
  // Upstream steps raise t to one more than its later input; downstream steps raise each input
  // below t's date plus 1; a date of 14 with n = 7 sets the cycle flag; n = 6 leaves slot 6 out of
  // range, which is reported and changes nothing.
  const step_case cases[] = {
      {"up", true, 7, {0, 0, 0}, {0, 0, 1}, 1, 0, ""},
      {"up from the later one", true, 7, {3, 5, 2}, {3, 5, 6}, 1, 0, ""},
      {"up, nothing to raise", true, 7, {3, 5, 6}, {3, 5, 6}, 0, 0, ""},
      {"up past 2n", true, 7, {13, 0, 0}, {13, 0, 14}, 1, 1, ""},
      {"down", false, 7, {0, 0, 0}, {1, 1, 0}, 1, 0, ""},
      {"down, one raised", false, 7, {4, 1, 2}, {4, 3, 2}, 1, 0, ""},
      {"down past 2n", false, 7, {0, 0, 13}, {14, 14, 13}, 1, 1, ""},
      {"up, slot beyond n", true, 6, {0, 0, 0}, {0, 0, 0}, 0, 0, up_error},
      {"down, slot beyond n", false, 6, {0, 0, 0}, {0, 0, 0}, 0, 0, down_error},
  };
  for (const step_case& c : cases) {
    std::vector<long> dates(7, 0);
    dates[0] = c.before[0];
    dates[2] = c.before[1];
    dates[6] = c.before[2];
    // Starting at 7 shows that every call writes the flag, 0 or 1.
    int cycle = 7;
    testing::internal::CaptureStderr();
    const int got = c.upstream ? learn_upstream_dependance(c.n, dates.data(), t, &cycle)
                               : learn_downstream_dependance(c.n, dates.data(), t, &cycle);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.name;
    EXPECT_EQ(got, c.result) << c.name;
    EXPECT_EQ(cycle, c.cycle) << c.name;
    EXPECT_EQ((std::vector<long>{dates[0], dates[2], dates[6]}), c.after) << c.name;
  }
}

TEST(WoodPert, AcyclicDatesAndCycleReport)
{
  layout_wood f;
  Bddexpression* eqs[] = {f.at("t"), f.at("o"), f.at("d"), f.at("p")};
  // The plain PERT over the four equations finds the same 3 levels and dates as compute_dates.
  EXPECT_EQ(PERT_original_version(4, eqs), 3);
  EXPECT_EQ(f.at("t")->earlydate, 1);
  EXPECT_EQ(f.at("d")->earlydate, 2);
  EXPECT_EQ(f.w->latedates[6], 1);

  wood_fixture c({"a", "u", "v"});
  c.eq("u", c.AND(c.v("v"), c.v("a")));
  c.eq("v", c.OR(c.v("u"), c.v("a")));
  Bddexpression* cyc[] = {c.at("u"), c.at("v")};
  testing::internal::CaptureStdout();
  // On a cycle it returns -1, prints the cycle report to stdout and stores no date.
  EXPECT_EQ(PERT_original_version(2, cyc), -1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("CYCLE DE CAUSALITE SUR:\n"), 0u) << out;
  EXPECT_NE(out.find("<u>"), std::string::npos);
  EXPECT_EQ(c.at("u")->earlydate, 0) << "no date stored on a cycle";
  long a[] = {2, 5, 3}, b[] = {1, 1, 4};
  EXPECT_EQ(normalise_min_min(3, a, b), 3);
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(b[2], 3);
}

// ---- dating as the pushes are written, against the dating of the wood

// Algorithms of the full dating transcribed as plain recursions: the
// reference the wood's dating must agree with, dates, level count and
// messages alike, whatever shortcut it takes.
struct reference_dating {
  Bddexpressionwood& w;
  std::ostringstream err;

  long n() const { return w.nb_bdd_vars; }
  // Pushes an early date forward: it only raises, keeps the level count above it, and stops
  // spreading once the count exceeds twice the variable count, which is what ends a cycle.
  void early(long index, long date)
  {
    if (index < 0 || index >= n()) return;
    Bddexpression* e = w.exp_table[index];
    if (e == nullptr || e->earlydate >= date) return;
    e->earlydate = date;
    if (w.nb_level < date + 1) w.nb_level = date + 1;
    if (w.nb_level > 2 * n()) return;
    for (long r : w.down_var_dependances[index])
      if (r < n()) early(r, date + 1);
  }
  void late(long index, long date)
  {
    if (index < 0 || index >= n()) return;
    // A late date of 0 counts as unset and is overwritten; otherwise only a larger date replaces
    // it, and a refused date ends the push.
    if (w.latedates[index] < date || w.latedates[index] == 0) {
      w.latedates[index] = date;
      if (w.nb_level < date + 1) w.nb_level = date + 1;
    } else {
      return;
    }
    Bddexpression* e = w.exp_table[index];
    // Variables without equation end the push, as does the cycle guard.
    if (e == nullptr || w.nb_level > 2 * n()) return;
    std::set<long> deps = e->var_dependances;
    for (long v : deps)
      if (v >= 0 && v < n()) late(v, date + 1);
  }
  long full()
  {
    // A wood already dated keeps its dates.
    if (w.nb_level != 0) return w.nb_level;
    // Late dates restart from zero; early dates are kept.
    for (long i = 0; i < n(); ++i) w.latedates[i] = 0;
    for (long i = 0; i < n(); ++i) {
      Bddexpression* e = w.exp_table[i];
      if (!w.down_var_dependances[i].empty()) {
        for (long r : w.down_var_dependances[i]) {
          // A variable without equation counts as date 0, so its readers get at least 1; a reader
          // index past the variable count is reported instead of pushed, and the random networks
          // plant such an index.
          if (r < n())
            early(r, e != nullptr ? e->earlydate + 1 : 1);
          else
            err << "ERREUR dans compute_date(): nombre de variables trop grand :" << r
                << ">= " << n() << "\n";
        }
      } else if (e != nullptr && e->earlydate >= w.nb_level) {
        // An equation that nothing reads still sets the level count above its own early date.
        w.nb_level = e->earlydate + 1;
      }
      if (e != nullptr) {
        std::set<long> deps = e->var_dependances;
        // Each equation pushes its inputs to one past its current late date.
        for (long c : deps)
          if (c >= 0 && c < n()) late(c, w.latedates[i] + 1);
      }
    }
    return w.nb_level;
  }
};

// A random network of 3 inputs and 12 equations whose slots come in a random
// order with respect to what reads what; cyclic when asked. Built twice from
// one seed, it gives two equal woods.
struct random_network : wood_fixture {
  random_network(unsigned seed, bool cyclic, int start_dates) : wood_fixture({})
  {
    std::mt19937 rng(seed);
    const int inputs = 3, count = 15;
    // rank is the order the reads follow: an equation reads only lower ranks unless the network is
    // cyclic, where any variable may be read with odds 1 in 9.
    std::vector<int> rank(count);
    for (int k = 0; k < count; ++k) rank[k] = k;
    std::shuffle(rank.begin() + inputs, rank.end(), rng);  // inputs stay first
    for (int k = 0; k < count; ++k) w->New_var_last("v" + std::to_string(k));
    for (int k = inputs; k < count; ++k) {
      bdd fn = m->Bdd_zero();
      for (int j = 0; j < count; ++j) {
        const bool allowed = rank[j] < rank[k] || (cyclic && rng() % 9 == 0);
        if (allowed && rng() % 3 == 0) fn = OR(fn, m->Bdd_var_by_index(j));
      }
      Bddexpression* e = eq("v" + std::to_string(k), fn);
      if (start_dates == 1) e->earlydate = static_cast<long>(rng() % 4);
      // 2 * 15 + 1 = 31 lies past the guard at twice the variable count, 30.
      if (start_dates == 2 && rng() % 5 == 0) e->earlydate = 2 * count + 1;  // past the guard
    }
    // One network in four gets a reader index 17, past the 15 variables, to exercise the error
    // message.
    if (rng() % 4 == 0) w->down_var_dependances[rng() % count].insert(count + 2);
  }
};

TEST(WoodDates, AgreeWithThePushesAsWrittenOnRandomNetworks)
{
  int cyclic_seen = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    const bool cyclic = seed % 3 == 0;
    // Seeds that are 1 mod 5 start with random early dates, otherwise those that are 2 mod 7 have
    // some dates past the guard, and the rest start at 0.
    const int start_dates = static_cast<int>(seed % 5 == 1 ? 1 : seed % 7 == 2 ? 2 : 0);
    // Two equal networks: one dated by the wood, one by the reference, then compared field by
    // field.
    random_network got(seed, cyclic, start_dates), want(seed, cyclic, start_dates);
    testing::internal::CaptureStderr();
    const long level = got.w->compute_dates();
    const std::string err = testing::internal::GetCapturedStderr();
    reference_dating ref{*want.w, {}};
    EXPECT_EQ(level, ref.full()) << seed;
    EXPECT_EQ(got.w->nb_level, want.w->nb_level) << seed;
    EXPECT_EQ(err, ref.err.str()) << seed;
    for (long i = 0; i < got.w->nb_bdd_vars; ++i) {
      EXPECT_EQ(got.w->latedates[i], want.w->latedates[i]) << seed << " late " << i;
      if (got.w->exp_table[i] != nullptr) {
        EXPECT_EQ(got.w->exp_table[i]->earlydate, want.w->exp_table[i]->earlydate)
            << seed << " early " << i;
      }
    }
    if (want.w->nb_level > 2 * want.w->nb_bdd_vars) ++cyclic_seen;
  }
  // Enough cyclic seeds must trip the guard for the comparison to cover it.
  EXPECT_GT(cyclic_seen, 20) << "the guard was tripped too rarely to tell";
}

// A chain v0 -> v1 -> ... of equations, each reading the one before, its
// slots in file order or reversed: no walk may take the call stack's depth,
// and each takes linear time (a quadratic one would not end in the test's
// time on either order).
struct chain_wood : wood_fixture {
  long length;
  std::vector<long> slot;  // slot of link k (0: the input)
  chain_wood(long n, bool reversed) : wood_fixture({}), length(n), slot(n + 1)
  {
    // Link k sits at slot k, or reversed at n + 1 - k with the input kept at 0; for n = 3 the
    // links 0 to 3 take slots 0, 3, 2, 1.
    for (long k = 0; k <= n; ++k) slot[k] = reversed ? (k == 0 ? 0 : n + 1 - k) : k;
    std::vector<std::string> name_of_slot(n + 1);
    for (long k = 0; k <= n; ++k) name_of_slot[slot[k]] = "c" + std::to_string(k);
    // Variables are created in slot order, so each name lands at its planned slot.
    for (long k = 0; k <= n; ++k) w->New_var_last(name_of_slot[k]);
    for (long k = 1; k <= n; ++k)
      new Bddexpression("c" + std::to_string(k), w, m->Bdd_var_by_index(slot[k]),
                        m->Bdd_var_by_index(slot[k - 1]), 0, 0);
  }
};

TEST(WoodDeepNetworks, LongChainInEitherSlotOrder)
{
  const long n = 100000;
  for (bool reversed : {false, true}) {
    chain_wood c(n, reversed);
    Bddexpressionwood& w = *c.w;
    // Link k has early date k and late date n - k, so n + 1 levels and the input's late date is n.
    EXPECT_EQ(w.compute_dates(), n + 1) << reversed;
    for (long k : {1L, n / 2, n}) {
      EXPECT_EQ(w.exp_table[c.slot[k]]->earlydate, k) << reversed;
      EXPECT_EQ(w.latedates[c.slot[k]], n - k) << reversed;
    }
    EXPECT_EQ(w.latedates[0], n);
    EXPECT_EQ(w.earliest_order().front(), c.slot[1]);
    EXPECT_EQ(w.latest_order().back(), c.slot[n]);
    EXPECT_EQ(w.loop_detection(), L{});
    EXPECT_TRUE(w.combinational_cycles().empty());
    S none;
    // n variables lie downstream of the input and n upstream of the last link; unit weights give
    // paths of n.
    EXPECT_EQ(static_cast<long>(w.down_dependances(0, 0, none).size()), n);
    EXPECT_EQ(static_cast<long>(w.up_dependances(c.slot[n], 0, none).size()), n);
    EXPECT_EQ(w.down_critical_path(0, 0, 0), n);
    EXPECT_EQ(w.up_critical_path(c.slot[n], 0, 0), n);
  }
}

TEST(WoodDeepNetworks, LongLoopIsDatedAsACycleAndFound)
{
  const long n = 50000;
  chain_wood c(n, true);
  Bddexpressionwood& w = *c.w;
  // The first link reads the last one too: one loop through every link.
  w.exp_table[c.slot[1]]->setBddExp(
      c.OR(c.m->Bdd_var_by_index(0), c.m->Bdd_var_by_index(c.slot[n])));
  // Resetting the level count makes compute_dates date again instead of returning the old count.
  w.update_nb_level(0);
  EXPECT_GT(w.compute_dates(), 2 * w.nb_bdd_vars);
  EXPECT_FALSE(w.loop_detection().empty());
  std::list<std::list<long>> loops = w.combinational_cycles();
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(static_cast<long>(loops.front().size()), n);
  S none;
  // Upstream of the last link: every link, itself included, and the input, n + 1.
  EXPECT_EQ(static_cast<long>(w.up_dependances(c.slot[n], 0, none).size()), n + 1);
  // Around the loop until the depth limit, once per equation met there.
  testing::internal::CaptureStderr();
  // The walk takes one unit step per depth from 0 to n, below the n + 1 variables: n + 1.
  EXPECT_EQ(w.down_critical_path(0, 0, 0), n + 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("possible infinite recursion"),
            std::string::npos);
}

TEST(WoodDump, EmptyWoodAndDependenceTree)
{
  wood_fixture empty({});
  std::ostringstream os;
  os << *empty.w;
  // Even an empty wood prints the statistics heading, one level 0 and empty orders.
  EXPECT_EQ(os.str().find("wood Bddexpression statistics:\n"), 0u);
  const std::string tail =
      "  - nb levels 0\n      level: 0\n        early date: \n        late date: \n\n"
      "   earliest date sorting:\n\n\n   latest date sorting:\n\n\nEquations list:\n";
  ASSERT_GE(os.str().size(), tail.size());
  EXPECT_EQ(os.str().substr(os.str().size() - tail.size()), tail);

  layout_wood f;
  std::ostringstream tree;
  f.w->stat_early_dep(tree, 4);
  // The tree of what o reads, three more spaces per level: b and t, then q and a under t.
  EXPECT_EQ(tree.str(), "o (4)\n   | b (3)\n   | t (6)\n      | q (0)\n      | a (2)\n");
  f.at("o")->setBddExp(f.OR(f.v("t"), f.v("a")));
  std::ostringstream again;
  f.w->stat_early_dep(again, 4);
  // o now reads a both directly and through t, and the second time a is printed it carries an
  // arrow.
  EXPECT_EQ(again.str(), "o (4)\n   | a (2)\n   | t (6)\n      | q (0)\n      | a (2) -->\n");

  f.w->compute_dates();
  std::ostringstream full;
  full << *f.w;
  // a has no equation (a dash), dates (0, 2), and readers o and t.
  EXPECT_NE(full.str().find("2: a = - dates (0,2)  to vars {4,6}\n"), std::string::npos)
      << full.str();
  // t's line: early and late date 1, reads q and a, read by d and o.
  EXPECT_NE(full.str().find(" dates (1,1) from vars {0,2}  to vars {1,4}\n"), std::string::npos);
}

TEST(WoodDump, CoherenceCheckCatchesCorruptedFanOut)
{
  layout_wood f;
  std::ostringstream clean;
  f.w->coherence_dependances_check(clean);
  EXPECT_EQ(clean.str(), "");
  f.w->down_var_dependances[6].erase(4);
  f.w->down_var_dependances[0].insert(5);
  std::ostringstream bad;
  f.w->coherence_dependances_check(bad);
  // Each mismatch lists the fan-out computed from the fan-in sets, then the stored one.
  EXPECT_EQ(bad.str(),
            "incoherence sur table des amonts pour la variable 0: calcule: {6} trouve{5,6}\n"
            "incoherence sur table des amonts pour la variable 6: calcule: {1,4} trouve{1}\n");
}

}  // namespace
