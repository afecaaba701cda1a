#include "blif/output_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <list>
#include <utility>

#include "util/diagnostics.h"

// ---- temporaries not yet published, for the exit hook and the signal handlers

namespace {

// The names of the temporaries of unfinished outputs. A handler may read a
// name at any moment, so a name, once noted, is never freed: a slot is only
// emptied. The names stay in noted_names, whose nodes never move (and where a
// leak checker finds them). A run has three outputs; the other slots are
// room to spare.
constexpr int kPendingSlots = 16;
std::atomic<const char*> pending[kPendingSlots] = {};
std::list<std::string>* const noted_names = new std::list<std::string>;

int note_pending(const std::string& path)
{
  noted_names->push_back(path);
  const char* name = noted_names->back().c_str();
  for (int i = 0; i < kPendingSlots; ++i) {
    const char* empty = nullptr;
    if (pending[i].compare_exchange_strong(empty, name)) return i;
  }
  return -1;
}

// Whether another output of this process writes a temporary of that name.
bool pending_elsewhere(const std::string& path, int own_slot)
{
  for (int i = 0; i < kPendingSlots; ++i) {
    const char* name = pending[i].load();
    if (i != own_slot && name != nullptr && path == name) return true;
  }
  return false;
}

void forget_pending(int slot)
{
  if (slot >= 0) pending[slot].store(nullptr);
}

// Async-signal-safe: atomic loads and unlink only.
void remove_pending()
{
  for (std::atomic<const char*>& slot : pending) {
    const char* path = slot.load();
    if (path != nullptr) unlink(path);
  }
}

extern "C" void remove_pending_at_exit()
{
  remove_pending();
}

// The signal goes back to its default action only once the temporaries are
// gone: one that comes again meanwhile waits (the handler's mask holds every
// ending signal), and then ends the process with nothing left behind. The
// process ends with the same status as without the handler; process 1 of a
// PID namespace is not ended by a signal it raises at its default action,
// and ends itself as the shell would report it.
extern "C" void remove_pending_and_end(int signal_number)
{
  remove_pending();
  signal(signal_number, SIG_DFL);
  sigset_t own;
  sigemptyset(&own);
  sigaddset(&own, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &own, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);
}

const int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};

}  // namespace

void output_files_guard()
{
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(remove_pending_at_exit);
  // Past a file size limit, a write then fails with EFBIG and is reported.
  std::signal(SIGXFSZ, SIG_IGN);
  for (int s : kEndingSignals) {
    struct sigaction current;
    if (sigaction(s, nullptr, &current) != 0) continue;
    if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) continue;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = remove_pending_and_end;
    sigemptyset(&action.sa_mask);
    for (int other : kEndingSignals) sigaddset(&action.sa_mask, other);
    action.sa_flags = 0;
    sigaction(s, &action, nullptr);
  }
}

void hold_ending_signals(bool hold)
{
  sigset_t set;
  sigemptyset(&set);
  for (int s : kEndingSignals) sigaddset(&set, s);
  pthread_sigmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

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

namespace {

// The folder that holds name, as a path that can be opened.
std::string folder_of(const std::string& name)
{
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? "." : name.substr(0, slash + 1);
}

// "<name>.<pid>.tmp", in the same folder. Where that passes the folder's
// limit on the length of one name, the end of the file's own name gives way
// to a hash of it: a name that fits has a temporary that fits, and the
// outputs of one run, which differ only at their ends, keep distinct ones.
std::string temporary_name_for(const std::string& name)
{
  const std::string suffix = "." + std::to_string(getpid()) + ".tmp";
  const std::size_t slash = name.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t own = name.size() - start;
  const long limit = pathconf(folder_of(name).c_str(), _PC_NAME_MAX);
  const std::size_t longest = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
  if (own + suffix.size() <= longest) return name + suffix;
  char hash[24];
  std::snprintf(hash, sizeof hash, ".%016llx",
                static_cast<unsigned long long>(std::hash<std::string>()(name.substr(start))));
  const std::size_t added = std::strlen(hash) + suffix.size();
  const std::size_t kept = longest > added ? std::min(own, longest - added) : 0;
  return name.substr(0, start + kept) + hash + suffix;
}

// Whether the file or folder at path is marked immutable or append-only:
// then no entry of it, or it, can be replaced, by root neither.
bool marked_unchangeable(const std::string& path, int flags)
{
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags);
  if (fd < 0) return false;
  int attributes = 0;
  const bool marked = ioctl(fd, FS_IOC_GETFLAGS, &attributes) == 0 &&
                      (attributes & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
  ::close(fd);
  return marked;
}

// Why a rename onto name would be refused, as far as it can be told before
// trying; 0 when it would not. A folder cannot be replaced by a file; in a
// folder with the sticky bit (a shared one, such as /tmp) only the owner of
// a file or of the folder may replace it; a marked folder or file refuses
// everyone.
int replace_refusal(const std::string& name)
{
  const std::string folder = folder_of(name);
  if (marked_unchangeable(folder, O_DIRECTORY)) return EPERM;
  struct stat entry;
  if (lstat(name.c_str(), &entry) != 0) return 0;  // nothing to replace
  if (S_ISDIR(entry.st_mode)) return EISDIR;
  struct stat holder;
  const uid_t user = geteuid();
  if (user != 0 && stat(folder.c_str(), &holder) == 0 && (holder.st_mode & S_ISVTX) != 0 &&
      entry.st_uid != user && holder.st_uid != user)
    return EPERM;
  if (S_ISREG(entry.st_mode) && marked_unchangeable(name, O_NOFOLLOW)) return EPERM;
  return 0;
}

}  // namespace

// ---- one output

output_file::output_file(std::string name) : name_(std::move(name)) {}

output_file::~output_file()
{
  discard();
}

bool output_file::open(const std::string& input_name, std::string& reason)
{
  discard();
  if (const int refusal = replace_refusal(name_)) {
    reason = std::strerror(refusal);
    return false;
  }
  // A link (or a second name) of the input would be replaced without harm,
  // but it says that the user took one file for the other.
  struct stat input, entry;
  if (stat(input_name.c_str(), &input) == 0 && stat(name_.c_str(), &entry) == 0 &&
      entry.st_dev == input.st_dev && entry.st_ino == input.st_ino) {
    reason = "it is the input file " + diag_printable(input_name);
    return false;
  }
  temporary_ = temporary_name_for(name_);
  slot_ = note_pending(temporary_);
  if (slot_ < 0) {
    temporary_.clear();
    reason = std::strerror(ENOMEM);
    return false;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0 || errno != EEXIST || attempt > 0 || pending_elsewhere(temporary_, slot_)) break;
    // Left by an ended process that had this number: nobody writes it now.
    unlink(temporary_.c_str());
  }
  if (fd_ < 0) {
    reason = std::strerror(errno);
    forget_pending(slot_);
    slot_ = -1;
    temporary_.clear();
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

bool output_file::close(std::string& reason)
{
  if (fd_ < 0) {
    reason = std::strerror(EBADF);
    return false;
  }
  const bool written = buffer_->flush_out();
  const int write_error = buffer_->error();
  release_stream();
  const int closed = ::close(fd_);
  const int close_error = errno;
  fd_ = -1;
  if (!written) {
    reason = std::strerror(write_error);
    return false;
  }
  if (closed != 0) {
    reason = std::strerror(close_error);
    return false;
  }
  return true;
}

bool output_file::publish(std::string& reason)
{
  if (temporary_.empty() || fd_ >= 0) {
    reason = std::strerror(EBADF);
    return false;
  }
  return rename_onto_name(reason);
}

bool output_file::open_in_place(const std::string& input_name, std::string& reason)
{
  if (!open(input_name, reason)) return false;
  if (rename_onto_name(reason)) return true;
  discard();
  return false;
}

bool output_file::replaceable(std::string& reason) const
{
  const int refusal = replace_refusal(name_);
  if (refusal != 0) reason = std::strerror(refusal);
  return refusal == 0;
}

bool output_file::rename_onto_name(std::string& reason)
{
  if (rename(temporary_.c_str(), name_.c_str()) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  forget_pending(slot_);
  slot_ = -1;
  temporary_.clear();
  return true;
}

void output_file::discard()
{
  release_stream();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  forget_pending(slot_);
  slot_ = -1;
}

// ---- the outputs of one run

output_file& output_files::add(std::string name)
{
  files_.push_back(std::make_unique<output_file>(std::move(name)));
  return *files_.back();
}

output_file* output_files::open(const std::string& input_name, std::string& reason)
{
  for (const std::unique_ptr<output_file>& f : files_)
    if (!f->open(input_name, reason)) return f.get();
  return nullptr;
}

output_file* output_files::publish(std::string& reason)
{
  // The earlier files may have changed during the run: all are checked
  // before the first is replaced, so that none is when one cannot be.
  for (const std::unique_ptr<output_file>& f : files_)
    if (!f->replaceable(reason)) return f.get();
  for (const std::unique_ptr<output_file>& f : files_)
    if (!f->publish(reason)) return f.get();
  return nullptr;
}

void output_files::discard()
{
  for (const std::unique_ptr<output_file>& f : files_) f->discard();
}
