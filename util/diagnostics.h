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

// What the program is doing, for a fatal message written deep inside a
// lower layer that cannot know it (a cover that needs more products than the
// limit is found inside the BDD engine, while a writer of the command writes
// one transition of one file). A context is in force, on its own thread,
// from its construction to its destruction, inside the contexts made before
// it. It holds a function and the data it reads, never text: its text is
// made only when a message asks for it, so that setting and updating a
// context cost nothing while all goes well.
class diag_context {
 public:
  // The text of the context from its data; empty when it has nothing to say.
  using describe_fn = std::string (*)(const void* data);

  diag_context(describe_fn describe, const void* data);
  ~diag_context();
  diag_context(const diag_context&) = delete;
  diag_context& operator=(const diag_context&) = delete;

 private:
  friend std::string diag_context_line();
  describe_fn describe;
  const void* data;
  diag_context* outer;
};

// The texts of the contexts in force on this thread, the outermost first,
// joined by ": " (the empty ones left out); empty when there is none.
std::string diag_context_line();

// Text read from a file, fit to be quoted in a message: every byte outside
// the printable ASCII range as \xNN (two lower-case hex digits), a backslash
// as \\ and a double quote as \", so that no byte of a file reaches the
// terminal as a control sequence and a quoted text reads back unambiguously.
std::string diag_printable(const std::string& text);

#endif
