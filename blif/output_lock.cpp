// The folder's lock: one publication at a time in a folder, whichever
// process makes it.
#include <fcntl.h>
#include <grp.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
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

// An entry of an access ACL: its kind (tag), its read, write and search
// bits (perm) and, for a named user or group, its id.
struct acl_entry {
  unsigned tag, perm;
  std::uint32_t id;
};
constexpr unsigned kAclUserObj = 0x01, kAclUser = 0x02, kAclGroupObj = 0x04, kAclGroup = 0x08,
                   kAclMask = 0x10, kAclOther = 0x20;

// The entries of an ACL in the form the system gives it (version 2, then
// each entry's tag, bits and id, little-endian), in their order; none for
// anything else.
std::vector<acl_entry> acl_entries(const std::string& text)
{
  auto byte = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[at]));
  };
  auto u16 = [&](std::size_t at) { return byte(at) | byte(at + 1) << 8; };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  std::vector<acl_entry> entries;
  if (text.size() < 4 || (text.size() - 4) % 8 != 0 || u32(0) != 2) return entries;
  for (std::size_t at = 4; at < text.size(); at += 8)
    entries.push_back({u16(at), u16(at + 2), u32(at + 4)});
  return entries;
}

// The system's reading of an ACL for someone other than the owner: a named
// user's entry decides, or else the entries of the group class (the owning
// group's and the named groups') whose group the process is in: one that
// grants decides, and where some matched but none grants, the answer is
// no; else the others' entry. Whatever an entry grants is cut down to the
// mask, when there is one. A user not known (not mapped) matches no named
// user's entry.
bool acl_grants(const std::vector<acl_entry>& acl, bool uid_known, uid_t uid,
                const std::vector<gid_t>& groups, gid_t owning_group, unsigned want)
{
  auto masked = [&](std::size_t k) {
    unsigned perm = acl[k].perm;
    for (std::size_t m = k + 1; m < acl.size(); ++m)
      if (acl[m].tag == kAclMask) perm &= acl[m].perm;
    return (perm & want) == want;
  };
  auto member = [&](gid_t g) { return std::find(groups.begin(), groups.end(), g) != groups.end(); };
  bool matched = false;
  for (std::size_t k = 0; k < acl.size(); ++k) {
    const acl_entry& e = acl[k];
    switch (e.tag) {
      case kAclUserObj:
      case kAclMask:
        break;
      case kAclUser:
        if (uid_known && e.id == uid) return masked(k);
        break;
      case kAclGroupObj:
      case kAclGroup:
        if (member(e.tag == kAclGroupObj ? owning_group : e.id)) {
          matched = true;
          if ((e.perm & want) == want) return masked(k);
        }
        break;
      case kAclOther:
        return !matched && (e.perm & want) == want;
      default:
        return false;  // the system refuses an entry it does not know
    }
  }
  return false;
}

// The groups of the account of uid, its own group first, as the account
// database gives them; none for a user without an account.
std::vector<gid_t> account_groups(uid_t uid)
{
  std::vector<char> buffer(16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  int error;
  while ((error = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (error != 0 || found == nullptr) return {};
  std::vector<gid_t> groups(64);
  int count = static_cast<int>(groups.size());
  if (getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    if (getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0)
      return {found->pw_gid};
  }
  groups.resize(static_cast<std::size_t>(count));
  return groups;
}

// The groups of the process at the other end of a connection (as they
// were when it listened), with its own group; where the system does not
// tell them, those that the account database gives its user, unless the
// run's namespace does not map him (the database knows another user).
std::vector<gid_t> peer_groups(int fd, const struct ucred& who, const unmapped_ids& unmapped)
{
  std::vector<gid_t> groups(64);
  for (int tries = 0; tries < 4; ++tries) {
    socklen_t length = static_cast<socklen_t>(groups.size() * sizeof(gid_t));
    if (getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &length) == 0) {
      groups.resize(length / sizeof(gid_t));
      groups.push_back(who.gid);
      return groups;
    }
    if (errno != ERANGE || length <= groups.size() * sizeof(gid_t)) break;
    groups.resize(length / sizeof(gid_t));
  }
  groups =
      unmapped.users && who.uid == unmapped.uid ? std::vector<gid_t>{} : account_groups(who.uid);
  groups.push_back(who.gid);
  return groups;
}

// The access ACL of the folder (system.posix_acl_access), empty when it
// has none or it cannot be read. Its descriptor is only a place (O_PATH),
// so it is named through /proc, or else by its name.
std::string folder_acl(int folder_fd, const std::string& folder)
{
  const std::string through_proc = "/proc/self/fd/" + std::to_string(folder_fd);
  std::string acl(256, '\0');
  for (const std::string& path : {through_proc, folder.empty() ? std::string(".") : folder}) {
    for (int tries = 0; tries < 4; ++tries) {
      const ssize_t length = getxattr(path.c_str(), "system.posix_acl_access", &acl[0], acl.size());
      if (length >= 0) {
        acl.resize(static_cast<std::size_t>(length));
        return acl;
      }
      if (errno != ERANGE) break;
      const ssize_t needed = getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0);
      if (needed < 0) break;
      acl.resize(static_cast<std::size_t>(needed) + 64);
    }
    if (errno != ENOENT && errno != ENOTDIR) break;  // /proc is there: what it says holds
  }
  return "";
}

// Whether a listening stream socket holds that name (of the abstract
// namespace, its leading 0 included), and then its user, as the system's
// socket diagnostics tell them; false when they cannot.
bool listening_owner(const char* name, std::size_t length, uid_t& owner)
{
  const int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (fd < 0) return false;
  const struct timeval limit = {1, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  struct {
    struct nlmsghdr header;
    struct unix_diag_req request;
  } ask;
  std::memset(&ask, 0, sizeof ask);
  ask.header.nlmsg_len = sizeof ask;
  ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  ask.request.sdiag_family = AF_UNIX;
  ask.request.udiag_states = 1u << TCP_LISTEN;
  ask.request.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_UID;
  struct sockaddr_nl kernel;
  std::memset(&kernel, 0, sizeof kernel);
  kernel.nl_family = AF_NETLINK;
  bool found = false;
  bool done = sendto(fd, &ask, sizeof ask, 0, reinterpret_cast<const struct sockaddr*>(&kernel),
                     sizeof kernel) != static_cast<ssize_t>(sizeof ask);
  std::vector<std::uint64_t> buffer(4096);
  while (!done) {
    ssize_t left = recv(fd, buffer.data(), buffer.size() * sizeof buffer[0], 0);
    if (left < 0 && errno == EINTR) continue;
    if (left <= 0) break;
    for (const struct nlmsghdr* h = reinterpret_cast<const struct nlmsghdr*>(buffer.data());
         !done && NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
      if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) done = true;
      if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
          h->nlmsg_len < NLMSG_LENGTH(sizeof(struct unix_diag_msg)))
        continue;
      const struct unix_diag_msg* socket_seen =
          static_cast<const struct unix_diag_msg*>(NLMSG_DATA(h));
      if (socket_seen->udiag_type != SOCK_STREAM || socket_seen->udiag_state != TCP_LISTEN)
        continue;
      const char* at =
          reinterpret_cast<const char*>(socket_seen) + NLMSG_ALIGN(sizeof(struct unix_diag_msg));
      std::size_t rest = h->nlmsg_len - NLMSG_LENGTH(NLMSG_ALIGN(sizeof(struct unix_diag_msg)));
      bool named = false, told = false;
      std::uint32_t user = 0;
      while (rest >= NLA_HDRLEN) {
        struct nlattr attribute;
        std::memcpy(&attribute, at, sizeof attribute);
        if (attribute.nla_len < NLA_HDRLEN || attribute.nla_len > rest) break;
        const char* value = at + NLA_HDRLEN;
        const std::size_t size = attribute.nla_len - NLA_HDRLEN;
        const int type = attribute.nla_type & NLA_TYPE_MASK;
        if (type == UNIX_DIAG_NAME) named = size == length && std::memcmp(value, name, length) == 0;
        if (type == UNIX_DIAG_UID && size >= sizeof user) {
          std::memcpy(&user, value, sizeof user);
          told = true;
        }
        const std::size_t step = std::min<std::size_t>(NLA_ALIGN(attribute.nla_len), rest);
        at += step;
        rest -= step;
      }
      if (named) {
        found = told;
        owner = static_cast<uid_t>(user);
        done = true;
      }
    }
  }
  ::close(fd);
  return found;
}

// As the system judges the want bits (2 write, 1 search) of a process
// other than root on a folder (fs/namei.c): the owner by the owner's bits
// alone; anyone else by the ACL where there is one and the group bits (its
// mask) are not all clear, else by the group's bits for a member of the
// folder's group and the others' for the rest. A user not known (not
// mapped) is no owner.
bool may_use(bool uid_known, uid_t uid, const std::vector<gid_t>& groups, const struct stat& folder,
             const std::string& acl, unsigned want)
{
  if (uid_known && uid == folder.st_uid) return ((folder.st_mode >> 6) & want) == want;
  const std::vector<acl_entry> entries = acl_entries(acl);
  if (!entries.empty() && (folder.st_mode & S_IRWXG) != 0)
    return acl_grants(entries, uid_known, uid, groups, folder.st_gid, want);
  const bool member = std::find(groups.begin(), groups.end(), folder.st_gid) != groups.end();
  return ((folder.st_mode >> (member ? 3 : 0)) & want) == want;
}

// The sum of the counts of an id map (/proc/self/uid_map), or -1 when it
// cannot be read.
long long mapped_count(const char* map)
{
  std::FILE* in = std::fopen(map, "re");
  if (in == nullptr) return -1;
  long long total = 0;
  unsigned long long inside, outside, count;
  while (std::fscanf(in, "%llu %llu %llu", &inside, &outside, &count) == 3)
    total += static_cast<long long>(count);
  std::fclose(in);
  return total;
}

// The id that the system shows for unmapped ones, as that file gives it.
unsigned long overflow_id(const char* file)
{
  unsigned long id = 65534;
  if (std::FILE* in = std::fopen(file, "re")) {
    if (std::fscanf(in, "%lu", &id) != 1) id = 65534;
    std::fclose(in);
  }
  return id;
}

// Whether the process pid, of effective user uid, holds capabilities (its
// permitted set is not empty), as /proc tells; false where it cannot tell
// (no such process seen here, or one of another user: not the same one).
bool holds_capabilities(pid_t pid, uid_t uid)
{
  if (pid <= 0) return false;
  std::FILE* in = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "re");
  if (in == nullptr) return false;
  char line[256];
  bool same_user = false;
  unsigned long long permitted = 0;
  while (std::fgets(line, sizeof line, in) != nullptr) {
    unsigned long real, effective;
    if (std::sscanf(line, "Uid: %lu %lu", &real, &effective) == 2) same_user = effective == uid;
    std::sscanf(line, "CapPrm: %llx", &permitted);
  }
  std::fclose(in);
  return same_user && permitted != 0;
}

// The folders above a folder, as the run's path reaches it (the way up
// from it crosses the mounts that the path crossed), up to the run's root;
// only those that the run itself may go up to.
std::vector<folder_rights> folders_above(int folder_fd, const std::string& folder)
{
  // Deeper than any path the run could have been given.
  constexpr int kDeepest = 1 << 16;
  std::vector<folder_rights> above;
  struct stat here;
  if (fstat(folder_fd, &here) != 0) return above;
  std::string name = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  int at = folder_fd;
  for (int depth = 0; depth < kDeepest; ++depth) {
    const int up = openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (at != folder_fd) ::close(at);
    at = up;
    name += "../";
    struct stat seen;
    if (up < 0 || fstat(up, &seen) != 0 ||
        (seen.st_dev == here.st_dev && seen.st_ino == here.st_ino))
      break;
    above.push_back(folder_rights{seen, folder_acl(up, name)});
    here = seen;
  }
  if (at >= 0 && at != folder_fd) ::close(at);
  return above;
}

}  // namespace

// Root always may.
bool output_parts::may_write_and_search(uid_t uid, const std::vector<gid_t>& groups,
                                        const struct stat& folder, const std::string& acl)
{
  return uid == 0 || may_use(true, uid, groups, folder, acl, 03);
}

unmapped_ids output_parts::unmapped_in_this_namespace()
{
  // Every id but -1 mapped: the first namespace.
  constexpr long long kEveryId = 4294967295LL;
  unmapped_ids ids;
  const long long users = mapped_count("/proc/self/uid_map");
  const long long groups = mapped_count("/proc/self/gid_map");
  ids.users = users < kEveryId;
  ids.groups = groups < kEveryId;
  ids.uid = static_cast<uid_t>(overflow_id("/proc/sys/kernel/overflowuid"));
  ids.gid = static_cast<gid_t>(overflow_id("/proc/sys/kernel/overflowgid"));
  return ids;
}

// The folder by its write and search bits, each folder above it by its
// search bit. Root always may. An unmapped user is no owner and no named
// user; unmapped groups are in no group: such a holder is judged by the
// others' bits, and where that says no, the run says what it could not see.
holder_rights output_parts::may_publish(uid_t uid, const std::vector<gid_t>& groups,
                                        const std::vector<folder_rights>& path,
                                        const unmapped_ids& unmapped)
{
  const bool uid_known = !(unmapped.users && uid == unmapped.uid);
  if (uid_known && uid == 0) return holder_rights::may;
  std::vector<gid_t> known = groups;
  if (unmapped.groups)
    known.erase(std::remove(known.begin(), known.end(), unmapped.gid), known.end());
  bool may = !path.empty();
  for (std::size_t k = 0; may && k < path.size(); ++k)
    may = may_use(uid_known, uid, known, path[k].seen, path[k].acl, k == 0 ? 03 : 01);
  if (may) return holder_rights::may;
  if (!uid_known) return holder_rights::unmapped_user;
  if (known.size() != groups.size()) return holder_rights::unmapped_groups;
  return holder_rights::may_not;
}

namespace {

// What name_lock::take answers when the name is held by no run that may
// publish into the folder (not an errno).
constexpr int kNotARun = -1;

// The lock that needs no right on the folder: a listening Unix stream
// socket bound to a name of the abstract namespace made from the folder's
// device and inode. Only one stream socket can hold a name; the system lets
// it go when the socket is closed or its process ends, however it ends, and
// no file stands for it anywhere. It is seen by the processes of one
// network namespace. Anyone may bind any such name, so a holder is asked
// who it is (the credentials and groups of its process, by a connection
// that it never accepts) and waited for only when it may publish into the
// folder as the system judges it, the folders above it on the run's path
// searched: a user who may not could otherwise hold up every run there.
// What the run's user namespace does not map may be anyone's, so it grants
// nothing. Anyone may also fill a holder's queue of connections
// (it never accepts); a holder whose queue is full is known to listen, and
// its user is asked of the system's socket diagnostics, which do not tell
// its process's groups: those of its account stand for them. A socket on
// the name that refuses connections is no run's (a run listens right
// after it binds). A datagram socket's name is another name.
class name_lock {
 public:
  name_lock(unsigned long long device, unsigned long long inode, int folder_fd,
            const std::string& folder, const folder_rights& rights)
      : folder_fd_(folder_fd), folder_(folder), rights_(rights)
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
  // Since when a holder has gone on answering one way.
  struct lasting {
    bool on = false;
    struct timespec since = {0, 0};
  };

  const int folder_fd_;
  const std::string& folder_;
  const folder_rights& rights_;
  // The folder, then those above it; read when a holder is first judged.
  std::vector<folder_rights> path_;
  unmapped_ids unmapped_;
  struct sockaddr_un address_;
  socklen_t size_ = 0;
  int fd_ = -1;
  int asked_ = -1;        // connected to a holder that may publish there
  lasting refused_;       // refusing connections
  lasting unidentified_;  // its queue full, its user not told
  std::string holder_;
  // How long a holder must go on so to be taken for no run.
  static constexpr long long kLastingMs = 1000;

  const struct sockaddr* address() const
  {
    return reinterpret_cast<const struct sockaddr*>(&address_);
  }

  void forget_holder()
  {
    if (asked_ >= 0) ::close(asked_);
    asked_ = -1;
  }

  // Whether the holder has answered so for long: the first time starts the
  // count, any other answer of the holder ends it.
  static bool for_long(lasting& answer)
  {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (!answer.on) {
      answer.on = true;
      answer.since = now;
      return false;
    }
    return (now.tv_sec - answer.since.tv_sec) * 1000LL +
               (now.tv_nsec - answer.since.tv_nsec) / 1000000 >=
           kLastingMs;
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

  // What the folder's rights and the run's namespace are, once.
  void see_the_path()
  {
    if (!path_.empty()) return;
    unmapped_ = unmapped_in_this_namespace();
    path_.push_back(rights_);
    const std::vector<folder_rights> above = folders_above(folder_fd_, folder_);
    path_.insert(path_.end(), above.begin(), above.end());
  }

  // EADDRINUSE while the holder is to be waited for; kNotARun with who it
  // is when it is not, saying no more than the run could see. A process
  // with capabilities may pass where its rights do not let it; which of
  // them count there (in which namespace) the run cannot judge, and it does
  // not wait for it either: anyone can have every capability in a
  // namespace of his own.
  int judge(uid_t uid, const std::vector<gid_t>& groups, pid_t pid)
  {
    const holder_rights rights = may_publish(uid, groups, path_, unmapped_);
    if (rights == holder_rights::may) return EADDRINUSE;
    forget_holder();
    if (rights == holder_rights::unmapped_user)
      holder_ = "a user that this run's user namespace does not map";
    else if (holds_capabilities(pid, uid))
      holder_ = "user " + std::to_string(uid) +
                ", whose process has capabilities that this run cannot judge";
    else if (rights == holder_rights::unmapped_groups)
      holder_ =
          "user " + std::to_string(uid) + ", of groups that this run's user namespace does not map";
    else
      holder_ = "user " + std::to_string(uid) + ", who may not publish there";
    return kNotARun;
  }

  int ask_holder()
  {
    asked_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (asked_ < 0) return errno;
    if (connect(asked_, address(), size_) != 0) {
      const int error = errno;
      forget_holder();
      if (error == EAGAIN) return ask_full_holder();
      if (error != ECONNREFUSED) return error;
      unidentified_.on = false;
      // The holder went away meanwhile (the bind is tried again), is a run
      // between its bind and its listen, or takes no connections: only the
      // last goes on refusing for long.
      if (!for_long(refused_)) return EADDRINUSE;
      holder_ = "a socket that takes no connections";
      return kNotARun;
    }
    refused_.on = unidentified_.on = false;
    struct ucred who;
    socklen_t length = sizeof who;
    if (getsockopt(asked_, SOL_SOCKET, SO_PEERCRED, &who, &length) != 0) {
      const int error = errno;
      forget_holder();
      return error;
    }
    see_the_path();
    return judge(who.uid, peer_groups(asked_, who, unmapped_), who.pid);
  }

  // A listening holder that no connection reaches (its queue is full).
  int ask_full_holder()
  {
    refused_.on = false;
    uid_t uid = 0;
    if (listening_owner(address_.sun_path, size_ - offsetof(struct sockaddr_un, sun_path), uid)) {
      unidentified_.on = false;
      see_the_path();
      const bool known = !(unmapped_.users && uid == unmapped_.uid);
      return judge(uid, known ? account_groups(uid) : std::vector<gid_t>{}, 0);
    }
    // Gone meanwhile (the bind is tried again), or the system does not
    // tell: only the last goes on for long.
    if (!for_long(unidentified_)) return EADDRINUSE;
    holder_ = "a socket whose queue is full and whose user cannot be told";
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
    folder_rights rights;
  };
  std::vector<folder_to_lock> folders;
  for (const std::unique_ptr<output_file>& f : files_) {
    struct stat seen;
    if (f->folder_fd_ < 0 || fstat(f->folder_fd_, &seen) != 0) continue;
    const bool known = std::any_of(folders.begin(), folders.end(), [&](const folder_to_lock& g) {
      return g.device == seen.st_dev && g.inode == seen.st_ino;
    });
    if (known) continue;
    const folder_rights rights{seen, folder_acl(f->folder_fd_, f->folder_)};
    folders.push_back(folder_to_lock{seen.st_dev, seen.st_ino, f->folder_fd_, f->folder_, rights});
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
    name_lock name(g.device, g.inode, g.folder_fd, g.name, g.rights);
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
