// The Lustre automaton node and its local-count line on both standard
// streams.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/codegen/automaton_support.h"

namespace {

using namespace automaton_test;

struct lustre_text {
  std::string text, err, out;
};

lustre_text lustre_put(b_automaton& a)
{
  std::ostringstream os;
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  a.LUSTRE_put(os, 0, "m");
  lustre_text t;
  t.out = ::testing::internal::GetCapturedStdout();
  t.err = ::testing::internal::GetCapturedStderr();
  t.text = os.str();
  return t;
}

TEST(LustrePut, Nodes)
{
  struct {
    const char* what;
    std::unique_ptr<b_automaton> automaton;
    const char* text;
    const char* count;
  } cases[] = {
      // "var" holds the locals, the state variables and the next-state
      // variables, which the node defines; the value 2 gives "false".
      {"the small automaton", small_automaton(),
       "node m(a, b: bool)\n"
       "     returns (y, z: bool);\n"
       "\n"
       "var l, s0, s1, n0, n1: bool;\n"
       "let\n"
       "  s0= true-> pre(n0);\n"
       "  s1= false-> pre(n1);\n"
       "\n"
       "  /* internal definitions */\n"
       "n0 = not s1;\n"
       "y = s0;\n"
       "z = s0 and not a or not s0;\n"
       "l = s0 and a;\n"
       "n1 = b or not b and l;\n"
       "\n"
       "tel\n"
       "\n",
       "nb_var locale detecte: 1\n"},
      {"nothing at all: a useless input, two empty lines, no var line", empty_automaton(),
       "node m(useless : bool)\n\n\n\nlet\n\ntel\n\n", "nb_var locale detecte: 0\n"},
      {"registers without locals",
       make_automaton({"s", "r"}, {"sn", "rn"}, {"a"}, {}, {}, {0, 1},
                      [](builder& b) {
                        b.eq("sn", b.v("a"));
                        b.eq("rn", b.NOT(b.v("s")));
                      }),
       "node m(a: bool)\n\n\nvar s, r, sn, rn: bool;\nlet\n  s= false-> pre(sn);\n  r= true-> pre(rn);\n\n"
       "  /* internal definitions */\nsn = a;\nrn = not s;\n\ntel\n\n",
       "nb_var locale detecte: 0\n"},
      // Inputs and outputs are no variables of the node; every other name
      // is declared once.
      {"groups that share names", overlap_automaton(),
       "node m(a: bool)\n"
       "     returns (n, q, y: bool);\n"
       "\n"
       "var r, p: bool;\n"
       "let\n"
       "  q= false-> pre(n);\n"
       "  r= true-> pre(a);\n"
       "  p= false-> pre(q);\n"
       "\n"
       "  /* internal definitions */\n"
       "y = r and a;\n"
       "n = p and not y or not p and y;\n"
       "\n"
       "tel\n"
       "\n",
       "nb_var locale detecte: 0\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    const lustre_text t = lustre_put(*c.automaton);
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.err, c.count);
    EXPECT_EQ(t.out, c.count);
  }
}

}  // namespace
