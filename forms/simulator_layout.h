// Internal to forms/: the widgets shared by the simulation panels on named
// signals and on BDD variables, and the few rules both kinds follow.
#ifndef FORMS_SIMULATOR_LAYOUT_H
#define FORMS_SIMULATOR_LAYOUT_H

#include <FL/Fl_Widget.H>

class Fl_Box;
class Fl_Browser;
class Fl_Button;
class Fl_Check_Browser;
class Fl_Window;

// Size of the lamp table of an output panel.
const int kSimulatorLamps = 32768;
// Lamp colours: value 1, value 0, any other value; and the selection colour.
const Fl_Color kLampOne = 216;
const Fl_Color kLampZero = 95;
const Fl_Color kLampOther = 88;
const Fl_Color kLampSelection = 56;

struct simulator_input_widgets {
  Fl_Window* window;
  Fl_Button* quit_button;
  Fl_Button* go_button;
  Fl_Button* init_button;
  Fl_Check_Browser* signal_list;
  Fl_Check_Browser* sticky_list;
};

// The panel in a window of its own, built with no group open (the caller's
// current group is restored), closed by the forms layer and shown as a modal
// window under the mouse. Closing it through its frame hides it and sets
// *closed to true.
simulator_input_widgets simulator_input_standalone(int height, bool* closed);
// The panel's widgets at offset x in FLTK's current group, which stays open.
simulator_input_widgets simulator_input_embedded(Fl_Window* window, int x, int height);

// What one read of the forms queue found.
enum simulator_press {
  simulator_nothing,  // the queue was empty
  simulator_other,    // a widget that is no button of the panel
  simulator_quit,
  simulator_init,
  simulator_go
};
// Fl::check(), then one widget from Fl::readqueue().
simulator_press simulator_read(const simulator_input_widgets& w);
// After GO: every Signal item whose Sticky item is unchecked is unchecked.
void simulator_release_unsticky(const simulator_input_widgets& w);

struct simulator_output_widgets {
  Fl_Window* window;
  Fl_Browser* browser;
  Fl_Button* plus_button;
  Fl_Button* moins_button;
};

// Rows per page of a panel of that height: (height - 85) / 16, kept within
// [1, kSimulatorLamps].
int simulator_rows(int height);
// The output panel in a window of its own, closed and shown; closing it
// through its frame only hides it. lamps[0 .. rows - 1] are created hidden.
simulator_output_widgets simulator_output_standalone(int height, const char* title, int rows,
                                                     Fl_Box** lamps, Fl_Callback* plus,
                                                     Fl_Callback* moins, void* panel);
// The same widgets, plus the title, at offset x in FLTK's current group.
simulator_output_widgets simulator_output_embedded(int x, int height, const char* title, int rows,
                                                   Fl_Box** lamps, Fl_Callback* plus,
                                                   Fl_Callback* moins, void* panel);
// Leaves the paging buttons of a panel that is going away without an action.
void simulator_output_disconnect(const simulator_output_widgets& w);

// The lamp's colour for the value; set, with its selection colour, and the
// lamp redrawn only when it changes.
void simulator_colour_lamp(Fl_Box* lamp, int value);
void simulator_hide_lamps(Fl_Box** lamps, int rows);

// Stand-alone panels: hides and deletes their own window. Embedded panels:
// hides the host window and leaves its widgets to it.
void simulator_release_window(Fl_Window* window, bool own);

#endif
