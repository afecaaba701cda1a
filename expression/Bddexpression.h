// One equation of an expression network: a variable of the wood's manager
// (left member) defined by a Boolean function (right member), or a black box
// (abstraction) named by a definition string.
#ifndef TRELLEX_EXPRESSION_BDDEXPRESSION_H
#define TRELLEX_EXPRESSION_BDDEXPRESSION_H

#include <iosfwd>
#include <set>
#include <string>

#include "bdd/bddpp.h"

class Bddexpressionwood;

class Bddexpression {
 public:
  // Fields are read directly by the automaton and the writers.
  Bddexpressionwood* wood;  // not owned; null makes the equation inert
  std::string name;
  bdd bddvar;                      // left member (positive literal)
  int abstraction;                 // 1: black box without function
  std::string expdef;              // definition of an abstraction
  bdd bddexp;                      // right member
  long w;                          // weight in critical-path sums
  std::set<long> var_dependances;  // fan-in set (variable indices)
  long earlydate;
  int usertype;  // 0 local, 1 next-state / output

  Bddexpression();
  explicit Bddexpression(Bddexpressionwood* wood);
  // Registering constructors (they register in the wood when it is not null).
  Bddexpression(std::string name, Bddexpressionwood* wood, bdd var, bdd exp, long early, long late);
  Bddexpression(std::string name, Bddexpressionwood* wood, bdd var, bdd exp, long early, long late,
                int usertype);
  Bddexpression(std::string name, Bddexpressionwood* wood, bdd var, bdd exp, std::string expdef,
                long early, long late, int usertype);
  Bddexpression(Bddexpressionwood* wood, bdd var, bdd exp, long early, long late);
  // Abstractions; id is a variable id (creation number), not an index.
  Bddexpression(long id, Bddexpressionwood* wood, std::set<long>* readers,
                std::set<long>* dependances, long early, long late);
  Bddexpression(long id, Bddexpressionwood* wood, std::set<long>* readers,
                std::set<long>* dependances, std::string expdef, long early, long late);
  Bddexpression(long id, Bddexpressionwood* wood, std::set<long>& dependances, std::string expdef,
                long early, long late);
  // Copies: plain values, never registered.
  Bddexpression(Bddexpression const& source);
  Bddexpression(Bddexpression& source);
  // Copy into another wood (handles translated into that wood's manager).
  Bddexpression(Bddexpressionwood* wood, Bddexpression& source);
  // Translate from `from`'s manager into `to`'s, then register in `to`.
  Bddexpression(Bddexpressionwood* from, Bddexpressionwood* to, Bddexpression& source);
  Bddexpression& operator=(Bddexpression const& source);
  Bddexpression& operator=(Bddexpression& source);
  ~Bddexpression();

  // Dependency sets.
  void internal_build_dependances();
  void internal_build_dependances(bddpp_manager* m);
  void build_normal_dependances();
  void add_specific_var_dependance(long v);
  std::set<long> set_of_index_used_variables();
  std::set<long> set_of_var_dependances();

  // Accessors.
  std::string my_bddname();
  std::string getExpDef();
  void setExpDef(std::string s);
  void setAbstraction(int a);
  int getUserType();
  void setUserType(int t);
  long getW();
  void setW(long weight);
  long getEarlyDate() const;
  void setEarlyDate(long date);
  // Late date of the variable, stored in the wood (0 when there is none).
  long getLateDate() const;
  void setLateDate(long date);

  // Setters that keep the wood consistent.
  void setBddexpressionwood(Bddexpressionwood* w);
  void setBddVar(bddpp_manager* m, bdd v);
  void setBddExp(bddpp_manager* m, bdd f);
  void setBddExp(bdd f);
  void setBddExp(bdd f, long early, long late);
  void append_or_exp(bdd g);
  void append_and_exp(bdd g);
  void append_not_exp();

  // Splits the equation on the variable of index v (loop breaking).
  void Shannon_expand(long v, long& positive, long& negative);

  // Diagnostics (Bddexpression_dump.cpp): one line without line end, and the
  // if/else tree of the right member.
  std::string debug_in_string();
  void put_tree(std::ostream& os);

  // --- Writers of one equation (codegen/) ---
  // None clears node marks, and none ends its last line unless it says so.
  // Documentation form and node form (codegen/doc_text.cpp).
  void put_basic_doc(std::ostream& os, int method) const;
  void put_doc(std::ostream& os, std::string const& node_prefix) const;
  // BLIF node covers, the last line ended (codegen/blif_cat.cpp).
  void put_blif(std::ostream& os, std::string const& node_prefix) const;
  // C statements over the node table (codegen/c_family.cpp).
  void put_c(std::ostream& os, std::string const& node_prefix,
             std::list<std::string> const& pointer_outputs) const;
  void put_c(std::ostream& os, std::string const& node_prefix,
             std::list<std::string> const& pointer_outputs, std::string const& var_prefix,
             std::string const& var_suffix) const;
  // rqc lines under a renumbering table (codegen/rq_family.cpp).
  void put_rqc_0_3_0(std::ostream& os, const long* renumbering, int method) const;
  void put_rqc_2_0_4(std::ostream& os, const long* renumbering) const;
  void put_rqc(std::ostream& os, const long* renumbering) const;
  // VHDL node signals and assignment; SystemC assignment (codegen/vhdl_family.cpp).
  void put_vhdl(std::ostream& os, std::string const& node_prefix,
                std::list<std::string> const& registered_outputs) const;
  void put_systemc(std::ostream& os, int method) const;
  // C# statements over a bool node table, lines led by `indent` blanks (two
  // for 0, none when negative) (codegen/c_family.cpp).
  void put_csharp(std::ostream& os, std::string const& node_prefix) const;
  void put_csharp(std::ostream& os, std::string const& node_prefix, int indent) const;
  void put_csharp(std::ostream& os, std::string const& node_prefix, std::string const& var_prefix,
                  std::string const& var_suffix) const;
  void put_csharp(std::ostream& os, std::string const& node_prefix, std::string const& var_prefix,
                  std::string const& var_suffix, int indent) const;
  // Arduino loop body: actions call their functions, the rest is C
  // (codegen/c_family.cpp). two_sided is read at the action's variable index.
  void put_ino_grafcet(std::ostream& os, std::string const& node_prefix,
                       std::list<std::string> const& actions, std::string const& var_prefix,
                       std::string const& var_suffix, const int* two_sided) const;
  // Lustre equations in the array and arrayless node forms, the node-use
  // table, and the one-line sum-of-products form (codegen/sync_family.cpp).
  void put_lustre(std::ostream& os, std::string const& node_prefix) const;
  void put_lustre_arrayless(std::ostream& os, std::string const& node_prefix) const;
  void Lustre_writing_node_used(int* used) const;
  void put_lustre_compatibilite(std::ostream& os, int method) const;
  // Esterel present statement (codegen/sync_family.cpp).
  void put_esterel(std::ostream& os, int method) const;
  // cat equation over a context array (codegen/blif_cat.cpp).
  void put_cat(std::ostream& os, std::string const& array, int method) const;
  // LaTeX inline formula (codegen/latex.cpp).
  void put_latex(std::ostream& os, int method) const;

 private:
  void register_in_wood(std::set<long>* readers, long late);
  void store_late_date(long late);
  void replace_function(bdd f, int has_dates, long early, long late);
  void copy_fields_from(Bddexpression const& source);
  void translate_from(bddpp_manager* source_manager, Bddexpression const& source);
};

std::ostream& operator<<(std::ostream& os, Bddexpression const& e);
bool operator!=(Bddexpression const& a, Bddexpression const& b);
bool operator==(Bddexpression const& a, Bddexpression const& b);

// One line on standard output: "name:value " for the first n variable indices
// of m (Bddexpression_dump.cpp).
void affiche_level(long n, bddpp_manager* m, long* values);

#endif
