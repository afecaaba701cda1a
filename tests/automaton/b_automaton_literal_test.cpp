// The input sensitivity and the next-state step against a plain
// transcription of their walks, on random networks: wherever the plain walk
// ends with conditions that decide every equation, the operation must give
// the same conditions and write the same trace, character for character.
#include "automaton/b_automaton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <queue>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/automaton/automaton_support.h"

namespace {

using automaton_test::builder;
using automaton_test::check_conditions;
using names = automaton_test::names;

void put_condition(bddpp_manager* m, std::ostream& os, bdd f)
{
  m->Print_sop("+", ".", "!", "", os, f, 2);
}

struct plain_run {
  bool ended = true;
  std::string trace;
  std::list<bdd> conditions;
};

// The walk as written: shared-manager copy reduced by s, constant 1 when
// everything is constant, else a first-in first-out queue of conditions
// split on one implicant of the first undecided equation of the latest order.
plain_run plain_sensitivity(b_automaton* a, bdd s, int max_pops)
{
  plain_run run;
  std::ostringstream os;
  bddpp_manager* m = a->manager_associe();
  Bddexpressionwood* wood = a->wood_associee();
  os << "call sensibilite_entrees()\n";
  int saved = wood->common_bdd_manager;
  wood->common_bdd_manager = 1;
  std::unique_ptr<Bddexpressionwood> W(new Bddexpressionwood(wood));
  wood->common_bdd_manager = saved;
  W->reduce_expressions(s);
  if (W->global_tautology()) {
    run.conditions.push_back(m->Bdd_one());
    run.trace = os.str();
    return run;
  }
  std::list<long> order = W->latest_sort();
  std::queue<bdd, std::deque<bdd>> queue;
  queue.push(m->Bdd_one());
  int pops = 0;
  while (!queue.empty()) {
    if (++pops > max_pops) {
      run.ended = false;
      return run;
    }
    bdd c = queue.front();
    queue.pop();
    bdd k = c;
    os << "---> " << queue.size() << ": ";
    put_condition(m, os, c);
    os << "\n";
    bool complete = true;
    for (long e : order) {
      bdd f = W->Exp_table()[e]->bddexp;
      bdd x = W->Exp_table()[e]->bddvar;
      bdd r = m->Bdd_reduce(f, k);
      if (m->Bdd_is_tautology(r, 0)) {
        k = m->Bdd_and(k, m->Bdd_not(x));
      } else if (m->Bdd_is_tautology(r, 1)) {
        k = m->Bdd_and(k, x);
      } else {
        os << "evaluation impossible pour: ";
        Print_debug_bdd(os, r);
        os << "\n";
        bdd u = m->Bdd_one_implicant(r);
        bdd left = m->Bdd_and(c, u);
        bdd right = m->Bdd_and(c, m->Bdd_not(u));
        queue.push(left);
        queue.push(right);
        os << "   empilement de ";
        put_condition(m, os, left);
        os << "\n   empilement de ";
        put_condition(m, os, right);
        os << "\n";
        complete = false;
        break;
      }
    }
    if (complete) {
      os << "Adding :";
      put_condition(m, os, c);
      os << "\n";
      run.conditions.push_back(c);
    }
  }
  run.trace = os.str();
  return run;
}

// The step as written: copy, earliest order, each equation under the vector
// being filled, then next[j] = next[S + j] in turn.
int plain_step(b_automaton* a, const std::vector<int>& cur, std::vector<int>& next)
{
  bddpp_manager* m = a->manager_associe();
  for (long i = 0; i < m->var_number; i++) next[i] = cur[i];
  std::list<long> order = a->wood_associee()->earliest_sort();
  if (order.empty()) return 0;
  int result = 1;
  for (long k : order) {
    Bddexpression* e = a->wood_associee()->Exp_table()[k];
    int value = m->Bdd_eval_for_literal(e->bddexp, next.data());
    next[m->Bdd_if_index(e->bddvar)] = value;
    if (value == 2) result = 0;
  }
  if (result == 1)
    for (int j = 0; j < a->nb_state_vars(); j++) next[j] = next[a->nb_state_vars() + j];
  return result;
}

// A random function of one to three variables of the pool.
bdd random_function(builder& b, std::mt19937& rng, const std::vector<std::string>& pool)
{
  std::vector<std::string> vars = pool;
  std::shuffle(vars.begin(), vars.end(), rng);
  int arity = 1 + static_cast<int>(rng() % 3);
  if (arity > static_cast<int>(vars.size())) arity = static_cast<int>(vars.size());
  unsigned table = rng() % (1u << (1u << arity));
  bdd f = b.m->Bdd_zero();
  for (unsigned point = 0; point < (1u << arity); point++) {
    if (!((table >> point) & 1)) continue;
    bdd cube = b.m->Bdd_one();
    for (int i = 0; i < arity; i++) {
      bdd x = b.v(vars[i]);
      cube = b.AND(cube, ((point >> i) & 1) ? x : b.NOT(x));
    }
    f = b.OR(f, cube);
  }
  return f;
}

// States q0.., inputs a b c, locals l0 l1, outputs o0 o1; some latches have
// no logic and take their next-state variable as one more free variable.
b_automaton* random_automaton(std::mt19937& rng, int S)
{
  names states, next;
  std::vector<bool> with_logic;
  for (int j = 0; j < S; j++) {
    states.push_back("q" + std::to_string(j));
    next.push_back("d" + std::to_string(j));
    with_logic.push_back(rng() % 4 != 0);
  }
  builder b(states, next, {"a", "b", "c"}, {"o0", "o1"}, {"l0", "l1"});
  std::vector<std::string> pool{"a", "b", "c"};
  for (int j = 0; j < S; j++) {
    pool.push_back("q" + std::to_string(j));
    if (!with_logic[j]) pool.push_back("d" + std::to_string(j));
  }
  for (const char* local : {"l0", "l1"}) {
    b.eq(local, random_function(b, rng, pool));
    pool.push_back(local);
  }
  for (const char* output : {"o0", "o1"}) {
    b.eq(output, random_function(b, rng, pool));
    pool.push_back(output);
  }
  for (int j = 0; j < S; j++)
    if (with_logic[j]) b.eq("d" + std::to_string(j), random_function(b, rng, pool));
  std::vector<int> init(S, 0);
  return b.build(init);
}

TEST(InputSensitivityPlainWalk, SameTraceWhereverThePlainWalkIsRight)
{
  std::mt19937 rng(20261214);
  int compared = 0, mended = 0;
  for (int round = 0; round < 300; round++) {
    int S = round % 3;
    std::unique_ptr<b_automaton> a(random_automaton(rng, S));
    a->sort();
    bddpp_manager* m = a->manager_associe();
    for (unsigned state = 0; state < (1u << S); state++) {
      bdd s = m->Bdd_one();
      for (int j = 0; j < S; j++) {
        bdd q = m->Bdd_var_by_index(j);
        s = m->Bdd_and(s, ((state >> j) & 1) ? q : m->Bdd_not(q));
      }
      plain_run plain = plain_sensitivity(a.get(), s, 200);
      testing::internal::CaptureStderr();
      std::list<bdd> conditions = a->old_sensibilite_entrees(s);
      std::string trace = testing::internal::GetCapturedStderr();
      std::string where = "round " + std::to_string(round) + " state " + std::to_string(state);
      EXPECT_EQ(check_conditions(a.get(), s, conditions), "") << where;
      if (plain.ended && check_conditions(a.get(), s, plain.conditions).empty()) {
        compared++;
        EXPECT_EQ(trace, plain.trace) << where;
        ASSERT_EQ(conditions.size(), plain.conditions.size()) << where;
        auto p = plain.conditions.begin();
        for (const bdd& c : conditions) EXPECT_TRUE(c == *p++) << where;
      } else {
        mended++;
      }
    }
  }
  // Both kinds of network must have come up for the comparison to mean much.
  EXPECT_GT(compared, 200);
  EXPECT_GT(mended, 10);
}

TEST(NextStatePlainStep, SameVectorsOnDisjointGroups)
{
  std::mt19937 rng(7);
  int compared = 0;
  for (int round = 0; round < 100; round++) {
    int S = 1 + round % 2;
    std::unique_ptr<b_automaton> a(random_automaton(rng, S));
    a->sort();
    long n = a->manager_associe()->var_number;
    for (int trial = 0; trial < 20; trial++) {
      std::vector<int> cur(n, 2), mine(n, 9), plain(n, 9);
      for (int j = 0; j < S; j++) cur[j] = static_cast<int>(rng() % 2);
      // inputs and next-state slots of latches without logic: 0, 1 or 2
      for (long i = S; i < n; i++)
        if (!a->wood_associee()->Exp_table()[i]) cur[i] = static_cast<int>(rng() % 3);
      int r1 = a->evaluation_etat_suivant(cur.data(), 0, mine.data());
      int r2 = plain_step(a.get(), cur, plain);
      EXPECT_EQ(r1, r2) << "round " << round;
      EXPECT_EQ(mine, plain) << "round " << round;
      compared++;
    }
  }
  EXPECT_EQ(compared, 2000);
}

}  // namespace
