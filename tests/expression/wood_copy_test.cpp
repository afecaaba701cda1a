// A copy of a wood that shares its manager (the automaton makes one per
// explored state) holds the equations that the copy-into-a-wood constructor
// would make: same fields, fan-in sets rebuilt from the functions, given
// fan-in sets of abstractions kept.
#include <gtest/gtest.h>

#include <set>

#include "expression/Bddexpressionwood.h"
#include "expression_support.h"

namespace {

using S = std::set<long>;

void expect_same_equation(Bddexpression const& got, Bddexpression const& want)
{
  EXPECT_EQ(got.name, want.name);
  EXPECT_EQ(got.abstraction, want.abstraction);
  EXPECT_EQ(got.expdef, want.expdef);
  EXPECT_EQ(got.bddvar, want.bddvar);
  EXPECT_EQ(got.bddexp, want.bddexp);
  EXPECT_EQ(got.w, want.w);
  EXPECT_EQ(got.var_dependances, want.var_dependances);
  EXPECT_EQ(got.earlydate, want.earlydate);
  EXPECT_EQ(got.usertype, want.usertype);
}

TEST(WoodSharedCopy, EquationsAreThoseOfTheCopyConstructor)
{
  wood_fixture f({"a", "b", "c", "x", "y", "z", "k", "u"});
  Bddexpression* x = f.eq("x", f.AND(f.v("a"), f.v("b")));
  x->earlydate = 3;
  x->w = 7;
  x->usertype = 1;
  // a fan-in set that no longer matches the function: the copy rebuilds it
  Bddexpression* y = f.eq("y", f.OR(f.v("x"), f.v("c")));
  y->var_dependances = S{0, 5};
  // an abstraction keeps the set it was given
  S given{1, 2};
  new Bddexpression(f.m->Id_var_by_name("z"), f.w, given, "blackbox", 2, 0);
  // a constant function reads nothing
  f.eq("k", f.m->Bdd_one());
  // an ordinary equation without function
  Bddexpression* u = f.eq("u", f.v("a"));
  u->bddexp = bdd();
  u->var_dependances = S{0};

  f.w->common_bdd_manager = 1;
  {
    Bddexpressionwood copy(f.w);
    Bddexpressionwood reference(f.m);
    reference.common_bdd_manager = 1;  // f.w owns the manager
    for (const char* name : {"x", "y", "z", "k", "u"}) {
      long i = f.idx(name);
      ASSERT_NE(copy.exp_table[i], nullptr) << name;
      EXPECT_EQ(copy.exp_table[i]->wood, &copy);
      Bddexpression want(&reference, *f.w->exp_table[i]);
      SCOPED_TRACE(name);
      expect_same_equation(*copy.exp_table[i], want);
    }
    EXPECT_EQ(copy.exp_table[f.idx("y")]->var_dependances, (S{2, 3}));
    EXPECT_EQ(copy.exp_table[f.idx("z")]->var_dependances, (S{1, 2}));
    EXPECT_EQ(copy.exp_table[f.idx("u")]->var_dependances, S{});
    EXPECT_EQ(copy.exp_ids, f.w->exp_ids);
  }
  f.w->common_bdd_manager = 0;
}

// Dropped copies hand their fan-out arrays on to later woods of the same
// length: those must start with every fan-out set empty.
TEST(WoodSharedCopy, ALaterWoodStartsWithEmptyFanOutSets)
{
  wood_fixture f({"a", "b", "x", "y", "z"});
  f.eq("x", f.AND(f.v("a"), f.v("b")));
  f.eq("y", f.OR(f.v("x"), f.v("a")));
  f.eq("z", f.NOT(f.v("y")));
  f.w->common_bdd_manager = 1;
  for (int round = 0; round < 6; ++round) {
    Bddexpressionwood* copy = new Bddexpressionwood(f.w);
    ASSERT_EQ(copy->down_var_dependances[f.idx("a")], (S{2, 3}));
    delete copy;
  }
  f.w->common_bdd_manager = 0;
  for (int round = 0; round < 6; ++round) {
    Bddexpressionwood fresh(f.m);
    fresh.common_bdd_manager = 1;  // f.w owns the manager
    ASSERT_EQ(fresh.arrays_length, f.w->arrays_length);
    for (long i = 0; i < fresh.arrays_length; ++i)
      EXPECT_EQ(fresh.down_var_dependances[i], S{}) << "slot " << i << " round " << round;
  }
}

}  // namespace
