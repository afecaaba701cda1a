// Outputs that are whole or absent: the temporary beside the final name, the
// rename, the reason of a refused write, and the temporaries taken away by an
// exit or a signal.
#include "blif/output_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "blif/output_parts.h"
#include "tests/blif/blif_scratch.h"
#include "tests/blif/exchange_filter.h"
#include "tests/blif/folder_acl.h"
#include "tests/blif/immutable_mark.h"
#include "tests/blif/kept_line.h"
#include "tests/blif/lock_name.h"
#include "tests/blif/user_namespace.h"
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

  // The outputs of these names added, opened, written ("new") and closed:
  // a set ready to be published.
  std::vector<output_file*> written_set(output_files& outputs,
                                        std::vector<std::string> const& names)
  {
    std::vector<output_file*> files;
    for (const std::string& name : names) files.push_back(&outputs.add(dir + "/" + name));
    std::string reason;
    EXPECT_EQ(outputs.open(input, reason), nullptr) << reason;
    for (output_file* f : files) {
      f->stream() << "new";
      EXPECT_TRUE(f->close(reason)) << reason;
    }
    return files;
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

// The outputs of a run: every one is tried, the first refused is given
// with its reason and each refused one is named; discarding takes every
// temporary away; when all are written, every final name gets its text.
TEST_F(OutputFile, OutputsOfARunAreOpenedAndRenamedInOrder)
{
  std::ofstream(dir + "/t.doc") << "earlier";
  fs::create_directory(dir + "/t.oc");
  fs::create_directory(dir + "/t.vor");
  {
    output_files outputs;
    outputs.add(dir + "/t.doc");
    output_file& oc = outputs.add(dir + "/t.oc");
    outputs.add(dir + "/t.vor");
    outputs.add(dir + "/t.txt");
    std::string reason;
    EXPECT_EQ(outputs.open(input, reason), &oc);
    EXPECT_EQ(reason, "Is a directory");
    EXPECT_EQ(outputs.refused(),
              (std::vector<std::string>{"cannot open output file " + dir + "/t.oc: Is a directory",
                                        "cannot open output file " + dir +
                                            "/t.vor: Is a directory"}));
    EXPECT_EQ(entries().size(), 6u);  // the temporaries of t.doc and t.txt
    outputs.discard();
    EXPECT_EQ(entries(), (std::vector<std::string>{"t.blif", "t.doc", "t.oc", "t.vor"}));
  }
  EXPECT_EQ(read_file(dir + "/t.doc"), "earlier");

  fs::remove(dir + "/t.oc");
  fs::remove(dir + "/t.vor");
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

// Temporaries are unique beyond the process id (two processes of one id in
// two PID namespaces share a folder), and a file found at a name that looks
// like one is never taken away: it is another process's.
TEST_F(OutputFile, TemporariesAreUniqueAndOthersFilesStay)
{
  const std::string pid = std::to_string(getpid());
  const std::string others = dir + "/t.oc." + pid + ".tmp";
  std::ofstream(others) << "another process's";
  output_file first(dir + "/t.oc"), second(dir + "/t.oc");
  std::string reason;
  ASSERT_TRUE(first.open(input, reason)) << reason;
  ASSERT_TRUE(second.open(input, reason)) << reason;
  EXPECT_NE(first.temporary_name(), second.temporary_name());
  for (const output_file* f : {&first, &second}) {
    const std::string leaf = fs::path(f->temporary_name()).filename();
    const std::string head = "t.oc." + pid + ".";
    ASSERT_EQ(leaf.size(), head.size() + 8 + 4) << leaf;
    EXPECT_EQ(leaf.compare(0, head.size(), head), 0) << leaf;
    EXPECT_EQ(leaf.find_first_not_of("0123456789abcdef", head.size()), head.size() + 8) << leaf;
    EXPECT_EQ(leaf.substr(leaf.size() - 4), ".tmp") << leaf;
  }
  first.stream() << "first";
  second.stream() << "second";
  ASSERT_TRUE(first.close(reason) && second.close(reason)) << reason;
  EXPECT_EQ(read_file(first.temporary_name()), "first");
  EXPECT_EQ(read_file(second.temporary_name()), "second");
  first.discard();
  ASSERT_TRUE(second.publish(reason)) << reason;
  EXPECT_EQ(read_file(dir + "/t.oc"), "second");
  EXPECT_EQ(read_file(others), "another process's");
  EXPECT_EQ(entries(), (std::vector<std::string>{"t.blif", "t.oc", "t.oc." + pid + ".tmp"}));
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
      const std::string head = base + ".doc." + std::to_string(getpid()) + ".";
      EXPECT_EQ(temporaries[0].compare(0, head.size(), head), 0) << temporaries[0];
      EXPECT_EQ(temporaries[0].size(), head.size() + 8 + 4) << temporaries[0];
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

// Whether text is whole UTF-8 characters (no form is checked beyond that).
bool whole_utf8(const std::string& text)
{
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80         ? 1
                               : (lead >> 5) == 6  ? 2
                               : (lead >> 4) == 14 ? 3
                               : (lead >> 3) == 30 ? 4
                                                   : 0;
    if (length == 0 || at + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return false;
    at += length;
  }
  return true;
}

// A name of two-byte characters shortened by the hash: the kept part ends
// between two characters, whichever parity the cut has (an "a" or "aa"
// before the characters moves it by one byte).
TEST_F(OutputFile, HashedTemporaryKeepsWholeCharacters)
{
  for (const std::string head : {"a", "aa"}) {
    std::string base = dir + "/" + head;
    for (int k = head.size() == 1 ? 124 : 123; k > 0; --k) base += "\xc3\xa9";
    output_files outputs;
    std::vector<output_file*> files;
    for (const char* ext : {".doc", ".oc", ".vor"}) files.push_back(&outputs.add(base + ext));
    std::string reason;
    ASSERT_EQ(outputs.open(input, reason), nullptr) << head << ": " << reason;
    for (output_file* f : files) {
      const std::string leaf = fs::path(f->temporary_name()).filename();
      EXPECT_LE(leaf.size(), std::size_t(NAME_MAX)) << leaf;
      EXPECT_EQ(leaf.compare(0, head.size() + 2, head + "\xc3\xa9"), 0) << leaf;
      EXPECT_NE(leaf.compare(0, fs::path(f->name()).filename().string().size(),
                             fs::path(f->name()).filename().string()),
                0)
          << "not shortened: " << leaf;
      EXPECT_TRUE(whole_utf8(leaf)) << head << ": " << leaf;
      f->stream() << f->name();
      ASSERT_TRUE(f->close(reason)) << reason;
    }
    ASSERT_EQ(outputs.publish(reason), nullptr) << reason;
    for (output_file* f : files) EXPECT_EQ(read_file(f->name()), f->name());
    EXPECT_EQ(entries().size(), 4u) << head;
    for (output_file* f : files) fs::remove(f->name());
  }
}

// A rename that fails part way (here because the last temporary was taken
// away during the run) is undone: every earlier file back under its name,
// no new one published, each new one back under its temporary's name; the
// refusal names the temporary.
TEST_F(OutputFile, RenameThatFailsPartWayPutsTheEarlierSetBack)
{
  std::ofstream(dir + "/t.doc") << "earlier doc";
  std::ofstream(dir + "/t.vor") << "earlier vor";
  output_files outputs;
  std::vector<output_file*> files = written_set(outputs, {"t.doc", "t.oc", "t.vor"});
  ASSERT_FALSE(HasFailure());
  std::string reason;
  const std::string taken = files[2]->temporary_name();
  ASSERT_EQ(std::remove(taken.c_str()), 0);
  EXPECT_EQ(outputs.publish(reason), files[2]);
  EXPECT_EQ(reason, "No such file or directory");
  EXPECT_EQ(files[2]->refused_name(), taken);
  EXPECT_EQ(read_file(dir + "/t.doc"), "earlier doc");
  EXPECT_FALSE(fs::exists(dir + "/t.oc"));
  EXPECT_EQ(read_file(dir + "/t.vor"), "earlier vor");
  EXPECT_EQ(read_file(files[0]->temporary_name()), "new");
  EXPECT_EQ(read_file(files[1]->temporary_name()), "new");
  EXPECT_EQ(entries().size(), 5u);
  outputs.discard();
  EXPECT_EQ(entries(), (std::vector<std::string>{"t.blif", "t.doc", "t.vor"}));
}

// Installs a system call filter on this process; false where it cannot.
bool install_filter(struct sock_filter* code, std::size_t length)
{
  struct sock_fprog program = {static_cast<unsigned short>(length), code};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Makes renameat2 refuse to exchange two names in this process, as a file
// system that cannot do it refuses (EINVAL); false where it cannot be set.
bool refuse_name_exchange()
{
  exchange_filter filter(SECCOMP_RET_ERRNO | EINVAL);
  return install_filter(filter.code, exchange_filter::kLength);
}

// Where two names cannot be exchanged, each earlier file is moved aside
// under a name of its own while the set is published: put back when a
// rename fails part way, removed when all are in place.
TEST_F(OutputFile, WithoutExchangeTheEarlierFilesAreMovedAside)
{
  std::ofstream(dir + "/t.doc") << "earlier doc";
  std::ofstream(dir + "/t.oc") << "earlier oc";
  auto publish_twice = [this] {
    if (!refuse_name_exchange()) std::exit(2);
    std::string reason;
    {
      output_files outputs;
      std::vector<output_file*> files = {&outputs.add(dir + "/t.doc"), &outputs.add(dir + "/t.oc"),
                                         &outputs.add(dir + "/t.vor")};
      if (outputs.open(input, reason) != nullptr) std::exit(3);
      for (output_file* f : files)
        if (!(f->stream() << "new", f->close(reason))) std::exit(3);
      std::remove(files[2]->temporary_name().c_str());
      if (outputs.publish(reason) != files[2] || reason != "No such file or directory")
        std::exit(4);
      if (read_file(dir + "/t.doc") != "earlier doc" || read_file(dir + "/t.oc") != "earlier oc" ||
          read_file(files[0]->temporary_name()) != "new" || fs::exists(dir + "/t.vor"))
        std::exit(5);
    }
    output_files outputs;
    std::vector<output_file*> files = {&outputs.add(dir + "/t.doc"), &outputs.add(dir + "/t.vor")};
    if (outputs.open(input, reason) != nullptr) std::exit(6);
    for (output_file* f : files)
      if (!(f->stream() << "new " << f->name(), f->close(reason))) std::exit(6);
    std::exit(outputs.publish(reason) == nullptr ? 0 : 7);
  };
  EXPECT_EXIT(publish_twice(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_file(dir + "/t.doc"), "new " + dir + "/t.doc");
  EXPECT_EQ(read_file(dir + "/t.oc"), "earlier oc");
  EXPECT_EQ(read_file(dir + "/t.vor"), "new " + dir + "/t.vor");
  EXPECT_EQ(entries(), (std::vector<std::string>{"t.blif", "t.doc", "t.oc", "t.vor"}));
}

// A file mounted over an earlier output: no rename may replace it, and
// none of the set is published.
TEST_F(OutputFile, MountPointStopsTheWholeSet)
{
  std::ofstream(dir + "/t.doc") << "earlier doc";
  std::ofstream(dir + "/t.oc") << "earlier oc";
  std::ofstream(dir + "/cover") << "mounted";
  output_files outputs;
  std::vector<output_file*> files = written_set(outputs, {"t.doc", "t.oc"});
  ASSERT_FALSE(HasFailure());
  std::string reason;
  const std::string target = dir + "/t.oc";
  if (mount((dir + "/cover").c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "this process may not mount here: " << std::strerror(errno);
  struct unmount_at_end {
    std::string path;
    ~unmount_at_end() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{target};
  EXPECT_EQ(outputs.publish(reason), files[1]);
  EXPECT_EQ(reason, "Device or resource busy");
  outputs.discard();
  EXPECT_EQ(read_file(dir + "/t.doc"), "earlier doc");
  EXPECT_EQ(read_file(target), "mounted");
  output_file again(target);
  EXPECT_FALSE(again.open(input, reason));
  EXPECT_EQ(reason, "Device or resource busy");
  EXPECT_EQ(entries(), (std::vector<std::string>{"cover", "t.blif", "t.doc", "t.oc"}));
}

// A folder whose path passes the system's limit (reached by the test one
// folder at a time): the output is made, renamed and found through the
// folder's components.
TEST_F(OutputFile, FolderPastThePathLimitIsWalked)
{
  const std::string step(200, 'f');
  std::vector<int> levels = {::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  std::string folder = dir;
  while (folder.size() <= PATH_MAX && levels.back() >= 0) {
    if (mkdirat(levels.back(), step.c_str(), 0755) != 0) break;
    levels.push_back(openat(levels.back(), step.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    folder += "/" + step;
  }
  ASSERT_GT(folder.size(), std::size_t(PATH_MAX)) << std::strerror(errno);
  ASSERT_GE(levels.back(), 0) << std::strerror(errno);
  {
    output_file oc(folder + "/t.oc");
    std::string reason;
    ASSERT_TRUE(oc.open(input, reason)) << reason;
    oc.stream() << "deep";
    ASSERT_TRUE(oc.close(reason) && oc.publish(reason)) << reason;
  }
  const int fd = openat(levels.back(), "t.oc", O_RDONLY | O_CLOEXEC);
  char text[8] = {};
  EXPECT_EQ(fd >= 0 ? read(fd, text, sizeof text) : -1, 4);
  EXPECT_STREQ(text, "deep");
  if (fd >= 0) ::close(fd);
  EXPECT_EQ(unlinkat(levels.back(), "t.oc", 0), 0) << "a temporary or the output is missing";
  for (std::size_t k = levels.size() - 1; k > 0; --k) {
    ::close(levels[k]);
    unlinkat(levels[k - 1], step.c_str(), AT_REMOVEDIR);
  }
  ::close(levels[0]);
  EXPECT_EQ(entries(), (std::vector<std::string>{"t.blif"}));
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
  std::vector<output_file*> files = written_set(outputs, {"t.doc", "t.oc"});
  ASSERT_FALSE(HasFailure());
  std::string reason;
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

// ---- publications that overlap, and undos that fail

// What the rename hook does in a process that publishes: at rename number
// hold_at it tells the test (hold_told) and waits for its word
// (hold_release), then the renames from refuse_from to refuse_to (no end
// when 0) are refused with refusal. before_refusal, if set, runs before the
// first refused one.
int hold_at = 0;
int hold_told = -1;
int hold_release = -1;
int refuse_from = 0;
int refuse_to = 0;
int refusal = EPERM;
void (*before_refusal)() = nullptr;

int test_rename_hook(int number)
{
  if (number == hold_at) {
    char c = 'h';
    if (write(hold_told, &c, 1) != 1 || read(hold_release, &c, 1) != 1) _exit(90);
  }
  if (refuse_from == 0 || number < refuse_from || (refuse_to != 0 && number > refuse_to)) return 0;
  if (before_refusal != nullptr) std::exchange(before_refusal, nullptr)();
  return refusal;
}

struct hook_reset {
  ~hook_reset()
  {
    output_rename_hook = nullptr;
    output_open_hook = nullptr;
    hold_at = refuse_from = refuse_to = 0;
    refusal = EPERM;
    before_refusal = nullptr;
  }
};

// Contents of every entry of a folder, sorted.
std::vector<std::string> contents_of(const std::string& dir)
{
  std::vector<std::string> texts;
  for (const auto& e : fs::directory_iterator(dir)) texts.push_back(read_file(e.path()));
  std::sort(texts.begin(), texts.end());
  return texts;
}

// In a child process: publishes t.doc, t.oc and t.vor of dir, each holding
// "<tag> <extension>"; ends with 0 when the set is published, 1 when
// publish refused it (the outputs discarded, and a mixed set told on
// standard error as the command tells it), 2 on any other failure.
// In a child: t.doc, t.oc and t.vor of dir added to outputs, opened,
// written ("<tag> doc", ...) and closed, ready to be published; the child
// ends with 2 where that fails.
std::vector<output_file*> tagged_set(output_files& outputs, const std::string& dir,
                                     const std::string& input, const std::string& tag)
{
  std::vector<output_file*> files;
  for (const char* ext : {"doc", "oc", "vor"})
    files.push_back(&outputs.add(dir + "/t." + ext));
  std::string reason;
  if (outputs.open(input, reason) != nullptr) _exit(2);
  for (output_file* f : files) {
    f->stream() << tag << " " << f->name().substr(f->name().rfind('.') + 1);
    if (!f->close(reason)) _exit(2);
  }
  return files;
}

[[noreturn]] void publish_tagged_set(const std::string& dir, const std::string& input,
                                     const std::string& tag)
{
  output_files outputs;
  tagged_set(outputs, dir, input, tag);
  std::string reason;
  const bool published = outputs.publish(reason) == nullptr;
  for (const std::string& line : outputs.mixed()) diag_line("ERROR: " + line);
  if (published)
    for (const std::string& line : outputs.left_behind()) diag_line("Warning: " + line);
  if (!published) outputs.discard();
  _exit(published ? 0 : 1);
}

// The exit status of a child, -1 when it did not exit.
int exit_status_of(pid_t child)
{
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The user that runs take where they must not read their folder: root
// reads every folder, so a test run by root takes the user 'nobody'
// (65534 where there is no such entry); any other user stays itself.
// Gives a folder its read and search bits back at the end of a test, so
// that the fixture can remove it.
struct readable_again {
  std::string folder;
  ~readable_again()
  {
    if (!folder.empty()) chmod(folder.c_str(), 0755);
  }
};

struct plain_user {
  uid_t uid;
  gid_t gid;
};

plain_user not_root()
{
  if (geteuid() != 0) return plain_user{geteuid(), getegid()};
  const struct passwd* nobody = getpwnam("nobody");
  if (nobody != nullptr && nobody->pw_uid != 0) return plain_user{nobody->pw_uid, nobody->pw_gid};
  return plain_user{65534, 65534};
}

// In a child: becomes that user (when the test runs as root); false when
// the system refuses.
bool become(const plain_user& user)
{
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0 &&
         geteuid() == user.uid;
}

// Why that user cannot publish into folder from here (empty when it can).
std::string cannot_publish_as(const plain_user& user, const std::string& folder)
{
  const pid_t child = fork();
  if (child == 0) {
    if (!become(user)) _exit(1);
    _exit(access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : 2);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return "no child process";
  if (WEXITSTATUS(status) == 1) return "this process cannot take another user";
  if (WEXITSTATUS(status) == 2) return "the user cannot reach " + folder;
  return "";
}

// Names of the entries of a folder, sorted.
std::vector<std::string> entries_of(const std::string& folder)
{
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Two runs publish into one folder: run A is held once its t.doc is in
// place, run B starts then and is given time to run to its end, then A
// goes on. Row by row: A goes on to the end, or A's next rename alone is
// refused (a mark set meanwhile); with names exchanged, or on a system that
// cannot exchange two names (three renames put t.doc in place there); in
// the fixture's folder, or in a drop folder (a folder that the runs may
// write and enter but not read, so not open to lock it), where a run that
// may read the folder (root) meets one that may not. Either way the folder
// holds one run's whole set, every earlier file gone, and B ends with 0.
struct overlap_case {
  const char* label;
  bool exchange;
  int a_refused;  // the rename of A that is refused, 0 for none
  int a_status;
  bool drop = false;     // into a drop folder
  bool a_reads = false;  // run A may read that folder (runs as root)
  bool b_reads = false;
};

void PrintTo(const overlap_case& c, std::ostream* os)
{
  *os << c.label;
}

class OverlappingPublications : public OutputFile,
                                public ::testing::WithParamInterface<overlap_case> {};

TEST_P(OverlappingPublications, LeaveOneWholeSet)
{
  const overlap_case& c = GetParam();
  const std::string folder = c.drop ? dir + "/drop" : dir;
  const plain_user user = not_root();
  if (c.drop) {
    if ((c.a_reads || c.b_reads) && geteuid() != 0)
      GTEST_SKIP() << "a run that reads the folder beside one that does not takes root";
    fs::create_directory(folder);
  }
  for (const char* ext : {"doc", "oc", "vor"})
    std::ofstream(folder + "/t." + ext) << "earlier " << ext;
  // Its runs' own drop folder (write and search for its owner alone), or
  // one that root reads and others may only drop files into.
  const readable_again restore{c.drop ? folder : ""};
  if (c.drop) {
    const bool shared = c.a_reads || c.b_reads;
    if (!shared) {
      ASSERT_EQ(chown(folder.c_str(), user.uid, user.gid), 0) << std::strerror(errno);
    }
    ASSERT_EQ(chmod(folder.c_str(), shared ? 0733 : 0311), 0) << std::strerror(errno);
    const std::string why = cannot_publish_as(user, folder);
    if (!why.empty()) GTEST_SKIP() << why;
  }
  int told[2], release[2];
  ASSERT_EQ(pipe(told), 0);
  ASSERT_EQ(pipe(release), 0);
  const int held = c.exchange ? 2 : 4;
  const pid_t a = fork();
  if (a == 0) {
    if (c.drop && !c.a_reads && !become(user)) _exit(3);
    if (!c.exchange && !refuse_name_exchange()) _exit(3);
    output_rename_hook = test_rename_hook;
    hold_at = held;
    hold_told = told[1];
    hold_release = release[0];
    refuse_from = refuse_to = c.a_refused;
    publish_tagged_set(folder, input, "A");
  }
  char word = 0;
  ASSERT_EQ(read(told[0], &word, 1), 1);
  const pid_t b = fork();
  if (b == 0) {
    if (c.drop && !c.b_reads && !become(user)) _exit(3);
    if (!c.exchange && !refuse_name_exchange()) _exit(3);
    publish_tagged_set(folder, input, "B");
  }
  // B has time to publish if nothing keeps it from doing so.
  int b_status = 0;
  pid_t b_ended = 0;
  for (int waited = 0; waited < 100 && b_ended == 0; ++waited) {
    const struct timespec pause = {0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
    b_ended = waitpid(b, &b_status, WNOHANG);
  }
  ASSERT_EQ(write(release[1], &word, 1), 1);
  EXPECT_EQ(exit_status_of(a), c.a_status);
  if (b_ended == 0) {
    ASSERT_EQ(waitpid(b, &b_status, 0), b);
  }
  EXPECT_TRUE(WIFEXITED(b_status) && WEXITSTATUS(b_status) == 0);
  for (int fd : {told[0], told[1], release[0], release[1]}) close(fd);
  chmod(folder.c_str(), 0755);
  const std::string winner = read_file(folder + "/t.doc").substr(0, 1);
  EXPECT_TRUE(winner == "A" || winner == "B") << read_file(folder + "/t.doc");
  if (c.a_status != 0) {
    EXPECT_EQ(winner, "B");
  }
  EXPECT_EQ(read_file(folder + "/t.oc"), winner + " oc");
  EXPECT_EQ(read_file(folder + "/t.vor"), winner + " vor");
  if (c.drop) {
    EXPECT_EQ(entries_of(folder), (std::vector<std::string>{"t.doc", "t.oc", "t.vor"}));
  } else {
    EXPECT_EQ(entries(), (std::vector<std::string>{"t.blif", "t.doc", "t.oc", "t.vor"}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, OverlappingPublications,
    ::testing::Values(
        overlap_case{"BothSucceed", true, 0, 0},
        overlap_case{"FirstRefusedPartWay", true, 2, 1},
        overlap_case{"BothSucceedWithoutExchange", false, 0, 0},
        overlap_case{"FirstRefusedPartWayWithoutExchange", false, 4, 1},
        overlap_case{"BothSucceedInADropFolder", true, 0, 0, true},
        overlap_case{"FirstRefusedPartWayInADropFolder", true, 2, 1, true},
        overlap_case{"BothSucceedInADropFolderWithoutExchange", false, 0, 0, true},
        overlap_case{"ReaderHeldNonReaderWaitsInADropFolder", true, 0, 0, true, true, false},
        overlap_case{"NonReaderHeldReaderWaitsInADropFolder", true, 0, 0, true, false, true}),
    [](const ::testing::TestParamInfo<overlap_case>& info) { return info.param.label; });

// Makes socket() refuse in this process, as a system without that kind of
// socket would; false where it cannot be set.
bool refuse_sockets()
{
  struct sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAFNOSUPPORT),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  return install_filter(code, sizeof code / sizeof code[0]);
}

// Where a lock cannot be had (here no socket can be made), the run says
// so before its first rename, naming the folder as it was given, and
// publishes all the same. In a drop folder it has no lock at all; in a
// folder that it may read it has the folder's flock, which runs that may
// not read the folder cannot take.
std::string told_file;
int seen_before_first_rename(int number)
{
  if (number == 1 && read_file(told_file).find("Warning: cannot lock") == std::string::npos)
    _exit(91);
  return 0;
}

struct socketless_case {
  const char* label;
  bool drop;         // a drop folder of a user other than root
  bool here;         // the output named without its folder, from inside it
  const char* told;  // the warning, after "Warning: cannot lock <folder>"
};

void PrintTo(const socketless_case& c, std::ostream* os)
{
  *os << c.label;
}

class WithoutSockets : public OutputFile, public ::testing::WithParamInterface<socketless_case> {};

TEST_P(WithoutSockets, TheMissingLockIsTold)
{
  const socketless_case& c = GetParam();
  const std::string folder = c.drop ? dir + "/drop" : dir;
  const plain_user user = not_root();
  const readable_again restore{c.drop ? folder : ""};
  if (c.drop) {
    fs::create_directory(folder);
    ASSERT_EQ(chown(folder.c_str(), user.uid, user.gid), 0) << std::strerror(errno);
    ASSERT_EQ(chmod(folder.c_str(), 0311), 0);
    const std::string why = cannot_publish_as(user, folder);
    if (!why.empty()) GTEST_SKIP() << why;
  }
  told_file = dir + "/told";
  const pid_t child = fork();
  if (child == 0) {
    const int err = ::open(told_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (err < 0 || dup2(err, 2) != 2) _exit(3);
    if ((c.drop && !become(user)) || !refuse_sockets()) _exit(3);
    if (c.here && chdir(folder.c_str()) != 0) _exit(3);
    output_rename_hook = seen_before_first_rename;
    output_files outputs;
    output_file& doc = outputs.add(c.here ? "t.doc" : folder + "/t.doc");
    std::string reason;
    if (outputs.open(input, reason) != nullptr) _exit(4);
    doc.stream() << "new";
    if (!doc.close(reason)) _exit(4);
    _exit(outputs.publish(reason) == nullptr ? 0 : 5);
  }
  EXPECT_EQ(exit_status_of(child), 0);
  chmod(folder.c_str(), 0755);
  const std::string told = read_file(told_file);
  fs::remove(told_file);
  EXPECT_EQ(told, "Warning: cannot lock " + (c.here ? std::string(".") : folder + "/") + c.told);
  EXPECT_EQ(read_file(folder + "/t.doc"), "new");
  EXPECT_EQ(entries_of(folder), c.drop ? (std::vector<std::string>{"t.doc"})
                                       : (std::vector<std::string>{"t.blif", "t.doc"}));
}

constexpr const char* kNoLockTold =
    " (Address family not supported by protocol): publishing there without the lock\n";
constexpr const char* kFlockOnlyTold =
    " against runs that may not read it (Address family not supported by protocol): publishing "
    "there without that lock\n";

INSTANTIATE_TEST_SUITE_P(
    Runs, WithoutSockets,
    ::testing::Values(socketless_case{"DropFolder", true, false, kNoLockTold},
                      socketless_case{"DropFolderHere", true, true, kNoLockTold},
                      socketless_case{"ReadableFolder", false, false, kFlockOnlyTold},
                      socketless_case{"ReadableFolderHere", false, true, kFlockOnlyTold}),
    [](const ::testing::TestParamInfo<socketless_case>& info) { return info.param.label; });

// Where no lock can be had (no socket here, and a drop folder that cannot
// be flocked), two runs publish into one folder at once: A is held between
// its t.doc and its t.oc, B publishes its whole set meanwhile and ends with
// 0. A, whose renames come last, finds t.doc not its own: it says so, keeps
// each file that it displaced (the earlier t.doc, B's t.oc and t.vor) where
// it stands, and ends with 1. With names exchanged, or moved aside.
class DropPublications : public OutputFile, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override
  {
    OutputFile::SetUp();
    folder = dir + "/drop";
    fs::create_directory(folder);
    for (const char* ext : {"doc", "oc", "vor"})
      std::ofstream(folder + "/t." + ext) << "earlier " << ext;
    restore.folder = folder;
    ASSERT_EQ(chown(folder.c_str(), user.uid, user.gid), 0) << std::strerror(errno);
    ASSERT_EQ(chmod(folder.c_str(), 0311), 0);
    const std::string why = cannot_publish_as(user, folder);
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(pipe(told), 0);
    ASSERT_EQ(pipe(release), 0);
  }
  void TearDown() override
  {
    for (int fd : {told[0], told[1], release[0], release[1]})
      if (fd >= 0) close(fd);
    OutputFile::TearDown();
  }

  // A run of tag in a child of the plain user, its standard error in
  // <tag>.err, without sockets (nor name exchange, by the parameter);
  // hold sets up where it waits for the test, if anywhere.
  pid_t start(const std::string& tag, const std::function<void()>& hold)
  {
    const pid_t child = fork();
    if (child != 0) return child;
    const int err =
        ::open((dir + "/" + tag + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (err < 0 || dup2(err, 2) != 2 || !become(user) || !refuse_sockets()) _exit(3);
    if (!GetParam() && !refuse_name_exchange()) _exit(3);
    hold();
    publish_tagged_set(folder, input, tag);
  }

  // A, held, tells the test; B publishes its whole set meanwhile and ends
  // with 0; A, let go, ends with 1. Both said they publish without a lock;
  // the lines that A said after that are left in said.
  void race(const std::function<void()>& hold_a)
  {
    const pid_t a = start("A", hold_a);
    close(told[1]);
    told[1] = -1;
    char word = 0;
    ASSERT_EQ(read(told[0], &word, 1), 1) << "A was not held: " << read_file(dir + "/A.err");
    EXPECT_EQ(exit_status_of(start("B", [] {})), 0) << read_file(dir + "/B.err");
    ASSERT_EQ(write(release[1], &word, 1), 1);
    EXPECT_EQ(exit_status_of(a), 1);
    chmod(folder.c_str(), 0755);
    const std::string warned = "Warning: cannot lock " + folder + "/" + kNoLockTold;
    EXPECT_EQ(read_file(dir + "/B.err"), warned);
    said.str(read_file(dir + "/A.err"));
    std::string line;
    ASSERT_TRUE(std::getline(said, line));
    EXPECT_EQ(line + "\n", warned);
  }

  // The next lines of said: each earlier file that A displaced, in the
  // order of the set, kept where it names, holding what kept_text says.
  void expect_kept(const std::function<std::string(const std::string&)>& kept_text)
  {
    std::string line;
    for (const char* ext : {"doc", "oc", "vor"}) {
      ASSERT_TRUE(std::getline(said, line));
      const std::string kept = kept_as(line, folder + "/t." + ext);
      ASSERT_FALSE(kept.empty()) << line;
      EXPECT_EQ(read_file(kept), kept_text(ext)) << kept;
    }
    EXPECT_FALSE(std::getline(said, line)) << line;
  }

  const plain_user user = not_root();
  std::string folder;
  readable_again restore;
  hook_reset reset;
  int told[2] = {-1, -1};
  int release[2] = {-1, -1};
  std::istringstream said;
};

class UnlockedPublications : public DropPublications {};

TEST_P(UnlockedPublications, TheRunThatRenamesLastTellsTheMix)
{
  // between t.doc and t.oc: an exchange, or a refused exchange and two
  // renames, put t.doc in place
  race([this] {
    output_rename_hook = test_rename_hook;
    hold_at = GetParam() ? 2 : 4;
    hold_told = told[1];
    hold_release = release[0];
  });
  if (HasFatalFailure() || IsSkipped()) return;
  EXPECT_EQ(read_file(folder + "/t.doc"), "B doc");
  EXPECT_EQ(read_file(folder + "/t.oc"), "A oc");
  EXPECT_EQ(read_file(folder + "/t.vor"), "A vor");
  std::string line;
  ASSERT_TRUE(std::getline(said, line));
  EXPECT_EQ(line, "ERROR: the set of outputs in " + folder +
                      "/ was changed during the publication (by another run or another "
                      "process): " +
                      folder +
                      "/t.doc holds a file that this run did not put there; the set of outputs "
                      "is mixed");
  expect_kept([](const std::string& ext) { return (ext == "doc" ? "earlier " : "B ") + ext; });
  EXPECT_EQ(entries_of(folder).size(), 6u) << "the set and the three files kept";
}

INSTANTIATE_TEST_SUITE_P(Runs, UnlockedPublications, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Exchanged" : "MovedAside");
                         });

// A run whose every name comes to hold another's file: A, held between its
// last rename and its check, sees B publish its whole set meanwhile (B ends
// with 0). A finds none of its files left: it names each name, says that
// it finds none of its outputs in place (the set may be mixed, as far as A
// can tell, so it calls it mixed nowhere), keeps the earlier files that it
// displaced, and ends with 1.
//
// The hold: at A's last rename, the looks at a name that do not follow a
// link (the check's own) begin to wait for a thread of A's, which holds the
// first one until the test's word.
int replaced_at = 0;  // A's last rename
int replaced_told = -1;
int replaced_release = -1;

void* hold_first_look(void* listener_address)
{
  const int listener = *static_cast<int*>(listener_address);
  for (bool held = false;;) {
    struct seccomp_notif asked;
    std::memset(&asked, 0, sizeof asked);
    if (syscall(SYS_ioctl, listener, SECCOMP_IOCTL_NOTIF_RECV, &asked) != 0) {
      if (errno == EINTR || errno == ENOENT) continue;
      _exit(92);
    }
    char c = 'h';
    if (!held && (write(replaced_told, &c, 1) != 1 || read(replaced_release, &c, 1) != 1))
      _exit(92);
    held = true;
    struct seccomp_notif_resp answer;
    std::memset(&answer, 0, sizeof answer);
    answer.id = asked.id;
    answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    if (syscall(SYS_ioctl, listener, SECCOMP_IOCTL_NOTIF_SEND, &answer) != 0 && errno != ENOENT)
      _exit(92);
  }
}

// A filter whose answer to each look at a name that does not follow a link
// (the check's own; newfstatat's flags are its fourth argument) is action.
struct looks_filter : flagged_call_filter {
  explicit looks_filter(unsigned action)
      : flagged_call_filter(__NR_newfstatat, 3, BPF_JEQ, AT_SYMLINK_NOFOLLOW, action)
  {
  }
};

int hold_looks_after_last_rename(int number)
{
  if (number != replaced_at) return 0;
  looks_filter filter(SECCOMP_RET_USER_NOTIF);
  struct sock_fprog& program = filter.program;
  static int listener = -1;
  listener = static_cast<int>(
      syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
  pthread_t server;
  if (listener < 0 || pthread_create(&server, nullptr, hold_first_look, &listener) != 0) _exit(91);
  return 0;
}

class ReplacedPublications : public DropPublications {};

TEST_P(ReplacedPublications, ARunWithNoneOfItsFilesLeftCallsNoSetMixed)
{
  race([this] {
    // three exchanges, or three refused exchanges and six renames
    replaced_at = GetParam() ? 3 : 9;
    replaced_told = told[1];
    replaced_release = release[0];
    output_rename_hook = hold_looks_after_last_rename;
  });
  if (HasFatalFailure() || IsSkipped()) return;
  for (const char* ext : {"doc", "oc", "vor"})
    EXPECT_EQ(read_file(folder + "/t." + ext), std::string("B ") + ext);
  const std::string another = "ERROR: the set of outputs in " + folder +
                              "/ was changed during the publication (by another run or another "
                              "process): ";
  std::string line;
  for (const char* ext : {"doc", "oc", "vor"}) {
    ASSERT_TRUE(std::getline(said, line));
    EXPECT_EQ(line,
              another + folder + "/t." + ext + " holds a file that this run did not put there");
  }
  ASSERT_TRUE(std::getline(said, line));
  EXPECT_EQ(line, another +
                      "this run finds none of its outputs in place; the set of outputs may "
                      "be mixed");
  expect_kept([](const std::string& ext) { return "earlier " + ext; });
  EXPECT_EQ(entries_of(folder).size(), 6u) << "B's set and the three files kept";
}

INSTANTIATE_TEST_SUITE_P(Runs, ReplacedPublications, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Exchanged" : "MovedAside");
                         });

// Runs body in a child, with the write end of a pipe (body ends the child
// itself); what the child wrote there, its exit status in status.
std::string text_of_child(const std::function<void(int)>& body, int& status)
{
  status = -1;
  int said[2];
  if (pipe(said) != 0) return "no pipe: " + std::string(std::strerror(errno));
  const pid_t child = fork();
  if (child == 0) {
    close(said[0]);
    body(said[1]);
    _exit(5);
  }
  close(said[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(said[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(said[0]);
  status = exit_status_of(child);
  return text;
}

// Each output of a set takes three descriptors of its own when it is
// opened: its folder, its temporary, and a second hold on the temporary
// that the check of the published set needs. In a child whose descriptors
// are 0 to 3 and whose limit leaves room for the set's folder and fewer
// than those three, the output is refused with the system's reason and
// leaves nothing behind; with room for all, it opens. (The limit is lifted
// again as soon as the set is opened.)
class DescriptorRoom : public OutputFile, public ::testing::WithParamInterface<int> {};

TEST_P(DescriptorRoom, AnOutputOpensWithItsThreeDescriptorsOrIsRefused)
{
  const int room = GetParam();  // beside the set's folder
  std::ofstream(dir + "/t.doc") << "earlier doc";
  int status = -1;
  const std::string text = text_of_child(
      [&](int said) {
        if (dup2(said, 3) != 3) _exit(3);
        for (int fd = 4; fd < 1024; ++fd) close(fd);
        {
          // An output opened and discarded first, so that the undefined-
          // behaviour checker knows its types: it would need descriptors of
          // its own to check them under the limit.
          output_files warm;
          warm.add(dir + "/warm");
          std::string why;
          if (warm.open(input, why) != nullptr) _exit(3);
          warm.discard();
        }
        struct rlimit before;
        if (getrlimit(RLIMIT_NOFILE, &before) != 0) _exit(3);
        const struct rlimit tight = {static_cast<rlim_t>(4 + 1 + room), before.rlim_max};
        output_files outputs;
        output_file& doc = outputs.add(dir + "/t.doc");
        std::string reason;
        if (setrlimit(RLIMIT_NOFILE, &tight) != 0) _exit(3);
        const bool refused = outputs.open(input, reason) != nullptr;
        if (setrlimit(RLIMIT_NOFILE, &before) != 0) _exit(3);
        std::string told = refused ? "" : "opened\n";
        for (const std::string& line : outputs.refused()) told += line + "\n";
        if (!refused) {
          doc.stream() << "new";
          if (!doc.close(reason) || outputs.publish(reason) != nullptr) told += reason + "\n";
        }
        if (write(3, told.data(), told.size()) != static_cast<ssize_t>(told.size())) _exit(3);
        _exit(0);
      },
      status);
  EXPECT_EQ(status, 0) << text;
  if (room < 3) {
    EXPECT_EQ(text, "cannot open output file " + dir + "/t.doc: Too many open files\n");
    EXPECT_EQ(read_file(dir + "/t.doc"), "earlier doc");
    EXPECT_EQ(entries(), (std::vector<std::string>{"t.blif", "t.doc"}));
  } else {
    EXPECT_EQ(text, "opened\n");
    EXPECT_EQ(read_file(dir + "/t.doc"), "new");
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, DescriptorRoom, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Room" + std::to_string(info.param);
                         });

// Someone other than a run changes the set by hand while it is published
// (just before its last rename, t.vor's): the run says what it finds at
// each name, and names no other run as the cause, since none may exist.
// It keeps each earlier file that its renames displaced, names where each
// is kept, and fails. A name that it may not look at once its renames are
// made is said as such and nothing more is claimed of it: not missing, not
// another file; the set is called mixed only where a look showed the run's
// own file at another name, and a kept file that it may not look at is
// still named, by the name the run gave it.
std::string changed_dir;
std::vector<void (*)()> changes_by_hand;

int change_before_last_rename(int number)
{
  if (number == 3)
    for (void (*change)() : changes_by_hand) change();
  return 0;
}

// Looks at a name that does not follow a link (the check's own) whose
// name ends with refused_end ("" for every name) are refused with EACCES
// from the change on, the first refused_times of them (0: all), by a
// thread of the process that answers the filter's listener; the other
// looks go through.
std::string refused_end;
int refused_times = 0;

void* refuse_looks_at_the_end(void* listener_address)
{
  const int listener = *static_cast<int*>(listener_address);
  for (;;) {
    struct seccomp_notif asked;
    std::memset(&asked, 0, sizeof asked);
    if (syscall(SYS_ioctl, listener, SECCOMP_IOCTL_NOTIF_RECV, &asked) != 0) {
      if (errno == EINTR || errno == ENOENT) continue;
      _exit(92);
    }
    // the name is in this process, whose asking thread waits for the answer
    const std::string name = reinterpret_cast<const char*>(asked.data.args[1]);
    static int refusals = 0;
    const bool refused =
        (refused_times == 0 || refusals < refused_times) && name.size() >= refused_end.size() &&
        name.compare(name.size() - refused_end.size(), refused_end.size(), refused_end) == 0;
    if (refused) ++refusals;
    struct seccomp_notif_resp answer;
    std::memset(&answer, 0, sizeof answer);
    answer.id = asked.id;
    if (refused)
      answer.error = -EACCES;
    else
      answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    if (syscall(SYS_ioctl, listener, SECCOMP_IOCTL_NOTIF_SEND, &answer) != 0 && errno != ENOENT)
      _exit(92);
  }
}

void refuse_looks()
{
  looks_filter filter(SECCOMP_RET_USER_NOTIF);
  static int listener = -1;
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) _exit(91);
  listener = static_cast<int>(syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER,
                                      SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter.program));
  pthread_t server;
  if (listener < 0 || pthread_create(&server, nullptr, refuse_looks_at_the_end, &listener) != 0)
    _exit(91);
}

// Publishes the set t.doc, t.oc, t.vor ("A doc", ...) into dir in a child,
// which runs prepare first and its changes_by_hand before its last rename;
// what the child says on standard error, its exit status in status.
std::string publish_changed_by_hand(const std::string& dir, const std::string& input,
                                    const std::function<void()>& prepare, int& status)
{
  return text_of_child(
      [&](int said) {
        if (dup2(said, 2) != 2) _exit(3);
        changed_dir = dir;
        prepare();
        output_rename_hook = change_before_last_rename;
        publish_tagged_set(dir, input, "A");
      },
      status);
}

struct hand_change_case {
  const char* label;
  std::vector<void (*)()> changes;
  const char* refused_end;  // the looks refused, by the end of the name; null: none
  // what the run says before its kept files, one line each after
  // "ERROR: ", {d} standing for the folder
  std::vector<std::string> said;
  // what each line of a kept file says between the file and the colon
  const char* kept_note;
};

void PrintTo(const hand_change_case& c, std::ostream* os)
{
  *os << c.label;
}

class HandChanges : public OutputFile, public ::testing::WithParamInterface<hand_change_case> {};

TEST_P(HandChanges, TheRunSaysWhatItFound)
{
  const hand_change_case& c = GetParam();
  for (const char* ext : {"doc", "oc", "vor"})
    std::ofstream(dir + "/t." + ext) << "earlier " << ext;
  std::ofstream(dir + "/foreign") << "foreign";
  int status = -1;
  const std::string text = publish_changed_by_hand(
      dir, input,
      [&c] {
        changes_by_hand = c.changes;
        if (c.refused_end != nullptr) {
          refused_end = c.refused_end;
          changes_by_hand.push_back(refuse_looks);
        }
      },
      status);
  EXPECT_EQ(status, 1) << text;
  std::istringstream lines(text);
  std::string line;
  for (std::string expected : c.said) {
    for (std::size_t at; (at = expected.find("{d}")) != std::string::npos;)
      expected.replace(at, 3, dir);
    ASSERT_TRUE(std::getline(lines, line)) << text;
    EXPECT_EQ(line, "ERROR: " + expected);
  }
  for (const char* ext : {"doc", "oc", "vor"}) {
    ASSERT_TRUE(std::getline(lines, line)) << text;
    const std::string kept = kept_as(line, dir + "/t." + ext, c.kept_note);
    ASSERT_FALSE(kept.empty()) << line;
    EXPECT_EQ(read_file(kept), std::string("earlier ") + ext) << kept;
  }
  EXPECT_FALSE(std::getline(lines, line)) << line;
  // none lost, whatever was told
  const std::vector<std::string> texts = contents_of(dir);
  for (const char* ext : {"doc", "oc", "vor"})
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("earlier ") + ext), 1) << ext;
  EXPECT_EQ(read_file(dir + "/t.vor"), "A vor");
}

void remove_doc()
{
  std::remove((changed_dir + "/t.doc").c_str());
}

void remove_oc()
{
  std::remove((changed_dir + "/t.oc").c_str());
}

void foreign_onto_doc()
{
  std::rename((changed_dir + "/foreign").c_str(), (changed_dir + "/t.doc").c_str());
}

void foreign_onto_oc()
{
  std::rename((changed_dir + "/foreign").c_str(), (changed_dir + "/t.oc").c_str());
}

// The run's t.doc removed and something made at once at its name: the file
// system would give the new entry the freed inode number, were the run's
// file not held open until the check, and it would pass for the run's own.
void folder_at_doc()
{
  remove_doc();
  mkdir((changed_dir + "/t.doc").c_str(), 0755);
}

void file_again_at_doc()
{
  remove_doc();
  std::ofstream(changed_dir + "/t.doc") << "by hand";
}

const char* const kChanged =
    "the set of outputs in {d}/ was changed during the publication (by another run or another "
    "process): ";
const char* const kNotPutThere = " holds a file that this run did not put there";
const char* const kMixed = "; the set of outputs is mixed";
const char* const kCannotLook = " (this run cannot look at it now: Permission denied)";

std::string cannot_check(const char* leaf)
{
  return std::string("this run cannot check {d}/") + leaf +
         " after the publication: Permission denied";
}

const char* const kCannotTell =
    "this run cannot tell whether its set of outputs in {d}/ is in place";

INSTANTIATE_TEST_SUITE_P(
    Runs, HandChanges,
    ::testing::Values(
        hand_change_case{"Removed",
                         {remove_doc},
                         nullptr,
                         {std::string(kChanged) + "{d}/t.doc is missing" + kMixed},
                         ""},
        hand_change_case{"ReplacedByAFile",
                         {foreign_onto_doc},
                         nullptr,
                         {std::string(kChanged) + "{d}/t.doc" + kNotPutThere + kMixed},
                         ""},
        hand_change_case{"ReplacedByAFolder",
                         {folder_at_doc},
                         nullptr,
                         {std::string(kChanged) + "{d}/t.doc" + kNotPutThere + kMixed},
                         ""},
        hand_change_case{"RemovedAndWrittenAgain",
                         {file_again_at_doc},
                         nullptr,
                         {std::string(kChanged) + "{d}/t.doc" + kNotPutThere + kMixed},
                         ""},
        hand_change_case{"OneRemovedOneReplaced",
                         {remove_doc, foreign_onto_oc},
                         nullptr,
                         {std::string(kChanged) + "{d}/t.doc is missing" + kMixed,
                          std::string(kChanged) + "{d}/t.oc" + kNotPutThere + kMixed},
                         ""},
        // Looks refused: nothing is claimed of a name that the run could
        // not look at, and each kept file is named by the name it was given.
        hand_change_case{
            "LooksRefused",
            {},
            "",
            {cannot_check("t.doc"), cannot_check("t.oc"), cannot_check("t.vor"), kCannotTell},
            kCannotLook},
        hand_change_case{"OneLookRefused", {}, "t.doc", {cannot_check("t.doc"), kCannotTell}, ""},
        hand_change_case{
            "OneLookRefusedOneRemoved",
            {remove_oc},
            "t.doc",
            {cannot_check("t.doc"), std::string(kChanged) + "{d}/t.oc is missing" + kMixed},
            ""},
        hand_change_case{"OneLookRefusedNoneOwnSeen",
                         {remove_doc, foreign_onto_oc},
                         "t.vor",
                         {std::string(kChanged) + "{d}/t.doc is missing",
                          std::string(kChanged) + "{d}/t.oc" + kNotPutThere, cannot_check("t.vor"),
                          std::string(kChanged) +
                              "this run finds none of its outputs in place where it could look; "
                              "the set of outputs may be mixed"},
                         ""},
        hand_change_case{"KeptFilesUnseen",
                         {remove_doc},
                         ".tmp",
                         {std::string(kChanged) + "{d}/t.doc is missing" + kMixed},
                         kCannotLook}),
    [](const ::testing::TestParamInfo<hand_change_case>& info) { return info.param.label; });

// The look at the earlier t.vor, right after its exchange, is refused
// (once): the run cannot tell that file from one put at its name since,
// so it does not remove it; it names it where it is left, and publishes
// the set (the check sees the run's files at every name).
TEST_F(OutputFile, AnEarlierFileThatCouldNotBeLookedAtIsLeftAndNamed)
{
  for (const char* ext : {"doc", "oc", "vor"})
    std::ofstream(dir + "/t." + ext) << "earlier " << ext;
  int status = -1;
  const std::string text = publish_changed_by_hand(
      dir, input,
      [] {
        refused_end = ".tmp";
        refused_times = 1;
        changes_by_hand = {refuse_looks};
      },
      status);
  EXPECT_EQ(status, 0) << text;
  const std::string start = "Warning: cannot remove the earlier file, now ";
  const std::string end = ": Permission denied\n";
  ASSERT_GT(text.size(), start.size() + end.size()) << text;
  ASSERT_EQ(text.compare(0, start.size(), start), 0) << text;
  ASSERT_EQ(text.compare(text.size() - end.size(), end.size(), end), 0) << text;
  const std::string left = text.substr(start.size(), text.size() - start.size() - end.size());
  EXPECT_EQ(left.compare(0, dir.size() + 7, dir + "/t.vor."), 0) << text;
  EXPECT_EQ(left.find('\n'), std::string::npos) << text;
  EXPECT_EQ(read_file(left), "earlier vor") << left;
  for (const char* ext : {"doc", "oc", "vor"})
    EXPECT_EQ(read_file(dir + "/t." + ext), std::string("A ") + ext);
  const std::vector<std::string> texts = contents_of(dir);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "earlier doc"), 0);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "earlier oc"), 0);
  EXPECT_EQ(entries().size(), 5u) << "t.blif, the set and the earlier t.vor";
}

// The last rename of a publication (t.vor's) refused, and the looks that
// the undo makes refused from then on: at every name, at the kept files,
// or at a name where no file stood. The undo moves back nothing that it
// cannot see as its own, says what it could not look at, claims nothing of
// it, names each earlier file by the name it was given, and calls the set
// mixed only where it saw the name.
int last_rename = 3;

int refuse_last_rename_and_looks(int number)
{
  if (number != last_rename) return 0;
  refuse_looks();
  return EPERM;
}

struct unseen_undo_case {
  const char* label;
  std::vector<std::string> earlier;  // the outputs that have an earlier file
  const char* refused_end;
  int last_rename;  // t.vor's: an exchange that finds no earlier file tries a rename after it
  // what the undo says, one line per output that it could not undo, {d}
  // standing for the folder and {t.doc} ... for that output's temporary
  std::vector<std::string> said;
  std::vector<std::string> left;  // what t.doc, t.oc, t.vor hold then ("" nothing)
};

void PrintTo(const unseen_undo_case& c, std::ostream* os)
{
  *os << c.label;
}

class UnseenUndo : public OutputFile, public ::testing::WithParamInterface<unseen_undo_case> {};

TEST_P(UnseenUndo, SaysWhatItCouldNotLookAt)
{
  const unseen_undo_case& c = GetParam();
  for (const std::string& name : c.earlier) std::ofstream(dir + "/" + name) << "earlier " << name;
  int status = -1;
  const std::string text = text_of_child(
      [&](int said) {
        output_files outputs;
        const std::vector<output_file*> files = tagged_set(outputs, dir, input, "A");
        std::string told;
        for (output_file* f : files) told += f->temporary_name() + "\n";
        std::string reason;
        refused_end = c.refused_end;
        last_rename = c.last_rename;
        output_rename_hook = refuse_last_rename_and_looks;
        if (outputs.publish(reason) != files[2]) _exit(4);
        for (const std::string& line : outputs.undo_failures()) told += line + "\n";
        if (write(said, told.data(), told.size()) != static_cast<ssize_t>(told.size())) _exit(3);
        _exit(0);
      },
      status);
  ASSERT_EQ(status, 0) << text;
  std::istringstream lines(text);
  std::vector<std::pair<std::string, std::string>> names = {{"{d}", dir}};
  std::string line;
  for (const char* name : {"{t.doc}", "{t.oc}", "{t.vor}"}) {
    ASSERT_TRUE(std::getline(lines, line)) << text;
    names.emplace_back(name, line);
  }
  for (std::string expected : c.said) {
    for (const auto& [mark, value] : names)
      for (std::size_t at; (at = expected.find(mark)) != std::string::npos;)
        expected.replace(at, mark.size(), value);
    ASSERT_TRUE(std::getline(lines, line)) << text;
    EXPECT_EQ(line, expected);
  }
  EXPECT_FALSE(std::getline(lines, line)) << line;
  const char* const outputs[] = {"t.doc", "t.oc", "t.vor"};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(read_file(dir + "/" + outputs[k]), c.left[k]) << outputs[k];
  // no earlier file lost
  const std::vector<std::string> texts = contents_of(dir);
  for (const std::string& name : c.earlier)
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "earlier " + name), 1) << name;
}

const char* const kMayBeMixed = ": the set of outputs may be mixed";

INSTANTIATE_TEST_SUITE_P(
    Publications, UnseenUndo,
    ::testing::Values(
        unseen_undo_case{
            "EveryLookRefused",
            {"t.doc", "t.oc", "t.vor"},
            "",
            3,
            {std::string("cannot put the earlier {d}/t.doc back: this run cannot look at "
                         "{d}/t.doc (Permission denied); it is kept as {t.doc} (this run cannot "
                         "look at it now: Permission denied)") +
                 kMayBeMixed,
             std::string("cannot put the earlier {d}/t.oc back: this run cannot look at "
                         "{d}/t.oc (Permission denied); it is kept as {t.oc} (this run cannot "
                         "look at it now: Permission denied)") +
                 kMayBeMixed},
            {"A doc", "A oc", "earlier t.vor"}},
        unseen_undo_case{"KeptFilesUnseen",
                         {"t.doc", "t.oc", "t.vor"},
                         ".tmp",
                         3,
                         {"cannot put the earlier {d}/t.doc back: Permission denied; it is kept "
                          "as {t.doc} (this run cannot look at it now: Permission denied), and "
                          "{d}/t.doc holds the new one: the set of outputs is mixed",
                          "cannot put the earlier {d}/t.oc back: Permission denied; it is kept "
                          "as {t.oc} (this run cannot look at it now: Permission denied), and "
                          "{d}/t.oc holds the new one: the set of outputs is mixed"},
                         {"A doc", "A oc", "earlier t.vor"}},
        unseen_undo_case{"NewFileUnseen",
                         {"t.doc", "t.vor"},
                         "t.oc",
                         4,
                         {std::string("cannot take the new {d}/t.oc back: this run cannot look "
                                      "at {d}/t.oc (Permission denied); it may stand at "
                                      "{d}/t.oc, where no file stood") +
                          kMayBeMixed},
                         {"earlier t.doc", "A oc", "earlier t.vor"}}),
    [](const ::testing::TestParamInfo<unseen_undo_case>& info) { return info.param.label; });

// Someone binds a folder's lock name before a run publishes there: a user
// who may not publish into the folder (not even reach it: 0700 under 0700,
// both root's) with a datagram socket, a stream socket that does not listen
// or one that listens holds up nobody, and the run says so where the name
// was its lock; the folder's owner, listening, makes the run wait until he
// lets it go. The run is bounded in time, so that one held up fails.
struct name_holder_case {
  const char* label;
  bool stranger;  // else the folder's owner holds the name
  int type;
  bool listening;
  std::string holder;  // who the run's warning says holds its lock; no warning when empty
};

void PrintTo(const name_holder_case& c, std::ostream* os)
{
  *os << c.label;
}

class NameHolder : public OutputFile, public ::testing::WithParamInterface<name_holder_case> {};

// Whether child ends within ms milliseconds; its exit status in status.
bool ends_within(pid_t child, int ms, int& status)
{
  for (int waited = 0; waited < ms; waited += 10) {
    if (waitpid(child, &status, WNOHANG) == child) return true;
    const struct timespec pause = {0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  return waitpid(child, &status, WNOHANG) == child;
}

// In a child: publishes folder/t.doc ("new") alone, its standard error in
// told; ends with 0 when published, 5 when refused.
[[noreturn]] void publish_new_doc(const std::string& folder, const std::string& input,
                                const std::string& told)
{
  const int err = ::open(told.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (err < 0 || dup2(err, 2) != 2) _exit(3);
  output_files outputs;
  output_file& doc = outputs.add(folder + "/t.doc");
  std::string reason;
  if (outputs.open(input, reason) != nullptr) _exit(4);
  doc.stream() << "new";
  if (!doc.close(reason)) _exit(4);
  _exit(outputs.publish(reason) == nullptr ? 0 : 5);
}

TEST_P(NameHolder, HoldsUpOnlyARunThatMayPublish)
{
  const name_holder_case& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "a folder that another user cannot reach takes root";
  const plain_user user = not_root();
  const std::string outer = dir + "/outer";
  const std::string folder = outer + "/private";
  fs::create_directories(folder);
  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
  ASSERT_EQ(chmod(outer.c_str(), 0700), 0);
  ASSERT_EQ(cannot_publish_as(user, folder), "the user cannot reach " + folder);
  const std::string name = lock_name_of(folder);
  ASSERT_FALSE(name.empty());
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    if (c.stranger && !become(user)) _exit(3);
    const int fd = socket(AF_UNIX, c.type | SOCK_CLOEXEC, 0);
    struct sockaddr_un address;
    const socklen_t size = lock_address_of(name, address);
    if (fd < 0 || bind(fd, reinterpret_cast<const struct sockaddr*>(&address), size) != 0) _exit(4);
    if (c.listening && listen(fd, 1) != 0) _exit(4);
    char word = 'r';
    if (write(ready[1], &word, 1) != 1 || read(release[0], &word, 1) != 1) _exit(5);
    _exit(0);
  }
  // A holder that fails ends the read below instead of leaving it waiting.
  close(ready[1]);
  close(release[0]);
  char word = 0;
  ASSERT_EQ(read(ready[0], &word, 1), 1) << "the name could not be bound";
  const std::string told = dir + "/told";
  const pid_t run = fork();
  if (run == 0) {
    publish_new_doc(folder, input, told);
  }
  int status = 0;
  if (!c.stranger) {
    EXPECT_FALSE(ends_within(run, 500, status)) << "the run did not wait for the folder's owner";
  }
  bool ended = c.stranger && ends_within(run, 10000, status);
  ASSERT_EQ(write(release[1], &word, 1), 1);
  int holder_status = 0;
  EXPECT_TRUE(ends_within(holder, 10000, holder_status));
  EXPECT_TRUE(WIFEXITED(holder_status) && WEXITSTATUS(holder_status) == 0) << holder_status;
  for (int fd : {ready[0], release[1]}) close(fd);
  if (!c.stranger) ended = ends_within(run, 10000, status);
  if (!ended) {
    kill(run, SIGKILL);
    waitpid(run, &status, 0);
    FAIL() << "the run was held up: " << read_file(told);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  if (c.holder.empty()) {
    EXPECT_EQ(read_file(told), "");
  } else {
    EXPECT_EQ(read_file(told), "Warning: cannot lock " + folder +
                                   "/ against runs that may not read it (the lock is held by " +
                                   c.holder + "): publishing there without that lock\n");
  }
  EXPECT_EQ(read_file(folder + "/t.doc"), "new");
  EXPECT_EQ(entries_of(folder), std::vector<std::string>{"t.doc"});
}

std::vector<name_holder_case> name_holder_cases()
{
  return {
      {"StrangerDatagram", true, SOCK_DGRAM, false, ""},
      {"StrangerStreamNotListening", true, SOCK_STREAM, false,
       "a socket that takes no connections"},
      {"StrangerStreamListening", true, SOCK_STREAM, true,
       "user " + std::to_string(not_root().uid) + ", who may not publish there"},
      {"OwnerStreamListening", false, SOCK_STREAM, true, ""},
  };
}

INSTANTIATE_TEST_SUITE_P(Runs, NameHolder, ::testing::ValuesIn(name_holder_cases()),
                         [](const ::testing::TestParamInfo<name_holder_case>& info) {
                           return info.param.label;
                         });

// Who may publish into a folder, as a run judges a holder of the lock's
// name: the kernel is asked the same (access() in a process of that user
// and groups, on a folder with those bits and that ACL), and both must
// give the row's answer. The groups are the process's own, none of them
// in the account database; an ACL's named entries are cut down to its
// mask, a matching group entry that grants wins over one that does not,
// and where groups match but none grants, the others' entry does not
// count; with a mask of no bits the system goes by the mode bits alone.
// Where the folder is in a folder of its own (a parent of another owner),
// the process must also search that parent and every folder above it.
struct rights_case {
  const char* label;
  uid_t owner;
  mode_t mode;                             // before the ACL, which sets the group bits to its mask
  std::vector<std::vector<unsigned>> acl;  // tag, bits, id; none for no ACL
  uid_t uid;
  std::vector<gid_t> groups;  // of the process, its own first
  bool may;
  mode_t parent_mode = 0;  // of the folder's own parent, of group 4300; none when 0
  uid_t parent_owner = 0;
  std::vector<std::vector<unsigned>> parent_acl = {};
};

// The rights of a folder, then of every folder above it by its name, up
// to the root, as a run sees them.
std::vector<output_parts::folder_rights> rights_up_from(const std::string& folder)
{
  std::vector<output_parts::folder_rights> path;
  for (fs::path at = fs::path(folder).lexically_normal();; at = at.parent_path()) {
    output_parts::folder_rights rights;
    if (stat(at.c_str(), &rights.seen) != 0) return {};
    char acl[1024];
    const ssize_t length = getxattr(at.c_str(), "system.posix_acl_access", acl, sizeof acl);
    if (length > 0) rights.acl.assign(acl, static_cast<std::size_t>(length));
    path.push_back(rights);
    if (at == at.root_path() || !at.has_relative_path()) return path;
  }
}

TEST_F(OutputFile, WhoMayPublishIsJudgedAsTheSystemJudgesIt)
{
  if (geteuid() != 0) GTEST_SKIP() << "taking other users and groups takes root";
  constexpr unsigned kNone = kAclNoId;
  constexpr unsigned uo = 0x01, u = 0x02, go = 0x04, g = 0x08, mask = 0x10, other = 0x20;
  const std::vector<rights_case> cases = {
      {"OwnerGoesByTheOwnersBitsAlone", 4242, 0077, {}, 4242, {4242, 4300}, false},
      {"GroupOfThePrimaryGid", 0, 0730, {}, 4242, {4300}, true},
      {"GroupGivenToTheProcessAlone", 0, 0730, {}, 4242, {4242, 4300}, true},
      {"OtherGroupsOnly", 0, 0730, {}, 4242, {4242, 4301}, false},
      {"MemberGoesByTheGroupsBits", 0, 0703, {}, 4242, {4242, 4300}, false},
      {"OthersBits", 0, 0703, {}, 4242, {4242}, true},
      {"Root", 4242, 0000, {}, 0, {0}, true},
      {"AclNamedUser",
       0,
       0700,
       {{uo, 7, kNone}, {u, 3, 4242}, {go, 0, kNone}, {mask, 3, kNone}, {other, 0, kNone}},
       4242,
       {4242},
       true},
      {"AclNamedUserCutByTheMask",
       0,
       0700,
       {{uo, 7, kNone}, {u, 7, 4242}, {go, 0, kNone}, {mask, 5, kNone}, {other, 7, kNone}},
       4242,
       {4242},
       false},
      {"AclNamedUserBeforeItsGroups",
       0,
       0700,
       {{uo, 7, kNone},
        {u, 0, 4242},
        {go, 0, kNone},
        {g, 3, 4300},
        {mask, 7, kNone},
        {other, 7, kNone}},
       4242,
       {4242, 4300},
       false},
      {"AclNamedGroupOfTheProcess",
       0,
       0700,
       {{uo, 7, kNone}, {go, 0, kNone}, {g, 3, 4300}, {mask, 3, kNone}, {other, 0, kNone}},
       4242,
       {4242, 4300},
       true},
      {"AclSecondGroupGrants",
       0,
       0700,
       {{uo, 7, kNone},
        {go, 0, kNone},
        {g, 4, 4300},
        {g, 3, 4301},
        {mask, 7, kNone},
        {other, 0, kNone}},
       4242,
       {4242, 4300, 4301},
       true},
      {"AclGroupsMatchedNoneGrants",
       0,
       0700,
       {{uo, 7, kNone}, {go, 0, kNone}, {g, 4, 4300}, {mask, 7, kNone}, {other, 7, kNone}},
       4242,
       {4242, 4300},
       false},
      {"AclOwningGroupCutByTheMask",
       0,
       0700,
       {{uo, 7, kNone}, {go, 7, kNone}, {g, 4, 4301}, {mask, 4, kNone}, {other, 0, kNone}},
       4242,
       {4300},
       false},
      {"AclOthersWhenNothingMatches",
       0,
       0700,
       {{uo, 7, kNone}, {u, 7, 4243}, {go, 0, kNone}, {mask, 7, kNone}, {other, 3, kNone}},
       4242,
       {4242},
       true},
      {"AclWithAnEmptyMaskGoesByTheModeBits",
       0,
       0700,
       {{uo, 7, kNone}, {u, 3, 4242}, {go, 0, kNone}, {mask, 0, kNone}, {other, 3, kNone}},
       4242,
       {4242},
       true},
      {"ParentThatCannotBeSearched", 0, 01777, {}, 4242, {4242}, false, 0700, 4243},
      {"ParentWithoutItsSearchBit", 0, 0777, {}, 4242, {4242}, false, 0766, 4243},
      {"ParentSearchedAsItsOwner", 0, 0777, {}, 4242, {4242}, true, 0100, 4242},
      {"ParentSearchedByAGroupOfTheProcess", 0, 0777, {}, 4242, {4242, 4300}, true, 0710, 4243},
      {"ParentSearchedByAnAcl",
       0,
       01777,
       {},
       4242,
       {4242},
       true,
       0700,
       4243,
       {{uo, 7, kNone}, {u, 1, 4242}, {go, 0, kNone}, {mask, 1, kNone}, {other, 0, kNone}}},
      {"OwnFolderInAParentThatCannotBeSearched", 4242, 0700, {}, 4242, {4242}, false, 0700, 4243},
  };
  for (const rights_case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string folder = dir + "/" + c.label;
    fs::create_directory(folder);
    if (c.parent_mode != 0) {
      ASSERT_EQ(chown(folder.c_str(), c.parent_owner, 4300), 0) << std::strerror(errno);
      ASSERT_EQ(chmod(folder.c_str(), c.parent_mode), 0) << std::strerror(errno);
      if (const int refused =
              c.parent_acl.empty() ? 0 : put_access_acl(folder, acl_text(c.parent_acl))) {
        if (refused == EOPNOTSUPP) GTEST_SKIP() << "the file system here takes no ACL";
        FAIL() << std::strerror(refused);
      }
      folder += "/folder";
      fs::create_directory(folder);
    }
    ASSERT_EQ(chown(folder.c_str(), c.owner, 4300), 0) << std::strerror(errno);
    ASSERT_EQ(chmod(folder.c_str(), c.mode), 0) << std::strerror(errno);
    const std::string acl = c.acl.empty() ? std::string() : acl_text(c.acl);
    if (const int refused = acl.empty() ? 0 : put_access_acl(folder, acl)) {
      if (refused == EOPNOTSUPP) GTEST_SKIP() << "the file system here takes no ACL";
      FAIL() << std::strerror(refused);
    }
    const pid_t child = fork();
    if (child == 0) {
      const std::vector<gid_t> others(c.groups.begin() + 1, c.groups.end());
      if (setgroups(others.size(), others.data()) != 0 || setgid(c.groups[0]) != 0 ||
          setuid(c.uid) != 0)
        _exit(2);
      _exit(access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : 1);
    }
    const int kernel = exit_status_of(child);
    ASSERT_TRUE(kernel == 0 || kernel == 1) << kernel;
    EXPECT_EQ(kernel == 0, c.may) << "the kernel's answer";
    struct stat seen;
    ASSERT_EQ(stat(folder.c_str(), &seen), 0);
    if (c.parent_mode == 0) {
      EXPECT_EQ(output_parts::may_write_and_search(c.uid, c.groups, seen, acl), c.may)
          << "the run's answer";
    }
    const std::vector<output_parts::folder_rights> path = rights_up_from(folder);
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(output_parts::may_publish(c.uid, c.groups, path, output_parts::unmapped_ids{}) ==
                  output_parts::holder_rights::may,
              c.may)
        << "the run's answer through the folders above";
  }
}

// A holder of a lock's name seen by a run in a user namespace of its own
// (user 4242 of group 4300, root there): every id that the namespace does
// not map shows as the overflow id, the holder's as the folder's owner's
// and group's, so such an id matches nothing and such a holder goes by the
// others' bits. Row by row, the run's answer from inside (the holder's
// credentials and groups asked of its socket, the folder's rights as they
// show there) and the kernel's answer outside (access() as the holder). A
// holder who may publish but whom the namespace hides (root outside) is
// not one the run can tell: it is not waited for.
struct namespace_case {
  const char* label;
  uid_t owner;
  gid_t group;
  mode_t mode;
  bool acl;  // u:4242:wx, as root 0700 with mask wx
  uid_t holder;
  std::vector<gid_t> holder_groups;  // its own first
  output_parts::holder_rights seen;
  bool kernel;
};

TEST_F(OutputFile, AHolderSeenFromAUserNamespaceGoesByWhatTheNamespaceShows)
{
  if (geteuid() != 0) GTEST_SKIP() << "taking other users and groups takes root";
  using output_parts::holder_rights;
  const std::string acl = acl_first_user_may_publish();
  const std::vector<namespace_case> cases = {
      {"StrangerSeenAsInTheFoldersGroup",
       4242,
       4300,
       0770,
       false,
       4999,
       {4999},
       holder_rights::unmapped_user,
       false},
      {"StrangerSeenAsTheOwner",
       0,
       4300,
       0730,
       false,
       4999,
       {4999},
       holder_rights::unmapped_user,
       false},
      {"StrangerSeenAsTheOwnerBesideAnAcl",
       0,
       0,
       0700,
       true,
       4999,
       {4999},
       holder_rights::unmapped_user,
       false},
      {"StrangerInAGroupThatIsNotMapped",
       0,
       4300,
       0730,
       false,
       4999,
       {4999, 4300},
       holder_rights::unmapped_user,
       true},
      {"StrangerLetInByTheOthersBits",
       0,
       4300,
       0733,
       false,
       4999,
       {4999},
       holder_rights::may,
       true},
      {"RootOutsideCannotBeTold", 0, 4300, 0730, false, 0, {0}, holder_rights::unmapped_user, true},
      {"TheRunsOwnUserByItsGroup",
       0,
       4300,
       0730,
       false,
       4242,
       {4242, 4300},
       holder_rights::may,
       true},
      {"TheRunsOwnUserByTheAcl", 0, 0, 0700, true, 4242, {4242}, holder_rights::may, true},
  };
  for (const namespace_case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string folder = dir + "/" + c.label;
    fs::create_directory(folder);
    ASSERT_EQ(chown(folder.c_str(), c.owner, c.group), 0) << std::strerror(errno);
    ASSERT_EQ(chmod(folder.c_str(), c.mode), 0) << std::strerror(errno);
    if (const int refused = c.acl ? put_access_acl(folder, acl) : 0) {
      if (refused == EOPNOTSUPP) GTEST_SKIP() << "the file system here takes no ACL";
      FAIL() << std::strerror(refused);
    }
    auto become_holder = [&c] {
      const std::vector<gid_t> others(c.holder_groups.begin() + 1, c.holder_groups.end());
      return setgroups(others.size(), others.data()) == 0 && setgid(c.holder_groups[0]) == 0 &&
             setuid(c.holder) == 0;
    };
    const pid_t asked = fork();
    if (asked == 0) {
      if (!become_holder()) _exit(2);
      _exit(access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : 1);
    }
    EXPECT_EQ(exit_status_of(asked), c.kernel ? 0 : 1) << "the kernel's answer";
    // the holder listens on a name of its own until the test's word
    const std::string name =
        std::string(1, '\0') + "trellex test holder " + std::to_string(getpid()) + " " + c.label;
    struct sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.data(), name.size());
    const socklen_t size =
        static_cast<socklen_t>(offsetof(struct sockaddr_un, sun_path) + name.size());
    int ready[2], release[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(release, O_CLOEXEC), 0);
    const pid_t holder = fork();
    if (holder == 0) {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (!become_holder() || fd < 0 ||
          bind(fd, reinterpret_cast<const struct sockaddr*>(&address), size) != 0 ||
          listen(fd, 4) != 0)
        _exit(3);
      char word = 'r';
      if (write(ready[1], &word, 1) != 1 || read(release[0], &word, 1) != 1) _exit(4);
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char word = 0;
    const bool listening = read(ready[0], &word, 1) == 1;
    const pid_t run = listening ? fork() : -1;
    if (run == 0) {
      const gid_t group = 4300;
      if (setgroups(1, &group) != 0 || setgid(4242) != 0 || setuid(4242) != 0) _exit(10);
      if (enter_own_user_namespace() != 0) _exit(11);
      const output_parts::unmapped_ids unmapped = output_parts::unmapped_in_this_namespace();
      if (!unmapped.users || !unmapped.groups) _exit(12);
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      struct ucred who;
      socklen_t length = sizeof who;
      std::vector<gid_t> groups(64);
      socklen_t groups_length = static_cast<socklen_t>(groups.size() * sizeof(gid_t));
      if (fd < 0 || connect(fd, reinterpret_cast<const struct sockaddr*>(&address), size) != 0 ||
          getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &who, &length) != 0 ||
          getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &groups_length) != 0)
        _exit(13);
      groups.resize(groups_length / sizeof(gid_t));
      groups.push_back(who.gid);
      const std::vector<output_parts::folder_rights> path = rights_up_from(folder);
      if (path.size() < 2) _exit(14);
      _exit(static_cast<int>(output_parts::may_publish(who.uid, groups, path, unmapped)));
    }
    const int seen = run > 0 ? exit_status_of(run) : -1;
    if (listening) {
      EXPECT_EQ(write(release[1], &word, 1), 1);
    }
    EXPECT_EQ(exit_status_of(holder), 0) << "the holder";
    close(ready[0]);
    close(release[1]);
    if (seen == 11) GTEST_SKIP() << "the system refuses this process a user namespace";
    ASSERT_TRUE(seen >= 0 && seen < 10) << "the run failed at step " << seen;
    EXPECT_EQ(seen, static_cast<int>(c.seen)) << "the run's answer";
  }
}

// A holder of the lock's name whose rights do not let him publish into the
// folder (root's, 0700) but whose process has CAP_DAC_OVERRIDE, so that the
// kernel lets it: the run cannot judge which capabilities count there, so
// it does not wait for him, and says only what it knows of him.
TEST_F(OutputFile, AHolderWithCapabilitiesIsNamedAsSuch)
{
  if (geteuid() != 0) GTEST_SKIP() << "giving a capability to another user takes root";
  const std::string folder = dir + "/private";
  fs::create_directory(folder);
  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
  const std::string name = lock_name_of(folder);
  ASSERT_FALSE(name.empty());
  int ready[2], release[2];
  ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(release, O_CLOEXEC), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    struct __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    struct __user_cap_data_struct data[2] = {};
    data[0].effective = data[0].permitted = 1u << CAP_DAC_OVERRIDE;
    if (prctl(PR_SET_KEEPCAPS, 1) != 0 || setgroups(0, nullptr) != 0 || setgid(4999) != 0 ||
        setuid(4999) != 0 || syscall(SYS_capset, &header, data) != 0)
      _exit(3);
    const char kernel =
        faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 'y' : 'n';
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_un address;
    const socklen_t size = lock_address_of(name, address);
    if (fd < 0 || bind(fd, reinterpret_cast<const struct sockaddr*>(&address), size) != 0 ||
        listen(fd, 1) != 0)
      _exit(4);
    char word = kernel;
    if (write(ready[1], &word, 1) != 1 || read(release[0], &word, 1) != 1) _exit(5);
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  char kernel = 0;
  const bool listening = read(ready[0], &kernel, 1) == 1;
  const std::string told = dir + "/told";
  const pid_t run = listening ? fork() : -1;
  if (run == 0) {
    publish_new_doc(folder, input, told);
  }
  int status = 0;
  const bool ended = run > 0 && ends_within(run, 10000, status);
  if (run > 0 && !ended) {
    kill(run, SIGKILL);
    waitpid(run, &status, 0);
  }
  if (listening) {
    EXPECT_EQ(write(release[1], &kernel, 1), 1);
  }
  EXPECT_EQ(exit_status_of(holder), 0) << "the holder";
  close(ready[0]);
  close(release[1]);
  ASSERT_TRUE(listening) << "the holder could not take the capability or the name";
  EXPECT_EQ(kernel, 'y') << "the kernel lets the holder publish there";
  ASSERT_TRUE(ended) << "the run was held up: " << read_file(told);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(read_file(told), "Warning: cannot lock " + folder +
                                 "/ against runs that may not read it (the lock is held by user "
                                 "4999, whose process has capabilities that this run cannot "
                                 "judge): publishing there without that lock\n");
  EXPECT_EQ(read_file(folder + "/t.doc"), "new");
}

// The undo itself refused: from the third rename on (the exchange of t.vor,
// then the exchanges back) every rename fails. No earlier file is lost:
// each one that could not go back stays where it stands.
TEST_F(OutputFile, UndoThatFailsKeepsEveryEarlierFile)
{
  for (const char* ext : {"doc", "oc", "vor"})
    std::ofstream(dir + "/t." + ext) << "earlier " << ext;
  hook_reset reset;
  output_files outputs;
  std::vector<output_file*> files = written_set(outputs, {"t.doc", "t.oc", "t.vor"});
  ASSERT_FALSE(HasFailure());
  output_rename_hook = test_rename_hook;
  refuse_from = 3;
  std::string reason;
  std::vector<std::string> temporaries;
  for (output_file* f : files) temporaries.push_back(f->temporary_name());
  EXPECT_EQ(outputs.publish(reason), files[2]);
  EXPECT_EQ(reason, "Operation not permitted");
  EXPECT_EQ(outputs.undo_failures(),
            (std::vector<std::string>{
                "cannot put the earlier " + dir +
                    "/t.doc back: Operation not permitted; it is kept as " + temporaries[0] +
                    ", and " + dir + "/t.doc holds the new one: the set of outputs is mixed",
                "cannot put the earlier " + dir +
                    "/t.oc back: Operation not permitted; it is kept as " + temporaries[1] +
                    ", and " + dir + "/t.oc holds the new one: the set of outputs is mixed"}));
  outputs.discard();
  EXPECT_TRUE(outputs.left_behind().empty());
  EXPECT_EQ(read_file(temporaries[0]), "earlier doc");
  EXPECT_EQ(read_file(temporaries[1]), "earlier oc");
  EXPECT_FALSE(fs::exists(temporaries[2]));
  EXPECT_EQ(read_file(dir + "/t.doc"), "new");
  EXPECT_EQ(read_file(dir + "/t.oc"), "new");
  EXPECT_EQ(read_file(dir + "/t.vor"), "earlier vor");
  EXPECT_EQ(contents_of(dir),
            (std::vector<std::string>{".model m\n.end\n", "earlier doc", "earlier oc",
                                      "earlier vor", "new", "new"}));
}

// A file that another program put at t.doc while the set was published is
// not this run's: the undo leaves it there, and keeps the earlier t.doc.
std::string foreign_dir;
TEST_F(OutputFile, UndoLeavesAFileThatIsNotItsOwn)
{
  for (const char* ext : {"doc", "oc"}) std::ofstream(dir + "/t." + ext) << "earlier " << ext;
  std::ofstream(dir + "/foreign") << "foreign";
  hook_reset reset;
  output_files outputs;
  std::vector<output_file*> files = written_set(outputs, {"t.doc", "t.oc"});
  ASSERT_FALSE(HasFailure());
  output_rename_hook = test_rename_hook;
  refuse_from = 2;
  foreign_dir = dir;
  before_refusal = [] {
    std::rename((foreign_dir + "/foreign").c_str(), (foreign_dir + "/t.doc").c_str());
  };
  std::string reason;
  const std::string kept = files[0]->temporary_name();
  EXPECT_EQ(outputs.publish(reason), files[1]);
  EXPECT_EQ(files[0]->undo_failure(),
            "cannot put the earlier " + dir + "/t.doc back: " + dir +
                "/t.doc is not the file this run put there; it is kept as " + kept + ", and " +
                dir +
                "/t.doc holds a file that this run did not put there: the set of outputs is mixed");
  outputs.discard();
  EXPECT_EQ(read_file(kept), "earlier doc");
  EXPECT_EQ(read_file(dir + "/t.doc"), "foreign");
  EXPECT_EQ(read_file(dir + "/t.oc"), "earlier oc");
  EXPECT_EQ(contents_of(dir),
            (std::vector<std::string>{".model m\n.end\n", "earlier doc", "earlier oc", "foreign"}));
}

// The folder marked immutable between the check and the renames: nothing
// is replaced, and the temporaries that cannot be removed are named.
std::string marked_dir;
std::unique_ptr<immutable_mark> folder_mark;
TEST_F(OutputFile, TemporariesThatCannotBeRemovedAreNamed)
{
  std::ofstream(dir + "/t.doc") << "earlier doc";
  hook_reset reset;
  output_files outputs;
  std::vector<output_file*> files = written_set(outputs, {"t.doc", "t.oc"});
  ASSERT_FALSE(HasFailure());
  {
    immutable_mark probe(dir);
    if (!probe.set()) GTEST_SKIP() << "this process cannot mark a folder immutable here";
  }
  output_rename_hook = test_rename_hook;
  refuse_from = 1;
  refusal = 0;
  marked_dir = dir;
  before_refusal = [] { folder_mark = std::make_unique<immutable_mark>(marked_dir); };
  std::string reason;
  EXPECT_EQ(outputs.publish(reason), files[0]);
  EXPECT_EQ(reason, "Operation not permitted");
  EXPECT_TRUE(outputs.undo_failures().empty());
  const std::vector<std::string> temporaries = {files[0]->temporary_name(),
                                                files[1]->temporary_name()};
  outputs.discard();
  EXPECT_EQ(
      outputs.left_behind(),
      (std::vector<std::string>{
          "cannot remove the temporary file " + temporaries[0] + ": Operation not permitted",
          "cannot remove the temporary file " + temporaries[1] + ": Operation not permitted"}));
  folder_mark.reset();
  refusal = EPERM;
  EXPECT_EQ(read_file(dir + "/t.doc"), "earlier doc");
  EXPECT_EQ(read_file(temporaries[0]), "new");
  EXPECT_EQ(read_file(temporaries[1]), "new");
}

// ---- a folder whose path changes during the run

// The link "d" of the test's folder, swapped at once between the folders X
// and Y, as a deployment swaps a link to a new release.
std::string swapped_link;
void swap_link()
{
  const std::string next = fs::read_symlink(swapped_link) == "X" ? "Y" : "X";
  fs::create_symlink(next, swapped_link + ".next");
  fs::rename(swapped_link + ".next", swapped_link);
}
int swap_before_open = 0;
void swap_at_open(int number)
{
  if (number == swap_before_open) swap_link();
}
int swap_at_first_rename(int number)
{
  if (number == 1) swap_link();
  return 0;
}

// Each entry of a folder with its text ("t.doc: new doc"), sorted.
std::vector<std::string> named_texts(const std::string& folder)
{
  std::vector<std::string> texts;
  for (const auto& e : fs::directory_iterator(folder))
    texts.push_back(e.path().filename().string() + ": " + read_file(e.path()));
  std::sort(texts.begin(), texts.end());
  return texts;
}

// The .log d/t.log and the outputs d/t.doc, d/t.oc and d/t.vor, as the
// command opens them, with d swapped from X to Y during the run: all land
// in X, where d led when the .log was opened, and Y keeps its earlier files.
TEST_F(OutputFile, ASetLandsWholeInTheFolderItsPathNamedWhenOpened)
{
  struct swap_case {
    const char* when;
    bool after_log;       // swapped once the .log is opened, before the outputs
    int before_open;      // the output before whose opening d is swapped (from 1), 0 for none
    bool before_renames;  // swapped before the first rename
  };
  const swap_case cases[] = {
      {"after the .log, before the outputs", true, 0, false},
      {"before the second output is opened", false, 2, false},
      {"before the third output is opened", false, 3, false},
      {"before the first rename", false, 0, true},
  };
  hook_reset reset;
  swapped_link = dir + "/d";
  for (const swap_case& c : cases) {
    SCOPED_TRACE(c.when);
    for (const char* folder : {"X", "Y"}) {
      fs::remove_all(dir + "/" + folder);
      fs::create_directory(dir + "/" + folder);
      for (const char* ext : {"doc", "oc", "vor"})
        std::ofstream(dir + "/" + folder + "/t." + ext) << folder << " earlier " << ext;
    }
    fs::remove(swapped_link);
    fs::create_symlink("X", swapped_link);
    {
      output_files outputs;
      std::vector<output_file*> files;
      for (const char* ext : {"doc", "oc", "vor"})
        files.push_back(&outputs.add(dir + "/d/t." + ext));
      output_file log(dir + "/d/t.log");
      std::string reason;
      ASSERT_TRUE(outputs.open_in_place(log, input, reason)) << reason;
      log.stream() << "new log";
      ASSERT_TRUE(log.close(reason)) << reason;
      if (c.after_log) swap_link();
      swap_before_open = c.before_open;
      output_open_hook = swap_at_open;
      output_rename_hook = c.before_renames ? swap_at_first_rename : nullptr;
      ASSERT_EQ(outputs.open(input, reason), nullptr) << reason;
      for (output_file* f : files) {
        f->stream() << "new " << f->name().substr(f->name().rfind('.') + 1);
        ASSERT_TRUE(f->close(reason)) << reason;
      }
      EXPECT_EQ(outputs.publish(reason), nullptr) << reason;
      output_open_hook = nullptr;
      output_rename_hook = nullptr;
    }
    EXPECT_EQ(fs::read_symlink(swapped_link), "Y");
    EXPECT_EQ(named_texts(dir + "/X"),
              (std::vector<std::string>{"t.doc: new doc", "t.log: new log", "t.oc: new oc",
                                        "t.vor: new vor"}));
    EXPECT_EQ(named_texts(dir + "/Y"),
              (std::vector<std::string>{"t.doc: Y earlier doc", "t.oc: Y earlier oc",
                                        "t.vor: Y earlier vor"}));
  }
}

}  // namespace
