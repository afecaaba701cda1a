// Numbers to text and text to numbers.
//
// The file formats and printed numbers of this system use 32-bit long: every
// result whose width shows is computed in std::uint32_t (wrapping in unsigned
// arithmetic, never by signed overflow) and only then converted to the signed
// type.
#include "util/Stringpp.h"
#include "util/diagnostics.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

const char hex_digits[] = "0123456789abcdef";

std::string digits_of(std::uint64_t v)
{
  char buffer[24];
  int k = sizeof buffer;
  do {
    buffer[--k] = char('0' + v % 10);
    v /= 10;
  } while (v != 0);
  return std::string(buffer + k, sizeof buffer - k);
}

// Signed 8-bit code of c minus '0', as the decimal and binary readers take it.
int digit_value(char c)
{
  return int(static_cast<signed char>(c)) - '0';
}

std::int32_t as_int32(std::uint32_t v)
{
  return static_cast<std::int32_t>(v);  // two's complement (C++20 rule, GCC/Clang before)
}

int hex_value(char c)
{
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

// ---- Numbers to text -------------------------------------------------------

std::string unslong2S(unsigned long n)
{
  return digits_of(static_cast<std::uint32_t>(n));
}

std::string long2S(long n)
{
  std::uint32_t bits = static_cast<std::uint32_t>(n);
  if (as_int32(bits) < 0) return "-" + digits_of(std::uint32_t(0u - bits));
  return digits_of(bits);
}

std::string unslongbyS(unsigned long n)
{
  std::uint32_t v = static_cast<std::uint32_t>(n);
  std::string text;
  do {
    text.insert(text.begin(), char('A' + v % 8));
    v /= 8;
  } while (v != 0);
  return text;
}

std::string bin8toS(int n)
{
  std::string text(8, '0');
  for (int bit = 7; bit >= 0; --bit)
    if ((static_cast<unsigned>(n) >> bit) & 1u) text[7 - bit] = '1';
  return text;
}

std::string hex1toS(int n)
{
  return std::string(1, hex_digits[static_cast<unsigned>(n) & 15u]);
}

std::string hex2toS(int n)
{
  return hex1toS(n >> 4) + hex1toS(n);
}

std::string hex4toS(int n)
{
  return hex2toS(n >> 8) + hex2toS(n);
}

std::string hex8toS(long n)
{
  std::int32_t v = as_int32(static_cast<std::uint32_t>(n));
  return hex4toS(v >> 16) + hex4toS(v);
}

// Fixed point: the fraction is scaled as (f + 1) * 10^n so that its leading
// zeros survive as digits after a leading 1, which is dropped.
std::string dtoS(double x, int n)
{
  std::string sign;
  if (x < 0) {
    sign = "-";
    x = -x;
  }
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return sign + "inf";

  // Beyond 18 fraction digits a double has nothing left to say: pad zeros.
  int scaled_digits = n > 18 ? 18 : n;
  std::uint64_t p = 1;
  for (int k = 0; k < scaled_digits; ++k) p *= 10;

  double whole = std::trunc(x);
  double f = x - whole;
  double s = (f + 1) * double(p);
  std::uint64_t r = static_cast<std::uint64_t>(s);
  if (s - double(r) > 0.5) ++r;
  if (r >= 2 * p) {
    whole += 1;
    r = p;
  }

  std::string integer_text;
  if (whole < 18446744073709551615.0) {
    integer_text = digits_of(static_cast<std::uint64_t>(whole));
  } else {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", whole);
    integer_text = buffer;
  }
  std::string fraction = digits_of(r).substr(1);
  if (n > scaled_digits) fraction.append(std::size_t(n - scaled_digits), '0');
  return sign + integer_text + "." + fraction;
}

std::string ctoS(char c)
{
  return std::string(1, c);
}

char* Stoa(const std::string& s)
{
  char* array = new char[s.size() + 1];
  if (!s.empty()) std::memcpy(array, s.data(), s.size());
  array[s.size()] = '\0';
  return array;
}

// ---- Text to numbers -------------------------------------------------------

namespace {

// Decimal reading shared by Stoi, Stol and Stoll: nothing is checked, every
// character after the first counts as a digit, arithmetic wraps in U.
template <class U>
U read_decimal(const std::string& s)
{
  if (s.empty()) return 0;
  bool negative = s[0] == '-';
  U value = negative ? U(0) : static_cast<U>(digit_value(s[0]));
  for (std::size_t k = 1; k < s.size(); ++k)
    value = value * U(10) + static_cast<U>(digit_value(s[k]));
  return negative ? U(U(0) - value) : value;
}

}  // namespace

int Stoi(std::string s)
{
  return as_int32(read_decimal<std::uint32_t>(s));
}

long Stol(std::string s)
{
  return as_int32(read_decimal<std::uint32_t>(s));
}

long long Stoll(std::string s)
{
  return static_cast<long long>(read_decimal<std::uint64_t>(s));
}

double Stod(std::string s, char sep)
{
  std::size_t k = 0;
  while (k < s.size() && s[k] == ' ') ++k;
  double sign = 1;
  if (k < s.size() && s[k] == '-') {
    sign = -1;
    ++k;
  }
  double value = 0.0;
  // Kept in double so that long fractions divide exactly by their power of ten.
  double divisor = 0;
  for (; k < s.size(); ++k) {
    char c = s[k];
    if (c == sep) {
      divisor = 1;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      divisor *= 10;
    } else {
      break;
    }
  }
  value *= sign;
  if (divisor > 1) value /= divisor;
  return value;
}

unsigned long Stouhex(const std::string& s)
{
  std::uint32_t value = 0;
  for (char c : s) value = (value << 4) + std::uint32_t(hex_value(c));
  return value;
}

long Stoshex(const std::string& s)
{
  std::uint32_t value = static_cast<std::uint32_t>(Stouhex(s));
  if (!s.empty() && static_cast<unsigned char>(s[0]) > '7') {
    std::uint32_t range = 1;  // 16^length, wrapping to 0 from eight characters on
    for (std::size_t k = 0; k < s.size() && range != 0; ++k) range <<= 4;
    value -= range;
  }
  return as_int32(value);
}

long Stoloruhex(const std::string& marker, const std::string& s)
{
  std::string::size_type at = s.find(marker);
  if (at == std::string::npos) return Stol(s);
  return as_int32(static_cast<std::uint32_t>(Stouhex(s.substr(at))));
}

int Stohex(const std::string& s, const std::string& marker)
{
  std::string::size_type at = s.find(marker);
  if (at == std::string::npos) {
    long value = Stol(s);
    diag_stream() << "Decimal Conversion " << value << std::endl;
    return int(value);
  }
  return as_int32(static_cast<std::uint32_t>(Stouhex(s.substr(0, at))));
}

unsigned long Stoubin(const std::string& s)
{
  std::uint32_t value = 0;
  for (char c : s) value = value * 2u + static_cast<std::uint32_t>(digit_value(c));
  return value;
}

long Stosbin(const std::string& s)
{
  if (s.empty()) return 0;
  if (s[0] == '0') return as_int32(static_cast<std::uint32_t>(Stoubin(s.substr(1))));
  // Sign bit 1: read the complemented digits, then complement the whole.
  std::uint32_t value = 0;
  for (std::size_t k = 1; k < s.size(); ++k)
    value = value * 2u + static_cast<std::uint32_t>(1 - digit_value(s[k]));
  return as_int32(~value);
}
