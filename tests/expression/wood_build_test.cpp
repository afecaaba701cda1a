// Equations entering and leaving a wood, array growth, variable insertion,
// copies and abstractions.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <sstream>
#include <string>

#include "expression/Bddexpressionwood.h"
#include "expression_support.h"

namespace {

using S = std::set<long>;

TEST(WoodRegistration, LearningFillsFanInAndFanOut)
{
  wood_fixture f({"a", "b", "x", "y"});
  // The last two numbers are the early and late dates; the late date 5 reaches latedates at x's
  // slot while nb_level stays 0.
  Bddexpression* x = new Bddexpression("x", f.w, f.v("x"), f.AND(f.v("a"), f.v("b")), 0, 5);
  f.eq("y", f.OR(f.v("x"), f.v("a")));
  EXPECT_EQ(f.at("x"), x);
  EXPECT_EQ(x->var_dependances, (S{0, 1}));
  // Fan-out of a holds every equation reading it: x (2) and y (3); b is read only by x and x only
  // by y.
  EXPECT_EQ(f.fanout("a"), (S{2, 3}));
  EXPECT_EQ(f.fanout("b"), (S{2}));
  EXPECT_EQ(f.fanout("x"), (S{3}));
  EXPECT_EQ(f.fanout("y"), S{});
  EXPECT_EQ(f.w->exp_ids, (S{2, 3}));
  EXPECT_EQ(f.w->latedates[2], 5);
  EXPECT_EQ(f.w->nb_level, 0) << "the late date is stored after learning";
  EXPECT_EQ(f.w->exp_number(), 2);
}

TEST(WoodRegistration, ReplacingTheFunctionMovesTheFanOut)
{
  wood_fixture f({"a", "b", "x", "d"});
  Bddexpression* x = f.eq("x", f.AND(f.v("a"), f.v("b")));
  // Replacing the function must move x out of a's fan-out and into d's, leaving b's as it was.
  x->setBddExp(f.OR(f.v("b"), f.v("d")));
  EXPECT_EQ(x->var_dependances, (S{1, 3}));
  EXPECT_EQ(f.fanout("a"), S{});
  EXPECT_EQ(f.fanout("b"), (S{2}));
  EXPECT_EQ(f.fanout("d"), (S{2}));
  EXPECT_EQ(x->abstraction, 0);
  // Negation reads the same variables, so the fan-in is unchanged.
  x->append_not_exp();
  EXPECT_EQ(x->var_dependances, (S{1, 3}));
  EXPECT_EQ(x->bddexp, f.NOT(f.OR(f.v("b"), f.v("d"))));
  // ANDing with a makes x read a again, so a's fan-out regains x.
  x->append_and_exp(f.v("a"));
  EXPECT_EQ(f.fanout("a"), (S{2}));
  EXPECT_EQ(x->var_dependances, (S{0, 1, 3}));
}

TEST(WoodRegistration, ReplacingAFunctionWithoutSlotIsRefused)
{
  wood_fixture f({"a", "b"});
  Bddexpression loose(f.w);  // attached, empty left member
  loose.bddexp = f.v("a");
  loose.abstraction = 0;
  testing::internal::CaptureStderr();
  // An attached equation with no left member has no slot to register under, so setBddExp must
  // print its message and keep both the function and the fan-out sets untouched.
  loose.setBddExp(f.v("b"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("In Bddexpression::setBddExp(): "), std::string::npos);
  EXPECT_EQ(loose.bddexp, f.v("a")) << "nothing changes";
  EXPECT_EQ(f.fanout("a"), S{});
  EXPECT_EQ(f.fanout("b"), S{});
}

TEST(WoodRegistration, SecondEquationDisplacesTheFirstWithoutDestroyingIt)
{
  wood_fixture f({"a", "b", "x"});
  Bddexpression* first = f.eq("x", f.v("a"));
  // The second equation for x takes the table entry and removes x from a's fan-out, but the first
  // object is not destroyed.
  Bddexpression* second = f.eq("x", f.v("b"));
  EXPECT_EQ(f.at("x"), second);
  EXPECT_EQ(f.fanout("a"), S{});
  EXPECT_EQ(f.fanout("b"), (S{2}));
  EXPECT_EQ(f.w->exp_number(), 1);
  // still a valid object, owned by nobody but us now
  EXPECT_EQ(first->bddexp, f.v("a"));
  // The wood no longer holds first, so the test deletes it itself.
  delete first;
}

TEST(WoodRegistration, LearningTwiceAndBadLeftMembers)
{
  wood_fixture f({"a", "x"});
  Bddexpression* x = new Bddexpression("x", f.w, f.v("x"), f.v("a"), 3, 0);
  EXPECT_EQ(f.w->nb_level, 3);
  // Resetting the level shows whether a second learning of the same pointer touches it.
  f.w->nb_level = 0;
  f.w->learn_expression(x);
  EXPECT_EQ(f.w->nb_level, 0) << "learning the same equation again changes nothing";

  testing::internal::CaptureStderr();
  // A constant left member is no variable: learning is refused with a message and exp_number stays
  // 1.
  Bddexpression* c = new Bddexpression("c", f.w, f.m->Bdd_one(), f.v("a"), 0, 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("INTERNAL ERROR in Bddexpressionwood::learn_expression():\n"
                     "no left member in expression"),
            std::string::npos);
  EXPECT_EQ(f.w->exp_number(), 1);
  delete c;  // never registered
  testing::internal::CaptureStderr();
  f.w->learn_expression(nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no expression !!!"), std::string::npos);
}

TEST(WoodRegistration, ForgettingKeepsReadEquations)
{
  wood_fixture f({"a", "x", "y"});
  f.eq("x", f.v("a"));
  f.eq("y", f.v("x"));
  f.w->latedates[1] = 4;
  // Forgetting y first removes the only reader of x, after which x can go.
  f.w->forget_expression_by_bddid(1);  // x is read by y: refused silently
  EXPECT_NE(f.at("x"), nullptr);
  f.w->forget_expression_by_bddid(2);
  EXPECT_EQ(f.at("y"), nullptr);
  EXPECT_EQ(f.fanout("x"), S{});
  f.w->forget_expression_by_bddid(1);
  EXPECT_EQ(f.at("x"), nullptr);
  EXPECT_EQ(f.fanout("a"), S{});
  // Forgetting x also resets its late date from 4 to 0.
  EXPECT_EQ(f.w->latedates[1], 0);
  EXPECT_EQ(f.w->exp_ids, S{});
  testing::internal::CaptureStderr();
  f.w->forget_expression_by_bddid(-1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error in Bddexpressionwood::forget_expression_by_bddid(): \n-1 value not found ...\n");
}

TEST(WoodRegistration, AbsoluteForgetLeavesStaleReadersUntilRebuild)
{
  wood_fixture f({"a", "x"});
  f.eq("x", f.v("a"));
  // The absolute forget drops x's equation but leaves x in a's fan-out; rebuilding the dependences
  // from the remaining functions clears it.
  f.w->absolute_forget_expression_by_bddid(1);
  EXPECT_EQ(f.fanout("a"), (S{1}));
  f.w->internal_global_build_dependances();
  EXPECT_EQ(f.fanout("a"), S{});
}

TEST(WoodArrays, SizingAndGrowthAcrossTheDoubling)
{
  struct row {
    int vars;
    long length;
  };
  // arrays_length is the smallest power of two not below the variable count, at least 1: 0 and 1
  // give 1, 3 gives 4, 5 gives 8, 9 gives 16.
  for (row r : {row{0, 1}, row{1, 1}, row{2, 2}, row{3, 4}, row{5, 8}, row{8, 8}, row{9, 16}}) {
    bddpp_manager* m = new bddpp_manager();
    for (int i = 0; i < r.vars; ++i) m->New_var_last("v" + std::to_string(i));
    Bddexpressionwood w(m);
    EXPECT_EQ(w.arrays_length, r.length) << r.vars << " variables";
    EXPECT_EQ(w.nb_bdd_vars, r.vars);
  }

  wood_fixture f({"a", "b", "c", "d", "e"});
  EXPECT_EQ(f.w->arrays_length, 8);
  f.eq("c", f.AND(f.v("a"), f.v("b")));
  f.w->latedates[2] = 7;
  // p, q and r take the count to 8, which still fits length 8.
  for (const char* n : {"p", "q", "r"}) f.w->New_var_last(n);
  EXPECT_EQ(f.w->arrays_length, 8);
  f.m->New_var_last("s");                  // the manager runs ahead of the wood
  // The manager now has 9 variables and the wood 8: learning s must grow the arrays to 16 and
  // carry over c's equation, a's fan-out and c's late date 7.
  Bddexpression* s = f.eq("s", f.v("c"));  // learning grows the arrays first
  EXPECT_EQ(f.w->arrays_length, 16);
  EXPECT_EQ(f.w->nb_bdd_vars, 9);
  EXPECT_EQ(f.at("s"), s);
  EXPECT_EQ(f.fanout("a"), (S{2}));
  EXPECT_EQ(f.fanout("c"), (S{8}));
  EXPECT_EQ(f.w->latedates[2], 7);
  EXPECT_EQ(f.w->exp_ids, (S{2, 8}));
  // An existing name returns its variable and adds nothing.
  EXPECT_EQ(f.w->New_var_last("c"), f.v("c"));
  EXPECT_EQ(f.w->nb_bdd_vars, 9);
  EXPECT_EQ(f.w->Index_new_var_last("t"), 9);
}

TEST(WoodInsertion, BeforeAnIndexEveryTableMoves)
{
  wood_fixture f({"a", "b", "c", "x", "y"});
  f.eq("x", f.v("c"));                   // slot 3 reads 2
  f.eq("y", f.AND(f.v("x"), f.v("a")));  // slot 4 reads 3 and 0
  // b becomes an abstraction with given fan-in {2, 4} and given readers {4}; after the insertion
  // the given fan-in must read {3, 5}.
  std::set<long> deps{2, 4};
  std::set<long> readers{4};
  // an abstraction on b reading c and y, read by y
  new Bddexpression(f.m->Id_var_by_name("b"), f.w, &readers, &deps, std::string("box"), 0, 0);
  // A late date of 3 that the insertion must reset: every late date is 0 afterwards.
  f.w->latedates[0] = 3;
  // Inserting n before index 2 shifts every index from 2 up by one in the table, the fan-in and
  // fan-out sets and exp_ids, so {1, 3, 4} becomes {1, 4, 5}.
  bdd n = f.w->New_var_before_by_index(2, "n");
  EXPECT_EQ(f.idx("n"), 2);
  EXPECT_EQ(f.m->Index_var_by_bdd(n), 2);
  EXPECT_EQ(f.w->exp_ids, (S{1, 4, 5}));
  EXPECT_EQ(f.w->exp_table[2], nullptr);
  EXPECT_EQ(f.at("x")->var_dependances, (S{3}));
  EXPECT_EQ(f.at("y")->var_dependances, (S{0, 4}));
  EXPECT_EQ(f.at("b")->var_dependances, (S{3, 5})) << "given fan-in sets move too";
  EXPECT_EQ(f.fanout("c"), (S{1, 4}));
  EXPECT_EQ(f.fanout("x"), (S{5}));
  EXPECT_EQ(f.fanout("b"), (S{5}));
  EXPECT_EQ(f.fanout("n"), S{});
  for (long i = 0; i < f.w->nb_bdd_vars; ++i) EXPECT_EQ(f.w->latedates[i], 0);
  std::ostringstream check;
  f.w->coherence_dependances_check(check);
  // only the explicit reader of the abstraction has no fan-in counterpart
  EXPECT_EQ(check.str(),
            "incoherence sur table des amonts pour la variable 1: calcule: {} trouve{5}\n");
}

TEST(WoodInsertion, AfterAndAtTheFront)
{
  wood_fixture f({"a", "b", "x"});
  f.eq("x", f.v("a"));
  // z goes after x at index 3, past every equation, so exp_ids stays {2}.
  f.w->New_var_after_by_bdd(f.v("x"), "z");
  EXPECT_EQ(f.idx("z"), 3);
  EXPECT_EQ(f.w->exp_ids, (S{2}));
  // Index -1 means before everything: front takes index 0 and every index moves up, x's equation
  // to 3 and its fan-in to {1}.
  f.w->New_var_after_by_index(-1, "front");
  EXPECT_EQ(f.idx("front"), 0);
  EXPECT_EQ(f.w->exp_ids, (S{3}));
  EXPECT_EQ(f.at("x")->var_dependances, (S{1}));
  EXPECT_EQ(f.fanout("a"), (S{3}));
  EXPECT_EQ(f.w->nb_bdd_vars, 5);
  EXPECT_EQ(f.w->arrays_length, 8);
  testing::internal::CaptureStderr();
  // The manager adds no variable for an existing name, so update_bdd_vars finds 5 variables where
  // it awaits 6 and reports it; nothing moves.
  f.w->New_var_before_by_index(1, "a");  // existing name: nothing added
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(
      err.find("Internal error in update_bdd_vars(nouv_index):\nawaited 6 variables, found: 5"),
      std::string::npos);
  EXPECT_EQ(f.w->exp_ids, (S{3}));
}

TEST(WoodCopy, SharedManagerCopyKeepsTheHandles)
{
  wood_fixture f({"a", "b", "x", "y"});
  f.eq("x", f.AND(f.v("a"), f.v("b")));
  f.eq("y", f.NOT(f.v("x")));
  f.w->latedates[2] = 1;
  f.w->nb_level = 2;
  // With the flag at 1 the copy must share f.m rather than build its own manager, as the next test
  // shows for the flag at 0.
  f.w->common_bdd_manager = 1;
  {
    Bddexpressionwood copy(f.w);
    EXPECT_EQ(copy.bdd_manager, f.m);
    EXPECT_EQ(copy.common_bdd_manager, 1);
    EXPECT_EQ(copy.exp_ids, f.w->exp_ids);
    EXPECT_EQ(copy.nb_level, 2);
    EXPECT_EQ(copy.latedates[2], 1);
    for (long i : {2L, 3L}) {
      ASSERT_NE(copy.exp_table[i], nullptr);
      // Each copied equation is a separate object, equal to the source's and attached to the copy.
      EXPECT_NE(copy.exp_table[i], f.w->exp_table[i]);
      EXPECT_TRUE(*copy.exp_table[i] == *f.w->exp_table[i]);
      EXPECT_EQ(copy.exp_table[i]->wood, &copy);
    }
    EXPECT_EQ(copy.down_var_dependances[2], (S{3}));
    // Giving the copy's x a function without b empties b's fan-out in the copy only; f's b still
    // lists x after the copy is gone.
    copy.exp_table[2]->setBddExp(f.v("a"));  // the copy is independent
    EXPECT_EQ(copy.down_var_dependances[1], S{});
  }
  EXPECT_EQ(f.fanout("b"), (S{2}));
  EXPECT_EQ(f.m->Name_var_by_index(3), "y") << "the manager survives the copy";
  f.w->common_bdd_manager = 0;
}

TEST(WoodCopy, OwnManagerCopyRebuildsTheFunctions)
{
  wood_fixture f({"a", "b", "x"});
  f.eq("x", f.OR(f.v("a"), f.NOT(f.v("b"))));
  // Flag 0: the copy gets its own manager with the same variable names and rebuilds each function
  // in it.
  Bddexpressionwood* copy = new Bddexpressionwood(f.w);
  ASSERT_NE(copy->bdd_manager, f.m);
  EXPECT_EQ(copy->bdd_manager->Name_var_by_index(2), "x");
  Bddexpression* e = copy->exp_table[2];
  ASSERT_NE(e, nullptr);
  bddpp_manager* cm = copy->bdd_manager;
  EXPECT_EQ(e->bddexp, cm->Bdd_or(cm->Bdd_var_by_name("a"), cm->Bdd_not(cm->Bdd_var_by_name("b"))));
  EXPECT_EQ(e->var_dependances, (S{0, 1}));
  delete copy;
  EXPECT_EQ(f.m->Name_var_by_index(2), "x");
}

TEST(WoodCopy, AssignmentAndLaggingSource)
{
  wood_fixture f({"a", "x"});
  f.eq("x", f.v("a"));
  // The manager has 4 variables while the wood knows 2; assignment must size the target for all 4
  // and leave index 3 without equation or reader.
  f.m->New_var_last("late1");  // the wood has not seen these yet
  f.m->New_var_last("late2");
  f.w->common_bdd_manager = 1;
  Bddexpressionwood target;
  target = *f.w;
  EXPECT_EQ(target.bdd_manager, f.m);
  EXPECT_EQ(target.nb_bdd_vars, 4);
  EXPECT_GE(target.arrays_length, 4);
  EXPECT_EQ(target.exp_ids, (S{1}));
  EXPECT_EQ(target.exp_table[3], nullptr);
  EXPECT_EQ(target.down_var_dependances[3], S{});
  EXPECT_EQ(target.down_var_dependances[0], (S{1}));
  // Self-assignment must keep the equations.
  target = target;
  EXPECT_EQ(target.exp_ids, (S{1}));
  f.w->common_bdd_manager = 0;
}

TEST(WoodAbstraction, ExplicitReadersLastUntilTheRebuild)
{
  wood_fixture f({"a", "b", "c", "d", "e", "box", "f", "g"});
  std::set<long> deps{0, 1};
  std::set<long> readers{3, 7};
  // box becomes an abstraction (flag 1) with given fan-in {0, 1} and given readers 3 and 7, which
  // enter box's fan-out directly.
  Bddexpression* box =
      new Bddexpression(f.m->Id_var_by_name("box"), f.w, &readers, &deps, std::string("blk"), 0, 0);
  EXPECT_EQ(box->abstraction, 1);
  EXPECT_EQ(box->name, "box");
  EXPECT_EQ(f.fanout("box"), (S{3, 7}));
  EXPECT_EQ(f.fanout("a"), (S{5}));
  f.eq("g", f.v("box"));
  // The rebuild recomputes fan-out from the functions: only g (7) reads box, so the given reader 3
  // goes.
  f.w->internal_global_build_dependances();
  EXPECT_EQ(f.fanout("box"), (S{7}));
  EXPECT_EQ(box->var_dependances, (S{0, 1})) << "a given fan-in set is never rebuilt";
  std::ostringstream os;
  os << *box;
  EXPECT_NE(os.str().find("<box> [type:0]box = blk()  weight: 1 usertype: 0"), std::string::npos)
      << os.str();
}

TEST(EquationRecord, PrinterCopiesAndComparison)
{
  wood_fixture f({"a", "b", "x"});
  Bddexpression* x = f.eq("x", f.AND(f.v("a"), f.v("b")));
  std::ostringstream os;
  os << *x;
  EXPECT_NE(os.str().find(") <x> [type:0]x = a * b  weight: 1 usertype: 0"), std::string::npos)
      << os.str();
  Bddexpression copy(*x);
  EXPECT_TRUE(copy == *x);
  copy.earlydate = 9;
  copy.var_dependances.clear();
  // Inequality ignores the early date and the fan-in set but not the weight.
  EXPECT_FALSE(copy != *x);
  copy.setW(2);
  EXPECT_TRUE(copy != *x);

  // A default equation has no name, wood or function; its printout ends with a dash for the name
  // and an empty right member.
  Bddexpression inert;
  std::ostringstream is;
  is << inert;
  EXPECT_NE(is.str().find(") <> [type:0]- = ()"), std::string::npos) << is.str();
  EXPECT_EQ(is.str().substr(is.str().size() - 6), "- = ()");
  testing::internal::CaptureStderr();
  inert.setBddExp(f.v("a"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "In Bddexpression::setBddExp(): \n   no wood defined! Aborted  ...\n");
}

// Every diagnostic of the wood and of its equations, exactly as written, and
// the refusal that goes with it.
TEST(WoodDiagnostics, TextsAndRefusals)
{
  struct diag_case {
    const char* what;
    std::function<void(wood_fixture&)> act;
    const char* text;
  };
  // Each case runs on a fresh wood whose equations sit at 1, 4 and 6 of seven variables, so 3
  // holds no equation, 7 is past the last index and an insertion with no new variable finds 7 of
  // 8; stderr must match exactly and the wood must stay as built.
  const diag_case cases[] = {
      {"null equation", [](wood_fixture& f) { f.w->learn_expression(nullptr); },
       "INTERNAL ERROR in Bddexpressionwood::learn_expression():\nno expression !!!\n\n"},
      {"constant left member",
       [](wood_fixture& f) {
         Bddexpression* c = new Bddexpression("c", f.w, f.m->Bdd_zero(), f.v("a"), 0, 0);
         // The three fixture equations remain; c is never registered, so the test deletes it.
         EXPECT_EQ(f.w->exp_number(), 3);
         delete c;
       },
       "INTERNAL ERROR in Bddexpressionwood::learn_expression():\nno left member in expression\n\n"},
      {"bad equation number", [](wood_fixture& f) { EXPECT_EQ(f.w->exp(3), nullptr); },
       "ERROR in Bddexpressionwood::exp(): 3 bad number ...\npossible: {1,4,6}\n"},
      {"negative equation number", [](wood_fixture& f) { EXPECT_EQ(f.w->exp(-1), nullptr); }, ""},
      {"absolute forget out of range",
       [](wood_fixture& f) { f.w->absolute_forget_expression_by_bddid(7); },
       "Error in Bddexpressionwood::forget_expression_by_bddid(): \n7 value not found ...\n"},
      {"insertion without a new variable", [](wood_fixture& f) { f.w->update_bdd_vars(2); },
       "Internal error in update_bdd_vars(nouv_index):\nawaited 8 variables, found: 7\n"},
      {"index without equation in clean",
       [](wood_fixture& f) {
         // Id 5 (d) has no equation; listing it in exp_ids makes each of the two clean overloads
         // warn once, and it is taken out again before the common checks.
         f.w->exp_ids.insert(5);
         std::set<long> keep;
         f.w->clean(keep);
         EXPECT_EQ(f.w->exp_ids, (S{1, 4, 5, 6})) << "the warning changes nothing";
         std::list<long> keep_list;
         f.w->clean(keep_list);
         f.w->exp_ids.erase(5);
       },
       "Warning in Bddexpressionwood::clean():  Expression for id var 5 should be existed ...\n"
       "Warning in Bddexpressionwood::clean():  Expression for id var 5 should be existed ...\n"},
      {"index without equation in the used variables",
       [](wood_fixture& f) {
         f.w->exp_ids.insert(5);
         // The used variables omit the listed id whose equation is missing.
         EXPECT_EQ(f.w->Set_of_index_used_variables(), (S{0, 1, 2, 3, 4, 6}));
         f.w->exp_ids.erase(5);
       },
       "internal error in Bddexpressionwood::Set_of_index_used_variables(): expression not "
       "found!!!   about id:5\n"},
      {"variable set on an attached equation",
       [](wood_fixture& f) {
         Bddexpression e(f.w);
         e.setBddVar(f.m, f.v("a"));
         // Setting the variable on an attached equation is refused and leaves bddvar with no node.
         EXPECT_TRUE(e.bddvar.node() == nullptr);
       },
       "In Bddexpression::setBddVar(bddpp_manager *, bdd): \n   wood already defined! Aborted  ...\n"},
      {"function set through a manager on an attached equation",
       [](wood_fixture& f) {
         Bddexpression e(f.w);
         e.setBddExp(f.m, f.v("a"));
         // The refused call leaves the abstraction flag at 1.
         EXPECT_EQ(e.abstraction, 1);
       },
       "In Bddexpression::setBddExp(bddpp_manager *, bdd): \n   wood already defined! Aborted  ...\n"
       "   use only Bddexpression::setBddExp(bdd) !!!\n"},
      {"or without wood",
       [](wood_fixture& f) {
         Bddexpression e;
         e.append_or_exp(f.v("a"));
       },
       "In Bddexpression::append_or_exp(): \n   no wood defined! Aborted  ...\n"},
      {"and without wood",
       [](wood_fixture& f) {
         Bddexpression e;
         // The and message has no heading line, unlike the or and not ones, and the comparison is
         // exact.
         e.append_and_exp(f.v("a"));
       },
       "   no wood defined! Aborted  ...\n"},
      {"not without wood",
       [](wood_fixture&) {
         Bddexpression e;
         e.append_not_exp();
       },
       "In Bddexpression::append_not_exp(): \n   no wood defined! Aborted  ...\n"},
      {"dates with function without wood",
       [](wood_fixture& f) {
         Bddexpression e;
         e.setBddExp(f.v("a"), 1, 1);
       },
       "In Bddexpression::setBddExp(): \n   no wood defined! Aborted  ...\n"},
  };
  for (const diag_case& c : cases) {
    // equations at 1, 4 and 6 of seven variables
    wood_fixture f({"a", "x", "b", "c", "y", "d", "z"});
    f.eq("x", f.v("a"));
    f.eq("y", f.AND(f.v("b"), f.v("c")));
    f.eq("z", f.v("c"));  // nobody reads d (5)
    testing::internal::CaptureStderr();
    c.act(f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.text) << c.what;
    EXPECT_EQ(f.w->exp_ids, (S{1, 4, 6})) << c.what;
    EXPECT_EQ(f.w->nb_bdd_vars, 7) << c.what;
    EXPECT_EQ(f.fanout("a"), (S{1})) << c.what;
  }
}

}  // namespace
