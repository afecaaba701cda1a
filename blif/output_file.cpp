#include "blif/output_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include "blif/output_parts.h"
#include "util/diagnostics.h"

using namespace output_parts;

int (*output_rename_hook)(int number) = nullptr;
void (*output_open_hook)(int number) = nullptr;

// ---- the stream buffer

output_write_error::output_write_error(int e) : std::runtime_error(std::strerror(e)), error(e) {}

fd_output_buffer::fd_output_buffer(int fd, std::size_t size)
    : fd_(fd), buffer_(new char[size > 0 ? size : 1]), size_(size > 0 ? size : 1)
{
  setp(buffer_.get(), buffer_.get() + size_);
}

bool fd_output_buffer::write_all(const char* p, std::size_t n)
{
  while (n > 0) {
    const ssize_t written = write(fd_, p, n);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error_ = written < 0 ? errno : EIO;
      return false;
    }
    p += written;
    n -= static_cast<std::size_t>(written);
  }
  return true;
}

bool fd_output_buffer::flush_out()
{
  if (error_ != 0) return false;
  const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
  const bool ok = n == 0 || write_all(pbase(), n);
  setp(buffer_.get(), buffer_.get() + size_);
  return ok;
}

void fd_output_buffer::drain()
{
  if (!flush_out()) throw output_write_error(error_);
}

fd_output_buffer::int_type fd_output_buffer::overflow(int_type c)
{
  drain();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize fd_output_buffer::xsputn(const char* s, std::streamsize n)
{
  const std::size_t count = static_cast<std::size_t>(n);
  if (count > static_cast<std::size_t>(epptr() - pptr())) {
    drain();
    if (count >= size_) {
      if (!write_all(s, count)) throw output_write_error(error_);
      return n;
    }
  }
  std::memcpy(pptr(), s, count);
  pbump(static_cast<int>(count));
  return n;
}

int fd_output_buffer::sync()
{
  return error_ == 0 ? 0 : -1;
}

// ---- names and folders

namespace output_parts {

// A descriptor of the folder (O_PATH: only a place to name files from).
// Where its path is too long to be opened at once, it is walked one
// component at a time.
int open_folder(const std::string& folder)
{
  const int flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  int fd = ::open(folder.empty() ? "." : folder.c_str(), flags);
  if (fd >= 0 || errno != ENAMETOOLONG) return fd;
  fd = ::open(folder[0] == '/' ? "/" : ".", flags);
  for (std::size_t at = 0; fd >= 0 && at < folder.size();) {
    std::size_t end = folder.find('/', at);
    if (end == std::string::npos) end = folder.size();
    if (end > at) {
      const int next = openat(fd, folder.substr(at, end - at).c_str(), flags);
      const int error = errno;
      ::close(fd);
      errno = error;
      fd = next;
    }
    at = end + 1;
  }
  return fd;
}

// The longest name the folder takes.
std::size_t name_limit(int folder)
{
  const long limit = fpathconf(folder, _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

namespace {

// Eight hex digits that another process, in another PID namespace with the
// same process id, does not guess: the system's random bytes, or failing
// them the clock. The O_EXCL creation still guards the name.
std::string random_part()
{
  std::uint32_t r = 0;
  if (getrandom(&r, sizeof r, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof r)) {
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    const bool read_all = fd >= 0 && read(fd, &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    if (fd >= 0) ::close(fd);
    if (!read_all) {
      static std::atomic<std::uint32_t> count{0};
      struct timespec now;
      clock_gettime(CLOCK_REALTIME, &now);
      r = static_cast<std::uint32_t>(now.tv_nsec) ^ static_cast<std::uint32_t>(now.tv_sec) ^
          (count.fetch_add(1) * 2654435761u);
    }
  }
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(r));
  return text;
}

}  // namespace

// "<leaf>.<pid>.<random>.tmp". Where that passes the folder's limit on the
// length of one name, the end of the leaf gives way to a hash of it: a name
// that fits has a temporary that fits. The kept part ends between two
// characters of UTF-8, never inside one, since a file system that checks
// names refuses half a character.
std::string temporary_leaf_for(const std::string& leaf, std::size_t longest)
{
  const std::string suffix = "." + std::to_string(getpid()) + "." + random_part() + ".tmp";
  if (leaf.size() + suffix.size() <= longest) return leaf + suffix;
  char hash[24];
  std::snprintf(hash, sizeof hash, ".%016llx",
                static_cast<unsigned long long>(std::hash<std::string>()(leaf)));
  const std::size_t added = std::strlen(hash) + suffix.size();
  std::size_t kept = longest > added ? std::min(leaf.size(), longest - added) : 0;
  while (kept > 0 && (static_cast<unsigned char>(leaf[kept]) & 0xC0) == 0x80) --kept;
  return leaf.substr(0, kept) + hash + suffix;
}

namespace {

// What the system says of an entry of a folder (of the folder itself for an
// empty leaf), read without opening it: a file that nobody may read still
// tells its marks.
struct entry_facts {
  mode_t mode = 0;
  uid_t owner = 0;
  bool unchangeable = false;  // marked immutable or append-only
  bool mount_point = false;
};

// 0, or the errno of the refusal (ENOENT: nothing stands there).
int look_at(int folder, const std::string& leaf, entry_facts& facts)
{
  struct statx seen;
  const int flags =
      AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT | (leaf.empty() ? AT_EMPTY_PATH : 0);
  if (statx(folder, leaf.c_str(), flags, STATX_TYPE | STATX_MODE | STATX_UID, &seen) != 0)
    return errno;
  facts.mode = seen.stx_mode;
  facts.owner = seen.stx_uid;
  const std::uint64_t marks = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
  if ((seen.stx_attributes_mask & marks) == marks) {
    facts.unchangeable = (seen.stx_attributes & marks) != 0;
  } else if (S_ISREG(facts.mode) || S_ISDIR(facts.mode)) {
    // A system that does not tell the marks there: asked of the opened file,
    // as far as it can be opened.
    const int fd = openat(folder, leaf.empty() ? "." : leaf.c_str(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
      int attributes = 0;
      facts.unchangeable = ioctl(fd, FS_IOC_GETFLAGS, &attributes) == 0 &&
                           (attributes & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
      ::close(fd);
    }
  }
  facts.mount_point = (seen.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
                      (seen.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  return 0;
}

}  // namespace

// Why a rename onto leaf would be refused, as far as it can be told before
// trying; 0 when it would not. A folder cannot be replaced by a file, nor
// can a mount point; in a folder with the sticky bit (a shared one, such as
// /tmp) only the owner of a file or of the folder may replace it; a marked
// folder or file refuses everyone.
int replace_refusal(int folder, const std::string& leaf)
{
  entry_facts holder, entry;
  const bool holder_seen = look_at(folder, "", holder) == 0;
  if (holder_seen && holder.unchangeable) return EPERM;
  if (look_at(folder, leaf, entry) != 0) return 0;  // nothing to replace
  if (S_ISDIR(entry.mode)) return EISDIR;
  if (entry.mount_point) return EBUSY;
  const uid_t user = geteuid();
  if (user != 0 && holder_seen && (holder.mode & S_ISVTX) != 0 && entry.owner != user &&
      holder.owner != user)
    return EPERM;
  if (entry.unchangeable) return EPERM;
  return 0;
}

int publication_renames = 0;

int publication_rename(int folder, const std::string& from, const std::string& to, unsigned flags)
{
  if (output_rename_hook != nullptr) {
    const int refusal = output_rename_hook(++publication_renames);
    if (refusal != 0) {
      errno = refusal;
      return -1;
    }
  }
  return flags == 0 ? renameat(folder, from.c_str(), folder, to.c_str())
                    : renameat2(folder, from.c_str(), folder, to.c_str(), flags);
}

// A rename that replaces nothing; EEXIST when something stands at to.
int rename_without_replacing(int folder, const std::string& from, const std::string& to)
{
  if (publication_rename(folder, from, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  // A file system without that kind of rename: as near as can be.
  struct stat entry;
  if (fstatat(folder, to.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return publication_rename(folder, from, to, 0) == 0 ? 0 : errno;
}

}  // namespace output_parts
// ---- one output

output_file::output_file(std::string name) : name_(std::move(name))
{
  const std::size_t slash = name_.rfind('/');
  folder_ = slash == std::string::npos ? "" : name_.substr(0, slash + 1);
  leaf_ = name_.substr(folder_.size());
  refused_ = name_;
}

output_file::~output_file()
{
  discard();
}

bool output_file::fail(int error, bool temporary_refused, std::string& reason)
{
  reason = std::strerror(error);
  refused_ = temporary_refused ? temporary_ : name_;
  return false;
}

bool output_file::open(const std::string& input_name, std::string& reason)
{
  const int folder = leaf_.empty() ? -1 : open_folder(folder_);
  const int error = errno;
  const bool opened = open_through(folder, error, input_name, reason);
  if (folder >= 0) ::close(folder);
  return opened;
}

bool output_file::open_through(int folder, int folder_error, const std::string& input_name,
                               std::string& reason)
{
  discard();
  refused_ = name_;
  undo_failure_.clear();
  left_behind_.clear();
  if (leaf_.empty()) return fail(EISDIR, false, reason);
  if (folder < 0) return fail(folder_error != 0 ? folder_error : EBADF, false, reason);
  folder_fd_ = fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (folder_fd_ < 0) return fail(errno, false, reason);
  if (const int refusal = replace_refusal(folder_fd_, leaf_)) {
    release_folder();
    return fail(refusal, false, reason);
  }
  // A link (or a second name) of the input would be replaced without harm,
  // but it says that the user took one file for the other.
  // The input in the output's folder path is looked at through the same
  // descriptor, so that both are seen in one folder.
  const std::size_t input_slash = input_name.rfind('/');
  const std::size_t input_leaf = input_slash == std::string::npos ? 0 : input_slash + 1;
  const bool beside = input_name.compare(0, input_leaf, folder_) == 0 &&
                      input_leaf == folder_.size() && input_leaf < input_name.size();
  struct stat input, entry;
  const int looked = beside ? fstatat(folder_fd_, input_name.c_str() + input_leaf, &input, 0)
                            : stat(input_name.c_str(), &input);
  if (looked == 0 && fstatat(folder_fd_, leaf_.c_str(), &entry, 0) == 0 &&
      entry.st_dev == input.st_dev && entry.st_ino == input.st_ino) {
    release_folder();
    reason = "it is the input file " + diag_printable(input_name);
    return false;
  }
  const std::size_t longest = name_limit(folder_fd_);
  int error = 0;
  {
    // Made and noted with no signal in between: a handler removes only
    // what this process made.
    ending_signals_held held;
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
      temporary_leaf_ = temporary_leaf_for(leaf_, longest);
      fd_ = openat(folder_fd_, temporary_leaf_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                   0666);
      error = errno;
      if (fd_ >= 0 || error != EEXIST) break;
    }
    if (fd_ >= 0) {
      // The check of the published set tells this file from any other by
      // its identity, and that holds only while the pin keeps the inode
      // number from passing to a file made later: an output that cannot
      // have both is refused now, before the long work, as any refused
      // open is.
      struct stat made;
      new_id_ = file_id();
      int refusal = 0;
      if (fstat(fd_, &made) == 0) {
        new_id_.device = made.st_dev;
        new_id_.inode = made.st_ino;
        new_id_.known = true;
        pin_fd_ = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        if (pin_fd_ < 0) refusal = errno;
      } else {
        refusal = errno;
      }
      if (refusal == 0) {
        slot_ = note_pending(folder_fd_, temporary_leaf_);
        if (slot_ < 0) refusal = ENOMEM;
      }
      if (refusal != 0) {
        unlinkat(folder_fd_, temporary_leaf_.c_str(), 0);
        ::close(fd_);
        fd_ = -1;
        error = refusal;
      }
    }
  }
  temporary_ = folder_ + temporary_leaf_;
  if (fd_ < 0) {
    fail(error, error == EEXIST, reason);
    temporary_.clear();
    temporary_leaf_.clear();
    release_folder();
    return false;
  }
  buffer_ = new fd_output_buffer(fd_);
  stream_ = new std::ostream(buffer_);
  stream_->exceptions(std::ios::badbit);
  return true;
}

std::ostream& output_file::stream()
{
  return *stream_;
}

void output_file::release_stream()
{
  delete stream_;
  stream_ = nullptr;
  delete buffer_;
  buffer_ = nullptr;
}

void output_file::release_folder()
{
  if (folder_fd_ >= 0) ::close(folder_fd_);
  folder_fd_ = -1;
  if (pin_fd_ >= 0) ::close(pin_fd_);
  pin_fd_ = -1;
}

bool output_file::close(std::string& reason)
{
  if (fd_ < 0) return fail(EBADF, false, reason);
  const bool written = buffer_->flush_out();
  const int write_error = buffer_->error();
  release_stream();
  const int closed = ::close(fd_);
  const int close_error = errno;
  fd_ = -1;
  if (!written) return fail(write_error, false, reason);
  if (closed != 0) return fail(close_error, false, reason);
  return true;
}

bool output_file::publish(std::string& reason)
{
  if (temporary_.empty() || fd_ >= 0) return fail(EBADF, false, reason);
  return rename_onto_name(reason);
}

bool output_file::open_in_place(const std::string& input_name, std::string& reason)
{
  return open(input_name, reason) && stay_in_place(reason);
}

bool output_file::stay_in_place(std::string& reason)
{
  if (rename_onto_name(reason)) return true;
  discard();
  return false;
}

bool output_file::replaceable(std::string& reason) const
{
  const int folder = folder_fd_ >= 0 ? folder_fd_ : open_folder(folder_);
  const int refusal = folder < 0 ? errno : replace_refusal(folder, leaf_);
  if (folder != folder_fd_ && folder >= 0) ::close(folder);
  if (refusal != 0) reason = std::strerror(refusal);
  return refusal == 0;
}

bool output_file::rename_onto_name(std::string& reason)
{
  if (renameat(folder_fd_, temporary_leaf_.c_str(), folder_fd_, leaf_.c_str()) != 0) {
    const int error = errno;
    struct stat entry;
    const bool gone =
        fstatat(folder_fd_, temporary_leaf_.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0;
    return fail(error, gone, reason);
  }
  forget_pending(slot_);
  slot_ = -1;
  temporary_.clear();
  temporary_leaf_.clear();
  release_folder();
  return true;
}

output_file::file_id output_file::id_at(const std::string& leaf) const
{
  file_id id;
  struct stat entry;
  if (fstatat(folder_fd_, leaf.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0) {
    id.device = entry.st_dev;
    id.inode = entry.st_ino;
    id.known = true;
  } else {
    id.error = errno;
  }
  return id;
}

// Removes leaf when it is the file id (one this output made or moved
// there); a refusal is kept for the message (left_behind).
bool output_file::remove_own(const std::string& leaf, const file_id& id, const char* what)
{
  if (!(id_at(leaf) == id)) return false;
  if (unlinkat(folder_fd_, leaf.c_str(), 0) == 0 || errno == ENOENT) return true;
  left_behind_ = std::string("cannot remove ") + what + diag_printable(folder_ + leaf) + ": " +
                 std::strerror(errno);
  return false;
}

// The earlier file, if any, changes places with the temporary, so that the
// final name always holds a whole file; a file system that cannot exchange
// two names has the earlier file moved aside first.
bool output_file::put_in_place(std::string& reason)
{
  if (temporary_.empty() || fd_ >= 0) return fail(EBADF, false, reason);
  earlier_id_ = file_id();
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    if (publication_rename(folder_fd_, temporary_leaf_, leaf_, RENAME_EXCHANGE) == 0) {
      placed_ = placement::exchanged;
      earlier_id_ = id_at(temporary_leaf_);
      return true;
    }
    const int error = errno;
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
      return move_earlier_aside(reason);
    if (error != ENOENT) return fail(error, false, reason);
    struct stat entry;
    if (fstatat(folder_fd_, temporary_leaf_.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
      return fail(ENOENT, true, reason);  // the temporary is gone
    // Nothing stands at the final name: nothing to keep.
    const int refusal = rename_without_replacing(folder_fd_, temporary_leaf_, leaf_);
    if (refusal == 0) {
      placed_ = placement::created;
      return true;
    }
    if (refusal != EEXIST) return fail(refusal, false, reason);
    // A file came meanwhile: exchanged with, as any earlier one.
  }
  return fail(EBUSY, false, reason);
}

// The earlier file goes to a name of its own, made first with O_EXCL so that
// the rename takes nobody's file, then the new one to the final name.
bool output_file::move_earlier_aside(std::string& reason)
{
  const std::size_t longest = name_limit(folder_fd_);
  int error = EEXIST;
  file_id placeholder;
  for (int attempt = 0; attempt < kNameTries && error == EEXIST; ++attempt) {
    aside_ = temporary_leaf_for(leaf_, longest);
    const int fd =
        openat(folder_fd_, aside_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    error = fd >= 0 ? 0 : errno;
    if (fd >= 0) ::close(fd);
  }
  if (error != 0) {
    aside_.clear();
    return fail(error, false, reason);
  }
  placeholder = id_at(aside_);
  if (publication_rename(folder_fd_, leaf_, aside_, 0) != 0) {
    error = errno;
    remove_own(aside_, placeholder, "the file ");
    aside_.clear();
    if (error != ENOENT) return fail(error, false, reason);
    error = rename_without_replacing(folder_fd_, temporary_leaf_, leaf_);
    if (error != 0) return fail(error, error == ENOENT, reason);
    placed_ = placement::created;
    return true;
  }
  earlier_id_ = id_at(aside_);
  error = rename_without_replacing(folder_fd_, temporary_leaf_, leaf_);
  if (error != 0) {
    const int back = rename_without_replacing(folder_fd_, aside_, leaf_);
    if (back != 0) keep_earlier(aside_, "", back);
    aside_.clear();
    return fail(error, error == ENOENT, reason);
  }
  placed_ = placement::moved_aside;
  return true;
}

// Closes the temporary and removes it when it is still the one this output
// made.
void output_file::discard()
{
  release_stream();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_leaf_.empty()) remove_own(temporary_leaf_, new_id_, "the temporary file ");
  temporary_.clear();
  temporary_leaf_.clear();
  forget_pending(slot_);
  slot_ = -1;
  release_folder();
}
