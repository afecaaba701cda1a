// Identifiers of the C-like languages (C, C++ for the Arduino sketches and
// SystemC, C#) for the names of a circuit. A writer forms identifiers from
// each name (the name itself, or the name between a prefix and a suffix:
// m_a, P_a, a_true) and declares names of its own (functions, ports, the
// module); most names stand in the text as they are. A name is written in
// another form, its spelling, when
//   - it holds a character that no identifier holds (such as "@"),
//   - an identifier formed from it is a keyword (C, C++; C# writes a keyword
//     as a verbatim identifier, "@in", which names the same member),
//   - an identifier formed from it is a name that the text's environment
//     declares before the text begins: macros, the compiler's own reserved
//     words, the file-scope names of the headers (util/c_environment.h),
//   - an identifier formed from it is one of the writer's own names, or
//   - an identifier formed from it is also formed from another name: the one
//     formed with the longer prefix and suffix keeps it (the field P_a yields
//     to the property P_a of a), at equal lengths the first name in byte
//     order.
// The spelling writes each "@" as "_at_" (another character that no
// identifier holds as "_x" and its two hex digits and "_", a leading digit
// gets a "_" before it), else appends "_"; then, when an identifier formed
// from it is still taken, the first of "_1", "_2", ... appended that frees
// them all. The writers of both automaton models spell their names through
// these.
#ifndef TRELLEX_UTIL_C_IDENTIFIER_H
#define TRELLEX_UTIL_C_IDENTIFIER_H

#include "util/name_spelling.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// The texts' languages; C++ is that of a SystemC module or of an Arduino
// sketch for the Uno too, which differ by the headers their consumers
// include.
enum class c_language { c, cpp, csharp, systemc, arduino };

// True when word is a reserved word of the language (C up to C23 with the
// GNU asm; C++ up to C++20 with the alternative tokens; C#).
bool c_keyword(c_language language, std::string const& word);

// One identifier that a writer forms from a name: prefix, the name's
// spelling, suffix.
using c_form = name_form;

// The forms of each name, to be filled by a writer: forms[name] holds the
// identifiers the writer forms from that name.
using c_forms = name_forms;

// The spellings of a circuit's names in one language, settled once over
// the whole name set, so that no two identifiers of the text meet.
class c_identifiers {
 public:
  c_identifiers(c_language language, c_forms const& forms, std::set<std::string> const& own);

  // The name as the text writes it; a name without forms stays as it is.
  std::string const& spelling(std::string const& name) const;

  // prefix, the spelling, suffix; in C# a keyword as a verbatim identifier.
  std::string identifier(std::string const& name, std::string const& prefix = "",
                         std::string const& suffix = "") const;

  // The writer's own names and every identifier formed from a name: what
  // a name the writer makes up later must keep away from.
  std::set<std::string> const& taken() const { return taken_; }

 private:
  c_language language_;
  std::map<std::string, std::string> spelling_;
  std::set<std::string> taken_;
};

// A module name as it stands in front of "_" in generated identifiers
// (m_a, m_reset_automaton): its characters spelled as above, nothing else.
std::string c_module_prefix(std::string const& module);

// A module name that stands alone as an identifier (the C# class, the
// SystemC module): the prefix above; a keyword is written as a verbatim
// identifier in C# and with "_" appended in C and C++, a name of the
// environment with "_" appended (again while it is one). A name that is
// then one of own, the names that the text declares or uses inside the
// module (its members, the names its macros write, a namespace it uses),
// or still a keyword or a name of the environment, gets "_" appended, then
// the first of "_1", "_2", ... that frees it, as a circuit's name does.
// Names of the circuit keep apart from the result, not the other way.
std::string c_module_name(c_language language, std::string const& module,
                          std::set<std::string> const& own = {});

// The same without the verbatim "@" of C#: the identifier that the module
// takes among the text's names.
std::string c_module_identifier(c_language language, std::string const& module,
                                std::set<std::string> const& own = {});

#endif
