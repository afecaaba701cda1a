// Tests of runs in a user namespace of their own, as `unshare -U -r` makes
// one (a rootless container's view of the ids).
#ifndef TRELLEX_TESTS_BLIF_USER_NAMESPACE_H
#define TRELLEX_TESTS_BLIF_USER_NAMESPACE_H

#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

// In a child: enters a user namespace of its own where its user and group
// are root and nothing else is mapped; 0, or the errno of the refusal.
inline int enter_own_user_namespace()
{
  const std::string uid = std::to_string(geteuid()), gid = std::to_string(getegid());
  // a process that changed its user may not write its own maps otherwise
  if (prctl(PR_SET_DUMPABLE, 1) != 0 || unshare(CLONE_NEWUSER) != 0) return errno;
  auto put = [](const char* file, const std::string& text) {
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    const bool done =
        fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) close(fd);
    return done;
  };
  if (!put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", "0 " + uid + " 1") ||
      !put("/proc/self/gid_map", "0 " + gid + " 1"))
    return errno != 0 ? errno : EIO;
  return 0;
}

#endif
