// VHDL spellings of names (see vhdl_identifier.h).
#include "util/vhdl_identifier.h"

#include <cctype>
#include <set>

namespace {

bool letter(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool digit(char c)
{
  return c >= '0' && c <= '9';
}

std::string lower(std::string s)
{
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The reserved words of VHDL-93, and those that VHDL-2002 and VHDL-2008
// added, so that a text reads the same under each.
const std::set<std::string>& reserved_words()
{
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

bool vhdl_basic_identifier(std::string const& name)
{
  if (name.empty() || !letter(name[0]) || name.back() == '_') return false;
  for (size_t i = 1; i < name.size(); i++) {
    const char c = name[i];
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
