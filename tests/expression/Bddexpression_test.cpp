// Shannon expansion of one equation into two cofactor signals.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "expression/Bddexpressionwood.h"
#include "expression_support.h"

namespace {

using S = std::set<long>;

// a (0), b (1), u (2), c (3); u is read by nobody.
struct expansion_case {
  const char* on;                              // variable expanded on
  std::function<bdd(wood_fixture&)> function;  // right member of c
  std::function<bdd(wood_fixture&)> positive;  // expected cofactors
  std::function<bdd(wood_fixture&)> negative;
  // Expected fan-in sets of the two cofactor equations, as variable indices; for a AND b expanded
  // on a, the positive cofactor b reads {1} and the constant zero reads nothing.
  S positive_reads, negative_reads;
};

TEST(ShannonExpansion, TwoCofactorSignalsAndTheChoiceBetweenThem)
{
  const expansion_case cases[] = {
      {"a", [](wood_fixture& f) { return f.AND(f.v("a"), f.v("b")); },
       [](wood_fixture& f) { return f.v("b"); }, [](wood_fixture& f) { return f.m->Bdd_zero(); },
       S{1}, S{}},
      {"b", [](wood_fixture& f) { return f.m->Bdd_xor(f.v("a"), f.v("b")); },
       [](wood_fixture& f) { return f.NOT(f.v("a")); }, [](wood_fixture& f) { return f.v("a"); },
       S{0}, S{0}},
      // a variable the right member does not read: both carry it unchanged
      {"u", [](wood_fixture& f) { return f.OR(f.v("a"), f.NOT(f.v("b"))); },
       [](wood_fixture& f) { return f.OR(f.v("a"), f.NOT(f.v("b"))); },
       [](wood_fixture& f) { return f.OR(f.v("a"), f.NOT(f.v("b"))); }, S{0, 1}, S{0, 1}},
  };
  for (const expansion_case& k : cases) {
    SCOPED_TRACE(std::string("expanding on ") + k.on);
    // A fresh wood per case keeps a, b, u and c at indices 0 to 3, so the two new variables must
    // land at 4 and 5.
    wood_fixture f({"a", "b", "u", "c"});
    bdd before = k.function(f);
    Bddexpression* c = f.eq("c", before);
    // Non-zero dates on c before the expansion let the later checks show that the expansion resets
    // both of c's dates to 0.
    c->earlydate = 5;
    f.w->latedates[3] = 4;
    long x = f.idx(k.on);
    long p = 0, n = 0;
    // x is the index of the variable expanded on; p and n receive the indices of the positive and
    // negative cofactor variables.
    c->Shannon_expand(x, p, n);

    // the two new variables close the order, the positive one first
    ASSERT_EQ(f.m->var_number, 6);
    // The wood's own variable count must follow the manager's, from 4 to 6.
    EXPECT_EQ(f.w->nb_bdd_vars, 6);
    EXPECT_EQ(p, 4);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(f.m->Name_var_by_index(p), std::string("c_") + k.on);
    EXPECT_EQ(f.m->Name_var_by_index(n), std::string("c_not") + k.on);

    struct side {
      long index;
      bdd function;
      S reads;
    };
    for (side s :
         {side{p, k.positive(f), k.positive_reads}, side{n, k.negative(f), k.negative_reads}}) {
      Bddexpression* e = f.w->exp_table[s.index];
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->name, f.m->Name_var_by_index(s.index));
      EXPECT_EQ(e->bddvar, f.m->Bdd_var_by_index(s.index));
      EXPECT_EQ(e->bddexp, s.function);
      EXPECT_EQ(e->var_dependances, s.reads);
      EXPECT_EQ(e->abstraction, 0);
      EXPECT_EQ(e->usertype, 0);
      EXPECT_EQ(e->w, 1);
      EXPECT_EQ(e->earlydate, 0);
      EXPECT_EQ(f.w->latedates[s.index], 0);
      // c, at index 3, must be the only reader of each cofactor variable.
      EXPECT_EQ(f.w->down_var_dependances[s.index], (S{3}));
    }

    bdd xv = f.m->Bdd_var_by_index(x);
    // c itself becomes the choice ite(x, p, n); for c = a AND b on a that is ite(a, c_a, c_nota),
    // with c_a := b and c_nota := 0.
    EXPECT_EQ(c->bddexp, f.m->Bdd_ite(xv, f.m->Bdd_var_by_index(p), f.m->Bdd_var_by_index(n)));
    // c now reads only x, p and n; in the u case this adds u, which the old function never read,
    // giving {2, 4, 5}.
    EXPECT_EQ(c->var_dependances, (S{x, p, n}));
    EXPECT_EQ(c->earlydate, 0);
    EXPECT_EQ(f.w->latedates[3], 0);
    // The expanded variable gains c as a reader, u included although nothing read it before.
    EXPECT_TRUE(f.fanout(k.on).count(3));
    // putting the cofactors back gives the old function
    bdd back = f.m->Bdd_compose(c->bddexp, f.m->Bdd_var_by_index(p), k.positive(f));
    // Substituting both cofactors back must rebuild the original function, since f = x AND f_x OR
    // NOT x AND f_notx.
    back = f.m->Bdd_compose(back, f.m->Bdd_var_by_index(n), k.negative(f));
    EXPECT_EQ(back, before);
    // Only c and the two new cofactor equations are registered; a, b and u stay without equations.
    EXPECT_EQ(f.w->exp_ids, (S{3, p, n}));
    std::ostringstream check;
    f.w->coherence_dependances_check(check);
    EXPECT_EQ(check.str(), "");
  }
}

TEST(ShannonExpansion, RefusedCasesChangeNothing)
{
  wood_fixture f({"a", "b", "box", "c"});
  Bddexpression* c = f.eq("c", f.AND(f.v("a"), f.v("b")));
  std::set<long> deps{0};
  // An abstraction on box reading a; expanding it must be refused, like the cases that lack a wood
  // or a manager.
  Bddexpression* box =
      new Bddexpression(f.m->Id_var_by_name("box"), f.w, deps, std::string("blk"), 0, 0);

  Bddexpression loose;  // no wood, yet a function
  loose.name = "c";
  loose.abstraction = 0;
  loose.bddexp = f.v("a");

  // A wood built over a null manager, so the expansion must give up before it uses the manager.
  Bddexpressionwood bare(static_cast<bddpp_manager*>(nullptr));
  Bddexpression unmanaged(&bare);  // a wood without manager
  unmanaged.name = "c";
  unmanaged.abstraction = 0;
  unmanaged.bddexp = f.v("a");

  struct refused {
    const char* why;
    Bddexpression* e;
    long index;
  };
  // Every refusal must set both outputs to -3 silently and leave the variable count, the
  // registered equations, c's function and a's readers as they were; with four variables only
  // indices 0 to 3 are accepted.
  const refused cases[] = {
      {"abstraction", box, 0},
      {"no wood", &loose, 0},
      {"no manager", &unmanaged, 0},
      {"index -1", c, -1},
      {"index equal to the variable count", c, 4},
  };
  for (const refused& r : cases) {
    long p = 7, n = 7;
    testing::internal::CaptureStderr();
    r.e->Shannon_expand(r.index, p, n);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << r.why;
    EXPECT_EQ(p, -3) << r.why;
    EXPECT_EQ(n, -3) << r.why;
    EXPECT_EQ(f.m->var_number, 4) << r.why;
    EXPECT_EQ(f.w->exp_ids, (S{2, 3})) << r.why;
    EXPECT_EQ(c->bddexp, f.AND(f.v("a"), f.v("b"))) << r.why;
    // a is read by box (2) and c (3).
    EXPECT_EQ(f.fanout("a"), (S{2, 3})) << r.why;
  }
  EXPECT_EQ(loose.bddexp, f.v("a"));
  EXPECT_EQ(unmanaged.bddexp, f.v("a"));
}

// A cofactor name already in use would make two signals share a variable;
// the first free name with "_1", "_2", ... is taken and the owner of the
// name keeps its equation.
TEST(ShannonExpansion, TakenCofactorNamesGetFreshOnes)
{
  struct taken_case {
    const char* why;
    std::initializer_list<const char*> extra;  // variables declared before c
    const char* positive;
    const char* negative;
  };
  const taken_case cases[] = {
      {"positive name taken", {"c_a"}, "c_a_1", "c_nota"},
      {"negative name taken", {"c_nota"}, "c_a", "c_nota_1"},
      {"both taken", {"c_a", "c_nota"}, "c_a_1", "c_nota_1"},
      {"first fresh name taken too", {"c_a", "c_a_1"}, "c_a_2", "c_nota"},
  };
  for (const taken_case& k : cases) {
    SCOPED_TRACE(k.why);
    wood_fixture f({"a", "b"});
    std::vector<Bddexpression*> owners;
    for (const char* name : k.extra) {
      f.w->New_var_last(name);
      // Each taken name owns an equation NOT b, so the checks below can see that no owner was
      // overwritten.
      owners.push_back(f.eq(name, f.NOT(f.v("b"))));
    }
    // c is declared after the extra names, so its index follows theirs.
    f.w->New_var_last("c");
    Bddexpression* c = f.eq("c", f.AND(f.v("a"), f.v("b")));
    long p = 0, n = 0;
    c->Shannon_expand(0, p, n);
    EXPECT_EQ(f.m->Name_var_by_index(p), k.positive);
    EXPECT_EQ(f.m->Name_var_by_index(n), k.negative);
    EXPECT_EQ(f.w->exp_table[p]->bddexp, f.v("b"));
    EXPECT_EQ(f.w->exp_table[n]->bddexp, f.m->Bdd_zero());
    for (Bddexpression* owner : owners) {
      EXPECT_EQ(f.at(owner->name), owner) << owner->name;
      EXPECT_EQ(owner->bddexp, f.NOT(f.v("b"))) << owner->name;
    }
  }
}

TEST(ShannonExpansion, SecondExpansionOnTheSameVariable)
{
  wood_fixture f({"a", "b", "c"});
  Bddexpression* c = f.eq("c", f.OR(f.v("a"), f.v("b")));
  long p1 = 0, n1 = 0, p2 = 0, n2 = 0;
  c->Shannon_expand(0, p1, n1);
  Bddexpression* first_positive = f.w->exp_table[p1];
  // c now reads a, c_a and c_nota; expanding on a again finds both plain names taken and takes the
  // _1 forms.
  c->Shannon_expand(0, p2, n2);
  EXPECT_EQ(f.m->Name_var_by_index(p2), "c_a_1");
  EXPECT_EQ(f.m->Name_var_by_index(n2), "c_nota_1");
  EXPECT_EQ(f.w->exp_table[p1], first_positive);
  // c = ite(a, c_a, c_nota): its cofactors are the first pair's variables
  EXPECT_EQ(f.w->exp_table[p2]->bddexp, f.m->Bdd_var_by_index(p1));
  EXPECT_EQ(f.w->exp_table[n2]->bddexp, f.m->Bdd_var_by_index(n1));
  // c at 2, then the first pair and the second pair of cofactor equations.
  EXPECT_EQ(f.w->exp_ids, (S{2, p1, n1, p2, n2}));
}

}  // namespace
