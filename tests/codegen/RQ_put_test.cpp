// The RQ module text: interface, register table and equations.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/codegen/automaton_support.h"

namespace {

using namespace automaton_test;

// Each case checks the whole module text. The Input and Output lines appear only when there are
// inputs or outputs, and the Register table only when there are registers. Each row reads name :
// initial value : next value, the last ending in ";" and the others in ",".
TEST(RqPut, Modules)
{
  struct {
    const char* what;
    std::unique_ptr<b_automaton> automaton;
    const char* text;
  } cases[] = {
      // Locals wrap the machine in braces; the value 2 gives "0".
      {"the small automaton", small_automaton(),
       "module m:\n"
       "Input: a, b;\n"
       "Output: y, z;\n"
       "\n"
       "local l\n"
       "{\n"
       "Mealy Machine\n"
       "\n"
       "Register: \n"
       "s0 : 1 : n0,\n"
       "s1 : 0 : n1;\n"
       "\n"
       "n0 = not s1;\n"
       "y = s0;\n"
       "z = s0 and not a or not s0;\n"
       "l = s0 and a;\n"
       "n1 = b or not b and l;\n"
       "\n"
       "}\n"
       "end\n"
       "\n"},
      {"one register, no local: no brace",
       make_automaton({"s"}, {"t"}, {"a"}, {}, {}, {2}, [](builder& b) { b.eq("t", b.v("a")); }),
       "module m:\nInput: a;\n\n\nMealy Machine\n\nRegister: \ns : 0 : t;\n\nt = a;\n\nend\n\n"},
      {"nothing at all", empty_automaton(), "module m:\n\n\nMealy Machine\n\nend\n\n"},
      {"two locals, no register",
       make_automaton({}, {}, {}, {"y"}, {"k", "l"}, {},
                      [](builder& b) {
                        b.eq("k", b.one());
                        b.eq("l", b.NOT(b.v("k")));
                        // b.one() prints as 1 and b.NOT as not, as in the small automaton's
                        // equations.
                        b.eq("y", b.v("l"));
                      }),
       "module m:\nOutput: y;\n\nlocal k, l\n{\nMealy Machine\n\nk = 1;\nl = not k;\ny = l;\n\n"
       "}\nend\n\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ostringstream os;
    // "m" is the name written after "module".
    c.automaton->RQ_put(os, 0, "m");
    EXPECT_EQ(os.str(), c.text);
  }
}

}  // namespace
