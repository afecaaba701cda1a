// trellex: a BLIF circuit to an explicit automaton.
//   trellex <filename> [-vormel] [-oc] [-doc]   |   trellex -v   |   trellex -h
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <list>
#include <new>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "automaton/b_automaton.h"
#include "bdd/bddpp.h"
#include "expression/Bddexpressionwood.h"
#include "blif/FSM.h"
#include "blif/blif_source.h"
#include "blif/class_blif_parser.h"
#include "blif/explore.h"
#include "blif/memory_ceiling.h"
#include "blif/output_file.h"
#include "forms/formspp.h"
#include "util/diagnostics.h"

namespace {

int run_command(int argc, char** argv)
{
  const std::string version = "0.0.9";
  // Given back when memory runs out, so that the last message and the
  // closing of the files still find some.
  static char* memory_reserve = new char[1 << 20];

  // Static, so that every exit, the library's fatal ones included, closes
  // (and so flushes) the .log.
  static std::fstream log_file;
  std::atexit([] {
    if (log_file.is_open()) log_file.flush();
  });

  if (argc < 2) {
    fl_show_Smessages(std::string("missing input filename in parameter !") + "syntax :\n\n" +
                      "   trellex <filename> [-vormel] [-oc] [-doc]\n\n\n" +
                      "   or trellex -v\n\n" + "   or trellex -h");
    std::exit(1);
  }

  const std::string first = argv[1];
  if (first == "-h") {
    std::cout << std::endl;
    fl_show_Smessages(std::string("        trellex: explicit automaton generation from blif\n") +
                      "        author R. Velmont, version " + version + "\n\n   syntax:\n\n" +
                      "         trellex <filename> [-vormel] [-oc] [-doc]\n\n" +
                      "         or trellex -v\n\n" + "         or trellex -h\n\n" +
                      "   options:\n\n" + "      -h : this help\n\n" + "      -v : version\n\n" +
                      "      -vormel : generate an automaton in vormel format\n\n" +
                      "      -oc : generate an automaton in oc format\n\n" +
                      "      -doc : generate an humain readable automaton");
    std::exit(0);
  }
  if (first == "-v") {
    fl_show_Smessages("trellex : version  " + version);
    std::exit(0);
  }

  const std::string base = first;
  const std::string blif_name = base + ".blif";
  const std::string log_name = base + ".log";
  const std::string doc_name = base + ".doc";
  const std::string oc_name = base + ".oc";
  const std::string vor_name = base + ".vor";

  int doc_wanted = 0;
  int oc_wanted = 0;
  int vormel_wanted = 0;
  for (int k = 2; k < argc; k++) {
    const std::string option = argv[k];
    const bool is_doc = option == "-doc";
    const bool is_oc = option == "-oc";
    const bool is_vormel = option == "-vormel";
    if (is_doc) doc_wanted = 1;
    if (is_oc) oc_wanted = 1;
    if (is_vormel) vormel_wanted = 1;
    if (!is_doc && !is_oc && !is_vormel) {
      fl_show_Smessages("`" + option + "' unknown option: try trellex -h to known the list ...");
      std::exit(1);
    }
  }

  // An empty base name would read ".blif" and leave hidden files behind.
  if (base.empty()) {
    fl_show_Smessages("cannot read " + blif_name + ": the file name is empty");
    std::exit(1);
  }

  // From here on, whatever ends the run takes its unfinished outputs away.
  output_files_guard();

  // The file is read once, whole, and both the preparse and the scanner
  // read that text: what is not a readable regular file is refused unread.
  std::string text;
  std::string reason;
  bool missing = false;
  bool readable = false;
  try {
    readable = read_blif_source(blif_name, text, reason, missing);
  } catch (const std::bad_alloc&) {
    delete[] memory_reserve;
    memory_reserve = nullptr;
    diag_line("out of memory while reading " + blif_name);
    std::exit(1);
  }
  // The .log is written in place: it must not be the input under a second name.
  struct stat input_entry, log_entry;
  if (readable && stat(blif_name.c_str(), &input_entry) == 0 &&
      stat(log_name.c_str(), &log_entry) == 0 && input_entry.st_dev == log_entry.st_dev &&
      input_entry.st_ino == log_entry.st_ino) {
    fl_show_Smessages("cannot open output file " + log_name + ": it is the input file " +
                      blif_name);
    std::exit(1);
  }
  log_file.open(log_name, std::ios::out);
  const int log_errno = errno;
  if (!readable) {
    fl_show_Smessages(missing ? "file " + blif_name + " not found"
                              : "cannot read " + blif_name + ": " + reason);
    log_file.close();
    std::exit(1);
  }
  if (!log_file.is_open()) {
    fl_show_Smessages("cannot open output file " + log_name + ": " + std::strerror(log_errno));
    std::exit(1);
  }

  // The requested outputs, in the order of writing. Each is written under a
  // temporary name and renamed only when all are written: a run that fails
  // leaves no partial file and the earlier files as they were.
  output_file doc_file(doc_name);
  output_file oc_file(oc_name);
  output_file vor_file(vor_name);
  std::vector<output_file*> outputs;
  if (doc_wanted) outputs.push_back(&doc_file);
  if (oc_wanted) outputs.push_back(&oc_file);
  if (vormel_wanted) outputs.push_back(&vor_file);
  auto drop_outputs = [&outputs] {
    for (output_file* o : outputs) o->discard();
  };

  int status = 0;
  exploration run;
  bool exploring = false;
  try {
    class_blif_parser parser;
    std::istringstream scanned(text);
    parser.lexer = new blifFlexLexer(&scanned, &log_file);
    {
      std::istringstream words(text);
      parser.preparse(words, blif_name);
    }
    text.clear();
    text.shrink_to_fit();
    parser.lexer->yyrestart(&scanned);
    const int parsed = parser.parse(log_file, 0);
    // Whole before the long part of the run, which a signal may cut short.
    log_file.flush();
    if (parsed != 0) {
      fl_show_Smessages("parsing error in file " + blif_name);
      status = 1;
    } else {
      b_automaton* automaton = parser.automaton;

      // A combinational loop has no evaluation order: name its signals.
      const std::list<std::list<long>> loops = automaton->wood_associee()->combinational_cycles();
      if (!loops.empty()) {
        bddpp_manager* m = automaton->manager_associe();
        std::string message;
        for (const std::list<long>& loop : loops) {
          if (!message.empty()) message += "\n";
          message += "combinational loop through the signals:";
          for (long i : loop) message += " " + m->Name_var_by_index(i);
        }
        fl_show_Smessages(message);
        log_file.close();
        std::exit(1);
      }

      // Every requested file is opened before the exploration, so that a
      // file that cannot be written ends the run at once.
      for (output_file* o : outputs) {
        std::string reason;
        if (!o->open(blif_name, reason)) {
          diag_line("ERROR: cannot open output file " + o->name() + ": " + reason);
          drop_outputs();
          log_file.close();
          std::exit(1);
        }
      }

      exploring = true;
      if (!explore_reachable_states(*automaton, run)) {
        drop_outputs();
        log_file.close();
        std::exit(1);
      }

      {
        // The automaton takes the transitions over and makes each state's
        // tree as it is written: a large automaton is held once, without
        // all its trees at a time.
        FSM fsm(automaton->manager_associe(), base, 1, 0, run.inputs, run.output_names,
                std::move(run.transitions), FSM_trees::on_demand);
        fsm.share_condition_covers(doc_wanted && vormel_wanted);
        // A refused write ends the writer at once (output_write_error).
        auto write = [&outputs](output_file& file, auto&& writer) {
          std::string reason;
          try {
            writer(file.stream());
            if (file.close(reason)) return;
          } catch (const output_write_error& e) {
            reason = e.what();
          }
          diag_line("ERROR: cannot write output file " + file.name() + ": " + reason);
          for (output_file* o : outputs) o->discard();
          log_file.close();
          std::exit(1);
        };
        if (doc_wanted) write(doc_file, [&fsm](std::ostream& os) { os << fsm << std::endl; });
        if (oc_wanted) write(oc_file, [&fsm](std::ostream& os) { fsm.OC5_put(os); });
        if (vormel_wanted) write(vor_file, [&fsm](std::ostream& os) { fsm.ZVL_put(os); });
      }
      // Every file is whole: each replaces the earlier one (a link included,
      // instead of the file it points to), with no signal in between.
      hold_ending_signals(true);
      for (output_file* o : outputs) {
        std::string reason;
        if (!o->publish(reason)) {
          diag_line("ERROR: cannot replace output file " + o->name() + ": " + reason);
          status = 1;
          drop_outputs();
          break;
        }
      }
      hold_ending_signals(false);
      if (status == 0) {
        std::cout << "GENERATION TERMINATED ..." << std::endl;
        std::cout.flush();
      }
    }
  } catch (const std::bad_alloc&) {
    delete[] memory_reserve;
    memory_reserve = nullptr;
    std::cout << std::endl;
    diag_line(exploring ? "out of memory after " + std::to_string(run.states.size()) + " states"
                        : "out of memory while reading " + blif_name);
    drop_outputs();
    log_file.close();
    std::exit(1);
  }
  log_file.close();
  std::exit(status);
}

struct command_args {
  int argc;
  char** argv;
};

void* command_thread(void* p)
{
  // The signals that end a run reach this thread only (see main).
  hold_ending_signals(false);
  command_args* a = static_cast<command_args*>(p);
  try {
    run_command(a->argc, a->argv);
  } catch (const std::bad_alloc&) {
    diag_fatal("out of memory", 1);
  }
  return nullptr;
}

// The BDD operations recurse once per variable level: a cube over every
// signal of a circuit of 100,000 gates goes deeper than the usual 8 MiB
// stack allows. The command runs on a thread whose stack has room for
// millions of levels; the pages are only taken as they are touched.
std::size_t command_stack_size()
{
  std::size_t size = std::size_t(1) << 30;
  struct rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    size = std::min<std::size_t>(size, static_cast<std::size_t>(limit.rlim_cur) / 8);
  return std::max<std::size_t>(size, std::size_t(8) << 20);
}

}  // namespace

int main(int argc, char** argv)
{
  // Many short writes go to both streams: buffer them (not shared with C
  // stdio, standard error not flushed after every insertion). Lines that end
  // with std::endl, the progress line and every exit still flush.
  std::ios::sync_with_stdio(false);
  std::cerr.unsetf(std::ios_base::unitbuf);

#if !defined(__SANITIZE_ADDRESS__)
  // Before the thread is made, so that its stack is sized under the ceiling.
  // (AddressSanitizer reserves terabytes of address space: no ceiling there.)
  set_memory_ceiling();
#endif

  // The signals that end a run are handled by the thread that writes the
  // outputs, never beside it: this thread only waits for it.
  hold_ending_signals(true);
  command_args args{argc, argv};
  pthread_attr_t attr;
  pthread_t thread;
  // Every path of the command ends with exit(); when no thread of that size
  // can be had (a tight address-space limit), it runs here instead.
  if (pthread_attr_init(&attr) == 0) {
    if (pthread_attr_setstacksize(&attr, command_stack_size()) == 0 &&
        pthread_create(&thread, &attr, command_thread, &args) == 0) {
      pthread_attr_destroy(&attr);
      pthread_join(thread, nullptr);
      return 1;  // not reached: the command always exits
    }
    pthread_attr_destroy(&attr);
  }
  command_thread(&args);
  return 1;  // not reached
}
