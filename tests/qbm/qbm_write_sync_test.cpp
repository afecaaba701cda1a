// The Esterel module, Lustre node and KPT text of a QBM automaton: whole
// texts for an automaton with two of everything, then the shapes without
// inputs, actions or state variables; every Lustre node read as a
// compiler's front end reads it.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "automaton/b_automaton.h"
#include "expression/Bddexpression.h"
#include "expression/Bddexpressionwood.h"
#include "qbm/QBM.h"
#include "qbm_support.h"
#include "qbm_text_compare.h"
#include "tests/blif/read_circuit.h"
#include "tests/codegen/lustre_reader.h"

namespace {

enum class language { esterel, lustre, kpt };

std::string text(const QBM& q, language l, int method = 1)
{
  std::ostringstream os;
  if (l == language::esterel) q.ESTEREL_put(os, method);
  if (l == language::lustre) q.LUSTRE_put(os, method);
  if (l == language::kpt) q.KPT_put(os, method);
  return os.str();
}

// Inputs i and j, actions o (never emitted) and p, state variables a (1
// initially) and b; a is set by i and reset by j, b is always set.
std::unique_ptr<QBM> two_of_each()
{
  std::unique_ptr<QBM> q(new QBM("q", {0},
                                 {FSM_input(FSM_type_pure, "i"), FSM_input(FSM_type_pure, "j")},
                                 {"o", "p"}, {"a", "b"}));
  bddpp_manager* m = q->manager;
  bdd i = q->termetobdd("i"), j = q->termetobdd("j");
  q->force1[0] = i;
  q->force0[0] = j;
  q->force1[1] = m->Bdd_one();
  q->emissions[1] = m->Bdd_and(q->termetobdd("Xa"), i);
  return q;
}

// No input, no state variable, actions o (always) and p (never).
std::unique_ptr<QBM> actions_only()
{
  std::unique_ptr<QBM> q(new QBM("z", {}, {}, {"o", "p"}, {}));
  q->emissions[0] = q->manager->Bdd_one();
  return q;
}

std::unique_ptr<QBM> nothing_at_all()
{
  return std::unique_ptr<QBM>(new QBM("z", {}, {}, {}, {}));
}

// One input, one state variable that is 0 initially and follows the input.
std::unique_ptr<QBM> follower()
{
  std::unique_ptr<QBM> q(new QBM("f", {}, {FSM_input(FSM_type_pure, "i")}, {}, {"a"}));
  bdd i = q->termetobdd("i");
  q->force1[0] = i;
  q->force0[0] = q->manager->Bdd_not(i);
  return q;
}

// Module node; inputs emit, let and a@b; actions tel, present, node and
// tick; state variables pre (1 initially), set by emit and a@b and reset by
// let, and @s, set by Xpre.
std::unique_ptr<QBM> reserved_words()
{
  std::unique_ptr<QBM> q(new QBM("node", {0},
                                 {FSM_input(FSM_type_pure, "emit"), FSM_input(FSM_type_pure, "let"),
                                  FSM_input(FSM_type_pure, "a@b")},
                                 {"tel", "present", "node", "tick"}, {"pre", "@s"}));
  bddpp_manager* m = q->manager;
  const bdd pre = q->termetobdd("Xpre");
  q->force1[0] = m->Bdd_and(q->termetobdd("emit"), q->termetobdd("a@b"));
  q->force0[0] = q->termetobdd("let");
  q->force1[1] = pre;
  q->force0[1] = m->Bdd_not(pre);
  q->emissions[0] = pre;
  q->emissions[1] = q->termetobdd("emit");
  q->emissions[2] = m->Bdd_and(m->Bdd_not(pre), q->termetobdd("let"));
  q->emissions[3] = q->termetobdd("X@s");
  return q;
}

struct sync_case {
  const char* label;
  std::function<std::unique_ptr<QBM>()> make;
  language l;
  const char* expected;
};

void PrintTo(const sync_case& c, std::ostream* os)
{
  *os << c.label;
}

const sync_case kCases[] = {
    {"esterel", two_of_each, language::esterel,
     "module q:\n"
     "input i, \n"
     "       j;\n"
     "\n"
     "output o, \n"
     "        p;\n"
     "\n"
     "signal Xa, \n"
     "       Xb, \n"
     "       Xanext, \n"
     "       Xbnext in\n"
     "\n"
     "  [\n"
     "    emit Xa;\n"
     "    run my_pre [signal Xanext / S, Xa / preS]\n"
     "  ]\n"
     "  ||\n"
     "  [\n"
     "    run my_pre [signal Xbnext / S, Xb / preS]\n"
     "  ]\n"
     "  ||\n"
     "\n"
     "  loop\n"
     "    [\n"
     "    abort\n"
     "    [\n"
     "      present [ i ] then \n"
     "        emit Xanext\n"
     "      end present\n"
     "    ] when [ j ]\n"
     "    ||\n"
     "    abort\n"
     "    [\n"
     "      present [ tick ] then \n"
     "        emit Xbnext\n"
     "      end present\n"
     "    ] when [ not tick ]\n"
     "\n"
     "    ||\n"
     "    present [ Xa and i ] then \n"
     "      emit p\n"
     "    end present\n"
     "    ]\n"
     "  each tick\n"
     "\n"
     "end signal\n"
     "end module\n"
     "\n"},
    // The first present block has no separator before it.
    {"esterel_no_state", actions_only, language::esterel,
     "module z:\n"
     "\n"
     "\n"
     "output o, \n"
     "        p;\n"
     "\n"
     "\n"
     "  loop\n"
     "    [\n"
     "\n"
     "    present [ tick ] then \n"
     "      emit o\n"
     "    end present\n"
     "    ]\n"
     "  each tick\n"
     "\n"
     "end module\n"
     "\n"},
    // An empty loop body is no statement: it holds "nothing".
    {"esterel_empty_loop", nothing_at_all, language::esterel,
     "module z:\n"
     "\n"
     "\n"
     "\n"
     "\n"
     "\n"
     "  loop\n"
     "    [\n"
     "\n"
     "    nothing\n"
     "    ]\n"
     "  each tick\n"
     "\n"
     "end module\n"
     "\n"},
    {"esterel_initially_false", follower, language::esterel,
     "module f:\n"
     "input i;\n"
     "\n"
     "\n"
     "\n"
     "signal Xa, \n"
     "       Xanext in\n"
     "\n"
     "  [\n"
     "    run my_pre [signal Xanext / S, Xa / preS]\n"
     "  ]\n"
     "  ||\n"
     "\n"
     "  loop\n"
     "    [\n"
     "    abort\n"
     "    [\n"
     "      present [ i ] then \n"
     "        emit Xanext\n"
     "      end present\n"
     "    ] when [ not i ]\n"
     "\n"
     "    ]\n"
     "  each tick\n"
     "\n"
     "end signal\n"
     "end module\n"
     "\n"},
    {"lustre", two_of_each, language::lustre,
     "node q(i, j: bool)\n"
     "     returns (o, p: bool);\n"
     "\n"
     "var Xa, Xb, Xanext, Xbnext :bool;\n"
     "\n"
     "let\n"
     "  Xa= true-> pre(Xanext);\n"
     "  Xb= false-> pre(Xbnext);\n"
     "\n"
     "  Xanext= i;\n"
     "  Xbnext= true;\n"
     "\n"
     "  o= false;\n"
     "  p= Xa and i;\n"
     "\n"
     "tel\n"
     "\n"},
    // Without inputs the node takes useless, without actions it returns
    // useless_out.
    {"lustre_nothing", nothing_at_all, language::lustre,
     "node z(useless : bool)\n"
     "     returns (useless_out: bool);\n"
     "\n"
     "let\n"
     "\n"
     "\n"
     "  useless_out= false;\n"
     "\n"
     "tel\n"
     "\n"},
    {"lustre_no_action", follower, language::lustre,
     "node f(i: bool)\n"
     "     returns (useless_out: bool);\n"
     "\n"
     "var Xa, Xanext :bool;\n"
     "\n"
     "let\n"
     "  Xa= false-> pre(Xanext);\n"
     "\n"
     "  Xanext= i;\n"
     "\n"
     "  useless_out= false;\n"
     "\n"
     "tel\n"
     "\n"},
    {"lustre_no_input", actions_only, language::lustre,
     "node z(useless : bool)\n"
     "     returns (o, p: bool);\n"
     "\n"
     "let\n"
     "\n"
     "\n"
     "  o= true;\n"
     "  p= false;\n"
     "\n"
     "tel\n"
     "\n"},
    {"kpt", two_of_each, language::kpt,
     "state Xa, Xb;\n"
     "inputs i, j;\n"
     "locals Xanext, Xbnext, o, p;\n"
     "\n"
     "initial Xa and not Xb;\n"
     "\n"
     "transition\n"
     "Xa'= Xanext;\n"
     "Xb'= Xbnext;\n"
     "\n"
     "definitions\n"
     "Xanext= i;\n"
     "Xbnext= 1;\n"
     "\n"
     "o= 0;\n"
     "p= Xa and i;\n"
     "\n"},
    // Lustre's reserved words and "@" spelled apart in declarations and
    // uses; the action node keeps apart from the node node_.
    {"lustre_reserved_words", reserved_words, language::lustre,
     "node node_(emit, let_, a_at_b: bool)\n"
     "     returns (tel_, present, node__1, tick: bool);\n"
     "\n"
     "var Xpre, X_at_s, Xprenext, X_at_snext :bool;\n"
     "\n"
     "let\n"
     "  Xpre= true-> pre(Xprenext);\n"
     "  X_at_s= false-> pre(X_at_snext);\n"
     "\n"
     "  Xprenext= emit and a_at_b;\n"
     "  X_at_snext= Xpre;\n"
     "\n"
     "  tel_= Xpre;\n"
     "  present= emit;\n"
     "  node__1= not Xpre and let_;\n"
     "  tick= X_at_s;\n"
     "\n"
     "tel\n"
     "\n"},
    // Esterel's words spelled apart; Lustre's (let, tel, node) stay.
    {"esterel_reserved_words", reserved_words, language::esterel,
     "module node:\n"
     "input emit_, \n"
     "       let, \n"
     "       a_at_b;\n"
     "\n"
     "output tel, \n"
     "        present_, \n"
     "        node, \n"
     "        tick_;\n"
     "\n"
     "signal Xpre, \n"
     "       X_at_s, \n"
     "       Xprenext, \n"
     "       X_at_snext in\n"
     "\n"
     "  [\n"
     "    emit Xpre;\n"
     "    run my_pre [signal Xprenext / S, Xpre / preS]\n"
     "  ]\n"
     "  ||\n"
     "  [\n"
     "    run my_pre [signal X_at_snext / S, X_at_s / preS]\n"
     "  ]\n"
     "  ||\n"
     "\n"
     "  loop\n"
     "    [\n"
     "    abort\n"
     "    [\n"
     "      present [ emit_ and a_at_b ] then \n"
     "        emit Xprenext\n"
     "      end present\n"
     "    ] when [ let ]\n"
     "    ||\n"
     "    abort\n"
     "    [\n"
     "      present [ Xpre ] then \n"
     "        emit X_at_snext\n"
     "      end present\n"
     "    ] when [ not Xpre ]\n"
     "\n"
     "    ||\n"
     "    present [ Xpre ] then \n"
     "      emit tel\n"
     "    end present\n"
     "    ||\n"
     "    present [ emit_ ] then \n"
     "      emit present_\n"
     "    end present\n"
     "    ||\n"
     "    present [ not Xpre and let ] then \n"
     "      emit node\n"
     "    end present\n"
     "    ||\n"
     "    present [ X_at_s ] then \n"
     "      emit tick_\n"
     "    end present\n"
     "    ]\n"
     "  each tick\n"
     "\n"
     "end signal\n"
     "end module\n"
     "\n"},
    // The KPT text keeps the automaton's names.
    {"kpt_reserved_words", reserved_words, language::kpt,
     "state Xpre, X@s;\n"
     "inputs emit, let, a@b;\n"
     "locals Xprenext, X@snext, tel, present, node, tick;\n"
     "\n"
     "initial Xpre and not X@s;\n"
     "\n"
     "transition\n"
     "Xpre'= Xprenext;\n"
     "X@s'= X@snext;\n"
     "\n"
     "definitions\n"
     "Xprenext= emit and a@b;\n"
     "X@snext= Xpre;\n"
     "\n"
     "tel= Xpre;\n"
     "present= emit;\n"
     "node= not Xpre and let;\n"
     "tick= X@s;\n"
     "\n"},
    // Without state variables the initial state is the empty conjunction.
    {"kpt_nothing", nothing_at_all, language::kpt,
     "initial 1;\n"
     "\n"
     "transition\n"
     "\n"
     "definitions\n"
     "\n"
     "\n"},
    {"kpt_actions_only", actions_only, language::kpt,
     "locals o, p;\n"
     "\n"
     "initial 1;\n"
     "\n"
     "transition\n"
     "\n"
     "definitions\n"
     "\n"
     "o= 1;\n"
     "p= 0;\n"
     "\n"},
};

class QbmSyncWriters : public ::testing::TestWithParam<sync_case> {};

TEST_P(QbmSyncWriters, WholeText)
{
  std::unique_ptr<QBM> q = GetParam().make();
  expect_same_text(GetParam().expected, text(*q, GetParam().l));
}

INSTANTIATE_TEST_SUITE_P(Shapes, QbmSyncWriters, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The next values are the simplified forcing conditions, the same in the
// Lustre and KPT texts: s is set by x.y and reset by x alone, so it follows y
// wherever x holds.
TEST(QbmSyncWriters, NextValuesAreWidenedImplicants)
{
  std::unique_ptr<QBM> q = numbered_qbm(1, 0, 2);
  bddpp_manager* m = q->manager;
  bdd x = q->termetobdd("x0"), y = q->termetobdd("x1");
  q->force1[0] = m->Bdd_and(x, y);
  q->force0[0] = m->Bdd_and(x, m->Bdd_not(y));
  EXPECT_EQ("  Xs0next= x1;", split_lines(text(*q, language::lustre))[8]);
  EXPECT_EQ("Xs0next= x1;", split_lines(text(*q, language::kpt))[10]);
}

// The registers run the module my_pre: a QBM of that name gets another module
// name, or its text would run itself.
TEST(QbmSyncWriters, EsterelModuleNeverRunsItself)
{
  std::unique_ptr<QBM> q(new QBM("my_pre", {}, {FSM_input(FSM_type_pure, "i")}, {}, {"a"}));
  q->force1[0] = q->termetobdd("i");
  std::vector<std::string> lines = split_lines(text(*q, language::esterel));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ("module my_pre_:", lines[0]);
  EXPECT_NE(std::string::npos, text(*q, language::esterel).find("run my_pre [signal"));
}

TEST(QbmSyncWriters, EsterelConditionText)
{
  std::unique_ptr<QBM> q = numbered_qbm(0, 0, 2);
  bddpp_manager* m = q->manager;
  bdd x = q->termetobdd("x0"), y = q->termetobdd("x1");
  EXPECT_EQ("not tick", local_FSM_bddtoexpesterel(m, m->Bdd_zero(), 1));
  EXPECT_EQ("tick", local_FSM_bddtoexpesterel(m, m->Bdd_one(), 1));
  EXPECT_EQ("x0 and not x1", local_FSM_bddtoexpesterel(m, m->Bdd_and(x, m->Bdd_not(y)), 1));
}

// Model sig without inputs, actions of, whenot and useless (beside the
// node's own input useless), state variable s (1 initially).
std::unique_ptr<QBM> v6_words()
{
  std::unique_ptr<QBM> q(new QBM("sig", {0}, {}, {"of", "whenot", "useless"}, {"s"}));
  const bdd s = q->termetobdd("Xs");
  q->force0[0] = s;
  q->force1[0] = q->manager->Bdd_not(s);
  q->emissions[0] = s;
  q->emissions[1] = q->manager->Bdd_not(s);
  q->emissions[2] = q->manager->Bdd_one();
  return q;
}

// A QBM that steps as the circuit does: a state variable per latch, forced
// to 1 where its next value is 1 and to 0 elsewhere, the circuit's inputs,
// and its outputs as actions; each function rebuilt over the QBM's
// variables. Null when the QBM's names would meet.
std::unique_ptr<QBM> qbm_of_circuit(b_automaton& a, const std::string& name)
{
  std::list<FSM_input> inputs;
  std::list<std::string> actions, states;
  std::set<int> initially_true;
  std::set<std::string> names;
  bool apart = true;
  for (int i = 0; i < a.nb_inputs(); i++) {
    inputs.push_back(FSM_input(FSM_type_pure, a.nom_input(i)));
    apart = names.insert(a.nom_input(i)).second && apart;
  }
  for (int o = 0; o < a.nb_outputs(); o++) {
    actions.push_back(a.nom_output(o));
    apart = names.insert(a.nom_output(o)).second && apart;
  }
  for (int v = 0; v < a.nb_state_vars(); v++) {
    states.push_back(a.nom_state_var(v));
    if (a.valeur_initiale_state_var(v) == 1) initially_true.insert(v);
    apart = names.insert("X" + a.nom_state_var(v)).second && apart;
    apart = names.insert("X" + a.nom_state_var(v) + "next").second && apart;
  }
  if (!apart) return nullptr;
  std::unique_ptr<QBM> q(new QBM(name, initially_true, inputs, actions, states));
  bddpp_manager* from = a.manager_associe();
  bddpp_manager* to = q->manager;
  Bddexpressionwood* w = a.wood_associee();
  std::map<std::string, bdd> signal;
  for (int v = 0; v < a.nb_state_vars(); v++)
    signal[a.nom_state_var(v)] = q->termetobdd("X" + a.nom_state_var(v));
  for (int i = 0; i < a.nb_inputs(); i++) signal[a.nom_input(i)] = q->termetobdd(a.nom_input(i));
  std::map<std::pair<bdd_node*, int>, bdd> done;
  std::function<bdd(const std::string&)> value;
  std::function<bdd(const bdd&)> rebuilt = [&](const bdd& f) -> bdd {
    if (from->Bdd_is_one_tautologic(f)) return to->Bdd_one();
    if (from->Bdd_is_zero_tautologic(f)) return to->Bdd_zero();
    const std::pair<bdd_node*, int> key{f.node_ptr, f.link};
    auto found = done.find(key);
    if (found != done.end()) return found->second;
    const bdd r = to->Bdd_ite(value(from->Name_var_by_bdd(from->Bdd_if(f))),
                              rebuilt(from->Bdd_then(f)), rebuilt(from->Bdd_else(f)));
    done[key] = r;
    return r;
  };
  value = [&](const std::string& n) -> bdd {
    auto found = signal.find(n);
    if (found != signal.end()) return found->second;
    Bddexpression* e = w->exp_table[from->Index_var_by_name(n)];
    // A net that nothing drives stays 0.
    const bdd r = e != nullptr ? rebuilt(e->bddexp) : to->Bdd_zero();
    signal[n] = r;
    return r;
  };
  for (int v = 0; v < a.nb_state_vars(); v++) {
    const bdd next = value(a.nom_next_state_var(v));
    q->force1[v] = next;
    q->force0[v] = to->Bdd_not(next);
  }
  for (int o = 0; o < a.nb_outputs(); o++) q->emissions[o] = value(a.nom_output(o));
  return q;
}

// Each Lustre node read as a Lustre front end reads it: a parameter list and
// a returns clause, every output and local defined once, nothing read
// undeclared, no keyword as a name (V6's of, sig and whenot too), no
// variable named like the node, bool constants only; on the shapes above and on QBMs that step as circuits do.
TEST(QbmSyncWriters, LustreFrontEndTakesEveryNode)
{
  std::vector<std::pair<std::string, std::unique_ptr<QBM>>> subjects;
  subjects.emplace_back("two of each", two_of_each());
  subjects.emplace_back("actions only", actions_only());
  subjects.emplace_back("nothing at all", nothing_at_all());
  // The node keeps apart from the input and output it makes up.
  subjects.emplace_back("node useless", std::unique_ptr<QBM>(new QBM("useless", {}, {}, {}, {})));
  subjects.emplace_back("node useless_out",
                        std::unique_ptr<QBM>(new QBM("useless_out", {}, {}, {}, {})));
  subjects.emplace_back("follower", follower());
  subjects.emplace_back("reserved words", reserved_words());
  subjects.emplace_back("V6 words", v6_words());
  const std::string dir = TRELLEX_SOURCE_DIR;
  for (const std::string& path :
       {dir + "/tests/data/shapes/output_read.blif", dir + "/tests/data/shapes/latch_chain.blif",
        dir + "/tests/data/names/keywords.blif", dir + "/tests/data/names/at.blif",
        std::string(TRELLEX_CIRCUITS_DIR) + "/s27.blif",
        std::string(TRELLEX_CIRCUITS_DIR) + "/lion.blif",
        std::string(TRELLEX_CIRCUITS_DIR) + "/dk15.blif"}) {
    std::string messages;
    std::unique_ptr<b_automaton> a(trellex_test::read_circuit(path, &messages));
    ASSERT_NE(a, nullptr) << path << ": " << messages;
    const std::string file = path.substr(path.rfind('/') + 1);
    std::unique_ptr<QBM> q = qbm_of_circuit(*a, file.substr(0, file.size() - 5));
    ASSERT_NE(q, nullptr) << path << ": names that the QBM cannot hold apart";
    subjects.emplace_back(path, std::move(q));
  }
  for (const auto& s : subjects) {
    const std::string lustre = text(*s.second, language::lustre);
    EXPECT_EQ(lustre_test::node_faults(lustre), "") << s.first << ":\n" << lustre.substr(0, 3000);
  }
}

}  // namespace
