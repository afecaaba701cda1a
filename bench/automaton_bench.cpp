// The copy of a function into another manager and the composition built on
// it. The parity of n variables has n + 1 nodes and 2^n paths: a copy that
// met a node once per path would double its time with each variable. Met
// once per node, the copy into the same order (the composition) keeps the
// time per node about flat; into the reverse order, the connectives of each
// level rebuild all that lies below it, so there the time grows with n^2 to
// n^3.
//
// Counters: nodes (nodes of the copied function), nodes_per_s.
#include <benchmark/benchmark.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "automaton/b_autom_dec.h"
#include "automaton/b_automaton.h"
#include "bdd/bddpp.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"

namespace {

// n inputs x0 .. x(n-1) and one output p, their parity.
b_automaton* parity_automaton(int n)
{
  std::list<std::string> none, inputs, outputs{"p"};
  for (int i = 0; i < n; i++) inputs.push_back("x" + std::to_string(i));
  b_autom_dec* dec = new b_autom_dec(none, none, inputs, outputs, none);
  bddpp_manager* m = dec->manager_associe();
  bdd f = m->Bdd_zero();
  for (const std::string& x : inputs) f = m->Bdd_xor(f, m->Bdd_var_by_name(x));
  new Bddexpression("p", dec->wood_associee(), m->Bdd_var_by_name("p"), f, 0, 0);
  b_automaton* a = new b_automaton(dec, nullptr, m->Bdd_one(), m->Bdd_one());
  delete dec;
  return a;
}

void report(benchmark::State& state, double nodes)
{
  state.counters["nodes"] = nodes;
  state.counters["nodes_per_s"] =
      benchmark::Counter(nodes, benchmark::Counter::kIsIterationInvariantRate);
}

// The parity copied into a manager whose order is the reverse.
void copy_parity(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  std::unique_ptr<b_automaton> a(parity_automaton(n));
  bddpp_manager* m = a->manager_associe();
  bdd f = a->bdd_exp_ident_associe("p");
  std::vector<int> table(m->var_number);
  for (int i = 0; i < n; i++) table[i] = n - 1 - i;
  for (auto _ : state) {
    bddpp_manager target;
    for (int i = n - 1; i >= 0; i--) target.New_var_last("y" + std::to_string(i));
    bdd g = a->bdd_isomorphe(&target, f, table.data());
    benchmark::DoNotOptimize(g);
  }
  report(state, n + 1);
}

// One component composed alone: the whole automaton copied into a new one.
void compose_parity(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  std::unique_ptr<b_automaton> a(parity_automaton(n));
  b_automaton* parts[] = {a.get()};
  std::string names[] = {"u"};
  for (auto _ : state) {
    b_automaton composed(1, parts, names, 0, nullptr);
    benchmark::DoNotOptimize(composed.nb_inputs());
  }
  report(state, n + 1);
}

}  // namespace

BENCHMARK(copy_parity)->RangeMultiplier(2)->Range(8, 1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(compose_parity)->RangeMultiplier(2)->Range(8, 1024)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
