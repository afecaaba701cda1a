// Implicants: one implicant by a walk down the graph, all prime implicants
// through the ternary (then, else, don't care) tree, essential and redundant
// primes.
#include "bdd/bddpp.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "util/diagnostics.h"

namespace {

void fatal_too_many_implicants()
{
  diag_line("error in Tdd::Bdd_implicants_loc() ");
  diag_fatal("excessive number of products ...", 1);
}

// Leaf 1 of the ternary tree's walk: the path replaces the first stored
// cube that it contains, or is stored as a new entry.
int store_path(bddpp_manager* m, const bdd& path, int n, bdd* out)
{
  for (int i = 0; i < n; i++) {
    if (m->Bdd_imply(out[i], path)) {
      out[i] = path;
      return n;
    }
  }
  if (n >= m->Max_number_of_terms()) fatal_too_many_implicants();
  out[n] = path;
  return n + 1;
}

// Removes the entries that imply an earlier one, then packs the rest.
int keep_primes(bddpp_manager* m, bdd* out, int n)
{
  for (int i = 0; i < n; i++) {
    if (m->Bdd_is_zero_tautologic(out[i])) continue;
    for (int j = i + 1; j < n; j++)
      if (m->Bdd_imply(out[j], out[i])) out[j] = m->Bdd_zero();
  }
  int kept = 0;
  for (int i = 0; i < n; i++)
    if (!m->Bdd_is_zero_tautologic(out[i])) out[kept++] = out[i];
  return kept;
}

// A cube as the codes of its literals, 2 * index for a positive one and
// 2 * index + 1 for a negative one, in increasing index.
using literal_codes = std::vector<std::int32_t>;

// Whether the cube a implies the cube b: every literal of b is one of a.
bool codes_imply(const literal_codes& a, const literal_codes& b)
{
  return std::includes(a.begin(), a.end(), b.begin(), b.end());
}

// Leaf 1 of the walk (store_path on codes): the path replaces the first
// stored cube that implies it, or is stored as a new entry.
int store_codes(bddpp_manager* m, const literal_codes& path, int n,
                std::vector<literal_codes>& out)
{
  for (int i = 0; i < n; i++) {
    if (codes_imply(out[static_cast<size_t>(i)], path)) {
      out[static_cast<size_t>(i)] = path;
      return n;
    }
  }
  if (n >= m->Max_number_of_terms()) fatal_too_many_implicants();
  out.push_back(path);
  return n + 1;
}

// The cube of its codes, built from the deepest literal up: one node per
// literal.
bdd cube_of_codes(bddpp_manager* m, const literal_codes& codes)
{
  bdd r = m->Bdd_one();
  for (auto c = codes.rbegin(); c != codes.rend(); ++c) {
    const bdd x = m->Bdd_var_by_index(*c >> 1);
    r = m->Bdd_and((*c & 1) != 0 ? m->Bdd_not(x) : x, r);
  }
  return r;
}

// The tree of a function is walked without being stored: its don't-care
// function of each subfunction is made once, and the paths are kept as
// literal codes, so that the walk makes no node but the don't-care
// functions, and the primes' cubes only at the end.
class lazy_tdd_walk {
 public:
  explicit lazy_tdd_walk(bddpp_manager* manager) : m(manager) {}

  int walk(const bdd& f, literal_codes& path, int n, std::vector<literal_codes>& out)
  {
    if (m->Bdd_is_zero_tautologic(f)) return n;
    if (m->Bdd_is_one_tautologic(f)) return store_codes(m, path, n, out);
    const std::int32_t code = static_cast<std::int32_t>(2 * f.node_ptr->var_index());
    const bdd t = m->Bdd_then(f);
    const bdd e = m->Bdd_else(f);
    path.push_back(code);
    n = walk(t, path, n, out);
    path.back() = code + 1;
    n = walk(e, path, n, out);
    path.pop_back();
    return walk(dont_care_of(f, t, e), path, n, out);
  }

 private:
  using key = std::pair<bdd_node*, int>;

  bdd dont_care_of(const bdd& f, const bdd& t, const bdd& e)
  {
    const key k(f.node_ptr, f.link);
    auto found = dont_care.find(k);
    if (found != dont_care.end()) return found->second;
    bdd d = m->Bdd_and(t, e);
    dont_care.emplace(k, d);
    return d;
  }

  bddpp_manager* m;
  std::map<key, bdd> dont_care;
};

}  // namespace

// ---------------------------------------------------------------------------
// One implicant
// ---------------------------------------------------------------------------

bdd bddpp_manager::Bdd_one_implicant(bdd f)
{
  if (f.manager != this) {
    diag_line("ERROR in bddpp_manager::Bdd_one_implicant():");
    diag_stream() << "   bdd : " << f
                  << ", is not allocated or associated with a bad BDD manager..." << std::endl;
    diag_fatal(1);
  }
  if (Bdd_is_zero_tautologic(f)) return Bdd_zero();
  if (Bdd_is_one_tautologic(f)) return Bdd_one();
  bdd x = Bdd_if(f);
  if (Bdd_is_var(f)) return x;
  if (Bdd_is_negvar(f)) return Bdd_not(x);
  bdd t = Bdd_then(f);
  bdd e = Bdd_else(f);
  if (Bdd_is_one_tautologic(t)) return x;
  if (Bdd_is_zero_tautologic(t)) return Bdd_and(Bdd_not(x), Bdd_one_implicant(e));
  if (Bdd_is_one_tautologic(e)) return Bdd_not(x);
  if (Bdd_is_zero_tautologic(e)) return Bdd_and(x, Bdd_one_implicant(t));
  if (e.node_ptr->support.size() >= t.node_ptr->support.size())
    return Bdd_and(x, Bdd_one_implicant(t));
  return Bdd_and(Bdd_not(x), Bdd_one_implicant(e));
}

// ---------------------------------------------------------------------------
// Ternary tree
// ---------------------------------------------------------------------------

Tdd::Tdd(bddpp_manager* m, bdd f)
    : manager(m), var(), then_tdd(nullptr), else_tdd(nullptr), dont_care_tdd(nullptr)
{
  if (m == nullptr) {
    diag_line("in Tdd::Tdd() : error: bdd manager not yet created !");
    return;
  }
  if (m->Bdd_is_tautology(f)) {
    var = f;
    return;
  }
  var = m->Bdd_if(f);
  bdd t = m->Bdd_then(f);
  bdd e = m->Bdd_else(f);
  then_tdd = new Tdd(m, t);
  else_tdd = new Tdd(m, e);
  dont_care_tdd = new Tdd(m, m->Bdd_and(t, e));
}

Tdd::~Tdd()
{
  if (manager == nullptr || manager->Bdd_is_tautology(var)) return;
  delete then_tdd;
  delete else_tdd;
  delete dont_care_tdd;
}

int Tdd::Bdd_implicants_loc(bdd path, int n, bdd* out)
{
  if (manager->Bdd_is_zero_tautologic(var)) return n;
  if (manager->Bdd_is_one_tautologic(var)) return store_path(manager, path, n, out);
  n = then_tdd->Bdd_implicants_loc(manager->Bdd_and(path, var), n, out);
  n = else_tdd->Bdd_implicants_loc(manager->Bdd_and(path, manager->Bdd_not(var)), n, out);
  return dont_care_tdd->Bdd_implicants_loc(path, n, out);
}

int Tdd::Bdd_prime_implicants(bdd* out)
{
  int n = Bdd_implicants_loc(manager->Bdd_one(), 0, out);
  return keep_primes(manager, out, n);
}

void Tdd::Print_bdd_structure_loc(std::ostream& os, int indent)
{
  std::string blanks(static_cast<size_t>(indent < 0 ? 0 : indent), ' ');
  if (manager->Bdd_is_tautology(var)) {
    os << blanks << manager->Name_var_by_bdd(var) << std::endl;
    return;
  }
  std::string v = manager->Name_var_by_bdd(var);
  os << blanks << "if " << v << std::endl;
  then_tdd->Print_bdd_structure_loc(os, indent + 2);
  os << blanks << "else if !" << v << std::endl;
  else_tdd->Print_bdd_structure_loc(os, indent + 2);
  os << blanks << "dont care " << v << std::endl;
  dont_care_tdd->Print_bdd_structure_loc(os, indent + 2);
}

void Tdd::Print_bdd_structure(std::ostream& os)
{
  Print_bdd_structure_loc(os, 0);
}

// ---------------------------------------------------------------------------
// Prime implicants of the manager's functions
// ---------------------------------------------------------------------------

int bddpp_manager::Bdd_prime_implicants_list(bdd f, std::vector<bdd>& out)
{
  out.clear();
  if (Bdd_is_tautology(f)) {
    out.push_back(f);
    return 1;
  }
  lazy_tdd_walk tree(this);
  std::vector<literal_codes> found;
  literal_codes path;
  const int n = tree.walk(f, path, 0, found);
  // Entries that imply an earlier one go (keep_primes on codes).
  std::vector<char> gone(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; i++) {
    if (gone[static_cast<size_t>(i)]) continue;
    for (int j = i + 1; j < n; j++)
      if (!gone[static_cast<size_t>(j)] &&
          codes_imply(found[static_cast<size_t>(j)], found[static_cast<size_t>(i)]))
        gone[static_cast<size_t>(j)] = 1;
  }
  for (int i = 0; i < n; i++)
    if (!gone[static_cast<size_t>(i)]) out.push_back(cube_of_codes(this, found[static_cast<size_t>(i)]));
  return static_cast<int>(out.size());
}

int bddpp_manager::Bdd_prime_implicants(bdd f, bdd* out)
{
  std::vector<bdd> primes;
  int n = Bdd_prime_implicants_list(f, primes);
  for (int i = 0; i < n; i++) out[i] = primes[static_cast<size_t>(i)];
  return n;
}

// The union of the primes but one is f exactly when that prime is
// redundant; it is taken from the union of those before and the union of
// those after it, two running unions instead of one union per prime.
void bddpp_manager::Bdd_essential_implicants_list(bdd f, std::vector<bdd>& essential,
                                                  std::vector<bdd>& redundant)
{
  essential.clear();
  redundant.clear();
  std::vector<bdd> primes;
  const int p = Bdd_prime_implicants_list(f, primes);
  std::vector<bdd> after(static_cast<size_t>(p) + 1, Bdd_zero());
  for (int j = p - 1; j >= 0; j--)
    after[static_cast<size_t>(j)] = Bdd_or(primes[static_cast<size_t>(j)], after[static_cast<size_t>(j) + 1]);
  bdd before = Bdd_zero();
  for (int i = 0; i < p; i++) {
    const bdd& prime = primes[static_cast<size_t>(i)];
    const bdd others = Bdd_or(before, after[static_cast<size_t>(i) + 1]);
    if (others.node_ptr == f.node_ptr && others.link == f.link)
      redundant.push_back(prime);
    else
      essential.push_back(prime);
    before = Bdd_or(before, prime);
  }
}

void bddpp_manager::Bdd_essential_implicants(bdd f, int* n_essential, bdd* essential,
                                             int* n_redundant, bdd* redundant)
{
  std::vector<bdd> ess;
  std::vector<bdd> red;
  Bdd_essential_implicants_list(f, ess, red);
  for (size_t i = 0; i < ess.size(); i++) essential[i] = ess[i];
  for (size_t i = 0; i < red.size(); i++) redundant[i] = red[i];
  *n_essential = static_cast<int>(ess.size());
  *n_redundant = static_cast<int>(red.size());
}
