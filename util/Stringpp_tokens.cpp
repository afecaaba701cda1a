// Slices, searches, substitutions, records and tokens.
//
// Functions that return a rest through an out-parameter compute every
// result before assigning it, so a caller may pass the same String as the
// text and as the rest (walking a text record by record).
#include "util/Stringpp.h"

#include <cstring>

namespace {

bool is_token_letter(char c)
{
  unsigned v = static_cast<unsigned char>(c);
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (v) {
    case 0xE9:
    case 0xE8:
    case 0xEA:
    case 0xE0:
    case 0xE2:
    case 0xF4:
    case 0xE7:
    case 0x8C:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- Slices and searches ----------------------------------------------------

std::string my_before(std::string s, int n)
{
  if (n <= 0) return std::string();
  if (std::size_t(n) >= s.size()) return s;
  return s.substr(0, std::size_t(n));
}

// A negative start is read as 0.
std::string my_after(const std::string& s, int n)
{
  if (n < 0) n = 0;
  if (std::size_t(n) >= s.size()) return std::string();
  return s.substr(std::size_t(n));
}

// A negative start is read as 0.
std::string my_at(const std::string& s, int from, int to)
{
  if (from < 0) from = 0;
  if (from >= to || std::size_t(from) >= s.size()) return std::string();
  std::size_t end = std::size_t(to) < s.size() ? std::size_t(to) : s.size();
  return s.substr(std::size_t(from), end - std::size_t(from));
}

std::string bdelete(const std::string& s)
{
  if (s.size() <= 2) return std::string();
  return s.substr(1, s.size() - 2);
}

int find(std::string s, std::string t)
{
  std::string::size_type at = s.find(t);
  return at == std::string::npos ? -1 : int(at);
}

bool contains(std::string s, std::string t)
{
  return find(s, t) != -1;
}

int char_occurences(const std::string& s, char c)
{
  int count = 0;
  for (char x : s)
    if (x == c) ++count;
  return count;
}

// Only the first occurrence, and only its right side, are examined.
bool contains_token(std::string s, std::string t)
{
  std::string::size_type at = s.find(t);
  if (at == std::string::npos) return false;
  std::string::size_type end = at + t.size();
  if (end >= s.size()) return true;
  return !is_token_letter(s[end]);
}

// ---- Substitutions and blanks -----------------------------------------------

std::string substitute_char(const std::string& s, char c, char d)
{
  std::string result(s);
  for (char& x : result)
    if (x == c) x = d;
  return result;
}

std::string substitute_char(const std::string& s, char c, const std::string& t)
{
  std::string result;
  for (char x : s) {
    if (x == c)
      result += t;
    else
      result += x;
  }
  return result;
}

// An empty pattern would match everywhere without advancing: the text is
// returned unchanged.
std::string substitute_string(const std::string& s, const std::string& p, const std::string& r)
{
  if (p.empty()) return s;
  std::string result;
  std::size_t k = 0;
  while (k < s.size()) {
    if (k + p.size() <= s.size() && s.compare(k, p.size(), p) == 0) {
      result += r;
      k += p.size();
    } else {
      result += s[k];
      ++k;
    }
  }
  return result;
}

// An occurrence is a whole token when neither neighbour is a word character.
// An empty token is never searched for: the text is returned unchanged.
std::string substitute_token(const std::string& s, const std::string& t, const std::string& r)
{
  if (t.empty()) return s;
  std::string result;
  std::size_t start = 0;
  for (;;) {
    std::string::size_type at = s.find(t, start);
    if (at == std::string::npos) {
      result.append(s, start, std::string::npos);
      return result;
    }
    result.append(s, start, at - start);
    std::size_t end = at + t.size();
    bool left_free = at == 0 || !est_lc(s[at - 1]);
    bool right_free = end >= s.size() || !est_lc(s[end]);
    result += (left_free && right_free) ? r : t;
    start = end;
  }
}

std::string latex_String_filter(const std::string& s)
{
  return substitute_string(s, "_", "\\_");
}

std::string cancel_begin_end_spaces(const std::string& s)
{
  std::string::size_type first = s.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  std::string::size_type last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

std::string clever_substitute_space(const std::string& s, char c)
{
  return substitute_char(cancel_begin_end_spaces(s), ' ', c);
}

// ---- Records and tokens -----------------------------------------------------

// Splits s at position at (npos: no separator, the whole text is the record).
// Both parts are taken before rest is written, so rest may be s itself.
static std::string split_record(const std::string& s, std::string::size_type at, std::string& rest)
{
  if (at == std::string::npos) {
    std::string record(s);
    rest.clear();
    return record;
  }
  std::string record = s.substr(0, at);
  std::string after = s.substr(at + 1);
  rest = after;
  return record;
}

std::string next_record(const std::string& s, char sep, std::string& rest)
{
  return split_record(s, s.find(sep), rest);
}

std::string next_record(const std::string& s, const char* seps, std::string& rest, char& found)
{
  std::string::size_type at =
      (seps && *seps) ? s.find_first_of(seps, 0, std::strlen(seps)) : std::string::npos;
  const char sep_found = at == std::string::npos ? ' ' : s[at];
  std::string record = split_record(s, at, rest);
  found = sep_found;
  return record;
}

std::string last_record(const std::string& s, char sep, std::string& rest)
{
  return split_record(s, s.rfind(sep), rest);
}

// A token is a run of word characters (sep excluded) or one other character.
std::string next_Stringtoken(std::string s, char sep, std::string* rest)
{
  std::size_t start = 0;
  while (start < s.size() && s[start] == sep) ++start;
  if (start == s.size()) {
    if (rest) rest->clear();
    return std::string();
  }
  std::size_t end = start + 1;
  if (est_lc(s[start]))
    while (end < s.size() && est_lc(s[end]) && s[end] != sep) ++end;
  if (rest) *rest = s.substr(end);
  return s.substr(start, end - start);
}
