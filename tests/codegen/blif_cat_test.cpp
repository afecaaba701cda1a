// BLIF covers of one equation in every shape, and the wood writers, whole
// and filtered; cat lines of every shape and of a wood.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/codegen/codegen_support.h"

namespace {

using namespace codegen_test;

// Pairs a shape with the exact text put_blif must write for it; the shapes without a wood, a
// variable or a function write nothing.
struct blif_case {
  shape s;
  const char* blif;  // node prefix "n"
};

// One and zero share the constant table n_1 and differ only in y's cover, 1 1 against 0 1, as the
// two AND shapes differ only in their last cover. In n_7 the rows 11- and 0-0 give 1 for a with
// n_3, or for not a with not n_1; since n_1 is constant 1, the else side is 0. One equation ends
// without the empty line the wood writers add.
const blif_case kBlif[] = {
    {shape::no_wood, ""},
    {shape::no_variable, ""},
    {shape::no_function, ""},
    {shape::one, ".names n_1\n1\n\n.names n_1 y\n1 1\n"},
    {shape::zero, ".names n_1\n1\n\n.names n_1 y\n0 1\n"},
    {shape::variable, ".names a y\n1 1\n"},
    {shape::negated_variable, ".names a n_2\n1 1\n\n.names n_2 y\n0 1\n"},
    {shape::a_and_b,
     ".names b n_3\n1 1\n\n.names n_1\n1\n\n.names a n_3 n_1 n_7\n11- 1\n0-0 1\n\n"
     ".names n_7 y\n1 1\n"},
    {shape::not_a_and_b,
     ".names b n_3\n1 1\n\n.names n_1\n1\n\n.names a n_3 n_1 n_7\n11- 1\n0-0 1\n\n"
     ".names n_7 y\n0 1\n"},
};

class EquationBlif : public ::testing::TestWithParam<blif_case> {};

TEST_P(EquationBlif, CoversOfEveryShape)
{
  const blif_case& c = GetParam();
  shape_fixture f;
  auto e = f.make(c.s);
  // Marks are cleared first so that put_blif passes over no node the equation reaches.
  f.m->Bdd_global_clear_marks();
  std::ostringstream os;
  e->put_blif(os, "n");
  EXPECT_EQ(os.str(), c.blif);
}

INSTANTIATE_TEST_SUITE_P(Shapes, EquationBlif, ::testing::ValuesIn(kBlif),
                         [](const auto& info) { return std::string(shape_name(info.param.s)); });

const char* const kSharedQ =
    ".names c n_6\n1 1\n\n.names n_1\n1\n\n.names b n_6 n_1 n_8\n11- 1\n0-0 1\n\n"
    ".names n_8 q\n1 1\n\n";
const char* const kSharedR = ".names a n_4\n1 1\n\n.names n_4 r\n0 1\n\n";
// p's covers reuse n_8, written under q, and n_4, written under r, without writing them again; its
// row 0-1 reads not q with n_4.
const char* const kSharedP = ".names q n_8 n_4 n_9\n11- 1\n0-1 1\n\n.names n_9 p\n1 1\n\n";

TEST(WoodBlif, SharedNodesOnceAndAnEmptyLineAfterEachEquation)
{
  shared_wood f;
  std::ostringstream os, again;
  f.w->Put_blif(os, "n");
  EXPECT_EQ(os.str(), std::string(kSharedQ) + kSharedR + kSharedP);
  // A second call gives the same text, so the first leaves nothing behind that makes the writer
  // skip nodes.
  f.w->Put_blif(again, "n");
  EXPECT_EQ(again.str(), os.str());
}

// A left-out equation leaves its empty line, and the nodes only it wrote
// are written by the next equation that needs them.
TEST(WoodBlif, FilteredByKeepFlags)
{
  shared_wood f;
  struct keep_case {
    const char* label;
    std::vector<const char*> kept;
    std::string text;
  } cases[] = {
      {"all", {"p", "q", "r"}, std::string(kSharedQ) + kSharedR + kSharedP},
      {"none", {}, "\n\n\n"},
      {"without r", {"p", "q"}, std::string(kSharedQ) + "\n" + ".names a n_4\n1 1\n\n" + kSharedP},
      {"only p",
       {"p"},
       "\n\n.names c n_6\n1 1\n\n.names n_1\n1\n\n.names b n_6 n_1 n_8\n11- 1\n0-0 1\n\n"
       ".names a n_4\n1 1\n\n" +
           std::string(kSharedP)},
  };
  // In only p, the empty lines of q and r come first, and p then writes every node they would have
  // written, n_8 included, before its own covers.
  for (const keep_case& c : cases) {
    // One flag per variable index of the wood; a 0 leaves that equation out.
    std::vector<int> keep(6, 0);
    for (const char* name : c.kept) keep[static_cast<size_t>(f.idx(name))] = 1;
    keep[static_cast<size_t>(f.idx("a"))] = 2;  // only 1 keeps
    std::ostringstream os;
    f.w->Put_blif(os, "n", keep.data());
    EXPECT_EQ(os.str(), c.text) << c.label;
  }
}

TEST(WoodBlif, WithoutManagerOrEquations)
{
  shared_wood f;
  bddpp_manager* m = f.w->bdd_manager;
  // Without a manager, both the whole and the filtered writer write nothing; the manager is put
  // back before the check so the fixture ends with it.
  f.w->bdd_manager = nullptr;
  std::vector<int> keep(6, 1);
  std::ostringstream os;
  f.w->Put_blif(os, "n");
  f.w->Put_blif(os, "n", keep.data());
  f.w->bdd_manager = m;
  EXPECT_EQ(os.str(), "");

  // A wood with a variable but no equation writes nothing either, filtered or not.
  wood_fixture empty({"a"});
  std::ostringstream none;
  empty.w->Put_blif(none, "n");
  empty.w->Put_blif(none, "n", keep.data());
  EXPECT_EQ(none.str(), "");
}

}  // namespace

namespace {

using namespace codegen_test;

// a b c y z have the variable indices 0 to 4.
TEST(EquationCat, LineOfEveryShape)
{
  // Each line starts with three spaces and has no newline; y is c[3], and a and b are c[0] and
  // c[1].
  const struct {
    shape s;
    const char* text;  // array "c", method 0
  } cases[] = {
      {shape::no_wood, ""},
      {shape::no_variable, ""},
      {shape::no_function, ""},
      {shape::one, "   c[3]= 1;"},
      {shape::zero, "   c[3]= 0;"},
      {shape::variable, "   c[3]= c[0];"},
      {shape::negated_variable, "   c[3]= !c[0];"},
      {shape::a_and_b, "   c[3]= c[0] && c[1];"},
      {shape::not_a_and_b, "   c[3]= c[0] && !c[1] || !c[0];"},
  };
  for (auto& c : cases) {
    shape_fixture f;
    auto e = f.make(c.s);
    std::ostringstream os;
    e->put_cat(os, "c", 0);
    EXPECT_EQ(os.str(), c.text) << shape_name(c.s);
  }
}

// The worked line: x (index 4) = a (0) and not b (1).
TEST(WoodCat, OneLinePerEquationInEarliestOrder)
{
  // Indices: a 0, b 1, p 2, q 3, x 4. q and x read only a and b and come first, q ahead of x; p
  // reads x, so its line follows x's.
  wood_fixture f({"a", "b", "p", "q", "x"});
  f.eq("x", f.AND(f.v("a"), f.NOT(f.v("b"))));
  f.eq("p", f.v("x"));
  f.eq("q", f.v("b"));
  // The dates are computed before writing, since Put_cat lists the equations in earliest order.
  f.w->compute_dates();
  std::ostringstream os;
  f.w->Put_cat(os, "c", 0);
  EXPECT_EQ(os.str(), "   c[3]= c[1];\n   c[4]= c[0] && !c[1];\n   c[2]= c[4];\n");

  // no manager test of its own: each listed equation still ends its line
  bddpp_manager* m = f.w->bdd_manager;
  f.w->bdd_manager = nullptr;
  std::ostringstream bare;
  f.w->Put_cat(bare, "c", 0);
  f.w->bdd_manager = m;
  EXPECT_EQ(bare.str(), "\n\n\n");
}

}  // namespace
