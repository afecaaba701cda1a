// A file with CR LF line ends reads as its twin with LF line ends: the
// command gives the same status, the same messages (lines included) and the
// same files, wherever a line end matters: after a "\" continuation, on an
// empty line, a line of blanks or a comment line.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& p)
{
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct run_result {
  int status = -1;  // -1 when the command did not exit by itself
  std::string out, err;
  std::vector<std::string> files;  // the folder's entries after the run, sorted
};

// Runs "trellex t -oc -doc" on text as t.blif in a fresh folder, without a
// display, and keeps what it left there.
run_result run_on(const std::string& text, fs::path& folder)
{
  std::string pattern = ::testing::TempDir() + "trellex_crlf_XXXXXX";
  folder = mkdtemp(pattern.data());
  std::ofstream(folder / "t.blif", std::ios::binary) << text;
  const fs::path out = folder / ".out", err = folder / ".err";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(127);
    unsetenv("DISPLAY");
    std::string binary = TRELLEX_BINARY, base = "t", oc = "-oc", doc = "-doc";
    char* argv[] = {binary.data(), base.data(), oc.data(), doc.data(), nullptr};
    execv(binary.c_str(), argv);
    _exit(127);
  }
  int wstatus = 0;
  run_result r;
  if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus))
    r.status = WEXITSTATUS(wstatus);
  r.out = read_file(out);
  r.err = read_file(err);
  fs::remove(out);
  fs::remove(err);
  for (const auto& entry : fs::directory_iterator(folder))
    r.files.push_back(entry.path().filename());
  std::sort(r.files.begin(), r.files.end());
  return r;
}

std::string crlf_of(const std::string& lf)
{
  std::string crlf;
  for (char c : lf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

std::string without_carriage_returns(std::string text)
{
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// The carriage returns of a text that reach the .log: all but those that a
// comment takes, as it runs to the line feed.
long carriage_returns_left(const std::string& text)
{
  long count = 0;
  bool in_comment = false;
  for (char c : text) {
    if (c == '#') in_comment = true;
    if (c == '\n') in_comment = false;
    if (c == '\r' && !in_comment) ++count;
  }
  return count;
}

struct twin_case {
  const char* label;
  const char* lf;
  int lf_status;  // what the LF file gives, which the CR LF file must give too
  // When given, a line that the LF file's standard error holds (and so the
  // CR LF file's too), "t.blif:" and its line number first.
  const char* message = nullptr;
};

const twin_case kTwins[] = {
    // The continuation runs on over empty lines to the next line with text.
    {"names_continued_over_an_empty_line",
     ".model m\n.inputs a\n.outputs z\n.names a z\\\n\n1 1\n.end\n", 1},
    {"names_continued_over_empty_lines_with_more_names",
     ".model m\n.inputs a b\n.outputs z\n.names a \\\n\n\nb z\n11 1\n.end\n", 0},
    {"inputs_continued_over_an_empty_line",
     ".model m\n.inputs a \\\n\nb\n.outputs z\n.names a b z\n11 1\n.end\n", 0},
    {"outputs_continued_over_an_empty_line",
     ".model m\n.inputs a b\n.outputs \\\n\nz\n.names a b z\n11 1\n.end\n", 0},
    {"row_continued_over_an_empty_line",
     ".model m\n.inputs a b\n.outputs z\n.names a b z\n1\\\n\n1 1\n.end\n", 0},
    {"last_row_continued_over_an_empty_line_into_end",
     ".model m\n.inputs a\n.outputs z\n.names a z\n1 1\\\n\n.end\n", 1},
    {"latch_continued_over_an_empty_line",
     ".model m\n.inputs a\n.outputs q\n.latch a \\\n\nq 0\n.end\n", 0},
    {"blanks_and_comment_after_the_backslash",
     ".model m\n.inputs a \\  # more below\n\nb\n.outputs z\n.names a b z\n11 1\n.end\n", 0},
    // A line of blanks or a comment line after a continuation ends the line.
    {"names_continued_over_a_line_of_blanks",
     ".model m\n.inputs a\n.outputs z\n.names a z\\\n \t\n1 1\n.end\n", 0},
    {"names_continued_over_a_comment_line",
     ".model m\n.inputs a\n.outputs z\n.names a z\\\n# the row\n1 1\n.end\n", 0},
    {"inputs_continued_over_a_line_of_blanks",
     ".model m\n.inputs a \\\n  \nb\n.outputs z\n.names a b z\n11 1\n.end\n", 1,
     "t.blif:4: unexpected end of line (a line of blanks or of ignored characters ends a .inputs "
     "line)"},
    {"inputs_continued_over_a_comment_line",
     ".model m\n.inputs a \\\n# b\nb\n.outputs z\n.names a b z\n11 1\n.end\n", 1,
     "t.blif:4: unexpected end of line (a line of blanks or of ignored characters ends a .inputs "
     "line)"},
    {"outputs_continued_over_a_line_of_blanks",
     ".model m\n.inputs a b\n.outputs z \\\n \n.names a b z\n11 1\n.end\n", 0},
    {"row_continued_over_a_line_of_blanks",
     ".model m\n.inputs a b\n.outputs z\n.names a b z\n1\\\n\t\n1 1\n.end\n", 1},
    {"row_continued_over_a_comment_line",
     ".model m\n.inputs a b\n.outputs z\n.names a b z\n1\\\n#\n1 1\n.end\n", 1},
    {"latch_continued_over_a_line_of_blanks",
     ".model m\n.inputs a\n.outputs q\n.latch a \\\n  \nq 0\n.end\n", 1,
     "t.blif:6: unexpected end of line (a line of blanks or of ignored characters ends a .latch "
     "line)"},
    {"latch_continued_over_a_comment_line",
     ".model m\n.inputs a\n.outputs q\n.latch a q \\\n# value\n1\n.end\n", 1,
     "t.blif:6: unexpected end of line (a line of blanks or of ignored characters ends a .latch "
     "line)"},
    {"names_continued_over_a_line_of_blanks_before_its_names",
     ".model m\n.inputs a\n.outputs z\n.names \\\n \na z\n1 1\n.end\n", 1,
     "t.blif:5: unexpected end of line (a line of blanks or of ignored characters ends a .names "
     "line)"},
    // A line of blanks that ends a later line than the directive's, whose
    // own ended at its line end: the message is the one without it.
    {"name_after_the_inputs_continued_over_a_line_of_blanks",
     ".model m\n.inputs a\nb \\\n  \n.outputs z\n.names a b z\n11 1\n.end\n", 1,
     "t.blif:4: unexpected end of line (this line begins with no directive, so its words were "
     "read as more names of the .inputs line)"},
    {"stray_line_after_the_outputs_continued_over_a_line_of_blanks",
     ".model m\n.inputs a\n.outputs z\n%\\\n  \n.names a z\n1 1\n.end\n", 1,
     "t.blif:4: characters that start no token were ignored on this line (\"%\"): names are made "
     "of letters, digits, _ and @ only"},
    {"latch_output_and_value_continued_over_a_line_of_blanks",
     ".model m\n.inputs a\n.outputs q\n.latch a\nq 0 \\\n \n.end\n", 1,
     "t.blif:6: unexpected end of line (the .latch line ends on line 4, before its output and "
     "initial value)"},
    {"model_name_continued_over_a_comment_line", ".model\nm \\\n# name\n.inputs a\n.end\n", 1,
     "t.blif:3: unexpected end of line (the .model line ends on line 1, before its name)"},
    // Last in the file, where the line of blanks may end in a carriage
    // return alone.
    {"stray_line_after_the_end_continued_over_a_line_of_blanks",
     ".model m\n.inputs a\n.outputs z\n.names a z\n1 1\n.end\n%\\\n  \n", 1,
     "t.blif:7: characters that start no token were ignored on this line (\"%\"): names are made "
     "of letters, digits, _ and @ only"},
    // Empty .inputs and .outputs lists (refused), at a line end, before a
    // comment, and continued over a line of blanks (which ends the line) or
    // an empty line into the next directive (which then does not begin its
    // line).
    {"counter_without_inputs",
     ".model c\n.inputs\n.outputs q0 q1\n.latch n0 q0 0\n.latch n1 q1 0\n.names q0 n0\n0 1\n"
     ".names q0 q1 n1\n01 1\n10 1\n.end\n",
     1},
    {"no_outputs",
     ".model m\n.inputs a\n.outputs # none\n.latch n q 0\n.names a q n\n01 1\n10 1\n.end\n", 1},
    {"empty_inputs_continued_over_a_line_of_blanks",
     ".model c\n.inputs \\\n \n.outputs q\n.latch n q 0\n.names q n\n0 1\n.end\n", 1},
    {"empty_inputs_continued_over_an_empty_line_into_outputs",
     ".model c\n.inputs \\\n\n.outputs q\n.latch n q 0\n.names q n\n0 1\n.end\n", 1},
    // A directive is a whole word.
    {"inputs_glued_to_a_name", ".model m\n.inputsa b\n.outputs z\n.names a b z\n11 1\n.end\n", 1},
    {"outputs_glued_to_a_name", ".model m\n.inputs a\n.outputsz\n.names a z\n1 1\n.end\n", 1},
    {"names_glued_to_a_name", ".model m\n.inputs a b\n.outputs z\n.namesa b z\n11 1\n.end\n", 1},
    // Empty lines, lines of blanks and comment lines with no continuation.
    {"empty_blank_and_comment_lines_everywhere",
     "\n.model m\n\n.inputs a b\n  \n.outputs z q\n# c\n.latch z q 1\n\n.names a b z\n"
     "# rows\n1- 1\n\n-1 1\n.end\n\n",
     0},
};

class CrlfTwin : public ::testing::TestWithParam<twin_case> {};

// Runs the LF text and its carriage-return twin, and compares what they give.
void expect_twins(const std::string& lf_text, const std::string& cr_text, int lf_status,
                  const char* message = nullptr)
{
  fs::path lf_dir, crlf_dir;
  const run_result lf = run_on(lf_text, lf_dir);
  const run_result crlf = run_on(cr_text, crlf_dir);
  EXPECT_EQ(lf.status, lf_status) << lf.err;
  if (message != nullptr) {
    EXPECT_NE(lf.err.find(std::string(message) + "\n"), std::string::npos) << lf.err;
  }
  EXPECT_EQ(crlf.status, lf.status) << crlf.err;
  EXPECT_EQ(crlf.err, lf.err);
  EXPECT_EQ(crlf.out, lf.out);
  EXPECT_EQ(crlf.files, lf.files);
  for (const char* name : {"t.oc", "t.doc"})
    EXPECT_EQ(read_file(crlf_dir / name), read_file(lf_dir / name)) << name;
  // The .log keeps the carriage returns that no comment took (of the whole
  // file once it was read to its end).
  const std::string log = read_file(crlf_dir / "t.log");
  EXPECT_EQ(without_carriage_returns(log), read_file(lf_dir / "t.log"));
  if (lf_status == 0) {
    EXPECT_EQ(std::count(log.begin(), log.end(), '\r'), carriage_returns_left(cr_text));
  }
  fs::remove_all(lf_dir);
  fs::remove_all(crlf_dir);
}

TEST_P(CrlfTwin, ReadsAsItsLfTwin)
{
  const twin_case& c = GetParam();
  expect_twins(c.lf, crlf_of(c.lf), c.lf_status, c.message);
}

// Without its last line feed ("sed 's/$/\r/'" on a file that has none), the
// last line's carriage return comes right before the end of the file, where
// it ends the line all the same: the text reads as its LF twin.
TEST_P(CrlfTwin, CarriageReturnBeforeTheEndOfTheFileEndsTheLine)
{
  const twin_case& c = GetParam();
  std::string lines = c.lf;
  while (!lines.empty() && lines.back() == '\n') lines.pop_back();
  expect_twins(lines + "\n", crlf_of(lines) + "\r", c.lf_status, c.message);
}

TEST(CrlfTwinAtTheEnd, CarriageReturnsRightBeforeTheEnd)
{
  const std::string body = ".model m\n.inputs a\n.outputs q\n.latch a q 0\n";
  // A last line of blanks, an empty last line, a cover row with no .end
  // (refused, on the same line), a comment that takes the carriage return.
  expect_twins(body + ".end\n  \n", crlf_of(body + ".end\n  ") + "\r", 0);
  expect_twins(body + ".end\n\n", crlf_of(body + ".end\n") + "\r", 0);
  expect_twins(body + ".names a z\n1 1\n", crlf_of(body + ".names a z\n1 1") + "\r", 1);
  expect_twins(body + ".end # done\n", crlf_of(body + ".end # done") + "\r", 0);
  // An empty last line that ends in a carriage return alone, after LF or CR
  // LF line ends: one more line end of the run before it, as in the LF twin,
  // so the lines of the messages and what a backslash joins stay the same.
  const std::string row = body + ".names a z\n1 1\n";
  expect_twins(row + "\n", row + "\r", 1, "t.blif:6: unexpected end of the file");
  expect_twins(row + "\n", crlf_of(row) + "\r", 1, "t.blif:6: unexpected end of the file");
  const std::string continued = body + ".names a z\n1 1\\\n";
  expect_twins(continued + "\n", continued + "\r", 1, "t.blif:6: unexpected end of the file");
  // Two carriage returns: the first is no line end's, so it starts no token.
  fs::path dir;
  const run_result two = run_on(body + ".end\r\r", dir);
  EXPECT_EQ(two.status, 1);
  EXPECT_NE(two.err.find("t.blif:5: 1 character that starts no token, on this line (\"\\x0d\")"),
            std::string::npos)
      << two.err;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Texts, CrlfTwin, ::testing::ValuesIn(kTwins),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
