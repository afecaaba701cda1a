#include "blif/FSM_cover_texts.h"

#include <algorithm>

namespace {

// The codes kept at most: beyond, the store starts again from nothing, so
// that it never holds more than some tens of megabytes whatever the
// automaton.
const std::size_t kMaxCodes = std::size_t(1) << 23;

std::size_t hash_of(std::uintptr_t key, int kind)
{
  std::uint64_t k =
      (static_cast<std::uint64_t>(key) ^ static_cast<std::uint64_t>(kind + 1) << 56) *
      0x9e3779b97f4a7c15ULL;
  k ^= k >> 29;
  return static_cast<std::size_t>(k);
}

}  // namespace

FSM_cover_texts::FSM_cover_texts(bddpp_manager* manager) : manager(manager), table(1024) {}

FSM_cover_texts::entry* FSM_cover_texts::slot_of(std::uintptr_t key, int kind)
{
  const std::size_t mask = table.size() - 1;
  for (std::size_t i = hash_of(key, kind) & mask;; i = (i + 1) & mask) {
    entry& e = table[i];
    if (e.key == 0 || (e.key == key && e.kind == kind)) return &e;
  }
}

// The literals of the cube as Bdd_to_literals finds them: one path down,
// the then side unless it is the terminal.
void FSM_cover_texts::add_product(const bdd& cube)
{
  if (manager->Bdd_is_zero_tautologic(cube)) {
    codes.push_back(-1);
    return;
  }
  if (manager->Bdd_is_one_tautologic(cube)) {
    codes.push_back(0);
    return;
  }
  const std::size_t count_at = codes.size();
  codes.push_back(0);
  int link = cube.link_type();
  for (const bdd_node* n = cube.node(); n != nullptr && n != manager->node_one;) {
    const long k = n->var_index();
    if (n->then_node != manager->node_one) {
      codes.push_back(static_cast<std::int32_t>(2 * k));
      n = n->then_node;
    } else if (n->else_node != manager->node_one) {
      codes.push_back(static_cast<std::int32_t>(2 * k + 1));
      link *= n->else_link_type;
      n = n->else_node;
    } else {
      codes.push_back(static_cast<std::int32_t>(2 * k + (link == 1 ? 0 : 1)));
      break;
    }
  }
  codes[count_at] = static_cast<std::int32_t>(codes.size() - count_at - 1);
}

FSM_cover_texts::entry& FSM_cover_texts::entry_of(const bdd& f, int kind)
{
  const std::uintptr_t key =
      reinterpret_cast<std::uintptr_t>(f.node()) | (f.link_type() == -1 ? 1u : 0u);
  entry* e = slot_of(key, kind);
  if (e->key != 0) return *e;
  if (codes.size() > kMaxCodes) {
    std::fill(table.begin(), table.end(), entry());
    used = 0;
    codes.clear();
    e = slot_of(key, kind);
  }
  const std::size_t first = codes.size();
  std::uint32_t products = 1;
  if (kind == kProduct) {
    add_product(f);
  } else {
    std::vector<bdd> cover;
    const int n = manager->Bdd_sop_list_lean(f, cover, kind);
    for (int k = 0; k < n; k++) add_product(cover[static_cast<std::size_t>(k)]);
    products = static_cast<std::uint32_t>(n < 0 ? 0 : n);
  }
  e->key = key;
  e->kind = kind;
  e->first = first;
  e->products = products;
  if (2 * ++used > table.size()) {
    // twice the slots, every entry placed again
    std::vector<entry> old(table.size() * 2);
    old.swap(table);
    for (const entry& o : old)
      if (o.key != 0) *slot_of(o.key, o.kind) = o;
    e = slot_of(key, kind);
  }
  return *e;
}

const std::string& FSM_cover_texts::name_of(long index)
{
  const std::size_t i = static_cast<std::size_t>(index);
  if (i >= names.size()) {
    names.resize(i + 1);
    named.resize(i + 1, 0);
  }
  if (!named[i]) {
    names[i] = manager->Name_var_by_index(index);
    named[i] = 1;
  }
  return names[i];
}

// One product from its codes at `at`, which then points past them.
void FSM_cover_texts::append_codes(std::string& text, std::size_t& at, const char* and_s,
                                   const char* not_open, const char* not_close)
{
  const std::int32_t count = codes[at++];
  if (count < 0) {
    text += "0";
    return;
  }
  if (count == 0) {
    text += "1";
    return;
  }
  for (std::int32_t k = 0; k < count; k++) {
    const std::int32_t code = codes[at++];
    if (k > 0) text += and_s;
    if (code & 1) text += not_open;
    text += name_of(code >> 1);
    if (code & 1) text += not_close;
  }
}

void FSM_cover_texts::append_sop(std::string& text, const bdd& f, int method, const char* or_s,
                                 const char* and_s, const char* not_open, const char* not_close)
{
  // the methods as Bdd_sop takes them: any other value is method 0
  const entry& e = entry_of(f, method >= 1 && method <= 3 ? method : 0);
  if (e.products == 0) {
    text += "0";
    return;
  }
  std::size_t at = e.first;
  for (std::uint32_t p = 0; p < e.products; p++) {
    if (p > 0) text += or_s;
    append_codes(text, at, and_s, not_open, not_close);
  }
}

void FSM_cover_texts::append_product(std::string& text, const bdd& cube, const char* and_s,
                                     const char* not_open, const char* not_close)
{
  std::size_t at = entry_of(cube, kProduct).first;
  append_codes(text, at, and_s, not_open, not_close);
}
