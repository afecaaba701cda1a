// The node store: nodes carved from blocks, and the unique table that holds
// every node of a manager under its key (linear probing over the hash of the
// signature).
#include "bdd/bddpp_unique_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "bdd/bddpp_flat_table.h"
#include "bdd/bddpp_table_alloc.h"
#include "util/sanitizer.h"
#include "util/slot_pool.h"

bdd_node_key bdd_key_of(long var_id, int else_link_type, const bdd_node* t, const bdd_node* e)
{
  bdd_node_key k;
  k.signature = bdd_node_signature(var_id, else_link_type, const_cast<bdd_node*>(t),
                                   const_cast<bdd_node*>(e));
  k.var_id = static_cast<std::int32_t>(var_id);
  k.then_global_id = t->global_id;
  k.else_global_id = e->global_id;
  k.else_bit = else_link_type == 1 ? 1 : 0;
  k.then_node = t;
  k.else_node = e;
  return k;
}

bdd_node_key bdd_key_of(const bdd_node* n)
{
  return bdd_key_of(n->var_id, n->else_link_type, n->then_node, n->else_node);
}

namespace {

bool has_key(const bdd_node* n, const bdd_node_key& k)
{
  // children compared by address: within a manager a node is its global id
  return n->then_node == k.then_node && n->else_node == k.else_node && n->var_id == k.var_id &&
         (n->else_link_type == 1 ? 1 : 0) == k.else_bit;
}

inline std::uint64_t tuple_hash(std::int32_t var_id, std::int32_t else_bit, const bdd_node* t,
                                const bdd_node* e)
{
  std::uint64_t h =
      static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t)) * 0x9e3779b97f4a7c15ULL;
  h ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(e)) + 0x632be59bd9b4e019ULL +
       (h << 6) + (h >> 2);
  h ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(var_id)) << 1) |
       static_cast<std::uint64_t>(else_bit & 1);
  return bdd_mix64(h);
}

inline std::uint64_t key_hash(const bdd_node_key& k)
{
  return tuple_hash(k.var_id, k.else_bit, k.then_node, k.else_node);
}

// reads only the node's own fields, never its children
inline std::uint64_t node_hash(const bdd_node* n)
{
  return tuple_hash(n->var_id, n->else_link_type == 1 ? 1 : 0, n->then_node, n->else_node);
}

// ---------------------------------------------------------------------------
// Node blocks. A manager makes millions of nodes and frees them only all
// together: one allocation per node wastes its header and scatters the
// nodes among short-lived allocations. Freed nodes are reused; the blocks
// are released when the last node anywhere is gone. Under AddressSanitizer
// every node is its own allocation, so that misuse is still caught.
#ifndef TRELLEX_NODE_BLOCKS
#define TRELLEX_NODE_BLOCKS (TRELLEX_ADDRESS_SANITIZER ? 0 : 1)
#endif

// never destroyed: nodes may still be freed while statics are; blocks from
// 16 KiB up to 8 MiB, so that small managers stay small
slot_pool& blocks()
{
  static slot_pool* b =
      new slot_pool(sizeof(bdd_node), std::size_t(16) << 10, 9, bdd_table_alloc, bdd_table_free);
  return *b;
}

}  // namespace

void* bdd_node::operator new(std::size_t size)
{
  if (TRELLEX_NODE_BLOCKS == 0 || size != sizeof(bdd_node)) return ::operator new(size);
  return blocks().take();
}

void bdd_node::operator delete(void* p, std::size_t size)
{
  if (p == nullptr) return;
  if (TRELLEX_NODE_BLOCKS == 0 || size != sizeof(bdd_node)) {
    ::operator delete(p);
    return;
  }
  blocks().give(p);
}

// ---------------------------------------------------------------------------
// the unique table: linear probing over the signature's hash

namespace {

template <class T>
T* new_table(std::size_t n)
{
  T* t = static_cast<T*>(bdd_table_alloc(n * sizeof(T)));
  for (std::size_t i = 0; i < n; ++i) new (t + i) T{};
  return t;
}

}  // namespace

bdd_node_map::bdd_node_map() : slots(new_table<slot>(256)), mask(255), count(0) {}

bdd_node_map::~bdd_node_map()
{
  bdd_table_free(slots);
}

bdd_node* bdd_node_map::find(const bdd_node_key& key, std::size_t& at) const
{
  const std::uint64_t h = key_hash(key);
  for (std::size_t i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask) {
    const slot& e = slots[i];
    if (e.node == nullptr) {
      at = i;
      return nullptr;
    }
    if (e.hash == h && has_key(e.node, key)) {
      at = i;
      return e.node;
    }
  }
}

void bdd_node_map::place(bdd_node* node, std::uint64_t hash)
{
  std::size_t i = static_cast<std::size_t>(hash) & mask;
  while (slots[i].node != nullptr) i = (i + 1) & mask;
  slots[i] = slot{node, hash};
}

void bdd_node_map::grow()
{
  slot* old = slots;
  const std::size_t old_size = mask + 1;
  slots = new_table<slot>(2 * old_size);
  mask = 2 * old_size - 1;
  for (std::size_t i = 0; i < old_size; ++i)
    if (old[i].node != nullptr) place(old[i].node, old[i].hash);
  bdd_table_free(old);
}

bdd_node_map::slot* bdd_node_map::begin_rebuild(std::size_t n)
{
  slot* old = slots;
  rebuild_old_size = mask + 1;
  // at most half full after a collection, never larger than before
  std::size_t size = 256;
  while (size < rebuild_old_size && 2 * n > size) size *= 2;
  slots = new_table<slot>(size);
  mask = size - 1;
  count = 0;
  sorted.reset();
  has_hint = false;
  return old;
}

void bdd_node_map::end_rebuild(slot* old)
{
  bdd_table_free(old);
  rebuild_old_size = 0;
}

void bdd_node_map::insert(bdd_node* node, std::size_t at, bool has_slot)
{
  sorted.reset();
  // at most 70% full: runs stay short, and a run of 16-byte slots is read
  // in one or two cache lines
  if (10 * (count + 1) > 7 * (mask + 1)) {
    grow();
    has_slot = false;
  }
  ++count;
  const std::uint64_t h = node_hash(node);
  if (!has_slot) {
    place(node, h);
    return;
  }
  slots[at] = slot{node, h};
}

void bdd_node_map::assign(bdd_node* node)
{
  std::size_t at = 0;
  if (find(bdd_key_of(node), at) != nullptr) {
    sorted.reset();
    slots[at].node = node;
    return;
  }
  insert(node, at, true);
}

void bdd_node_map::erase(bdd_node* node)
{
  std::size_t i = static_cast<std::size_t>(node_hash(node)) & mask;
  while (slots[i].node != node) {
    if (slots[i].node == nullptr) return;
    i = (i + 1) & mask;
  }
  sorted.reset();
  --count;
  // close the gap: move back every later entry of the run that the gap
  // would cut off from its home slot
  for (std::size_t j = (i + 1) & mask; slots[j].node != nullptr; j = (j + 1) & mask) {
    const std::size_t k = static_cast<std::size_t>(slots[j].hash) & mask;
    const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
    if (stays) continue;
    slots[i] = slots[j];
    i = j;
  }
  slots[i] = slot{nullptr, 0};
}

bdd_node_map::const_iterator bdd_node_map::begin() const
{
  if (!sorted) {
    auto order = std::make_shared<std::vector<value_type>>();
    order->reserve(count);
    for (std::size_t i = 0; i <= mask; ++i)
      if (slots[i].node != nullptr) order->emplace_back(bdd_key_of(slots[i].node), slots[i].node);
    std::sort(order->begin(), order->end(),
              [](const value_type& a, const value_type& b) { return a.first < b.first; });
    sorted = order;
  }
  const_iterator it;
  it.order = sorted;
  it.pos = 0;
  return it;
}

bdd_node_map::const_iterator bdd_node_map::end() const
{
  const_iterator it;
  it.pos = count;
  return it;
}

// ---------------------------------------------------------------------------
// keys and signatures

bool operator<(const bdd_node_key& a, const bdd_node_key& b)
{
  // the g_longlong order, word by word (the hot path of every lookup)
  if (a.signature.high_word != b.signature.high_word)
    return a.signature.high_word < b.signature.high_word;
  if (a.signature.low_word != b.signature.low_word)
    return a.signature.low_word < b.signature.low_word;
  if (a.var_id != b.var_id) return a.var_id < b.var_id;
  if (a.then_global_id != b.then_global_id) return a.then_global_id < b.then_global_id;
  if (a.else_global_id != b.else_global_id) return a.else_global_id < b.else_global_id;
  return a.else_bit < b.else_bit;
}

bool operator==(const bdd_node_key& a, const bdd_node_key& b)
{
  return a.signature.high_word == b.signature.high_word &&
         a.signature.low_word == b.signature.low_word && a.var_id == b.var_id &&
         a.then_global_id == b.then_global_id && a.else_global_id == b.else_global_id &&
         a.else_bit == b.else_bit;
}

std::ostream& operator<<(std::ostream& os, const bdd_node_key& k)
{
  return os << k.signature;
}
