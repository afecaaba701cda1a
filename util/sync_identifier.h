// Identifiers of the synchronous languages (Lustre V4 and V6, Esterel v5 and
// v7) for the names of a circuit. Both languages tell case apart, and an
// identifier of either is a letter followed by letters, digits and "_". A
// writer forms identifiers from each name (the name itself, or the name
// between a prefix and a suffix: X<v>, X<v>next) and declares names of its
// own (the node, a node table); most names stand in the text as they are.
// A name is written in another form, its spelling, when
//   - it holds a character that no identifier holds (such as "@"), or an
//     identifier formed from it without a prefix would not begin with a
//     letter (_10_),
//   - an identifier formed from it is a reserved word of the language,
//   - an identifier formed from it is one of the writer's own names, or
//   - an identifier formed from it is also formed from another name: the one
//     formed with the longer prefix and suffix keeps it, at equal lengths
//     the first name in byte order.
// The spelling writes each "@" as "_at_" (another character that no
// identifier holds as "_x" and its two hex digits and "_"), puts an "x"
// before a name that would not begin with a letter, else appends "_"; then,
// when an identifier formed from it is still taken, the first of "_1",
// "_2", ... appended that frees them all. So "node" is written "node_",
// "a@b" "a_at_b", "_10_" "x_10_", and "node" beside a name "node_"
// "node__1". The Lustre and Esterel writers of both automaton models, and
// the network's Lustre and Esterel writers, spell their names through these.
#ifndef TRELLEX_UTIL_SYNC_IDENTIFIER_H
#define TRELLEX_UTIL_SYNC_IDENTIFIER_H

#include "util/name_spelling.h"

#include <map>
#include <set>
#include <string>

enum class sync_language { lustre, esterel };

// True when word is a reserved word of the language: for Lustre those of V4
// and of V6 (with V6's predefined iterators), for Esterel those of v5 and
// of v7, so that a text reads the same under either version.
bool sync_reserved_word(sync_language language, std::string const& word);

// One identifier that a writer forms from a name: prefix, the name's
// spelling, suffix.
using sync_form = name_form;

// forms[name] holds the identifiers a writer forms from that name.
using sync_forms = name_forms;

// The spellings of a circuit's names in one language, settled once over the
// whole name set, so that no two identifiers of the text meet.
class sync_identifiers {
 public:
  sync_identifiers(sync_language language, sync_forms const& forms,
                   std::set<std::string> const& own);
  // Every name written bare (no prefix, no suffix).
  sync_identifiers(sync_language language, std::set<std::string> const& names,
                   std::set<std::string> const& own);

  // The name as the text writes it; a name without forms stays as it is.
  std::string const& spelling(std::string const& name) const;

  // prefix, the spelling, suffix.
  std::string identifier(std::string const& name, std::string const& prefix = "",
                         std::string const& suffix = "") const;

  // The writer's own names and every identifier formed from a name.
  std::set<std::string> const& taken() const { return taken_; }

 private:
  std::map<std::string, std::string> spelling_;
  std::set<std::string> taken_;
};

// A node or module name: its characters spelled as above (an "x" before it
// when it would not begin with a letter), then "_" appended while it is a
// reserved word or one of runs, the modules that the text runs (a module
// named like one of them would run itself).
std::string sync_module_name(sync_language language, std::string const& module,
                             std::set<std::string> const& runs = {});

#endif
