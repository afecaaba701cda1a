// The widgets of the simulation panels. Coordinates are those handed to
// FLTK, y growing downwards; the forms layer mirrors the children of a
// stand-alone panel vertically when it closes the window (nothing calls
// fl_initialize), while embedded widgets are left as given.
#include "forms/simulator_layout.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>
#include <FL/forms.H>

namespace {

// The widths of the stand-alone input and output windows.
const int kInputWidth = 400;
const int kOutputWidth = 240;

Fl_Button* panel_button(int x, int y, int w, int h, const char* label)
{
  Fl_Button* b = fl_add_button(FL_NORMAL_BUTTON, x, y, w, h, label);
  b->labelfont(8);
  b->labelsize(12);
  return b;
}

// Widgets of the input panel common to both forms, offset by x.
void input_widgets(simulator_input_widgets& w, int x, int height)
{
  // Vertical layout: labels at 10, lists from 30 ending 40 above the bottom, and buttons 30 above
  // it. A height of 300 puts the lists at 30 to 260 and the buttons at 270 to 290.
  fl_add_text(FL_NORMAL_TEXT, x + 80, 10, 40, 20, "Signal");
  fl_add_text(FL_NORMAL_TEXT, x + 280, 10, 40, 20, "Sticky");
  w.signal_list = new Fl_Check_Browser(x + 10, 30, 180, height - 70);
  w.signal_list->type(FL_MULTI_BROWSER);
  w.sticky_list = new Fl_Check_Browser(x + 210, 30, 180, height - 70);
  w.sticky_list->type(FL_MULTI_BROWSER);
  w.go_button = panel_button(x + 180, height - 30, 60, 20, "GO");
  w.init_button = panel_button(x + 10, height - 30, 60, 20, "INIT");
  w.quit_button = panel_button(x + 330, height - 30, 60, 20, "QUIT");
}

// The frame's close button (and Escape) of a stand-alone input panel.
void input_closed(Fl_Widget* window, void* closed)
{
  // Hides the window first, then sets the panel's flag that closed points at; the panel's polls
  // read that flag.
  window->hide();
  *static_cast<bool*>(closed) = true;
}

// Output panels only hide: nothing polls for them.
void output_closed(Fl_Widget* window, void*)
{
  window->hide();
}

// Installed by simulator_output_disconnect so that a later press calls nothing with the panel
// pointer.
void no_action(Fl_Widget*, void*) {}

void output_buttons(simulator_output_widgets& w, int plus_x, int moins_x, int height,
                    Fl_Callback* plus, Fl_Callback* moins, void* panel)
{
  w.plus_button = panel_button(plus_x, height - 30, 20, 20, "+");
  // The panel pointer rides along as user data for the page callbacks.
  w.plus_button->callback(plus, panel);
  w.moins_button = panel_button(moins_x, height - 30, 20, 20, "-");
  w.moins_button->callback(moins, panel);
}

void output_browser_and_lamps(simulator_output_widgets& w, int x, int height, int rows,
                              Fl_Box** lamps)
{
  w.browser = new Fl_Browser(x + 20, 30, 198, height - 68);
  for (int i = 0; i < rows; ++i) {
    // One lamp per row, 16 pixels apart beside the browser's lines, with row 0 at y 34 and row 9
    // at 178; all of them start hidden.
    lamps[i] = new Fl_Box(FL_FLAT_BOX, x + 7, 34 + 16 * i, 10, 12, "");
    lamps[i]->hide();
  }
}

// A window of its own is never a child of whatever group the caller has open.
class no_open_group {
 public:
  // Saves and clears the current group; the destructor restores it on every return path.
  no_open_group() : caller_(Fl_Group::current()) { Fl_Group::current(nullptr); }
  ~no_open_group() { Fl_Group::current(caller_); }

 private:
  Fl_Group* caller_;
};

}  // namespace

simulator_input_widgets simulator_input_standalone(int height, bool* closed)
{
  no_open_group guard;
  simulator_input_widgets w;
  // fl_bgn_form opens the window as the current group, so the widgets below join it until
  // fl_end_form.
  w.window = fl_bgn_form(FL_NO_BOX, kInputWidth, height);
  fl_add_box(FL_FLAT_BOX, 0, 0, kInputWidth, height, "");
  input_widgets(w, 0, height);
  fl_end_form();
  fl_show_form(w.window, FL_PLACE_MOUSE, FL_TRANSIENT, "Inputs Pannel");
  w.window->callback(input_closed, closed);
  return w;
}

simulator_input_widgets simulator_input_embedded(Fl_Window* window, int x, int height)
{
  simulator_input_widgets w;
  // Embedded widgets join the caller's current group; window only records the host.
  w.window = window;
  input_widgets(w, x, height);
  return w;
}

simulator_press simulator_read(const simulator_input_widgets& w)
{
  // Fl::check handles pending events without blocking; readqueue then hands back one widget from
  // the forms queue, or null.
  Fl::check();
  Fl_Widget* o = Fl::readqueue();
  if (o == nullptr) return simulator_nothing;
  if (o == w.quit_button) return simulator_quit;
  if (o == w.init_button) return simulator_init;
  if (o == w.go_button) return simulator_go;
  // Any other queued widget is reported so that the caller can read on.
  return simulator_other;
}

void simulator_release_unsticky(const simulator_input_widgets& w)
{
  const int n = w.signal_list->nitems();
  // Items are 1-based; each row's Sticky check decides whether the same row's Signal check is
  // cleared.
  for (int i = 1; i <= n; ++i)
    if (w.sticky_list->checked(i) == 0) w.signal_list->checked(i, 0);
}

int simulator_rows(int height)
{
  // A height of 245 gives 10 rows; a height of 90 gives 0, raised to 1; the result also never
  // exceeds kSimulatorLamps.
  const int rows = (height - 85) / 16;
  if (rows < 1) return 1;
  if (rows > kSimulatorLamps) return kSimulatorLamps;
  return rows;
}

simulator_output_widgets simulator_output_standalone(int height, const char* title, int rows,
                                                     Fl_Box** lamps, Fl_Callback* plus,
                                                     Fl_Callback* moins, void* panel)
{
  no_open_group guard;
  simulator_output_widgets w;
  w.window = fl_bgn_form(FL_NO_BOX, kOutputWidth, height);
  fl_add_box(FL_FLAT_BOX, 0, 0, kOutputWidth, height, "");
  // Stand-alone panels put "-" at x 30 and "+" at 70; the embedded form places them at x + 70 and
  // x + 150.
  output_buttons(w, 70, 30, height, plus, moins, panel);
  output_browser_and_lamps(w, 0, height, rows, lamps);
  fl_end_form();
  fl_show_form(w.window, FL_PLACE_MOUSE, FL_TRANSIENT, title);
  w.window->callback(output_closed);
  return w;
}

simulator_output_widgets simulator_output_embedded(int x, int height, const char* title, int rows,
                                                   Fl_Box** lamps, Fl_Callback* plus,
                                                   Fl_Callback* moins, void* panel)
{
  simulator_output_widgets w;
  // An embedded output panel keeps no window.
  w.window = nullptr;
  fl_add_text(FL_NORMAL_TEXT, x + 80, 10, 40, 20, title);
  output_buttons(w, x + 150, x + 70, height, plus, moins, panel);
  output_browser_and_lamps(w, x, height, rows, lamps);
  return w;
}

void simulator_output_disconnect(const simulator_output_widgets& w)
{
  w.plus_button->callback(no_action, nullptr);
  w.moins_button->callback(no_action, nullptr);
}

void simulator_colour_lamp(Fl_Box* lamp, int value)
{
  const Fl_Color c = value == 1 ? kLampOne : value == 0 ? kLampZero : kLampOther;
  // An unchanged colour skips the redraw, so an evaluation repaints only the lamps whose colour
  // changed.
  if (lamp->color() == c) return;
  lamp->color(c);
  lamp->selection_color(kLampSelection);
  lamp->redraw();
}

void simulator_hide_lamps(Fl_Box** lamps, int rows)
{
  // Only the first rows entries exist.
  for (int i = 0; i < rows; ++i) lamps[i]->hide();
}

void simulator_release_window(Fl_Window* window, bool own)
{
  // A null window is accepted, and nothing happens.
  if (window == nullptr) return;
  window->hide();
  if (own) delete window;
}
