// Diagnostic texts of one equation, and the per-variable level line.
#include <iostream>

#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"
#include "util/Stringpp.h"

namespace {

// A handle counts as present only when it has both a manager and a node; otherwise the printers
// write a placeholder.
bool has_node(bdd const& f)
{
  return f.manager != nullptr && f.node() != nullptr;
}

}  // namespace

// The equation printer's text without its address and type tag; weight and
// usertype are written as unsigned 32-bit numbers.
std::string Bddexpression::debug_in_string()
{
  std::string s = "<" + name + "> ";
  if (wood == nullptr) {
    if (abstraction) s += "- = " + expdef + "()";
    return s;
  }
  // Without a manager no name or function can be printed, so only an abstraction's definition or
  // "--" follows.
  bddpp_manager* m = wood->bdd_manager;
  if (m == nullptr) {
    s += "- = ";
    s += abstraction ? expdef + "()" : std::string("--");
  } else {
    s += has_node(bddvar) ? m->Name_var_by_bdd(bddvar) : std::string("-");
    s += " = ";
    if (has_node(bddexp)) {
      s += m->Print_sop_to_String(" + ", " * ", "!", "", bddexp, 1);
      // An abstraction that still has a right member gets this warning glued directly after its
      // sum of products.
      if (abstraction) s += "warning ABSTRACTION by " + expdef + "()!";
    } else {
      s += abstraction ? expdef + "()" : std::string("--");
    }
  }
  // The cast makes a negative weight or usertype print as a large unsigned number.
  s += "  weight: " + unslong2S(static_cast<unsigned long>(w));
  s += " usertype: " + unslong2S(static_cast<unsigned long>(usertype));
  return s;
}

void Bddexpression::put_tree(std::ostream& os)
{
  // Nothing at all is written unless the manager and both members exist.
  if (wood == nullptr || wood->bdd_manager == nullptr) return;
  if (!has_node(bddvar) || !has_node(bddexp)) return;
  bddpp_manager* m = wood->bdd_manager;
  os << m->Name_var_by_bdd(bddvar) << "=" << std::endl;
  m->Print_bdd_structure(os, bddexp);
}

void affiche_level(long n, bddpp_manager* m, long* values)
{
  // values must hold at least n entries; with n of 0 only the line end is written.
  for (long i = 0; i < n; ++i) std::cout << m->Name_var_by_index(i) << ":" << values[i] << " ";
  std::cout << std::endl;
}
