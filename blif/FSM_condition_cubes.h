// The conditions of an automaton's transitions as the cubes of their
// diagrams' paths to 1, kept once per distinct condition.
//
// A large automaton shares a few thousand distinct conditions among
// millions of transitions, and the decision tree of each state reads every
// condition of the state: with the cubes at hand, the tree's variable order
// and its table of points are made without a walk of the conditions'
// scattered nodes. The cubes are written over a numbering of at most 64
// variables, given as they are first met.
#ifndef TRELLEX_BLIF_FSM_CONDITION_CUBES_H
#define TRELLEX_BLIF_FSM_CONDITION_CUBES_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bdd/bddpp.h"

class FSM_condition_cubes {
 public:
  explicit FSM_condition_cubes(bddpp_manager* manager);
  FSM_condition_cubes(const FSM_condition_cubes&) = delete;
  FSM_condition_cubes& operator=(const FSM_condition_cubes&) = delete;

  // The disjoint cubes of one condition: the paths of its diagram to 1,
  // each as the numbered variables it fixes (mask) and their values, and
  // the variables the condition depends on (the union of the masks).
  struct cubes {
    std::size_t first = 0;  // cubes first .. first + count - 1
    std::uint32_t count = 0;
    std::uint64_t support = 0;
  };

  // Drops what is kept when it has grown past its bound: call it before the
  // conditions of one state are asked for, whose cubes then stay in place
  // until the next call.
  void bound();

  // The cubes of the non-empty function whose handle has this node and link
  // type; false when it depends on a variable beyond the 64 that can be
  // numbered.
  bool of(const bdd_node* node, int link, cubes& out);
  bool of(const bdd& c, cubes& out) { return of(c.node(), c.link_type(), out); }

  std::uint64_t mask(std::size_t k) const { return masks[k]; }
  std::uint64_t value(std::size_t k) const { return values[k]; }
  // The variable index of a number.
  long index_of(int number) const { return indices[static_cast<std::size_t>(number)]; }
  int numbers() const { return static_cast<int>(indices.size()); }

 private:
  struct entry {
    std::uintptr_t key = 0;  // node address | 1 for a complemented edge; 0 free
    std::size_t first = 0;
    std::uint32_t count = 0;
    std::uint64_t support = 0;
  };

  bool walk(const bdd_node* n, bool complemented, std::uint64_t mask, std::uint64_t value);
  entry* slot_of(std::uintptr_t key);

  bddpp_manager* manager;
  std::vector<std::int8_t> number_of;  // by variable index, -1 not numbered yet
  std::vector<long> indices;           // by number
  std::vector<entry> table;            // open addressing, size a power of two
  std::size_t used = 0;
  std::vector<std::uint64_t> masks;    // all the conditions' cubes, back to back
  std::vector<std::uint64_t> values;
};

#endif
