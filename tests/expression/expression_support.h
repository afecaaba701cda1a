// Small helpers shared by the expression and code generation tests: a wood
// with named variables and shorthand for the functions built over its manager.
#ifndef TRELLEX_TESTS_EXPRESSION_SUPPORT_H
#define TRELLEX_TESTS_EXPRESSION_SUPPORT_H

#include <initializer_list>
#include <set>
#include <sstream>
#include <string>

#include "expression/Bddexpressionwood.h"

struct wood_fixture {
  Bddexpressionwood* w;
  bddpp_manager* m;

  explicit wood_fixture(std::initializer_list<const char*> names)
      : w(new Bddexpressionwood()), m(w->bdd_manager)
  {
    for (const char* n : names) w->New_var_last(n);
  }
  ~wood_fixture() { delete w; }
  wood_fixture(const wood_fixture&) = delete;
  wood_fixture& operator=(const wood_fixture&) = delete;

  bdd v(const std::string& name) { return m->Bdd_var_by_name(name); }
  bdd AND(bdd a, bdd b) { return m->Bdd_and(a, b); }
  bdd OR(bdd a, bdd b) { return m->Bdd_or(a, b); }
  bdd NOT(bdd a) { return m->Bdd_not(a); }
  long idx(const std::string& name) { return m->Index_var_by_name(name); }

  // Registers name := f (the BLIF form: early and late dates 0).
  Bddexpression* eq(const std::string& name, bdd f)
  {
    return new Bddexpression(name, w, v(name), f, 0, 0);
  }
  Bddexpression* at(const std::string& name) { return w->exp_table[idx(name)]; }
  std::set<long> fanout(const std::string& name) { return w->down_var_dependances[idx(name)]; }
};

// What the wood's own check finds wrong with its fan-out sets: empty when
// every set lists exactly the equations that read its variable.
inline std::string fan_out_incoherences(Bddexpressionwood const& w)
{
  std::ostringstream os;
  w.coherence_dependances_check(os);
  return os.str();
}

#endif
