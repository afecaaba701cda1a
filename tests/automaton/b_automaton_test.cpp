/*
 * Unit tests for b_automaton: connector printing and copying, name accessors and the stderr lines
 * they write for out-of-range indices, textual output of BDDs, construction over a builder's
 * declaration, the initial-state vector, next-state evaluation and equation sorting, including
 * make_sortable. In the networks shown, identifiers run through state variables, next-state
 * variables, inputs, outputs and locals, with a next-state name that is already declared reusing
 * that identifier. Evaluation works on values 0, 1 and 2, with 2 meaning undetermined, and writes
 * only into the vector it is given. Most evaluation tests call sort first so that the equations
 * have dates and an earliest order.
 */
#include "automaton/b_automaton.h"

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "forms/formspp.h"
#include "tests/automaton/automaton_support.h"

namespace {

using automaton_test::builder;

// ---- Connector and accessors --------------------------------------------------

TEST(AutomatonConnector, PrintsSourceThenDestination)
{
  std::ostringstream os;
  // A default connector prints all four fields as -1; each connector prints on its own line as
  // source:output --> destination:input.
  os << b_automaton_connector() << b_automaton_connector(0, 2, 1, 0);
  EXPECT_EQ(os.str(), "-1:-1 --> -1:-1\n0:2 --> 1:0\n");
  b_automaton_connector c;
  b_automaton_connector d(3, 4, 5, 6);
  // Assignment copies all four fields.
  c = d;
  EXPECT_EQ(c.source_autom, 3);
  EXPECT_EQ(c.dest_input, 6);
}

TEST(AutomatonNames, OutOfRangeAccessorsAnswerNeutralValues)
{
  // o is declared twice among the outputs: num_output answers with the first position, 0, while p
  // is at 2.
  builder b({"q"}, {"d"}, {"a"}, {"o", "o", "p"}, {});
  b.eq("d", b.v("a"));
  b.eq("o", b.v("q"));
  std::unique_ptr<b_automaton> a(b.build({1}));
  // Each out-of-range access writes one line to stderr and answers a neutral value: "?" for a
  // name, 2 for an initial value; renaming index 3 changes nothing.
  testing::internal::CaptureStderr();
  EXPECT_EQ(a->nom_input(1), "?");
  EXPECT_EQ(a->nom_input(-1), "?");
  EXPECT_EQ(a->valeur_initiale_state_var(1), 2);
  a->change_nom_output(3, "w");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(
      err,
      "dans b_automaton::nom_input() : indice hors limite !\n"
      "dans b_automaton::nom_input() : indice hors limite !\n"
      "Warning: call of b_automaton::valeur_initiale_state_var() with an id out of range ...\n"
      "dans b_automaton::change_nom_output() : indice hors limite !\n");
  EXPECT_EQ(a->nom_input(0), "a");
  EXPECT_EQ(a->valeur_initiale_state_var(0), 1);
  EXPECT_EQ(a->num_output("o"), 0);
  EXPECT_EQ(a->num_output("p"), 2);
  EXPECT_EQ(a->num_output("x"), -1);
  EXPECT_EQ(a->num_local("x"), -1);
}

TEST(AutomatonNames, RenamingChangesTheArrayOnly)
{
  builder b({}, {}, {"x"}, {"y"}, {});
  b.eq("y", b.v("x"));
  std::unique_ptr<b_automaton> a(b.build());
  // Renaming edits only the names array: the manager still knows the variable as y, identifier 1
  // after input x, while y2 has no identifier (-1) and its bdd is constant 0.
  a->change_nom_output(0, "y2");
  EXPECT_EQ(a->nom_output(0), "y2");
  EXPECT_EQ(a->num_output("y2"), 0);
  EXPECT_EQ(a->ident_associe("y2"), -1);
  EXPECT_TRUE(a->manager_associe()->Bdd_is_tautology(a->bdd_ident_associe("y2"), 0));
  EXPECT_EQ(a->ident_associe("y"), 1);
  std::list<std::string>* outs = a->outputs_list();
  EXPECT_EQ(*outs, (std::list<std::string>{"y2"}));
  delete outs;
}

TEST(AutomatonTexts, NegatedLiteralsDifferBetweenStreamAndString)
{
  builder b({}, {}, {"x", "y"}, {"o"}, {});
  b.eq("o", b.AND(b.v("x"), b.NOT(b.v("y"))));
  std::unique_ptr<b_automaton> a(b.build());
  bdd f = a->bdd_exp_ident_associe("o");
  std::ostringstream os;
  // The two printers differ only in spacing: bddtoString leaves two spaces before "not".
  a->putbdd(f, os, 0);
  EXPECT_EQ(os.str(), "x and not y");
  EXPECT_EQ(a->bddtoString(f, 0), "x and  not y");
}

// ---- Construction -------------------------------------------------------------------

TEST(AutomatonConstruction, TakesOverTheDeclaration)
{
  // Identifiers here are q0 0, q1 1, d0 2, d1 3, a 4, o 5, t 6, so the equations, listed by
  // identifier, are d0, o and t.
  builder b({"q0", "q1"}, {"d0", "d1"}, {"a"}, {"o"}, {"t"});
  b.eq("t", b.v("a"));
  b.eq("d0", b.v("t"));
  b.eq("o", b.v("q1"));
  // Taken before build so the check below can show the automaton keeps this same wood pointer.
  Bddexpressionwood* w = b.dec->wood_associee();
  std::unique_ptr<b_automaton> a(b.build({1, 5}));
  EXPECT_EQ(a->wood_associee(), w);
  EXPECT_EQ(a->nb_state_vars(), 2);
  EXPECT_EQ(a->nb_inputs(), 1);
  EXPECT_EQ(a->nb_outputs(), 1);
  EXPECT_EQ(a->nb_locals(), 1);
  EXPECT_EQ(a->nb_level, 0);
  // The initial value 5 is kept as given and not clipped to 0..2.
  EXPECT_EQ(a->valeur_initiale_state_var(1), 5);
  EXPECT_EQ(a->nb_equ_def(), 3);
  EXPECT_EQ(a->equ_def(0)->name, "d0");
  EXPECT_EQ(a->equ_def(2)->name, "t");
  // Next-state and output equations are kept, locals are not.
  EXPECT_EQ(a->equ_def(0)->usertype, 1);
  EXPECT_EQ(a->equ_def(1)->usertype, 1);
  EXPECT_EQ(a->equ_def(2)->usertype, 0);
  EXPECT_TRUE(a->manager_associe()->Bdd_equiv(a->bdd_exp_ident_associe("d0"), b.v("t")));
  // An input has no equation, so its expression bdd has a null node.
  EXPECT_EQ(a->bdd_exp_ident_associe("a").node(), nullptr);
  EXPECT_EQ(a->nom_associe(4), "a");
}

// With a latch fed straight by an input the output is not at 2S + I + k:
// it is still found by its name.
TEST(AutomatonConstruction, KeepsOutputEquationsWhenGroupsOverlap)
{
  // The next-state name a is also the input, so q is 0, a is 1, o is 2 and t is 3: the output
  // equation at 2 is kept with usertype 1 and the local at 3 has usertype 0.
  builder b({"q"}, {"a"}, {"a"}, {"o"}, {"t"});
  b.eq("t", b.v("q"));
  b.eq("o", b.NOT(b.v("t")));
  std::unique_ptr<b_automaton> a(b.build({0}));
  ASSERT_EQ(a->ident_associe("o"), 2);
  Bddexpression** table = a->wood_associee()->Exp_table();
  EXPECT_EQ(table[2]->usertype, 1);
  EXPECT_EQ(table[3]->usertype, 0);
}

// ---- Initial state -------------------------------------------------------------------

TEST(AutomatonInitialState, StateSlotsThenUndetermined)
{
  builder b({"q0", "q1"}, {"d0", "d1"}, {"a"}, {"o"}, {});
  b.eq("d0", b.v("a"));
  std::unique_ptr<b_automaton> a(b.build({1, 3}));
  // Six variables, so the seventh slot stays -1 and shows that only var_number entries are
  // written: state slots get their initial values and every other slot gets 2.
  std::vector<int> v(7, -1);
  a->etat_init(v.data());
  EXPECT_EQ(v, (std::vector<int>{1, 3, 2, 2, 2, 2, -1}));
}

// ---- Next-state evaluation ---------------------------------------------------------

struct eval_case {
  const char* what;
  int q, a;  // current values
  int result;
  // Expected values read back from next: l at 4, o at 3, the next-state variable d at 1 and the
  // new state q at 0.
  int l, o, n, q_next;
};

// q state, d its next-state variable, a input, l = a local, o = NOT l, d = l AND q;
// l is declared after the readers so that only the dates order it first.
TEST(AutomatonEvaluation, LoopFreeNetworkInEarliestOrder)
{
  // In "common value", q = 0 and a = 2 give l = 2 and o = 2, but d = 2 AND 0 = 0; the result is
  // still 0 because other equations are undetermined, and q stays at its current value, as in
  // "input undetermined" where q_next remains 1.
  const eval_case cases[] = {
      {"all determined", 1, 1, 1, 1, 0, 1, 1},
      {"input undetermined", 1, 2, 0, 2, 2, 2, 1},
      {"common value of both branches", 0, 2, 0, 2, 2, 0, 0},
  };
  for (const eval_case& c : cases) {
    builder b({"q"}, {"d"}, {"a"}, {"o"}, {"l"});
    b.eq("o", b.NOT(b.v("l")));
    b.eq("d", b.AND(b.v("l"), b.v("q")));
    b.eq("l", b.v("a"));
    std::unique_ptr<b_automaton> a(b.build({0}));
    // sort answers the list of equations caught in a loop; empty means none.
    EXPECT_TRUE(a->sort().empty());
    // Layout: q 0, d 1, a 2, o 3, l 4.
    std::vector<int> cur{c.q, 2, c.a, 2, 2}, next(5, 9);
    EXPECT_EQ(a->evaluation_etat_suivant(cur.data(), 1, next.data()), c.result) << c.what;
    EXPECT_EQ(next[4], c.l) << c.what;
    EXPECT_EQ(next[3], c.o) << c.what;
    EXPECT_EQ(next[1], c.n) << c.what;
    EXPECT_EQ(next[0], c.q_next) << c.what;
    // The current vector is left untouched.
    EXPECT_EQ(cur, (std::vector<int>{c.q, 2, c.a, 2, 2})) << c.what;
  }
}

TEST(AutomatonEvaluation, NextStateWithoutEquationPassesItsCurrentValue)
{
  builder b({"q0", "q1"}, {"d0", "d1"}, {"a"}, {"o"}, {});
  b.eq("d0", b.v("a"));
  b.eq("o", b.v("q1"));
  std::unique_ptr<b_automaton> a(b.build({0, 1}));
  a->sort();
  // Layout: q0 0, q1 1, d0 2, d1 3, a 4, o 5. d1 has no equation, so its slot keeps its current
  // value 2 and becomes the new q1; the result is still 1 because only an evaluated equation that
  // yields 2 sets it to 0.
  std::vector<int> cur{0, 1, 2, 2, 1, 2}, next(6, 9);
  EXPECT_EQ(a->evaluation_etat_suivant(cur.data(), 0, next.data()), 1);
  EXPECT_EQ(next[0], 1);
  EXPECT_EQ(next[1], 2);
  EXPECT_EQ(next[5], 1);
}

// A latch chain: q1 is fed by q0's output, so its next-state name is q0 and
// the slot S + 1 belongs to the input.
TEST(AutomatonEvaluation, LatchFedByAnotherLatchReadsThatLatch)
{
  // q0 serves as q1's next-state name, so the layout is q0 0, q1 1, d0 2, a 3, o 4. Each step sets
  // q0' = NOT q1 and q1' = q0: (0,0) -> (1,0) -> (1,1) -> (0,1) -> (0,0).
  builder b({"q0", "q1"}, {"d0", "q0"}, {"a"}, {"o"}, {});
  b.eq("d0", b.NOT(b.v("q1")));
  b.eq("o", b.AND(b.v("q1"), b.v("a")));
  std::unique_ptr<b_automaton> a(b.build({0, 0}));
  a->sort();
  ASSERT_EQ(a->ident_associe("a"), 3);
  const int steps[][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  // With a held at 1, o = q1 AND a equals the current q1, which the loop checks at index 4.
  std::vector<int> cur{0, 0, 2, 1, 2}, next(5, 9);
  for (int t = 0; t + 1 < 5; t++) {
    cur[0] = steps[t][0];
    cur[1] = steps[t][1];
    ASSERT_EQ(a->evaluation_etat_suivant(cur.data(), 0, next.data()), 1);
    EXPECT_EQ(next[0], steps[t + 1][0]) << "step " << t;
    EXPECT_EQ(next[1], steps[t + 1][1]) << "step " << t;
    EXPECT_EQ(next[4], steps[t][1]) << "step " << t;
  }
}

// Two latches feeding each other, with no logic at all: a valid circuit
// whose step swaps the two values.
TEST(AutomatonEvaluation, LatchOnlySwapEvaluatesWithoutMessage)
{
  // The next-state names are the state variables themselves, so the manager has just two variables
  // and there are no equations; one step swaps 1,0 into 0,1.
  builder b({"q0", "q1"}, {"q1", "q0"}, {}, {}, {});
  std::unique_ptr<b_automaton> a(b.build({1, 0}));
  a->sort();
  std::vector<std::string> shown;
  // While recording is on, dialog messages are collected in shown; nullptr turns it off before
  // shown goes out of scope.
  formspp_record_messages(&shown);
  std::vector<int> cur{1, 0}, next{9, 9};
  EXPECT_EQ(a->evaluation_etat_suivant(cur.data(), 1, next.data()), 1);
  formspp_record_messages(nullptr);
  EXPECT_EQ(next, (std::vector<int>{0, 1}));
  EXPECT_TRUE(shown.empty());
}

// Equations that the earliest order does not hold cannot be evaluated:
// the dialog is shown, only when asked for.
TEST(AutomatonEvaluation, EmptyOrderWithEquationsIsReported)
{
  builder b({"q"}, {"d"}, {"a"}, {}, {});
  b.eq("d", b.v("a"));
  std::unique_ptr<b_automaton> a(b.build({0}));
  // Moving the early date of d's equation out of range leaves the earliest order empty while the
  // equation remains in the table.
  a->wood_associee()->Exp_table()[1]->earlydate = 5;
  a->wood_associee()->update_nb_level(0);
  ASSERT_TRUE(a->wood_associee()->earliest_sort().empty());
  for (int verbose : {0, 1}) {
    std::vector<std::string> shown;
    formspp_record_messages(&shown);
    testing::internal::CaptureStderr();
    std::vector<int> cur{1, 2, 1}, next(3, 9);
    // The result is 0 and next is a plain copy of cur in both passes; the dialog message appears
    // only with verbose 1, and stderr is captured to keep it out of the log.
    EXPECT_EQ(a->evaluation_etat_suivant(cur.data(), verbose, next.data()), 0);
    testing::internal::GetCapturedStderr();
    formspp_record_messages(nullptr);
    EXPECT_EQ(next, cur);
    if (verbose)
      EXPECT_EQ(shown, (std::vector<std::string>{"ERROR IN SORTING EQUATIONS ... "}));
    else
      EXPECT_TRUE(shown.empty());
  }
}

// ---- Sorting ---------------------------------------------------------------------

TEST(AutomatonSort, DatesAfreshAndReportsCycles)
{
  // Layout: q 0, d 1, a 2, b 3, o 4, p 5, t 6. t and p read only inputs and the state, while d and
  // o read t; earliest order is p, t, d, o, and latest order pushes p to the last level. A second
  // sort gives the same dates and level count.
  builder b({"q"}, {"d"}, {"a", "b"}, {"o", "p"}, {"t"});
  b.eq("t", b.AND(b.v("a"), b.v("q")));
  b.eq("o", b.OR(b.v("t"), b.v("b")));
  b.eq("d", b.v("t"));
  b.eq("p", b.v("b"));
  std::unique_ptr<b_automaton> a(b.build({0}));
  EXPECT_TRUE(a->sort().empty());
  EXPECT_EQ(a->nb_level, 3);
  Bddexpressionwood* w = a->wood_associee();
  EXPECT_EQ(w->earliest_sort(), (std::list<long>{5, 6, 1, 4}));
  EXPECT_EQ(w->latest_sort(), (std::list<long>{6, 1, 4, 5}));
  EXPECT_TRUE(a->sort().empty());
  EXPECT_EQ(a->nb_level, 3);
  EXPECT_EQ(w->earliest_sort(), (std::list<long>{5, 6, 1, 4}));

  // x and y read each other, so sort reports both identifiers, 1 and 2, after input a at 0.
  builder c({}, {}, {"a"}, {"x", "y"}, {});
  c.eq("x", c.AND(c.v("y"), c.v("a")));
  c.eq("y", c.OR(c.v("x"), c.v("a")));
  std::unique_ptr<b_automaton> looped(c.build());
  std::list<long> loops = looped->sort();
  EXPECT_EQ(loops, (std::list<long>{1, 2}));
}

TEST(AutomatonSort, MakeSortableBreaksCyclesOnInputsIntoNewLocals)
{
  // The file name includes the process id, so concurrent test runs do not share a file.
  const std::string path = testing::TempDir() + "make_sortable_" + std::to_string(getpid());
  {
    builder b({}, {}, {"a"}, {"x", "y"}, {"t"});
    b.eq("t", b.v("a"));
    b.eq("x", b.AND(b.v("t"), b.v("a")));
    b.eq("y", b.NOT(b.v("x")));
    std::unique_ptr<b_automaton> a(b.build());
    std::fstream f(path, std::ios::out | std::ios::trunc);
    testing::internal::CaptureStdout();
    // On a loop-free network, called with 1 and 0, make_sortable answers 1, writes two progress
    // lines to stdout and keeps the one local t.
    EXPECT_EQ(a->make_sortable(1, 0, f), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "call make_sortable process \n   terminated ...\n");
    EXPECT_EQ(a->nb_locals(), 1);
    EXPECT_EQ(a->nom_local(0), "t");
  }
  {
    builder b({}, {}, {"a"}, {"x", "y"}, {});
    b.eq("x", b.AND(b.v("y"), b.v("a")));
    b.eq("y", b.OR(b.v("x"), b.v("a")));
    std::unique_ptr<b_automaton> a(b.build());
    long before = a->manager_associe()->var_number;
    std::fstream f(path, std::ios::out | std::ios::trunc);
    testing::internal::CaptureStdout();
    // Called with 0 and 1 it writes nothing to stdout; the loop between x and y is broken by new
    // manager variables, which become the locals in creation order, after which sort finds no loop
    // and the file starts with the sorted wood.
    a->make_sortable(0, 1, f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    f.close();
    long created = a->manager_associe()->var_number - before;
    ASSERT_GT(created, 0);
    ASSERT_EQ(a->nb_locals(), created);
    for (long i = 0; i < created; i++)
      EXPECT_EQ(a->nom_local(static_cast<int>(i)), a->nom_associe(before + i));
    EXPECT_TRUE(a->sort().empty());
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "sorted and expanded wood:");
  }
  // Deletes the temporary file.
  std::remove(path.c_str());
}

}  // namespace
