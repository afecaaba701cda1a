// Copies of functions between managers: by equal variable index, through a
// table of variable indexes (or any index translation), and by variable name.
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

// (NOT x AND E) OR (x AND T) in the target, E and T the copied branches.
bdd by_connectives(bddpp_manager* target, const bdd& x, const bdd& t, const bdd& e)
{
  bdd low = target->Bdd_and(target->Bdd_not(x), e);
  bdd high = target->Bdd_and(x, t);
  return target->Bdd_or(low, high);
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

// The node form onto the target index that target_index(node) gives (asked
// before the children are copied): one unique-table lookup where the
// target's order allows it, the connectives elsewhere.
template <typename TargetIndex>
bdd_node* copy_node_onto(bddpp_manager* target, bddpp_manager* source, bdd_node* node,
                         const TargetIndex& target_index, copy_memo& memo)
{
  if (node == source->node_one) return target->node_one;
  auto hit = memo.find(node);
  if (hit != memo.end()) return hit->second;
  const long m = target_index(node);
  bdd_node* t = copy_node_onto(target, source, node->then_node, target_index, memo);
  bdd_node* e = copy_node_onto(target, source, node->else_node, target_index, memo);
  const long it = decision_index(target, t);
  const long ie = decision_index(target, e);
  int out = 1;
  bdd_node* r;
  if (it >= 0 && ie >= 0 && m < it && m < ie) {
    r = target->Find_or_create_bdd_node(m, +1, node->else_link_type, t, e, out);
  } else {
    const bdd built = by_connectives(target, target->Bdd_var_by_index(m), bdd(target, +1, t),
                                     bdd(target, node->else_link_type, e));
    // raised by one for the caller before the temporaries go
    bdd_node_ref_up(built.node_ptr);
    out = built.link;
    r = built.node_ptr;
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

bdd rebuild_by_index(bddpp_manager* target, bddpp_manager* source, const bdd& f,
                     const std::function<long(long)>& target_index,
                     std::map<std::pair<bdd_node*, int>, bdd>& memo)
{
  if (source->Bdd_is_one_tautologic(f)) return target->Bdd_one();
  if (source->Bdd_is_zero_tautologic(f)) return target->Bdd_zero();
  std::pair<bdd_node*, int> key(f.node_ptr, f.link);
  auto hit = memo.find(key);
  if (hit != memo.end()) return hit->second;
  const long m = target_index(f.node_ptr->var_index());
  if (m < 0) return bdd();
  bdd t = rebuild_by_index(target, source, source->Bdd_then(f), target_index, memo);
  bdd e = rebuild_by_index(target, source, source->Bdd_else(f), target_index, memo);
  if (t.node_ptr == nullptr || e.node_ptr == nullptr) return bdd();
  bdd r = by_connectives(target, target->Bdd_var_by_index(m), t, e);
  memo[key] = r;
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
  auto by_table = [target, index_map](bdd_node* n) {
    const long m = index_map[n->var_index()];
    require_target_index(target, m);
    return m;
  };
  return copy_node_onto(target, source, node, by_table, memo);
}

bdd Bdd_isomorphe(bddpp_manager* target, bddpp_manager* source, bdd& f, long* index_map)
{
  if (source == nullptr || f.node_ptr == nullptr) {
    diag_line("ERROR: Bad call of Bdd_isomorphe() !");
    return target->Bdd_zero();
  }
  return Bdd_rebuild_by_index(target, source, f, [target, index_map](long k) {
    const long m = index_map[k];
    require_target_index(target, m);
    return m;
  });
}

bdd Bdd_rebuild_by_index(bddpp_manager* target, bddpp_manager* source, const bdd& f,
                         const std::function<long(long)>& target_index)
{
  if (f.node_ptr == nullptr) return bdd();
  std::map<std::pair<bdd_node*, int>, bdd> memo;
  return rebuild_by_index(target, source, f, target_index, memo);
}

bdd_node* Bdd_isomorphe_by_name(bddpp_manager* target, bddpp_manager* source, bdd_node* node)
{
  if (source == nullptr) return target->node_one;
  if (node == nullptr) return nullptr;
  // names are unique in a manager: every node is found again
  if (target == source) return node;
  copy_memo memo;
  // A missing name is made at the end of the target's order, before the
  // node's children: a target without the names gets them in the order
  // in which the copy meets them.
  auto by_name = [target, source](bdd_node* n) {
    const std::string name = source->Name_var_by_id(n->var_id);
    long id = target->Id_var_by_name(name);
    if (id < 0) {
      target->New_node_var_last(name);
      id = target->Id_var_by_name(name);
    }
    return target->index_of_id[id];
  };
  return copy_node_onto(target, source, node, by_name, memo);
}

bdd Bdd_isomorphe_by_name(bddpp_manager* target, bddpp_manager* source, bdd f)
{
  return bdd(target, f.link, Bdd_isomorphe_by_name(target, source, f.node_ptr));
}
