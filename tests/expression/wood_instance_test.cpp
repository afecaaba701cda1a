// Inclusion of a wood as a suffixed instance, over another manager or the
// same one.
#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "expression/Bddexpressionwood.h"
#include "expression_support.h"

namespace {

using S = std::set<long>;

std::vector<std::string> names_of(bddpp_manager* m)
{
  std::vector<std::string> names;
  for (long i = 0; i < m->var_number; ++i) names.push_back(m->Name_var_by_index(i));
  return names;
}

std::string incoherences(Bddexpressionwood& w)
{
  std::ostringstream os;
  w.coherence_dependances_check(os);
  return os.str();
}

TEST(WoodInstance, OtherManagerTwiceThenAgainWithAUsedSuffix)
{
  // a (0), x (1), y (2), u (3): u is touched by no equation
  wood_fixture source({"a", "x", "y", "u"});
  source.eq("a", source.AND(source.v("x"), source.v("y")));
  wood_fixture into({});

  std::string first = "_1";
  into.w->Include_wood_instance(*source.w, first);
  EXPECT_EQ(names_of(into.m), (std::vector<std::string>{"a_1", "x_1", "y_1"}));
  ASSERT_NE(into.at("a_1"), nullptr);
  Bddexpression* a1 = into.at("a_1");
  EXPECT_EQ(a1->name, "a_1");
  EXPECT_EQ(a1->bddexp, into.AND(into.v("x_1"), into.v("y_1")));
  EXPECT_EQ(into.at("x_1"), nullptr);
  EXPECT_EQ(into.at("y_1"), nullptr);
  EXPECT_EQ(into.w->exp_ids, (S{0}));
  EXPECT_EQ(into.fanout("x_1"), (S{0}));

  std::string second = "_2";
  into.w->Include_wood_instance(*source.w, second);
  EXPECT_EQ(names_of(into.m), (std::vector<std::string>{"a_1", "x_1", "y_1", "a_2", "x_2", "y_2"}));
  EXPECT_EQ(into.at("a_2")->bddexp, into.AND(into.v("x_2"), into.v("y_2")));
  EXPECT_EQ(into.at("a_1"), a1);
  EXPECT_EQ(a1->bddexp, into.AND(into.v("x_1"), into.v("y_1")));
  EXPECT_EQ(into.w->exp_ids, (S{0, 3}));

  // the suffix is used already: no new variable, the copy displaces the
  // earlier one, which the inclusion destroys (the sanitizer run sees a leak
  // otherwise)
  into.w->Include_wood_instance(*source.w, first);
  EXPECT_EQ(into.m->var_number, 6);
  EXPECT_EQ(into.at("a_1")->bddexp, into.AND(into.v("x_1"), into.v("y_1")));
  EXPECT_EQ(into.w->exp_ids, (S{0, 3}));
  EXPECT_EQ(into.fanout("x_1"), (S{0}));

  // the source is left as it was
  EXPECT_EQ(names_of(source.m), (std::vector<std::string>{"a", "x", "y", "u"}));
  EXPECT_EQ(source.w->exp_ids, (S{0}));
  EXPECT_EQ(source.at("a")->bddexp, source.AND(source.v("x"), source.v("y")));
}

// Dates, definitions and usertypes travel with the copies, abstractions stay
// abstractions, in both branches.
void expect_copied_fields(wood_fixture& into, const std::string& s)
{
  Bddexpression* r = into.at("r" + s);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->bddexp, into.OR(into.v("box" + s), into.NOT(into.v("p" + s))));
  EXPECT_EQ(r->earlydate, 3);
  EXPECT_EQ(r->usertype, 1);
  EXPECT_EQ(r->abstraction, 0);
  EXPECT_EQ(into.w->latedates[into.idx("r" + s)], 2);

  Bddexpression* box = into.at("box" + s);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->abstraction, 1);
  EXPECT_EQ(box->expdef, "blk");
  EXPECT_EQ(box->name, "box" + s);
  EXPECT_EQ(box->var_dependances, (S{into.idx("p" + s), into.idx("q" + s)}));
  EXPECT_EQ(box->earlydate, 4);
  EXPECT_EQ(box->usertype, 5);
  EXPECT_EQ(into.w->latedates[into.idx("box" + s)], 6);
  EXPECT_TRUE(into.fanout("box" + s).count(into.idx("r" + s)));
  EXPECT_TRUE(into.fanout("p" + s).count(into.idx("box" + s)));
  EXPECT_GE(into.w->nb_level, 9);
}

// Over variables p, q, box and r of the wood's manager.
void fill_source(Bddexpressionwood* w)
{
  bddpp_manager* m = w->bdd_manager;
  std::set<long> deps{m->Index_var_by_name("p"), m->Index_var_by_name("q")};
  Bddexpression* box =
      new Bddexpression(m->Id_var_by_name("box"), w, deps, std::string("blk"), 4, 6);
  box->usertype = 5;
  bdd r = m->Bdd_or(m->Bdd_var_by_name("box"), m->Bdd_not(m->Bdd_var_by_name("p")));
  new Bddexpression("r", w, m->Bdd_var_by_name("r"), r, 3, 2, 1);
  w->update_nb_level(9);
}

TEST(WoodInstance, FieldsAndAbstractionsOverAnotherManager)
{
  wood_fixture source({"p", "q", "box", "r"});
  fill_source(source.w);
  wood_fixture into({"own"});
  std::string s = "_k";
  into.w->Include_wood_instance(*source.w, s);
  EXPECT_EQ(names_of(into.m), (std::vector<std::string>{"own", "p_k", "q_k", "box_k", "r_k"}));
  expect_copied_fields(into, s);
  EXPECT_EQ(into.w->nb_level, 9);
}

TEST(WoodInstance, FieldsAndAbstractionsOverTheSameManager)
{
  wood_fixture into({"p", "q", "box", "r", "o"});
  Bddexpressionwood* source = new Bddexpressionwood(into.m);
  source->set_common_bdd_manager(1);
  fill_source(source);
  // the including wood's own equation over p: untouched, and p itself maps to
  // p_k only inside the instance
  into.eq("o", into.AND(into.v("p"), into.v("box")));
  into.w->update_nb_level(12);
  std::string s = "_k";
  into.w->Include_wood_instance(*source, s);
  EXPECT_EQ(names_of(into.m),
            (std::vector<std::string>{"p", "q", "box", "r", "o", "p_k", "q_k", "box_k", "r_k"}));
  expect_copied_fields(into, s);
  EXPECT_EQ(into.w->nb_level, 12) << "the larger level count stays";
  EXPECT_EQ(into.at("o")->bddexp, into.AND(into.v("p"), into.v("box")));
  for (long i : {into.idx("r_k"), into.idx("box_k")})
    for (long v : into.w->exp_table[i]->var_dependances) EXPECT_GE(v, 5) << "reads " << v;
  // the readers of box_k are the instance's, not the readers of box
  EXPECT_EQ(into.fanout("box_k"), (S{into.idx("r_k")}));
  EXPECT_EQ(incoherences(*into.w), "");
  // the source's arrays follow the shared manager
  EXPECT_EQ(source->nb_bdd_vars, 9);
  EXPECT_EQ(source->exp_ids, (S{2, 3}));
  delete source;
}

// An abstraction may name readers that no function shows; they come along,
// renamed into the instance.
TEST(WoodInstance, GivenReadersOfAnAbstractionOverTheSameManager)
{
  wood_fixture into({"p", "k", "box", "o"});
  into.eq("o", into.v("box"));  // a reader of box outside the instance
  Bddexpressionwood* source = new Bddexpressionwood(into.m);
  source->set_common_bdd_manager(1);
  new Bddexpression("k", source, into.v("k"), into.NOT(into.v("p")), 0, 0);
  std::set<long> deps{0};
  std::set<long> readers{1};  // k, which does not read box
  new Bddexpression(into.m->Id_var_by_name("box"), source, &readers, &deps, std::string("blk"), 0,
                    0);
  std::string s = "_k";
  into.w->Include_wood_instance(*source, s);
  EXPECT_EQ(into.fanout("box_k"), (S{into.idx("k_k")}));
  EXPECT_EQ(into.fanout("box"), (S{into.idx("o")}));
  delete source;
}

// A wood included into itself would register its copies among the
// equations being copied: a_1 would be displaced by a's copy and b's copy
// would read x and x_1 instead of a_1 and a_1_1. It is refused.
TEST(WoodInstance, IntoItselfIsRefused)
{
  wood_fixture f({"x", "a", "a_1", "b"});
  f.eq("a", f.v("x"));
  Bddexpression* a1 = new Bddexpression("a_1", f.w, f.v("a_1"), f.NOT(f.v("x")), 0, 7);
  f.eq("b", f.AND(f.v("a"), f.v("a_1")));
  f.w->compute_dates();
  const long level = f.w->nb_level;
  std::vector<long> late(f.w->latedates, f.w->latedates + f.w->nb_bdd_vars);
  std::string s = "_1";
  testing::internal::CaptureStderr();
  f.w->Include_wood_instance(*f.w, s);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR in Bddexpressionwood::Include_wood_instance():\n"
            "   a wood cannot be included into itself, nothing done\n");
  EXPECT_EQ(names_of(f.m), (std::vector<std::string>{"x", "a", "a_1", "b"}));
  EXPECT_EQ(f.w->exp_ids, (S{1, 2, 3}));
  EXPECT_EQ(f.at("a_1"), a1);
  EXPECT_EQ(f.at("a")->bddexp, f.v("x"));
  EXPECT_EQ(a1->bddexp, f.NOT(f.v("x")));
  EXPECT_EQ(f.at("b")->bddexp, f.AND(f.v("a"), f.v("a_1")));
  EXPECT_EQ(f.w->nb_level, level);
  EXPECT_EQ(std::vector<long>(f.w->latedates, f.w->latedates + f.w->nb_bdd_vars), late);
  EXPECT_EQ(incoherences(*f.w), "");
}

// Including one source twice under one suffix: the second copies displace
// the first ones, ordinary equations and abstractions, over the same manager
// or another; the displaced copies are destroyed (the sanitizer run reports
// them otherwise) and the wood stays coherent.
TEST(WoodInstance, SameSuffixTwiceDisplacesAndFrees)
{
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "same manager" : "other manager");
    wood_fixture into({"p", "q", "box", "r"});
    wood_fixture other({"p", "q", "box", "r"});
    Bddexpressionwood* source = other.w;
    if (shared) {
      source = new Bddexpressionwood(into.m);
      source->set_common_bdd_manager(1);
    }
    fill_source(source);
    std::string s = "_k";
    into.w->Include_wood_instance(*source, s);
    Bddexpression const* first_r = into.at("r_k");
    const std::size_t count = into.w->exp_ids.size();
    into.w->Include_wood_instance(*source, s);
    EXPECT_EQ(into.w->exp_ids.size(), count);
    expect_copied_fields(into, "_k");
    EXPECT_NE(into.at("r_k"), first_r);
    EXPECT_EQ(incoherences(*into.w), "");
    if (shared) delete source;
  }
}

// A copy lands on its slot with the source's dates: on a dated wood the
// copies are still written after what they read, and a new dating dates them.
TEST(WoodInstance, IncludedAfterADatingIsWrittenAndDatedInOrder)
{
  wood_fixture into({"i", "h"});
  new Bddexpression("h", into.w, into.v("h"), into.NOT(into.v("i")), 0, 0, 1);
  EXPECT_EQ(into.w->compute_dates(), 2);
  wood_fixture source({"j", "b", "a"});  // b_1 will come before a_1
  source.eq("a", source.NOT(source.v("j")));
  new Bddexpression("b", source.w, source.v("b"), source.AND(source.v("a"), source.v("j")), 0, 0,
                    1);
  std::string s = "_1";
  into.w->Include_wood_instance(*source.w, s);
  EXPECT_EQ(names_of(into.m), (std::vector<std::string>{"i", "h", "j_1", "b_1", "a_1"}));
  EXPECT_EQ(into.w->writing_order(), (std::list<long>{1, 4, 3}));
  EXPECT_EQ(into.w->compute_dates(), 3);
  EXPECT_EQ(into.at("b_1")->earlydate, 2);
  EXPECT_EQ(into.w->earliest_sort(), (std::list<long>{1, 4, 3}));
  EXPECT_EQ(incoherences(*into.w), "");
}

// Everything an inclusion could change, addresses included.
std::string snapshot(wood_fixture& f)
{
  std::ostringstream os;
  os << *f.w;
  for (const std::string& n : names_of(f.m)) os << n << " ";
  return os.str();
}

const char kClash[] = "ERROR in Bddexpressionwood::Include_wood_instance():\n";

// A copy that would take the slot of an equation the wood holds of its own
// refuses the whole inclusion: the equation would be replaced without a word.
TEST(WoodInstance, CopyOntoAnEquationOfTheWoodIsRefused)
{
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "same manager" : "other manager");
    wood_fixture into({"e0", "f2_1"});
    Bddexpression* own = new Bddexpression("f2_1", into.w, into.v("f2_1"), into.v("e0"), 0, 0, 1);
    wood_fixture other({"f0", "f1", "f2"});
    Bddexpressionwood* source = other.w;
    if (shared) {
      source = new Bddexpressionwood(into.m);
      source->set_common_bdd_manager(1);
      for (const char* n : {"f0", "f1", "f2"}) source->New_var_last(n);
    }
    bddpp_manager* m = source->bdd_manager;
    new Bddexpression("f2", source, m->Bdd_var_by_name("f2"),
                      m->Bdd_or(m->Bdd_var_by_name("f0"), m->Bdd_not(m->Bdd_var_by_name("f1"))), 0,
                      0, 1);
    into.w->compute_dates();
    const std::string before = snapshot(into);
    std::string s = "_1";
    testing::internal::CaptureStderr();
    into.w->Include_wood_instance(*source, s);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string(kClash) +
                  "   an equation named `f2_1' is in this wood already, nothing done\n");
    EXPECT_EQ(snapshot(into), before);
    EXPECT_EQ(into.at("f2_1"), own);
    EXPECT_EQ(own->bddexp, into.v("e0"));
    if (shared) delete source;
  }
}

// Only the copies that an earlier inclusion of the same source under the
// same suffix made give way: not those of another source, nor an equation
// the wood registered over such a copy since; a copy of the wood keeps
// knowing its copies.
TEST(WoodInstance, OnlyEarlierCopiesOfTheSameSourceGiveWay)
{
  wood_fixture one({"x", "a"});
  one.eq("a", one.NOT(one.v("x")));
  wood_fixture two({"x", "a"});
  two.eq("a", two.v("x"));
  wood_fixture into({"o"});
  std::string s = "_1";
  into.w->Include_wood_instance(*one.w, s);
  const std::string after_first = snapshot(into);

  testing::internal::CaptureStderr();
  into.w->Include_wood_instance(*two.w, s);
  EXPECT_EQ(
      testing::internal::GetCapturedStderr(),
      std::string(kClash) + "   an equation named `a_1' is in this wood already, nothing done\n");
  EXPECT_EQ(snapshot(into), after_first);

  Bddexpressionwood copy(*into.w);
  testing::internal::CaptureStderr();
  copy.Include_wood_instance(*one.w, s);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  bddpp_manager* cm = copy.bdd_manager;
  EXPECT_EQ(copy.exp_table[cm->Index_var_by_name("a_1")]->bddexp,
            cm->Bdd_not(cm->Bdd_var_by_name("x_1")));

  // the wood's own equation over a_1 takes the copy's place
  Bddexpression* copied = into.at("a_1");
  Bddexpression* mine = new Bddexpression("a_1", into.w, into.v("a_1"), into.v("o"), 0, 0);
  ASSERT_EQ(into.at("a_1"), mine);
  delete copied;  // displaced: no longer the wood's
  testing::internal::CaptureStderr();
  into.w->Include_wood_instance(*one.w, s);
  EXPECT_EQ(
      testing::internal::GetCapturedStderr(),
      std::string(kClash) + "   an equation named `a_1' is in this wood already, nothing done\n");
  EXPECT_EQ(into.at("a_1"), mine);
}

TEST(WoodInstance, DeletingPrefixedNamesIsNotDone)
{
  wood_fixture f({"a", "x"});
  f.eq("x", f.v("a"));
  testing::internal::CaptureStderr();
  f.w->delete_prefixe_names("x");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "a faire\n");
  EXPECT_EQ(names_of(f.m), (std::vector<std::string>{"a", "x"}));
  EXPECT_EQ(f.w->exp_ids, (S{1}));
}

}  // namespace
