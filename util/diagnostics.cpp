#include "util/diagnostics.h"

#include <cstdlib>
#include <iostream>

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
