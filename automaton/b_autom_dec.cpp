/*
 * Builds the declaration of a Boolean automaton. Both constructors pass the five name groups to
 * take_names, which records the counts, copies each collection into a new string array and then
 * calls declare_variables. That call creates a wood over a fresh manager and declares every name
 * in group order. Afterwards the lookups go through that manager, mapping names to indices and
 * literals and back. add_ident grows the locals array by one and appends the new variable last.
 */
#include "automaton/b_autom_dec.h"

#include <cstdlib>

#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"
#include "util/list_templates.h"

// The two constructors differ only in the containers of the last three groups.
template <class Names>
void b_autom_dec::take_names(std::list<std::string>& states, std::list<std::string>& next_states,
                             Names& in, Names& out, Names& loc, const char* where)
{
  nb_state_vars = static_cast<int>(states.size());
  // State and next-state names are paired by position, so unequal lengths are rejected through
  // diag_fatal before any array is built; where tells which constructor was used.
  if (next_states.size() != states.size())
    diag_fatal(std::string("Parameters error in b_autom_dec::b_autom_dec(") + where + ")", 1);
  // Counts come from the collection sizes, so a name repeated across groups counts once per group
  // even though the manager declares it once.
  nb_inputs = static_cast<int>(in.size());
  nb_outputs = static_cast<int>(out.size());
  nb_locals = static_cast<int>(loc.size());
  state_vars = array_convert<std::string>(states);
  next_state_vars = array_convert<std::string>(next_states);
  inputs = array_convert<std::string>(in);
  outputs = array_convert<std::string>(out);
  locals = array_convert<std::string>(loc);
  // Must follow the array copies, since it declares the names read from those arrays.
  declare_variables();
}

b_autom_dec::b_autom_dec(std::list<std::string>& states, std::list<std::string>& next_states,
                         std::set<std::string>& in, std::set<std::string>& out,
                         std::set<std::string>& loc)
    : state_vars(nullptr),
      next_state_vars(nullptr),
      inputs(nullptr),
      outputs(nullptr),
      locals(nullptr),
      nb_state_vars(0),
      nb_inputs(0),
      nb_outputs(0),
      nb_locals(0),
      wood(nullptr)
{
  take_names(states, next_states, in, out, loc, "sets");
}

b_autom_dec::b_autom_dec(std::list<std::string>& states, std::list<std::string>& next_states,
                         std::list<std::string>& in, std::list<std::string>& out,
                         std::list<std::string>& loc)
    : state_vars(nullptr),
      next_state_vars(nullptr),
      inputs(nullptr),
      outputs(nullptr),
      locals(nullptr),
      nb_state_vars(0),
      nb_inputs(0),
      nb_outputs(0),
      nb_locals(0),
      wood(nullptr)
{
  take_names(states, next_states, in, out, loc, "lists");
}

void b_autom_dec::declare_variables()
{
  // Declaring state names first, then next-state names, then inputs, outputs and locals gives the
  // layout [0, S), [S, 2S), [2S, 2S+I)... only while the groups share no name.
  wood = new Bddexpressionwood(new bddpp_manager());
  // A name already declared in an earlier group keeps its first index.
  for (int j = 0; j < nb_state_vars; j++) wood->New_var_last(state_vars[j]);
  for (int j = 0; j < nb_state_vars; j++) wood->New_var_last(next_state_vars[j]);
  for (int i = 0; i < nb_inputs; i++) wood->New_var_last(inputs[i]);
  for (int k = 0; k < nb_outputs; k++) wood->New_var_last(outputs[k]);
  for (int l = 0; l < nb_locals; l++) wood->New_var_last(locals[l]);
}

bddpp_manager* b_autom_dec::manager_associe()
{
  return wood->my_bdd_manager();
}

Bddexpressionwood* b_autom_dec::wood_associee()
{
  return wood;
}

int b_autom_dec::ident_associe(const std::string& name)
{
  return static_cast<int>(manager_associe()->Index_var_by_name(name));
}

bdd b_autom_dec::bdd_ident_associe(const std::string& name)
{
  return manager_associe()->Bdd_var_by_name(name);
}

int b_autom_dec::ident_associe(bdd f)
{
  return static_cast<int>(manager_associe()->Index_var_by_bdd(f));
}

std::string b_autom_dec::nom_ident_associe(bdd f)
{
  return manager_associe()->Name_var_by_bdd(f);
}

void b_autom_dec::add_ident(const std::string& name)
{
  // A name the manager already knows, in any group, is ignored, so locals and nb_locals stay as
  // they are.
  if (manager_associe()->Index_var_by_name(name) >= 0) return;
  // The array is replaced by a copy one slot longer; with no locals yet, locals is null, the copy
  // loop runs zero times and delete[] of null does nothing.
  std::string* grown = new std::string[nb_locals + 1];
  for (int l = 0; l < nb_locals; l++) grown[l] = locals[l];
  grown[nb_locals] = name;
  delete[] locals;
  locals = grown;
  nb_locals++;
  wood->New_var_last(name);
}
