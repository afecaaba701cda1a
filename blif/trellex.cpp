// trellex: a BLIF circuit to an explicit automaton.
//   trellex <filename> [-vormel] [-oc] [-doc]   |   trellex -v   |   trellex -h
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <list>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <utility>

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
#include "util/sanitizer.h"

namespace {

const std::string kVersion = "0.0.9";

// Given back when memory runs out, so that the last message and the closing
// of the files still find some.
char* memory_reserve = nullptr;

void release_memory_reserve()
{
  delete[] memory_reserve;
  memory_reserve = nullptr;
}

// The .log of the run, once opened. Static, so that every exit, the
// library's fatal ones included, writes out what it holds (close_log).
std::unique_ptr<output_file>& log_file()
{
  static std::unique_ptr<output_file> log;
  return log;
}

void close_log()
{
  std::string reason;
  if (log_file()) log_file()->close(reason);
}

// What the command line asks for.
struct run_request {
  std::string base;
  bool doc = false;
  bool oc = false;
  bool vormel = false;
};

// Shows text to the user, then ends the program with status.
[[noreturn]] void answer(const std::string& text, int status)
{
  fl_show_Smessages(text);
  diag_fatal(status);
}

// The base name and the outputs asked for. The usage, the help, the version,
// an unknown option and an empty base name are answered here, and end the
// program before any file is touched.
run_request parse_options(int argc, char** argv)
{
  if (argc < 2)
    answer(std::string("missing input filename in parameter !") + "syntax :\n\n" +
               "   trellex <filename> [-vormel] [-oc] [-doc]\n\n\n" + "   or trellex -v\n\n" +
               "   or trellex -h",
           1);
  const std::string first = argv[1];
  if (first == "-h") {
    std::cout << std::endl;
    answer(std::string("        trellex: explicit automaton generation from blif\n") +
               "        author R. Velmont, version " + kVersion + "\n\n   syntax:\n\n" +
               "         trellex <filename> [-vormel] [-oc] [-doc]\n\n" +
               "         or trellex -v\n\n" + "         or trellex -h\n\n" + "   options:\n\n" +
               "      -h : this help\n\n" + "      -v : version\n\n" +
               "      -vormel : generate an automaton in vormel format\n\n" +
               "      -oc : generate an automaton in oc format\n\n" +
               "      -doc : generate an humain readable automaton",
           0);
  }
  if (first == "-v") answer("trellex : version  " + kVersion, 0);

  run_request request;
  request.base = first;
  for (int k = 2; k < argc; k++) {
    const std::string option = argv[k];
    if (option == "-doc")
      request.doc = true;
    else if (option == "-oc")
      request.oc = true;
    else if (option == "-vormel")
      request.vormel = true;
    else
      answer("`" + option + "' unknown option: try trellex -h to known the list ...", 1);
  }
  // An empty base name would read ".blif" and leave hidden files behind.
  if (request.base.empty()) answer("cannot read .blif: the file name is empty", 1);
  return request;
}

// The files of one run: the .blif, the .log (replacing the earlier one at
// once, then written in place and always kept) and the requested outputs,
// whole or absent, all in the one folder that the base name led to when
// the run opened it, before the .blif was read. Every end of a run that got past
// the options goes through finish or abandon.
class run_files {
 public:
  explicit run_files(const run_request& request)
      : blif_name(request.base + ".blif"), log_name(request.base + ".log")
  {
    // The requested outputs, in the order of writing.
    if (request.doc) doc = &outputs.add(request.base + ".doc");
    if (request.oc) oc = &outputs.add(request.base + ".oc");
    if (request.vormel) vor = &outputs.add(request.base + ".vor");
  }

  // Closes the .log and ends the program with status.
  [[noreturn]] void finish(int status)
  {
    close_log();
    diag_fatal(status);
  }

  // Takes the unfinished outputs away, closes the .log and ends the program
  // with status 1: the failure has been told by then.
  [[noreturn]] void abandon()
  {
    discard_outputs();
    finish(1);
  }

  // Takes the unfinished outputs away, naming what could not be removed.
  void discard_outputs()
  {
    outputs.discard();
    for (const std::string& line : outputs.left_behind()) diag_line("ERROR: " + line);
  }

  const std::string blif_name;
  const std::string log_name;
  output_files outputs;
  output_file* doc = nullptr;
  output_file* oc = nullptr;
  output_file* vor = nullptr;
};

// The circuit's text, read once and whole (the preparse and the scanner both
// read it): what is not a readable regular file is refused unread. The .log
// is made on the way, even for a missing input, but never when it is the
// input under a second name: as an output, it replaces a link instead of
// writing through it.
std::string read_input(run_files& files)
{
  std::string text;
  std::string reason;
  bool missing = false;
  bool readable = false;
  try {
    // Through the folder that the outputs go to, opened before the read: the
    // outputs land beside the circuit they were computed from, whatever a
    // link on the path does during the run.
    int folder_error = 0;
    const int folder = files.outputs.folder_of(files.blif_name, folder_error);
    const std::string leaf = files.blif_name.substr(files.blif_name.rfind('/') + 1);
    readable = read_blif_source(folder, folder_error, leaf, text, reason, missing);
  } catch (const std::bad_alloc&) {
    release_memory_reserve();
    diag_line("out of memory while reading " + diag_printable(files.blif_name));
    files.abandon();
  }
  log_file() = std::make_unique<output_file>(files.log_name);
  std::string log_reason;
  // Made and renamed with no signal in between: the earlier .log or the new.
  hold_ending_signals(true);
  const bool log_open = files.outputs.open_in_place(*log_file(), files.blif_name, log_reason);
  hold_ending_signals(false);
  if (!readable) {
    std::string message = missing
                              ? "file " + diag_printable(files.blif_name) + " not found"
                              : "cannot read " + diag_printable(files.blif_name) + ": " + reason;
    // "trellex t.blif": the extension is added to the base name, once more.
    const std::string base = files.blif_name.substr(0, files.blif_name.size() - 5);
    if (missing && base.size() > 5 && base.compare(base.size() - 5, 5, ".blif") == 0)
      message += "\nthe base name is given without the extension: trellex " +
                 diag_printable(base.substr(0, base.size() - 5));
    fl_show_Smessages(message);
    files.abandon();
  }
  if (!log_open) {
    fl_show_Smessages("cannot open output file " + diag_printable(log_file()->refused_name()) +
                      ": " + log_reason);
    files.abandon();
  }
  // The scanner's copy goes on whatever the disk says: a lost .log does not
  // stop the run.
  log_file()->stream().exceptions(std::ios::goodbit);
  return text;
}

// The reader of one run. The scanner reads its own copy of the text, which
// stays with the reader as long as the run holds it.
class circuit_reader {
 public:
  // Preparses and parses text (emptied on the way); the automaton, or null
  // after a syntax error, which is shown.
  b_automaton* read(std::string& text, const std::string& blif_name)
  {
    scanned_.str(text);
    parser_.lexer = new blifFlexLexer(&scanned_, &log_file()->stream());
    {
      std::istringstream words(text);
      parser_.preparse(words, blif_name);
    }
    text.clear();
    text.shrink_to_fit();
    parser_.lexer->yyrestart(&scanned_);
    const int parsed = parser_.parse(no_traces_, 0);
    // Whole before the long part of the run, which a signal may cut short;
    // the scanner is through with it.
    close_log();
    if (parsed == 0) return parser_.automaton;
    fl_show_Smessages("parsing error in file " + diag_printable(blif_name));
    return nullptr;
  }

 private:
  class_blif_parser parser_;
  std::istringstream scanned_;
  // The grammar writes its traces there, at debug level 1 only: the command
  // asks for none.
  std::fstream no_traces_;
};

// A combinational loop has no evaluation order: its signals are named and
// the run ends before any exploration.
void refuse_combinational_loops(b_automaton& automaton, run_files& files)
{
  const std::list<std::list<long>> loops = automaton.wood_associee()->combinational_cycles();
  if (loops.empty()) return;
  bddpp_manager* m = automaton.manager_associe();
  std::string message;
  for (const std::list<long>& loop : loops) {
    if (!message.empty()) message += "\n";
    message += "combinational loop through the signals:";
    for (long i : loop) message += " " + m->Name_var_by_index(i);
  }
  fl_show_Smessages(message);
  files.abandon();
}

// Every requested file is opened before the exploration, so that a file
// that cannot be written ends the run at once; each one refused is named.
void open_outputs(run_files& files)
{
  std::string reason;
  if (files.outputs.open(files.blif_name, reason) != nullptr) {
    for (const std::string& line : files.outputs.refused()) diag_line("ERROR: " + line);
    files.abandon();
  }
}

// Writes the requested files, in the order .doc, .oc, .vor, each under its
// temporary name. A refused write ends the writer at once
// (output_write_error) and the run with it.
void write_outputs(b_automaton& automaton, const std::string& base, exploration& run,
                   run_files& files)
{
  // The automaton takes the transitions over and makes each state's tree as
  // it is written: a large automaton is held once, without all its trees at
  // a time.
  FSM fsm(automaton.manager_associe(), base, 1, 0, run.inputs, run.output_names,
          std::move(run.transitions), FSM_trees::on_demand);
  fsm.share_condition_covers(files.doc != nullptr && files.vor != nullptr);
  auto write = [&files](output_file* file, auto&& writer) {
    if (file == nullptr) return;
    // for a message from inside the writer, such as the product limit's
    const diag_context writing(
        [](const void* f) {
          return "while writing " + diag_printable(static_cast<const output_file*>(f)->name());
        },
        file);
    std::string reason;
    try {
      writer(file->stream());
      if (file->close(reason)) return;
    } catch (const output_write_error& e) {
      reason = e.what();
    }
    diag_line("ERROR: cannot write output file " + diag_printable(file->name()) + ": " + reason);
    files.abandon();
  };
  write(files.doc, [&fsm](std::ostream& os) { os << fsm << std::endl; });
  write(files.oc, [&fsm](std::ostream& os) { fsm.OC5_put(os); });
  write(files.vor, [&fsm](std::ostream& os) { fsm.ZVL_put(os); });
}

// Every file is whole: each replaces the earlier one (a link included,
// instead of the file it points to), all of them or none, with no signal in
// between: one that comes during the renames ends the run once they are
// done. Another run's publication in the folder is waited for. False, the
// failure told and the outputs discarded (the earlier files back in place,
// or named where they are kept), when a rename fails, or when a name of the
// set no longer holds this run's file once all are renamed (another run
// published there meanwhile, no lock keeping it out, or another process
// changed the folder).
bool publish_outputs(run_files& files)
{
  hold_ending_signals(true);
  std::string reason;
  output_file* failed = files.outputs.publish(reason);
  if (failed != nullptr && !files.outputs.mixed().empty()) {
    for (const std::string& line : files.outputs.mixed()) diag_line("ERROR: " + line);
    files.discard_outputs();
  } else if (failed != nullptr) {
    diag_line("ERROR: cannot replace output file " + diag_printable(failed->refused_name()) + ": " +
              reason);
    for (const std::string& line : files.outputs.undo_failures()) diag_line("ERROR: " + line);
    files.discard_outputs();
  } else {
    for (const std::string& line : files.outputs.left_behind()) diag_line("Warning: " + line);
  }
  hold_ending_signals(false);
  return failed == nullptr;
}

[[noreturn]] void run_command(int argc, char** argv)
{
  memory_reserve = new char[1 << 20];
  // Made before its exit hook is registered, so that the hook runs first.
  log_file();
  std::atexit(close_log);
  const run_request request = parse_options(argc, argv);

  // From here on, whatever ends the run takes its unfinished outputs away.
  output_files_guard();
  run_files files(request);
  std::string text = read_input(files);

  exploration run;
  bool exploring = false;
  try {
    circuit_reader reader;
    b_automaton* automaton = reader.read(text, files.blif_name);
    if (automaton == nullptr) files.finish(1);
    refuse_combinational_loops(*automaton, files);
    open_outputs(files);
    exploring = true;
    if (!explore_reachable_states(*automaton, run)) files.abandon();
    write_outputs(*automaton, request.base, run, files);
    if (!publish_outputs(files)) files.finish(1);
    std::cout << "GENERATION TERMINATED ..." << std::endl;
    std::cout.flush();
  } catch (const std::bad_alloc&) {
    release_memory_reserve();
    std::cout << std::endl;
    diag_line(exploring ? "out of memory after " + std::to_string(run.states.size()) + " states"
                        : "out of memory while reading " + diag_printable(files.blif_name));
    files.abandon();
  }
  files.finish(0);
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

#if !TRELLEX_ADDRESS_SANITIZER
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
