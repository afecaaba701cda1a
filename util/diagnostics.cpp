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
