#include "blif/class_equation_blif.h"

#include <algorithm>
#include <vector>

#include "bdd/bddpp.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"

namespace {

[[noreturn]] void blif_definition_error(const std::string& name)
{
  diag_fatal("error in blif definition about " + name + " variable", 1);
}

}  // namespace

class_equation_blif::class_equation_blif() {}

class_equation_blif::class_equation_blif(const class_equation_blif& source)
    : vars(source.vars), pla(source.pla)
{
}

class_equation_blif::~class_equation_blif()
{
  vars.clear();
  pla.clear();
}

void class_equation_blif::add_vars(std::list<std::string>& names)
{
  vars = names;
}

void class_equation_blif::add_pla(std::list<std::list<int>>& rows)
{
  pla = rows;
}

std::list<std::string>& class_equation_blif::my_vars()
{
  return vars;
}

Bddexpression* class_equation_blif::bddexpression_convert(Bddexpressionwood* wood)
{
  bddpp_manager* m = wood->bdd_manager;
  const std::string output = vars.empty() ? std::string() : vars.back();
  if (vars.empty()) blif_definition_error(output);

  // Every name must be a declared variable: an unknown one would silently
  // read as the constant 0.
  std::vector<bdd> x;
  x.reserve(vars.size());
  for (const std::string& name : vars) {
    if (m->Index_var_by_name(name) < 0) blif_definition_error(name);
    x.push_back(m->Bdd_var_by_name(name));
  }
  const std::size_t n = x.size();

  // The cube of a row is built from its deepest literal up: each literal
  // then sits above the cube so far and adds one node, where ANDing in
  // file order would rebuild the whole chain below at every step (time and
  // nodes in the square of the row's width).
  std::vector<std::size_t> deepest_first(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) deepest_first[i] = i;
  std::stable_sort(deepest_first.begin(), deepest_first.end(), [&x](std::size_t a, std::size_t b) {
    return x[a].node_ptr->var_index() > x[b].node_ptr->var_index();
  });

  bdd on_cover = m->Bdd_zero();
  bdd off_cover = m->Bdd_zero();
  bool has_on = false;
  bool has_off = false;
  std::vector<int> values(n);
  for (const std::list<int>& row : pla) {
    if (row.size() != n) blif_definition_error(output);
    values.assign(row.begin(), row.end());
    const int out_value = values[n - 1];
    bdd cube = m->Bdd_one();
    for (std::size_t i : deepest_first) {
      if (values[i] == 1) {
        cube = m->Bdd_and(x[i], cube);
      } else if (values[i] == 0) {
        cube = m->Bdd_and(m->Bdd_not(x[i]), cube);
      }
    }
    if (out_value == 0) {
      has_off = true;
      off_cover = m->Bdd_or(off_cover, cube);
    } else {
      has_on = true;
      on_cover = m->Bdd_or(on_cover, cube);
    }
  }
  // A cover is either an ON-set or an OFF-set; mixing both has no agreed
  // meaning, so it is refused rather than guessed.
  if (has_on && has_off) blif_definition_error(output);

  bdd f = has_off ? m->Bdd_not(off_cover) : on_cover;
  // A later block for the same output takes the earlier one's place in the
  // wood, which lets it go without destroying it: nobody else holds it.
  const int slot = wood->Bdd_if_index(x[n - 1]);
  Bddexpression* replaced = slot >= 0 && slot < wood->nb_bdd_vars ? wood->exp_table[slot] : nullptr;
  Bddexpression* e = new Bddexpression(output, wood, x[n - 1], f, 0, 0);
  if (replaced != nullptr && replaced != e && wood->exp_table[slot] == e) delete replaced;
  return e;
}
