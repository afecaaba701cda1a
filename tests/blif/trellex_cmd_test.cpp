// The trellex command end to end: every command-line form with its exit
// status, its texts and the files it leaves, and whole runs on small
// circuits. Each case runs the built binary in a fresh folder without a
// display, so the message texts come on standard error.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct run_result {
  int status = -1;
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

// Runs the command in dir with DISPLAY removed from the environment, its
// address space limited to the given number of bytes when not 0.
run_result run_trellex(const scratch_dir& dir, const std::vector<std::string>& args,
                       rlim_t address_space = 0)
{
  const fs::path out_file = fs::temp_directory_path() / ("trellex_out_" + std::to_string(getpid()));
  const fs::path err_file = fs::temp_directory_path() / ("trellex_err_" + std::to_string(getpid()));
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0) _exit(127);
    dup2(out, 1);
    dup2(err, 2);
    unsetenv("DISPLAY");
    if (address_space != 0) {
      const struct rlimit limit = {address_space, address_space};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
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
  run_result r;
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  r.out = read_file(out_file);
  r.err = read_file(err_file);
  fs::remove(out_file);
  fs::remove(err_file);
  return r;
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
  EXPECT_EQ(r.err, "file " + c.base + ".blif not found\n");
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
                      missing_case{"ExtensionGivenTwice", "parity.blif", "parity.blif.log"},
                      // A first argument that is neither -h nor -v is a base name.
                      missing_case{"OptionAsBaseName", "-doc", "-doc.log"}),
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

TEST(TrellexCommand, LogHoldsWhatTheScannerEchoes)
{
  scratch_dir dir;
  dir.put(kData / "echo.blif", "echo");
  run_result r = run_trellex(dir, {"echo"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir.path() / "echo.log"), "%=");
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
  // A folder in the way of the .oc file.
  fs::create_directory(dir.path() / "parity.oc");
  run_result r = run_trellex(dir, {"parity", "-doc", "-oc", "-vormel"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ERROR: cannot open output file parity.oc: Is a directory\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "") << "no exploration runs";
  // The files opened before the failure are taken back.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"parity.blif", "parity.log", "parity.oc"}));
  EXPECT_TRUE(fs::is_directory(dir.path() / "parity.oc"));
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
// exploration ran, and every file left behind.
struct bad_input_case {
  const char* label;
  std::function<void(const fs::path&)> setup;  // makes t.blif (or what stands for it)
  std::vector<std::string> args;
  int status;
  std::vector<std::string> first_err_lines;
  bool explored;
  std::vector<std::string> files;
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
  run_result r = run_trellex(dir, c.args);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(lines_of(r.err, c.first_err_lines.size()), c.first_err_lines) << r.err;
  EXPECT_EQ(r.out.find(kExplorationDone) != std::string::npos, c.explored) << r.out;
  EXPECT_EQ(dir.entries(), c.files);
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
        // Characters that start no token: still copied to the .log, and said.
        bad_input_case{
            "DigitInARow",
            blif_text(".model m\n.inputs a\n.outputs z\n.names a z\n21 1\n.end\n"),
            {"t"},
            0,
            {kPreparsed, kParsed,
             "t.blif:5: warning: 1 character that starts no token was ignored, the first "
             "on this line (\"2\"); the .log holds them all"},
            true,
            {"t.blif", "t.log"}},
        bad_input_case{
            "CommaInARow",
            blif_text(".model m\n.inputs a b\n.outputs z\n.names a b z\n1,0 1\n.end\n"),
            {"t"},
            0,
            {kPreparsed, kParsed,
             "t.blif:5: warning: 1 character that starts no token was ignored, the first "
             "on this line (\",\"); the .log holds them all"},
            true,
            {"t.blif", "t.log"}},
        bad_input_case{
            "QuoteInAName",
            blif_text(".model m\n.inputs x x'\n.outputs z\n.names x' z\n1 1\n.end\n"),
            {"t"},
            0,
            {kPreparsed, kParsed,
             "t.blif:2: warning: 2 characters that start no token were ignored, the first "
             "on this line (\"'\"); the .log holds them all"},
            true,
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
            {"t.blif", "t.log", "t.vor"}}),
    [](const auto& info) { return std::string(info.param.label); });

// The logic that the warnings above are about is what was read: checked on
// the .doc of the same inputs, against circuits written out without them.
TEST(TrellexCommand, IgnoredCharactersLeaveTheLogicThatTheWarningDescribes)
{
  struct pair {
    const char* with_stray;
    const char* written_out;
  };
  for (pair p : {pair{".model m\n.inputs a\n.outputs z\n.names a z\n21 1\n.end\n",
                      ".model m\n.inputs a\n.outputs z\n.names a z\n1 1\n.end\n"},
                 pair{".model m\n.inputs a b\n.outputs z\n.names a b z\n1,0 1\n.end\n",
                      ".model m\n.inputs a b\n.outputs z\n.names a b z\n10 1\n.end\n"}}) {
    scratch_dir stray, clean;
    std::ofstream(stray.path() / "t.blif") << p.with_stray;
    std::ofstream(clean.path() / "t.blif") << p.written_out;
    ASSERT_EQ(run_trellex(stray, {"t", "-doc"}).status, 0);
    ASSERT_EQ(run_trellex(clean, {"t", "-doc"}).status, 0);
    EXPECT_EQ(read_file(stray.path() / "t.doc"), read_file(clean.path() / "t.doc")) << p.with_stray;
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

// The sanitizers reserve far more address space than any small limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderSanitizer = true;
#else
constexpr bool kUnderSanitizer = false;
#endif
#else
constexpr bool kUnderSanitizer = false;
#endif

TEST(TrellexCommand, OutOfMemoryIsOneLineWithTheStatesFound)
{
  if (kUnderSanitizer) GTEST_SKIP() << "an address-space limit is meaningless under the sanitizers";
  // A 16-bit counter: 65,536 states, far more than 64 MiB can hold here. The
  // stray ";" goes to the .log, which must still be written out.
  const int bits = 16;
  scratch_dir dir;
  {
    std::ofstream out(dir.path() / "big.blif");
    out << ".model counter ;\n.inputs en\n.outputs wrap\n";
    for (int i = 0; i < bits; ++i) out << ".latch n" << i << " c" << i << " 0\n";
    out << ".names en t0\n1 1\n";
    for (int i = 0; i < bits; ++i) {
      out << ".names t" << i << " c" << i << " t" << i + 1 << "\n11 1\n";
      out << ".names t" << i << " c" << i << " n" << i << "\n10 1\n01 1\n";
    }
    out << ".names t" << bits << " wrap\n1 1\n.end\n";
  }
  run_result r = run_trellex(dir, {"big", "-oc", "-doc"}, rlim_t(64) << 20);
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
  EXPECT_EQ(read_file(dir.path() / "big.log"), ";");
  // No partial output file is left to pass for a result.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"big.blif", "big.log"}));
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
