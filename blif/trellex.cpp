// trellex: a BLIF circuit to an explicit automaton.
//   trellex <filename> [-vormel] [-oc] [-doc]   |   trellex -v   |   trellex -h
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "automaton/b_automaton.h"
#include "blif/FSM.h"
#include "blif/class_blif_parser.h"
#include "blif/explore.h"
#include "forms/formspp.h"
#include "util/diagnostics.h"

int main(int argc, char** argv)
{
  const std::string version = "0.0.9";

  // Static, so that every exit, the library's fatal ones included, closes
  // (and so flushes) whatever is open, the .log above all.
  static std::fstream blif_file;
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
                      "        author R. Velmont, version " + version +
                      "\n\n   syntax:\n\n" +
                      "         trellex <filename> [-vormel] [-oc] [-doc]\n\n" +
                      "         or trellex -v\n\n" + "         or trellex -h\n\n" +
                      "   options:\n\n" + "      -h : this help\n\n" +
                      "      -v : version\n\n" +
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

  blif_file.open(blif_name, std::ios::in);
  log_file.open(log_name, std::ios::out);
  if (!blif_file.is_open()) {
    fl_show_Smessages("file " + blif_name + " not found");
    log_file.close();
    std::exit(1);
  }

  int status = 0;
  {
    class_blif_parser parser;
    parser.lexer = new blifFlexLexer(&blif_file, &log_file);
    parser.preparse(blif_name.c_str());
    parser.lexer->yyrestart(&blif_file);
    if (parser.parse(log_file, 0) != 0) {
      fl_show_Smessages("parsing error in file " + blif_name);
      status = 1;
    } else {
      b_automaton* automaton = parser.automaton;
      exploration run;
      if (!explore_reachable_states(*automaton, run)) {
        log_file.close();
        std::exit(1);
      }

      {
        FSM fsm(automaton->manager_associe(), base, 1, 0, run.inputs, run.output_names,
                run.transitions);
        // A file that cannot be written is named, the others are still
        // written, and the run does not end as a success.
        auto write = [&status](std::fstream& file, const std::string& name, auto&& writer) {
          file.open(name, std::ios::out);
          if (!file.is_open()) {
            diag_line("ERROR: cannot open output file " + name);
            status = 1;
            return;
          }
          writer(file);
          file.close();
          if (file.fail()) {
            diag_line("ERROR: cannot write output file " + name);
            status = 1;
          }
        };
        if (doc_wanted) write(doc_file, doc_name, [&fsm](std::ostream& os) { os << fsm << std::endl; });
        if (oc_wanted) write(oc_file, oc_name, [&fsm](std::ostream& os) { fsm.OC5_put(os); });
        if (vormel_wanted) write(vor_file, vor_name, [&fsm](std::ostream& os) { fsm.ZVL_put(os); });
        std::cout << "GENERATION TERMINATED ..." << std::endl;
        std::cout.flush();
      }
    }
    blif_file.close();
  }
  log_file.close();
  std::exit(status);
}
