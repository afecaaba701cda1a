// Speed and memory of the BDD core: large conjunctions built with the
// computed table (cached) and with the plain recursion (plain).
//
// Counters: nodes (nodes created), nodes_per_s (creation rate), peak_MB
// (resident high-water mark of the process), cache_hits.
//
// covers: the SOP text of the parity of n variables (2^(n-1) products of n
// literals) and of a cube of n literals under each SOP method. Counters:
// products, nodes (nodes the cover made), heap_MB (peak heap of the run above
// what was in use before it). Time and heap should grow with the cover: about
// twice per variable of the parity, about flat per literal of the cube.
//
// gate_covers: the method-1 SOP text of the shapes of a netlist's gates, the
// cover call alone, with the same counters: the complement of r random rows
// of 0, 1 and - over n inputs (0), a row of n - 3 literals beside a row of 3
// others (1), a row with a literal at every fourth of n inputs, the first 0,
// beside the rows -..-111 and 1-..-0 (2), a lone row of n literals (3);
// shapes 1 and 2 as they are and complemented, 3 complemented; a row 1010...
// over half of n inputs beside 30 rows of 3 literals drawn from the last 12
// inputs (4), as it is and complemented. The order of the inputs varies too
// (the short rows' inputs last, where the byte order of plain names puts
// them, first, among the wide row's, or spread evenly through them). The
// wide shapes should grow with their cover where the short rows' inputs
// sit together (spread, they grow about quadratically in the row), the
// random rows stay as cheap as the cover's own unions.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <random>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/bddpp_computed.h"
#include "bench/heap_counter.h"

namespace {

double status_megabytes(const char* field)
{
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return 0;
  char line[256];
  double kb = 0;
  const std::size_t len = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, field, len) == 0) kb = std::atof(line + len);
  std::fclose(f);
  return kb / 1024.0;
}

void report(benchmark::State& state, double nodes, double hits, double grown_mb)
{
  state.counters["nodes"] = nodes;
  state.counters["nodes_per_s"] = benchmark::Counter(
      nodes * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_MB"] = status_megabytes("VmHWM:");
  state.counters["manager_MB"] = grown_mb;
  state.counters["cache_hits"] = hits;
}

// (x_0 = y_0) AND ... AND (x_{n-1} = y_{n-1}) with every x before every y:
// exponential in n under this order.
void equalities(bddpp_manager& m, int n)
{
  std::vector<bdd> x, y;
  for (int i = 0; i < n; ++i) x.push_back(m.New_var_last("x" + std::to_string(i)));
  for (int i = 0; i < n; ++i) y.push_back(m.New_var_last("y" + std::to_string(i)));
  bdd f = m.Bdd_one();
  for (int i = 0; i < n; ++i) f = m.Bdd_and(f, m.Bdd_eq(x[i], y[i]));
  benchmark::DoNotOptimize(f.node_ptr);
}

// Sum bits of an n-bit ripple-carry adder, the a's before the b's.
void adder(bddpp_manager& m, int n)
{
  std::vector<bdd> a, b;
  for (int i = 0; i < n; ++i) a.push_back(m.New_var_last("a" + std::to_string(i)));
  for (int i = 0; i < n; ++i) b.push_back(m.New_var_last("b" + std::to_string(i)));
  bdd carry = m.Bdd_zero();
  bdd all = m.Bdd_one();
  for (int i = 0; i < n; ++i) {
    const bdd s = m.Bdd_xor(m.Bdd_xor(a[i], b[i]), carry);
    carry = m.Bdd_or(m.Bdd_and(a[i], b[i]), m.Bdd_and(carry, m.Bdd_or(a[i], b[i])));
    all = m.Bdd_and(all, m.Bdd_or(s, a[i]));
  }
  benchmark::DoNotOptimize(all.node_ptr);
}

// Middle output bit (n - 1) of an n-by-n multiplier, interleaved order.
void multiplier(bddpp_manager& m, int n)
{
  std::vector<bdd> a(n), b(n);
  for (int i = 0; i < n; ++i) {
    a[i] = m.New_var_last("a" + std::to_string(i));
    b[i] = m.New_var_last("b" + std::to_string(i));
  }
  std::vector<bdd> acc(2 * n, m.Bdd_zero());
  for (int j = 0; j < n; ++j) {
    bdd carry = m.Bdd_zero();
    for (int i = 0; i < n; ++i) {
      const bdd p = m.Bdd_and(a[i], b[j]);
      const bdd s = acc[i + j];
      acc[i + j] = m.Bdd_xor(m.Bdd_xor(s, p), carry);
      carry = m.Bdd_or(m.Bdd_and(s, p), m.Bdd_and(carry, m.Bdd_or(s, p)));
    }
    acc[n + j] = carry;
  }
  benchmark::DoNotOptimize(acc[n - 1].node_ptr);
}

// n queens, one variable per square, row by row.
void queens(bddpp_manager& m, int n)
{
  std::vector<bdd> q(n * n);
  for (int i = 0; i < n * n; ++i) q[i] = m.New_var_last("q" + std::to_string(i));
  bdd all = m.Bdd_one();
  for (int r = 0; r < n; ++r) {
    bdd row = m.Bdd_zero();
    for (int c = 0; c < n; ++c) row = m.Bdd_or(row, q[r * n + c]);
    all = m.Bdd_and(all, row);
  }
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      bdd none = m.Bdd_one();
      for (int r2 = 0; r2 < n; ++r2)
        for (int c2 = 0; c2 < n; ++c2) {
          if (r2 == r && c2 == c) continue;
          if (r2 == r || c2 == c || r2 - c2 == r - c || r2 + c2 == r + c)
            none = m.Bdd_and(none, m.Bdd_not(q[r2 * n + c2]));
        }
      all = m.Bdd_and(all, m.Bdd_implication(q[r * n + c], none));
    }
  benchmark::DoNotOptimize(all.node_ptr);
}

// Conjunction of two parities that share every node on all 2^n paths: the
// plain recursion walks the paths, the cached one the nodes.
void parities(bddpp_manager& m, int n)
{
  std::vector<bdd> x;
  for (int i = 0; i < n; ++i) x.push_back(m.New_var_last("x" + std::to_string(i)));
  bdd p = m.Bdd_zero();
  bdd q = m.Bdd_one();
  for (int i = n - 1; i >= 0; --i) {
    p = m.Bdd_xor(x[i], p);
    if (i % 3 != 1) q = m.Bdd_xor(x[i], q);
  }
  const bdd r = m.Bdd_or(m.Bdd_and(p, q), m.Bdd_and(m.Bdd_not(p), x[n - 1]));
  benchmark::DoNotOptimize(r.node_ptr);
}

template <void (*Build)(bddpp_manager&, int)>
void run(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  const bool cached = state.range(1) != 0;
  double nodes = 0, hits = 0, grown = 0;
  for (auto _ : state) {
    const double before = status_megabytes("VmRSS:");
    bddpp_manager* m = new bddpp_manager();
    m->computed->enabled = cached;
    Build(*m, n);
    nodes = m->next_global_id - 1;
    hits = static_cast<double>(m->computed->hits);
    state.PauseTiming();
    grown = status_megabytes("VmRSS:") - before;
    delete m;
    malloc_trim(0);  // consolidate the freed nodes now, not in the next timed run
    state.ResumeTiming();
  }
  report(state, nodes, hits, grown);
  state.SetLabel(cached ? "cached" : "plain");
}

// The products of a cover printed with " + " between them.
double products_of(const std::string& text)
{
  double products = 1;
  for (std::size_t i = 0; i + 2 < text.size(); ++i)
    products += text.compare(i, 3, " + ") == 0;
  return products;
}

// The cover text of the function that make_function builds in a new
// manager, under a method, timed alone; then the counters of the cover: its
// products, the nodes it made and its peak heap.
template <class MakeFunction>
void time_cover(benchmark::State& state, int method, MakeFunction make_function)
{
  double products = 0, nodes = 0;
  long long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const long long before = heap_now.load();
    heap_peak.store(before);
    bddpp_manager* m = new bddpp_manager();
    {
      const bdd f = make_function(*m);
      const long long made_before = m->next_global_id;
      state.ResumeTiming();

      const std::string text = m->Print_sop_to_String(" + ", ".", "!", "", f, method);

      state.PauseTiming();
      products = products_of(text);
      nodes = static_cast<double>(m->next_global_id - made_before);
      peak = std::max(peak, heap_peak.load() - before);
    }
    delete m;
    malloc_trim(0);
    state.ResumeTiming();
  }
  state.counters["products"] = products;
  state.counters["nodes"] = nodes;
  state.counters["heap_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}

// Args: shape (0 parity, 1 cube), n, SOP method.
void covers(benchmark::State& state)
{
  const bool parity = state.range(0) == 0;
  const int n = static_cast<int>(state.range(1));
  const int method = static_cast<int>(state.range(2));
  time_cover(state, method, [&](bddpp_manager& m) {
    std::vector<bdd> x;
    for (int i = 0; i < n; ++i) x.push_back(m.New_var_last("x" + std::to_string(i)));
    bdd f = parity ? m.Bdd_zero() : m.Bdd_one();
    for (int i = n - 1; i >= 0; --i)
      f = parity ? m.Bdd_xor(x[i], f) : m.Bdd_and(i % 2 == 0 ? x[i] : m.Bdd_not(x[i]), f);
    return f;
  });
  state.SetLabel(std::string(parity ? "parity" : "cube") + " method " + std::to_string(method));
}

// The order in which the inputs of a gate shape are made, as their names
// would set it: 0 as numbered (the short rows' inputs last), 1 the byte
// order of the names x0, x1, x10, ..., 2 the short rows' inputs first, 3
// the short rows' inputs before the last 20 of the wide row's, 4 the short
// rows' inputs spread evenly among the wide row's.
std::vector<int> input_order(int n, int order, int short_inputs, int wide_width)
{
  std::vector<int> made;
  for (int i = 0; i < n; ++i) made.push_back(i);
  const auto is_short = [&](int i) { return i >= n - short_inputs; };
  if (order == 1)
    std::sort(made.begin(), made.end(),
              [](int a, int b) { return "x" + std::to_string(a) < "x" + std::to_string(b); });
  if (order == 2) std::stable_partition(made.begin(), made.end(), is_short);
  if (order == 3) {
    made.erase(made.end() - short_inputs, made.end());
    for (int i = n - short_inputs; i < n; ++i)
      made.insert(made.begin() + std::max(0, wide_width - 20) + (i - (n - short_inputs)), i);
  }
  if (order == 4) {
    made.erase(made.end() - short_inputs, made.end());
    // from the last, so that the places of the earlier ones do not move
    for (int j = short_inputs - 1; j >= 0; --j)
      made.insert(made.begin() + (j + 1) * wide_width / (short_inputs + 1), n - short_inputs + j);
  }
  return made;
}

// The function of a gate shape (see the head of the file) over n inputs.
bdd gate_function(bddpp_manager& m, int shape, int n, int rows, bool complement, int order)
{
  const int short_inputs = shape == 4 ? 12 : shape == 0 || shape == 3 ? 0 : 3;
  const int wide_width = shape == 4 ? n / 2 : n - short_inputs;
  std::vector<bdd> x(static_cast<std::size_t>(n));
  for (int i : input_order(n, order, short_inputs, wide_width))
    x[static_cast<std::size_t>(i)] = m.New_var_last("x" + std::to_string(i));
  const auto literal = [&](int i, bool one) { return one ? x[i] : m.Bdd_not(x[i]); };
  bdd f = m.Bdd_zero();
  if (shape == 0) {
    std::mt19937 rng(1);
    for (int r = 0; r < rows; ++r) {
      bdd row = m.Bdd_one();
      for (int i = n - 1; i >= 0; --i) {
        const unsigned v = rng() % 3;
        if (v < 2) row = m.Bdd_and(literal(i, v == 1), row);
      }
      f = m.Bdd_or(f, row);
    }
    return m.Bdd_not(f);
  }
  bdd wide = m.Bdd_one();
  if (shape == 3) {
    for (int i = n - 1; i >= 0; --i) wide = m.Bdd_and(literal(i, i % 2 == 0), wide);
    return complement ? m.Bdd_not(wide) : wide;
  }
  if (shape == 4) {
    for (int i = 0; i < wide_width; ++i) wide = m.Bdd_and(wide, literal(i, i % 2 == 0));
    f = wide;
    std::mt19937 rng(1);
    for (int r = 0; r < 30; ++r) {
      std::vector<int> pool;
      for (int i = n - short_inputs; i < n; ++i) pool.push_back(i);
      bdd row = m.Bdd_one();
      for (int k = 0; k < 3; ++k) {
        const std::size_t at = rng() % pool.size();
        row = m.Bdd_and(row, literal(pool[at], rng() % 2 == 1));
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
      }
      f = m.Bdd_or(f, row);
    }
    return complement ? m.Bdd_not(f) : f;
  }
  for (int i = wide_width - 1; i >= 0; --i)
    if (shape == 1 || i % 4 == 0) wide = m.Bdd_and(literal(i, shape == 1 || i != 0), wide);
  f = m.Bdd_or(wide, m.Bdd_and(x[n - 3], m.Bdd_and(x[n - 2], x[n - 1])));
  if (shape == 2) f = m.Bdd_or(f, m.Bdd_and(x[0], m.Bdd_not(x[n - 1])));
  return complement ? m.Bdd_not(f) : f;
}

// Args: shape, n, rows (shape 0) or complemented (the others), order of the inputs.
void gate_covers(benchmark::State& state)
{
  const int shape = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  const int rows = static_cast<int>(state.range(2));
  const int order = static_cast<int>(state.range(3));
  time_cover(state, 1,
             [&](bddpp_manager& m) { return gate_function(m, shape, n, rows, rows != 0, order); });
  static const char* const names[] = {"not random rows", "row beside 3", "sparse row beside 2",
                                      "lone row", "row beside 30 rows over 12"};
  static const char* const orders[] = {"", ", name order", ", short rows first",
                                       ", short rows inside", ", short rows spread"};
  state.SetLabel(std::string(names[shape]) + (shape != 0 && rows != 0 ? ", complement" : "") +
                 orders[order]);
}

}  // namespace

BENCHMARK(gate_covers)
    ->Args({0, 20, 25, 0})
    ->Args({0, 20, 50, 0})
    ->Args({0, 20, 100, 0})
    ->Args({0, 100, 10, 0})
    ->ArgsProduct({{1, 2}, {1000, 2000, 4000}, {0, 1}, {0}})
    ->ArgsProduct({{3}, {1000, 4000, 16000}, {1}, {0}})
    ->ArgsProduct({{1}, {2000, 4000, 8000}, {0, 1}, {1, 3}})
    ->ArgsProduct({{4}, {1000, 2000, 4000}, {0, 1}, {0, 1, 2, 3, 4}})
    ->ArgsProduct({{1}, {2000, 4000, 8000}, {0, 1}, {4}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(covers)
    ->ArgsProduct({{0}, {12, 14}, {0, 1, 2, 3}})
    ->ArgsProduct({{1}, {2000, 10000}, {0, 1, 2, 3}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_TEMPLATE(run, equalities)
    ->Args({10, 1})
    ->Args({10, 0})
    ->Args({12, 1})
    ->Args({12, 0})
    ->Args({18, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(run, adder)
    ->Args({10, 1})
    ->Args({10, 0})
    ->Args({16, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(run, multiplier)
    ->Args({7, 1})
    ->Args({7, 0})
    ->Args({11, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(run, parities)
    ->Args({16, 1})
    ->Args({16, 0})
    ->Args({20, 1})
    ->Args({20, 0})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(run, queens)
    ->Args({6, 1})
    ->Args({6, 0})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
