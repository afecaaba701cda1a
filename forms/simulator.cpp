#include "forms/simulator.h"

#include "forms/simulator_layout.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Window.H>

// ---------------------------------------------------------------------------
// Input panel

OFD_simulator_input::OFD_simulator_input(int height)
    : inputs_count(0), own_window(true), closed(false)
{
  take(simulator_input_standalone(height, &closed));
}

OFD_simulator_input::OFD_simulator_input(Fl_Window* host, int x, int height)
    : inputs_count(0), own_window(false), closed(false)
{
  take(simulator_input_embedded(host, x, height));
}

OFD_simulator_input::~OFD_simulator_input()
{
  simulator_release_window(window, own_window);
}

void OFD_simulator_input::take(const simulator_input_widgets& w)
{
  window = w.window;
  quit_button = w.quit_button;
  go_button = w.go_button;
  init_button = w.init_button;
  signal_list = w.signal_list;
  sticky_list = w.sticky_list;
}

simulator_input_widgets OFD_simulator_input::widgets() const
{
  return {window, quit_button, go_button, init_button, signal_list, sticky_list};
}

void OFD_simulator_input::add(const std::string& name)
{
  names.push_back(name);
  ++inputs_count;
  signal_list->add(name.c_str(), 0);
  sticky_list->add(name.c_str(), 0);
}

void OFD_simulator_input::check(int* init, int* quit, int* values)
{
  const simulator_input_widgets w = widgets();
  for (;;) {
    const simulator_press p = simulator_read(w);
    // A window closed through its frame can no longer be pressed: that is a
    // QUIT, or the caller would poll forever.
    if (p == simulator_quit || (closed && (p == simulator_nothing || p == simulator_other))) {
      *quit = 1;
      return;
    }
    *quit = 0;
    if (p == simulator_init) {
      signal_list->check_none();
      *init = 1;
      return;
    }
    *init = 0;
    if (p == simulator_go) {
      for (int i = 1; i <= inputs_count; ++i) values[i - 1] = signal_list->checked(i) ? 1 : 0;
      simulator_release_unsticky(w);
      return;
    }
    if (p == simulator_nothing) Fl::wait();
  }
}

// ---------------------------------------------------------------------------
// Output panel

OFD_simulator_output::OFD_simulator_output(int height, const char* title)
    : window(nullptr),
      x_offset(0),
      outputs_count(0),
      page(0),
      rows(simulator_rows(height)),
      lamps(new Fl_Box*[kSimulatorLamps]()),
      own_window(true)
{
  take(simulator_output_standalone(height, title, rows, lamps, OFD_simulator_output_callback_plus,
                                   OFD_simulator_output_callback_moins, this));
}

OFD_simulator_output::OFD_simulator_output(Fl_Window* host, int x, int height, const char* title)
    : window(nullptr),
      x_offset(x),
      outputs_count(0),
      page(0),
      rows(simulator_rows(height)),
      lamps(new Fl_Box*[kSimulatorLamps]()),
      own_window(false)
{
  take(simulator_output_embedded(x, height, title, rows, lamps, OFD_simulator_output_callback_plus,
                                 OFD_simulator_output_callback_moins, this));
  window = host;
}

OFD_simulator_output::~OFD_simulator_output()
{
  // Embedded buttons stay in the host window: they must not reach this panel.
  if (!own_window) simulator_output_disconnect({window, browser, plus_button, moins_button});
  simulator_release_window(window, own_window);
  delete[] lamps;
}

void OFD_simulator_output::take(const simulator_output_widgets& w)
{
  window = w.window;
  browser = w.browser;
  plus_button = w.plus_button;
  moins_button = w.moins_button;
}

void OFD_simulator_output::refill()
{
  simulator_hide_lamps(lamps, rows);
  browser->clear();
  for (int r = 0; r < rows; ++r) {
    const int k = page * rows + r;
    if (k >= outputs_count) break;
    browser->add(names[k].c_str());
    simulator_colour_lamp(lamps[r], values[k]);
    lamps[r]->show();
  }
}

void OFD_simulator_output::add(const std::string& name)
{
  names.push_back(name);
  values.push_back(2);
  ++outputs_count;
  if (page < (outputs_count - 1) / rows) ++page;
  refill();
}

void OFD_simulator_output::eval(int* v)
{
  for (int k = 0; k < outputs_count; ++k) values[k] = v[k];
  for (int r = 0; r < rows; ++r) {
    const int k = page * rows + r;
    if (k < outputs_count && lamps[r]->visible_r()) simulator_colour_lamp(lamps[r], values[k]);
  }
}

void OFD_simulator_output::next_page()
{
  if (page < (outputs_count - 1) / rows) ++page;
  refill();
}

void OFD_simulator_output::previous_page()
{
  if (page > 0) --page;
  refill();
}

void OFD_simulator_output_callback_plus(Fl_Widget*, void* data)
{
  static_cast<OFD_simulator_output*>(data)->next_page();
}

void OFD_simulator_output_callback_moins(Fl_Widget*, void* data)
{
  static_cast<OFD_simulator_output*>(data)->previous_page();
}
