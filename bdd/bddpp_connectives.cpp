// Connectives. Conjunction and disjunction are the only recursive builders;
// every other connective is a composition of them and of the negation.
//
// The computed table memoises the two recursions. A cached answer stands
// only for a repeated sub-problem: every node of the recursion's result is
// reachable from it, so the first computation has already created all the
// nodes a repetition would find. Results, created nodes and their creation
// order are therefore those of the plain recursion (computed->enabled false);
// only the reference counts differ.
#include "bdd/bddpp.h"
#include "bdd/bddpp_computed.h"
#include "util/diagnostics.h"

// Marks are cleared both before and after numbering the three graphs, so the ids used in the
// printed structure do not disturb later traversals. The run then stops.
void bddpp_manager::connective_order_failure(const char* name, int lp, bdd_node* P, int lq,
                                             bdd_node* Q, int out, bdd_node* R)
{
  std::ostream& err = diag_stream();
  err << "INTERNAL ERROR in " << name << "(): result has an index (" << R->var_index()
      << ") less than the operands (" << P->var_index() << ") and (" << Q->var_index() << ")!"
      << std::endl;
  Bdd_global_clear_marks();
  long n = Bdd_incremental_id(P, 0);
  n = Bdd_incremental_id(Q, n);
  Bdd_incremental_id(R, n);
  Bdd_clear_marks(P);
  Bdd_clear_marks(Q);
  Bdd_clear_marks(R);
  err << std::endl << std::endl;
  err << "x= " << (lp == -1 ? "NOT" : "") << std::endl;
  Print_bdd_structure_loc(err, 5, P);
  err << "y=" << (lq == -1 ? "NOT" : "") << std::endl;
  Print_bdd_structure_loc(err, 5, Q);
  err << "result=" << (out == -1 ? "NOT" : "") << std::endl;
  Print_bdd_structure_loc(err, 5, R);
  diag_fatal(1);
}

bdd_node* bddpp_manager::Bdd_and(int lp, bdd_node* P, int lq, bdd_node* Q, int& out)
{
  if (P == nullptr || Q == nullptr) {
    std::ostream& err = diag_stream();
    err << "ERROR: call bddpp_manager::Bdd_and() with null reference" << std::endl;
    err << "Bdd_and(" << static_cast<const void*>(P) << "," << static_cast<const void*>(Q) << ")"
        << std::endl;
    diag_fatal(1);
  }
  // The cache grows with next_global_id, which counts every node created so far, once per
  // top-level call rather than at each recursion step.
  if (computed->enabled) computed->adapt(static_cast<std::size_t>(next_global_id));
  // absorbing is the link of the absorbing constant on node_one: -1 (false) for AND, 1 (true) for
  // OR.
  return and_or_rec(-1, lp, P, lq, Q, out);
}

bdd_node* bddpp_manager::Bdd_or(int lp, bdd_node* P, int lq, bdd_node* Q, int& out)
{
  if (P == nullptr || Q == nullptr) {
    diag_line("ERROR: call bddpp_manager::Bdd_or() with null reference");
    diag_fatal(1);
  }
  if (computed->enabled) computed->adapt(static_cast<std::size_t>(next_global_id));
  return and_or_rec(1, lp, P, lq, Q, out);
}

bdd_node* bddpp_manager::and_or_rec(int absorbing, int lp, bdd_node* P, int lq, bdd_node* Q,
                                    int& out)
{
  // A constant operand is either the neutral one (the result is the other
  // operand) or the absorbing one; so is x against NOT x.
  if (P == node_one) {
    // For AND (absorbing -1): if P is true (lp 1), the result is Q as given. If P is false, the
    // result is false.
    if (lp == -absorbing) {
      out = lq;
      bdd_node_ref_up(Q);
      return Q;
    }
    out = absorbing;
    bdd_node_ref_up(node_one);
    return node_one;
  }
  if (Q == node_one) {
    if (lq == -absorbing) {
      out = lp;
      bdd_node_ref_up(P);
      return P;
    }
    out = absorbing;
    bdd_node_ref_up(node_one);
    return node_one;
  }
  // Equal links give x op x = x. Opposite links give x AND NOT x = false, or x OR NOT x = true.
  if (P == Q) {
    if (lp == lq) {
      out = lq;
      bdd_node_ref_up(Q);
      return Q;
    }
    out = absorbing;
    bdd_node_ref_up(node_one);
    return node_one;
  }

  const bddpp_computed::op_tag tag =
      absorbing == -1 ? bddpp_computed::op_and : bddpp_computed::op_or;
  // commutative: one cache entry for both operand orders
  const bool swap = P->global_id > Q->global_id;
  const bdd_node* cP = swap ? Q : P;
  const bdd_node* cQ = swap ? P : Q;
  const int clp = swap ? lq : lp;
  const int clq = swap ? lp : lq;
  if (computed->enabled) {
    bdd_node* R;
    int lr;
    if (computed->lookup(tag, clp, cP, clq, cQ, R, lr)) {
      ++computed->hits;
      out = lr;
      bdd_node_ref_up(R);
      return R;
    }
    ++computed->misses;
  }

  // The recursion splits on the smaller index. The other operand goes whole into both branches. An
  // else link is multiplied into the operand's link, so complemented else edges flip its sign.
  const long iP = P->var_index();
  const long iQ = Q->var_index();
  long top;
  int tl = 1, el = 1;
  bdd_node* T;
  bdd_node* E;
  if (iP < iQ) {
    top = iP;
    T = and_or_rec(absorbing, lp, P->then_node, lq, Q, tl);
    E = and_or_rec(absorbing, lp * P->else_link_type, P->else_node, lq, Q, el);
  } else if (iQ < iP) {
    top = iQ;
    T = and_or_rec(absorbing, lq, Q->then_node, lp, P, tl);
    E = and_or_rec(absorbing, lq * Q->else_link_type, Q->else_node, lp, P, el);
  } else {
    top = iP;
    T = and_or_rec(absorbing, lp, P->then_node, lq, Q->then_node, tl);
    E = and_or_rec(absorbing, lp * P->else_link_type, P->else_node, lq * Q->else_link_type,
                   Q->else_node, el);
  }
  bdd_node* R;
  // Identical children need no node; the child itself is the result.
  if (T == E && tl == el) {
    out = tl;
    R = T;
  } else {
    // out is passed to Find_or_create_bdd_node by reference, so the link of the returned node
    // comes back through it.
    out = 1;
    R = Find_or_create_bdd_node(top, tl, el, T, E, out);
  }
  // Each return path, including a cache hit, raises the result's count once for the caller.
  bdd_node_ref_up(R);
  // A result whose top index is below both operands' indexes cannot come from this recursion, so
  // the run stops with a dump of all three graphs.
  if (R != node_one && R->var_index() < iP && R->var_index() < iQ)
    connective_order_failure(absorbing == -1 ? "Bdd_and" : "Bdd_or", lp, P, lq, Q, out, R);
  // The entry is stored under the canonical operand order computed above.
  if (computed->enabled) computed->insert(tag, clp, cP, clq, cQ, R, out);
  return R;
}

// ---------------------------------------------------------------------------
// handle forms

bdd bddpp_manager::Bdd_and(bdd f, bdd g)
{
  int out = 1;
  bdd_node* n = Bdd_and(f.link, f.node_ptr, g.link, g.node_ptr, out);
  return bdd(this, out, n);
}

bdd bddpp_manager::Bdd_or(bdd f, bdd g)
{
  int out = 1;
  bdd_node* n = Bdd_or(f.link, f.node_ptr, g.link, g.node_ptr, out);
  return bdd(this, out, n);
}

bdd bddpp_manager::Bdd_not(bdd f)
{
  // Negation only flips the link; no node is created and no count changes.
  return bdd(this, -f.link, f.node_ptr);
}

bdd bddpp_manager::Bdd_nand(bdd f, bdd g)
{
  return Bdd_not(Bdd_and(f, g));
}

bdd bddpp_manager::Bdd_nor(bdd f, bdd g)
{
  return Bdd_not(Bdd_or(f, g));
}

bdd bddpp_manager::Bdd_xor(bdd f, bdd g)
{
  // XOR is built as (f AND NOT g) OR (NOT f AND g), using only the two recursive builders.
  const bdd nf = Bdd_not(f);
  const bdd ng = Bdd_not(g);
  const bdd a = Bdd_and(f, ng);
  const bdd b = Bdd_and(nf, g);
  return Bdd_or(a, b);
}

bdd bddpp_manager::Bdd_xnor(bdd f, bdd g)
{
  return Bdd_not(Bdd_xor(f, g));
}

bdd bddpp_manager::Bdd_eq(bdd f, bdd g)
{
  return Bdd_xnor(f, g);
}

bdd bddpp_manager::Bdd_implication(bdd f, bdd g)
{
  const bdd nf = Bdd_not(f);
  return Bdd_or(nf, g);
}

bdd bddpp_manager::Bdd_ite(bdd f, bdd g, bdd h)
{
  // ITE is built as (f AND g) OR (NOT f AND h).
  const bdd nf = Bdd_not(f);
  const bdd a = Bdd_and(f, g);
  const bdd b = Bdd_and(nf, h);
  return Bdd_or(a, b);
}

bdd bddpp_manager::Bdd_ite(int link, long index, bdd g, bdd h)
{
  bdd_node* n = nullptr;
  // Index -1 selects node_one, and link then picks true or false. Any other out-of-range index
  // leaves n null.
  if (index >= 0 && index < var_number) {
    n = var_nodes[id_of_index[index]];
  } else if (index == -1) {
    n = node_one;
  } else {
    diag_line("ERROR: abnormal index in bddpp_manager::Bdd_ite()");
  }
  return Bdd_ite(bdd(this, link, n), g, h);
}

bdd bddpp_manager::Bdd_dup(bdd f)
{
  // The handle is returned unchanged after the warning.
  diag_line("Warning: bddpp_manager::Bdd_dup() is became useless ...");
  return f;
}
