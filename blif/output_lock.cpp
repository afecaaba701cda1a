// The folder's lock: one publication at a time in a folder, whichever
// process makes it.
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "blif/output_file.h"
#include "blif/output_parts.h"
#include "util/diagnostics.h"

using namespace output_parts;

namespace {

// A wait for a lock that another publication holds. The ending signals
// come through while it lasts (nothing is renamed yet, so they end the run
// as anywhere else); a wait that goes on is told once per folder.
class lock_wait {
 public:
  explicit lock_wait(const std::string& folder) : folder_(folder) {}

  // Tries (0: taken, busy: another holds it, anything else: no such lock
  // to be had here) until the lock is taken or cannot be had; the answer.
  template <typename Try>
  int take(Try try_once, int busy)
  {
    int result = try_once();
    if (result != busy && result != EINTR) return result;
    const sigset_t set = ending_signals();
    sigset_t before;
    pthread_sigmask(SIG_UNBLOCK, &set, &before);
    long waited_ms = 0;
    long pause_ms = 1;
    while ((result = try_once()) == busy || result == EINTR) {
      if (!told_ && waited_ms >= 2000) {
        diag_line("waiting for another run to finish publishing into " + where() + " ...");
        told_ = true;
      }
      const struct timespec pause = {0, pause_ms * 1000 * 1000};
      nanosleep(&pause, nullptr);
      waited_ms += pause_ms;
      pause_ms = std::min(pause_ms * 2, 50L);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return result;
  }

  std::string where() const
  {
    return folder_.empty() ? std::string("this folder") : diag_printable(folder_);
  }

 private:
  const std::string& folder_;
  bool told_ = false;
};

// The lock that needs no right on the folder: a Unix socket bound to a name
// of the abstract namespace made from the folder's device and inode. Only
// one socket can hold a name; the system lets it go when the socket is
// closed or its process ends, however it ends, and no file stands for it
// anywhere. It is seen by the processes of one network namespace.
// 0 with fd holding the lock, else the errno of the refusal.
int take_name_lock(unsigned long long device, unsigned long long inode, lock_wait& wait, int& fd)
{
  fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  struct sockaddr_un address;
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // sun_path[0] stays 0: a name of the abstract namespace
  const int length = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1,
                                   "trellex publication %llx %llx", device, inode);
  const socklen_t size = static_cast<socklen_t>(offsetof(struct sockaddr_un, sun_path) + 1 +
                                                static_cast<std::size_t>(length));
  const int result = wait.take(
      [&] {
        return bind(fd, reinterpret_cast<const struct sockaddr*>(&address), size) == 0 ? 0 : errno;
      },
      EADDRINUSE);
  if (result != 0) {
    ::close(fd);
    fd = -1;
  }
  return result;
}

}  // namespace

// Every folder of the set, each once, in the order of device and inode, so
// that two runs with the same folders never wait for each other in a circle.
// A folder takes two locks, in this order: the advisory lock of the folder
// itself (flock), which holds across PID and network namespaces but needs
// the folder opened, so read permission on it; then the socket's name,
// which needs no permission at all, so that a run that may not read the
// folder (a drop folder) and one that may still exclude each other. A
// folder where neither can be had is published into without a lock, and
// the run says so.
void output_files::lock_folders()
{
  struct folder_to_lock {
    unsigned long long device, inode;
    int folder_fd;
    std::string name;
  };
  std::vector<folder_to_lock> folders;
  for (const std::unique_ptr<output_file>& f : files_) {
    struct stat seen;
    if (f->folder_fd_ < 0 || fstat(f->folder_fd_, &seen) != 0) continue;
    const bool known = std::any_of(folders.begin(), folders.end(), [&](const folder_to_lock& g) {
      return g.device == seen.st_dev && g.inode == seen.st_ino;
    });
    if (!known)
      folders.push_back(folder_to_lock{seen.st_dev, seen.st_ino, f->folder_fd_, f->folder_});
  }
  std::sort(folders.begin(), folders.end(), [](const folder_to_lock& a, const folder_to_lock& b) {
    return a.device != b.device ? a.device < b.device : a.inode < b.inode;
  });
  for (const folder_to_lock& g : folders) {
    lock_wait wait(g.name);
    bool locked = false;
    const int fd = openat(g.folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      locked = wait.take([fd] { return flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; },
                         EWOULDBLOCK) == 0;
      locks_.push_back(fd);
    }
    int name_fd = -1;
    const int refusal = take_name_lock(g.device, g.inode, wait, name_fd);
    if (name_fd >= 0) locks_.push_back(name_fd);
    if (!locked && refusal != 0)
      diag_line("Warning: cannot lock " + wait.where() + " (" + std::strerror(refusal) +
                "): publishing there without the lock");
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
