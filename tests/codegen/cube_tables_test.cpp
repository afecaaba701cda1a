// Cube tables: head line, one row per product, row separators and table
// end, the named and numbered forms, and the limit on the rows.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bdd/bddpp.h"
#include "codegen/cube_tables.h"

namespace {

// Variables a, b, c, y in this order; renumbered 3, 5, 6 and 7.
struct aby {
  bddpp_manager m;
  bdd a, b, c, y;
  long numbers[4] = {3, 5, 6, 7};
  aby()
      : a(m.New_var_last("a")),
        b(m.New_var_last("b")),
        c(m.New_var_last("c")),
        y(m.New_var_last("y"))
  {
  }
};

struct table_case {
  const char* label;
  std::function<bdd(aby&)> f;
  int method;
  const char* blif;
  const char* rqc;
};

const table_case kTables[] = {
    {"a_and_not_b", [](aby& t) { return t.m.Bdd_and(t.a, t.m.Bdd_not(t.b)); }, 0,
     ".names  a b y\n10 1\n", "3 5 7:\n1 0  1;\n"},
    {"constant_1", [](aby& t) { return t.m.Bdd_one(); }, 0, ".names  y\n1\n", "7:\n1;\n"},
    {"constant_0", [](aby& t) { return t.m.Bdd_zero(); }, 0, ".names  y\n0\n", "7:\n0;\n"},
    {"variable_method_0", [](aby& t) { return t.b; }, 0, ".names  b y\n1 1\n", "5 7:\n1  1;\n"},
    {"variable_method_1", [](aby& t) { return t.b; }, 1, ".names  b y\n1 1\n", "5 7:\n1  1;\n"},
    {"negation_method_0", [](aby& t) { return t.m.Bdd_not(t.b); }, 0, ".names  b y\n0 1\n",
     "5 7:\n0  1;\n"},
    {"negation_method_1", [](aby& t) { return t.m.Bdd_not(t.b); }, 1, ".names  b y\n0 1\n",
     "5 7:\n0  1;\n"},
    // method 0 takes the then side first: a, then not a and b; the
    // variable that a product lacks is a dash
    {"a_or_b_rows", [](aby& t) { return t.m.Bdd_or(t.a, t.b); }, 0, ".names  a b y\n1- 1\n01 1\n",
     "3 5 7:\n1 -  1,\n0 1  1;\n"},
    // b is not read: it has no column
    {"a_xor_c_skips_b", [](aby& t) { return t.m.Bdd_xor(t.a, t.c); }, 0,
     ".names  a c y\n10 1\n01 1\n", "3 6 7:\n1 0  1,\n0 1  1;\n"},
};

class CubeTables : public ::testing::TestWithParam<table_case> {};

TEST_P(CubeTables, BlifAndRqcForms)
{
  const table_case& c = GetParam();
  aby t;
  const bdd f = c.f(t);
  std::ostringstream blif, rqc;
  t.m.BLIF_print(blif, t.y, f, c.method);
  t.m.RQC_print(rqc, t.numbers, t.y, f, c.method);
  EXPECT_EQ(blif.str(), c.blif);
  EXPECT_EQ(rqc.str(), c.rqc);
}

INSTANTIATE_TEST_SUITE_P(Functions, CubeTables, ::testing::ValuesIn(kTables),
                         [](const auto& info) { return std::string(info.param.label); });

// Every piece of punctuation in its own place, in both forms.
TEST(CubeTablePunctuation, EachStringInItsPlace)
{
  aby t;
  const bdd f = t.m.Bdd_or(t.a, t.b);
  std::ostringstream named, numbered, constant;
  t.m.PLA_print_pref_suff(named, t.y, f, "<", ">", "H:", "=O\n", "|\n", "$\n", ".", 0);
  EXPECT_EQ(named.str(), "H:<a> <b> <y>=O\n1.-. 1|\n0.1. 1$\n");
  t.m.PLA_print_pref_suff_with_renaming(numbered, t.y, f, "<", ">", "H:", "=O\n", "|\n", "$\n", ".",
                                        0, t.numbers);
  EXPECT_EQ(numbered.str(), "H:<3> <5> <7>=O\n1.-. 1|\n0.1. 1$\n");
  t.m.PLA_print_pref_suff(constant, t.y, t.m.Bdd_zero(), "<", ">", "H:", "=O\n", "|\n", "$\n", ".",
                          0);
  EXPECT_EQ(constant.str(), "H:<y>=O\n0$\n");
}

// The columns follow the variable order, not the names.
TEST(CubeTablePunctuation, ColumnsFollowTheVariableOrder)
{
  bddpp_manager m;
  const bdd z = m.New_var_last("z");
  const bdd a = m.New_var_last("a");
  const bdd out = m.New_var_last("out");
  std::ostringstream os;
  m.BLIF_print(os, out, m.Bdd_and(a, m.Bdd_not(z)), 0);
  EXPECT_EQ(os.str(), ".names  z a out\n01 1\n");
}

// The cover of a table holds fewer than a million rows; the refusal comes
// before any text, so a stream onto standard error shows nothing before it.
TEST(CubeTableDeathTest, AMillionRowsAreRefusedBeforeAnyText)
{
  aby t;
  const bdd f = t.a;
  const std::string e;
  codegen::cube_table_text text{e, e, ".names  ", "\n", "\n", "\n", e};
  std::vector<bdd> cover(1000000, f);
  EXPECT_EXIT(codegen::write_cube_table(t.m, std::cerr, t.y, f, cover, 1000000, text, nullptr),
              ::testing::ExitedWithCode(1),
              "^internal error in void bdd_manager::PLA_print\\.\\.\\.\\(ostream &, bdd\\)\n"
              " product term number exceded limit\n$");

  std::ostringstream os;
  codegen::write_cube_table(t.m, os, t.y, f, cover, 999999, text, nullptr);
  const std::string s = os.str();
  size_t rows = 0;
  for (char ch : s) rows += ch == '\n';
  EXPECT_EQ(rows, 1000000u);  // the head line and 999,999 rows
  EXPECT_EQ(s.substr(0, 18), ".names  a y\n1 1\n1 ");
}

// The whole road: a function whose cover has exactly 1,000,000 products,
// each a path of 21 variables (the odd-parity points below 2,000,000, one
// per pair of neighbours). The cover computation takes it; the table does
// not. About 40 s and 1 GB: run it by hand with
// --gtest_also_run_disabled_tests.
TEST(CubeTableDeathTest, DISABLED_AMillionProductsCoverIsRefused)
{
  EXPECT_EXIT(
      {
        bddpp_manager m;
        std::vector<bdd> x;
        for (int i = 0; i < 21; i++) x.push_back(m.New_var_last("p" + std::to_string(i)));
        const bdd y = m.New_var_last("y");
        bdd parity = m.Bdd_zero();
        for (const bdd& v : x) parity = m.Bdd_xor(parity, v);
        // value < 2,000,000 with p0 the most significant of 21 bits
        const long limit = 2000000;
        bdd below = m.Bdd_zero();
        bdd prefix_equal = m.Bdd_one();
        for (int i = 0; i < 21; i++) {
          const bool bit = ((limit >> (20 - i)) & 1) != 0;
          if (bit) below = m.Bdd_or(below, m.Bdd_and(prefix_equal, m.Bdd_not(x[i])));
          prefix_equal = m.Bdd_and(prefix_equal, bit ? x[i] : m.Bdd_not(x[i]));
        }
        m.BLIF_print(std::cout, y, m.Bdd_and(parity, below), 0);
      },
      ::testing::ExitedWithCode(1),
      "^internal error in void bdd_manager::PLA_print\\.\\.\\.\\(ostream &, bdd\\)\n"
      " product term number exceded limit\n$");
}

}  // namespace
