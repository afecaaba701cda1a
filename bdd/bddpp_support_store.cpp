#include "bdd/bddpp_support_store.h"

#include <algorithm>
#include <cstdint>

#include "bdd/bddpp_flat_table.h"

bddpp_support_store::bddpp_support_store() : empty(nullptr)
{
  empty = intern(std::vector<long>());
}

const std::set<long>* bddpp_support_store::intern(const std::vector<long>& ids)
{
  std::uint64_t h = ids.size();
  for (long x : ids) h = bdd_mix64(h ^ static_cast<std::uint64_t>(x));
  const std::size_t key = static_cast<std::size_t>(h);
  auto range = by_content.equal_range(key);
  for (auto it = range.first; it != range.second; ++it) {
    const std::set<long>& s = *it->second;
    if (s.size() == ids.size() && std::equal(s.begin(), s.end(), ids.begin()))
      return it->second;
  }
  sets.push_back(std::make_unique<std::set<long>>(ids.begin(), ids.end()));
  const std::set<long>* p = sets.back().get();
  by_content.emplace(key, p);
  return p;
}
