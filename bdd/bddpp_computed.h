// Internal to bdd/: the computed table of the recursive connectives and the
// shared store of node supports.
#ifndef TRELLEX_BDD_BDDPP_COMPUTED_H
#define TRELLEX_BDD_BDDPP_COMPUTED_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class bdd_node;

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
  bdd_table_allocator(const bdd_table_allocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(bdd_table_alloc(n * sizeof(T))); }
  void deallocate(T* p, std::size_t) noexcept { bdd_table_free(p); }
  template <class U>
  bool operator==(const bdd_table_allocator<U>&) const { return true; }
  template <class U>
  bool operator!=(const bdd_table_allocator<U>&) const { return false; }
};

// A lossy cache: any entry may be overwritten or forgotten, so no result
// depends on a hit. Nodes are never freed while it holds them (the manager
// clears it when nodes are deleted or the order changes).
class bddpp_computed {
 public:
  enum op_tag : std::uint32_t { op_and = 1, op_or = 2 };

  bddpp_computed();

  bool lookup(op_tag op, int lp, const bdd_node* P, int lq, const bdd_node* Q, bdd_node*& result,
              int& result_link) const;
  void insert(op_tag op, int lp, const bdd_node* P, int lq, const bdd_node* Q, bdd_node* result,
              int result_link);
  void clear();  // constant time: starts a new epoch
  // grows the table (up to a cap) as the node store grows
  void adapt(std::size_t node_count);

  std::size_t size() const { return entries.size(); }
  std::uint64_t hits;
  std::uint64_t misses;

 private:
  struct entry {
    const bdd_node* P;
    const bdd_node* Q;
    bdd_node* result;
    std::uint32_t tag;    // op, the two operand links, the result link
    std::uint32_t epoch;  // entries of an older epoch are forgotten
  };
  static std::uint32_t make_tag(op_tag op, int lp, int lq);
  std::size_t slot(std::uint32_t tag, const bdd_node* P, const bdd_node* Q) const;

  std::vector<entry, bdd_table_allocator<entry>> entries;
  std::size_t mask;
  std::uint32_t epoch;
};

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
