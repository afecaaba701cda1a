// Composition of automata running side by side, the copy of a function into
// another manager that it rests on, and the two compositions built on it:
// the equivalence observer and the merge by names.
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "automaton/b_autom_dec.h"
#include "automaton/b_automaton.h"
#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"
#include "util/list_templates.h"

namespace {

bool has_function(const bdd& f)
{
  return f.manager != nullptr && f.node() != nullptr;
}

// Translated nodes of one call, by global id (never reused) and link type.
using rebuilt_nodes = std::map<std::pair<long, int>, bdd>;

bdd rebuild(bddpp_manager* source, bddpp_manager* target, const bdd& f, int* table,
            rebuilt_nodes& done)
{
  if (!has_function(f)) return bdd();
  if (source->Bdd_is_tautology(f, 0)) return target->Bdd_zero();
  if (source->Bdd_is_tautology(f, 1)) return target->Bdd_one();
  std::pair<long, int> key(f.node()->global_id, f.link_type());
  auto known = done.find(key);
  if (known != done.end()) return known->second;
  long v = source->Bdd_if_index(f);
  if (v < 0) return bdd();  // a function of another manager
  // Target's variable -1 is the constant 1: a missing entry would quietly
  // take the variable for 1 instead of failing.
  if (table[v] < 0 || table[v] >= target->var_number) {
    diag_line("ERROR in b_automaton::bdd_isomorphe(): no variable of the target for index " +
              std::to_string(v));
    return bdd();
  }
  bdd e = rebuild(source, target, source->Bdd_then(f), table, done);
  bdd d = rebuild(source, target, source->Bdd_else(f), table, done);
  if (!has_function(e) || !has_function(d)) return bdd();
  // Rebuilt by connectives, so that target's order need not follow source's.
  bdd c = target->Bdd_var_by_index(table[v]);
  bdd r = target->Bdd_or(target->Bdd_and(target->Bdd_not(c), d), target->Bdd_and(c, e));
  done.emplace(key, r);
  return r;
}

std::string connector_text(const b_automaton_connector& c)
{
  std::ostringstream os;
  os << c.source_autom << ":" << c.source_output << " --> " << c.dest_autom << ":" << c.dest_input;
  return os.str();
}

// Refuses, before anything is built, a missing component and a connector
// naming a component, an output or an input that does not exist.
void check_composition(int n, b_automaton** automata, int nc,
                       const b_automaton_connector* connectors)
{
  const std::string where = "ERROR in b_automaton::b_automaton(): ";
  if (nc > 0 && connectors == nullptr)
    diag_fatal(where + std::to_string(nc) + " connectors announced and none given", 1);
  for (int i = 0; i < n; i++)
    if (automata == nullptr || automata[i] == nullptr)
      diag_fatal(where + "component " + std::to_string(i) + " is missing", 1);
  for (int k = 0; k < nc; k++) {
    const b_automaton_connector& c = connectors[k];
    bool ok = c.source_autom >= 0 && c.source_autom < n && c.dest_autom >= 0 && c.dest_autom < n &&
              c.source_output >= 0 && c.source_output < automata[c.source_autom]->nb_outputs() &&
              c.dest_input >= 0 && c.dest_input < automata[c.dest_autom]->nb_inputs();
    if (!ok)
      diag_fatal(where + "connector " + connector_text(c) +
                     " names no existing component, output or input",
                 1);
  }
}

// Ends the program, naming their signals as the command does, when the
// composed equations hold a combinational loop that no component had: one
// through an equation that the composition made (a wire, a join), or through
// the equations of two components (an output read by another component
// under its name). The loops of a single component are left to it.
void refuse_made_loops(Bddexpressionwood* wood, const std::vector<int>& origin)
{
  bddpp_manager* m = wood->my_bdd_manager();
  std::string message;
  for (const std::list<long>& loop : wood->combinational_cycles()) {
    auto of = [&](long slot) {
      return slot >= 0 && static_cast<std::size_t>(slot) < origin.size() ? origin[slot] : -1;
    };
    const int first = of(loop.front());
    bool made = first < 0;
    for (long slot : loop) made = made || of(slot) != first;
    if (!made) continue;
    message += "\ncombinational loop through the signals:";
    for (long slot : loop) message += " " + m->Name_var_by_index(slot);
  }
  if (!message.empty())
    diag_fatal(
        "ERROR in b_automaton::b_automaton(): the composition makes a combinational loop" + message,
        1);
}

}  // namespace

bdd b_automaton::bdd_isomorphe(bddpp_manager* target, bdd f, int* table)
{
  rebuilt_nodes done;
  return rebuild(manager_associe(), target, f, table, done);
}

b_automaton::b_automaton(int n, b_automaton** automata, std::string* names, int nc,
                         b_automaton_connector* connectors)
    : state_vars(nullptr),
      next_state_vars(nullptr),
      inputs(nullptr),
      outputs(nullptr),
      locals(nullptr),
      nb_state_vars_(0),
      nb_inputs_(0),
      nb_outputs_(0),
      nb_locals_(0),
      nb_level(0),
      wood(nullptr),
      valeurs_initiales(nullptr)
{
  check_composition(n, automata, nc, connectors);
  auto input_wired = [&](int i, int j) {
    for (int k = 0; k < nc; k++)
      if (connectors[k].dest_autom == i && connectors[k].dest_input == j) return true;
    return false;
  };
  auto output_wired = [&](int i, int j) {
    for (int k = 0; k < nc; k++)
      if (connectors[k].source_autom == i && connectors[k].source_output == j) return true;
    return false;
  };
  auto inner = [&](int i, const std::string& name) { return names[i] + "_" + name; };

  // The composed names: registers and locals under the instance name, unwired
  // inputs and outputs under their own names, shared by name.
  std::list<std::string> states, nexts, ins, outs, wired, locs;
  std::vector<int> init;
  for (int i = 0; i < n; i++) {
    b_automaton* a = automata[i];
    for (int j = 0; j < a->nb_state_vars(); j++) {
      states.push_back(inner(i, a->state_vars[j]));
      nexts.push_back(inner(i, a->next_state_vars[j]));
      init.push_back(a->valeur_initiale_state_var(j));
    }
  }
  for (int i = 0; i < n; i++) {
    b_automaton* a = automata[i];
    for (int j = 0; j < a->nb_inputs(); j++) {
      if (input_wired(i, j))
        wired.push_back(inner(i, a->inputs[j]));
      else if (item_where(ins, a->inputs[j]) == 0)
        ins.push_back(a->inputs[j]);
    }
  }
  for (int i = 0; i < n; i++) {
    b_automaton* a = automata[i];
    for (int j = 0; j < a->nb_outputs(); j++) {
      if (output_wired(i, j))
        wired.push_back(inner(i, a->outputs[j]));
      else if (item_where(outs, a->outputs[j]) == 0)
        outs.push_back(a->outputs[j]);
    }
  }
  locs = wired;
  for (int i = 0; i < n; i++)
    for (int l = 0; l < automata[i]->nb_locals(); l++)
      locs.push_back(inner(i, automata[i]->locals[l]));
  // Variables that a component made after its declaration (loop breaking and
  // instance inclusion in its wood) belong to none of its groups: they
  // become locals too, after the others, so that every variable has a place.
  std::vector<std::vector<long>> ungrouped(n);
  for (int i = 0; i < n; i++) {
    b_automaton* a = automata[i];
    bddpp_manager* am = a->manager_associe();
    std::set<long> grouped;
    auto group = [&](std::string* names_of, int count) {
      for (int j = 0; j < count; j++) grouped.insert(am->Index_var_by_name(names_of[j]));
    };
    group(a->state_vars, a->nb_state_vars());
    group(a->next_state_vars, a->nb_state_vars());
    group(a->inputs, a->nb_inputs());
    group(a->outputs, a->nb_outputs());
    group(a->locals, a->nb_locals());
    for (long v = 0; v < am->var_number; v++) {
      if (grouped.count(v)) continue;
      ungrouped[i].push_back(v);
      locs.push_back(inner(i, am->Name_var_by_index(v)));
    }
  }

  // A new manager and wood with every name declared in the layout's order.
  b_autom_dec* dec = new b_autom_dec(states, nexts, ins, outs, locs);
  state_vars = dec->state_vars;
  next_state_vars = dec->next_state_vars;
  inputs = dec->inputs;
  outputs = dec->outputs;
  locals = dec->locals;
  nb_state_vars_ = dec->nb_state_vars;
  nb_inputs_ = dec->nb_inputs;
  nb_outputs_ = dec->nb_outputs;
  nb_locals_ = dec->nb_locals;
  wood = dec->wood;
  delete dec;
  bddpp_manager* m = manager_associe();

  long entries = std::max<long>(m->var_number, nb_state_vars_);
  valeurs_initiales = new int[entries > 0 ? entries : 1];
  std::fill(valeurs_initiales, valeurs_initiales + (entries > 0 ? entries : 1), 2);
  std::copy(init.begin(), init.end(), valeurs_initiales);

  // Translation of each component's variable indices. Each entry is the
  // index of the composed name in the new manager: a name given twice is
  // declared once, so counted positions would miss every later variable.
  std::vector<std::vector<int>> tables(n);
  // A variable that stands in two groups of a component (a latch output
  // listed as an output, a latch input listed as an output, a latch fed
  // straight by an input) takes two composed names, made equal by one
  // equation: the later name follows the first, except that a next-state
  // variable follows the input that feeds it, and that an unwired output
  // that is a latch output follows the latch's next value, the value that
  // the exploration shows for it on each transition. (The composed
  // functions read the first name; a wire carries the latch's output as the
  // circuit's wire does.)
  enum role { state_role, next_role, input_role, output_role, other_role };
  struct alias {
    long defined, definition;
    int component;
  };
  std::vector<alias> aliases;
  for (int i = 0; i < n; i++) {
    b_automaton* a = automata[i];
    bddpp_manager* am = a->manager_associe();
    std::vector<int>& t = tables[i];
    t.assign(std::max<int>(am->var_number, 1), -1);
    std::vector<role> first(t.size(), other_role);
    // The composed next value of each state variable, by component index.
    std::vector<long> next_value(t.size(), -1);
    // A variable of two groups keeps its first role, as its declaration did.
    auto place = [&](const std::string& own, const std::string& composed, role r) {
      long from = am->Index_var_by_name(own);
      if (from < 0 || from >= static_cast<long>(t.size())) return from;
      long to = m->Index_var_by_name(composed);
      if (t[from] < 0) {
        t[from] = static_cast<int>(to);
        first[from] = r;
      } else if (to >= 0 && to != t[from]) {
        if (r == output_role && first[from] == state_role && next_value[from] >= 0)
          aliases.push_back({to, next_value[from], i});
        else if (r != input_role)
          aliases.push_back({to, t[from], i});
        else if (first[from] == next_role)
          aliases.push_back({t[from], to, i});
        // A state variable read as an input has no sound second name.
      }
      return from;
    };
    for (int j = 0; j < a->nb_state_vars(); j++)
      place(a->state_vars[j], inner(i, a->state_vars[j]), state_role);
    for (int j = 0; j < a->nb_state_vars(); j++) {
      long d = place(a->next_state_vars[j], inner(i, a->next_state_vars[j]), next_role);
      long q = am->Index_var_by_name(a->state_vars[j]);
      if (q >= 0 && q < static_cast<long>(t.size()) && d >= 0 && d < static_cast<long>(t.size()))
        next_value[q] = t[d];
    }
    for (int j = 0; j < a->nb_inputs(); j++)
      place(a->inputs[j], input_wired(i, j) ? inner(i, a->inputs[j]) : a->inputs[j], input_role);
    for (int j = 0; j < a->nb_outputs(); j++)
      place(a->outputs[j], output_wired(i, j) ? inner(i, a->outputs[j]) : a->outputs[j],
            output_wired(i, j) ? other_role : output_role);
    for (int l = 0; l < a->nb_locals(); l++)
      place(a->locals[l], inner(i, a->locals[l]), other_role);
    for (long v : ungrouped[i]) {
      std::string own = am->Name_var_by_index(v);
      place(own, inner(i, own), other_role);
    }
  }

  // The components' equations; definitions of one shared output are joined.
  // Each slot remembers the component that defined it, or -1 when the
  // composition made it (a join, a wire): a combinational loop through such
  // a slot, or through the slots of two components, is the composition's.
  Bddexpression** table = nullptr;
  std::vector<int> origin;
  auto define = [&](const bdd& v, const bdd& f, int component) {
    long slot = has_function(v) ? m->Bdd_if_index(v) : -1;
    if (slot < 0) return;
    if (origin.size() <= static_cast<std::size_t>(slot)) origin.resize(slot + 1, -1);
    table = wood->Exp_table();
    Bddexpression* known = slot < wood->Nb_bdd_vars() ? table[slot] : nullptr;
    if (known != nullptr) {
      if (has_function(known->bddexp) && has_function(f))
        known->setBddExp(m->Bdd_or(known->bddexp, f));
      origin[slot] = -1;
      return;
    }
    new Bddexpression(wood, v, f, 0, 0);
    origin[slot] = component;
  };
  for (int i = 0; i < n; i++) {
    b_automaton* a = automata[i];
    Bddexpressionwood* from = a->wood_associee();
    for (long k : from->exp_ids) {
      Bddexpression* e = k < from->Nb_bdd_vars() ? from->Exp_table()[k] : nullptr;
      if (e == nullptr) continue;
      define(a->bdd_isomorphe(m, e->bddvar, tables[i].data()),
             a->bdd_isomorphe(m, e->bddexp, tables[i].data()), i);
    }
  }
  for (const alias& same : aliases)
    define(m->Bdd_var_by_index(same.defined), m->Bdd_var_by_index(same.definition), same.component);

  // One equation per connector: the wired input's local equals the wired
  // output's local in the same cycle.
  for (int k = 0; k < nc; k++) {
    const b_automaton_connector& c = connectors[k];
    b_automaton* s = automata[c.source_autom];
    b_automaton* d = automata[c.dest_autom];
    bdd left = m->Bdd_var_by_name(inner(c.dest_autom, d->inputs[c.dest_input]));
    bdd right = m->Bdd_var_by_name(inner(c.source_autom, s->outputs[c.source_output]));
    long slot = m->Bdd_if_index(left);
    table = wood->Exp_table();
    Bddexpression* displaced = slot >= 0 && slot < wood->Nb_bdd_vars() ? table[slot] : nullptr;
    new Bddexpression(wood, left, right, 0, 0);
    // The wood keeps the last equation of a slot; the one it let go is ours.
    if (displaced != nullptr && wood->Exp_table()[slot] != displaced) delete displaced;
    if (slot >= 0) {
      if (origin.size() <= static_cast<std::size_t>(slot)) origin.resize(slot + 1, -1);
      origin[slot] = -1;
    }
  }
  refuse_made_loops(wood, origin);

  for (int i = 0; i < n; i++) {
    b_automaton* a = automata[i];
    if (has_function(a->assertion)) {
      bdd t = a->bdd_isomorphe(m, a->assertion, tables[i].data());
      assertion = has_function(assertion) ? m->Bdd_and(assertion, t) : t;
    }
    if (has_function(a->invariant)) {
      bdd t = a->bdd_isomorphe(m, a->invariant, tables[i].data());
      invariant = has_function(invariant) ? m->Bdd_and(invariant, t) : t;
    }
  }
  keep_outputs_registers_equations();
}

b_automaton* equiv_observer(std::list<std::string>& outputs1, std::list<std::string>& outputs2,
                            int* nc, b_automaton_connector** connectors)
{
  b_automaton_connector* wires = new b_automaton_connector[outputs1.size() + outputs2.size()];
  *connectors = wires;
  int c = 0;
  int pos = 0;
  std::list<std::string> ins, common;
  for (const std::string& o : outputs1) {
    int q = item_where(outputs2, o);
    if (q > 0) {
      ins.push_back("equiv_observer_autom1_" + o);
      ins.push_back("equiv_observer_autom2_" + o);
      common.push_back(o);
      wires[c] = b_automaton_connector(0, pos, 2, c);
      wires[c + 1] = b_automaton_connector(1, q - 1, 2, c + 1);
      c += 2;
    }
    pos++;
  }
  *nc = c;

  std::list<std::string> none, outs{"equiv"};
  b_autom_dec* dec = new b_autom_dec(none, none, ins, outs, none);
  bddpp_manager* m = dec->manager_associe();
  bdd agree = m->Bdd_one();
  for (const std::string& o : common)
    agree = m->Bdd_and(agree, m->Bdd_eq(m->Bdd_var_by_name("equiv_observer_autom1_" + o),
                                        m->Bdd_var_by_name("equiv_observer_autom2_" + o)));
  // Found by name: a name repeated in a list is declared once.
  new Bddexpression("equiv", dec->wood_associee(), m->Bdd_var_by_name("equiv"), agree, 0, 0, 1);
  b_automaton* observer = new b_automaton(dec, nullptr, m->Bdd_zero(), m->Bdd_zero());
  delete dec;
  return observer;
}

b_automaton* observateur_equivalence(b_automaton* a1, b_automaton* a2)
{
  if (a1 == nullptr || a2 == nullptr) return nullptr;
  std::list<std::string>* outputs1 = a1->outputs_list();
  std::list<std::string>* outputs2 = a2->outputs_list();
  int nc = 0;
  b_automaton_connector* wires = nullptr;
  b_automaton* observer = equiv_observer(*outputs1, *outputs2, &nc, &wires);
  delete outputs1;
  delete outputs2;
  b_automaton* components[] = {a1, a2, observer};
  std::string names[] = {"autom1", "autom2", "observer"};
  b_automaton* composed = new b_automaton(3, components, names, observer->nb_inputs(), wires);
  delete observer;
  delete[] wires;
  return composed;
}

b_automaton* merge(b_automaton* a1, b_automaton* a2)
{
  if (a1 == nullptr || a2 == nullptr) return nullptr;
  std::vector<b_automaton_connector> wires;
  for (int i = 0; i < a1->nb_inputs(); i++) {
    int q = a2->num_output(a1->inputs[i]);
    if (q >= 0) wires.push_back(b_automaton_connector(1, q, 0, i));
  }
  for (int j = 0; j < a2->nb_inputs(); j++) {
    int q = a1->num_output(a2->inputs[j]);
    if (q >= 0) wires.push_back(b_automaton_connector(0, q, 1, j));
  }
  b_automaton* components[] = {a1, a2};
  std::string names[] = {"inst0", "inst1"};
  return new b_automaton(2, components, names, static_cast<int>(wires.size()), wires.data());
}
