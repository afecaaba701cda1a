// Outputs that are whole or absent: the temporary beside the final name, the
// rename, the reason of a refused write, and the temporaries taken away by an
// exit or a signal.
#include "blif/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/blif/blif_scratch.h"
#include "tests/blif/immutable_mark.h"
#include "util/diagnostics.h"

namespace fs = std::filesystem;

namespace {

class OutputFile : public ::testing::Test {
 protected:
  void SetUp() override
  {
    dir = scratch_path("output_file_test");
    fs::remove_all(dir);
    fs::create_directory(dir);
    input = dir + "/t.blif";
    std::ofstream(input) << ".model m\n.end\n";
  }
  void TearDown() override { fs::remove_all(dir); }

  std::vector<std::string> entries() const
  {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir;
  std::string input;
};

TEST_F(OutputFile, FinalNameChangesOnlyWhenPublished)
{
  std::ofstream(dir + "/t.oc") << "earlier";
  output_file oc(dir + "/t.oc");
  std::string reason;
  ASSERT_TRUE(oc.open(input, reason)) << reason;
  EXPECT_EQ(fs::path(oc.temporary_name()).parent_path(), fs::path(dir));
  oc.stream() << "new text" << std::endl;
  ASSERT_TRUE(oc.close(reason)) << reason;
  EXPECT_EQ(read_file(dir + "/t.oc"), "earlier");
  EXPECT_EQ(read_file(oc.temporary_name()), "new text\n");
  const std::string temporary = oc.temporary_name();
  ASSERT_TRUE(oc.publish(reason)) << reason;
  EXPECT_EQ(read_file(dir + "/t.oc"), "new text\n");
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_EQ(entries(), (std::vector<std::string>{"t.blif", "t.oc"}));
}

TEST_F(OutputFile, DiscardLeavesTheEarlierFile)
{
  std::ofstream(dir + "/t.doc") << "earlier";
  {
    output_file doc(dir + "/t.doc");
    std::string reason;
    ASSERT_TRUE(doc.open(input, reason)) << reason;
    doc.stream() << std::string(3 << 20, 'x');  // past the buffer: on disk already
    // destroyed unpublished
  }
  EXPECT_EQ(read_file(dir + "/t.doc"), "earlier");
  EXPECT_EQ(entries(), (std::vector<std::string>{"t.blif", "t.doc"}));
}

TEST_F(OutputFile, PublishReplacesALinkAndLeavesWhatItPointsTo)
{
  std::ofstream(dir + "/other") << "keep";
  fs::create_symlink("other", dir + "/t.vor");
  output_file vor(dir + "/t.vor");
  std::string reason;
  ASSERT_TRUE(vor.open(input, reason)) << reason;
  vor.stream() << "result";
  ASSERT_TRUE(vor.close(reason) && vor.publish(reason)) << reason;
  EXPECT_FALSE(fs::is_symlink(dir + "/t.vor"));
  EXPECT_EQ(read_file(dir + "/t.vor"), "result");
  EXPECT_EQ(read_file(dir + "/other"), "keep");
}

TEST_F(OutputFile, OpenRefusesAFolderAndTheInputItself)
{
  fs::create_directory(dir + "/t.oc");
  fs::create_symlink("t.blif", dir + "/t.doc");
  fs::create_hard_link(input, dir + "/t.vor");
  struct refusal {
    const char* name;
    std::string reason;
  };
  for (const refusal& r :
       {refusal{"t.oc", "Is a directory"}, refusal{"t.doc", "it is the input file " + input},
        refusal{"t.vor", "it is the input file " + input}}) {
    output_file o(dir + "/" + r.name);
    std::string reason;
    EXPECT_FALSE(o.open(input, reason)) << r.name;
    EXPECT_EQ(reason, r.reason) << r.name;
  }
  EXPECT_EQ(read_file(input), ".model m\n.end\n");
  EXPECT_EQ(entries(), (std::vector<std::string>{"t.blif", "t.doc", "t.oc", "t.vor"}));
}

// The outputs of a run: the first that cannot be opened stops the others,
// and discarding takes every temporary away; when all are written, every
// final name gets its text.
TEST_F(OutputFile, OutputsOfARunAreOpenedAndRenamedInOrder)
{
  std::ofstream(dir + "/t.doc") << "earlier";
  fs::create_directory(dir + "/t.oc");
  {
    output_files outputs;
    outputs.add(dir + "/t.doc");
    output_file& oc = outputs.add(dir + "/t.oc");
    outputs.add(dir + "/t.vor");
    std::string reason;
    EXPECT_EQ(outputs.open(input, reason), &oc);
    EXPECT_EQ(reason, "Is a directory");
    EXPECT_EQ(entries().size(), 4u);  // the temporary of t.doc, no other
    outputs.discard();
    EXPECT_EQ(entries(), (std::vector<std::string>{"t.blif", "t.doc", "t.oc"}));
  }
  EXPECT_EQ(read_file(dir + "/t.doc"), "earlier");

  fs::remove(dir + "/t.oc");
  output_files outputs;
  std::vector<output_file*> files = {&outputs.add(dir + "/t.doc"), &outputs.add(dir + "/t.oc")};
  std::string reason;
  ASSERT_EQ(outputs.open(input, reason), nullptr) << reason;
  for (output_file* f : files) {
    f->stream() << f->name();
    ASSERT_TRUE(f->close(reason)) << reason;
  }
  ASSERT_EQ(outputs.publish(reason), nullptr) << reason;
  outputs.discard();  // the published files stay
  EXPECT_EQ(entries(), (std::vector<std::string>{"t.blif", "t.doc", "t.oc"}));
  for (output_file* f : files) EXPECT_EQ(read_file(f->name()), f->name());
}

TEST_F(OutputFile, LeftoverTemporaryIsReplacedButNotOneInUse)
{
  output_file first(dir + "/t.oc");
  std::string reason;
  ASSERT_TRUE(first.open(input, reason)) << reason;
  // A second output of the same name in this process would take the first
  // one's temporary: refused.
  output_file second(dir + "/t.oc");
  EXPECT_FALSE(second.open(input, reason));
  EXPECT_EQ(reason, "File exists");
  first.stream() << "first";
  ASSERT_TRUE(first.close(reason)) << reason;
  EXPECT_EQ(read_file(first.temporary_name()), "first");
  // Once it is gone, a file of that name is a leftover of an ended process.
  const std::string leftover = first.temporary_name();
  first.discard();
  std::ofstream(leftover) << "leftover";
  ASSERT_TRUE(second.open(input, reason)) << reason;
  second.stream() << "second";
  ASSERT_TRUE(second.close(reason) && second.publish(reason)) << reason;
  EXPECT_EQ(read_file(dir + "/t.oc"), "second");
  EXPECT_EQ(entries(), (std::vector<std::string>{"t.blif", "t.oc"}));
}

// A name that fits has a temporary that fits: near the length limit of one
// name, the temporaries of a run's outputs stay in the folder, stay
// distinct, and their final names come out whole.
TEST_F(OutputFile, LongNamesHaveTemporariesThatFit)
{
  for (std::size_t base_length : {200u, 245u, 251u}) {
    const std::string base = dir + "/" + std::string(base_length, 'b');
    output_files outputs;
    std::vector<output_file*> files;
    for (const char* ext : {".doc", ".oc", ".vor"}) files.push_back(&outputs.add(base + ext));
    std::string reason;
    ASSERT_EQ(outputs.open(input, reason), nullptr) << base_length << ": " << reason;
    std::vector<std::string> temporaries;
    for (output_file* f : files) {
      const fs::path temporary = f->temporary_name();
      EXPECT_EQ(temporary.parent_path(), fs::path(dir)) << base_length;
      EXPECT_LE(temporary.filename().string().size(), std::size_t(NAME_MAX)) << temporary;
      temporaries.push_back(temporary);
      f->stream() << f->name();
      ASSERT_TRUE(f->close(reason)) << reason;
    }
    // the usual form wherever it fits
    if (base_length == 200) {
      EXPECT_EQ(temporaries[0], base + ".doc." + std::to_string(getpid()) + ".tmp");
    }
    std::sort(temporaries.begin(), temporaries.end());
    EXPECT_EQ(std::unique(temporaries.begin(), temporaries.end()), temporaries.end())
        << base_length;
    ASSERT_EQ(outputs.publish(reason), nullptr) << reason;
    for (output_file* f : files) EXPECT_EQ(read_file(f->name()), f->name());
    EXPECT_EQ(entries().size(), 4u) << base_length;
    for (output_file* f : files) fs::remove(f->name());
  }
}

// The .log: it replaces a link at once, instead of writing through it, and
// stays, as far as it is written, whatever follows.
TEST_F(OutputFile, OpenInPlaceReplacesALinkAndStays)
{
  std::ofstream(dir + "/other") << "keep";
  fs::create_symlink("other", dir + "/t.log");
  {
    output_file log(dir + "/t.log");
    std::string reason;
    ASSERT_TRUE(log.open_in_place(input, reason)) << reason;
    EXPECT_FALSE(fs::is_symlink(dir + "/t.log"));
    EXPECT_EQ(read_file(dir + "/t.log"), "");
    log.stream() << "echo";
    ASSERT_TRUE(log.close(reason)) << reason;
    log.discard();
  }
  EXPECT_EQ(read_file(dir + "/t.log"), "echo");
  EXPECT_EQ(read_file(dir + "/other"), "keep");
  EXPECT_EQ(entries(), (std::vector<std::string>{"other", "t.blif", "t.log"}));
  // nor is the input taken for its .log
  fs::remove(dir + "/t.log");
  fs::create_symlink("t.blif", dir + "/t.log");
  output_file log(dir + "/t.log");
  std::string reason;
  EXPECT_FALSE(log.open_in_place(input, reason));
  EXPECT_EQ(reason, "it is the input file " + input);
  EXPECT_EQ(read_file(input), ".model m\n.end\n");
}

// An earlier file that cannot be replaced (the immutable mark refuses root
// too): it is refused when the outputs are opened and, when it becomes so
// during the run, before the first rename, so that none of the set is
// published.
TEST_F(OutputFile, UnreplaceableEarlierFileStopsTheWholeSet)
{
  std::ofstream(dir + "/t.doc") << "earlier doc";
  std::ofstream(dir + "/t.oc") << "earlier oc";
  output_files outputs;
  std::vector<output_file*> files = {&outputs.add(dir + "/t.doc"), &outputs.add(dir + "/t.oc")};
  std::string reason;
  ASSERT_EQ(outputs.open(input, reason), nullptr) << reason;
  for (output_file* f : files) {
    f->stream() << "new";
    ASSERT_TRUE(f->close(reason)) << reason;
  }
  immutable_mark mark(dir + "/t.oc");
  if (!mark.set()) GTEST_SKIP() << "this process cannot mark a file immutable here";
  EXPECT_EQ(outputs.publish(reason), files[1]);
  EXPECT_EQ(reason, "Operation not permitted");
  outputs.discard();
  EXPECT_EQ(read_file(dir + "/t.doc"), "earlier doc");
  EXPECT_EQ(read_file(dir + "/t.oc"), "earlier oc");
  EXPECT_EQ(entries(), (std::vector<std::string>{"t.blif", "t.doc", "t.oc"}));

  output_file again(dir + "/t.oc");
  EXPECT_FALSE(again.open(input, reason));
  EXPECT_EQ(reason, "Operation not permitted");
  EXPECT_EQ(entries(), (std::vector<std::string>{"t.blif", "t.doc", "t.oc"}));
}

TEST_F(OutputFile, FolderThatCannotBeWrittenGivesTheSystemsReason)
{
  output_file o(dir + "/no_such_folder/t.oc");
  std::string reason;
  EXPECT_FALSE(o.open(input, reason));
  EXPECT_EQ(reason, "No such file or directory");
}

// /dev/full refuses every write with ENOSPC.
TEST(FdOutputBuffer, RefusedWriteIsThrownWithItsReason)
{
  const int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  {
    fd_output_buffer buffer(fd, 64);
    std::ostream os(&buffer);
    os.exceptions(std::ios::badbit);
    os << std::string(10, 'a') << std::endl;  // buffered: nothing refused yet
    EXPECT_EQ(buffer.error(), 0);
    try {
      os << std::string(100, 'b');
      ADD_FAILURE() << "a write past the buffer must reach the device and fail";
    } catch (const output_write_error& e) {
      EXPECT_EQ(e.error, ENOSPC);
      EXPECT_STREQ(e.what(), "No space left on device");
    }
    EXPECT_EQ(buffer.error(), ENOSPC);
    EXPECT_FALSE(buffer.flush_out());
  }
  {
    // Without badbit in the stream's exceptions the stream only fails, and
    // the buffer keeps the reason for whoever closes it.
    fd_output_buffer buffer(fd, 64);
    std::ostream os(&buffer);
    os << "short";
    EXPECT_TRUE(os.good());
    EXPECT_FALSE(buffer.flush_out());
    EXPECT_EQ(buffer.error(), ENOSPC);
  }
  close(fd);
}

TEST(FdOutputBuffer, TextArrivesWholeAndInOrder)
{
  const std::string path = scratch_path("fd_output_buffer.txt");
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  std::string expected;
  {
    fd_output_buffer buffer(fd, 16);
    std::ostream os(&buffer);
    // Pieces shorter than, as long as and longer than the buffer.
    for (std::size_t n : {3u, 16u, 40u, 1u, 15u}) {
      const std::string piece(n, static_cast<char>('a' + n % 26));
      os << piece;
      expected += piece;
      os.put('\n');
      expected += '\n';
    }
    EXPECT_TRUE(buffer.flush_out());
  }
  close(fd);
  EXPECT_EQ(read_file(path), expected);
  std::remove(path.c_str());
}

// The ways a process ends after opening its outputs: each leaves no
// temporary and the earlier file as it was.
TEST_F(OutputFile, ExitOrSignalTakesTheTemporaryAway)
{
  std::ofstream(dir + "/t.oc") << "earlier";
  auto open_and_end = [this](auto&& end) {
    output_files_guard();
    output_file oc(dir + "/t.oc");
    std::string reason;
    if (!oc.open(input, reason)) std::exit(3);
    oc.stream() << std::string(2 << 20, 'x');
    end();
  };
  EXPECT_EXIT(open_and_end([] { diag_fatal("process aborted !", 1); }),
              ::testing::ExitedWithCode(1), "process aborted !");
  EXPECT_EQ(entries(), (std::vector<std::string>{"t.blif", "t.oc"}));
  for (int s : {SIGTERM, SIGINT, SIGHUP}) {
    EXPECT_EXIT(open_and_end([s] { raise(s); }), ::testing::KilledBySignal(s), "") << s;
    EXPECT_EQ(entries(), (std::vector<std::string>{"t.blif", "t.oc"})) << s;
  }
  EXPECT_EQ(read_file(dir + "/t.oc"), "earlier");
}

// Under nohup a hang-up is ignored, and stays so.
TEST(OutputFilesGuard, KeepsASignalThatWasIgnored)
{
  auto run = [] {
    std::signal(SIGHUP, SIG_IGN);
    output_files_guard();
    raise(SIGHUP);
    std::exit(7);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(7), "");
}

}  // namespace
