// What the parts of the output files share (output_file.h is the
// interface): the ending signals and the temporaries that their handlers
// remove (output_guard.cpp), names and renames within a folder
// (output_file.cpp). Not for the callers of output_file.h.
#ifndef TRELLEX_BLIF_OUTPUT_PARTS_H
#define TRELLEX_BLIF_OUTPUT_PARTS_H

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace output_parts {

// The signals that end a run from outside.
sigset_t ending_signals();

// The ending signals wait while it lives, and come afterwards.
class ending_signals_held {
 public:
  ending_signals_held()
  {
    const sigset_t set = ending_signals();
    pthread_sigmask(SIG_BLOCK, &set, &before_);
  }
  ~ending_signals_held() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  ending_signals_held(const ending_signals_held&) = delete;
  ending_signals_held& operator=(const ending_signals_held&) = delete;

 private:
  sigset_t before_;
};

// Notes a temporary (its folder's descriptor and its name there) for the
// exit hook and the signal handlers; its slot, or -1 when none is free.
int note_pending(int folder, const std::string& leaf);
// The temporary of that slot is no longer the handlers' to remove.
void forget_pending(int slot);

// A descriptor of the folder (O_PATH), or -1 with errno.
int open_folder(const std::string& folder);
// The longest name the folder takes.
std::size_t name_limit(int folder);
// A temporary's name for leaf that fits in longest bytes.
std::string temporary_leaf_for(const std::string& leaf, std::size_t longest);
// Why a rename onto leaf would be refused (an errno), 0 when it would not.
int replace_refusal(int folder, const std::string& leaf);

// The renames of a publication, counted for output_rename_hook.
extern int publication_renames;
// renameat2 (renameat without flags), refused where the hook says so.
int publication_rename(int folder, const std::string& from, const std::string& to, unsigned flags);
// A rename that replaces nothing; 0, or the errno (EEXIST when something
// stands at to).
int rename_without_replacing(int folder, const std::string& from, const std::string& to);

// Whether a process of user uid and of those groups (its own among them)
// may write into and search a folder of those owner, group and mode bits
// with that access ACL (system.posix_acl_access as the system gives it,
// empty for none), as the system judges it (output_lock.cpp).
bool may_write_and_search(uid_t uid, const std::vector<gid_t>& groups, const struct stat& folder,
                          const std::string& acl);

// The ids that stand for those that the run's user namespace does not map:
// the system shows each such user as its overflow uid and each such group
// as its overflow gid (an ACL's entry may show -1). Where the namespace
// leaves ids unmapped, an id shown so may be anyone's, so it matches no
// owner, group or ACL entry. The first namespace maps them all.
struct unmapped_ids {
  bool users = false;   // the overflow uid stands for users not mapped here
  bool groups = false;  // the overflow gid stands for groups not mapped here
  uid_t uid = 65534;
  gid_t gid = 65534;
};
// Those of the run's user namespace (/proc/self/uid_map and gid_map, and
// the overflow ids in /proc/sys/kernel); maps that cannot be read are
// taken for maps that leave ids unmapped.
unmapped_ids unmapped_in_this_namespace();

// A folder's owner, group and mode bits, and its access ACL (as the system
// gives it, empty for none).
struct folder_rights {
  struct stat seen;
  std::string acl;
};

// What a holder of a folder's lock name is to a run.
enum class holder_rights {
  may,              // may publish there
  may_not,          // may not, by all that the system shows of him and the folders
  unmapped_user,    // a user that the run's namespace does not map, who may not by the others' bits
  unmapped_groups,  // may not by what is shown, but has groups that the namespace does not map
};

// Whether a process of user uid and of those groups (its own among them)
// may publish into path[0] (write into it and search it) reached through
// path[1], path[2], ... (the folders above it, each of which it must
// search), as the system judges it, where unmapped ids match nothing.
holder_rights may_publish(uid_t uid, const std::vector<gid_t>& groups,
                          const std::vector<folder_rights>& path, const unmapped_ids& unmapped);

// Tries at most this many random names before giving up on a folder.
constexpr int kNameTries = 64;

}  // namespace output_parts

#endif
