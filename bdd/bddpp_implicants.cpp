// Implicants: one implicant by a walk down the graph, all prime implicants
// through the ternary (then, else, don't care) tree, essential and redundant
// primes.
#include "bdd/bddpp.h"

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

void append(std::vector<bdd>& out, int, const bdd& path)
{
  out.push_back(path);
}

void append(bdd* out, int n, const bdd& path)
{
  out[n] = path;
}

// Leaf 1 of the walk: the path replaces the first stored cube that it
// contains, or is stored as a new entry.
template <typename Store>
int store_path(bddpp_manager* m, const bdd& path, int n, Store& out)
{
  for (int i = 0; i < n; i++) {
    if (m->Bdd_imply(out[i], path)) {
      out[i] = path;
      return n;
    }
  }
  if (n >= m->Max_number_of_terms()) fatal_too_many_implicants();
  append(out, n, path);
  return n + 1;
}

// Removes the entries that imply an earlier one, then packs the rest.
template <typename Store>
int keep_primes(bddpp_manager* m, Store& out, int n)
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

// The tree of a function is walked without being stored. Its don't-care
// functions are first made in the order in which building the tree makes
// them (then subtree, else subtree, then the conjunction of the two
// cofactors, then its subtree), so every node gets the global id it would
// get with the tree built in full before the walk. A function met again
// would make no new node, so its subtree is skipped.
class lazy_tdd_walk {
 public:
  explicit lazy_tdd_walk(bddpp_manager* manager) : m(manager) {}

  void build(const bdd& f)
  {
    if (m->Bdd_is_tautology(f)) return;
    key k(f.node_ptr, f.link);
    if (dont_care.count(k) != 0) return;
    bdd t = m->Bdd_then(f);
    bdd e = m->Bdd_else(f);
    build(t);
    build(e);
    bdd d = m->Bdd_and(t, e);
    dont_care.emplace(k, d);
    build(d);
  }

  int walk(const bdd& f, const bdd& path, int n, std::vector<bdd>& out)
  {
    if (m->Bdd_is_zero_tautologic(f)) return n;
    if (m->Bdd_is_one_tautologic(f)) return store_path(m, path, n, out);
    bdd x = m->Bdd_if(f);
    n = walk(m->Bdd_then(f), m->Bdd_and(path, x), n, out);
    n = walk(m->Bdd_else(f), m->Bdd_and(path, m->Bdd_not(x)), n, out);
    return walk(dont_care.at(key(f.node_ptr, f.link)), path, n, out);
  }

 private:
  using key = std::pair<bdd_node*, int>;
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
  tree.build(f);
  int n = tree.walk(f, Bdd_one(), 0, out);
  int kept = keep_primes(this, out, n);
  out.resize(static_cast<size_t>(kept));
  return kept;
}

int bddpp_manager::Bdd_prime_implicants(bdd f, bdd* out)
{
  std::vector<bdd> primes;
  int n = Bdd_prime_implicants_list(f, primes);
  for (int i = 0; i < n; i++) out[i] = primes[static_cast<size_t>(i)];
  return n;
}

void bddpp_manager::Bdd_essential_implicants_list(bdd f, std::vector<bdd>& essential,
                                                  std::vector<bdd>& redundant)
{
  essential.clear();
  redundant.clear();
  std::vector<bdd> primes;
  int p = Bdd_prime_implicants_list(f, primes);
  for (int i = 0; i < p; i++) {
    bdd others = Bdd_zero();
    for (int j = 0; j < p; j++)
      if (j != i) others = Bdd_or(others, primes[static_cast<size_t>(j)]);
    if (Bdd_equiv(others, f))
      redundant.push_back(primes[static_cast<size_t>(i)]);
    else
      essential.push_back(primes[static_cast<size_t>(i)]);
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
