// The names that a C-like consumer's environment declares before a generated
// text begins: the compiler's macros and those of the headers the text or
// its caller includes, the compiler's own reserved words beyond the
// language's keywords, and the file-scope names of the headers that the
// text's consumer includes (<systemc.h>, the Uno's <Arduino.h>). A circuit
// name that meets one is spelled apart as a keyword is (c_identifier.h).
#ifndef TRELLEX_UTIL_C_ENVIRONMENT_H
#define TRELLEX_UTIL_C_ENVIRONMENT_H

#include <cstddef>
#include <string>
#include <vector>

#include "util/c_identifier.h"

// True when the environment of the language's texts declares word:
//   - C: gcc's macros (default mode, with <stdio.h>, <stdlib.h>,
//     <string.h>) and its own keywords and built-in types;
//   - C++: the same under g++, with its built-in functions;
//   - SystemC: C++ and the macros and file-scope names of <systemc.h>;
//   - Arduino: C++ and the macros and file-scope names of <Arduino.h> for
//     the Uno, and avr-g++'s own keywords, built-in types and functions;
//   - C#: the compilers' reserved words beyond the keywords (__arglist,
//     __makeref, __reftype, __refvalue).
bool c_environment_name(c_language language, std::string const& word);

// One table of those names as the source keeps it, under the argument of
// scripts/c_reserved_names.sh that makes it again ("c-macros", ...).
struct c_name_table {
  const char* label;
  const char* const* names;
  std::size_t size;
};

std::vector<c_name_table> c_environment_tables();

#endif
