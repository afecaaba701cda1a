// Helpers that fill FLTK widgets from strings. Only forms/ includes this one:
// it names FLTK types.
#ifndef FORMS_FORMSPP_WIDGETS_H
#define FORMS_FORMSPP_WIDGETS_H

#include <FL/Enumerations.H>

#include <string>

class Fl_Widget;

// input must be an Fl_Input_; the field keeps its own copy of the text.
void fl_set_Sinput(Fl_Widget* input, const std::string& text);
// browser must be an Fl_Browser; adds one line without item data.
void fl_add_browser_Sline(Fl_Widget* browser, const std::string& text);
// Replaces line `line` (1-based) of an Fl_Browser.
void fl_replace_browser_Sline(Fl_Widget* browser, int line, const std::string& text);
// Label copied from the text cut to its first length characters when
// 0 <= length < the text's length, else from the whole text.
void fl_set_object_Slabel(Fl_Widget* widget, const std::string& text, int length);
// A forms text widget, label aligned left, joining FLTK's current group.
Fl_Widget* fl_add_Stext(Fl_Boxtype box, int x, int y, int w, int h, const std::string& text);
// Draws the text in the box (x, y, w, h); only inside a widget's drawing.
void fl_drw_String(unsigned alignment, int x, int y, int w, int h, unsigned colour, int size,
                   int font, const std::string& text);

#endif
