// The input classes of a state: the coarsest split of its input space in
// which every part gives one successor state and one action cube.
//
// The next-state and output functions of the whole network are built once,
// as BDDs over the state variables and the free variables (the inputs, and
// next-state variables without equation), by composing every equation into
// its readers in the earliest order. The state variables come first in the
// order, so the functions under one state are reached by following the
// state's literals down from the top, without building anything. The
// classes are then the partition of the inputs by the distinct nodes of
// those functions (bdd/bddpp_partition.h), given keys and a fixed order.
//
//   explore_classes classes(automaton);
//   if (!classes.ready()) ...   // a combinational cycle: no composition
//   classes.of_state(values, found);
#ifndef TRELLEX_BLIF_EXPLORE_CLASSES_H
#define TRELLEX_BLIF_EXPLORE_CLASSES_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/bddpp_partition.h"

class b_automaton;

// The classes of one state, in their fixed order.
struct state_classes {
  // Per class: the condition, a function of the free variables.
  std::vector<bdd> conditions;
  // Per class, `width` values (0 or 1): the successor's state slots 0..S-1,
  // then the outputs whose variable lies outside the state slots, in
  // increasing variable index (see explore_classes::output_indices); held
  // as `words` words of bits, place 0 the highest bit of the first word
  // (the other bits 0).
  std::vector<std::uint64_t> keys;
  std::size_t width = 0;
  std::size_t words = 0;
  std::size_t size() const { return conditions.size(); }
  const std::uint64_t* key_of(std::size_t k) const { return keys.data() + k * words; }
  int value(std::size_t k, std::size_t place) const
  {
    return static_cast<int>((key_of(k)[place / 64] >> (63 - place % 64)) & 1);
  }
};

class explore_classes {
 public:
  // Composes the automaton's network; the wood must have been dated.
  explicit explore_classes(b_automaton& automaton);
  explore_classes(const explore_classes&) = delete;
  explore_classes& operator=(const explore_classes&) = delete;

  // False when some equation could not be composed: a combinational cycle
  // (or a black box), which only a point-by-point evaluation can report.
  bool ready() const { return is_ready; }

  // The classes of the state whose state slots 0..S-1 hold state_values
  // (0, 1, or 2 for a slot that the state leaves free). Order: by the value
  // of the successor's slot 0, then slot 1, ..., then of each output in
  // increasing variable index, 1 before 0 at each place.
  void of_state(const int* state_values, state_classes& out);

  // Variable indices of the outputs at S or above, in the order of their
  // values in state_classes (outputs in the state slots show the
  // successor's value).
  const std::vector<long>& output_indices() const { return outputs; }

  // Forgets the sub-results kept between states but keeps the nodes made
  // lately: bounds the memory. (A collection of the manager makes the
  // partition forget everything that names a node.)
  void forget_results() { partition.forget_results(); }
  // entries of the kept sub-results and of their keys
  std::size_t kept_size() const { return partition.kept_size(); }

 private:
  bool compose_network(b_automaton& automaton);
  // The steps of of_state: the functions under the state, their distinct
  // nodes, the key of each class, and the classes' fixed order.
  void restrict_to_state(const int* state_values);
  std::uint32_t find_distinct();
  void make_keys(std::uint32_t count, std::uint32_t k, std::size_t words);
  void sort_classes(std::uint32_t count, std::size_t words);

  bddpp_manager* m;
  int S;
  bool is_ready;
  // the split functions: the successor's slots, then the outputs above S
  std::vector<bdd> functions;
  std::vector<long> outputs;
  bdd_partition partition;

  // A function under the state: its node and link, without a handle (a
  // handle's count moves on every state, for every function). The nodes
  // stay: those under a complete state lie below the functions, the others
  // are held in `held` until the classes are made.
  struct restricted_function {
    bdd_node* node;
    int link;
  };
  // scratch of of_state, kept from state to state
  std::vector<restricted_function> restricted;
  std::vector<bdd> held;
  std::vector<const bdd_node*> distinct;
  std::vector<std::uint32_t> position;
  std::vector<std::uint64_t> class_keys;
  std::vector<std::uint64_t> base_key;     // words
  std::vector<std::uint64_t> node_places;  // k times words
  std::vector<std::uint32_t> sorted;
};

#endif
