// The nine lookups of an equation, its slot or its names, with their
// "not found" lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "expression/Bddexpressionwood.h"
#include "expression_support.h"

namespace {

// a (0), b (1) inputs; x (2) named "x"; y (3) and z (4) both named "dup";
// top (5) named "top_eq"; then "late", which the manager knows but the
// wood's arrays do not cover yet (6 slots).
struct lookup_wood : wood_fixture {
  // A second manager, unrelated to the wood, so that a bdd taken from it can test the lookups'
  // handling of a foreign manager.
  bddpp_manager other;
  // Six variables give the wood six slots, 0 to 5; "late" is added to the manager afterwards, so
  // its index 6 lies past every slot.
  lookup_wood() : wood_fixture({"a", "b", "x", "y", "z", "top"})
  {
    eq("x", AND(v("a"), v("b")));
    // The equation is named "dup" although it sits in y's slot, so lookups by equation name and
    // lookups by variable name diverge: "y" is found only as a variable, and "dup" only as an
    // equation name.
    new Bddexpression("dup", w, v("y"), NOT(v("a")), 0, 0);
    // A second "dup" in slot 4, so that Index_exp_by_name must choose between two matches; the
    // cases expect slot 3, the lower one.
    new Bddexpression("dup", w, v("z"), v("b"), 0, 0);
    // The highest slot holds a named equation, so a scan that stopped one slot early would miss
    // "top_eq".
    new Bddexpression("top_eq", w, v("top"), v("x"), 0, 0);
    // Added after the wood was built, so the manager knows "late" but the wood's arrays stop at
    // slot 5; exp_by_bddname and exp_by_bdd report it as not found, while Bddname_exp_by_bdd still
    // returns its name.
    m->New_var_last("late");
    // Gives the other manager a variable named "a", so Bdd_var_by_name("a") yields a bdd owned by
    // a manager the wood does not use.
    other.New_var_last("a");
  }
  // An equation pointer as the slot that holds it.
  std::string slot(Bddexpression* e)
  {
    // A missing result becomes a string too, so every case compares as text.
    if (e == nullptr) return "null";
    // Finds the slot by scanning exp_table for the pointer rather than calling a lookup, so the
    // check does not depend on the code under test.
    for (long i = 0; i < w->nb_bdd_vars; ++i)
      if (w->exp_table[i] == e) return "slot " + std::to_string(i);
    // A non-null pointer held by no slot of the wood.
    return "not in the wood";
  }
};

struct lookup_case {
  const char* call;
  // Each lookup's result is turned into a string (a slot, an index or a name), so one table can
  // hold all nine lookups.
  std::function<std::string(lookup_wood&)> run;
  const char* result;
  // Empty when nothing may be written; a leading '@' is expanded in the loop below.
  const char* message;  // standard error
};

// The manager's own line for a bdd it cannot use; the foreign-manager and default-constructed bdd
// cases expect it before the wood's line.
const char* const kBadBdd =
    "Error in bddpp_manager::Bdd_if_index(): bad Bdd manager or bdd not initialized!\n";

TEST(WoodLookups, ResultsAndNotFoundLines)
{
  const std::string foreign_bdd = std::string(kBadBdd);
  const lookup_case cases[] = {
      // by variable name: the manager's index, then the slot
      {"exp_by_bddname(x)", [](lookup_wood& f) { return f.slot(f.w->exp_by_bddname("x")); },
       "slot 2", ""},
      {"exp_by_bddname(a) without equation",
       [](lookup_wood& f) { return f.slot(f.w->exp_by_bddname("a")); }, "null", ""},
      {"exp_by_bddname(dup) is no variable",
       [](lookup_wood& f) { return f.slot(f.w->exp_by_bddname("dup")); }, "null",
       "ERROR in Bddexpressionwood::exp_by_bddname : `dup' not found!\n"},
      {"exp_by_bddname(late) beyond the slots",
       [](lookup_wood& f) { return f.slot(f.w->exp_by_bddname("late")); }, "null",
       "ERROR in Bddexpressionwood::exp_by_bddname : `late' not found!\n"},
      // by equation name: the lowest slot wins, the highest slot is scanned
      {"Index_exp_by_name(dup)",
       [](lookup_wood& f) { return std::to_string(f.w->Index_exp_by_name("dup")); }, "3", ""},
      {"Index_exp_by_name(top_eq)",
       [](lookup_wood& f) { return std::to_string(f.w->Index_exp_by_name("top_eq")); }, "5", ""},
      {"Index_exp_by_name(y) is a variable name",
       [](lookup_wood& f) { return std::to_string(f.w->Index_exp_by_name("y")); }, "-1",
       "ERROR in Bddexpressionwood::Index_exp_by_name : `y' not found!\n"},
      {"exp_by_name(dup)", [](lookup_wood& f) { return f.slot(f.w->exp_by_name("dup")); }, "slot 3",
       ""},
      {"exp_by_name(top_eq)", [](lookup_wood& f) { return f.slot(f.w->exp_by_name("top_eq")); },
       "slot 5", ""},
      {"exp_by_name(Dup) is case-sensitive",
       [](lookup_wood& f) { return f.slot(f.w->exp_by_name("Dup")); }, "null",
       "ERROR in Bddexpressionwood::exp_by_name : `Dup' not found!\n"},
      // by slot index
      {"exp_by_index(4)", [](lookup_wood& f) { return f.slot(f.w->exp_by_index(4)); }, "slot 4",
       ""},
      {"exp_by_index(0) empty slot", [](lookup_wood& f) { return f.slot(f.w->exp_by_index(0)); },
       "null", ""},
      {"exp_by_index(-1)", [](lookup_wood& f) { return f.slot(f.w->exp_by_index(-1)); }, "null",
       "ERROR in Bddexpressionwood::exp_by_index : id `-1' not found!\n"},
      {"exp_by_index(nb_bdd_vars)", [](lookup_wood& f) { return f.slot(f.w->exp_by_index(6)); },
       "null", "ERROR in Bddexpressionwood::exp_by_index : id `6' not found!\n"},
      // by bdd: the slot of its top variable
      {"exp_by_bdd(!x)", [](lookup_wood& f) { return f.slot(f.w->exp_by_bdd(f.NOT(f.v("x")))); },
       "slot 2", ""},
      {"exp_by_bdd(a.b) tops on a",
       [](lookup_wood& f) { return f.slot(f.w->exp_by_bdd(f.AND(f.v("a"), f.v("b")))); }, "null",
       ""},
      {"exp_by_bdd(1)", [](lookup_wood& f) { return f.slot(f.w->exp_by_bdd(f.m->Bdd_one())); },
       "null", "ERROR in Bddexpressionwood::exp_by_bdd : bdd not found!\n"},
      {"exp_by_bdd(late)", [](lookup_wood& f) { return f.slot(f.w->exp_by_bdd(f.v("late"))); },
       "null", "ERROR in Bddexpressionwood::exp_by_bdd : bdd not found!\n"},
      {"exp_by_bdd of another manager",
       [](lookup_wood& f) { return f.slot(f.w->exp_by_bdd(f.other.Bdd_var_by_name("a"))); }, "null",
       "@ERROR in Bddexpressionwood::exp_by_bdd : bdd not found!\n"},
      {"exp_by_bdd(empty)", [](lookup_wood& f) { return f.slot(f.w->exp_by_bdd(bdd())); }, "null",
       "@ERROR in Bddexpressionwood::exp_by_bdd : bdd not found!\n"},
      // variable name of a slot
      {"Bddname_exp_by_index(3)", [](lookup_wood& f) { return f.w->Bddname_exp_by_index(3); }, "y",
       ""},
      {"Bddname_exp_by_index(1) empty slot",
       [](lookup_wood& f) { return f.w->Bddname_exp_by_index(1); }, "", ""},
      {"Bddname_exp_by_index(-1)", [](lookup_wood& f) { return f.w->Bddname_exp_by_index(-1); }, "",
       "ERROR: in Bddexpressionwood::Bddname_exp_by_index(): id -1 not found!\n"},
      {"Bddname_exp_by_index(6)", [](lookup_wood& f) { return f.w->Bddname_exp_by_index(6); }, "",
       "ERROR: in Bddexpressionwood::Bddname_exp_by_index(): id 6 not found!\n"},
      // equation name of a slot
      {"Name_exp_by_index(4)", [](lookup_wood& f) { return f.w->Name_exp_by_index(4); }, "dup", ""},
      {"Name_exp_by_index(0) empty slot", [](lookup_wood& f) { return f.w->Name_exp_by_index(0); },
       "", ""},
      {"Name_exp_by_index(6)", [](lookup_wood& f) { return f.w->Name_exp_by_index(6); }, "",
       "ERROR: in Bddexpressionwood::Name_exp_by_index(): index 6 not found!\n"},
      // variable name of a bdd: the table is not consulted
      {"Bddname_exp_by_bdd(0)",
       [](lookup_wood& f) { return f.w->Bddname_exp_by_bdd(f.m->Bdd_zero()); }, "0", ""},
      {"Bddname_exp_by_bdd(1)",
       [](lookup_wood& f) { return f.w->Bddname_exp_by_bdd(f.m->Bdd_one()); }, "1", ""},
      {"Bddname_exp_by_bdd(a)", [](lookup_wood& f) { return f.w->Bddname_exp_by_bdd(f.v("a")); },
       "a", ""},
      {"Bddname_exp_by_bdd(late)",
       [](lookup_wood& f) { return f.w->Bddname_exp_by_bdd(f.v("late")); }, "late", ""},
      // equation name of a bdd
      {"Name_exp_by_bdd(z)", [](lookup_wood& f) { return f.w->Name_exp_by_bdd(f.v("z")); }, "dup",
       ""},
      {"Name_exp_by_bdd(b) without equation",
       [](lookup_wood& f) { return f.w->Name_exp_by_bdd(f.v("b")); }, "", ""},
      {"Name_exp_by_bdd(0)", [](lookup_wood& f) { return f.w->Name_exp_by_bdd(f.m->Bdd_zero()); },
       "", "ERROR: in Bddexpressionwood::Name_exp_by_bdd(): bdd not found!\n"},
      {"Name_exp_by_bdd of another manager",
       [](lookup_wood& f) { return f.w->Name_exp_by_bdd(f.other.Bdd_var_by_name("a")); }, "",
       "@ERROR: in Bddexpressionwood::Name_exp_by_bdd(): bdd not found!\n"},
  };
  // Each case builds its own wood, so no case sees state that another case's lookup left behind.
  for (const lookup_case& k : cases) {
    lookup_wood f;
    // Capture starts only after the fixture is built, so anything printed while building the wood
    // is left out of the comparison.
    testing::internal::CaptureStderr();
    std::string result = k.run(f);
    std::string err = testing::internal::GetCapturedStderr();
    // "@" stands for the manager's own line before the lookup's
    std::string message = k.message;
    // For example, "@ERROR in Bddexpressionwood::exp_by_bdd : bdd not found!\n" becomes kBadBdd
    // followed by that line without the '@'.
    if (!message.empty() && message[0] == '@') message = foreign_bdd + message.substr(1);
    // The call label is streamed into the failure message so that it names the failing case,
    // because every case runs in this one loop.
    EXPECT_EQ(result, k.result) << k.call;
    EXPECT_EQ(err, message) << k.call;
  }
}

}  // namespace
