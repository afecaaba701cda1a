// The one way the program ends: streams flushed, the caller's status kept.
#include "util/diagnostics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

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

// A context's text from its data: "" for 0, and a count of the calls.
int described = 0;
std::string count_text(const void* data)
{
  ++described;
  const int n = *static_cast<const int*>(data);
  return n == 0 ? "" : "part " + std::to_string(n);
}

// Contexts nest by scope, their texts are read only when the line is asked
// for (from the data as it is then), and empty texts add no separator.
TEST(DiagnosticsContext, LineJoinsTheContextsInForceOutermostFirst)
{
  described = 0;
  EXPECT_EQ(diag_context_line(), "");
  int outer_n = 1, middle_n = 0, inner_n = 3;
  {
    const diag_context outer(count_text, &outer_n);
    EXPECT_EQ(diag_context_line(), "part 1");
    {
      const diag_context middle(count_text, &middle_n);
      const diag_context inner(count_text, &inner_n);
      inner_n = 4;
      outer_n = 2;
      EXPECT_EQ(described, 1);
      EXPECT_EQ(diag_context_line(), "part 2: part 4");
      EXPECT_EQ(described, 4);
    }
    EXPECT_EQ(diag_context_line(), "part 2");
  }
  EXPECT_EQ(diag_context_line(), "");
}

// Each thread has its own contexts.
TEST(DiagnosticsContext, AnotherThreadSeesNone)
{
  int n = 5;
  const diag_context here(count_text, &n);
  std::string there = "unset";
  std::thread([&there] { there = diag_context_line(); }).join();
  EXPECT_EQ(there, "");
  EXPECT_EQ(diag_context_line(), "part 5");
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
