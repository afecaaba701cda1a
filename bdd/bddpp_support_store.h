// Internal to bdd/: the per-manager store of node supports.
#ifndef TRELLEX_BDD_BDDPP_SUPPORT_STORE_H
#define TRELLEX_BDD_BDDPP_SUPPORT_STORE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

// Supports are sets of variable ids. Many nodes share one support, so each
// distinct set is stored once per manager under a number (from 1); nodes
// keep the number. Sets that no node uses any more are given back by the
// collection (keep_only), and their numbers are used again.
class bddpp_support_store {
 public:
  bddpp_support_store();
  std::uint32_t empty_number() const { return empty; }
  const std::set<long>& empty_set() const { return *sets[empty]; }
  // the number of the stored set equal to ids (sorted, without repeats)
  std::uint32_t intern(const std::vector<long>& ids);
  const std::set<long>& get(std::uint32_t number) const { return *sets[number]; }
  std::size_t distinct_sets() const { return by_content.size(); }
  // Frees every set whose number is not marked in used (indexed by number;
  // the empty set always stays).
  void keep_only(const std::vector<char>& used);
  std::size_t capacity() const { return sets.size(); }

 private:
  static std::size_t hash_of(const std::set<long>& s);
  std::vector<std::unique_ptr<std::set<long>>> sets;  // entry 0 unused
  std::vector<std::uint32_t> free_numbers;
  std::uint32_t empty;
  std::unordered_multimap<std::size_t, std::uint32_t> by_content;
};

#endif
