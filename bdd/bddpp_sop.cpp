// Sum-of-products covers (the SOP methods) and the product and SOP text that
// every writer of the system goes through.
//
// The manager keeps every node it makes until a collection, so the covers
// make as few nodes as they can: tests of a cube against a function walk
// the graph instead of building a conjunction or a restriction, two
// functions are compared by their handles (the graph is canonical), and a
// union of many cubes is made of a few smaller unions, never rebuilt at
// each cube.
#include "bdd/bddpp.h"
#include "bdd/bddpp_flat_table.h"
#include "bdd/bddpp_unique_table.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "util/Stringpp.h"
#include "util/diagnostics.h"

namespace {

const int kMaxNumberOfTerms = 1000000;

// Equivalence of two functions of one manager: the same node under the
// same link (Bdd_equiv without the equivalence function it builds).
bool same(const bdd& a, const bdd& b)
{
  return a.node_ptr == b.node_ptr && a.link == b.link;
}

// Method 0: each cube is the first path of what is left to cover.
int cover_0(bddpp_manager* m, const bdd& f, std::vector<bdd>& out)
{
  out.clear();
  if (m->Bdd_is_one_tautologic(f)) {
    out.push_back(f);
    return 1;
  }
  if (m->Bdd_is_zero_tautologic(f)) return 0;
  bdd rest = f;
  int n = 0;
  while (!m->Bdd_is_zero_tautologic(rest)) {
    bdd c = m->Bdd_satisfy(rest);
    rest = m->Bdd_and(rest, m->Bdd_not(c));
    m->Check_number_of_terms(n);
    out.push_back(c);
    n++;
  }
  return n;
}

// Whether f (the node n under link) is 1 at every point that agrees with
// the literal vector values (2: free). A node met again under the same link
// was found 1 already: a 0 ends the walk at once.
bool holds_under(bddpp_manager* m, const bdd_node* n, int link, const int* values,
                 node_flat_map<char, 32>& found_one)
{
  for (;;) {
    if (n == m->node_one) return link == 1;
    const int v = values[n->var_index()];
    if (v == 2) break;
    if (v != 1) link *= n->else_link_type;
    n = v == 1 ? n->then_node : n->else_node;
  }
  const char bit = link == 1 ? 1 : 2;
  char* seen = found_one.find(n);
  if (seen != nullptr && (*seen & bit) != 0) return true;
  if (!holds_under(m, n->then_node, link, values, found_one) ||
      !holds_under(m, n->else_node, link * n->else_link_type, values, found_one))
    return false;
  seen = found_one.find(n);
  if (seen != nullptr)
    *seen = static_cast<char>(*seen | bit);
  else
    found_one.insert(n, bit);
  return true;
}

// Whether f is 1 (under = 1) or 0 (under = -1) wherever the literal vector
// holds.
bool constant_under(bddpp_manager* m, const bdd& f, int under, const int* values)
{
  node_flat_map<char, 32> found_one;
  return holds_under(m, f.node_ptr, f.link * under, values, found_one);
}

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
// cube is kept at once when a point of it lies in no other cube; the cubes
// of the cover and a few unions of them are the only nodes made.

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
const long kDeep = LONG_MAX;

class holds_memo {
 public:
  holds_memo(bddpp_manager* manager, const int* literal_values) : m(manager), values(literal_values)
  {
  }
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
    depth = -1;
    g = forced(g, depth);
    tail = g;
    if (g.node == m->node_one) return g.link == 1;
    if (g.node->var_index() > last) {
      depth = kDeep;
      return false;
    }
    if (const answer* known = memo.find(g.node, g.link)) {
      depth = std::max(depth, known->depth);
      return known->value != 0;
    }
    stack.push_back(frame{g, 0, g.node->var_index()});
    while (!stack.empty()) {
      frame& top = stack.back();
      if (top.next == 2) {
        const frame done = top;
        memo.insert(done.fn.node, done.fn.link, answer{1, done.depth});
        stack.pop_back();
        if (stack.empty())
          depth = std::max(depth, done.depth);
        else
          stack.back().depth = std::max(stack.back().depth, done.depth);
        continue;
      }
      const bdd_node* n = top.fn.node;
      long read_here = -1;
      const node_fn child =
          forced(top.next++ == 0 ? node_fn{n->then_node, top.fn.link}
                                 : node_fn{n->else_node, top.fn.link * n->else_link_type},
                 read_here);
      bool ok;
      if (child.node == m->node_one) {
        ok = child.link == 1;
      } else if (child.node->var_index() > last) {
        ok = false;
        read_here = kDeep;
      } else if (const answer* known = memo.find(child.node, child.link)) {
        ok = known->value != 0;
        read_here = std::max(read_here, known->depth);
      } else {
        stack.push_back(frame{child, 0, child.node->var_index()});
        continue;
      }
      if (!ok) {
        // a 0 below every node on the stack, by the path it took
        depth = std::max({depth, read_here, top.depth});
        for (const frame& f : stack) depth = std::max(depth, f.depth);
        if (keep_failures)
          for (const frame& f : stack) memo.insert(f.fn.node, f.fn.link, answer{0, depth});
        tail = child;
        return false;
      }
      top.depth = std::max(top.depth, read_here);
    }
    return true;
  }
  // After a false answer found by a walk (not from the memo, which
  // clear() empties): the free variables of a path from the function asked
  // about to a 0, the walk's own then any below it.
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
  };
  struct frame {
    node_fn fn;
    int next;    // 0: then child next, 1: else child, 2: both hold
    long depth;  // the deepest variable read below so far
  };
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
  long last = -1;
  bool keep_failures = true;
  long depth = -1;
  stamped_map<answer> memo;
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
// that is not 1 under the cube's own literals below (which no decision has
// touched yet: the memo stays right for the whole cube).
//
// The method-0 cubes come with long common beginnings. A step whose tests
// read no variable as deep as the first literal where two cubes differ
// decides alike for both, so the sweep of a cube starts where that of the
// cube before stopped being valid for it (from a frontier kept for the
// steps that had a small one).
class cube_widener {
 public:
  cube_widener(bddpp_manager* manager, const bdd& function, std::vector<int>& literal_values)
      : m(manager),
        f{function.node_ptr, function.link},
        values(literal_values),
        below(manager, literal_values.data())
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
    const std::size_t t = resume_at(next_cube, shared);
    for (std::size_t u = t; u < cube.size(); u++) values[static_cast<std::size_t>(cube[u].var)] = 2;
    cube.resize(t);
    cube.insert(cube.end(), next_cube.begin() + static_cast<std::ptrdiff_t>(t), next_cube.end());
    for (std::size_t u = t; u < cube.size(); u++)
      values[static_cast<std::size_t>(cube[u].var)] = cube[u].value;
    below.clear(cube.back().var);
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
    long read_to;          // the deepest variable read by the tests of this step and those before
    std::size_t frontier;  // where its frontier is kept, if small
    std::size_t frontier_size;
    std::size_t restart;  // the latest step from here up whose frontier is kept
  };
  static const std::size_t kKeptFrontier = 8;
  static const std::size_t kNone = static_cast<std::size_t>(-1);

  // The first step of next_cube to sweep, with the sweep's state restored
  // as it was at its start.
  std::size_t resume_at(const std::vector<literal>& next_cube, std::size_t shared)
  {
    std::size_t t = 0;
    if (!steps.empty() && shared > 0) {
      long differs = kDeep;
      if (shared < cube.size()) differs = cube[shared].var;
      if (shared < next_cube.size()) differs = std::min(differs, next_cube[shared].var);
      // steps before `valid` decide alike; their read depths only grow
      std::size_t lo = 0, hi = std::min(shared, steps.size());
      while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (steps[mid].read_to < differs)
          lo = mid + 1;
        else
          hi = mid;
      }
      const std::size_t valid = lo;
      const std::size_t from = std::min(valid, steps.size() - 1);
      if (steps[from].restart != kNone) t = steps[from].restart;
    }
    frontier.clear();
    seen.clear();
    if (t == 0) {
      kept.clear();
      steps.clear();
      kept_frontiers.clear();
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
    steps.resize(t);
    return t;
  }

  void step(std::size_t u)
  {
    const literal l = cube[u];
    step_record r{kept.size(), u > 0 ? steps[u - 1].read_to : -1, kNone, 0,
                  u > 0 ? steps[u - 1].restart : kNone};
    if (frontier.size() <= kKeptFrontier) {
      r.frontier = kept_frontiers.size();
      r.frontier_size = frontier.size();
      r.restart = u;
      kept_frontiers.insert(kept_frontiers.end(), frontier.begin(), frontier.end());
    }
    // free variables above the literal: both sides
    while (!frontier.empty() && frontier.front().var < l.var) {
      both_sides(pop());
      enter_next();
    }
    at_level.clear();
    while (!frontier.empty() && frontier.front().var == l.var) at_level.push_back(pop());
    bool free = true;
    for (const node_fn& g : at_level) {
      const bool holds = below.holds(child(g, 1 - l.value));
      r.read_to = std::max(r.read_to, below.read());
      if (!holds) {
        free = false;
        break;
      }
    }
    if (free) {
      values[static_cast<std::size_t>(l.var)] = 2;
      for (const node_fn& g : at_level) both_sides(g);
    } else {
      kept.push_back(l);
      for (const node_fn& g : at_level) next.push_back(child(g, l.value));
    }
    enter_next();
    steps.push_back(r);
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
  std::vector<int>& values;  // the cube's literals, 2 where freed
  holds_memo below;
  stamped_map<char> seen;
  std::vector<entry> frontier;  // a heap on the level
  std::vector<node_fn> next;
  std::vector<node_fn> at_level;
  std::vector<literal> cube;
  std::vector<literal> kept;
  std::vector<step_record> steps;
  std::vector<entry> kept_frontiers;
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
// not rebuild one union of all of them, and the whole union is made only
// when a test needs it.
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
  bdd all()
  {
    if (pieces.empty()) return m->Bdd_zero();
    while (pieces.size() > 1) {
      piece& low = pieces[pieces.size() - 2];
      low.f = m->Bdd_or(low.f, pieces.back().f);
      low.count += pieces.back().count;
      pieces.pop_back();
    }
    return pieces.back().f;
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
// elsewhere the value that fewer of the widened cubes take. For each of
// these, the number of its literals that the point contradicts: those left
// with none hold the point. Moving the point costs the literals of the
// cubes on the variables moved; past a budget of such work (a variable in
// many cubes) the point is given up.
class tracked_point {
 public:
  tracked_point(std::size_t var_count, const std::vector<literal>& literals,
                const std::vector<std::size_t>& first)
      : on_var(var_count + 1, 0),
        value(var_count, 1),
        against(first.size() - 1, 0),
        present(first.size() - 1, 1)
  {
    const std::size_t cubes = first.size() - 1;
    std::vector<std::size_t> ones(var_count, 0), zeros(var_count, 0);
    for (const literal& l : literals)
      (l.value == 1 ? ones : zeros)[static_cast<std::size_t>(l.var)]++;
    for (std::size_t v = 0; v < var_count; v++) {
      on_var[v + 1] = on_var[v] + ones[v] + zeros[v];
      fallback.push_back(ones[v] > zeros[v] ? 0 : 1);
      value[v] = fallback[v];
    }
    occurrences.resize(literals.size());
    std::vector<std::size_t> at(on_var.begin(), on_var.end() - 1);
    for (std::size_t i = 0; i < cubes; i++) {
      for (std::size_t k = first[i]; k < first[i + 1]; k++) {
        const literal& l = literals[k];
        occurrences[at[static_cast<std::size_t>(l.var)]++] = occurrence{i, l.value};
        if (l.value != value[static_cast<std::size_t>(l.var)]) against[i]++;
      }
      if (against[i] == 0) holders++;
    }
    budget = 16 * (literals.size() + cubes) + 1024;
  }
  // the variable given the value v, or its own (v = 2)
  void move(long var, int v)
  {
    const std::size_t k = static_cast<std::size_t>(var);
    if (v == 2) v = fallback[k];
    if (!alive || value[k] == v) return;
    spent += on_var[k + 1] - on_var[k] + 1;
    if (spent > budget) {
      alive = false;
      return;
    }
    for (std::size_t o = on_var[k]; o < on_var[k + 1]; o++) {
      const occurrence& c = occurrences[o];
      if (c.value == v) {
        if (--against[c.cube] == 0 && present[c.cube]) holders++;
      } else {
        if (against[c.cube]++ == 0 && present[c.cube]) holders--;
      }
    }
    value[k] = static_cast<char>(v);
  }
  void drop(std::size_t cube)
  {
    present[cube] = 0;
    if (alive && against[cube] == 0) holders--;
  }
  // whether cube j alone, of the cubes present, holds the point
  bool alone_in(std::size_t j) const { return alive && against[j] == 0 && holders == 1; }

 private:
  struct occurrence {
    std::size_t cube;
    int value;
  };
  std::vector<std::size_t> on_var;  // where each variable's occurrences start
  std::vector<occurrence> occurrences;
  std::vector<char> value;
  std::vector<char> fallback;
  std::vector<std::size_t> against;
  std::vector<char> present;
  std::size_t holders = 0;
  std::size_t spent = 0;
  std::size_t budget = 0;
  bool alive = true;
};

// Method 1: the method-0 cubes widened while they imply f, then those that
// the others cover dropped. The array keeps its method-0 length, 0 after the
// kept cubes.
int cover_1(bddpp_manager* m, const bdd& f, std::vector<bdd>& out)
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
  // that stay and all those after it (none dropped yet) are the others. A
  // cube that another of them repeats goes at once. A point of the
  // method-0 cube (so of the widened one) outside each of them keeps it at
  // once: first the point moved from cube to cube, then one sought union
  // after union, each fixing the variables of a path to its 0. Else the
  // test is made in full.
  stamped_map<std::size_t> copies;  // of each cube among the others and itself
  for (const bdd& c : out) {
    std::size_t* k = copies.find(c.node_ptr, c.link);
    if (k != nullptr)
      ++*k;
    else
      copies.insert(c.node_ptr, c.link, 1);
  }
  const range_unions after(m, out);
  kept_union kept_before(m);
  std::vector<literal> cube;   // the method-0 cube j, entered in values
  std::vector<literal> point;  // the variables the point fixes besides
  holds_memo ones(m, values.data());
  tracked_point moved(static_cast<std::size_t>(m->var_number), widened, widened_first);
  for (std::size_t j = 0; j < n; j++) {
    const cube_record& r = records[j];
    for (std::size_t i = r.shared; i < cube.size(); i++) {
      values[static_cast<std::size_t>(cube[i].var)] = 2;
      moved.move(cube[i].var, 2);
    }
    cube.resize(r.shared);
    for (std::size_t i = 0; i < r.count; i++) {
      const literal& l = added[r.first + i];
      cube.push_back(l);
      values[static_cast<std::size_t>(l.var)] = l.value;
      moved.move(l.var, l.value);
    }
    std::size_t& repeated = *copies.find(out[j].node_ptr, out[j].link);
    if (repeated > 1) {
      --repeated;
      out[j] = m->Bdd_zero();
      moved.drop(j);
      continue;
    }
    if (moved.alone_in(j)) {
      kept_before.add(out[j]);
      continue;
    }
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
    after.for_each_from(j + 1, avoid);
    kept_before.for_each_piece(avoid);
    for (const literal& l : point) values[static_cast<std::size_t>(l.var)] = 2;
    point.clear();
    bool kept = outside;
    if (!kept) {
      bdd others = kept_before.all();
      after.for_each_from(j + 1, [&](const bdd& u) { others = m->Bdd_or(others, u); });
      kept = !same(others, f);
    }
    if (kept) {
      kept_before.add(out[j]);
    } else {
      out[j] = m->Bdd_zero();
      moved.drop(j);
    }
  }
  int kept = 0;
  for (std::size_t j = 0; j < n; j++)
    if (!m->Bdd_is_zero_tautologic(out[j])) out[static_cast<std::size_t>(kept++)] = out[j];
  for (std::size_t j = static_cast<std::size_t>(kept); j < n; j++) out[j] = m->Bdd_zero();
  return kept;
}

// A cube's literal vector, entered into values (all 2 outside it) and taken
// out again, so that one vector of the variable count serves every cube.
class cube_values {
 public:
  explicit cube_values(bddpp_manager* manager)
      : m(manager), values(static_cast<size_t>(manager->var_number) + 1, 2)
  {
  }
  // The literals of a cube: one path down, the then side unless it is the
  // terminal (Bdd_to_literals' walk).
  void enter(const bdd& cube)
  {
    const bdd_node* n = cube.node_ptr;
    int link = cube.link;
    while (n != m->node_one) {
      const size_t k = static_cast<size_t>(n->var_index());
      entered.push_back(k);
      if (n->then_node != m->node_one) {
        values[k] = 1;
        n = n->then_node;
      } else if (n->else_node != m->node_one) {
        values[k] = 0;
        link *= n->else_link_type;
        n = n->else_node;
      } else {
        values[k] = link == 1 ? 1 : 0;
        break;
      }
    }
  }
  void clear()
  {
    for (size_t k : entered) values[k] = 2;
    entered.clear();
  }
  const int* data() const { return values.data(); }

 private:
  bddpp_manager* m;
  std::vector<int> values;
  std::vector<size_t> entered;
};

// Whether f is constant (under = 1: 1, under = -1: 0) on the cube p: p
// lies within f, or p and f have no point in common (Bdds_excl), without
// building the conjunction or the disjunction.
bool constant_on_cube(bddpp_manager* m, cube_values& v, const bdd& p, const bdd& f, int under)
{
  if (m->Bdd_is_zero_tautologic(p)) return true;
  v.enter(p);
  const bool r = constant_under(m, f, under, v.data());
  v.clear();
  return r;
}

// Method 2: essential primes, then redundant ones disjoint from what is
// covered, then any redundant prime that still adds something.
int cover_2(bddpp_manager* m, const bdd& f, std::vector<bdd>& out)
{
  out.clear();
  std::vector<bdd> essential;
  std::vector<bdd> redundant;
  m->Bdd_essential_implicants_list(f, essential, redundant);
  bdd covered = m->Bdd_zero();
  for (const bdd& p : essential) {
    out.push_back(p);
    covered = m->Bdd_or(covered, p);
  }
  cube_values v(m);
  bool changed = true;
  while (!same(covered, f) && changed) {
    bdd before = covered;
    for (const bdd& p : redundant) {
      if (constant_on_cube(m, v, p, covered, -1)) {
        out.push_back(p);
        covered = m->Bdd_or(covered, p);
        break;
      }
    }
    changed = !same(covered, before);
  }
  if (!changed) {
    for (const bdd& p : redundant) {
      if (same(covered, f)) break;
      if (!constant_on_cube(m, v, p, covered, 1)) {
        out.push_back(p);
        covered = m->Bdd_or(covered, p);
      }
    }
  }
  return static_cast<int>(out.size());
}

// Method 3 stands for a search over variable swaps whose covers would be
// covers of another function; the method-0 cover is the one that is always
// a cover of f.
int cover_3(bddpp_manager* m, const bdd& f, std::vector<bdd>& out)
{
  return cover_0(m, f, out);
}

int copy_out(const std::vector<bdd>& cover, int n, bdd* out)
{
  for (size_t i = 0; i < cover.size(); i++) out[i] = cover[i];
  return n;
}

}  // namespace

int bddpp_manager::Max_number_of_terms()
{
  return kMaxNumberOfTerms;
}

void bddpp_manager::Check_number_of_terms(int n)
{
  if (n < kMaxNumberOfTerms) return;
  diag_stream() << "ERREUR: number of products exceeds limit of " << kMaxNumberOfTerms << std::endl;
  diag_fatal("process aborted !", 1);
}

int bddpp_manager::Bdd_sop_list(bdd f, std::vector<bdd>& out, int method)
{
  if (f.manager != this) {
    diag_line("ERROR in bddpp_manager::Bdd_sop():");
    diag_stream() << "   bdd : " << f
                  << ", is not allocated or associated with a bad BDD manager..." << std::endl;
    diag_fatal(1);
  }
  switch (method) {
    case 1:
      return cover_1(this, f, out);
    case 2:
      return cover_2(this, f, out);
    case 3:
      return cover_3(this, f, out);
    default:
      return cover_0(this, f, out);
  }
}

int bddpp_manager::Bdd_sop(bdd f, bdd* out, int method)
{
  std::vector<bdd> cover;
  int n = Bdd_sop_list(f, cover, method);
  return copy_out(cover, n, out);
}

int bddpp_manager::Bdd_sop_0(bdd f, bdd* out)
{
  std::vector<bdd> cover;
  return copy_out(cover, cover_0(this, f, cover), out);
}

int bddpp_manager::Bdd_sop_1(bdd f, bdd* out)
{
  std::vector<bdd> cover;
  return copy_out(cover, cover_1(this, f, cover), out);
}

int bddpp_manager::Bdd_sop_2(bdd f, bdd* out)
{
  std::vector<bdd> cover;
  return copy_out(cover, cover_2(this, f, cover), out);
}

int bddpp_manager::Bdd_sop_3(bdd f, bdd* out)
{
  std::vector<bdd> cover;
  return copy_out(cover, cover_3(this, f, cover), out);
}

// ---------------------------------------------------------------------------
// Product text
// ---------------------------------------------------------------------------

namespace {

// Literals in variable-index order; cell names the variable when the array
// name is given, else prefix + name + suffix.
std::string product_text(bddpp_manager* m, const char* and_s, const char* not_open,
                         const char* not_close, const bdd& cube, const char* prefix,
                         const char* suffix, const std::string* array)
{
  if (m->Bdd_is_zero_tautologic(cube)) return "0";
  if (m->Bdd_is_one_tautologic(cube)) return "1";
  std::vector<int> literals(static_cast<size_t>(m->var_number) + 1, 2);
  m->Bdd_to_literals(cube, literals.data());
  std::string text;
  bool first = true;
  for (long i = 0; i < m->var_number; i++) {
    int v = literals[static_cast<size_t>(i)];
    if (v == 2) continue;
    if (!first) text += and_s;
    first = false;
    if (v == 0) text += not_open;
    if (array != nullptr) {
      text += *array;
      text += "[";
      text += unslong2S(static_cast<unsigned long>(i));
      text += "]";
    } else {
      text += prefix;
      text += m->Name_var_by_index(i);
      text += suffix;
    }
    if (v == 0) text += not_close;
  }
  return text;
}

std::string sop_text(bddpp_manager* m, const char* or_s, const char* and_s, const char* not_open,
                     const char* not_close, const bdd& f, const char* prefix, const char* suffix,
                     const std::string* array, int method)
{
  std::vector<bdd> cover;
  int n = m->Bdd_sop_list(f, cover, method);
  if (n < 1) return "0";
  std::string text = product_text(m, and_s, not_open, not_close, cover[0], prefix, suffix, array);
  for (int k = 1; k < n; k++) {
    text += or_s;
    text += product_text(m, and_s, not_open, not_close, cover[static_cast<size_t>(k)], prefix,
                         suffix, array);
  }
  return text;
}

}  // namespace

std::string bddpp_manager::Print_product_to_String_pref_suff(const char* and_s,
                                                             const char* not_open,
                                                             const char* not_close, bdd cube,
                                                             const char* prefix, const char* suffix)
{
  return product_text(this, and_s, not_open, not_close, cube, prefix, suffix, nullptr);
}

std::string bddpp_manager::Print_product_to_String(const char* and_s, const char* not_open,
                                                   const char* not_close, bdd cube)
{
  return product_text(this, and_s, not_open, not_close, cube, "", "", nullptr);
}

void bddpp_manager::Print_product(const char* and_s, const char* not_open, const char* not_close,
                                  std::ostream& os, bdd cube)
{
  os << product_text(this, and_s, not_open, not_close, cube, "", "", nullptr);
}

void bddpp_manager::Print_product_pref_suff(const char* and_s, const char* not_open,
                                            const char* not_close, std::ostream& os, bdd cube,
                                            const char* prefix, const char* suffix)
{
  os << product_text(this, and_s, not_open, not_close, cube, prefix, suffix, nullptr);
}

void bddpp_manager::Print_cat_product(const char* and_s, const char* not_open,
                                      const char* not_close, std::ostream& os, bdd cube,
                                      const std::string& array)
{
  os << product_text(this, and_s, not_open, not_close, cube, "", "", &array);
}

// ---------------------------------------------------------------------------
// Sum-of-products text
// ---------------------------------------------------------------------------

std::string bddpp_manager::Print_sop_to_String_pref_suff(const char* or_s, const char* and_s,
                                                         const char* not_open,
                                                         const char* not_close, bdd f,
                                                         const char* prefix, const char* suffix,
                                                         int method)
{
  return sop_text(this, or_s, and_s, not_open, not_close, f, prefix, suffix, nullptr, method);
}

std::string bddpp_manager::Print_sop_to_String(const char* or_s, const char* and_s,
                                               const char* not_open, const char* not_close, bdd f,
                                               int method)
{
  return sop_text(this, or_s, and_s, not_open, not_close, f, "", "", nullptr, method);
}

void bddpp_manager::Print_sop(const char* or_s, const char* and_s, const char* not_open,
                              const char* not_close, std::ostream& os, bdd f, int method)
{
  os << sop_text(this, or_s, and_s, not_open, not_close, f, "", "", nullptr, method);
}

void bddpp_manager::Print_sop_pref_suff(const char* or_s, const char* and_s, const char* not_open,
                                        const char* not_close, std::ostream& os, bdd f,
                                        const char* prefix, const char* suffix, int method)
{
  os << sop_text(this, or_s, and_s, not_open, not_close, f, prefix, suffix, nullptr, method);
}

void bddpp_manager::Print_cat_sop(const char* or_s, const char* and_s, const char* not_open,
                                  const char* not_close, std::ostream& os, bdd f,
                                  const std::string& array, int method)
{
  os << sop_text(this, or_s, and_s, not_open, not_close, f, "", "", &array, method);
}

void Print_debug_bdd(std::ostream& os, bdd f)
{
  if (f.node_ptr == nullptr || f.node_ptr->manager == nullptr) return;
  f.node_ptr->manager->Print_sop(" + ", " . ", "!", "", os, f, 0);
}
