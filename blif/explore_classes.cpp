#include "blif/explore_classes.h"

#include <algorithm>
#include <list>
#include <numeric>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "automaton/b_automaton.h"
#include "expression/Bddexpressionwood.h"

namespace {

// Every equation of a wood composed into its readers: the function of each
// variable over the variables without equation.
class network_composer {
 public:
  network_composer(bddpp_manager* m, long n) : m(m), value(n), has_equation(n, 0) {}

  bdd value_of(long index) const
  {
    if (index >= 0 && index < static_cast<long>(value.size()) && has_equation[index])
      return value[index];
    return m->Bdd_var_by_index(index);
  }

  // The function f with every variable that has an equation replaced by its
  // composed function; false when f reads an equation not composed yet.
  bool compose(const bdd& f, bdd& out)
  {
    memo.clear();
    bdd r;
    if (!compose_node(f.node_ptr, r)) return false;
    out = f.link == 1 ? r : m->Bdd_not(r);
    return true;
  }

  bddpp_manager* m;
  std::vector<bdd> value;
  std::vector<char> has_equation;
  std::vector<char> composed;

 private:
  bool compose_node(bdd_node* n, bdd& out)
  {
    if (n == m->node_one) {
      out = m->Bdd_one();
      return true;
    }
    auto hit = memo.find(n);
    if (hit != memo.end()) {
      out = hit->second;
      return true;
    }
    const long k = n->var_index();
    bdd g;
    if (k < static_cast<long>(has_equation.size()) && has_equation[k]) {
      if (!composed[k]) return false;
      g = value[k];
    } else {
      g = m->Bdd_var_by_index(k);
    }
    bdd t, e;
    if (!compose_node(n->then_node, t) || !compose_node(n->else_node, e)) return false;
    if (n->else_link_type == -1) e = m->Bdd_not(e);
    out = m->Bdd_or(m->Bdd_and(g, t), m->Bdd_and(m->Bdd_not(g), e));
    memo.emplace(n, out);
    return true;
  }

  std::unordered_map<const bdd_node*, bdd> memo;
};

}  // namespace

explore_classes::explore_classes(b_automaton& automaton)
    : m(automaton.manager_associe()),
      S(automaton.nb_state_vars()),
      is_ready(false),
      partition(automaton.manager_associe())
{
  is_ready = compose_network(automaton);
}

bool explore_classes::compose_network(b_automaton& automaton)
{
  Bddexpressionwood* wood = automaton.wood_associee();
  const long slots = std::min<long>(wood->Nb_bdd_vars(), m->var_number);
  Bddexpression** table = wood->Exp_table();
  network_composer c(m, m->var_number);
  c.composed.assign(m->var_number, 0);
  long equations = 0;
  for (long i = 0; i < slots; i++) {
    if (table[i] == nullptr) continue;
    if (table[i]->abstraction) return false;
    c.has_equation[i] = 1;
    ++equations;
  }
  // Equations in a combinational cycle have no place in the order, or read
  // one that comes later.
  long done = 0;
  for (long k : wood->earliest_order()) {
    if (k < 0 || k >= slots || table[k] == nullptr || c.composed[k]) continue;
    if (!c.compose(table[k]->bddexp, c.value[k])) return false;
    c.composed[k] = 1;
    ++done;
  }
  if (done != equations) return false;

  // The successor's slot j holds the value of the next-state variable j,
  // found by name as the next-state evaluation finds it.
  for (int j = 0; j < S; j++) {
    long index = m->Index_var_by_name(automaton.next_state_vars[j]);
    if (index < 0 || index >= m->var_number) index = S + j;
    functions.push_back(c.value_of(index));
  }
  std::unordered_set<std::string> names;
  for (int i = 0; i < automaton.nb_outputs(); i++) names.insert(automaton.nom_output(i));
  for (long i = S; i < m->var_number; i++) {
    if (names.count(m->Name_var_by_index(i)) == 0) continue;
    outputs.push_back(i);
    functions.push_back(c.value_of(i));
  }
  return true;
}

void explore_classes::of_state(const int* state_values, state_classes& out)
{
  const std::size_t width = functions.size();
  const std::size_t words = (width + 63) / 64;
  restrict_to_state(state_values);
  // The classes depend only on the distinct nodes among the functions.
  const std::uint32_t k = find_distinct();
  const std::uint32_t count = partition.of(distinct.data(), k);
  make_keys(count, k, words);
  sort_classes(count, words);

  out.conditions.clear();
  out.conditions.reserve(count);
  out.width = width;
  out.words = words;
  out.keys.resize(static_cast<std::size_t>(count) * words);
  std::uint64_t* keys_out = out.keys.data();
  for (std::uint32_t c : sorted) {
    out.conditions.push_back(partition.condition(c));
    const std::uint64_t* key = &class_keys[c * words];
    keys_out = std::copy(key, key + words, keys_out);
  }
  // a collection may free the nodes under a partial state now
  held.clear();
}

void explore_classes::restrict_to_state(const int* state_values)
{
  bool complete = true;
  for (int j = 0; j < S; j++)
    if (state_values[j] != 0 && state_values[j] != 1) complete = false;
  restricted.resize(functions.size());
  if (!complete) {
    bdd cube = m->Bdd_one();
    for (int j = S - 1; j >= 0; j--) {
      if (state_values[j] == 1) cube = m->Bdd_and(m->Bdd_var_by_index(j), cube);
      if (state_values[j] == 0) cube = m->Bdd_and(m->Bdd_not(m->Bdd_var_by_index(j)), cube);
    }
    held.clear();
    for (std::size_t i = 0; i < functions.size(); i++) {
      held.push_back(m->Bdd_cube_reduce(functions[i], cube));
      restricted[i] = restricted_function{held.back().node_ptr, held.back().link};
    }
    return;
  }
  // state variables sit at the top of the order: follow the state's path
  for (std::size_t i = 0; i < functions.size(); i++) {
    bdd_node* n = functions[i].node_ptr;
    int link = functions[i].link;
    while (n != m->node_one) {
      const long k = n->var_index();
      if (k >= S) break;
      if (state_values[k] == 1) {
        n = n->then_node;
      } else {
        link *= n->else_link_type;
        n = n->else_node;
      }
    }
    restricted[i] = restricted_function{n, link};
  }
}

std::uint32_t explore_classes::find_distinct()
{
  distinct.clear();
  for (const restricted_function& f : restricted)
    if (f.node != m->node_one) distinct.push_back(f.node);
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  position.assign(restricted.size(), 0);
  for (std::size_t i = 0; i < restricted.size(); i++)
    if (restricted[i].node != m->node_one)
      position[i] = static_cast<std::uint32_t>(
          std::lower_bound(distinct.begin(), distinct.end(), restricted[i].node) -
          distinct.begin());
  return static_cast<std::uint32_t>(distinct.size());
}

// Each class's value vector as a key of bits, place 0 first (the most
// significant bit of the first word): the fixed order of the classes is the
// decreasing order of their keys. A place holds a constant, or the value of
// one of the distinct nodes, complemented or not: the key is the places at 1
// whatever the class, flipped at the places of each node whose value is 1
// in the class.
void explore_classes::make_keys(std::uint32_t count, std::uint32_t k, std::size_t words)
{
  base_key.assign(std::max<std::size_t>(words, 1), 0);
  node_places.assign(static_cast<std::size_t>(k) * words, 0);
  for (std::size_t i = 0; i < restricted.size(); i++) {
    const restricted_function& f = restricted[i];
    const std::uint64_t bit = std::uint64_t(1) << (63 - i % 64);
    if (f.node == m->node_one) {
      if (f.link == 1) base_key[i / 64] |= bit;
    } else {
      if (f.link == -1) base_key[i / 64] |= bit;
      node_places[position[i] * words + i / 64] |= bit;
    }
  }
  class_keys.assign(count * std::max<std::size_t>(words, 1), 0);
  for (std::uint32_t c = 0; c < count; c++) {
    std::uint64_t* key = &class_keys[c * words];
    std::copy(base_key.begin(), base_key.begin() + static_cast<std::ptrdiff_t>(words), key);
    if (k == 0) continue;
    const std::uint64_t* bits = partition.values(c);
    if (words == 1 && k <= 64) {
      // the common case, one word each
      std::uint64_t one_word = key[0];
      for (std::uint64_t rest = bits[0]; rest != 0; rest &= rest - 1)
        one_word ^= node_places[static_cast<std::size_t>(__builtin_ctzll(rest))];
      key[0] = one_word;
      continue;
    }
    for (std::uint32_t b = 0; b < (k + 63) / 64; b++)
      for (std::uint64_t rest = bits[b]; rest != 0; rest &= rest - 1) {
        const std::size_t d = 64 * b + static_cast<std::size_t>(__builtin_ctzll(rest));
        for (std::size_t w = 0; w < words; w++) key[w] ^= node_places[d * words + w];
      }
  }
}

void explore_classes::sort_classes(std::uint32_t count, std::size_t words)
{
  sorted.resize(count);
  std::iota(sorted.begin(), sorted.end(), std::uint32_t(0));
  if (words == 1) {
    std::sort(sorted.begin(), sorted.end(),
              [&](std::uint32_t a, std::uint32_t b) { return class_keys[a] > class_keys[b]; });
  } else if (words > 1) {
    std::sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
      const std::uint64_t* ka = &class_keys[a * words];
      const std::uint64_t* kb = &class_keys[b * words];
      for (std::size_t w = 0; w < words; w++)
        if (ka[w] != kb[w]) return ka[w] > kb[w];
      return false;
    });
  }
}
