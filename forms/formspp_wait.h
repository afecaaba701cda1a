// The wait window: a small modal window, shown under the mouse, that tells
// the user that work is going on. Create it before a long computation and
// destroy it afterwards; nothing repaints it in between unless the caller
// lets FLTK run. Without a display it shows nothing and calls no FLTK function.
#ifndef FORMS_FORMSPP_WAIT_H
#define FORMS_FORMSPP_WAIT_H

#include <string>

class Fl_Widget;
class Fl_Window;

class OFD_wait_form {
 public:
  // Shows the text in a 600 x 60 window titled "travail en cours ...".
  explicit OFD_wait_form(std::string const& text);
  // Hides the window and releases it.
  ~OFD_wait_form();
  OFD_wait_form(const OFD_wait_form&) = delete;
  OFD_wait_form& operator=(const OFD_wait_form&) = delete;

  Fl_Window* window;   // null without a display
  Fl_Widget* message;  // the text widget inside the window

 private:
  char* label;  // the message's label, alive as long as the window
};

#endif
