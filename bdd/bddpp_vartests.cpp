// Questions on the variables of a function, minterms and truth tables.
#include "bdd/bddpp.h"

#include <set>

bdd bddpp_manager::Bdd_eval(bdd f, int* values)
{
  // Turns values into a cube of literals with Literals_to_bdd and reduces f by it.
  return Bdd_reduce(f, Literals_to_bdd(values));
}

void bddpp_manager::Present_variables(bdd f, int* flags)
{
  // flags is indexed by variable position, not id, and must hold var_number entries; each variable
  // f depends on gets 1.
  for (long i = 0; i < var_number; i++) flags[i] = 0;
  std::set<long> ids = set_of_id_depend_on(f);
  for (long id : ids) flags[index_of_id[id]] = 1;
}

int bddpp_manager::Variable_awaited(bdd f, long index)
{
  if (index < 0 || index >= var_number) return 0;
  return Bdd_node_depends_on(f.node_ptr, var_nodes[id_of_index[index]]);
}

int bddpp_manager::Variable_true_awaited(bdd f, long index)
{
  if (!Variable_awaited(f, index)) return 0;
  return Bdd_is_zero_tautologic(Bdd_cube_reduce(f, Bdd_var_by_index(index))) ? 0 : 1;
}

int bddpp_manager::Variable_false_awaited(bdd f, long index)
{
  if (!Variable_awaited(f, index)) return 0;
  return Bdd_is_zero_tautologic(Bdd_cube_reduce(f, Bdd_not(Bdd_var_by_index(index)))) ? 0 : 1;
}

bdd bddpp_manager::Minterm(int i, int n, bdd* vars)
{
  if (i < 0) return Bdd_zero();
  bdd r = Bdd_one();
  // Bit k of i picks vars[k] when set and its complement when clear: i = 5, n = 3 gives vars[0]
  // and not vars[1] and vars[2]. A negative i gives zero.
  unsigned bits = static_cast<unsigned>(i);
  for (int k = 0; k < n; k++) {
    r = (bits & 1u) ? Bdd_and(r, vars[k]) : Bdd_and(r, Bdd_not(vars[k]));
    bits >>= 1;
  }
  return r;
}

void bddpp_manager::Truth_table(bdd f, int n, bdd* vars, char* out)
{
  // out needs 2^n chars, entry i for minterm i; '?' means f still varies once those n variables
  // are fixed.
  long count = 1L << n;
  for (long i = 0; i < count; i++) {
    bdd c = Bdd_reduce(f, Minterm(static_cast<int>(i), n, vars));
    out[i] = Bdd_is_one_tautologic(c) ? '1' : Bdd_is_zero_tautologic(c) ? '0' : '?';
  }
}

void bddpp_manager::Bdd_truth_table(bdd f, int n, bdd* vars, bdd* out)
{
  long count = 1L << n;
  for (long i = 0; i < count; i++) out[i] = Bdd_reduce(f, Minterm(static_cast<int>(i), n, vars));
}
