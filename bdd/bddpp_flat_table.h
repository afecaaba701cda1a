// Internal to bdd/: a small table keyed by node address for the walks of
// one call. It stays in its inline slots while small, so the many short
// walks of an exploration allocate nothing.
#ifndef TRELLEX_BDD_BDDPP_FLAT_TABLE_H
#define TRELLEX_BDD_BDDPP_FLAT_TABLE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bdd/bdd_hash.h"

struct bdd_node;

// Open addressing with linear probing, at most half full.
template <class Value, std::size_t InlineCount>
class node_flat_map {
  static_assert((InlineCount & (InlineCount - 1)) == 0, "InlineCount must be a power of two");

 public:
  node_flat_map() : table(inline_slots), size(InlineCount), used(0) {}
  node_flat_map(const node_flat_map&) = delete;
  node_flat_map& operator=(const node_flat_map&) = delete;

  Value* find(const bdd_node* n)
  {
    for (std::size_t i = start(n);; i = (i + 1) & (size - 1)) {
      if (table[i].node == n) return &table[i].value;
      if (table[i].node == nullptr) return nullptr;
    }
  }
  // Enters n with v unless n is there already; true when n was new.
  bool insert(const bdd_node* n, const Value& v = Value())
  {
    if (2 * (used + 1) > size) grow();
    std::size_t i = start(n);
    while (table[i].node != nullptr) {
      if (table[i].node == n) return false;
      i = (i + 1) & (size - 1);
    }
    table[i].node = n;
    table[i].value = v;
    ++used;
    return true;
  }
  // Enters or replaces the value of n.
  void put(const bdd_node* n, const Value& v)
  {
    if (!insert(n, v)) *find(n) = v;
  }

 private:
  struct slot {
    const bdd_node* node = nullptr;
    Value value{};
  };
  std::size_t start(const bdd_node* n) const
  {
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(n);
    h ^= h >> 29;
    h *= bdd_hash_multiplier;
    return static_cast<std::size_t>(h >> 32) & (size - 1);
  }
  void grow()
  {
    std::vector<slot> old(table, table + size);
    heap.assign(size * 2, slot());
    table = heap.data();
    size = heap.size();
    used = 0;
    for (const slot& e : old)
      if (e.node != nullptr) insert(e.node, e.value);
  }
  slot inline_slots[InlineCount];
  std::vector<slot> heap;
  slot* table;
  std::size_t size;
  std::size_t used;
};

#endif
