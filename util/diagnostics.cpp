/*
 * Routes every diagnostic to standard error, and ends the program through one exit that first
 * flushes the three standard streams. Contexts form a per-thread stack linked through outer: each
 * constructor pushes itself and its destructor restores the one before, so contexts must end in
 * reverse order of construction. Their texts are built only when diag_context_line walks the
 * chain.
 */
#include "util/diagnostics.h"

#include <cstdlib>
#include <iostream>
#include <vector>

std::ostream& diag_stream()
{
  return std::cerr;
}

void diag_write(const std::string& text)
{
  std::cerr << text;
}

void diag_line(const std::string& text)
{
  std::cerr << text << std::endl;
}

void diag_fatal(int status)
{
  std::cout.flush();
  std::cerr.flush();
  std::clog.flush();
  std::exit(status);
}

void diag_fatal(const std::string& text, int status)
{
  diag_line(text);
  diag_fatal(status);
}

namespace {

// the innermost context in force on this thread
thread_local diag_context* innermost = nullptr;

}  // namespace

diag_context::diag_context(describe_fn describe, const void* data)
    : describe(describe), data(data), outer(innermost)
{
  innermost = this;
}

diag_context::~diag_context()
{
  innermost = outer;
}

std::string diag_context_line()
{
  std::vector<const diag_context*> chain;
  // The chain is collected innermost first and read backward, so the outermost text leads;
  // contexts saying "writing f.cs" then "transition 3" give "writing f.cs: transition 3".
  for (const diag_context* c = innermost; c != nullptr; c = c->outer) chain.push_back(c);
  std::string line;
  for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
    const std::string text = (*c)->describe((*c)->data);
    if (text.empty()) continue;
    if (!line.empty()) line += ": ";
    line += text;
  }
  return line;
}

std::string diag_printable(const std::string& text)
{
  static const char digits[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '"') {
      shown += '\\';
      shown += ch;
    } else if (c < 0x20 || c > 0x7e) {
      shown += "\\x";
      shown += digits[c >> 4];
      shown += digits[c & 15];
    } else {
      shown += ch;
    }
  }
  return shown;
}
