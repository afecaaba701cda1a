// Nodes and handles: signatures, supports, reference counts, and the
// make-node primitive Find_or_create_bdd_node over the unique table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <set>
#include <type_traits>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/bddpp_computed.h"
#include "bdd/bddpp_support_store.h"
#include "bdd/bddpp_unique_table.h"
#include "bdd/bddpp_flat_table.h"
#include "util/diagnostics.h"

static_assert(std::is_standard_layout<bdd_node>::value, "bdd_support finds its node by offsetof");
static_assert(sizeof(void*) != 8 || sizeof(bdd_node) == 64, "bdd_node is packed in 64 bytes");

namespace {

// Nodes built without a manager still need somewhere to keep their support.
bddpp_support_store& orphan_supports()
{
  static bddpp_support_store* store = new bddpp_support_store();
  return *store;
}

bddpp_support_store& supports_of(const bdd_node* n)
{
  if (n->manager != nullptr && n->manager->supports != nullptr) return *n->manager->supports;
  return orphan_supports();
}

// The nodes met by one support walk.
using node_set = node_flat_map<char, 64>;

}  // namespace

g_longlong bdd_node_signature(long var, int else_link_type, bdd_node* then_node,
                              bdd_node* else_node)
{
  if (var < 0) return g_longlong(var);
  // v·2^20 as a signed 32-bit value sign-extended, then the then-node id
  // ORed in, shifted by 20, the else-node id ORed in, shifted by 1, and the
  // else-link bit: all in 64-bit unsigned arithmetic
  const std::uint32_t v20 = static_cast<std::uint32_t>(var) << 20;
  std::uint64_t s =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(v20)));
  s |= static_cast<std::uint32_t>(then_node->global_id);
  s <<= 20;
  s |= static_cast<std::uint32_t>(else_node->global_id);
  s <<= 1;
  s |= else_link_type == 1 ? 1u : 0u;
  return g_longlong(
      static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(s >> 32))),
      static_cast<unsigned int>(static_cast<std::uint32_t>(s)));
}

// ---------------------------------------------------------------------------
// supports

// Walks the graph below the owner once, taking the supports already known
// below it as they are.
// A support lives only inside its node (bdd_node is standard-layout), so the
// node is found from the member's address instead of storing a pointer.
const bdd_node* bdd_support::owner() const
{
  return reinterpret_cast<const bdd_node*>(reinterpret_cast<const char*>(this) -
                                           offsetof(bdd_node, support));
}

const std::set<long>& bdd_support::set() const
{
  const bdd_node* owner = this->owner();
  bddpp_support_store& store = supports_of(owner);
  if (computed != 0) return store.get(computed);
  if (owner->var_id < 0) {
    computed = store.empty_number();
    return store.get(computed);
  }
  std::vector<long> ids;
  // Children whose supports are known (the usual case: supports are asked
  // of new nodes built over older ones): merge theirs, without a walk.
  const bdd_node* t = owner->then_node;
  const bdd_node* e = owner->else_node;
  const bool t_known = t == nullptr || t->var_id < 0 || t->support.known();
  const bool e_known = e == nullptr || e->var_id < 0 || e->support.known();
  if (t_known && e_known) {
    const std::set<long>& ts =
        (t == nullptr || t->var_id < 0) ? store.empty_set() : t->support.set();
    const std::set<long>& es =
        (e == nullptr || e->var_id < 0) ? store.empty_set() : e->support.set();
    ids.reserve(ts.size() + es.size() + 1);
    std::set_union(ts.begin(), ts.end(), es.begin(), es.end(), std::back_inserter(ids));
    auto at = std::lower_bound(ids.begin(), ids.end(), static_cast<long>(owner->var_id));
    if (at == ids.end() || *at != owner->var_id) ids.insert(at, owner->var_id);
    computed = store.intern(ids);
    return store.get(computed);
  }
  node_set seen;
  std::vector<const bdd_node*> stack{owner};
  while (!stack.empty()) {
    const bdd_node* n = stack.back();
    stack.pop_back();
    if (n == nullptr || n->var_id < 0 || !seen.insert(n)) continue;
    if (n != owner && n->support.known()) {
      const std::set<long>& known = n->support.set();
      ids.insert(ids.end(), known.begin(), known.end());
      continue;
    }
    ids.push_back(n->var_id);
    stack.push_back(n->else_node);
    stack.push_back(n->then_node);
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  computed = store.intern(ids);
  return store.get(computed);
}

// ---------------------------------------------------------------------------
// bdd_node

bdd_node::bdd_node(bddpp_manager* m, long gid, long vid, int r, int elt, bdd_node* t, bdd_node* e)
    : manager(m),
      signature(),
      support(),
      var_id(static_cast<std::int32_t>(vid)),
      incremental_id(0),
      global_id(static_cast<std::int32_t>(gid)),
      mark(0),
      refs(r),
      else_link_type(elt),
      handles(0),
      then_node(t),
      else_node(e)
{
  if (vid >= 0) {
    signature = bdd_node_signature(vid, elt, t, e);
    if (m != nullptr) m->Map_integrate(this);
  } else if (vid == -1) {
    signature = g_longlong(-1L);
  }
}

bdd_node::bdd_node()
    : manager(nullptr),
      signature(-3L),
      support(),
      var_id(-3),
      incremental_id(0),
      global_id(0),
      mark(0),
      refs(0),
      else_link_type(1),
      handles(0),
      then_node(nullptr),
      else_node(nullptr)
{
}

bdd_node::~bdd_node()
{
  if (var_id >= 0 && manager != nullptr) manager->Map_suppress(this);
}

bool operator==(const bdd_node& a, const bdd_node& b)
{
  return a.var_id == b.var_id && a.else_link_type == b.else_link_type &&
         a.then_node == b.then_node && a.else_node == b.else_node;
}

// ---------------------------------------------------------------------------
// bdd handles

bool operator==(const bdd& a, const bdd& b)
{
  return a.manager == b.manager && a.link == b.link && a.node_ptr == b.node_ptr;
}

bool operator!=(const bdd& a, const bdd& b)
{
  return !(a == b);
}

std::ostream& operator<<(std::ostream& os, const bdd& f)
{
  os << "adr manager= " << static_cast<const void*>(f.manager) << ", link type =" << f.link
     << ", adr node= " << static_cast<const void*>(f.node_ptr) << ", ";
  if (f.node_ptr != nullptr) os << "node signature: " << f.node_ptr->signature;
  return os;
}

// ---------------------------------------------------------------------------
// unique table

void bddpp_manager::Map_integrate(bdd_node* node)
{
  std::size_t at = 0;
  if (node_map->take_hint(at)) {
    node_map->insert(node, at, true);
    return;
  }
  node_map->assign(node);
}

// Finds the entry by signature and node pointer, so it never reads the
// node's children (they may already be gone when a manager is torn down).
void bddpp_manager::Map_suppress(bdd_node* node)
{
  if (node_map == nullptr) return;
  node_map->erase(node);
}

bdd_node* bddpp_manager::Find_or_create_bdd_node(long index, int then_link, int else_link,
                                                 bdd_node* T, bdd_node* E, int& out_link)
{
  const int stored_else = then_link * else_link;
  out_link *= then_link;
  if (index == -1) return node_one;
  if (index < -1) return nullptr;
  if (index >= var_number) {
    diag_stream() << "Error in bddpp_manager::Find_or_create_bdd_node(): index " << index
                  << " out of range (" << var_number << " variables)" << std::endl;
    return nullptr;
  }
  if (T == node_one && E == node_one) {
    if (stored_else == 1) return node_one;
    return var_nodes[id_of_index[index]];
  }
  const long iT = T->var_index();
  const long iE = E->var_index();
  const bool then_bad = iT >= 0 && index >= iT;
  const bool else_bad = iE >= 0 && index >= iE;
  if (then_bad || else_bad) {
    std::ostream& err = diag_stream();
    err << "FATAL ERROR: Bad call of bddpp_manager::Find_or_create_bdd_node():" << std::endl;
    err << "  index " << index << " is not less than ";
    if (then_bad)
      err << " its then node index (" << iT << ")";
    else
      err << " its else node index (" << iE << ")";
    err << std::endl;
    return nullptr;
  }
  const long v = id_of_index[index];
  const bdd_node_key key = bdd_key_of(v, stored_else, T, E);
  std::size_t slot = 0;
  if (bdd_node* found = node_map->find(key, slot)) {
    bdd_node_ref_up(found);
    return found;
  }
  node_map->set_hint(slot);
  bdd_node* n = new bdd_node(this, next_global_id, v, 1, stored_else, T, E);
  node_map->drop_hint();
  next_global_id = static_cast<std::int32_t>(static_cast<std::uint32_t>(next_global_id) + 1u);
  bdd_node_ref_up(T);
  bdd_node_ref_up(E);
  return n;
}
