/*
 * Keeps, for each function met as a node and link type, its cubes as pairs of 64-bit words: a set
 * bit of the mask marks a variable the cube tests, the same bit of the value its polarity.
 * Variables get bits 0 to 63 in the order they are first met, shared by all functions. The cubes
 * lie in two parallel vectors, and an open-addressing table maps each key to its run there and its
 * support.
 */
#include "blif/FSM_condition_cubes.h"

#include <algorithm>

#include "bdd/bdd_hash.h"

namespace {

// The cubes kept at most: beyond, the store starts again from nothing, so
// that it never holds more than a few megabytes whatever the automaton.
const std::size_t kMaxCubes = std::size_t(1) << 20;

std::size_t hash_of(std::uintptr_t key)
{
  // Multiplies the key, then folds high bits down, since only the low bits pick the slot.
  std::uint64_t k = static_cast<std::uint64_t>(key) * bdd_hash_multiplier;
  k ^= k >> 29;
  return static_cast<std::size_t>(k);
}

}  // namespace

FSM_condition_cubes::FSM_condition_cubes(bddpp_manager* manager)
    : manager(manager),
      number_of(static_cast<std::size_t>(std::max<long>(manager->var_number, 0)), -1),
      table(64)
{
}

void FSM_condition_cubes::bound()
{
  // The variable numbering survives the reset.
  if (masks.size() <= kMaxCubes) return;
  std::fill(table.begin(), table.end(), entry());
  used = 0;
  masks.clear();
  values.clear();
}

FSM_condition_cubes::entry* FSM_condition_cubes::slot_of(std::uintptr_t key)
{
  const std::size_t mask = table.size() - 1;
  // Linear probing always ends, because the table is kept at most half full and so holds an empty
  // slot (key 0).
  for (std::size_t i = hash_of(key) & mask;; i = (i + 1) & mask)
    if (table[i].key == key || table[i].key == 0) return &table[i];
}

bool FSM_condition_cubes::walk(const bdd_node* n, bool complemented, std::uint64_t mask,
                               std::uint64_t value)
{
  // Reaching one with the complement flag set means the zero terminal, so the path gives no cube.
  if (n == manager->node_one) {
    if (!complemented) {
      masks.push_back(mask);
      values.push_back(value);
    }
    return true;
  }
  const long v = n->var_index();
  if (v < 0 || v >= static_cast<long>(number_of.size())) return false;
  std::int8_t& number = number_of[static_cast<std::size_t>(v)];
  if (number < 0) {
    // A 65th distinct variable has no bit left, so the walk fails.
    if (indices.size() == 64) return false;
    number = static_cast<std::int8_t>(indices.size());
    indices.push_back(v);
  }
  const std::uint64_t bit = std::uint64_t(1) << number;
  // Example: with x numbered 0 and y numbered 1, the path x=1, y=0 gives mask 0b11 and value 0b01.
  return walk(n->then_node, complemented, mask | bit, value | bit) &&
         walk(n->else_node, complemented != (n->else_link_type == -1), mask | bit, value);
}

bool FSM_condition_cubes::of(const bdd_node* node, int link, cubes& out)
{
  // The link goes into the pointer's low bit, so a function and its complement get different keys.
  const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(node) | (link == -1 ? 1u : 0u);
  entry* e = slot_of(key);
  if (e->key == 0) {
    const std::size_t first = masks.size();
    // On failure the cubes pushed so far are taken back and nothing is cached, so a later call
    // walks again.
    if (!walk(node, link == -1, 0, 0)) {
      masks.resize(first);
      values.resize(first);
      return false;
    }
    std::uint64_t support = 0;
    for (std::size_t k = first; k < masks.size(); k++) support |= masks[k];
    e->key = key;
    e->first = first;
    e->count = static_cast<std::uint32_t>(masks.size() - first);
    e->support = support;
    if (2 * ++used > table.size()) {
      // twice the slots, every entry placed again
      std::vector<entry> old(table.size() * 2);
      old.swap(table);
      for (const entry& o : old)
        if (o.key != 0) *slot_of(o.key) = o;
      // After the swap the old entry pointer is stale, so the key is looked up again.
      e = slot_of(key);
    }
  }
  out.first = e->first;
  out.count = e->count;
  out.support = e->support;
  return true;
}
