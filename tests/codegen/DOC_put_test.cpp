// The French documentation text of an automaton.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/codegen/automaton_support.h"

namespace {

using namespace automaton_test;

// Writes the documentation of module "m" with the given method, 0 unless asked; the text goes to
// one string stream and comes back whole.
std::string doc_put(b_automaton& a, int method = 0)
{
  std::ostringstream os;
  a.DOC_put(os, method, "m");
  return os.str();
}

// "valeur initiale" glued to the register's name, "???" for the value 2,
// the equations in earliest order.
TEST(DocPut, SmallAutomaton)
{
  auto a = small_automaton();
  EXPECT_EQ(doc_put(*a),
            "module: m\n"
            "\n"
            "Entree(s) booleenne(s): a, b\n"
            "\n"
            "Sortie(s) booleenne(s): y, z\n"
            "\n"
            "Registre(s):\n"
            " - s0valeur initiale: true, prochaine valeur: n0\n"
            " - s1valeur initiale: ???, prochaine valeur: n1\n"
            "\n"
            "Equation(s):\n"
            "n0 = not s1;\n"
            "y = s0;\n"
            "z = s0 and not a or not s0;\n"
            "l = s0 and a;\n"
            "n1 = b or not b and l;\n"
            "\n"
            "fin de la documentation ...\n"
            "\n");
}

// With no inputs or outputs the text says "Aucune Entree ..." and "Aucune Sortie ...", the
// register heading stays with an empty list, and no equation section appears.
TEST(DocPut, Frames)
{
  struct {
    const char* what;
    std::unique_ptr<b_automaton> automaton;
    const char* text;
  } cases[] = {
      {"nothing at all", empty_automaton(),
       "module: m\n\nAucune Entree ...\n\nAucune Sortie ...\n\nRegistre(s):\n\n"
       "fin de la documentation ...\n\n"},
      {"a register at 0 without equation, the constants as formulas",
       make_automaton({"s"}, {"t"}, {}, {"y", "z"}, {}, {0},
                      [](builder& b) {
                        // The constants are printed as 1 and 0, and a register whose initial value
                        // is 0 is shown as false.
                        b.eq("y", b.one());
                        b.eq("z", b.zero());
                      }),
       "module: m\n\nAucune Entree ...\n\nSortie(s) booleenne(s): y, z\n\nRegistre(s):\n"
       " - svaleur initiale: false, prochaine valeur: t\n\n"
       "Equation(s):\ny = 1;\nz = 0;\n\nfin de la documentation ...\n\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(doc_put(*c.automaton), c.text);
  }
}

// The SOP method reaches the equations and nothing else.
TEST(DocPut, SopMethodChangesOnlyTheEquations)
{
  auto a = small_automaton();
  const std::string plain = doc_put(*a, 0);
  // Methods 1 to 3 are checked against method 0: the text up to the equation heading and the text
  // from "\nfin de la" on must match, so only the equations may differ.
  for (int method : {1, 2, 3}) {
    const std::string other = doc_put(*a, method);
    const size_t cut = other.find("Equation(s):");
    // Stops the test if the heading is missing, since the comparisons below rely on finding it.
    ASSERT_NE(cut, std::string::npos);
    EXPECT_EQ(other.substr(0, cut), plain.substr(0, plain.find("Equation(s):")));
    EXPECT_EQ(other.substr(other.find("\nfin de la")), plain.substr(plain.find("\nfin de la")));
  }
}

}  // namespace
