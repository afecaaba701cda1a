// Inclusion of another wood as one instance: every variable the source's
// equations define or read gets a copy named with a suffix, and every
// equation is copied onto the suffixed variables.
#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"

namespace {

bool has_node(bdd const& f)
{
  return f.manager != nullptr && f.node() != nullptr;
}

// What is copied of one source equation, taken before the first copy is
// registered: a wood included into itself must neither meet the copies nor
// read a late date that a copy has just stored.
struct original {
  long slot;
  Bddexpression* e;
  long late;
};

std::vector<original> originals_of(Bddexpressionwood& source)
{
  std::vector<original> all;
  for (long i : source.exp_ids) {
    Bddexpression* e = (i >= 0 && i < source.nb_bdd_vars) ? source.exp_table[i] : nullptr;
    if (e == nullptr) continue;  // reported already by Set_of_index_used_variables
    all.push_back(original{i, e, e->getLateDate()});
  }
  return all;
}

// The equation that a copy onto that variable would displace, if any.
Bddexpression* occupant(Bddexpressionwood& w, bdd const& var)
{
  long i = has_node(var) ? w.bdd_manager->Index_var_by_bdd(var) : -1;
  return (i >= 0 && i < w.nb_bdd_vars) ? w.exp_table[i] : nullptr;
}

// A copy that its wood refused (its variable could not be found; the
// learning has said so) belongs to nobody; one it took has displaced the
// equation that held its slot, which the wood no longer owns. The slot it
// took, or -1.
long settle(Bddexpressionwood& w, Bddexpression* copy, Bddexpression* displaced)
{
  long i = has_node(copy->bddvar) ? w.bdd_manager->Index_var_by_bdd(copy->bddvar) : -1;
  if (i < 0 || i >= w.nb_bdd_vars || w.exp_table[i] != copy) {
    delete copy;
    return -1;
  }
  if (displaced != nullptr && displaced != copy) delete displaced;
  return i;
}

std::set<long> mapped(std::set<long> const& s, std::vector<long> const& table)
{
  std::set<long> r;
  for (long x : s)
    if (x >= 0 && x < static_cast<long>(table.size())) r.insert(table[x]);
  return r;
}

}  // namespace

long Bddexpressionwood::new_serial()
{
  static std::atomic<long> last{0};
  return ++last;
}

// The variable each copy is registered on: the source's variable, or for an
// abstraction over another manager the equation's name, with the suffix.
std::string Bddexpressionwood::clashing_copy(Bddexpressionwood& source, std::string const& suffix)
{
  if (source.bdd_manager == nullptr || bdd_manager == nullptr) return "";
  const bool same = source.bdd_manager == bdd_manager;
  for (original const& o : originals_of(source)) {
    Bddexpression& e = *o.e;
    std::string base = (same || !e.abstraction) ? e.my_bddname() : e.name;
    if (base.empty()) continue;
    const std::string name = base + suffix;
    const long i = bdd_manager->Index_var_by_name(name);
    if (i < 0 || i >= nb_bdd_vars || exp_table[i] == nullptr) continue;
    auto copy = instance_copies.find(i);
    if (copy != instance_copies.end() && copy->second.source == source.serial &&
        copy->second.suffix == suffix)
      continue;
    return name;
  }
  return "";
}

void Bddexpressionwood::Include_wood_instance(Bddexpressionwood& source, std::string& suffix)
{
  // The copies would be registered among the equations being copied, and
  // displace them.
  if (&source == this) {
    diag_line("ERROR in Bddexpressionwood::Include_wood_instance():");
    diag_line("   a wood cannot be included into itself, nothing done");
    return;
  }
  // A copy takes the place of the equation on its variable: only an earlier
  // copy of the same source under the same suffix may be replaced.
  const std::string clash = clashing_copy(source, suffix);
  if (!clash.empty()) {
    diag_line("ERROR in Bddexpressionwood::Include_wood_instance():");
    diag_line("   an equation named `" + clash + "' is in this wood already, nothing done");
    return;
  }
  auto record = [this, &source, &suffix](long slot) {
    if (slot >= 0) instance_copies[slot] = instance_copy{source.serial, suffix};
  };
  update_bdd_vars();
  std::set<long> used = source.Set_of_index_used_variables();
  std::vector<original> originals = originals_of(source);
  bddpp_manager* src = source.bdd_manager;
  bddpp_manager* dst = bdd_manager;
  if (src == nullptr || dst == nullptr) return;

  if (src == dst) {
    // readers given to an abstraction of the source, in the source's own
    // fan-out set of its variable (a wood included into itself reads them
    // before its first copy)
    std::vector<std::set<long>> source_readers(originals.size());
    for (std::size_t k = 0; k < originals.size(); ++k)
      if (originals[k].e->abstraction)
        source_readers[k] = source.down_var_dependances[originals[k].slot];
    for (long u : used)
      if (u >= 0) New_var_last(dst->Name_var_by_index(u) + suffix);
    std::vector<long> table(static_cast<std::size_t>(nb_bdd_vars));
    for (long j = 0; j < nb_bdd_vars; ++j) table[j] = j;
    for (long u : used)
      if (u >= 0 && u < nb_bdd_vars)
        table[u] = dst->Index_var_by_name(dst->Name_var_by_index(u) + suffix);

    for (std::size_t k = 0; k < originals.size(); ++k) {
      Bddexpression& e = *originals[k].e;
      std::string copy_name = e.name + suffix;
      bdd var = dst->Bdd_var_by_name(e.my_bddname() + suffix);
      if (!e.abstraction) {
        bdd f = has_node(e.bddexp) ? dst->Bdd_replace_vars(e.bddexp, table.data()) : bdd();
        Bddexpression* displaced = occupant(*this, var);
        record(settle(*this,
                      new Bddexpression(copy_name, this, var, f, e.expdef, e.earlydate,
                                        originals[k].late, e.usertype),
                      displaced));
        continue;
      }
      Bddexpression* displaced = occupant(*this, var);
      long target = dst->Index_var_by_bdd(var);
      if (target >= 0 && target < nb_bdd_vars)
        for (long r : mapped(source_readers[k], table)) down_var_dependances[target].insert(r);
      std::set<long> none;
      std::set<long> deps = mapped(e.var_dependances, table);
      Bddexpression* copy = new Bddexpression(dst->Id_var_by_bdd(var), this, &none, &deps, e.expdef,
                                              e.earlydate, originals[k].late);
      copy->usertype = e.usertype;
      record(settle(*this, copy, displaced));
    }
  } else {
    long length = source.nb_bdd_vars;
    for (long u : used) length = std::max(length, u + 1);
    std::vector<long> table(static_cast<std::size_t>(length), -1);
    for (long u : used) {
      if (u < 0) continue;
      bdd v = New_var_last(src->Name_var_by_index(u) + suffix);
      table[u] = Bdd_if_index(v);
    }

    for (std::size_t k = 0; k < originals.size(); ++k) {
      Bddexpression& e = *originals[k].e;
      std::string copy_name = e.name + suffix;
      if (!e.abstraction) {
        bdd var = has_node(e.bddvar) ? Bdd_isomorphe(dst, src, e.bddvar, table.data()) : bdd();
        bdd f = has_node(e.bddexp) ? Bdd_isomorphe(dst, src, e.bddexp, table.data()) : bdd();
        Bddexpression* displaced = occupant(*this, var);
        record(settle(*this,
                      new Bddexpression(copy_name, this, var, f, e.expdef, e.earlydate,
                                        originals[k].late, e.usertype),
                      displaced));
        continue;
      }
      std::set<long> deps = mapped(e.var_dependances, table);
      const long id = dst->Id_var_by_name(copy_name);
      Bddexpression* displaced = id >= 0 ? occupant(*this, dst->Bdd_var_by_id(id)) : nullptr;
      Bddexpression* copy =
          new Bddexpression(id, this, deps, e.expdef, e.earlydate, originals[k].late);
      copy->usertype = e.usertype;
      record(settle(*this, copy, displaced));
    }
  }
  source.update_bdd_vars();
  nb_level = std::max(nb_level, source.nb_level);
}

void Bddexpressionwood::delete_prefixe_names(std::string const&)
{
  diag_line("a faire");
}
