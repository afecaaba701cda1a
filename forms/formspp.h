// Message dialogs: the system's layer between its texts and FLTK's dialogs.
// Plain free functions on std::string; no FLTK type appears here, so every
// folder may include this header. Widget helpers live in formspp_widgets.h.
//
// Without an X display (DISPLAY unset or empty, or the display cannot be
// opened) no FLTK call is made: the message functions write the text and a
// line feed on standard error, the question answers 0 and the input dialogs
// answer the empty string or the value passed in.
#ifndef FORMS_FORMSPP_H
#define FORMS_FORMSPP_H

#include <string>
#include <vector>

// Modal information dialog with one close button; the text is shown as is.
void fl_show_Smessages(const std::string& text);
// Modal alert dialog; the text is shown as is.
void fl_show_Salert(const std::string& text);
// Modal "No"/"Yes" question: 1 for "Yes", 0 for "No". The int is not used.
int fl_show_Squestion(const std::string& text, int unused = 0);
// Modal input dialog, pre-filled with default_text: the text entered, or the
// empty string when cancelled.
std::string fl_show_Sinput(const std::string& prompt, const std::string& default_text);
// Numeric input dialogs: the number entered, or value when cancelled or when
// the entry does not begin with a number; an integer beyond int's range is
// clamped to it.
int fl_show_int(const char* prompt, int value);
double fl_show_double(const char* prompt, double value);
double fl_show_double(const std::string& prompt, double value);
// The "Messages" window: the text line by line, with "save" (to a file chosen
// by the user) and "Quit"; returns when "Quit" is pressed or the window is
// closed. width is in characters; give at least 49 so that "Quit" shows.
void fl_show_Sbigmessages(const std::string& text, int width);

// Test support.
// True when the dialogs are real FLTK dialogs; decided once, at the first call.
bool formspp_display_available();
// While a recorder is set, every text shown by fl_show_Smessages,
// fl_show_Salert, fl_show_Squestion and fl_show_Sbigmessages is also appended
// to it (with or without a display). Pass nullptr to stop recording.
void formspp_record_messages(std::vector<std::string>* recorder);

#endif
