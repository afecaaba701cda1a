// Speed of the sc6 netlist writer of a QBM automaton (its time goes mostly
// into the cover text of every entry), and of the enumeration of the
// functions into nets done by scanning the list (membership and 1-based
// position by linear search, quadratic in the entries), which the writer
// replaces by an index from function to position.
//
// Counters: entries (functions that become nets).
#include <benchmark/benchmark.h>

#include <list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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

BENCHMARK(BM_sc6_writer)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_scan_enumeration)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
