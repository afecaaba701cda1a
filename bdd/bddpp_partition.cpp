#include "bdd/bddpp_partition.h"

#include <algorithm>

#include "bdd/bdd_hash.h"

namespace {

// Every node made is kept, up to this bound: the same few thousand are made
// again and again.
const std::size_t kMadeAtMost = std::size_t(1) << 21;

}  // namespace

bdd_partition::bdd_partition(bddpp_manager* m) : m(m)
{
  memo.resize(1024);
  made.resize(std::size_t(1) << 8);
  m->partitions.push_back(this);
}

bdd_partition::~bdd_partition()
{
  if (m == nullptr) return;
  auto& all = m->partitions;
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::uint32_t bdd_partition::of(const bdd_node* const* nodes, std::uint32_t k)
{
  const std::size_t room = 3 * static_cast<std::size_t>(std::max<std::uint32_t>(k, 1));
  if (stack.size() < room) {
    stack.resize(room);
    stack_index.resize(room);
  }
  for (std::uint32_t i = 0; i < k; i++) {
    stack[i] = reinterpret_cast<edge>(nodes[i]);
    stack_index[i] = index_of(stack[i]);
  }
  classify(0, k, tuple_hash(stack.data(), k), classes_first, classes_count);
  return classes_count;
}

void bdd_partition::forget()
{
  forget_results();
  std::fill(made.begin(), made.end(), made_node());
  made_used = 0;
}

void bdd_partition::forget_results()
{
  // The stores keep their capacity: they grow back to the same size at once,
  // and each regrowth would copy them and fault their pages in again.
  keys.clear();
  results.clear();
  leaf_at.clear();
  leaf_bits.clear();
  std::fill(memo.begin(), memo.end(), memo_slot());
  memo_used = 0;
  classes_first = 0;
  classes_count = 0;
}

// ---------------------------------------------------------------------------
// the walk

void bdd_partition::classify(std::size_t at, std::uint32_t k, std::uint64_t hash,
                             std::size_t& first, std::uint32_t& count)
{
  if (memo_slot* s = find_slot(&stack[at], k, hash); s->result_count != 0) {
    first = s->result_at;
    count = s->result_count;
    return;
  }
  // the first variable that an entry tests (a terminal tests none)
  long x = terminal_index;
  for (std::uint32_t i = 0; i < k; i++) x = std::min(x, stack_index[at + i]);

  if (x == terminal_index) {
    first = results.size();
    count = 1;
    leaf(at, k);
  } else {
    std::uint64_t hash_high, hash_low;
    halves(at, k, x, hash_high, hash_low);
    std::size_t part_first[2];
    std::uint32_t part_count[2];
    const std::size_t low = at + k;
    const std::size_t high = at + 2 * static_cast<std::size_t>(k);
    classify(high, k, hash_high, part_first[1], part_count[1]);
    classify(low, k, hash_low, part_first[0], part_count[0]);
    first = results.size();
    merge(x, part_first[1], part_count[1], part_first[0], part_count[0]);
    count = static_cast<std::uint32_t>(results.size() - first);
  }
  remember(at, k, hash, first, count);
}

// A tuple of terminals: one class, everywhere, whose values are the
// tuple's, one bit each (what the callers read).
void bdd_partition::leaf(std::size_t at, std::uint32_t k)
{
  const std::uint32_t number = static_cast<std::uint32_t>(leaf_at.size());
  leaf_at.push_back(leaf_bits.size());
  leaf_bits.resize(leaf_bits.size() + (k + 63) / 64, 0);
  for (std::uint32_t i = 0; i < k; i++)
    if ((stack[at + i] & 1) == 0)
      leaf_bits[leaf_at.back() + i / 64] |= std::uint64_t(1) << (i % 64);
  results.push_back(result{number, reinterpret_cast<edge>(m->node_one)});
}

// The two halves on x in one pass, the 0 half after the tuple and the 1 half
// after it (whose own halves then go after it in turn), with the variable
// that each entry tests. Where both stand in the memo is asked of the memory
// at once: the 0 half's place arrives while the 1 half is worked out.
void bdd_partition::halves(std::size_t at, std::uint32_t k, long x, std::uint64_t& hash_high,
                           std::uint64_t& hash_low)
{
  const std::size_t low = at + k;
  const std::size_t high = at + 2 * static_cast<std::size_t>(k);
  if (stack.size() < high + k) {
    stack.resize(2 * (high + k));
    stack_index.resize(2 * (high + k));
  }
  hash_low = k;
  hash_high = k;
  for (std::uint32_t i = 0; i < k; i++) {
    const edge w = stack[at + i];
    edge t = w, e = w;
    long ti = stack_index[at + i], ei = ti;
    if (ti == x) {
      const bdd_node* n = node_of(w);
      t = reinterpret_cast<edge>(n->then_node) | (w & 1);
      e = reinterpret_cast<edge>(n->else_node) | ((w & 1) ^ (n->else_link_type == -1 ? 1u : 0u));
      ti = index_of(t);
      ei = index_of(e);
    }
    stack[high + i] = t;
    stack_index[high + i] = ti;
    stack[low + i] = e;
    stack_index[low + i] = ei;
    hash_high = (hash_high ^ t) * bdd_hash_multiplier;
    hash_low = (hash_low ^ e) * bdd_hash_multiplier;
  }
  hash_high = bdd_mix64(hash_high);
  hash_low = bdd_mix64(hash_low);
  __builtin_prefetch(&memo[static_cast<std::size_t>(hash_low) & (memo.size() - 1)]);
  __builtin_prefetch(&memo[static_cast<std::size_t>(hash_high) & (memo.size() - 1)]);
}

// One node per value vector of the two halves (both list them by
// increasing number): x then its condition on the 1 side, else its
// condition on the 0 side (0 where it has none). The pairs are listed
// first, so that the cache place of each node can be asked of the memory a
// few nodes ahead.
void bdd_partition::merge(long x, std::size_t first_high, std::uint32_t count_high,
                          std::size_t first_low, std::uint32_t count_low)
{
  const edge zero = reinterpret_cast<edge>(m->node_one) | 1;
  merged.clear();
  std::size_t i = first_high, iend = first_high + count_high;
  std::size_t j = first_low, jend = first_low + count_low;
  while (i < iend || j < jend) {
    if (j == jend || (i < iend && results[i].leaf < results[j].leaf)) {
      merged.push_back(pair{results[i].leaf, results[i].condition, zero});
      ++i;
    } else if (i == iend || results[j].leaf < results[i].leaf) {
      merged.push_back(pair{results[j].leaf, zero, results[j].condition});
      ++j;
    } else {
      merged.push_back(pair{results[i].leaf, results[i].condition, results[j].condition});
      ++i;
      ++j;
    }
  }
  const std::size_t ahead = 8;
  for (std::size_t p = 0; p < merged.size(); p++) {
    if (p + ahead < merged.size()) {
      const pair& later = merged[p + ahead];
      __builtin_prefetch(&made[made_slot(x, later.t, later.e)]);
    }
    results.push_back(result{merged[p].leaf, make_node(x, merged[p].t, merged[p].e)});
  }
}

// ---------------------------------------------------------------------------
// the memo of tuples

void bdd_partition::remember(std::size_t at, std::uint32_t k, std::uint64_t hash,
                             std::size_t first, std::uint32_t count)
{
  const std::size_t key_at = keys.size();
  keys.insert(keys.end(), stack.begin() + at, stack.begin() + at + k);
  // the walk below may have grown the memo: the place is asked again
  memo_slot* s = find_slot(&stack[at], k, hash);
  *s = memo_slot{hash, key_at, first, k, count};
  if (2 * ++memo_used > memo.size()) grow_memo();
}

std::uint64_t bdd_partition::tuple_hash(const edge* tuple, std::uint32_t k)
{
  std::uint64_t hash = k;
  for (std::uint32_t i = 0; i < k; i++) hash = (hash ^ tuple[i]) * bdd_hash_multiplier;
  return bdd_mix64(hash);
}

long bdd_partition::index_of(edge w) const
{
  const bdd_node* n = node_of(w);
  return n == m->node_one ? terminal_index : n->var_index();
}

bdd_partition::memo_slot* bdd_partition::find_slot(const edge* tuple, std::uint32_t k,
                                                   std::uint64_t hash)
{
  const std::size_t mask = memo.size() - 1;
  for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
    memo_slot& s = memo[i];
    if (s.result_count == 0) return &s;
    if (s.hash == hash && s.k == k && std::equal(tuple, tuple + k, keys.begin() + s.key_at))
      return &s;
  }
}

void bdd_partition::grow_memo()
{
  std::vector<memo_slot> old(memo.size() * 2);
  old.swap(memo);
  const std::size_t mask = memo.size() - 1;
  for (const memo_slot& s : old) {
    if (s.result_count == 0) continue;
    std::size_t i = static_cast<std::size_t>(s.hash) & mask;
    while (memo[i].result_count != 0) i = (i + 1) & mask;
    memo[i] = s;
  }
}

// ---------------------------------------------------------------------------
// the nodes made by the merges

std::size_t bdd_partition::made_slot(long x, edge t, edge e) const
{
  return static_cast<std::size_t>(
             bdd_mix64((t * bdd_hash_multiplier) ^ e ^ static_cast<edge>(x))) &
         (made.size() - 1);
}

bdd_partition::edge bdd_partition::make_node(long x, edge t, edge e)
{
  if (t == e) return t;
  const std::size_t mask = made.size() - 1;
  std::size_t i = made_slot(x, t, e);
  for (; made[i].x >= 0; i = (i + 1) & mask) {
    const made_node& n = made[i];
    if (n.then_edge == t && n.else_edge == e && n.x == x) return n.node;
  }
  int out = 1;
  bdd_node* r = m->Find_or_create_bdd_node(x, (t & 1) ? -1 : 1, (e & 1) ? -1 : 1, node_of(t),
                                           node_of(e), out);
  const edge made_edge = reinterpret_cast<edge>(r) | (out == -1 ? 1u : 0u);
  if (made_used >= kMadeAtMost) {
    std::fill(made.begin(), made.end(), made_node());
    made_used = 0;
    i = made_slot(x, t, e);
  }
  made[i] = made_node{t, e, made_edge, x};
  if (2 * ++made_used > made.size()) {
    std::vector<made_node> old(made.size() * 2);
    old.swap(made);
    const std::size_t bigger = made.size() - 1;
    for (const made_node& n : old) {
      if (n.x < 0) continue;
      std::size_t j = made_slot(n.x, n.then_edge, n.else_edge);
      while (made[j].x >= 0) j = (j + 1) & bigger;
      made[j] = n;
    }
  }
  return made_edge;
}
