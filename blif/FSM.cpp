/*
 * Holds a finite state machine built from transitions, each with a condition and an actions
 * function kept by raw node pointer and link byte, with handle counts raised and lowered by hand.
 * The FSM takes the transitions into a deque, counts states as one more than the largest state
 * number seen, and indexes each state's transitions. It keeps one decision tree per state, built
 * at construction or, with FSM_trees::on_demand, on first request. make_decision_tree orders the
 * variables by how many conditions use them, then tries a cube table, a diagram builder and
 * finally splitting by restrictions, in that order.
 */
#include "blif/FSM.h"

#include <algorithm>
#include <vector>

#include "util/diagnostics.h"
#include "util/list_templates.h"

// On 64-bit targets a transition must stay 40 bytes, so any added field fails the build.
static_assert(sizeof(void*) != 8 || sizeof(FSM_transition) == 40,
              "a transition takes 40 bytes");

namespace {

// A default bdd has no node; such a handle stands for an unset function throughout.
bool empty_handle(const bdd& f)
{
  return f.node() == nullptr;
}

}  // namespace

// ---- FSM_transition ------------------------------------------------------------

void FSM_transition::hold(bdd_node*& node, std::int8_t& link, const bdd& f)
{
  // The new node is raised before the old one is lowered, so holding the function already held
  // never lets its count reach zero in between; an unset function leaves the pointer null and the
  // link 0.
  if (f.node() != nullptr) bdd_node_handle_up(f.node());
  if (node != nullptr) bdd_node_handle_down(node);
  node = f.node();
  link = static_cast<std::int8_t>(f.node() != nullptr ? f.link_type() : 0);
}

bdd FSM_transition::handle(bdd_node* node, std::int8_t link)
{
  // The handle is rebuilt from the node's own manager and the stored link byte.
  if (node == nullptr) return bdd();
  return bdd(node->manager, link, node);
}

FSM_transition::FSM_transition(bddpp_manager* m, int pre, int post, bdd condition, bdd acts)
    : manager(m),
      expression_trans(nullptr),
      actions(nullptr),
      pre_state(pre),
      post_state(post),
      expression_link(0),
      actions_link(0)
{
  // Without a manager both functions stay unset, whatever was passed.
  if (manager == nullptr) return;
  if (!empty_handle(condition)) hold(expression_trans, expression_link, condition);
  if (!empty_handle(acts)) hold(actions, actions_link, acts);
}

// Starting from null nodes, the assignment's hold has nothing to release.
FSM_transition::FSM_transition(const FSM_transition& other)
    : manager(nullptr),
      expression_trans(nullptr),
      actions(nullptr),
      pre_state(0),
      post_state(0),
      expression_link(0),
      actions_link(0)
{
  *this = other;
}

FSM_transition& FSM_transition::operator=(const FSM_transition& other)
{
  // Guards self-assignment, which would otherwise rewrite the fields from themselves.
  if (this == &other) return *this;
  manager = other.manager;
  pre_state = other.pre_state;
  post_state = other.post_state;
  // the functions of a transition without manager are not taken over
  hold(expression_trans, expression_link,
       other.manager != nullptr ? other.get_expression_trans() : bdd());
  hold(actions, actions_link, other.manager != nullptr ? other.get_actions() : bdd());
  return *this;
}

FSM_transition::~FSM_transition()
{
  // Only the counts this transition took are given back.
  if (expression_trans != nullptr) bdd_node_handle_down(expression_trans);
  if (actions != nullptr) bdd_node_handle_down(actions);
}

bddpp_manager* FSM_transition::get_manager() const
{
  return manager;
}
int FSM_transition::get_pre_state() const
{
  return pre_state;
}
int FSM_transition::get_post_state() const
{
  return post_state;
}
bdd FSM_transition::get_expression_trans() const
{
  return handle(expression_trans, expression_link);
}
bdd FSM_transition::get_actions() const
{
  return handle(actions, actions_link);
}

std::list<long> FSM_transition::get_ident_actions_list(int n, std::string* names) const
{
  std::list<long> positions;
  // Collects the positions i in names[0..n) whose variable passes Variable_awaited on the actions
  // cube; names the manager does not know (negative index) are skipped, and no actions gives an
  // empty list.
  if (manager == nullptr || actions == nullptr) return positions;
  const bdd cube = get_actions();
  for (int i = 0; i < n; ++i) {
    long index = manager->Index_var_by_name(names[i]);
    if (index >= 0 && manager->Variable_awaited(cube, index)) positions.push_back(i);
  }
  return positions;
}

namespace {

// Both empty, or both set and the same function.
bool same_function(bddpp_manager* manager, const bdd& f, const bdd& g)
{
  bool f_empty = empty_handle(f);
  bool g_empty = empty_handle(g);
  // An unset function never equals a set one, so the equivalence check only runs on two set
  // functions.
  if (f_empty || g_empty) return f_empty && g_empty;
  return manager->Bdd_equiv(f, g) != 0;
}

}  // namespace

bool operator==(const FSM_transition& lhs, const FSM_transition& rhs)
{
  if (lhs.pre_state != rhs.pre_state || lhs.post_state != rhs.post_state) return false;
  // When either lacks a manager, two transitions with the same states are equal only if neither
  // has one, and their functions are not compared.
  if (lhs.manager == nullptr || rhs.manager == nullptr) return lhs.manager == rhs.manager;
  // Functions of different managers are never compared, so such transitions are unequal.
  if (lhs.manager != rhs.manager) return false;
  return same_function(lhs.manager, lhs.get_expression_trans(), rhs.get_expression_trans()) &&
         same_function(lhs.manager, lhs.get_actions(), rhs.get_actions());
}

bool operator!=(const FSM_transition& lhs, const FSM_transition& rhs)
{
  return !(lhs == rhs);
}

std::ostream& operator<<(std::ostream& os, const FSM_transition& t)
{
  bddpp_manager* manager = t.get_manager();
  bdd condition = t.get_expression_trans();
  bdd actions = t.get_actions();
  os << "(" << t.get_pre_state() << "," << t.get_post_state() << ",";
  // A cover of an empty handle would end the program: an unset function
  // prints as nothing, like a transition without manager.
  if (manager != nullptr && !empty_handle(condition))
    os << manager->Print_sop_to_String("+", ".", "!", "", condition, 1);
  os << ",";
  if (manager != nullptr && !empty_handle(actions))
    os << manager->Print_sop_to_String("+", ".", "!", "", actions, 1);
  os << ")";
  return os;
}

// ---- FSM_dec_node --------------------------------------------------------------

FSM_dec_node::FSM_dec_node() : manager(nullptr), test_variable(-1), next_state(0), actions() {}

FSM_dec_node::FSM_dec_node(bddpp_manager* m, int tested, int next, bdd acts)
    : manager(m), test_variable(tested), next_state(next), actions()
{
  // The actions are kept only when there is a manager and the handle is set; otherwise the node
  // holds none.
  if (manager != nullptr && !empty_handle(acts)) actions = acts;
}

FSM_dec_node::FSM_dec_node(const FSM_dec_node& other)
    : manager(nullptr), test_variable(-1), next_state(0), actions()
{
  *this = other;
}

FSM_dec_node& FSM_dec_node::operator=(const FSM_dec_node& other)
{
  if (this == &other) return *this;
  manager = other.manager;
  test_variable = other.test_variable;
  next_state = other.next_state;
  // Same rule as the constructor: a node without manager or with unset actions copies no actions.
  if (other.manager != nullptr && !empty_handle(other.actions))
    actions = other.actions;
  else
    actions = bdd();
  return *this;
}

bddpp_manager* FSM_dec_node::get_manager() const
{
  return manager;
}
int FSM_dec_node::get_test_variable() const
{
  return test_variable;
}
int FSM_dec_node::get_next_state() const
{
  return next_state;
}
bdd FSM_dec_node::get_actions() const
{
  return actions;
}
bool FSM_dec_node::has_actions() const
{
  return manager != nullptr && !empty_handle(actions);
}
bool FSM_dec_node::is_leaf() const
{
  // Leaves are marked by test variable -1; inner nodes carry the index of the variable they test.
  return test_variable == -1;
}

std::ostream& operator<<(std::ostream& os, const FSM_dec_node& node)
{
  os << "(" << node.get_test_variable() << ", " << node.get_next_state() << ", ";
  if (node.has_actions())
    node.get_manager()->Print_sop("+", ".", "!", "", os, node.get_actions(), 1);
  os << ")";
  return os;
}

// ---- Decision trees ---------------------------------------------------------------

namespace {

// One tree of one state. Conditions that are 0 under the path so far can
// neither hold nor depend on a variable, so only the others go down: the
// live ones, by their position in the caller's arrays.
class tree_builder {
 public:
  // Each variable's place is its first position in the order, so for the order {4, 2, 4}
  // place_of[4] is 0 and place_of[2] is 1; out-of-range indices are ignored and unlisted variables
  // keep -1.
  tree_builder(int state, const std::list<long>& order_list, bddpp_manager* manager, int* targets,
               bdd* action_cubes)
      : state(state),
        order(order_list.begin(), order_list.end()),
        manager(manager),
        targets(targets),
        action_cubes(action_cubes),
        place_of(static_cast<std::size_t>(std::max<long>(manager->var_number, 0)), -1)
  {
    for (std::size_t p = 0; p < order.size(); ++p)
      if (order[p] >= 0 && order[p] < manager->var_number && place_of[order[p]] < 0)
        place_of[order[p]] = static_cast<long>(p);
  }

  // The tree below a node whose live conditions are the level's lists.
  BTree<FSM_dec_node>* build(std::size_t from, std::size_t level)
  {
    const std::vector<int>& live = live_at[level];
    const std::vector<bdd>& restricted = restricted_at[level];
    // The first variable of the order, from `from` on, that a live
    // condition depends on (none before it can: those were tested or no
    // condition depended on them, and a restriction adds no variable).
    std::size_t best = order.size();
    // The constant 1 is skipped before its support is read; the constant 0 never reaches a level's
    // list.
    for (const bdd& c : restricted) {
      if (c.node() == manager->node_one) continue;
      for (long id : c.node()->support.set()) {
        // Variables missing from the order have place -1, which is below any `from`, so they are
        // never tested.
        const long p = place_of[manager->index_of_id[id]];
        if (p >= static_cast<long>(from) && static_cast<std::size_t>(p) < best)
          best = static_cast<std::size_t>(p);
      }
    }
    // No live condition depends on a variable still ahead in the order, so each is now constant
    // under the path.
    if (best == order.size()) return leaf(live, restricted);

    const long v = order[best];
    const long v_id = manager->id_of_index[v];
    // The inner node tests v and has next state 0 and no actions: only its leaves say where to go.
    BTree<FSM_dec_node>* tree =
        new BTree<FSM_dec_node>(FSM_dec_node(manager, static_cast<int>(v), 0));
    const bdd x = manager->Bdd_var_by_index(v);
    if (live_at.size() < level + 2) {
      live_at.resize(level + 2);
      restricted_at.resize(level + 2);
    }
    // Side 1, the branch where v is 1, is built and linked right first; side 0 goes left.
    for (int side = 1; side >= 0; --side) {
      const bdd literal = side == 1 ? x : manager->Bdd_not(x);
      // the lists of this level stay put: the next level's are other vectors
      std::vector<int>& below = live_at[level + 1];
      std::vector<bdd>& below_restricted = restricted_at[level + 1];
      below.clear();
      below_restricted.clear();
      // Fetched again after the resize above, which may move the level's vectors.
      const std::vector<int>& here = live_at[level];
      const std::vector<bdd>& here_restricted = restricted_at[level];
      for (std::size_t k = 0; k < here.size(); ++k) {
        const bdd& c = here_restricted[k];
        // A condition that depends on v is reduced by the literal and dropped if it becomes 0; one
        // that does not passes down unchanged.
        if (c.node() != manager->node_one && c.node()->support.count(v_id) != 0) {
          bdd r = manager->Bdd_cube_reduce(c, literal);
          if (manager->Bdd_is_tautology(r, 0)) continue;
          below_restricted.push_back(r);
        } else {
          below_restricted.push_back(c);
        }
        // The position is pushed in step with its restriction, so both lists of a level stay
        // aligned by k.
        below.push_back(here[k]);
      }
      // The search below starts after the tested variable; each level moves at least one place on,
      // so the depth never exceeds the order's length.
      BTree<FSM_dec_node>* sub = build(best + 1, level + 1);
      if (side == 1)
        tree->link_right(*sub);
      else
        tree->link_left(*sub);
      delete sub;
    }
    return tree;
  }

  // per level of the tree: the live conditions (positions in the caller's
  // arrays) and their restrictions by the path
  std::vector<std::vector<int>> live_at;
  std::vector<std::vector<bdd>> restricted_at;

 private:
  // The condition that holds on the whole of what is left; the last one
  // when several do (with a message), none (state 0, no action) when none.
  BTree<FSM_dec_node>* leaf(const std::vector<int>& live, const std::vector<bdd>& restricted)
  {
    // The last condition that is 1 under the path wins; if conditions 0 and 2 both are, the
    // message names targets[2] against targets[0] and the leaf goes to targets[2].
    int next_state = 0;
    bdd actions;
    int found = -1;
    for (std::size_t k = 0; k < live.size(); ++k) {
      if (!manager->Bdd_is_tautology(restricted[k], 1)) continue;
      const int i = live[k];
      if (found >= 0) {
        std::ostream& err = diag_stream();
        err << "ERREUR DANS 'decision_tree_construction:" << std::endl
            << "   BDDS NON DISJONCTIFS !" << std::endl
            << "transition (" << state << "," << targets[i] << ")"
            << " vis a vis de la transition (" << state << "," << targets[found] << ")" << std::endl
            << std::endl;
      }
      next_state = targets[i];
      actions = action_cubes[i];
      found = i;
    }
    // With no condition holding, the leaf goes to state 0 with no actions.
    return new BTree<FSM_dec_node>(FSM_dec_node(manager, -1, next_state, actions));
  }

  int state;
  std::vector<long> order;
  bddpp_manager* manager;
  int* targets;
  bdd* action_cubes;
  std::vector<long> place_of;  // position in the order, by variable index
};

}  // namespace

BTree<FSM_dec_node>* decision_tree_by_restrictions(int state, const std::list<long>& order,
                                                   bddpp_manager* manager, int count,
                                                   bdd* conditions, int* targets, bdd* action_cubes)
{
  // An unset condition never holds, and neither does the constant 0.
  tree_builder builder(state, order, manager, targets, action_cubes);
  // one pair of lists per level: the tree is at most as deep as the order
  builder.live_at.resize(order.size() + 2);
  builder.restricted_at.resize(order.size() + 2);
  // Only set, non-zero conditions enter level 0, each by its position, so targets and action_cubes
  // are read by the same index.
  for (int i = 0; i < count; ++i) {
    if (empty_handle(conditions[i]) || manager->Bdd_is_tautology(conditions[i], 0)) continue;
    builder.live_at[0].push_back(i);
    builder.restricted_at[0].push_back(conditions[i]);
  }
  return builder.build(0, 0);
}

// The diagram builder is tried first; only a null result falls back to splitting by restrictions.
// The variables count is not used.
BTree<FSM_dec_node>* decision_tree_construction(int state, const std::list<long>& order,
                                                bddpp_manager* manager, int count,
                                                int /*variables_number*/, bdd* conditions,
                                                int* targets, bdd* action_cubes)
{
  if (BTree<FSM_dec_node>* tree =
          decision_tree_by_diagram(order, manager, count, conditions, targets, action_cubes))
    return tree;
  return decision_tree_by_restrictions(state, order, manager, count, conditions, targets,
                                       action_cubes);
}

// ---- FSM ---------------------------------------------------------------------------

namespace {

// The list's transitions in a deque, each node of the list given back before
// the next element is made: the freed nodes take the new ones.
FSM_deque<FSM_transition> drained(std::list<FSM_transition>& transition_list)
{
  // Each element is copied into the deque, raising its functions' counts, then the list's copy is
  // destroyed and lowers them again.
  FSM_deque<FSM_transition> out;
  while (!transition_list.empty()) {
    out.push_back(transition_list.front());
    transition_list.pop_front();
  }
  return out;
}

}  // namespace

// The list is copied, and every state's tree is built at construction.
FSM::FSM(bddpp_manager* m, std::string automaton_name, int initial, int final,
         const std::list<FSM_input>& input_list, const std::list<std::string>& action_names,
         const std::list<FSM_transition>& transition_list)
    : FSM(m, std::move(automaton_name), initial, final, input_list, action_names,
          FSM_deque<FSM_transition>(transition_list.begin(), transition_list.end()),
          FSM_trees::built)
{
}

// The list is drained and ends empty; trees are built or left for later as `trees` says.
FSM::FSM(bddpp_manager* m, std::string automaton_name, int initial, int final,
         const std::list<FSM_input>& input_list, const std::list<std::string>& action_names,
         std::list<FSM_transition>&& transition_list, FSM_trees trees)
    : FSM(m, std::move(automaton_name), initial, final, input_list, action_names,
          drained(transition_list), trees)
{
}

FSM::FSM(bddpp_manager* m, std::string automaton_name, int initial, int final,
         const std::list<FSM_input>& input_list, const std::list<std::string>& action_names,
         FSM_deque<FSM_transition>&& transition_list, FSM_trees trees)
    : manager(m),
      name(std::move(automaton_name)),
      inputs_number(0),
      inputs(nullptr),
      variables_number(0),
      transitions_number(0),
      transitions(std::move(transition_list)),
      trees_made(trees),
      decision_trees(nullptr),
      states_number(0),
      initial_state(initial),
      final_state(final),
      actions_number(0),
      actions(nullptr)
{
  // A moved-from deque is in an unspecified state; clearing leaves it surely empty.
  transition_list.clear();
  // take_lists reads the count of the deque moved in above, and count_states must run before the
  // tree array is sized by states_number.
  take_lists(input_list, action_names);
  count_states();
  build_decision_trees();
}

void FSM::take_lists(const std::list<FSM_input>& input_list,
                     const std::list<std::string>& action_names)
{
  // The variable count is read once here; variables the manager gains later are not counted.
  variables_number = static_cast<int>(manager->var_number);
  inputs_number = static_cast<int>(input_list.size());
  inputs = array_convert(input_list);
  transitions_number = static_cast<int>(transitions.size());
  actions_number = static_cast<int>(action_names.size());
  actions = array_convert(action_names);
}

void FSM::count_states()
{
  // states_number ends as one more than the largest state at either end: transitions (0,3) and
  // (3,1) give 4; no transitions give 0.
  for (int i = 0; i < transitions_number; ++i) {
    if (transitions[i].get_pre_state() >= states_number)
      states_number = transitions[i].get_pre_state() + 1;
    if (transitions[i].get_post_state() >= states_number)
      states_number = transitions[i].get_post_state() + 1;
  }
  // One pass: the transitions of every state, in array order.
  state_transitions.assign(static_cast<std::size_t>(states_number), std::vector<int>());
  for (int i = 0; i < transitions_number; ++i) {
    int pre = transitions[i].get_pre_state();
    // A negative source state is counted by no state, so it never enters a tree.
    if (pre >= 0) state_transitions[static_cast<std::size_t>(pre)].push_back(i);
  }
}

void FSM::build_decision_trees()
{
  // Every slot starts null; with on_demand they stay so until get_decision_tree_state fills them.
  decision_trees = new BTree<FSM_dec_node>*[states_number];
  for (int j = 0; j < states_number; ++j) decision_trees[j] = nullptr;
  if (trees_made == FSM_trees::on_demand) return;
  for (int j = 0; j < states_number; ++j) decision_trees[j] = make_decision_tree(j);
}

BTree<FSM_dec_node>* FSM::make_decision_tree(int j) const
{
  // Positions into the transitions array of every transition leaving state j, in array order.
  const std::vector<int>& own = state_transitions[static_cast<std::size_t>(j)];
  const int count = static_cast<int>(own.size());

  std::vector<int> targets(count);
  std::vector<bdd> action_cubes(count);
  for (int k = 0; k < count; ++k) {
    targets[k] = transitions[own[k]].get_post_state();
    action_cubes[k] = transitions[own[k]].get_actions();
  }

  // The conditions' cubes, when every condition of the state has them. The
  // conditions are read by their nodes: a handle on each would write to
  // nodes that the cubes spare reading.
  if (!condition_cubes) condition_cubes.reset(new FSM_condition_cubes(manager));
  condition_cubes->bound();
  std::vector<FSM_condition_cubes::cubes> cubes(count);
  bool with_cubes = true;
  // One condition without cubes turns them off for the whole state; unset conditions are skipped
  // and need none.
  for (int k = 0; k < count && with_cubes; ++k) {
    const FSM_transition& t = transitions[own[k]];
    if (t.expression_node() != nullptr)
      with_cubes = condition_cubes->of(t.expression_node(), t.expression_link_type(), cubes[k]);
  }

  // How many conditions depend on each variable, read from their supports.
  std::vector<int> counts(static_cast<std::size_t>(std::max(variables_number, 0)), 0);
  std::vector<long> used;
  // A variable enters `used` on its first count only, so it appears once; indices outside the
  // manager's count are ignored.
  auto count_variable = [&](long v) {
    if (v < 0 || v >= variables_number) return;
    if (counts[v]++ == 0) used.push_back(v);
  };
  for (int k = 0; k < count; ++k) {
    const bdd_node* c = transitions[own[k]].expression_node();
    // An unset condition or the constant 1 depends on no variable.
    if (c == nullptr || c == manager->node_one) continue;
    if (with_cubes) {
      // The support is a 64-bit mask; each step clears the lowest set bit, whose position maps to
      // a variable index: a mask of binary 1010 counts bits 1 and 3.
      for (std::uint64_t rest = cubes[k].support; rest != 0; rest &= rest - 1)
        count_variable(condition_cubes->index_of(__builtin_ctzll(rest)));
    } else {
      for (long id : c->support.set()) count_variable(manager->index_of_id[id]);
    }
  }

  // Decreasing count, ties by increasing index.
  std::sort(used.begin(), used.end(), [&counts](long a, long b) {
    return counts[a] != counts[b] ? counts[a] > counts[b] : a < b;
  });

  // The cube table is tried only when it applies to this many variables and conditions; a null
  // result falls through to the general builders.
  if (with_cubes && decision_tree_table_applies(used.size(), count)) {
    if (BTree<FSM_dec_node>* tree =
            decision_tree_by_cubes(used, manager, count, *condition_cubes, cubes.data(),
                                   targets.data(), action_cubes.data()))
      return tree;
  }
  // The general builders take handles on the conditions, unlike the cube path above.
  std::vector<bdd> state_conditions(count);
  for (int k = 0; k < count; ++k)
    state_conditions[k] = transitions[own[k]].get_expression_trans();
  std::list<long> order(used.begin(), used.end());
  return decision_tree_construction(j, order, manager, count, variables_number,
                                    state_conditions.data(), targets.data(), action_cubes.data());
}

// A stored tree is returned as is; otherwise one is built and owned by `made`, which is reset
// first so the previous one is freed and each written tree lives only until the next call.
BTree<FSM_dec_node>* FSM::tree_to_write(int i, std::unique_ptr<BTree<FSM_dec_node>>& made) const
{
  made.reset();
  if (decision_trees[i] != nullptr) return decision_trees[i];
  made.reset(make_decision_tree(i));
  return made.get();
}

// Switching sharing on or off discards the cached cover texts, so the next writer starts fresh.
void FSM::share_condition_covers(bool on)
{
  covers_shared = on;
  cover_texts.reset();
}

FSM_cover_texts& FSM::texts() const
{
  // The cover texts are made on first use and kept until writer_done or a change of sharing drops
  // them.
  if (!cover_texts) cover_texts.reset(new FSM_cover_texts(manager));
  return *cover_texts;
}

void FSM::writer_done() const
{
  // Unless sharing was asked for, each writer's texts are freed when it finishes.
  if (!covers_shared) cover_texts.reset();
}

std::string FSM::condition_text(int t, const char* or_s, const char* and_s, const char* not_open,
                                const char* not_close) const
{
  std::string text;
  FSM_cover_texts& covers = texts();
  const FSM_transition& transition = transitions[t];
  // The transition's condition is read by its node and link, without taking a handle on it.
  covers.append_sop(text, transition.expression_node(), transition.expression_link_type(), 1,
                    covers.style(or_s, and_s, not_open, not_close));
  return text;
}

FSM::~FSM()
{
  // Trees never built are null, and deleting them does nothing.
  for (int j = 0; j < states_number; ++j) delete decision_trees[j];
  delete[] decision_trees;
  delete[] inputs;
  delete[] actions;
}

int FSM::get_initial_state() const
{
  return initial_state;
}
int FSM::get_final_state() const
{
  return final_state;
}
int FSM::get_states_number() const
{
  return states_number;
}
int FSM::get_actions_number() const
{
  return actions_number;
}
int FSM::get_inputs_number() const
{
  return inputs_number;
}
int FSM::get_transitions_number() const
{
  return transitions_number;
}
int FSM::get_variables_number() const
{
  return variables_number;
}
bddpp_manager* FSM::get_manager() const
{
  return manager;
}
std::string FSM::get_name() const
{
  return name;
}

std::string FSM::get_input(int i) const
{
  // An index out of range prints a message and yields "?" instead of a name.
  if (i < 0 || i >= inputs_number) {
    diag_line("ERREUR D'ACCES DANS 'get_inputs'");
    return "?";
  }
  return inputs[i].my_name();
}

std::string FSM::get_action(int i) const
{
  if (i < 0 || i >= actions_number) {
    diag_line("ERREUR D'ACCES DANS 'get_action'");
    return "?";
  }
  return actions[i];
}

const FSM_input& FSM::get_input_signal(int i) const
{
  return inputs[i];
}

const FSM_transition& FSM::get_transition(int i) const
{
  return transitions[i];
}

std::string FSM_writer_place::describe(const void* data)
{
  const FSM_writer_place& place = *static_cast<const FSM_writer_place*>(data);
  if (place.item < 0) return "";
  // An item encodes a transition and a part: 7 is transition 3's action, 6 its condition; a
  // negative item describes nothing.
  const int transition = static_cast<int>(place.item / 2);
  const FSM_transition& t = place.fsm.get_transition(transition);
  auto state = [&place](int number) {
    // With numbers, state 5 reads "state 5"; otherwise the name is one less, "state4".
    return place.states == naming::numbers
               ? "state " + std::to_string(number)
               : "state" + std::to_string(static_cast<long>(number) - 1);
  };
  const char* what = place.item % 2 == 1 ? "action" : "condition";
  // The limit is met by the disjoint cover that the written one is made
  // from, not by the written one: say so, or a user takes a short condition
  // for a huge one and cannot tell that the inputs' names decide it.
  return std::string("the ") + what + " of transition " + std::to_string(transition) + ", from " +
         state(t.get_pre_state()) + " to " + state(t.get_post_state()) +
         "\n(the limit counts the products of the disjoint cover that the written one is made "
         "from: one for each path to 1 of the " +
         what +
         "'s decision diagram, whose variables stand in the byte order of their names; a short "
         "written cover can still exceed it, and other names can change the count)";
}

BTree<FSM_dec_node>* FSM::get_decision_tree_state(int i) const
{
  if (i < 0 || i >= states_number) {
    diag_line("ERREUR D'ACCES DANS 'FSM::get_decision_tree_state()'");
    // An index out of range prints a message and falls back to state 0's tree, or null when there
    // are no states.
    return states_number > 0 ? get_decision_tree_state(0) : nullptr;
  }
  // A tree built here is stored, so later calls and the destructor find it.
  if (decision_trees[i] == nullptr) decision_trees[i] = make_decision_tree(i);
  return decision_trees[i];
}
