// Node evaluation statements in every form: the texts of each node kind,
// children first and each node once per clearing of the marks.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bdd/bddpp.h"

namespace {

// A fresh manager with a (global id 2), b (3) and c (4).
struct abc {
  bddpp_manager m;
  bdd a, b, c;
  abc() : a(m.New_var_last("a")), b(m.New_var_last("b")), c(m.New_var_last("c")) {}
};

using emitter = std::function<void(bddpp_manager&, std::ostream&, bdd_node*)>;

struct form_case {
  const char* label;
  emitter emit;
  const char* a_and_b;   // f = a and b: node 5 over b's node 3 and the terminal, else complemented
  const char* a_or_b;    // f = a or b: node 5 over the terminal and b's node 3, else regular
  const char* a_xor_b;   // node 5 over b's node 3 both ways, else complemented
  const char* constant;  // either constant: the terminal alone
  const char* b_alone;   // b: its variable node alone
};

// The C strings of the equation writers, then strings that are all
// different, so that a string written in another's place shows.
const form_case kForms[] = {
    {"cells_c_strings",
     [](bddpp_manager& m, std::ostream& os, bdd_node* n) {
       m.Print_node_for_eval(" || ", " && ", "!", "", "", "", "0", ";", "n", os, n);
     },
     "  n[3]= b;\n   n[1]= !0;\n  n[5]= a && n[3] || !a && !n[1];\n",
     "   n[1]= !0;\n  n[3]= b;\n  n[5]= a && n[1] || !a && n[3];\n",
     "  n[3]= b;\n  n[5]= a && n[3] || !a && !n[3];\n", "   n[1]= !0;\n", "  n[3]= b;\n"},
    {"cells_distinct_strings",
     [](bddpp_manager& m, std::ostream& os, bdd_node* n) {
       m.Print_node_for_eval("|", "&", "~(", ")", "v.", "'", "F", ";;", "T", os, n);
     },
     "  T[3]= v.b';;\n   T[1]= ~(F);;\n  T[5]= v.a'&T[3]|~(v.a')&~(T[1]);;\n",
     "   T[1]= ~(F);;\n  T[3]= v.b';;\n  T[5]= v.a'&T[1]|~(v.a')&T[3];;\n",
     "  T[3]= v.b';;\n  T[5]= v.a'&T[3]|~(v.a')&~(T[3]);;\n", "   T[1]= ~(F);;\n",
     "  T[3]= v.b';;\n"},
    {"cells_lead",
     [](bddpp_manager& m, std::ostream& os, bdd_node* n) {
       m.Print_node_for_eval("|", "&", "~(", ")", "v.", "'", "F", ";;", ">>", "T", os, n);
     },
     ">>T[3]= v.b';;\n>>T[1]= ~(F);;\n>>T[5]= v.a'&T[3]|~(v.a')&~(T[1]);;\n",
     ">>T[1]= ~(F);;\n>>T[3]= v.b';;\n>>T[5]= v.a'&T[1]|~(v.a')&T[3];;\n",
     ">>T[3]= v.b';;\n>>T[5]= v.a'&T[3]|~(v.a')&~(T[3]);;\n", ">>T[1]= ~(F);;\n",
     ">>T[3]= v.b';;\n"},
    {"arrayless",
     [](bddpp_manager& m, std::ostream& os, bdd_node* n) {
       m.Print_node_for_eval_arrayless("|", "&", "~(", ")", "v.", "'", "F", ";;", "T", os, n);
     },
     "  T_3= v.b';;\n   T_1= ~(F);;\n  T_5= v.a'&T_3|~(v.a')&~(T_1);;\n",
     "   T_1= ~(F);;\n  T_3= v.b';;\n  T_5= v.a'&T_1|~(v.a')&T_3;;\n",
     "  T_3= v.b';;\n  T_5= v.a'&T_3|~(v.a')&~(T_3);;\n", "   T_1= ~(F);;\n", "  T_3= v.b';;\n"},
    {"arrayless_lead",
     [](bddpp_manager& m, std::ostream& os, bdd_node* n) {
       m.Print_node_for_eval_arrayless("|", "&", "~(", ")", "v.", "'", "F", ";;", ">>", "T", os, n);
     },
     ">>T_3= v.b';;\n>>T_1= ~(F);;\n>>T_5= v.a'&T_3|~(v.a')&~(T_1);;\n",
     ">>T_1= ~(F);;\n>>T_3= v.b';;\n>>T_5= v.a'&T_1|~(v.a')&T_3;;\n",
     ">>T_3= v.b';;\n>>T_5= v.a'&T_3|~(v.a')&~(T_3);;\n", ">>T_1= ~(F);;\n", ">>T_3= v.b';;\n"},
    {"nusmv",
     [](bddpp_manager& m, std::ostream& os, bdd_node* n) {
       m.Print_node_for_eval_NUSMV("v.", "'", ">>", "T", os, n);
     },
     ">>T_3:= v.b';\n>>T_1:= TRUE;\n>>T_5:= v.a' & T_3 | !v.a' & !T_1;\n",
     ">>T_1:= TRUE;\n>>T_3:= v.b';\n>>T_5:= v.a' & T_1 | !v.a' & T_3;\n",
     ">>T_3:= v.b';\n>>T_5:= v.a' & T_3 | !v.a' & !T_3;\n", ">>T_1:= TRUE;\n", ">>T_3:= v.b';\n"},
    {"vhdl",
     [](bddpp_manager& m, std::ostream& os, bdd_node* n) {
       m.Print_node_for_eval_VHDL("v.", "'", "T", os, n);
     },
     "      T(3) <= v.b';\n      T(1) <= '1';\n"
     "      T(5) <= (v.a' and T(3)) or (not v.a' and not T(1));\n",
     "      T(1) <= '1';\n      T(3) <= v.b';\n"
     "      T(5) <= (v.a' and T(1)) or (not v.a' and T(3));\n",
     "      T(3) <= v.b';\n      T(5) <= (v.a' and T(3)) or (not v.a' and not T(3));\n",
     "      T(1) <= '1';\n", "      T(3) <= v.b';\n"},
    {"blif",
     [](bddpp_manager& m, std::ostream& os, bdd_node* n) {
       m.Print_node_for_eval_BLIF("v.", "'", "T", os, n);
     },
     ".names v.b' T_3\n1 1\n\n.names T_1\n1\n\n.names v.a' T_3 T_1 T_5\n11- 1\n0-0 1\n\n",
     ".names T_1\n1\n\n.names v.b' T_3\n1 1\n\n.names v.a' T_1 T_3 T_5\n11- 1\n0-1 1\n\n",
     ".names v.b' T_3\n1 1\n\n.names v.a' T_3 T_3 T_5\n11- 1\n0-0 1\n\n", ".names T_1\n1\n\n",
     ".names v.b' T_3\n1 1\n\n"},
};

class NodeForms : public ::testing::TestWithParam<form_case> {};

std::string pass(const form_case& c, bddpp_manager& m, bdd_node* node)
{
  std::ostringstream os;
  c.emit(m, os, node);
  return os.str();
}

TEST_P(NodeForms, ThreeFunctionsChildrenFirstThenNothingOnASecondPass)
{
  const form_case& c = GetParam();
  struct fn {
    const char* label;
    std::function<bdd(abc&)> make;
    const char* expected;
  } fns[] = {
      {"a and b", [](abc& t) { return t.m.Bdd_and(t.a, t.b); }, c.a_and_b},
      {"a or b", [](abc& t) { return t.m.Bdd_or(t.a, t.b); }, c.a_or_b},
      // made straight: the connectives would number their own nodes first
      {"a xor b",
       [](abc& t) {
         int out = 1;
         bdd_node* n = t.m.Find_or_create_bdd_node(0, -1, 1, t.b.node_ptr, t.b.node_ptr, out);
         return bdd(&t.m, out, n);
       },
       c.a_xor_b},
  };
  for (const fn& f : fns) {
    abc t;
    bdd g = f.make(t);
    ASSERT_EQ(g.node_ptr->global_id, 5) << f.label;
    t.m.Bdd_global_clear_marks();
    EXPECT_EQ(pass(c, t.m, g.node_ptr), f.expected) << f.label;
    EXPECT_EQ(pass(c, t.m, g.node_ptr), "") << f.label << ", second pass";
    EXPECT_EQ(pass(c, t.m, nullptr), "") << f.label << ", null node";
  }
}

// The constants are the terminal alone; a variable is its node alone, the
// terminal below it unwritten.
TEST_P(NodeForms, ConstantsAndSingleVariablesWriteOneStatement)
{
  const form_case& c = GetParam();
  abc t;
  for (bdd k : {t.m.Bdd_one(), t.m.Bdd_zero()}) {
    t.m.Bdd_global_clear_marks();
    EXPECT_EQ(pass(c, t.m, k.node_ptr), c.constant);
  }
  t.m.Bdd_global_clear_marks();
  EXPECT_EQ(pass(c, t.m, t.b.node_ptr), c.b_alone);
  EXPECT_EQ(pass(c, t.m, t.b.node_ptr), "");
}

INSTANTIATE_TEST_SUITE_P(Forms, NodeForms, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.label); });

// Two functions in one pass: the nodes they share are written once, under
// the first, before its root; the second writes only its own nodes.
TEST(NodePass, SharedNodesAreWrittenOncePerClearing)
{
  abc t;
  const bdd bc = t.m.Bdd_and(t.b, t.c);            // node 5 over c's node 4
  const bdd f = t.m.Bdd_and(t.a, bc);              // node 6 over node 5
  const bdd g = t.m.Bdd_or(t.m.Bdd_not(t.a), bc);  // node 7 over node 5
  ASSERT_EQ(bc.node_ptr->global_id, 5);
  ASSERT_EQ(f.node_ptr->global_id, 6);
  ASSERT_EQ(g.node_ptr->global_id, 7);
  auto emit = [&](bdd h) {
    std::ostringstream os;
    t.m.Print_node_for_eval(" || ", " && ", "!", "", "", "", "0", ";", "n", os, h.node_ptr);
    return os.str();
  };
  t.m.Bdd_global_clear_marks();
  EXPECT_EQ(emit(f),
            "  n[4]= c;\n   n[1]= !0;\n  n[5]= b && n[4] || !b && !n[1];\n"
            "  n[6]= a && n[5] || !a && !n[1];\n");
  EXPECT_EQ(emit(g), "  n[7]= a && n[5] || !a && n[1];\n");
  // a clearing starts a new pass
  t.m.Bdd_global_clear_marks();
  EXPECT_EQ(emit(g),
            "  n[4]= c;\n   n[1]= !0;\n  n[5]= b && n[4] || !b && !n[1];\n"
            "  n[7]= a && n[5] || !a && n[1];\n");
}

// A chain far deeper than a recursive walk could go.
TEST(NodePass, DeepChainsAreWrittenWhole)
{
  bddpp_manager m;
  const int n = 100000;
  std::vector<bdd> x;
  for (int i = 0; i < n; i++) x.push_back(m.New_var_last("x" + std::to_string(i)));
  bdd f = x[n - 1];
  for (int i = n - 2; i >= 0; i--) f = m.Bdd_and(x[i], f);
  m.Bdd_global_clear_marks();
  std::ostringstream os;
  m.Print_node_for_eval_arrayless(" | ", " & ", "!", "", "", "", "0", ";", "n", os, f.node_ptr);
  const std::string text = os.str();
  size_t lines = 0;
  for (char ch : text) lines += ch == '\n';
  EXPECT_EQ(lines, static_cast<size_t>(n) + 1);  // every node and the terminal
  const std::string last = "  n_" + std::to_string(f.node_ptr->global_id) + "= x0 & n_";
  EXPECT_NE(text.rfind(last), std::string::npos);
  const std::string first =
      "  n_" + std::to_string(x[n - 1].node_ptr->global_id) + "= x" + std::to_string(n - 1) + ";\n";
  EXPECT_EQ(text.substr(0, first.size()), first);
}

// The sampling line marks the input's node, so the node pass that follows
// reads it instead of assigning it; the reset line leaves the mark alone.
TEST(VhdlInputLines, SamplingMarksTheNodeAndResetDoesNot)
{
  abc t;
  const bdd f = t.m.Bdd_and(t.a, t.b);
  struct line_case {
    const char* label;
    bool sample;  // sampling line when true, reset line otherwise
    const char* name;
    const char* line;
    const char* pass_after;
  } cases[] = {
      {"sample b", true, "b", "      s(3) <= p.b;\n",
       "      s(1) <= '1';\n      s(5) <= (a and s(3)) or (not a and not s(1));\n"},
      {"reset b", false, "b", "      s(3) <= '0';\n",
       "      s(3) <= b;\n      s(1) <= '1';\n      s(5) <= (a and s(3)) or (not a and not s(1));\n"},
      {"sample unknown", true, "q", "",
       "      s(3) <= b;\n      s(1) <= '1';\n      s(5) <= (a and s(3)) or (not a and not s(1));\n"},
      {"reset unknown", false, "q", "",
       "      s(3) <= b;\n      s(1) <= '1';\n      s(5) <= (a and s(3)) or (not a and not s(1));\n"},
  };
  for (const line_case& c : cases) {
    t.m.Bdd_global_clear_marks();
    std::ostringstream os;
    if (c.sample)
      t.m.Print_node_for_eval_VHDL_input("p.", "", "s", os, c.name);
    else
      t.m.Print_node_for_eval_VHDL_reset_input("s", os, c.name);
    EXPECT_EQ(os.str(), c.line) << c.label;
    std::ostringstream after;
    t.m.Print_node_for_eval_VHDL("", "", "s", after, f.node_ptr);
    EXPECT_EQ(after.str(), c.pass_after) << c.label;
  }
  // a renamed variable is found by its present name
  t.m.Change_name_by_id(0, "start");
  std::ostringstream renamed;
  t.m.Print_node_for_eval_VHDL_reset_input("s", renamed, "start");
  t.m.Print_node_for_eval_VHDL_reset_input("s", renamed, "a");
  EXPECT_EQ(renamed.str(), "      s(2) <= '0';\n");
}

TEST(VhdlNodeName, ComplementedHandlesAreNegated)
{
  abc t;
  const bdd f = t.m.Bdd_and(t.a, t.b);
  EXPECT_EQ(f.vhdl_node_name("sig"), "sig(5)");
  EXPECT_EQ(t.m.Bdd_not(f).vhdl_node_name("sig"), "not sig(5)");
  EXPECT_EQ(t.m.Bdd_one().vhdl_node_name("s"), "s(1)");
  EXPECT_EQ(t.m.Bdd_zero().vhdl_node_name("s"), "not s(1)");
  EXPECT_EQ(bdd().vhdl_node_name("s"), "");
}

}  // namespace
