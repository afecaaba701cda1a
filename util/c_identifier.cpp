// Identifiers of the C-like languages (see c_identifier.h).
#include "util/c_identifier.h"

#include "util/c_environment.h"
#include "util/name_spelling.h"

#include <cstdio>
#include <utility>

namespace {

bool identifier_char(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool digit(char c)
{
  return c >= '0' && c <= '9';
}

// Only identifier characters, and something else than nothing or a
// leading digit where nothing stands before the name.
bool plain_characters(std::string const& name, bool bare)
{
  for (char c : name)
    if (!identifier_char(c)) return false;
  return !(bare && (name.empty() || digit(name[0])));
}

// The name's characters made identifier characters: "@" as "_at_", any
// other as "_x" and two hex digits and "_"; a leading digit behind a "_".
std::string spelled_characters(std::string const& name)
{
  std::string s = !name.empty() && digit(name[0]) ? "_" : "";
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
  return s;
}

const std::set<std::string>& c_words()
{
  static const std::set<std::string> words = {
      "_Alignas",       "_Alignof",      "_Atomic",      "_BitInt",  "_Bool",      "_Complex",
      "_Decimal128",    "_Decimal32",    "_Decimal64",   "_Generic", "_Imaginary", "_Noreturn",
      "_Static_assert", "_Thread_local", "alignas",      "alignof",  "asm",        "auto",
      "bool",           "break",         "case",         "char",     "const",      "constexpr",
      "continue",       "default",       "do",           "double",   "else",       "enum",
      "extern",         "false",         "float",        "for",      "goto",       "if",
      "inline",         "int",           "long",         "nullptr",  "register",   "restrict",
      "return",         "short",         "signed",       "sizeof",   "static",     "static_assert",
      "struct",         "switch",        "thread_local", "true",     "typedef",    "typeof",
      "typeof_unqual",  "union",         "unsigned",     "void",     "volatile",   "while"};
  return words;
}

const std::set<std::string>& cpp_words()
{
  static const std::set<std::string> words = {"alignas",       "alignof",     "and",
                                              "and_eq",        "asm",         "auto",
                                              "bitand",        "bitor",       "bool",
                                              "break",         "case",        "catch",
                                              "char",          "char8_t",     "char16_t",
                                              "char32_t",      "class",       "compl",
                                              "concept",       "const",       "consteval",
                                              "constexpr",     "constinit",   "const_cast",
                                              "continue",      "co_await",    "co_return",
                                              "co_yield",      "decltype",    "default",
                                              "delete",        "do",          "double",
                                              "dynamic_cast",  "else",        "enum",
                                              "explicit",      "export",      "extern",
                                              "false",         "float",       "for",
                                              "friend",        "goto",        "if",
                                              "inline",        "int",         "long",
                                              "mutable",       "namespace",   "new",
                                              "noexcept",      "not",         "not_eq",
                                              "nullptr",       "operator",    "or",
                                              "or_eq",         "private",     "protected",
                                              "public",        "register",    "reinterpret_cast",
                                              "requires",      "return",      "short",
                                              "signed",        "sizeof",      "static",
                                              "static_assert", "static_cast", "struct",
                                              "switch",        "template",    "this",
                                              "thread_local",  "throw",       "true",
                                              "try",           "typedef",     "typeid",
                                              "typename",      "union",       "unsigned",
                                              "using",         "virtual",     "void",
                                              "volatile",      "wchar_t",     "while",
                                              "xor",           "xor_eq"};
  return words;
}

const std::set<std::string>& csharp_words()
{
  static const std::set<std::string> words = {
      "abstract", "as",         "base",    "bool",     "break",     "byte",     "case",
      "catch",    "char",       "checked", "class",    "const",     "continue", "decimal",
      "default",  "delegate",   "do",      "double",   "else",      "enum",     "event",
      "explicit", "extern",     "false",   "finally",  "fixed",     "float",    "for",
      "foreach",  "goto",       "if",      "implicit", "in",        "int",      "interface",
      "internal", "is",         "lock",    "long",     "namespace", "new",      "null",
      "object",   "operator",   "out",     "override", "params",    "private",  "protected",
      "public",   "readonly",   "ref",     "return",   "sbyte",     "sealed",   "short",
      "sizeof",   "stackalloc", "static",  "string",   "struct",    "switch",   "this",
      "throw",    "true",       "try",     "typeof",   "uint",      "ulong",    "unchecked",
      "unsafe",   "ushort",     "using",   "virtual",  "void",      "volatile", "while"};
  return words;
}

}  // namespace

bool c_keyword(c_language language, std::string const& word)
{
  switch (language) {
    case c_language::c:
      return c_words().count(word) != 0;
    case c_language::cpp:
    case c_language::systemc:
    case c_language::arduino:
      return cpp_words().count(word) != 0;
    case c_language::csharp:
      return csharp_words().count(word) != 0;
  }
  return false;
}

c_identifiers::c_identifiers(c_language language, c_forms const& forms,
                             std::set<std::string> const& own)
    : language_(language)
{
  // Refused: a keyword that the language cannot write (C# writes every one
  // verbatim) and a name of the environment.
  name_rules rules;
  rules.refused = [language](std::string const& id) {
    return (language != c_language::csharp && c_keyword(language, id)) ||
           c_environment_name(language, id);
  };
  rules.plain = plain_characters;
  rules.spelled = [](std::string const& name, bool) { return spelled_characters(name); };
  settled_names settled = settle_names(forms, own, rules);
  spelling_ = std::move(settled.spelling);
  taken_ = std::move(settled.taken);
}

std::string const& c_identifiers::spelling(std::string const& name) const
{
  auto found = spelling_.find(name);
  return found != spelling_.end() ? found->second : name;
}

std::string c_identifiers::identifier(std::string const& name, std::string const& prefix,
                                      std::string const& suffix) const
{
  const std::string id = prefix + spelling(name) + suffix;
  return language_ == c_language::csharp && c_keyword(language_, id) ? "@" + id : id;
}

std::string c_module_prefix(std::string const& module)
{
  return spelled_characters(module);
}

std::string c_module_identifier(c_language language, std::string const& module,
                                std::set<std::string> const& own)
{
  std::string name = spelled_characters(module);
  if (c_environment_name(language, name)) {
    while (c_environment_name(language, name) || c_keyword(language, name)) name += "_";
  } else if (language != c_language::csharp && c_keyword(language, name)) {
    name += "_";
  }
  auto refused = [&](std::string const& s) {
    return own.count(s) != 0 || c_environment_name(language, s) ||
           (language != c_language::csharp && c_keyword(language, s));
  };
  if (!refused(name)) return name;
  const std::string base = name + "_";
  name = base;
  for (int k = 1; refused(name); k++) name = base + "_" + std::to_string(k);
  return name;
}

std::string c_module_name(c_language language, std::string const& module,
                          std::set<std::string> const& own)
{
  const std::string name = c_module_identifier(language, module, own);
  return language == c_language::csharp && c_keyword(language, name) ? "@" + name : name;
}
