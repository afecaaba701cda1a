// The folder's lock: one publication at a time in a folder, whichever
// process makes it.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pthread.h>
#include <pwd.h>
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
#include <utility>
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
    return folder_.empty() ? std::string(".") : diag_printable(folder_);
  }

 private:
  const std::string& folder_;
  bool told_ = false;
};

// Whether a process of that user and group may publish into the folder:
// write and search on it by its mode bits, the class chosen as the system
// chooses it (the owner's bits for its owner, the group's for a member of
// its group, the others' for the rest); root always may. The supplementary
// groups are those that the account database gives the user.
bool may_publish(uid_t uid, gid_t gid, const struct stat& folder)
{
  if (uid == 0) return true;
  auto member = [&] {
    if (gid == folder.st_gid) return true;
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    int error;
    while ((error = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 20))
      buffer.resize(buffer.size() * 2);
    if (error != 0 || found == nullptr) return false;
    std::vector<gid_t> groups(64);
    int count = static_cast<int>(groups.size());
    if (getgrouplist(found->pw_name, gid, groups.data(), &count) < 0) {
      groups.resize(static_cast<std::size_t>(count));
      if (getgrouplist(found->pw_name, gid, groups.data(), &count) < 0) return false;
    }
    groups.resize(static_cast<std::size_t>(count));
    return std::find(groups.begin(), groups.end(), folder.st_gid) != groups.end();
  };
  const unsigned shift = uid == folder.st_uid ? 6 : member() ? 3 : 0;
  return ((folder.st_mode >> shift) & 03) == 03;
}

// What name_lock::take answers when the name is held by no run that may
// publish into the folder (not an errno).
constexpr int kNotARun = -1;

// The lock that needs no right on the folder: a listening Unix stream
// socket bound to a name of the abstract namespace made from the folder's
// device and inode. Only one stream socket can hold a name; the system lets
// it go when the socket is closed or its process ends, however it ends, and
// no file stands for it anywhere. It is seen by the processes of one
// network namespace. Anyone may bind any such name, so a holder is asked
// who it is (the credentials of its process, by a connection that it never
// accepts) and waited for only when its user may publish into the folder:
// a user who may not could otherwise hold up every run there. A socket on
// the name that takes no connections is no run's either (a run listens
// right after it binds). A datagram socket's name is another name.
class name_lock {
 public:
  name_lock(unsigned long long device, unsigned long long inode, const struct stat& folder)
      : folder_(folder)
  {
    std::memset(&address_, 0, sizeof address_);
    address_.sun_family = AF_UNIX;
    // sun_path[0] stays 0: a name of the abstract namespace
    const int length = std::snprintf(address_.sun_path + 1, sizeof address_.sun_path - 1,
                                     "trellex publication %llx %llx", device, inode);
    size_ = static_cast<socklen_t>(offsetof(struct sockaddr_un, sun_path) + 1 +
                                   static_cast<std::size_t>(length));
  }
  ~name_lock()
  {
    forget_holder();
    if (fd_ >= 0) ::close(fd_);
  }
  name_lock(const name_lock&) = delete;
  name_lock& operator=(const name_lock&) = delete;

  // 0 with the lock taken, kNotARun, or the errno of the refusal.
  int take(lock_wait& wait)
  {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return errno;
    const int result = wait.take([this] { return try_once(); }, EADDRINUSE);
    forget_holder();
    if (result != 0) {
      ::close(fd_);
      fd_ = -1;
    }
    return result;
  }
  // The descriptor that holds the lock, now the caller's.
  int release() { return std::exchange(fd_, -1); }
  // Who holds the name, after kNotARun.
  const std::string& holder() const { return holder_; }

 private:
  const struct stat& folder_;
  struct sockaddr_un address_;
  socklen_t size_ = 0;
  int fd_ = -1;
  int asked_ = -1;  // connected to a holder that may publish there
  bool refused_ = false;
  struct timespec refused_since_ = {0, 0};
  std::string holder_;
  // How long a holder must refuse connections to be taken for no run.
  static constexpr long long kRefusedMs = 1000;

  const struct sockaddr* address() const
  {
    return reinterpret_cast<const struct sockaddr*>(&address_);
  }

  void forget_holder()
  {
    if (asked_ >= 0) ::close(asked_);
    asked_ = -1;
  }

  int try_once()
  {
    // The holder asked before has let its socket go (the connection ends
    // with it): whoever holds the name now is asked again.
    if (asked_ >= 0) {
      struct pollfd seen = {asked_, POLLIN, 0};
      if (poll(&seen, 1, 0) != 0) forget_holder();
    }
    if (bind(fd_, address(), size_) == 0) return listen(fd_, SOMAXCONN) == 0 ? 0 : errno;
    if (errno != EADDRINUSE) return errno;
    return asked_ >= 0 ? EADDRINUSE : ask_holder();
  }

  int ask_holder()
  {
    asked_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (asked_ < 0) return errno;
    if (connect(asked_, address(), size_) != 0) {
      const int error = errno;
      forget_holder();
      if (error != ECONNREFUSED && error != EAGAIN) return error;
      // The holder went away meanwhile (the bind is tried again), is a run
      // between its bind and its listen, or takes no connections: only the
      // last goes on refusing for long.
      struct timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      if (!refused_) {
        refused_ = true;
        refused_since_ = now;
      } else if ((now.tv_sec - refused_since_.tv_sec) * 1000LL +
                     (now.tv_nsec - refused_since_.tv_nsec) / 1000000 >=
                 kRefusedMs) {
        holder_ = "a socket that takes no connections";
        return kNotARun;
      }
      return EADDRINUSE;
    }
    refused_ = false;
    struct ucred who;
    socklen_t length = sizeof who;
    if (getsockopt(asked_, SOL_SOCKET, SO_PEERCRED, &who, &length) != 0) {
      const int error = errno;
      forget_holder();
      return error;
    }
    if (may_publish(who.uid, who.gid, folder_)) return EADDRINUSE;
    forget_holder();
    holder_ = "user " + std::to_string(who.uid) + ", who may not publish there";
    return kNotARun;
  }
};

}  // namespace

// Every folder of the set, each once, in the order of device and inode, so
// that two runs with the same folders never wait for each other in a circle.
// A folder takes two locks, in this order: the advisory lock of the folder
// itself (flock), which holds across PID and network namespaces but needs
// the folder opened, so read permission on it; then the socket's name,
// which needs no permission at all, so that a run that may not read the
// folder (a drop folder) and one that may still exclude each other. A
// folder where the name cannot be had (no socket, or a holder that is no
// run that may publish there) is published into all the same, with the
// flock alone or no lock, and the run says so.
void output_files::lock_folders()
{
  struct folder_to_lock {
    unsigned long long device, inode;
    int folder_fd;
    std::string name;
    struct stat seen;
  };
  std::vector<folder_to_lock> folders;
  for (const std::unique_ptr<output_file>& f : files_) {
    struct stat seen;
    if (f->folder_fd_ < 0 || fstat(f->folder_fd_, &seen) != 0) continue;
    const bool known = std::any_of(folders.begin(), folders.end(), [&](const folder_to_lock& g) {
      return g.device == seen.st_dev && g.inode == seen.st_ino;
    });
    if (!known)
      folders.push_back(folder_to_lock{seen.st_dev, seen.st_ino, f->folder_fd_, f->folder_, seen});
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
    name_lock name(g.device, g.inode, g.seen);
    const int refusal = name.take(wait);
    if (refusal == 0) {
      locks_.push_back(name.release());
      continue;
    }
    const std::string why =
        refusal == kNotARun ? "the lock is held by " + name.holder() : std::strerror(refusal);
    // With the flock alone, the runs that may not read the folder are not
    // kept apart from this one.
    if (locked)
      diag_line("Warning: cannot lock " + wait.where() + " against runs that may not read it (" +
                why + "): publishing there without that lock");
    else
      diag_line("Warning: cannot lock " + wait.where() + " (" + why +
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
