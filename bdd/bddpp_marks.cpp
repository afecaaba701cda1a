// Node marks, preorder numbering, node lines and lists, the structure dump
// and the structural check.
#include <unordered_set>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/bddpp_unique_table.h"
#include "util/diagnostics.h"

namespace {

// Writes "id: index:then_id:else_id,link" with the index passed through renumbering when one is
// given and non-negative, and -3 for a missing child; e.g. a node numbered 4 at index 2 with
// children numbered 5 and 0 and a complemented else edge gives "4: 2:5:0,-1". The ids are the ones
// the last Bdd_incremental_id call left.
void write_node_line(std::ostream& os, bdd_node* node, long* renumbering)
{
  if (node == nullptr) return;
  long index = node->var_index();
  if (renumbering != nullptr && index >= 0) index = renumbering[index];
  os << node->incremental_id << ": " << index << ":"
     << (node->then_node != nullptr ? static_cast<long>(node->then_node->incremental_id) : -3L)
     << ":"
     << (node->else_node != nullptr ? static_cast<long>(node->else_node->incremental_id) : -3L)
     << "," << node->else_link_type;
}

// Preorder listing: a node is written and then marked, so a node shared by several paths is listed
// once. Any node already marked is skipped, so marks must be cleared before the walk.
void node_list_walk(std::ostream& os, bdd_node* node, long* renumbering)
{
  if (node == nullptr || node->mark != 0) return;
  write_node_line(os, node, renumbering);
  os << "\n";
  node->mark = 1;
  node_list_walk(os, node->then_node, renumbering);
  node_list_walk(os, node->else_node, renumbering);
}

}  // namespace

// ---------------------------------------------------------------------------
// marks and numbering

// Every path is meant to be cleared; a node shared by many paths is cleared
// once (its mark ends at 0 either way).
void bddpp_manager::Bdd_clear_marks(bdd_node* node)
{
  if (node == nullptr) return;
  std::unordered_set<const bdd_node*> seen;
  std::vector<bdd_node*> stack{node};
  while (!stack.empty()) {
    bdd_node* n = stack.back();
    stack.pop_back();
    // The seen set makes a shared node be handled once; without it the walk would revisit a shared
    // subgraph once per path reaching it.
    if (n == nullptr || !seen.insert(n).second) continue;
    n->mark = 0;
    const long k = n->var_index();
    // Only nodes with an index inside the manager's range are descended; the terminal and
    // out-of-range nodes are cleared but not walked through.
    if (k >= 0 && k < var_number) {
      stack.push_back(n->else_node);
      stack.push_back(n->then_node);
    }
  }
}

void bddpp_manager::Bdd_clear_marks(bdd f)
{
  Bdd_clear_marks(f.node_ptr);
}

void bddpp_manager::Bdd_global_clear_marks()
{
  if (node_map == nullptr) return;
  // node_one is cleared on its own, apart from the loop over node_map's entries.
  node_one->mark = 0;
  for (auto& e : *node_map)
    if (e.second != nullptr) e.second->mark = 0;
}

// Numbers nodes in preorder from n and returns the next free number. A marked node keeps its old
// id and takes no number, and the terminal is numbered but not descended. E.g. a variable node
// with both children the terminal: node 0, terminal 1, then the else visit finds the terminal
// marked, so 2 is returned. Reached nodes stay marked.
long bddpp_manager::Bdd_incremental_id(bdd_node* node, long n)
{
  if (node == nullptr) {
    diag_line("Warning: call bddpp_manager::Bdd_incremental_id() with null reference!");
    return n;
  }
  if (node->mark != 0) return n;
  node->mark = 1;
  node->incremental_id = static_cast<std::int32_t>(n);
  if (node->var_id == -1) return n + 1;
  const long after_then = Bdd_incremental_id(node->then_node, n + 1);
  return Bdd_incremental_id(node->else_node, after_then);
}

int bddpp_manager::Bdd_total_size()
{
  return next_global_id;
}

void bdd_node::Lustre_writing_node_used(int* used, bdd_node* unused)
{
  // A marked node and its subgraph are skipped; used must hold an entry for every global_id
  // reached.
  if (mark != 0) return;
  used[global_id] = 1;
  if (var_id != -1) {
    if (then_node != nullptr) then_node->Lustre_writing_node_used(used, unused);
    if (else_node != nullptr) else_node->Lustre_writing_node_used(used, unused);
  }
  mark = 1;
}

// ---------------------------------------------------------------------------
// node lines and node lists

void bddpp_manager::Print_bdd_node(std::ostream& os, bdd_node* node)
{
  write_node_line(os, node, nullptr);
}

void bddpp_manager::Print_bdd_node(std::ostream& os, bdd_node* node, long* renumbering)
{
  write_node_line(os, node, renumbering);
}

void Print_bdd_node(std::ostream& os, bdd_node* node)
{
  if (node == nullptr || node->manager == nullptr) return;
  node->manager->Print_bdd_node(os, node);
}

void bddpp_manager::Print_bdd_node_with_adress(std::ostream& os, bdd_node* node)
{
  if (node == nullptr) return;
  os << static_cast<const void*>(node) << ": " << node->var_index() << ":";
  if (node->then_node != nullptr)
    os << static_cast<const void*>(node->then_node);
  else
    os << -3;
  os << ":";
  if (node->else_node != nullptr)
    os << static_cast<const void*>(node->else_node);
  else
    os << -3;
  os << "," << node->else_link_type;
}

void bddpp_manager::Print_bdd_by_nodes_list_loc(std::ostream& os, bdd_node* node)
{
  node_list_walk(os, node, nullptr);
}

void bddpp_manager::Print_bdd_by_nodes_list_loc(std::ostream& os, bdd_node* node, long* renumbering)
{
  node_list_walk(os, node, renumbering);
}

void bddpp_manager::Print_bdd_by_nodes_list(std::ostream& os, bdd f)
{
  Bdd_clear_marks(f.node_ptr);
  const long count = Bdd_incremental_id(f.node_ptr, 0);
  os << "nombre de noeud trouves: " << count << "\n";
  // Numbering left every reached node marked and node_list_walk skips marked nodes, so without
  // this second clear nothing would be listed.
  Bdd_clear_marks(f.node_ptr);
  node_list_walk(os, f.node_ptr, nullptr);
}

void bddpp_manager::Print_bdd_by_nodes_list(std::ostream& os, bdd f, long* renumbering)
{
  Bdd_clear_marks(f.node_ptr);
  Bdd_incremental_id(f.node_ptr, 0);
  Bdd_clear_marks(f.node_ptr);
  node_list_walk(os, f.node_ptr, renumbering);
}

namespace {

// All functions are cleared before any is numbered, and one counter runs through them, so a node
// shared by two functions keeps the id from the first and the returned count is the number of
// distinct nodes.
long clear_and_number(bddpp_manager* m, std::list<bdd>& functions)
{
  for (bdd& f : functions) m->Bdd_clear_marks(f.node_ptr);
  long n = 0;
  for (bdd& f : functions) n = m->Bdd_incremental_id(f.node_ptr, n);
  return n;
}

}  // namespace

void bddpp_manager::Print_bdds_list_by_nodes_list(std::ostream& os, std::list<bdd>& functions)
{
  clear_and_number(this, functions);
  os << "bdd_vars: "
     << "\n";
  for (int i = 0; i < var_number; ++i) {
    if (i > 0) os << ",";
    os << var_names[i];
  }
  os << ";"
     << "\n";
  os << "bdd_nodes: "
     << "\n";
  for (bdd& f : functions) Bdd_clear_marks(f.node_ptr);
  // Marks are not cleared between functions: a node shared with an earlier function is listed only
  // under that one.
  for (bdd& f : functions) node_list_walk(os, f.node_ptr, nullptr);
}

void bddpp_manager::Print_bdds_list_by_nodes_list(std::ostream& os, std::list<bdd>& functions,
                                                  long* renumbering)
{
  const long count = clear_and_number(this, functions);
  os << count << "\n";
  for (bdd& f : functions) Bdd_clear_marks(f.node_ptr);
  for (bdd& f : functions) node_list_walk(os, f.node_ptr, renumbering);
}

// ---------------------------------------------------------------------------
// structure dump

void bddpp_manager::Chars(char c, int n, std::ostream& os)
{
  for (int i = 0; i < n; ++i) os << c;
}

void bddpp_manager::Print_bdd_structure(std::ostream& os, bdd f)
{
  Bdd_clear_marks(f.node_ptr);
  Bdd_incremental_id(f.node_ptr, 0);
  Bdd_clear_marks(f.node_ptr);
  // A complemented root is shown as not( ... ) around the structure, indented by 5.
  if (f.link == 1) {
    Print_bdd_structure_loc(os, 0, f.node_ptr);
  } else {
    os << "not("
       << "\n";
    Print_bdd_structure_loc(os, 5, f.node_ptr);
    os << "   )"
       << "\n";
  }
}

void bddpp_manager::Print_bdd_structure_loc(std::ostream& os, int indent, bdd_node* node)
{
  if (node == nullptr) return;
  const auto name = [this](const bdd_node* n) -> std::string {
    return n->var_id >= 0 && n->var_id < var_number ? var_names[n->var_id] : std::string("?");
  };
  // A node already expanded is referred to by its id. Only the nodes marked below get this form;
  // the terminal and plain variable nodes are printed in full each time.
  if (node->mark != 0) {
    Chars(' ', indent, os);
    os << "already found node: " << node->incremental_id << "\n";
    return;
  }
  if (node->var_id == -1) {
    Chars(' ', indent, os);
    os << "1"
       << " (node: " << node->incremental_id << ",index: " << -1 << ")"
       << "\n";
    return;
  }
  // Then to the terminal and a complemented else edge to it is the positive variable itself,
  // printed by name without branches.
  if (node->then_node == node_one && node->else_node == node_one && node->else_link_type == -1) {
    Chars(' ', indent, os);
    os << name(node) << " (node: " << node->incremental_id << ",index: " << node->var_index() << ")"
       << "\n";
    return;
  }
  node->mark = 1;
  Chars(' ', indent, os);
  os << "if " << name(node) << " (node: " << node->incremental_id << ",index: " << node->var_index()
     << ")"
     << "\n";
  Print_bdd_structure_loc(os, indent + 2, node->then_node);
  Chars(' ', indent, os);
  os << "else (not " << name(node) << ")"
     << "\n";
  // A complemented else edge is printed as not( ... ) around the else subgraph, indented 6
  // further.
  if (node->else_link_type == 1) {
    Print_bdd_structure_loc(os, indent + 2, node->else_node);
  } else {
    Chars(' ', indent + 2, os);
    os << "not("
       << "\n";
    Print_bdd_structure_loc(os, indent + 6, node->else_node);
    Chars(' ', indent + 2, os);
    os << "   )"
       << "\n";
  }
}

void bddpp_manager::Print_bdd_structure(FILE*, bdd)
{
  // Writes nothing to the file; only a diagnostic line is emitted.
  diag_line("bddpp_manager::Print_bdd_structure(FILE * file,bdd f) A FAIRE");
}

// ---------------------------------------------------------------------------
// structural check

namespace {

// Nodes already found correct in this check are not walked again.
int node_is_correct(bdd_node* n, std::unordered_set<const bdd_node*>& correct)
{
  if (n->manager == nullptr) return 0;
  // An id outside the manager's range is correct only when it is -1, the terminal; any other is
  // rejected.
  if (n->var_id < 0 || n->var_id >= n->manager->var_number) return n->var_id == -1 ? 1 : 0;
  // Nodes already accepted in this check return at once, so a shared subgraph is checked once.
  if (correct.count(n) != 0) return 1;
  if (n->then_node == nullptr || n->else_node == nullptr) return 0;
  if (n->then_node == n || n->else_node == n) return 0;
  const long k = n->var_index();
  for (bdd_node* c : {n->then_node, n->else_node}) {
    if (c->var_id == -1) continue;
    // Each decision child must lie strictly deeper in the order than its parent; a child at the
    // same or a smaller index fails the node.
    if (c->var_index() <= k) return 0;
    if (!node_is_correct(c, correct)) return 0;
  }
  // Signatures of variable ids 2048 to 4095 are negative by construction:
  // accept those when they are the node's own signature.
  const g_longlong zero(0L);
  // Only a negative signature is compared with the recomputed one; non-negative signatures pass
  // unchecked.
  if (n->signature < zero &&
      n->signature != bdd_node_signature(n->var_id, n->else_link_type, n->then_node, n->else_node))
    return 0;
  correct.insert(n);
  return 1;
}

}  // namespace

int bdd_node::is_correct()
{
  std::unordered_set<const bdd_node*> correct;
  return node_is_correct(this, correct);
}

int bddpp_manager::Bdd_is_correct(bdd f)
{
  if (f.node_ptr == nullptr) {
    diag_line("Warning: call  bddpp_manager::Bdd_is_correct() with a null reference!");
    return 0;
  }
  Bdd_clear_marks(f.node_ptr);
  // Numbering from 1 gives the nodes ids for later dumps and leaves them marked; the check itself
  // tracks visits in its own set, not in the marks.
  Bdd_incremental_id(f.node_ptr, 1);
  return f.node_ptr->is_correct();
}
