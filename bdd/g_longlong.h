// Signed 64-bit value held as a signed high word and an unsigned low word;
// it carries node signatures, so every operation works word by word in
// 32-bit unsigned arithmetic (the wrap-around is part of the key layout).
#ifndef TRELLEX_BDD_G_LONGLONG_H
#define TRELLEX_BDD_G_LONGLONG_H

#include <cstdint>
#include <ostream>

class g_longlong {
 public:
  g_longlong() : high_word(0), low_word(0) {}
  g_longlong(long high, unsigned long low);
  g_longlong(int high, unsigned int low);
  g_longlong(long v);  // sign-extended
  g_longlong(const g_longlong& o) = default;
  ~g_longlong() = default;

  g_longlong& operator=(const g_longlong& o);
  g_longlong& operator=(const int& v);  // sign-extended

  // The engine shifts by 20 and 1 only; any count works as a 64-bit shift,
  // and counts of 64 or more shift every bit out.
  void lshift(unsigned n);
  void rshift(unsigned n);  // arithmetic

  long high() const { return high_word; }
  unsigned long low() const { return low_word; }
  void high(const long& h) { high_word = static_cast<std::int32_t>(static_cast<std::uint32_t>(h)); }
  void low(const unsigned long& l) { low_word = static_cast<std::uint32_t>(l); }

  std::int32_t high_word;
  std::uint32_t low_word;
};

bool operator==(const g_longlong& a, const g_longlong& b);
bool operator!=(const g_longlong& a, const g_longlong& b);
bool operator<(const g_longlong& a, const g_longlong& b);
bool operator>(const g_longlong& a, const g_longlong& b);
bool operator<=(const g_longlong& a, const g_longlong& b);
bool operator>=(const g_longlong& a, const g_longlong& b);

// a copy shifted left by n bits
g_longlong operator<<(const g_longlong& a, const long& n);
// a copy with v ORed into the low word only
g_longlong operator|(const g_longlong& a, const unsigned long& v);

// "high *2E32 + low"
std::ostream& operator<<(std::ostream& os, const g_longlong& a);

#endif
