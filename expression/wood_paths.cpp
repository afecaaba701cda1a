// Dependency closures and weighted critical paths, each one walk taken
// downstream (readers) or upstream (dependences).
#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "expression/Bddexpressionwood.h"
#include "expression/wood_walk.h"
#include "util/diagnostics.h"

using wood_walk::dependences;
using wood_walk::has_eq;
using wood_walk::in_range;
using wood_walk::readers;

// ---------------------------------------------------------------- closures

namespace {

// Everything reachable from i on the side, into result. The result doubles
// as the visited set, so the walk ends on cycles too; past the depth limit
// it warns and does not go below what it found.
template <class Side>
void closure(Bddexpressionwood& w, long i, long depth, std::set<long>& result, char const* warning,
             char const* reason)
{
  wood_walk::depth_first<Side>(w, i, depth, [&](long y, long d, auto go) {
    if (!result.insert(y).second) return;
    if (d < w.nb_bdd_vars) {
      go(y, d + 1);
    } else {
      diag_line(warning);
      diag_line(reason);
    }
  });
}

}  // namespace

std::set<long> Bddexpressionwood::down_dependances(long i, long depth, std::set<long>& start)
{
  std::set<long> result = start;
  closure<readers>(*this, i, depth, result, "WARNING in Bddexpressionwood::down_dependances():",
                   "   possible infinite recusion due to a signals cycle");
  return result;
}

std::set<long> Bddexpressionwood::up_dependances(long i, long depth, std::set<long>& start)
{
  std::set<long> result = start;
  closure<dependences>(*this, i, depth, result, "WARNING in Bddexpressionwood::up_dependances():",
                       "   possible infinite recursion due to a signals cycle");
  return result;
}

// ---------------------------------------------------------------- critical paths

// A path is the recursion value(x) = first(x), raised to handed(x, y) +
// value(y) for every neighbour y with an equation; the call answers a +
// value(i), a standing for handed() of the caller. The two paths differ in
// what they hand down and in what the depth limit does.

namespace {

// The heaviest chain of readers strictly below a slot: each reader counts
// with its own weight. The limit stops the descent, with a warning.
struct down_path {
  using side = readers;
  static long first(Bddexpressionwood const&, long) { return 0; }
  static long handed(Bddexpressionwood const& w, long, long y) { return w.exp_table[y]->w; }
  static bool descends(Bddexpressionwood const& w, long depth)
  {
    if (depth < w.nb_bdd_vars) return true;
    diag_line("WARNING in Bddexpressionwood::down_critical_path():");
    diag_line("   possible infinite recursion due to a signals cycle");
    return false;
  }
  static void entered(Bddexpressionwood&, long, long) {}
  // Whether a walk from that depth down a chain of that height would warn.
  static bool meets_limit(long depth, long height, long n) { return depth + height > n; }
};

// The heaviest chain of equations that ends in a slot's equation, the slot
// included: each call hands down the weight of its own equation. Without a
// cycle, at the limit the equation is inlined into its readers, and the walk
// goes on; around a cycle see path_around_cycle.
struct up_path {
  using side = dependences;
  static long first(Bddexpressionwood const& w, long x) { return w.exp_table[x]->w; }
  static long handed(Bddexpressionwood const& w, long x, long) { return w.exp_table[x]->w; }
  static bool descends(Bddexpressionwood const&, long) { return true; }
  static void entered(Bddexpressionwood& w, long x, long depth)
  {
    if (depth >= w.nb_bdd_vars) w.useless_local(x);
  }
  // Whether a walk from that depth up a chain of that height would inline.
  static bool meets_limit(long depth, long height, long n) { return depth + height >= n; }
};

// One depth-first walk over the part of the graph reachable from a start:
// it finds whether that part is acyclic and, if so, for each slot the height
// (longest chain of edges below it) and the path's value.
struct path_memo {
  std::vector<char> colour;  // 0 unseen, 1 on the walk, 2 done
  std::vector<long> height;
  std::vector<long> value;
  bool cyclic = false;
  explicit path_memo(long n) : colour(n, 0), height(n, 0), value(n, 0) {}
};

template <class Path>
void memo_walk(Bddexpressionwood const& w, long start, path_memo& m)
{
  struct frame {
    long x;
    std::set<long>::const_iterator next, end;
    long best, h;
  };
  std::vector<frame> stack;
  auto enter = [&](long x) {
    m.colour[x] = 1;
    std::set<long> const& s = *Path::side::follows(w, x);
    stack.push_back({x, s.begin(), s.end(), Path::first(w, x), 0});
  };
  enter(start);
  while (!stack.empty()) {
    frame& f = stack.back();
    if (f.next == f.end) {
      m.value[f.x] = f.best;
      m.height[f.x] = f.h;
      m.colour[f.x] = 2;
      stack.pop_back();
      continue;
    }
    const long y = *f.next;
    if (!has_eq(w, y)) {
      ++f.next;
      continue;
    }
    if (m.colour[y] == 1) {
      m.cyclic = true;
      return;
    }
    if (m.colour[y] == 0) {
      enter(y);  // f is taken up again once y is done
      continue;
    }
    f.best = std::max(f.best, Path::handed(w, f.x, y) + m.value[y]);
    f.h = std::max(f.h, m.height[y] + 1);
    ++f.next;
  }
}

// The recursion as written, one frame per call on a stack of its own, for
// cyclic parts and walks that reach the depth limit. Each frame copies its
// neighbours on entry: the inlining at the limit rewrites dependence sets.
template <class Path>
long literal_path(Bddexpressionwood& w, long i, long depth, long a)
{
  struct frame {
    long x, depth, a, best;
    std::vector<long> next;
    std::size_t k;
  };
  std::vector<frame> stack;
  auto enter = [&](long x, long d, long ax) {
    std::set<long> const& s = *Path::side::follows(w, x);
    stack.push_back({x, d, ax, Path::first(w, x), std::vector<long>(s.begin(), s.end()), 0});
    Path::entered(w, x, d);
  };
  enter(i, depth, a);
  for (;;) {
    frame& f = stack.back();
    if (f.k == f.next.size()) {
      const long result = f.a + f.best;
      stack.pop_back();
      if (stack.empty()) return result;
      stack.back().best = std::max(stack.back().best, result);
      continue;
    }
    const long y = f.next[f.k++];
    if (has_eq(w, y) && Path::descends(w, f.depth)) enter(y, f.depth + 1, Path::handed(w, f.x, y));
  }
}

// A path around a cycle: the walk as written, stopped at the depth limit,
// with nothing inlined upstream (inlining a cycle only ends in a
// self-dependence). The value of a slot depends only on the slot and its
// depth, so each (slot, depth) is walked once and a cycle that branches
// costs no more than the slots times the depth left; one warning tells
// that the limit was met.
template <class Path>
long path_around_cycle(Bddexpressionwood const& w, long i, long depth, long a, const char* who)
{
  const long n = w.nb_bdd_vars;
  std::map<std::pair<long, long>, long> best;  // (slot, depth): the path's value
  bool warned = false;
  struct frame {
    long x, depth, best;
    std::set<long>::const_iterator next, end;
  };
  std::vector<frame> stack;
  auto enter = [&](long x, long d) {
    std::set<long> const& s = *Path::side::follows(w, x);
    stack.push_back({x, d, Path::first(w, x), s.begin(), s.end()});
  };
  enter(i, depth);
  for (;;) {
    frame& f = stack.back();
    if (f.next == f.end) {
      const long x = f.x, d = f.depth, value = f.best;
      best[{x, d}] = value;
      stack.pop_back();
      if (stack.empty()) return a + value;
      frame& caller = stack.back();
      caller.best = std::max(caller.best, Path::handed(w, caller.x, x) + value);
      continue;
    }
    const long y = *f.next++;
    if (!has_eq(w, y)) continue;
    if (f.depth >= n) {
      if (!warned) {
        diag_line(who);
        diag_line("   possible infinite recursion due to a signals cycle");
        warned = true;
      }
      continue;
    }
    auto known = best.find({y, f.depth + 1});
    if (known != best.end()) {
      f.best = std::max(f.best, Path::handed(w, f.x, y) + known->second);
      continue;
    }
    enter(y, f.depth + 1);  // f is taken up again once y is done
  }
}

}  // namespace

// Without a cycle below i, and when the walk cannot reach the depth limit,
// the literal walk has no side effect and its value is a longest path:
// memoised. Otherwise walk literally.
long Bddexpressionwood::down_critical_path(long i, long depth, long a)
{
  if (!in_range(*this, i)) return a;
  path_memo m(nb_bdd_vars);
  memo_walk<down_path>(*this, i, m);
  if (m.cyclic)
    return path_around_cycle<down_path>(*this, i, depth, a,
                                        "WARNING in Bddexpressionwood::down_critical_path():");
  if (!down_path::meets_limit(depth, m.height[i], nb_bdd_vars)) return a + m.value[i];
  return literal_path<down_path>(*this, i, depth, a);
}

long Bddexpressionwood::up_critical_path(long i, long depth, long a)
{
  if (!has_eq(*this, i)) return a;
  path_memo m(nb_bdd_vars);
  memo_walk<up_path>(*this, i, m);
  if (m.cyclic)
    return path_around_cycle<up_path>(*this, i, depth, a,
                                      "WARNING in Bddexpressionwood::up_critical_path():");
  if (!up_path::meets_limit(depth, m.height[i], nb_bdd_vars)) return a + m.value[i];
  return literal_path<up_path>(*this, i, depth, a);
}
