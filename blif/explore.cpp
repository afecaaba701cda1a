#include "blif/explore.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

#include "automaton/b_automaton.h"
#include "expression/Bddexpressionwood.h"
#include "util/list_templates.h"

namespace {

// A state cube is one handle of the automaton's manager: node and link type
// identify it.
struct cube_key {
  const bdd_node* node;
  int link;
  bool operator==(const cube_key& o) const { return node == o.node && link == o.link; }
};

struct cube_key_hash {
  std::size_t operator()(const cube_key& k) const
  {
    return std::hash<const void*>()(k.node) ^ static_cast<std::size_t>(k.link > 0);
  }
};

cube_key key_of(const bdd& f) { return cube_key{f.node(), f.link_type()}; }

// The cube of the state slots [0, S) of a literal vector, the same function
// as Bdd_keep_first_variables(Literals_to_bdd(values), S). Built from the
// last slot up, each literal lands above the cube so far and costs one node;
// a cube of every slot, built from the first, would leave a fresh path of
// nodes over all the variables behind at every step.
bdd state_cube(bddpp_manager* m, const int* values, int S)
{
  bdd r = m->Bdd_one();
  for (int i = S - 1; i >= 0; i--) {
    if (values[i] == 1)
      r = m->Bdd_and(m->Bdd_var_by_index(i), r);
    else if (values[i] == 0)
      r = m->Bdd_and(m->Bdd_not(m->Bdd_var_by_index(i)), r);
  }
  return r;
}

}  // namespace

bdd internal_b_automaton_filtre_sorties(bddpp_manager* manager, int* values,
                                        std::list<std::string>& outputs)
{
  bdd r = manager->Bdd_one();
  for (long i = 0; i < manager->var_number; i++) {
    if (values[i] != 1) continue;
    if (item_where<std::string>(outputs, manager->Name_var_by_index(i)) > 0)
      r = manager->Bdd_and(r, manager->Bdd_var_by_index(i));
  }
  if (manager->Bdd_is_tautology(r, 1)) r = manager->Bdd_zero();
  return r;
}

namespace {

// internal_b_automaton_filtre_sorties with the output test of every variable
// index made once: by name, it cost a scan of the output list per variable
// at every transition.
class action_filter {
 public:
  action_filter(bddpp_manager* m, std::list<std::string>& outputs)
      : m(m), is_output(static_cast<std::size_t>(m->var_number), 0)
  {
    for (long i = 0; i < m->var_number; i++)
      is_output[i] = item_where<std::string>(outputs, m->Name_var_by_index(i)) > 0 ? 1 : 0;
  }
  // Built from the last index up, each literal lands above the cube so far:
  // from the first, every step would walk the whole cube again.
  bdd operator()(const int* values) const
  {
    bdd r = m->Bdd_one();
    for (long i = m->var_number - 1; i >= 0; i--)
      if (values[i] == 1 && is_output[i]) r = m->Bdd_and(m->Bdd_var_by_index(i), r);
    if (m->Bdd_is_tautology(r, 1)) r = m->Bdd_zero();
    return r;
  }

 private:
  bddpp_manager* m;
  std::vector<char> is_output;
};

}  // namespace

int explore_reachable_states(b_automaton& automaton, exploration& result,
                             std::ostream& progress)
{
  // The returned cycles are of no use here: the sort is for the dates that
  // fix the evaluation orders.
  automaton.sort();

  const int I = automaton.nb_inputs();
  const int O = automaton.nb_outputs();
  const int S = automaton.nb_state_vars();
  const int L = automaton.nb_locals();
  bddpp_manager* m = automaton.manager_associe();

  // The literal-vector operations read and write var_number entries; the
  // layout gives 2S + I + O + L, and both are covered.
  std::size_t width = static_cast<std::size_t>(2 * S + I + O + L);
  width = std::max(width, static_cast<std::size_t>(m->var_number));
  width = std::max(width, static_cast<std::size_t>(automaton.wood_associee()->Nb_bdd_vars()));
  std::vector<int> current(width, 2);
  std::vector<int> next(width, 2);

  for (int i = 0; i < I; i++)
    result.inputs.push_back(FSM_input(FSM_type_pure, automaton.nom_input(i)));
  for (int i = 0; i < O; i++) result.output_names.push_back(automaton.nom_output(i));

  automaton.etat_init(current.data());
  bdd initial = state_cube(m, current.data(), S);

  // The list numbers the states; the index answers "which number" without
  // a scan of the list, which would make the run quadratic in the states.
  std::unordered_map<cube_key, int, cube_key_hash> number_of;
  std::queue<bdd, std::deque<bdd>> to_visit;
  result.states.push_back(initial);
  number_of.emplace(key_of(initial), 1);
  to_visit.push(initial);

  const action_filter actions(m, result.output_names);
  std::list<bdd> conditions;
  while (!to_visit.empty()) {
    progress << "FINDING STATES: " << static_cast<unsigned long>(result.states.size())
             << "  REMAIN STATES: " << static_cast<unsigned long>(to_visit.size()) << "   \r";
    progress.flush();

    bdd s = to_visit.front();
    to_visit.pop();
    const int pre = number_of.at(key_of(s));
    conditions = automaton.old_sensibilite_entrees(s);

    for (const bdd& c : conditions) {
      bdd t = m->Bdd_and(c, s);
      if (m->Bdd_is_tautology(t, 1)) {
        // No latch and nothing to decide: the point is the empty vector of
        // literals, which the cube conversion refuses for the constant 1.
        std::fill(current.begin(), current.end(), 2);
      } else {
        m->Bdd_to_literals(t, current.data());
      }
      if (automaton.evaluation_etat_suivant(current.data(), 1, next.data()) == 0) return 0;

      bdd n = state_cube(m, next.data(), S);
      auto found = number_of.find(key_of(n));
      int post;
      if (found == number_of.end()) {
        result.states.push_back(n);
        post = static_cast<int>(result.states.size());
        number_of.emplace(key_of(n), post);
        to_visit.push(n);
      } else {
        post = found->second;
      }

      bdd a = actions(next.data());
      result.transitions.push_back(FSM_transition(m, pre, post, c, a));
    }
  }

  progress << "EXPLORATION TERMINATED ..." << std::string(17, ' ') << std::endl;
  progress.flush();
  return 1;
}
