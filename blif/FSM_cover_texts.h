// SOP texts of the functions of an explicit automaton (conditions and
// action cubes), as the manager's printers write them, with the cover of
// each distinct function made once.
//
// A large automaton shares a few thousand distinct conditions among
// millions of transitions, and the text dump and the vormel file print the
// condition of every transition: a cover (SOP method 1) costs many BDD
// operations, its text one pass over the variables per product. Here each
// distinct function's cover is kept as its literals, and its text is
// written from them and the variables' names.
#ifndef TRELLEX_BLIF_FSM_COVER_TEXTS_H
#define TRELLEX_BLIF_FSM_COVER_TEXTS_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bdd/bddpp.h"

class FSM_cover_texts {
 public:
  explicit FSM_cover_texts(bddpp_manager* manager);
  FSM_cover_texts(const FSM_cover_texts&) = delete;
  FSM_cover_texts& operator=(const FSM_cover_texts&) = delete;

  // A writing style: the operator strings of the manager's printers (or,
  // and, not-open, not-close; the products take the last three), and the
  // variables (by index) written under another name than the manager's.
  // The text of each function is made once per style.
  int style(const char* or_s, const char* and_s, const char* not_open, const char* not_close,
            const std::map<long, std::string>& spelled = {});

  // Appends the text of Print_sop_to_String(or_s, and_s, not_open,
  // not_close, f, method) in the given style, for the non-empty function
  // of the manager whose handle has this node and link type (no handle is
  // taken unless its cover has to be made).
  void append_sop(std::string& text, const bdd_node* node, int link, int method, int style);

  // Appends the text of Print_product_to_String(and_s, not_open, not_close,
  // cube) in the given style, for a non-empty function of the manager.
  void append_product(std::string& text, const bdd_node* node, int link, int style);

 private:
  // A function's products are kept as one run of codes: per product its
  // literal count, -1 for the constant 0 and 0 for the constant 1, then
  // each literal as its variable index times 2, plus 1 when negative, in
  // increasing index. Its text is kept for the style last asked.
  struct entry {
    std::uintptr_t key = 0;  // node address | 1 for a complemented edge; 0 free
    int kind = 0;            // the SOP method of a cover, or kProduct
    std::uint32_t products = 0;
    std::size_t first = 0;   // in codes
    int text_style = -1;
    std::string text;
  };
  // the kind of a function's own product (no cover)
  static constexpr int kProduct = -1;
  struct text_style {
    std::string or_s, and_s, not_open, not_close;
    std::map<long, std::string> spelled;
  };

  entry& entry_of(const bdd_node* node, int link, int kind);
  entry* slot_of(std::uintptr_t key, int kind);
  void add_product(const bdd& cube);
  const std::string& name_of(long index);
  void append_codes(std::string& text, std::size_t& at, const text_style& style);
  const std::string& text_of(entry& e, int style);

  bddpp_manager* manager;
  std::vector<entry> table;  // open addressing, size a power of two
  std::size_t used = 0;
  std::vector<std::int32_t> codes;
  std::size_t text_bytes = 0;  // of the texts kept
  std::vector<text_style> styles;
  std::vector<std::string> names;  // by variable index
  std::vector<char> named;
};

#endif
