// Shared helpers of the QBM tests: automata with generated names, cubes
// written as literal vectors, text split into lines.
#ifndef TRELLEX_TESTS_QBM_QBM_SUPPORT_H
#define TRELLEX_TESTS_QBM_QBM_SUPPORT_H

#include <initializer_list>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "blif/FSM_input.h"
#include "qbm/QBM.h"

// S state variables s0.., A actions o0.., I pure inputs x0..; the state
// variables in the set are 1 initially.
inline std::unique_ptr<QBM> numbered_qbm(int S, int A, int I, std::set<int> initially_true = {},
                                         const std::string& name = "q")
{
  std::list<FSM_input> inputs;
  std::list<std::string> actions, states;
  for (int i = 0; i < I; i++) inputs.push_back(FSM_input(FSM_type_pure, "x" + std::to_string(i)));
  for (int a = 0; a < A; a++) actions.push_back("o" + std::to_string(a));
  for (int v = 0; v < S; v++) states.push_back("s" + std::to_string(v));
  return std::unique_ptr<QBM>(new QBM(name, initially_true, inputs, actions, states));
}

// The cube of the given (variable index, value) literals, every other
// variable free; no literal gives the constant 1.
inline bdd cube(const QBM& q, std::initializer_list<std::pair<int, int>> literals)
{
  std::vector<int> values(static_cast<size_t>(q.manager->var_number) + 1, 2);
  for (const auto& l : literals) values[static_cast<size_t>(l.first)] = l.second;
  return q.manager->Literals_to_bdd(values.data());
}

// The worked example of the BLIF writers: input go, state variable s (1
// initially), action led; force0 = Xs.go, force1 = !Xs.go, led = Xs.
inline std::unique_ptr<QBM> writers_example()
{
  std::unique_ptr<QBM> q(new QBM("m", {0}, {FSM_input(FSM_type_pure, "go")}, {"led"}, {"s"}));
  bddpp_manager* m = q->manager;
  bdd xs = q->termetobdd("Xs"), go = q->termetobdd("go");
  q->force0[0] = m->Bdd_and(xs, go);
  q->force1[0] = m->Bdd_and(m->Bdd_not(xs), go);
  q->emissions[0] = xs;
  return q;
}

inline std::vector<std::string> split_lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    std::string::size_type end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

#endif
