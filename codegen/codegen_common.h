// What the code generators share: blanks, node names, the node pass that
// every node-table form walks, the equation checks and the wood walk in
// earliest order, the product limit, and numbers printed 32 bits wide.
#ifndef TRELLEX_CODEGEN_CODEGEN_COMMON_H
#define TRELLEX_CODEGEN_CODEGEN_COMMON_H

#include <cstdint>
#include <iosfwd>
#include <list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bdd/bddpp.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"

namespace codegen {

// ---------------------------------------------------------------------------
// Text

// n blanks (none for n <= 0): the fixed indentations of the writers.
std::string blanks(int n);

// A long printed as the system's 32-bit long: wrapped modulo 2^32.
inline std::int32_t long32(long v)
{
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned long>(v)));
}

// True when name is one of names (whole-string comparison).
bool name_in(std::list<std::string> const& names, std::string const& name);

// ---------------------------------------------------------------------------
// Node names of the node-table forms (id is the node's global id)

std::string cell_name(std::string const& node_prefix, long id);    // N[id]
std::string node_name(std::string const& node_prefix, long id);    // N_id
std::string signal_name(std::string const& node_prefix, long id);  // N(id)

// The prefix under which a writer of separate node names (N_id: BLIF,
// NuSMV-style, arrayless Lustre) names its nodes, so that no node name is a
// name of the text: node_prefix itself when no name is node_prefix "_" k for
// a number k >= 1 written in decimal; otherwise the first of node_prefix_1,
// node_prefix_2, ... that no name meets so. Only the names count, not the
// nodes that the text writes, so a name that meets nothing changes nothing.
std::string free_node_prefix(std::string const& node_prefix, std::set<std::string> const& names);

// The same over every variable name of the wood's manager (node_prefix
// itself without a manager).
std::string free_node_prefix(Bddexpressionwood const& w, std::string const& node_prefix);

// ---------------------------------------------------------------------------
// Nodes and the node pass

// How the emitters tell nodes apart, tested in this order: the manager's
// terminal; a variable node (both edges to the terminal, the else edge
// complemented); any other node.
enum class node_kind { terminal, variable, general };
node_kind kind_of(bddpp_manager const& m, bdd_node const* n);

// The name of the node's variable between prefix and suffix.
std::string variable_text(bddpp_manager& m, bdd_node const* n, std::string const& var_prefix,
                          std::string const& var_suffix);

// One pass of a node-table emitter from root: a null or marked node is
// skipped; every other node is marked and handed to write(node) after its
// children (then child, then else child), except that terminal and variable
// nodes visit no child. Iterative, so deep graphs cannot exhaust the stack.
template <class Write>
void node_pass(bddpp_manager const& m, bdd_node* root, Write&& write)
{
  if (root == nullptr || root->mark != 0) return;
  root->mark = 1;
  // (node, children visited so far)
  std::vector<std::pair<bdd_node*, int>> stack;
  stack.emplace_back(root, 0);
  while (!stack.empty()) {
    bdd_node* n = stack.back().first;
    const int done = stack.back().second;
    if (done == 2 || kind_of(m, n) != node_kind::general) {
      stack.pop_back();
      write(n);
      continue;
    }
    stack.back().second = done + 1;
    bdd_node* child = done == 0 ? n->then_node : n->else_node;
    if (child != nullptr && child->mark == 0) {
      child->mark = 1;
      stack.emplace_back(child, 0);
    }
  }
}

// ---------------------------------------------------------------------------
// Equations and woods

// The manager of the equation's wood; null without a wood or a manager.
bddpp_manager* manager_of(Bddexpression const& e);

// True when the equation has a manager, a left member and a right member:
// what most equation writers need before they write anything.
bool has_members(Bddexpression const& e);

// The name of the variable the equation defines (its manager must exist).
std::string defined_name(Bddexpression const& e);

// Calls write(equation) for each slot of the wood's writing order (the
// earliest order, dated on the side on a wood never dated) that holds an
// equation.
template <class Write>
void for_each_in_earliest_order(Bddexpressionwood const& w, Write&& write)
{
  for (long i : w.writing_order()) {
    if (i < 0 || i >= w.nb_bdd_vars) continue;
    Bddexpression* e = w.exp_table[i];
    if (e != nullptr) write(*e, i);
  }
}

// The start of every node-table wood writer: false when the wood has no
// manager (the writer then writes nothing); otherwise every node mark of
// the manager is cleared, once, before the first equation.
bool begin_node_table(Bddexpressionwood const& w);

// ---------------------------------------------------------------------------
// Arduino actions

// The call of an action under its condition: "  if(", condition, ")", then
// in braces the action's function, or its _true function and in an else
// branch its _false function when two_sided; every line ended.
void ino_action_block(std::ostream& os, std::string const& condition, std::string const& action,
                      bool two_sided);

// ---------------------------------------------------------------------------
// Product limits

// Ends the program when a cover of `products` products exceeds `limit`:
// "internal error in " where, then " product term number exceded limit",
// each on a line of standard error, and exit status 1.
void refuse_too_many_products(std::string const& where, long products, long limit);

// ---------------------------------------------------------------------------
// LaTeX documents

}  // namespace codegen

#endif
