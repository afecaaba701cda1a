// The trellex command end to end: every command-line form with its exit
// status, its texts and the files it leaves, and whole runs on small
// circuits. Each case runs the built binary in a fresh folder without a
// display, so the message texts come on standard error.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blif/output_file.h"
#include "tests/blif/exchange_filter.h"
#include "tests/blif/folder_acl.h"
#include "tests/blif/immutable_mark.h"
#include "tests/blif/kept_line.h"
#include "tests/blif/lock_name.h"
#include "tests/blif/user_namespace.h"
#include "util/diagnostics.h"
#include "util/sanitizer.h"

namespace fs = std::filesystem;

namespace {

struct run_result {
  int status = -1;  // -1 when a signal ended the command
  int signal = 0;   // the signal that ended it, 0 when it exited
  std::string out;
  std::string err;
};

std::string read_file(const fs::path& p)
{
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder per case, removed afterwards.
class scratch_dir {
 public:
  scratch_dir()
  {
    char pattern[] = "/tmp/trellex_cmd_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~scratch_dir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

  // Copies a circuit into the folder under the given base name.
  void put(const fs::path& source, const std::string& base) const
  {
    fs::copy_file(source, path_ / (base + ".blif"));
  }

  // Names of the entries of the folder, sorted.
  std::vector<std::string> entries() const
  {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path path_;
};

// Limits and setting of the command's process; 0 (false) leaves each as it is.
struct run_limits {
  rlim_t address_space = 0;
  rlim_t file_size = 0;
  rlim_t open_files = 0;  // descriptors (ulimit -n), set after before_exec
  uid_t user = 0;  // run as this user, of this group
  gid_t group = 0;
  bool pid_namespace = false;  // as process 1 of a new PID namespace
  std::vector<gid_t> groups{};          // the user's other groups
  std::function<void()> before_exec{};  // the last step before the command
};

// In the child: the folder, the streams, the environment and the limits of
// the command, then the command itself.
[[noreturn]] void exec_trellex(const scratch_dir& dir, const std::vector<std::string>& args,
                               const run_limits& limits, const fs::path& out_file,
                               const fs::path& err_file)
{
  if (chdir(dir.path().c_str()) != 0) _exit(127);
  int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out < 0 || err < 0) _exit(127);
  dup2(out, 1);
  dup2(err, 2);
  // the command starts with its three standard streams alone
  close(out);
  close(err);
  unsetenv("DISPLAY");
  if (limits.address_space != 0) {
    const struct rlimit limit = {limits.address_space, limits.address_space};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
  }
  if (limits.file_size != 0) {
    const struct rlimit limit = {limits.file_size, limits.file_size};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
  }
  if (limits.user != 0 && (setgroups(limits.groups.size(), limits.groups.data()) != 0 ||
                           setgid(limits.group) != 0 || setuid(limits.user) != 0))
    _exit(127);
  // The leak checker cannot stop the other threads of the first process of
  // a PID namespace: it would report false leaks at a normal exit, then fail
  // to abort a process that its own signals do not end.
  if (TRELLEX_ADDRESS_SANITIZER && limits.pid_namespace) {
    const char* options = getenv("ASAN_OPTIONS");
    const std::string more = options != nullptr && *options != '\0'
                                 ? std::string(options) + ":detect_leaks=0"
                                 : std::string("detect_leaks=0");
    setenv("ASAN_OPTIONS", more.c_str(), 1);
  }
  if (limits.before_exec) limits.before_exec();
  // after the last step, which may take descriptors of its own
  if (limits.open_files != 0) {
    const struct rlimit limit = {limits.open_files, limits.open_files};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(127);
  }
  std::vector<char*> argv;
  std::string binary = TRELLEX_BINARY;
  argv.push_back(binary.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(binary.c_str(), argv.data());
  _exit(127);
}

// Enters a new PID namespace (in a new user namespace where only that is
// allowed); 0, or the errno of the refusal.
int enter_pid_namespace()
{
  if (unshare(CLONE_NEWPID) == 0) return 0;
  const int refusal = errno;
  const std::string uid = std::to_string(geteuid()), gid = std::to_string(getegid());
  if (unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) return refusal;
  auto put = [](const char* file, const std::string& text) { std::ofstream(file) << text; };
  put("/proc/self/setgroups", "deny");
  put("/proc/self/uid_map", uid + " " + uid + " 1");
  put("/proc/self/gid_map", gid + " " + gid + " 1");
  return 0;
}

// A command started in dir with DISPLAY removed from the environment, its
// standard output and error going to files of its own. In a PID namespace
// of its own, a process between this one and the command waits for it and
// ends as it does.
class started_trellex {
 public:
  started_trellex(const scratch_dir& dir, const std::vector<std::string>& args,
                  run_limits limits = {})
  {
    static int count = 0;
    const std::string tag = std::to_string(getpid()) + "_" + std::to_string(count++);
    out_file_ = fs::temp_directory_path() / ("trellex_out_" + tag);
    err_file_ = fs::temp_directory_path() / ("trellex_err_" + tag);
    if (!limits.pid_namespace) {
      pid_ = waited_pid_ = fork();
      if (pid_ == 0) exec_trellex(dir, args, limits, out_file_, err_file_);
      return;
    }
    int report[2];
    if (pipe(report) != 0) return;
    waited_pid_ = fork();
    if (waited_pid_ == 0) {
      close(report[0]);
      const int refusal = enter_pid_namespace();
      const pid_t command = refusal != 0 ? -refusal : fork();
      if (command == 0) exec_trellex(dir, args, limits, out_file_, err_file_);
      if (write(report[1], &command, sizeof command) != sizeof command || command < 0) _exit(127);
      int status = 0;
      if (waitpid(command, &status, 0) != command) _exit(127);
      if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
      signal(WTERMSIG(status), SIG_DFL);
      raise(WTERMSIG(status));
      _exit(127);
    }
    close(report[1]);
    pid_t command = -1;
    if (read(report[0], &command, sizeof command) != sizeof command) command = -EIO;
    close(report[0]);
    if (command < 0) {
      refusal_ = -command;
      waitpid(waited_pid_, &wstatus_, 0);
      waited_ = true;
      return;
    }
    pid_ = command;
  }
  // The command's process, -1 when it could not be started (refusal()).
  pid_t pid() const { return pid_; }
  int refusal() const { return refusal_; }
  // Its standard error so far, while it runs.
  std::string err_so_far() const { return read_file(err_file_); }
  // Waits, up to ms milliseconds, until its standard error holds text or
  // it has ended.
  void wait_for_text(const std::string& text, int ms)
  {
    for (int k = 0; k < ms && !ended(); ++k) {
      if (err_so_far().find(text) != std::string::npos) return;
      usleep(1000);
    }
  }
  // True once the command has ended (it is then waited for).
  bool ended()
  {
    if (!waited_ && waitpid(waited_pid_, &wstatus_, WNOHANG) == waited_pid_) waited_ = true;
    return waited_;
  }
  run_result wait()
  {
    if (!waited_) waitpid(waited_pid_, &wstatus_, 0);
    waited_ = true;
    run_result r;
    r.status = WIFEXITED(wstatus_) ? WEXITSTATUS(wstatus_) : -1;
    r.signal = WIFSIGNALED(wstatus_) ? WTERMSIG(wstatus_) : 0;
    r.out = read_file(out_file_);
    r.err = read_file(err_file_);
    fs::remove(out_file_);
    fs::remove(err_file_);
    return r;
  }

 private:
  pid_t pid_ = -1;
  pid_t waited_pid_ = -1;
  int refusal_ = 0;
  int wstatus_ = 0;
  bool waited_ = false;
  fs::path out_file_;
  fs::path err_file_;
};

run_result run_trellex(const scratch_dir& dir, const std::vector<std::string>& args,
                       run_limits limits = {})
{
  return started_trellex(dir, args, limits).wait();
}

const fs::path kSource = TRELLEX_SOURCE_DIR;
const fs::path kData = kSource / "tests" / "data" / "cmd";
const fs::path kGolden = kSource / "tests" / "golden" / "cmd";
const fs::path kExamples = kSource / "examples";
const fs::path kCircuits = TRELLEX_CIRCUITS_DIR;

const std::string kUsage =
    "missing input filename in parameter !syntax :\n\n"
    "   trellex <filename> [-vormel] [-oc] [-doc]\n\n\n"
    "   or trellex -v\n\n"
    "   or trellex -h\n";

const std::string kHelp =
    "        trellex: explicit automaton generation from blif\n"
    "        author R. Velmont, version 0.0.9\n\n"
    "   syntax:\n\n"
    "         trellex <filename> [-vormel] [-oc] [-doc]\n\n"
    "         or trellex -v\n\n"
    "         or trellex -h\n\n"
    "   options:\n\n"
    "      -h : this help\n\n"
    "      -v : version\n\n"
    "      -vormel : generate an automaton in vormel format\n\n"
    "      -oc : generate an automaton in oc format\n\n"
    "      -doc : generate an humain readable automaton\n";

const std::string kExplorationDone = "EXPLORATION TERMINATED ..." + std::string(17, ' ') + "\n";
const std::string kGenerationDone = "GENERATION TERMINATED ...\n";

// An n-bit counter that counts while en is 1: 2^n states, each with two
// transitions; wrap is 1 on the step that wraps around.
std::string counter_circuit(int bits)
{
  std::ostringstream out;
  out << ".model counter\n.inputs en\n.outputs wrap\n";
  for (int i = 0; i < bits; ++i) out << ".latch n" << i << " c" << i << " 0\n";
  out << ".names en t0\n1 1\n";
  for (int i = 0; i < bits; ++i) {
    out << ".names t" << i << " c" << i << " t" << i + 1 << "\n11 1\n";
    out << ".names t" << i << " c" << i << " n" << i << "\n10 1\n01 1\n";
  }
  out << ".names t" << bits << " wrap\n1 1\n.end\n";
  return out.str();
}

// ---- forms that stop before any file is opened ------------------------------------

struct no_file_case {
  const char* label;
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
};

void PrintTo(const no_file_case& c, std::ostream* os)
{
  *os << c.label;
}

class CommandWithoutFiles : public ::testing::TestWithParam<no_file_case> {};

TEST_P(CommandWithoutFiles, ShowsItsTextAndCreatesNothing)
{
  const no_file_case& c = GetParam();
  scratch_dir dir;
  dir.put(kExamples / "parity.blif", "parity");
  run_result r = run_trellex(dir, c.args);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"parity.blif"});
}

const std::string kBadH = "`-h' unknown option: try trellex -h to known the list ...\n";

INSTANTIATE_TEST_SUITE_P(
    Forms, CommandWithoutFiles,
    ::testing::Values(
        // No argument is a failure: the text says a file name is missing.
        no_file_case{"NoArgument", {}, 1, "", kUsage},
        no_file_case{"HelpIgnoresTheRest", {"-h", "parity", "-doc"}, 0, "\n", kHelp},
        no_file_case{"VersionIgnoresTheRest", {"-v", "-doc"}, 0, "", "trellex : version  0.0.9\n"},
        no_file_case{"HelpAfterBaseIsRefused", {"parity", "-h"}, 1, "", kBadH},
        no_file_case{"VersionAfterBaseIsRefused",
                     {"parity", "-doc", "-v"},
                     1,
                     "",
                     "`-v' unknown option: try trellex -h to known the list ...\n"},
        no_file_case{"OptionsAreCaseSensitive",
                     {"parity", "-DOC"},
                     1,
                     "",
                     "`-DOC' unknown option: try trellex -h to known the list ...\n"},
        no_file_case{"OptionPrefixIsRefused",
                     {"parity", "-do"},
                     1,
                     "",
                     "`-do' unknown option: try trellex -h to known the list ...\n"},
        no_file_case{"EmptyArgumentIsRefused",
                     {"parity", ""},
                     1,
                     "",
                     "`' unknown option: try trellex -h to known the list ...\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- missing and unreadable input ----------------------------------------------------

struct missing_case {
  const char* label;
  std::string base;
  std::string log;
  std::string shown = {};  // the base as the message shows it, when not as typed
  std::string hint = {};   // a second line of the message, if any
};

void PrintTo(const missing_case& c, std::ostream* os)
{
  *os << c.label;
}

class MissingBlif : public ::testing::TestWithParam<missing_case> {};

TEST_P(MissingBlif, FailsAfterCreatingAnEmptyLog)
{
  const missing_case& c = GetParam();
  scratch_dir dir;
  dir.put(kExamples / "parity.blif", "parity");
  run_result r = run_trellex(dir, {c.base, "-doc", "-oc", "-vormel"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "file " + (c.shown.empty() ? c.base : c.shown) + ".blif not found\n" +
                       (c.hint.empty() ? "" : c.hint + "\n"));
  EXPECT_EQ(r.out, "");
  std::vector<std::string> expected{c.log, "parity.blif"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.entries(), expected);
  EXPECT_EQ(read_file(dir.path() / c.log), "");
}

INSTANTIATE_TEST_SUITE_P(
    Names, MissingBlif,
    ::testing::Values(missing_case{"Absent", "absent", "absent.log"},
                      // The extension is always appended, even to a name that has it.
                      // and the message says how the base name is given.
                      missing_case{"ExtensionGivenTwice", "parity.blif", "parity.blif.log", "",
                                   "the base name is given without the extension: trellex parity"},
                      // A first argument that is neither -h nor -v is a base name.
                      missing_case{"OptionAsBaseName", "-doc", "-doc.log"},
                      // No byte of a name reaches the terminal as a control
                      // sequence (here one that retitles the window).
                      missing_case{"ControlBytesInTheName", "x\x1b]2;T\x07y", "x\x1b]2;T\x07y.log",
                                   "x\\x1b]2;T\\x07y"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TrellexCommand, ParseFailureIsReportedAsAFailure)
{
  scratch_dir dir;
  dir.put(kData / "syntax_error.blif", "broken");
  run_result r = run_trellex(dir, {"broken", "-doc", "-oc", "-vormel"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("parsing error in file broken.blif\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("EXPLORATION"), std::string::npos);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"broken.blif", "broken.log"}));
}

TEST(TrellexCommand, LogIsFlushedWhenTheReaderEndsTheProgram)
{
  scratch_dir dir;
  dir.put(kData / "bad_latch.blif", "bad");
  run_result r = run_trellex(dir, {"bad", "-doc"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("error in blif definition about q"), std::string::npos) << r.err;
  // The characters that the scanner echoed before the fatal error.
  EXPECT_EQ(read_file(dir.path() / "bad.log"), "=%");
  EXPECT_FALSE(fs::exists(dir.path() / "bad.doc"));
}

TEST(TrellexCommand, CombinationalLoopIsNamedBeforeAnyExploration)
{
  scratch_dir dir;
  dir.put(kData / "comb_loop.blif", "loop");
  run_result r = run_trellex(dir, {"loop", "-doc", "-oc", "-vormel"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("combinational loop through the signals: y z\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"loop.blif", "loop.log"}));
}

// ---- runs -----------------------------------------------------------------------------

TEST(TrellexCommand, RunWithoutOptionWritesOnlyTheLog)
{
  scratch_dir dir;
  dir.put(kExamples / "parity.blif", "parity");
  run_result r = run_trellex(dir, {"parity"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "FINDING STATES: 1  REMAIN STATES: 1   \r"
            "FINDING STATES: 2  REMAIN STATES: 1   \r" +
                kExplorationDone + kGenerationDone);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"parity.blif", "parity.log"}));
  EXPECT_EQ(read_file(dir.path() / "parity.log"), "");
}

// Characters that start no token refuse the file; the .log holds them.
TEST(TrellexCommand, LogHoldsWhatTheScannerEchoes)
{
  scratch_dir dir;
  dir.put(kData / "echo.blif", "echo");
  run_result r = run_trellex(dir, {"echo", "-oc"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(read_file(dir.path() / "echo.log"), "%=");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"echo.blif", "echo.log"}));
}

struct golden_case {
  const char* circuit;  // under tests/data/cmd or examples, with its goldens
  fs::path source;
};

void PrintTo(const golden_case& c, std::ostream* os)
{
  *os << c.circuit;
}

class GoldenFiles : public ::testing::TestWithParam<golden_case> {};

// Each line compared, so that a mismatch names its first differing line.
void expect_same_text(const fs::path& expected_file, const fs::path& actual_file)
{
  ASSERT_TRUE(fs::exists(actual_file)) << actual_file;
  std::istringstream expected(read_file(expected_file));
  std::istringstream actual(read_file(actual_file));
  std::string e, a;
  int line = 0;
  while (true) {
    line++;
    bool more_e = static_cast<bool>(std::getline(expected, e));
    bool more_a = static_cast<bool>(std::getline(actual, a));
    if (!more_e && !more_a) break;
    ASSERT_EQ(more_e, more_a) << actual_file << ": lengths differ at line " << line;
    ASSERT_EQ(e, a) << actual_file << ": line " << line;
  }
  EXPECT_EQ(read_file(expected_file), read_file(actual_file)) << actual_file;
}

TEST_P(GoldenFiles, AllThreeWritersMatchTheirExpectedText)
{
  const golden_case& c = GetParam();
  scratch_dir dir;
  dir.put(c.source, c.circuit);
  // Options in any order, repeated: each file is written once.
  run_result r = run_trellex(dir, {c.circuit, "-vormel", "-doc", "-oc", "-doc"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string base = c.circuit;
  for (const char* ext : {".doc", ".oc", ".vor"})
    expect_same_text(kGolden / (base + ext), dir.path() / (base + ext));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{base + ".blif", base + ".doc", base + ".log",
                                                     base + ".oc", base + ".vor"}));
}

INSTANTIATE_TEST_SUITE_P(
    Circuits, GoldenFiles,
    ::testing::Values(golden_case{"parity", kExamples / "parity.blif"},
                      // No latch and only constants: one state looping under 1.
                      golden_case{"allconst", kData / "allconst.blif"}),
    [](const auto& info) { return std::string(info.param.circuit); });

TEST(TrellexCommand, SelectedFilesOnly)
{
  scratch_dir dir;
  dir.put(kExamples / "parity.blif", "parity");
  run_result r = run_trellex(dir, {"parity", "-doc", "-doc", "-oc"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.entries(),
            (std::vector<std::string>{"parity.blif", "parity.doc", "parity.log", "parity.oc"}));
  EXPECT_EQ(read_file(dir.path() / "parity.doc"), read_file(kGolden / "parity.doc"));
}

TEST(TrellexCommand, UnwritableOutputIsNamedBeforeTheExploration)
{
  scratch_dir dir;
  dir.put(kExamples / "parity.blif", "parity");
  // Folders in the way of the .oc and .vor files: each is named, in order.
  fs::create_directory(dir.path() / "parity.oc");
  fs::create_directory(dir.path() / "parity.vor");
  run_result r = run_trellex(dir, {"parity", "-doc", "-oc", "-vormel"});
  EXPECT_EQ(r.status, 1);
  const std::string oc = "ERROR: cannot open output file parity.oc: Is a directory\n";
  const std::string vor = "ERROR: cannot open output file parity.vor: Is a directory\n";
  EXPECT_NE(r.err.find(oc + vor), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("parity.doc"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "") << "no exploration runs";
  // The files opened beside the refused ones are taken back.
  EXPECT_EQ(dir.entries(),
            (std::vector<std::string>{"parity.blif", "parity.log", "parity.oc", "parity.vor"}));
  EXPECT_TRUE(fs::is_directory(dir.path() / "parity.oc"));
  EXPECT_TRUE(fs::is_directory(dir.path() / "parity.vor"));
}

TEST(TrellexCommand, BaseNameMayHoldAFolder)
{
  scratch_dir dir;
  fs::create_directory(dir.path() / "sub");
  fs::copy_file(kExamples / "parity.blif", dir.path() / "sub" / "parity.blif");
  run_result r = run_trellex(dir, {"sub/parity", "-oc"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir.path() / "sub" / "parity.log"));
  // The module keeps the base name as given.
  std::string oc = read_file(dir.path() / "sub" / "parity.oc");
  EXPECT_NE(oc.find("module: sub/parity\n"), std::string::npos);
  EXPECT_NE(oc.find("0: sub/parity 0 \"\" \"sub/parity.blif\"\n"), std::string::npos);
}

// ---- bad input: a refusal with a reason, or a warning, never silent ---------

// One run on a hand-made folder: the first lines of standard error (the
// exploration's trace after them is not compared), the status, whether the
// exploration ran, every file left behind and the content of some of them.
struct bad_input_case {
  const char* label;
  std::function<void(const fs::path&)> setup;  // makes t.blif (or what stands for it)
  std::vector<std::string> args;
  int status;
  std::vector<std::string> first_err_lines;
  bool explored;
  std::vector<std::string> files;
  std::vector<std::pair<std::string, std::string>> kept = {};  // file, content afterwards
  run_limits limits = {};
};

void PrintTo(const bad_input_case& c, std::ostream* os)
{
  *os << c.label;
}

std::function<void(const fs::path&)> blif_text(const std::string& text)
{
  return [text](const fs::path& dir) { std::ofstream(dir / "t.blif", std::ios::binary) << text; };
}

std::vector<std::string> lines_of(const std::string& text, std::size_t count)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (lines.size() < count && std::getline(in, line)) lines.push_back(line);
  return lines;
}

class BadInput : public ::testing::TestWithParam<bad_input_case> {};

TEST_P(BadInput, RefusedOrWarnedWithItsLine)
{
  const bad_input_case& c = GetParam();
  scratch_dir dir;
  c.setup(dir.path());
  run_result r = run_trellex(dir, c.args, c.limits);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(lines_of(r.err, c.first_err_lines.size()), c.first_err_lines) << r.err;
  EXPECT_EQ(r.out.find(kExplorationDone) != std::string::npos, c.explored) << r.out;
  // Only a run that wrote everything says so.
  EXPECT_EQ(r.out.find(kGenerationDone) != std::string::npos, c.status == 0) << r.out;
  EXPECT_EQ(dir.entries(), c.files);
  for (const auto& k : c.kept) EXPECT_EQ(read_file(dir.path() / k.first), k.second) << k.first;
  // No byte of a file reaches the terminal as a control sequence.
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
}

const std::string kSmallCircuit = ".model m\n.inputs a\n.outputs z\n.names a z\n1 1\n.end\n";

// t.blif with the given text, and earlier files of a previous run.
std::function<void(const fs::path&)> blif_and_files(
    const std::string& text, std::vector<std::pair<std::string, std::string>> files)
{
  return [text, files](const fs::path& dir) {
    std::ofstream(dir / "t.blif", std::ios::binary) << text;
    for (const auto& f : files) std::ofstream(dir / f.first) << f.second;
  };
}

const std::string kParsed = "parsing terminated ...";
const std::string kPreparsed = "preparsing file ...";
const std::string kUndriven =
    " is read but is neither an input nor driven by .names or .latch; it is taken as the constant 0";

INSTANTIATE_TEST_SUITE_P(
    Rows, BadInput,
    ::testing::Values(
        // Anything but a readable regular file is refused unread.
        bad_input_case{"LinkToADevice",
                       [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "t.blif"); },
                       {"t", "-oc"},
                       1,
                       {"cannot read t.blif: is a character device"},
                       false,
                       {"t.blif", "t.log"}},
        bad_input_case{
            "Fifo",
            [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "t.blif").c_str(), 0600), 0); },
            {"t"},
            1,
            {"cannot read t.blif: is a FIFO"},
            false,
            {"t.blif", "t.log"}},
        bad_input_case{"Directory",
                       [](const fs::path& d) { fs::create_directory(d / "t.blif"); },
                       {"t"},
                       1,
                       {"cannot read t.blif: is a directory"},
                       false,
                       {"t.blif", "t.log"}},
        bad_input_case{"PathThroughAFile",
                       [](const fs::path& d) { std::ofstream(d / "f") << "x"; },
                       {"f/t"},
                       1,
                       {"cannot read f/t.blif: Not a directory"},
                       false,
                       {"f"}},
        bad_input_case{"EmptyBaseName",
                       blif_text(".model m\n.end\n"),
                       {""},
                       1,
                       {"cannot read .blif: the file name is empty"},
                       false,
                       {"t.blif"}},
        // A latch fed by nothing: a constant 0, said so, and no free variable.
        bad_input_case{
            "UndrivenLatchInput",
            blif_text(".model m\n.inputs a\n.outputs z\n.latch n s 0\n.names s z\n1 1\n.end\n"),
            {"t", "-oc"},
            0,
            {kPreparsed, "Warning: signal n" + kUndriven, kParsed},
            true,
            {"t.blif", "t.log", "t.oc"}},
        // Loops: a single gate reading itself, and two gates.
        bad_input_case{"OneGateLoop",
                       blif_text(".model m\n.inputs a\n.outputs z\n.latch y s 0\n.names y y\n0 1\n"
                                 ".names s z\n1 1\n.end\n"),
                       {"t", "-oc"},
                       1,
                       {kPreparsed, kParsed, "combinational loop through the signals: y"},
                       false,
                       {"t.blif", "t.log"}},
        bad_input_case{
            "TwoGateLoop",
            blif_text(".model m\n.inputs a\n.outputs z\n.latch x s 0\n.names a y x\n11 1\n"
                      ".names x y\n1 1\n.names s z\n1 1\n.end\n"),
            {"t"},
            1,
            {kPreparsed, kParsed, "combinational loop through the signals: x y"},
            false,
            {"t.blif", "t.log"}},
        // Characters that start no token would leave other logic than the
        // file shows: copied to the .log, and the file is refused; the
        // earlier outputs stay as they were.
        bad_input_case{
            "DigitInARow",
            blif_and_files(".model m\n.inputs a\n.outputs z\n.names a z\n21 1\n.end\n",
                           {{"t.oc", "earlier"}}),
            {"t", "-oc"},
            1,
            {kPreparsed, kParsed,
             "t.blif:5: 1 character that starts no token, on this line (\"2\"); the .log holds "
             "them all",
             "parsing error in file t.blif"},
            false,
            {"t.blif", "t.log", "t.oc"},
            {{"t.oc", "earlier"}, {"t.log", "2"}}},
        bad_input_case{
            "CommaInARow",
            blif_text(".model m\n.inputs a b\n.outputs z\n.names a b z\n1,0 1\n.end\n"),
            {"t"},
            1,
            {kPreparsed, kParsed,
             "t.blif:5: 1 character that starts no token, on this line (\",\"); the .log holds "
             "them all"},
            false,
            {"t.blif", "t.log"}},
        // x' read as x: z = x AND NOT x, while the files would declare x'.
        bad_input_case{
            "QuoteInAName",
            blif_text(".model m\n.inputs x x'\n.outputs z\n.names x x' z\n10 1\n.end\n"),
            {"t", "-oc", "-vormel"},
            1,
            {kPreparsed, kParsed,
             "t.blif:2: 2 characters that start no token, the first on this line (\"'\"); the "
             ".log holds them all"},
            false,
            {"t.blif", "t.log"}},
        bad_input_case{
            "PercentInARow",
            blif_text(".model m\n.inputs a b\n.outputs z\n.names a b z\n11%1\n.end\n"),
            {"t", "-doc"},
            1,
            {kPreparsed, kParsed,
             "t.blif:5: 1 character that starts no token, on this line (\"%\"); the .log holds "
             "them all"},
            false,
            {"t.blif", "t.log"}},
        // Escaped in the message, copied as they are to the .log.
        bad_input_case{
            "EscapeBytes",
            blif_text(".model m\n.inputs a\n.outputs z\n.names a z\n1 1\x1b]\x07\n.end\n"),
            {"t", "-oc"},
            1,
            {kPreparsed, kParsed,
             "t.blif:5: 3 characters that start no token, the first on this line "
             "(\"\\x1b]\\x07\"); the .log holds them all"},
            false,
            {"t.blif", "t.log"},
            {{"t.log", "\x1b]\x07"}}},
        // The scanner would read the 1 of "21" as the initial value.
        bad_input_case{
            "LatchValueTwentyOne",
            blif_text(
                ".model m\n.inputs a\n.outputs z\n.latch a s 21\n.names s z\n1 1\n.end\n"),
            {"t", "-oc"},
            1,
            {kPreparsed, "error in blif definition about s variable",
             "t.blif:4: the initial value of this .latch is \"21\"; only 0 and 1 are accepted "
             "(characters that start no token were ignored on this line: \"2\")"},
            false,
            {"t.blif", "t.log"}},
        // Two drivers for one signal.
        bad_input_case{
            "NamesDrivesAnInput",
            blif_text(
                ".model m\n.inputs a b\n.outputs z\n.names b a\n1 1\n.names a z\n1 1\n.end\n"),
            {"t"},
            1,
            {kPreparsed, "error in blif definition about a variable",
             "t.blif:4: a has two drivers: it is an input and the output of this .names block"},
            false,
            {"t.blif", "t.log"}},
        bad_input_case{"NamesDrivesALatchOutput",
                       blif_text(".model m\n.inputs a\n.outputs z\n.latch n s 0\n.names a n\n1 1\n"
                                 ".names a s\n1 1\n.names s z\n1 1\n.end\n"),
                       {"t"},
                       1,
                       {kPreparsed, "error in blif definition about s variable",
                        "t.blif:7: s has two drivers: the .latch of line 4 and this .names block"},
                       false,
                       {"t.blif", "t.log"}},
        bad_input_case{
            "LatchDrivesAnInput",
            blif_text(".model m\n.inputs a\n.outputs z\n.latch n a 0\n.names a n\n1 1\n"
                      ".names a z\n1 1\n.end\n"),
            {"t"},
            1,
            {kPreparsed, "error in blif definition about a variable",
             "t.blif:4: a has two drivers: it is an input and the output of this .latch"},
            false,
            {"t.blif", "t.log"}},
        // The last block of one output is kept, and said.
        bad_input_case{
            "SecondBlockOfOneOutput",
            blif_text(
                ".model m\n.inputs a b\n.outputs z\n.names a z\n1 1\n.names b z\n1 1\n.end\n"),
            {"t"},
            0,
            {kPreparsed,
             "t.blif:6: warning: z is already the output of the .names block of line 4; the "
             "last block is kept",
             kParsed},
            true,
            {"t.blif", "t.log"}},
        // Syntax and consistency errors keep their text and gain a line.
        bad_input_case{
            "LatchValueTwo",
            blif_text(".model m\n.inputs a\n.outputs z\n.latch n s 2\n.names a n\n1 1\n.end\n"),
            {"t", "-oc"},
            1,
            {kPreparsed, "syntax error, unexpected TOKEN_names, expecting TOKEN_ZERO or TOKEN_ONE",
             "t.blif:4: a .latch line is \".latch <input> <output> <initial value 0 or 1>\"; "
             "latch types, clocks and the initial values 2 and 3 are not accepted"},
            false,
            {"t.blif", "t.log"}},
        bad_input_case{
            "RowTooShort",
            blif_text(".model m\n.inputs a b\n.outputs z\n.names a b z\n11 1\n1 1\n.end\n"),
            {"t"},
            1,
            {kPreparsed, "error in blif definition about z variable",
             "t.blif:6: row has 2 values, .names has 3 names"},
            false,
            {"t.blif", "t.log"}},
        // Every file is opened before the exploration: one in the way ends
        // the run at once, and takes back the ones opened before it.
        bad_input_case{"LogCannotBeWritten",
                       [](const fs::path& d) {
                         std::ofstream(d / "t.blif") << ".model m\n.end\n";
                         fs::create_directory(d / "t.log");
                       },
                       {"t"},
                       1,
                       {"cannot open output file t.log: Is a directory"},
                       false,
                       {"t.blif", "t.log"}},
        bad_input_case{
            "OutputCannotBeWritten",
            [](const fs::path& d) {
              std::ofstream(d / "t.blif")
                  << ".model m\n.inputs a\n.outputs z\n.names a z\n1 1\n.end\n";
              fs::create_directory(d / "t.vor");
            },
            {"t", "-doc", "-oc", "-vormel"},
            1,
            {kPreparsed, kParsed, "ERROR: cannot open output file t.vor: Is a directory"},
            false,
            {"t.blif", "t.log", "t.vor"}},
        // An output that is the input under another name is refused before
        // anything is written.
        bad_input_case{"DocIsALinkToTheInput",
                       [](const fs::path& d) {
                         std::ofstream(d / "t.blif") << kSmallCircuit;
                         fs::create_symlink("t.blif", d / "t.doc");
                       },
                       {"t", "-doc"},
                       1,
                       {kPreparsed, kParsed,
                        "ERROR: cannot open output file t.doc: it is the input file t.blif"},
                       false,
                       {"t.blif", "t.doc", "t.log"},
                       {{"t.blif", kSmallCircuit}}},
        // The .log replaces a link, even on a run that fails at once:
        // what the link points to stays as it was.
        bad_input_case{"LogIsALinkAndTheBlifIsMissing",
                       [](const fs::path& d) {
                         std::ofstream(d / "other") << "keep";
                         fs::create_symlink("other", d / "t.log");
                       },
                       {"t", "-oc"},
                       1,
                       {"file t.blif not found"},
                       false,
                       {"other", "t.log"},
                       {{"other", "keep"}, {"t.log", ""}}},
        // The reader names the file with its bytes escaped too.
        bad_input_case{"ControlByteInTheNameOfAFaultyFile",
                       [](const fs::path& d) {
                         std::ofstream(d / "e\x1b.blif")
                             << ".model m\n.inputs a b\n.outputs z\n.names a b z\n1,0 1\n.end\n";
                       },
                       {"e\x1b"},
                       1,
                       {kPreparsed, kParsed,
                        "e\\x1b.blif:5: 1 character that starts no token, on this line (\",\"); "
                        "the .log holds them all"},
                       false,
                       {"e\x1b.blif", "e\x1b.log"}},
        bad_input_case{"LogIsALinkToTheInput",
                       [](const fs::path& d) {
                         std::ofstream(d / "t.blif") << kSmallCircuit;
                         fs::create_symlink("t.blif", d / "t.log");
                       },
                       {"t", "-oc"},
                       1,
                       {"cannot open output file t.log: it is the input file t.blif"},
                       false,
                       {"t.blif", "t.log"},
                       {{"t.blif", kSmallCircuit}}},
        // A full disk, as a file size limit makes it (and no SIGXFSZ kill):
        // the reason, no partial file, the earlier ones unchanged. (The
        // limit holds for standard output too: 10 bits keep it below.)
        bad_input_case{"FileSizeLimit",
                       blif_and_files(counter_circuit(10), {{"t.doc", "earlier doc"}}),
                       {"t", "-doc", "-oc"},
                       1,
                       {kPreparsed, kParsed,
                        "ERROR: cannot write output file t.doc: File too large"},
                       true,
                       {"t.blif", "t.doc", "t.log"},
                       {{"t.doc", "earlier doc"}},
                       {0, rlim_t(64) << 10}},
        // A failing run leaves a link and what it points to as they were.
        bad_input_case{"DocIsALinkAndTheRunFails",
                       [](const fs::path& d) {
                         std::ofstream(d / "t.blif") << counter_circuit(10);
                         std::ofstream(d / "other") << "keep";
                         fs::create_symlink("other", d / "t.doc");
                       },
                       {"t", "-doc"},
                       1,
                       {kPreparsed, kParsed, "ERROR: cannot write output file t.doc: File too large"},
                       true,
                       {"other", "t.blif", "t.doc", "t.log"},
                       {{"other", "keep"}, {"t.doc", "keep"}},
                       {0, rlim_t(64) << 10}}),
    [](const auto& info) { return std::string(info.param.label); });

// Circuits that must give the same files as their plainly written twin: CR
// LF line ends, blanks the reader takes as such, and an output that nothing
// drives, which is the constant 0 (as if written ".names y").
TEST(TrellexCommand, SameFilesAsThePlainlyWrittenTwin)
{
  struct twin {
    const char* label;
    std::string text;
    std::string plain;
    std::string warning;  // a line that standard error must hold, or ""
  };
  const twin twins[] = {
      {"crlf", ".model m\r\n.inputs a b\r\n.outputs z\r\n.latch z s 0\r\n.names a s z\r\n10 1\r\n"
               ".end\r\n",
       ".model m\n.inputs a b\n.outputs z\n.latch z s 0\n.names a s z\n10 1\n.end\n", ""},
      {"form_feed_and_vertical_tab", ".model m\n.inputs a\vb\n.outputs z\n.names a b\fz\n11 1\n.end\n",
       ".model m\n.inputs a b\n.outputs z\n.names a b z\n11 1\n.end\n", ""},
      {"undriven_output",
       ".model m\n.inputs a\n.outputs z y\n.latch z s 0\n.names a s z\n10 1\n.end\n",
       ".model m\n.inputs a\n.outputs z y\n.latch z s 0\n.names a s z\n10 1\n.names y\n.end\n",
       "Warning: output y is neither an input nor driven by .names or .latch; it is taken as the "
       "constant 0\n"},
  };
  for (const twin& t : twins) {
    scratch_dir dir, plain;
    std::ofstream(dir.path() / "t.blif", std::ios::binary) << t.text;
    std::ofstream(plain.path() / "t.blif", std::ios::binary) << t.plain;
    run_result r = run_trellex(dir, {"t", "-doc", "-oc", "-vormel"});
    ASSERT_EQ(r.status, 0) << t.label << r.err;
    ASSERT_EQ(run_trellex(plain, {"t", "-doc", "-oc", "-vormel"}).status, 0) << t.label;
    for (const char* ext : {"t.doc", "t.oc", "t.vor"})
      EXPECT_EQ(read_file(dir.path() / ext), read_file(plain.path() / ext)) << t.label << " " << ext;
    if (!t.warning.empty()) {
      EXPECT_NE(r.err.find(t.warning), std::string::npos) << r.err;
    }
    // An undriven output was once tested as if it were an input.
    EXPECT_EQ(r.err.find("is no input of the automaton"), std::string::npos) << t.label << r.err;
  }
}

TEST(TrellexCommand, UndrivenLatchInputIsTheConstantZero)
{
  scratch_dir dir;
  std::ofstream(dir.path() / "t.blif")
      << ".model m\n.inputs a\n.outputs z\n.latch n s 1\n.names s z\n1 1\n.end\n";
  run_result r = run_trellex(dir, {"t", "-oc", "-doc"});
  ASSERT_EQ(r.status, 0) << r.err;
  // s starts at 1 and then reads 0 for ever: two states, no third signal.
  const std::string oc = read_file(dir.path() / "t.oc");
  EXPECT_NE(oc.find("signals: 2\n0: input: a 0 pure: bool: 0\n1: output: z 1 pure:\nend:\n"),
            std::string::npos)
      << oc;
  EXPECT_EQ(oc.find("-1"), std::string::npos) << oc;
  EXPECT_NE(read_file(dir.path() / "t.doc").find("nombre d'etats: 3 initial: 1 final: 0\n"),
            std::string::npos);
}

// Whether the run has opened the output of that name (its temporary is
// there), waiting for it as long as the run goes on.
bool output_opened(const scratch_dir& dir, started_trellex& run, const std::string& name)
{
  for (int k = 0; k < 60000 && !run.ended(); ++k) {
    for (const std::string& entry : dir.entries())
      if (entry.compare(0, name.size() + 1, name + ".") == 0 && entry.size() > 4 &&
          entry.compare(entry.size() - 4, 4, ".tmp") == 0)
        return true;
    usleep(1000);
  }
  return false;
}

// A signal that ends the run while it explores (its outputs are open by
// then): the command still ends by that signal, and takes its temporaries
// with it; the earlier outputs stay.
class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, LeavesNoOutputAndTheEarlierOnes)
{
  const int signal_number = GetParam();
  scratch_dir dir;
  // 2^20 states: the run is far from done when the signal comes.
  std::ofstream(dir.path() / "t.blif") << counter_circuit(20);
  std::ofstream(dir.path() / "t.oc") << "earlier";
  started_trellex run(dir, {"t", "-doc", "-oc"});
  ASSERT_TRUE(output_opened(dir, run, "t.oc")) << "the outputs were never opened";
  kill(run.pid(), signal_number);
  run_result r = run.wait();
  EXPECT_EQ(r.signal, signal_number) << r.status << r.err;
  EXPECT_EQ(r.out.find(kGenerationDone), std::string::npos);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.blif", "t.log", "t.oc"}));
  EXPECT_EQ(read_file(dir.path() / "t.oc"), "earlier");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                           return std::string(info.param == SIGTERM   ? "SIGTERM"
                                              : info.param == SIGINT ? "SIGINT"
                                                                     : "SIGHUP");
                         });

// Two ending signals in a row, as `timeout` sends them (to the command, then
// to its group) or as two sources do: the second, whenever it comes, never
// cuts the removal of the temporaries short. Fifty runs each, the signals
// landing at various points of the run.
struct two_signals {
  const char* label;
  int first;
  int second;
};

void PrintTo(const two_signals& c, std::ostream* os)
{
  *os << c.label;
}

class TwoEndingSignals : public ::testing::TestWithParam<two_signals> {};

TEST_P(TwoEndingSignals, LeaveNoTemporary)
{
  const two_signals& c = GetParam();
  for (int k = 0; k < 50; ++k) {
    scratch_dir dir;
    std::ofstream(dir.path() / "t.blif") << counter_circuit(20);
    std::ofstream(dir.path() / "t.oc") << "earlier";
    started_trellex run(dir, {"t", "-doc", "-oc", "-vormel"});
    ASSERT_TRUE(output_opened(dir, run, "t.vor")) << "run " << k;
    usleep(static_cast<useconds_t>(k % 5) * 1000);
    kill(run.pid(), c.first);
    kill(run.pid(), c.second);
    run_result r = run.wait();
    EXPECT_TRUE(r.signal == c.first || r.signal == c.second)
        << "run " << k << ": status " << r.status << ", signal " << r.signal;
    ASSERT_EQ(dir.entries(), (std::vector<std::string>{"t.blif", "t.log", "t.oc"})) << "run " << k;
    ASSERT_EQ(read_file(dir.path() / "t.oc"), "earlier") << "run " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, TwoEndingSignals,
                         ::testing::Values(two_signals{"TermTwice", SIGTERM, SIGTERM},
                                           two_signals{"TermThenInt", SIGTERM, SIGINT},
                                           two_signals{"IntThenTerm", SIGINT, SIGTERM}),
                         [](const auto& info) { return std::string(info.param.label); });

// As the first process of a PID namespace (of a container), which a signal
// at its default action does not end: the run still ends at once, with the
// status a shell gives to that signal, and leaves nothing behind.
TEST(TrellexCommand, FirstProcessOfAPidNamespaceEndsOnSigterm)
{
  scratch_dir dir;
  std::ofstream(dir.path() / "t.blif") << counter_circuit(20);
  std::ofstream(dir.path() / "t.oc") << "earlier";
  run_limits limits;
  limits.pid_namespace = true;
  started_trellex run(dir, {"t", "-doc", "-oc"}, limits);
  if (run.pid() < 0)
    GTEST_SKIP() << "this process may not make a PID namespace: " << std::strerror(run.refusal());
  ASSERT_TRUE(output_opened(dir, run, "t.oc")) << "the outputs were never opened";
  kill(run.pid(), SIGTERM);
  bool ended = false;
  for (int k = 0; k < 20000 && !(ended = run.ended()); ++k) usleep(1000);
  // from outside its namespace, SIGKILL ends it
  if (!ended) kill(run.pid(), SIGKILL);
  run_result r = run.wait();
  EXPECT_TRUE(ended) << "the run went on after SIGTERM";
  EXPECT_EQ(r.status, 128 + SIGTERM) << r.signal << r.err;
  EXPECT_EQ(r.out.find(kGenerationDone), std::string::npos);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.blif", "t.log", "t.oc"}));
  EXPECT_EQ(read_file(dir.path() / "t.oc"), "earlier");
}

// An earlier output that the run may not replace stops it before the
// exploration, so that the set is published whole or not at all: none of
// the earlier files changes, and nothing else is left.
void expect_refused_before_exploring(const scratch_dir& dir, run_limits limits,
                                     const std::string& reason = "Operation not permitted",
                                     const std::string& oc_left = "earlier oc")
{
  run_result r = run_trellex(dir, {"t", "-doc", "-oc", "-vormel"}, limits);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ERROR: cannot open output file t.oc: " + reason + "\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "") << "no exploration runs";
  EXPECT_EQ(read_file(dir.path() / "t.oc"), oc_left);
}

// The immutable mark refuses the replace to root as well.
TEST(TrellexCommand, ImmutableEarlierOutputStopsTheWholeSet)
{
  scratch_dir dir;
  dir.put(kExamples / "parity.blif", "t");
  std::ofstream(dir.path() / "t.doc") << "earlier doc";
  std::ofstream(dir.path() / "t.oc") << "earlier oc";
  immutable_mark mark((dir.path() / "t.oc").string());
  if (!mark.set()) GTEST_SKIP() << "this process cannot mark a file immutable here";
  expect_refused_before_exploring(dir, {});
  EXPECT_EQ(read_file(dir.path() / "t.doc"), "earlier doc");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.blif", "t.doc", "t.log", "t.oc"}));
}

// A shared folder (sticky bit) in which the earlier .oc is another user's:
// the run, as an ordinary user, may create its files there but not replace
// that one.
// Whether that user may run the command where it was built.
bool user_can_run_trellex(uid_t user, gid_t group)
{
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0) _exit(1);
    _exit(access(TRELLEX_BINARY, X_OK) == 0 ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// Why this test cannot run the command as that user (empty when it can):
// making a file of another user takes root, and the user must reach the
// command where it was built.
std::string cannot_run_as(const struct passwd* user)
{
  if (geteuid() != 0 || user == nullptr || user->pw_uid == 0)
    return "making a file of another user takes root and a user 'nobody'";
  if (!user_can_run_trellex(user->pw_uid, user->pw_gid))
    return "the user 'nobody' cannot reach the command where it was built";
  return "";
}

TEST(TrellexCommand, AnotherUsersEarlierOutputInASharedFolderStopsTheWholeSet)
{
  const struct passwd* nobody = getpwnam("nobody");
  const std::string why = cannot_run_as(nobody);
  if (!why.empty()) GTEST_SKIP() << why;
  scratch_dir dir;
  dir.put(kExamples / "parity.blif", "t");
  std::ofstream(dir.path() / "t.oc") << "earlier oc";
  std::ofstream(dir.path() / "t.vor") << "earlier vor";
  fs::permissions(dir.path() / "t.blif", fs::perms(0644));
  fs::permissions(dir.path(), fs::perms(01777));
  run_limits limits;
  limits.user = nobody->pw_uid;
  limits.group = nobody->pw_gid;
  expect_refused_before_exploring(dir, limits);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.blif", "t.log", "t.oc", "t.vor"}));
  EXPECT_EQ(read_file(dir.path() / "t.vor"), "earlier vor");
  // Each refused output is named, not only the first.
  run_result r = run_trellex(dir, {"t", "-doc", "-oc", "-vormel"}, limits);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ERROR: cannot open output file t.oc: Operation not permitted\n"
                       "ERROR: cannot open output file t.vor: Operation not permitted\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.blif", "t.log", "t.oc", "t.vor"}));
}

// An earlier output that the run's user may not even read, marked
// immutable, in a folder open to everyone: its mark is read all the same,
// and the run stops before exploring, with the whole earlier set left.
TEST(TrellexCommand, UnreadableImmutableEarlierOutputStopsTheWholeSet)
{
  const struct passwd* nobody = getpwnam("nobody");
  const std::string why = cannot_run_as(nobody);
  if (!why.empty()) GTEST_SKIP() << why;
  scratch_dir dir;
  dir.put(kExamples / "parity.blif", "t");
  std::ofstream(dir.path() / "t.doc") << "earlier doc";
  std::ofstream(dir.path() / "t.oc") << "earlier oc";
  std::ofstream(dir.path() / "t.vor") << "earlier vor";
  fs::permissions(dir.path() / "t.blif", fs::perms(0644));
  fs::permissions(dir.path(), fs::perms(0777));
  fs::permissions(dir.path() / "t.oc", fs::perms::none);
  immutable_mark mark((dir.path() / "t.oc").string());
  if (!mark.set()) GTEST_SKIP() << "this process cannot mark a file immutable here";
  run_limits limits;
  limits.user = nobody->pw_uid;
  limits.group = nobody->pw_gid;
  expect_refused_before_exploring(dir, limits);
  EXPECT_EQ(read_file(dir.path() / "t.doc"), "earlier doc");
  EXPECT_EQ(read_file(dir.path() / "t.vor"), "earlier vor");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.blif", "t.doc", "t.log", "t.oc", "t.vor"}));
}

// A file mounted over the earlier .oc: no rename can replace it, so the run
// stops before exploring, with the whole earlier set left.
TEST(TrellexCommand, MountPointOverAnEarlierOutputStopsTheWholeSet)
{
  scratch_dir dir, elsewhere;
  dir.put(kExamples / "parity.blif", "t");
  std::ofstream(dir.path() / "t.doc") << "earlier doc";
  std::ofstream(dir.path() / "t.oc") << "earlier oc";
  std::ofstream(elsewhere.path() / "cover") << "mounted";
  const fs::path target = dir.path() / "t.oc";
  if (mount((elsewhere.path() / "cover").c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "this process may not mount here: " << std::strerror(errno);
  struct unmount_at_end {
    fs::path path;
    ~unmount_at_end() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{target};
  expect_refused_before_exploring(dir, {}, "Device or resource busy", "mounted");
  EXPECT_EQ(read_file(dir.path() / "t.doc"), "earlier doc");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.blif", "t.doc", "t.log", "t.oc"}));
}

// The text of a golden file of parity with the circuit's name replaced.
std::string parity_golden_for(const std::string& base, const char* ext)
{
  std::string expected = read_file(kGolden / (std::string("parity") + ext));
  for (std::size_t at = 0; (at = expected.find("parity", at)) != std::string::npos;
       at += base.size())
    expected.replace(at, 6, base);
  return expected;
}

// Bases whose .blif has the longest name a folder allows here: their
// temporaries, shortened by a hash, fit as well, and keep whole UTF-8
// characters whichever parity the cut has.
TEST(TrellexCommand, LongestBaseNameThatFits)
{
  std::string accented_a = "a", accented_aa = "aa";
  for (int k = 0; k < 124; ++k) accented_a += "\xc3\xa9";
  for (int k = 0; k < 123; ++k) accented_aa += "\xc3\xa9";
  for (const std::string& base : {std::string(250, 'b'), accented_a, accented_aa}) {
    scratch_dir dir;
    dir.put(kExamples / "parity.blif", base);
    run_result r = run_trellex(dir, {base, "-doc", "-oc", "-vormel"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{base + ".blif", base + ".doc", base + ".log",
                                                       base + ".oc", base + ".vor"}));
    for (const char* ext : {".doc", ".oc", ".vor"})
      EXPECT_EQ(read_file(dir.path() / (base + ext)), parity_golden_for(base, ext)) << ext;
  }
}

// A chain of folders below a folder of the test, each of its descriptors
// kept, so that files deeper than the longest path can be reached and the
// chain removed.
class deep_folders {
 public:
  deep_folders(const fs::path& top, const std::string& name, int depth)
  {
    levels_.push_back(open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (int k = 0; k < depth && levels_.back() >= 0; ++k) {
      if (mkdirat(levels_.back(), name.c_str(), 0755) != 0) break;
      levels_.push_back(openat(levels_.back(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      relative_ += name + "/";
    }
    name_ = name;
    made_ = static_cast<int>(levels_.size()) == depth + 1 && levels_.back() >= 0;
  }
  ~deep_folders()
  {
    for (const std::string& entry : entries()) unlinkat(deepest(), entry.c_str(), 0);
    for (std::size_t k = levels_.size() - 1; k > 0; --k) {
      close(levels_[k]);
      unlinkat(levels_[k - 1], name_.c_str(), AT_REMOVEDIR);
    }
    close(levels_[0]);
  }
  bool made() const { return made_; }
  const std::string& relative() const { return relative_; }
  int deepest() const { return levels_.back(); }

  std::vector<std::string> entries() const
  {
    std::vector<std::string> names;
    DIR* folder = fdopendir(dup(deepest()));
    if (folder == nullptr) return names;
    while (const struct dirent* e = readdir(folder))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.push_back(e->d_name);
    closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
  }
  bool write(const std::string& leaf, const std::string& text) const
  {
    const int fd = openat(deepest(), leaf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool whole = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return close(fd) == 0 && whole;
  }
  std::string read(const std::string& leaf) const
  {
    std::string text;
    const int fd = openat(deepest(), leaf.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
  }

 private:
  std::vector<int> levels_;
  std::string name_;
  std::string relative_;
  bool made_ = false;
};

// A .blif path of 4,095 bytes, the longest the system takes: every output's
// path fits as well, and the run works, though the paths of its temporaries
// would not fit.
TEST(TrellexCommand, LongestPathThatFits)
{
  scratch_dir dir;
  // 20 folders of 200 bytes, then a base of 70 bytes and ".blif"
  deep_folders deep(dir.path(), std::string(200, 'f'), 20);
  ASSERT_TRUE(deep.made()) << std::strerror(errno);
  const std::string leaf(70, 'b');
  const std::string base = deep.relative() + leaf;
  ASSERT_EQ(base.size() + 5, 4095u);
  ASSERT_TRUE(deep.write(leaf + ".blif", read_file(kExamples / "parity.blif")));
  run_result r = run_trellex(dir, {base, "-doc", "-oc", "-vormel"});
  ASSERT_EQ(r.status, 0) << r.err.substr(0, 300);
  EXPECT_EQ(deep.entries(), (std::vector<std::string>{leaf + ".blif", leaf + ".doc", leaf + ".log",
                                                      leaf + ".oc", leaf + ".vor"}));
  for (const char* ext : {".doc", ".oc", ".vor"})
    EXPECT_EQ(deep.read(leaf + ext), parity_golden_for(base, ext)) << ext;
}

// Two runs of one base at once, one of which fails: the other's files are
// whole, whichever ends first.
TEST(TrellexCommand, TwoRunsOfOneBase)
{
  scratch_dir dir, alone;
  for (const scratch_dir* d : {&dir, &alone})
    std::ofstream(d->path() / "t.blif") << counter_circuit(10);
  started_trellex good(dir, {"t", "-oc"});
  started_trellex failing(dir, {"t", "-doc", "-oc"}, {0, rlim_t(64) << 10});
  run_result f = failing.wait();
  run_result g = good.wait();
  EXPECT_EQ(f.status, 1);
  EXPECT_NE(f.err.find("ERROR: cannot write output file t.doc: File too large\n"),
            std::string::npos)
      << f.err;
  ASSERT_EQ(g.status, 0) << g.err;
  ASSERT_EQ(run_trellex(alone, {"t", "-oc"}).status, 0);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.blif", "t.log", "t.oc"}));
  EXPECT_EQ(read_file(dir.path() / "t.oc"), read_file(alone.path() / "t.oc"));
}

// The temporaries of the named output now in the folder.
std::vector<std::string> temporaries_of(const scratch_dir& dir, const std::string& name)
{
  std::vector<std::string> found;
  for (const std::string& entry : dir.entries())
    if (entry.compare(0, name.size() + 1, name + ".") == 0 && entry.size() > name.size() + 4 &&
        entry.compare(entry.size() - 4, 4, ".tmp") == 0)
      found.push_back(entry);
  return found;
}

// Two runs of one base at once, each the first process of a PID namespace
// of its own (two containers sharing a folder: both have process id 1).
// The second, ended by SIGTERM, leaves nothing; the first publishes its own
// whole output.
TEST(TrellexCommand, TwoRunsOfOneBaseInTwoPidNamespaces)
{
  scratch_dir dir, alone;
  for (const scratch_dir* d : {&dir, &alone})
    std::ofstream(d->path() / "t.blif") << counter_circuit(17);
  run_limits limits;
  limits.pid_namespace = true;
  started_trellex first(dir, {"t", "-oc"}, limits);
  if (first.pid() < 0)
    GTEST_SKIP() << "this process may not make a PID namespace: " << std::strerror(first.refusal());
  started_trellex reference(alone, {"t", "-oc"});
  ASSERT_TRUE(output_opened(dir, first, "t.oc")) << "the first run never opened its output";
  started_trellex second(dir, {"t", "-oc"}, limits);
  ASSERT_GE(second.pid(), 0) << std::strerror(second.refusal());
  // the second run's temporary beside the first's
  for (int k = 0; k < 60000 && !first.ended() && !second.ended(); ++k) {
    if (temporaries_of(dir, "t.oc").size() == 2) break;
    usleep(1000);
  }
  EXPECT_EQ(temporaries_of(dir, "t.oc").size(), 2u);
  ASSERT_FALSE(first.ended()) << "the first run ended before the second opened its output";
  kill(second.pid(), SIGTERM);
  const run_result ended = second.wait();
  EXPECT_EQ(ended.status, 128 + SIGTERM) << ended.signal << ended.err;
  EXPECT_EQ(temporaries_of(dir, "t.oc").size(), 1u) << "the second run took only its own away";
  // from outside its namespace, SIGKILL ends a run that does not end
  bool finished = false;
  for (int k = 0; k < 600000 && !(finished = first.ended()); ++k) usleep(1000);
  if (!finished) kill(first.pid(), SIGKILL);
  const run_result done = first.wait();
  ASSERT_TRUE(finished) << "the first run did not end";
  ASSERT_EQ(done.status, 0) << done.err;
  EXPECT_NE(done.out.find(kGenerationDone), std::string::npos);
  ASSERT_EQ(reference.wait().status, 0);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.blif", "t.log", "t.oc"}));
  EXPECT_TRUE(read_file(dir.path() / "t.oc") == read_file(alone.path() / "t.oc"))
      << "t.oc is not the first run's whole output";
}

// Another publication holds the folder (here the test, through the same
// lock that runs take; the run is the first process of a PID namespace of
// its own where it may be): the run waits with its outputs written, says
// so once the wait is long, replaces nothing meanwhile, and a SIGTERM
// while it waits ends it leaving nothing of its own. Once the folder is
// free, a run publishes.
TEST(TrellexCommand, PublicationWaitsForTheFolder)
{
  scratch_dir dir;
  std::ofstream(dir.path() / "t.blif") << kSmallCircuit;
  for (const char* name : {"t.doc", "t.oc"}) std::ofstream(dir.path() / name) << "earlier";
  const int folder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(flock(folder, LOCK_EX), 0);
  run_limits limits;
  limits.pid_namespace = true;
  std::unique_ptr<started_trellex> run(new started_trellex(dir, {"t", "-doc", "-oc"}, limits));
  if (run->pid() < 0) run.reset(new started_trellex(dir, {"t", "-doc", "-oc"}));
  ASSERT_GE(run->pid(), 0);
  const std::string waiting = "waiting for another run to finish publishing into . ...\n";
  run->wait_for_text(waiting, 20000);
  ASSERT_FALSE(run->ended()) << "the run did not wait for the folder";
  EXPECT_NE(run->err_so_far().find(waiting), std::string::npos) << run->err_so_far();
  EXPECT_EQ(temporaries_of(dir, "t.doc").size(), 1u);
  EXPECT_EQ(temporaries_of(dir, "t.oc").size(), 1u);
  kill(run->pid(), SIGTERM);
  const run_result ended = run->wait();
  EXPECT_TRUE(ended.signal == SIGTERM || ended.status == 128 + SIGTERM)
      << ended.status << " " << ended.signal << ended.err;
  EXPECT_EQ(ended.out.find(kGenerationDone), std::string::npos);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.blif", "t.doc", "t.log", "t.oc"}));
  EXPECT_EQ(read_file(dir.path() / "t.doc"), "earlier");
  EXPECT_EQ(read_file(dir.path() / "t.oc"), "earlier");
  started_trellex later(dir, {"t", "-doc", "-oc"});
  usleep(100 * 1000);
  close(folder);
  const run_result done = later.wait();
  ASSERT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.err.find("waiting"), std::string::npos) << "a short wait is not told";
  EXPECT_NE(read_file(dir.path() / "t.doc"), "earlier");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.blif", "t.doc", "t.log", "t.oc"}));
}

// A publication held open: at its rename number drop_hold_at it tells the
// test (drop_told) and waits for its word (drop_release).
int drop_hold_at = 1;
int drop_told = -1;
int drop_release = -1;
int hold_at_rename(int number)
{
  char c = 'h';
  if (number == drop_hold_at && (write(drop_told, &c, 1) != 1 || read(drop_release, &c, 1) != 1))
    _exit(90);
  return 0;
}

// A drop folder (its user may write and enter it, not read it, so it cannot
// be opened to be locked): another publication into it, here the library's
// own held at its first rename in a process of the same user, makes the
// run wait, say so once the wait is long, and publish its whole set once
// the other is done, with no word of a missing lock.
TEST(TrellexCommand, DropFolderPublicationWaitsForAnotherRun)
{
  const struct passwd* nobody = getpwnam("nobody");
  const std::string why = cannot_run_as(nobody);
  if (!why.empty()) GTEST_SKIP() << why;
  scratch_dir dir;
  const fs::path drop = dir.path() / "drop";
  fs::create_directory(drop);
  std::ofstream(drop / "t.blif") << kSmallCircuit;
  for (const char* name : {"t.doc", "t.oc"}) std::ofstream(drop / name) << "earlier";
  fs::permissions(drop / "t.blif", fs::perms(0644));
  fs::permissions(dir.path(), fs::perms(0755));
  ASSERT_EQ(chown(drop.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << std::strerror(errno);
  fs::permissions(drop, fs::perms(0311));
  int told[2], release[2];
  ASSERT_EQ(pipe(told), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
      _exit(3);
    output_rename_hook = hold_at_rename;
    drop_told = told[1];
    drop_release = release[0];
    output_files outputs;
    output_file& doc = outputs.add((drop / "t.doc").string());
    std::string reason;
    if (outputs.open((drop / "t.blif").string(), reason) != nullptr) _exit(4);
    doc.stream() << "held";
    if (!doc.close(reason)) _exit(4);
    _exit(outputs.publish(reason) == nullptr ? 0 : 5);
  }
  char word = 0;
  ASSERT_EQ(read(told[0], &word, 1), 1);
  run_limits limits;
  limits.user = nobody->pw_uid;
  limits.group = nobody->pw_gid;
  started_trellex run(dir, {"drop/t", "-doc", "-oc"}, limits);
  const std::string waiting = "waiting for another run to finish publishing into drop/ ...\n";
  run.wait_for_text(waiting, 20000);
  const bool ended_early = run.ended();
  EXPECT_FALSE(ended_early) << "the run did not wait for the folder";
  EXPECT_NE(run.err_so_far().find(waiting), std::string::npos) << run.err_so_far();
  ASSERT_EQ(write(release[1], &word, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (int fd : {told[0], told[1], release[0], release[1]}) close(fd);
  const run_result done = run.wait();
  fs::permissions(drop, fs::perms(0755));
  ASSERT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.err.find("without the lock"), std::string::npos) << done.err;
  EXPECT_NE(done.out.find(kGenerationDone), std::string::npos);
  // the run's whole set, published after the other
  EXPECT_NE(read_file(drop / "t.doc"), "held");
  EXPECT_NE(read_file(drop / "t.doc"), "earlier");
  EXPECT_NE(read_file(drop / "t.oc"), "earlier");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(drop)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"t.blif", "t.doc", "t.log", "t.oc"}));
}

// ---- two runs into a drop folder, kept apart or told apart

// The users and the group of these runs; none has an entry in the account
// database, so that only their processes say who they are.
constexpr uid_t kFirstUser = 4242, kSecondUser = 4243, kStranger = 4244;
constexpr gid_t kDropGroup = 4300;

// Why these tests cannot run here (empty when they can).
std::string cannot_take_the_drop_users()
{
  if (geteuid() != 0) return "taking other users takes root";
  for (uid_t user : {kFirstUser, kSecondUser, kStranger})
    if (getpwuid(user) != nullptr) return "user " + std::to_string(user) + " has an account here";
  if (getgrgid(kDropGroup) != nullptr) return "group 4300 has an entry here";
  if (!user_can_run_trellex(kSecondUser, kSecondUser))
    return "another user cannot reach the command where it was built";
  return "";
}

// In a child: becomes that user (of the group of the same number), its
// process given those other groups.
bool become_drop_user(uid_t user, const std::vector<gid_t>& groups)
{
  return setgroups(groups.size(), groups.data()) == 0 && setgid(user) == 0 && setuid(user) == 0;
}

// In the first run's child: the library's own publication of t.doc, t.oc
// and t.vor ("A doc", ...) into folder, as a run publishes; what the
// command would say of a mixed set goes to standard error. Ends the child
// with 0 when published, 1 when refused.
[[noreturn]] void publish_the_first_set(const fs::path& folder)
{
  output_files outputs;
  std::vector<output_file*> files;
  for (const char* ext : {"doc", "oc", "vor"})
    files.push_back(&outputs.add((folder / ("t." + std::string(ext))).string()));
  std::string reason;
  if (outputs.open((folder / "t.blif").string(), reason) != nullptr) _exit(4);
  for (output_file* f : files) {
    f->stream() << "A " << f->name().substr(f->name().rfind('.') + 1);
    if (!f->close(reason)) _exit(4);
  }
  const bool published = outputs.publish(reason) == nullptr;
  for (const std::string& line : outputs.mixed()) diag_line("ERROR: " + line);
  if (!published) outputs.discard();
  _exit(published ? 0 : 1);
}

// The first run: the library's own publication of drop/t.doc, t.oc and
// t.vor ("A doc", ...), as a run publishes, in a child of that user and
// groups, held before its rename number hold (none when 0) until the
// test's word; its standard error, and what the command would say of a
// mixed set, go to err. Ends with 0 when published, 1 when refused.
pid_t start_first_run(const fs::path& drop, uid_t user, const std::vector<gid_t>& groups, int hold,
                      int told, int release, const fs::path& err)
{
  const pid_t child = fork();
  if (child != 0) return child;
  const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || dup2(fd, 2) != 2 || !become_drop_user(user, groups)) _exit(3);
  output_rename_hook = hold_at_rename;
  drop_hold_at = hold;
  drop_told = told;
  drop_release = release;
  publish_the_first_set(drop);
}

// Whether child ends within ten seconds (killed if not); its status.
bool child_ends(pid_t child, int& status)
{
  for (int k = 0; k < 10000; ++k) {
    if (waitpid(child, &status, WNOHANG) == child) return true;
    usleep(1000);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return false;
}

bool run_ends(started_trellex& run)
{
  for (int k = 0; k < 10000; ++k) {
    if (run.ended()) return true;
    usleep(1000);
  }
  kill(run.pid(), SIGKILL);
  return false;
}

// A process of a user who may not publish into the drop folder, on the
// folder's lock name: its own listening socket, or connections that fill
// the listen queue of the run that holds it (as many as it takes, all
// kept). It tells the test once done (a byte, or nothing when it failed)
// and ends at its word.
enum class stranger_kind { none, own_socket, fills_queue };

pid_t start_stranger(stranger_kind kind, const std::string& name, int told, int release)
{
  const pid_t child = fork();
  if (child != 0) return child;
  if (!become_drop_user(kStranger, {})) _exit(3);
  struct rlimit files;
  if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  struct sockaddr_un address;
  const socklen_t size = lock_address_of(name, address);
  const struct sockaddr* at = reinterpret_cast<const struct sockaddr*>(&address);
  if (kind == stranger_kind::own_socket) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || bind(fd, at, size) != 0 || listen(fd, 1) != 0) _exit(4);
  } else {
    for (int n = 0;; ++n) {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
      if (fd < 0) _exit(5);
      if (connect(fd, at, size) == 0) continue;
      if (errno != EAGAIN || n == 0) _exit(5);
      close(fd);
      break;
    }
  }
  char word = 'r';
  if (write(told, &word, 1) != 1 || read(release, &word, 1) != 1) _exit(6);
  _exit(0);
}

// The drop folder of a row: root's, reached by the runs through a group
// that their processes have (0730, group 4300), or through an ACL that
// names the first user (0700 with u:4242:wx). False when it cannot be.
bool make_drop_folder(const fs::path& drop, bool by_acl, std::string& why)
{
  fs::create_directory(drop);
  std::ofstream(drop / "t.blif") << kSmallCircuit;
  for (const char* name : {"t.doc", "t.oc", "t.vor"}) std::ofstream(drop / name) << "earlier";
  fs::permissions(drop / "t.blif", fs::perms(0644));
  fs::permissions(drop.parent_path(), fs::perms(0755));
  if (!by_acl) return chown(drop.c_str(), 0, kDropGroup) == 0 && chmod(drop.c_str(), 0730) == 0;
  if (chown(drop.c_str(), 0, 0) != 0 || chmod(drop.c_str(), 0700) != 0) return false;
  const int refused = put_access_acl(drop, acl_first_user_may_publish());
  if (refused == 0) return true;
  why = "the file system here takes no ACL: " + std::string(std::strerror(refused));
  return false;
}

// The pipes between the test and its children; each end closed once.
struct pipes_of_the_test {
  int stranger_told[2] = {-1, -1}, stranger_release[2] = {-1, -1};
  int told[2] = {-1, -1}, release[2] = {-1, -1};
  pipes_of_the_test()
  {
    for (int* p : {stranger_told, stranger_release, told, release})
      if (pipe2(p, O_CLOEXEC) != 0) p[0] = p[1] = -1;
  }
  ~pipes_of_the_test()
  {
    for (int* p : {stranger_told, stranger_release, told, release})
      for (int k : {0, 1})
        if (p[k] >= 0) close(p[k]);
  }
  bool made() const
  {
    return stranger_told[0] >= 0 && stranger_release[0] >= 0 && told[0] >= 0 && release[0] >= 0;
  }
  static bool say(int fd)
  {
    const char word = 'w';
    return write(fd, &word, 1) == 1;
  }
};

// Whether a word comes on fd within ten seconds (it is read).
bool word_within(int fd)
{
  struct pollfd ready = {fd, POLLIN, 0};
  char word = 0;
  return poll(&ready, 1, 10000) == 1 && read(fd, &word, 1) == 1;
}

// Contents of the entries of a folder whose names start with prefix.
std::vector<std::string> texts_of(const fs::path& folder, const std::string& prefix)
{
  std::vector<std::string> texts;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().compare(0, prefix.size(), prefix) == 0)
      texts.push_back(read_file(e.path()));
  std::sort(texts.begin(), texts.end());
  return texts;
}

// The outputs that a run of drop/t writes, from a folder of its own.
std::vector<std::string> reference_outputs()
{
  scratch_dir alone;
  fs::create_directory(alone.path() / "drop");
  std::ofstream(alone.path() / "drop" / "t.blif") << kSmallCircuit;
  if (run_trellex(alone, {"drop/t", "-doc", "-oc", "-vormel"}).status != 0) return {};
  std::vector<std::string> texts;
  for (const char* name : {"t.doc", "t.oc", "t.vor"})
    texts.push_back(read_file(alone.path() / "drop" / name));
  return texts;
}

// Two runs of one base publish into a drop folder (it cannot be opened,
// so not flocked: the lock's name alone keeps them apart). The first, held
// between its first and second renames, holds the name; the second, a
// real run, starts meanwhile. Row by row, the first may publish there by
// a group that its process has and no account lists; by an ACL that names
// its user (the second run is of that same user); by that ACL while a
// stranger fills its queue of connections: the second waits, then
// publishes its whole set. A stranger's own socket on the name holds up
// neither run, so both publish without the lock: the first finds a name of
// its set holding the second's file, says so, and ends with 1. A mixed set
// is never left with both runs ending with 0.
struct drop_case {
  const char* label;
  bool by_acl;
  stranger_kind stranger;
  bool second_waits;
};

void PrintTo(const drop_case& c, std::ostream* os)
{
  *os << c.label;
}

class TwoRunsIntoADropFolder : public ::testing::TestWithParam<drop_case> {};

TEST_P(TwoRunsIntoADropFolder, NeverBothSucceedWithAMixedSet)
{
  const drop_case& c = GetParam();
  const std::string skip = cannot_take_the_drop_users();
  if (!skip.empty()) GTEST_SKIP() << skip;
  const std::vector<std::string> second_set = reference_outputs();
  ASSERT_EQ(second_set.size(), 3u);
  scratch_dir dir;
  const fs::path drop = dir.path() / "drop";
  std::string why;
  if (!make_drop_folder(drop, c.by_acl, why)) {
    if (!why.empty()) GTEST_SKIP() << why;
    FAIL() << std::strerror(errno);
  }
  const std::vector<gid_t> groups =
      c.by_acl ? std::vector<gid_t>{} : std::vector<gid_t>{kDropGroup};
  const uid_t second_user = c.by_acl ? kFirstUser : kSecondUser;
  pipes_of_the_test pipes;
  ASSERT_TRUE(pipes.made());
  pid_t stranger = -1;
  const std::string name = lock_name_of(drop.string());
  if (c.stranger == stranger_kind::own_socket) {
    stranger = start_stranger(c.stranger, name, pipes.stranger_told[1], pipes.stranger_release[0]);
    ASSERT_TRUE(word_within(pipes.stranger_told[0])) << "the stranger could not bind the name";
  }
  const fs::path first_err = dir.path() / "first.err";
  const pid_t first =
      start_first_run(drop, kFirstUser, groups, 2, pipes.told[1], pipes.release[0], first_err);
  ASSERT_TRUE(word_within(pipes.told[0])) << "the first run was not held: " << read_file(first_err);
  bool queue_filled = true;
  if (c.stranger == stranger_kind::fills_queue) {
    stranger = start_stranger(c.stranger, name, pipes.stranger_told[1], pipes.stranger_release[0]);
    queue_filled = word_within(pipes.stranger_told[0]);
  }
  run_limits limits;
  limits.user = second_user;
  limits.group = second_user;
  limits.groups = groups;
  started_trellex second(dir, {"drop/t", "-doc", "-oc", "-vormel"}, limits);
  const std::string waiting = "waiting for another run to finish publishing into drop/ ...\n";
  second.wait_for_text(waiting, 10000);
  const bool second_waited = !second.ended();
  EXPECT_TRUE(pipes.say(pipes.release[1]));
  int first_status = 0;
  const bool first_ended = child_ends(first, first_status);
  const bool second_ended = run_ends(second);
  const run_result done = second.wait();
  if (stranger > 0) {
    EXPECT_TRUE(pipes.say(pipes.stranger_release[1]));
    int stranger_status = 0;
    EXPECT_TRUE(child_ends(stranger, stranger_status));
    EXPECT_TRUE(WIFEXITED(stranger_status) && WEXITSTATUS(stranger_status) == 0) << stranger_status;
  }
  ASSERT_TRUE(queue_filled) << "the stranger could not fill the queue";
  const std::string told_by_first = read_file(first_err);
  ASSERT_TRUE(first_ended) << "the first run did not end: " << told_by_first;
  ASSERT_TRUE(second_ended) << "the second run did not end: " << done.err;
  ASSERT_TRUE(WIFEXITED(first_status)) << first_status;
  const int first_exit = WEXITSTATUS(first_status);
  fs::permissions(drop, fs::perms(0755));
  const std::vector<std::string> left = {read_file(drop / "t.doc"), read_file(drop / "t.oc"),
                                         read_file(drop / "t.vor")};
  const bool firsts = left == std::vector<std::string>{"A doc", "A oc", "A vor"};
  const bool seconds = left == second_set;
  EXPECT_TRUE(firsts || seconds || first_exit != 0 || done.status != 0)
      << "a mixed set, both runs ending with 0: " << left[0] << " | " << left[1] << " | " << left[2]
      << "\n"
      << told_by_first << done.err;
  if (c.second_waits) {
    EXPECT_TRUE(second_waited) << done.err;
    EXPECT_EQ(first_exit, 0) << told_by_first;
    EXPECT_EQ(told_by_first, "");
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.err.find("Warning"), std::string::npos) << done.err;
    EXPECT_TRUE(seconds) << left[0] << " | " << left[1] << " | " << left[2];
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"drop", "first.err"}));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(drop)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"t.blif", "t.doc", "t.log", "t.oc", "t.vor"}));
    return;
  }
  // Neither run had the lock: the second published between the first's
  // renames, and the first, which renamed last, finds t.doc not its own.
  const std::string folder = drop.string() + "/";
  const std::string unlocked = " (the lock is held by user " + std::to_string(kStranger) +
                               ", who may not publish there): publishing there without the lock\n";
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_NE(done.err.find("\nWarning: cannot lock drop/" + unlocked), std::string::npos)
      << done.err;
  EXPECT_EQ(first_exit, 1) << told_by_first;
  EXPECT_EQ(left, (std::vector<std::string>{second_set[0], "A oc", "A vor"}));
  const std::string said =
      "Warning: cannot lock " + folder + unlocked + "ERROR: the set of outputs in " + folder +
      " was changed during the publication (by another run or another process): " + folder +
      "t.doc holds a file that this run did not put there; the set of outputs is mixed\n";
  EXPECT_EQ(told_by_first.substr(0, said.size()), said);
  // the files that the first run displaced, each named where it is kept
  std::vector<std::string> kept;
  std::istringstream lines(told_by_first.substr(std::min(said.size(), told_by_first.size())));
  for (std::string line; std::getline(lines, line);) {
    const std::string start = "ERROR: the earlier " + folder + "t.";
    const std::string end = ": it may be another run's";
    ASSERT_EQ(line.compare(0, start.size(), start), 0) << line;
    ASSERT_TRUE(line.size() > end.size() &&
                line.compare(line.size() - end.size(), end.size(), end) == 0)
        << line;
    const std::string at = line.substr(line.find(" is kept as ") + 12);
    kept.push_back(read_file(at.substr(0, at.size() - end.size())));
  }
  std::vector<std::string> expected = {"earlier", second_set[1], second_set[2]};
  std::sort(expected.begin(), expected.end());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, expected) << told_by_first;
  EXPECT_EQ(texts_of(drop, "t.").size(), 8u) << "t.blif, t.log, the set and three kept files";
}

INSTANTIATE_TEST_SUITE_P(
    Holders, TwoRunsIntoADropFolder,
    ::testing::Values(drop_case{"GroupOfTheProcess", false, stranger_kind::none, true},
                      drop_case{"NamedByAnAcl", true, stranger_kind::none, true},
                      drop_case{"StrangerFillsTheQueue", true, stranger_kind::fills_queue, true},
                      drop_case{"StrangerOnTheName", false, stranger_kind::own_socket, false}),
    [](const ::testing::TestParamInfo<drop_case>& info) { return info.param.label; });

// ---- two runs where a stranger's ids or the folders above decide

// Why the first user cannot enter a user namespace here (empty when he can).
std::string no_user_namespace_for_the_first_user()
{
  const pid_t child = fork();
  if (child == 0) {
    if (!become_drop_user(kFirstUser, {})) _exit(255);
    _exit(enter_own_user_namespace());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return "no child process";
  if (WEXITSTATUS(status) == 0) return "";
  if (WEXITSTATUS(status) == 255) return "this process cannot take another user";
  return "the system refuses a user namespace: " + std::string(std::strerror(WEXITSTATUS(status)));
}

// A child that the test ends (SIGKILL) unless it was waited for.
struct child_ended_at_exit {
  pid_t pid = -1;
  ~child_ended_at_exit()
  {
    if (pid > 0 && kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
  }
};

// The first run, as start_first_run makes it, in a user namespace of its
// own where in_namespace.
pid_t start_first_run_of(const fs::path& folder, const std::vector<gid_t>& groups,
                         bool in_namespace, int told, int release, const fs::path& err)
{
  const pid_t child = fork();
  if (child != 0) return child;
  const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || dup2(fd, 2) != 2 || !become_drop_user(kFirstUser, groups)) _exit(3);
  if (in_namespace && enter_own_user_namespace() != 0) _exit(3);
  output_rename_hook = hold_at_rename;
  drop_hold_at = 2;
  drop_told = told;
  drop_release = release;
  publish_the_first_set(folder);
}

// The outputs that a run of base writes, from a folder of its own.
std::vector<std::string> outputs_of_a_run_alone(const std::string& base)
{
  scratch_dir alone;
  fs::create_directories((alone.path() / base).parent_path());
  std::ofstream(alone.path() / (base + ".blif")) << kSmallCircuit;
  if (run_trellex(alone, {base, "-doc", "-oc", "-vormel"}).status != 0) return {};
  std::vector<std::string> texts;
  for (const char* ext : {".doc", ".oc", ".vor"})
    texts.push_back(read_file(alone.path() / (base + ext)));
  return texts;
}

// Two runs of one base, both of the first user, publish into one folder
// while a stranger (of no group of the folder) may listen on its lock's
// name. The first, held between its first and second renames, runs as
// the library publishes; the second is a real run that starts meanwhile.
// In a user namespace of its own (each run), every id that it does not map
// shows as one (the stranger's, the folder's root owner's, its group 4300)
// and none of them may pass for another: the stranger holds up no run. A
// folder in a parent that only the first user may search (0700) is one
// into which the stranger may not publish, whatever its own bits (1777):
// he holds up no run either. A folder that the runs may read is kept by
// its flock: the second waits for the first and publishes its whole set,
// saying that the name is not its lock. A drop folder is kept by the name
// alone: with the stranger on it, neither run has a lock, and the first,
// which renames last, finds the second's file and ends with 1; without a
// stranger, the second waits for the first (seen as a run that may
// publish there: its own user, root in its namespace; the parent's owner).
struct stranger_case {
  const char* label;
  bool in_namespace;  // else the folder is in a parent that only the runs' user searches
  uid_t owner;        // of the folder
  gid_t group;        // of the folder
  mode_t mode;        // of the folder, with u:4242:wx and mask wx when acl
  bool acl;
  bool runs_in_group;  // the runs' processes have group 4300
  bool stranger;       // on the name
  bool kept_apart;     // else both publish without the lock
  const char* holder;  // who the warnings say holds the name; none when empty
};

void PrintTo(const stranger_case& c, std::ostream* os)
{
  *os << c.label;
}

class TwoRunsBesideAStranger : public ::testing::TestWithParam<stranger_case> {};

TEST_P(TwoRunsBesideAStranger, NoStrangerHoldsThemUp)
{
  const stranger_case& c = GetParam();
  std::string skip = cannot_take_the_drop_users();
  if (skip.empty() && c.in_namespace) skip = no_user_namespace_for_the_first_user();
  if (!skip.empty()) GTEST_SKIP() << skip;
  const std::string base = c.in_namespace ? "drop/t" : "home/u1/drop/t";
  const std::vector<std::string> second_set = outputs_of_a_run_alone(base);
  ASSERT_EQ(second_set.size(), 3u);
  scratch_dir dir;
  const fs::path drop = (dir.path() / base).parent_path();
  fs::create_directories(drop);
  fs::permissions(dir.path(), fs::perms(0755));
  std::ofstream(drop / "t.blif") << kSmallCircuit;
  for (const char* name : {"t.doc", "t.oc", "t.vor"}) std::ofstream(drop / name) << "earlier";
  for (const char* name : {"t.blif", "t.doc", "t.oc", "t.vor"})
    ASSERT_EQ(chown((drop / name).c_str(), kFirstUser, kFirstUser), 0) << std::strerror(errno);
  if (!c.in_namespace) {
    const fs::path parent = drop.parent_path();
    ASSERT_EQ(chown(parent.c_str(), kFirstUser, kFirstUser), 0) << std::strerror(errno);
    ASSERT_EQ(chmod(parent.c_str(), 0700), 0);
    ASSERT_EQ(chmod(parent.parent_path().c_str(), 0755), 0);
  }
  ASSERT_EQ(chown(drop.c_str(), c.owner, c.group), 0) << std::strerror(errno);
  ASSERT_EQ(chmod(drop.c_str(), c.mode), 0) << std::strerror(errno);
  if (const int refused = c.acl ? put_access_acl(drop, acl_first_user_may_publish()) : 0) {
    if (refused == EOPNOTSUPP) GTEST_SKIP() << "the file system here takes no ACL";
    FAIL() << std::strerror(refused);
  }
  const std::vector<gid_t> groups =
      c.runs_in_group ? std::vector<gid_t>{kDropGroup} : std::vector<gid_t>{};
  pipes_of_the_test pipes;
  ASSERT_TRUE(pipes.made());
  child_ended_at_exit stranger, first;
  if (c.stranger) {
    stranger.pid = start_stranger(stranger_kind::own_socket, lock_name_of(drop.string()),
                                  pipes.stranger_told[1], pipes.stranger_release[0]);
    ASSERT_TRUE(word_within(pipes.stranger_told[0])) << "the stranger could not bind the name";
  }
  const fs::path first_err = dir.path() / "first.err";
  first.pid =
      start_first_run_of(drop, groups, c.in_namespace, pipes.told[1], pipes.release[0], first_err);
  ASSERT_TRUE(word_within(pipes.told[0]))
      << "the first run was not held at its renames: " << read_file(first_err);
  run_limits limits;
  limits.user = kFirstUser;
  limits.group = kFirstUser;
  limits.groups = groups;
  if (c.in_namespace)
    limits.before_exec = [] {
      if (enter_own_user_namespace() != 0) _exit(126);
    };
  started_trellex second(dir, {base, "-doc", "-oc", "-vormel"}, limits);
  const std::string folder = base.substr(0, base.size() - 1);
  const std::string waiting =
      "waiting for another run to finish publishing into " + folder + " ...\n";
  second.wait_for_text(waiting, 10000);
  const bool second_waited = !second.ended();
  EXPECT_TRUE(pipes.say(pipes.release[1]));
  int first_status = 0;
  const bool first_ended = child_ends(first.pid, first_status);
  first.pid = -1;
  const bool second_ended = run_ends(second);
  const run_result done = second.wait();
  if (c.stranger) {
    EXPECT_TRUE(pipes.say(pipes.stranger_release[1]));
    int stranger_status = 0;
    EXPECT_TRUE(child_ends(stranger.pid, stranger_status));
    stranger.pid = -1;
    EXPECT_TRUE(WIFEXITED(stranger_status) && WEXITSTATUS(stranger_status) == 0) << stranger_status;
  }
  const std::string told_by_first = read_file(first_err);
  ASSERT_TRUE(first_ended) << "the first run did not end: " << told_by_first;
  ASSERT_TRUE(second_ended) << "the second run did not end: " << done.err;
  ASSERT_TRUE(WIFEXITED(first_status)) << first_status;
  const int first_exit = WEXITSTATUS(first_status);
  const std::vector<std::string> left = {read_file(drop / "t.doc"), read_file(drop / "t.oc"),
                                         read_file(drop / "t.vor")};
  const std::string first_folder = drop.string() + "/";
  auto warning = [&c](const std::string& where) {
    const std::string held = std::string("(the lock is held by ") + c.holder + ")";
    return c.kept_apart ? "Warning: cannot lock " + where + " against runs that may not read it " +
                              held + ": publishing there without that lock\n"
                        : "Warning: cannot lock " + where + " " + held +
                              ": publishing there without the lock\n";
  };
  const bool told = *c.holder != '\0';
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(done.err.find("ERROR"), std::string::npos) << done.err;
  if (told) {
    EXPECT_NE(done.err.find(warning(folder)), std::string::npos) << done.err;
  } else {
    EXPECT_EQ(done.err.find("Warning"), std::string::npos) << done.err;
  }
  if (c.kept_apart) {
    EXPECT_TRUE(second_waited) << done.err;
    EXPECT_EQ(first_exit, 0) << told_by_first;
    EXPECT_EQ(told_by_first, told ? warning(first_folder) : "");
    EXPECT_EQ(left, second_set) << left[0] << " | " << left[1] << " | " << left[2];
    EXPECT_EQ(texts_of(drop, "t.").size(), 5u) << "t.blif, t.log and the set alone";
    return;
  }
  // Neither run had a lock: the second published between the first's
  // renames, and the first, which renamed last, finds t.doc not its own.
  EXPECT_EQ(first_exit, 1) << told_by_first;
  EXPECT_EQ(left, (std::vector<std::string>{second_set[0], "A oc", "A vor"}));
  const std::string said = warning(first_folder) + "ERROR: the set of outputs in " + first_folder +
                           " was changed during the publication (by another run or another "
                           "process): " +
                           first_folder + "t.doc holds a file that this run did not put there";
  EXPECT_EQ(told_by_first.substr(0, said.size()), said);
  // nothing lost: the earlier t.doc and the second's t.oc and t.vor are kept
  std::vector<std::string> expected = {"A oc",
                                       "A vor",
                                       "earlier",
                                       second_set[0],
                                       second_set[1],
                                       second_set[2],
                                       read_file(drop / "t.blif"),
                                       read_file(drop / "t.log")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(texts_of(drop, "t."), expected) << told_by_first;
}

const char* const kUnmapped = "a user that this run's user namespace does not map";
const char* const kStrangerMayNot = "user 4244, who may not publish there";
static_assert(kStranger == 4244, "the stranger named in kStrangerMayNot");

INSTANTIATE_TEST_SUITE_P(
    Corners, TwoRunsBesideAStranger,
    ::testing::Values(stranger_case{"NamespaceFolderOfTheRunsUser", true, kFirstUser, kDropGroup,
                                    0770, false, false, true, true, kUnmapped},
                      stranger_case{"NamespaceDropFolderOfTheirGroup", true, 0, kDropGroup, 0730,
                                    false, true, true, false, kUnmapped},
                      stranger_case{"NamespaceDropFolderByAnAcl", true, 0, 0, 0700, true, false,
                                    true, false, kUnmapped},
                      stranger_case{"NamespaceRunsWithoutAStranger", true, 0, kDropGroup, 0730,
                                    false, true, false, true, ""},
                      stranger_case{"PrivateParentOpenFolder", false, 0, 0, 01777, false, false,
                                    true, true, kStrangerMayNot},
                      stranger_case{"PrivateParentDropFolder", false, 0, 0, 0733, false, false,
                                    true, false, kStrangerMayNot},
                      stranger_case{"PrivateParentRunsWithoutAStranger", false, 0, 0, 0733, false,
                                    false, false, true, ""}),
    [](const ::testing::TestParamInfo<stranger_case>& info) { return info.param.label; });

// Sends the descriptor fd over the Unix socket through.
bool send_descriptor(int through, int fd)
{
  char byte = 'd';
  struct iovec data = {&byte, 1};
  union {
    char space[CMSG_SPACE(sizeof(int))];
    struct cmsghdr header;
  } control;
  std::memset(&control, 0, sizeof control);
  struct msghdr message;
  std::memset(&message, 0, sizeof message);
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control.space;
  message.msg_controllen = sizeof control.space;
  struct cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
  return sendmsg(through, &message, 0) == 1;
}

// The descriptor sent over from, -1 when none came.
int receive_descriptor(int from)
{
  char byte = 0;
  struct iovec data = {&byte, 1};
  union {
    char space[CMSG_SPACE(sizeof(int))];
    struct cmsghdr header;
  } control;
  std::memset(&control, 0, sizeof control);
  struct msghdr message;
  std::memset(&message, 0, sizeof message);
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control.space;
  message.msg_controllen = sizeof control.space;
  if (recvmsg(from, &message, MSG_CMSG_CLOEXEC) != 1) return -1;
  const struct cmsghdr* header = CMSG_FIRSTHDR(&message);
  if (header == nullptr || header->cmsg_type != SCM_RIGHTS) return -1;
  int fd = -1;
  std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
  return fd;
}

// In the command's process, last before it starts: installs program, whose
// calls that it hands to a listener wait for the test's answer, and sends
// the listener to the test over through.
void send_the_listener_of(struct sock_fprog& program, int through)
{
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) _exit(126);
  const int listener = static_cast<int>(
      syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
  if (listener < 0 || !send_descriptor(through, listener)) _exit(126);
  close(listener);
  close(through);
}

// A run of the command whose calls wait for the test, as the filter that
// hold(through) installs before the exec says: listener is that filter's
// listener, sent over through, or -1 where none came within 10 s; run is
// null where no socket pair could be made.
struct held_trellex {
  held_trellex(const scratch_dir& dir, const std::vector<std::string>& args, void (*hold)(int),
               run_limits limits = {})
  {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
    limits.before_exec = [&pair, hold] { hold(pair[1]); };
    run.reset(new started_trellex(dir, args, limits));
    close(pair[1]);
    struct pollfd sent = {pair[0], POLLIN, 0};
    listener = poll(&sent, 1, 10000) == 1 ? receive_descriptor(pair[0]) : -1;
    close(pair[0]);
  }
  std::unique_ptr<started_trellex> run;
  int listener = -1;
};

// In the command's process, last before it starts: each exchange of two
// names that it asks for waits for the test's answer (through a seccomp
// listener, sent to the test over through).
void exchanges_wait_for_the_test(int through)
{
  exchange_filter filter(SECCOMP_RET_USER_NOTIF);
  send_the_listener_of(filter.program, through);
}

// Lets each call that the held command asks for through, as it comes;
// before number at, runs meanwhile. True once the command has ended after
// that one, false when it is not heard of for ten seconds.
bool let_held_calls_through(int listener, int at, const std::function<void()>& meanwhile)
{
  int count = 0;
  for (;;) {
    struct pollfd ready = {listener, POLLIN, 0};
    if (poll(&ready, 1, 10000) != 1) return false;
    if ((ready.revents & POLLIN) == 0) return count >= at;  // the command has ended
    struct seccomp_notif asked;
    std::memset(&asked, 0, sizeof asked);
    if (ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &asked) != 0) {
      if (errno == EINTR || errno == ENOENT) continue;
      return false;
    }
    if (++count == at) meanwhile();
    struct seccomp_notif_resp answer;
    std::memset(&answer, 0, sizeof answer);
    answer.id = asked.id;
    answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    if (ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &answer) != 0 && errno != ENOENT) return false;
  }
}

// A run held as hold says, whose held calls let lets through (with the
// listener; true where it saw what it waited for), to its end.
struct let_run {
  run_result result;
  bool started = false;        // a socket pair was had and the run started
  bool listener_came = false;  // the run's listener came to the test
  bool let = false;            // what let said
};

let_run run_held(const scratch_dir& dir, const std::vector<std::string>& args, void (*hold)(int),
                 const std::function<bool(int)>& let, run_limits limits = {})
{
  let_run done;
  held_trellex held_run(dir, args, hold, limits);
  if (!held_run.run) return done;
  done.started = true;
  done.listener_came = held_run.listener >= 0;
  done.let = done.listener_came && let(held_run.listener);
  if (held_run.listener >= 0) close(held_run.listener);
  done.result = held_run.run->wait();
  return done;
}

// Whether the run started and its listener came to the test (and, where
// let_too, let saw what it waited for), with what went wrong.
::testing::AssertionResult held(const let_run& done, bool let_too = true)
{
  if (!done.started) return ::testing::AssertionFailure() << "no run: " << std::strerror(errno);
  if (!done.listener_came)
    return ::testing::AssertionFailure()
           << "no seccomp listener came from the run: " << done.result.status << done.result.err;
  if (let_too && !done.let)
    return ::testing::AssertionFailure() << "the held calls went otherwise: " << done.result.err;
  return ::testing::AssertionSuccess();
}

// The folder d of dir, holding c.blif (the small circuit) and an earlier
// file of each of those names ("earlier <name>").
fs::path folder_with_earlier_files(const scratch_dir& dir, const std::vector<std::string>& names = {
                                                               "c.doc", "c.oc", "c.vor"})
{
  const fs::path d = dir.path() / "d";
  fs::create_directory(d);
  std::ofstream(d / "c.blif") << kSmallCircuit;
  for (const std::string& name : names) std::ofstream(d / name) << "earlier " << name;
  return d;
}

// What a run said from its first error on, a line at a time.
std::istringstream errors_of(const run_result& r)
{
  const std::size_t at = r.err.find("ERROR: ");
  return std::istringstream(at == std::string::npos ? std::string() : r.err.substr(at));
}

// In the command's process, last before it starts: each opening of a
// folder, of a file to read without waiting or of a new file (not the
// loader's openings of libraries), and each rename, waits for the test's
// answer, through a seccomp listener sent over through.
void file_calls_wait_for_the_test(int through)
{
  constexpr unsigned kOpenFlags = seccomp_argument_low_word(2);
  constexpr unsigned kHeldOpenings = O_PATH | O_DIRECTORY | O_NONBLOCK | O_CREAT;
  struct sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 4, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat, 3, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kOpenFlags),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kHeldOpenings, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program = {static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
  send_the_listener_of(program, through);
}

// The base d/c, where the link d is moved from X to Y (as a deployment
// moves a link to a new release) just before the run's n-th opening or
// rename (file_calls_wait_for_the_test), for every n from the first to the
// last: the reading of c.blif, the .log, each output and each rename. X and
// Y hold different circuits. The run's .log and outputs always land
// together beside the c.blif they were computed from, and the other folder
// keeps its earlier files.
TEST(TrellexCommand, ARunPublishesBesideTheCircuitItRead)
{
  const std::string circuits[] = {read_file(kExamples / "parity.blif"), counter_circuit(2)};
  std::vector<std::string> expected[2];
  for (int k = 0; k < 2; ++k) {
    scratch_dir alone;
    fs::create_directory(alone.path() / "d");
    std::ofstream(alone.path() / "d" / "c.blif") << circuits[k];
    const run_result r = run_trellex(alone, {"d/c", "-doc", "-oc", "-vormel"});
    ASSERT_EQ(r.status, 0) << r.err;
    expected[k] = {"c.blif: " + circuits[k]};
    for (const char* name : {"c.doc", "c.log", "c.oc", "c.vor"})
      expected[k].push_back(std::string(name) + ": " + read_file(alone.path() / "d" / name));
  }
  ASSERT_NE(expected[0][3], expected[1][3]) << "the two circuits have one automaton";
  // Each entry of a folder with its text, sorted.
  auto named_texts = [](const fs::path& folder) {
    std::vector<std::string> texts;
    for (const auto& e : fs::directory_iterator(folder))
      texts.push_back(e.path().filename().string() + ": " + read_file(e.path()));
    std::sort(texts.begin(), texts.end());
    return texts;
  };
  scratch_dir dir;
  const char* folders[] = {"X", "Y"};
  std::vector<std::string> earlier[2];
  int held = 0;
  for (int at = 1;; ++at) {
    SCOPED_TRACE("d moved before the held call number " + std::to_string(at));
    for (int k = 0; k < 2; ++k) {
      const fs::path folder = dir.path() / folders[k];
      fs::remove_all(folder);
      fs::create_directory(folder);
      std::ofstream(folder / "c.blif") << circuits[k];
      for (const char* name : {"c.doc", "c.oc", "c.vor"})
        std::ofstream(folder / name) << folders[k] << " earlier " << name;
      earlier[k] = named_texts(folder);
    }
    fs::remove(dir.path() / "d");
    fs::create_symlink("X", dir.path() / "d");
    held_trellex held_run(dir, {"d/c", "-doc", "-oc", "-vormel"}, file_calls_wait_for_the_test);
    ASSERT_TRUE(held_run.run) << std::strerror(errno);
    started_trellex& run = *held_run.run;
    const int listener = held_run.listener;
    bool moved = false;
    const bool let = listener >= 0 && let_held_calls_through(listener, at, [&] {
                       fs::create_symlink("Y", dir.path() / "d.next");
                       fs::rename(dir.path() / "d.next", dir.path() / "d");
                       moved = true;
                     });
    if (listener >= 0) close(listener);
    const run_result r = run.wait();
    ASSERT_GE(listener, 0) << "no seccomp listener came from the run: " << r.status << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    if (!moved) break;  // past the run's last held call
    ASSERT_TRUE(let) << r.err;
    ++held;
    const std::vector<std::string> x = named_texts(dir.path() / "X");
    const std::vector<std::string> y = named_texts(dir.path() / "Y");
    EXPECT_TRUE((x == expected[0] && y == earlier[1]) || (x == earlier[0] && y == expected[1]))
        << "X: " << ::testing::PrintToString(x) << "\nY: " << ::testing::PrintToString(y);
    if (HasFailure()) break;
  }
  // the folder and the .blif, the .log, three outputs and their renames
  if (!HasFailure()) {
    EXPECT_GE(held, 10);
  }
}

// The race of the two tests below: a stranger on the lock's name holds up
// neither run; the real run (publishing into drop as the second drop user)
// is held by the seccomp listener that hold installs in it before it
// starts, and let_through lets it go on, starting the library's own
// publication of another set (the first drop user's) at the point that it
// chooses. Every step's outcome is asserted; the real run's result is
// returned once the folder's bits are given back.
struct raced_run {
  run_result done;
  int first_status = -1;
  std::string first_err;
};

using hold_fn = void (*)(int);
using let_through_fn = bool (*)(int, int, const std::function<void()>&);

void race_beside_a_stranger(const scratch_dir& dir, const fs::path& drop, hold_fn hold,
                            let_through_fn let_through, raced_run& raced)
{
  std::string why;
  ASSERT_TRUE(make_drop_folder(drop, false, why)) << why << std::strerror(errno);
  pipes_of_the_test pipes;
  ASSERT_TRUE(pipes.made());
  const pid_t stranger = start_stranger(stranger_kind::own_socket, lock_name_of(drop.string()),
                                        pipes.stranger_told[1], pipes.stranger_release[0]);
  ASSERT_TRUE(word_within(pipes.stranger_told[0])) << "the stranger could not bind the name";
  run_limits limits;
  limits.user = kSecondUser;
  limits.group = kSecondUser;
  limits.groups = {kDropGroup};
  held_trellex held_run(dir, {"drop/t", "-doc", "-oc", "-vormel"}, hold, limits);
  ASSERT_TRUE(held_run.run) << std::strerror(errno);
  started_trellex& run = *held_run.run;
  const int listener = held_run.listener;
  const fs::path first_err = dir.path() / "first.err";
  const bool let = listener >= 0 && let_through(listener, 3, [&] {
                     const pid_t first =
                         start_first_run(drop, kFirstUser, {kDropGroup}, 0, -1, -1, first_err);
                     if (!child_ends(first, raced.first_status)) raced.first_status = -1;
                   });
  if (listener >= 0) close(listener);
  const bool ended = run_ends(run);
  raced.done = run.wait();
  raced.first_err = read_file(first_err);
  EXPECT_TRUE(pipes.say(pipes.stranger_release[1]));
  int stranger_status = 0;
  EXPECT_TRUE(child_ends(stranger, stranger_status));
  fs::permissions(drop, fs::perms(0755));
  ASSERT_GE(listener, 0) << "no seccomp listener came from the run: " << raced.done.status
                         << raced.done.err;
  ASSERT_TRUE(let) << raced.done.err;
  ASSERT_TRUE(ended);
  EXPECT_TRUE(WIFEXITED(raced.first_status) && WEXITSTATUS(raced.first_status) == 0)
      << raced.first_status << raced.first_err;
  EXPECT_EQ(raced.done.status, 1) << raced.done.err;
  EXPECT_EQ(raced.done.out.find(kGenerationDone), std::string::npos);
}

// The real run finds its set mixed: a stranger on the lock's name holds up
// neither run, and the test holds the real run just before its last
// exchange (t.vor) while the library's own publication of another set runs
// whole (it finds its set its own, and ends with 0). The real run then
// finds t.doc and t.oc not its own: it names them, names where each file
// that it displaced is kept (removing none), and ends with 1.
TEST(TrellexCommand, ARunThatFindsItsSetMixedSaysSoAndFails)
{
  const std::string skip = cannot_take_the_drop_users();
  if (!skip.empty()) GTEST_SKIP() << skip;
  const std::vector<std::string> second_set = reference_outputs();
  ASSERT_EQ(second_set.size(), 3u);
  scratch_dir dir;
  const fs::path drop = dir.path() / "drop";
  raced_run raced;
  race_beside_a_stranger(dir, drop, exchanges_wait_for_the_test, let_held_calls_through,
                         raced);
  if (HasFatalFailure()) return;
  const run_result& done = raced.done;
  EXPECT_NE(done.err.find("\nWarning: cannot lock drop/ (the lock is held by user " +
                          std::to_string(kStranger) +
                          ", who may not publish there): publishing there without the lock\n"),
            std::string::npos)
      << done.err;
  const std::string mixed =
      "ERROR: the set of outputs in drop/ was changed during the publication (by another run or "
      "another process): drop/t.doc holds a file that this run did not put there; the set of "
      "outputs is mixed\n"
      "ERROR: the set of outputs in drop/ was changed during the publication (by another run or "
      "another process): drop/t.oc holds a file that this run did not put there; the set of "
      "outputs is mixed\n";
  const std::size_t at = done.err.find(mixed);
  ASSERT_NE(at, std::string::npos) << done.err;
  // then each earlier file, where it is kept
  std::vector<std::string> kept;
  std::istringstream lines(done.err.substr(at + mixed.size()));
  for (const char* name : {"t.doc", "t.oc", "t.vor"}) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << done.err;
    const std::string kept_at = kept_as(line, "drop/" + std::string(name));
    ASSERT_EQ(kept_at.compare(0, 5, "drop/"), 0) << line;
    kept.push_back(read_file(dir.path() / kept_at));
  }
  std::string rest;
  EXPECT_FALSE(std::getline(lines, rest)) << rest;
  EXPECT_EQ(kept, (std::vector<std::string>{"earlier", "earlier", "A vor"}));
  EXPECT_EQ(read_file(drop / "t.doc"), "A doc");
  EXPECT_EQ(read_file(drop / "t.oc"), "A oc");
  EXPECT_EQ(read_file(drop / "t.vor"), second_set[2]);
  EXPECT_EQ(texts_of(drop, "t.").size(), 8u) << "t.blif, t.log, the set and three kept files";
}

// In the command's process, last before it starts: each exchange of two
// names and each look at a name that does not follow a link (newfstatat
// with AT_SYMLINK_NOFOLLOW, as the check of a published set looks) waits
// for the test's answer, through a seccomp listener sent over through.
void exchanges_and_looks_wait_for_the_test(int through)
{
  // the flags: the fifth argument of renameat2, the fourth of newfstatat;
  // their low words on either byte order
  constexpr unsigned kRenameFlags = seccomp_argument_low_word(4);
  constexpr unsigned kLookFlags = seccomp_argument_low_word(3);
  struct sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 2),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kRenameFlags),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, RENAME_EXCHANGE, 3, 4),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_newfstatat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kLookFlags),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AT_SYMLINK_NOFOLLOW, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program = {static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
  send_the_listener_of(program, through);
}

// Lets each call that the held command asks for through, as it comes; at
// the first look once `exchanges` exchanges have gone through, runs
// meanwhile before the look. True once the command has ended after that,
// false when it is not heard of for ten seconds.
bool let_through_until_a_look(int listener, int exchanges, const std::function<void()>& meanwhile)
{
  int count = 0;
  bool ran = false;
  for (;;) {
    struct pollfd ready = {listener, POLLIN, 0};
    if (poll(&ready, 1, 10000) != 1) return false;
    if ((ready.revents & POLLIN) == 0) return ran;  // the command has ended
    struct seccomp_notif asked;
    std::memset(&asked, 0, sizeof asked);
    if (ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &asked) != 0) {
      if (errno == EINTR || errno == ENOENT) continue;
      return false;
    }
    if (asked.data.nr == __NR_renameat2) {
      ++count;
    } else if (!ran && count >= exchanges) {
      meanwhile();
      ran = true;
    }
    struct seccomp_notif_resp answer;
    std::memset(&answer, 0, sizeof answer);
    answer.id = asked.id;
    answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    if (ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &answer) != 0 && errno != ENOENT) return false;
  }
}

// The real run finds none of its files left: a stranger on the lock's name
// holds up neither run, and the test holds the real run once its last
// exchange (t.vor) is made, before it looks at its names, while the
// library's own publication of another set runs whole (it finds its set
// its own, and ends with 0). The set left is that other run's whole set:
// the real run names each name, says that it finds none of its outputs in
// place,
// calls no set mixed, names where each file that it displaced is kept
// (removing none), and ends with 1.
TEST(TrellexCommand, ARunWhoseEveryOutputWasReplacedSaysSoAndFails)
{
  const std::string skip = cannot_take_the_drop_users();
  if (!skip.empty()) GTEST_SKIP() << skip;
  scratch_dir dir;
  const fs::path drop = dir.path() / "drop";
  raced_run raced;
  race_beside_a_stranger(dir, drop, exchanges_and_looks_wait_for_the_test,
                         let_through_until_a_look, raced);
  if (HasFatalFailure()) return;
  const run_result& done = raced.done;
  EXPECT_EQ(done.err.find("is mixed"), std::string::npos) << done.err;
  const std::string replaced =
      "\nWarning: cannot lock drop/ (the lock is held by user " + std::to_string(kStranger) +
      ", who may not publish there): publishing there without the lock\n"
      "ERROR: the set of outputs in drop/ was changed during the publication (by another run or "
      "another process): drop/t.doc holds a file that this run did not put there\n"
      "ERROR: the set of outputs in drop/ was changed during the publication (by another run or "
      "another process): drop/t.oc holds a file that this run did not put there\n"
      "ERROR: the set of outputs in drop/ was changed during the publication (by another run or "
      "another process): drop/t.vor holds a file that this run did not put there\n"
      "ERROR: the set of outputs in drop/ was changed during the publication (by another run or "
      "another process): this run finds none of its outputs in place; the set of outputs may be "
      "mixed\n";
  const std::size_t at = done.err.find(replaced);
  ASSERT_NE(at, std::string::npos) << done.err;
  // then each earlier file, where it is kept
  std::istringstream lines(done.err.substr(at + replaced.size()));
  for (const char* name : {"t.doc", "t.oc", "t.vor"}) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << done.err;
    const std::string kept_at = kept_as(line, "drop/" + std::string(name));
    ASSERT_EQ(kept_at.compare(0, 5, "drop/"), 0) << line;
    EXPECT_EQ(read_file(dir.path() / kept_at), "earlier") << line;
  }
  std::string rest;
  EXPECT_FALSE(std::getline(lines, rest)) << rest;
  EXPECT_EQ(read_file(drop / "t.doc"), "A doc");
  EXPECT_EQ(read_file(drop / "t.oc"), "A oc");
  EXPECT_EQ(read_file(drop / "t.vor"), "A vor");
  EXPECT_EQ(texts_of(drop, "t.").size(), 8u) << "t.blif, t.log, the set and three kept files";
}

// No other run: a file of the set is removed by hand while the run is held
// at its last exchange (c.vor). The run says that the name is missing and
// that the set is mixed, without naming another run as the cause, names
// where each earlier file that it displaced is kept (removing none), and
// ends with 1.
TEST(TrellexCommand, AFileRemovedDuringThePublicationIsToldMissing)
{
  const std::vector<std::string> set = outputs_of_a_run_alone("d/c");
  ASSERT_EQ(set.size(), 3u);
  scratch_dir dir;
  const fs::path d = folder_with_earlier_files(dir);
  bool removed = false;
  const let_run done = run_held(
      dir, {"d/c", "-doc", "-oc", "-vormel"}, exchanges_wait_for_the_test, [&](int listener) {
        return let_held_calls_through(listener, 3, [&] { removed = fs::remove(d / "c.doc"); });
      });
  const run_result& r = done.result;
  ASSERT_TRUE(held(done));
  ASSERT_TRUE(removed) << r.err;
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out.find(kGenerationDone), std::string::npos);
  // after the progress lines
  std::istringstream lines = errors_of(r);
  std::string line;
  ASSERT_TRUE(std::getline(lines, line)) << r.err;
  EXPECT_EQ(line,
            "ERROR: the set of outputs in d/ was changed during the publication (by another run "
            "or another process): d/c.doc is missing; the set of outputs is mixed");
  // then each earlier file, where it is kept
  for (const char* name : {"c.doc", "c.oc", "c.vor"}) {
    ASSERT_TRUE(std::getline(lines, line)) << r.err;
    const std::string kept_at = kept_as(line, "d/" + std::string(name));
    ASSERT_EQ(kept_at.compare(0, 2, "d/"), 0) << line;
    EXPECT_EQ(read_file(dir.path() / kept_at), std::string("earlier ") + name) << line;
  }
  EXPECT_FALSE(std::getline(lines, line)) << line;
  EXPECT_FALSE(fs::exists(d / "c.doc"));
  EXPECT_EQ(read_file(d / "c.oc"), set[1]);
  EXPECT_EQ(read_file(d / "c.vor"), set[2]);
  EXPECT_EQ(texts_of(d, "c.").size(), 7u) << "c.blif, c.log, c.oc, c.vor and three kept files";
}

// The entries of folder whose names end with .tmp.
std::vector<std::string> temporaries_in(const fs::path& folder)
{
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) names.push_back(name);
  }
  return names;
}

// A limit on the run's open descriptors (ulimit -n), at each value around
// what a run needs, for sets of one, two and three outputs. The run is held
// at its first look once its last exchange is made, while its last output
// is removed and a file written at once at the name: a file made so takes
// the removed one's inode number unless the run still holds its own file
// open. At every limit the run either stops before the exploration, naming
// the refusal, with every earlier file in place and nothing left behind,
// or publishes and finds the file that it did not put there: never status
// 0 over it. The limits below some count give the first outcome, the
// others the second, and the table holds both.
struct descriptor_case {
  const char* label;
  std::vector<std::string> options;
  std::vector<std::string> names;  // the outputs, in the order of writing
};

void PrintTo(const descriptor_case& c, std::ostream* os)
{
  *os << c.label;
}

class DescriptorLimits : public ::testing::TestWithParam<descriptor_case> {};

TEST_P(DescriptorLimits, NeverLetAFileMadeAfterTheExchangePassForTheRunsOwn)
{
  // The undefined-behaviour checker makes a pipe to check a dynamic type,
  // and calls any type that it cannot read so invalid: under these limits
  // it would stop the run where nothing is wrong (the library's own test
  // of the refusal runs there).
  if (TRELLEX_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the sanitizers' runtime takes descriptors of its own at these limits";
  const descriptor_case& c = GetParam();
  const std::size_t n = c.names.size();
  rlim_t first_published = 0;
  // 3 standard streams, the folder, and per output its folder, its file
  // and the hold on it; some more on either side
  for (rlim_t limit = 5; limit <= 4 + 3 * n + 4; ++limit) {
    SCOPED_TRACE("ulimit -n " + std::to_string(limit));
    scratch_dir dir;
    const fs::path d = folder_with_earlier_files(dir, c.names);
    std::vector<std::string> args = {"d/c"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    run_limits limits;
    limits.open_files = limit;
    const std::string& last = c.names.back();
    bool rewritten = false;
    const let_run done = run_held(
        dir, args, exchanges_and_looks_wait_for_the_test,
        [&](int listener) {
          return let_through_until_a_look(listener, static_cast<int>(n), [&] {
            rewritten = fs::remove(d / last);
            std::ofstream(d / last) << "by hand";
          });
        },
        limits);
    const run_result& r = done.result;
    ASSERT_TRUE(held(done, false));
    const bool ran = done.let;
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out.find(kGenerationDone), std::string::npos) << r.out;
    if (!ran) {
      // refused before the exploration
      EXPECT_EQ(first_published, 0u) << "published at a lower limit";
      EXPECT_NE(r.err.find(": Too many open files\n"), std::string::npos) << r.err;
      EXPECT_EQ(r.out.find("EXPLORATION TERMINATED"), std::string::npos) << r.out;
      for (const std::string& name : c.names)
        EXPECT_EQ(read_file(d / name), "earlier " + name) << name;
      EXPECT_EQ(temporaries_in(d), std::vector<std::string>{});
      continue;
    }
    if (first_published == 0) first_published = limit;
    ASSERT_TRUE(rewritten) << r.err;
    EXPECT_NE(r.err.find("ERROR: the set of outputs in d/ was changed during the publication (by "
                         "another run or another process): d/" +
                         last + " holds a file that this run did not put there" +
                         (n > 1 ? "; the set of outputs is mixed" : "") + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(d / last), "by hand");
    // every earlier file kept, beside the set
    const std::vector<std::string> texts = texts_of(d, "c.");
    for (const std::string& name : c.names)
      EXPECT_EQ(std::count(texts.begin(), texts.end(), "earlier " + name), 1) << name;
  }
  EXPECT_GT(first_published, 5u) << "no limit refused the run";
  EXPECT_NE(first_published, 0u) << "no limit let the run publish";
}

INSTANTIATE_TEST_SUITE_P(
    Sets, DescriptorLimits,
    ::testing::Values(descriptor_case{"Doc", {"-doc"}, {"c.doc"}},
                      descriptor_case{"OcVormel", {"-vormel", "-oc"}, {"c.oc", "c.vor"}},
                      descriptor_case{
                          "All", {"-doc", "-oc", "-vormel"}, {"c.doc", "c.oc", "c.vor"}}),
    [](const ::testing::TestParamInfo<descriptor_case>& info) { return info.param.label; });

// A run of the folder's owner, who takes every permission of the folder
// away once the run's last exchange is made: the run cannot look at its
// names any more. It says so of each name, claims nothing it did not see
// (no name missing, no set mixed, not that none of its outputs is in
// place), says that it cannot tell whether its set is in place, names each
// earlier file that it moved aside by the name it gave it, though it
// cannot look at it now, removes none, and ends with 1. The names hold its
// own set all the same.
TEST(TrellexCommand, ARunThatMayNotLookAtItsNamesSaysOnlyWhatItSaw)
{
  const std::string skip = cannot_take_the_drop_users();
  if (!skip.empty()) GTEST_SKIP() << skip;
  const std::vector<std::string> set = outputs_of_a_run_alone("d/c");
  ASSERT_EQ(set.size(), 3u);
  scratch_dir dir;
  const fs::path d = folder_with_earlier_files(dir);
  for (const auto& e : fs::directory_iterator(d))
    ASSERT_EQ(chown(e.path().c_str(), kFirstUser, kFirstUser), 0) << std::strerror(errno);
  ASSERT_EQ(chown(d.c_str(), kFirstUser, kFirstUser), 0) << std::strerror(errno);
  fs::permissions(dir.path(), fs::perms(0755));
  run_limits limits;
  limits.user = kFirstUser;
  limits.group = kFirstUser;
  bool closed = false;
  const let_run done = run_held(
      dir, {"d/c", "-doc", "-oc", "-vormel"}, exchanges_and_looks_wait_for_the_test,
      [&](int listener) {
        return let_through_until_a_look(listener, 3, [&] { closed = chmod(d.c_str(), 0) == 0; });
      },
      limits);
  fs::permissions(d, fs::perms(0755));
  const run_result& r = done.result;
  ASSERT_TRUE(held(done));
  ASSERT_TRUE(closed) << r.err;
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out.find(kGenerationDone), std::string::npos);
  std::istringstream lines = errors_of(r);
  std::string line;
  for (const char* name : {"c.doc", "c.oc", "c.vor"}) {
    ASSERT_TRUE(std::getline(lines, line)) << r.err;
    EXPECT_EQ(line, std::string("ERROR: this run cannot check d/") + name +
                        " after the publication: Permission denied");
  }
  ASSERT_TRUE(std::getline(lines, line)) << r.err;
  EXPECT_EQ(line, "ERROR: this run cannot tell whether its set of outputs in d/ is in place");
  for (const char* name : {"c.doc", "c.oc", "c.vor"}) {
    ASSERT_TRUE(std::getline(lines, line)) << r.err;
    const std::string kept_at = kept_as(line, "d/" + std::string(name),
                                        " (this run cannot look at it now: Permission denied)");
    ASSERT_EQ(kept_at.compare(0, 2, "d/"), 0) << line;
    EXPECT_EQ(read_file(dir.path() / kept_at), std::string("earlier ") + name) << line;
  }
  EXPECT_FALSE(std::getline(lines, line)) << line;
  EXPECT_EQ(read_file(d / "c.doc"), set[0]);
  EXPECT_EQ(read_file(d / "c.oc"), set[1]);
  EXPECT_EQ(read_file(d / "c.vor"), set[2]);
  EXPECT_EQ(texts_of(d, "c.").size(), 8u) << "c.blif, c.log, the set and three kept files";
}

// A temporary taken away during the run (a cleaner of *.tmp files): the
// renames that had been made are undone, so that the earlier set stays
// whole, and the message names the file that was missing.
TEST(TrellexCommand, TemporaryTakenAwayLeavesTheEarlierSetWhole)
{
  scratch_dir dir;
  std::ofstream(dir.path() / "t.blif") << counter_circuit(14);
  for (const char* name : {"t.doc", "t.oc", "t.vor"})
    std::ofstream(dir.path() / name) << "earlier " << name;
  started_trellex run(dir, {"t", "-doc", "-oc", "-vormel"});
  ASSERT_TRUE(output_opened(dir, run, "t.vor")) << "the outputs were never opened";
  const std::vector<std::string> taken = temporaries_of(dir, "t.vor");
  ASSERT_EQ(taken.size(), 1u);
  ASSERT_TRUE(fs::remove(dir.path() / taken[0]));
  const run_result r = run.wait();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(
      r.err.find("ERROR: cannot replace output file " + taken[0] + ": No such file or directory\n"),
      std::string::npos)
      << r.err.substr(r.err.size() > 300 ? r.err.size() - 300 : 0);
  EXPECT_EQ(r.out.find(kGenerationDone), std::string::npos);
  for (const char* name : {"t.doc", "t.oc", "t.vor"})
    EXPECT_EQ(read_file(dir.path() / name), std::string("earlier ") + name);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.blif", "t.doc", "t.log", "t.oc", "t.vor"}));
}

// The rename replaces a link; the file it pointed to stays as it was.
TEST(TrellexCommand, SuccessfulRunReplacesALinkNotWhatItPointsTo)
{
  scratch_dir dir;
  dir.put(kExamples / "parity.blif", "parity");
  std::ofstream(dir.path() / "other") << "keep";
  fs::create_symlink("other", dir.path() / "parity.oc");
  run_result r = run_trellex(dir, {"parity", "-oc"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::is_symlink(dir.path() / "parity.oc"));
  EXPECT_EQ(read_file(dir.path() / "parity.oc"), read_file(kGolden / "parity.oc"));
  EXPECT_EQ(read_file(dir.path() / "other"), "keep");
}

// The sanitizers reserve far more address space than any small limit.
constexpr bool kUnderSanitizer = TRELLEX_ADDRESS_SANITIZER != 0;

// The command's memory ceiling keeps a lower limit of the user's (ulimit -v):
// past it, the run ends with its message, not with the kernel's kill.
TEST(TrellexCommand, OutOfMemoryIsOneLineWithTheStatesFound)
{
  if (kUnderSanitizer) GTEST_SKIP() << "an address-space limit is meaningless under the sanitizers";
  // A 16-bit counter: 65,536 states, far more than 64 MiB can hold here.
  const int bits = 16;
  scratch_dir dir;
  std::ofstream(dir.path() / "big.blif") << counter_circuit(bits);
  std::ofstream(dir.path() / "big.oc") << "earlier";
  run_result r = run_trellex(dir, {"big", "-oc", "-doc"}, {rlim_t(64) << 20, 0});
  EXPECT_EQ(r.status, 1) << r.err.substr(r.err.size() > 300 ? r.err.size() - 300 : 0);
  const std::size_t last = r.err.rfind("out of memory after ");
  ASSERT_NE(last, std::string::npos) << r.err.substr(r.err.size() > 300 ? r.err.size() - 300 : 0);
  const std::string line = r.err.substr(last);
  int states = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), "out of memory after %d states\n", &states), 1) << line;
  EXPECT_GT(states, 1);
  EXPECT_LT(states, 1 << bits);
  EXPECT_EQ(line, "out of memory after " + std::to_string(states) + " states\n");
  EXPECT_EQ(r.err.find("terminate called"), std::string::npos);
  // No partial output file is left to pass for a result, the earlier one
  // stays, and so does the .log.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"big.blif", "big.log", "big.oc"}));
  EXPECT_EQ(read_file(dir.path() / "big.oc"), "earlier");
}

// A cover of more than a million products ends the program from deep inside
// a writer, through the one fatal path: the temporaries go with it, every
// earlier file stays, and the message names the file and the transition
// whose condition the cover was for, as that file numbers its states. Two
// latches step through the states 1, 2 and 3; only on the way from 2 to 3
// does z follow the parity of 21 inputs, whose cover needs 2^20 products,
// so that the first transition out of state 2 (transition 1) is the one.
// Reaching the limit takes some 10 s and a gigabyte per run, too much under
// the sanitizers.
struct product_limit_case {
  std::vector<std::string> args;
  std::vector<std::string> earlier;  // files there before the run
  std::string where;                 // the line between the two of the limit
};

void PrintTo(const product_limit_case& c, std::ostream* os)
{
  for (const std::string& a : c.args) *os << a << ' ';
}

class ProductLimit : public ::testing::TestWithParam<product_limit_case> {};

// The line of the limit's message that says what it counts, for a condition
// or an action.
std::string what_the_limit_counts(const std::string& what)
{
  return "(the limit counts the products of the disjoint cover that the written one is made "
         "from: one for each path to 1 of the " +
         what +
         "'s decision diagram, whose variables stand in the byte order of their names; a short "
         "written cover can still exceed it, and other names can change the count)\n";
}

TEST_P(ProductLimit, NamesTheFileAndTransitionAndLeavesNoPartialOutput)
{
  if (kUnderSanitizer) GTEST_SKIP() << "a million products are too slow under the sanitizers";
  const product_limit_case& c = GetParam();
  const int n = 21;
  std::string text = ".model limit\n.inputs";
  for (int k = 0; k < n; ++k) text += " i" + std::to_string(k);
  text += "\n.outputs z\n.latch one q1 0\n.latch q1 q2 0\n.names one\n1\n";
  std::string previous = "i0";
  for (int k = 1; k < n; ++k) {
    const std::string next = "p" + std::to_string(k);
    text += ".names " + previous + " i" + std::to_string(k) + " " + next + "\n10 1\n01 1\n";
    previous = next;
  }
  text += ".names q1 q2 " + previous + " z\n101 1\n.end\n";
  scratch_dir dir;
  std::ofstream(dir.path() / "t.blif") << text;
  for (const std::string& name : c.earlier) std::ofstream(dir.path() / name) << "earlier";
  std::vector<std::string> args = {"t"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  run_result r = run_trellex(dir, args);
  EXPECT_EQ(r.status, 1);
  const std::string limit = "ERREUR: number of products exceeds limit of 1000000\n";
  const std::size_t at = r.err.find(limit);
  ASSERT_NE(at, std::string::npos) << r.err;
  EXPECT_EQ(r.err.substr(at), limit + c.where + "\n" + what_the_limit_counts("condition") +
                                  "process aborted !\n");
  EXPECT_EQ(r.out.find(kGenerationDone), std::string::npos);
  std::vector<std::string> left = {"t.blif", "t.log"};
  left.insert(left.end(), c.earlier.begin(), c.earlier.end());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(dir.entries(), left);
  for (const std::string& name : c.earlier) EXPECT_EQ(read_file(dir.path() / name), "earlier");
}

// The .doc numbers the states as the exploration does (state 1 is the
// initial one) and its transitions from 0; the .vor names a state by its
// number less one (state1 is state 2) and lists the transitions in the same
// order. The first writer that needs the cover stops the run: with -doc,
// the .doc, written first (the .vor would take the covers it made); without
// it, the .vor, after an .oc whose whole text is thrown away.
INSTANTIATE_TEST_SUITE_P(
    Writers, ProductLimit,
    ::testing::Values(
        product_limit_case{
            {"-vormel", "-doc", "-oc"},
            {"t.doc", "t.vor"},
            "while writing t.doc: the condition of transition 1, from state 2 to state 3"},
        product_limit_case{
            {"-oc", "-vormel"},
            {"t.vor"},
            "while writing t.vor: the condition of transition 1, from state1 to state2"}));

// The limit is on the disjoint cover, whatever the cover written: z is the OR
// of 20 pairs of inputs, a cover of 20 products, but its decision diagram,
// with each pair side by side in the names' order, has 2^20 - 1 paths to 1.
// Its condition (transition 0, z at 1) is refused as its complement (2^20
// products of its own) would be, and the message says what was counted.
TEST(ProductLimitCount, CountsThePathsOfAShortCondition)
{
  if (kUnderSanitizer) GTEST_SKIP() << "a million products are too slow under the sanitizers";
  const int pairs = 20;
  std::string inputs, rows;
  for (int k = 0; k < 2 * pairs; ++k) inputs += (k < 10 ? " x0" : " x") + std::to_string(k);
  for (int k = 0; k < pairs; ++k) {
    std::string row(2 * pairs, '-');
    row[2 * k] = row[2 * k + 1] = '1';
    rows += row + " 1\n";
  }
  scratch_dir dir;
  std::ofstream(dir.path() / "m.blif")
      << ".model m\n.inputs" << inputs << "\n.outputs z\n.names" << inputs << " z\n"
      << rows << ".end\n";
  run_result r = run_trellex(dir, {"m", "-vormel"});
  EXPECT_EQ(r.status, 1);
  const std::string limit = "ERREUR: number of products exceeds limit of 1000000\n";
  const std::size_t at = r.err.find(limit);
  ASSERT_NE(at, std::string::npos) << r.err;
  EXPECT_EQ(r.err.substr(at), limit +
                                  "while writing m.vor: the condition of transition 0, from "
                                  "state0 to state0\n" +
                                  what_the_limit_counts("condition") + "process aborted !\n");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"m.blif", "m.log"}));
}

// ---- reachable states of whole circuits ---------------------------------------------

struct reach_case {
  const char* circuit;
  fs::path source;
  int states;       // reached states (state 0 not counted)
  int transitions;  // -1: not checked
};

void PrintTo(const reach_case& c, std::ostream* os)
{
  *os << c.circuit;
}

class ReachedStates : public ::testing::TestWithParam<reach_case> {};

// The counts of the .doc dump: "nombre d'etats" is one more than the number
// of reached states.
TEST_P(ReachedStates, DumpCountsMatch)
{
  const reach_case& c = GetParam();
  scratch_dir dir;
  dir.put(c.source, c.circuit);
  run_result r = run_trellex(dir, {c.circuit, "-doc"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string doc = read_file(dir.path() / (std::string(c.circuit) + ".doc"));
  EXPECT_NE(doc.find("nombre d'etats: " + std::to_string(c.states + 1) + " initial: 1 final: 0\n"),
            std::string::npos)
      << doc;
  if (c.transitions >= 0) {
    EXPECT_NE(doc.find("nombre de transitions: " + std::to_string(c.transitions) + "\n"),
              std::string::npos)
        << doc;
  }
  // The last progress line counts every state, none left to visit.
  EXPECT_NE(r.out.find("FINDING STATES: " + std::to_string(c.states) + "  REMAIN STATES: 1   \r" +
                       kExplorationDone),
            std::string::npos)
      << r.out;
}

INSTANTIATE_TEST_SUITE_P(Circuits, ReachedStates,
                         ::testing::Values(
                             // Counts checked against a plain simulation in explore_test.
                             reach_case{"traffic", kExamples / "traffic.blif", 3, -1},
                             reach_case{"counter", kExamples / "counter.blif", 4, -1},
                             reach_case{"parity", kExamples / "parity.blif", 2, 4},
                             reach_case{"s27", kCircuits / "s27.blif", 6, -1},
                             reach_case{"lion", kCircuits / "lion.blif", 4, -1},
                             reach_case{"dk15", kCircuits / "dk15.blif", 4, -1},
                             reach_case{"tav", kCircuits / "tav.blif", 4, -1},
                             reach_case{"train4", kCircuits / "train4.blif", 4, -1},
                             reach_case{"latch_input", kData / "latch_input.blif", 2, 4},
                             reach_case{"chain", kData / "chain.blif", 8, 16},
                             reach_case{"toggle_xor", kData / "toggle_xor.blif", 2, 4},
                             reach_case{"nolatch", kData / "nolatch.blif", 1, -1},
                             reach_case{"allconst", kData / "allconst.blif", 1, 1}),
                         [](const auto& info) { return std::string(info.param.circuit); });

}  // namespace
