// The Esterel automaton module.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "tests/codegen/automaton_support.h"

namespace {

using namespace automaton_test;

std::string esterel_put(b_automaton& a)
{
  std::ostringstream os;
  a.ESTEREL_put(os, 0, "m");
  return os.str();
}

// A register emitted at start only for the initial value 1; "  ||" after
// every register, the last one included; the equations separated by "  ||".
TEST(EsterelPut, SmallAutomaton)
{
  auto a = small_automaton();
  EXPECT_EQ(esterel_put(*a),
            "module m:\n"
            "input a, \n"
            "       b;\n"
            "output y, \n"
            "        z;\n"
            "\n"
            "signal s0, s1, n0, n1, l in\n"
            "\n"
            "  [\n"
            "    emit s0;\n"
            "    run my_pre [signal n0 / S,   s0 / preS]\n"
            "  ]\n"
            "  ||\n"
            "  [\n"
            "    run my_pre [signal n1 / S,   s1 / preS]\n"
            "  ]\n"
            "  ||\n"
            "\n"
            "  loop\n"
            "    [\n"
            "  present [not s1] then\n"
            "    emit n0\n"
            "  end present\n"
            "  ||\n"
            "  present [s0] then\n"
            "    emit y\n"
            "  end present\n"
            "  ||\n"
            "  present [s0 and not a or not s0] then\n"
            "    emit z\n"
            "  end present\n"
            "  ||\n"
            "  present [s0 and a] then\n"
            "    emit l\n"
            "  end present\n"
            "  ||\n"
            "  present [b or not b and l] then\n"
            "    emit n1\n"
            "  end present\n"
            "\n"
            "    ]\n"
            "  each tick\n"
            "\n"
            "end signal\n"
            "end module\n"
            "\n");
}

TEST(EsterelPut, Frames)
{
  struct {
    const char* what;
    std::unique_ptr<b_automaton> automaton;
    const char* text;
  } cases[] = {
      // No loop, but its closing lines.
      {"nothing at all", empty_automaton(),
       "module m:\n"
       "\n"
       "\n"
       "\n"
       "\n"
       "    ]\n"
       "  each tick\n"
       "\n"
       "end signal\n"
       "end module\n"
       "\n"},
      {"the constants as tick and not tick",
       make_automaton({}, {}, {}, {"y", "z"}, {}, {},
                      [](builder& b) {
                        b.eq("y", b.one());
                        b.eq("z", b.zero());
                      }),
       "module m:\n\noutput y, \n        z;\n\n\n  loop\n    [\n"
       "  present [tick] then\n    emit y\n  end present\n  ||\n"
       "  present [not tick] then\n    emit z\n  end present\n\n"
       "    ]\n  each tick\n\nend signal\nend module\n\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(esterel_put(*c.automaton), c.text);
  }
}

}  // namespace
