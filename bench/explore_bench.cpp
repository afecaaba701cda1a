// Whole runs on the shipped benchmark circuits (states, transitions, nodes
// created and freed, peak heap, time per transition), and the exploration of
// three circuit families whose reachable-state count
// doubles with each size: n-bit counters with an enable input (2^n states,
// two transitions per state) and n-bit LFSRs (2^n - 1 states, one each),
// whose circuits grow with n, and 17-bit registers of which only the n low
// bits count (2^n states, two transitions each), whose circuit does not.
// The time per transition should not grow with the number of states.
//
// The circuits are written by make_circuits.sh (beside this file) into a
// temporary folder. Heap use is counted by the operator new of
// heap_counter.cpp, so the peak of each run is its own, whatever ran before
// it in the process.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <streambuf>
#include <string>
#include <utility>

#include "automaton/b_automaton.h"
#include "bench/heap_counter.h"
#include "blif/class_blif_parser.h"
#include "blif/FSM.h"
#include "blif/explore.h"

// ---- circuits -----------------------------------------------------------------------

namespace {

constexpr int kMinBits = 10;
constexpr int kMaxBits = 17;

// The folder holding counter_N.blif and lfsr_N.blif for every size.
const std::string& circuit_dir()
{
  static std::string dir = [] {
    char pattern[] = "/tmp/trellex_bench_XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    std::string here = __FILE__;
    std::string script = here.substr(0, here.find_last_of('/') + 1) + "make_circuits.sh";
    std::string command = "bash '" + script + "' '" + pattern + "'";
    for (int n = kMinBits; n <= kMaxBits; n++) command += " " + std::to_string(n);
    if (std::system(command.c_str()) != 0) std::abort();
    return std::string(pattern);
  }();
  static const bool cleaned_at_exit = [] {
    return std::atexit([] { std::filesystem::remove_all(circuit_dir()); }) == 0;
  }();
  (void)cleaned_at_exit;
  return dir;
}

// Swallows the automaton's trace lines: their text is still built, but the
// figures should not depend on the terminal or disk behind standard error.
class null_buffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

b_automaton* parse_circuit(const std::string& base)
{
  std::string blif_name = base + ".blif";
  std::fstream blif(blif_name, std::ios::in);
  std::fstream log("/dev/null", std::ios::out);
  class_blif_parser parser;
  parser.lexer = new blifFlexLexer(&blif, &log);
  parser.preparse(blif_name.c_str());
  parser.lexer->yyrestart(&blif);
  int status = parser.parse(log, 0);
  delete parser.lexer;
  if (status != 0 || parser.automaton == nullptr) std::abort();
  return parser.automaton;
}

void explore_family(benchmark::State& state, const char* family)
{
  const int bits = static_cast<int>(state.range(0));
  const std::string base = circuit_dir() + "/" + family + "_" + std::to_string(bits);
  null_buffer sink;
  std::ostream progress(&sink);
  std::streambuf* saved_err = std::cerr.rdbuf(&sink);

  double states = 0, transitions = 0, nodes = 0;
  long long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    long long before = heap_now.load();
    heap_peak.store(before);
    b_automaton* automaton = parse_circuit(base);
    long before_nodes = automaton->manager_associe()->next_global_id;
    state.ResumeTiming();

    exploration run;
    int ok = explore_reachable_states(*automaton, run, progress);
    benchmark::DoNotOptimize(ok);

    state.PauseTiming();
    states = static_cast<double>(run.states.size());
    transitions = static_cast<double>(run.transitions.size());
    nodes = static_cast<double>(automaton->manager_associe()->next_global_id - before_nodes);
    peak = std::max(peak, heap_peak.load() - before);
    {
      exploration drop;
      std::swap(drop, run);
    }
    delete automaton;
    state.ResumeTiming();
  }
  std::cerr.rdbuf(saved_err);

  state.counters["states"] = states;
  state.counters["transitions"] = transitions;
  state.counters["nodes_per_transition"] = nodes / std::max(transitions, 1.0);
  state.counters["time_per_transition"] = benchmark::Counter(
      transitions, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  state.counters["heap_per_transition_B"] = static_cast<double>(peak) / std::max(transitions, 1.0);
}

// ---- the shipped benchmark circuits ------------------------------------------------------

// What the command does with -oc: the exploration, the automaton with its
// decision trees and the OC5 text (into a sink). Circuits whose automaton is
// too large to make whole stop after `visits` states: their figures are per
// transition. (s641 has about 10,000 to 70,000 transitions from each state,
// whose conditions take 13 to 25 new nodes each; mult16a has 65,536 from every
// state, about 4.3 billion in all; from its 330th state on, clma has states
// of more than 2^26 transitions, its outputs copying 26 inputs.)
struct circuit_run {
  const char* name;
  std::size_t visits;  // 0: every state
};

const circuit_run kCircuitRuns[] = {
    {"s27", 0},  {"s820", 0},  {"s298", 0}, {"s344", 0},     {"s382", 0},
    {"s420", 0}, {"s1196", 0}, {"s641", 4}, {"mult16a", 15}, {"clma", 320},
};

void BM_explore_circuit(benchmark::State& state)
{
  const circuit_run& run_of = kCircuitRuns[state.range(0)];
  std::string here = __FILE__;
  const std::string base =
      here.substr(0, here.find_last_of('/')) + "/../tests/data/circuits/" + run_of.name;
  state.SetLabel(run_of.visits == 0 ? run_of.name
                                    : std::string(run_of.name) + " (first " +
                                          std::to_string(run_of.visits) + " states)");
  null_buffer sink;
  std::ostream progress(&sink);
  std::ostream oc5(&sink);
  std::streambuf* saved_err = std::cerr.rdbuf(&sink);

  double states = 0, transitions = 0, created = 0, freed = 0, collections = 0;
  long long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    long long before = heap_now.load();
    heap_peak.store(before);
    b_automaton* automaton = parse_circuit(base);
    bddpp_manager* m = automaton->manager_associe();
    const long before_nodes = m->next_global_id;
    const std::uint64_t before_freed = m->gc_freed_nodes;
    state.ResumeTiming();

    exploration run;
    run.visit_limit = run_of.visits;
    int ok = explore_reachable_states(*automaton, run, progress);
    benchmark::DoNotOptimize(ok);
    transitions = static_cast<double>(run.transitions.size());
    {
      // as the command does: the transitions taken over, one tree at a time
      FSM fsm(m, run_of.name, 1, 0, run.inputs, run.output_names, std::move(run.transitions),
              FSM_trees::on_demand);
      fsm.OC5_put(oc5);
    }

    state.PauseTiming();
    states = static_cast<double>(run.states.size());
    created = static_cast<double>(m->next_global_id - before_nodes);
    freed = static_cast<double>(m->gc_freed_nodes - before_freed);
    collections = run.collections;
    peak = std::max(peak, heap_peak.load() - before);
    {
      exploration drop;
      std::swap(drop, run);
    }
    delete automaton;
    state.ResumeTiming();
  }
  std::cerr.rdbuf(saved_err);

  state.counters["states"] = states;
  state.counters["transitions"] = transitions;
  state.counters["nodes_created"] = created;
  state.counters["nodes_freed"] = freed;
  state.counters["collections"] = collections;
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  state.counters["time_per_transition"] = benchmark::Counter(
      transitions, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_explore_counter(benchmark::State& state)
{
  explore_family(state, "counter");
}
void BM_explore_lfsr(benchmark::State& state)
{
  explore_family(state, "lfsr");
}
void BM_explore_slice(benchmark::State& state)
{
  explore_family(state, "slice");
}

}  // namespace

BENCHMARK(BM_explore_circuit)
    ->DenseRange(0, static_cast<int>(sizeof(kCircuitRuns) / sizeof(kCircuitRuns[0])) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_explore_counter)
    ->DenseRange(kMinBits, kMaxBits)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_explore_lfsr)
    ->DenseRange(kMinBits, kMaxBits)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_explore_slice)
    ->DenseRange(kMinBits, kMaxBits)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
