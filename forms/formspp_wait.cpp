#include "forms/formspp_wait.h"
#include "forms/formspp.h"
#include "util/Stringpp.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>
#include <FL/forms.H>

namespace {

// FLTK's own close also queues the window for the polling loops; nothing
// reads the wait window, so closing it only hides it.
void hide_only(Fl_Widget* window, void*)
{
  window->hide();
}

}  // namespace

OFD_wait_form::OFD_wait_form(std::string const& text)
    : window(nullptr), message(nullptr), label(nullptr)
{
  if (!formspp_display_available()) return;
  // fl_end_form closes every open group and showing a window forgets the
  // current one: the caller's group is set aside so that the window joins
  // none, and is open again on return.
  Fl_Group* callers_group = Fl_Group::current();
  Fl_Group::current(nullptr);
  window = new Fl_Window(600, 60);
  window->box(FL_NO_BOX);
  new Fl_Box(FL_UP_BOX, 0, 0, 600, 60, "");
  label = Stoa(text);
  Fl_FormsText* forms_text = new Fl_FormsText(FL_NO_BOX, 10, 10, 580, 40, label);
  forms_text->align(FL_ALIGN_INSIDE);
  forms_text->labelsize(FL_NORMAL_SIZE);
  message = forms_text;
  fl_end_form();
  window->callback(hide_only);
  fl_show_form(window, FL_PLACE_MOUSE, FL_TRANSIENT, "travail en cours ...");
  Fl::check();
  Fl_Group::current(callers_group);
}

OFD_wait_form::~OFD_wait_form()
{
  if (window == nullptr) return;
  window->hide();
  delete window;  // and its widgets
  delete[] label;
}
