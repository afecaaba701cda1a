/*
 * Sorts an automaton's names into sets by role and derives the helpers that the code writers
 * share: every name, every variable including those known only to the BDD manager, an
 * order-keeping dedupe, the locals, registers and next values that are not ports, fresh names, and
 * the staged register update. fresh_name and staged_update both insert into the caller's taken
 * set, so the names they produce stay distinct across calls that share one set.
 */
#include "codegen/automaton_names.h"

#include "bdd/bddpp.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"

namespace codegen {

// read starts as the next values, which the register updates read. It then gains every variable
// that any definition's BDD depends on. Empty slots and black boxes (null bddexp) add nothing, and
// without a manager only the next values count as read.
automaton_names::automaton_names(b_automaton const& a)
{
  for (int i = 0; i < a.nb_state_vars_; i++) registers.insert(a.state_vars[i]);
  for (int i = 0; i < a.nb_state_vars_; i++) next_values.insert(a.next_state_vars[i]);
  for (int i = 0; i < a.nb_inputs_; i++) inputs.insert(a.inputs[i]);
  for (int k = 0; k < a.nb_outputs_; k++) outputs.insert(a.outputs[k]);
  for (int l = 0; l < a.nb_locals_; l++) locals.insert(a.locals[l]);
  read = next_values;
  bddpp_manager* m = a.wood != nullptr ? a.wood->bdd_manager : nullptr;
  if (m == nullptr) return;
  for (long i = 0; i < a.wood->nb_bdd_vars; i++) {
    Bddexpression const* e = a.wood->exp_table[i];
    if (e == nullptr || e->bddexp.node_ptr == nullptr) continue;
    for (long v : m->set_of_index_depend_on(e->bddexp)) read.insert(m->Name_var_by_index(v));
  }
}

std::set<std::string> automaton_names::all() const
{
  std::set<std::string> names = inputs;
  for (auto const* group : {&registers, &next_values, &outputs, &locals})
    names.insert(group->begin(), group->end());
  return names;
}

// Adds every variable the BDD manager indexes to all(), so a name that appears only inside the
// equations is included too.
std::set<std::string> automaton_variables(b_automaton const& a)
{
  std::set<std::string> names = automaton_names(a).all();
  bddpp_manager* m = a.wood != nullptr ? a.wood->bdd_manager : nullptr;
  for (long i = 0; m != nullptr && i < m->var_number; i++) names.insert(m->Name_var_by_index(i));
  return names;
}

// Keeps the first occurrence of each name in its original order: {a, b, a, c} gives {a, b, c}.
std::vector<std::string> each_once(std::vector<std::string> const& names)
{
  std::set<std::string> seen;
  std::vector<std::string> once;
  for (std::string const& n : names)
    if (seen.insert(n).second) once.push_back(n);
  return once;
}

// locals_first decides whether the locals come before or after the registers and next values.
// After the dedupe, any name that is an input or an output is dropped.
std::vector<std::string> own_variables(b_automaton const& a, automaton_names const& names,
                                       bool locals_first)
{
  std::vector<std::string> vars;
  auto add_locals = [&] {
    for (int l = 0; l < a.nb_locals_; l++) vars.push_back(a.locals[l]);
  };
  if (locals_first) add_locals();
  for (int i = 0; i < a.nb_state_vars_; i++) vars.push_back(a.state_vars[i]);
  for (int i = 0; i < a.nb_state_vars_; i++) vars.push_back(a.next_state_vars[i]);
  if (!locals_first) add_locals();
  std::vector<std::string> own;
  for (std::string const& v : each_once(vars))
    if (!names.is_input(v) && !names.is_output(v)) own.push_back(v);
  return own;
}

// Tries base, then base_1, base_2 and so on until key(name) is not in taken, then records that
// key. With the identity key and taken {x, x_1}, base x gives x_2. The key lets callers compare
// names after a mapping rather than raw.
std::string fresh_name(std::string const& base, std::set<std::string>& taken,
                       std::function<std::string(std::string const&)> const& key)
{
  std::string name = base;
  for (int k = 1; taken.count(key(name)) != 0; k++) name = base + "_" + std::to_string(k);
  taken.insert(key(name));
  return name;
}

std::string fresh_name(std::string const& base, std::set<std::string>& taken)
{
  return fresh_name(base, taken, [](std::string const& n) { return n; });
}

// value[i] is the identifier of register i's next value. When that next value is a different
// register, an earlier assignment in the sequence could overwrite what a later one reads. So the
// next value is first copied into a fresh variable, named after the register's identifier with
// "next" appended, and the register is then assigned the copy. With identity naming, a fed by b
// and b fed by a give the copies "anext= b;" and "bnext= a;" before a= anext and b= bnext. A
// register fed by itself needs no copy.
register_update staged_update(b_automaton const& a, automaton_names const& names,
                              std::function<std::string(std::string const&)> const& identifier,
                              std::set<std::string>& taken)
{
  register_update u;
  for (int i = 0; i < a.nb_state_vars_; i++) {
    u.value.push_back(identifier(a.next_state_vars[i]));
    if (!names.is_register(a.next_state_vars[i]) || a.next_state_vars[i] == a.state_vars[i])
      continue;
    const std::string copy = fresh_name(identifier(a.state_vars[i]) + "next", taken);
    u.copies.push_back("  " + copy + "= " + u.value.back() + ";");
    u.copy_names.push_back(copy);
    u.value.back() = copy;
  }
  return u;
}

}  // namespace codegen
