// The input classes of a state: the coarsest split of its input space in
// which every part gives one successor state and one action cube.
//
// The next-state and output functions of the whole network are built once,
// as BDDs over the state variables and the free variables (the inputs, and
// next-state variables without equation), by composing every equation into
// its readers in the earliest order. The state variables come first in the
// order, so the functions under one state are reached by following the
// state's literals down from the top, without building anything. The
// classes are then found by one recursive walk over the inputs of all those
// functions together: each part of the walk gives the conditions of the
// value vectors below it, and a condition is made from its two halves by a
// single node.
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

  // Forgets the sub-results kept between states (raw nodes): call it before
  // a collection of the manager, and it bounds the memory they take.
  void forget();
  // Forgets the sub-results but keeps the nodes made lately, which stay
  // valid as long as no collection runs: bounds the memory only.
  void forget_results();
  // entries of the kept sub-results and of their keys
  std::size_t kept_size() const { return results.size() + keys.size() + leaf_bits.size(); }

 private:
  typedef std::uintptr_t edge;  // node address | 1 for a complemented edge

  struct result {
    std::uint32_t leaf;  // value vector, by number
    edge condition;
  };
  struct memo_slot {
    std::uint64_t hash = 0;
    std::size_t key_at = 0;  // k words in keys; unused while result_count is 0
    std::size_t result_at = 0;
    std::uint32_t k = 0;
    std::uint32_t result_count = 0;
  };

  // A node made by the merges: the same few are made again from state to
  // state, and a lookup in the unique table reads several scattered nodes.
  struct made_node {
    edge then_edge = 0;
    edge else_edge = 0;
    edge node = 0;
    long x = -1;
  };

  bool compose_network(b_automaton& automaton);
  // (x ? t : e) for the edges of two conditions below x
  edge make_node(long x, edge t, edge e);
  std::size_t made_slot(long x, edge t, edge e) const;
  edge restrict_to_state(const bdd& f, const int* state_values, bool complete, const bdd& cube);
  // the classes of the tuple at stack[at .. at + k), whose hash is given: a
  // range of results
  void classify(std::size_t at, std::uint32_t k, std::uint64_t hash, std::size_t& first,
                std::uint32_t& count);
  static std::uint64_t tuple_hash(const edge* tuple, std::uint32_t k);
  // the variable index that an edge's node tests; terminal_index for the
  // terminal, above every variable
  long index_of(edge w) const;
  static constexpr long terminal_index = 0x7fffffffL;
  memo_slot* find_slot(const edge* tuple, std::uint32_t k, std::uint64_t hash);
  void grow_memo();

  bddpp_manager* m;
  int S;
  bool is_ready;
  // the split functions: the successor's slots, then the outputs above S
  std::vector<bdd> functions;
  std::vector<long> outputs;

  std::vector<edge> keys;       // tuples of the memo, back to back
  std::vector<result> results;  // class lists of the memo, back to back
  std::vector<memo_slot> memo;  // open addressing, size a power of two
  std::size_t memo_used = 0;
  std::vector<std::size_t> leaf_at;     // leaf number -> its values in leaf_bits
  std::vector<std::uint64_t> leaf_bits;  // the tuples' values at the leaves, a bit each
  std::vector<edge> stack;             // tuples of the walk in progress
  std::vector<long> stack_index;       // the variable each entry of stack tests
  std::vector<made_node> made;         // open addressing, size a power of two
  // a merge's value vectors and the conditions of their two halves
  struct pair {
    std::uint32_t leaf;
    edge t;
    edge e;
  };
  std::vector<pair> merged;
  std::size_t made_used = 0;

  // scratch of of_state, kept from state to state
  std::vector<edge> restricted;
  std::vector<edge> distinct;
  std::vector<std::uint32_t> position;
  std::vector<std::uint64_t> class_keys;
  std::vector<std::uint64_t> base_key;     // words
  std::vector<std::uint64_t> node_places;  // k times words
  std::vector<std::uint32_t> sorted;
};

#endif
