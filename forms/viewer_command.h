// Shows a file with an external program, then deletes it.
#ifndef FORMS_VIEWER_COMMAND_H
#define FORMS_VIEWER_COMMAND_H

#include <string>

// Runs `program file` and waits for it to end, then removes the file. No
// command interpreter reads either string: the program is a path, or a name
// looked up in PATH when it holds no "/", and the file is its one argument.
// Returns false, leaving the file in place, when the program could not be
// started; how the program ends is not looked at.
bool viewer_show_then_remove(const std::string& program, const std::string& file);

#endif
