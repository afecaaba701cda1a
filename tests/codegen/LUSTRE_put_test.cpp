// The Lustre automaton node and its local-count line on both standard
// streams; every node read as a compiler's front end reads it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/codegen/automaton_support.h"
#include "tests/codegen/lustre_reader.h"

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
      {"nothing at all: a useless input and output, no var line", empty_automaton(),
       "node m(useless : bool)\n     returns (useless_out: bool);\n\n\nlet\n\n"
       "useless_out = false;\n\ntel\n\n",
       "nb_var locale detecte: 0\n"},
      {"registers without locals",
       make_automaton({"s", "r"}, {"sn", "rn"}, {"a"}, {}, {}, {0, 1},
                      [](builder& b) {
                        b.eq("sn", b.v("a"));
                        b.eq("rn", b.NOT(b.v("s")));
                      }),
       "node m(a: bool)\n     returns (useless_out: bool);\n\nvar s, r, sn, rn: bool;\nlet\n"
       "  s= false-> pre(sn);\n  r= true-> pre(rn);\n\n"
       "  /* internal definitions */\nsn = a;\nrn = not s;\n\nuseless_out = false;\n\ntel\n\n",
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
            "  /* internal definitions */\nuseless_ = true;\ny = useless_;\n\ntel\n\n");
}

// Constants are the bools false and true, not the ints 0 and 1; a node
// without outputs returns useless_out, which a circuit's name keeps apart
// from.
TEST(LustrePut, ConstantsAndNoOutput)
{
  auto a = make_automaton({"q"}, {"n"}, {"a"}, {}, {"one", "useless_out"}, {0}, [](builder& b) {
    b.eq("one", b.one());
    b.eq("useless_out", b.zero());
    b.eq("n", b.zero());
  });
  EXPECT_EQ(lustre_put(*a).text,
            "node m(a: bool)\n"
            "     returns (useless_out: bool);\n"
            "\n"
            "var one, useless_out_, q, n: bool;\n"
            "let\n"
            "  q= false-> pre(n);\n"
            "\n"
            "  /* internal definitions */\n"
            "n = false;\n"
            "one = true;\n"
            "useless_out_ = false;\n"
            "\n"
            "useless_out = false;\n"
            "\n"
            "tel\n"
            "\n");
}

// Each node read as a Lustre front end reads it: a parameter list and a
// returns clause, every output and local defined once, nothing read
// undeclared, no keyword as a name (V6's of, sig and whenot too), no
// variable named like the node, bool constants only. mult16a has constant equations (.names without rows).
TEST(LustrePut, FrontEndTakesEveryNode)
{
  struct subject {
    std::string what, node;
    std::unique_ptr<b_automaton> automaton;
  };
  std::vector<subject> subjects;
  subjects.push_back({"small", "m", small_automaton()});
  subjects.push_back({"overlap", "m", overlap_automaton()});
  subjects.push_back({"reserved words", "node", sync_words_automaton()});
  subjects.push_back({"nothing at all", "m", empty_automaton()});
  // The node keeps apart from the input and output it makes up.
  subjects.push_back({"node useless", "useless", empty_automaton()});
  subjects.push_back({"node useless_out", "useless_out", empty_automaton()});
  // .inputs a / .latch n q 0 / .names a q n 10 1 01 1: no outputs.
  subjects.push_back({"no outputs", "m",
                      make_automaton({"q"}, {"n"}, {"a"}, {}, {}, {0}, [](builder& b) {
                        b.eq("n", b.OR(b.AND(b.v("a"), b.NOT(b.v("q"))),
                                       b.AND(b.NOT(b.v("a")), b.v("q"))));
                      })});
  // .names one / 1, and a next value that is always 0.
  subjects.push_back({"constants", "m",
                      make_automaton({"q"}, {"n"}, {"a"}, {"y"}, {"one"}, {1}, [](builder& b) {
                        b.eq("one", b.one());
                        b.eq("n", b.zero());
                        b.eq("y", b.AND(b.v("one"), b.v("a")));
                      })});
  subjects.push_back({"V6 words", "sig",
                      make_automaton({"whenot"}, {"of"}, {"sig"}, {"of"}, {}, {0}, [](builder& b) {
                        b.eq("of", b.NOT(b.v("whenot")));
                      })});
  std::vector<std::string> circuits = all_circuits();
  for (const std::string& n : name_circuits()) circuits.push_back(n);
  circuits.push_back("mult16a");
  for (const std::string& name : circuits) {
    std::string messages;
    subjects.push_back({name, name, read_blif(circuit_path(name), messages)});
    EXPECT_NE(subjects.back().automaton, nullptr) << name << ": " << messages;
  }
  for (subject& s : subjects) {
    if (!s.automaton) continue;
    const std::string text = lustre_put(*s.automaton, s.node).text;
    EXPECT_EQ(lustre_test::node_faults(text), "") << s.what << ":\n" << text.substr(0, 3000);
  }
}

}  // namespace
