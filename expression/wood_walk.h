// Internal to expression/: the two sides of a wood's dependency graph and
// the depth-first walk that the dating pushes and the closures share.
//
// Every walk of the wood exists once per side: downstream it follows a
// slot's fan-out set (the equations that read it), upstream the fan-in set
// of the slot's equation (the variables it reads). A walk takes its side as
// a type and asks it where to go from a slot.
#ifndef TRELLEX_EXPRESSION_WOOD_WALK_H
#define TRELLEX_EXPRESSION_WOOD_WALK_H

#include <set>
#include <vector>

#include "expression/Bddexpressionwood.h"

namespace wood_walk {

inline bool in_range(Bddexpressionwood const& w, long i)
{
  return i >= 0 && i < w.nb_bdd_vars;
}

inline bool has_eq(Bddexpressionwood const& w, long i)
{
  return in_range(w, i) && w.exp_table[i] != nullptr;
}

// Downstream: from any slot to the equations that read it.
struct readers {
  static std::set<long> const* follows(Bddexpressionwood const& w, long i)
  {
    return in_range(w, i) ? &w.down_var_dependances[i] : nullptr;
  }
};

// Upstream: from a slot's equation to the variables that it reads; a slot
// without equation leads nowhere.
struct dependences {
  static std::set<long> const* follows(Bddexpressionwood const& w, long i)
  {
    return has_eq(w, i) ? &w.exp_table[i]->var_dependances : nullptr;
  }
};

// The recursion "for each neighbour y of x: step(y, value of x)" on a stack
// of its own, in the order the recursion takes: a chain of equations as long
// as the circuit must not be bounded by the call stack. step(y, value, go)
// decides what to do with y and calls go(y, value of y) to walk on from y.
// The sets are walked in place: nothing that a step does may change them.
template <class Side, class Step>
void depth_first(Bddexpressionwood const& w, long start, long value, Step step)
{
  struct frame {
    long value;
    std::set<long>::const_iterator next, end;
  };
  std::vector<frame> stack;
  auto go = [&](long x, long v) {
    if (std::set<long> const* s = Side::follows(w, x)) stack.push_back({v, s->begin(), s->end()});
  };
  go(start, value);
  while (!stack.empty()) {
    frame& f = stack.back();
    if (f.next == f.end) {
      stack.pop_back();
      continue;
    }
    const long y = *f.next++;
    step(y, f.value, go);  // f is not used again: go may move the stack
  }
}

}  // namespace wood_walk

#endif
