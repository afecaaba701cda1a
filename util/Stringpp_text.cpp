// Character classes, predicates and case.
//
// Range tests read a char as its unsigned code 0..255; codes above 127 are
// ISO 8859-1.
#include "util/Stringpp.h"
#include "util/diagnostics.h"

#include <iostream>

namespace {

unsigned code(char c)
{
  return static_cast<unsigned char>(c);
}

bool is_digit(char c)
{
  return c >= '0' && c <= '9';
}

bool is_ascii_letter(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_hex_digit(char c)
{
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Capital letter of an accented lower-case code, or 0 when c is none of them.
// 0x8C stands for the i circumflex of an old code page, not Latin-1's 0xEE.
char accent_capital(char c)
{
  switch (code(c)) {
    case 0xE9:
    case 0xE8:
    case 0xEA:
      return 'E';
    case 0xE0:
    case 0xE2:
      return 'A';
    case 0xF4:
      return 'O';
    case 0xE7:
      return 'C';
    case 0x8C:
      return 'I';
    default:
      return 0;
  }
}

// First character is a letter (or also '_' when allowed), the middle ones
// letters, digits or '_', the last a letter or a digit.
bool check_name(const std::string& s, bool leading_underscore)
{
  if (s.empty()) return false;
  std::size_t last = s.size() - 1;
  for (std::size_t k = 0; k < s.size(); ++k) {
    char c = s[k];
    bool ok;
    if (k == 0)
      ok = is_ascii_letter(c) || (leading_underscore && c == '_');
    else
      ok = is_ascii_letter(c) || is_digit(c) || c == '_';
    if (k == last) ok = ok && (is_ascii_letter(c) || is_digit(c));
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool est_lc(char c)
{
  return is_digit(c) || is_ascii_letter(c) || c == '_' || c == '@';
}

bool check_ISO_8859_1_alphabetical_letter(char c)
{
  unsigned v = code(c);
  return is_ascii_letter(c) || v == 0xB5 || (v >= 0xC0 && v <= 0xD6) || (v >= 0xD9 && v <= 0xF6) ||
         (v >= 0xF9 && v <= 0xFD) || v == 0xFF;
}

bool checkuint(const std::string& s)
{
  if (s.empty()) return false;
  for (char c : s)
    if (!is_digit(c)) return false;
  return true;
}

bool checkint(const std::string& s)
{
  if (s.empty()) return false;
  if (s[0] == '-') return checkuint(s.substr(1));
  return checkuint(s);
}

bool beginbynumber(const std::string& s)
{
  return !s.empty() && is_digit(s[0]);
}

bool checkdouble(const std::string&)
{
  diag_stream() << "checkdouble() a ecrire" << std::endl;
  return true;
}

bool checkhex(const std::string& s)
{
  for (char c : s)
    if (!is_hex_digit(c)) return false;
  return true;
}

bool checkhexintel(const std::string& s)
{
  if (s.empty() || s[s.size() - 1] != 'h') return false;
  return checkhex(s.substr(0, s.size() - 1));
}

bool checkbin(const std::string& s)
{
  for (char c : s)
    if (c != '0' && c != '1') return false;
  return true;
}

bool checkvarname(const std::string& s)
{
  return check_name(s, false);
}

bool checkvarname_with_pre_underscore(const std::string& s)
{
  return check_name(s, true);
}

std::string downcase(std::string s)
{
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

std::string upcase(std::string s)
{
  std::string result;
  result.reserve(s.size());
  for (char c : s) {
    if (code(c) > 127) continue;
    result += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  }
  return result;
}

std::string upcase_accent(std::string s)
{
  std::string result;
  result.reserve(s.size());
  for (char c : s) {
    if (code(c) > 127) {
      char capital = accent_capital(c);
      if (capital) result += capital;
      continue;
    }
    result += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  }
  return result;
}
