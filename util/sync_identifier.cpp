// Identifiers of the synchronous languages (see sync_identifier.h).
#include "util/sync_identifier.h"

#include <cstdio>
#include <utility>

namespace {

bool letter(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool identifier_char(char c)
{
  return letter(c) || (c >= '0' && c <= '9') || c == '_';
}

// Only identifier characters, and a leading letter where nothing stands
// before the name.
bool plain_characters(std::string const& name, bool bare)
{
  for (char c : name)
    if (!identifier_char(c)) return false;
  return !(bare && (name.empty() || !letter(name[0])));
}

// The name's characters made identifier characters: "@" as "_at_", any
// other as "_x" and two hex digits and "_"; an "x" before it when it
// stands bare and would not begin with a letter.
std::string spelled_characters(std::string const& name, bool bare)
{
  std::string s;
  for (char c : name) {
    if (identifier_char(c)) {
      s += c;
    } else if (c == '@') {
      s += "_at_";
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "_x%02x_",
                    static_cast<unsigned>(static_cast<unsigned char>(c)));
      s += hex;
    }
  }
  if (bare && (s.empty() || !letter(s[0]))) s = "x" + s;
  return s;
}

// The keywords of the Lustre V4 manual ("The Lustre V4
// distribution", lexical conventions) and those that the Lustre V6
// reference manual (lexical aspects) adds: packages and models,
// enumerations and structures, fby, merge and whenot, and of and sig, which
// V6 front ends read as keywords too. Then the iterators that V6
// predefines (map, red, fill, fillred, boolred, condact), which stand where
// a node stands.
const std::set<std::string>& lustre_words()
{
  static const std::set<std::string> words = {
      // Lustre V4
      "and", "assert", "bool", "const", "current", "div", "else", "extern", "false", "function",
      "if", "include", "int", "let", "mod", "node", "nor", "not", "or", "pre", "real", "returns",
      "tel", "then", "true", "type", "var", "when", "with", "xor",
      // Lustre V6
      "body", "end", "enum", "fby", "is", "merge", "model", "needs", "of", "operator", "package",
      "provides", "sig", "step", "struct", "unsafe", "uses", "whenot",
      // Lustre V6 predefined iterators
      "boolred", "condact", "fill", "fillred", "map", "red"};
  return words;
}

// The reserved words of the Esterel v5 manual ("The Esterel v5
// Language Primer", v5_91, lexical aspects: reserved words, with the
// predefined signal tick) and those that the Esterel v7 reference manual
// (v7_60, lexical conventions: keywords) adds: data
// units and interfaces, replicated statements (for ... dopar, doup,
// dodown), registers, the bitvector and arithmetic operators and the
// predefined types written as keywords.
const std::set<std::string>& esterel_words()
{
  static const std::set<std::string> words = {
      // Esterel v5
      "abort", "and", "await", "call", "case", "catch", "combine", "constant", "copymodule", "do",
      "each", "else", "elsif", "emit", "end", "every", "exec", "exit", "false", "function", "halt",
      "handle", "if", "immediate", "in", "input", "inputoutput", "loop", "mod", "module", "not",
      "nothing", "or", "output", "pause", "positive", "pre", "present", "procedure", "relation",
      "repeat", "return", "run", "sensor", "signal", "suspend", "sustain", "task", "then", "tick",
      "timeout", "times", "trap", "true", "type", "upto", "var", "watching", "weak", "when", "with",
      // Esterel v7
      "abs", "assert", "assume", "bool", "by", "clock", "data", "default", "dodown", "dopar",
      "doup", "downto", "enum", "extends", "finalize", "for", "generic", "host", "implements",
      "inout", "interface", "is", "lcat", "main", "mcat", "mcrun", "mirror", "multiclock", "nand",
      "nor", "nxor", "open", "port", "private", "public", "refine", "reg", "reg1", "signed",
      "unsigned", "value", "xor"};
  return words;
}

sync_forms bare_forms(std::set<std::string> const& names)
{
  sync_forms forms;
  for (std::string const& n : names) forms[n].insert(sync_form{"", ""});
  return forms;
}

}  // namespace

bool sync_reserved_word(sync_language language, std::string const& word)
{
  return (language == sync_language::lustre ? lustre_words() : esterel_words()).count(word) != 0;
}

sync_identifiers::sync_identifiers(sync_language language, std::set<std::string> const& names,
                                   std::set<std::string> const& own)
    : sync_identifiers(language, bare_forms(names), own)
{
}

sync_identifiers::sync_identifiers(sync_language language, sync_forms const& forms,
                                   std::set<std::string> const& own)
{
  name_rules rules;
  rules.refused = [language](std::string const& id) { return sync_reserved_word(language, id); };
  rules.plain = plain_characters;
  rules.spelled = spelled_characters;
  settled_names settled = settle_names(forms, own, rules);
  spelling_ = std::move(settled.spelling);
  taken_ = std::move(settled.taken);
}

std::string const& sync_identifiers::spelling(std::string const& name) const
{
  auto found = spelling_.find(name);
  return found != spelling_.end() ? found->second : name;
}

std::string sync_identifiers::identifier(std::string const& name, std::string const& prefix,
                                         std::string const& suffix) const
{
  return prefix + spelling(name) + suffix;
}

std::string sync_module_name(sync_language language, std::string const& module,
                             std::set<std::string> const& runs)
{
  std::string name = spelled_characters(module, true);
  while (sync_reserved_word(language, name) || runs.count(name) != 0) name += "_";
  return name;
}
