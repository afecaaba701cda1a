// The French dump of a QBM automaton and the one-line transition printers.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qbm/QBM.h"
#include "qbm_support.h"

namespace {

// Counts the flushes that reach the stream's buffer.
class flush_counter : public std::stringbuf {
 public:
  // Number of sync() calls, that is, flushes that reached this buffer.
  int syncs = 0;

 protected:
  // Counts the flush, then lets stringbuf do its usual sync.
  int sync() override
  {
    syncs++;
    return std::stringbuf::sync();
  }
};

// The initial list {0} makes Xp true. The base BDD table lists current-state variables, then their
// "next" copies, then the inputs. Every forcing and emission row of a fresh automaton is 0.
TEST(QbmDump, FreshAutomatonByteForByte)
{
  std::list<FSM_input> inputs{FSM_input(FSM_type_pure, "x"), FSM_input(FSM_type_bool, "y")};
  QBM q("door", {0}, inputs, {"o"}, {"p", "q"});
  std::ostringstream os;
  os << q;
  const char* expected =
      "NOM: door\n"
      "\n"
      "nombre d'entrees: 2\n"
      "\n"
      "table des entrees\n"
      "n  (type,nom)\n"
      "0 (pure,x)\n"
      "1 (bool,y)\n"
      "\n"
      "nombre de variables d'etat: 2\n"
      "\n"
      "table des variables d'etat\n"
      "n  nom\n"
      "0: p\n"
      "1: q\n"
      "\n"
      "table des BDDs de base\n"
      "n  nom\n"
      "0: Xp\n"
      "1: Xq\n"
      "2: Xpnext\n"
      "3: Xqnext\n"
      "4: x\n"
      "5: y\n"
      "\n"
      "nombre d'actions: 1\n"
      "n  nom\n"
      "0: o\n"
      "\n"
      "etat initial: \n"
      "Xp= 1 \n"
      "Xq= 0 \n"
      "\n"
      "\n"
      "table des BDDs de forcage a 0\n"
      "n  expression\n"
      "0: 0\n"
      "1: 0\n"
      "\n"
      "table des BDDs de forcage a 1\n"
      "n  expression\n"
      "0: 0\n"
      "1: 0\n"
      "\n"
      "table des BDDs des emissions d'actions\n"
      "n  expression\n"
      "0: 0\n";
  EXPECT_EQ(os.str(), expected);
  // The 47 lines are also the flush floor checked by the next test.
  EXPECT_EQ(split_lines(os.str()).size(), 47u);
}

TEST(QbmDump, EveryLineIsFlushed)
{
  std::list<FSM_input> inputs{FSM_input(FSM_type_pure, "x"), FSM_input(FSM_type_bool, "y")};
  QBM q("door", {0}, inputs, {"o"}, {"p", "q"});
  flush_counter buffer;
  std::ostream os(&buffer);
  os << q;
  // At least one flush per dumped line.
  EXPECT_GE(buffer.syncs, 47);
}

// State code 2 is Xs0=0 and Xs1=1, and target 1 is Xs0=1 and Xs1=0. The step therefore forces Xs0
// to 1 and Xs1 to 0 under !Xs0.Xs1.x0. Action 0 is unconditional within the step, so it emits
// under the same cube. Action 1 gets Xs0next.!x0 from the post-evolution.
TEST(QbmDump, TablesAfterSteps)
{
  // Two state variables, input x at index 4: the forcing rows must sit in
  // their own tables, the emission in the last one.
  std::unique_ptr<QBM> q = numbered_qbm(2, 2, 1, {1});
  bdd x = cube(*q, {{4, 1}});
  bdd k[] = {q->manager->Bdd_one(), q->manager->Bdd_zero()};
  q->add_evolution(QBM_real_transition(q.get(), 2, 1, k, x));
  q->add_post_evolution(0, 1, q->manager->Bdd_not(x));
  std::ostringstream os;
  os << *q;
  const std::vector<std::string> lines = split_lines(os.str());
  const std::vector<std::string> expected = {
      "etat initial: ",
      "Xs0= 0 ",
      "Xs1= 1 ",
      "",
      "",
      "table des BDDs de forcage a 0",
      "n  expression",
      "0: 0",
      "1: !Xs0.Xs1.x0",
      "",
      "table des BDDs de forcage a 1",
      "n  expression",
      "0: !Xs0.Xs1.x0",
      "1: 0",
      "",
  };
  ASSERT_GE(lines.size(), 19u);
  // Slicing from the end keeps the check independent of the header tables above: 15 lines of
  // initial state and forcing tables, then the 4 emission lines.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 19, lines.end() - 4), expected) << os.str();
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{"table des BDDs des emissions d'actions", "n  expression",
                                      "0: !Xs0.Xs1.x0", "1: Xs0next.!x0"}))
      << os.str();
}

// An unknown type code 7 prints an empty type name. With no state variables, the initial state,
// the state table and both forcing tables have no rows.
TEST(QbmDump, WithoutStateVariablesAndUnknownTypeCode)
{
  QBM q("m", {}, {FSM_input(static_cast<FSM_type_input>(7), "x")}, {"o"}, {});
  std::ostringstream os;
  os << q;
  const char* expected =
      "NOM: m\n"
      "\n"
      "nombre d'entrees: 1\n"
      "\n"
      "table des entrees\n"
      "n  (type,nom)\n"
      "0 (,x)\n"
      "\n"
      "nombre de variables d'etat: 0\n"
      "\n"
      "table des variables d'etat\n"
      "n  nom\n"
      "\n"
      "table des BDDs de base\n"
      "n  nom\n"
      "0: x\n"
      "\n"
      "nombre d'actions: 1\n"
      "n  nom\n"
      "0: o\n"
      "\n"
      "etat initial: \n"
      "\n"
      "\n"
      "table des BDDs de forcage a 0\n"
      "n  expression\n"
      "\n"
      "table des BDDs de forcage a 1\n"
      "n  expression\n"
      "\n"
      "table des BDDs des emissions d'actions\n"
      "n  expression\n"
      "0: 0\n";
  EXPECT_EQ(os.str(), expected);
}

// Real transitions print their states as integers, and QBM_transition prints state sets in braces.
// Without an owner, or with a default bdd() condition, the condition prints as "?". Without an
// owner or with no actions, the action list is empty.
TEST(QbmTransitionPrinter, Lines)
{
  std::list<FSM_input> inputs{FSM_input(FSM_type_pure, "x"), FSM_input(FSM_type_pure, "y")};
  QBM q("m", {}, inputs, {"a", "b"}, {"p", "r"});
  QBM bare("n", {}, inputs, {}, {"p"});
  bdd x = q.termetobdd("x"), y = q.termetobdd("y");
  bdd k[] = {x, q.manager->Bdd_zero()};
  bdd k_mixed[] = {q.manager->Bdd_or(q.manager->Bdd_not(x), y), q.manager->Bdd_one()};

  struct row {
    std::string text;
    std::string expected;
  };
  // Generic, so one lambda prints both transition types.
  auto print = [](const auto& t) {
    std::ostringstream os;
    os << t;
    return os.str();
  };
  const std::vector<row> rows = {
      {print(QBM_real_transition(&q, 1, 2, k, x)),
       "[ initial: 1, final:2, cond: x, cond actions : 0--> x 1--> 0 ]\n"},
      {print(QBM_transition(&q, {0, 2}, {}, k, x)),
       "[ initial: {0,2}, final:{}, cond: x, cond actions : 0--> x 1--> 0 ]\n"},
      {print(QBM_real_transition(&q, -1, 0, k_mixed, q.manager->Bdd_and(x, q.manager->Bdd_not(y)))),
       "[ initial: -1, final:0, cond: x.!y, cond actions : 0--> y+ !x 1--> 1 ]\n"},
      {print(QBM_real_transition(&bare, 0, 1, nullptr, bare.termetobdd("y"))),
       "[ initial: 0, final:1, cond: y, cond actions : ]\n"},
      // Without owner there is no manager to write the conditions with.
      {print(QBM_real_transition(nullptr, 3, 4, k, x)),
       "[ initial: 3, final:4, cond: ?, cond actions : ]\n"},
      {print(QBM_real_transition()), "[ initial: -1, final:-1, cond: ?, cond actions : ]\n"},
      {print(QBM_transition(nullptr, {1}, {0, 1}, nullptr, x)),
       "[ initial: {1}, final:{0,1}, cond: ?, cond actions : ]\n"},
      // An empty condition of an owned transition has no text either.
      {print(QBM_real_transition(&q, 0, 1, k, bdd())),
       "[ initial: 0, final:1, cond: ?, cond actions : 0--> x 1--> 0 ]\n"},
  };
  for (const row& r : rows) EXPECT_EQ(r.text, r.expected);
}

TEST(QbmTransitionPrinter, MyBddtoaUsesMethodOne)
{
  // One state variable and two inputs: Xs0 is index 0, Xs0next 1, x0 2 and x1 3.
  std::unique_ptr<QBM> q = numbered_qbm(1, 0, 2);
  bddpp_manager* m = q->manager;
  bdd a = cube(*q, {{2, 1}}), b = cube(*q, {{3, 1}}), s = cube(*q, {{0, 1}});
  // a + !a.b: method 0 would write the path cube !x0.x1, method 1 widens it to x1.
  EXPECT_EQ(q->my_bddtoa(m->Bdd_or(a, b)), "x0+ x1");
  // A state literal and a negated input, as a single product.
  EXPECT_EQ(q->my_bddtoa(m->Bdd_and(s, m->Bdd_not(b))), "Xs0.!x1");
  EXPECT_EQ(q->my_bddtoa(m->Bdd_one()), "1");
  EXPECT_EQ(q->my_bddtoa(m->Bdd_zero()), "0");
}

}  // namespace
