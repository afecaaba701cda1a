// The folder's lock: one publication at a time in a folder, whichever
// process makes it.
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "blif/output_file.h"
#include "blif/output_parts.h"
#include "util/diagnostics.h"

using namespace output_parts;

namespace {

// Takes the lock of a folder, waiting for the publication that holds it.
// The ending signals come through while it waits (nothing is renamed yet,
// so they end the run as anywhere else); a wait that goes on is told once.
// A system that keeps no such lock there: the run goes on without it.
void lock_folder(int fd, const std::string& folder)
{
  if (flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
  const sigset_t set = ending_signals();
  sigset_t before;
  pthread_sigmask(SIG_UNBLOCK, &set, &before);
  long waited_ms = 0;
  long pause_ms = 1;
  bool told = false;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR)) {
    if (!told && waited_ms >= 2000) {
      diag_line("waiting for another run to finish publishing into " +
                (folder.empty() ? std::string("this folder") : diag_printable(folder)) + " ...");
      told = true;
    }
    const struct timespec pause = {0, pause_ms * 1000 * 1000};
    nanosleep(&pause, nullptr);
    waited_ms += pause_ms;
    pause_ms = std::min(pause_ms * 2, 50L);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

// Every folder of the set, each once, in the order of device and inode, so
// that two runs with the same folders never wait for each other in a circle.
// A folder that this user may not read cannot be opened to be locked: its
// publications go without the lock.
void output_files::lock_folders()
{
  struct folder_to_lock {
    unsigned long long device, inode;
    int fd;
    std::string name;
  };
  std::vector<folder_to_lock> folders;
  for (const std::unique_ptr<output_file>& f : files_) {
    if (f->folder_fd_ < 0) continue;
    const int fd = openat(f->folder_fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat seen;
    if (fd < 0) continue;
    if (fstat(fd, &seen) != 0) {
      ::close(fd);
      continue;
    }
    const bool known = std::any_of(folders.begin(), folders.end(), [&](const folder_to_lock& g) {
      return g.device == seen.st_dev && g.inode == seen.st_ino;
    });
    if (known) {
      ::close(fd);
      continue;
    }
    folders.push_back(folder_to_lock{seen.st_dev, seen.st_ino, fd, f->folder_});
  }
  std::sort(folders.begin(), folders.end(), [](const folder_to_lock& a, const folder_to_lock& b) {
    return a.device != b.device ? a.device < b.device : a.inode < b.inode;
  });
  for (const folder_to_lock& g : folders) {
    lock_folder(g.fd, g.name);
    locks_.push_back(g.fd);
  }
}

void output_files::unlock_folders()
{
  for (int fd : locks_) {
    flock(fd, LOCK_UN);
    ::close(fd);
  }
  locks_.clear();
}

