// The decision tree of a state through one diagram of all its conditions.
//
// The tree that decision_tree_construction defines tests, below each path,
// the first variable of the order on which some condition restricted by the
// path still depends. When the conditions are disjoint, that is the first
// variable on which the state's "which transition holds" function depends
// under the path; in a reduced diagram of that function ordered by the
// tree's order, it is the variable of the node the path reaches. The tree is
// therefore that diagram unfolded, and is made in one of two ways instead
// of a restriction of every live condition at every node of the tree:
// - with few variables for the conditions, from a table of the function
//   over all the points of the order's variables, where a block of points
//   depends on a variable when its two halves differ;
// - else from the diagram, gathered in the manager's order, where each
//   condition is read as it stands, then carried into the tree's order.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bdd/bdd_hash.h"
#include "blif/FSM.h"

namespace {

// A diagram local to one state, over `levels` ordered levels. Node 0 is "no
// transition" (and the Boolean 0), node 1 the Boolean 1; a terminal for
// transition i has the level `levels` and the value i. Inner nodes have a
// level below `levels`.
class order_diagram {
 public:
  explicit order_diagram(std::int32_t levels) : levels(levels)
  {
    nodes.push_back(node{levels, -1, -1});
    nodes.push_back(node{levels, -2, -2});
    table.assign(16, -1);
  }

  static const std::int32_t none = 0;
  static const std::int32_t one = 1;

  std::int32_t level(std::int32_t x) const { return nodes[static_cast<std::size_t>(x)].level; }
  std::int32_t high(std::int32_t x) const { return nodes[static_cast<std::size_t>(x)].high; }
  std::int32_t low(std::int32_t x) const { return nodes[static_cast<std::size_t>(x)].low; }
  bool terminal(std::int32_t x) const { return level(x) == levels; }

  // x with the variable of level l set to b (l at or above x's level)
  std::int32_t cofactor(std::int32_t x, std::int32_t l, bool b) const
  {
    const node& n = nodes[static_cast<std::size_t>(x)];
    if (n.level != l) return x;
    return b ? n.high : n.low;
  }

  std::int32_t transition(std::int32_t i) { return find_or_add(levels, i, i); }

  std::int32_t make(std::int32_t l, std::int32_t h, std::int32_t lo)
  {
    if (h == lo) return h;
    return find_or_add(l, h, lo);
  }

  // (level l ? h : lo) for diagrams h and lo of any levels
  std::int32_t choose(std::int32_t l, std::int32_t h, std::int32_t lo)
  {
    if (h == lo) return h;
    const std::int32_t top = std::min(level(h), level(lo));
    if (l < top) return make(l, h, lo);
    if (l == top) return make(l, cofactor(h, l, true), cofactor(lo, l, false));
    const std::uint64_t key = pair(h, lo);
    if (const std::int32_t* hit = choose_memo.find(key, static_cast<std::uint32_t>(l))) return *hit;
    const std::int32_t r = make(top, choose(l, cofactor(h, top, true), cofactor(lo, top, true)),
                                choose(l, cofactor(h, top, false), cofactor(lo, top, false)));
    choose_memo.put(key, static_cast<std::uint32_t>(l), r);
    return r;
  }

  // A small open-addressed map from keys of two words, never shrunk.
  // Emptied in constant time: a slot counts only in the generation that
  // wrote it.
  class memo_map {
   public:
    memo_map() : slots(16) {}
    const std::int32_t* find(std::uint64_t a, std::uint32_t b) const
    {
      const std::size_t mask = slots.size() - 1;
      for (std::size_t i = hash(a, b) & mask;; i = (i + 1) & mask) {
        const slot& s = slots[i];
        if (s.generation != generation) return nullptr;
        if (s.b == b && s.a == a) return &s.value;
      }
    }
    void put(std::uint64_t a, std::uint32_t b, std::int32_t value)
    {
      if (2 * (used + 1) > slots.size()) grow();
      place(a, b, value);
    }
    void clear()
    {
      used = 0;
      if (++generation == 0) {
        std::fill(slots.begin(), slots.end(), slot());
        generation = 1;
      }
    }

   private:
    struct slot {
      std::uint64_t a = 0;
      std::uint32_t b = 0;
      std::int32_t value = 0;
      std::uint32_t generation = 0;
    };
    static std::size_t hash(std::uint64_t a, std::uint32_t b)
    {
      std::uint64_t k = a ^ (static_cast<std::uint64_t>(b) * bdd_hash_multiplier);
      k ^= k >> 33;
      k *= 0xff51afd7ed558ccdULL;
      k ^= k >> 33;
      return static_cast<std::size_t>(k);
    }
    void place(std::uint64_t a, std::uint32_t b, std::int32_t value)
    {
      const std::size_t mask = slots.size() - 1;
      std::size_t i = hash(a, b) & mask;
      while (slots[i].generation == generation && !(slots[i].a == a && slots[i].b == b))
        i = (i + 1) & mask;
      if (slots[i].generation != generation) ++used;
      slots[i] = slot{a, b, value, generation};
    }
    void grow()
    {
      std::vector<slot> old(slots.size() * 2);
      old.swap(slots);
      const std::uint32_t live = generation;
      generation = 1;
      used = 0;
      for (const slot& s : old)
        if (s.generation == live) place(s.a, s.b, s.value);
    }
    std::vector<slot> slots;
    std::size_t used = 0;
    std::uint32_t generation = 1;
  };

  static std::uint64_t pair(std::int32_t a, std::int32_t b)
  {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
           static_cast<std::uint32_t>(b);
  }

  std::size_t size() const { return nodes.size(); }

 private:
  struct node {
    std::int32_t level;
    std::int32_t high;
    std::int32_t low;
  };

  static std::size_t node_hash(std::int32_t l, std::int32_t h, std::int32_t lo)
  {
    std::uint64_t k = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(h)) << 32) |
                      static_cast<std::uint32_t>(lo);
    k ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(l)) * bdd_hash_multiplier;
    k ^= k >> 31;
    k *= 0xbf58476d1ce4e5b9ULL;
    k ^= k >> 29;
    return static_cast<std::size_t>(k);
  }

  std::int32_t find_or_add(std::int32_t l, std::int32_t h, std::int32_t lo)
  {
    std::size_t mask = table.size() - 1;
    std::size_t i = node_hash(l, h, lo) & mask;
    for (; table[i] >= 0; i = (i + 1) & mask) {
      const node& n = nodes[static_cast<std::size_t>(table[i])];
      if (n.level == l && n.high == h && n.low == lo) return table[i];
    }
    const std::int32_t x = static_cast<std::int32_t>(nodes.size());
    nodes.push_back(node{l, h, lo});
    table[i] = x;
    if (2 * nodes.size() > table.size()) {
      table.assign(table.size() * 2, -1);
      mask = table.size() - 1;
      for (std::size_t k = 2; k < nodes.size(); k++) {
        const node& n = nodes[k];
        std::size_t j = node_hash(n.level, n.high, n.low) & mask;
        while (table[j] >= 0) j = (j + 1) & mask;
        table[j] = static_cast<std::int32_t>(k);
      }
    }
    return x;
  }

  std::int32_t levels;
  std::vector<node> nodes;
  std::vector<std::int32_t> table;  // node numbers, -1 for a free slot

 public:
  memo_map choose_memo;
};

// One state's conditions gathered into one diagram in the manager's order
// (where each condition is read as it is), then carried into the tree's
// order at once.
class diagram_builder {
 public:
  diagram_builder(bddpp_manager* manager, const std::vector<long>& order)
      : manager(manager),
        in_manager_order(static_cast<std::int32_t>(std::max<long>(manager->var_number, 0))),
        in_tree_order(static_cast<std::int32_t>(order.size())),
        level_of(static_cast<std::size_t>(std::max<long>(manager->var_number, 0)), -1)
  {
    for (std::size_t p = 0; p < order.size(); p++)
      level_of[static_cast<std::size_t>(order[p])] = static_cast<std::int32_t>(p);
  }

  // Transition i wherever condition c holds; false where an earlier one
  // already holds (overlapping conditions) or when c depends on a variable
  // outside the order.
  bool add(const bdd& c, std::int32_t i)
  {
    overlay_memo.clear();
    return overlay(f, c.node(), c.link_type() == -1, i, f);
  }

  // The diagram of the conditions so far in the tree's order.
  std::int32_t carry() { return carry_node(f); }

  order_diagram& tree_diagram() { return in_tree_order; }
  std::size_t size() const { return in_manager_order.size(); }

 private:
  bool overlay(std::int32_t g, bdd_node* n, bool complemented, std::int32_t i, std::int32_t& out)
  {
    if (n == manager->node_one) {
      if (complemented) {
        out = g;
        return true;
      }
      if (g != order_diagram::none) return false;
      out = in_manager_order.transition(i);
      return true;
    }
    const std::uint64_t key = reinterpret_cast<std::uintptr_t>(n) | (complemented ? 1u : 0u);
    if (const std::int32_t* hit = overlay_memo.find(key, static_cast<std::uint32_t>(g))) {
      out = *hit;
      return true;
    }
    const long v = n->var_index();
    if (v < 0 || v >= static_cast<long>(level_of.size()) ||
        level_of[static_cast<std::size_t>(v)] < 0)
      return false;
    const std::int32_t top = std::min(in_manager_order.level(g), static_cast<std::int32_t>(v));
    bdd_node* high = n;
    bdd_node* low = n;
    bool low_complemented = complemented;
    if (top == v) {
      high = n->then_node;
      low = n->else_node;
      low_complemented = complemented != (n->else_link_type == -1);
    }
    std::int32_t h, lo;
    if (!overlay(in_manager_order.cofactor(g, top, true), high, complemented, i, h) ||
        !overlay(in_manager_order.cofactor(g, top, false), low, low_complemented, i, lo))
      return false;
    out = in_manager_order.make(top, h, lo);
    overlay_memo.put(key, static_cast<std::uint32_t>(g), out);
    return true;
  }

  std::int32_t carry_node(std::int32_t g)
  {
    if (g == order_diagram::none) return order_diagram::none;
    if (in_manager_order.terminal(g)) return in_tree_order.transition(in_manager_order.high(g));
    if (const std::int32_t* hit = carry_memo.find(static_cast<std::uint64_t>(g), 0)) return *hit;
    const std::int32_t h = carry_node(in_manager_order.high(g));
    const std::int32_t lo = carry_node(in_manager_order.low(g));
    const std::int32_t r =
        in_tree_order.choose(level_of[static_cast<std::size_t>(in_manager_order.level(g))], h, lo);
    carry_memo.put(static_cast<std::uint64_t>(g), 0, r);
    return r;
  }

  bddpp_manager* manager;
  order_diagram in_manager_order;      // levels: the variable indices
  order_diagram in_tree_order;         // levels: the places in the order
  std::vector<std::int32_t> level_of;  // by variable index, -1 outside the order
  std::int32_t f = order_diagram::none;
  order_diagram::memo_map overlay_memo;
  order_diagram::memo_map carry_memo;
};

using tree_node = BTree_node<FSM_dec_node>;

// The conditions as a table of the points of the order's variables, which
// transition holds at each (the first variable of the order is the highest
// bit of a point). Its cost is that of the table, whatever the conditions
// look like: the way for states whose conditions fill a good part of their
// input space.
class table_builder {
 public:
  table_builder(bddpp_manager* manager, const std::vector<long>& order)
      : manager(manager),
        order(order),
        levels(static_cast<std::int32_t>(order.size())),
        bit_of(static_cast<std::size_t>(std::max<long>(manager->var_number, 0)), -1),
        cells(std::size_t(1) << order.size(), none)
  {
    for (std::size_t p = 0; p < order.size(); p++)
      bit_of[static_cast<std::size_t>(order[p])] = levels - 1 - static_cast<std::int32_t>(p);
  }

  // Transition i at every point of c; false when a point already has one
  // (overlapping conditions) or c depends on a variable outside the order.
  bool add(const bdd& c, std::int32_t i)
  {
    transition = i;
    return fill(c.node(), c.link_type() == -1, 0, 0);
  }

  // Transition i at every point of the cube that fixes the order's
  // variables `fixed` (bits of points) to `value`; false when a point
  // already has a transition.
  bool add_cube(std::size_t fixed, std::size_t value, std::int32_t i)
  {
    transition = i;
    return fill_points(fixed, value);
  }

  // The tree below the points block[0 .. size), which agree on the
  // variables before `level`: it tests the first variable from `level` on
  // that the block depends on, that is whose two halves differ (its 0 half
  // first), and a leaf when the block is one transition or none.
  tree_node* tree(const std::int32_t* block, std::size_t size, std::int32_t level,
                  const int* targets, const bdd* action_cubes) const
  {
    std::size_t half = size / 2;
    while (size > 1 &&
           std::memcmp(block, block + half, half * sizeof(std::int32_t)) == 0) {
      // the same either way: the variable is not tested here
      size = half;
      half = size / 2;
      level++;
    }
    if (size == 1) {
      const std::int32_t i = block[0];
      if (i == none) return new tree_node(FSM_dec_node(manager, -1, 0, bdd()));
      return new tree_node(FSM_dec_node(manager, -1, targets[i], action_cubes[i]));
    }
    tree_node* node = new tree_node(
        FSM_dec_node(manager, static_cast<int>(order[static_cast<std::size_t>(level)]), 0));
    node->link_right(*tree(block + half, half, level + 1, targets, action_cubes));
    node->link_left(*tree(block, half, level + 1, targets, action_cubes));
    return node;
  }

  BTree<FSM_dec_node>* tree(const int* targets, const bdd* action_cubes) const
  {
    return new BTree<FSM_dec_node>(tree(cells.data(), cells.size(), 0, targets, action_cubes));
  }

 private:
  static constexpr std::int32_t none = -1;

  // every point that agrees with the cube
  bool fill_points(std::size_t fixed, std::size_t value)
  {
    const std::size_t free = ~fixed & (cells.size() - 1);
    std::size_t sub = free;
    for (;;) {
      std::int32_t& cell = cells[value | sub];
      if (cell != none) return false;
      cell = transition;
      if (sub == 0) break;
      sub = (sub - 1) & free;
    }
    return true;
  }

  bool fill(bdd_node* n, bool complemented, std::size_t fixed, std::size_t value)
  {
    if (n == manager->node_one) return complemented || fill_points(fixed, value);
    const long v = n->var_index();
    if (v < 0 || v >= static_cast<long>(bit_of.size()) || bit_of[static_cast<std::size_t>(v)] < 0)
      return false;
    const std::size_t bit = std::size_t(1) << bit_of[static_cast<std::size_t>(v)];
    return fill(n->then_node, complemented, fixed | bit, value | bit) &&
           fill(n->else_node, complemented != (n->else_link_type == -1), fixed | bit, value);
  }

  bddpp_manager* manager;
  const std::vector<long>& order;
  std::int32_t levels;
  std::vector<std::int32_t> bit_of;  // by variable index, -1 outside the order
  std::vector<std::int32_t> cells;   // by point: a transition, or none
  std::int32_t transition = none;
};

tree_node* unfold(order_diagram& d, std::int32_t f, const std::vector<long>& order,
                  bddpp_manager* manager, const int* targets, const bdd* action_cubes)
{
  if (f == order_diagram::none) return new tree_node(FSM_dec_node(manager, -1, 0, bdd()));
  if (d.terminal(f)) {
    const std::int32_t i = d.high(f);
    return new tree_node(FSM_dec_node(manager, -1, targets[i], action_cubes[i]));
  }
  tree_node* node = new tree_node(
      FSM_dec_node(manager, static_cast<int>(order[static_cast<std::size_t>(d.level(f))]), 0));
  node->link_right(*unfold(d, d.high(f), order, manager, targets, action_cubes));
  node->link_left(*unfold(d, d.low(f), order, manager, targets, action_cubes));
  return node;
}

}  // namespace

BTree<FSM_dec_node>* decision_tree_by_diagram(const std::list<long>& order_list,
                                              bddpp_manager* manager, int count, bdd* conditions,
                                              int* targets, bdd* action_cubes)
{
  // The order without repeats: a variable met again is never tested again.
  std::vector<long> order;
  std::vector<char> seen(static_cast<std::size_t>(std::max<long>(manager->var_number, 0)), 0);
  for (long v : order_list) {
    if (v < 0 || v >= manager->var_number || seen[static_cast<std::size_t>(v)]) continue;
    seen[static_cast<std::size_t>(v)] = 1;
    order.push_back(v);
  }

  if (decision_tree_table_applies(order.size(), count)) {
    table_builder table(manager, order);
    for (int i = 0; i < count; ++i) {
      // an unset condition never holds
      if (conditions[i].node() == nullptr) continue;
      if (!table.add(conditions[i], i)) return nullptr;
    }
    return table.tree(targets, action_cubes);
  }

  diagram_builder builder(manager, order);
  for (int i = 0; i < count; ++i) {
    if (conditions[i].node() == nullptr) continue;
    if (!builder.add(conditions[i], i)) return nullptr;
    if (builder.size() >= (std::size_t(1) << 30)) return nullptr;
  }
  const std::int32_t f = builder.carry();
  return new BTree<FSM_dec_node>(
      unfold(builder.tree_diagram(), f, order, manager, targets, action_cubes));
}

bool decision_tree_table_applies(std::size_t variables, int count)
{
  // The table costs its points, the other way about the conditions' sizes
  // times the depth: the table where the conditions are many for their
  // variables.
  if (variables >= 24) return false;
  return (std::size_t(1) << variables) <= 64 * static_cast<std::size_t>(std::max(count, 0)) + 1024;
}

BTree<FSM_dec_node>* decision_tree_by_cubes(const std::vector<long>& order, bddpp_manager* manager,
                                            int count, const FSM_condition_cubes& store,
                                            const FSM_condition_cubes::cubes* conditions,
                                            int* targets, bdd* action_cubes)
{
  table_builder table(manager, order);
  // the bit of a point for each numbered variable
  std::vector<std::size_t> bit_of(static_cast<std::size_t>(store.numbers()), 0);
  std::vector<char> in_order(static_cast<std::size_t>(store.numbers()), 0);
  for (int number = 0; number < store.numbers(); number++) {
    const auto place = std::find(order.begin(), order.end(), store.index_of(number));
    if (place == order.end()) continue;
    bit_of[static_cast<std::size_t>(number)] = std::size_t(1)
                                              << (order.size() - 1 - static_cast<std::size_t>(place - order.begin()));
    in_order[static_cast<std::size_t>(number)] = 1;
  }
  for (int i = 0; i < count; ++i) {
    const FSM_condition_cubes::cubes& c = conditions[i];
    for (std::size_t k = c.first; k < c.first + c.count; k++) {
      std::size_t fixed = 0, value = 0;
      for (std::uint64_t rest = store.mask(k); rest != 0; rest &= rest - 1) {
        const int number = __builtin_ctzll(rest);
        if (!in_order[static_cast<std::size_t>(number)]) return nullptr;
        fixed |= bit_of[static_cast<std::size_t>(number)];
        if ((store.value(k) >> number) & 1) value |= bit_of[static_cast<std::size_t>(number)];
      }
      if (!table.add_cube(fixed, value, i)) return nullptr;
    }
  }
  return table.tree(targets, action_cubes);
}
