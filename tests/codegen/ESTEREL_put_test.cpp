// The Esterel automaton module.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "tests/codegen/automaton_support.h"

namespace {

using namespace automaton_test;

std::string esterel_put(b_automaton& a, const std::string& module = "m")
{
  std::ostringstream os;
  a.ESTEREL_put(os, 0, module);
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

// Esterel's reserved words and "@" spelled apart, the same in declarations
// and in uses; Lustre's words (node, tel, returns) stay, and so does a
// signal named like the module, which Esterel keeps in another name space.
TEST(EsterelPut, ReservedWordsSpelledApart)
{
  auto a = sync_words_automaton();
  EXPECT_EQ(esterel_put(*a, "module"),
            "module module_:\n"
            "input emit_, \n"
            "       node, \n"
            "       present_, \n"
            "       a_at_b;\n"
            "output tel, \n"
            "        returns, \n"
            "        halt_;\n"
            "\n"
            "signal pre_, let, returns_ in\n"
            "\n"
            "  [\n"
            "    emit pre_;\n"
            "    run my_pre [signal let / S,   pre_ / preS]\n"
            "  ]\n"
            "  ||\n"
            "\n"
            "  loop\n"
            "    [\n"
            "  present [emit_ and node] then\n"
            "    emit let\n"
            "  end present\n"
            "  ||\n"
            "  present [pre_] then\n"
            "    emit tel\n"
            "  end present\n"
            "  ||\n"
            "  present [present_ and a_at_b or not present_] then\n"
            "    emit returns_\n"
            "  end present\n"
            "  ||\n"
            "  present [pre_ and returns_] then\n"
            "    emit returns\n"
            "  end present\n"
            "  ||\n"
            "  present [not returns_] then\n"
            "    emit halt_\n"
            "  end present\n"
            "\n"
            "    ]\n"
            "  each tick\n"
            "\n"
            "end signal\n"
            "end module\n"
            "\n");
  EXPECT_EQ(esterel_put(*a, "node").substr(0, 12), "module node:");
}

}  // namespace
