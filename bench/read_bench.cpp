// The reader, the dating, the exploration and the whole command (reading,
// exploration, automaton and OC5 text) on two circuit families whose size
// grows while their automaton stays one state: a chain of n gates, each
// copying the one before (w0 -> w1 -> ... -> wn), and n independent gates
// that all copy one input (z_k = a). Each should cost time and memory
// linear in n; the figures per gate tell. A third family is one gate whose
// cover is a single row of n literals (alternately 1 and 0): its function is
// a chain of n nodes, so time and heap per literal should stay flat too.
//
// Heap use is counted by the operator new of heap_counter.cpp, so the peak
// of each run is its own, whatever ran before it in the process.
//
// BM_oc5_inputs writes the OC5 text of an automaton of one state and n
// inputs that nothing tests, up to 100,000: each input is one signal, one
// variable and one action of the text, so the time per input should stay
// flat.
//
// BM_scan_long_name runs the scanner alone on a file whose one name is 1, 2,
// 4 or 8 MB long: one token must cost time linear in its length, so the time
// per byte should stay flat.
#include <benchmark/benchmark.h>
#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <list>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

#include "automaton/b_automaton.h"
#include "bdd/bddpp.h"
#include "bench/heap_counter.h"
#include "blif/class_blif_parser.h"
#include "blif/FSM.h"
#include "blif/explore.h"

// ---- circuits -----------------------------------------------------------------------

namespace {

std::string chain_circuit(long n)
{
  std::string t = ".model chain\n.inputs w0\n.outputs w" + std::to_string(n) + "\n";
  for (long k = 1; k <= n; ++k)
    t += ".names w" + std::to_string(k - 1) + " w" + std::to_string(k) + "\n1 1\n";
  return t + ".end\n";
}

std::string gates_circuit(long n)
{
  std::string t = ".model gates\n.inputs a\n.outputs";
  for (long k = 0; k < n; ++k) t += " z" + std::to_string(k);
  t += "\n";
  for (long k = 0; k < n; ++k) t += ".names a z" + std::to_string(k) + "\n1 1\n";
  return t + ".end\n";
}

std::string row_circuit(long n)
{
  std::string names;
  for (long k = 0; k < n; ++k) names += " x" + std::to_string(k);
  std::string row;
  for (long k = 0; k < n; ++k) row += k % 2 == 0 ? '1' : '0';
  return ".model row\n.inputs" + names + "\n.outputs y\n.names" + names + " y\n" + row +
         " 1\n.end\n";
}

std::string circuit(const std::string& family, long n)
{
  if (family == "row") return row_circuit(n);
  return family == "chain" ? chain_circuit(n) : gates_circuit(n);
}

// Swallows the reader's and the automaton's lines.
class null_buffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

b_automaton* read_circuit(const std::string& text)
{
  std::istringstream words(text), tokens(text);
  std::fstream log("/dev/null", std::ios::out);
  class_blif_parser parser;
  parser.lexer = new blifFlexLexer(&tokens, &log);
  parser.preparse(words, "bench.blif");
  parser.lexer->yyrestart(&tokens);
  const int status = parser.parse(log, 0);
  delete parser.lexer;
  if (status != 0 || parser.automaton == nullptr) std::abort();
  return parser.automaton;
}

enum class phase { read, sort, explore, command };

void run(benchmark::State& state, const char* family, phase measured)
{
  const long n = state.range(0);
  const std::string text = circuit(family, n);
  null_buffer sink;
  std::ostream progress(&sink);
  std::streambuf* saved_err = std::cerr.rdbuf(&sink);
  long long peak = 0;
  double states = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const long long before = heap_now.load();
    heap_peak.store(before);
    b_automaton* automaton = nullptr;
    if (measured == phase::read || measured == phase::command) {
      state.ResumeTiming();
      automaton = read_circuit(text);
      if (measured == phase::command) {
        exploration result;
        if (!explore_reachable_states(*automaton, result, progress)) std::abort();
        states = static_cast<double>(result.states.size());
        FSM fsm(automaton->manager_associe(), "bench", 1, 0, result.inputs, result.output_names,
                std::move(result.transitions), FSM_trees::on_demand);
        std::ostream oc5(&sink);
        fsm.OC5_put(oc5);
      }
      state.PauseTiming();
    } else {
      automaton = read_circuit(text);
      heap_peak.store(heap_now.load());
      const long long base = heap_now.load();
      state.ResumeTiming();
      if (measured == phase::sort) {
        benchmark::DoNotOptimize(automaton->sort());
      } else {
        exploration result;
        if (!explore_reachable_states(*automaton, result, progress)) std::abort();
        states = static_cast<double>(result.states.size());
      }
      state.PauseTiming();
      peak = std::max(peak, heap_peak.load() - base);
    }
    if (measured == phase::read || measured == phase::command)
      peak = std::max(peak, heap_peak.load() - before);
    delete automaton;
    state.ResumeTiming();
  }
  std::cerr.rdbuf(saved_err);
  // the row grows by literals, the other families by gates
  const std::string unit = std::string(family) == "row" ? "literal" : "gate";
  state.counters[unit + "s"] = static_cast<double>(n);
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  state.counters["heap_per_" + unit + "_B"] = static_cast<double>(peak) / static_cast<double>(n);
  state.counters["time_per_" + unit] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
  if (measured == phase::explore || measured == phase::command) state.counters["states"] = states;
}

void BM_read_chain(benchmark::State& s)
{
  run(s, "chain", phase::read);
}
void BM_read_gates(benchmark::State& s)
{
  run(s, "gates", phase::read);
}
void BM_sort_chain(benchmark::State& s)
{
  run(s, "chain", phase::sort);
}
void BM_sort_gates(benchmark::State& s)
{
  run(s, "gates", phase::sort);
}
void BM_explore_chain(benchmark::State& s)
{
  run(s, "chain", phase::explore);
}
void BM_explore_gates(benchmark::State& s)
{
  run(s, "gates", phase::explore);
}
void BM_command_chain(benchmark::State& s)
{
  run(s, "chain", phase::command);
}
void BM_command_gates(benchmark::State& s)
{
  run(s, "gates", phase::command);
}
void BM_read_row(benchmark::State& s)
{
  run(s, "row", phase::read);
}
void BM_command_row(benchmark::State& s)
{
  run(s, "row", phase::command);
}

void BM_oc5_inputs(benchmark::State& state)
{
  const long n = state.range(0);
  bddpp_manager manager;
  std::list<FSM_input> inputs;
  for (long k = 0; k < n; ++k) {
    const std::string name = "i" + std::to_string(k);
    manager.New_var_last(name);
    inputs.emplace_back(FSM_type_pure, name);
  }
  const bdd z = manager.New_var_last("z");
  {
    // one state that loops under 1 and sets z
    const FSM fsm(&manager, "bench", 1, 0, inputs, {"z"},
                  std::list<FSM_transition>{FSM_transition(&manager, 1, 1, manager.Bdd_one(), z)});
    null_buffer sink;
    std::ostream oc5(&sink);
    for (auto _ : state) fsm.OC5_put(oc5);
  }
  state.counters["inputs"] = static_cast<double>(n);
  state.counters["time_per_input"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

void BM_scan_long_name(benchmark::State& state)
{
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const std::string text = ".model m\n.inputs " + std::string(n, 'x') + "\n.end\n";
  null_buffer sink;
  std::ostream log(&sink);
  std::size_t longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::istringstream in(text);
    lex_blif_newline_mode = 0;
    blifFlexLexer lexer(&in, &log);
    state.ResumeTiming();
    for (int code = lexer.yylex(); code != 0; code = lexer.yylex())
      longest = std::max(longest, static_cast<std::size_t>(lexer.YYLeng()));
  }
  if (longest != n) std::abort();
  state.counters["name_MB"] = static_cast<double>(n) / (1024.0 * 1024.0);
  state.counters["time_per_byte"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_oc5_inputs)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_scan_long_name)
    ->Arg(1 << 20)
    ->Arg(2 << 20)
    ->Arg(4 << 20)
    ->Arg(8 << 20)
    ->Unit(benchmark::kMillisecond);

#define SIZES ->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Arg(100000)
BENCHMARK(BM_read_chain) SIZES->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_gates) SIZES->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sort_chain) SIZES->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sort_gates) SIZES->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_explore_chain) SIZES->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_explore_gates) SIZES->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_row) SIZES->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_command_row) SIZES->Iterations(1)->Unit(benchmark::kMillisecond);
#define COMMAND_SIZES ->Arg(25000)->Arg(50000)->Arg(100000)
BENCHMARK(BM_command_chain) COMMAND_SIZES->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_command_gates) COMMAND_SIZES->Iterations(1)->Unit(benchmark::kMillisecond);
#undef COMMAND_SIZES
#undef SIZES

namespace {

struct bench_args {
  int argc;
  char** argv;
};

void* run_benchmarks(void* p)
{
  bench_args* a = static_cast<bench_args*>(p);
  benchmark::Initialize(&a->argc, a->argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return nullptr;
}

}  // namespace

// The BDD operations recurse once per variable level, and the row's
// function is n levels deep: the rows run on a stack of 1 GiB, as the
// command does (its pages are only taken as they are touched).
int main(int argc, char** argv)
{
  bench_args args{argc, argv};
  pthread_attr_t attr;
  pthread_t thread;
  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, std::size_t(1) << 30) != 0 ||
      pthread_create(&thread, &attr, run_benchmarks, &args) != 0)
    return 1;
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
  return 0;
}
