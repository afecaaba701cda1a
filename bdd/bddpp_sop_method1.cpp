// Method 1 of the sum-of-products covers: the method-0 cubes widened while
// they imply f, then those that the others cover dropped.
#include "bdd/bddpp_sop_method1.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bdd/bdd_hash.h"
#include "bdd/bddpp_computed.h"
#include "bdd/bddpp_unique_table.h"

namespace {

// --- Method 1 ---
//
// Covering the complement of a cube of n literals yields n method-0 cubes of
// up to n literals: built as BDDs, those cubes, the chain of what is left to
// cover and running unions for the redundancy test are each some n * n / 4
// nodes, all kept by the manager, and widening each literal by a walk from
// f's root costs n * n * n. So method 1 builds none of them: the method-0
// cubes come as literal lists from a walk of what is left (whose changed
// top is held aside instead of made of nodes), each is widened by a
// sweep of f that goes on from where the cube before it left off, and a
// cube is kept at once when a point of it lies in no other cube, else
// tested by a walk of the few others that can matter, or of a few unions
// of them all, under its literals; the cubes of the cover and those unions
// are the only nodes made. The walks that ask whether a function is 1
// under a cube cross a long run of the cube's free variables at once, to
// the few nodes the run leads to: the next cube, which changes a literal
// below the run, asks those again, not the run.

// A function of the manager without a handle (nodes live until Bdd_gc).
struct node_fn {
  const bdd_node* node;
  int link;
};

bool same_fn(const node_fn& a, const node_fn& b)
{
  return a.node == b.node && a.link == b.link;
}

struct literal {
  long var;  // index in the order
  int value;
};

// Open addressing keyed by a node and a link, emptied in constant time by a
// new stamp: the walks below fill it for one cube after another.
template <class Value>
class stamped_map {
 public:
  stamped_map() : slots(64) {}
  void clear()
  {
    used = 0;
    if (++stamp == 0) {  // the stamps wrapped: every slot really emptied
      for (slot& s : slots) s.stamp = 0;
      stamp = 1;
    }
  }
  Value* find(const bdd_node* n, int link)
  {
    const std::uintptr_t key = key_of(n, link);
    for (std::size_t i = start(key);; i = (i + 1) & (slots.size() - 1)) {
      slot& s = slots[i];
      if (s.stamp != stamp) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  // Enters the key with v, or gives it v when it is there.
  void put(const bdd_node* n, int link, const Value& v)
  {
    if (Value* known = find(n, link))
      *known = v;
    else
      insert(n, link, v);
  }
  // Enters the key with v unless it is there; true when it was new.
  bool insert(const bdd_node* n, int link, const Value& v)
  {
    if (2 * (used + 1) > slots.size()) grow();
    const std::uintptr_t key = key_of(n, link);
    std::size_t i = start(key);
    for (; slots[i].stamp == stamp; i = (i + 1) & (slots.size() - 1))
      if (slots[i].key == key) return false;
    slots[i] = slot{key, stamp, v};
    ++used;
    return true;
  }

 private:
  struct slot {
    std::uintptr_t key = 0;
    std::uint32_t stamp = 0;
    Value value{};
  };
  // nodes are aligned: the low bit carries the link
  static std::uintptr_t key_of(const bdd_node* n, int link)
  {
    return reinterpret_cast<std::uintptr_t>(n) | (link == -1 ? 1u : 0u);
  }
  std::size_t start(std::uintptr_t key) const
  {
    std::uint64_t h = key;
    h ^= h >> 29;
    h *= bdd_hash_multiplier;
    return static_cast<std::size_t>(h >> 32) & (slots.size() - 1);
  }
  void grow()
  {
    std::vector<slot> old(slots.size() * 2);
    old.swap(slots);
    const std::uint32_t live = stamp;
    stamp = 1;
    for (slot& s : slots) s.stamp = 0;
    used = 0;
    for (const slot& s : old) {
      if (s.stamp != live) continue;
      std::size_t i = start(s.key);
      while (slots[i].stamp == stamp) i = (i + 1) & (slots.size() - 1);
      slots[i] = slot{s.key, stamp, s.value};
      ++used;
    }
  }
  std::vector<slot> slots;
  std::size_t used = 0;
  std::uint32_t stamp = 1;
};

// The maximum of values over index ranges, and the first index from a
// place on whose value reaches a bound; grows as values are set further on.
class max_tree {
 public:
  static constexpr long kLow = LONG_MIN;
  static constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);
  explicit max_tree(std::size_t n = 1) { reserve(n); }
  void set(std::size_t i, long v)
  {
    reserve(i + 1);
    i += cap;
    t[i] = v;
    for (i /= 2; i >= 1; i /= 2) t[i] = std::max(t[2 * i], t[2 * i + 1]);
  }
  // over l..r, both included
  long max_over(std::size_t l, std::size_t r) const
  {
    long best = kLow;
    for (l += cap, r += cap + 1; l < r; l /= 2, r /= 2) {
      if (l & 1) best = std::max(best, t[l++]);
      if (r & 1) best = std::max(best, t[--r]);
    }
    return best;
  }
  std::size_t first_at_least(std::size_t from, long x) const
  {
    if (from >= cap) return kNowhere;
    std::size_t i = from + cap;
    if (t[i] < x) {
      for (;;) {
        // up while a right child, then over to the right
        while (i & 1) {
          if (i == 1) return kNowhere;
          i /= 2;
        }
        ++i;
        if (t[i] >= x) break;
      }
      while (i < cap) {
        i *= 2;
        if (t[i] < x) ++i;
      }
    }
    return i - cap;
  }

 private:
  void reserve(std::size_t n)
  {
    if (n <= cap) return;
    std::size_t grown = std::max<std::size_t>(cap, 1);
    while (grown < n) grown *= 2;
    std::vector<long> old(2 * grown, kLow);
    for (std::size_t i = 0; i < cap; i++) old[grown + i] = t[cap + i];
    for (std::size_t i = grown; i-- > 1;) old[i] = std::max(old[2 * i], old[2 * i + 1]);
    t.swap(old);
    cap = grown;
  }
  std::size_t cap = 0;
  std::vector<long> t;
};

// The node of index over the children t and e, when the manager has it
// (then edge regular, as Find_or_create_bdd_node makes it); t and e differ.
bool existing_node(bddpp_manager* m, long index, const node_fn& t, const node_fn& e, node_fn& out)
{
  const int stored_else = t.link * e.link;
  const long id = m->id_of_index[index];
  if (t.node == m->node_one && e.node == m->node_one) {
    out = node_fn{m->var_nodes[id], t.link};
    return true;
  }
  std::size_t at = 0;
  const bdd_node* n = m->node_map->find(bdd_key_of(id, stored_else, t.node, e.node), at);
  if (n == nullptr) return false;
  out = node_fn{n, t.link};
  return true;
}

// The method-0 cubes of f, one after another, without making a node. What
// is left to cover is f less the cubes given so far; its next cube is its
// first path (Bdd_satisfy's: the then side unless that is 0), and taking
// the cube out sends that path to 0. Rebuilt from the bottom, the path
// meets nodes the manager has, up to the first one it has not: that node
// and all above it are new. Those stay here as the spine, one level each,
// its side on the path and its other child; below the spine all is nodes.
// A new node cannot equal one that exists, so a spine level never merges
// its two children until all below it has become nodes again; and the
// next first path runs down the whole spine, so only its bottom changes.
class first_paths {
 public:
  first_paths(bddpp_manager* manager, const bdd& f) : m(manager), bottom{f.node_ptr, f.link} {}
  // The next cube as its literals in path order (increasing index), false
  // once f is covered. The first shared() literals are those of the cube
  // before.
  bool next()
  {
    if (taken) take_out();
    if (spine.empty() && is_zero(bottom)) return false;
    // the spine's literals are in place; the path goes on below it
    path.clear();
    const bdd_node* n = bottom.node;
    int link = bottom.link;
    while (n != m->node_one) {
      const long k = n->var_index();
      const bdd_node* t = n->then_node;
      const node_fn else_fn{n->else_node, link * n->else_link_type};
      if (t != m->node_one || link == 1) {
        path.push_back(step{k, true, else_fn});
        cube_literals.push_back(literal{k, 1});
        if (t == m->node_one) break;
        n = t;
      } else {
        path.push_back(step{k, false, node_fn{t, link}});
        cube_literals.push_back(literal{k, 0});
        n = else_fn.node;
        link = else_fn.link;
      }
    }
    taken = true;
    return true;
  }
  const std::vector<literal>& cube() const { return cube_literals; }
  std::size_t shared() const { return shared_count; }

 private:
  struct level {
    long var;
    bool down_then;  // the side of the path
    node_fn off;     // the other child
  };
  struct step {
    long var;
    bool took_then;
    node_fn off;
  };
  bool is_zero(const node_fn& g) const { return g.node == m->node_one && g.link == -1; }

  // The level of var over then_fn and else_fn as the deepest of the spine:
  // its path side is the then side unless that is 0 (which the cube just
  // taken out made it, or was). Its literal takes the cube's place.
  void set_deepest(long var, const node_fn& then_fn, const node_fn& else_fn, std::size_t at)
  {
    const bool down_then = !is_zero(then_fn);
    spine[at] = level{var, down_then, down_then ? else_fn : then_fn};
    bottom = down_then ? then_fn : else_fn;
    shared_count = at + (cube_literals[at].value == (down_then ? 1 : 0) ? 1 : 0);
    cube_literals[at] = literal{var, down_then ? 1 : 0};
    cube_literals.resize(at + 1);
  }

  // What is left loses the cube just given: its path ends in 0.
  void take_out()
  {
    taken = false;
    node_fn g{m->node_one, -1};
    for (std::size_t k = path.size(); k-- > 0;) {
      const step& s = path[k];
      const node_fn then_fn = s.took_then ? g : s.off;
      const node_fn else_fn = s.took_then ? s.off : g;
      if (same_fn(then_fn, else_fn)) {
        g = then_fn;
        continue;
      }
      if (existing_node(m, s.var, then_fn, else_fn, g)) continue;
      // new from here up: steps 0..k join the spine, k as its deepest level
      for (std::size_t i = 0; i < k; i++)
        spine.push_back(level{path[i].var, path[i].took_then, path[i].off});
      spine.push_back(level{});
      set_deepest(s.var, then_fn, else_fn, spine.size() - 1);
      return;
    }
    // the path below the spine is nodes again: so is each spine level whose
    // children the manager joins under one of its nodes, or that merge
    while (!spine.empty()) {
      const level& lv = spine.back();
      const node_fn then_fn = lv.down_then ? g : lv.off;
      const node_fn else_fn = lv.down_then ? lv.off : g;
      if (same_fn(then_fn, else_fn)) {
        g = then_fn;
      } else if (!existing_node(m, lv.var, then_fn, else_fn, g)) {
        set_deepest(lv.var, then_fn, else_fn, spine.size() - 1);
        return;
      }
      spine.pop_back();
    }
    bottom = g;
    shared_count = 0;
    cube_literals.clear();
  }

  bddpp_manager* m;
  std::vector<level> spine;
  node_fn bottom;  // below the deepest level, on the path side; all of it when no spine
  std::vector<step> path;
  std::vector<literal> cube_literals;  // the spine's, then the path's below it
  std::size_t shared_count = 0;
  bool taken = false;
};

// Whether a function (from its node down) is 1 wherever a literal vector
// holds, with a memo of the answers: the vector may change only above the
// nodes asked about while the memo lives. Below the deepest literal all is
// free, where only the terminal 1 holds. Each answer also tells the
// deepest variable it read (kDeep when it took all below some node as
// free). Iterative: a cube can be as deep as the order. After a false
// answer, zero_path gives a path to a 0 below.
//
// A lasting memo keeps its answers from cube to cube: an answer of a node
// holds for every later vector that agrees with the one it was found under
// from the node's variable to the deepest it read, which the generation of
// each variable's last change tells.
const long kDeep = LONG_MAX;

class var_changes {
 public:
  explicit var_changes(std::size_t var_count) : vars(var_count), last_change(var_count) {}
  // a new vector; then mark each variable whose literal it changed
  void next() { ++now; }
  void mark(long var) { last_change.set(static_cast<std::size_t>(var), static_cast<long>(now)); }
  std::uint32_t generation() const { return now; }
  // whether no variable from `from` to `to` changed after generation g
  bool unchanged(long from, long to, std::uint32_t g) const
  {
    const std::size_t hi = to >= static_cast<long>(vars) ? vars - 1 : static_cast<std::size_t>(to);
    return last_change.max_over(static_cast<std::size_t>(from), hi) <= static_cast<long>(g);
  }

 private:
  std::size_t vars;
  max_tree last_change;
  std::uint32_t now = 0;
};

// free variables before a literal that are crossed at once
const long kLongRun = 16;

// The nodes at or below a level that a function reaches through the
// variables above it, all taken both ways, when they are few: a run of
// variables that a cube leaves free is crossed at once. They depend on the
// node and the level alone, so they are kept for every cube after. A 0
// reached within the run is one of them; a 1 is not (every path to it
// holds).
class run_exits {
 public:
  static constexpr std::size_t kFew = 8;
  explicit run_exits(bddpp_manager* manager) : m(manager) {}
  // The exits of g at `level` (g's variable lies above it), or false when
  // they are too many to keep.
  bool of(const node_fn& g, long level, const node_fn*& first, std::size_t& count)
  {
    const auto inside = [&](const node_fn& c) {
      return c.node != m->node_one && c.node->var_index() < level;
    };
    const auto known = [&](const node_fn& c) {
      const auto at = sets.find(key{c, level});
      return at == sets.end() ? nullptr : &at->second;
    };
    pending.clear();
    pending.push_back(g);
    while (!pending.empty()) {
      const node_fn n = pending.back();
      if (known(n) != nullptr) {
        pending.pop_back();
        continue;
      }
      const node_fn sides[2] = {child(n, 1), child(n, 0)};
      bool waits = false;
      for (const node_fn& c : sides)
        if (inside(c) && known(c) == nullptr) {
          pending.push_back(c);
          waits = true;
        }
      if (waits) continue;
      pending.pop_back();
      const std::size_t begin = pool.size();
      bool many = false;
      const auto add = [&](const node_fn& e) {
        for (std::size_t i = begin; i < pool.size(); i++)
          if (same_fn(pool[i], e)) return;
        pool.push_back(e);
        many = many || pool.size() - begin > kFew;
      };
      for (const node_fn& c : sides) {
        if (c.node == m->node_one && c.link == 1) continue;
        if (!inside(c)) {
          add(c);
          continue;
        }
        const set& e = *known(c);
        many = many || e.count == kMany;
        for (std::size_t i = 0; !many && i < e.count; i++) add(pool[e.begin + i]);
      }
      set made{begin, pool.size() - begin};
      if (many) {
        pool.resize(begin);
        made = set{0, kMany};
      }
      sets.emplace(key{n, level}, made);
    }
    const set& e = *known(g);
    if (e.count == kMany) return false;
    first = pool.data() + e.begin;
    count = e.count;
    return true;
  }

 private:
  static constexpr std::size_t kMany = static_cast<std::size_t>(-1);
  struct key {
    node_fn fn;
    long level;
    bool operator==(const key& o) const { return same_fn(fn, o.fn) && level == o.level; }
  };
  struct key_hash {
    std::size_t operator()(const key& k) const
    {
      std::uint64_t h = reinterpret_cast<std::uintptr_t>(k.fn.node) ^ (k.fn.link == 1 ? 0 : 1);
      h = (h ^ static_cast<std::uint64_t>(k.level) * 0x9e3779b97f4a7c15ull) * bdd_hash_multiplier;
      return static_cast<std::size_t>(h ^ (h >> 32));
    }
  };
  struct set {
    std::size_t begin;
    std::size_t count;  // kMany: too many to keep
  };
  node_fn child(const node_fn& g, int value) const
  {
    return value == 1 ? node_fn{g.node->then_node, g.link}
                      : node_fn{g.node->else_node, g.link * g.node->else_link_type};
  }
  bddpp_manager* m;
  std::unordered_map<key, set, key_hash> sets;
  std::vector<node_fn> pool;
  std::vector<node_fn> pending;
};

class holds_memo {
 public:
  // With runs and the vector's literals in increasing index (a lasting
  // memo only), a long run of free variables is crossed at once to the
  // nodes it leads to: an answer asked again after a change below the run
  // costs those nodes, not the run.
  holds_memo(bddpp_manager* manager, const int* literal_values,
             const var_changes* lasting = nullptr, run_exits* run_table = nullptr,
             const std::vector<literal>* vector_literals = nullptr)
      : m(manager),
        values(literal_values),
        changes(lasting),
        runs(run_table),
        literals(vector_literals)
  {
  }
  // A lasting memo goes on to a new vector whose changes are marked.
  void next_vector(long deepest) { last = deepest; }
  // Forgets the answers; no literal of the vector lies below deepest. A
  // memo asked once need not keep the nodes above a 0.
  void clear(long deepest, bool asked_once = false)
  {
    memo.clear();
    last = deepest;
    keep_failures = !asked_once;
  }
  // the deepest variable that the last answer read
  long read() const { return depth; }
  bool holds(node_fn g)
  {
    stack.clear();
    exit_pool.clear();
    depth = -1;
    g = forced_from(g, depth);
    tail = g;
    if (g.node == m->node_one) return g.link == 1;
    if (g.node->var_index() > last) {
      depth = kDeep;
      return false;
    }
    if (const answer* known = lookup(g)) {
      depth = std::max(depth, known->depth);
      return known->value != 0;
    }
    push(g);
    while (!stack.empty()) {
      frame& top = stack.back();
      if (top.next == top.count) {
        const frame done = top;
        memo.put(done.fn.node, done.fn.link, answer{1, done.depth, generation()});
        stack.pop_back();
        if (stack.empty())
          depth = std::max(depth, done.depth);
        else
          stack.back().depth = std::max(stack.back().depth, done.depth);
        continue;
      }
      const bdd_node* n = top.fn.node;
      long read_here = -1;
      const int k = top.next++;
      const node_fn child =
          forced(top.exits != kNoRun ? exit_pool[top.exits + static_cast<std::size_t>(k)]
                 : k == 0            ? node_fn{n->then_node, top.fn.link}
                                     : node_fn{n->else_node, top.fn.link * n->else_link_type},
                 read_here);
      bool ok;
      if (child.node == m->node_one) {
        ok = child.link == 1;
      } else if (child.node->var_index() > last) {
        ok = false;
        read_here = kDeep;
      } else if (const answer* known = lookup(child)) {
        ok = known->value != 0;
        read_here = std::max(read_here, known->depth);
      } else {
        push(child);
        continue;
      }
      if (!ok) {
        // a 0 below every node on the stack, by the path it took
        depth = std::max({depth, read_here, top.depth});
        for (const frame& f : stack) depth = std::max(depth, f.depth);
        if (keep_failures)
          for (const frame& f : stack)
            memo.put(f.fn.node, f.fn.link, answer{0, depth, generation()});
        tail = child;
        return false;
      }
      top.depth = std::max(top.depth, read_here);
    }
    return true;
  }
  // After a false answer found by a walk (not from the memo, which
  // clear() empties; a memo without runs): the free variables of a path
  // from the function asked about to a 0, the walk's own then any below it.
  void zero_path(std::vector<literal>& path) const
  {
    for (const frame& f : stack)
      path.push_back(literal{f.fn.node->var_index(), f.next == 1 ? 1 : 0});
    // all free below: a side that is not 1 has a 0 below it
    long unused = -1;
    node_fn g = forced(tail, unused);
    while (g.node != m->node_one) {
      const bool to_else = g.node->then_node == m->node_one && g.link == 1;
      path.push_back(literal{g.node->var_index(), to_else ? 0 : 1});
      g = forced(to_else ? node_fn{g.node->else_node, g.link * g.node->else_link_type}
                         : node_fn{g.node->then_node, g.link},
                 unused);
    }
  }

 private:
  struct answer {
    char value;
    long depth;
    std::uint32_t generation;
  };
  std::uint32_t generation() const { return changes != nullptr ? changes->generation() : 0; }
  // the answer known for g, if it still holds
  answer* lookup(const node_fn& g)
  {
    answer* known = memo.find(g.node, g.link);
    if (known == nullptr || changes == nullptr) return known;
    const std::uint32_t now = changes->generation();
    if (known->generation == now) return known;
    if (!changes->unchanged(g.node->var_index(), known->depth, known->generation)) return nullptr;
    known->generation = now;
    return known;
  }
  static constexpr std::size_t kNoRun = static_cast<std::size_t>(-1);
  struct frame {
    node_fn fn;
    int next;    // the child to ask next: 0 then, 1 else; or the next exit
    int count;   // its children: 2, or the exits of the run below it
    long depth;  // the deepest variable read below so far
    std::size_t exits;  // where the exits are in exit_pool, or kNoRun
  };
  // A frame for g: its two children, or, where a long run of free
  // variables lies below it before the next literal, the nodes past the
  // run (the answer then reads down to that literal at least).
  void push(const node_fn& g)
  {
    const long var = g.node->var_index();
    if (runs != nullptr && !literals->empty()) {
      const auto at = std::upper_bound(literals->begin(), literals->end(), var,
                                       [](long x, const literal& l) { return x < l.var; });
      const node_fn* first = nullptr;
      std::size_t count = 0;
      if (at != literals->end() && at->var - var >= kLongRun &&
          runs->of(g, at->var, first, count)) {
        const std::size_t begin = exit_pool.size();
        exit_pool.insert(exit_pool.end(), first, first + count);
        stack.push_back(frame{g, 0, static_cast<int>(count), at->var - 1, begin});
        return;
      }
    }
    stack.push_back(frame{g, 0, 2, var, kNoRun});
  }
  // forced() from the function asked about; a lasting memo keeps where it
  // led, which holds while the variables down to there keep their literals
  node_fn forced_from(const node_fn& g, long& read_to)
  {
    if (changes == nullptr || g.node == m->node_one) return forced(g, read_to);
    const std::uint32_t now = changes->generation();
    if (descent* known = descents.find(g.node, g.link))
      if (known->generation == now ||
          changes->unchanged(g.node->var_index(), known->reach, known->generation)) {
        known->generation = now;
        read_to = std::max(read_to, known->read);
        return known->to;
      }
    long read = -1;
    const node_fn to = forced(g, read);
    // the variable where it stopped was read too: a literal there goes on
    const long reach = to.node == m->node_one ? read : to.node->var_index();
    descents.put(g.node, g.link, descent{to, read, reach, now});
    read_to = std::max(read_to, read);
    return to;
  }
  // down the literals the vector fixes, to a free node or the terminal
  node_fn forced(node_fn g, long& read_to) const
  {
    while (g.node != m->node_one) {
      const long k = g.node->var_index();
      const int v = values[k];
      if (v == 2) break;
      read_to = k;
      if (v == 1) {
        g.node = g.node->then_node;
      } else {
        g.link *= g.node->else_link_type;
        g.node = g.node->else_node;
      }
    }
    return g;
  }
  bddpp_manager* m;
  const int* values;
  const var_changes* changes;
  run_exits* runs;
  const std::vector<literal>* literals;
  std::vector<node_fn> exit_pool;  // the exits of the frames that cross a run
  long last = -1;
  bool keep_failures = true;
  long depth = -1;
  stamped_map<answer> memo;
  struct descent {
    node_fn to;
    long read;   // the deepest literal it went through
    long reach;  // the deepest variable it read
    std::uint32_t generation;
  };
  stamped_map<descent> descents;
  std::vector<frame> stack;
  node_fn tail{nullptr, 1};  // where the last false answer met its 0, or all free below
};

// The widening of a cube within f: each literal, in increasing index, is
// dropped when the cube without it still implies f. Asked one walk from
// f's root per literal, that costs the cube's width times the walk; here
// one sweep of f, level by level, holds the nodes the cube reaches at the
// literal's level (the widened cube above, the free variables between).
// The cube so far implies f, so only freeing the literal can fail: it
// fails when some node at its level has, on the other side, a function
// that is not 1 under the cube's own literals below. Those tests read the
// whole cube, which stays in the vector (freeing a literal changes no
// test below it).
//
// The method-0 cubes come with long common beginnings. The steps of the
// common literals decide alike for the next cube when each function they
// tested answers alike under it; a function is tested once per cube, and
// again for the next only when the variables it read changed. So the sweep
// of a cube starts where the tests of the cube before stop answering alike
// (from a frontier kept for the steps that had a small one), and a row of
// steps that test one function beside a changing short row is not swept
// again at every cube.
class cube_widener {
 public:
  cube_widener(bddpp_manager* manager, const bdd& function, std::vector<int>& literal_values)
      : m(manager),
        f{function.node_ptr, function.link},
        values(literal_values),
        changes(literal_values.size()),
        runs(manager),
        below(manager, literal_values.data(), &changes, &runs, &cube)
  {
  }
  ~cube_widener()
  {
    for (const literal& l : cube) values[static_cast<std::size_t>(l.var)] = 2;
  }
  // The literals kept, in increasing index, of next_cube, whose first
  // `shared` literals are those of the cube before.
  const std::vector<literal>& widen(const std::vector<literal>& next_cube, std::size_t shared)
  {
    if (steps.empty()) shared = 0;
    // the vector goes over to next_cube; the variables whose literal changed
    // are marked
    changes.next();
    long first_change = kDeep;
    const auto changed = [&](long var) {
      changes.mark(var);
      first_change = std::min(first_change, var);
    };
    // below the common literals a variable holds the old cube's literal or none
    for (std::size_t u = shared; u < next_cube.size(); u++)
      if (values[static_cast<std::size_t>(next_cube[u].var)] != next_cube[u].value)
        changed(next_cube[u].var);
    replaced.assign(cube.begin() + static_cast<std::ptrdiff_t>(shared), cube.end());
    for (const literal& l : replaced) values[static_cast<std::size_t>(l.var)] = 2;
    cube.resize(shared);
    cube.insert(cube.end(), next_cube.begin() + static_cast<std::ptrdiff_t>(shared), next_cube.end());
    for (std::size_t u = shared; u < cube.size(); u++)
      values[static_cast<std::size_t>(cube[u].var)] = cube[u].value;
    for (const literal& l : replaced)
      if (values[static_cast<std::size_t>(l.var)] != l.value) changed(l.var);
    below.next_vector(cube.back().var);
    const std::size_t t = resume_at(shared, first_change);
    for (std::size_t u = t; u < cube.size(); u++) step(u);
    return kept;
  }

 private:
  struct entry {
    long var;
    node_fn fn;
  };
  // what the sweep of the cube was at the start of a step
  struct step_record {
    std::size_t kept_before;
    std::size_t tests_before;
    std::size_t frontier;  // where its frontier is kept, if small
    std::size_t frontier_size;
    std::size_t restart;  // the latest step from here up whose frontier is kept
  };
  // a function tested by the sweep, first at one of its steps
  struct test_record {
    node_fn fn;
    bool holds;
    long depth;  // the deepest variable the answer read
    std::size_t step;
  };
  static const std::size_t kKeptFrontier = 8;
  static constexpr std::size_t kMany = static_cast<std::size_t>(-1);
  static const std::size_t kNone = static_cast<std::size_t>(-1);

  // The first step of the cube to sweep, with the sweep's state restored
  // as it was at its start: the steps of the first `shared` literals hold
  // up to the first whose tests answer otherwise under the cube.
  std::size_t resume_at(std::size_t shared, long first_change)
  {
    std::size_t valid = shared;
    for (std::size_t i = test_depths.first_at_least(0, first_change);
         i < tests.size() && tests[i].step < valid;
         i = test_depths.first_at_least(i + 1, first_change)) {
      test_record& r = tests[i];
      if (changes.unchanged(r.fn.node->var_index(), r.depth, changes.generation() - 1)) continue;
      if (below.holds(r.fn) != r.holds) {
        valid = r.step;
        break;
      }
      r.depth = below.read();
      test_depths.set(i, r.depth);
    }
    std::size_t t = 0;
    if (valid > 0) {
      const std::size_t from = std::min(valid, steps.size() - 1);
      if (steps[from].restart != kNone) t = steps[from].restart;
    }
    frontier.clear();
    seen.clear();
    if (t == 0) {
      kept.clear();
      steps.clear();
      kept_frontiers.clear();
      tests.clear();
      tested.clear();
      next.push_back(f);
      enter_next();
      return 0;
    }
    const step_record& r = steps[t];
    frontier.assign(
        kept_frontiers.begin() + static_cast<std::ptrdiff_t>(r.frontier),
        kept_frontiers.begin() + static_cast<std::ptrdiff_t>(r.frontier + r.frontier_size));
    if (frontier.size() > 1)
      for (const entry& e : frontier) seen.insert(e.fn.node, e.fn.link, 1);
    kept.resize(r.kept_before);
    kept_frontiers.resize(r.frontier);
    tests.resize(r.tests_before);
    steps.resize(t);
    return t;
  }

  // Whether g is 1 under the cube, asked once per cube.
  bool test(const node_fn& g, std::size_t u)
  {
    if (const std::size_t* at = tested.find(g.node, g.link))
      if (*at < tests.size() && same_fn(tests[*at].fn, g)) return tests[*at].holds;
    const bool holds = below.holds(g);
    tested.put(g.node, g.link, tests.size());
    test_depths.set(tests.size(), below.read());
    tests.push_back(test_record{g, holds, below.read(), u});
    return holds;
  }

  void step(std::size_t u)
  {
    const literal l = cube[u];
    step_record r{kept.size(), tests.size(), kNone, 0, u > 0 ? steps[u - 1].restart : kNone};
    if (frontier.size() <= kKeptFrontier) {
      r.frontier = kept_frontiers.size();
      r.frontier_size = frontier.size();
      r.restart = u;
      kept_frontiers.insert(kept_frontiers.end(), frontier.begin(), frontier.end());
    }
    // free variables above the literal: both sides, or at once the nodes
    // a node reaches at the literal's level across a long run of them
    while (!frontier.empty() && frontier.front().var < l.var) {
      const long gap = l.var - frontier.front().var;
      const node_fn g = pop();
      if (gap < kLongRun || !exits_of(g, l.var)) both_sides(g);
      enter_next();
    }
    at_level.clear();
    while (!frontier.empty() && frontier.front().var == l.var) at_level.push_back(pop());
    bool free = true;
    for (const node_fn& g : at_level)
      if (!test(child(g, 1 - l.value), u)) {
        free = false;
        break;
      }
    if (free) {
      for (const node_fn& g : at_level) both_sides(g);
    } else {
      kept.push_back(l);
      for (const node_fn& g : at_level) next.push_back(child(g, l.value));
    }
    enter_next();
    steps.push_back(r);
  }

  // The nodes at or below `level` that g reaches through free variables
  // above it, into next, when they are few (the rows of free variables
  // between a literal and the next recur from cube to cube).
  bool exits_of(const node_fn& g, long level)
  {
    const node_fn* first = nullptr;
    std::size_t count = 0;
    if (!runs.of(g, level, first, count)) return false;
    next.insert(next.end(), first, first + count);
    return true;
  }

  static bool later(const entry& a, const entry& b) { return a.var > b.var; }
  node_fn child(const node_fn& g, int value) const
  {
    return value == 1 ? node_fn{g.node->then_node, g.link}
                      : node_fn{g.node->else_node, g.link * g.node->else_link_type};
  }
  // The nodes just reached join the frontier once each. A terminal
  // reached here is 1 (the cube so far lies within f). A node alone in the
  // frontier is reached from nothing else: it goes in without the set.
  void enter_next()
  {
    const bool alone = frontier.empty() && next.size() == 1;
    for (const node_fn& g : next) {
      if (g.node == m->node_one || (!alone && !seen.insert(g.node, g.link, 1))) continue;
      frontier.push_back(entry{g.node->var_index(), g});
      std::push_heap(frontier.begin(), frontier.end(), later);
    }
    next.clear();
  }
  node_fn pop()
  {
    std::pop_heap(frontier.begin(), frontier.end(), later);
    const node_fn g = frontier.back().fn;
    frontier.pop_back();
    return g;
  }
  void both_sides(const node_fn& g)
  {
    next.push_back(child(g, 1));
    next.push_back(child(g, 0));
  }

  bddpp_manager* m;
  node_fn f;
  std::vector<int>& values;  // the cube's literals
  var_changes changes;
  run_exits runs;
  holds_memo below;
  stamped_map<char> seen;
  std::vector<entry> frontier;  // a heap on the level
  std::vector<node_fn> next;
  std::vector<node_fn> at_level;
  std::vector<literal> cube;
  std::vector<literal> replaced;
  std::vector<literal> kept;
  std::vector<step_record> steps;
  std::vector<entry> kept_frontiers;
  std::vector<test_record> tests;  // in the order of their first steps
  max_tree test_depths;            // of the tests
  stamped_map<std::size_t> tested;  // where each function is among the tests
};

// The cube of literals in increasing index, from the deepest up.
bdd cube_of(bddpp_manager* m, const std::vector<literal>& literals)
{
  bdd r = m->Bdd_one();
  for (std::size_t i = literals.size(); i-- > 0;) {
    const bdd x = m->Bdd_var_by_index(literals[i].var);
    r = m->Bdd_and(literals[i].value == 1 ? x : m->Bdd_not(x), r);
  }
  return r;
}

// The union of the cubes kept so far, as a few BDDs of 1, 2, 4, ... cubes
// each (two of the same count joined): a cube added after the others does
// not rebuild one union of all of them.
class kept_union {
 public:
  explicit kept_union(bddpp_manager* manager) : m(manager) {}
  void add(const bdd& cube)
  {
    pieces.push_back(piece{cube, 1});
    while (pieces.size() >= 2 && pieces[pieces.size() - 2].count == pieces.back().count) {
      piece& low = pieces[pieces.size() - 2];
      low.f = m->Bdd_or(low.f, pieces.back().f);
      low.count *= 2;
      pieces.pop_back();
    }
  }
  template <class F>
  void for_each_piece(F f) const
  {
    for (const piece& p : pieces) f(p.f);
  }

 private:
  struct piece {
    bdd f;
    std::size_t count;
  };
  bddpp_manager* m;
  std::vector<piece> pieces;
};

// The unions of the cubes over aligned ranges (a segment tree): the cubes
// after j are a few of them. Running unions from the last cube would
// rebuild the union at each cube that lies above it in the order.
class range_unions {
 public:
  range_unions(bddpp_manager* m, const std::vector<bdd>& cubes) : size(1)
  {
    while (size < cubes.size()) size *= 2;
    unions.assign(2 * size, m->Bdd_zero());
    for (std::size_t j = 0; j < cubes.size(); j++) unions[size + j] = cubes[j];
    for (std::size_t i = size; i-- > 1;) unions[i] = m->Bdd_or(unions[2 * i], unions[2 * i + 1]);
  }
  // f on each union of the cubes from `from` on
  template <class F>
  void for_each_from(std::size_t from, F f) const
  {
    for (std::size_t l = from + size, r = 2 * size; l < r; l /= 2, r /= 2)
      if (l & 1) f(unions[l++]);
  }

 private:
  std::size_t size;
  std::vector<bdd> unions;
};

// A point moved from cube to cube: the method-0 cube's literals, and
// elsewhere the value that fewer of the widened cubes take. Each cube that
// does not hold the point watches one of its literals that the point
// contradicts; those that hold it are the holders. Moving a variable
// wakes only the cubes watching its literal of the new value (each looks
// for another literal against the point, or holds it) and the holders with
// its literal of the old value: a variable in many cubes costs little when
// few of them watch it. Past a budget of such work the point is given up.
class tracked_point {
 public:
  tracked_point(std::size_t var_count, const std::vector<literal>& cube_literals,
                const std::vector<std::size_t>& first_literal)
      : literals(cube_literals),
        first(first_literal),
        value(var_count, 1),
        watching(2 * var_count),
        on_side(2 * var_count + 1, 0),
        holder_at(first_literal.size() - 1, kAway),
        present(first_literal.size() - 1, 1)
  {
    const std::size_t cubes = first.size() - 1;
    for (const literal& l : literals) on_side[side(l.var, l.value) + 1]++;
    for (std::size_t s = 1; s < on_side.size(); s++) on_side[s] += on_side[s - 1];
    for (std::size_t v = 0; v < var_count; v++)
      value[v] = occurring(2 * v + 1) > occurring(2 * v) ? 0 : 1;
    fallback = value;
    occurrences.resize(literals.size());
    std::vector<std::size_t> at(on_side.begin(), on_side.end() - 1);
    for (std::size_t i = 0; i < cubes; i++) {
      for (std::size_t k = first[i]; k < first[i + 1]; k++)
        occurrences[at[side(literals[k].var, literals[k].value)]++] = i;
      settle(i);
    }
    budget = 16 * (literals.size() + cubes) + 1024;
  }
  // the variable given the value v, or its own (v = 2)
  void move(long var, int v)
  {
    const std::size_t k = static_cast<std::size_t>(var);
    if (v == 2) v = fallback[k];
    if (!alive || value[k] == v) return;
    const int old = value[k];
    value[k] = static_cast<char>(v);
    spent++;
    // the holders with the old literal of var now watch it
    const std::size_t s_old = side(var, old);
    if (occurring(s_old) <= holders.size()) {
      spent += occurring(s_old);
      for (std::size_t o = on_side[s_old]; o < on_side[s_old + 1]; o++)
        if (holder_at[occurrences[o]] != kAway) unhold(occurrences[o], s_old);
    } else {
      for (std::size_t h = holders.size(); h-- > 0;) {
        const std::size_t c = holders[h];
        spent++;
        if (has_literal(c, var, old)) unhold(c, s_old);
      }
    }
    // those watching its new literal look for another
    woken.clear();
    woken.swap(watching[side(var, v)]);
    for (const std::size_t c : woken)
      if (present[c]) settle(c);
    if (spent > budget) alive = false;
  }
  void drop(std::size_t cube)
  {
    present[cube] = 0;
    if (holder_at[cube] != kAway) unhold(cube, kAway);
  }
  // whether cube j alone, of the cubes present, holds the point
  bool alone_in(std::size_t j) const { return alive && holders.size() == 1 && holders[0] == j; }
  // Whether cube j alone holds the point once it is moved off a few other
  // holders, each time on a variable of one of their literals that cube j
  // leaves free (so the point stays in cube j); the point is put back.
  bool alone_once_moved(std::size_t j)
  {
    flips.clear();
    for (std::size_t tries = 0; alive && tries < kFlips && !alone_in(j); tries++) {
      const std::size_t h = holders[0] != j ? holders[0] : holders[1];
      bool flipped = false;
      for (std::size_t k = first[h]; k < first[h + 1] && !flipped; k++) {
        const literal& l = literals[k];
        if (has_variable(j, l.var)) continue;
        const bool again = std::any_of(flips.begin(), flips.end(),
                                       [&](const literal& f) { return f.var == l.var; });
        if (again) continue;
        flips.push_back(literal{l.var, value[static_cast<std::size_t>(l.var)]});
        move(l.var, 1 - l.value);
        flipped = true;
      }
      if (!flipped) break;
    }
    const bool alone = alone_in(j);
    for (std::size_t i = flips.size(); i-- > 0;) move(flips[i].var, flips[i].value);
    return alone;
  }

 private:
  static constexpr std::size_t kAway = static_cast<std::size_t>(-1);
  static std::size_t side(long var, int v) { return 2 * static_cast<std::size_t>(var) + static_cast<std::size_t>(v); }
  // the number of cubes with the literal on side s
  std::size_t occurring(std::size_t s) const { return on_side[s + 1] - on_side[s]; }
  static constexpr std::size_t kFlips = 8;
  // whether cube c has a literal of var
  bool has_variable(std::size_t c, long var) const
  {
    return has_literal(c, var, 0) || has_literal(c, var, 1);
  }
  // whether cube c has the literal; its literals are in increasing index
  bool has_literal(std::size_t c, long var, int v) const
  {
    const auto from = literals.begin() + static_cast<std::ptrdiff_t>(first[c]);
    const auto to = literals.begin() + static_cast<std::ptrdiff_t>(first[c + 1]);
    const auto at = std::lower_bound(from, to, var, [](const literal& l, long x) { return l.var < x; });
    return at != to && at->var == var && at->value == v;
  }
  // c watches a literal against the point, or holds it
  void settle(std::size_t c)
  {
    for (std::size_t k = first[c]; k < first[c + 1]; k++) {
      spent++;
      const literal& l = literals[k];
      if (value[static_cast<std::size_t>(l.var)] != l.value) {
        watching[side(l.var, l.value)].push_back(c);
        return;
      }
    }
    holder_at[c] = holders.size();
    holders.push_back(c);
  }
  // c holds the point no more; it watches the literal on side s (if any)
  void unhold(std::size_t c, std::size_t s)
  {
    const std::size_t at = holder_at[c];
    holders[at] = holders.back();
    holder_at[holders[at]] = at;
    holders.pop_back();
    holder_at[c] = kAway;
    if (s != kAway) watching[s].push_back(c);
  }

  const std::vector<literal>& literals;
  const std::vector<std::size_t>& first;  // where each cube's literals start
  std::vector<char> value;
  std::vector<char> fallback;
  std::vector<std::vector<std::size_t>> watching;  // per literal, the cubes watching it
  std::vector<std::size_t> on_side;      // where each literal's occurrences start
  std::vector<std::size_t> occurrences;  // the cubes of each literal
  std::vector<std::size_t> woken;
  std::vector<literal> flips;  // the variables moved off other holders, with their values before
  std::vector<std::size_t> holders;
  std::vector<std::size_t> holder_at;  // each cube's place among the holders
  std::vector<char> present;
  std::size_t spent = 0;
  std::size_t budget = 0;
  bool alive = true;
};

// The others that can hold a point of cube j, when the variables that cube
// j leaves free are unate among the cubes (taken one way only): such a
// variable set the other way lies in none of the cubes with it, and a cover
// of cube j by the others would hold there too, so the others cover cube j
// exactly when those without such a literal do. Those are the cubes whose
// literals on unate variables are some of cube j's: the cubes are filed by
// that set of literals, and each subset of cube j's is looked up, when cube
// j has few such literals and the cubes filed there are few.
class unate_candidates {
 public:
  unate_candidates(std::size_t var_count, const std::vector<literal>& cube_literals,
                   const std::vector<std::size_t>& first_literal)
      : literals(cube_literals),
        first(first_literal),
        ways(var_count, 0),
        present(first_literal.size() - 1, 1),
        in_cube(var_count, 2)
  {
    const std::size_t cubes = first.size() - 1;
    for (const literal& l : literals)
      ways[static_cast<std::size_t>(l.var)] |= static_cast<char>(1 << l.value);
    filed.reserve(cubes);
    for (std::size_t c = 0; c < cubes; c++) {
      std::uint64_t key = 0;
      for (std::size_t k = first[c]; k < first[c + 1]; k++)
        if (unate(literals[k].var)) key ^= key_of(literals[k]);
      filed.push_back(std::make_pair(key, c));
    }
    std::sort(filed.begin(), filed.end());
  }
  void drop(std::size_t c) { present[c] = 0; }
  // The present cubes other than j that agree with cube j and whose
  // literals on unate variables are all cube j's, into found; false when
  // finding them would take more than a few steps per literal of cube j.
  bool find(std::size_t j, std::vector<std::size_t>& found)
  {
    found.clear();
    own.clear();
    for (std::size_t k = first[j]; k < first[j + 1]; k++)
      if (unate(literals[k].var)) own.push_back(key_of(literals[k]));
    if (own.size() > kMostLiterals) return false;
    std::size_t budget = kStepsPerLiteral * (first[j + 1] - first[j] + 1);
    for (std::size_t k = first[j]; k < first[j + 1]; k++)
      in_cube[static_cast<std::size_t>(literals[k].var)] = static_cast<char>(literals[k].value);
    // every subset of cube j's unate literals, in Gray code order
    std::uint64_t key = 0;
    bool within = true;
    const std::size_t subsets = std::size_t{1} << own.size();
    for (std::size_t i = 0; within && i < subsets; i++) {
      if (i > 0) key ^= own[static_cast<std::size_t>(__builtin_ctzll(i))];
      auto at = std::lower_bound(filed.begin(), filed.end(), std::make_pair(key, std::size_t{0}));
      for (; within && at != filed.end() && at->first == key; ++at)
        within = consider(j, at->second, found, budget);
    }
    for (std::size_t k = first[j]; k < first[j + 1]; k++)
      in_cube[static_cast<std::size_t>(literals[k].var)] = 2;
    return within;
  }

 private:
  static constexpr std::size_t kMostLiterals = 12;
  static constexpr std::size_t kStepsPerLiteral = 256;
  bool unate(long var) const { return ways[static_cast<std::size_t>(var)] != 3; }
  static std::uint64_t key_of(const literal& l)
  {
    std::uint64_t h =
        (static_cast<std::uint64_t>(l.var) << 1 | static_cast<std::uint64_t>(l.value)) + 1;
    h *= bdd_hash_multiplier;
    h ^= h >> 29;
    h *= 0x9e3779b97f4a7c15ull;
    return h ^ (h >> 32);
  }
  // c joins found when none of its literals is against cube j and each
  // of them on a unate variable is cube j's (the key may collide); false
  // when the budget is spent
  bool consider(std::size_t j, std::size_t c, std::vector<std::size_t>& found, std::size_t& budget)
  {
    if (c == j || !present[c]) return true;
    for (std::size_t k = first[c]; k < first[c + 1]; k++) {
      if (budget-- == 0) return false;
      const char v = in_cube[static_cast<std::size_t>(literals[k].var)];
      if (v == 2 ? unate(literals[k].var) : v != literals[k].value) return true;
    }
    found.push_back(c);
    return true;
  }

  const std::vector<literal>& literals;
  const std::vector<std::size_t>& first;
  std::vector<char> ways;  // per variable: 1 taken as 0, 2 taken as 1, 3 both
  std::vector<char> present;
  std::vector<char> in_cube;                                 // cube j's literals
  std::vector<std::pair<std::uint64_t, std::size_t>> filed;  // the cubes by their unate literals
  std::vector<std::uint64_t> own;                            // the keys of cube j's unate literals
};

// Whether the union of a few functions is 1 wherever a literal vector
// holds, without making the union: a walk of the tuples of their nodes, the
// functions taken down together on the free variables. A tuple found
// covered is remembered for the rest of the walk; the first point of the
// cube outside all of them ends it.
class union_covers {
 public:
  union_covers(bddpp_manager* manager, const int* literal_values)
      : m(manager), values(literal_values)
  {
  }
  bool operator()(const std::vector<node_fn>& fns)
  {
    memo.clear();
    memo_tuples.clear();
    arena.clear();
    stack.clear();
    bool one = false;
    for (const node_fn& g : fns) one = append(g) || one;
    if (one) return true;
    if (!enter(0)) return false;
    while (!stack.empty()) {
      frame& top = stack.back();
      if (top.next == 2) {
        remember(top.begin, top.end);
        arena.resize(top.begin);
        stack.pop_back();
        continue;
      }
      const int side = top.next++ == 0 ? 1 : 0;
      const std::size_t begin = arena.size();
      const std::size_t from = top.begin, to = top.end;
      const long var = top.var;
      one = false;
      for (std::size_t i = from; i < to && !one; i++) {
        const node_fn g = arena[i];
        one = append(g.node->var_index() == var ? child(g, side) : g);
      }
      if (one) {
        arena.resize(begin);
        continue;
      }
      if (!enter(begin)) return false;
    }
    return true;
  }

 private:
  struct frame {
    std::size_t begin, end;  // the tuple in the arena
    long var;                // its top variable
    int next;                // 0: then side next, 1: else side, 2: both covered
  };
  node_fn child(const node_fn& g, int side) const
  {
    return side == 1 ? node_fn{g.node->then_node, g.link}
                     : node_fn{g.node->else_node, g.link * g.node->else_link_type};
  }
  // g down the literals the vector fixes onto the arena unless it is 0;
  // true when it is 1
  bool append(node_fn g)
  {
    while (g.node != m->node_one) {
      const int v = values[g.node->var_index()];
      if (v == 2) break;
      g = child(g, v);
    }
    if (g.node == m->node_one) return g.link == 1;
    arena.push_back(g);
    return false;
  }
  static bool before(const node_fn& a, const node_fn& b)
  {
    return a.node != b.node ? a.node < b.node : a.link < b.link;
  }
  // The tuple from begin to the arena's end, made canonical: false when it
  // is empty (a point outside all), else it is walked unless known covered.
  bool enter(std::size_t begin)
  {
    std::sort(arena.begin() + static_cast<std::ptrdiff_t>(begin), arena.end(), before);
    arena.erase(std::unique(arena.begin() + static_cast<std::ptrdiff_t>(begin), arena.end(), same_fn),
                arena.end());
    if (arena.size() == begin) return false;
    if (known(begin, arena.size())) {
      arena.resize(begin);
      return true;
    }
    long var = LONG_MAX;
    for (std::size_t i = begin; i < arena.size(); i++) var = std::min(var, arena[i].node->var_index());
    stack.push_back(frame{begin, arena.size(), var, 0});
    return true;
  }
  std::uint64_t hash(std::size_t begin, std::size_t end) const
  {
    std::uint64_t h = end - begin;
    for (std::size_t i = begin; i < end; i++) {
      h ^= reinterpret_cast<std::uintptr_t>(arena[i].node) + (arena[i].link == 1 ? 0 : 1);
      h *= bdd_hash_multiplier;
      h ^= h >> 31;
    }
    return h;
  }
  bool known(std::size_t begin, std::size_t end) const
  {
    const auto range = memo.equal_range(hash(begin, end));
    for (auto it = range.first; it != range.second; ++it) {
      const std::size_t at = it->second.first, count = it->second.second;
      if (count == end - begin &&
          std::equal(arena.begin() + static_cast<std::ptrdiff_t>(begin),
                     arena.begin() + static_cast<std::ptrdiff_t>(end),
                     memo_tuples.begin() + static_cast<std::ptrdiff_t>(at), same_fn))
        return true;
    }
    return false;
  }
  void remember(std::size_t begin, std::size_t end)
  {
    memo.emplace(hash(begin, end), std::make_pair(memo_tuples.size(), end - begin));
    memo_tuples.insert(memo_tuples.end(), arena.begin() + static_cast<std::ptrdiff_t>(begin),
                       arena.begin() + static_cast<std::ptrdiff_t>(end));
  }

  bddpp_manager* m;
  const int* values;
  std::vector<node_fn> arena;  // the tuples of the frames, one after another
  std::vector<frame> stack;
  std::unordered_multimap<std::uint64_t, std::pair<std::size_t, std::size_t>> memo;
  std::vector<node_fn> memo_tuples;
};

// The work of a running union: the nodes it makes and the steps of its
// disjunctions (the computed table's lookups), held within t log t for the
// t literals of the cubes it has taken in so far. A union that takes in
// cube after cube shares most of itself with the one before; one that
// rebuilds itself at each cube (a cube added below a long chain of others)
// soon passes it.
class union_work {
 public:
  explicit union_work(bddpp_manager* manager)
      : m(manager), nodes_before(manager->next_global_id), steps_before(steps())
  {
  }
  void take_in(std::size_t literals) { taken += literals + 1; }
  bool within() const
  {
    std::uint64_t log = 1;
    while ((std::uint64_t{1} << log) < taken) log++;
    return static_cast<std::uint64_t>(m->next_global_id - nodes_before) <=
               kNodesPerLiteral * taken * log + kSlack &&
           steps() - steps_before <= kStepsPerLiteral * (taken * log + kSlack);
  }

 private:
  static const std::uint64_t kNodesPerLiteral = 4;
  static const std::uint64_t kStepsPerLiteral = 64;
  static const std::uint64_t kSlack = 1024;
  std::uint64_t steps() const { return m->computed->hits + m->computed->misses; }
  bddpp_manager* m;
  long long nodes_before;
  std::uint64_t steps_before;
  std::uint64_t taken = 0;
};

}  // namespace

// The array keeps its method-0 length, 0 after the kept cubes.
int sop_cover_1(bddpp_manager* m, const bdd& f, std::vector<bdd>& out)
{
  out.clear();
  if (m->Bdd_is_tautology(f)) {
    out.push_back(f);
    return 1;
  }
  std::vector<int> values(static_cast<std::size_t>(m->var_number) + 1, 2);
  // Widening, as each method-0 cube comes. Each cube's literals are kept
  // for the redundancy test as what it adds to the cube before.
  struct cube_record {
    std::size_t shared;
    std::size_t first;
    std::size_t count;
  };
  std::vector<cube_record> records;
  std::vector<literal> added;
  std::vector<literal> widened;  // the literals of the cubes of out
  std::vector<std::size_t> widened_first{0};
  {
    first_paths paths(m, f);
    cube_widener widener(m, f, values);
    int n = 0;
    while (paths.next()) {
      m->Check_number_of_terms(n);
      const std::vector<literal>& cube = paths.cube();
      const std::size_t shared = n == 0 ? 0 : paths.shared();
      records.push_back(cube_record{shared, added.size(), cube.size() - shared});
      added.insert(added.end(), cube.begin() + static_cast<std::ptrdiff_t>(shared), cube.end());
      const std::vector<literal>& kept = widener.widen(cube, shared);
      widened.insert(widened.end(), kept.begin(), kept.end());
      widened_first.push_back(widened.size());
      out.push_back(cube_of(m, kept));
      n++;
    }
  }
  const std::size_t n = out.size();
  // Redundancy: a cube goes when the others left cover f. Those before it
  // that stay and all those after it (none dropped yet) are the others;
  // with cube j they are f, so they are f exactly when they cover cube j,
  // which a walk of their unions under the cube's literals tells without
  // making their union. A cube that another of them repeats goes at once,
  // and the point moved from cube to cube keeps one at once when it lies
  // in no other, or in no other once moved off a few of them. Where the
  // variables that the cube leaves free are unate among the cubes, only
  // the few others without a literal on them are walked (when the others
  // are not held as running unions, which cost no more than that).
  //
  // The others are held as two running unions, of the cubes after j (made
  // from the last cube) and of those kept before it, when the cover has
  // many cubes for its variables: a cube taken into a union rebuilds only
  // the nodes above it, which a union of few levels shares with many cubes.
  // On a cover of many levels (wide cubes) a running union can rebuild a
  // long chain at every cube, the square of the cover: there, or when the
  // union of the cubes after j passes its budget as it is made, the others
  // are a few unions over ranges of cubes, none rebuilt.
  stamped_map<std::size_t> copies;  // of each cube among the others and itself
  for (const bdd& c : out) {
    std::size_t* k = copies.find(c.node_ptr, c.link);
    if (k != nullptr)
      ++*k;
    else
      copies.insert(c.node_ptr, c.link, 1);
  }
  // the variables of the cubes, the levels a running union may rebuild
  std::size_t levels = 0;
  {
    std::vector<char> seen_var(values.size(), 0);
    for (const literal& l : added) {
      char& seen = seen_var[static_cast<std::size_t>(l.var)];
      if (!seen) levels++;
      seen = 1;
    }
  }
  bool running = levels * levels <= n;  // many cubes for the levels
  std::vector<bdd> suffix;                // the union of the cubes from j on
  if (running) {
    suffix.assign(n + 1, m->Bdd_zero());
    union_work work(m);
    for (std::size_t j = n; running && j-- > 0;) {
      suffix[j] = m->Bdd_or(out[j], suffix[j + 1]);
      work.take_in(widened_first[j + 1] - widened_first[j]);
      running = work.within();
    }
  }
  std::vector<int> widened_values(values.size(), 2);
  union_covers covered(m, widened_values.data());
  std::vector<node_fn> pieces;  // unions of the others
  // whether the pieces cover the widened cube j
  const auto covers_widened = [&](std::size_t j) {
    for (std::size_t i = widened_first[j]; i < widened_first[j + 1]; i++)
      widened_values[static_cast<std::size_t>(widened[i].var)] = widened[i].value;
    const bool all = covered(pieces);
    for (std::size_t i = widened_first[j]; i < widened_first[j + 1]; i++)
      widened_values[static_cast<std::size_t>(widened[i].var)] = 2;
    return all;
  };
  holds_memo ones(m, values.data());
  bdd running_kept = m->Bdd_zero();
  std::unique_ptr<range_unions> after;
  kept_union kept_before(m);
  if (!running) {
    std::vector<bdd>().swap(suffix);
    after.reset(new range_unions(m, out));
  }
  const auto keep = [&](std::size_t j) {
    if (running)
      running_kept = m->Bdd_or(running_kept, out[j]);
    else
      kept_before.add(out[j]);
  };
  std::vector<literal> cube;   // the method-0 cube j, entered in values
  std::vector<literal> point;  // the variables the point fixes besides
  tracked_point moved(static_cast<std::size_t>(m->var_number), widened, widened_first);
  // not where the others are running unions, which cost no more
  std::unique_ptr<unate_candidates> unate;
  if (!running)
    unate.reset(
        new unate_candidates(static_cast<std::size_t>(m->var_number), widened, widened_first));
  std::vector<std::size_t> found;  // the others that unate leaves to test
  // The point follows the method-0 cubes only where it is asked: a cover
  // whose cubes widen into a few repeated ones moves it once per cube kept
  // or tested, not once per copy.
  std::vector<literal> at_point;  // the method-0 cube the point was last moved into
  std::size_t point_shared = 0;   // its beginning that the cubes since have kept
  for (std::size_t j = 0; j < n; j++) {
    const cube_record& r = records[j];
    for (std::size_t i = r.shared; i < cube.size(); i++)
      values[static_cast<std::size_t>(cube[i].var)] = 2;
    cube.resize(r.shared);
    point_shared = std::min(point_shared, r.shared);
    for (std::size_t i = 0; i < r.count; i++) {
      const literal& l = added[r.first + i];
      cube.push_back(l);
      values[static_cast<std::size_t>(l.var)] = l.value;
    }
    std::size_t& repeated = *copies.find(out[j].node_ptr, out[j].link);
    if (repeated > 1) {
      --repeated;
      out[j] = m->Bdd_zero();
      moved.drop(j);
      if (unate) unate->drop(j);
      continue;
    }
    for (std::size_t i = point_shared; i < at_point.size(); i++) moved.move(at_point[i].var, 2);
    at_point.resize(point_shared);
    for (std::size_t i = point_shared; i < cube.size(); i++) {
      moved.move(cube[i].var, cube[i].value);
      at_point.push_back(cube[i]);
    }
    point_shared = cube.size();
    if (moved.alone_in(j) || moved.alone_once_moved(j)) {
      keep(j);
      continue;
    }
    pieces.clear();
    const auto add = [&](const bdd& u) { pieces.push_back(node_fn{u.node_ptr, u.link}); };
    bool kept;
    if (unate && unate->find(j, found)) {
      for (const std::size_t c : found) add(out[c]);
      kept = !covers_widened(j);
    } else if (running) {
      add(running_kept);
      add(suffix[j + 1]);
      kept = !covers_widened(j);
    } else {
      // a point of the method-0 cube (so of the widened one) outside each
      // union, sought union after union, each fixing the variables of a
      // path to its 0; else the test in full
      bool outside = true;
      long deepest = cube.back().var;
      const auto avoid = [&](const bdd& u) {
        if (!outside) return;
        ones.clear(deepest, true);
        outside = !ones.holds(node_fn{u.node_ptr, u.link});
        if (!outside) return;
        const std::size_t from = point.size();
        ones.zero_path(point);
        for (std::size_t i = from; i < point.size(); i++) {
          values[static_cast<std::size_t>(point[i].var)] = point[i].value;
          deepest = std::max(deepest, point[i].var);
        }
      };
      after->for_each_from(j + 1, avoid);
      kept_before.for_each_piece(avoid);
      for (const literal& l : point) values[static_cast<std::size_t>(l.var)] = 2;
      point.clear();
      kept = outside;
      if (!kept) {
        after->for_each_from(j + 1, add);
        kept_before.for_each_piece(add);
        kept = !covers_widened(j);
      }
    }
    if (kept) {
      keep(j);
    } else {
      out[j] = m->Bdd_zero();
      moved.drop(j);
      if (unate) unate->drop(j);
    }
  }
  int kept = 0;
  for (std::size_t j = 0; j < n; j++)
    if (!m->Bdd_is_zero_tautologic(out[j])) out[static_cast<std::size_t>(kept++)] = out[j];
  for (std::size_t j = static_cast<std::size_t>(kept); j < n; j++) out[j] = m->Bdd_zero();
  return kept;
}

