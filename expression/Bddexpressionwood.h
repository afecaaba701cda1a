// The wood: the network of equations over one BDD manager, with per-variable
// fan-out sets and late dates, dating, simplification and loop breaking.
#ifndef TRELLEX_EXPRESSION_BDDEXPRESSIONWOOD_H
#define TRELLEX_EXPRESSION_BDDEXPRESSIONWOOD_H

#include <iosfwd>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bdd/bddpp.h"
#include "expression/Bddexpression.h"

class Bddexpressionwood {
 public:
  // Fields are read directly by the automaton and the writers.
  int common_bdd_manager;  // 0: the wood owns bdd_manager
  bddpp_manager* bdd_manager;
  std::set<long> exp_ids;                // indices that have an equation
  long nb_bdd_vars;                      // slots in use
  long arrays_length;                    // allocated slots (power of two)
  Bddexpression** exp_table;             // owned equations, null where none
  std::set<long>* down_var_dependances;  // fan-out set per variable
  long* latedates;
  long nb_level;  // 0: dates not computed

  // Construction, copies (wood_build.cpp).
  Bddexpressionwood();
  explicit Bddexpressionwood(bddpp_manager* m);
  explicit Bddexpressionwood(Bddexpressionwood* source);
  Bddexpressionwood(Bddexpressionwood const& source);
  Bddexpressionwood(Bddexpressionwood& source);
  Bddexpressionwood& operator=(Bddexpressionwood const& source);
  Bddexpressionwood& operator=(Bddexpressionwood& source);
  ~Bddexpressionwood();

  // Declaring variables through the wood (wood_build.cpp).
  bdd New_var_last(std::string const& name);
  long Index_new_var_last(std::string const& name);
  bdd New_var_before_by_bdd(bdd x, std::string const& name);
  bdd New_var_before_by_index(long i, std::string const& name);
  bdd New_var_after_by_bdd(bdd x, std::string const& name);
  bdd New_var_after_by_index(long i, std::string const& name);

  // Registration and dependency upkeep (wood_fan.cpp).
  void update_bdd_vars();
  void update_bdd_vars(long nouv_index);
  void update_nb_level(long level);
  void learn_expression(Bddexpression* e);
  void learn_abstract_expression(Bddexpression* e, std::set<long>* readers);
  void forget_expression_by_bddid(long i);
  void absolute_forget_expression_by_bddid(long i);
  void internal_global_build_dependances();
  void append_not_expression(long i);

  // Accessors (wood_fan.cpp).
  int exp_number();
  long Nb_bdd_vars();
  long Nb_level();
  Bddexpression** Exp_table();
  bddpp_manager* my_bdd_manager();
  int Bdd_if_index(bdd f) const;
  std::set<long> Set_of_index_used_variables();
  Bddexpression* exp(int n);
  void set_common_bdd_manager(int flag);

  // Reduction and constant propagation (wood_simplify.cpp).
  void reduce_expressions(bdd care, std::list<int>& kept);
  void reduce_expressions(bdd care);
  void reduce_expressions_when_var_forgotten_by_exist_op(long v);
  void reduce_expressions_when_var_forgotten_by_forall_op(long v);
  void constants_propagation(std::list<int>& kept);
  void constants_propagation();
  int global_tautology();
  bdd reduce_proposition_by_assertion();
  long reduce_proposition_by_variable();
  void clean(std::set<long>& keep);
  void clean(std::list<long>& keep);

  // Dates (wood_dates.cpp) and orders (wood_orders.cpp).
  long compute_dates();
  long compute_dates(std::list<long>& idents);
  void early_propagation(long index, long date);
  void late_propagation(long index, long date);
  std::list<long> earliest_sort() const;
  std::list<long> latest_sort() const;
  // The same orders without a copy, for callers that read them at every
  // step; the reference holds until the wood or its dates change.
  std::list<long> const& earliest_order() const;
  std::list<long> const& latest_order() const;
  // The order in which the writers emit the equations: every equation, by
  // increasing early date, slots ascending among equal dates, each after
  // what it reads. A wood that was never dated (level count 0), or whose
  // dates put an equation at or before one it reads (registered or
  // rewritten since the dating), is ordered by the early dates a dating
  // would give it, which are not stored. Where every date lies within the
  // level count and follows what reads what, this is the earliest order.
  std::list<long> writing_order() const;

  // Closures and critical paths (wood_paths.cpp).
  std::set<long> down_dependances(long i, long depth, std::set<long>& start);
  std::set<long> up_dependances(long i, long depth, std::set<long>& start);
  long down_critical_path(long i, long depth, long a);
  long up_critical_path(long i, long depth, long a);

  // Loops (wood_loops.cpp).
  std::list<long> loop_detection();
  std::set<long> loop_breaking(std::set<long> allowed, int& ok);
  // The combinational cycles themselves, from the dependence sets alone:
  // each set of equations that read one another (an equation that reads
  // itself included), its slots ascending; the sets by their first slot.
  std::list<std::list<long>> combinational_cycles() const;

  // Wire and local suppression (wood_suppress.cpp). Locals that are
  // abstractions, or that an abstraction reads, are passed over: substitution
  // needs right members. The equations of a combinational cycle stay, with a
  // warning (suppress_local reports the self-dependence).
  void suppress_wires();
  void suppress_wires(std::list<int>& kept);
  void suppress_locals();
  void suppress_locals(std::list<int>& kept);
  void suppress_local(long i);
  // Inlines the equation of i into its readers; the equation stays.
  void useless_local(long i);

  // Lookups by variable name, equation name, slot index or bdd
  // (wood_lookup.cpp).
  Bddexpression* exp_by_bddname(std::string const& name);
  long Index_exp_by_name(std::string const& name);
  Bddexpression* exp_by_name(std::string const& name);
  Bddexpression* exp_by_index(long i);
  Bddexpression* exp_by_bdd(bdd f);
  std::string Bddname_exp_by_index(long i);
  std::string Name_exp_by_index(long i);
  std::string Bddname_exp_by_bdd(bdd f);
  std::string Name_exp_by_bdd(bdd f);

  // Instances of another wood (wood_instance.cpp).
  void Include_wood_instance(Bddexpressionwood& source, std::string& suffix);
  void delete_prefixe_names(std::string const& prefix);

  // Dumps (wood_dump.cpp).
  void stat(std::ostream& os) const;
  void coherence_dependances_check(std::ostream& os) const;
  void stat_early_dep(std::ostream& os, long i);
  void internal_stat_early_dep(std::ostream& os, long i, int depth, std::list<long>* visited);

  // --- Writers of every equation, in earliest order (codegen/) ---
  // The node-table writers (all but Put_basic_doc) write nothing without a
  // manager and clear the node marks once, so a shared node is written once.
  void Put_basic_doc(std::ostream& os, int method) const;                 // doc_text.cpp
  void Put_doc(std::ostream& os, std::string const& node_prefix) const;   // doc_text.cpp
  void Put_blif(std::ostream& os, std::string const& node_prefix) const;  // blif_cat.cpp
  // Only the equations whose keep flag (by variable index) is 1.
  void Put_blif(std::ostream& os, std::string const& node_prefix, const int* keep) const;
  void Put_c(std::ostream& os, std::string const& node_prefix,  // c_family.cpp
             std::list<std::string> const& pointer_outputs) const;
  void Put_c(std::ostream& os, std::string const& node_prefix,
             std::list<std::string> const& pointer_outputs, std::string const& var_prefix,
             std::string const& var_suffix) const;
  // The clocked process (reset, input sampling on the rising edge, registers
  // on the falling edge), then every equation's node signals (vhdl_family.cpp).
  void Put_vhdl(std::ostream& os, std::string const& node_prefix,
                std::list<std::string> const& inputs,
                std::list<std::string> const& registered_outputs,
                std::list<std::string> const& reset_lines,
                std::list<std::string> const& update_lines) const;
  void Put_systemc(std::ostream& os, int method) const;                     // vhdl_family.cpp
  void Put_csharp(std::ostream& os, std::string const& node_prefix) const;  // c_family.cpp
  void Put_csharp(std::ostream& os, std::string const& node_prefix, int indent) const;
  void Put_csharp(std::ostream& os, std::string const& node_prefix, std::string const& var_prefix,
                  std::string const& var_suffix) const;
  void Put_csharp(std::ostream& os, std::string const& node_prefix, std::string const& var_prefix,
                  std::string const& var_suffix, int indent) const;
  void Put_ino_grafcet(std::ostream& os, std::string const& node_prefix,  // c_family.cpp
                       std::list<std::string> const& actions, std::string const& var_prefix,
                       std::string const& var_suffix, const int* two_sided) const;
  void Put_lustre(std::ostream& os, std::string const& node_prefix) const;  // sync_family.cpp
  void Put_lustre_arrayless(std::ostream& os, std::string const& node_prefix) const;
  // Clears used[0 .. count-1], then sets the cells the Lustre text uses;
  // ids at or above count are left out, with one warning.
  void Lustre_writing_node_used(int count, int* used) const;
  void Put_esterel(std::ostream& os, int method) const;                        // sync_family.cpp
  void Put_cat(std::ostream& os, std::string const& array, int method) const;  // blif_cat.cpp
  void Put_latex(std::ostream& os, int method) const;                          // latex.cpp
  // rqc files and rqa listing under a renumbering table (rq_family.cpp):
  // equations in ascending index; -1 marks one that is not generated.
  void Put_rqc_0_3_0(std::ostream& os, const long* renumbering, int method, int comments) const;
  void Put_rqc_2_0_4(std::ostream& os, const long* renumbering, int comments) const;
  void Put_rqc(std::ostream& os, const long* renumbering, int comments) const;
  // The listing walks a scratch copy that shares the manager: the critical
  // paths may inline equations at the depth limit, and the wood stays as it was.
  void Put_rqa(std::ostream& os, const long* renumbering, std::set<long> const& indices,
               int unused);
  void Put_rqa(std::ostream& os, const long* renumbering, std::set<long> const& indices, int unused,
               std::string base_name);

 private:
  friend class Bddexpression;  // a new function outdates the dates

  // Set when an equation is registered or comes to read other variables:
  // the stored dates may then put a reader before what it reads, and the
  // next compute_dates() dates the wood again although it was dated.
  bool dates_outdated = false;

  // The wood as a source of instances: a number of its own, kept by an
  // assignment, never shared by a copy (wood_instance.cpp).
  long serial = new_serial();
  static long new_serial();
  // The slots whose equation an inclusion copied there, with the source
  // and the suffix: only such a copy gives way to the copy of a later
  // inclusion of the same source under the same suffix. A registration
  // on the slot ends its record.
  struct instance_copy {
    long source;
    std::string suffix;
  };
  std::map<long, instance_copy> instance_copies;
  // The name of an equation of this wood that a copy of the source under
  // that suffix would replace, or "" (wood_instance.cpp).
  std::string clashing_copy(Bddexpressionwood& source, std::string const& suffix);

  // Orders are read at every step of an exploration: they are kept per
  // dating and checked against a snapshot of the dates they came from.
  struct order_cache {
    bool valid = false;
    long level = 0;
    std::vector<long> early;  // early date per slot, or a marker for none
    std::vector<long> late;
    std::list<long> earliest;
    std::list<long> latest;
  };
  mutable order_cache orders;

  void size_arrays(long count, char const* who, long min_length = 1);
  // Frees the per-variable arrays and takes the given ones of that length.
  void adopt_arrays(Bddexpression** table, std::set<long>* down, long* late, long length);
  void release();
  void copy_from(Bddexpressionwood const& source);
  void learn(Bddexpression* e, std::set<long>* readers);
  void rewrite_functions(int op, bdd arg);
  bool orders_up_to_date() const;
  // True when every equation's early date lies above those of the
  // equations it reads: an order by early date is then a writing order.
  bool early_dates_in_order() const;
  // The early dates (per slot) that compute_dates() would store on this
  // undated wood; false, with nothing given, on a cycle (wood_dates.cpp).
  bool early_dates_of_dating(std::vector<long>& early) const;
  void build_orders() const;
};

std::ostream& operator<<(std::ostream& os, Bddexpressionwood const& w);

// Dating of an array of equations by learning passes (wood_pert.cpp).
long PERT(Bddexpressionwood* w);
int learn_upstream_dependance(long n, long* early, Bddexpression& e, int* cycle);
int learn_downstream_dependance(long n, long* late, Bddexpression& e, int* cycle);
long normalise_min_min(long n, long* a, long* b);
long PERT_original_version(long count, Bddexpression** equations);
long PERT_original_version(long count, Bddexpression* equations);

// The table entries at the given indices (codegen/rq_family.cpp).
std::set<long> set_reencoding(std::set<long> const& indices, const long* renumbering);

#endif
