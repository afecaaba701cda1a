// What the whole-automaton writers share: the manager's node table size and
// names joined by a separator.
#ifndef TRELLEX_CODEGEN_AUTOMATON_TEXT_H
#define TRELLEX_CODEGEN_AUTOMATON_TEXT_H

#include <string>

#include "automaton/b_automaton.h"
#include "bdd/bddpp.h"
#include "expression/Bddexpressionwood.h"

namespace codegen {

// The node table's cell count: Bdd_total_size() of the automaton's
// manager, 0 when it has none.
inline int node_table_size(b_automaton const& a)
{
  if (a.wood == nullptr || a.wood->bdd_manager == nullptr) return 0;
  return a.wood->bdd_manager->Bdd_total_size();
}

// names[0] sep names[1] sep ... (nothing for count <= 0).
inline std::string joined(const std::string* names, int count, const char* sep)
{
  std::string text;
  for (int i = 0; i < count; i++) {
    if (i > 0) text += sep;
    text += names[i];
  }
  return text;
}

}  // namespace codegen

#endif
