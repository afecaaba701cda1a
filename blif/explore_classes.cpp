#include "blif/explore_classes.h"

#include <algorithm>
#include <list>
#include <numeric>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "automaton/b_automaton.h"
#include "expression/Bddexpressionwood.h"

namespace {

inline std::uint64_t mix(std::uint64_t x)
{
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

// Every equation of a wood composed into its readers: the function of each
// variable over the variables without equation.
class network_composer {
 public:
  network_composer(bddpp_manager* m, long n) : m(m), value(n), has_equation(n, 0) {}

  bdd value_of(long index) const
  {
    if (index >= 0 && index < static_cast<long>(value.size()) && has_equation[index])
      return value[index];
    return m->Bdd_var_by_index(index);
  }

  // The function f with every variable that has an equation replaced by its
  // composed function; false when f reads an equation not composed yet.
  bool compose(const bdd& f, bdd& out)
  {
    memo.clear();
    bdd r;
    if (!compose_node(f.node_ptr, r)) return false;
    out = f.link == 1 ? r : m->Bdd_not(r);
    return true;
  }

  bddpp_manager* m;
  std::vector<bdd> value;
  std::vector<char> has_equation;
  std::vector<char> composed;

 private:
  bool compose_node(bdd_node* n, bdd& out)
  {
    if (n == m->node_one) {
      out = m->Bdd_one();
      return true;
    }
    auto hit = memo.find(n);
    if (hit != memo.end()) {
      out = hit->second;
      return true;
    }
    const long k = n->var_index();
    bdd g;
    if (k < static_cast<long>(has_equation.size()) && has_equation[k]) {
      if (!composed[k]) return false;
      g = value[k];
    } else {
      g = m->Bdd_var_by_index(k);
    }
    bdd t, e;
    if (!compose_node(n->then_node, t) || !compose_node(n->else_node, e)) return false;
    if (n->else_link_type == -1) e = m->Bdd_not(e);
    out = m->Bdd_or(m->Bdd_and(g, t), m->Bdd_and(m->Bdd_not(g), e));
    memo.emplace(n, out);
    return true;
  }

  std::unordered_map<const bdd_node*, bdd> memo;
};

}  // namespace

explore_classes::explore_classes(b_automaton& automaton)
    : m(automaton.manager_associe()), S(automaton.nb_state_vars()), is_ready(false)
{
  is_ready = compose_network(automaton);
  memo.resize(1024);
  made.resize(std::size_t(1) << 8);
}

std::size_t explore_classes::made_slot(long x, edge t, edge e) const
{
  return static_cast<std::size_t>(mix((t * 0x9e3779b97f4a7c15ULL) ^ e ^ static_cast<edge>(x))) &
         (made.size() - 1);
}

explore_classes::edge explore_classes::make_node(long x, edge t, edge e)
{
  if (t == e) return t;
  const std::size_t mask = made.size() - 1;
  std::size_t i = made_slot(x, t, e);
  for (; made[i].x >= 0; i = (i + 1) & mask) {
    const made_node& n = made[i];
    if (n.then_edge == t && n.else_edge == e && n.x == x) return n.node;
  }
  int out = 1;
  bdd_node* r = m->Find_or_create_bdd_node(x, (t & 1) ? -1 : 1, (e & 1) ? -1 : 1,
                                           reinterpret_cast<bdd_node*>(t & ~edge(1)),
                                           reinterpret_cast<bdd_node*>(e & ~edge(1)), out);
  const edge made_edge = reinterpret_cast<edge>(r) | (out == -1 ? 1u : 0u);
  // Every node made is kept, up to a bound: the same few thousand are made
  // again and again.
  if (made_used >= (std::size_t(1) << 21)) {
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

bool explore_classes::compose_network(b_automaton& automaton)
{
  Bddexpressionwood* wood = automaton.wood_associee();
  const long slots = std::min<long>(wood->Nb_bdd_vars(), m->var_number);
  Bddexpression** table = wood->Exp_table();
  network_composer c(m, m->var_number);
  c.composed.assign(m->var_number, 0);
  long equations = 0;
  for (long i = 0; i < slots; i++) {
    if (table[i] == nullptr) continue;
    if (table[i]->abstraction) return false;
    c.has_equation[i] = 1;
    ++equations;
  }
  // Equations in a combinational cycle have no place in the order, or read
  // one that comes later.
  long done = 0;
  for (long k : wood->earliest_order()) {
    if (k < 0 || k >= slots || table[k] == nullptr || c.composed[k]) continue;
    if (!c.compose(table[k]->bddexp, c.value[k])) return false;
    c.composed[k] = 1;
    ++done;
  }
  if (done != equations) return false;

  // The successor's slot j holds the value of the next-state variable j,
  // found by name as the next-state evaluation finds it.
  for (int j = 0; j < S; j++) {
    long index = m->Index_var_by_name(automaton.next_state_vars[j]);
    if (index < 0 || index >= m->var_number) index = S + j;
    functions.push_back(c.value_of(index));
  }
  std::unordered_set<std::string> names;
  for (int i = 0; i < automaton.nb_outputs(); i++) names.insert(automaton.nom_output(i));
  for (long i = S; i < m->var_number; i++) {
    if (names.count(m->Name_var_by_index(i)) == 0) continue;
    outputs.push_back(i);
    functions.push_back(c.value_of(i));
  }
  return true;
}

explore_classes::edge explore_classes::restrict_to_state(const bdd& f, const int* state_values,
                                                         bool complete, const bdd& cube)
{
  bdd_node* n = f.node_ptr;
  int link = f.link;
  if (complete) {
    // state variables sit at the top of the order: follow the state's path
    while (n != m->node_one) {
      const long k = n->var_index();
      if (k >= S) break;
      if (state_values[k] == 1) {
        n = n->then_node;
      } else {
        link *= n->else_link_type;
        n = n->else_node;
      }
    }
    return reinterpret_cast<edge>(n) | (link == -1 ? 1u : 0u);
  }
  bdd r = m->Bdd_cube_reduce(f, cube);
  // the node stays below the manager's own bookkeeping count until the
  // state's classes are made (no collection runs meanwhile)
  return reinterpret_cast<edge>(r.node_ptr) | (r.link == -1 ? 1u : 0u);
}

explore_classes::memo_slot* explore_classes::find_slot(const edge* tuple, std::uint32_t k,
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

void explore_classes::grow_memo()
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

void explore_classes::forget()
{
  forget_results();
  std::fill(made.begin(), made.end(), made_node());
  made_used = 0;
}

void explore_classes::forget_results()
{
  // The stores keep their capacity: they grow back to the same size at once,
  // and each regrowth would copy them and fault their pages in again.
  keys.clear();
  results.clear();
  leaf_at.clear();
  leaf_bits.clear();
  std::fill(memo.begin(), memo.end(), memo_slot());
  memo_used = 0;
}

std::uint64_t explore_classes::tuple_hash(const edge* tuple, std::uint32_t k)
{
  std::uint64_t hash = k;
  for (std::uint32_t i = 0; i < k; i++) hash = (hash ^ tuple[i]) * 0x9e3779b97f4a7c15ULL;
  return mix(hash);
}

long explore_classes::index_of(edge w) const
{
  const bdd_node* n = reinterpret_cast<const bdd_node*>(w & ~edge(1));
  return n == m->node_one ? terminal_index : n->var_index();
}

void explore_classes::classify(std::size_t at, std::uint32_t k, std::uint64_t hash,
                               std::size_t& first, std::uint32_t& count)
{
  // the first variable that an entry tests (a terminal tests none)
  long x = terminal_index;
  for (std::uint32_t i = 0; i < k; i++) x = std::min(x, stack_index[at + i]);
  if (memo_slot* s = find_slot(&stack[at], k, hash); s->result_count != 0) {
    first = s->result_at;
    count = s->result_count;
    return;
  }

  const edge one = reinterpret_cast<edge>(m->node_one);
  if (x == terminal_index) {
    keys.insert(keys.end(), stack.begin() + at, stack.begin() + at + k);
    const std::uint32_t number = static_cast<std::uint32_t>(leaf_at.size());
    // the tuple's values, one bit each: what the classes of a state read
    leaf_at.push_back(leaf_bits.size());
    leaf_bits.resize(leaf_bits.size() + (k + 63) / 64, 0);
    for (std::uint32_t i = 0; i < k; i++)
      if ((stack[at + i] & 1) == 0)
        leaf_bits[leaf_at.back() + i / 64] |= std::uint64_t(1) << (i % 64);
    first = results.size();
    count = 1;
    results.push_back(result{number, one});
  } else {
    // The two halves on x in one pass, the 0 half after the tuple and the 1
    // half after it (whose own halves then go after it in turn), with the
    // variable that each entry tests. Where both stand in the memo is asked
    // of the memory at once: the 0 half's place arrives while the 1 half is
    // worked out.
    const std::size_t low = at + k;
    const std::size_t high = at + 2 * static_cast<std::size_t>(k);
    if (stack.size() < high + k) {
      stack.resize(2 * (high + k));
      stack_index.resize(2 * (high + k));
    }
    std::uint64_t hash_low = k;
    std::uint64_t hash_high = k;
    for (std::uint32_t i = 0; i < k; i++) {
      const edge w = stack[at + i];
      edge t = w, e = w;
      long ti = stack_index[at + i], ei = ti;
      if (ti == x) {
        const bdd_node* n = reinterpret_cast<const bdd_node*>(w & ~edge(1));
        t = reinterpret_cast<edge>(n->then_node) | (w & 1);
        e = reinterpret_cast<edge>(n->else_node) | ((w & 1) ^ (n->else_link_type == -1 ? 1u : 0u));
        ti = index_of(t);
        ei = index_of(e);
      }
      stack[high + i] = t;
      stack_index[high + i] = ti;
      stack[low + i] = e;
      stack_index[low + i] = ei;
      hash_high = (hash_high ^ t) * 0x9e3779b97f4a7c15ULL;
      hash_low = (hash_low ^ e) * 0x9e3779b97f4a7c15ULL;
    }
    hash_high = mix(hash_high);
    hash_low = mix(hash_low);
    __builtin_prefetch(&memo[static_cast<std::size_t>(hash_low) & (memo.size() - 1)]);
    __builtin_prefetch(&memo[static_cast<std::size_t>(hash_high) & (memo.size() - 1)]);
    std::size_t part_first[2];
    std::uint32_t part_count[2];
    classify(high, k, hash_high, part_first[1], part_count[1]);
    classify(low, k, hash_low, part_first[0], part_count[0]);

    // One node per value vector: x then its condition below on the 1 side,
    // else its condition on the 0 side (0 where it has none). The pairs are
    // listed first, so that the cache place of each node can be asked of
    // the memory a few nodes ahead.
    const edge zero = one | 1;
    merged.clear();
    std::size_t i = part_first[1], iend = part_first[1] + part_count[1];
    std::size_t j = part_first[0], jend = part_first[0] + part_count[0];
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
    // merged straight after the halves' lists
    first = results.size();
    const std::size_t ahead = 8;
    for (std::size_t p = 0; p < merged.size(); p++) {
      if (p + ahead < merged.size()) {
        const pair& later = merged[p + ahead];
        __builtin_prefetch(&made[made_slot(x, later.t, later.e)]);
      }
      results.push_back(result{merged[p].leaf, make_node(x, merged[p].t, merged[p].e)});
    }
    count = static_cast<std::uint32_t>(results.size() - first);
    const std::size_t key_at = keys.size();
    keys.insert(keys.end(), stack.begin() + at, stack.begin() + at + k);
    memo_slot* s = find_slot(&stack[at], k, hash);
    *s = memo_slot{hash, key_at, first, k, count};
    if (2 * ++memo_used > memo.size()) grow_memo();
    return;
  }
  memo_slot* s = find_slot(&stack[at], k, hash);
  *s = memo_slot{hash, keys.size() - k, first, k, count};
  if (2 * ++memo_used > memo.size()) grow_memo();
}

void explore_classes::of_state(const int* state_values, state_classes& out)
{
  const std::size_t width = functions.size();
  out.conditions.clear();
  out.keys.clear();
  out.width = width;

  bool complete = true;
  for (int j = 0; j < S; j++)
    if (state_values[j] != 0 && state_values[j] != 1) complete = false;
  bdd cube = m->Bdd_one();
  if (!complete)
    for (int j = S - 1; j >= 0; j--) {
      if (state_values[j] == 1) cube = m->Bdd_and(m->Bdd_var_by_index(j), cube);
      if (state_values[j] == 0) cube = m->Bdd_and(m->Bdd_not(m->Bdd_var_by_index(j)), cube);
    }
  std::vector<bdd> held;  // restrictions by a partial cube, alive until the end
  restricted.resize(width);
  const edge one = reinterpret_cast<edge>(m->node_one);
  for (std::size_t i = 0; i < width; i++) {
    restricted[i] = restrict_to_state(functions[i], state_values, complete, cube);
    if (!complete)
      held.push_back(bdd(m, (restricted[i] & 1) ? -1 : 1,
                         reinterpret_cast<bdd_node*>(restricted[i] & ~edge(1))));
  }

  // The distinct nodes among the functions: the classes depend only on them.
  distinct.clear();
  for (edge w : restricted)
    if (w - (w & 1) != one) distinct.push_back(w & ~edge(1));
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  const std::uint32_t k = static_cast<std::uint32_t>(distinct.size());
  position.assign(width, 0);
  for (std::size_t i = 0; i < width; i++) {
    const edge node = restricted[i] & ~edge(1);
    if (node != one)
      position[i] = static_cast<std::uint32_t>(
          std::lower_bound(distinct.begin(), distinct.end(), node) - distinct.begin());
  }

  // Each class's value vector as a key of bits, place 0 first (the most
  // significant bit of the first word): the fixed order of the classes is
  // the decreasing order of their keys. A place holds a constant, or the
  // value of one of the distinct nodes, complemented or not: the key is the
  // places at 1 whatever the class, flipped at the places of each node
  // whose value is 1 in the class.
  const std::size_t words = (width + 63) / 64;
  std::size_t first = 0;
  std::uint32_t count = 1;
  if (k != 0) {
    if (stack.size() < 3 * static_cast<std::size_t>(k)) {
      stack.resize(3 * k);
      stack_index.resize(3 * k);
    }
    for (std::uint32_t i = 0; i < k; i++) {
      stack[i] = distinct[i];
      stack_index[i] = index_of(distinct[i]);
    }
    classify(0, k, tuple_hash(stack.data(), k), first, count);
  }
  base_key.assign(std::max<std::size_t>(words, 1), 0);
  node_places.assign(static_cast<std::size_t>(k) * words, 0);
  for (std::size_t i = 0; i < width; i++) {
    const edge w = restricted[i];
    const std::uint64_t bit = std::uint64_t(1) << (63 - i % 64);
    if (w - (w & 1) == one) {
      if ((w & 1) == 0) base_key[i / 64] |= bit;
    } else {
      if (w & 1) base_key[i / 64] |= bit;
      node_places[position[i] * words + i / 64] |= bit;
    }
  }
  class_keys.assign(count * std::max<std::size_t>(words, 1), 0);
  for (std::uint32_t c = 0; c < count; c++) {
    std::uint64_t* key = &class_keys[c * words];
    std::copy(base_key.begin(), base_key.begin() + static_cast<std::ptrdiff_t>(words), key);
    if (k == 0) continue;
    const std::uint64_t* bits = &leaf_bits[leaf_at[results[first + c].leaf]];
    if (words == 1 && k <= 64) {
      // the common case, one word each
      std::uint64_t one_word = key[0];
      for (std::uint64_t rest = bits[0]; rest != 0; rest &= rest - 1)
        one_word ^= node_places[static_cast<std::size_t>(__builtin_ctzll(rest))];
      key[0] = one_word;
      continue;
    }
    for (std::uint32_t b = 0; b < (k + 63) / 64; b++)
      for (std::uint64_t rest = bits[b]; rest != 0; rest &= rest - 1) {
        const std::size_t d = 64 * b + static_cast<std::size_t>(__builtin_ctzll(rest));
        for (std::size_t w = 0; w < words; w++) key[w] ^= node_places[d * words + w];
      }
  }
  sorted.resize(count);
  std::iota(sorted.begin(), sorted.end(), std::uint32_t(0));
  if (words == 1) {
    std::sort(sorted.begin(), sorted.end(),
              [&](std::uint32_t a, std::uint32_t b) { return class_keys[a] > class_keys[b]; });
  } else if (words > 1) {
    std::sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
      const std::uint64_t* ka = &class_keys[a * words];
      const std::uint64_t* kb = &class_keys[b * words];
      for (std::size_t w = 0; w < words; w++)
        if (ka[w] != kb[w]) return ka[w] > kb[w];
      return false;
    });
  }

  out.conditions.reserve(count);
  out.words = words;
  out.keys.resize(static_cast<std::size_t>(count) * words);
  std::uint64_t* keys_out = out.keys.data();
  for (std::uint32_t c : sorted) {
    const edge w = k != 0 ? results[first + c].condition : one;
    out.conditions.push_back(bdd(m, (w & 1) ? -1 : 1, reinterpret_cast<bdd_node*>(w & ~edge(1))));
    const std::uint64_t* key = &class_keys[c * words];
    keys_out = std::copy(key, key + words, keys_out);
  }
}
