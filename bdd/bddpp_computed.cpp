/*
 * A direct-mapped, lossy cache of AND/OR results, keyed by the operation, the two operand links
 * and the two operand nodes. lookup and insert hash these to one slot, and an insert simply
 * overwrites whatever that slot held. The result link travels in bit 0 of the stored tag. clear
 * only advances the epoch, so stale entries stop matching without being erased. adapt doubles the
 * table toward the node count, up to the cap, and rehashes only the entries of the current epoch.
 */
#include "bdd/bddpp_computed.h"
#include "bdd/bddpp_flat_table.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

#include "bdd/bddpp.h"

namespace {

// This and the sizes adapt derives from it are powers of two, so mask = size - 1 turns a hash into
// a slot index.
const std::size_t initial_entries = std::size_t(1) << 14;
// 2^20 entries of 32 bytes: 32 MiB at most. In an exploration the hits come
// from the last few states; four times more entries bought no speed there,
// only 96 MiB more memory at 2^16 states.
const std::size_t max_entries = std::size_t(1) << 20;

}  // namespace

bddpp_computed::bddpp_computed()
    : enabled(true),
      hits(0),
      misses(0),
      entries(initial_entries, entry{nullptr, nullptr, nullptr, 0, 0}),
      mask(initial_entries - 1),
      epoch(1)
{
}

std::uint32_t bddpp_computed::make_tag(op_tag op, int lp, int lq)
{
  // Bit 0 is left free for the result link. For example, op_or with lp = 1 and lq = -1 gives (2 <<
  // 3) | 4 = 20.
  return (static_cast<std::uint32_t>(op) << 3) | (lp > 0 ? 4u : 0u) | (lq > 0 ? 2u : 0u);
}

std::size_t bddpp_computed::slot(std::uint32_t tag, const bdd_node* P, const bdd_node* Q) const
{
  // The two global ids fill the high and low halves of the key, and the tag is mixed in, so the
  // same pair under AND and under OR usually lands in different slots.
  const std::uint64_t p = static_cast<std::uint32_t>(P->global_id);
  const std::uint64_t q = static_cast<std::uint32_t>(Q->global_id);
  return static_cast<std::size_t>(
             bdd_mix64((p << 32 | q) ^ (std::uint64_t(tag) * 0x9e3779b97f4a7c15ULL))) &
         mask;
}

bool bddpp_computed::lookup(op_tag op, int lp, const bdd_node* P, int lq, const bdd_node* Q,
                            bdd_node*& result, int& result_link) const
{
  const std::uint32_t tag = make_tag(op, lp, lq);
  const entry& e = entries[slot(tag, P, Q)];
  // The tag is compared without bit 0, because that bit holds the stored result link rather than
  // part of the key.
  if (e.epoch == epoch && e.P == P && e.Q == Q && (e.tag & ~1u) == tag) {
    result = e.result;
    result_link = (e.tag & 1u) != 0 ? 1 : -1;
    return true;
  }
  return false;
}

void bddpp_computed::insert(op_tag op, int lp, const bdd_node* P, int lq, const bdd_node* Q,
                            bdd_node* result, int result_link)
{
  const std::uint32_t tag = make_tag(op, lp, lq);
  entry& e = entries[slot(tag, P, Q)];
  e.P = P;
  e.Q = Q;
  e.result = result;
  e.tag = tag | (result_link > 0 ? 1u : 0u);
  e.epoch = epoch;
}

void bddpp_computed::clear()
{
  ++epoch;
  // Wraparound would make entries from about 2^32 epochs ago look current, so every slot is wiped
  // instead.
  if (epoch == 0) {  // wrapped: old entries could look current again
    for (entry& e : entries) e = entry{nullptr, nullptr, nullptr, 0, 0};
    epoch = 1;
  }
}

void bddpp_computed::adapt(std::size_t node_count)
{
  // For example, with 16384 entries and node_count 40000, n doubles to 32768 and then to 65536.
  if (entries.size() >= max_entries || node_count <= entries.size()) return;
  std::size_t n = entries.size();
  while (n < node_count && n < max_entries) n <<= 1;
  std::vector<entry, bdd_table_allocator<entry>> old;
  old.swap(entries);
  entries.assign(n, entry{nullptr, nullptr, nullptr, 0, 0});
  mask = n - 1;
  for (const entry& e : old) {
    // Old-epoch entries are dropped. Current ones that now share a slot overwrite each other,
    // which a lossy cache permits.
    if (e.epoch != epoch) continue;
    const std::uint32_t tag = e.tag & ~1u;
    entries[slot(tag, e.P, e.Q)] = e;
  }
}
