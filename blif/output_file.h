// Output files that are whole or absent.
//
// An output is written under a temporary name beside its final one
// ("<name>.<pid>.<random>.tmp", so in the same folder, created only where
// nothing stands; for a name near the length limit, its end gives way to a
// hash) and renamed onto its name only when the caller says the whole run
// has succeeded. Until then a failure of any kind takes the temporary away
// and leaves the file that stood under the final name untouched: a write
// error, an exit from anywhere (the fatal errors deep in the library
// included, through an atexit hook), and the signals that end a run from
// outside (hang-up, interrupt, quit, broken pipe, terminate), one or
// several. A process removes only the temporaries it made itself, and a
// file only when it is the one it made or moved there (same device and
// inode). The rename replaces a link instead of writing through it. Every file is
// reached through a descriptor of its folder and its own name, so that a
// path that fits the system's limit has a temporary that works. The outputs
// of a set share one descriptor per folder path, opened once: a link on
// the path swapped during the run cannot split the set between two folders.
//
// The parts live apart: one output, its temporary and the exchange onto its
// name (output_file.cpp); the temporaries that an exit or a signal takes
// away (output_guard.cpp); the set, its publication and its undo
// (output_set.cpp); the folder's lock (output_lock.cpp).
//
// Typical use (the command):
//   output_file doc("t.doc");
//   if (!doc.open(reason)) ...;            // before the long work
//   doc.stream() << ...;                   // throws output_write_error
//   if (!doc.close(reason)) ...;           // writes out what is buffered
//   if (!doc.publish(reason)) ...;         // renames onto t.doc
#ifndef TRELLEX_BLIF_OUTPUT_FILE_H
#define TRELLEX_BLIF_OUTPUT_FILE_H

#include <cstddef>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

// A write that the system refused; error is its errno.
class output_write_error : public std::runtime_error {
 public:
  explicit output_write_error(int error);
  int error;
};

// Stream buffer over a file descriptor that it does not own. It writes only
// when its buffer is full or when asked to (flush_out): a flush of the stream
// (std::endl) does not push each line out on its own, since nobody reads the
// file before it is whole. The first refused write is kept (error()) and
// thrown as output_write_error; a stream with badbit in its exceptions()
// passes it on to its caller.
class fd_output_buffer : public std::streambuf {
 public:
  explicit fd_output_buffer(int fd, std::size_t size = std::size_t(1) << 20);
  // Writes out what is buffered; false when the system refused (error()).
  bool flush_out();
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  int fd_;
  // not value-initialised: a small output touches only its first pages
  std::unique_ptr<char[]> buffer_;
  std::size_t size_;
  int error_ = 0;

  bool write_all(const char* p, std::size_t n);
  void drain();  // flush_out, throwing on failure
};

// Installs, once per process, what removes the temporaries of unfinished
// outputs when the process ends: the atexit hook and the handlers of the
// signals above (a signal that the process ignores, such as a hang-up under
// nohup, stays ignored). A file size limit no longer kills the process: the
// write fails instead (SIGXFSZ is ignored) and is reported as such.
void output_files_guard();

// Blocks (true) or unblocks (false) those signals in the calling thread. The
// command's main thread keeps them blocked, so that they reach the thread
// that writes (and never run beside it). output_files::publish holds them
// itself while it renames: one that comes then ends the process once the
// whole set is published.
void hold_ending_signals(bool hold);

// For tests: when set, called before each rename that a publication makes
// (output_files::publish, its undo included), with its number within the
// publication from 1; a non-zero result is taken as the system's refusal of
// that rename (an errno). It may also wait, to hold a publication open.
extern int (*output_rename_hook)(int number);

// For tests: when set, called before each output of a set is opened
// (output_files::open), with its number within the set from 1.
extern void (*output_open_hook)(int number);

class output_file {
 public:
  explicit output_file(std::string name);
  ~output_file();  // discards an output that was not published

  const std::string& name() const { return name_; }
  const std::string& temporary_name() const { return temporary_; }
  // The file that the last failure concerns, for its message: the final
  // name, or the temporary when it was that one that was refused (a name
  // taken at every try, a temporary gone before the rename).
  const std::string& refused_name() const { return refused_; }

  // Refuses a final name that the rename could not replace (replaceable)
  // or that is the same file as input_name (looked up through the output's
  // folder descriptor when input_name is in the same folder path), then
  // creates the temporary.
  // False with the reason when either fails.
  bool open(const std::string& input_name, std::string& reason);
  // As open, then renames the temporary onto the final name at once: the
  // output is written in place from then on, and kept however the run ends
  // (the .log). False with the reason, and nothing left, when either fails.
  // (output_files::open_in_place does it through the set's folder.)
  bool open_in_place(const std::string& input_name, std::string& reason);
  // False with the reason when a rename onto the final name would be
  // refused, as far as can be told before trying: a folder stands there, or
  // a mount point, or an earlier file of another owner in a folder with the
  // sticky bit, or a file or folder marked immutable or append-only (read
  // without opening the file, which may be unreadable).
  bool replaceable(std::string& reason) const;
  // Valid between open and close; throws output_write_error on a refused write.
  std::ostream& stream();
  // Writes out what is buffered and closes the temporary.
  bool close(std::string& reason);
  // Renames the closed temporary onto the final name.
  bool publish(std::string& reason);
  // Closes and removes the temporary, if any.
  void discard();

  // After a publication that failed: empty when this output's undo was
  // whole, else what it could not do, for a message: where the earlier file
  // stands now (it is kept there) and what the final name holds, or that
  // the run may not look at them.
  const std::string& undo_failure() const { return undo_failure_; }
  // Empty, or a file of this output that was to be removed and could not
  // be (a temporary, an earlier file), with the system's reason.
  const std::string& left_behind() const { return left_behind_; }

  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;

 private:
  friend class output_files;

  // How publication put the temporary in place, so that it can be undone.
  enum class placement {
    created,      // nothing stood at the final name
    exchanged,    // the earlier file now stands under the temporary's name
    moved_aside,  // the earlier file stands under aside_
  };

  std::string name_;
  std::string folder_;  // name_ up to its last '/' included, or empty
  std::string leaf_;    // name_ after its last '/'
  std::string temporary_;
  std::string temporary_leaf_;
  std::string aside_;  // the earlier file's name while the set is published
  std::string refused_;
  int folder_fd_ = -1;  // open from open to publish or discard
  int fd_ = -1;
  // A second descriptor of the new file, kept until the folder is let go
  // (after the set is checked): while it is open the file's inode number
  // cannot pass to another file made at the name, which would pass for
  // this run's own.
  int pin_fd_ = -1;
  int slot_ = -1;  // where the temporary's name is held for the signal handlers
  placement placed_ = placement::created;
  // Device and inode of the new file and of the earlier one it replaced.
  struct file_id {
    unsigned long long device = 0, inode = 0;
    bool known = false;
    int error = 0;  // why the look failed, when not known (ENOENT: nothing there)
    bool operator==(const file_id& o) const
    {
      return known && o.known && device == o.device && inode == o.inode;
    }
  };
  file_id new_id_;
  file_id earlier_id_;
  std::string undo_failure_;
  std::string left_behind_;
  fd_output_buffer* buffer_ = nullptr;
  std::ostream* stream_ = nullptr;

  // open, through folder: a descriptor of folder_ opened by the caller
  // (duplicated: each output closes its own), or -1 when that opening
  // failed with folder_error.
  bool open_through(int folder, int folder_error, const std::string& input_name,
                    std::string& reason);
  // The rest of open_in_place, once opened.
  bool stay_in_place(std::string& reason);
  void release_stream();
  void release_folder();
  bool rename_onto_name(std::string& reason);
  bool fail(int error, bool temporary_refused, std::string& reason);
  // The steps of a publication that is whole or not at all: put each new
  // file in place keeping the earlier one, then either drop the earlier
  // ones or put them all back.
  bool put_in_place(std::string& reason);
  bool move_earlier_aside(std::string& reason);
  void take_back();
  void settle(bool keep_earlier_file);
  file_id id_at(const std::string& leaf) const;
  bool remove_own(const std::string& leaf, const file_id& id, const char* what);
  void keep_earlier(const std::string& leaf, const std::string& why, int error);
  int earlier_unknown(const file_id& seen) const;
};

// The outputs of one run, in the order of writing. Each is opened before
// the long work and renamed only when all are written; whatever ends the
// run before that (discard, the destructor, an exit, a signal) takes the
// temporaries away. Publications into one folder happen one at a time,
// whichever process makes them: each holds the folder's locks from the
// check before its first rename to its last removal (output_lock.cpp): an
// advisory lock (flock) of the folder where it may be read, and a name that
// needs no permission (a drop folder, which cannot be opened to be locked),
// held up only by a process that may publish there; where the name cannot
// be had, it says so on standard error and goes on. Whatever the locks
// could not keep apart, a run that finds, once its renames are made, that
// a name of its set holds nothing or a file it did not put there, or that
// it may not look at one, fails: two runs never both succeed leaving a set
// mixed of both. Each folder
// path of the set is opened once, and every temporary, rename, lock and
// check there goes through that descriptor, so that the set lands in the
// folder that its path named then, whatever the path names later.
class output_files {
 public:
  output_files() = default;
  ~output_files();
  output_files(const output_files&) = delete;
  output_files& operator=(const output_files&) = delete;

  // A new output, not yet opened, after the others.
  output_file& add(std::string name);
  // Opens each in turn, every one even when one fails (refused); the first
  // that fails, with its reason, or null when all are open.
  output_file* open(const std::string& input_name, std::string& reason);
  // The descriptor of the folder of name's path, as the set holds it for
  // its outputs of that folder path (opened now if it is not yet), or -1
  // with the errno of the opening in error. Held to the end of the next
  // open: a file read through it before then (the input) is in the folder
  // where the set's outputs land.
  int folder_of(const std::string& name, int& error);
  // Opens file, which is not one of the set (the .log), in place
  // (output_file::open_in_place) through the folder that the set's outputs
  // of the same folder path are opened through by the next open.
  bool open_in_place(output_file& file, const std::string& input_name, std::string& reason);
  // Each output that the last open refused, with its reason, one a line.
  const std::vector<std::string>& refused() const { return refusals_; }
  // Renames each closed output onto its name in turn, once every one is
  // seen to be replaceable, keeping each earlier file until all are in
  // place: when a rename fails, the new files go back under their
  // temporaries' names and the earlier ones back under theirs. The first
  // that fails, with its reason, or null when all are renamed. The ending
  // signals wait meanwhile. An undo moves back only the files it can tell
  // are its own, and keeps an earlier file that it cannot put back where it
  // stands (output_file::undo_failure). While another publication holds a
  // folder, this one waits (saying so on standard error when the wait is
  // long), and the ending signals end the run as before. When all are
  // renamed but a name then holds nothing, or a file that this run did not
  // put there (another run published there meanwhile, unlocked, or another
  // process changed the folder), or cannot be looked at, the first such
  // output, the set left as it is, and the earlier files kept where they
  // stand, since they may be another run's (mixed()).
  output_file* publish(std::string& reason);
  // After a publication that found a name of its set not holding the file
  // this run put there, or could not look at one: each such name and what
  // it holds (nothing, another file) or that it could not be checked, the
  // set called mixed where a look showed this run's file at another name;
  // then, where no look did, that none of its outputs is in place (where
  // some look showed another file or nothing) or that the run cannot tell
  // whether its set is in place (where none did); then each earlier file
  // left on disk and where it is kept, one a line; empty otherwise.
  const std::vector<std::string>& mixed() const { return mixed_; }
  // Discards each output that is not published, then lets the folders go.
  void discard();
  // What the outputs meant to remove and could not (left_behind), one a line.
  std::vector<std::string> left_behind() const;
  // What the undo of a failed publication could not do (undo_failure).
  std::vector<std::string> undo_failures() const;

 private:
  // A folder path of the set, opened once: its descriptor, or -1 with the
  // errno of the opening.
  struct folder_opened {
    std::string path;
    int fd;
    int error;
  };

  std::vector<std::unique_ptr<output_file>> files_;
  // Held from the first opening through them to the end of open: each
  // output holds its own duplicate from then on.
  std::vector<folder_opened> folders_;
  std::vector<int> locks_;  // descriptors that hold the folders' locks
  std::vector<std::string> refusals_;
  std::vector<std::string> mixed_;

  const folder_opened& folder(const std::string& path);
  void release_folders();
  void lock_folders();
  void unlock_folders();
  output_file* check_own_set(std::string& reason);
};

#endif
