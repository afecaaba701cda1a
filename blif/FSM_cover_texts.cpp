/*
 * Keeps one entry per distinct function and kind (an SOP method or a plain product): its literals
 * as codes in one shared vector, and its text in the style asked last. entry_of finds or makes the
 * entry in an open-addressed table, where add_product writes the codes. text_of then rebuilds the
 * text from those codes through append_codes and name_of, unless the same style is asked again.
 * When the codes or the kept text bytes pass their bounds, every entry is dropped before the next
 * new one is made. append_sop and append_product are the only ways in.
 */
#include "blif/FSM_cover_texts.h"

#include <algorithm>

#include "bdd/bdd_hash.h"

namespace {

// The codes and text bytes kept at most: beyond, the store starts again
// from nothing, so that it never holds more than some tens of megabytes
// whatever the automaton.
const std::size_t kMaxCodes = std::size_t(1) << 23;
const std::size_t kMaxTextBytes = std::size_t(1) << 26;

// The kind is moved into the top byte so that one node gets separate slots per kind. kProduct (-1)
// adds nothing, method 1 adds 2 << 56. The product is then folded right so that its high bits
// reach the low bits the mask keeps.
std::size_t hash_of(std::uintptr_t key, int kind)
{
  std::uint64_t k =
      (static_cast<std::uint64_t>(key) ^ static_cast<std::uint64_t>(kind + 1) << 56) *
      bdd_hash_multiplier;
  k ^= k >> 29;
  return static_cast<std::size_t>(k);
}

}  // namespace

FSM_cover_texts::FSM_cover_texts(bddpp_manager* manager) : manager(manager), table(64) {}

FSM_cover_texts::entry* FSM_cover_texts::slot_of(std::uintptr_t key, int kind)
{
  const std::size_t mask = table.size() - 1;
  // Linear probing always ends, since the table is grown before it is more than half full.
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
  // This is a placeholder for the product's literal count, set at the end. For example, x3 and not
  // x5 gives the codes 2, 6, 11.
  const std::size_t count_at = codes.size();
  codes.push_back(0);
  int link = cube.link_type();
  // The walk follows whichever child is not the terminal, multiplying the link by an else edge's
  // link type to track complement. At the last node both children are terminal, and the sign comes
  // from the link: 1 gives the positive literal.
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

FSM_cover_texts::entry& FSM_cover_texts::entry_of(const bdd_node* node, int link, int kind)
{
  const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(node) | (link == -1 ? 1u : 0u);
  entry* e = slot_of(key, kind);
  if (e->key != 0) return *e;
  // Everything is dropped, texts included, and the slot is sought again in the emptied table.
  if (codes.size() > kMaxCodes || text_bytes > kMaxTextBytes) {
    std::fill(table.begin(), table.end(), entry());
    used = 0;
    codes.clear();
    text_bytes = 0;
    e = slot_of(key, kind);
  }
  // the handle as the transition holds it
  const bdd f(node->manager, link, const_cast<bdd_node*>(node));
  const std::size_t first = codes.size();
  std::uint32_t products = 1;
  if (kind == kProduct) {
    add_product(f);
  } else {
    std::vector<bdd> cover;
    const int n = manager->Bdd_sop_list(f, cover, kind);
    for (int k = 0; k < n; k++) add_product(cover[static_cast<std::size_t>(k)]);
    // A negative count from Bdd_sop_list is kept as no products, which text_of writes as "0".
    products = static_cast<std::uint32_t>(n < 0 ? 0 : n);
  }
  e->key = key;
  e->kind = kind;
  e->first = first;
  e->products = products;
  // The table grows past half full, and e is found again because every entry has moved.
  if (2 * ++used > table.size()) {
    // twice the slots, every entry placed again
    std::vector<entry> old(table.size() * 2);
    old.swap(table);
    for (entry& o : old)
      if (o.key != 0) *slot_of(o.key, o.kind) = std::move(o);
    e = slot_of(key, kind);
  }
  return *e;
}

int FSM_cover_texts::style(const char* or_s, const char* and_s, const char* not_open,
                           const char* not_close, const std::map<long, std::string>& spelled)
{
  // Styles are matched by value, so equal strings get the same number and entries' kept texts stay
  // valid for them.
  for (std::size_t i = 0; i < styles.size(); i++) {
    const text_style& t = styles[i];
    if (t.or_s == or_s && t.and_s == and_s && t.not_open == not_open &&
        t.not_close == not_close && t.spelled == spelled)
      return static_cast<int>(i);
  }
  styles.push_back(text_style{or_s, and_s, not_open, not_close, spelled});
  return static_cast<int>(styles.size() - 1);
}

const std::string& FSM_cover_texts::name_of(long index)
{
  const std::size_t i = static_cast<std::size_t>(index);
  // Names are fetched from the manager once per index, on first use.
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
void FSM_cover_texts::append_codes(std::string& text, std::size_t& at, const text_style& style)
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
    if (k > 0) text += style.and_s;
    if (code & 1) text += style.not_open;
    // A spelled name replaces the manager's name for that index.
    auto spelled = style.spelled.empty() ? style.spelled.end() : style.spelled.find(code >> 1);
    text += spelled != style.spelled.end() ? spelled->second : name_of(code >> 1);
    if (code & 1) text += style.not_close;
  }
}

const std::string& FSM_cover_texts::text_of(entry& e, int style)
{
  // A text is rebuilt only when the style changes, and text_bytes follows the kept size.
  if (e.text_style == style) return e.text;
  text_bytes -= e.text.size();
  e.text.clear();
  e.text_style = style;
  const text_style& s = styles[static_cast<std::size_t>(style)];
  std::size_t at = e.first;
  if (e.kind == kProduct) {
    append_codes(e.text, at, s);
  } else if (e.products == 0) {
    e.text = "0";
  } else {
    for (std::uint32_t p = 0; p < e.products; p++) {
      if (p > 0) e.text += s.or_s;
      append_codes(e.text, at, s);
    }
  }
  text_bytes += e.text.size();
  return e.text;
}

void FSM_cover_texts::append_sop(std::string& text, const bdd_node* node, int link, int method,
                                 int style)
{
  // the methods as Bdd_sop takes them: any other value is method 0
  text += text_of(entry_of(node, link, method >= 1 && method <= 3 ? method : 0), style);
}

void FSM_cover_texts::append_product(std::string& text, const bdd_node* node, int link, int style)
{
  text += text_of(entry_of(node, link, kProduct), style);
}
