// FLTK ends the process when it cannot open the display, and the command is
// run from terminals and scripts: the display is opened once with Xlib itself
// before any FLTK call, and FLTK is given that connection.
#include "forms/formspp.h"
#include "forms/formspp_display.h"

#include <FL/x.H>

#include <cstdlib>
#include <iostream>

namespace {

std::vector<std::string>* recorder = nullptr;

bool probe_display()
{
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') return false;
  Display* d = XOpenDisplay(name);
  if (d == nullptr) return false;
  // FLTK keeps this connection: closing it and letting FLTK open another
  // could find a server that resets after its last client left.
  fl_open_display(d);
  return true;
}

}  // namespace

bool formspp_display_available()
{
  static const bool available = probe_display();
  return available;
}

void formspp_record_messages(std::vector<std::string>* r)
{
  recorder = r;
}

void formspp_record(const std::string& text)
{
  if (recorder != nullptr) recorder->push_back(text);
}

void formspp_write_stderr(const std::string& text)
{
  std::cerr.write(text.data(), static_cast<std::streamsize>(text.size()));
  std::cerr << '\n' << std::flush;
}
