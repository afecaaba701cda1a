// The one way the program ends: streams flushed, the caller's status kept.
#include "util/diagnostics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

TEST(Diagnostics, LinesGoToStandardErrorAsGiven)
{
  testing::internal::CaptureStderr();
  diag_write("in bddpp_manager::X: ");
  diag_line("ERROR 42");
  diag_stream() << "Warning" << ' ' << 7 << '\n';
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "in bddpp_manager::X: ERROR 42\nWarning 7\n");
}

TEST(DiagnosticsDeathTest, FatalEndsWithTheGivenStatusAfterItsMessage)
{
  EXPECT_EXIT(diag_fatal("FATAL ERROR too many products", 1), testing::ExitedWithCode(1),
              "^FATAL ERROR too many products\n$");
  EXPECT_EXIT(diag_fatal(2), testing::ExitedWithCode(2), "");
  EXPECT_EXIT(diag_fatal(0), testing::ExitedWithCode(0), "");
}

// Output still sitting in a buffer when the program ends must reach its file.
TEST(DiagnosticsDeathTest, FatalFlushesStandardOutput)
{
  const std::string path = testing::TempDir() + "diag_fatal_stdout.txt";
  std::remove(path.c_str());
  EXPECT_EXIT(
      {
        std::ofstream* file = new std::ofstream(path);  // never destroyed: exit skips it
        std::cout.rdbuf(file->rdbuf());
        std::cout << "progress 3/4";
        diag_fatal(1);
      },
      testing::ExitedWithCode(1), "");
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "progress 3/4");
  std::remove(path.c_str());
}

}  // namespace
