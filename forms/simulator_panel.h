// Internal to forms/: what the panels on named signals and the panels on
// BDD variables do alike, written once over the public fields that both
// kinds of panel hold under the same names (window, the buttons and lists;
// x_offset, rows, page, lamps, browser, names and outputs_count). A panel
// keeps only what differs: where its values come from and go to.
#ifndef FORMS_SIMULATOR_PANEL_H
#define FORMS_SIMULATOR_PANEL_H

#include "forms/simulator_layout.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Window.H>

#include <string>

// ---------------------------------------------------------------------------
// Input panels

template <class Panel>
void simulator_take_inputs(Panel& p, const simulator_input_widgets& w)
{
  p.window = w.window;
  p.quit_button = w.quit_button;
  p.go_button = w.go_button;
  p.init_button = w.init_button;
  p.signal_list = w.signal_list;
  p.sticky_list = w.sticky_list;
}

template <class Panel>
simulator_input_widgets simulator_inputs_of(const Panel& p)
{
  return {p.window, p.quit_button, p.go_button, p.init_button, p.signal_list, p.sticky_list};
}

// One more input shown under that name, unchecked in both columns.
template <class Panel>
void simulator_add_input(Panel& p, const std::string& name)
{
  ++p.inputs_count;
  p.signal_list->add(name.c_str(), 0);
  p.sticky_list->add(name.c_str(), 0);
}

// One read of the forms queue and what the panel makes of it. QUIT: *quit
// = 1. INIT: *quit = 0, *init = 1, the Signal column cleared. GO: both 0,
// take_values() reads the Signal column, then the inputs that are not
// sticky are cleared. Anything else: both 0. *closed is read after the
// read, since closing the window through its frame happens inside it: a
// closed window can no longer be pressed, so an empty read is then a QUIT,
// or the caller would poll forever. Answers the press, simulator_quit for
// a closed window's.
template <class TakeValues>
simulator_press simulator_poll(const simulator_input_widgets& w, const bool* closed, int* init,
                               int* quit, TakeValues take_values)
{
  const simulator_press p = simulator_read(w);
  if (p == simulator_quit || (*closed && (p == simulator_nothing || p == simulator_other))) {
    *quit = 1;
    return simulator_quit;
  }
  *quit = 0;
  if (p == simulator_init) {
    w.signal_list->check_none();
    *init = 1;
    return p;
  }
  *init = 0;
  if (p == simulator_go) {
    take_values();
    simulator_release_unsticky(w);
  }
  return p;
}

// ---------------------------------------------------------------------------
// Output panels

// The panel's widgets in a window of its own (own), or at offset x of FLTK's
// current group with host as the panel's window; page 0, no outputs. The
// paging buttons call plus and moins with the panel.
template <class Panel>
void simulator_open_outputs(Panel& p, bool own, Fl_Window* host, int x, int height,
                            const char* title, Fl_Callback* plus, Fl_Callback* moins)
{
  p.window = nullptr;
  p.x_offset = x;
  p.outputs_count = 0;
  p.page = 0;
  p.rows = simulator_rows(height);
  p.lamps = new Fl_Box*[kSimulatorLamps]();
  const simulator_output_widgets w =
      own ? simulator_output_standalone(height, title, p.rows, p.lamps, plus, moins, &p)
          : simulator_output_embedded(x, height, title, p.rows, p.lamps, plus, moins, &p);
  p.window = own ? w.window : host;
  p.browser = w.browser;
  p.plus_button = w.plus_button;
  p.moins_button = w.moins_button;
}

template <class Panel>
void simulator_close_outputs(Panel& p, bool own)
{
  // Embedded buttons stay in the host window: they must not reach this panel.
  if (!own) simulator_output_disconnect({p.window, p.browser, p.plus_button, p.moins_button});
  simulator_release_window(p.window, own);
  delete[] p.lamps;
}

// One page forward (step > 0) or back, where there is one, then the names
// and lamps of that page (the panel's refill, which befriends this).
template <class Panel>
void simulator_turn_page(Panel& p, int step)
{
  if (step > 0 && p.page < (p.outputs_count - 1) / p.rows) ++p.page;
  if (step < 0 && p.page > 0) --p.page;
  p.refill();
}

// What the + and - buttons of an output panel call: data is the panel,
// which turns one page forward (step > 0) or back.
template <class Panel>
void simulator_page_button(void* data, int step)
{
  Panel* p = static_cast<Panel*>(data);
  if (step > 0)
    p->next_page();
  else
    p->previous_page();
}

// The names and lamps of the current page; value_of(k) is output k's value.
template <class Panel, class ValueOf>
void simulator_refill(Panel& p, ValueOf value_of)
{
  simulator_hide_lamps(p.lamps, p.rows);
  p.browser->clear();
  for (int r = 0; r < p.rows; ++r) {
    const int k = p.page * p.rows + r;
    if (k >= p.outputs_count) break;
    p.browser->add(p.names[k].c_str());
    simulator_colour_lamp(p.lamps[r], value_of(k));
    p.lamps[r]->show();
  }
}

// Recolours the lamps on screen of the outputs below `outputs`; hidden lamps
// keep their colour until the next refill.
template <class Panel, class ValueOf>
void simulator_recolour(Panel& p, long outputs, ValueOf value_of)
{
  for (int r = 0; r < p.rows; ++r) {
    const int k = p.page * p.rows + r;
    if (k < outputs && p.lamps[r]->visible_r()) simulator_colour_lamp(p.lamps[r], value_of(k));
  }
}

#endif
