/*
 * Implements the word-pair 64-bit value. Shifts pack both words into one unsigned 64-bit integer,
 * shift it and split the result back. Comparisons and the OR work on the words directly.
 */
#include "bdd/g_longlong.h"

namespace {

// The high word's bits become the top 32 bits, so high -1 and low 5 give 0xFFFFFFFF00000005.
std::uint64_t as_u64(const g_longlong& a)
{
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a.high_word)) << 32) | a.low_word;
}

void from_u64(g_longlong& a, std::uint64_t v)
{
  a.high_word = static_cast<std::int32_t>(static_cast<std::uint32_t>(v >> 32));
  a.low_word = static_cast<std::uint32_t>(v);
}

}  // namespace

g_longlong::g_longlong(long high, unsigned long low)
    : high_word(static_cast<std::int32_t>(static_cast<std::uint32_t>(high))),
      low_word(static_cast<std::uint32_t>(low))
{
}

g_longlong::g_longlong(int high, unsigned int low)
    : high_word(static_cast<std::int32_t>(high)), low_word(static_cast<std::uint32_t>(low))
{
}

// Only the low 32 bits of v are kept, and the sign comes from bit 31 of v.
g_longlong::g_longlong(long v)
    : high_word(static_cast<std::int32_t>(v) < 0 ? -1 : 0), low_word(static_cast<std::uint32_t>(v))
{
}

g_longlong& g_longlong::operator=(const g_longlong& o)
{
  high_word = o.high_word;
  low_word = o.low_word;
  return *this;
}

g_longlong& g_longlong::operator=(const int& v)
{
  high_word = v < 0 ? -1 : 0;
  low_word = static_cast<std::uint32_t>(v);
  return *this;
}

void g_longlong::lshift(unsigned n)
{
  from_u64(*this, n >= 64 ? 0 : as_u64(*this) << n);
}

void g_longlong::rshift(unsigned n)
{
  const std::uint64_t v = as_u64(*this);
  const bool negative = high_word < 0;
  std::uint64_t r;
  if (n >= 64) {
    r = negative ? ~std::uint64_t(0) : 0;
  } else if (n == 0) {
    r = v;
  } else {
    r = v >> n;
    // Fills the vacated top bits with ones: high -1, low 0 and n 4 give 0xFFFFFFFFF0000000.
    if (negative) r |= ~std::uint64_t(0) << (64 - n);
  }
  from_u64(*this, r);
}

bool operator==(const g_longlong& a, const g_longlong& b)
{
  return a.high_word == b.high_word && a.low_word == b.low_word;
}

bool operator!=(const g_longlong& a, const g_longlong& b)
{
  return !(a == b);
}

bool operator<(const g_longlong& a, const g_longlong& b)
{
  // Comparing the signed high words first, then the unsigned low words, orders the values as
  // signed 64-bit numbers.
  if (a.high_word != b.high_word) return a.high_word < b.high_word;
  return a.low_word < b.low_word;
}

bool operator>(const g_longlong& a, const g_longlong& b)
{
  return b < a;
}

bool operator<=(const g_longlong& a, const g_longlong& b)
{
  return !(a > b);
}

bool operator>=(const g_longlong& a, const g_longlong& b)
{
  return !(a < b);
}

g_longlong operator<<(const g_longlong& a, const long& n)
{
  g_longlong r(a);
  // A count of zero or less returns an unchanged copy.
  if (n > 0) r.lshift(static_cast<unsigned>(n));
  return r;
}

g_longlong operator|(const g_longlong& a, const unsigned long& v)
{
  g_longlong r(a);
  r.low_word |= static_cast<std::uint32_t>(v);
  return r;
}

std::ostream& operator<<(std::ostream& os, const g_longlong& a)
{
  os << static_cast<long>(a.high_word) << " *2E32 + " << static_cast<unsigned long>(a.low_word);
  return os;
}
