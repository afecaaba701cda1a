// VHDL spellings of names: a name that is no basic identifier of the
// language is written as an extended identifier, so that every name a
// circuit may hold (_10_, in, a__b) can stand in a VHDL text. The writers of
// both automaton models spell their names through these.
#ifndef TRELLEX_UTIL_VHDL_IDENTIFIER_H
#define TRELLEX_UTIL_VHDL_IDENTIFIER_H

#include <string>

// True for a basic identifier: a letter, then letters, digits and single
// "_" between them, and no reserved word (VHDL-93 to VHDL-2008).
bool vhdl_basic_identifier(std::string const& name);

// The name itself when it is a basic identifier, else the extended
// identifier "\" name "\" (a "\" in the name doubled).
std::string vhdl_identifier(std::string const& name);

// What makes two names one in VHDL: basic identifiers are the same in any
// case, extended ones only when equal.
std::string vhdl_key(std::string const& name);

#endif
