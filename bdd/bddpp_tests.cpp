// Cofactors, the top variable, one satisfying cube, support, size and the
// Boolean tests of one function.
#include <algorithm>
#include <utility>
#include <vector>

#include "bdd/bddpp.h"
#include "util/diagnostics.h"

bdd bddpp_manager::Bdd_then(bdd f)
{
  if (f.node_ptr == node_one) return Bdd_one();
  return bdd(this, f.link, f.node_ptr->then_node);
}

bdd bddpp_manager::Bdd_else(bdd f)
{
  if (f.node_ptr == node_one) return Bdd_one();
  return bdd(this, f.link * f.node_ptr->else_link_type, f.node_ptr->else_node);
}

bdd bddpp_manager::Bdd_if(bdd f)
{
  const long k = f.node_ptr != nullptr ? f.node_ptr->var_index() : -3;
  if (k >= 0 && k < var_number) return bdd(this, 1, var_nodes[id_of_index[k]]);
  diag_stream() << std::endl
                << "calling bddpp_manager::Bdd_if() with bdd index= " << k << " :out of range!"
                << std::endl;
  return Bdd_zero();
}

int bddpp_manager::Bdd_OneSat(bdd_node* node, int link, int* values)
{
  if (node == nullptr) {
    diag_line("ERROR: call bddpp_manager::Bdd_OneSat() with null reference");
    diag_fatal(1);
  }
  // A failed then cofactor is always the terminal under -1 (a decision node
  // is never constant), so the search is one path: iterate down it.
  while (node != node_one) {
    const long k = node->var_index();
    values[k] = 1;
    bdd_node* t = node->then_node;
    if (t != node_one) {
      node = t;
      continue;
    }
    if (link == 1) return 1;
    values[k] = 0;
    link *= node->else_link_type;
    node = node->else_node;
  }
  return link == 1 ? 1 : 0;
}

// The cube of Bdd_OneSat's path. The path meets its variables in increasing
// index, so ANDing its literals in path order is what turning the literal
// vector back into a cube does, without a vector of the variable count.
bdd bddpp_manager::Bdd_satisfy(bdd f)
{
  bdd_node* node = f.node_ptr;
  int link = f.link;
  if (node == nullptr) {
    diag_line("ERROR: call bddpp_manager::Bdd_OneSat() with null reference");
    diag_fatal(1);
  }
  std::vector<std::pair<long, int>> path;
  while (node != node_one) {
    const long k = node->var_index();
    bdd_node* t = node->then_node;
    if (t != node_one) {
      path.emplace_back(k, 1);
      node = t;
      continue;
    }
    if (link == 1) {
      path.emplace_back(k, 1);
      break;
    }
    path.emplace_back(k, 0);
    link *= node->else_link_type;
    node = node->else_node;
  }
  // From the deepest literal up, as Literals_to_bdd: one node per literal.
  bdd r = Bdd_one();
  for (auto lit = path.rbegin(); lit != path.rend(); ++lit) {
    const bdd x = Bdd_var_by_index(lit->first);
    r = Bdd_and(lit->second == 1 ? x : Bdd_not(x), r);
  }
  return r;
}

// Every reduction asks this of its care set: walk the nodes themselves,
// without a handle (and its count updates) per step.
int bddpp_manager::Bdd_is_cube(bdd f)
{
  const bdd_node* n = f.node_ptr;
  int link = f.link;
  while (n != node_one) {
    const int else_link = link * n->else_link_type;
    if (n->then_node == node_one && link == -1)
      n = n->else_node, link = else_link;
    else if (n->else_node == node_one && else_link == -1)
      n = n->then_node;
    else
      return 0;
  }
  return 1;
}

int bddpp_manager::Bdd_node_depends_on(bdd_node* f, bdd_node* v)
{
  if (f == nullptr || v == nullptr || f->manager != this || v->manager != this) {
    diag_line(
        "Error in bddpp_manager::Bdd_node_depends_on():  bad Bdd manager or bdd(s) not "
        "initialized!");
    return 0;
  }
  if (f->var_id == v->var_id) return 1;
  if (f == node_one) return 0;
  return f->support.count(v->var_id) != 0 ? 1 : 0;
}

int bddpp_manager::Bdd_depends_on(bdd f, bdd v)
{
  return Bdd_node_depends_on(f.node_ptr, v.node_ptr);
}

std::set<long> bddpp_manager::set_of_id_depend_on(bdd f)
{
  if (f.manager != this || f.node_ptr == nullptr) {
    diag_line("Warning: call  bddpp_manager::set_of_index_depend_on() with a bad manager");
    return std::set<long>();
  }
  return f.node_ptr->support;
}

std::set<long> bddpp_manager::set_of_index_depend_on(bdd f)
{
  if (f.manager != this || f.node_ptr == nullptr) {
    diag_line("Warning: call  bddpp_manager::set_of_index_depend_on() with a bad manager");
    return std::set<long>();
  }
  // read in place; the indexes are sorted first so the set is built in one
  // linear pass
  const std::set<long>& ids = f.node_ptr->support.set();
  std::vector<long> indexes;
  indexes.reserve(ids.size());
  for (long id : ids) indexes.push_back(index_of_id[id]);
  std::sort(indexes.begin(), indexes.end());
  return std::set<long>(indexes.begin(), indexes.end());
}

int bddpp_manager::Bdd_node_size(bdd_node* node)
{
  Bdd_clear_marks(node);
  return static_cast<int>(Bdd_incremental_id(node, 0));
}

int bddpp_manager::Bdd_size(bdd f)
{
  return Bdd_node_size(f.node_ptr);
}

int bddpp_manager::Bdd_is_var(bdd f)
{
  const bdd_node* n = f.node_ptr;
  return n != nullptr && n != node_one && n->then_node == node_one && n->else_node == node_one &&
                 n->else_link_type == -1 && f.link == 1
             ? 1
             : 0;
}

int bddpp_manager::Bdd_is_negvar(bdd f)
{
  const bdd_node* n = f.node_ptr;
  return n != nullptr && n != node_one && n->then_node == node_one && n->else_node == node_one &&
                 n->else_link_type == -1 && f.link == -1
             ? 1
             : 0;
}

int bddpp_manager::Bdd_is_tautology(bdd f, int value)
{
  return f.link == (value != 0 ? 1 : -1) && f.node_ptr == node_one ? 1 : 0;
}

int bddpp_manager::Bdd_is_tautology(bdd f)
{
  return f.node_ptr == node_one ? 1 : 0;
}

int bddpp_manager::Bdd_is_one_tautologic(bdd f)
{
  return f.link == 1 && f.node_ptr == node_one ? 1 : 0;
}

int bddpp_manager::Bdd_is_zero_tautologic(bdd f)
{
  return f.link == -1 && f.node_ptr == node_one ? 1 : 0;
}

int bddpp_manager::Bdds_excl(bdd f, bdd g)
{
  return Bdd_is_zero_tautologic(Bdd_and(f, g));
}

int bddpp_manager::Bdds_exclude(bdd f, bdd g)
{
  return Bdds_excl(f, g);
}

int bddpp_manager::Bdd_equiv(bdd f, bdd g)
{
  return Bdd_is_one_tautologic(Bdd_xnor(f, g));
}

int bddpp_manager::Bdd_imply(bdd f, bdd g)
{
  return Bdd_is_one_tautologic(Bdd_or(Bdd_not(f), g));
}

void bddpp_manager::Bdd_free(bdd)
{
  diag_line("bddpp_manager::Bdd_free() is now became useless");
}

bdd bddpp_manager::Bdd_swap_vars(bdd, bdd, bdd)
{
  diag_line("bddpp_manager::Bdd_swap_vars(bdd f) A FAIRE");
  return Bdd_zero();
}
