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

lustre_text lustre_put(b_automaton& a, const std::string& node = "m")
{
  std::ostringstream os;
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  a.LUSTRE_put(os, 0, node);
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

// Reserved words and "@" spelled apart, the same in declarations and in
// uses: returns beside returns_ takes a suffix, and the input node keeps
// apart from the node node_ (once the word node).
TEST(LustrePut, ReservedWordsSpelledApart)
{
  auto a = sync_words_automaton();
  EXPECT_EQ(lustre_put(*a, "node").text,
            "node node_(emit, node__1, present, a_at_b: bool)\n"
            "     returns (tel_, returns__1, halt: bool);\n"
            "\n"
            "var returns_, pre_, let_: bool;\n"
            "let\n"
            "  pre_= true-> pre(let_);\n"
            "\n"
            "  /* internal definitions */\n"
            "let_ = emit and node__1;\n"
            "tel_ = pre_;\n"
            "returns_ = present and a_at_b or not present;\n"
            "returns__1 = pre_ and returns_;\n"
            "halt = not returns_;\n"
            "\n"
            "tel\n"
            "\n");
  // Beside another node name the input node is node_; without inputs the
  // input useless keeps apart from a local of that name.
  EXPECT_EQ(lustre_put(*a, "m").text.substr(0, 44),
            "node m(emit, node_, present, a_at_b: bool)\n ");
  auto u = make_automaton({}, {}, {}, {"y"}, {"useless"}, {}, [](builder& b) {
    b.eq("useless", b.one());
    b.eq("y", b.v("useless"));
  });
  EXPECT_EQ(lustre_put(*u, "m").text,
            "node m(useless : bool)\n     returns (y: bool);\n\nvar useless_: bool;\nlet\n\n"
            "  /* internal definitions */\nuseless_ = 1;\ny = useless_;\n\ntel\n\n");
}

}  // namespace
