// Wire and local suppression: intermediate signals substituted into their
// readers, then removed (or, for useless_local, left unread).
#include <algorithm>
#include <list>
#include <ostream>
#include <set>
#include <vector>

#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"
#include "util/list_templates.h"

namespace {

bool has_node(bdd const& f)
{
  return f.manager != nullptr && f.node() != nullptr;
}

Bddexpression* equation_at(Bddexpressionwood& w, long i)
{
  return (i >= 0 && i < w.nb_bdd_vars) ? w.exp_table[i] : nullptr;
}

bool is_slot(Bddexpressionwood& w, long i)
{
  return i >= 0 && i < w.nb_bdd_vars;
}

// Substitution needs the right member of the local and of every reader that
// has an equation: an abstraction has none.
bool substitutable(Bddexpressionwood& w, long i)
{
  Bddexpression* e = equation_at(w, i);
  if (e == nullptr || e->abstraction || !has_node(e->bddexp)) return false;
  for (long r : w.down_var_dependances[i]) {
    Bddexpression* reader = equation_at(w, r);
    if (reader != nullptr && reader->abstraction) return false;
  }
  return true;
}

// The reader's right member with the local's variable replaced by its function.
void substitute(Bddexpressionwood& w, Bddexpression const& local, Bddexpression& reader)
{
  if (!has_node(reader.bddexp)) return;
  reader.bddexp = w.bdd_manager->Bdd_compose(reader.bddexp, local.bddvar, local.bddexp);
}

// The fan-in set of the equation at i rebuilt from its function, and i moved
// in the fan-out sets of the variables it stopped or started reading.
void refresh_fan_in(Bddexpressionwood& w, long i)
{
  Bddexpression* e = w.exp_table[i];
  std::set<long> before = e->var_dependances;
  e->internal_build_dependances();
  for (long v : before)
    if (is_slot(w, v) && !e->var_dependances.count(v)) w.down_var_dependances[v].erase(i);
  for (long v : e->var_dependances)
    if (is_slot(w, v)) w.down_var_dependances[v].insert(i);
}

void report_self_dependence(Bddexpressionwood const& w, long i)
{
  diag_stream() << "ERROR: detected self-dependance about variable : " << i << " !!!" << std::endl
                << "in associated wood:" << std::endl
                << w << std::endl;
}

// Substitutes the local i into every reader once per variable d that i reads
// (only the first changes anything unless i reads itself), hands the readers
// over to each d, then destroys the equation of i. Its late date stays.
void remove_local(Bddexpressionwood& w, long i)
{
  Bddexpression* e = w.exp_table[i];
  std::set<long> sources = e->var_dependances;
  for (long d : sources) {
    if (is_slot(w, d)) w.down_var_dependances[d].erase(i);
    std::set<long> readers = w.down_var_dependances[i];
    for (long r : readers) {
      Bddexpression* reader = equation_at(w, r);
      if (reader != nullptr) {
        substitute(w, *e, *reader);
        reader->var_dependances.erase(i);
        reader->var_dependances.insert(d);
      } else {
        w.down_var_dependances[i].erase(r);
      }
      if (is_slot(w, d)) w.down_var_dependances[d].insert(r);
    }
  }
  delete e;
  w.exp_table[i] = nullptr;
  w.down_var_dependances[i].clear();
  w.exp_ids.erase(i);
}

// For each slot, the number of the combinational cycle its equation lies
// on, or -1: a cycle cannot be substituted away, only turned into an
// equation that reads itself, so the suppressions leave its equations alone.
std::vector<long> cycle_numbers(Bddexpressionwood const& w)
{
  std::vector<long> number(static_cast<std::size_t>(w.nb_bdd_vars), -1);
  long k = 0;
  for (std::list<long> const& cycle : w.combinational_cycles()) {
    for (long i : cycle) number[i] = k;
    ++k;
  }
  return number;
}

// Once per cycle that holds an equation the pass would have removed.
class kept_cycles {
 public:
  kept_cycles(Bddexpressionwood const& w, char const* who) : who_(who), number_(cycle_numbers(w)) {}
  // True when i lies on a cycle; the first time for its cycle, says so.
  bool keeps(long i)
  {
    const long k = number_[i];
    if (k < 0) return false;
    if (reported_.insert(k).second) {
      diag_stream() << "WARNING in Bddexpressionwood::" << who_ << "():" << std::endl
                    << "   signals cycle kept: {";
      char const* sep = "";
      for (std::size_t j = 0; j < number_.size(); ++j)
        if (number_[j] == k) {
          diag_stream() << sep << j;
          sep = ",";
        }
      diag_stream() << "}" << std::endl;
    }
    return true;
  }

 private:
  char const* who_;
  std::vector<long> number_;
  std::set<long> reported_;
};

// The level count that the dates stored in the wood call for: one more
// than the highest of them, 0 without equations.
long level_of_stored_dates(Bddexpressionwood const& w)
{
  if (w.exp_ids.empty()) return 0;
  long highest = 0;
  for (long i = 0; i < w.nb_bdd_vars; ++i) {
    if (w.exp_table[i] != nullptr) highest = std::max(highest, w.exp_table[i]->earlydate);
    highest = std::max(highest, w.latedates[i]);
  }
  return highest + 1;
}

}  // namespace

// ---------------------------------------------------------------- wires

void Bddexpressionwood::suppress_wires()
{
  std::list<int> none;
  suppress_wires(none);
}

// A wire reads exactly one variable, its source. Wires are taken in index
// order on the state the earlier removals left, so a chain of wires whose
// indices rise along it goes in one pass.
void Bddexpressionwood::suppress_wires(std::list<int>& kept)
{
  kept_cycles cycles(*this, "suppress_wires");
  for (long i = 0; i < nb_bdd_vars; ++i) {
    Bddexpression* e = exp_table[i];
    if (e == nullptr || item_in(kept, e->usertype)) continue;
    if (down_var_dependances[i].empty() || e->var_dependances.size() != 1) continue;
    if (!substitutable(*this, i)) continue;
    long s = *e->var_dependances.begin();
    if (!is_slot(*this, s)) continue;
    if (cycles.keeps(i)) continue;
    down_var_dependances[s].erase(i);
    exp_ids.erase(i);
    std::set<long> readers = down_var_dependances[i];
    for (long r : readers) {
      Bddexpression* reader = equation_at(*this, r);
      if (reader != nullptr) {
        substitute(*this, *e, *reader);
        reader->var_dependances.erase(i);
        reader->var_dependances.insert(s);
      }
      down_var_dependances[s].insert(r);
    }
    delete e;
    exp_table[i] = nullptr;
    down_var_dependances[i].clear();
    latedates[i] = 0;
  }
  std::list<int> none;
  constants_propagation(none);

  // dates as weighted critical paths, and the level count that covers them:
  // the orders, and so the writers, leave out what lies above the level
  for (long i = 0; i < nb_bdd_vars; ++i) {
    Bddexpression* e = exp_table[i];
    if (e == nullptr) continue;
    e->earlydate = up_critical_path(i, 1, 1);
    long late = down_critical_path(i, 1, 0);
    if (e->wood == nullptr) {
      diag_line("internal error in Bddexpression::setLateDate(): no wood found!");
      continue;
    }
    if (!has_node(e->bddvar)) continue;
    long j = Bdd_if_index(e->bddvar);
    if (is_slot(*this, j)) latedates[j] = late;
  }
  nb_level = level_of_stored_dates(*this);
}

// ---------------------------------------------------------------- locals

void Bddexpressionwood::suppress_locals()
{
  std::list<int> none;
  suppress_locals(none);
}

void Bddexpressionwood::suppress_locals(std::list<int>& kept)
{
  kept_cycles cycles(*this, "suppress_locals");
  for (long i = 0; i < nb_bdd_vars; ++i) {
    Bddexpression* e = exp_table[i];
    if (e == nullptr || item_in(kept, e->usertype)) continue;
    if (down_var_dependances[i].empty() || e->var_dependances.empty()) continue;
    if (!substitutable(*this, i)) continue;
    if (cycles.keeps(i)) continue;
    remove_local(*this, i);
  }
  std::list<int> none;
  constants_propagation(none);
}

void Bddexpressionwood::suppress_local(long i)
{
  Bddexpression* e = equation_at(*this, i);
  if (e == nullptr || down_var_dependances[i].empty() || e->var_dependances.empty()) return;
  if (!substitutable(*this, i)) return;
  // a local on a longer cycle depends on itself as well
  if (down_var_dependances[i].count(i) || e->var_dependances.count(i) ||
      cycle_numbers(*this)[i] >= 0) {
    report_self_dependence(*this, i);
    return;
  }
  remove_local(*this, i);
  std::list<int> none;
  constants_propagation(none);
}

// i keeps its equation, which still reads its variables: it stays in their
// fan-out sets. Each reader reads, after the substitution, what its new
// function reads, and is listed exactly there.
void Bddexpressionwood::useless_local(long i)
{
  Bddexpression* e = equation_at(*this, i);
  if (e == nullptr || down_var_dependances[i].empty() || e->var_dependances.empty()) return;
  if (!substitutable(*this, i)) return;
  refresh_fan_in(*this, i);
  if (e->var_dependances.count(i)) {
    report_self_dependence(*this, i);
    diag_fatal(1);
  }
  // a function that reads nothing any more: its readers would be left
  // reading i without being listed as its readers
  if (e->var_dependances.empty()) return;
  std::set<long> readers = down_var_dependances[i];
  for (long r : readers) {
    Bddexpression* reader = equation_at(*this, r);
    if (reader == nullptr) continue;  // listed with no equation: reads nothing
    substitute(*this, *e, *reader);
    refresh_fan_in(*this, r);
  }
  down_var_dependances[i].clear();
}
