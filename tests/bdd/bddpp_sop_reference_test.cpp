// The covers that the writers print, against the covers as the methods are
// defined, step by step on the slow routes: first paths through a literal
// vector, restriction without a table, prime implicants from the whole
// ternary tree, connectives without the computed table, every union and
// equivalence built in full. The products must be the same cubes in the
// same order: the product order reaches the output files. (The engine makes
// fewer nodes, so the node numbers differ.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bdd/bddpp.h"
#include "bdd/bddpp_computed.h"
#include "tests/bdd/bddcore_support.h"

using namespace bddcore_test;

namespace {

struct reference {
  bddpp_manager* m;

  bdd satisfy(const bdd& f)
  {
    std::vector<int> v(static_cast<size_t>(m->var_number) + 1, 2);
    m->Bdd_OneSat(f.node_ptr, f.link, v.data());
    return m->Literals_to_bdd(v.data());
  }

  bdd_node* restrict_by(int l, bdd_node* n, const std::vector<int>& v, int& out)
  {
    out = l;
    if (n == m->node_one) return n;
    const long k = n->var_index();
    if (v[static_cast<size_t>(k)] == 1) return restrict_by(l, n->then_node, v, out);
    if (v[static_cast<size_t>(k)] != 2)
      return restrict_by(l * n->else_link_type, n->else_node, v, out);
    int tl = 1, el = 1;
    bdd_node* t = restrict_by(l, n->then_node, v, tl);
    bdd_node* e = restrict_by(l * n->else_link_type, n->else_node, v, el);
    if (t == e && tl == el) {
      out = tl;
      return t;
    }
    out = 1;
    return m->Find_or_create_bdd_node(k, tl, el, t, e, out);
  }

  bdd cube_reduce(const bdd& f, const bdd& cube)
  {
    if (f.node_ptr == m->node_one || cube.node_ptr == m->node_one) return f;
    std::vector<int> v(static_cast<size_t>(m->var_number) + 1, 2);
    m->Bdd_to_literals(cube, v.data());
    int out = 1;
    bdd_node* r = restrict_by(f.link, f.node_ptr, v, out);
    return bdd(m, out, r);
  }

  bdd reduce(bdd f, bdd care)
  {
    if (!m->exists_common_variables(f, care)) return f;
    if (m->Bdd_is_cube(care)) return cube_reduce(f, care);
    bdd r = m->Bdd_one();
    for (bdd rest = care; !m->Bdd_is_zero_tautologic(rest);) {
      bdd c = satisfy(rest);
      r = m->Bdd_and(r, cube_reduce(f, c));
      rest = m->Bdd_and(rest, m->Bdd_not(c));
    }
    return r;
  }

  bdd exist(const bdd& f, const bdd& v)
  {
    if (!m->Bdd_depends_on(f, v)) return f;
    bdd p = cube_reduce(f, v);
    bdd q = cube_reduce(f, m->Bdd_not(v));
    return m->Bdd_or(q, p);
  }

  std::vector<bdd> method_0(const bdd& f)
  {
    std::vector<bdd> out;
    if (m->Bdd_is_one_tautologic(f)) out.push_back(f);
    if (m->Bdd_is_tautology(f)) return out;
    for (bdd rest = f; !m->Bdd_is_zero_tautologic(rest);) {
      bdd c = satisfy(rest);
      rest = m->Bdd_and(rest, m->Bdd_not(c));
      out.push_back(c);
    }
    return out;
  }

  std::vector<bdd> method_1(const bdd& f)
  {
    if (m->Bdd_is_tautology(f)) return {f};
    std::vector<bdd> out = method_0(f);
    std::vector<int> flags(static_cast<size_t>(m->var_number) + 1);
    for (bdd& cube : out) {
      m->Present_variables(cube, flags.data());
      for (long k = 0; k < m->var_number; k++) {
        if (!flags[static_cast<size_t>(k)]) continue;
        bdd w = exist(cube, m->Bdd_var_by_index(k));
        if (m->Bdd_is_one_tautologic(reduce(f, w))) cube = w;
      }
    }
    for (size_t j = 0; j < out.size(); j++) {
      bdd others = m->Bdd_zero();
      for (size_t k = 0; k < out.size(); k++)
        if (k != j) others = m->Bdd_or(others, out[k]);
      if (m->Bdd_equiv(others, f)) out[j] = m->Bdd_zero();
    }
    std::vector<bdd> kept;
    for (const bdd& c : out)
      if (!m->Bdd_is_zero_tautologic(c)) kept.push_back(c);
    return kept;
  }

  std::vector<bdd> method_2(const bdd& f)
  {
    std::vector<bdd> primes(1000);
    if (m->Bdd_is_tautology(f)) {
      primes.assign(1, f);
    } else {
      Tdd tree(m, f);
      primes.resize(static_cast<size_t>(tree.Bdd_prime_implicants(primes.data())));
    }
    std::vector<bdd> essential, redundant;
    for (size_t i = 0; i < primes.size(); i++) {
      bdd others = m->Bdd_zero();
      for (size_t j = 0; j < primes.size(); j++)
        if (j != i) others = m->Bdd_or(others, primes[j]);
      (m->Bdd_equiv(others, f) ? redundant : essential).push_back(primes[i]);
    }
    std::vector<bdd> out = essential;
    bdd s = m->Bdd_zero();
    for (const bdd& p : essential) s = m->Bdd_or(s, p);
    bool changed = true;
    while (!m->Bdd_equiv(s, f) && changed) {
      bdd before = s;
      for (const bdd& p : redundant) {
        if (m->Bdds_excl(p, s)) {
          out.push_back(p);
          s = m->Bdd_or(s, p);
          break;
        }
      }
      changed = !m->Bdd_equiv(s, before);
    }
    if (!changed) {
      for (const bdd& p : redundant) {
        if (m->Bdd_equiv(s, f)) break;
        bdd wider = m->Bdd_or(s, p);
        if (!m->Bdd_equiv(wider, s)) {
          out.push_back(p);
          s = wider;
        }
      }
    }
    return out;
  }

  bdd one_implicant(const bdd& f)
  {
    if (m->Bdd_is_tautology(f)) return f;
    bdd x = m->Bdd_if(f);
    if (m->Bdd_is_var(f) || m->Bdd_is_negvar(f)) return f;
    bdd t = m->Bdd_then(f), e = m->Bdd_else(f);
    if (m->Bdd_is_one_tautologic(t)) return x;
    if (m->Bdd_is_zero_tautologic(t)) return m->Bdd_and(m->Bdd_not(x), one_implicant(e));
    if (m->Bdd_is_one_tautologic(e)) return m->Bdd_not(x);
    if (m->Bdd_is_zero_tautologic(e)) return m->Bdd_and(x, one_implicant(t));
    if (e.node_ptr->support.size() >= t.node_ptr->support.size())
      return m->Bdd_and(x, one_implicant(t));
    return m->Bdd_and(m->Bdd_not(x), one_implicant(e));
  }
};

// One manager answers through the engine, its twin through the reference.
struct twins {
  bddpp_manager engine;
  bddpp_manager slow;
  reference ref{&slow};
  explicit twins(int vars)
  {
    slow.computed->enabled = false;
    make_vars(engine, vars);
    make_vars(slow, vars);
  }
};

std::string texts_of(bddpp_manager& m, const std::vector<bdd>& cubes)
{
  std::string s;
  for (const bdd& c : cubes) s += m.Print_product_to_String(".", "!", "", c) + " ";
  return s;
}

void expect_same_covers(twins& w, std::uint64_t table, int vars, const std::string& what)
{
  const bdd f = from_table(w.engine, table, vars);
  const bdd g = from_table(w.slow, table, vars);
  for (int method = 0; method <= 2; method++) {
    std::vector<bdd> got;
    got.resize(static_cast<size_t>(w.engine.Bdd_sop_list(f, got, method)));
    std::vector<bdd> want = method == 0   ? w.ref.method_0(g)
                            : method == 1 ? w.ref.method_1(g)
                                          : w.ref.method_2(g);
    EXPECT_EQ(texts_of(w.engine, got), texts_of(w.slow, want)) << what << " method " << method;
    std::string text;
    for (const bdd& c : want)
      text += (text.empty() ? "" : " + ") + w.slow.Print_product_to_String(".", "!", "", c);
    EXPECT_EQ(w.engine.Print_sop_to_String(" + ", ".", "!", "", f, method),
              text.empty() ? "0" : text)
        << what << " method " << method;
  }
  const bdd u = w.engine.Bdd_one_implicant(f);
  const bdd v = w.ref.one_implicant(g);
  EXPECT_EQ(texts_of(w.engine, {u}), texts_of(w.slow, {v})) << what;
}

TEST(BddSopReference, EveryFunctionOfThreeVariables)
{
  twins w(3);
  for (std::uint64_t table = 0; table < 256; table++)
    expect_same_covers(w, table, 3, "table " + std::to_string(table));
}

TEST(BddSopReference, RandomFunctionsOfFiveVariables)
{
  twins w(5);
  std::mt19937 rng(2024);
  for (int i = 0; i < 60; i++) {
    std::uint64_t table = rng();
    // thin some out so that small covers and long paths both occur
    if (i % 3 == 1) table &= rng();
    if (i % 3 == 2) table |= rng();
    expect_same_covers(w, table, 5, "table " + std::to_string(table));
  }
}

// Functions made alike in any manager from a seed: variables x0.. of which
// some are placed before index 0 (so that indexes and ids differ), and
// one of a few shapes. Wide cubes and their complements are where the
// method-1 cover meets long method-0 cubes sharing their beginnings.
struct seeded_function {
  int vars;
  int shape;
  std::uint32_t seed;

  bdd build(bddpp_manager& m) const
  {
    std::mt19937 rng(seed);
    std::vector<bdd> x;
    for (int i = 0; i < vars; i++) {
      const std::string name = "x" + std::to_string(i);
      x.push_back(i > 0 && rng() % 3 == 0 ? m.New_var_before(0L, name) : m.New_var_last(name));
    }
    // width distinct variables (width <= vars), each either way
    std::vector<int> order(static_cast<size_t>(vars));
    for (int i = 0; i < vars; i++) order[static_cast<size_t>(i)] = i;
    const auto cube = [&](int width) {
      width = std::min(width, vars);
      bdd c = m.Bdd_one();
      for (int k = 0; k < width; k++) {
        std::swap(order[static_cast<size_t>(k)],
                  order[static_cast<size_t>(k) + rng() % static_cast<std::uint32_t>(vars - k)]);
        const bdd v = x[static_cast<size_t>(order[static_cast<size_t>(k)])];
        c = m.Bdd_and(c, rng() % 2 ? v : m.Bdd_not(v));
      }
      return c;
    };
    const auto wide = [&] {
      return cube(vars / 2 + static_cast<int>(rng() % static_cast<std::uint32_t>(vars / 2 + 1)));
    };
    switch (shape) {
      case 0:
        return wide();
      case 1:
        return m.Bdd_not(wide());
      case 2:
        return m.Bdd_or(m.Bdd_not(wide()), wide());
      case 3:
        return m.Bdd_not(m.Bdd_or(wide(), wide()));
      case 6: {
        // Under each assignment of the first four indexes, the complement of
        // a wide cube C or a literal of its own below C: widening the
        // cubes of not-C frees those four and meets 16 different functions
        // at every level of C.
        bdd c = m.Bdd_one();
        for (long k = 4; k < vars - 16; k++)
          if (rng() % 4 != 0)
            c = m.Bdd_and(c, rng() % 2 ? m.Bdd_var_by_index(k) : m.Bdd_not(m.Bdd_var_by_index(k)));
        bdd f = m.Bdd_zero();
        for (long a = 0; a < 16; a++) {
          bdd under = m.Bdd_or(m.Bdd_not(c), m.Bdd_var_by_index(vars - 16 + a));
          for (long k = 0; k < 4; k++) {
            const bdd v = m.Bdd_var_by_index(k);
            under = m.Bdd_and(under, (a >> k) & 1 ? v : m.Bdd_not(v));
          }
          f = m.Bdd_or(f, under);
        }
        return f;
      }
      case 4: {
        bdd f = m.Bdd_zero();
        for (int k = 1 + static_cast<int>(rng() % 12); k > 0; k--)
          f = m.Bdd_or(f, cube(1 + static_cast<int>(rng() % 6)));
        return f;
      }
      default: {
        bdd f = m.Bdd_zero();
        for (int k = 1 + static_cast<int>(rng() % 10); k > 0; k--)
          f = rng() % 3 ? m.Bdd_or(f, cube(1 + static_cast<int>(rng() % 5)))
                        : m.Bdd_xor(f, cube(1 + static_cast<int>(rng() % 3)));
        return f;
      }
    }
  }
  std::string what() const
  {
    return "shape " + std::to_string(shape) + " of " + std::to_string(vars) + " variables, seed " +
           std::to_string(seed);
  }
};

std::vector<bdd> cover_of(bddpp_manager& m, const bdd& f, int method)
{
  std::vector<bdd> out;
  out.resize(static_cast<size_t>(m.Bdd_sop_list(f, out, method)));
  return out;
}

TEST(BddSopReference, WideCubesAndTheirComplements)
{
  std::mt19937 rng(7);
  for (int i = 0; i < 24; i++) {
    const seeded_function s{8 + static_cast<int>(rng() % 28), i % 4,
                            static_cast<std::uint32_t>(rng())};
    bddpp_manager engine, slow;
    slow.computed->enabled = false;
    reference ref{&slow};
    const bdd f = s.build(engine);
    const bdd g = s.build(slow);
    for (int method = 0; method <= 1; method++) {
      const std::vector<bdd> want = method == 0 ? ref.method_0(g) : ref.method_1(g);
      EXPECT_EQ(texts_of(engine, cover_of(engine, f, method)), texts_of(slow, want))
          << s.what() << ", method " << method;
    }
  }
}

// Method 1 as it was made before its method-0 cubes, what was left to
// cover and its unions stopped being made as nodes: the method-0 cover,
// each cube widened by a test of f per literal, then the running unions.
std::vector<bdd> previous_method_1(bddpp_manager& m, const bdd& f)
{
  if (m.Bdd_is_tautology(f)) return {f};
  std::vector<bdd> out = cover_of(m, f, 0);
  std::vector<int> values(static_cast<size_t>(m.var_number) + 1, 2);
  for (bdd& cube : out) {
    m.Bdd_to_literals(cube, values.data());
    for (long k = 0; k < m.var_number; k++) {
      const int literal = values[static_cast<size_t>(k)];
      if (literal == 2) continue;
      values[static_cast<size_t>(k)] = 2;
      if (m.Bdd_eval_for_literal(f, values.data()) != 1) values[static_cast<size_t>(k)] = literal;
    }
    cube = m.Literals_to_bdd(values.data());
  }
  std::vector<bdd> after(out.size() + 1, m.Bdd_zero());
  for (size_t j = out.size(); j-- > 0;) after[j] = m.Bdd_or(out[j], after[j + 1]);
  bdd kept_before = m.Bdd_zero();
  std::vector<bdd> kept;
  for (size_t j = 0; j < out.size(); j++) {
    if (m.Bdd_equiv(m.Bdd_or(kept_before, after[j + 1]), f)) continue;
    kept_before = m.Bdd_or(kept_before, out[j]);
    kept.push_back(out[j]);
  }
  return kept;
}

// Method 1 keeps the cubes the way above keeps, and its array keeps the
// method-0 length, 0 after the kept cubes.
void expect_method_1_as_before(bddpp_manager& m, const bdd& f, const std::string& what)
{
  std::vector<bdd> got;
  const size_t kept = static_cast<size_t>(m.Bdd_sop_list(f, got, 1));
  EXPECT_EQ(texts_of(m, std::vector<bdd>(got.begin(), got.begin() + static_cast<long>(kept))),
            texts_of(m, previous_method_1(m, f)))
      << what;
  EXPECT_EQ(got.size(), m.Bdd_is_tautology(f) ? 1 : cover_of(m, f, 0).size()) << what;
  for (size_t j = kept; j < got.size(); j++)
    EXPECT_TRUE(m.Bdd_is_zero_tautologic(got[j])) << what << ", entry " << j;
}

TEST(BddSopReference, MethodOneAsBeforeOnRandomAndWideFunctions)
{
  std::mt19937 rng(2025);
  for (int i = 0; i < 280; i++) {
    const int shape = i % 7;
    // the sums of small cubes on fewer variables, so that their covers stay small
    const int vars = shape == 6   ? 24 + static_cast<int>(rng() % 40)
                     : shape >= 4 ? 4 + static_cast<int>(rng() % 14)
                                  : 4 + static_cast<int>(rng() % (i % 14 == 0 ? 300 : 60));
    const seeded_function s{vars, shape, static_cast<std::uint32_t>(rng())};
    bddpp_manager m;
    expect_method_1_as_before(m, s.build(m), s.what());
  }
}

// Gates as a netlist gives them: rows of 0, 1 and - over the inputs, and
// wide rows beside short ones. Covers of many cubes over few variables
// and covers of few cubes over many variables are held in different ways
// for the redundancy test; each must be the cover it was. The order of the
// inputs follows their names, so the short rows' inputs can fall anywhere:
// after the wide row's, before them, among them, or where the byte order
// of plain names x0, x1, x10, ... puts them.
enum class input_order { numbered, names, short_first, short_inside };

struct gate_shape {
  const char* what;
  int inputs;
  // 0: random rows, 1: a wide row beside a row of 3 others, 2: a sparse
  // wide row, 3: a row 1010... over half the inputs beside 30 rows of 3
  // literals drawn from the last 12 inputs, 4: two rows of ones, over the
  // even and over the odd inputs
  int kind;
  int rows;
  std::uint32_t seed;
  bool complement;
  input_order order = input_order::numbered;

  // the inputs of the short rows
  bool short_row_input(int i) const
  {
    return kind == 3 ? i >= inputs - 12 : kind == 1 || kind == 2 ? i >= inputs - 3 : false;
  }
  std::vector<int> creation_order() const
  {
    std::vector<int> order_of;
    for (int i = 0; i < inputs; i++) order_of.push_back(i);
    const auto name = [](int i) { return "x" + std::to_string(i); };
    if (order == input_order::names)
      std::sort(order_of.begin(), order_of.end(), [&](int a, int b) { return name(a) < name(b); });
    if (order == input_order::short_first)
      std::stable_partition(order_of.begin(), order_of.end(),
                            [&](int i) { return short_row_input(i); });
    if (order == input_order::short_inside) {
      std::vector<int> wide, short_rows;
      for (int i : order_of) (short_row_input(i) ? short_rows : wide).push_back(i);
      const int wide_width = kind == 3 ? inputs / 2 : static_cast<int>(wide.size());
      const auto at = wide.begin() + std::max(0, wide_width - 20);
      wide.insert(at, short_rows.begin(), short_rows.end());
      order_of = wide;
    }
    return order_of;
  }

  bdd build(bddpp_manager& m) const
  {
    std::vector<bdd> x(static_cast<size_t>(inputs));
    for (int i : creation_order())
      x[static_cast<size_t>(i)] = m.New_var_last("x" + std::to_string(i));
    const auto literal = [&](int i, int value) {
      return value == 1 ? x[static_cast<size_t>(i)] : m.Bdd_not(x[static_cast<size_t>(i)]);
    };
    bdd f = m.Bdd_zero();
    if (kind == 0) {
      std::mt19937 rng(seed);
      for (int r = 0; r < rows; r++) {
        bdd row = m.Bdd_one();
        for (int i = 0; i < inputs; i++) {
          const std::uint32_t v = rng() % 3;
          if (v < 2) row = m.Bdd_and(row, literal(i, static_cast<int>(v)));
        }
        f = m.Bdd_or(f, row);
      }
    } else if (kind == 4) {
      bdd rows[2] = {m.Bdd_one(), m.Bdd_one()};
      for (int i = 0; i < inputs; i++)
        rows[i % 2] = m.Bdd_and(rows[i % 2], x[static_cast<size_t>(i)]);
      f = m.Bdd_or(rows[0], rows[1]);
    } else if (kind == 3) {
      bdd wide = m.Bdd_one();
      for (int i = 0; i < inputs / 2; i++) wide = m.Bdd_and(wide, literal(i, i % 2 == 0 ? 1 : 0));
      f = wide;
      std::mt19937 rng(seed);
      for (int r = 0; r < 30; r++) {
        bdd row = m.Bdd_one();
        std::vector<int> pool;
        for (int i = inputs - 12; i < inputs; i++) pool.push_back(i);
        for (int k = 0; k < 3; k++) {
          const size_t at = rng() % pool.size();
          row = m.Bdd_and(row, literal(pool[at], static_cast<int>(rng() % 2)));
          pool.erase(pool.begin() + static_cast<long>(at));
        }
        f = m.Bdd_or(f, row);
      }
    } else {
      const int wide_end = kind == 1 ? inputs - 3 : inputs;
      bdd wide = m.Bdd_one();
      for (int i = wide_end - 1; i >= 0; i--)
        if (kind == 1 || i % 4 == 0) wide = m.Bdd_and(literal(i, kind == 1 || i != 0), wide);
      const bdd last3 =
          m.Bdd_and(x[static_cast<size_t>(inputs - 3)],
                    m.Bdd_and(x[static_cast<size_t>(inputs - 2)], x[static_cast<size_t>(inputs - 1)]));
      f = m.Bdd_or(wide, last3);
      if (kind == 2) f = m.Bdd_or(f, m.Bdd_and(x[0], m.Bdd_not(x[static_cast<size_t>(inputs - 1)])));
    }
    return complement ? m.Bdd_not(f) : f;
  }
};

TEST(BddSopReference, MethodOneAsBeforeOnGateShapes)
{
  const gate_shape shapes[] = {
      {"10 random rows of 8 inputs", 8, 0, 10, 1, false},
      {"not 10 random rows of 8 inputs", 8, 0, 10, 1, true},
      {"not 20 random rows of 12 inputs", 12, 0, 20, 3, true},
      {"not 30 random rows of 14 inputs", 14, 0, 30, 5, true},
      {"40 random rows of 16 inputs", 16, 0, 40, 2, false},
      {"not 8 random rows of 18 inputs", 18, 0, 8, 4, true},
      // the union of the cubes after each one outgrows its budget as it is made
      {"not 20 random rows of 22 inputs", 22, 0, 20, 1, true},
      {"6 random rows of 40 inputs", 40, 0, 6, 6, false},
      {"not 4 random rows of 40 inputs", 40, 0, 4, 7, true},
      {"a row of 37 beside a row of 3", 40, 1, 0, 0, false},
      {"not a row of 37 beside a row of 3", 40, 1, 0, 0, true},
      {"not a row of 117 beside a row of 3", 120, 1, 0, 0, true},
      {"a sparse row of 48 inputs beside 2", 48, 2, 0, 0, false},
      {"not a sparse row of 48 inputs beside 2", 48, 2, 0, 0, true},
      {"not a sparse row of 160 inputs beside 2", 160, 2, 0, 0, true},
      // the short rows' inputs elsewhere in the order
      {"not a row of 117 beside 3, inputs in name order", 120, 1, 0, 0, true, input_order::names},
      {"a row of 117 beside 3, inputs in name order", 120, 1, 0, 0, false, input_order::names},
      {"not a row of 117 beside 3, the 3 first", 120, 1, 0, 0, true, input_order::short_first},
      {"not a row of 117 beside 3, the 3 inside", 120, 1, 0, 0, true, input_order::short_inside},
      {"a row of 117 beside 3, the 3 inside", 120, 1, 0, 0, false, input_order::short_inside},
      {"not a sparse row of 160 beside 2, name order", 160, 2, 0, 0, true, input_order::names},
      // a wide row beside short rows over a pool of inputs
      {"a row of 40 beside 30 rows of 3", 80, 3, 0, 11, false},
      {"not a row of 40 beside 30 rows of 3", 80, 3, 0, 11, true},
      {"not a row of 50 beside 30 rows of 3, name order", 100, 3, 0, 12, true, input_order::names},
      {"a row of 50 beside 30 rows of 3, name order", 100, 3, 0, 12, false, input_order::names},
      {"not a row of 40 beside 30 rows of 3, pool first", 80, 3, 0, 13, true,
       input_order::short_first},
      {"not a row of 40 beside 30 rows of 3, pool inside", 80, 3, 0, 14, true,
       input_order::short_inside},
      // two wide rows: their inputs alternate, or follow the names' order
      {"not two rows of 30 over alternate inputs", 60, 4, 0, 0, true},
      {"not two rows of 30 over alternate inputs, name order", 60, 4, 0, 0, true,
       input_order::names},
  };
  for (const gate_shape& s : shapes) {
    bddpp_manager m;
    expect_method_1_as_before(m, s.build(m), s.what);
  }
}

}  // namespace
