// libFuzzer harness of the BLIF reader: preparse, scanner and grammar on
// arbitrary bytes, as the command runs them, then the dating and the loops.
//
// The reader ends the process on its fatal errors (status 1 for a failed
// preparse or a bad definition, 2 for the scanner). The harness is linked
// with -Wl,--wrap=exit: such an exit jumps back here and counts as a pass;
// any other status aborts, and so do crashes, sanitizer reports and hangs.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <unistd.h>

#include "automaton/b_autom_dec.h"
#include "automaton/b_automaton.h"
#include "blif/class_blif_parser.h"
#include "expression/Bddexpressionwood.h"

namespace {

std::jmp_buf fuzz_return;
bool fuzz_running = false;

class null_buffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

null_buffer quiet;

const std::string& scratch_name()
{
  static const std::string name = "/tmp/trellex_blif_fuzz_" + std::to_string(getpid());
  return name;
}

// Frees what a run left behind, so that long campaigns stay small.
void release(class_blif_parser* parser)
{
  if (parser->automaton) {
    delete parser->automaton;  // owns the arrays, the wood and the manager
  } else if (parser->declaration) {
    b_autom_dec* dec = parser->declaration;
    delete[] dec->state_vars;
    delete[] dec->next_state_vars;
    delete[] dec->inputs;
    delete[] dec->outputs;
    delete[] dec->locals;
    delete dec->wood;
  }
  delete parser->declaration;
  delete[] parser->latch_values;
  delete parser->lexer;
  delete parser;
}

}  // namespace

extern "C" [[noreturn]] void __real_exit(int status);

extern "C" [[noreturn]] void __wrap_exit(int status)
{
  if (fuzz_running) {
    if (status != 1 && status != 2) std::abort();  // not a documented status
    fuzz_running = false;
    std::longjmp(fuzz_return, 1);
  }
  __real_exit(status);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string path = scratch_name() + ".blif";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::streambuf* err_buffer = std::cerr.rdbuf(&quiet);
  std::streambuf* out_buffer = std::cout.rdbuf(&quiet);

  // Objects that must survive a jump back are made before it.
  static class_blif_parser* parser;
  static std::ifstream* blif;
  static std::fstream* log;
  lex_blif_newline_mode = 0;  // one scanner per process in the command
  parser = new class_blif_parser();
  blif = new std::ifstream(path, std::ios::binary);
  log = new std::fstream(scratch_name() + ".log", std::ios::out | std::ios::trunc);

  if (setjmp(fuzz_return) == 0) {
    fuzz_running = true;
    parser->create_lexer(blif, log);
    parser->preparse(path.c_str());
    parser->lexer->yyrestart(blif);
    int result = parser->parse(*log, 1);
    fuzz_running = false;
    if (result < 0 || result > 2) std::abort();
    if (result == 0 && parser->automaton == nullptr) std::abort();
    if (result == 0) {
      // Dating and the loops, as the command takes them before exploring:
      // the dates run up exactly when the wood has a combinational cycle.
      const bool dated_loop = !parser->automaton->sort().empty();
      const bool found_loop = !parser->automaton->wood_associee()->combinational_cycles().empty();
      if (dated_loop != found_loop) std::abort();
    }
  }
  fuzz_running = false;

  release(parser);
  delete blif;
  delete log;
  std::cerr.rdbuf(err_buffer);
  std::cout.rdbuf(out_buffer);
  return 0;
}
