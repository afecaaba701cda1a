// libFuzzer harness of the Boolean expression reader: Parse_expression on
// arbitrary bytes over a manager with a few variables.
//
// Besides crashes, sanitizer reports, leaks and hangs, these abort:
// a status outside 0..2, a status left unwritten by a text that passes the
// raw checks, a refused text that does not give the constant 0 with
// priority 0, and an accepted function whose sum-of-products text does not
// read back as the same function.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>

#include "bdd/bddpp.h"

namespace {

class null_buffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

null_buffer quiet;

const int kUnwritten = -77;

bool passes_raw_checks(const std::string& text)
{
  if (text.empty() || text.find('/') != std::string::npos) return false;
  long open = 0, close = 0;
  for (char c : text) {
    if (c == '(') ++open;
    if (c == ')') ++close;
  }
  return open == close;
}

void check(bddpp_manager& m, const std::string& text)
{
  int prio = 12345;
  int status = kUnwritten;
  bdd f = m.Parse_expression(text, &prio, &status);
  if (f.manager != &m || f.node_ptr == nullptr) std::abort();
  if (status == kUnwritten) {
    if (passes_raw_checks(text)) std::abort();
    if (f != m.Bdd_zero() || prio != 0) std::abort();
    return;
  }
  if (!passes_raw_checks(text)) std::abort();
  if (status < 0 || status > 2) std::abort();
  if (status != 0) {
    if (f != m.Bdd_zero() || prio != 0) std::abort();
    return;
  }
  // the function's own text reads back as the same function
  const std::string again = m.Print_sop_to_String(" or ", " and ", "not ", "", f, 1);
  int prio2 = 12345;
  int status2 = kUnwritten;
  bdd g = m.Parse_expression(again, &prio2, &status2);
  if (status2 != 0 || prio2 != 0 || g != f) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // A manager costs more to make than most parses: one serves many inputs,
  // then gives way so that its nodes do not pile up.
  static bddpp_manager* m = nullptr;
  static long runs = 0;
  if (m == nullptr || ++runs % 4096 == 0) {
    delete m;
    m = new bddpp_manager();
    // names of every kind the scanner reads as one word, a priority keyword
    // among them
    for (const char* name : {"a", "b", "c", "x1", "_y", "@z", "A", "other", "ab"})
      m->New_var_last(name);
  }
  std::streambuf* err_buffer = std::cerr.rdbuf(&quiet);
  check(*m, std::string(reinterpret_cast<const char*>(data), size));
  std::cerr.rdbuf(err_buffer);
  return 0;
}
