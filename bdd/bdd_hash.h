// Hashing of keys made of node addresses and numbers, shared by the
// engine's tables and by its callers' own (a header of its own, so that
// callers need none of the engine's internals).
#ifndef TRELLEX_BDD_BDD_HASH_H
#define TRELLEX_BDD_BDD_HASH_H

#include <cstdint>

// 2^64 divided by the golden ratio: a multiplication by it spreads
// consecutive keys over the high bits.
constexpr std::uint64_t bdd_hash_multiplier = 0x9e3779b97f4a7c15ULL;

// Finaliser of a 64-bit key: every input bit reaches every output bit.
inline std::uint64_t bdd_mix64(std::uint64_t x)
{
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

#endif
