// Spellings of a circuit's names settled over the whole name set, shared by
// the naming rules of the languages whose identifiers are formed from names
// (c_identifier.h, sync_identifier.h). A writer forms identifiers from each
// name (the name itself, or the name between a prefix and a suffix) and
// declares names of its own. A name keeps its own characters unless
//   - its characters cannot stand in the language,
//   - an identifier formed from it is refused (a reserved word, a name of
//     the environment) or is one of the writer's own names, or
//   - an identifier formed from it is also formed from another name: the
//     one formed with the longer prefix and suffix keeps it, at equal
//     lengths the first name in byte order.
// A name written otherwise takes its characters spelled (with "_" appended
// when that changes nothing), then the first of "_1", "_2", ... appended
// that frees every identifier formed from it.
#ifndef TRELLEX_UTIL_NAME_SPELLING_H
#define TRELLEX_UTIL_NAME_SPELLING_H

#include <functional>
#include <map>
#include <set>
#include <string>

// One identifier that a writer forms from a name: prefix, the name's
// spelling, suffix.
struct name_form {
  std::string prefix, suffix;
};

inline bool operator<(name_form const& x, name_form const& y)
{
  return x.prefix != y.prefix ? x.prefix < y.prefix : x.suffix < y.suffix;
}

// forms[name] holds the identifiers a writer forms from that name.
using name_forms = std::map<std::string, std::set<name_form>>;

// What a language says of the names: an identifier it refuses, whether a
// name's characters stand as they are, and the name with its characters
// spelled; bare is true when some identifier formed from the name has no
// prefix.
struct name_rules {
  std::function<bool(std::string const& identifier)> refused;
  std::function<bool(std::string const& name, bool bare)> plain;
  std::function<std::string(std::string const& name, bool bare)> spelled;
};

struct settled_names {
  std::map<std::string, std::string> spelling;  // every name that has forms
  std::set<std::string> taken;  // the own names and every identifier formed
};

settled_names settle_names(name_forms const& forms, std::set<std::string> const& own,
                           name_rules const& rules);

#endif
