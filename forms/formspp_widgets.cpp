/*
 * Adapters that pass std::string text to FLTK. Each one takes the text's c_str() for a single call
 * and casts the generic widget pointer to the concrete FLTK type that call needs, so a widget of
 * any other type must not be passed.
 */
#include "forms/formspp_widgets.h"

#include <FL/Fl_Browser.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>
#include <FL/forms.H>

void fl_set_Sinput(Fl_Widget* input, const std::string& text)
{
  static_cast<Fl_Input_*>(input)->value(text.c_str());
}

void fl_add_browser_Sline(Fl_Widget* browser, const std::string& text)
{
  static_cast<Fl_Browser*>(browser)->add(text.c_str());
}

void fl_replace_browser_Sline(Fl_Widget* browser, int line, const std::string& text)
{
  static_cast<Fl_Browser*>(browser)->text(line, text.c_str());
}

void fl_set_object_Slabel(Fl_Widget* widget, const std::string& text, int length)
{
  // For "abcdef", a length of 3 copies "abc", while a negative length, or 6 and above, copies the
  // whole text.
  if (length >= 0 && static_cast<std::string::size_type>(length) < text.size())
    widget->copy_label(text.substr(0, static_cast<std::string::size_type>(length)).c_str());
  else
    widget->copy_label(text.c_str());
}

Fl_Widget* fl_add_Stext(Fl_Boxtype box, int x, int y, int w, int h, const std::string& text)
{
  // The widget owns its copy of the label and frees it with itself.
  Fl_FormsText* widget = new Fl_FormsText(box, x, y, w, h);
  widget->copy_label(text.c_str());
  widget->align(FL_ALIGN_LEFT);
  return widget;
}

void fl_drw_String(unsigned alignment, int x, int y, int w, int h, unsigned colour, int size,
                   int font, const std::string& text)
{
  fl_font(static_cast<Fl_Font>(font), static_cast<Fl_Fontsize>(size));
  fl_color(static_cast<Fl_Color>(colour));
  // No image is drawn, and the final 1 turns "@" codes into FLTK symbols.
  fl_draw(text.c_str(), x, y, w, h, static_cast<Fl_Align>(alignment), nullptr, 1);
}
