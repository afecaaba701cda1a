// The BDD engine: handles (bdd), nodes (bdd_node) and the manager
// (bddpp_manager) that owns variables, the unique table and every node.
// Other folders include this header, and besides it only the engine's
// public additions that stand in headers of their own: bdd_hash.h (hashing
// of node keys), bddpp_named_sop.h (covers with the caller's names) and
// bddpp_partition.h (the input-class partition), and exp_bdd_parser.h
// for the reader of expression text. g_longlong.h comes through this one;
// the other headers of bdd/ are the engine's internals.
#ifndef TRELLEX_BDD_BDDPP_H
#define TRELLEX_BDD_BDDPP_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "bdd/g_longlong.h"

class bddpp_manager;
class bdd_node;
class bdd_node_map;
class bddpp_computed;
class bddpp_support_store;
class bddpp_cube_memo;
class bdd_partition;

// ---------------------------------------------------------------------------
// The support of a node: the set of variable ids its function depends on,
// read like a const std::set<long>. It is computed on first use and kept;
// equal sets are stored once per manager, and the node keeps the set's
// number in that store (0 while not computed). Computing it eagerly for
// every node would cost memory quadratic in the depth of chain-like graphs.
// ---------------------------------------------------------------------------
class bdd_support {
 public:
  bdd_support() : computed(0) {}
  bdd_support(const bdd_support&) = delete;
  bdd_support& operator=(const bdd_support&) = delete;

  const std::set<long>& set() const;
  operator const std::set<long>&() const { return set(); }
  std::size_t size() const { return set().size(); }
  bool empty() const { return set().empty(); }
  std::size_t count(long id) const { return set().count(id); }
  std::set<long>::const_iterator find(long id) const { return set().find(id); }
  std::set<long>::const_iterator begin() const { return set().begin(); }
  std::set<long>::const_iterator end() const { return set().end(); }
  bool known() const { return computed != 0; }
  std::uint32_t store_number() const { return computed; }

 private:
  const bdd_node* owner() const;  // the node that holds this member
  mutable std::uint32_t computed;
};

// ---------------------------------------------------------------------------
// bdd_node: one node of a manager's shared graph (complement edges: the then
// edge is always regular).
// ---------------------------------------------------------------------------
class bdd_node {
 public:
  bdd_node(bddpp_manager* manager, long global_id, long var_id, int refs, int else_link_type,
           bdd_node* then_node, bdd_node* else_node);
  bdd_node();
  ~bdd_node();
  bdd_node(const bdd_node&) = delete;
  bdd_node& operator=(const bdd_node&) = delete;

  // Nodes are many, small and live as long as their manager: they are carved
  // from large blocks, which go back to the system once no node is left.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

  // position of the node's variable in the order: -1 terminal, -3 no manager
  long var_index() const;
  // structural check (each node below is checked once per call)
  int is_correct();
  // used[global id] := 1 for every unmarked node below, marking them
  void Lustre_writing_node_used(int* used, bdd_node* unused);

  bddpp_manager* manager;
  g_longlong signature;
  // Variable ids the function depends on (see bdd_support). Declared before
  // var_id so that the 32-bit fields pack without padding (64 bytes).
  bdd_support support;
  std::int32_t var_id;
  std::int32_t incremental_id;
  std::int32_t global_id;
  std::int32_t mark;
  std::int32_t refs;
  std::int32_t else_link_type;
  // The number of bdd handles on the node, exactly: refs also counts
  // parents and the engine's own bookkeeping, so only this one tells which
  // nodes the program still holds (the roots of Bdd_gc).
  std::int32_t handles;
  bdd_node* then_node;
  bdd_node* else_node;
};

g_longlong bdd_node_signature(long var, int else_link_type, bdd_node* then_node,
                              bdd_node* else_node);
bool operator==(const bdd_node& a, const bdd_node& b);

// ---------------------------------------------------------------------------
// bdd: a handle (manager, link type, node). Handles only count references.
// ---------------------------------------------------------------------------
class bdd {
 public:
  bdd() : manager(nullptr), link(0), node_ptr(nullptr) {}
  bdd(bddpp_manager* m, int l, bdd_node* n);
  bdd(const bdd& o);
  bdd& operator=(const bdd& o);
  ~bdd();

  bddpp_manager* manager_ref() const { return manager; }
  int link_type() const { return link; }
  bdd_node* node() const { return node_ptr; }

  // --- code generation (codegen/node_emitters.cpp) ---
  // The VHDL reference of the root: "not " for a complemented handle, then
  // node_prefix "(" global id ")".
  std::string vhdl_node_name(std::string const& node_prefix) const;

  bddpp_manager* manager;
  std::int32_t link;
  bdd_node* node_ptr;
};

// Handles are copied and dropped everywhere: their count updates are inline.
// Counts wrap in unsigned arithmetic instead of overflowing a signed int.
inline void bdd_node_ref_up(bdd_node* n)
{
  n->refs = static_cast<std::int32_t>(static_cast<std::uint32_t>(n->refs) + 1u);
}

inline void bdd_node_ref_down(bdd_node* n)
{
  n->refs = static_cast<std::int32_t>(static_cast<std::uint32_t>(n->refs) - 1u);
}

// A handle taking or dropping its node: the reference count and the
// handle count move together.
inline void bdd_node_handle_up(bdd_node* n)
{
  bdd_node_ref_up(n);
  n->handles = static_cast<std::int32_t>(static_cast<std::uint32_t>(n->handles) + 1u);
}

inline void bdd_node_handle_down(bdd_node* n)
{
  bdd_node_ref_down(n);
  n->handles = static_cast<std::int32_t>(static_cast<std::uint32_t>(n->handles) - 1u);
}

inline bdd::bdd(bddpp_manager* m, int l, bdd_node* n) : manager(m), link(l), node_ptr(n)
{
  if (node_ptr != nullptr) bdd_node_handle_up(node_ptr);
}

inline bdd::bdd(const bdd& o) : manager(o.manager), link(o.link), node_ptr(o.node_ptr)
{
  if (node_ptr != nullptr) bdd_node_handle_up(node_ptr);
}

inline bdd& bdd::operator=(const bdd& o)
{
  manager = o.manager;
  link = o.link;
  if (node_ptr != o.node_ptr) {
    if (node_ptr != nullptr) bdd_node_handle_down(node_ptr);
    node_ptr = o.node_ptr;
    if (node_ptr != nullptr) bdd_node_handle_up(node_ptr);
  }
  return *this;
}

inline bdd::~bdd()
{
  if (node_ptr != nullptr) bdd_node_handle_down(node_ptr);
}

bool operator==(const bdd& a, const bdd& b);
bool operator!=(const bdd& a, const bdd& b);
std::ostream& operator<<(std::ostream& os, const bdd& f);

// ---------------------------------------------------------------------------
// Tdd: ternary decision tree of a function (then, else, don't care), used to
// enumerate prime implicants.
// ---------------------------------------------------------------------------
class Tdd {
 public:
  Tdd(bddpp_manager* m, bdd f);
  ~Tdd();
  Tdd(const Tdd&) = delete;
  Tdd& operator=(const Tdd&) = delete;

  int Bdd_prime_implicants(bdd* out);
  int Bdd_implicants_loc(bdd path, int n, bdd* out);
  void Print_bdd_structure_loc(std::ostream& os, int indent);
  void Print_bdd_structure(std::ostream& os);

  bddpp_manager* manager;
  bdd var;
  Tdd* then_tdd;
  Tdd* else_tdd;
  Tdd* dont_care_tdd;
};

// ---------------------------------------------------------------------------
// bddpp_manager
// ---------------------------------------------------------------------------
class bddpp_manager {
 public:
  bddpp_manager();
  explicit bddpp_manager(bddpp_manager* other);  // same variables, own nodes
  ~bddpp_manager();
  bddpp_manager(const bddpp_manager&) = delete;
  bddpp_manager& operator=(const bddpp_manager&) = delete;

  // --- node store and unique table ---
  void Map_integrate(bdd_node* node);
  void Map_suppress(bdd_node* node);
  bdd_node* Find_or_create_bdd_node(long index, int then_link, int else_link, bdd_node* T,
                                    bdd_node* E, int& out_link);

  // --- variables ---
  // A name of the name map gives its variable; a name that a variable
  // prints after a renaming is refused (a warning, no node), as Rename_var
  // refuses it.
  bdd_node* New_node_var_last(const std::string& name);
  bdd_node* New_node_var_before(long index, const std::string& name);
  bdd_node* New_node_var_after(long index, const std::string& name);
  bdd New_var_last(const std::string& name);
  bdd New_var_before(long index, const std::string& name);
  bdd New_var_after(long index, const std::string& name);
  bdd New_var_before(bdd v, const std::string& name);
  bdd New_var_after(bdd v, const std::string& name);

  void Rename_var(const std::string& new_name, const std::string& old_name);
  void No_begin_underscore_name();
  void Replace_char_in_all_names(char c1, char c2);
  void Change_name_by_index(long index, const std::string& name);
  void Change_name_by_id(long id, const std::string& name);

  // --- lookups ---
  bdd Bdd_var_by_name(const std::string& name);
  bdd Bdd_var_by_id(long id);
  bdd Bdd_var_by_index(long index);
  long Id_var_by_bdd(bdd f);
  long Index_var_by_bdd(bdd f);
  long Index_var_by_name(const std::string& name);
  long Id_var_by_name(const std::string& name);
  std::string Name_var_by_index(long index);
  std::string Name_var_by_id(long id);
  std::string Name_var_by_bdd(bdd f);
  long Bdd_if_id(bdd f);
  long Bdd_if_index(bdd f);

  // --- constants and version ---
  bdd_node* Bdd_node_one();
  bdd Bdd_one();
  bdd Bdd_zero();
  std::string Bdd_version();

  // --- connectives ---
  bdd_node* Bdd_and(int lp, bdd_node* P, int lq, bdd_node* Q, int& out);
  bdd_node* Bdd_or(int lp, bdd_node* P, int lq, bdd_node* Q, int& out);
  bdd Bdd_and(bdd f, bdd g);
  bdd Bdd_or(bdd f, bdd g);
  bdd Bdd_not(bdd f);
  bdd Bdd_nand(bdd f, bdd g);
  bdd Bdd_nor(bdd f, bdd g);
  bdd Bdd_xor(bdd f, bdd g);
  bdd Bdd_xnor(bdd f, bdd g);
  bdd Bdd_eq(bdd f, bdd g);
  bdd Bdd_implication(bdd f, bdd g);
  bdd Bdd_ite(bdd f, bdd g, bdd h);
  bdd Bdd_ite(int link, long index, bdd g, bdd h);
  bdd Bdd_dup(bdd f);

  // --- cofactors, satisfying cubes, support and tests ---
  bdd Bdd_then(bdd f);
  bdd Bdd_else(bdd f);
  bdd Bdd_if(bdd f);
  int Bdd_OneSat(bdd_node* node, int link, int* values);
  bdd Bdd_satisfy(bdd f);
  int Bdd_is_cube(bdd f);
  int Bdd_depends_on(bdd f, bdd v);
  int Bdd_node_depends_on(bdd_node* f, bdd_node* v);
  std::set<long> set_of_id_depend_on(bdd f);
  std::set<long> set_of_index_depend_on(bdd f);
  int Bdd_node_size(bdd_node* node);
  int Bdd_size(bdd f);
  int Bdd_is_var(bdd f);
  int Bdd_is_negvar(bdd f);
  int Bdd_is_tautology(bdd f, int value);
  int Bdd_is_tautology(bdd f);
  int Bdd_is_one_tautologic(bdd f);
  int Bdd_is_zero_tautologic(bdd f);
  int Bdds_excl(bdd f, bdd g);
  int Bdds_exclude(bdd f, bdd g);
  int Bdd_equiv(bdd f, bdd g);
  int Bdd_imply(bdd f, bdd g);
  void Bdd_free(bdd f);
  bdd Bdd_swap_vars(bdd f, bdd x, bdd y);

  // --- literal vectors and evaluation ---
  void Bdd_to_literals(bdd f, int* values);
  void Bdd_node_to_literals(int link, bdd_node* node, int* values);
  bdd Literals_to_bdd(int* values);
  int Bdd_eval_for_literal(bdd f, int* values);

  // --- marks, numbering, node lists, structure dump ---
  void Bdd_clear_marks(bdd_node* node);
  void Bdd_clear_marks(bdd f);
  void Bdd_global_clear_marks();
  long Bdd_incremental_id(bdd_node* node, long n);
  int Bdd_total_size();
  void Print_bdd_node(std::ostream& os, bdd_node* node);
  void Print_bdd_node(std::ostream& os, bdd_node* node, long* renumbering);
  void Print_bdd_node_with_adress(std::ostream& os, bdd_node* node);
  void Print_bdd_by_nodes_list_loc(std::ostream& os, bdd_node* node);
  void Print_bdd_by_nodes_list_loc(std::ostream& os, bdd_node* node, long* renumbering);
  void Print_bdd_by_nodes_list(std::ostream& os, bdd f);
  void Print_bdd_by_nodes_list(std::ostream& os, bdd f, long* renumbering);
  void Print_bdds_list_by_nodes_list(std::ostream& os, std::list<bdd>& functions);
  void Print_bdds_list_by_nodes_list(std::ostream& os, std::list<bdd>& functions,
                                     long* renumbering);
  void Chars(char c, int n, std::ostream& os);
  void Print_bdd_structure(std::ostream& os, bdd f);
  void Print_bdd_structure_loc(std::ostream& os, int indent, bdd_node* node);
  void Print_bdd_structure(FILE* file, bdd f);
  int Bdd_is_correct(bdd f);

  // restriction, quantification, composition, implicants, covers, text, copies, variable tests
  int exists_common_variables(bdd& f, bdd& g);
  bdd Bdd_cube_reduce(bdd f, bdd cube);
  bdd_node* Bdd_cube_reduce(int link, bdd_node* node, int cube_link, bdd_node* cube_node,
                            int& out_link);
  bdd_node* Bdd_cube_reduce(int link, bdd_node* node, int* values, int& out_link);
  bdd Bdd_reduce(bdd f, bdd care);
  bdd Bdd_exist(bdd f, bdd v);
  bdd Bdd_forall(bdd f, bdd v);
  bdd Bdd_keep_first_variables(bdd f, long n);
  bdd Bdd_compose(bdd f, bdd x, bdd g);
  bdd Bdd_compose_loc(bdd f, bdd x, bdd g);
  bdd Bdd_replace_vars(bdd f, long* new_index);
  bdd Bdd_simplify(bdd f, bdd g);
  bdd Bdd_simplify2(bdd f, bdd g);
  bdd Bdd_simplify3(bdd f, bdd g, int unused);

  bdd Bdd_one_implicant(bdd f);
  int Bdd_prime_implicants(bdd f, bdd* out);
  void Bdd_essential_implicants(bdd f, int* n_essential, bdd* essential, int* n_redundant,
                                bdd* redundant);
  // the same lists in arrays that grow as needed, under the same product limit
  int Bdd_prime_implicants_list(bdd f, std::vector<bdd>& out);
  void Bdd_essential_implicants_list(bdd f, std::vector<bdd>& essential,
                                     std::vector<bdd>& redundant);

  int Bdd_sop(bdd f, bdd* out, int method);
  int Bdd_sop_0(bdd f, bdd* out);
  int Bdd_sop_1(bdd f, bdd* out);
  int Bdd_sop_2(bdd f, bdd* out);
  int Bdd_sop_3(bdd f, bdd* out);
  int Max_number_of_terms();
  // Bdd_sop into an array that grows as needed: it ends holding exactly the
  // entries that Bdd_sop writes (method 1 adds its trailing 0 entries)
  int Bdd_sop_list(bdd f, std::vector<bdd>& out, int method);
  // ends the program with the product-limit message when a cover that
  // already holds n products would take one more; the line of the contexts
  // in force (diag_context), if any, stands between its two lines
  void Check_number_of_terms(int n);

  std::string Print_product_to_String_pref_suff(const char* and_s, const char* not_open,
                                                const char* not_close, bdd cube, const char* prefix,
                                                const char* suffix);
  std::string Print_product_to_String(const char* and_s, const char* not_open,
                                      const char* not_close, bdd cube);
  void Print_product(const char* and_s, const char* not_open, const char* not_close,
                     std::ostream& os, bdd cube);
  void Print_product_pref_suff(const char* and_s, const char* not_open, const char* not_close,
                               std::ostream& os, bdd cube, const char* prefix, const char* suffix);
  void Print_cat_product(const char* and_s, const char* not_open, const char* not_close,
                         std::ostream& os, bdd cube, const std::string& array);
  std::string Print_sop_to_String_pref_suff(const char* or_s, const char* and_s,
                                            const char* not_open, const char* not_close, bdd f,
                                            const char* prefix, const char* suffix, int method);
  std::string Print_sop_to_String(const char* or_s, const char* and_s, const char* not_open,
                                  const char* not_close, bdd f, int method);
  void Print_sop(const char* or_s, const char* and_s, const char* not_open, const char* not_close,
                 std::ostream& os, bdd f, int method);
  void Print_sop_pref_suff(const char* or_s, const char* and_s, const char* not_open,
                           const char* not_close, std::ostream& os, bdd f, const char* prefix,
                           const char* suffix, int method);
  void Print_cat_sop(const char* or_s, const char* and_s, const char* not_open,
                     const char* not_close, std::ostream& os, bdd f, const std::string& array,
                     int method);

  bdd Bdd_eval(bdd f, int* values);
  void Present_variables(bdd f, int* flags);
  int Variable_awaited(bdd f, long index);
  int Variable_true_awaited(bdd f, long index);
  int Variable_false_awaited(bdd f, long index);
  bdd Minterm(int i, int n, bdd* vars);
  void Truth_table(bdd f, int n, bdd* vars, char* out);
  void Bdd_truth_table(bdd f, int n, bdd* vars, bdd* out);

  // --- associations, condition text, manager reports, expression text ---
  // definitions of variables, addressed by order index (bddpp_assoc.cpp)
  void Bdd_assoc_bdd_to_var(bdd expr, bdd var);
  bdd Bdd_follow_assoc(bdd f, int* loop);
  void Print_Fixes_Points(std::ostream& os, bdd f);
  // conditions as Esterel and VHDL text (bddpp_condition_text.cpp)
  std::string Print_sop_to_ESTEREL_String(bdd f, int method);
  std::string Print_sop_to_VHDL_String(bdd f, int method);
  // manager-wide reports (bddpp_report.cpp); Bdd_gc lives with the node store
  void debug_variables(std::ostream& os);
  void Bdd_gc();
  void Bdd_var_reorder();
  void Bdd_stats(std::ostream& os);
  // a function read from expression text (exp_bdd_parser.cpp); prio and
  // status may be null
  bdd Parse_expression(const std::string& text, int* prio, int* status);

  // --- code generation (codegen/) ---
  // Node evaluation statements (codegen/node_emitters.cpp): one statement per
  // node not yet marked, children first (then before else), each node marked
  // as it is written; the marks are never cleared here.
  // Array cells node_prefix[id], fixed indentation:
  void Print_node_for_eval(std::string const& or_s, std::string const& and_s,
                           std::string const& not_open, std::string const& not_close,
                           std::string const& var_prefix, std::string const& var_suffix,
                           std::string const& false_value, std::string const& end,
                           std::string const& node_prefix, std::ostream& os, bdd_node* node);
  // ... and with a lead in place of the indentation:
  void Print_node_for_eval(std::string const& or_s, std::string const& and_s,
                           std::string const& not_open, std::string const& not_close,
                           std::string const& var_prefix, std::string const& var_suffix,
                           std::string const& false_value, std::string const& end,
                           std::string const& lead, std::string const& node_prefix,
                           std::ostream& os, bdd_node* node);
  // Separate names node_prefix_id, fixed indentation or a lead:
  void Print_node_for_eval_arrayless(std::string const& or_s, std::string const& and_s,
                                     std::string const& not_open, std::string const& not_close,
                                     std::string const& var_prefix, std::string const& var_suffix,
                                     std::string const& false_value, std::string const& end,
                                     std::string const& node_prefix, std::ostream& os,
                                     bdd_node* node);
  void Print_node_for_eval_arrayless(std::string const& or_s, std::string const& and_s,
                                     std::string const& not_open, std::string const& not_close,
                                     std::string const& var_prefix, std::string const& var_suffix,
                                     std::string const& false_value, std::string const& end,
                                     std::string const& lead, std::string const& node_prefix,
                                     std::ostream& os, bdd_node* node);
  void Print_node_for_eval_NUSMV(std::string const& var_prefix, std::string const& var_suffix,
                                 std::string const& lead, std::string const& node_prefix,
                                 std::ostream& os, bdd_node* node);
  void Print_node_for_eval_VHDL(std::string const& var_prefix, std::string const& var_suffix,
                                std::string const& node_prefix, std::ostream& os, bdd_node* node);
  void Print_node_for_eval_BLIF(std::string const& var_prefix, std::string const& var_suffix,
                                std::string const& node_prefix, std::ostream& os, bdd_node* node);
  // The VHDL process lines of an input's variable node: sampling (which
  // marks the node) and reset (which does not).
  void Print_node_for_eval_VHDL_input(std::string const& var_prefix, std::string const& var_suffix,
                                      std::string const& node_prefix, std::ostream& os,
                                      std::string const& name);
  void Print_node_for_eval_VHDL_reset_input(std::string const& node_prefix, std::ostream& os,
                                            std::string const& name);
  // Cube tables (codegen/cube_tables.cpp): a head line of the function's
  // variables and the output, then one row per product of its cover.
  void PLA_print_pref_suff(std::ostream& os, bdd out_var, bdd f, std::string const& prefix,
                           std::string const& suffix, std::string const& header,
                           std::string const& output_end, std::string const& row_separator,
                           std::string const& table_end, std::string const& literal_separator,
                           int method);
  void PLA_print_pref_suff_with_renaming(std::ostream& os, bdd out_var, bdd f,
                                         std::string const& prefix, std::string const& suffix,
                                         std::string const& header, std::string const& output_end,
                                         std::string const& row_separator,
                                         std::string const& table_end,
                                         std::string const& literal_separator, int method,
                                         const long* renumbering);
  void BLIF_print(std::ostream& os, bdd out_var, bdd f, int method);
  void RQC_print(std::ostream& os, const long* renumbering, bdd out_var, bdd f, int method);

  // --- computed table (memoisation of the conjunction and disjunction) ---
  // Forgets every cached result; needed whenever nodes are deleted or the
  // variable order changes.
  void Computed_clear();

  // --- garbage collection ---
  // Bdd_gc (declared above) frees every node that no handle reaches, apart
  // from the terminal, the variable nodes and the nodes of the association
  // table; handles still held stay valid. Global ids are never reused.
  // Nodes freed by every collection of this manager so far:
  std::uint64_t gc_freed_nodes = 0;
  // The nodes the manager holds now (the unique table's size).
  std::size_t Bdd_nodes_number() const;

  // --- fields ---
  std::int32_t var_number;
  std::int32_t var_capacity;
  std::int32_t next_global_id;
  std::string* var_names;  // by variable id
  bdd_node** var_nodes;    // by variable id
  std::int32_t* index_of_id;
  std::int32_t* id_of_index;
  bdd_node** assoc_nodes;  // association table, by variable id
  // link type of each association entry, by variable id; an id at or beyond
  // its end has +1 (a new variable is its own, regular, definition)
  std::vector<std::int32_t> assoc_links;
  bdd_node_map* node_map;                  // the unique table
  std::map<std::string, long> id_of_name;  // creation names
  bdd_node* node_one;                      // the terminal

  // internals of bdd/ (their headers are bdd/bddpp_unique_table.h,
  // bdd/bddpp_computed.h and bdd/bddpp_support_store.h)
  bddpp_computed* computed;
  bddpp_support_store* supports;
  bddpp_cube_memo* cube_memo;
  // The partitions of this manager (bdd/bddpp_partition.h), which keep
  // sub-results under node addresses: Bdd_gc makes them forget.
  std::vector<bdd_partition*> partitions;

 private:
  // The recursion of conjunction (absorbing -1, the constant 0) and of
  // disjunction (absorbing +1, the constant 1): they differ only there.
  bdd_node* and_or_rec(int absorbing, int lp, bdd_node* P, int lq, bdd_node* Q, int& out);
  void connective_order_failure(const char* name, int lp, bdd_node* P, int lq, bdd_node* Q, int out,
                                bdd_node* R);
  void grow_variable_arrays();
  bdd_node* new_variable_node(const std::string& name);
  // Whether a variable prints name although the name map does not know it
  // (the map keeps creation names, renaming changes only the printed ones);
  // if so, writes the refusal of the creator `where` and answers true.
  bool printed_elsewhere(const char* where, const std::string& name);
  // Set once a printed name may differ from its creation name: until then
  // the name map alone knows every printed name.
  bool names_changed = false;
};

// --- exploration at scale: the index read inline, on every step of the
// walks over nodes ---
inline long bdd_node::var_index() const
{
  if (manager == nullptr) return -3;
  if (var_id < 0) return var_id;
  return manager->index_of_id[var_id];
}

unsigned long String_table_memory_size(std::string* names, int n);
std::string Bdd_version();

void Print_bdd_node(std::ostream& os, bdd_node* node);
void Print_debug_bdd(std::ostream& os, bdd f);

// copies between managers (the extensions' block, free functions)
bdd_node* Bdd_isomorphe(bddpp_manager* target, bddpp_manager* source, bdd_node* node);
bdd Bdd_isomorphe(bddpp_manager* target, bddpp_manager* source, bdd f);
bdd_node* Bdd_isomorphe(bddpp_manager* target, bddpp_manager* source, bdd_node* node,
                        long* index_map);
bdd Bdd_isomorphe(bddpp_manager* target, bddpp_manager* source, bdd& f, long* index_map);
// f, a function of source, rebuilt in target through the connectives: each
// node as (NOT x AND E') OR (x AND T'), x being target's variable at
// target_index(v) for the node's variable index v, so that target's order
// need not follow source's and several variables may meet in one. The index
// is asked before the node's branches are copied; a negative answer makes
// the copy the empty bdd (so does an empty f). Each node is rebuilt once per
// call.
bdd Bdd_rebuild_by_index(bddpp_manager* target, bddpp_manager* source, const bdd& f,
                         const std::function<long(long)>& target_index);
bdd_node* Bdd_isomorphe_by_name(bddpp_manager* target, bddpp_manager* source, bdd_node* node);
bdd Bdd_isomorphe_by_name(bddpp_manager* target, bddpp_manager* source, bdd f);

#endif
