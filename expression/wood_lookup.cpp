// Lookups of an equation, its slot or its names by variable name, equation
// name, slot index or bdd. The variable name is the manager's name of the
// left member; the equation name is the equation's own name field.
#include <ostream>

#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"

namespace {

bool in_slots(Bddexpressionwood const& w, long i)
{
  return i >= 0 && i < w.nb_bdd_vars;
}

// Slot of the bdd's top variable: -1 for a constant, -3 (with the manager's
// message) for an empty bdd or one of another manager.
long slot_of(Bddexpressionwood const& w, bdd f)
{
  if (w.bdd_manager == nullptr) return -3;
  return w.bdd_manager->Index_var_by_bdd(f);
}

// First slot, from 0 up, whose equation bears that name; -1 when none does.
long first_slot_named(Bddexpressionwood const& w, std::string const& name)
{
  for (long i = 0; i < w.nb_bdd_vars; ++i)
    if (w.exp_table[i] != nullptr && w.exp_table[i]->name == name) return i;
  return -1;
}

}  // namespace

Bddexpression* Bddexpressionwood::exp_by_bddname(std::string const& name)
{
  long i = bdd_manager != nullptr ? bdd_manager->Index_var_by_name(name) : -1;
  if (!in_slots(*this, i)) {
    diag_line("ERROR in Bddexpressionwood::exp_by_bddname : `" + name + "' not found!");
    return nullptr;
  }
  return exp_table[i];
}

long Bddexpressionwood::Index_exp_by_name(std::string const& name)
{
  long i = first_slot_named(*this, name);
  if (i < 0) diag_line("ERROR in Bddexpressionwood::Index_exp_by_name : `" + name + "' not found!");
  return i;
}

Bddexpression* Bddexpressionwood::exp_by_name(std::string const& name)
{
  long i = first_slot_named(*this, name);
  if (i < 0) {
    diag_line("ERROR in Bddexpressionwood::exp_by_name : `" + name + "' not found!");
    return nullptr;
  }
  return exp_table[i];
}

Bddexpression* Bddexpressionwood::exp_by_index(long i)
{
  if (!in_slots(*this, i)) {
    diag_stream() << "ERROR in Bddexpressionwood::exp_by_index : id `" << i << "' not found!"
                  << std::endl;
    return nullptr;
  }
  return exp_table[i];
}

Bddexpression* Bddexpressionwood::exp_by_bdd(bdd f)
{
  long i = slot_of(*this, f);
  if (!in_slots(*this, i)) {
    diag_line("ERROR in Bddexpressionwood::exp_by_bdd : bdd not found!");
    return nullptr;
  }
  return exp_table[i];
}

// An empty slot in range answers the empty string without a message.
std::string Bddexpressionwood::Bddname_exp_by_index(long i)
{
  if (!in_slots(*this, i)) {
    diag_stream() << "ERROR: in Bddexpressionwood::Bddname_exp_by_index(): id " << i
                  << " not found!" << std::endl;
    return std::string();
  }
  return exp_table[i] != nullptr ? exp_table[i]->my_bddname() : std::string();
}

std::string Bddexpressionwood::Name_exp_by_index(long i)
{
  if (!in_slots(*this, i)) {
    diag_stream() << "ERROR: in Bddexpressionwood::Name_exp_by_index(): index " << i
                  << " not found!" << std::endl;
    return std::string();
  }
  return exp_table[i] != nullptr ? exp_table[i]->name : std::string();
}

// The table is not consulted: any variable of the manager has a name.
std::string Bddexpressionwood::Bddname_exp_by_bdd(bdd f)
{
  if (bdd_manager == nullptr) return std::string();
  return bdd_manager->Name_var_by_bdd(f);
}

std::string Bddexpressionwood::Name_exp_by_bdd(bdd f)
{
  long i = slot_of(*this, f);
  if (!in_slots(*this, i)) {
    diag_line("ERROR: in Bddexpressionwood::Name_exp_by_bdd(): bdd not found!");
    return std::string();
  }
  return exp_table[i] != nullptr ? exp_table[i]->name : std::string();
}
