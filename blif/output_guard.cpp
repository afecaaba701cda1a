// Temporaries not yet published, for the exit hook and the signal
// handlers that remove them: whatever ends the run before its outputs are
// published takes them away.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>

#include "blif/output_file.h"
#include "blif/output_parts.h"

namespace {

// A temporary: the descriptor of its folder and its own name there.
struct pending_file {
  int folder;
  std::string leaf;
};

// The temporaries of unfinished outputs. A handler may read an entry at any
// moment, so an entry, once noted, is never freed: a slot is only emptied.
// The entries stay in noted_files, whose nodes never move (and where a leak
// checker finds them). A run has four outputs; the other slots are room to
// spare.
constexpr int kPendingSlots = 16;
std::atomic<const pending_file*> pending[kPendingSlots] = {};
std::list<pending_file>* const noted_files = new std::list<pending_file>;

}  // namespace

int output_parts::note_pending(int folder, const std::string& leaf)
{
  noted_files->push_back(pending_file{folder, leaf});
  const pending_file* entry = &noted_files->back();
  for (int i = 0; i < kPendingSlots; ++i) {
    const pending_file* empty = nullptr;
    if (pending[i].compare_exchange_strong(empty, entry)) return i;
  }
  return -1;
}

void output_parts::forget_pending(int slot)
{
  if (slot >= 0) pending[slot].store(nullptr);
}

namespace {

// Async-signal-safe: atomic loads and unlinkat only.
void remove_pending()
{
  for (std::atomic<const pending_file*>& slot : pending) {
    const pending_file* entry = slot.load();
    if (entry != nullptr) unlinkat(entry->folder, entry->leaf.c_str(), 0);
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

sigset_t output_parts::ending_signals()
{
  sigset_t set;
  sigemptyset(&set);
  for (int s : kEndingSignals) sigaddset(&set, s);
  return set;
}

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
  const sigset_t set = output_parts::ending_signals();
  pthread_sigmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}
