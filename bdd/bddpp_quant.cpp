// Restriction, quantification, composition, renaming and widening.
//
// The recursions here walk a graph path by path. Within one call a
// sub-problem met again is answered from a per-call table: re-running it
// would only find the nodes that its first run created, so the result, the
// nodes made and their creation order are those of the plain recursion.
#include "bdd/bddpp.h"
#include "bdd/bddpp_computed.h"
#include "bdd/bddpp_flat_table.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "util/diagnostics.h"

namespace {

// (link, node) of a solved sub-problem
using node_result = std::pair<int, bdd_node*>;
// key of a sub-problem whose result depends on the link type, not only on the node
using linked_node = std::pair<bdd_node*, int>;

void fatal_null_function()
{
  diag_fatal("Error in Bdd_cube_reduce(): bdd has a Null pointer!", 1);
}

void require_node(const bdd& f, const char* where)
{
  if (f.node_ptr == nullptr) {
    diag_stream() << "ERROR: call bddpp_manager::" << where << "() with null reference"
                  << std::endl;
    diag_fatal(1);
  }
}

// Per-call table of solved sub-problems, keyed by node (restrictions run
// for every reduction, mostly on small graphs).
using node_memo = node_flat_map<node_result, 32>;

// Restriction by a fixed literal vector. The restriction of (-1, n) is the
// complement of that of (+1, n) on the same node, so the table is keyed by
// node and stores the result under link +1.
bdd_node* restrict_by_values(bddpp_manager* m, int l, bdd_node* n, int* values, int& out,
                             node_memo& memo)
{
  if (n == nullptr) fatal_null_function();
  out = l;
  if (n == m->node_one) return n;
  if (node_result* hit = memo.find(n)) {
    out = l * hit->first;
    bdd_node_ref_up(hit->second);
    return hit->second;
  }
  long k = n->var_index();
  bdd_node* r;
  if (values[k] == 2) {
    int tl = 1;
    int el = 1;
    bdd_node* t = restrict_by_values(m, l, n->then_node, values, tl, memo);
    bdd_node* e = restrict_by_values(m, l * n->else_link_type, n->else_node, values, el, memo);
    if (t == e && tl == el) {
      bdd_node_ref_up(t);
      out = tl;
      r = t;
    } else {
      out = 1;
      r = m->Find_or_create_bdd_node(k, tl, el, t, e, out);
    }
  } else if (values[k] == 1) {
    r = restrict_by_values(m, l, n->then_node, values, out, memo);
  } else {
    r = restrict_by_values(m, l * n->else_link_type, n->else_node, values, out, memo);
  }
  memo.put(n, node_result(out * l, r));
  return r;
}

}  // namespace

// Called by every Bdd_reduce: the two supports are read where they are kept
// (no copy) and met by one merge walk.
int bddpp_manager::exists_common_variables(bdd& f, bdd& g)
{
  static const std::set<long> none;
  auto support = [this](const bdd& h) -> const std::set<long>& {
    if (h.manager != this || h.node_ptr == nullptr) {
      diag_line("Warning: call  bddpp_manager::set_of_index_depend_on() with a bad manager");
      return none;
    }
    return h.node_ptr->support.set();
  };
  const std::set<long>& a = support(f);
  const std::set<long>& b = support(g);
  if (a.empty() || b.empty()) return 0;
  if (*a.rbegin() < *b.begin() || *b.rbegin() < *a.begin()) return 0;
  auto i = a.begin();
  auto j = b.begin();
  while (i != a.end() && j != b.end()) {
    if (*i < *j)
      ++i;
    else if (*j < *i)
      ++j;
    else
      return 1;
  }
  return 0;
}

bdd_node* bddpp_manager::Bdd_cube_reduce(int link, bdd_node* node, int* values, int& out_link)
{
  node_memo memo;
  return restrict_by_values(this, link, node, values, out_link, memo);
}

bdd_node* bddpp_manager::Bdd_cube_reduce(int link, bdd_node* node, int cube_link,
                                         bdd_node* cube_node, int& out_link)
{
  if (node == nullptr) fatal_null_function();
  out_link = link;
  if (node == node_one) return node;
  if (cube_node == nullptr)
    diag_fatal("Error in Bdd_cube_reduce(): assertion has a Null pointer!", 1);
  if (cube_node == node_one) return node;
  bddpp_cube_memo& m = *cube_memo;
  if (cube_node != m.cube || cube_node->global_id != m.cube_global_id || cube_link != m.cube_link ||
      var_number != m.var_number) {
    // Only the entries of the last cube go back to 2: a reset of every
    // variable per cube would cost more than the restriction on wide
    // circuits.
    if (var_number != m.var_number) {
      m.values.assign(static_cast<size_t>(var_number) + 1, 2);
    } else {
      for (long k : m.touched) m.values[static_cast<size_t>(k)] = 2;
    }
    m.touched.clear();
    // the literals of one path, as Bdd_node_to_literals writes them
    int l = cube_link;
    for (bdd_node* n = cube_node; n != node_one;) {
      const long k = n->var_index();
      m.touched.push_back(k);
      if (n->then_node != node_one) {
        m.values[static_cast<size_t>(k)] = 1;
        n = n->then_node;
      } else if (n->else_node != node_one) {
        m.values[static_cast<size_t>(k)] = 0;
        l *= n->else_link_type;
        n = n->else_node;
      } else {
        m.values[static_cast<size_t>(k)] = l == 1 ? 1 : 0;
        break;
      }
    }
    m.cube = cube_node;
    m.cube_global_id = cube_node->global_id;
    m.cube_link = cube_link;
    m.var_number = var_number;
  }
  // the restriction reads the vector and never comes back here
  return Bdd_cube_reduce(link, node, m.values.data(), out_link);
}

bdd bddpp_manager::Bdd_cube_reduce(bdd f, bdd cube)
{
  int out = 1;
  bdd_node* r = Bdd_cube_reduce(f.link, f.node_ptr, cube.link, cube.node_ptr, out);
  return bdd(this, out, r);
}

bdd bddpp_manager::Bdd_reduce(bdd f, bdd care)
{
  if (exists_common_variables(f, care) == 0) return f;
  if (Bdd_is_cube(care)) return Bdd_cube_reduce(f, care);
  bdd r = Bdd_one();
  bdd rest = care;
  while (!Bdd_is_zero_tautologic(rest)) {
    bdd c = Bdd_satisfy(rest);
    if (!Bdd_is_cube(c)) {
      diag_stream() << "ERREUR sur !!!" << std::endl;
      Print_bdd_structure(diag_stream(), c);
      diag_fatal(1);
    }
    r = Bdd_and(r, Bdd_cube_reduce(f, c));
    rest = Bdd_and(rest, Bdd_not(c));
  }
  return r;
}

bdd bddpp_manager::Bdd_exist(bdd f, bdd v)
{
  if (!Bdd_is_var(v) && !Bdd_is_negvar(v)) return f;
  if (!Bdd_depends_on(f, v)) return f;
  bdd p = Bdd_cube_reduce(f, v);
  bdd q = Bdd_cube_reduce(f, Bdd_not(v));
  return Bdd_or(q, p);
}

bdd bddpp_manager::Bdd_forall(bdd f, bdd v)
{
  if (!Bdd_is_var(v) && !Bdd_is_negvar(v)) return f;
  if (!Bdd_depends_on(f, v)) return f;
  bdd p = Bdd_cube_reduce(f, v);
  bdd q = Bdd_cube_reduce(f, Bdd_not(v));
  return Bdd_and(q, p);
}

namespace {

bdd keep_first(bddpp_manager* m, const bdd& f, long n, std::map<linked_node, bdd>& memo)
{
  if (f.node_ptr == m->node_one) return bdd(m, f.link, m->node_one);
  long k = f.node_ptr->var_index();
  if (!(k < n)) return m->Bdd_one();
  linked_node key(f.node_ptr, f.link);
  auto hit = memo.find(key);
  if (hit != memo.end()) return hit->second;
  bdd t = keep_first(m, m->Bdd_then(f), n, memo);
  bdd e = keep_first(m, m->Bdd_else(f), n, memo);
  bdd r = m->Bdd_ite(+1, k, t, e);
  memo[key] = r;
  return r;
}

bdd compose_rec(bddpp_manager* m, const bdd& f, long x_index, const bdd& g,
                std::map<linked_node, bdd>& memo)
{
  if (m->Bdd_is_tautology(f)) return f;
  linked_node key(f.node_ptr, f.link);
  auto hit = memo.find(key);
  if (hit != memo.end()) return hit->second;
  bdd t = compose_rec(m, m->Bdd_then(f), x_index, g, memo);
  bdd e = compose_rec(m, m->Bdd_else(f), x_index, g, memo);
  long k = f.node_ptr->var_index();
  bdd r = (k == x_index) ? m->Bdd_ite(g, t, e) : m->Bdd_ite(+1, k, t, e);
  memo[key] = r;
  return r;
}

bdd replace_rec(bddpp_manager* m, const bdd& f, long* new_index, std::map<linked_node, bdd>& memo)
{
  if (m->Bdd_is_tautology(f)) return f;
  linked_node key(f.node_ptr, f.link);
  auto hit = memo.find(key);
  if (hit != memo.end()) return hit->second;
  long k = m->Bdd_if_index(f);
  bdd y = m->Bdd_var_by_index(new_index[k]);
  bdd e = replace_rec(m, m->Bdd_else(f), new_index, memo);
  bdd t = replace_rec(m, m->Bdd_then(f), new_index, memo);
  bdd r = m->Bdd_ite(y, t, e);
  memo[key] = r;
  return r;
}

}  // namespace

bdd bddpp_manager::Bdd_keep_first_variables(bdd f, long n)
{
  require_node(f, "Bdd_keep_first_variables");
  std::map<linked_node, bdd> memo;
  return keep_first(this, f, n, memo);
}

bdd bddpp_manager::Bdd_compose(bdd f, bdd x, bdd g)
{
  if (!Bdd_is_var(x)) {
    diag_line("Warning in bddpp_manager::Bdd_compose(): second parametre is not a variable!");
    return Bdd_zero();
  }
  return Bdd_compose_loc(f, x, g);
}

bdd bddpp_manager::Bdd_compose_loc(bdd f, bdd x, bdd g)
{
  require_node(f, "Bdd_compose");
  std::map<linked_node, bdd> memo;
  return compose_rec(this, f, x.node_ptr == nullptr ? -3 : x.node_ptr->var_index(), g, memo);
}

bdd bddpp_manager::Bdd_replace_vars(bdd f, long* new_index)
{
  require_node(f, "Bdd_replace_vars");
  std::map<linked_node, bdd> memo;
  return replace_rec(this, f, new_index, memo);
}

bdd bddpp_manager::Bdd_simplify(bdd f, bdd g)
{
  if (Bdd_is_tautology(f)) return f;
  bdd r = f;
  std::set<long> support = set_of_id_depend_on(f);
  for (long id : support) {
    bdd b = Bdd_exist(r, Bdd_var_by_id(id));
    if (Bdds_excl(b, g)) r = b;
  }
  return r;
}

// Drops only the variables of f that g does not read: when f AND g is 0,
// quantifying such a variable out of f keeps it disjoint from g, so each
// step is still checked but normally succeeds.
bdd bddpp_manager::Bdd_simplify2(bdd f, bdd g)
{
  if (Bdd_is_tautology(f)) return f;
  bdd r = f;
  std::set<long> support = set_of_id_depend_on(f);
  std::set<long> forbidden = set_of_id_depend_on(g);
  for (long id : support) {
    if (forbidden.count(id) != 0) continue;
    bdd b = Bdd_exist(r, Bdd_var_by_id(id));
    if (Bdds_excl(b, g)) r = b;
  }
  return r;
}

bdd bddpp_manager::Bdd_simplify3(bdd f, bdd g, int)
{
  if (Bdd_is_tautology(f)) return f;
  std::vector<bdd> primes;
  Bdd_prime_implicants_list(f, primes);
  for (bdd& p : primes) {
    std::set<long> support = set_of_id_depend_on(p);
    for (long id : support) {
      bdd b = Bdd_exist(p, Bdd_var_by_id(id));
      if (Bdds_excl(b, g)) p = b;
    }
  }
  bdd r = Bdd_zero();
  for (const bdd& p : primes) r = Bdd_or(r, p);
  return r;
}
