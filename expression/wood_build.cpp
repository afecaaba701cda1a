// Construction, copies, destruction and variable declaration of the wood.
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"

namespace {
// Above this a doubling would leave the 32-bit range of the system.
const long max_doublable_length = 536870911L;

// Fan-out arrays of released woods, kept for the next wood of the same
// length. The automaton copies and drops a wood for every state it explores;
// taking and giving back an array of a few kilobytes each time made the
// allocator sort all its small free blocks each time.
struct spare_array {
  long length;
  std::set<long>* sets;
};
const std::size_t max_spares = 4;

std::vector<spare_array>& spares()
{
  static std::vector<spare_array>* s = new std::vector<spare_array>();
  return *s;
}

std::set<long>* take_fan_out_array(long length)
{
  std::vector<spare_array>& s = spares();
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (s[k].length != length) continue;
    std::set<long>* sets = s[k].sets;
    s.erase(s.begin() + static_cast<long>(k));
    return sets;
  }
  return new std::set<long>[length];
}

// The sets come back empty, as new ones.
void give_fan_out_array(std::set<long>* sets, long length)
{
  if (sets == nullptr) return;
  std::vector<spare_array>& s = spares();
  if (length <= 0 || s.size() >= max_spares) {
    delete[] sets;
    return;
  }
  for (long i = 0; i < length; ++i) sets[i].clear();
  s.push_back(spare_array{length, sets});
}
}  // namespace

// Arrays of the smallest power of two covering count slots, all slots empty.
void Bddexpressionwood::size_arrays(long count, char const* who, long min_length)
{
  nb_bdd_vars = count;
  arrays_length = 1;
  while (arrays_length < nb_bdd_vars || arrays_length < min_length) {
    if (arrays_length > max_doublable_length) {
      diag_line(std::string("in ") + who + ": Nb bdd vars reached!");
      diag_fatal("program aborted ...", 1);
    }
    arrays_length *= 2;
  }
  // value-initialised: a failure between the allocations leaves arrays that
  // release() can free
  exp_table = new Bddexpression*[arrays_length]();
  down_var_dependances = take_fan_out_array(arrays_length);
  latedates = new long[arrays_length];
  for (long i = 0; i < arrays_length; ++i) {
    exp_table[i] = nullptr;
    latedates[i] = 0;
  }
}

Bddexpressionwood::Bddexpressionwood()
    : common_bdd_manager(0),
      bdd_manager(new bddpp_manager()),
      nb_bdd_vars(0),
      arrays_length(0),
      exp_table(nullptr),
      down_var_dependances(nullptr),
      latedates(nullptr),
      nb_level(0)
{
  size_arrays(bdd_manager->var_number, "Bddexpression");
}

Bddexpressionwood::Bddexpressionwood(bddpp_manager* m)
    : common_bdd_manager(0),
      bdd_manager(m),
      nb_bdd_vars(0),
      arrays_length(0),
      exp_table(nullptr),
      down_var_dependances(nullptr),
      latedates(nullptr),
      nb_level(0)
{
  size_arrays(bdd_manager != nullptr ? bdd_manager->var_number : 0, "Bddexpression");
}

Bddexpressionwood::Bddexpressionwood(Bddexpressionwood* source)
    : common_bdd_manager(0),
      bdd_manager(nullptr),
      nb_bdd_vars(0),
      arrays_length(0),
      exp_table(nullptr),
      down_var_dependances(nullptr),
      latedates(nullptr),
      nb_level(0)
{
  // A copy that fails part way frees what it had made: no destructor runs
  // for an object whose constructor throws.
  try {
    copy_from(*source);
  } catch (...) {
    release();
    throw;
  }
}

Bddexpressionwood::Bddexpressionwood(Bddexpressionwood const& source)
    : Bddexpressionwood(const_cast<Bddexpressionwood*>(&source))
{
}

Bddexpressionwood::Bddexpressionwood(Bddexpressionwood& source) : Bddexpressionwood(&source) {}

Bddexpressionwood& Bddexpressionwood::operator=(Bddexpressionwood const& source)
{
  if (this == &source) return *this;
  release();
  copy_from(source);
  return *this;
}

Bddexpressionwood& Bddexpressionwood::operator=(Bddexpressionwood& source)
{
  return operator=(static_cast<Bddexpressionwood const&>(source));
}

Bddexpressionwood::~Bddexpressionwood()
{
  release();
}

void Bddexpressionwood::release()
{
  give_fan_out_array(down_var_dependances, arrays_length);
  down_var_dependances = nullptr;
  delete[] latedates;
  latedates = nullptr;
  if (exp_table != nullptr)
    for (long i = 0; i < nb_bdd_vars; ++i) delete exp_table[i];
  delete[] exp_table;
  exp_table = nullptr;
  if (common_bdd_manager == 0) delete bdd_manager;
  bdd_manager = nullptr;
  exp_ids.clear();
  nb_bdd_vars = 0;
  arrays_length = 0;
  orders = order_cache();
  instance_copies.clear();
  dates_outdated = false;
}

namespace {

bool has_node(bdd const& f)
{
  return f.manager != nullptr && f.node() != nullptr;
}

// The copy of an equation into a wood over the same manager: what the
// copy-into-a-wood constructor makes (its handles kept as they are, its
// fan-in set rebuilt from its function), without first copying the fan-in
// set that the rebuild replaces. The automaton copies its wood this way for
// every state it explores.
Bddexpression* equation_copy(Bddexpressionwood* to, Bddexpression& s)
{
  bddpp_manager* m = to->bdd_manager;
  bddpp_manager* from = s.wood != nullptr ? s.wood->bdd_manager : nullptr;
  if (m == nullptr || from != m || to->nb_bdd_vars < m->var_number) return new Bddexpression(to, s);
  // held until whole: a failure below must not lose it
  std::unique_ptr<Bddexpression> e(new Bddexpression(to));
  e->name = s.name;
  e->expdef = s.expdef;
  e->w = s.w;
  e->earlydate = s.earlydate;
  e->usertype = s.usertype;
  e->abstraction = s.abstraction;
  e->bddvar = s.bddvar;
  if (e->abstraction) {
    e->var_dependances = s.var_dependances;
  } else {
    e->bddexp = s.bddexp;
    if (has_node(e->bddexp)) e->var_dependances = m->set_of_index_depend_on(e->bddexp);
  }
  return e.release();
}

}  // namespace

// The copy covers every variable of its manager; slots that the source's
// arrays do not reach yet stay empty, and nothing past them is read.
void Bddexpressionwood::copy_from(Bddexpressionwood const& s)
{
  nb_level = s.nb_level;
  dates_outdated = s.dates_outdated;
  instance_copies = s.instance_copies;
  common_bdd_manager = s.common_bdd_manager;
  bdd_manager = common_bdd_manager ? s.bdd_manager : new bddpp_manager(s.bdd_manager);
  // the source's length, or more when its arrays lag behind the manager
  size_arrays(bdd_manager->var_number, "Bddexpression", s.arrays_length);
  long covered = std::min(nb_bdd_vars, s.nb_bdd_vars);
  for (long i = 0; i < covered; ++i) {
    if (s.exp_table[i] != nullptr) exp_table[i] = equation_copy(this, *s.exp_table[i]);
    down_var_dependances[i] = s.down_var_dependances[i];
    latedates[i] = s.latedates[i];
  }
  exp_ids.clear();
  for (long i : s.exp_ids)
    if (i >= 0 && i < covered) exp_ids.insert(exp_ids.end(), i);
}

void Bddexpressionwood::set_common_bdd_manager(int flag)
{
  common_bdd_manager = flag;
}

// ---------------------------------------------------------------- variables

bdd Bddexpressionwood::New_var_last(std::string const& name)
{
  bdd v = bdd_manager->New_var_last(name);
  update_bdd_vars();
  return v;
}

long Bddexpressionwood::Index_new_var_last(std::string const& name)
{
  bdd v = New_var_last(name);
  return bdd_manager->Bdd_if_index(v);
}

bdd Bddexpressionwood::New_var_before_by_bdd(bdd x, std::string const& name)
{
  long i = bdd_manager->Bdd_if_index(x);
  bdd v = bdd_manager->New_var_before(x, name);
  update_bdd_vars(i);
  return v;
}

bdd Bddexpressionwood::New_var_before_by_index(long i, std::string const& name)
{
  bdd x = bdd_manager->Bdd_var_by_index(i);
  bdd v = bdd_manager->New_var_before(x, name);
  update_bdd_vars(i);
  return v;
}

bdd Bddexpressionwood::New_var_after_by_bdd(bdd x, std::string const& name)
{
  long i = bdd_manager->Bdd_if_index(x);
  bdd v = bdd_manager->New_var_after(x, name);
  update_bdd_vars(i + 1);
  return v;
}

bdd Bddexpressionwood::New_var_after_by_index(long i, std::string const& name)
{
  bdd x = bdd_manager->Bdd_var_by_index(i);
  bdd v = bdd_manager->New_var_after(x, name);
  update_bdd_vars(i + 1);
  return v;
}
