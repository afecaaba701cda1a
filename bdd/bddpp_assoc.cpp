// Associations: each variable may stand for a definition over the other
// variables (x = F), kept expanded in terms of the variables without one;
// following them substitutes the definitions, and the fixed-point report
// analyses a variable whose definition reads itself (x = F(x)).
//
// The table is keyed by variable id, so that inserting a variable before
// others moves no definition; these operations take order indexes and
// translate them. Each entry keeps its link type beside its node, so a
// complemented definition comes back as given. Storing an entry does not
// touch the node's reference count.
#include <set>

#include "bdd/bddpp.h"
#include "util/diagnostics.h"

namespace {

// The entry of the variable at order index, as a handle: empty when the
// entry holds no node.
bdd definition_at(bddpp_manager* m, long index)
{
  const long id = m->id_of_index[index];
  bdd_node* n = m->assoc_nodes[id];
  if (n == nullptr) return bdd();
  const int link = id < static_cast<long>(m->assoc_links.size()) ? m->assoc_links[id] : 1;
  return bdd(m, link, n);
}

void set_definition_at(bddpp_manager* m, long index, const bdd& f)
{
  const long id = m->id_of_index[index];
  if (m->assoc_links.size() < static_cast<std::size_t>(m->var_number))
    m->assoc_links.resize(m->var_number, 1);
  m->assoc_nodes[id] = f.node_ptr;
  m->assoc_links[id] = f.link;
}

}  // namespace

void bddpp_manager::Bdd_assoc_bdd_to_var(bdd expr, bdd var)
{
  if (!Bdd_is_var(var)) {
    if ((Bdd_is_one_tautologic(var) && Bdd_is_one_tautologic(expr)) ||
        (Bdd_is_zero_tautologic(var) && Bdd_is_zero_tautologic(expr)))
      return;
    std::ostream& err = diag_stream();
    err << "error in bddpp_manager::Bdd_assoc_bdd_to_var():" << std::endl;
    err << "     second parameter is not a var !" << std::endl;
    err << "replace from: ";
    Print_sop("+", ".", "!", "", err, var, 1);
    err << " by expression: ";
    Print_sop("+", ".", "!", "", err, expr, 1);
    err << std::endl;
    diag_fatal(1);
  }
  // A definition must be a function of this manager: a foreign node or no
  // node at all in the table would be read back as garbage.
  if (expr.manager != this || expr.node_ptr == nullptr) {
    diag_line(
        "Error in bddpp_manager::Bdd_assoc_bdd_to_var(): bad Bdd manager or bdd not "
        "initialized!");
    return;
  }
  const long index = Bdd_if_index(var);
  const long n = var_number;
  bdd m = expr;
  // expand the known definitions into the new one
  for (long i = 0; i < n; ++i) {
    bdd xi = Bdd_var_by_index(i);
    if (!Bdd_depends_on(m, xi)) continue;
    bdd r = definition_at(this, i);
    if (r.node_ptr == nullptr || Bdd_depends_on(r, xi)) continue;
    m = Bdd_compose(m, xi, r);
  }
  set_definition_at(this, index, m);
  bdd x = Bdd_var_by_index(index);
  // a loop stays where it is: nothing else may be expanded with it
  if (Bdd_depends_on(m, x)) return;
  for (long j = 0; j < n; ++j) {
    if (j == index) continue;
    bdd d = definition_at(this, j);
    if (d.node_ptr == nullptr || !Bdd_depends_on(d, x)) continue;
    set_definition_at(this, j, Bdd_compose(d, x, m));
  }
}

bdd bddpp_manager::Bdd_follow_assoc(bdd f, int* loop)
{
  int found = -1;
  bdd result;
  if (Bdd_is_var(f)) {
    const long idx = Index_var_by_bdd(f);
    result = definition_at(this, idx);
    // an entry without node: the variable stands for itself
    if (result.node_ptr == nullptr) result = f;
    if (Bdd_depends_on(result, f)) found = static_cast<int>(idx);
  } else {
    result = f;
    const std::set<long> support = set_of_id_depend_on(f);
    for (long id : support) {
      const long idx = index_of_id[id];
      bdd xv = Bdd_var_by_index(idx);
      bdd g = definition_at(this, idx);
      if (g.node_ptr == nullptr) continue;
      if (Bdd_depends_on(g, xv))
        found = static_cast<int>(idx);
      else
        result = Bdd_compose(result, xv, g);
    }
  }
  if (loop != nullptr) *loop = found;
  return result;
}

void bddpp_manager::Print_Fixes_Points(std::ostream& os, bdd f)
{
  int loop = -1;
  bdd F = Bdd_follow_assoc(f, &loop);
  if (loop < 0) {
    // no loop: f itself is named when it is a variable
    os << (Bdd_is_var(f) ? Name_var_by_bdd(f) : std::string("?")) << " = ";
    Print_sop(" + ", ".", "", "'", os, F, 1);
    os << std::endl;
    return;
  }
  bdd x = Bdd_var_by_index(loop);
  const std::string X = Name_var_by_index(loop);
  bdd F0 = Bdd_reduce(F, Bdd_not(x));
  bdd F1 = Bdd_reduce(F, x);
  bdd not_F1 = Bdd_not(F1);
  bdd R = Bdd_and(F0, not_F1);
  bdd not_R = Bdd_not(R);
  os << std::endl;
  if (Bdd_is_zero_tautologic(R)) {
    os << "  ==> two stability points : " << X << "'= ";
    Print_sop(" + ", ".", "", "'", os, F0, 1);
    os << ", " << X << "''= ";
    Print_sop(" + ", ".", "", "'", os, F1, 1);
    return;
  }
  os << "  ==> oscillation on " << X << "  for ";
  Print_sop(" + ", ".", "", "'", os, R, 1);
  os << std::endl;
  os << "  ==> stabilisation when " << X << " = ";
  Print_sop(" + ", ".", "", "'", os, not_R, 1);
  os << std::endl;
}
