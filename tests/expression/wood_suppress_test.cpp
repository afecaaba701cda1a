// Wire and local suppression, and the inlining of one local.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "expression/Bddexpressionwood.h"
#include "expression_support.h"

namespace {

using S = std::set<long>;

std::string incoherences(Bddexpressionwood& w)
{
  std::ostringstream os;
  w.coherence_dependances_check(os);
  return os.str();
}

// ---------------------------------------------------------------- wires

// a (0), b (1) inputs; w1 (2) := a, w2 (3) := !w1, o (4) := w2.b, output.
struct wire_chain : wood_fixture {
  wire_chain() : wood_fixture({"a", "b", "w1", "w2", "o"})
  {
    eq("w1", v("a"));
    eq("w2", NOT(v("w1")));
    eq("o", AND(v("w2"), v("b")))->setUserType(1);
    w->latedates[2] = 2;
    w->latedates[3] = 1;
  }
};

TEST(WireSuppression, ChainGoesInOnePass)
{
  wire_chain f;
  std::list<int> kept{1};
  f.w->suppress_wires(kept);
  EXPECT_EQ(f.w->exp_ids, (S{4}));
  EXPECT_EQ(f.at("w1"), nullptr);
  EXPECT_EQ(f.at("w2"), nullptr);
  EXPECT_EQ(f.at("o")->bddexp, f.AND(f.NOT(f.v("a")), f.v("b")));
  EXPECT_EQ(f.at("o")->var_dependances, (S{0, 1}));
  EXPECT_EQ(f.fanout("a"), (S{4}));
  EXPECT_EQ(f.fanout("b"), (S{4}));
  EXPECT_EQ(f.fanout("w1"), S{});
  EXPECT_EQ(f.fanout("w2"), S{});
  EXPECT_EQ(f.w->latedates[2], 0);
  EXPECT_EQ(f.w->latedates[3], 0);
  // dates as critical paths: o reads only inputs
  EXPECT_EQ(f.at("o")->earlydate, 2);
  EXPECT_EQ(f.w->latedates[4], 0);
  EXPECT_EQ(incoherences(*f.w), "");
}

TEST(WireSuppression, WiresThatStay)
{
  struct stay_case {
    const char* why;
    std::function<void(wood_fixture&)> build;  // over a, b, w, r, box
    std::list<int> kept;
  };
  const stay_case cases[] = {
      {"kept usertype",
       [](wood_fixture& f) {
         f.eq("w", f.v("a"))->setUserType(2);
         f.eq("r", f.AND(f.v("w"), f.v("b")));
       },
       {2}},
      {"read by nobody", [](wood_fixture& f) { f.eq("w", f.NOT(f.v("a"))); }, {}},
      {"read by an abstraction",
       [](wood_fixture& f) {
         f.eq("w", f.v("a"));
         std::set<long> deps{f.idx("w")};
         new Bddexpression(f.m->Id_var_by_name("box"), f.w, deps, std::string("blk"), 0, 0);
       },
       {}},
      {"an abstraction with one dependence",
       [](wood_fixture& f) {
         std::set<long> deps{f.idx("a")};
         new Bddexpression(f.m->Id_var_by_name("w"), f.w, deps, std::string("blk"), 0, 0);
         f.eq("r", f.AND(f.v("w"), f.v("b")));
       },
       {}},
  };
  for (const stay_case& k : cases) {
    SCOPED_TRACE(k.why);
    wood_fixture f({"a", "b", "w", "r", "box"});
    k.build(f);
    Bddexpression* w = f.at("w");
    bdd function = w->bddexp;
    Bddexpression* r = f.at("r");
    bdd read = r != nullptr ? r->bddexp : bdd();
    std::list<int> kept = k.kept;
    f.w->suppress_wires(kept);
    EXPECT_EQ(f.at("w"), w);
    EXPECT_EQ(w->bddexp, function);
    if (r != nullptr) {
      EXPECT_EQ(r->bddexp, read);
    }
  }
}

// The closing propagation keeps no usertype: a constant that is read goes,
// kept or not, after either suppression.
TEST(Suppressions, ReadConstantsGoWhateverTheirUsertype)
{
  using op = std::function<void(Bddexpressionwood&, std::list<int>&)>;
  struct op_case {
    const char* name;
    op run;
  };
  const op_case ops[] = {
      {"suppress_wires", [](Bddexpressionwood& w, std::list<int>& k) { w.suppress_wires(k); }},
      {"suppress_locals", [](Bddexpressionwood& w, std::list<int>& k) { w.suppress_locals(k); }},
  };
  for (const op_case& o : ops) {
    SCOPED_TRACE(o.name);
    wood_fixture f({"a", "b", "k", "z", "r", "q"});
    f.eq("k", f.m->Bdd_one())->setUserType(1);
    f.eq("z", f.m->Bdd_zero())->setUserType(1);
    f.eq("r", f.AND(f.OR(f.v("k"), f.v("z")), f.OR(f.v("a"), f.v("b"))))->setUserType(1);
    f.eq("q", f.m->Bdd_zero())->setUserType(1);  // unread: stays
    std::list<int> kept{1};
    o.run(*f.w, kept);
    EXPECT_EQ(f.at("k"), nullptr);
    EXPECT_EQ(f.at("z"), nullptr);
    ASSERT_NE(f.at("r"), nullptr);
    EXPECT_EQ(f.at("r")->bddexp, f.OR(f.v("a"), f.v("b")));
    EXPECT_NE(f.at("q"), nullptr);
    EXPECT_EQ(f.w->exp_ids, (S{4, 5}));
    EXPECT_EQ(incoherences(*f.w), "");
  }
}

// ---------------------------------------------------------------- locals

// a (0), b (1); t (2) := a.b, usertype 0, read by o (3) := t + b, usertype 1,
// read by p (4) := !o.
TEST(LocalSuppression, KeptUsertypesChooseWhatGoes)
{
  struct kept_case {
    std::list<int> kept;
    S left;
  };
  const kept_case cases[] = {{{}, S{4}}, {{0}, S{2, 4}}, {{1}, S{3, 4}}, {{0, 1}, S{2, 3, 4}}};
  for (const kept_case& k : cases) {
    wood_fixture f({"a", "b", "t", "o", "p"});
    f.eq("t", f.AND(f.v("a"), f.v("b")));
    f.eq("o", f.OR(f.v("t"), f.v("b")))->setUserType(1);
    f.eq("p", f.NOT(f.v("o")));
    std::list<int> kept = k.kept;
    f.w->suppress_locals(kept);
    EXPECT_EQ(f.w->exp_ids, k.left) << testing::PrintToString(k.kept);
    // whatever went, p still computes !(a.b + b) = !b
    bdd p = f.at("p")->bddexp;
    for (long i : f.w->exp_ids)
      if (i != 4) p = f.m->Bdd_compose(p, f.m->Bdd_var_by_index(i), f.w->exp_table[i]->bddexp);
    p = f.m->Bdd_compose(p, f.v("t"), f.AND(f.v("a"), f.v("b")));
    EXPECT_EQ(p, f.NOT(f.v("b"))) << testing::PrintToString(k.kept);
    EXPECT_EQ(incoherences(*f.w), "");
  }
}

TEST(LocalSuppression, OneLocalAndItsDates)
{
  wood_fixture f({"a", "b", "t", "o", "p"});
  f.eq("t", f.AND(f.v("a"), f.v("b")))->setUserType(1);
  f.eq("o", f.OR(f.v("t"), f.v("a")));
  f.eq("p", f.m->Bdd_xor(f.v("t"), f.v("b")));
  f.w->latedates[2] = 6;
  f.w->suppress_local(2);  // the usertype is not looked at
  EXPECT_EQ(f.at("t"), nullptr);
  EXPECT_EQ(f.w->exp_ids, (S{3, 4}));
  EXPECT_EQ(f.at("o")->bddexp, f.v("a"));
  EXPECT_EQ(f.at("p")->bddexp, f.AND(f.v("b"), f.NOT(f.v("a"))));
  EXPECT_EQ(f.at("o")->var_dependances, (S{0}));
  EXPECT_EQ(f.fanout("b"), (S{4}));
  EXPECT_EQ(f.fanout("t"), S{});
  EXPECT_EQ(f.w->latedates[2], 6) << "a removed local keeps its late date";
  EXPECT_EQ(incoherences(*f.w), "");

  // passed over without a message: no equation, nobody reads it, reads nothing
  wood_fixture g({"a", "k", "u", "r"});
  g.eq("k", g.m->Bdd_one());
  g.eq("u", g.v("a"));
  g.eq("r", g.v("k"));
  testing::internal::CaptureStderr();
  for (long i : {0L, 1L, 2L, -1L, 9L}) g.w->suppress_local(i);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(g.w->exp_ids, (S{1, 2, 3}));
  EXPECT_EQ(g.at("r")->bddexp, g.v("k"));
}

TEST(LocalSuppression, SelfDependenceIsReportedAndChangesNothing)
{
  wood_fixture f({"a", "x", "r"});
  f.eq("x", f.AND(f.v("x"), f.v("a")));
  f.eq("r", f.NOT(f.v("x")));
  testing::internal::CaptureStderr();
  f.w->suppress_local(1);
  std::string err = testing::internal::GetCapturedStderr();
  const std::string head =
      "ERROR: detected self-dependance about variable : 1 !!!\nin associated wood:\n"
      "wood Bddexpression statistics:\n";
  EXPECT_EQ(err.substr(0, head.size()), head);
  EXPECT_NE(err.find("\nEquations list:\n"), std::string::npos);
  EXPECT_EQ(err.substr(err.size() - 2), "\n\n") << "the dump is followed by a line end";
  EXPECT_EQ(f.w->exp_ids, (S{1, 2}));
  EXPECT_EQ(f.at("x")->bddexp, f.AND(f.v("x"), f.v("a")));
  EXPECT_EQ(f.at("r")->bddexp, f.NOT(f.v("x")));
  EXPECT_EQ(f.fanout("x"), (S{1, 2}));
  EXPECT_EQ(f.fanout("a"), (S{1}));
}

TEST(LocalSuppressionDeathTest, InliningASelfDependentLocalEndsWithTheWholeReport)
{
  wood_fixture f({"a", "x", "r"});
  f.eq("x", f.AND(f.v("x"), f.v("a")));
  f.eq("r", f.NOT(f.v("x")));
  EXPECT_EXIT(f.w->useless_local(1), testing::ExitedWithCode(1),
              "^ERROR: detected self-dependance about variable : 1 !!!\n"
              "in associated wood:\n"
              "wood Bddexpression statistics:\n.*"
              "Equations list:\n.*"
              "1: .*<x> \\[type:0\\]x = a \\* x .*\n"
              "2: .*<r> .*\n\n$");
}

// Substitution needs right members: a local that is an abstraction, or that
// an abstraction reads, stays under every local suppression; a local that
// reads an abstraction goes like any other.
TEST(LocalSuppression, AbstractionsNextToLocals)
{
  // a (0), b (1), t (2), o (3), box (4)
  using op = std::function<void(Bddexpressionwood&, long)>;
  struct op_case {
    const char* name;
    op run;
  };
  const op_case ops[] = {
      {"suppress_locals", [](Bddexpressionwood& w, long) { w.suppress_locals(); }},
      {"suppress_local", [](Bddexpressionwood& w, long i) { w.suppress_local(i); }},
      {"useless_local", [](Bddexpressionwood& w, long i) { w.useless_local(i); }},
  };
  for (const op_case& o : ops) {
    SCOPED_TRACE(o.name);
    {
      wood_fixture f({"a", "b", "t", "o", "box"});
      f.eq("t", f.AND(f.v("a"), f.v("b")));
      f.eq("o", f.OR(f.v("t"), f.v("b")));
      std::set<long> deps{2};
      new Bddexpression(f.m->Id_var_by_name("box"), f.w, deps, std::string("blk"), 0, 0);
      o.run(*f.w, 2);
      EXPECT_NE(f.at("t"), nullptr) << "read by an abstraction";
      EXPECT_EQ(f.at("o")->bddexp, f.OR(f.v("t"), f.v("b")));
      EXPECT_EQ(f.fanout("t"), (S{3, 4}));
    }
    {
      wood_fixture f({"a", "b", "t", "o", "box"});
      std::set<long> deps{0};
      new Bddexpression(f.m->Id_var_by_name("t"), f.w, deps, std::string("blk"), 0, 0);
      f.eq("o", f.OR(f.v("t"), f.v("b")));
      o.run(*f.w, 2);
      ASSERT_NE(f.at("t"), nullptr) << "an abstraction";
      EXPECT_EQ(f.at("t")->abstraction, 1);
      EXPECT_EQ(f.at("o")->bddexp, f.OR(f.v("t"), f.v("b")));
      EXPECT_EQ(f.fanout("t"), (S{3}));
    }
    {
      wood_fixture f({"a", "b", "t", "o", "box"});
      std::set<long> deps{0};
      new Bddexpression(f.m->Id_var_by_name("box"), f.w, deps, std::string("blk"), 0, 0);
      f.eq("t", f.AND(f.v("box"), f.v("a")));
      f.eq("o", f.OR(f.v("t"), f.v("b")));
      o.run(*f.w, 2);
      EXPECT_EQ(f.at("o")->bddexp, f.OR(f.AND(f.v("box"), f.v("a")), f.v("b")))
          << "a reader of an abstraction is inlined";
      EXPECT_EQ(f.fanout("t"), S{});
      EXPECT_TRUE(f.fanout("box").count(3));
    }
  }
}

TEST(Inlining, ReadersWithoutEquationAreDropped)
{
  // slot 3 is listed as a reader of t but has no equation
  wood_fixture f({"a", "b", "t", "ghost", "o"});
  f.eq("t", f.AND(f.v("a"), f.v("b")));
  f.eq("o", f.NOT(f.v("t")));
  f.w->down_var_dependances[2].insert(3);
  f.w->useless_local(2);
  EXPECT_EQ(f.at("o")->bddexp, f.NOT(f.AND(f.v("a"), f.v("b"))));
  EXPECT_EQ(f.at("o")->var_dependances, (S{0, 1}));
  EXPECT_EQ(f.fanout("t"), S{});
  // listed nowhere: nothing reads through slot 3; t itself still reads a, b
  EXPECT_EQ(f.fanout("a"), (S{2, 4}));
  EXPECT_EQ(f.fanout("b"), (S{2, 4}));
  EXPECT_EQ(fan_out_incoherences(*f.w), "");
  EXPECT_NE(f.at("t"), nullptr);
  EXPECT_EQ(f.w->exp_ids, (S{2, 4}));
}

// ---------------------------------------------------------------- random networks

// A random acyclic network without abstractions: inputs first in the order
// of creation, then equations each reading inputs and earlier equations, the
// variables themselves laid out in a shuffled order.
struct random_network {
  wood_fixture f;
  std::vector<std::string> inputs;
  std::vector<std::string> topo;  // equations, readers after what they read

  random_network(unsigned seed, int n_inputs, int n_equations) : f({})
  {
    std::mt19937 rng(seed);
    for (int i = 0; i < n_inputs; ++i) inputs.push_back("i" + std::to_string(i));
    for (int k = 0; k < n_equations; ++k) topo.push_back("e" + std::to_string(k));
    std::vector<std::string> all = inputs;
    all.insert(all.end(), topo.begin(), topo.end());
    std::shuffle(all.begin(), all.end(), rng);
    for (const std::string& n : all) f.w->New_var_last(n);
    std::vector<std::string> readable = inputs;
    for (const std::string& e : topo) {
      bdd g = f.v(readable[rng() % readable.size()]);
      int terms = 1 + static_cast<int>(rng() % 3);
      for (int t = 0; t < terms; ++t) {
        bdd h = f.v(readable[rng() % readable.size()]);
        if (rng() % 2) h = f.NOT(h);
        switch (rng() % 3) {
          case 0:
            g = f.AND(g, h);
            break;
          case 1:
            g = f.OR(g, h);
            break;
          default:
            g = f.m->Bdd_xor(g, h);
            break;
        }
      }
      if (rng() % 5 == 0) g = f.NOT(g);
      f.eq(e, g);
      readable.push_back(e);
    }
  }

  // Value of every equation variable under one input assignment, evaluated
  // in the order of definition.
  std::map<std::string, int> simulate(unsigned assignment)
  {
    std::vector<int> lits(static_cast<std::size_t>(f.m->var_number), 2);
    for (std::size_t i = 0; i < inputs.size(); ++i) lits[f.idx(inputs[i])] = (assignment >> i) & 1;
    std::map<std::string, int> values;
    for (const std::string& e : topo) {
      int value = f.m->Bdd_eval_for_literal(f.at(e)->bddexp, lits.data());
      lits[f.idx(e)] = value;
      values[e] = value;
    }
    return values;
  }

  // Longest chain of equations ending at e (e included), and below e.
  long chain_up(const std::string& e)
  {
    long best = 0;
    for (long v : f.at(e)->var_dependances) {
      Bddexpression* d = f.w->exp_table[v];
      if (d != nullptr) best = std::max(best, chain_up(d->name));
    }
    return best + 1;
  }
  long chain_down(long i)
  {
    long best = 0;
    for (long r : f.w->down_var_dependances[i])
      if (f.w->exp_table[r] != nullptr) best = std::max(best, 1 + chain_down(r));
    return best;
  }
};

TEST(LocalSuppression, RandomNetworksKeepOnlyUnreadEquationsOverInputs)
{
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    random_network n(seed, 4, 8);
    std::set<std::string> unread;
    for (const std::string& e : n.topo)
      if (n.f.fanout(e).empty()) unread.insert(e);
    std::vector<std::map<std::string, int>> before;
    for (unsigned a = 0; a < 16; ++a) before.push_back(n.simulate(a));

    n.f.w->suppress_locals();

    std::set<std::string> left;
    for (long i : n.f.w->exp_ids) left.insert(n.f.w->exp_table[i]->name);
    EXPECT_EQ(left, unread);
    for (long i : n.f.w->exp_ids) {
      EXPECT_EQ(n.f.w->down_var_dependances[i], S{});
      for (long v : n.f.w->exp_table[i]->var_dependances)
        EXPECT_EQ(n.f.w->exp_table[v], nullptr) << "reads an equation: " << v;
    }
    EXPECT_EQ(incoherences(*n.f.w), "");
    std::vector<int> lits(static_cast<std::size_t>(n.f.m->var_number), 2);
    for (unsigned a = 0; a < 16; ++a) {
      for (std::size_t i = 0; i < n.inputs.size(); ++i) lits[n.f.idx(n.inputs[i])] = (a >> i) & 1;
      for (const std::string& e : unread)
        EXPECT_EQ(n.f.m->Bdd_eval_for_literal(n.f.at(e)->bddexp, lits.data()), before[a][e])
            << e << " on inputs " << a;
    }
  }
}

TEST(WireSuppression, RandomNetworksKeepTheirValuesAndGetCriticalPathDates)
{
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    random_network n(seed, 3, 9);
    std::vector<std::map<std::string, int>> before;
    for (unsigned a = 0; a < 8; ++a) before.push_back(n.simulate(a));

    n.f.w->suppress_wires();

    EXPECT_EQ(incoherences(*n.f.w), "");
    std::vector<std::string> left;
    for (const std::string& e : n.topo)
      if (n.f.at(e) != nullptr) left.push_back(e);
    n.topo = left;  // the definition order still holds for what is left
    for (unsigned a = 0; a < 8; ++a) {
      std::map<std::string, int> after = n.simulate(a);
      for (const std::string& e : left) EXPECT_EQ(after[e], before[a][e]) << e << " on " << a;
    }
    for (const std::string& e : left) {
      EXPECT_EQ(n.f.at(e)->earlydate, 1 + n.chain_up(e)) << e;
      EXPECT_EQ(n.f.w->latedates[n.f.idx(e)], n.chain_down(n.f.idx(e))) << e;
    }
  }
}

// w = !a, t = w & b, o = t | a (o kept). The wire suppression dates t and o
// anew, as critical paths: the level count must follow, or the orders (and
// every writer) leave out what lies above it. Without a dating before, with
// weights 1: t 2, o 3; after a dating, with weights 3: t 4, o 7.
TEST(WireSuppression, LevelFollowsTheNewDates)
{
  for (bool dated : {false, true}) {
    SCOPED_TRACE(dated ? "dated, weights 3" : "never dated");
    wood_fixture f({"a", "b", "w", "t", "o"});
    f.eq("w", f.NOT(f.v("a")));
    f.eq("t", f.AND(f.v("w"), f.v("b")));
    f.eq("o", f.OR(f.v("t"), f.v("a")))->setUserType(1);
    if (dated) {
      EXPECT_EQ(f.w->compute_dates(), 4);
      for (long i : f.w->exp_ids) f.w->exp_table[i]->setW(3);
    }
    std::list<int> kept{1};
    f.w->suppress_wires(kept);
    const long t = f.idx("t"), o = f.idx("o");
    ASSERT_EQ(f.w->exp_ids, (S{t, o}));
    EXPECT_EQ(f.at("t")->earlydate, dated ? 4 : 2);
    EXPECT_EQ(f.at("o")->earlydate, dated ? 7 : 3);
    EXPECT_EQ(f.w->latedates[t], dated ? 3 : 1);
    EXPECT_EQ(f.w->nb_level, dated ? 8 : 4);
    EXPECT_EQ(f.w->compute_dates(), dated ? 8 : 4);
    EXPECT_EQ(f.w->earliest_sort(), (std::list<long>{t, o}));
    EXPECT_EQ(f.w->latest_sort(), (std::list<long>{t, o}));
  }
}

// l = a & b, x = y & l, y = x | b, o = !y: x and y read each other. The
// suppressions take l, and leave the cycle as it is, with a warning:
// substituting x into y (or y into x) would only leave an equation that
// reads itself, and then nothing.
struct looping_wood : wood_fixture {
  looping_wood() : wood_fixture({"a", "b", "l", "x", "y", "o"})
  {
    eq("l", AND(v("a"), v("b")));
    eq("x", AND(v("y"), v("l")));
    eq("y", OR(v("x"), v("b")));
    eq("o", NOT(v("y")));
  }
};

TEST(Suppressions, CyclesStayWithAWarning)
{
  struct row {
    const char* name;
    std::function<void(Bddexpressionwood&)> run;
    const char* warning;  // the start of what is written on standard error
    bool l_goes;
  };
  const std::vector<row> rows = {
      {"suppress_locals", [](Bddexpressionwood& w) { w.suppress_locals(); },
       "WARNING in Bddexpressionwood::suppress_locals():\n   signals cycle kept: {3,4}\n", true},
      {"suppress_local(x)", [](Bddexpressionwood& w) { w.suppress_local(3); },
       "ERROR: detected self-dependance about variable : 3 !!!\nin associated wood:\n", false},
      {"suppress_local(y)", [](Bddexpressionwood& w) { w.suppress_local(4); },
       "ERROR: detected self-dependance about variable : 4 !!!\nin associated wood:\n", false},
  };
  for (row const& r : rows) {
    SCOPED_TRACE(r.name);
    looping_wood f;
    testing::internal::CaptureStderr();
    r.run(*f.w);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.substr(0, std::string(r.warning).size()), r.warning) << err;
    if (r.l_goes) {
      EXPECT_EQ(err, r.warning);
      EXPECT_EQ(f.w->exp_ids, (S{3, 4, 5}));
      EXPECT_EQ(f.at("x")->bddexp, f.AND(f.v("y"), f.AND(f.v("a"), f.v("b"))));
    } else {
      EXPECT_EQ(f.w->exp_ids, (S{2, 3, 4, 5}));
      EXPECT_EQ(f.at("x")->bddexp, f.AND(f.v("y"), f.v("l")));
    }
    EXPECT_EQ(f.at("y")->bddexp, f.OR(f.v("x"), f.v("b")));
    EXPECT_EQ(f.at("o")->bddexp, f.NOT(f.v("y")));
    EXPECT_EQ(f.w->combinational_cycles(), (std::list<std::list<long>>{{3, 4}}));
    EXPECT_EQ(incoherences(*f.w), "");
  }
}

// x = !y is a wire of the cycle x, y: it stays, and the process goes on
// through the dating (whose critical paths go around the cycle and warn).
TEST(WireSuppression, WireOfACycleStays)
{
  wood_fixture f({"a", "b", "x", "y", "o", "k", "r"});
  f.eq("x", f.NOT(f.v("y")));
  f.eq("y", f.OR(f.v("x"), f.v("b")));
  f.eq("o", f.NOT(f.v("y")));
  f.eq("k", f.v("a"));  // a wire outside the cycle, read by r
  f.eq("r", f.AND(f.v("k"), f.v("y")));
  testing::internal::CaptureStderr();
  f.w->suppress_wires();
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string head = "WARNING in Bddexpressionwood::suppress_wires():\n"
                           "   signals cycle kept: {2,3}\n";
  EXPECT_EQ(err.substr(0, head.size()), head);
  EXPECT_EQ(err.find("self-dependance"), std::string::npos);
  EXPECT_EQ(f.at("x")->bddexp, f.NOT(f.v("y")));
  EXPECT_EQ(f.at("y")->bddexp, f.OR(f.v("x"), f.v("b")));
  EXPECT_EQ(f.at("k"), nullptr);
  EXPECT_EQ(f.at("r")->bddexp, f.AND(f.v("a"), f.v("y")));
  EXPECT_EQ(f.w->combinational_cycles(), (std::list<std::list<long>>{{2, 3}}));
  EXPECT_EQ(incoherences(*f.w), "");
  for (long i : f.w->exp_ids) {
    EXPECT_LT(f.w->exp_table[i]->earlydate, f.w->nb_level) << i;
    EXPECT_LT(f.w->latedates[i], f.w->nb_level) << i;
  }
}

}  // namespace
