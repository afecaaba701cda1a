// Reads a BLIF file with the system's own reader, as the command does, for
// the tests of every folder that needs a real circuit as an automaton.
#ifndef TESTS_BLIF_READ_CIRCUIT_H
#define TESTS_BLIF_READ_CIRCUIT_H

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "automaton/b_autom_dec.h"
#include "automaton/b_automaton.h"
#include "blif/class_blif_parser.h"
#include "expression/Bddexpressionwood.h"

extern int lex_blif_newline_mode;

namespace trellex_test {

// The automaton of the file, owned by the caller, or null when the reader
// refuses it. With messages, what the reader writes on standard error is
// caught there; without, it goes through (a caller may be catching it).
// The reader's builders are freed here: the declaration's arrays and wood
// when no automaton took them over, the declaration itself and the latch
// values always.
inline b_automaton* read_circuit(const std::string& path, std::string* messages = nullptr)
{
  lex_blif_newline_mode = 0;
  std::fstream blif(path, std::ios::in);
  std::fstream log("/dev/null", std::ios::out);
  class_blif_parser parser;
  parser.create_lexer(&blif, &log);
  if (messages != nullptr) ::testing::internal::CaptureStderr();
  parser.preparse(path.c_str());
  parser.lexer->yyrestart(&blif);
  const int status = parser.parse(log, 0);
  if (messages != nullptr) *messages = ::testing::internal::GetCapturedStderr();
  delete parser.lexer;
  b_autom_dec* dec = parser.declaration;
  if (dec != nullptr && parser.automaton == nullptr) {
    delete[] dec->state_vars;
    delete[] dec->next_state_vars;
    delete[] dec->inputs;
    delete[] dec->outputs;
    delete[] dec->locals;
    delete dec->wood;
  }
  delete dec;
  delete[] parser.latch_values;
  if (status == 0) return parser.automaton;
  delete parser.automaton;
  return nullptr;
}

}  // namespace trellex_test

#endif
