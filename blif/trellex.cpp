// trellex: a BLIF circuit to an explicit automaton.
//   trellex <filename> [-vormel] [-oc] [-doc]   |   trellex -v   |   trellex -h
#include <pthread.h>
#include <sys/resource.h>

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
  // (and so flushes) whatever is open, the .log above all.
  static std::fstream log_file;
  static std::fstream doc_file;
  static std::fstream oc_file;
  static std::fstream vor_file;
  std::atexit([] {
    for (std::fstream* f : {&log_file, &doc_file, &oc_file, &vor_file})
      if (f->is_open()) f->flush();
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

  // Output files opened by this run: removed again when the run fails, so
  // that no empty or partial file looks like a result.
  struct opened_output {
    std::fstream* file;
    std::string name;
  };
  static std::vector<opened_output> outputs;
  auto drop_outputs = [] {
    for (opened_output& o : outputs) {
      o.file->close();
      std::remove(o.name.c_str());
    }
    outputs.clear();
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
    if (parser.parse(log_file, 0) != 0) {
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
      bool all_open = true;
      auto open_output = [&all_open](std::fstream& file, const std::string& name) {
        file.open(name, std::ios::out);
        if (!file.is_open()) {
          diag_line("ERROR: cannot open output file " + name + ": " + std::strerror(errno));
          all_open = false;
          return;
        }
        outputs.push_back({&file, name});
      };
      if (doc_wanted) open_output(doc_file, doc_name);
      if (oc_wanted) open_output(oc_file, oc_name);
      if (vormel_wanted) open_output(vor_file, vor_name);
      if (!all_open) {
        drop_outputs();
        log_file.close();
        std::exit(1);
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
        auto write = [&status](std::fstream& file, const std::string& name, auto&& writer) {
          writer(file);
          file.close();
          if (file.fail()) {
            diag_line("ERROR: cannot write output file " + name);
            status = 1;
          }
        };
        if (doc_wanted)
          write(doc_file, doc_name, [&fsm](std::ostream& os) { os << fsm << std::endl; });
        if (oc_wanted) write(oc_file, oc_name, [&fsm](std::ostream& os) { fsm.OC5_put(os); });
        if (vormel_wanted) write(vor_file, vor_name, [&fsm](std::ostream& os) { fsm.ZVL_put(os); });
        outputs.clear();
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
