// Internal to forms/: whether the dialogs may call FLTK, and the plain-text
// fallback used when they may not.
#ifndef FORMS_FORMSPP_DISPLAY_H
#define FORMS_FORMSPP_DISPLAY_H

#include <string>

// Hands the text to the test recorder, if one is set.
void formspp_record(const std::string& text);
// The text unchanged and one line feed on standard error.
void formspp_write_stderr(const std::string& text);

#endif
