// Steps of a QBM automaton: the tables that each evolution leaves, the
// refusal of actions, inputs and transitions that are not the automaton's,
// and the transitions as values (copy, assignment across owners, equality).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "qbm/QBM.h"
#include "qbm_support.h"

namespace {

// Expected contents of the three tables: one bdd per state variable for force0 and force1, and one
// per action for emissions.
struct tables {
  std::vector<bdd> force0, force1, emissions;
};

// Variables of numbered_qbm(S, A, I): X<v> at v, X<v>next at S + v, x<i> at 2S + i.
struct evolution_case {
  // expected runs on the same automaton as steps because its cubes need that automaton's manager.
  // A null expected leaves every table expected at zero.
  const char* label;
  int S, A, I;
  std::function<void(QBM&)> steps;
  std::function<tables(QBM&)> expected;  // empty vectors: all zero
};

void PrintTo(const evolution_case& c, std::ostream* os)
{
  *os << c.label;
}

// Numbered step from 1 to 2 under x0 with action condition x1, S = 2, A = 1,
// I = 2: what it leaves, however it is given.
tables one_to_two(QBM& q)
{
  // Code 1 over two variables means Xs0 = 1 and Xs1 = 0, since variable v is bit v; code 2 means
  // Xs0 = 0 and Xs1 = 1. The guard c is x0 (index 4) in state 1. Xs0 goes to 0, so force0[0] gets
  // c; Xs1 goes to 1, so force1[1] gets c. The emission also requires x1 (index 5).
  bdd z = q.manager->Bdd_zero();
  bdd c = cube(q, {{4, 1}, {0, 1}, {1, 0}});
  return {{c, z}, {z, c}, {cube(q, {{4, 1}, {5, 1}, {0, 1}, {1, 0}})}};
}

// Wraps the vector so the action array can be written inline. The transition copies the array, as
// CopiesOwnTheirActionConditions checks, so the vector may die with the call.
QBM_real_transition numbered(QBM& q, int from, int to, std::vector<bdd> actions, bdd cond)
{
  return QBM_real_transition(&q, from, to, actions.data(), cond);
}

const evolution_case kEvolutions[] = {
    {"numbered_1_to_2", 2, 1, 2,
     [](QBM& q) {
       // Numbered form: source code, target code, action conditions, then the condition.
       q.add_evolution(numbered(q, 1, 2, {cube(q, {{5, 1}})}, cube(q, {{4, 1}})));
     },
     one_to_two},
    {"sets_0_to_1", 2, 1, 2,
     [](QBM& q) {
       bdd k[] = {cube(q, {{5, 1}})};
       // Set form: the state variables true before and after the step; variables not listed are 0.
       // It gives the same tables as the numbered step.
       q.add_evolution(QBM_transition(&q, {0}, {1}, k, cube(q, {{4, 1}})));
     },
     one_to_two},
    // Emitting the action and requiring x1 = 1 in the five-set form is the
    // numbered step with x1 in the condition instead of the action condition.
    {"five_sets_0_to_1", 2, 1, 2,
     [](QBM& q) {
       // Read against the expected tables, the five sets are: states true before, states true
       // after, emitted actions, inputs required at 1, and inputs required at 0.
       q.add_evolution({0}, {1}, {0}, {0, 1}, {});
     },
     [](QBM& q) -> tables {
       bdd z = q.manager->Bdd_zero();
       bdd c = cube(q, {{4, 1}, {5, 1}, {0, 1}, {1, 0}});
       return {{c, z}, {z, c}, {c}};
     }},
    {"five_sets_inputs_at_0", 2, 1, 2,
     [](QBM& q) {
       // Xs1 is true before, both variables after. The guard is x0 = 0, x1 = 1 in state Xs0 = 0,
       // Xs1 = 1, and it goes to force1 of both variables.
       q.add_evolution({1}, {0, 1}, {}, {1}, {0});
     },
     [](QBM& q) -> tables {
       bdd z = q.manager->Bdd_zero();
       bdd c = cube(q, {{4, 0}, {5, 1}, {0, 0}, {1, 1}});
       return {{z, z}, {c, c}, {z}};
     }},
    {"final_minus_one_forces_every_variable_to_1", 2, 1, 1,
     [](QBM& q) {
       // Source 0 is Xs0 = 0, Xs1 = 0. Target -1 forces both variables to 1, and the action
       // condition 0 leaves the emission empty.
       q.add_evolution(numbered(q, 0, -1, {q.manager->Bdd_zero()}, cube(q, {{4, 1}})));
     },
     [](QBM& q) -> tables {
       bdd z = q.manager->Bdd_zero();
       bdd c = cube(q, {{4, 1}, {0, 0}, {1, 0}});
       return {{z, z}, {c, c}, {z}};
     }},
    // Only the low S bits count: 5 is 1 and 6 is 2 over two variables.
    {"codes_beyond_the_state_variables", 2, 1, 1,
     [](QBM& q) {
       // Only the low two bits count: 5 is 101, whose low bits give code 1, and 6 is 110, whose
       // low bits give code 2, so the tables match a step from 1 to 2 with constant conditions.
       q.add_evolution(numbered(q, 5, 6, {q.manager->Bdd_one()}, q.manager->Bdd_one()));
     },
     [](QBM& q) -> tables {
       bdd z = q.manager->Bdd_zero();
       bdd c = cube(q, {{0, 1}, {1, 0}});
       return {{c, z}, {z, c}, {c}};
     }},
    {"negative_source_changes_nothing", 2, 1, 1,
     [](QBM& q) {
       // A negative source leaves every table as it was and, since the test checks standard error,
       // writes nothing either.
       q.add_evolution(numbered(q, -1, 3, {q.manager->Bdd_one()}, q.manager->Bdd_one()));
     },
     nullptr},
    {"no_state_variable_source_0", 0, 2, 2,
     [](QBM& q) {
       // Without state variables the inputs sit at indexes 0 and 1, and 0 is the only source that
       // acts. Each emission is the condition x0 = 0 joined with that action's condition.
       q.add_evolution(
           numbered(q, 0, 1, {cube(q, {{1, 1}}), q.manager->Bdd_one()}, cube(q, {{0, 0}})));
     },
     [](QBM& q) -> tables {
       return {{}, {}, {cube(q, {{0, 0}, {1, 1}}), cube(q, {{0, 0}})}};
     }},
    {"no_state_variable_source_minus_1", 0, 2, 2,
     [](QBM& q) {
       q.add_evolution(
           numbered(q, -1, 0, {q.manager->Bdd_one(), q.manager->Bdd_one()}, q.manager->Bdd_one()));
     },
     nullptr},
    {"five_sets_without_inputs_or_state", 0, 3, 0,
     [](QBM& q) {
       // No state and no input, so actions 0 and 2 are emitted under the constant 1.
       q.add_evolution({}, {}, {0, 2}, {}, {});
     },
     [](QBM& q) -> tables {
       bdd z = q.manager->Bdd_zero(), one = q.manager->Bdd_one();
       return {{}, {}, {one, z, one}};
     }},
    {"post_evolution", 2, 2, 1,
     [](QBM& q) {
       // The arguments are variable, action and condition. Action 1's emission gets x0 together
       // with Xs1next (index 3) at 1.
       q.add_post_evolution(1, 1, cube(q, {{4, 1}}));
     },
     [](QBM& q) -> tables {
       bdd z = q.manager->Bdd_zero();
       return {{z, z}, {z, z}, {z, cube(q, {{3, 1}, {4, 1}})}};
     }},
    {"moore_3", 2, 1, 1,
     [](QBM& q) {
       // Moore code 3 is binary 11 over the next variables, so both Xs0next and Xs1next (indexes 2
       // and 3) are 1 in the emission.
       q.add_Moore_action(3, 0, cube(q, {{4, 0}}));
     },
     [](QBM& q) -> tables {
       bdd z = q.manager->Bdd_zero();
       return {{z, z}, {z, z}, {cube(q, {{4, 0}, {2, 1}, {3, 1}})}};
     }},
    {"moore_4", 2, 1, 1,
     [](QBM& q) {
       // Code 4 is 100; its low two bits are 00, so both next variables are 0.
       q.add_Moore_action(4, 0, cube(q, {{4, 0}}));
     },
     [](QBM& q) -> tables {
       bdd z = q.manager->Bdd_zero();
       return {{z, z}, {z, z}, {cube(q, {{4, 0}, {2, 0}, {3, 0}})}};
     }},
    {"moore_negative", 2, 1, 1, [](QBM& q) { q.add_Moore_action(-2, 0, q.manager->Bdd_one()); },
     nullptr},
    // Tables only grow: the union of the steps, and a step given twice counts once.
    {"steps_accumulate", 1, 1, 1,
     [](QBM& q) {
       bdd x = cube(q, {{2, 1}}), nx = cube(q, {{2, 0}});
       bdd one = q.manager->Bdd_one();
       // S = 1 and the input x is at index 2. This step gives force1 the part x with state 0, and
       // the emission the same part.
       q.add_evolution(numbered(q, 0, 1, {one}, x));
       // From 1 to 0 under x: force0 gets x with state 1. The action condition not-x meets the
       // guard x only in 0, so nothing is emitted.
       q.add_evolution(numbered(q, 1, 0, {nx}, x));
       // From 1 to 1 under not-x: force1 and the emission both gain not-x with state 1.
       q.add_evolution(numbered(q, 1, 1, {one}, nx));
       // The same as the first step again; the tables are unions, so nothing changes.
       q.add_evolution(numbered(q, 0, 1, {one}, x));
     },
     [](QBM& q) -> tables {
       bdd x_from_0 = cube(q, {{2, 1}, {0, 0}});
       bdd from_1 = cube(q, {{0, 1}});
       return {{cube(q, {{2, 1}, {0, 1}})},
               {q.manager->Bdd_or(x_from_0, cube(q, {{2, 0}, {0, 1}}))},
               {q.manager->Bdd_or(x_from_0, q.manager->Bdd_and(from_1, cube(q, {{2, 0}})))}};
     }},
};

class QbmEvolution : public ::testing::TestWithParam<evolution_case> {};

TEST_P(QbmEvolution, LeavesTheExpectedTables)
{
  const evolution_case& c = GetParam();
  std::unique_ptr<QBM> q = numbered_qbm(c.S, c.A, c.I);
  bdd zero = q->manager->Bdd_zero();
  ::testing::internal::CaptureStderr();
  c.steps(*q);
  // A step the automaton accepts writes nothing to standard error.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  tables want;
  if (c.expected) want = c.expected(*q);
  for (int v = 0; v < c.S; v++) {
    EXPECT_EQ(q->force0[v], want.force0.empty() ? zero : want.force0[static_cast<size_t>(v)])
        << "force0 " << v << ": " << q->my_bddtoa(q->force0[v]);
    EXPECT_EQ(q->force1[v], want.force1.empty() ? zero : want.force1[static_cast<size_t>(v)])
        << "force1 " << v << ": " << q->my_bddtoa(q->force1[v]);
  }
  for (int a = 0; a < c.A; a++)
    EXPECT_EQ(q->emissions[a],
              want.emissions.empty() ? zero : want.emissions[static_cast<size_t>(a)])
        << "emission " << a << ": " << q->my_bddtoa(q->emissions[a]);
}

INSTANTIATE_TEST_SUITE_P(Steps, QbmEvolution, ::testing::ValuesIn(kEvolutions),
                         [](const auto& info) { return std::string(info.param.label); });

// Steps that name a state variable, an action or an input the automaton
// does not have, or a transition of another automaton: no table changes, one
// line on standard error.
struct refused_case {
  const char* label;
  std::function<void(QBM&, QBM&)> step;  // the automaton, another one
  const char* message;
};

void PrintTo(const refused_case& c, std::ostream* os)
{
  *os << c.label;
}

// Each case runs on numbered_qbm(2, 2, 2), where indexes 0 and 1 are valid in every group and 2 is
// the first index outside.
const refused_case kRefused[] = {
    {"five_sets_action_A",
     [](QBM& q, QBM&) {
       // Action 0 is valid, but action 2 makes the whole step refused, so nothing of action 0 is
       // written either.
       q.add_evolution({0}, {1}, {0, 2}, {0}, {});
     },
     "ERREUR d'acces dans QBM::add_evolution()\n"},
    {"five_sets_action_negative", [](QBM& q, QBM&) { q.add_evolution({0}, {1}, {-1}, {}, {}); },
     "ERREUR d'acces dans QBM::add_evolution()\n"},
    {"five_sets_input_I_at_1", [](QBM& q, QBM&) { q.add_evolution({0}, {1}, {0}, {2}, {}); },
     "ERREUR d'acces dans QBM::add_evolution()\n"},
    {"five_sets_input_negative_at_0",
     [](QBM& q, QBM&) {
       // A bad index in the set of inputs required at 0 is refused in the same way.
       q.add_evolution({}, {0}, {1}, {}, {0, -1});
     },
     "ERREUR d'acces dans QBM::add_evolution()\n"},
    // A state variable outside [0, S) in a set is refused, not read as state 0.
    {"five_sets_state_left_S", [](QBM& q, QBM&) { q.add_evolution({5}, {7}, {0}, {}, {}); },
     "ERREUR d'acces dans QBM::add_evolution()\n"},
    {"five_sets_state_reached_S",
     [](QBM& q, QBM&) {
       // A target set that names state variable 2 is refused, even though state variable 1 in the
       // same set is valid.
       q.add_evolution({0}, {1, 2}, {0}, {}, {});
     },
     "ERREUR d'acces dans QBM::add_evolution()\n"},
    {"five_sets_state_left_negative",
     [](QBM& q, QBM&) {
       q.add_evolution({-1, 0}, {1}, {}, {1}, {});
     },
     "ERREUR d'acces dans QBM::add_evolution()\n"},
    {"sets_state_left_S",
     [](QBM& q, QBM&) {
       bdd k[] = {q.manager->Bdd_one(), q.manager->Bdd_one()};
       q.add_evolution(QBM_transition(&q, {0, 2}, {1}, k, q.manager->Bdd_one()));
     },
     "ERREUR d'acces dans QBM::add_evolution()\n"},
    {"sets_state_reached_negative",
     [](QBM& q, QBM&) {
       bdd k[] = {q.manager->Bdd_one(), q.manager->Bdd_one()};
       q.add_evolution(QBM_transition(&q, {0}, {-3}, k, q.manager->Bdd_one()));
     },
     "ERREUR d'acces dans QBM::add_evolution()\n"},
    {"post_variable_S", [](QBM& q, QBM&) { q.add_post_evolution(2, 0, q.manager->Bdd_one()); },
     "ERREUR d'acces dans QBM::add_post_evolution()\n"},
    {"post_variable_negative",
     [](QBM& q, QBM&) { q.add_post_evolution(-1, 1, q.manager->Bdd_one()); },
     "ERREUR d'acces dans QBM::add_post_evolution()\n"},
    {"post_action_A", [](QBM& q, QBM&) { q.add_post_evolution(0, 2, q.manager->Bdd_one()); },
     "ERREUR d'acces dans QBM::add_post_evolution()\n"},
    {"post_action_negative_and_variable_outside",
     [](QBM& q, QBM&) { q.add_post_evolution(5, -1, q.manager->Bdd_one()); },
     "ERREUR d'acces dans QBM::add_post_evolution()\n"},
    {"moore_action_A", [](QBM& q, QBM&) { q.add_Moore_action(1, 2, q.manager->Bdd_one()); },
     "ERREUR d'acces dans QBM::add_Moore_action()\n"},
    {"moore_action_negative", [](QBM& q, QBM&) { q.add_Moore_action(1, -3, q.manager->Bdd_one()); },
     "ERREUR d'acces dans QBM::add_Moore_action()\n"},
    {"numbered_of_another_automaton",
     [](QBM& q, QBM& other) {
       bdd k[] = {other.manager->Bdd_one()};
       // Every index here is valid, yet the transition belongs to another automaton, so it is
       // refused.
       q.add_evolution(QBM_real_transition(&other, 0, 1, k, other.manager->Bdd_one()));
     },
     "ERREUR d'acces dans QBM::add_evolution()\n"},
    {"numbered_without_owner", [](QBM& q, QBM&) { q.add_evolution(QBM_real_transition()); },
     "ERREUR d'acces dans QBM::add_evolution()\n"},
    {"sets_without_owner",
     [](QBM& q, QBM&) {
       // No owner and no action array; the step is refused with the same message.
       q.add_evolution(QBM_transition(nullptr, {0}, {1}, nullptr, q.manager->Bdd_one()));
     },
     "ERREUR d'acces dans QBM::add_evolution()\n"},
};

class QbmRefusedStep : public ::testing::TestWithParam<refused_case> {};

TEST_P(QbmRefusedStep, ChangesNoTable)
{
  // other has only one action, so its transition carries a one-entry action array.
  std::unique_ptr<QBM> q = numbered_qbm(2, 2, 2);
  std::unique_ptr<QBM> other = numbered_qbm(2, 1, 2);
  ::testing::internal::CaptureStderr();
  GetParam().step(*q, *other);
  // Exactly one line is written per refusal, whatever the fault.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), GetParam().message);
  bdd zero = q->manager->Bdd_zero();
  // S and A are both 2 here, so one loop covers the force tables and the emissions.
  for (int v = 0; v < 2; v++) {
    EXPECT_EQ(q->force0[v], zero) << v;
    EXPECT_EQ(q->force1[v], zero) << v;
    EXPECT_EQ(q->emissions[v], zero) << v;
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, QbmRefusedStep, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- transitions as values -----------------------------------------------------------

TEST(QbmTransitionValue, EqualityLooksAtEveryField)
{
  std::unique_ptr<QBM> q = numbered_qbm(2, 2, 2);
  std::unique_ptr<QBM> r = numbered_qbm(2, 2, 2);
  bdd x0 = cube(*q, {{4, 1}}), x1 = cube(*q, {{5, 1}}), z = q->manager->Bdd_zero();
  bdd k[] = {x0, z};
  bdd k_changed[] = {x0, x1};
  bdd k_other_manager[] = {r->manager->Bdd_zero(), r->manager->Bdd_zero()};
  // Each row below changes one field of base, so an inequality points at that field.
  const QBM_real_transition base(q.get(), 1, 2, k, x1);

  struct row {
    const char* label;
    QBM_real_transition t;
    bool equal;
  };
  // The owner row builds r's transition with the same indexes and conditions from r's manager;
  // only the owner differs, and that alone breaks equality.
  const std::vector<row> rows = {
      {"same", QBM_real_transition(q.get(), 1, 2, k, x1), true},
      {"copy", QBM_real_transition(base), true},
      {"initial", QBM_real_transition(q.get(), 0, 2, k, x1), false},
      {"final", QBM_real_transition(q.get(), 1, 3, k, x1), false},
      {"cond", QBM_real_transition(q.get(), 1, 2, k, x0), false},
      {"action_condition", QBM_real_transition(q.get(), 1, 2, k_changed, x1), false},
      {"owner", QBM_real_transition(r.get(), 1, 2, k_other_manager, x1), false},
      {"no_owner", QBM_real_transition(nullptr, 1, 2, k, x1), false},
  };
  for (const row& w : rows) {
    // These checks show that equality is symmetric and that != is its negation.
    EXPECT_EQ(base == w.t, w.equal) << w.label;
    EXPECT_EQ(w.t == base, w.equal) << w.label;
    EXPECT_EQ(base != w.t, !w.equal) << w.label;
  }

  const QBM_transition sets(q.get(), {0, 1}, {}, k, x1);
  // initial and final are sets, so their order in the list does not matter.
  EXPECT_TRUE(sets == QBM_transition(q.get(), {1, 0}, {}, k, x1));
  EXPECT_FALSE(sets != QBM_transition(q.get(), {1, 0}, {}, k, x1));
  EXPECT_FALSE(sets == QBM_transition(q.get(), {0}, {}, k, x1));
  EXPECT_FALSE(sets == QBM_transition(q.get(), {0, 1}, {1}, k, x1));
  EXPECT_FALSE(sets == QBM_transition(q.get(), {0, 1}, {}, k_changed, x1));
  EXPECT_TRUE(sets != QBM_transition(q.get(), {0, 1}, {}, k, z));

  // Without owner only the states and the condition count.
  EXPECT_TRUE(QBM_real_transition(nullptr, 1, 2, k, x1) ==
              QBM_real_transition(nullptr, 1, 2, k_changed, x1));
  // A transition without an owner has no action count, so no action array is kept.
  EXPECT_EQ(QBM_real_transition(nullptr, 1, 2, k, x1).cond_actions, nullptr);
  // Two default transitions compare equal.
  EXPECT_TRUE(QBM_real_transition() == QBM_real_transition());
}

TEST(QbmTransitionValue, CopiesOwnTheirActionConditions)
{
  std::unique_ptr<QBM> q = numbered_qbm(1, 2, 2);
  bdd x0 = cube(*q, {{2, 1}}), x1 = cube(*q, {{3, 1}});
  bdd k[] = {x0, x1};
  QBM_real_transition t(q.get(), 0, 1, k, x0);
  k[0] = x1;  // the transition copied the array
  EXPECT_EQ(t.cond_actions[0], x0);

  // The copy has its own array: writing copy's entry 1 leaves t's entry unchanged, and the two now
  // compare unequal.
  QBM_real_transition copy(t);
  copy.cond_actions[1] = x0;
  EXPECT_EQ(t.cond_actions[1], x1);
  EXPECT_NE(copy, t);

  // k[0] was set to x1 above, so s copied x1. Its copy's write of x0 must not reach s.
  QBM_transition s(q.get(), {0}, {}, k, x0);
  QBM_transition s_copy(s);
  s_copy.cond_actions[0] = x0;
  EXPECT_EQ(s.cond_actions[0], x1);
}

// The action array follows the owner's action count; ASan sees any write
// past a kept array that is too short.
TEST(QbmTransitionValue, AssignmentAcrossOwners)
{
  // three has 3 actions and one has 1, so each assignment below changes the length of the action
  // array.
  std::unique_ptr<QBM> three = numbered_qbm(1, 3, 1);
  std::unique_ptr<QBM> one = numbered_qbm(2, 1, 1);
  bdd k3[] = {cube(*three, {{2, 1}}), three->manager->Bdd_one(), cube(*three, {{0, 0}})};
  bdd k1[] = {cube(*one, {{4, 0}})};
  const QBM_real_transition of_three(three.get(), 0, 1, k3, three->manager->Bdd_one());
  const QBM_real_transition of_one(one.get(), 2, 3, k1, cube(*one, {{1, 1}}));

  QBM_real_transition t;
  t = of_three;
  EXPECT_EQ(t, of_three);
  ASSERT_NE(t.cond_actions, nullptr);
  for (int a = 0; a < 3; a++) EXPECT_EQ(t.cond_actions[a], k3[a]) << a;
  // This assignment shrinks the array from three entries to one and takes the owner along with it.
  t = of_one;
  EXPECT_EQ(t, of_one);
  EXPECT_EQ(t.owner, one.get());
  EXPECT_EQ(t.cond_actions[0], k1[0]);
  // Going back from one entry to three, the array must be replaced, not overwritten in place.
  t = of_three;
  EXPECT_EQ(t, of_three);
  for (int a = 0; a < 3; a++) EXPECT_EQ(t.cond_actions[a], k3[a]) << a;
  // Assigning a default transition clears the owner and the array and sets initial to -1.
  t = QBM_real_transition();
  EXPECT_EQ(t.owner, nullptr);
  EXPECT_EQ(t.cond_actions, nullptr);
  EXPECT_EQ(t.initial, -1);

  QBM_transition s;
  s = QBM_transition(one.get(), {0}, {1}, k1, one->manager->Bdd_one());
  // The set form behaves the same across owners, and the old final set {1} gives way to the empty
  // one.
  s = QBM_transition(three.get(), {0}, {}, k3, three->manager->Bdd_one());
  for (int a = 0; a < 3; a++) EXPECT_EQ(s.cond_actions[a], k3[a]) << a;
  EXPECT_EQ(s.initial, std::set<int>{0});
  EXPECT_TRUE(s.final.empty());
}

TEST(QbmTransitionValue, SelfAssignmentKeepsEverything)
{
  std::unique_ptr<QBM> q = numbered_qbm(1, 2, 1);
  bdd k[] = {cube(*q, {{2, 1}}), q->manager->Bdd_zero()};
  QBM_real_transition t(q.get(), 0, 1, k, cube(*q, {{2, 0}}));
  const QBM_real_transition before(t);
  QBM_real_transition& alias = t;
  // Assigning through a reference puts the same object on both sides; the transition and its
  // action array must come through intact.
  t = alias;
  EXPECT_EQ(t, before);
  EXPECT_EQ(t.cond_actions[0], k[0]);

  QBM_transition s(q.get(), {0}, {}, k, q->manager->Bdd_one());
  const QBM_transition s_before(s);
  QBM_transition& s_alias = s;
  s = s_alias;
  EXPECT_EQ(s, s_before);
}

TEST(QbmTransitionValue, AnEvolutionTakesItsOwnCopy)
{
  std::unique_ptr<QBM> q = numbered_qbm(1, 1, 1);
  bdd k[] = {q->manager->Bdd_one()};
  QBM_real_transition t(q.get(), 0, 1, k, cube(*q, {{2, 1}}));
  // The automaton works on its own copy: t keeps its action conditions and its condition. The
  // step's guard x with state 0 lands in force1[0].
  q->add_evolution(t);
  EXPECT_EQ(t.cond_actions[0], q->manager->Bdd_one());
  EXPECT_EQ(t.cond, cube(*q, {{2, 1}}));
  EXPECT_EQ(q->force1[0], cube(*q, {{2, 1}, {0, 0}}));
}

}  // namespace
