// VHDL spellings of names (see vhdl_identifier.h).
#include "util/vhdl_identifier.h"

#include <cctype>
#include <set>

namespace {

// Letters are tested by ASCII range, so no byte outside a-z and A-Z, such as one of a UTF-8
// sequence, counts as a letter under any locale.
bool letter(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool digit(char c)
{
  return c >= '0' && c <= '9';
}

// The string is taken by value and lowered in place. The cast to unsigned char keeps a byte above
// 127 from reaching std::tolower as a negative value, which is undefined behaviour.
std::string lower(std::string s)
{
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The reserved words of VHDL-93, and those that VHDL-2002 and VHDL-2008
// added, so that a text reads the same under each.
const std::set<std::string>& reserved_words()
{
  // Built once, on the first call. Every entry must be lower case, because vhdl_basic_identifier
  // looks names up by their lowered form.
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

// Names that are no reserved words but that the texts use and that a
// port, signal or entity of the same name would hide: the types of ports
// and signals (bit, std_logic), the library and packages of std_logic
// (ieee, std_logic_1164, and std_logic_unsigned in the QBM grafcet entity),
// the libraries and package that every design unit sees (std, work,
// standard), the types of the clock conditions and of the node table's
// index (boolean, integer), and the vector and range types beside them.
const std::set<std::string>& predefined_names()
{
  // As with the reserved words, entries are lower case and matched against the lowered name, so
  // "BIT" and "Std_Logic" are kept out as well.
  static const std::set<std::string> names = {"bit",
                                              "bit_vector",
                                              "boolean",
                                              "ieee",
                                              "integer",
                                              "natural",
                                              "standard",
                                              "std",
                                              "std_logic",
                                              "std_logic_1164",
                                              "std_logic_unsigned",
                                              "std_logic_vector",
                                              "work"};
  return names;
}

// "\" name "\", a "\" in the name doubled.
std::string extended_identifier(std::string const& name)
{
  // Doubling an inner backslash keeps it from closing the identifier early: a\b becomes \a\\b\.
  // The leading backslash is what vhdl_spelling_key uses to tell an extended spelling from a basic
  // one.
  std::string extended = "\\";
  for (char c : name) {
    if (c == '\\') extended += '\\';
    extended += c;
  }
  return extended + "\\";
}

}  // namespace

bool vhdl_basic_identifier(std::string const& name)
{
  // An empty name, a first character that is no letter, or a trailing "_" rule the name out at
  // once: "_10_" fails on its first character and "a_" on its last.
  if (name.empty() || !letter(name[0]) || name.back() == '_') return false;
  // The scan starts at 1 because name[0] is already checked, so name[i - 1] is always in range.
  // "a__b" fails at i = 2 on the doubled "_".
  for (size_t i = 1; i < name.size(); i++) {
    const char c = name[i];
    if (c == '_' && name[i - 1] == '_') return false;
    if (!letter(c) && !digit(c) && c != '_') return false;
  }
  // The lookup ignores case, so "IN" and "Bit" are refused like "in" and "bit".
  const std::string key = lower(name);
  return reserved_words().count(key) == 0 && predefined_names().count(key) == 0;
}

std::string vhdl_identifier(std::string const& name)
{
  return vhdl_basic_identifier(name) ? name : extended_identifier(name);
}

std::string vhdl_spelling_key(std::string const& spelling)
{
  // A spelling that starts with "\" is extended and stays exact; any other is lowered. So "Abc"
  // and "ABC" share the key "abc", while "\Abc\" and "\abc\" stay apart. An empty spelling gives
  // an empty key.
  return !spelling.empty() && spelling[0] == '\\' ? spelling : lower(spelling);
}

std::string vhdl_key(std::string const& name)
{
  return vhdl_spelling_key(vhdl_identifier(name));
}

vhdl_spelling::vhdl_spelling(std::set<std::string> const& circuit,
                             std::vector<std::string> const& own)
{
  // Own names are taken first, by their keys, so no circuit name can be spelled in a way that
  // meets one of them.
  for (std::string const& o : own) taken_.insert(vhdl_spelling_key(o));
  // In byte order, so that of names equal but for case the first stays basic.
  std::set<std::string> basic_keys;
  std::vector<std::string> on_own;
  // circuit is a std::set, so names come in byte order, and upper case comes before lower case. Of
  // {"A", "a"}, "A" keeps its basic spelling and "a" becomes "\a\".
  for (std::string const& name : circuit) {
    const std::string key = lower(name);
    // A name stays basic only when it is a basic identifier, its lowered key is no own key, and
    // insert reports that no earlier circuit name had that key. insert returns false for a repeat,
    // so the later name falls through.
    if (vhdl_basic_identifier(name) && taken_.count(key) == 0 && basic_keys.insert(key).second) {
      spelling_[name] = name;
      continue;
    }
    // At this point taken_ holds only the keys of own names. So an extended spelling can clash
    // here only with an own name given as that very extended identifier.
    const std::string extended = extended_identifier(name);
    // Clashing names wait until every other spelling is in taken_, so their suffixed spellings are
    // checked against the whole text.
    if (taken_.count(extended) != 0)
      on_own.push_back(name);
    else
      spelling_[name] = extended;
  }
  // Keys of the spellings given in the first pass go into taken_ only now. During that pass,
  // basic_keys alone kept the basic names apart.
  for (auto const& named : spelling_) taken_.insert(vhdl_spelling_key(named.second));
  for (std::string const& name : on_own) {
    std::string spelling;
    // The empty start forces one round. The suffixed name is always written extended, even when it
    // would be basic. For example, circuit name "in" with own "\in\": "\in\" is taken, so "\in_1\"
    // is tried and used if free. An extended spelling is its own key, so it is checked in taken_
    // directly.
    for (int k = 1; spelling.empty() || taken_.count(spelling) != 0; k++)
      spelling = extended_identifier(name + "_" + std::to_string(k));
    // Recorded at once, so the next waiting name cannot take the same suffix.
    taken_.insert(spelling);
    spelling_[name] = spelling;
  }
}

std::string vhdl_spelling::operator()(std::string const& name) const
{
  // A name outside the circuit gets its plain vhdl_identifier. It is neither checked against
  // taken_ nor recorded there.
  auto found = spelling_.find(name);
  return found != spelling_.end() ? found->second : vhdl_identifier(name);
}

std::string vhdl_spelling::fresh(std::string const& base)
{
  // The base is tried first, written alone. If its key is taken, base_1, base_2, ... follow. Keys
  // are compared, so a taken "S" also blocks "s".
  std::string spelling = vhdl_identifier(base);
  for (int k = 1; taken_.count(vhdl_spelling_key(spelling)) != 0; k++)
    spelling = vhdl_identifier(base + "_" + std::to_string(k));
  // The new key is recorded, so later calls to fresh keep apart from it; operator() does not
  // consult taken_.
  taken_.insert(vhdl_spelling_key(spelling));
  return spelling;
}
