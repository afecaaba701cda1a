#include "blif/blif_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const char* kind_of(mode_t mode)
{
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a FIFO";
  if (S_ISCHR(mode)) return "is a character device";
  if (S_ISBLK(mode)) return "is a block device";
  if (S_ISSOCK(mode)) return "is a socket";
  return "is not a regular file";
}

// The file leaf of folder (a descriptor, or AT_FDCWD with a path), read as
// read_blif_source says.
bool read_at(int folder, const std::string& leaf, std::string& text, std::string& reason,
             bool& missing)
{
  text.clear();
  reason.clear();
  missing = false;
  // Non-blocking, so that opening a FIFO does not wait for a writer; the
  // kind of file is then read from the opened file itself.
  const int fd = openat(folder, leaf.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    missing = error == ENOENT;
    reason = std::strerror(error);
    // A socket cannot be opened at all, and the system's answer ("No such
    // device or address") does not say what stands there.
    struct stat st;
    if (error == ENXIO && fstatat(folder, leaf.c_str(), &st, 0) == 0 && S_ISSOCK(st.st_mode))
      reason = kind_of(st.st_mode);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    reason = std::strerror(errno);
    close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = kind_of(st.st_mode);
    close(fd);
    return false;
  }
  if (st.st_size > 0) text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      reason = std::strerror(errno);
      close(fd);
      text.clear();
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return true;
}

}  // namespace

bool read_blif_source(const std::string& path, std::string& text, std::string& reason,
                      bool& missing)
{
  return read_at(AT_FDCWD, path, text, reason, missing);
}

bool read_blif_source(int folder, int folder_error, const std::string& leaf, std::string& text,
                      std::string& reason, bool& missing)
{
  if (folder >= 0) return read_at(folder, leaf, text, reason, missing);
  text.clear();
  missing = folder_error == ENOENT;
  reason = std::strerror(folder_error != 0 ? folder_error : EBADF);
  return false;
}
