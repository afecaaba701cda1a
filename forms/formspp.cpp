// The modal dialogs and the "Messages" window. The caller's text is always
// the argument of a "%s" format, so a '%' in it is shown as is.
#include "forms/formspp.h"
#include "forms/formspp_display.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/forms.H>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// printf-style text of one number, sized exactly (a large double is long).
template <typename T>
std::string number_text(const char* format, T value)
{
  // With a null buffer, snprintf returns the length it needs, and a negative value signals an
  // encoding error; "%d" of -42 gives n = 3 and a 4-byte buffer, because the terminating null is
  // written and then resized away.
  int n = std::snprintf(nullptr, 0, format, value);
  if (n < 0) return std::string();
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(&out[0], out.size(), format, value);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// The entry of an input dialog; false when it was cancelled.
bool ask(const char* prompt, const std::string& default_text, std::string& entry)
{
  // The prompt goes in as the "%s" argument, and a null answer means the dialog was cancelled.
  const char* answer = fl_input("%s", default_text.c_str(), prompt);
  if (answer == nullptr) return false;
  entry = answer;
  return true;
}

void save_messages(const std::string& text)
{
  const char* path = fl_show_file_selector("save message", "", "*.txt", "");
  if (path == nullptr) return;
  std::string file(path);  // the selector's buffer is reused by the alert
  std::ofstream out(file, std::ios::out | std::ios::trunc);
  // An open failure is caught here; a write failure surfaces only once close has flushed the
  // stream, hence the second check after it.
  if (!out) {
    fl_show_Salert("ERROR: cannot open " + file);
    return;
  }
  out << text;
  out.close();
  if (!out) fl_show_Salert("ERROR: cannot write " + file);
}

}  // namespace

void fl_show_Smessages(const std::string& text)
{
  // The text is recorded before the display check, so a recorder sees it whether or not a dialog
  // is shown.
  formspp_record(text);
  if (!formspp_display_available()) {
    formspp_write_stderr(text);
    return;
  }
  fl_message("%s", text.c_str());
}

void fl_show_Salert(const std::string& text)
{
  formspp_record(text);
  if (!formspp_display_available()) {
    formspp_write_stderr(text);
    return;
  }
  fl_alert("%s", text.c_str());
}

int fl_show_Squestion(const std::string& text, int)
{
  formspp_record(text);
  if (!formspp_display_available()) return 0;
  // fl_choice returns the index of the pressed button, so only fl_yes (index 1) gives 1.
  return fl_choice("%s", fl_no, fl_yes, nullptr, text.c_str()) == 1 ? 1 : 0;
}

std::string fl_show_Sinput(const std::string& prompt, const std::string& default_text)
{
  std::string entry;
  if (!formspp_display_available()) return entry;
  if (!ask(prompt.c_str(), default_text, entry)) return std::string();
  return entry;
}

int fl_show_int(const char* prompt, int value)
{
  std::string entry;
  if (!formspp_display_available()) return value;
  if (!ask(prompt != nullptr ? prompt : "", number_text("%d", value), entry)) return value;
  const char* begin = entry.c_str();
  char* end = nullptr;
  long read = std::strtol(begin, &end, 10);
  // When no digits are read, value is kept; trailing text is ignored, so "12abc" gives 12, and a
  // long beyond int's range is clamped.
  if (end == begin) return value;
  if (read > INT_MAX) return INT_MAX;
  if (read < INT_MIN) return INT_MIN;
  return static_cast<int>(read);
}

double fl_show_double(const char* prompt, double value)
{
  std::string entry;
  if (!formspp_display_available()) return value;
  // "%lf" pre-fills 1.5 as "1.500000".
  if (!ask(prompt != nullptr ? prompt : "", number_text("%lf", value), entry)) return value;
  const char* begin = entry.c_str();
  char* end = nullptr;
  double read = std::strtod(begin, &end);
  if (end == begin) return value;
  return read;
}

double fl_show_double(const std::string& prompt, double value)
{
  return fl_show_double(prompt.c_str(), value);
}

void fl_show_Sbigmessages(const std::string& text, int width)
{
  formspp_record(text);
  if (!formspp_display_available()) {
    formspp_write_stderr(text);
    return;
  }
  // Each character is 6 pixels wide plus a 10-pixel margin: width 49 gives 304, just enough to
  // hold "Quit", which ends at x = 300.
  Fl_Window* window = new Fl_Window(6 * width + 10, 570, "Messages");
  Fl_Multi_Browser* lines = new Fl_Multi_Browser(5, 10, 6 * width, 500);
  Fl_Button* quit = new Fl_Button(250, 530, 50, 30, "Quit");
  Fl_Button* save = new Fl_Button(80, 530, 50, 30, "save");
  window->end();
  // Closing through the frame (or Escape) queues the window itself: read as "Quit".
  window->callback(Fl_Widget::default_callback);
  window->set_modal();

  std::string::size_type start = 0;
  // Every '\n' ends a line: "a\n\nb" gives "a", "", "b"; a trailing '\n' adds no empty line; an
  // empty text gives one empty line.
  for (;;) {
    std::string::size_type nl = text.find('\n', start);
    if (nl == std::string::npos) {
      lines->add(text.substr(start).c_str());
      break;
    }
    lines->add(text.substr(start, nl - start).c_str());
    start = nl + 1;
    if (start >= text.size()) break;
  }

  window->show();
  // The buttons keep their default callback, so pressing one queues it for readqueue; "save"
  // leaves the window open, and the loop also ends once the window is no longer shown.
  for (;;) {
    Fl::check();
    Fl_Widget* o = Fl::readqueue();
    if (o == nullptr) {
      if (!window->shown()) break;
      Fl::wait();
      continue;
    }
    if (o == quit || o == window) break;
    if (o == save) save_messages(text);
  }
  // Deleting the window also deletes the browser and buttons it holds.
  delete window;
}
