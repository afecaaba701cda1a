// Internal to bdd/: storage of the engine's large tables.
#ifndef TRELLEX_BDD_BDDPP_TABLE_ALLOC_H
#define TRELLEX_BDD_BDDPP_TABLE_ALLOC_H

#include <cstddef>

// Storage of the engine's large tables (unique table, computed table, node
// blocks): taken through operator new like any other memory, and on Linux
// marked for huge pages before first use. Their accesses are random, so
// with small pages nearly each one also misses the address translation
// cache once the tables pass a few megabytes.
void* bdd_table_alloc(std::size_t bytes);
void bdd_table_free(void* p) noexcept;

template <class T>
struct bdd_table_allocator {
  typedef T value_type;
  bdd_table_allocator() = default;
  template <class U>
  bdd_table_allocator(const bdd_table_allocator<U>&)
  {
  }
  T* allocate(std::size_t n) { return static_cast<T*>(bdd_table_alloc(n * sizeof(T))); }
  void deallocate(T* p, std::size_t) noexcept { bdd_table_free(p); }
  template <class U>
  bool operator==(const bdd_table_allocator<U>&) const
  {
    return true;
  }
  template <class U>
  bool operator!=(const bdd_table_allocator<U>&) const
  {
    return false;
  }
};

#endif
