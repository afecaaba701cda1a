// Copies of functions between managers: by equal variable index, through a
// table of variable indexes, and by variable name.
//
// Within one call a source node copied again is answered from a per-call
// table: copying it again would only find in the target the nodes that its
// first copy made, so results and created nodes are those of the plain
// recursion.
#include "bdd/bddpp.h"

#include <map>
#include <string>
#include <utility>

#include "util/diagnostics.h"

namespace {

using copy_memo = std::map<bdd_node*, bdd_node*>;

// The target must hold the variable that a copied node asks for.
void require_target_index(bddpp_manager* target, long index)
{
  if (index < 0 || index >= target->var_number) {
    diag_stream() << "ERROR in Bdd_isomorphe(): the target manager has no variable at index "
                  << index << std::endl;
    diag_fatal(1);
  }
}

// A decision node's index, -1 for the terminal.
long decision_index(bddpp_manager* target, bdd_node* n)
{
  return n == target->node_one ? -1 : n->var_index();
}

// (NOT x AND E'') OR (x AND T') in the target, raised by one for the caller.
bdd_node* build_by_connectives(bddpp_manager* target, const bdd& x, bdd_node* t, int else_link,
                               bdd_node* e, int& out)
{
  bdd low = target->Bdd_and(target->Bdd_not(x), bdd(target, else_link, e));
  bdd high = target->Bdd_and(x, bdd(target, +1, t));
  bdd r = target->Bdd_or(low, high);
  bdd_node_ref_up(r.node_ptr);
  out = r.link;
  return r.node_ptr;
}

bdd_node* copy_same_index(bddpp_manager* target, bddpp_manager* source, bdd_node* node,
                          copy_memo& memo)
{
  if (node == source->node_one) return target->node_one;
  auto hit = memo.find(node);
  if (hit != memo.end()) return hit->second;
  bdd_node* t = copy_same_index(target, source, node->then_node, memo);
  bdd_node* e = copy_same_index(target, source, node->else_node, memo);
  long k = node->var_index();
  require_target_index(target, k);
  int out = 1;
  bdd_node* r = target->Find_or_create_bdd_node(k, +1, node->else_link_type, t, e, out);
  memo[node] = r;
  return r;
}

bdd_node* copy_node_by_table(bddpp_manager* target, bddpp_manager* source, bdd_node* node,
                             long* index_map, copy_memo& memo)
{
  if (node == source->node_one) return target->node_one;
  auto hit = memo.find(node);
  if (hit != memo.end()) return hit->second;
  long m = index_map[node->var_index()];
  require_target_index(target, m);
  bdd_node* t = copy_node_by_table(target, source, node->then_node, index_map, memo);
  bdd_node* e = copy_node_by_table(target, source, node->else_node, index_map, memo);
  long it = decision_index(target, t);
  long ie = decision_index(target, e);
  int out = 1;
  bdd_node* r;
  if (it >= 0 && ie >= 0 && m < it && m < ie) {
    r = target->Find_or_create_bdd_node(m, +1, node->else_link_type, t, e, out);
  } else {
    r = build_by_connectives(target, target->Bdd_var_by_index(m), t, node->else_link_type, e, out);
  }
  if (out != 1) {
    // two variables of the function meet in one target variable: the
    // node alone cannot carry the copy
    diag_line("erreur inattendue dans Bdd_isomorphe() avec correspondance!");
    diag_fatal(1);
  }
  memo[node] = r;
  return r;
}

bdd copy_handle_by_table(bddpp_manager* target, bddpp_manager* source, const bdd& f,
                         long* index_map, std::map<std::pair<bdd_node*, int>, bdd>& memo)
{
  if (source->Bdd_is_one_tautologic(f)) return target->Bdd_one();
  if (source->Bdd_is_zero_tautologic(f)) return target->Bdd_zero();
  std::pair<bdd_node*, int> key(f.node_ptr, f.link);
  auto hit = memo.find(key);
  if (hit != memo.end()) return hit->second;
  bdd t = source->Bdd_then(f);
  bdd e = source->Bdd_else(f);
  long k = f.node_ptr->var_index();
  bdd t2 = copy_handle_by_table(target, source, t, index_map, memo);
  bdd e2 = copy_handle_by_table(target, source, e, index_map, memo);
  long m = index_map[k];
  require_target_index(target, m);
  bdd x = target->Bdd_var_by_index(m);
  bdd low = target->Bdd_and(target->Bdd_not(x), e2);
  bdd high = target->Bdd_and(x, t2);
  bdd r = target->Bdd_or(low, high);
  memo[key] = r;
  return r;
}

bdd_node* copy_by_name(bddpp_manager* target, bddpp_manager* source, bdd_node* node,
                       copy_memo& memo)
{
  if (node == source->node_one) return target->node_one;
  auto hit = memo.find(node);
  if (hit != memo.end()) return hit->second;
  std::string name = source->Name_var_by_id(node->var_id);
  long id = target->Id_var_by_name(name);
  if (id < 0) {
    target->New_node_var_last(name);
    id = target->Id_var_by_name(name);
  }
  bdd_node* t = copy_by_name(target, source, node->then_node, memo);
  bdd_node* e = copy_by_name(target, source, node->else_node, memo);
  long index = target->index_of_id[id];
  long it = decision_index(target, t);
  long ie = decision_index(target, e);
  int out = 1;
  bdd_node* r;
  if (it >= 0 && ie >= 0 && index < it && index < ie)
    r = target->Find_or_create_bdd_node(index, +1, node->else_link_type, t, e, out);
  else
    r = build_by_connectives(target, target->Bdd_var_by_id(id), t, node->else_link_type, e, out);
  memo[node] = r;
  return r;
}

}  // namespace

bdd_node* Bdd_isomorphe(bddpp_manager* target, bddpp_manager* source, bdd_node* node)
{
  if (source == nullptr) return target->node_one;
  if (node == nullptr) return nullptr;
  // within one manager the copy finds every node again
  if (target == source) return node;
  copy_memo memo;
  return copy_same_index(target, source, node, memo);
}

bdd Bdd_isomorphe(bddpp_manager* target, bddpp_manager* source, bdd f)
{
  return bdd(target, f.link, Bdd_isomorphe(target, source, f.node_ptr));
}

bdd_node* Bdd_isomorphe(bddpp_manager* target, bddpp_manager* source, bdd_node* node,
                        long* index_map)
{
  if (source == nullptr) return target->node_one;
  if (node == nullptr) return nullptr;
  copy_memo memo;
  return copy_node_by_table(target, source, node, index_map, memo);
}

bdd Bdd_isomorphe(bddpp_manager* target, bddpp_manager* source, bdd& f, long* index_map)
{
  if (source == nullptr || f.node_ptr == nullptr) {
    diag_line("ERROR: Bad call of Bdd_isomorphe() !");
    return target->Bdd_zero();
  }
  std::map<std::pair<bdd_node*, int>, bdd> memo;
  return copy_handle_by_table(target, source, f, index_map, memo);
}

bdd_node* Bdd_isomorphe_by_name(bddpp_manager* target, bddpp_manager* source, bdd_node* node)
{
  if (source == nullptr) return target->node_one;
  if (node == nullptr) return nullptr;
  // names are unique in a manager: every node is found again
  if (target == source) return node;
  copy_memo memo;
  return copy_by_name(target, source, node, memo);
}

bdd Bdd_isomorphe_by_name(bddpp_manager* target, bddpp_manager* source, bdd f)
{
  return bdd(target, f.link, Bdd_isomorphe_by_name(target, source, f.node_ptr));
}
