// The partition of an input space by a tuple of functions: the coarsest
// split in which every part (class) gives each function one value. Found by
// one recursive walk over the inputs of all the functions together: each
// step of the walk gives the conditions of the value vectors below it, and a
// condition is made from its two halves by a single node.
//
// The sub-results are kept from call to call (the same sub-tuples come back
// again and again in an exploration), under raw node addresses: the
// manager's collection makes every partition of the manager forget them.
//
//   bdd_partition split(m);
//   const std::uint32_t n = split.of(nodes, k);
//   for (std::uint32_t c = 0; c < n; c++) use(split.condition(c), split.values(c));
#ifndef TRELLEX_BDD_BDDPP_PARTITION_H
#define TRELLEX_BDD_BDDPP_PARTITION_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bdd/bddpp.h"

class bdd_partition {
 public:
  explicit bdd_partition(bddpp_manager* m);
  ~bdd_partition();
  bdd_partition(const bdd_partition&) = delete;
  bdd_partition& operator=(const bdd_partition&) = delete;

  // Splits the input space by the functions whose nodes are nodes[0..k),
  // read as regular (a complement splits alike, with the values flipped);
  // the terminal and repeated nodes are allowed. Returns the number of
  // classes, one per value vector that some input point gives, in no fixed
  // order. The nodes must stay in the manager during the call; the classes
  // are read until the next call, forget or collection.
  std::uint32_t of(const bdd_node* const* nodes, std::uint32_t k);

  // The condition of class c of the last split: a function of the variables
  // that the nodes read.
  bdd condition(std::uint32_t c) const
  {
    const edge w = results[classes_first + c].condition;
    return bdd(m, (w & 1) ? -1 : 1, node_of(w));
  }
  // The value vector of class c: node i's value is bit i % 64 of word i / 64
  // ((k + 63) / 64 words, the other bits 0).
  const std::uint64_t* values(std::uint32_t c) const
  {
    return leaf_bits.data() + leaf_at[results[classes_first + c].leaf];
  }

  // Forgets the sub-results but keeps the nodes made lately (which stay
  // valid as long as no collection runs): bounds the memory only.
  void forget_results();
  // Forgets everything that names a node: the manager's collection calls it.
  void forget();
  // entries of the kept sub-results and of their keys
  std::size_t kept_size() const { return results.size() + keys.size() + leaf_bits.size(); }

 private:
  friend class bddpp_manager;  // its destructor detaches the partition

  typedef std::uintptr_t edge;  // node address | 1 for a complemented edge
  static bdd_node* node_of(edge w) { return reinterpret_cast<bdd_node*>(w & ~edge(1)); }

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
  // A node made by the merges: the same few are made again from call to
  // call, and a lookup in the unique table reads several scattered nodes.
  struct made_node {
    edge then_edge = 0;
    edge else_edge = 0;
    edge node = 0;
    long x = -1;
  };
  // a merge's value vector and the conditions of its two halves
  struct pair {
    std::uint32_t leaf;
    edge t;
    edge e;
  };

  // the classes of the tuple at stack[at .. at + k), whose hash is given: a
  // range of results
  void classify(std::size_t at, std::uint32_t k, std::uint64_t hash, std::size_t& first,
                std::uint32_t& count);
  void leaf(std::size_t at, std::uint32_t k);
  void halves(std::size_t at, std::uint32_t k, long x, std::uint64_t& hash_high,
              std::uint64_t& hash_low);
  void merge(long x, std::size_t first_high, std::uint32_t count_high, std::size_t first_low,
             std::uint32_t count_low);
  void remember(std::size_t at, std::uint32_t k, std::uint64_t hash, std::size_t first,
                std::uint32_t count);

  static std::uint64_t tuple_hash(const edge* tuple, std::uint32_t k);
  // the variable index that an edge's node tests; terminal_index for the
  // terminal, above every variable
  long index_of(edge w) const;
  static constexpr long terminal_index = 0x7fffffffL;
  memo_slot* find_slot(const edge* tuple, std::uint32_t k, std::uint64_t hash);
  void grow_memo();

  // (x ? t : e) for the edges of two conditions below x
  edge make_node(long x, edge t, edge e);
  std::size_t made_slot(long x, edge t, edge e) const;

  bddpp_manager* m;

  std::vector<edge> keys;       // tuples of the memo, back to back
  std::vector<result> results;  // class lists of the memo, back to back
  std::vector<memo_slot> memo;  // open addressing, size a power of two
  std::size_t memo_used = 0;
  std::vector<std::size_t> leaf_at;      // leaf number -> its values in leaf_bits
  std::vector<std::uint64_t> leaf_bits;  // the tuples' values at the leaves, a bit each
  std::vector<edge> stack;               // tuples of the walk in progress
  std::vector<long> stack_index;         // the variable each entry of stack tests
  std::vector<made_node> made;           // open addressing, size a power of two
  std::size_t made_used = 0;
  std::vector<pair> merged;
  // the classes of the last split
  std::size_t classes_first = 0;
  std::uint32_t classes_count = 0;
};

#endif
