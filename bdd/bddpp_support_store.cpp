/*
 * Stores each distinct support once under a number, found by content hash through by_content.
 * intern looks up or adds a set; keep_only frees unmarked numbers, and intern reuses them from
 * free_numbers.
 */
#include "bdd/bddpp_support_store.h"

#include <algorithm>
#include <cstdint>

#include "bdd/bddpp_flat_table.h"

namespace {

template <class It>
std::size_t hash_range(It first, It last, std::size_t n)
{
  std::uint64_t h = n;
  for (; first != last; ++first) h = bdd_mix64(h ^ static_cast<std::uint64_t>(*first));
  return static_cast<std::size_t>(h);
}

}  // namespace

// sets starts with one null entry so numbers begin at 1; interning the empty vector first gives it
// number 1, which keep_only never frees.
bddpp_support_store::bddpp_support_store() : sets(1), empty(0)
{
  empty = intern(std::vector<long>());
}

std::size_t bddpp_support_store::hash_of(const std::set<long>& s)
{
  return hash_range(s.begin(), s.end(), s.size());
}

std::uint32_t bddpp_support_store::intern(const std::vector<long>& ids)
{
  // Equal content hashes as in hash_of, so keep_only finds this entry again; hash matches are
  // compared in full.
  const std::size_t key = hash_range(ids.begin(), ids.end(), ids.size());
  auto range = by_content.equal_range(key);
  for (auto it = range.first; it != range.second; ++it) {
    const std::set<long>& s = *sets[it->second];
    if (s.size() == ids.size() && std::equal(s.begin(), s.end(), ids.begin())) return it->second;
  }
  std::uint32_t number;
  if (!free_numbers.empty()) {
    number = free_numbers.back();
    free_numbers.pop_back();
  } else {
    number = static_cast<std::uint32_t>(sets.size());
    sets.emplace_back();
  }
  sets[number] = std::make_unique<std::set<long>>(ids.begin(), ids.end());
  by_content.emplace(key, number);
  return number;
}

void bddpp_support_store::keep_only(const std::vector<char>& used)
{
  for (std::uint32_t k = 1; k < sets.size(); ++k) {
    if (!sets[k] || k == empty) continue;
    // Numbers at or past used.size() count as unused.
    if (k < used.size() && used[k]) continue;
    auto range = by_content.equal_range(hash_of(*sets[k]));
    for (auto it = range.first; it != range.second; ++it)
      if (it->second == k) {
        by_content.erase(it);
        break;
      }
    sets[k].reset();
    free_numbers.push_back(k);
  }
}
