// VHDL spellings of names: a name that is no basic identifier of the
// language, or that would hide a name the texts use, is written as an
// extended identifier, so that every name a circuit may hold (_10_, in,
// a__b, bit) can stand in a VHDL text. The writers of both automaton models
// spell their names through these.
#ifndef TRELLEX_UTIL_VHDL_IDENTIFIER_H
#define TRELLEX_UTIL_VHDL_IDENTIFIER_H

#include <map>
#include <set>
#include <string>
#include <vector>

// True for a name that a VHDL text writes as itself: a basic identifier (a
// letter, then letters, digits and single "_" between them) that, case
// ignored, is no reserved word (VHDL-93 to VHDL-2008) and none of the type,
// package and library names that the texts use and that a declaration of
// the same name would hide (bit, std_logic, ieee, std_logic_1164, std,
// work, integer, ...).
bool vhdl_basic_identifier(std::string const& name);

// The name itself when vhdl_basic_identifier holds, else the extended
// identifier "\" name "\" (a "\" in the name doubled).
std::string vhdl_identifier(std::string const& name);

// What makes two spellings one in VHDL: basic identifiers are the same in
// any case, extended ones only when equal.
std::string vhdl_spelling_key(std::string const& spelling);

// The key of a name written alone, as vhdl_identifier spells it.
std::string vhdl_key(std::string const& name);

// The names of one VHDL text. A circuit name is written as itself when
// vhdl_basic_identifier holds for it and, case ignored, it is no name the
// writer declares itself (own: the ports reset and clk, the entity, ...,
// given as written) and no name of the circuit that comes before it in byte
// order; otherwise as an extended identifier, which is never a basic one
// and tells case apart. Only when an own name is that very extended
// identifier does the circuit name take a suffix _1, _2, ... So no two
// names of the text are one in VHDL, and a name that meets none of this
// keeps its vhdl_identifier.
class vhdl_spelling {
 public:
  vhdl_spelling(std::set<std::string> const& circuit, std::vector<std::string> const& own);

  // The spelling of a circuit name (a name outside the circuit: its
  // vhdl_identifier).
  std::string operator()(std::string const& name) const;

  // A name that the writer makes up (a signal of its own): base, or the
  // first of base_1, base_2, ... whose spelling no name of the text has;
  // later names keep apart from it.
  std::string fresh(std::string const& base);

 private:
  std::map<std::string, std::string> spelling_;
  std::set<std::string> taken_;  // the keys of every spelling given
};

#endif
