// Literal vectors (one int per variable index: 0, 1 or 2) and the
// three-valued evaluation of a function under one.
#include <unordered_map>

#include "bdd/bddpp.h"
#include "util/diagnostics.h"

void bddpp_manager::Bdd_to_literals(bdd f, int* values)
{
  Bdd_node_to_literals(f.link, f.node_ptr, values);
}

void bddpp_manager::Bdd_node_to_literals(int link, bdd_node* node, int* values)
{
  for (int i = 0; i < var_number; ++i) values[i] = 2;
  if (node == nullptr) {
    diag_line("Warning: bddpp_manager::Bdd_node_to_literals() call with a NULL bdd node !");
    return;
  }
  if (node == node_one) {
    if (link == 1) {
      diag_line("ERROR in  bddpp_manager::Bdd_node_to_literals() :");
      diag_line("constant 1 is not a literal ...");
      diag_fatal(1);
    }
    return;
  }
  int l = link;
  for (;;) {
    const long k = node->var_index();
    if (node->then_node != node_one) {
      values[k] = 1;
      node = node->then_node;
    } else if (node->else_node != node_one) {
      values[k] = 0;
      l *= node->else_link_type;
      node = node->else_node;
    } else {
      values[k] = l == 1 ? 1 : 0;
      return;
    }
  }
}

bdd bddpp_manager::Literals_to_bdd(int* values)
{
  // From the deepest variable up: each literal then lies above the cube so
  // far and adds one node, where the top-down order rebuilds the cube below
  // at every step (quadratic in the cube's width).
  bdd r = Bdd_one();
  for (int i = var_number - 1; i >= 0; --i) {
    if (values[i] == 0)
      r = Bdd_and(Bdd_not(Bdd_var_by_index(i)), r);
    else if (values[i] == 1)
      r = Bdd_and(Bdd_var_by_index(i), r);
  }
  return r;
}

namespace {

[[noreturn]] void unknown_bdd_type()
{
  diag_line("error in bddpp_manager::Bdd_eval(): unknown bdd type ...");
  diag_fatal(1);
}

// Value of a node (under link +1) when some entries are free. A node met on
// several paths is evaluated once per call.
struct free_evaluator {
  bddpp_manager* m;
  const int* values;
  std::unordered_map<const bdd_node*, int> memo;

  static int under(int link, int v) { return v == 2 || link == 1 ? v : 1 - v; }

  int eval(int link, const bdd_node* n)
  {
    for (;;) {
      if (n == m->node_one) return link == 1 ? 1 : 0;
      const long k = n->var_index();
      if (k < 0 || k >= m->var_number) unknown_bdd_type();
      const int v = values[k];
      if (v == 2) return under(link, eval_node(n));
      if (v != 1) link *= n->else_link_type;
      n = v == 1 ? n->then_node : n->else_node;
    }
  }

  int eval_node(const bdd_node* n)
  {
    auto it = memo.find(n);
    if (it != memo.end()) return it->second;
    const int a = eval(1, n->then_node);
    const int b = eval(n->else_link_type, n->else_node);
    const int r = a == b ? a : 2;
    memo.emplace(n, r);
    return r;
  }
};

}  // namespace

int bddpp_manager::Bdd_eval_for_literal(bdd f, int* values)
{
  const bdd_node* n = f.node_ptr;
  int link = f.link;
  // the common case follows one path and needs no memo
  for (;;) {
    if (n == node_one) return link == 1 ? 1 : 0;
    const long k = n != nullptr ? n->var_index() : -3;
    if (k < 0 || k >= var_number) unknown_bdd_type();
    const int v = values[k];
    if (v == 2) break;
    if (v != 1) link *= n->else_link_type;
    n = v == 1 ? n->then_node : n->else_node;
  }
  free_evaluator ev{this, values, {}};
  return free_evaluator::under(link, ev.eval_node(n));
}
