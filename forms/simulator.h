// Simulation panels on named signals.
//
// OFD_simulator_input lists named inputs in a "Signal" column (checked: the
// input is 1 at the next step) and a "Sticky" column (checked: the input
// keeps its value after the step); check() waits for "GO", "INIT" or "QUIT".
// OFD_simulator_output lists named outputs a page at a time, a lamp beside
// each visible row: blue for 1, yellow for 0, red for any other value (2:
// no value yet); "+" and "-" turn the pages through FLTK callbacks, which
// run whenever FLTK handles events.
//
// Each panel comes stand-alone (a modal window of its own, shown by the
// constructor and deleted by the destructor) or embedded in the caller's
// window at an x offset: the widgets then join FLTK's current group, belong
// to that window, and show when the caller shows it. Titles are not copied:
// they must outlive the panel. Create panels with new; they are not copied.
#ifndef FORMS_SIMULATOR_H
#define FORMS_SIMULATOR_H

#include <list>
#include <string>
#include <vector>

class Fl_Box;
class Fl_Browser;
class Fl_Button;
class Fl_Check_Browser;
class Fl_Widget;
class Fl_Window;

class OFD_simulator_input {
 public:
  explicit OFD_simulator_input(int height);
  OFD_simulator_input(Fl_Window* window, int x, int height);
  // Hides the window (for an embedded panel, the host window); deletes it
  // only when it is the panel's own.
  ~OFD_simulator_input();
  OFD_simulator_input(const OFD_simulator_input&) = delete;
  OFD_simulator_input& operator=(const OFD_simulator_input&) = delete;

  // One more input, unchecked in both columns.
  void add(const std::string& name);
  // Handles events until a button of the panel is read from the forms queue.
  // QUIT: *quit = 1. INIT: *quit = 0, *init = 1, the Signal column cleared.
  // GO: *quit = 0, *init = 0, values[i] = 1 or 0 for every input i in order
  // of addition, then the inputs that are not sticky are cleared. A panel
  // window closed through its frame answers as QUIT, now and afterwards.
  void check(int* init, int* quit, int* values);

  Fl_Window* window;
  Fl_Button* quit_button;
  Fl_Button* go_button;
  Fl_Button* init_button;
  Fl_Check_Browser* signal_list;
  Fl_Check_Browser* sticky_list;
  std::list<std::string> names;
  int inputs_count;

 private:
  bool own_window;
  bool closed;
};

class OFD_simulator_output {
 public:
  // Rows per page: (height - 85) / 16, kept within [1, 32768].
  OFD_simulator_output(int height, const char* title);
  OFD_simulator_output(Fl_Window* window, int x, int height, const char* title);
  ~OFD_simulator_output();
  OFD_simulator_output(const OFD_simulator_output&) = delete;
  OFD_simulator_output& operator=(const OFD_simulator_output&) = delete;

  // One more output, of value 2; the panel moves at most one page forward
  // when the new output lies beyond the current page.
  void add(const std::string& name);
  // values[o] for every output o; recolours the lamps that are on screen.
  void eval(int* values);
  void check() {}
  void next_page();
  void previous_page();
  Fl_Button* my_plus_button() { return plus_button; }
  Fl_Button* my_moins_button() { return moins_button; }

  Fl_Window* window;
  int x_offset;
  std::vector<std::string> names;
  int outputs_count;
  int page;
  int rows;
  Fl_Box** lamps;  // 32768 entries, the first `rows` created
  Fl_Browser* browser;
  Fl_Button* plus_button;
  Fl_Button* moins_button;
  std::vector<int> values;

 private:
  // Names and lamps of the current page.
  void refill();
  template <class Panel>
  friend void simulator_turn_page(Panel& p, int step);

  bool own_window;
};

void OFD_simulator_output_callback_plus(Fl_Widget*, void* data);
void OFD_simulator_output_callback_moins(Fl_Widget*, void* data);

#endif
