// File names, the working directory and relative directory paths.
#include "util/Stringpp.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(StringppFileNames, LastExtensionRemoved)
{
  // The text from the last '.' onward is removed only when no '/' follows it. So "dir.d/model"
  // stays as it is, and ".profile" becomes empty.
  struct {
    const char* name;
    const char* want;
  } cases[] = {
      {"model.blif", "model"},
      {"dir/model.blif", "dir/model"},
      {"archive.tar.gz", "archive.tar"},
      {"dir.d/model", "dir.d/model"},  // the dot is in a directory
      {"dir.d/model.c", "dir.d/model"},
      {"model.", "model"},
      {".profile", ""},
      {"a/.profile", "a/"},
      {"a..b", "a..b"},
      {"x.\\y", "x.\\y"},
      {"..", "."},
      {".", ""},
      {"", ""},
      {"dir/", "dir/"},
      {"a.b\\c", "a"},  // a backslash separates nothing
      {"dir\\x.c", "dir\\x"},
  };
  for (const auto& c : cases) EXPECT_EQ(supress_filename_extension(c.name), c.want) << c.name;
}

TEST(StringppRelativePath, PathWrittenFromTheBase)
{
  // Shared leading components are dropped. Then each remaining base component becomes "..",
  // followed by the rest of the path, and equal paths give ".". Two relative paths with nothing
  // shared return the path itself, whereas "/x" from "/y" shares the root and gives "../x".
  struct {
    const char* path;
    const char* base;
    const char* want;
  } cases[] = {
      {"/u/v", "/u/v", "."},
      {"/u/v/w", "/u", "v/w"},
      {"/u", "/u/v/w", "../.."},
      {"/u/x", "/u/v/w", "../../x"},
      {"D:/p/q", "D:/p/r", "../q"},
      {"/u/v", "/u/v/w", ".."},
      {"a/b", "c", "a/b"},
      {"a/b", "c/d", "a/b"},  // nothing shared: the path itself
      {"a/b", "a/c", "../b"},
      {"/u/x", "/u/v/", "../../x"},  // a final '/' of the base is one more component
      {"/u/v", "/u/v/", "."},        // the same directory, in both orders
      {"/u/v/", "/u/v", "."},
      {"u", "u/", "."},
      {"/x", "/y", "../x"},
  };
  for (const auto& c : cases) {
    CaptureStderr();
    std::string got = relative_directory_path(c.path, c.base);
    GetCapturedStderr();
    EXPECT_EQ(got, c.want) << c.path << " from " << c.base;
  }
}

TEST(StringppRelativePath, TraceLines)
{
  // The first trace line joins both arguments with '|'. An intermediate line with the two
  // remainders appears only when the paths differ, and the answer follows "-->".
  struct {
    const char* path;
    const char* base;
    const char* trace;
  } cases[] = {
      {"/u/v", "/u/v", "demarrage /u/v|/u/v\n--> .\n"},
      {"/u/x", "/u/v/w", "demarrage /u/x|/u/v/w\nintermediaire: x|v/w\n--> ../../x\n"},
      {"/u", "/u/v", "demarrage /u|/u/v\nintermediaire: |v\n--> ..\n"},
      {"/u/v/", "/u/v", "demarrage /u/v/|/u/v\nintermediaire: |\n--> .\n"},
  };
  for (const auto& c : cases) {
    CaptureStderr();
    relative_directory_path(c.path, c.base);
    EXPECT_EQ(GetCapturedStderr(), c.trace) << c.path << " from " << c.base;
  }
}

// Runs in a fresh temporary directory and comes back to the first one.
class StringppWorkingDirectory : public testing::Test {
 protected:
  void SetUp() override
  {
    // getcwd with a null buffer allocates the string, which must go back through free.
    char* old = getcwd(nullptr, 0);
    ASSERT_NE(old, nullptr);
    home_ = old;
    std::free(old);
    // An unset or empty TMPDIR falls back to /tmp.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/paths_XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    char resolved[PATH_MAX];
    // The path is resolved through realpath so that expected strings built on top_ match what the
    // working directory reports even when the temporary root is a symbolic link.
    ASSERT_NE(realpath(buf.data(), resolved), nullptr);
    top_ = resolved;
    ASSERT_EQ(chdir(top_.c_str()), 0);
  }
  void TearDown() override
  {
    // The test returns to the first directory before removing the tree, since the current working
    // directory lies inside it. Removal errors are ignored.
    ASSERT_EQ(chdir(home_.c_str()), 0);
    std::error_code ignored;
    std::filesystem::remove_all(top_, ignored);
  }
  // Makes dir below the working directory and enters it.
  void enter(const std::string& dir)
  {
    // A failed mkdir or chdir stops the test, so the expected path never drifts from the real one.
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0) << dir;
    ASSERT_EQ(chdir(dir.c_str()), 0) << dir;
  }
  std::string home_, top_;
};

TEST_F(StringppWorkingDirectory, CurrentDirectoryLongerThan1024Characters)
{
  std::string expected = top_;
  const std::string component(100, 'd');
  // Twelve components of 101 characters each add 1212 characters to top_, well past 1024.
  for (int i = 0; i < 12; ++i) {
    enter(component);
    expected += "/" + component;
  }
  ASSERT_GT(expected.size(), 1024u);
  EXPECT_EQ(my_current_directory(), expected);
}

TEST_F(StringppWorkingDirectory, BackslashesOfTheDirectoryWrittenAsSlashes)
{
  // "a\\b" is a single directory name on POSIX, yet the expected result shows it as two
  // components.
  enter("a\\b");
  EXPECT_EQ(my_current_directory(), top_ + "/a/b");
}

TEST_F(StringppWorkingDirectory, UnreadableDirectoryGivesTheEmptyString)
{
  enter("gone");
  // Once the working directory is removed, getcwd cannot answer and the function returns the empty
  // string.
  ASSERT_EQ(rmdir((top_ + "/gone").c_str()), 0);
  EXPECT_EQ(my_current_directory(), "");
}

TEST_F(StringppWorkingDirectory, EmptyBaseMeansTheWorkingDirectory)
{
  enter("here");
  const std::string here = top_ + "/here";
  struct {
    std::string path;
    std::string want;
  } cases[] = {
      {here + "/sub/x", "sub/x"},
      {top_ + "/other", "../other"},
      {here, "."},
  };
  for (const auto& c : cases) {
    CaptureStderr();
    std::string got = relative_directory_path(c.path, "");
    std::string trace = GetCapturedStderr();
    EXPECT_EQ(got, c.want) << c.path;
    // With an empty base, the first trace line shows the working directory in the base's place.
    EXPECT_EQ(trace.substr(0, trace.find('\n')), "demarrage " + c.path + "|" + here);
  }
}

}  // namespace
