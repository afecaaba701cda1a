// Internal to bdd/: the node store. The unique table (bdd_node_map) holds
// every node of a manager under its key; the nodes themselves are carved from
// blocks (bdd_node::operator new, defined with the table).
#ifndef TRELLEX_BDD_BDDPP_UNIQUE_TABLE_H
#define TRELLEX_BDD_BDDPP_UNIQUE_TABLE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/g_longlong.h"

// ---------------------------------------------------------------------------
// Unique-table key. The signature alone stops being distinct once variable
// ids reach 4096 or global ids reach 2^20, so the key adds the exact tuple
// behind it. Ordered by signature first: below those limits the table order
// is the signature order.
// ---------------------------------------------------------------------------
struct bdd_node_key {
  g_longlong signature;
  std::int32_t var_id;
  std::int32_t then_global_id;
  std::int32_t else_global_id;
  std::int32_t else_bit;  // 1 when the else link is regular
  // the children themselves: the table hashes them, as the signature stops
  // being distinct for large global ids
  const bdd_node* then_node;
  const bdd_node* else_node;

  operator const g_longlong&() const { return signature; }
};
bool operator<(const bdd_node_key& a, const bdd_node_key& b);
bool operator==(const bdd_node_key& a, const bdd_node_key& b);
// prints the signature in the g_longlong text form
std::ostream& operator<<(std::ostream& os, const bdd_node_key& k);

// ---------------------------------------------------------------------------
// The unique table: a hash table whose entries are the nodes themselves (a
// node's key is read back from its fields). The hash is taken from the
// variable, the else link and the children's addresses: all kept in the
// node, and distinct where signatures collide (global ids of 2^20 and more).
// A lookup compares the hash, then the exact tuple. Walking it (begin/end)
// visits the nodes in key order, from a sorted snapshot of the entries taken
// on demand (kept until the table changes), so a walk costs a sort: never
// walk it on a hot path.
// ---------------------------------------------------------------------------
class bdd_node_map {
 public:
  typedef std::pair<bdd_node_key, bdd_node*> value_type;

  class const_iterator {
   public:
    const_iterator() : pos(0) {}
    const value_type& operator*() const { return (*order)[pos]; }
    const value_type* operator->() const { return &(*order)[pos]; }
    const_iterator& operator++()
    {
      ++pos;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return pos == o.pos; }
    bool operator!=(const const_iterator& o) const { return pos != o.pos; }

   private:
    friend class bdd_node_map;
    std::shared_ptr<const std::vector<value_type>> order;
    std::size_t pos;
  };
  typedef const_iterator iterator;

  bdd_node_map();
  ~bdd_node_map();
  bdd_node_map(const bdd_node_map&) = delete;
  bdd_node_map& operator=(const bdd_node_map&) = delete;

  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  const_iterator begin() const;
  const_iterator end() const;

  // --- used by the node store only ---
  // the node under key, or null; at receives where it is or would go
  bdd_node* find(const bdd_node_key& key, std::size_t& at) const;
  // enters node (its key must be absent); at from the find just before,
  // or any value with has_slot false
  void insert(bdd_node* node, std::size_t at, bool has_slot);
  // replaces the entry of node's key by node, or enters it
  void assign(bdd_node* node);
  // The slot found for a node about to be made: the node's constructor
  // enters itself through the manager, which takes the hint back once.
  void set_hint(std::size_t at)
  {
    hint = at;
    has_hint = true;
  }
  bool take_hint(std::size_t& at)
  {
    if (!has_hint) return false;
    has_hint = false;
    at = hint;
    return true;
  }
  void drop_hint() { has_hint = false; }
  // removes node itself, found by its signature and address
  void erase(bdd_node* node);

  // --- used by the collection only ---
  // f(node) for every node, in table order (not key order)
  template <class F>
  void for_each_node(F f) const
  {
    for (std::size_t i = 0; i <= mask; ++i)
      if (slots[i].node != nullptr) f(slots[i].node);
  }
  // Keeps only the nodes for which keep(node) is true, in a table rebuilt
  // to their number (it may shrink). The others are only taken out.
  template <class F>
  void retain(F keep)
  {
    std::size_t kept = 0;
    for_each_node([&](bdd_node* n) {
      if (keep(n)) ++kept;
    });
    slot* old = begin_rebuild(kept);
    const std::size_t old_size = rebuild_old_size;
    for (std::size_t i = 0; i < old_size; ++i)
      if (old[i].node != nullptr && keep(old[i].node)) {
        place(old[i].node, old[i].hash);
        ++count;
      }
    end_rebuild(old);
  }

 private:
  // A node with the hash of its signature: the hash is checked before the
  // node is read, and the table grows and closes gaps without reading nodes.
  struct slot {
    bdd_node* node;
    std::uint64_t hash;
  };
  void grow();
  void place(bdd_node* node, std::uint64_t hash);  // first free slot of its run
  // a fresh empty table sized for n nodes; returns the old slots
  slot* begin_rebuild(std::size_t n);
  void end_rebuild(slot* old);
  std::size_t rebuild_old_size = 0;

  slot* slots;  // mask + 1 of them
  std::size_t mask;
  std::size_t count;
  mutable std::shared_ptr<const std::vector<value_type>> sorted;  // null when stale
  std::size_t hint = 0;
  bool has_hint = false;
};

// the key of a node with these fields, and of an existing node
bdd_node_key bdd_key_of(long var_id, int else_link_type, const bdd_node* t, const bdd_node* e);
bdd_node_key bdd_key_of(const bdd_node* n);

#endif
