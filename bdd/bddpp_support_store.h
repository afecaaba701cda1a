// Internal to bdd/: the per-manager store of node supports.
#ifndef TRELLEX_BDD_BDDPP_SUPPORT_STORE_H
#define TRELLEX_BDD_BDDPP_SUPPORT_STORE_H

#include <cstddef>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

// Supports are sets of variable ids. Many nodes share one support, so each
// distinct set is stored once per manager; nodes keep a pointer to it.
class bddpp_support_store {
 public:
  bddpp_support_store();
  const std::set<long>& empty_set() const { return *empty; }
  // the stored set equal to ids (sorted, without repeats)
  const std::set<long>* intern(const std::vector<long>& ids);
  std::size_t distinct_sets() const { return sets.size(); }

 private:
  std::vector<std::unique_ptr<std::set<long>>> sets;
  const std::set<long>* empty;
  std::unordered_multimap<std::size_t, const std::set<long>*> by_content;
};

#endif
