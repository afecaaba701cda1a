#include "blif/explore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <chrono>
#include <deque>
#include <functional>
#include <queue>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "automaton/b_automaton.h"
#include "bdd/bdd_hash.h"
#include "blif/explore_classes.h"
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

cube_key key_of(const bdd& f)
{
  return cube_key{f.node(), f.link_type()};
}

// The cube of the state slots [0, S) of a literal vector, the same function
// as Bdd_keep_first_variables(Literals_to_bdd(values), S). Built from the
// last slot up, each literal lands above the cube so far: one node each,
// made directly.
bdd state_cube(bddpp_manager* m, const int* values, int S)
{
  bdd_node* n = m->node_one;
  int link = 1;
  for (int i = S - 1; i >= 0; i--) {
    if (values[i] != 0 && values[i] != 1) continue;
    // x AND r: then r, else 0; NOT x AND r: then 0, else r
    const bool positive = values[i] == 1;
    int out = 1;
    n = m->Find_or_create_bdd_node(i, positive ? link : -1, positive ? -1 : link,
                                   positive ? n : m->node_one, positive ? m->node_one : n, out);
    link = out;
  }
  return bdd(m, link, n);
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
    const std::unordered_set<std::string> names(outputs.begin(), outputs.end());
    for (long i = 0; i < m->var_number; i++)
      is_output[i] = names.count(m->Name_var_by_index(i)) != 0 ? 1 : 0;
  }
  bool is_output_index(long i) const { return is_output[static_cast<std::size_t>(i)] != 0; }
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

namespace {

// The common start of both partitions: sizes, lists and literal vectors.
struct exploration_setup {
  int I, O, S, L;
  bddpp_manager* m;
  std::vector<int> current;
  std::vector<int> next;

  exploration_setup(b_automaton& automaton, exploration& result)
  {
    // The returned cycles are of no use here: the sort is for the dates that
    // fix the evaluation orders.
    automaton.sort();
    I = automaton.nb_inputs();
    O = automaton.nb_outputs();
    S = automaton.nb_state_vars();
    L = automaton.nb_locals();
    m = automaton.manager_associe();
    // The literal-vector operations read and write var_number entries; the
    // layout gives 2S + I + O + L, and both are covered.
    std::size_t width = static_cast<std::size_t>(2 * S + I + O + L);
    width = std::max(width, static_cast<std::size_t>(m->var_number));
    width = std::max(width, static_cast<std::size_t>(automaton.wood_associee()->Nb_bdd_vars()));
    current.assign(width, 2);
    next.assign(width, 2);
    for (int i = 0; i < I; i++)
      result.inputs.push_back(FSM_input(FSM_type_pure, automaton.nom_input(i)));
    for (int i = 0; i < O; i++) result.output_names.push_back(automaton.nom_output(i));
    automaton.etat_init(current.data());
  }
};

// The line of every state is written, but pushed out at most every 50 ms:
// a write to the terminal per state would cost more than the state itself.
class progress_lines {
 public:
  explicit progress_lines(std::ostream& os) : os(os) {}
  void state(std::size_t found, std::size_t remain)
  {
    os << "FINDING STATES: " << static_cast<unsigned long>(found)
       << "  REMAIN STATES: " << static_cast<unsigned long>(remain) << "   \r";
    const auto now = std::chrono::steady_clock::now();
    if (!flushed || now - last_flush >= std::chrono::milliseconds(50)) {
      os.flush();
      last_flush = now;
      flushed = true;
    }
  }

 private:
  std::ostream& os;
  std::chrono::steady_clock::time_point last_flush;
  bool flushed = false;
};

void completion_line(std::ostream& progress)
{
  progress << "EXPLORATION TERMINATED ..." << std::string(17, ' ') << std::endl;
  progress.flush();
}

// One transition per condition of the input sensitivity, each evaluated at
// one point of it.
int explore_literal(b_automaton& automaton, exploration& result, std::ostream& progress,
                    exploration_setup& setup)
{
  bddpp_manager* m = setup.m;
  const int S = setup.S;
  std::vector<int>& current = setup.current;
  std::vector<int>& next = setup.next;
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
  std::size_t visited = 0;
  progress_lines lines(progress);
  while (!to_visit.empty() && (result.visit_limit == 0 || visited++ < result.visit_limit)) {
    lines.state(result.states.size(), to_visit.size());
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
  completion_line(progress);
  return 1;
}

// Nodes are collected between two states once the store has doubled since
// the last collection (and holds at least result.collect_from): the work of
// the collections stays proportional to what the run keeps.
// The classes' sub-results and their keys kept between states, in entries
// of 8 or 16 bytes (each result names a node).
const std::size_t kForgetFrom = std::size_t(1) << 22;

// A number for each key of a fixed count of words met so far (open
// addressing). The exploration keeps two: the successor state of each
// vector of values of the state slots, and the action cube of each vector
// of values of the outputs, both read from the bits of explore_classes'
// class keys. They hold as many keys as there are states and distinct
// output vectors, so that they stay in the caches where a class costs one
// lookup in each.
class bits_memo {
 public:
  explicit bits_memo(std::size_t words) : words(words), slots(64) {}

  static std::uint64_t hash_of(const std::uint64_t* key, std::size_t words)
  {
    // every bit of every word reaches the low bits, which pick the slot
    std::uint64_t h = bdd_hash_multiplier;
    for (std::size_t i = 0; i < words; i++) h = bdd_mix64(h ^ key[i]);
    return h;
  }

  // the number of key, or null
  const std::uint32_t* find(const std::uint64_t* key, std::uint64_t hash) const
  {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
      const slot& s = slots[i];
      if (!s.used) return nullptr;
      if (s.hash == hash && std::equal(key, key + words, keys.begin() + s.key_at)) return &s.value;
    }
  }

  void put(const std::uint64_t* key, std::uint64_t hash, std::uint32_t value)
  {
    if (2 * (used + 1) > slots.size()) {
      std::vector<slot> old(slots.size() * 2);
      old.swap(slots);
      for (const slot& s : old)
        if (s.used) place(s);
    }
    const std::size_t key_at = keys.size();
    keys.insert(keys.end(), key, key + words);
    place(slot{hash, key_at, value, true});
    ++used;
  }

 private:
  struct slot {
    std::uint64_t hash = 0;
    std::size_t key_at = 0;
    std::uint32_t value = 0;
    bool used = false;
  };
  void place(const slot& s)
  {
    const std::size_t mask = slots.size() - 1;
    std::size_t i = static_cast<std::size_t>(s.hash) & mask;
    while (slots[i].used) i = (i + 1) & mask;
    slots[i] = s;
  }

  std::size_t words;
  std::vector<slot> slots;  // size a power of two
  std::vector<std::uint64_t> keys;
  std::size_t used = 0;
};

// One transition per class of input points with the same successor and
// action cube.
void explore_coarse(exploration& result, std::ostream& progress, exploration_setup& setup,
                    explore_classes& classes)
{
  bddpp_manager* m = setup.m;
  const int S = setup.S;
  const action_filter actions(m, result.output_names);

  // A state is named by its state slots, two bits each (0, 1, or 2 for a
  // slot the state leaves free): short names stay inside the string.
  auto pack = [S](const auto& value_at, std::string& key) {
    key.assign(static_cast<std::size_t>((S + 3) / 4), '\0');
    for (int j = 0; j < S; j++) {
      const int v = value_at(j);
      const int code = v == 0 || v == 1 ? v : 2;
      key[static_cast<std::size_t>(j / 4)] =
          static_cast<char>(key[static_cast<std::size_t>(j / 4)] | (code << (2 * (j % 4))));
    }
  };
  auto slot_of = [](const std::string& key, int j) {
    return (static_cast<unsigned char>(key[static_cast<std::size_t>(j / 4)]) >> (2 * (j % 4))) & 3;
  };
  std::unordered_map<std::string, int> number_of;
  std::vector<std::string> names;  // by state number - 1
  std::queue<int, std::deque<int>> to_visit;
  std::vector<int> cube_values(static_cast<std::size_t>(S));
  auto add_state = [&](const std::string& name) {
    for (int j = 0; j < S; j++) cube_values[j] = slot_of(name, j);
    result.states.push_back(state_cube(m, cube_values.data(), S));
    names.push_back(name);
    const int number = static_cast<int>(names.size());
    number_of.emplace(name, number);
    to_visit.push(number);
    return number;
  };
  {
    std::string initial;
    pack([&](int j) { return setup.current[static_cast<std::size_t>(j)]; }, initial);
    add_state(initial);
  }

  // The outputs in the state slots show the successor's value; the others
  // come with the classes. The action cube of each distinct vector of
  // output values is made once.
  std::vector<long> low_outputs;
  for (long i = 0; i < S && i < m->var_number; i++)
    if (actions.is_output_index(i)) low_outputs.push_back(i);
  const std::vector<long>& high_outputs = classes.output_indices();
  std::unordered_map<std::string, std::uint32_t> action_of;  // in action_cubes
  std::vector<bdd> action_cubes;
  // The class keys' bits of the successor (the first S places) and of the
  // outputs (the low outputs' places and those after the state slots).
  const std::size_t words = (static_cast<std::size_t>(S) + high_outputs.size() + 63) / 64;
  const std::size_t successor_words = (static_cast<std::size_t>(S) + 63) / 64;
  std::vector<std::uint64_t> successor_mask(successor_words, 0);
  std::vector<std::uint64_t> output_mask(std::max<std::size_t>(words, 1), 0);
  auto set_place = [](std::vector<std::uint64_t>& mask, std::size_t place) {
    mask[place / 64] |= std::uint64_t(1) << (63 - place % 64);
  };
  for (int j = 0; j < S; j++) set_place(successor_mask, static_cast<std::size_t>(j));
  for (long i : low_outputs) set_place(output_mask, static_cast<std::size_t>(i));
  for (std::size_t o = 0; o < high_outputs.size(); o++)
    set_place(output_mask, static_cast<std::size_t>(S) + o);
  bits_memo successors(successor_words);
  bits_memo outputs(words);
  std::vector<std::uint64_t> part(std::max<std::size_t>(words, 1));
  std::vector<int> values(setup.current.size(), 2);

  std::size_t collect_at = result.collect_from;
  state_classes found;
  std::vector<int> state_values(static_cast<std::size_t>(S));
  std::string successor;
  std::string output_key;
  std::size_t visited = 0;
  progress_lines lines(progress);
  while (!to_visit.empty() && (result.visit_limit == 0 || visited++ < result.visit_limit)) {
    lines.state(names.size(), to_visit.size());
    const int pre = to_visit.front();
    to_visit.pop();
    for (int j = 0; j < S; j++) state_values[j] = slot_of(names[pre - 1], j);
    classes.of_state(state_values.data(), found);

    for (std::size_t c = 0; c < found.size(); c++) {
      const std::uint64_t* key = found.key_of(c);
      for (std::size_t w = 0; w < successor_words; w++) part[w] = key[w] & successor_mask[w];
      std::uint64_t hash = bits_memo::hash_of(part.data(), successor_words);
      const std::uint32_t* known_post = successors.find(part.data(), hash);
      if (known_post == nullptr) {
        pack([&](int j) { return found.value(c, static_cast<std::size_t>(j)); }, successor);
        auto known = number_of.find(successor);
        const int post = known != number_of.end() ? known->second : add_state(successor);
        successors.put(part.data(), hash, static_cast<std::uint32_t>(post));
        known_post = successors.find(part.data(), hash);
      }
      const int post = static_cast<int>(*known_post);

      for (std::size_t w = 0; w < words; w++) part[w] = key[w] & output_mask[w];
      hash = bits_memo::hash_of(part.data(), words);
      const std::uint32_t* known_action = outputs.find(part.data(), hash);
      if (known_action == nullptr) {
        output_key.clear();
        for (long i : low_outputs)
          output_key.push_back(static_cast<char>('0' + found.value(c, static_cast<std::size_t>(i))));
        for (std::size_t o = 0; o < high_outputs.size(); o++)
          output_key.push_back(
              static_cast<char>('0' + found.value(c, static_cast<std::size_t>(S) + o)));
        auto cube = action_of.find(output_key);
        if (cube == action_of.end()) {
          for (std::size_t k = 0; k < low_outputs.size(); k++)
            values[low_outputs[k]] = output_key[k] - '0';
          for (std::size_t o = 0; o < high_outputs.size(); o++)
            values[high_outputs[o]] = output_key[low_outputs.size() + o] - '0';
          action_cubes.push_back(actions(values.data()));
          cube = action_of
                     .emplace(output_key, static_cast<std::uint32_t>(action_cubes.size() - 1))
                     .first;
          for (long i : low_outputs) values[i] = 2;
          for (long i : high_outputs) values[i] = 2;
        }
        outputs.put(part.data(), hash, cube->second);
        known_action = outputs.find(part.data(), hash);
      }
      result.transitions.push_back(
          FSM_transition(m, pre, post, found.conditions[c], action_cubes[*known_action]));
    }

    if (classes.kept_size() > kForgetFrom) classes.forget_results();
    if (m->Bdd_nodes_number() > collect_at) {
      found = state_classes();
      m->Bdd_gc();
      ++result.collections;
      collect_at = std::max(result.collect_from, 2 * m->Bdd_nodes_number());
    }
  }
  completion_line(progress);
}

}  // namespace

int explore_reachable_states(b_automaton& automaton, exploration& result, std::ostream& progress,
                             exploration_partition partition)
{
  exploration_setup setup(automaton, result);
  if (partition == exploration_partition::coarse) {
    explore_classes classes(automaton);
    if (classes.ready()) {
      explore_coarse(result, progress, setup, classes);
      return 1;
    }
  }
  return explore_literal(automaton, result, progress, setup);
}
