// The command as a user runs it: wall time and peak resident memory of
// `trellex X -oc` and of `trellex X -oc -vormel -doc`, each run a process of
// its own in a fresh folder (the outputs are written to disk and dropped).
// Besides the circuits, one gate whose single cover row has n literals
// (wide_row_N: inputs i0.., the row 1010..., a latch on the gate and an
// output), for n = 1,000, 2,000 and 4,000: the .vor and the .doc write the
// method-1 cover of that row's complement, n products of one literal.
//
// The program measured is the trellex built beside this benchmark, or the
// one named by the environment variable TRELLEX (to measure another build
// with the same runs). A run that takes longer than TRELLEX_BENCH_LIMIT_S
// seconds (default 900) is killed and reported as unfinished.
//
// Take the figures from several repetitions and keep the best, since other
// work on the machine only ever slows a run down: run it with
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true and read
// the "min" rows.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// counter_14 comes from make_circuits.sh (16,384 states, two transitions
// each); the others are the shipped circuits.
const char* const kCircuits[] = {"s27",  "s298", "s344",  "s382",
                                 "s420", "s820", "s1196", "counter_14"};
const int kCircuitCount = static_cast<int>(sizeof(kCircuits) / sizeof(kCircuits[0]));

std::string here()
{
  std::string file = __FILE__;
  return file.substr(0, file.find_last_of('/'));
}

std::string trellex_path()
{
  const char* given = std::getenv("TRELLEX");
  return given != nullptr && *given != '\0' ? std::string(given) : std::string(TRELLEX_BINARY);
}

double limit_seconds()
{
  const char* given = std::getenv("TRELLEX_BENCH_LIMIT_S");
  return given != nullptr && *given != '\0' ? std::atof(given) : 900.0;
}

// A folder holding every circuit's .blif, removed at exit.
const std::string& circuit_dir()
{
  static std::string dir = [] {
    char pattern[] = "/tmp/trellex_command_bench_XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    std::string command = "bash '" + here() + "/make_circuits.sh' '" + pattern + "' 14";
    if (std::system(command.c_str()) != 0) std::abort();
    for (const char* name : kCircuits) {
      const std::filesystem::path shipped =
          here() + "/../tests/data/circuits/" + name + ".blif";
      if (std::filesystem::exists(shipped))
        std::filesystem::copy_file(shipped, std::string(pattern) + "/" + name + ".blif");
    }
    return std::string(pattern);
  }();
  static const bool cleaned_at_exit = [] {
    return std::atexit([] { std::filesystem::remove_all(circuit_dir()); }) == 0;
  }();
  (void)cleaned_at_exit;
  return dir;
}

// wide_row_N.blif in the circuit folder, written on first use.
std::string wide_row(int n)
{
  const std::string name = "wide_row_" + std::to_string(n);
  const std::string path = circuit_dir() + "/" + name + ".blif";
  if (!std::filesystem::exists(path)) {
    std::ofstream out(path);
    std::string inputs, row;
    for (int i = 0; i < n; i++) {
      inputs += " i" + std::to_string(i);
      row += i % 2 == 0 ? '1' : '0';
    }
    out << ".model " << name << "\n.inputs" << inputs << "\n.outputs q\n.latch y q 0\n.names"
        << inputs << " y\n"
        << row << " 1\n.end\n";
    if (!out) std::abort();
  }
  return name;
}

struct run_result {
  bool finished = false;
  int status = -1;
  double seconds = 0;
  long peak_kib = 0;
};

// Runs the command in a fresh folder holding only the circuit, and removes
// the folder afterwards.
run_result run_command(const std::string& name, const std::vector<std::string>& options)
{
  const std::string folder = circuit_dir() + "/run_" + name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  std::filesystem::copy_file(circuit_dir() + "/" + name + ".blif", folder + "/" + name + ".blif");

  const std::string program = trellex_path();
  std::vector<std::string> words{program, name};
  words.insert(words.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);

  run_result r;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) std::abort();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
      dup2(null_fd, 1);
      dup2(null_fd, 2);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  const double limit = limit_seconds();
  int status = 0;
  struct rusage usage {};
  for (;;) {
    const pid_t done = wait4(child, &status, WNOHANG, &usage);
    if (done == child) break;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (elapsed > limit) {
      kill(child, SIGKILL);
      wait4(child, &status, 0, &usage);
      std::filesystem::remove_all(folder);
      return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(elapsed < 1 ? 1 : 10));
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.finished = true;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.peak_kib = usage.ru_maxrss;
  std::filesystem::remove_all(folder);
  return r;
}

void run_figures(benchmark::State& state, const std::string& name,
                 const std::vector<std::string>& options)
{
  state.SetLabel(name);
  run_result last;
  for (auto _ : state) {
    last = run_command(name, options);
    if (!last.finished) {
      state.SkipWithError(("did not finish within " + std::to_string(limit_seconds()) + " s")
                              .c_str());
      break;
    }
    if (last.status != 0) {
      state.SkipWithError(("exit status " + std::to_string(last.status)).c_str());
      break;
    }
    state.SetIterationTime(last.seconds);
  }
  state.counters["peak_RSS_MB"] = static_cast<double>(last.peak_kib) / 1024.0;
}

void BM_command_oc(benchmark::State& state)
{
  run_figures(state, kCircuits[state.range(0)], {"-oc"});
}

void BM_command_all_three(benchmark::State& state)
{
  run_figures(state, kCircuits[state.range(0)], {"-oc", "-vormel", "-doc"});
}

void BM_wide_row_oc(benchmark::State& state)
{
  run_figures(state, wide_row(static_cast<int>(state.range(0))), {"-oc"});
}

void BM_wide_row_all_three(benchmark::State& state)
{
  run_figures(state, wide_row(static_cast<int>(state.range(0))), {"-oc", "-vormel", "-doc"});
}

double smallest(const std::vector<double>& v)
{
  return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

// One run of the command per repetition, timed by its own clock; the
// repetitions' minimum beside their mean.
void one_run_each(benchmark::internal::Benchmark* b)
{
  b->Iterations(1)->UseManualTime()->ComputeStatistics("min", smallest)->Unit(
      benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_command_oc)->DenseRange(0, kCircuitCount - 1)->Apply(one_run_each);
BENCHMARK(BM_command_all_three)->DenseRange(0, kCircuitCount - 1)->Apply(one_run_each);
BENCHMARK(BM_wide_row_oc)->Arg(1000)->Arg(2000)->Arg(4000)->Apply(one_run_each);
BENCHMARK(BM_wide_row_all_three)->Arg(1000)->Arg(2000)->Arg(4000)->Apply(one_run_each);

BENCHMARK_MAIN();
