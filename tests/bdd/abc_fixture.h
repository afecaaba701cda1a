// A manager with the variables a, b, c (indices 0, 1, 2) and shorthands,
// shared by the tests of covers, text and variable tests.
#ifndef TRELLEX_TESTS_BDD_ABC_FIXTURE_H
#define TRELLEX_TESTS_BDD_ABC_FIXTURE_H

#include <memory>

#include "bdd/bddpp.h"

struct abc {
  std::unique_ptr<bddpp_manager> m{new bddpp_manager()};
  bdd a, b, c;
  abc()
  {
    a = m->New_var_last("a");
    b = m->New_var_last("b");
    c = m->New_var_last("c");
  }
  bdd n(const bdd& x) { return m->Bdd_not(x); }
  bdd und(const bdd& x, const bdd& y) { return m->Bdd_and(x, y); }
  bdd oder(const bdd& x, const bdd& y) { return m->Bdd_or(x, y); }
  // function of truth table t over a (bit 0), b, c
  bdd table(int t)
  {
    bdd r = m->Bdd_zero();
    for (int p = 0; p < 8; p++)
      if ((t >> p) & 1) {
        int v[3] = {p & 1, (p >> 1) & 1, (p >> 2) & 1};
        r = m->Bdd_or(r, m->Literals_to_bdd(v));
      }
    return r;
  }
};

#endif
