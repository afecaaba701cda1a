// Sum-of-products covers (the SOP methods) and the product and SOP text that
// every writer of the system goes through.
//
// The manager keeps every node it makes until a collection, so the covers
// make as few nodes as they can: tests of a cube against a function walk
// the graph instead of building a conjunction or a restriction, two
// functions are compared by their handles (the graph is canonical), and
// method 1 (bddpp_sop_method1.cpp) tests a cube against the union of the
// others without making that union.
#include "bdd/bddpp.h"
#include "bdd/bddpp_flat_table.h"
#include "bdd/bddpp_sop_method1.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "util/Stringpp.h"
#include "util/diagnostics.h"

namespace {

const int kMaxNumberOfTerms = 1000000;

// Equivalence of two functions of one manager: the same node under the
// same link (Bdd_equiv without the equivalence function it builds).
bool same(const bdd& a, const bdd& b)
{
  return a.node_ptr == b.node_ptr && a.link == b.link;
}

// Method 0: each cube is the first path of what is left to cover.
int cover_0(bddpp_manager* m, const bdd& f, std::vector<bdd>& out)
{
  out.clear();
  if (m->Bdd_is_one_tautologic(f)) {
    out.push_back(f);
    return 1;
  }
  if (m->Bdd_is_zero_tautologic(f)) return 0;
  bdd rest = f;
  int n = 0;
  while (!m->Bdd_is_zero_tautologic(rest)) {
    bdd c = m->Bdd_satisfy(rest);
    rest = m->Bdd_and(rest, m->Bdd_not(c));
    m->Check_number_of_terms(n);
    out.push_back(c);
    n++;
  }
  return n;
}

// Whether f (the node n under link) is 1 at every point that agrees with
// the literal vector values (2: free). A node met again under the same link
// was found 1 already: a 0 ends the walk at once.
bool holds_under(bddpp_manager* m, const bdd_node* n, int link, const int* values,
                 node_flat_map<char, 32>& found_one)
{
  for (;;) {
    if (n == m->node_one) return link == 1;
    const int v = values[n->var_index()];
    if (v == 2) break;
    if (v != 1) link *= n->else_link_type;
    n = v == 1 ? n->then_node : n->else_node;
  }
  const char bit = link == 1 ? 1 : 2;
  char* seen = found_one.find(n);
  if (seen != nullptr && (*seen & bit) != 0) return true;
  if (!holds_under(m, n->then_node, link, values, found_one) ||
      !holds_under(m, n->else_node, link * n->else_link_type, values, found_one))
    return false;
  seen = found_one.find(n);
  if (seen != nullptr)
    *seen = static_cast<char>(*seen | bit);
  else
    found_one.insert(n, bit);
  return true;
}

// Whether f is 1 (under = 1) or 0 (under = -1) wherever the literal vector
// holds.
bool constant_under(bddpp_manager* m, const bdd& f, int under, const int* values)
{
  node_flat_map<char, 32> found_one;
  return holds_under(m, f.node_ptr, f.link * under, values, found_one);
}

// A cube's literal vector, entered into values (all 2 outside it) and taken
// out again, so that one vector of the variable count serves every cube.
class cube_values {
 public:
  explicit cube_values(bddpp_manager* manager)
      : m(manager), values(static_cast<size_t>(manager->var_number) + 1, 2)
  {
  }
  // The literals of a cube: one path down, the then side unless it is the
  // terminal (Bdd_to_literals' walk).
  void enter(const bdd& cube)
  {
    const bdd_node* n = cube.node_ptr;
    int link = cube.link;
    while (n != m->node_one) {
      const size_t k = static_cast<size_t>(n->var_index());
      entered.push_back(k);
      if (n->then_node != m->node_one) {
        values[k] = 1;
        n = n->then_node;
      } else if (n->else_node != m->node_one) {
        values[k] = 0;
        link *= n->else_link_type;
        n = n->else_node;
      } else {
        values[k] = link == 1 ? 1 : 0;
        break;
      }
    }
  }
  void clear()
  {
    for (size_t k : entered) values[k] = 2;
    entered.clear();
  }
  const int* data() const { return values.data(); }

 private:
  bddpp_manager* m;
  std::vector<int> values;
  std::vector<size_t> entered;
};

// Whether f is constant (under = 1: 1, under = -1: 0) on the cube p: p
// lies within f, or p and f have no point in common (Bdds_excl), without
// building the conjunction or the disjunction.
bool constant_on_cube(bddpp_manager* m, cube_values& v, const bdd& p, const bdd& f, int under)
{
  if (m->Bdd_is_zero_tautologic(p)) return true;
  v.enter(p);
  const bool r = constant_under(m, f, under, v.data());
  v.clear();
  return r;
}

// Method 2: essential primes, then redundant ones disjoint from what is
// covered, then any redundant prime that still adds something.
int cover_2(bddpp_manager* m, const bdd& f, std::vector<bdd>& out)
{
  out.clear();
  std::vector<bdd> essential;
  std::vector<bdd> redundant;
  m->Bdd_essential_implicants_list(f, essential, redundant);
  bdd covered = m->Bdd_zero();
  for (const bdd& p : essential) {
    out.push_back(p);
    covered = m->Bdd_or(covered, p);
  }
  cube_values v(m);
  bool changed = true;
  while (!same(covered, f) && changed) {
    bdd before = covered;
    for (const bdd& p : redundant) {
      if (constant_on_cube(m, v, p, covered, -1)) {
        out.push_back(p);
        covered = m->Bdd_or(covered, p);
        break;
      }
    }
    changed = !same(covered, before);
  }
  if (!changed) {
    for (const bdd& p : redundant) {
      if (same(covered, f)) break;
      if (!constant_on_cube(m, v, p, covered, 1)) {
        out.push_back(p);
        covered = m->Bdd_or(covered, p);
      }
    }
  }
  return static_cast<int>(out.size());
}

// Method 3 stands for a search over variable swaps whose covers would be
// covers of another function; the method-0 cover is the one that is always
// a cover of f.
int cover_3(bddpp_manager* m, const bdd& f, std::vector<bdd>& out)
{
  return cover_0(m, f, out);
}

int copy_out(const std::vector<bdd>& cover, int n, bdd* out)
{
  for (size_t i = 0; i < cover.size(); i++) out[i] = cover[i];
  return n;
}

}  // namespace

int bddpp_manager::Max_number_of_terms()
{
  return kMaxNumberOfTerms;
}

void bddpp_manager::Check_number_of_terms(int n)
{
  if (n < kMaxNumberOfTerms) return;
  diag_stream() << "ERREUR: number of products exceeds limit of " << kMaxNumberOfTerms << std::endl;
  // what the cover was for, when the caller said so
  const std::string where = diag_context_line();
  if (!where.empty()) diag_line(where);
  diag_fatal("process aborted !", 1);
}

int bddpp_manager::Bdd_sop_list(bdd f, std::vector<bdd>& out, int method)
{
  if (f.manager != this) {
    diag_line("ERROR in bddpp_manager::Bdd_sop():");
    diag_stream() << "   bdd : " << f
                  << ", is not allocated or associated with a bad BDD manager..." << std::endl;
    diag_fatal(1);
  }
  switch (method) {
    case 1:
      return sop_cover_1(this, f, out);
    case 2:
      return cover_2(this, f, out);
    case 3:
      return cover_3(this, f, out);
    default:
      return cover_0(this, f, out);
  }
}

int bddpp_manager::Bdd_sop(bdd f, bdd* out, int method)
{
  std::vector<bdd> cover;
  int n = Bdd_sop_list(f, cover, method);
  return copy_out(cover, n, out);
}

int bddpp_manager::Bdd_sop_0(bdd f, bdd* out)
{
  std::vector<bdd> cover;
  return copy_out(cover, cover_0(this, f, cover), out);
}

int bddpp_manager::Bdd_sop_1(bdd f, bdd* out)
{
  std::vector<bdd> cover;
  return copy_out(cover, sop_cover_1(this, f, cover), out);
}

int bddpp_manager::Bdd_sop_2(bdd f, bdd* out)
{
  std::vector<bdd> cover;
  return copy_out(cover, cover_2(this, f, cover), out);
}

int bddpp_manager::Bdd_sop_3(bdd f, bdd* out)
{
  std::vector<bdd> cover;
  return copy_out(cover, cover_3(this, f, cover), out);
}

// ---------------------------------------------------------------------------
// Product text
// ---------------------------------------------------------------------------

namespace {

// Literals in variable-index order; cell names the variable when the array
// name is given, else prefix + name + suffix.
std::string product_text(bddpp_manager* m, const char* and_s, const char* not_open,
                         const char* not_close, const bdd& cube, const char* prefix,
                         const char* suffix, const std::string* array)
{
  if (m->Bdd_is_zero_tautologic(cube)) return "0";
  if (m->Bdd_is_one_tautologic(cube)) return "1";
  std::vector<int> literals(static_cast<size_t>(m->var_number) + 1, 2);
  m->Bdd_to_literals(cube, literals.data());
  std::string text;
  bool first = true;
  for (long i = 0; i < m->var_number; i++) {
    int v = literals[static_cast<size_t>(i)];
    if (v == 2) continue;
    if (!first) text += and_s;
    first = false;
    if (v == 0) text += not_open;
    if (array != nullptr) {
      text += *array;
      text += "[";
      text += unslong2S(static_cast<unsigned long>(i));
      text += "]";
    } else {
      text += prefix;
      text += m->Name_var_by_index(i);
      text += suffix;
    }
    if (v == 0) text += not_close;
  }
  return text;
}

std::string sop_text(bddpp_manager* m, const char* or_s, const char* and_s, const char* not_open,
                     const char* not_close, const bdd& f, const char* prefix, const char* suffix,
                     const std::string* array, int method)
{
  std::vector<bdd> cover;
  int n = m->Bdd_sop_list(f, cover, method);
  if (n < 1) return "0";
  std::string text = product_text(m, and_s, not_open, not_close, cover[0], prefix, suffix, array);
  for (int k = 1; k < n; k++) {
    text += or_s;
    text += product_text(m, and_s, not_open, not_close, cover[static_cast<size_t>(k)], prefix,
                         suffix, array);
  }
  return text;
}

}  // namespace

std::string bddpp_manager::Print_product_to_String_pref_suff(const char* and_s,
                                                             const char* not_open,
                                                             const char* not_close, bdd cube,
                                                             const char* prefix, const char* suffix)
{
  return product_text(this, and_s, not_open, not_close, cube, prefix, suffix, nullptr);
}

std::string bddpp_manager::Print_product_to_String(const char* and_s, const char* not_open,
                                                   const char* not_close, bdd cube)
{
  return product_text(this, and_s, not_open, not_close, cube, "", "", nullptr);
}

void bddpp_manager::Print_product(const char* and_s, const char* not_open, const char* not_close,
                                  std::ostream& os, bdd cube)
{
  os << product_text(this, and_s, not_open, not_close, cube, "", "", nullptr);
}

void bddpp_manager::Print_product_pref_suff(const char* and_s, const char* not_open,
                                            const char* not_close, std::ostream& os, bdd cube,
                                            const char* prefix, const char* suffix)
{
  os << product_text(this, and_s, not_open, not_close, cube, prefix, suffix, nullptr);
}

void bddpp_manager::Print_cat_product(const char* and_s, const char* not_open,
                                      const char* not_close, std::ostream& os, bdd cube,
                                      const std::string& array)
{
  os << product_text(this, and_s, not_open, not_close, cube, "", "", &array);
}

// ---------------------------------------------------------------------------
// Sum-of-products text
// ---------------------------------------------------------------------------

std::string bddpp_manager::Print_sop_to_String_pref_suff(const char* or_s, const char* and_s,
                                                         const char* not_open,
                                                         const char* not_close, bdd f,
                                                         const char* prefix, const char* suffix,
                                                         int method)
{
  return sop_text(this, or_s, and_s, not_open, not_close, f, prefix, suffix, nullptr, method);
}

std::string bddpp_manager::Print_sop_to_String(const char* or_s, const char* and_s,
                                               const char* not_open, const char* not_close, bdd f,
                                               int method)
{
  return sop_text(this, or_s, and_s, not_open, not_close, f, "", "", nullptr, method);
}

void bddpp_manager::Print_sop(const char* or_s, const char* and_s, const char* not_open,
                              const char* not_close, std::ostream& os, bdd f, int method)
{
  os << sop_text(this, or_s, and_s, not_open, not_close, f, "", "", nullptr, method);
}

void bddpp_manager::Print_sop_pref_suff(const char* or_s, const char* and_s, const char* not_open,
                                        const char* not_close, std::ostream& os, bdd f,
                                        const char* prefix, const char* suffix, int method)
{
  os << sop_text(this, or_s, and_s, not_open, not_close, f, prefix, suffix, nullptr, method);
}

void bddpp_manager::Print_cat_sop(const char* or_s, const char* and_s, const char* not_open,
                                  const char* not_close, std::ostream& os, bdd f,
                                  const std::string& array, int method)
{
  os << sop_text(this, or_s, and_s, not_open, not_close, f, "", "", &array, method);
}

void Print_debug_bdd(std::ostream& os, bdd f)
{
  if (f.node_ptr == nullptr || f.node_ptr->manager == nullptr) return;
  f.node_ptr->manager->Print_sop(" + ", " . ", "!", "", os, f, 0);
}
