/*
 * Decides whether a name can be written as a VHDL basic identifier, and otherwise wraps it as an
 * extended identifier. Also gives the key under which two spellings clash, and renders a BDD's
 * sum-of-products cover as text. vhdl_basic_identifier is the test the next two build on:
 * vhdl_identifier escapes only names that fail it, and vhdl_key lowercases only names that pass
 * it, because basic identifiers are case-insensitive in VHDL and extended ones are not.
 * vhdl_sop_text does not spell anything itself and takes every variable's text from the caller's
 * naming function.
 */
#include "codegen/vhdl_names.h"

#include <cctype>
#include <set>
#include <vector>

namespace codegen {

namespace {

// Only ASCII letters count, with no locale lookup, so a letter outside a to z and A to Z never
// starts or continues a basic identifier.
bool letter(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool digit(char c)
{
  return c >= '0' && c <= '9';
}

// Works on its own copy of the string; the cast to unsigned char keeps std::tolower defined for
// chars with the high bit set.
std::string lower(std::string s)
{
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The reserved words of VHDL-93, and those that VHDL-2002 and VHDL-2008
// added, so that a text reads the same under each.
const std::set<std::string>& reserved_words()
{
  // The set is a function-local static, built once on the first call and shared by every later
  // lookup; words are stored in lower case, which is why lookups lowercase the name first.
  static const std::set<std::string> words = {"abs",
                                              "access",
                                              "after",
                                              "alias",
                                              "all",
                                              "and",
                                              "architecture",
                                              "array",
                                              "assert",
                                              "assume",
                                              "assume_guarantee",
                                              "attribute",
                                              "begin",
                                              "block",
                                              "body",
                                              "buffer",
                                              "bus",
                                              "case",
                                              "component",
                                              "configuration",
                                              "constant",
                                              "context",
                                              "cover",
                                              "default",
                                              "disconnect",
                                              "downto",
                                              "else",
                                              "elsif",
                                              "end",
                                              "entity",
                                              "exit",
                                              "fairness",
                                              "file",
                                              "for",
                                              "force",
                                              "function",
                                              "generate",
                                              "generic",
                                              "group",
                                              "guarded",
                                              "if",
                                              "impure",
                                              "in",
                                              "inertial",
                                              "inout",
                                              "is",
                                              "label",
                                              "library",
                                              "linkage",
                                              "literal",
                                              "loop",
                                              "map",
                                              "mod",
                                              "nand",
                                              "new",
                                              "next",
                                              "nor",
                                              "not",
                                              "null",
                                              "of",
                                              "on",
                                              "open",
                                              "or",
                                              "others",
                                              "out",
                                              "package",
                                              "parameter",
                                              "port",
                                              "postponed",
                                              "procedure",
                                              "process",
                                              "property",
                                              "protected",
                                              "pure",
                                              "range",
                                              "record",
                                              "register",
                                              "reject",
                                              "release",
                                              "rem",
                                              "report",
                                              "restrict",
                                              "restrict_guarantee",
                                              "return",
                                              "rol",
                                              "ror",
                                              "select",
                                              "sequence",
                                              "severity",
                                              "shared",
                                              "signal",
                                              "sla",
                                              "sll",
                                              "sra",
                                              "srl",
                                              "strong",
                                              "subtype",
                                              "then",
                                              "to",
                                              "transport",
                                              "type",
                                              "unaffected",
                                              "units",
                                              "until",
                                              "use",
                                              "variable",
                                              "vmode",
                                              "vprop",
                                              "vunit",
                                              "wait",
                                              "when",
                                              "while",
                                              "with",
                                              "xnor",
                                              "xor"};
  return words;
}

}  // namespace

// A basic identifier starts with a letter, does not end with an underscore, has no two underscores
// in a row, holds only letters, digits and underscores, and is no reserved word in any letter
// case. For example, a_b1 passes, a__b fails at its second underscore, _x and x_ fail on their
// ends, and Signal fails because its lower case is reserved.
bool vhdl_basic_identifier(std::string const& name)
{
  // The empty check comes first so that name[0] and name.back() are read only on a non-empty
  // string.
  if (name.empty() || !letter(name[0]) || name.back() == '_') return false;
  for (size_t i = 1; i < name.size(); i++) {
    const char c = name[i];
    // The loop starts at 1, so name[i - 1] always exists for the double-underscore test.
    if (c == '_' && name[i - 1] == '_') return false;
    if (!letter(c) && !digit(c) && c != '_') return false;
  }
  return reserved_words().count(lower(name)) == 0;
}

std::string vhdl_identifier(std::string const& name)
{
  if (vhdl_basic_identifier(name)) return name;
  std::string extended = "\\";
  for (char c : name) {
    if (c == '\\') extended += '\\';
    extended += c;
  }
  return extended + "\\";
}

std::string vhdl_key(std::string const& name)
{
  return vhdl_basic_identifier(name) ? lower(name) : vhdl_identifier(name);
}

// Asks the manager for a cover of cubes chosen by method, then joins the cubes with or_s and each
// cube's literals with and_s. A negated literal is preceded by not_open, and each variable name is
// passed through naming.
std::string vhdl_sop_text(bddpp_manager& m, vhdl_naming const& naming, std::string const& or_s,
                          std::string const& and_s, std::string const& not_open, bdd const& f,
                          int method)
{
  std::vector<bdd> cover;
  const int n = m.Bdd_sop_list(f, cover, method);
  // When the manager returns no cube at all, the whole text is the single constant 0.
  if (n < 1) return "0";
  std::string text;
  // One slot per manager variable plus one, all starting at 2. In a cube's literals, 2 means the
  // variable is absent, 0 means it is negated, and any other value means it appears plain.
  std::vector<int> literals(static_cast<size_t>(m.var_number) + 1, 2);
  for (int k = 0; k < n; k++) {
    const bdd& cube = cover[static_cast<size_t>(k)];
    if (k > 0) text += or_s;
    // A constant cube is written as 0 or 1 with no literals, still separated from the previous
    // cube by or_s.
    if (m.Bdd_is_zero_tautologic(cube)) {
      text += "0";
      continue;
    }
    if (m.Bdd_is_one_tautologic(cube)) {
      text += "1";
      continue;
    }
    m.Bdd_to_literals(cube, literals.data());
    bool first = true;
    // For example, with variables a, b and c, literals 1, 2 and 0, and_s " and " and not_open "not
    // ", the cube becomes: a and not c.
    for (long i = 0; i < m.var_number; i++) {
      const int v = literals[static_cast<size_t>(i)];
      if (v == 2) continue;
      if (!first) text += and_s;
      first = false;
      if (v == 0) text += not_open;
      text += naming(m.Name_var_by_index(i));
    }
  }
  return text;
}

}  // namespace codegen
