// Internal to bdd/: the computed table of the recursive connectives and the
// memo of the cube reduction.
#ifndef TRELLEX_BDD_BDDPP_COMPUTED_H
#define TRELLEX_BDD_BDDPP_COMPUTED_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bdd/bddpp_table_alloc.h"

class bdd_node;

// A lossy cache: any entry may be overwritten or forgotten, so no result
// depends on a hit. Nodes are never freed while it holds them (the manager
// clears it when nodes are deleted or the order changes).
class bddpp_computed {
 public:
  enum op_tag : std::uint32_t { op_and = 1, op_or = 2 };

  bddpp_computed();

  // When false the conjunction and disjunction run the plain recursion (kept
  // to compare with in tests and benchmarks); results and nodes are the same.
  bool enabled;

  bool lookup(op_tag op, int lp, const bdd_node* P, int lq, const bdd_node* Q, bdd_node*& result,
              int& result_link) const;
  void insert(op_tag op, int lp, const bdd_node* P, int lq, const bdd_node* Q, bdd_node* result,
              int result_link);
  void clear();  // constant time: starts a new epoch
  // grows the table (up to a cap) as the node store grows
  void adapt(std::size_t node_count);

  std::size_t size() const { return entries.size(); }
  std::uint64_t hits;
  std::uint64_t misses;

 private:
  struct entry {
    const bdd_node* P;
    const bdd_node* Q;
    bdd_node* result;
    std::uint32_t tag;    // op, the two operand links, the result link
    std::uint32_t epoch;  // entries of an older epoch are forgotten
  };
  static std::uint32_t make_tag(op_tag op, int lp, int lq);
  std::size_t slot(std::uint32_t tag, const bdd_node* P, const bdd_node* Q) const;

  std::vector<entry, bdd_table_allocator<entry>> entries;
  std::size_t mask;
  std::uint32_t epoch;
};

// Per-manager memo of Bdd_cube_reduce: the literal vector of the last cube it
// took apart (a wood is reduced by one state cube equation after equation).
// Global ids are never reused and any change of the order adds a variable, so
// the node, its global id, the link and the variable count identify it.
class bddpp_cube_memo {
 public:
  const bdd_node* cube = nullptr;
  std::int32_t cube_global_id = 0;
  int cube_link = 0;
  std::int32_t var_number = -1;
  std::vector<int> values;
  // the entries of values that the last cube set (the others are 2)
  std::vector<long> touched;
};

#endif
