#include "automaton/b_automaton.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/automaton/automaton_support.h"

namespace {

using automaton_test::builder;
using strings = std::vector<std::string>;

strings taken(std::list<std::string>* l)
{
  strings v(l->begin(), l->end());
  delete l;
  return v;
}

// The composed automaton's groups, and each variable's index by name.
struct layout {
  strings states, nexts, inputs, outputs, locals;
  std::map<std::string, int> index;
};

layout layout_of(b_automaton* a)
{
  layout l;
  l.states = taken(a->state_vars_list());
  l.nexts = taken(a->next_state_vars_list());
  l.inputs = taken(a->inputs_list());
  l.outputs = taken(a->outputs_list());
  l.locals = taken(a->locals_list());
  bddpp_manager* m = a->manager_associe();
  for (int i = 0; i < m->var_number; i++) l.index[m->Name_var_by_index(i)] = i;
  return l;
}

// Equations in index order as "variable usertype", for the usertypes.
strings usertypes(b_automaton* a)
{
  strings v;
  Bddexpressionwood* w = a->wood_associee();
  for (long i = 0; i < w->Nb_bdd_vars(); i++)
    if (Bddexpression* e = w->Exp_table()[i])
      v.push_back(a->nom_associe(i) + " " + std::to_string(e->getUserType()));
  return v;
}

b_automaton* compose(std::vector<b_automaton*> parts, std::vector<std::string> names,
                     std::vector<b_automaton_connector> wires = {})
{
  return new b_automaton(static_cast<int>(parts.size()), parts.data(), names.data(),
                         static_cast<int>(wires.size()), wires.data());
}

// ---- The composed layout and equations -------------------------------------------------

TEST(Composition, WorkedExample)
{
  builder b0({"q"}, {"qn"}, {"i"}, {"o"}, {});
  b0.eq("qn", b0.OR(b0.v("q"), b0.v("i")));
  b0.eq("o", b0.v("q"));
  std::unique_ptr<b_automaton> c0(b0.build({1}));
  builder b1({"r"}, {"rn"}, {"k", "o"}, {"z"}, {});
  b1.eq("rn", b1.v("o"));
  b1.eq("z", b1.AND(b1.v("r"), b1.v("k")));
  std::unique_ptr<b_automaton> c1(b1.build({0}));

  std::unique_ptr<b_automaton> r(
      compose({c0.get(), c1.get()}, {"a", "b"}, {b_automaton_connector(0, 0, 1, 1)}));
  // The result shares nothing with its components.
  c0.reset();
  c1.reset();

  layout l = layout_of(r.get());
  EXPECT_EQ(l.states, (strings{"a_q", "b_r"}));
  EXPECT_EQ(l.nexts, (strings{"a_qn", "b_rn"}));
  EXPECT_EQ(l.inputs, (strings{"i", "k"}));
  EXPECT_EQ(l.outputs, (strings{"z"}));
  EXPECT_EQ(l.locals, (strings{"b_o", "a_o"}));
  EXPECT_EQ(l.index, (std::map<std::string, int>{{"a_q", 0},
                                                 {"b_r", 1},
                                                 {"a_qn", 2},
                                                 {"b_rn", 3},
                                                 {"i", 4},
                                                 {"k", 5},
                                                 {"z", 6},
                                                 {"b_o", 7},
                                                 {"a_o", 8}}));

  bddpp_manager* m = r->manager_associe();
  auto v = [&](const char* name) { return m->Bdd_var_by_name(name); };
  EXPECT_EQ(r->nb_equ_def(), 5);
  EXPECT_EQ(r->bdd_exp_ident_associe("a_qn"), m->Bdd_or(v("a_q"), v("i")));
  EXPECT_EQ(r->bdd_exp_ident_associe("a_o"), v("a_q"));
  EXPECT_EQ(r->bdd_exp_ident_associe("b_rn"), v("b_o"));
  EXPECT_EQ(r->bdd_exp_ident_associe("z"), m->Bdd_and(v("b_r"), v("k")));
  EXPECT_EQ(r->bdd_exp_ident_associe("b_o"), v("a_o"));
  EXPECT_EQ(usertypes(r.get()), (strings{"a_qn 1", "b_rn 1", "z 1", "b_o 0", "a_o 0"}));
  EXPECT_EQ(r->valeur_initiale_state_var(0), 1);
  EXPECT_EQ(r->valeur_initiale_state_var(1), 0);
  EXPECT_EQ(r->nb_level, 0);
}

TEST(Composition, SingleComponentKeepsItsSignals)
{
  builder b({"q"}, {"d"}, {"a", "b"}, {"o"}, {"l"});
  b.eq("l", b.AND(b.v("a"), b.v("b")));
  b.eq("d", b.XOR(b.v("q"), b.v("l")));
  b.eq("o", b.v("l"));
  std::unique_ptr<b_automaton> c(b.build({1}));
  std::unique_ptr<b_automaton> r(compose({c.get()}, {"u"}));

  layout l = layout_of(r.get());
  EXPECT_EQ(l.states, (strings{"u_q"}));
  EXPECT_EQ(l.nexts, (strings{"u_d"}));
  EXPECT_EQ(l.inputs, (strings{"a", "b"}));
  EXPECT_EQ(l.outputs, (strings{"o"}));
  EXPECT_EQ(l.locals, (strings{"u_l"}));
  bddpp_manager* m = r->manager_associe();
  auto v = [&](const char* name) { return m->Bdd_var_by_name(name); };
  EXPECT_EQ(r->bdd_exp_ident_associe("u_l"), m->Bdd_and(v("a"), v("b")));
  EXPECT_EQ(r->bdd_exp_ident_associe("u_d"), m->Bdd_xor(v("u_q"), v("u_l")));
  EXPECT_EQ(r->bdd_exp_ident_associe("o"), v("u_l"));
  EXPECT_EQ(usertypes(r.get()), (strings{"u_d 1", "o 1", "u_l 0"}));
  EXPECT_EQ(r->valeur_initiale_state_var(0), 1);
  // The builder's automata carry the assertion 1 and the invariant 0.
  EXPECT_EQ(r->assertion, m->Bdd_one());
  EXPECT_EQ(r->invariant, m->Bdd_zero());
}

// Unwired inputs and outputs are shared by name; two definitions of one
// output are joined by OR and the joined equation is kept as an output's.
TEST(Composition, SharedInputsAndOutputs)
{
  builder b0({}, {}, {"a", "x"}, {"o0", "y"}, {});
  b0.eq("o0", b0.v("x"));
  b0.eq("y", b0.v("a"));
  std::unique_ptr<b_automaton> c0(b0.build());
  builder b1({}, {}, {"b", "x"}, {"o1", "y"}, {});
  b1.eq("o1", b1.NOT(b1.v("x")));
  b1.eq("y", b1.AND(b1.v("b"), b1.v("x")));
  std::unique_ptr<b_automaton> c1(b1.build());
  std::unique_ptr<b_automaton> r(compose({c0.get(), c1.get()}, {"m", "n"}));

  layout l = layout_of(r.get());
  EXPECT_EQ(l.inputs, (strings{"a", "x", "b"}));
  EXPECT_EQ(l.outputs, (strings{"o0", "y", "o1"}));
  EXPECT_EQ(l.locals, strings{});
  bddpp_manager* m = r->manager_associe();
  auto v = [&](const char* name) { return m->Bdd_var_by_name(name); };
  EXPECT_EQ(r->bdd_exp_ident_associe("o0"), v("x"));
  EXPECT_EQ(r->bdd_exp_ident_associe("o1"), m->Bdd_not(v("x")));
  EXPECT_EQ(r->bdd_exp_ident_associe("y"), m->Bdd_or(v("a"), m->Bdd_and(v("b"), v("x"))));
  EXPECT_EQ(usertypes(r.get()), (strings{"o0 1", "y 1", "o1 1"}));
}

TEST(Composition, OneOutputDrivesTwoInputs)
{
  builder b0({}, {}, {"a"}, {"w"}, {});
  b0.eq("w", b0.NOT(b0.v("a")));
  std::unique_ptr<b_automaton> c0(b0.build());
  builder b1({}, {}, {"p", "q"}, {"z"}, {});
  b1.eq("z", b1.AND(b1.v("p"), b1.v("q")));
  std::unique_ptr<b_automaton> c1(b1.build());
  std::unique_ptr<b_automaton> r(
      compose({c0.get(), c1.get()}, {"s", "t"},
              {b_automaton_connector(0, 0, 1, 0), b_automaton_connector(0, 0, 1, 1)}));

  layout l = layout_of(r.get());
  EXPECT_EQ(l.inputs, (strings{"a"}));
  EXPECT_EQ(l.outputs, (strings{"z"}));
  EXPECT_EQ(l.locals, (strings{"t_p", "t_q", "s_w"}));
  bddpp_manager* m = r->manager_associe();
  auto v = [&](const char* name) { return m->Bdd_var_by_name(name); };
  EXPECT_EQ(r->bdd_exp_ident_associe("s_w"), m->Bdd_not(v("a")));
  EXPECT_EQ(r->bdd_exp_ident_associe("t_p"), v("s_w"));
  EXPECT_EQ(r->bdd_exp_ident_associe("t_q"), v("s_w"));
  EXPECT_EQ(r->bdd_exp_ident_associe("z"), m->Bdd_and(v("t_p"), v("t_q")));
  // The wired output is a local now: not kept as an output.
  EXPECT_EQ(usertypes(r.get()), (strings{"z 1", "t_p 0", "t_q 0", "s_w 0"}));
}

// An input of one component named like an output of the other: the two
// composed names are one variable, declared once as an input; the output's
// equation defines it and the reader reads it.
TEST(Composition, InputNamedLikeAnotherComponentsOutput)
{
  builder b0({}, {}, {"y"}, {"o"}, {});
  b0.eq("o", b0.NOT(b0.v("y")));
  std::unique_ptr<b_automaton> c0(b0.build());
  builder b1({}, {}, {"a"}, {"y"}, {});
  b1.eq("y", b1.v("a"));
  std::unique_ptr<b_automaton> c1(b1.build());
  std::unique_ptr<b_automaton> r(compose({c0.get(), c1.get()}, {"c0", "c1"}));

  layout l = layout_of(r.get());
  EXPECT_EQ(l.inputs, (strings{"y", "a"}));
  EXPECT_EQ(l.outputs, (strings{"o", "y"}));
  EXPECT_EQ(l.index, (std::map<std::string, int>{{"y", 0}, {"a", 1}, {"o", 2}}));
  bddpp_manager* m = r->manager_associe();
  auto v = [&](const char* name) { return m->Bdd_var_by_name(name); };
  EXPECT_EQ(r->bdd_exp_ident_associe("o"), m->Bdd_not(v("y")));
  EXPECT_EQ(r->bdd_exp_ident_associe("y"), v("a"));

  r->sort();
  std::vector<int> cur(m->var_number, 2), next(m->var_number, 2);
  cur[1] = 1;
  ASSERT_EQ(r->evaluation_etat_suivant(cur.data(), 0, next.data()), 1);
  EXPECT_EQ(next[0], 1);
  EXPECT_EQ(next[2], 0);
}

TEST(Composition, AssertionsAndInvariantsAreConjoined)
{
  enum kind { none, one, zero, state };
  struct row {
    kind first, second;
    const char* expected;  // SOP text, or "" for an empty handle
  };
  const row rows[] = {
      {none, one, "1"},    {one, zero, "0"},          {none, none, ""},
      {state, one, "u_q"}, {state, state, "u_q.v_q"},
  };
  for (const row& r : rows) {
    for (bool invariant : {false, true}) {
      std::vector<std::unique_ptr<b_automaton>> parts;
      for (kind k : {r.first, r.second}) {
        builder b({"q"}, {"d"}, {}, {}, {});
        b.eq("d", b.v("q"));
        parts.emplace_back(b.build({0}));
        bddpp_manager* m = parts.back()->manager_associe();
        bdd f = k == none ? bdd() : k == one ? m->Bdd_one() : k == zero ? m->Bdd_zero() : b.v("q");
        (invariant ? parts.back()->invariant : parts.back()->assertion) = f;
      }
      std::unique_ptr<b_automaton> c(compose({parts[0].get(), parts[1].get()}, {"u", "v"}));
      bdd got = invariant ? c->invariant : c->assertion;
      std::string text = got.node() == nullptr
                             ? ""
                             : c->manager_associe()->Print_sop_to_String("+", ".", "!", "", got, 2);
      EXPECT_EQ(text, r.expected) << r.first << " " << r.second << " " << invariant;
    }
  }
}

// Variables that a component's wood made after the declaration (here the
// two cofactors of a Shannon expansion) belong to no group: they become
// locals of the composition, after the others, and keep their equations.
TEST(Composition, VariablesOutsideTheGroupsBecomeLocals)
{
  builder b({"q"}, {"d"}, {"a", "b"}, {"o"}, {"l"});
  b.eq("l", b.v("q"));
  b.eq("d", b.AND(b.v("l"), b.v("a")));
  b.eq("o", b.XOR(b.v("a"), b.v("b")));
  std::unique_ptr<b_automaton> c(b.build({1}));
  long positive = -1, negative = -1;
  Bddexpressionwood* w = c->wood_associee();
  w->Exp_table()[c->ident_associe("o")]->Shannon_expand(c->ident_associe("a"), positive, negative);
  ASSERT_GE(negative, 0);
  std::unique_ptr<b_automaton> r(compose({c.get()}, {"u"}));

  EXPECT_EQ(taken(r->locals_list()), (strings{"u_l", "u_o_a", "u_o_nota"}));
  bddpp_manager* m = r->manager_associe();
  auto v = [&](const char* name) { return m->Bdd_var_by_name(name); };
  EXPECT_EQ(r->bdd_exp_ident_associe("u_o_a"), m->Bdd_not(v("b")));
  EXPECT_EQ(r->bdd_exp_ident_associe("u_o_nota"), v("b"));
  EXPECT_EQ(r->bdd_exp_ident_associe("o"), m->Bdd_ite(v("a"), v("u_o_a"), v("u_o_nota")));
  EXPECT_EQ(r->bdd_exp_ident_associe("u_d"), m->Bdd_and(v("u_l"), v("a")));
}

// ---- The copy between managers -------------------------------------------------------------

// Every function of three variables, copied into a manager whose order is the
// reverse: the copy is the same function of the mapped variables.
TEST(BddIsomorphe, EveryFunctionOfThreeVariablesUnderAReversedOrder)
{
  builder b({}, {}, {"a", "b", "c"}, {}, {});
  std::unique_ptr<b_automaton> a(b.build());
  bddpp_manager* m = a->manager_associe();
  bddpp_manager target;
  bdd t2 = target.New_var_last("z2");
  bdd t1 = target.New_var_last("z1");
  bdd t0 = target.New_var_last("z0");
  int table[] = {2, 1, 0};  // a -> z0, b -> z1, c -> z2
  auto by_minterms = [](bddpp_manager* mm, int bits, bdd x0, bdd x1, bdd x2) {
    bdd f = mm->Bdd_zero();
    for (int p = 0; p < 8; p++) {
      if (!((bits >> p) & 1)) continue;
      bdd term = mm->Bdd_one();
      term = mm->Bdd_and(term, (p & 1) ? x0 : mm->Bdd_not(x0));
      term = mm->Bdd_and(term, (p & 2) ? x1 : mm->Bdd_not(x1));
      term = mm->Bdd_and(term, (p & 4) ? x2 : mm->Bdd_not(x2));
      f = mm->Bdd_or(f, term);
    }
    return f;
  };
  for (int bits = 0; bits < 256; bits++) {
    bdd f = by_minterms(m, bits, b.v("a"), b.v("b"), b.v("c"));
    bdd copied = a->bdd_isomorphe(&target, f, table);
    EXPECT_EQ(copied, by_minterms(&target, bits, t0, t1, t2)) << bits;
    EXPECT_EQ(a->bdd_isomorphe(&target, m->Bdd_not(f), table), target.Bdd_not(copied)) << bits;
  }
  EXPECT_EQ(a->bdd_isomorphe(&target, bdd(), table).node(), nullptr);

  // An entry naming no variable of the target fails rather than reading the
  // target's "variable -1", the constant 1.
  for (int missing : {-1, 3}) {
    int partial[] = {2, missing, 0};
    testing::internal::CaptureStderr();
    bdd copied = a->bdd_isomorphe(&target, m->Bdd_and(b.v("a"), b.v("b")), partial);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR in b_automaton::bdd_isomorphe(): no variable of the target for index 1\n")
        << missing;
    EXPECT_EQ(copied.node(), nullptr) << missing;
  }

  // A function of another manager (here the target's own) is refused, not
  // read through the table.
  testing::internal::CaptureStderr();
  bdd foreign = a->bdd_isomorphe(&target, target.Bdd_and(t0, t1), table);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error in bddpp_manager::Bdd_if_index(): bad Bdd manager or bdd not initialized!\n");
  EXPECT_EQ(foreign.node(), nullptr);
}

// The parity of 64 variables has 65 nodes and 2^64 paths: the copy meets
// each node once.
TEST(BddIsomorphe, NodesReachedByManyPathsAreCopiedOnce)
{
  automaton_test::names inputs;
  for (int i = 0; i < 64; i++) inputs.push_back("x" + std::to_string(i));
  builder b({}, {}, inputs, {}, {});
  std::unique_ptr<b_automaton> a(b.build());
  bddpp_manager* m = a->manager_associe();
  bddpp_manager target;
  std::vector<bdd> y;
  std::vector<int> table;
  bdd f = m->Bdd_zero(), expected = target.Bdd_zero();
  for (int i = 0; i < 64; i++) {
    y.push_back(target.New_var_last("y" + std::to_string(i)));
    table.push_back(i);
    f = m->Bdd_xor(f, m->Bdd_var_by_index(i));
    expected = target.Bdd_xor(expected, y.back());
  }
  EXPECT_EQ(a->bdd_isomorphe(&target, f, table.data()), expected);
}

// ---- Refused connectors --------------------------------------------------------------------

TEST(CompositionDeathTest, ConnectorOutsideTheCountsEndsTheProgram)
{
  builder b0({}, {}, {"a"}, {"o"}, {});
  b0.eq("o", b0.v("a"));
  std::unique_ptr<b_automaton> c0(b0.build());
  builder b1({}, {}, {"x", "y"}, {"z"}, {});
  b1.eq("z", b1.v("x"));
  std::unique_ptr<b_automaton> c1(b1.build());
  struct row {
    b_automaton_connector wire;
    const char* text;
  };
  const row rows[] = {
      {b_automaton_connector(2, 0, 1, 0), "2:0 --> 1:0"},
      {b_automaton_connector(-1, 0, 1, 0), "-1:0 --> 1:0"},
      {b_automaton_connector(0, 1, 1, 0), "0:1 --> 1:0"},
      {b_automaton_connector(0, 0, 3, 0), "0:0 --> 3:0"},
      {b_automaton_connector(0, 0, 1, 2), "0:0 --> 1:2"},
      {b_automaton_connector(1, 0, 0, -1), "1:0 --> 0:-1"},
  };
  for (const row& r : rows) {
    EXPECT_EXIT(
        compose({c0.get(), c1.get()}, {"p", "q"}, {b_automaton_connector(0, 0, 1, 1), r.wire}),
        testing::ExitedWithCode(1),
        std::string("^ERROR in b_automaton::b_automaton\\(\\): connector ") + r.text)
        << r.text;
  }
  b_automaton* parts[] = {c0.get(), c1.get()};
  std::string names[] = {"p", "q"};
  EXPECT_EXIT(b_automaton(2, parts, names, 1, nullptr), testing::ExitedWithCode(1),
              "^ERROR in b_automaton::b_automaton\\(\\): 1 connectors announced and none given");
}

// ---- Composed names that meet ----------------------------------------------------------

// q' = q XOR t, y = q, with the latch named q and its next value q_n.
b_automaton* named_toggle(const std::string& q, const std::string& t = "t")
{
  builder b({q}, {q + "_n"}, {t}, {"y"}, {});
  b.eq(q + "_n", b.XOR(b.v(q), b.v(t)));
  b.eq("y", b.v(q));
  return b.build({0});
}

// o = a, then a local l = NOT a and z = l.
b_automaton* with_local(const std::string& input, const std::string& output)
{
  builder b({}, {}, {input}, {output, "z"}, {"l"});
  b.eq(output, b.v(input));
  b.eq("l", b.NOT(b.v(input)));
  b.eq("z", b.v("l"));
  return b.build();
}

// Each pair of composed names that meet, whatever makes them: the
// declaration would keep the name once and shift every later index.
TEST(CompositionDeathTest, NamesThatMeetEndTheProgramAndAreNamed)
{
  struct row {
    const char* name;
    std::function<b_automaton*()> first, second;
    strings instances;
    std::vector<b_automaton_connector> wires;
    const char* lines;  // the message after its first line, as a regex
  };
  const row rows[] = {
      {"one instance name twice",
       [] { return named_toggle("q"); },
       [] { return named_toggle("q"); },
       {"u", "u"},
       {},
       "name u_q: state variable q of component 0 \\(u\\), state variable q of component 1 "
       "\\(u\\)\n"
       "name u_q_n: next-state variable q_n of component 0 \\(u\\), next-state variable q_n "
       "of component 1 \\(u\\)\n"},
      {"an underscore in an instance name and in a latch name",
       [] { return named_toggle("b_q"); },
       [] { return named_toggle("q"); },
       {"a", "a_b"},
       {},
       "name a_b_q: state variable b_q of component 0 \\(a\\), state variable q of component 1 "
       "\\(a_b\\)\n"
       "name a_b_q_n: next-state variable b_q_n of component 0 \\(a\\), next-state variable "
       "q_n of component 1 \\(a_b\\)\n"},
      {"an unwired input named like another instance's latch",
       [] { return named_toggle("p", "v_q"); },
       [] { return named_toggle("q"); },
       {"w", "v"},
       {},
       "name v_q: state variable q of component 1 \\(v\\), input v_q of component 0 "
       "\\(w\\)\n"},
      {"a wired output's local and an unwired input",
       [] { return with_local("a", "o"); },
       [] {
         builder b({}, {}, {"x", "s_o"}, {"z"}, {});
         b.eq("z", b.AND(b.v("x"), b.v("s_o")));
         return b.build();
       },
       {"s", "t"},
       {b_automaton_connector(0, 0, 1, 0)},
       "name s_o: input s_o of component 1 \\(t\\), wired output o of component 0 "
       "\\(s\\)\n"},
      {"a local and an unwired output",
       [] { return with_local("a", "s_l"); },
       [] { return with_local("b", "c"); },
       {"t", "s"},
       {},
       "name s_l: output s_l of component 0 \\(t\\), local l of component 1 \\(s\\)\n"},
  };
  for (const row& r : rows) {
    std::unique_ptr<b_automaton> first(r.first());
    std::unique_ptr<b_automaton> second(r.second());
    EXPECT_EXIT(compose({first.get(), second.get()}, r.instances, r.wires),
                testing::ExitedWithCode(1),
                std::string("^ERROR in b_automaton::b_automaton\\(\\): the composition gives one "
                            "name to two signals\n") +
                    r.lines + "$")
        << r.name;
  }
}

// Names that meet on purpose are kept: unwired outputs shared by name (y,
// joined by OR), and one variable of a component in two groups (a latch fed by
// another latch), declared once as in the component.
TEST(Composition, NamesSharedOnPurposeAreKept)
{
  std::unique_ptr<b_automaton> u(named_toggle("q"));
  std::unique_ptr<b_automaton> v(named_toggle("q", "s"));
  std::unique_ptr<b_automaton> both(compose({u.get(), v.get()}, {"u", "v"}));
  layout l = layout_of(both.get());
  EXPECT_EQ(l.states, (strings{"u_q", "v_q"}));
  EXPECT_EQ(l.nexts, (strings{"u_q_n", "v_q_n"}));
  EXPECT_EQ(l.inputs, (strings{"t", "s"}));
  EXPECT_EQ(l.outputs, (strings{"y"}));
  EXPECT_EQ(both->manager_associe()->var_number, 7);
  automaton_test::exploration x = [&] {
    testing::internal::CaptureStderr();
    automaton_test::exploration e = automaton_test::explore(both.get());
    testing::internal::GetCapturedStderr();
    return e;
  }();
  EXPECT_EQ(x.fault, "");
  EXPECT_EQ(x.states.size(), 4u);

  // b takes a, c takes b: b is a state and a next-state variable.
  builder b({"b", "c"}, {"a", "b"}, {"a"}, {"c"}, {});
  std::unique_ptr<b_automaton> chain(b.build({0, 1}));
  std::unique_ptr<b_automaton> r(compose({chain.get()}, {"u"}));
  l = layout_of(r.get());
  EXPECT_EQ(l.states, (strings{"u_b", "u_c"}));
  EXPECT_EQ(l.nexts, (strings{"u_a", "u_b"}));
  EXPECT_EQ(l.index, (std::map<std::string, int>{
                         {"u_b", 0}, {"u_c", 1}, {"u_a", 2}, {"a", 3}, {"c", 4}}));
}

// ---- Combinational loops ------------------------------------------------------------------

// p: o = a; q: z = x, or z = r with the latch r taking x. Wired both ways,
// the first closes a loop in the same cycle, the second goes through r.
b_automaton* passing(const std::string& in, const std::string& out, bool through_latch)
{
  builder b(through_latch ? automaton_test::names{"r"} : automaton_test::names{},
            through_latch ? automaton_test::names{"dr"} : automaton_test::names{}, {in}, {out}, {});
  if (through_latch) {
    b.eq("dr", b.v(in));
    b.eq(out, b.v("r"));
    return b.build({0});
  }
  b.eq(out, b.v(in));
  return b.build();
}

TEST(CompositionDeathTest, LoopMadeByTheWiresEndsTheProgramAndNamesIt)
{
  std::unique_ptr<b_automaton> p(passing("a", "o", false));
  std::unique_ptr<b_automaton> q(passing("x", "z", false));
  const std::vector<b_automaton_connector> both{b_automaton_connector(1, 0, 0, 0),
                                                b_automaton_connector(0, 0, 1, 0)};
  EXPECT_EXIT(compose({p.get(), q.get()}, {"p", "q"}, both), testing::ExitedWithCode(1),
              "^ERROR in b_automaton::b_automaton\\(\\): the composition makes a combinational "
              "loop\ncombinational loop through the signals: p_a q_x p_o q_z\n");
  // Shared by name: p's output o is q's input, q's output a is p's input.
  std::unique_ptr<b_automaton> back(passing("o", "a", false));
  EXPECT_EXIT(compose({p.get(), back.get()}, {"p", "q"}), testing::ExitedWithCode(1),
              "combinational loop through the signals: a o\n");
}

TEST(Composition, LoopsOfOneComponentAndWiresThroughALatchAreKept)
{
  // The same wires, one of them through a latch: no loop.
  std::unique_ptr<b_automaton> p(passing("a", "o", false));
  std::unique_ptr<b_automaton> q(passing("x", "z", true));
  std::unique_ptr<b_automaton> wired(
      compose({p.get(), q.get()}, {"p", "q"},
              {b_automaton_connector(1, 0, 0, 0), b_automaton_connector(0, 0, 1, 0)}));
  EXPECT_TRUE(wired->wood_associee()->combinational_cycles().empty());
  // Each component's equations and one per wire.
  EXPECT_EQ(wired->nb_equ_def(), 5);

  // A component's own loop is carried over as it is.
  builder b({}, {}, {"a"}, {"y"}, {"z"});
  b.eq("y", b.AND(b.v("a"), b.NOT(b.v("z"))));
  b.eq("z", b.v("y"));
  std::unique_ptr<b_automaton> c(b.build());
  std::unique_ptr<b_automaton> alone(compose({c.get()}, {"u"}));
  const std::list<std::list<long>> loops = alone->wood_associee()->combinational_cycles();
  ASSERT_EQ(loops.size(), 1u);
  std::vector<std::string> names;
  for (long i : loops.front()) names.push_back(alone->nom_associe(i));
  EXPECT_EQ(names, (strings{"y", "u_z"}));
}

// ---- Behaviour: the composition runs as its components do ------------------------------

// One explicit step of an automaton from named values; the values of every
// variable afterwards (the successor in the state slots), by name.
std::map<std::string, int> step(b_automaton* a, const std::map<std::string, int>& given)
{
  bddpp_manager* m = a->manager_associe();
  std::vector<int> cur(m->var_number, 2), next(m->var_number, 2);
  for (const auto& g : given) cur[a->ident_associe(g.first)] = g.second;
  EXPECT_EQ(a->evaluation_etat_suivant(cur.data(), 0, next.data()), 1);
  std::map<std::string, int> values;
  for (int i = 0; i < m->var_number; i++) values[m->Name_var_by_index(i)] = next[i];
  return values;
}

TEST(Composition, RunsStepByStepAsItsComponentsWired)
{
  // p: s' = s XOR u, y = s OR u. r: t' = t XOR (y AND v), z = t XNOR y,
  // w = u AND NOT v; u is shared, y wired from p to r.
  builder bp({"s"}, {"ds"}, {"u"}, {"y"}, {});
  bp.eq("ds", bp.XOR(bp.v("s"), bp.v("u")));
  bp.eq("y", bp.OR(bp.v("s"), bp.v("u")));
  std::unique_ptr<b_automaton> p(bp.build({0}));
  builder br({"t"}, {"dt"}, {"y", "u", "v"}, {"z", "w"}, {"g"});
  br.eq("g", br.AND(br.v("y"), br.v("v")));
  br.eq("dt", br.XOR(br.v("t"), br.v("g")));
  br.eq("z", br.NOT(br.XOR(br.v("t"), br.v("y"))));
  br.eq("w", br.AND(br.v("u"), br.NOT(br.v("v"))));
  std::unique_ptr<b_automaton> r(br.build({1}));
  std::unique_ptr<b_automaton> c(
      compose({p.get(), r.get()}, {"p", "r"}, {b_automaton_connector(0, 0, 1, 0)}));
  p->sort();
  r->sort();
  c->sort();
  EXPECT_EQ(taken(c->inputs_list()), (strings{"u", "v"}));
  EXPECT_EQ(taken(c->outputs_list()), (strings{"z", "w"}));

  std::mt19937 random(2024);
  int s = 0, t = 1, cs = c->valeur_initiale_state_var(0), ct = c->valeur_initiale_state_var(1);
  ASSERT_EQ(cs, 0);
  ASSERT_EQ(ct, 1);
  for (int n = 0; n < 200; n++) {
    int u = random() & 1, v = random() & 1;
    std::map<std::string, int> pv = step(p.get(), {{"s", s}, {"u", u}});
    std::map<std::string, int> rv = step(r.get(), {{"t", t}, {"y", pv["y"]}, {"u", u}, {"v", v}});
    std::map<std::string, int> cv = step(c.get(), {{"p_s", cs}, {"r_t", ct}, {"u", u}, {"v", v}});
    ASSERT_EQ(cv["z"], rv["z"]) << "step " << n;
    ASSERT_EQ(cv["w"], rv["w"]) << "step " << n;
    ASSERT_EQ(cv["p_y"], pv["y"]) << "step " << n;
    ASSERT_EQ(cv["r_y"], pv["y"]) << "step " << n;
    ASSERT_EQ(cv["r_g"], rv["g"]) << "step " << n;
    s = pv["s"];
    t = rv["t"];
    cs = cv["p_s"];
    ct = cv["r_t"];
    ASSERT_EQ(cs, s) << "step " << n;
    ASSERT_EQ(ct, t) << "step " << n;
  }
}

// A latch output listed as an output (q), a latch input listed as an output
// (d) and a latch fed straight by an input (r from in): in the component each
// pair is one variable, in the composition two names made equal. The output
// q follows the latch's next value, which the component's step leaves in q.
TEST(Composition, GroupsSharingAVariableKeepOneSignal)
{
  builder b({"q", "r"}, {"d", "in"}, {"in", "a"}, {"q", "d", "z"}, {});
  b.eq("d", b.XOR(b.v("q"), b.v("a")));
  b.eq("z", b.AND(b.v("r"), b.v("a")));
  std::unique_ptr<b_automaton> c(b.build({0, 1}));
  std::unique_ptr<b_automaton> r(compose({c.get()}, {"u"}));

  layout l = layout_of(r.get());
  EXPECT_EQ(l.states, (strings{"u_q", "u_r"}));
  EXPECT_EQ(l.nexts, (strings{"u_d", "u_in"}));
  EXPECT_EQ(l.inputs, (strings{"in", "a"}));
  EXPECT_EQ(l.outputs, (strings{"q", "d", "z"}));
  bddpp_manager* m = r->manager_associe();
  auto v = [&](const char* name) { return m->Bdd_var_by_name(name); };
  EXPECT_EQ(r->bdd_exp_ident_associe("u_d"), m->Bdd_xor(v("u_q"), v("a")));
  EXPECT_EQ(r->bdd_exp_ident_associe("u_in"), v("in"));
  EXPECT_EQ(r->bdd_exp_ident_associe("q"), v("u_d"));
  EXPECT_EQ(r->bdd_exp_ident_associe("d"), v("u_d"));
  EXPECT_EQ(r->bdd_exp_ident_associe("z"), m->Bdd_and(v("u_r"), v("a")));
  EXPECT_EQ(usertypes(r.get()), (strings{"u_d 1", "u_in 1", "q 1", "d 1", "z 1"}));

  c->sort();
  r->sort();
  std::mt19937 random(7);
  int q = 0, rr = 1;
  for (int n = 0; n < 64; n++) {
    int in = random() & 1, a = random() & 1;
    std::map<std::string, int> cv = step(c.get(), {{"q", q}, {"r", rr}, {"in", in}, {"a", a}});
    std::map<std::string, int> rv = step(r.get(), {{"u_q", q}, {"u_r", rr}, {"in", in}, {"a", a}});
    // The component's slot q holds the successor after the step, and so
    // does the composed output q.
    ASSERT_EQ(rv["q"], cv["q"]) << "step " << n;
    ASSERT_EQ(rv["d"], cv["d"]) << "step " << n;
    ASSERT_EQ(rv["z"], cv["z"]) << "step " << n;
    ASSERT_EQ(rv["u_q"], cv["q"]) << "step " << n;
    ASSERT_EQ(rv["u_r"], cv["r"]) << "step " << n;
    ASSERT_EQ(cv["r"], in) << "step " << n;
    q = cv["q"];
    rr = cv["r"];
  }
}


// ---- A latch output read by another component under its name --------------------------

// toggle: the latch q takes t XOR q and is an output.
b_automaton* toggle()
{
  builder b({"q"}, {"d"}, {"t"}, {"q"}, {});
  b.eq("d", b.XOR(b.v("t"), b.v("q")));
  return b.build({0});
}

// One explored transition of a composition whose component 0 is the toggle.
struct seen_step {
  int pre, post;
  std::string condition;
  int before, after;                  // the toggle's latch, state variable 0
  std::map<std::string, int> values;  // what the step gave the named signals

  std::string text() const
  {
    std::string t = std::to_string(pre) + " -> " + std::to_string(post) + " if " + condition +
                    ", q " + std::to_string(before) + std::to_string(after);
    for (const auto& v : values) t += ", " + v.first + " " + std::to_string(v.second);
    return t;
  }
};

std::vector<seen_step> explored(b_automaton* a, const strings& signals)
{
  // The input sensitivity traces every state on standard error.
  testing::internal::CaptureStderr();
  automaton_test::exploration x = automaton_test::explore(a);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(x.fault, "");
  bddpp_manager* m = a->manager_associe();
  auto latch = [&](int state) {
    std::vector<int> v(m->var_number + 1, 2);
    m->Bdd_to_literals(x.states[state - 1], v.data());
    return v[0];
  };
  std::vector<seen_step> steps;
  for (const automaton_test::transition& t : x.transitions) {
    seen_step s{t.pre,        t.post, m->Print_sop_to_String("+", ".", "!", "", t.condition, 2),
                latch(t.pre), latch(t.post), {}};
    for (const std::string& name : signals) s.values[name] = t.after[a->ident_associe(name)];
    steps.push_back(s);
  }
  return steps;
}

strings texts(const std::vector<seen_step>& steps)
{
  strings t;
  for (const seen_step& s : steps) t.push_back(s.text());
  return t;
}

// The toggle's q read by another component: shared by name, it is the wire
// that the explicit connector and the merge make, and carries the latch's
// value before the step, so there is no loop through the latch. Read by
// nobody, the output q shows the latch after the step, as the circuit's
// exploration does.
TEST(Composition, LatchOutputReadUnderItsNameIsAWire)
{
  struct row {
    const char* name;
    std::function<b_automaton*()> other;
    bool reads_q;                              // whether other reads q by name
    std::vector<b_automaton_connector> wires;  // the same wiring made explicit
    strings signals;                           // compared in every composition
    strings expected;                          // the transitions of each of them
  };
  const row rows[] = {
      // fb feeds q back as the toggle's t: q stays 0.
      {"fb: t = q",
       [] { return passing("q", "t", false); },
       true,
       {b_automaton_connector(0, 0, 1, 0)},
       {},
       {"1 -> 1 if 1, q 00"}},
      // z is q before the step: 1 on the transitions from q = 1.
      {"reader: z = q",
       [] { return passing("q", "z", false); },
       true,
       {b_automaton_connector(0, 0, 1, 0)},
       {"z"},
       {"1 -> 2 if t, q 01, z 0", "1 -> 1 if !t, q 00, z 0", "2 -> 2 if !t, q 11, z 1",
        "2 -> 1 if t, q 10, z 1"}},
      {"nobody reads q: z = p",
       [] { return passing("p", "z", false); },
       false,
       {},
       {"z"},
       {"1 -> 2 if t.p, q 01, z 1", "1 -> 2 if t.!p, q 01, z 0", "1 -> 1 if !t.p, q 00, z 1",
        "1 -> 1 if !t.!p, q 00, z 0", "2 -> 2 if !t.p, q 11, z 1", "2 -> 2 if !t.!p, q 11, z 0",
        "2 -> 1 if t.p, q 10, z 1", "2 -> 1 if t.!p, q 10, z 0"}},
  };
  for (const row& r : rows) {
    std::unique_ptr<b_automaton> t(toggle());
    std::unique_ptr<b_automaton> other(r.other());
    std::unique_ptr<b_automaton> merged(merge(t.get(), other.get()));
    std::unique_ptr<b_automaton> by_name(compose({t.get(), other.get()}, {"u", "f"}));
    std::unique_ptr<b_automaton> observed(observateur_equivalence(t.get(), other.get()));

    const strings reference = texts(explored(merged.get(), r.signals));
    EXPECT_EQ(reference, r.expected) << r.name;
    EXPECT_EQ(texts(explored(observed.get(), r.signals)), reference) << r.name;
    if (!r.wires.empty()) {
      std::unique_ptr<b_automaton> wired(compose({t.get(), other.get()}, {"u", "f"}, r.wires));
      EXPECT_EQ(texts(explored(wired.get(), r.signals)), reference) << r.name;
    }
    // Shared by name, q is also an output of the composition: it shows
    // the latch before the step when it is a wire, after it otherwise.
    strings with_q = r.signals;
    with_q.push_back("q");
    const std::vector<seen_step> steps = explored(by_name.get(), with_q);
    strings without_q;
    for (seen_step s : steps) {
      EXPECT_EQ(s.values["q"], r.reads_q ? s.before : s.after) << r.name << ": " << s.text();
      s.values.erase("q");
      without_q.push_back(s.text());
    }
    EXPECT_EQ(without_q, reference) << r.name;
  }
}

}  // namespace
