// Steps of a QBM automaton: the two transition value types and the
// evolutions that OR a step into the force and emission tables.
#include <algorithm>
#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include "qbm/QBM.h"
#include "util/diagnostics.h"

namespace {

// The size of the action array that a transition with this owner holds;
// -1 for no array.
int conditions_size(QBM const* owner)
{
  return owner == nullptr ? -1 : owner->actions_number;
}

bdd* copy_conditions(QBM const* owner, const bdd* source)
{
  if (owner == nullptr) return nullptr;
  bdd* copy = new bdd[owner->actions_number];
  if (source != nullptr)
    for (int a = 0; a < owner->actions_number; a++) copy[a] = source[a];
  return copy;
}

// The target's array stays when it already has the new owner's size.
void assign_conditions(bdd*& target, QBM const* old_owner, QBM const* new_owner, const bdd* source)
{
  const int size = conditions_size(new_owner);
  if (target == nullptr || conditions_size(old_owner) != size) {
    delete[] target;
    target = size < 0 ? nullptr : new bdd[size];
  }
  for (int a = 0; a < size; a++) target[a] = source[a];
}

bool conditions_equal(QBM const* owner, const bdd* lhs, const bdd* rhs)
{
  for (int a = 0; a < conditions_size(owner); a++)
    if (lhs[a] != rhs[a]) return false;
  return true;
}

void refuse(const char* operation)
{
  diag_line(std::string("ERREUR d'acces dans QBM::") + operation + "()");
}

}  // namespace

// ---------------------------------------------------------------------------
// Steps as values
// ---------------------------------------------------------------------------

template <typename State>
QBM_step<State>::QBM_step(QBM const* automaton, State initial_state, State final_state,
                          const bdd* action_conditions, bdd condition)
    : owner(automaton),
      initial(std::move(initial_state)),
      final(std::move(final_state)),
      cond_actions(copy_conditions(automaton, action_conditions)),
      cond(condition)
{
}

template <typename State>
QBM_step<State>::QBM_step(const QBM_step& other)
    : QBM_step(other.owner, other.initial, other.final, other.cond_actions, other.cond)
{
}

template <typename State>
QBM_step<State>& QBM_step<State>::operator=(const QBM_step& other)
{
  if (this == &other) return *this;
  QBM const* old_owner = owner;
  owner = other.owner;
  initial = other.initial;
  final = other.final;
  assign_conditions(cond_actions, old_owner, owner, other.cond_actions);
  cond = other.cond;
  return *this;
}

template <typename State>
QBM_step<State>::~QBM_step()
{
  delete[] cond_actions;
  cond = bdd();
}

template <typename State>
bool QBM_step<State>::same_as(const QBM_step& other) const
{
  return owner == other.owner && initial == other.initial && final == other.final &&
         cond == other.cond && conditions_equal(owner, cond_actions, other.cond_actions);
}

template class QBM_step<int>;
template class QBM_step<std::set<int>>;

bool operator==(const QBM_real_transition& lhs, const QBM_real_transition& rhs)
{
  return lhs.same_as(rhs);
}

bool operator!=(const QBM_real_transition& lhs, const QBM_real_transition& rhs)
{
  return !(lhs == rhs);
}

bool operator==(const QBM_transition& lhs, const QBM_transition& rhs)
{
  return lhs.same_as(rhs);
}

bool operator!=(const QBM_transition& lhs, const QBM_transition& rhs)
{
  return !(lhs == rhs);
}

// ---------------------------------------------------------------------------
// Evolutions
// ---------------------------------------------------------------------------

bdd QBM::cube_over(int offset, const std::vector<char>& one, bdd below) const
{
  bdd cube = below;
  for (int v = state_variables_number - 1; v >= 0; v--) {
    bdd x = manager->Bdd_var_by_index(offset + v);
    cube = manager->Bdd_and(one[v] ? x : manager->Bdd_not(x), cube);
  }
  return cube;
}

// As the manager's Minterm of the code: bit v for v < 31, 0 above.
std::vector<char> QBM::code_bits(int code) const
{
  std::vector<char> one(static_cast<size_t>(state_variables_number), 0);
  for (int v = 0; v < state_variables_number && v < 31; v++)
    one[v] = static_cast<char>((code >> v) & 1);
  return one;
}

bool QBM::states_in_range(const std::set<int>& initial, const std::set<int>& final) const
{
  for (const std::set<int>* states : {&initial, &final})
    if (!states->empty() && (*states->begin() < 0 || *states->rbegin() >= state_variables_number))
      return false;
  return true;
}

// Collecting after every step would walk every live node each time; waiting
// until the nodes made since the last collection are as many as it kept (and
// a few thousand) keeps the garbage below the live nodes and the walks' cost
// proportional to the nodes made.
void QBM::collect_after_step()
{
  const std::size_t nodes = manager->Bdd_nodes_number();
  if (nodes < nodes_after_collection + std::max<std::size_t>(nodes_after_collection, 4096)) return;
  manager->Bdd_gc();
  nodes_after_collection = manager->Bdd_nodes_number();
}

// Every step forces every state variable, to 1 or to 0.
void QBM::add_forces(const bdd& c, const std::vector<char>& reached)
{
  for (int v = 0; v < state_variables_number; v++) {
    if (reached[v])
      force1[v] = manager->Bdd_or(force1[v], c);
    else
      force0[v] = manager->Bdd_or(force0[v], c);
  }
}

void QBM::add_action_conditions(const bdd* cond_actions, const bdd& c)
{
  for (int a = 0; a < actions_number; a++)
    emissions[a] = manager->Bdd_or(emissions[a], manager->Bdd_and(cond_actions[a], c));
}

// A transition's action array is sized by its owner: one of another
// automaton (or none) would be read past its end.
bool QBM::transition_owned(QBM const* owner) const
{
  if (owner == this) return true;
  refuse("add_evolution");
  return false;
}

void QBM::add_evolution(QBM_real_transition t)
{
  if (!transition_owned(t.owner)) return;
  const int S = state_variables_number;
  bdd c = t.initial < 0
              ? manager->Bdd_zero()
              : manager->Bdd_and(t.cond, cube_over(0, code_bits(t.initial), manager->Bdd_one()));

  // An arithmetic shift: the code -1 reaches the state with every variable at 1.
  std::vector<char> reached(static_cast<size_t>(S));
  int code = t.final;
  for (int v = 0; v < S; v++) {
    reached[v] = static_cast<char>(code & 1);
    code >>= 1;
  }
  add_forces(c, reached);
  add_action_conditions(t.cond_actions, c);
  c = bdd();
  t.cond = bdd();
  collect_after_step();
}

void QBM::add_evolution(QBM_transition t)
{
  if (!transition_owned(t.owner)) return;
  if (!states_in_range(t.initial, t.final)) return refuse("add_evolution");
  const int S = state_variables_number;
  std::vector<char> left(static_cast<size_t>(S)), reached(static_cast<size_t>(S));
  for (int v = 0; v < S; v++) {
    left[v] = static_cast<char>(t.initial.count(v) != 0);
    reached[v] = static_cast<char>(t.final.count(v) != 0);
  }
  bdd c = manager->Bdd_and(t.cond, cube_over(0, left, manager->Bdd_one()));
  add_forces(c, reached);
  add_action_conditions(t.cond_actions, c);
  c = bdd();
  t.cond = bdd();
  collect_after_step();
}

void QBM::add_evolution(const std::set<int>& initial, const std::set<int>& final,
                        std::set<int> emitted, std::set<int> inputs_true,
                        std::set<int> inputs_false)
{
  // Checked before anything changes, so that a refused step leaves no trace.
  if (!states_in_range(initial, final)) return refuse("add_evolution");
  for (int a : emitted)
    if (a < 0 || a >= actions_number) return refuse("add_evolution");
  for (const std::set<int>* chosen : {&inputs_true, &inputs_false})
    for (int x : *chosen)
      if (x < 0 || x >= inputs_number) return refuse("add_evolution");

  // The inputs lie below the state variables: the cube grows from the
  // deepest input up, one node per literal.
  const int S = state_variables_number;
  bdd c = manager->Bdd_one();
  for (int x = inputs_number - 1; x >= 0; x--) {
    bdd input = manager->Bdd_var_by_index(2 * S + x);
    if (inputs_false.count(x)) c = manager->Bdd_and(manager->Bdd_not(input), c);
    if (inputs_true.count(x)) c = manager->Bdd_and(input, c);
  }
  std::vector<char> left(static_cast<size_t>(S)), reached(static_cast<size_t>(S));
  for (int v = 0; v < S; v++) {
    left[v] = static_cast<char>(initial.count(v) != 0);
    reached[v] = static_cast<char>(final.count(v) != 0);
  }
  c = cube_over(0, left, c);
  add_forces(c, reached);
  for (int a : emitted) emissions[a] = manager->Bdd_or(emissions[a], c);
  c = bdd();
  collect_after_step();
}

void QBM::add_post_evolution(int v, int a, bdd e)
{
  if (a < 0 || a >= actions_number || v < 0 || v >= state_variables_number)
    return refuse("add_post_evolution");
  bdd next = manager->Bdd_var_by_index(state_variables_number + v);
  emissions[a] = manager->Bdd_or(emissions[a], manager->Bdd_and(next, e));
  e = bdd();
  collect_after_step();
}

void QBM::add_Moore_action(int n, int a, bdd e)
{
  if (a < 0 || a >= actions_number) return refuse("add_Moore_action");
  // A negative number codes no state: its condition is the constant 0.
  if (n < 0) return;
  const int S = state_variables_number;
  bdd next_state = cube_over(S, code_bits(n), manager->Bdd_one());
  emissions[a] = manager->Bdd_or(emissions[a], manager->Bdd_and(e, next_state));
  next_state = bdd();
  e = bdd();
  collect_after_step();
}
