// A file that nobody may replace, root included: the immutable mark of the
// file system, set for the length of a test.
#ifndef TRELLEX_TESTS_BLIF_IMMUTABLE_MARK_H
#define TRELLEX_TESTS_BLIF_IMMUTABLE_MARK_H

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

// Sets (or clears) the mark; false where the file system or the process's
// rights do not allow it (it takes CAP_LINUX_IMMUTABLE).
inline bool set_immutable(const std::string& path, bool on)
{
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

// Marks a file immutable and clears the mark when it goes, so that the
// test's folder can be removed.
class immutable_mark {
 public:
  explicit immutable_mark(std::string path)
      : path_(std::move(path)), set_(set_immutable(path_, true))
  {
  }
  ~immutable_mark()
  {
    if (set_) set_immutable(path_, false);
  }
  bool set() const { return set_; }
  immutable_mark(const immutable_mark&) = delete;
  immutable_mark& operator=(const immutable_mark&) = delete;

 private:
  std::string path_;
  bool set_;
};

#endif
