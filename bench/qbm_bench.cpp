// Speed of the sc6 netlist writer of a QBM automaton (its time goes mostly
// into the cover text of every entry), and of the enumeration of the
// functions into nets done by scanning the list (membership and 1-based
// position by linear search, quadratic in the entries), which the writer
// replaces by an index from function to position.
//
// Counters: entries (functions that become nets).
//
// Also the building of an automaton of n state variables and its 20 steps
// (a one-hot walk through the first 21 variables, in the three forms of a
// step): the manager's nodes after construction and after the steps, which
// stay linear in n, and the peak heap of the whole building.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/heap_counter.h"
#include "qbm/QBM.h"
#include "util/list_templates.h"

namespace {

// n actions, each emitted under a random cover of 6 cubes over 3 state
// variables and 10 inputs: many distinct inner nodes.
QBM* wide_qbm(int n)
{
  std::list<FSM_input> inputs;
  std::list<std::string> actions, states = {"a", "b", "c"};
  for (int i = 0; i < 10; i++) inputs.push_back(FSM_input(FSM_type_pure, "x" + std::to_string(i)));
  for (int a = 0; a < n; a++) actions.push_back("o" + std::to_string(a));
  QBM* q = new QBM("w", {0}, inputs, actions, states);
  bddpp_manager* m = q->manager;
  std::mt19937 rng(5);
  const long V = m->var_number;
  for (int a = 0; a < n; a++) {
    bdd f = m->Bdd_zero();
    for (int k = 0; k < 6; k++) {
      bdd cube = m->Bdd_one();
      for (int l = 0; l < 4; l++) {
        bdd x = m->Bdd_var_by_index(static_cast<long>(rng() % static_cast<unsigned>(V)));
        cube = m->Bdd_and(cube, rng() % 2 ? x : m->Bdd_not(x));
      }
      f = m->Bdd_or(f, cube);
    }
    q->emissions[a] = f;
  }
  return q;
}

void scan_enumerate(bddpp_manager* m, std::list<bdd>& list, const bdd& f)
{
  if (m->Bdd_is_tautology(f, 0) || m->Bdd_is_tautology(f, 1) || item_in<bdd>(list, f)) return;
  scan_enumerate(m, list, m->Bdd_then(f));
  scan_enumerate(m, list, m->Bdd_else(f));
  list.push_back(f);
}

void BM_sc6_writer(benchmark::State& state)
{
  QBM* q = wide_qbm(static_cast<int>(state.range(0)));
  std::list<bdd> entries;
  for (long i = 0; i < q->manager->var_number; i++)
    q->enumeration_bdd(entries, q->manager->Bdd_var_by_index(i));
  for (int a = 0; a < q->actions_number; a++) q->enumeration_bdd(entries, q->emissions[a]);
  for (auto _ : state) {
    std::ostringstream os;
    q->SC_put(os, 1);
    benchmark::DoNotOptimize(os.str().size());
  }
  state.counters["entries"] = static_cast<double>(entries.size());
  entries.clear();  // handles die before the manager
  delete q;
}

// The enumeration and the positions alone, by list scans.
void BM_scan_enumeration(benchmark::State& state)
{
  QBM* q = wide_qbm(static_cast<int>(state.range(0)));
  bddpp_manager* m = q->manager;
  size_t n = 0;
  for (auto _ : state) {
    std::list<bdd> list;
    for (long i = 0; i < m->var_number; i++) scan_enumerate(m, list, m->Bdd_var_by_index(i));
    std::vector<int> positions;
    for (int a = 0; a < q->actions_number; a++) {
      scan_enumerate(m, list, q->emissions[a]);
      positions.push_back(item_where<bdd>(list, q->emissions[a]) - 1);
    }
    for (const bdd& f : list) positions.push_back(item_where<bdd>(list, m->Bdd_then(f)));
    benchmark::DoNotOptimize(positions.data());
    n = list.size();
  }
  state.counters["entries"] = static_cast<double>(n);
  delete q;
}

// Step k goes from the state where variable k alone is 1 to the one where
// k + 1 is, under input k % 2, emitting the action.
void add_walk(QBM& q)
{
  bddpp_manager* m = q.manager;
  for (int k = 0; k < 20; k++) {
    bdd input = m->Bdd_var_by_index(2 * q.state_variables_number + k % 2);
    bdd emitted[] = {m->Bdd_one()};
    if (k % 3 == 0)
      q.add_evolution({k}, {k + 1}, {0}, {k % 2}, {});
    else if (k % 3 == 1)
      q.add_evolution(QBM_transition(&q, {k}, {k + 1}, emitted, input));
    else
      q.add_evolution(QBM_real_transition(&q, 1 << k, 1 << (k + 1), emitted, input));
  }
}

void BM_build_and_step(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  std::list<FSM_input> inputs = {FSM_input(FSM_type_pure, "x0"), FSM_input(FSM_type_pure, "x1")};
  std::list<std::string> states;
  for (int v = 0; v < n; v++) states.push_back("s" + std::to_string(v));
  std::size_t built = 0, stepped = 0;
  long long peak = 0;
  for (auto _ : state) {
    const long long before = heap_now.load();
    heap_peak.store(before);
    {
      QBM q("walk", {0}, inputs, {"o"}, states);
      built = q.manager->Bdd_nodes_number();
      add_walk(q);
      stepped = q.manager->Bdd_nodes_number();
    }
    peak = std::max(peak, heap_peak.load() - before);
  }
  state.counters["nodes_built"] = static_cast<double>(built);
  state.counters["nodes_stepped"] = static_cast<double>(stepped);
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}

BENCHMARK(BM_build_and_step)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sc6_writer)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_scan_enumeration)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
