// The one writer of diagnostics and the one way the program ends.
//
// Texts are always the caller's own, written exactly as given: these
// functions add nothing but what their name says (an end of line).
// Every fatal end of the program goes through diag_fatal, so a search for
// it finds every way out.
#ifndef TRELLEX_UTIL_DIAGNOSTICS_H
#define TRELLEX_UTIL_DIAGNOSTICS_H

#include <ostream>
#include <string>

// The diagnostics stream (standard error), for messages built with <<.
std::ostream& diag_stream();

// Writes text on standard error as it stands.
void diag_write(const std::string& text);

// Writes text and an end of line on standard error, then flushes it.
void diag_line(const std::string& text);

// Flushes standard output and standard error, then ends the program.
[[noreturn]] void diag_fatal(int status);

// diag_line(text), then diag_fatal(status).
[[noreturn]] void diag_fatal(const std::string& text, int status);

// Text read from a file, fit to be quoted in a message: every byte outside
// the printable ASCII range as \xNN (two lower-case hex digits), a backslash
// as \\ and a double quote as \", so that no byte of a file reaches the
// terminal as a control sequence and a quoted text reads back unambiguously.
std::string diag_printable(const std::string& text);

#endif
