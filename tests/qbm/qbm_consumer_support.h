// Shared by the tests of the QBM software writers: the automata they run
// on, the step every generated program must agree with, scratch files and
// external commands.
#ifndef TRELLEX_TESTS_QBM_QBM_CONSUMER_SUPPORT_H
#define TRELLEX_TESTS_QBM_QBM_CONSUMER_SUPPORT_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <list>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "qbm/QBM.h"
#include "tests/qbm/qbm_support.h"

namespace qbm_writer_test {

// Names with "_" (one holding two), input type codes 2, 0, 7 and 3, a
// register forced by opposite conditions, one whose force-to-1 is the
// constant 1, one never forced, emissions "1" and "0":
//   Xa_b_cnext: force1 = Xr.in_1, force0 = !Xr.in_1    (next: Xr)
//   Xrnext: force1 = 1                                 (Xt stays 0, 0)
//   out_x = Xa_b_c + !in_1, c = 1, d = 0
inline std::unique_ptr<QBM> constants_example()
{
  std::unique_ptr<QBM> q(
      new QBM("u_1", {1},
              {FSM_input(FSM_type_bool, "in_1"), FSM_input(FSM_type_undefined, "k"),
               FSM_input(static_cast<FSM_type_input>(7), "z"), FSM_input(FSM_type_integer, "n")},
              {"out_x", "c", "d"}, {"a_b_c", "r", "t"}));
  bddpp_manager* m = q->manager;
  const bdd a = q->termetobdd("Xa_b_c"), r = q->termetobdd("Xr"), in = q->termetobdd("in_1");
  q->force1[0] = m->Bdd_and(r, in);
  q->force0[0] = m->Bdd_and(m->Bdd_not(r), in);
  q->force1[1] = m->Bdd_one();
  q->emissions[0] = m->Bdd_or(a, m->Bdd_not(in));
  q->emissions[1] = m->Bdd_one();
  return q;
}

// A condition over the inputs: a random set of input points.
inline bdd random_input_condition(QBM& q, std::mt19937& rng)
{
  bddpp_manager* m = q.manager;
  const int S = q.state_variables_number;
  bdd f = m->Bdd_zero();
  for (int p = 0; p < (1 << q.inputs_number); p++) {
    if (rng() % 2) continue;
    bdd point = m->Bdd_one();
    for (int i = 0; i < q.inputs_number; i++) {
      bdd x = m->Bdd_var_by_index(2 * S + i);
      point = m->Bdd_and(point, ((p >> i) & 1) ? x : m->Bdd_not(x));
    }
    f = m->Bdd_or(f, point);
  }
  return f;
}

struct qbm_case {
  const char* label;
  std::function<std::unique_ptr<QBM>()> make;
};

inline void PrintTo(const qbm_case& c, std::ostream* os)
{
  *os << c.label;
}

// Steps from most states under random input conditions (some overlapping,
// so both forcing conditions can hold), some inputs left without a step;
// actions by step, by the next value of a state variable and by the next
// state, so that emissions read next-state variables.
inline void add_random_evolutions(QBM& q, std::mt19937& rng)
{
  const int S = q.state_variables_number, A = q.actions_number;
  for (int from = 0; from < (1 << S); from++) {
    const int steps = static_cast<int>(rng() % 3);
    for (int k = 0; k < steps; k++) {
      std::vector<bdd> actions;
      for (int a = 0; a < A; a++) actions.push_back(random_input_condition(q, rng));
      const int to = static_cast<int>(rng() % (1u << S));
      q.add_evolution(
          QBM_real_transition(&q, from, to, actions.data(), random_input_condition(q, rng)));
    }
  }
  if (A > 0) {
    q.add_post_evolution(static_cast<int>(rng() % S), 0, random_input_condition(q, rng));
    q.add_Moore_action(static_cast<int>(rng() % (1u << S)), A - 1, random_input_condition(q, rng));
  }
}

inline std::unique_ptr<QBM> random_qbm(unsigned seed, int S, int I, int A)
{
  std::mt19937 rng(seed);
  std::unique_ptr<QBM> q = numbered_qbm(S, A, I, {0}, "r" + std::to_string(seed));
  add_random_evolutions(*q, rng);
  return q;
}

// The same over the given names (at least one state variable), the first
// state variable 1 initially.
inline std::unique_ptr<QBM> random_named_qbm(unsigned seed, const std::string& name,
                                             std::list<std::string> const& inputs,
                                             std::list<std::string> const& actions,
                                             std::list<std::string> const& states)
{
  std::mt19937 rng(seed);
  std::list<FSM_input> typed;
  for (const std::string& x : inputs) typed.push_back(FSM_input(FSM_type_pure, x));
  std::unique_ptr<QBM> q(new QBM(name, {0}, typed, actions, states));
  add_random_evolutions(*q, rng);
  return q;
}

// The names that clash with the C-like languages or with their writers'
// own names, as QBM automata: inputs clk and reset; keywords; names that
// differ only in case; "@"; an action and a state variable named like the
// automaton; and look-alikes of the writers' own names (the property P_a
// of a, GS_b of b, the setters' value, the C function own_automaton, the
// sketch's setup, loop and main); names that the consumers' environments
// declare (the Uno's Arduino.h, gcc's and the headers' macros, gcc's and
// the C# compilers' own reserved words); automata named like a method of
// the C# class (which takes another name, the name of an input) and like
// the namespace System that the class uses.
inline std::vector<qbm_case> name_cases()
{
  return {
      {"clk_reset",
       [] {
         return random_named_qbm(21, "clk_reset", {"clk", "reset", "d"}, {"q", "y"}, {"n"});
       }},
      {"keywords",
       [] {
         return random_named_qbm(22, "keywords", {"int", "class", "new", "delete"},
                                 {"return", "static"}, {"for", "int"});
       }},
      {"case",
       [] {
         return random_named_qbm(23, "case", {"A", "a"}, {"Y", "y"}, {"t"});
       }},
      {"at",
       [] {
         return random_named_qbm(24, "at", {"a@b", "@c"}, {"y@"}, {"n@", "q@1"});
       }},
      {"model_name",
       [] {
         return random_named_qbm(25, "model_name", {"a", "b"}, {"model_name", "z"},
                                 {"model_name", "r"});
       }},
      {"own",
       [] {
         return random_named_qbm(26, "own", {"a", "P_a", "value", "automaton"},
                                 {"b", "GS_b", "setup", "loop", "main"}, {"s"});
       }},
      {"arduino_core",
       [] {
         return random_named_qbm(27, "arduino_core", {"A0", "B1", "HIGH", "byte", "Serial", "bit"},
                                 {"min", "LOW"}, {"millis"});
       }},
      {"macros",
       [] {
         return random_named_qbm(28, "macros", {"linux", "unix", "NULL", "EOF", "SYSTEMC_VERSION"},
                                 {"stdin", "BUFSIZ"}, {"stdout"});
       }},
      {"macro_actions",
       [] {
         return random_named_qbm(29, "macro_actions", {"a", "b"}, {"EOF", "NULL"}, {"r"});
       }},
      {"gnu_words",
       [] {
         return random_named_qbm(30, "gnu_words",
                                 {"__int128", "__attribute__", "__arglist", "__makeref"},
                                 {"__typeof__", "__refvalue"}, {"__reftype"});
       }},
      {"Automaton",
       [] {
         return random_named_qbm(31, "Automaton", {"Automaton_", "React"}, {"y"}, {"q"});
       }},
      {"System",
       [] {
         return random_named_qbm(32, "System", {"System", "a"}, {"y"}, {"q", "r"});
       }},
  };
}

// The SOP method every consumer test writes with.
const int kMethod = 1;

// One step of the automaton from a state code under an input point (bit i
// for input i): the next value of every state variable and every action.
struct step {
  std::vector<int> next;
  std::vector<int> actions;
};

// Where a forcing condition holds it decides (force-to-1 first); elsewhere
// the next value is free and the writers' next-state function fixes it.
// Emissions read the next values.
inline step reference_step(const QBM& q, unsigned state, unsigned point)
{
  bddpp_manager* m = q.manager;
  const int S = q.state_variables_number;
  std::vector<int> values(static_cast<size_t>(m->var_number) + 1, 2);
  for (int v = 0; v < S; v++) values[v] = static_cast<int>((state >> v) & 1u);
  for (int i = 0; i < q.inputs_number; i++) values[2 * S + i] = static_cast<int>((point >> i) & 1u);
  step s;
  for (int v = 0; v < S; v++) {
    int next;
    if (m->Bdd_eval_for_literal(q.force1[v], values.data()) == 1)
      next = 1;
    else if (m->Bdd_eval_for_literal(q.force0[v], values.data()) == 1)
      next = 0;
    else
      next = m->Bdd_eval_for_literal(m->Bdd_simplify3(q.force1[v], q.force0[v], kMethod),
                                     values.data());
    s.next.push_back(next);
  }
  for (int v = 0; v < S; v++) values[S + v] = s.next[v];
  for (int a = 0; a < q.actions_number; a++)
    s.actions.push_back(m->Bdd_eval_for_literal(q.emissions[a], values.data()));
  return s;
}

// The lines every harness prints: "reset:" and the register values after
// reset, then per state code s and input point p "s p:" followed by the
// next value of every state variable and the value of every action.
inline std::string expected_runs(const QBM& q)
{
  std::ostringstream os;
  os << "reset:";
  for (int v = 0; v < q.state_variables_number; v++) os << " " << q.variable_initialy_true(v);
  os << "\n";
  for (unsigned s = 0; s < (1u << q.state_variables_number); s++)
    for (unsigned p = 0; p < (1u << q.inputs_number); p++) {
      const step r = reference_step(q, s, p);
      os << s << " " << p << ":";
      for (int v : r.next) os << " " << v;
      for (int a : r.actions) os << " " << a;
      os << "\n";
    }
  return os.str();
}

// Scratch files named per process: ctest runs the cases in parallel.
inline std::string scratch_path(const std::string& name)
{
  return ::testing::TempDir() + "qbm_" + std::to_string(getpid()) + "_" + name;
}

inline void write_file(const std::string& path, const std::string& text)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string read_file(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a command of the test's own making; its standard output, and its
// exit status in status.
inline std::string run_command(const std::string& command, int& status)
{
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) {
    status = -1;
    return out;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  status = pclose(p);
  return out;
}

inline bool have_tool(const std::string& tool)
{
  int status = 0;
  run_command("command -v " + tool + " >/dev/null 2>&1", status);
  return status == 0;
}

}  // namespace qbm_writer_test

#endif
