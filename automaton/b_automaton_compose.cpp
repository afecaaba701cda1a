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

// The composition of checked components into `composed`, one method per
// phase, in the order the constructor calls them: each phase reads what the
// ones before it left in the members.
class composition_builder {
 public:
  composition_builder(b_automaton& composed, int n, b_automaton** automata, std::string* names,
                      int nc, const b_automaton_connector* connectors)
      : composed_(composed),
        n_(n),
        automata_(automata),
        names_(names),
        nc_(nc),
        connectors_(connectors),
        ungrouped_(n),
        tables_(n)
  {
  }

  void lay_out_names();
  void refuse_name_clashes() const;
  void declare();
  void translate_indices();
  void copy_equations();
  void wire_connectors();
  void refuse_made_loops() const;
  void join_constraints();

 private:
  // The role in which a component's variable was first placed.
  enum role { state_role, next_role, input_role, output_role, other_role };
  // An equation that makes composed variable `defined` follow `definition`.
  struct alias {
    long defined, definition;
    int component;
  };
  // The signal of a component that a composed name stands for: its
  // variable (by index in the component's manager), or, for an unwired
  // input or output, no variable: such names are shared on purpose.
  struct signal {
    int component;
    long variable;
    bool shared;
    const char* role;
    std::string own;
  };

  b_automaton& composed_;
  const int n_;
  b_automaton** const automata_;
  std::string* const names_;
  const int nc_;
  const b_automaton_connector* const connectors_;

  // lay_out_names: the composed names by group, and the registers' initial
  // values in order; per component, the variables outside its groups.
  std::list<std::string> states_, nexts_, ins_, outs_, locs_;
  std::vector<int> init_;
  std::vector<std::vector<long>> ungrouped_;
  // lay_out_names: the first signal of each composed name, and the names
  // that a second signal also makes, as the lines of the refusal.
  std::map<std::string, signal> made_;
  std::string clashes_;
  // declare
  bddpp_manager* m_ = nullptr;
  // translate_indices: per component, composed index by own index.
  std::vector<std::vector<int>> tables_;
  std::vector<alias> aliases_;
  // copy_equations, wire_connectors: by slot, the component that defined
  // it, or -1 when the composition made it (a join, a wire).
  std::vector<int> origin_;

  bool input_wired(int i, int j) const;
  bool output_wired(int i, int j) const;
  bool read_by_name(const std::string& name) const;
  std::string inner(int i, const std::string& name) const { return names_[i] + "_" + name; }
  void claim(const std::string& composed, int i, const std::string& own, const char* role,
             bool shared = false);
  void claim(const std::string& composed, const signal& s);
  std::string described(const signal& s) const;
  void translate_indices_of(int i);
  void define(const bdd& v, const bdd& f, int component);
  void note_origin(long slot, int component);
  bdd copied(int i, const bdd& f) { return automata_[i]->bdd_isomorphe(m_, f, tables_[i].data()); }
};

bool composition_builder::input_wired(int i, int j) const
{
  for (int k = 0; k < nc_; k++)
    if (connectors_[k].dest_autom == i && connectors_[k].dest_input == j) return true;
  return false;
}

bool composition_builder::output_wired(int i, int j) const
{
  for (int k = 0; k < nc_; k++)
    if (connectors_[k].source_autom == i && connectors_[k].source_output == j) return true;
  return false;
}

// Whether some component reads the name through an unwired input.
bool composition_builder::read_by_name(const std::string& name) const
{
  return std::find(ins_.begin(), ins_.end(), name) != ins_.end();
}

std::string composition_builder::described(const signal& s) const
{
  return std::string(s.role) + " " + s.own + " of component " + std::to_string(s.component) +
         " (" + names_[s.component] + ")";
}

// Notes that composed name stands for a signal of component i. One name
// may stand for one variable in two groups of its component (it is then
// declared once, as the component's own layout does) and for unwired
// inputs and outputs of any components (shared by name); any other
// meeting would make one variable of two signals.
void composition_builder::claim(const std::string& composed, int i, const std::string& own,
                                const char* role, bool shared)
{
  bddpp_manager* am = automata_[i]->manager_associe();
  claim(composed, signal{i, shared ? -1 : am->Index_var_by_name(own), shared, role, own});
}

void composition_builder::claim(const std::string& composed, const signal& s)
{
  auto found = made_.emplace(composed, s);
  if (found.second) return;
  const signal& first = found.first->second;
  if (first.shared && s.shared) return;
  if (!first.shared && !s.shared && first.component == s.component &&
      (first.variable >= 0 ? first.variable == s.variable : first.own == s.own))
    return;
  clashes_ += "\nname " + composed + ": " + described(first) + ", " + described(s);
}

// The composed names: registers and locals under the instance name, unwired
// inputs and outputs under their own names, shared by name; wired inputs and
// outputs become locals, first among them.
void composition_builder::lay_out_names()
{
  for (int i = 0; i < n_; i++) {
    b_automaton* a = automata_[i];
    for (int j = 0; j < a->nb_state_vars(); j++) {
      states_.push_back(inner(i, a->state_vars[j]));
      nexts_.push_back(inner(i, a->next_state_vars[j]));
      init_.push_back(a->valeur_initiale_state_var(j));
      claim(states_.back(), i, a->state_vars[j], "state variable");
      claim(nexts_.back(), i, a->next_state_vars[j], "next-state variable");
    }
  }
  for (int i = 0; i < n_; i++) {
    b_automaton* a = automata_[i];
    for (int j = 0; j < a->nb_inputs(); j++) {
      if (input_wired(i, j)) {
        locs_.push_back(inner(i, a->inputs[j]));
        claim(locs_.back(), i, a->inputs[j], "wired input");
        continue;
      }
      if (item_where(ins_, a->inputs[j]) == 0) ins_.push_back(a->inputs[j]);
      claim(a->inputs[j], i, a->inputs[j], "input", true);
    }
  }
  for (int i = 0; i < n_; i++) {
    b_automaton* a = automata_[i];
    for (int j = 0; j < a->nb_outputs(); j++) {
      if (output_wired(i, j)) {
        locs_.push_back(inner(i, a->outputs[j]));
        claim(locs_.back(), i, a->outputs[j], "wired output");
        continue;
      }
      if (item_where(outs_, a->outputs[j]) == 0) outs_.push_back(a->outputs[j]);
      claim(a->outputs[j], i, a->outputs[j], "output", true);
    }
  }
  for (int i = 0; i < n_; i++) {
    for (int l = 0; l < automata_[i]->nb_locals(); l++) {
      locs_.push_back(inner(i, automata_[i]->locals[l]));
      claim(locs_.back(), i, automata_[i]->locals[l], "local");
    }
  }
  // Variables that a component made after its declaration (loop breaking and
  // instance inclusion in its wood) belong to none of its groups: they
  // become locals too, after the others, so that every variable has a place.
  for (int i = 0; i < n_; i++) {
    b_automaton* a = automata_[i];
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
      ungrouped_[i].push_back(v);
      const std::string own = am->Name_var_by_index(v);
      locs_.push_back(inner(i, own));
      claim(locs_.back(), signal{i, v, false, "variable", own});
    }
  }
}

// Ends the program before anything is declared when two signals would take
// one composed name: the declaration would keep the name once and every
// later index would shift, so one signal would silently read the other.
void composition_builder::refuse_name_clashes() const
{
  if (!clashes_.empty())
    diag_fatal("ERROR in b_automaton::b_automaton(): the composition gives one name to two signals" +
                   clashes_,
               1);
}

// A new manager and wood with every name declared in the layout's order,
// and the registers' initial values.
void composition_builder::declare()
{
  b_automaton& c = composed_;
  b_autom_dec* dec = new b_autom_dec(states_, nexts_, ins_, outs_, locs_);
  c.state_vars = dec->state_vars;
  c.next_state_vars = dec->next_state_vars;
  c.inputs = dec->inputs;
  c.outputs = dec->outputs;
  c.locals = dec->locals;
  c.nb_state_vars_ = dec->nb_state_vars;
  c.nb_inputs_ = dec->nb_inputs;
  c.nb_outputs_ = dec->nb_outputs;
  c.nb_locals_ = dec->nb_locals;
  c.wood = dec->wood;
  delete dec;
  m_ = c.manager_associe();

  long entries = std::max<long>(m_->var_number, c.nb_state_vars_);
  c.valeurs_initiales = new int[entries > 0 ? entries : 1];
  std::fill(c.valeurs_initiales, c.valeurs_initiales + (entries > 0 ? entries : 1), 2);
  std::copy(init_.begin(), init_.end(), c.valeurs_initiales);
}

// Translation of each component's variable indices. Each entry is the index
// of the composed name in the new manager: a name given twice is declared
// once, so counted positions would miss every later variable.
void composition_builder::translate_indices()
{
  for (int i = 0; i < n_; i++) translate_indices_of(i);
}

// A variable that stands in two groups of a component (a latch output listed
// as an output, a latch input listed as an output, a latch fed straight by
// an input) takes two composed names, made equal by one equation: the later
// name follows the first, except that a next-state variable follows the
// input that feeds it, and that an unwired output that is a latch output
// follows the latch's next value, the value that the exploration shows for
// it on each transition. (The composed functions read the first name; a wire
// carries the latch's output as the circuit's wire does.) That output read
// by another component under its name is such a wire: it carries the
// latch's output, as a connector would, or its reader would see the latch
// one cycle early.
void composition_builder::translate_indices_of(int i)
{
  b_automaton* a = automata_[i];
  bddpp_manager* am = a->manager_associe();
  std::vector<int>& t = tables_[i];
  t.assign(std::max<int>(am->var_number, 1), -1);
  std::vector<role> first(t.size(), other_role);
  // The composed next value of each state variable, by component index.
  std::vector<long> next_value(t.size(), -1);
  // A variable of two groups keeps its first role, as its declaration did.
  auto place = [&](const std::string& own, const std::string& composed, role r) {
    long from = am->Index_var_by_name(own);
    if (from < 0 || from >= static_cast<long>(t.size())) return from;
    long to = m_->Index_var_by_name(composed);
    if (t[from] < 0) {
      t[from] = static_cast<int>(to);
      first[from] = r;
    } else if (to >= 0 && to != t[from]) {
      if (r == output_role && first[from] == state_role && next_value[from] >= 0 &&
          !read_by_name(composed))
        aliases_.push_back({to, next_value[from], i});
      else if (r != input_role)
        aliases_.push_back({to, t[from], i});
      else if (first[from] == next_role)
        aliases_.push_back({t[from], to, i});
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
  for (int l = 0; l < a->nb_locals(); l++) place(a->locals[l], inner(i, a->locals[l]), other_role);
  for (long v : ungrouped_[i]) {
    std::string own = am->Name_var_by_index(v);
    place(own, inner(i, own), other_role);
  }
}

void composition_builder::note_origin(long slot, int component)
{
  if (origin_.size() <= static_cast<std::size_t>(slot)) origin_.resize(slot + 1, -1);
  origin_[slot] = component;
}

// Variable v of the composition defined by f; a second definition of one
// slot (a shared output) is joined to the first by OR.
void composition_builder::define(const bdd& v, const bdd& f, int component)
{
  Bddexpressionwood* wood = composed_.wood;
  long slot = has_function(v) ? m_->Bdd_if_index(v) : -1;
  if (slot < 0) return;
  Bddexpression** table = wood->Exp_table();
  Bddexpression* known = slot < wood->Nb_bdd_vars() ? table[slot] : nullptr;
  if (known != nullptr) {
    if (has_function(known->bddexp) && has_function(f))
      known->setBddExp(m_->Bdd_or(known->bddexp, f));
    note_origin(slot, -1);
    return;
  }
  new Bddexpression(wood, v, f, 0, 0);
  note_origin(slot, component);
}

// The components' equations, then the equations that make a variable's two
// composed names equal.
void composition_builder::copy_equations()
{
  for (int i = 0; i < n_; i++) {
    Bddexpressionwood* from = automata_[i]->wood_associee();
    for (long k : from->exp_ids) {
      Bddexpression* e = k < from->Nb_bdd_vars() ? from->Exp_table()[k] : nullptr;
      if (e == nullptr) continue;
      define(copied(i, e->bddvar), copied(i, e->bddexp), i);
    }
  }
  for (const alias& same : aliases_)
    define(m_->Bdd_var_by_index(same.defined), m_->Bdd_var_by_index(same.definition),
           same.component);
}

// One equation per connector: the wired input's local equals the wired
// output's local in the same cycle.
void composition_builder::wire_connectors()
{
  Bddexpressionwood* wood = composed_.wood;
  for (int k = 0; k < nc_; k++) {
    const b_automaton_connector& c = connectors_[k];
    b_automaton* s = automata_[c.source_autom];
    b_automaton* d = automata_[c.dest_autom];
    bdd left = m_->Bdd_var_by_name(inner(c.dest_autom, d->inputs[c.dest_input]));
    bdd right = m_->Bdd_var_by_name(inner(c.source_autom, s->outputs[c.source_output]));
    long slot = m_->Bdd_if_index(left);
    Bddexpression** table = wood->Exp_table();
    Bddexpression* displaced = slot >= 0 && slot < wood->Nb_bdd_vars() ? table[slot] : nullptr;
    new Bddexpression(wood, left, right, 0, 0);
    // The wood keeps the last equation of a slot; the one it let go is ours.
    if (displaced != nullptr && wood->Exp_table()[slot] != displaced) delete displaced;
    if (slot >= 0) note_origin(slot, -1);
  }
}

// Ends the program, naming their signals as the command does, when the
// composed equations hold a combinational loop that no component had: one
// through an equation that the composition made (a wire, a join), or through
// the equations of two components (an output read by another component
// under its name). The loops of a single component are left to it.
void composition_builder::refuse_made_loops() const
{
  Bddexpressionwood* wood = composed_.wood;
  std::string message;
  for (const std::list<long>& loop : wood->combinational_cycles()) {
    auto of = [&](long slot) {
      return slot >= 0 && static_cast<std::size_t>(slot) < origin_.size() ? origin_[slot] : -1;
    };
    const int first = of(loop.front());
    bool made = first < 0;
    for (long slot : loop) made = made || of(slot) != first;
    if (!made) continue;
    message += "\ncombinational loop through the signals:";
    for (long slot : loop) message += " " + m_->Name_var_by_index(slot);
  }
  if (!message.empty())
    diag_fatal(
        "ERROR in b_automaton::b_automaton(): the composition makes a combinational loop" + message,
        1);
}

// The assertion and the invariant are the conjunctions of the components'.
void composition_builder::join_constraints()
{
  b_automaton& c = composed_;
  for (int i = 0; i < n_; i++) {
    b_automaton* a = automata_[i];
    if (has_function(a->assertion)) {
      bdd t = copied(i, a->assertion);
      c.assertion = has_function(c.assertion) ? m_->Bdd_and(c.assertion, t) : t;
    }
    if (has_function(a->invariant)) {
      bdd t = copied(i, a->invariant);
      c.invariant = has_function(c.invariant) ? m_->Bdd_and(c.invariant, t) : t;
    }
  }
}

}  // namespace

bdd b_automaton::bdd_isomorphe(bddpp_manager* target, bdd f, int* table)
{
  bddpp_manager* source = manager_associe();
  if (!has_function(f)) return bdd();
  if (f.manager != source) {
    source->Bdd_if_index(f);  // which reports the function of another manager
    return bdd();
  }
  // Target's variable -1 is the constant 1: a missing entry would quietly
  // take the variable for 1 instead of failing.
  return Bdd_rebuild_by_index(target, source, f, [target, table](long v) -> long {
    if (table[v] < 0 || table[v] >= target->var_number) {
      diag_line("ERROR in b_automaton::bdd_isomorphe(): no variable of the target for index " +
                std::to_string(v));
      return -1;
    }
    return table[v];
  });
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
  composition_builder build(*this, n, automata, names, nc, connectors);
  build.lay_out_names();
  build.refuse_name_clashes();
  build.declare();
  build.translate_indices();
  build.copy_equations();
  build.wire_connectors();
  build.refuse_made_loops();
  build.join_constraints();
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

// The composition shares unwired inputs and outputs by name, so a signal of
// an observed automaton named like the verdict would meet it: an input would
// read the verdict, an output would be joined to it by OR. An output that
// both automata have is compared and wired away like any other.
static void refuse_verdict_name(b_automaton* a, b_automaton* other, const char* which)
{
  const std::string verdict = "equiv";
  std::string what;
  if (a->num_input(verdict) >= 0)
    what = "an input named " + verdict;
  else if (a->num_output(verdict) >= 0 && other->num_output(verdict) < 0)
    what = "an output named " + verdict + " that the other lacks";
  if (!what.empty())
    diag_fatal(std::string("ERROR in observateur_equivalence(): the ") + which +
                   " automaton has " + what + ", the name of the observer's verdict",
               1);
}

b_automaton* observateur_equivalence(b_automaton* a1, b_automaton* a2)
{
  if (a1 == nullptr || a2 == nullptr) return nullptr;
  refuse_verdict_name(a1, a2, "first");
  refuse_verdict_name(a2, a1, "second");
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
