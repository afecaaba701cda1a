// Registration of equations, fan-in/fan-out upkeep and the small accessors.
#include <ostream>

#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"
#include "util/list_templates.h"

namespace {

// The same ceiling that the construction code checks before each doubling.
const long max_doublable_length = 536870911L;

// Doubles length until it reaches n: 8 with n 9 gives 16. It aborts once a doubling would pass the
// ceiling. Length must be at least 1, since 0 never grows.
long doubled_length(long length, long n)
{
  while (length < n) {
    if (length > max_doublable_length) {
      diag_line("in Bddexpressionwood: Nb bdd vars reached!");
      diag_fatal("program aborted ...", 1);
    }
    length *= 2;
  }
  return length;
}

// Moves every index at or above pos up by one, making room for a variable inserted at pos: {1, 3,
// 5} with pos 3 becomes {1, 4, 6}.
std::set<long> raised_from(std::set<long> const& s, long pos)
{
  std::set<long> r;
  for (long x : s) r.insert(x >= pos ? x + 1 : x);
  return r;
}

}  // namespace

// ---------------------------------------------------------------- growth

void Bddexpressionwood::adopt_arrays(Bddexpression** table, std::set<long>* down, long* late,
                                     long length)
{
  // The old table is freed without deleting its entries, so callers must move the equation
  // pointers over first. The old fan-out array goes to delete[], not back to the spare arrays.
  delete[] exp_table;
  delete[] down_var_dependances;
  delete[] latedates;
  exp_table = table;
  down_var_dependances = down;
  latedates = late;
  arrays_length = length;
}

// Takes in variables that the manager appended. When the arrays are too short they grow to a
// doubled length, the fan-out sets are swapped rather than copied, and each equation rebuilds its
// fan-in set. The new slots up to the manager's count start empty.
void Bddexpressionwood::update_bdd_vars()
{
  if (bdd_manager == nullptr) return;
  long n = bdd_manager->var_number;
  if (nb_bdd_vars >= n) return;
  if (arrays_length < n) {
    long length = doubled_length(arrays_length < 1 ? 1 : arrays_length, n);
    Bddexpression** table = new Bddexpression*[length];
    std::set<long>* down = new std::set<long>[length];
    long* late = new long[length];
    for (long i = 0; i < nb_bdd_vars; ++i) {
      table[i] = exp_table[i];
      down[i].swap(down_var_dependances[i]);
      late[i] = latedates[i];
      if (table[i] != nullptr) table[i]->internal_build_dependances();
    }
    adopt_arrays(table, down, late, length);
  }
  for (long i = nb_bdd_vars; i < n; ++i) {
    exp_table[i] = nullptr;
    down_var_dependances[i].clear();
    latedates[i] = 0;
  }
  nb_bdd_vars = n;
}

// Every table follows the variables that moved up, the fan-in sets of
// abstractions included (they are given, not derived from a function).
void Bddexpressionwood::update_bdd_vars(long pos)
{
  long n = bdd_manager != nullptr ? bdd_manager->var_number : 0;
  // Exactly one variable must have been inserted, at a position from 0 up to the old count;
  // otherwise the wood stays as it is.
  if (n != nb_bdd_vars + 1 || pos < 0 || pos > nb_bdd_vars) {
    diag_line("Internal error in update_bdd_vars(nouv_index):");
    diag_stream() << "awaited " << nb_bdd_vars + 1 << " variables, found: " << n << std::endl;
    return;
  }
  long length = doubled_length(arrays_length < 1 ? 1 : arrays_length, n);
  Bddexpression** table = new Bddexpression*[length];
  std::set<long>* down = new std::set<long>[length];
  long* late = new long[length];
  for (long i = 0; i < length; ++i) {
    table[i] = nullptr;
    late[i] = 0;
  }
  // From pos up, slot i moves to i+1, and pos stays empty: with 3 slots and pos 1, slots 0, 1, 2
  // go to 0, 2, 3. Late dates are not carried over; all of them restart at 0.
  for (long i = 0; i < nb_bdd_vars; ++i) {
    long j = i < pos ? i : i + 1;
    table[j] = exp_table[i];
    down[j] = raised_from(down_var_dependances[i], pos);
    if (table[j] == nullptr) continue;
    if (table[j]->abstraction)
      table[j]->var_dependances = raised_from(table[j]->var_dependances, pos);
    else
      table[j]->internal_build_dependances();
  }
  adopt_arrays(table, down, late, length);
  exp_ids = raised_from(exp_ids, pos);
  std::map<long, instance_copy> copies;
  for (auto& c : instance_copies) copies[c.first >= pos ? c.first + 1 : c.first] = c.second;
  instance_copies.swap(copies);
  nb_bdd_vars = n;
}

// Sets the level count as given, which may lower it.
void Bddexpressionwood::update_nb_level(long level)
{
  nb_level = level;
}

// ---------------------------------------------------------------- learning

void Bddexpressionwood::learn(Bddexpression* e, std::set<long>* readers)
{
  // The slot is that of e's own variable. It is looked up through e's wood when e has one and
  // checked against this wood's manager.
  if (e == nullptr) {
    diag_line("INTERNAL ERROR in Bddexpressionwood::learn_expression():");
    diag_line("no expression !!!\n");
    return;
  }
  Bddexpressionwood* own = e->wood != nullptr ? e->wood : this;
  long i = own->Bdd_if_index(e->bddvar);
  if (i < 0 || i >= bdd_manager->var_number) {
    diag_line("INTERNAL ERROR in Bddexpressionwood::learn_expression():");
    diag_line(i < 0 ? "no left member in expression\n"
                    : "bdd variable doesn't exist in Bdd manager\n");
    return;
  }
  if (i >= nb_bdd_vars) update_bdd_vars();
  // Registering the same equation again changes nothing, not even the dates flag.
  if (exp_table[i] == e) return;
  dates_outdated = true;
  instance_copies.erase(i);  // whatever it held, the slot is no copy now
  if (exp_table[i] == nullptr) {
    exp_ids.insert(i);
  } else {
    // the displaced equation leaves the wood; whoever holds it keeps it
    for (long v : exp_table[i]->var_dependances)
      if (v >= 0 && v < nb_bdd_vars) down_var_dependances[v].erase(i);
  }
  exp_table[i] = e;
  // Each variable that e reads gets slot i as a reader, and the readers given with an abstraction
  // join slot i's own fan-out set. Indices outside the slots are skipped.
  for (long v : e->var_dependances)
    if (v >= 0 && v < nb_bdd_vars) down_var_dependances[v].insert(i);
  if (readers != nullptr)
    for (long r : *readers)
      if (r >= 0 && r < nb_bdd_vars) down_var_dependances[i].insert(r);
  // The level count rises to the dates themselves, not to one past them as a dating does.
  if (e->earlydate > nb_level) nb_level = e->earlydate;
  if (latedates[i] > nb_level) nb_level = latedates[i];
}

void Bddexpressionwood::learn_expression(Bddexpression* e)
{
  learn(e, nullptr);
}

void Bddexpressionwood::learn_abstract_expression(Bddexpression* e, std::set<long>* readers)
{
  learn(e, readers);
}

// ---------------------------------------------------------------- forgetting

// Both forgetting forms report a bad index under the name of the first.
static bool forget_index_ok(long i, long nb_bdd_vars)
{
  if (i >= 0 && i < nb_bdd_vars) return true;
  diag_line("Error in Bddexpressionwood::forget_expression_by_bddid(): ");
  diag_stream() << i << " value not found ..." << std::endl;
  return false;
}

// Removes the equation only when nobody reads its slot; otherwise it returns silently. It unlinks
// the equation from its inputs' fan-out sets, deletes it and resets the slot's late date.
void Bddexpressionwood::forget_expression_by_bddid(long i)
{
  if (!forget_index_ok(i, nb_bdd_vars)) return;
  Bddexpression* e = exp_table[i];
  if (e == nullptr || !down_var_dependances[i].empty()) return;
  for (long v : e->var_dependances)
    if (v >= 0 && v < nb_bdd_vars) down_var_dependances[v].erase(i);
  delete e;
  exp_table[i] = nullptr;
  exp_ids.erase(i);
  latedates[i] = 0;
}

// Same condition and deletion, but the index stays in the fan-out sets of the variables it read,
// and the late date is kept.
void Bddexpressionwood::absolute_forget_expression_by_bddid(long i)
{
  if (!forget_index_ok(i, nb_bdd_vars)) return;
  Bddexpression* e = exp_table[i];
  if (e == nullptr || !down_var_dependances[i].empty()) return;
  delete e;
  exp_table[i] = nullptr;
  exp_ids.erase(i);
}

// Rebuilds every fan-in set, then every fan-out set from them. Readers added through
// learn_abstract_expression that no fan-in set lists are lost.
void Bddexpressionwood::internal_global_build_dependances()
{
  for (long i = 0; i < nb_bdd_vars; ++i) down_var_dependances[i].clear();
  for (long i = 0; i < nb_bdd_vars; ++i) {
    Bddexpression* e = exp_table[i];
    if (e == nullptr) continue;
    e->internal_build_dependances();
    for (long v : e->var_dependances)
      if (v >= 0 && v < nb_bdd_vars) down_var_dependances[v].insert(i);
  }
}

void Bddexpressionwood::append_not_expression(long i)
{
  if (i < 0 || i >= nb_bdd_vars || exp_table[i] == nullptr) return;
  exp_table[i]->append_not_exp();
}

// ---------------------------------------------------------------- accessors

int Bddexpressionwood::exp_number()
{
  return static_cast<int>(exp_ids.size());
}
long Bddexpressionwood::Nb_bdd_vars()
{
  return nb_bdd_vars;
}
long Bddexpressionwood::Nb_level()
{
  return nb_level;
}
Bddexpression** Bddexpressionwood::Exp_table()
{
  return exp_table;
}
bddpp_manager* Bddexpressionwood::my_bdd_manager()
{
  return bdd_manager;
}

int Bddexpressionwood::Bdd_if_index(bdd f) const
{
  return static_cast<int>(bdd_manager->Bdd_if_index(f));
}

std::set<long> Bddexpressionwood::Set_of_index_used_variables()
{
  std::set<long> used;
  for (long i : exp_ids) {
    Bddexpression* e = (i >= 0 && i < nb_bdd_vars) ? exp_table[i] : nullptr;
    if (e == nullptr) {
      diag_stream() << "internal error in Bddexpressionwood::Set_of_index_used_variables(): "
                       "expression not found!!!"
                    << "   about id:" << i << std::endl;
      continue;
    }
    std::set<long> u = e->set_of_index_used_variables();
    used.insert(u.begin(), u.end());
  }
  return used;
}

// Returns the n-th equation in slot order, counting filled slots only: with equations in slots 2
// and 5, exp(1) is slot 5. A negative n gives null silently; an n past the id count gives null
// with a message.
Bddexpression* Bddexpressionwood::exp(int n)
{
  if (n < 0) return nullptr;
  if (n >= exp_number()) {
    diag_stream() << "ERROR in Bddexpressionwood::exp(): " << n << " bad number ..." << std::endl;
    diag_stream() << "possible: " << exp_ids << std::endl;
    return nullptr;
  }
  int count = 0;
  for (long i = 0; i < nb_bdd_vars; ++i) {
    if (exp_table[i] == nullptr) continue;
    if (count == n) return exp_table[i];
    ++count;
  }
  return nullptr;
}
