/*
 * Tests the equivalence observer in three ways: alone as built by equiv_observer from two
 * output-name lists, composed with two automata by observateur_equivalence, and next to merge,
 * which wires two automata by signal names. The observer reads one pair of inputs per output name
 * both lists share, and its only output equiv is the conjunction of the pairs' agreements.
 * equiv_observer also fills a connector array, which the caller frees. The automaton's list
 * accessors return heap lists that taken copies and deletes. The death test expects exit code 1
 * when the name equiv clashes with an input or with an output only one automaton has.
 */
#include "automaton/b_automaton.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/automaton/automaton_support.h"

namespace {

using automaton_test::builder;
using strings = std::vector<std::string>;

// Takes ownership of a list returned by an accessor such as inputs_list: it copies the list into a
// vector and deletes it, so the pointer must not be used again.
strings taken(std::list<std::string>* l)
{
  strings v(l->begin(), l->end());
  delete l;
  return v;
}

// One connector entry in a form gtest can compare and print: source automaton, source output,
// destination automaton, destination input.
struct wire {
  int s, o, d, i;
  bool operator==(const wire& w) const { return s == w.s && o == w.o && d == w.d && i == w.i; }
};

// Same text layout as the connector's own stream output, so a failing comparison reads like a
// printed connector.
std::ostream& operator<<(std::ostream& os, const wire& w)
{
  return os << w.s << ":" << w.o << " --> " << w.d << ":" << w.i;
}

// ---- The observer ----------------------------------------------------------------------------

TEST(EquivObserver, InputsConnectorsAndVerdict)
{
  struct row {
    const char* name;
    strings outputs1, outputs2;
    strings common;           // the compared names, in order
    // Includes the trailing all -1 entries; the loop below reads exactly this many entries from
    // the returned array.
    std::vector<wire> wires;  // every entry of the array
    // Count written through the out-parameter; in each row it is twice the number of compared
    // names, e.g. 2 for y alone and 4 for b and a.
    int nc;
  };
  // In "one common output", y is output 1 of the first list and output 0 of the second, so
  // {0,1,2,0} carries automaton 0's output 1 to input 0 of automaton 2, the observer, and
  // {1,0,2,1} carries automaton 1's output 0 to input 1. The compared names follow the first
  // list's order: b before a.
  const row rows[] = {
      {"one common output",
       {"x", "y"},
       {"y", "z"},
       {"y"},
       {{0, 1, 2, 0}, {1, 0, 2, 1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
       2},
      {"no common output", {"x"}, {"z"}, {}, {{-1, -1, -1, -1}, {-1, -1, -1, -1}}, 0},
      // The first position of a repeated name is wired.
      {"name twice in the second list",
       {"y"},
       {"z", "y", "y"},
       {"y"},
       {{0, 0, 2, 0}, {1, 1, 2, 1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
       2},
      {"two common outputs",
       {"b", "a", "c"},
       {"a", "b"},
       {"b", "a"},
       {{0, 0, 2, 0}, {1, 1, 2, 1}, {0, 1, 2, 2}, {1, 0, 2, 3}, {-1, -1, -1, -1}},
       4},
  };
  for (const row& r : rows) {
    std::list<std::string> o1(r.outputs1.begin(), r.outputs1.end());
    std::list<std::string> o2(r.outputs2.begin(), r.outputs2.end());
    // Starts at -7 so that a call which never writes the count fails, even in the row that expects
    // 0.
    int nc = -7;
    b_automaton_connector* wires = nullptr;
    std::unique_ptr<b_automaton> obs(equiv_observer(o1, o2, &nc, &wires));
    ASSERT_NE(obs, nullptr) << r.name;
    EXPECT_EQ(nc, r.nc) << r.name;
    std::vector<wire> got;
    for (size_t k = 0; k < r.wires.size(); k++)
      got.push_back({wires[k].source_autom, wires[k].source_output, wires[k].dest_autom,
                     wires[k].dest_input});
    // The test owns the array and releases it with delete[].
    delete[] wires;
    EXPECT_EQ(got, r.wires) << r.name;

    strings inputs;
    // Each compared name gives two inputs, one per automaton, in that order; their identifiers run
    // 0, 1, ... and equiv takes the next one.
    for (const std::string& o : r.common) {
      inputs.push_back("equiv_observer_autom1_" + o);
      inputs.push_back("equiv_observer_autom2_" + o);
    }
    EXPECT_EQ(taken(obs->inputs_list()), inputs) << r.name;
    EXPECT_EQ(taken(obs->outputs_list()), strings{"equiv"}) << r.name;
    EXPECT_EQ(obs->nb_state_vars(), 0) << r.name;
    EXPECT_EQ(obs->nb_locals(), 0) << r.name;
    for (size_t k = 0; k < inputs.size(); k++)
      EXPECT_EQ(obs->ident_associe(inputs[k]), static_cast<int>(k)) << r.name;
    EXPECT_EQ(obs->ident_associe("equiv"), static_cast<int>(inputs.size())) << r.name;

    bddpp_manager* m = obs->manager_associe();
    bdd agree = m->Bdd_one();
    // Expected verdict: the AND over pairs of NOT(x1 XOR x2), so equiv is 1 exactly when every
    // pair agrees; with no compared name the loop is empty and equiv is constant 1.
    for (size_t k = 0; k < inputs.size(); k += 2)
      agree = m->Bdd_and(agree, m->Bdd_not(m->Bdd_xor(m->Bdd_var_by_name(inputs[k]),
                                                      m->Bdd_var_by_name(inputs[k + 1]))));
    EXPECT_EQ(obs->bdd_exp_ident_associe("equiv"), agree) << r.name;
    EXPECT_EQ(obs->nb_equ_def(), 1) << r.name;
    EXPECT_EQ(obs->equ_def(0)->getUserType(), 1) << r.name;
    // The observer's assertion and invariant are both constant 0.
    EXPECT_EQ(obs->assertion, m->Bdd_zero()) << r.name;
    EXPECT_EQ(obs->invariant, m->Bdd_zero()) << r.name;
  }
}

TEST(EquivObserver, ComposedWithBothAutomata)
{
  builder b1({"q"}, {"d"}, {"a"}, {"x", "y"}, {"l"});
  b1.eq("l", b1.NOT(b1.v("a")));
  b1.eq("d", b1.v("l"));
  b1.eq("x", b1.v("q"));
  b1.eq("y", b1.AND(b1.v("q"), b1.v("a")));
  std::unique_ptr<b_automaton> a1(b1.build({1}));
  builder b2({"q"}, {"d"}, {"a", "c"}, {"y", "z"}, {});
  b2.eq("d", b2.v("c"));
  b2.eq("y", b2.v("a"));
  b2.eq("z", b2.v("q"));
  std::unique_ptr<b_automaton> a2(b2.build({0}));

  // y is the only output both automata have, so it is compared and disappears: x and z stay
  // outputs before equiv, and the observer's two inputs become locals prefixed with observer_,
  // followed by each automaton's y and a1's local l. States and outputs are prefixed autom1_ and
  // autom2_; the shared input a appears once.
  std::unique_ptr<b_automaton> r(observateur_equivalence(a1.get(), a2.get()));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(taken(r->state_vars_list()), (strings{"autom1_q", "autom2_q"}));
  EXPECT_EQ(taken(r->inputs_list()), (strings{"a", "c"}));
  EXPECT_EQ(taken(r->outputs_list()), (strings{"x", "z", "equiv"}));
  EXPECT_EQ(taken(r->locals_list()),
            (strings{"observer_equiv_observer_autom1_y", "observer_equiv_observer_autom2_y",
                     "autom1_y", "autom2_y", "autom1_l"}));
  bddpp_manager* m = r->manager_associe();
  auto v = [&](const char* name) { return m->Bdd_var_by_name(name); };
  // Each observer input, now a local, is defined as the automaton output wired to it.
  EXPECT_EQ(r->bdd_exp_ident_associe("observer_equiv_observer_autom1_y"), v("autom1_y"));
  EXPECT_EQ(r->bdd_exp_ident_associe("observer_equiv_observer_autom2_y"), v("autom2_y"));
  EXPECT_EQ(r->bdd_exp_ident_associe("equiv"),
            m->Bdd_not(m->Bdd_xor(v("observer_equiv_observer_autom1_y"),
                                  v("observer_equiv_observer_autom2_y"))));
  EXPECT_EQ(r->bdd_exp_ident_associe("autom1_y"), m->Bdd_and(v("autom1_q"), v("a")));
  EXPECT_EQ(r->bdd_exp_ident_associe("autom2_y"), v("a"));
  // Initial values are carried over: a1 was built with 1 and a2 with 0.
  EXPECT_EQ(r->valeur_initiale_state_var(0), 1);
  EXPECT_EQ(r->valeur_initiale_state_var(1), 0);
  // The observer's constant 0 is in both conjunctions.
  EXPECT_EQ(r->assertion, m->Bdd_zero());
  EXPECT_EQ(r->invariant, m->Bdd_zero());

  // A null argument on either side gives nullptr.
  EXPECT_EQ(observateur_equivalence(nullptr, a2.get()), nullptr);
  EXPECT_EQ(observateur_equivalence(a1.get(), nullptr), nullptr);
}

// q' = q XOR t and y = q (or NOT q); extra names another output defined as
// t, or an input.
b_automaton* toggle(bool inverted, const strings& extra_outputs = {},
                    const strings& extra_inputs = {})
{
  // t comes first among the inputs and y first among the outputs; the extra names follow.
  automaton_test::names ins{"t"}, outs{"y"};
  ins.insert(ins.end(), extra_inputs.begin(), extra_inputs.end());
  outs.insert(outs.end(), extra_outputs.begin(), extra_outputs.end());
  builder b({"q"}, {"d"}, ins, outs, {});
  b.eq("d", b.XOR(b.v("q"), b.v("t")));
  b.eq("y", inverted ? b.NOT(b.v("q")) : b.v("q"));
  // Every extra output is defined as t.
  for (const std::string& o : extra_outputs) b.eq(o, b.v("t"));
  return b.build({0});
}

// An input named equiv would read the verdict; an output named equiv that
// only one automaton has would be joined to the verdict by OR (here y always
// differs, and equiv would be t).
TEST(EquivObserverDeathTest, SignalNamedLikeTheVerdictEndsTheProgram)
{
  struct row {
    const char* name;
    // Factories, so that each row builds fresh automata inside the loop.
    std::function<b_automaton*()> first, second;
    const char* message;
  };
  // In the last row both automata output equiv, so the output check has nothing to report and only
  // the second automaton's input named equiv is left.
  const row rows[] = {
      {"output of the first",
       [] { return toggle(false, {"equiv"}); },
       [] { return toggle(true); },
       "the first automaton has an output named equiv that the other lacks"},
      {"output of the second",
       [] { return toggle(false); },
       [] { return toggle(true, {"equiv"}); },
       "the second automaton has an output named equiv that the other lacks"},
      {"input of the first",
       [] { return toggle(false, {}, {"equiv"}); },
       [] { return toggle(true); },
       "the first automaton has an input named equiv"},
      {"input of the second, output of both",
       [] { return toggle(false, {"equiv"}); },
       [] { return toggle(true, {"equiv"}, {"equiv"}); },
       "the second automaton has an input named equiv"},
  };
  for (const row& r : rows) {
    std::unique_ptr<b_automaton> a1(r.first());
    std::unique_ptr<b_automaton> a2(r.second());
    // The call runs in a child process; the pattern must match the whole stderr text, with the
    // parentheses escaped.
    EXPECT_EXIT(observateur_equivalence(a1.get(), a2.get()), testing::ExitedWithCode(1),
                std::string("^ERROR in observateur_equivalence\\(\\): ") + r.message +
                    ", the name of the observer's verdict\n$")
        << r.name;
  }
}

// An output equiv of both automata is compared like any other and wired
// away: the verdict is the observer's alone.
TEST(EquivObserver, OutputEquivOfBothIsCompared)
{
  std::unique_ptr<b_automaton> a1(toggle(false, {"equiv"}));
  std::unique_ptr<b_automaton> a2(toggle(false, {"equiv"}));
  std::unique_ptr<b_automaton> r(observateur_equivalence(a1.get(), a2.get()));
  // Both y and equiv are compared and wired away, so the only output left is the observer's
  // verdict.
  EXPECT_EQ(taken(r->outputs_list()), strings{"equiv"});
  bddpp_manager* m = r->manager_associe();
  auto v = [&](const std::string& name) { return m->Bdd_var_by_name(name); };
  auto same = [&](const std::string& o) {
    return m->Bdd_not(m->Bdd_xor(v("observer_equiv_observer_autom1_" + o),
                                 v("observer_equiv_observer_autom2_" + o)));
  };
  // The verdict ANDs the agreement on y with the agreement on the automata's own equiv outputs.
  EXPECT_EQ(r->bdd_exp_ident_associe("equiv"), m->Bdd_and(same("y"), same("equiv")));
  // The automaton's own equiv survives as the local autom1_equiv, still equal to t.
  EXPECT_EQ(r->bdd_exp_ident_associe("autom1_equiv"), v("t"));
}

// ---- Merge -----------------------------------------------------------------------------------

TEST(Merge, WiresEachInputToTheOtherAutomatonsOutputOfItsName)
{
  // a1 reads a and writes b; a2 reads b and writes a.
  builder b1({}, {}, {"a", "x"}, {"b"}, {});
  b1.eq("b", b1.AND(b1.v("a"), b1.v("x")));
  std::unique_ptr<b_automaton> a1(b1.build());
  builder b2({}, {}, {"b", "y"}, {"a", "o"}, {});
  b2.eq("a", b2.v("y"));
  b2.eq("o", b2.NOT(b2.v("b")));
  std::unique_ptr<b_automaton> a2(b2.build());

  // a is an output of a2 and an input of a1, and b is the reverse, so both are wired; x and y
  // remain inputs and o is the only unwired output.
  std::unique_ptr<b_automaton> r(merge(a1.get(), a2.get()));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(taken(r->inputs_list()), (strings{"x", "y"}));
  EXPECT_EQ(taken(r->outputs_list()), (strings{"o"}));
  // a1's wired input first, then a2's; then the wired outputs.
  EXPECT_EQ(taken(r->locals_list()), (strings{"inst0_a", "inst1_b", "inst0_b", "inst1_a"}));
  bddpp_manager* m = r->manager_associe();
  auto v = [&](const char* name) { return m->Bdd_var_by_name(name); };
  EXPECT_EQ(r->bdd_exp_ident_associe("inst0_b"), m->Bdd_and(v("inst0_a"), v("x")));
  EXPECT_EQ(r->bdd_exp_ident_associe("inst1_a"), v("y"));
  EXPECT_EQ(r->bdd_exp_ident_associe("o"), m->Bdd_not(v("inst1_b")));
  // A wired input becomes a local defined as the other automaton's output of the same name.
  EXPECT_EQ(r->bdd_exp_ident_associe("inst0_a"), v("inst1_a"));
  EXPECT_EQ(r->bdd_exp_ident_associe("inst1_b"), v("inst0_b"));
  // Five equations: the two renamed outputs, o, and the two wired inputs.
  EXPECT_EQ(r->nb_equ_def(), 5);

  EXPECT_EQ(merge(nullptr, a2.get()), nullptr);
  EXPECT_EQ(merge(a1.get(), nullptr), nullptr);
}

TEST(Merge, WithoutSharedNamesNothingIsWired)
{
  builder b1({}, {}, {"a"}, {"o", "p"}, {});
  b1.eq("o", b1.v("a"));
  b1.eq("p", b1.NOT(b1.v("a")));
  std::unique_ptr<b_automaton> a1(b1.build());
  builder b2({}, {}, {"a", "c"}, {"p"}, {});
  b2.eq("p", b2.v("c"));
  std::unique_ptr<b_automaton> a2(b2.build());
  // a1's input a is not an output of a2, and a2's inputs a and c are not outputs of a1, so nothing
  // is wired; the shared input a appears once.
  std::unique_ptr<b_automaton> r(merge(a1.get(), a2.get()));
  EXPECT_EQ(taken(r->inputs_list()), (strings{"a", "c"}));
  EXPECT_EQ(taken(r->outputs_list()), (strings{"o", "p"}));
  EXPECT_EQ(r->nb_locals(), 0);
  bddpp_manager* m = r->manager_associe();
  // p is defined by both automata, and the merged definition joins the two by OR: NOT a from a1, c
  // from a2.
  EXPECT_EQ(r->bdd_exp_ident_associe("p"),
            m->Bdd_or(m->Bdd_not(m->Bdd_var_by_name("a")), m->Bdd_var_by_name("c")));
}

}  // namespace
