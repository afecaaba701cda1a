// The external viewer: started without a shell on exactly one argument, the
// file deleted once it has returned, and kept when it could not be started.
// Also what the paging window does when no display can be opened.
#include "forms/viewer_command.h"
#include "forms/viewer_window.h"

#include "forms/formspp.h"
#include "tests/forms/viewer_support.h"

#include <FL/Fl_Window.H>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

// A script that records its arguments and whether the file is there while it
// runs, keeps a copy of it, and ends with the given status.
std::string stub_viewer(const std::string& path, int status)
{
  const std::string text =
      "#!/bin/sh\n"
      "{ echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; [ -f \"$1\" ] && echo present; } > viewer_args.txt\n"
      "cp \"$1\" seen_by_viewer 2>/dev/null\n"
      "exit " +
      std::to_string(status) + "\n";
  EXPECT_TRUE(viewer_write_file(path, text));
  EXPECT_EQ(chmod(path.c_str(), 0755), 0);
  return path;
}

class ViewerCommand : public testing::Test {
 protected:
  void SetUp() override
  {
    dir = viewer_scratch_dir("command");
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(getcwd(previous, sizeof previous), previous);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // Blanks, quotes and "$" that a shell would read.
    odd_dir = dir + "/we\"ird $HOME 'dir;`true`";
    ASSERT_EQ(mkdir(odd_dir.c_str(), 0755), 0);
  }
  void TearDown() override
  {
    ASSERT_EQ(chdir(previous), 0);
    viewer_run_tool({"rm", "-rf", dir});
  }
  std::string dir, odd_dir;
  char previous[4096];
};

TEST_F(ViewerCommand, ViewerGetsTheFileAsItsOnlyArgumentThenTheFileGoes)
{
  for (int status : {0, 3}) {  // how the viewer ends does not matter
    const std::string viewer = stub_viewer(odd_dir + "/view er $1.sh", status);
    ASSERT_TRUE(viewer_write_file("tmp.pdf", "document"));
    EXPECT_TRUE(viewer_show_then_remove(viewer, "tmp.pdf"));
    EXPECT_EQ(viewer_read_file("viewer_args.txt"), "1\n[tmp.pdf]\npresent\n");
    EXPECT_EQ(viewer_read_file("seen_by_viewer"), "document");
    EXPECT_FALSE(viewer_exists("tmp.pdf"));
    std::remove("viewer_args.txt");
  }
}

TEST_F(ViewerCommand, ViewerThatCannotStartLeavesTheFile)
{
  const std::string not_executable = odd_dir + "/plain.txt";
  ASSERT_TRUE(viewer_write_file(not_executable, "not a program"));
  for (const std::string& program :
       {odd_dir + "/missing viewer", not_executable, std::string("")}) {
    ASSERT_TRUE(viewer_write_file("tmp.pdf", "document"));
    EXPECT_FALSE(viewer_show_then_remove(program, "tmp.pdf")) << program;
    EXPECT_EQ(viewer_read_file("tmp.pdf"), "document") << program;
  }
}

// The PostScript viewer is a program named ghostview, looked up in PATH.
TEST_F(ViewerCommand, PostScriptFileIsShownWithGhostviewThenDeleted)
{
  ASSERT_FALSE(formspp_display_available());
  stub_viewer(odd_dir + "/ghostview", 0);
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  ASSERT_EQ(setenv("PATH", (odd_dir + ":" + path).c_str(), 1), 0);
  ASSERT_TRUE(viewer_write_file("tmp.ps", "%!PS\n"));
  OFD_afficheur viewer(nullptr, 1);
  viewer.imprime_tmp_ps();
  ASSERT_EQ(setenv("PATH", path.c_str(), 1), 0);
  EXPECT_EQ(viewer_read_file("viewer_args.txt"), "1\n[tmp.ps]\npresent\n");
  EXPECT_FALSE(viewer_exists("tmp.ps"));
}

TEST_F(ViewerCommand, WithoutDisplayActivationOnlyTogglesTheParent)
{
  ASSERT_FALSE(formspp_display_available());
  Fl_Window parent(100, 100);
  parent.end();
  OFD_afficheur viewer(&parent, 0);
  const std::string lines[] = {"a", "b"};
  viewer.activation(lines, 2, "title", "");
  EXPECT_TRUE(parent.active());
  EXPECT_FALSE(viewer.form()->shown());
  EXPECT_FALSE(viewer_exists("tmp.pdf"));
  EXPECT_FALSE(viewer_exists("tmp.txt"));
}

}  // namespace
