// The outputs of one run as a set: opened together, published whole or
// not at all, and the undo of a publication that fails part way.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "blif/output_file.h"
#include "blif/output_parts.h"
#include "util/diagnostics.h"

using namespace output_parts;

// The earlier file could not go back under the final name: it stays where
// it is (no handler or discard removes it), and the message says where and
// what the final name holds, as far as the run may look: a look that the
// system refuses is said as such, and the set then only may be mixed.
void output_file::keep_earlier(const std::string& leaf, const std::string& why, int error)
{
  const file_id kept = id_at(leaf);
  const file_id at_name = id_at(leaf_);
  const std::string name = diag_printable(name_);
  const std::string kept_as = "it is kept as " + diag_printable(folder_ + leaf);
  std::string where;
  if (!kept.known && kept.error != ENOENT)
    where = kept_as + " (this run cannot look at it now: " + std::strerror(kept.error) + ")";
  else if (kept.known && !earlier_id_.known && earlier_id_.error != 0 &&
           earlier_id_.error != ENOENT)
    where = kept_as + " (this run could not look at it once it was displaced: " +
            std::strerror(earlier_id_.error) + ")";
  else if (kept == earlier_id_)
    where = kept_as;
  else
    where = "it is no longer under " + diag_printable(folder_ + leaf);
  const bool name_seen = at_name.known || at_name.error == ENOENT;
  std::string holds;
  if (at_name == new_id_)
    holds = ", and " + name + " holds the new one";
  else if (at_name.known)
    holds = ", and " + name + " holds a file that this run did not put there";
  else if (name_seen)
    holds = ", and nothing stands at " + name;
  else if (why.empty())  // else the reason says it
    holds = ", and this run cannot look at " + name + " (" + std::strerror(at_name.error) + ")";
  undo_failure_ =
      "cannot put the earlier " + name +
      " back: " + (why.empty() ? std::string(std::strerror(error)) : why) + "; " + where + holds +
      (name_seen ? ": the set of outputs is mixed" : ": the set of outputs may be mixed");
  if (leaf == temporary_leaf_) {
    forget_pending(slot_);
    slot_ = -1;
    temporary_.clear();
    temporary_leaf_.clear();
  }
}

// Why the file seen at the earlier file's place is not known for it: the
// look at it after its move refused, or the look now, or another file.
int output_file::earlier_unknown(const file_id& seen) const
{
  if (!earlier_id_.known && earlier_id_.error != 0 && earlier_id_.error != ENOENT)
    return earlier_id_.error;
  if (!seen.known && seen.error != 0) return seen.error;
  return ENOENT;
}

// Undoes put_in_place: the new file under its temporary's name again, the
// earlier one under the final name. Only this output's own files are
// moved, and only where the run sees them as such; an earlier file that
// cannot go back is kept where it stands.
void output_file::take_back()
{
  const file_id at_name = id_at(leaf_);
  const bool own = at_name == new_id_;
  const bool name_seen = at_name.known || at_name.error == ENOENT;
  const std::string name = diag_printable(name_);
  const std::string not_own =
      name_seen ? name + " is not the file this run put there"
                : "this run cannot look at " + name + " (" + std::strerror(at_name.error) + ")";
  switch (placed_) {
    case placement::exchanged: {
      if (!own) {
        keep_earlier(temporary_leaf_, not_own, 0);
        break;
      }
      const file_id earlier = id_at(temporary_leaf_);
      if (!(earlier == earlier_id_))
        keep_earlier(temporary_leaf_, "", earlier_unknown(earlier));
      else if (publication_rename(folder_fd_, temporary_leaf_, leaf_, RENAME_EXCHANGE) != 0)
        keep_earlier(temporary_leaf_, "", errno);
      break;
    }
    case placement::created:
      if (own) {
        const int error = rename_without_replacing(folder_fd_, leaf_, temporary_leaf_);
        if (error != 0)
          undo_failure_ = "cannot take the new " + name + " back: " + std::strerror(error) +
                          "; it stands at " + name +
                          ", where no file stood: the set of outputs is mixed";
      } else if (!name_seen) {
        undo_failure_ = "cannot take the new " + name + " back: " + not_own + "; it may stand at " +
                        name + ", where no file stood: the set of outputs may be mixed";
      }
      break;
    case placement::moved_aside: {
      int error = 0;
      file_id earlier;
      if (!own) {
        keep_earlier(aside_, not_own, 0);
      } else if ((error = rename_without_replacing(folder_fd_, leaf_, temporary_leaf_)) != 0) {
        keep_earlier(aside_, "", error);
      } else if (!((earlier = id_at(aside_)) == earlier_id_)) {
        keep_earlier(aside_, "", earlier_unknown(earlier));
      } else if ((error = rename_without_replacing(folder_fd_, aside_, leaf_)) != 0) {
        keep_earlier(aside_, "", error);
      }
      aside_.clear();
      break;
    }
  }
  placed_ = placement::created;
}

// Ends put_in_place once the whole set is in place: the earlier file goes,
// unless it is to be kept where it stands (it may be another run's). One
// that the system did not let the run look at once it was displaced cannot
// be told from another file put at its name since: it is left, and named.
void output_file::settle(bool keep_earlier_file)
{
  const std::string earlier = placed_ == placement::exchanged     ? temporary_leaf_
                              : placed_ == placement::moved_aside ? aside_
                                                                  : std::string();
  if (!earlier.empty() && !keep_earlier_file) {
    if (earlier_id_.known)
      remove_own(earlier, earlier_id_, "the earlier file, now ");
    else if (earlier_id_.error != ENOENT)
      left_behind_ = "cannot remove the earlier file, now " + diag_printable(folder_ + earlier) +
                     ": " + std::strerror(earlier_id_.error);
  }
  aside_.clear();
  placed_ = placement::created;
  forget_pending(slot_);
  slot_ = -1;
  temporary_.clear();
  temporary_leaf_.clear();
  release_folder();
}

// ---- the outputs of one run

output_files::~output_files()
{
  release_folders();
  unlock_folders();
}

// The folder of that path as the set first opened it.
const output_files::folder_opened& output_files::folder(const std::string& path)
{
  for (const folder_opened& g : folders_)
    if (g.path == path) return g;
  const int fd = open_folder(path);
  folders_.push_back(folder_opened{path, fd, fd < 0 ? errno : 0});
  return folders_.back();
}

int output_files::folder_of(const std::string& name, int& error)
{
  const std::size_t slash = name.rfind('/');
  const folder_opened& g = folder(slash == std::string::npos ? "" : name.substr(0, slash + 1));
  error = g.error;
  return g.fd;
}

void output_files::release_folders()
{
  for (const folder_opened& g : folders_)
    if (g.fd >= 0) ::close(g.fd);
  folders_.clear();
}

bool output_files::open_in_place(output_file& file, const std::string& input_name,
                                 std::string& reason)
{
  const folder_opened* g = file.leaf_.empty() ? nullptr : &folder(file.folder_);
  return file.open_through(g ? g->fd : -1, g ? g->error : 0, input_name, reason) &&
         file.stay_in_place(reason);
}

output_file& output_files::add(std::string name)
{
  files_.push_back(std::make_unique<output_file>(std::move(name)));
  return *files_.back();
}

// Every output is tried, so that each one that cannot be opened is named
// at once, and not one per run.
output_file* output_files::open(const std::string& input_name, std::string& reason)
{
  refusals_.clear();
  // Every folder before any output: what a path names later does not count.
  for (const std::unique_ptr<output_file>& f : files_)
    if (!f->leaf_.empty()) folder(f->folder_);
  output_file* first = nullptr;
  int number = 0;
  for (const std::unique_ptr<output_file>& f : files_) {
    if (output_open_hook != nullptr) output_open_hook(++number);
    std::string why;
    const folder_opened* g = f->leaf_.empty() ? nullptr : &folder(f->folder_);
    if (f->open_through(g ? g->fd : -1, g ? g->error : 0, input_name, why)) continue;
    refusals_.push_back("cannot open output file " + diag_printable(f->refused_name()) + ": " +
                        why);
    if (first == nullptr) {
      first = f.get();
      reason = why;
    }
  }
  release_folders();
  return first;
}

output_file* output_files::publish(std::string& reason)
{
  // One publication at a time in a folder, from the check to the last
  // removal (the lock goes here, or in discard after a failure).
  unlock_folders();
  lock_folders();
  // While the earlier files stand under the temporaries' names, no handler
  // may remove those; a signal that comes meanwhile ends the process once
  // the whole set is published.
  ending_signals_held held;
  publication_renames = 0;
  mixed_.clear();
  for (const std::unique_ptr<output_file>& f : files_) f->undo_failure_.clear();
  // The earlier files may have changed during the run: all are checked
  // before the first is replaced, so that none is when one cannot be.
  for (const std::unique_ptr<output_file>& f : files_) {
    f->refused_ = f->name_;
    if (!f->replaceable(reason)) return f.get();
  }
  // What the check could not foresee (a mount, a mark set meanwhile, a
  // temporary taken away) is undone: every file back as it was, as far as
  // the system lets it.
  for (std::size_t k = 0; k < files_.size(); ++k) {
    if (files_[k]->put_in_place(reason)) continue;
    output_file* failed = files_[k].get();
    while (k > 0) files_[--k]->take_back();
    return failed;
  }
  output_file* foreign = check_own_set(reason);
  for (const std::unique_ptr<output_file>& f : files_) f->settle(foreign != nullptr);
  unlock_folders();
  return foreign;
}

// Where no lock kept other runs out (a stranger on the lock's name, no
// socket to be had, a folder that cannot be locked), another run may have
// published between these renames. Each run checks, once its last rename
// is made, that every name of its set holds the file it put there, and
// renames nothing onto or from those names afterwards. Of two runs of one
// set that overlap, take the one that makes the last rename onto or from a
// name of the set: every rename of the other came before it, so that it
// checks the names as they are left. If that run undid its renames, it
// fails anyway; if not, it passes only when the names hold its whole set.
// So a set left mixed always fails one run: two runs never both succeed
// leaving a mix. The removals of settle touch only the temporaries' names.
//
// The check sees only what the names hold, not who changed them: another
// run, or any process (a file removed by hand), locked out or not. So the
// messages say what each name holds and leave the cause open. A run knows
// the set mixed only where it sees its own files beside what is not. Where
// none of its files is left, the names may hold one other run's whole set,
// or files of several: it says only that none of its own is in place. A
// name that the system does not let it look at is said as such, and
// nothing is claimed of it: the run cannot tell that its set is in place,
// so it fails and keeps every earlier file.
output_file* output_files::check_own_set(std::string& reason)
{
  mixed_.clear();
  struct finding {
    output_file* file;
    output_file::file_id at_name;
  };
  std::vector<finding> not_own;
  bool own_seen = false;      // a look showed this run's file
  bool foreign_seen = false;  // a look showed nothing, or another file
  for (const std::unique_ptr<output_file>& f : files_) {
    const output_file::file_id at_name = f->id_at(f->leaf_);
    if (at_name == f->new_id_) {
      own_seen = true;
      continue;
    }
    if (at_name.known || at_name.error == ENOENT) foreign_seen = true;
    not_own.push_back(finding{f.get(), at_name});
  }
  if (not_own.empty()) return nullptr;
  auto folders_text = [](const std::vector<std::string>& folders) {
    std::string text;
    for (std::size_t k = 0; k < folders.size(); ++k) {
      if (k > 0) text += k + 1 == folders.size() ? " and " : ", ";
      text += folders[k].empty() ? std::string(".") : diag_printable(folders[k]);
    }
    return text;
  };
  auto changed_in = [&folders_text](const std::vector<std::string>& folders) {
    return "the set of outputs in " + folders_text(folders) +
           " was changed during the publication (by another run or another process): ";
  };
  auto add_folder = [](std::vector<std::string>& folders, const std::string& folder) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  };
  std::vector<std::string> changed, unseen;
  for (const finding& n : not_own) {
    const std::string name = diag_printable(n.file->name_);
    const std::string& folder = n.file->folder_;
    if (!n.at_name.known && n.at_name.error != ENOENT) {
      mixed_.push_back("this run cannot check " + name +
                       " after the publication: " + std::strerror(n.at_name.error));
      add_folder(unseen, folder);
      continue;
    }
    mixed_.push_back(
        changed_in({folder}) + name +
        (n.at_name.known ? " holds a file that this run did not put there" : " is missing") +
        (own_seen ? "; the set of outputs is mixed" : ""));
    add_folder(changed, folder);
  }
  if (foreign_seen && !own_seen)
    mixed_.push_back(changed_in(changed) + "this run finds none of its outputs in place" +
                     (unseen.empty() ? "" : " where it could look") +
                     "; the set of outputs may be mixed");
  if (!foreign_seen)
    mixed_.push_back("this run cannot tell whether its set of outputs in " + folders_text(unseen) +
                     " is in place");
  reason = mixed_.front();
  // The files that the renames displaced are kept: some may be another
  // run's published ones. Each is named by the name this run gave it, also
  // where the system does not let the run look at it now.
  for (const std::unique_ptr<output_file>& f : files_) {
    std::string kept;
    if (f->placed_ == output_file::placement::exchanged) kept = f->temporary_leaf_;
    if (f->placed_ == output_file::placement::moved_aside) kept = f->aside_;
    if (kept.empty()) continue;
    const output_file::file_id there = f->id_at(kept);
    if (!there.known && there.error == ENOENT) continue;  // gone meanwhile
    mixed_.push_back("the earlier " + diag_printable(f->name_) + " is kept as " +
                     diag_printable(f->folder_ + kept) +
                     (there.known ? std::string()
                                  : std::string(" (this run cannot look at it now: ") +
                                        std::strerror(there.error) + ")") +
                     ": it may be another run's");
  }
  return not_own.front().file;
}

void output_files::discard()
{
  for (const std::unique_ptr<output_file>& f : files_) f->discard();
  release_folders();
  unlock_folders();
}

std::vector<std::string> output_files::left_behind() const
{
  std::vector<std::string> lines;
  for (const std::unique_ptr<output_file>& f : files_)
    if (!f->left_behind().empty()) lines.push_back(f->left_behind());
  return lines;
}

std::vector<std::string> output_files::undo_failures() const
{
  std::vector<std::string> lines;
  for (const std::unique_ptr<output_file>& f : files_)
    if (!f->undo_failure().empty()) lines.push_back(f->undo_failure());
  return lines;
}
