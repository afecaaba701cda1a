// Cleaning of an automaton's equations in place: negating an output,
// quantifying the inputs away, listing the variables left without an
// equation, and forgetting what no output reads.
#include <iostream>
#include <set>
#include <utility>
#include <vector>

#include "automaton/b_automaton.h"
#include "expression/Bddexpressionwood.h"
#include "util/diagnostics.h"

void b_automaton::reverse_output(int k)
{
  // An index past the outputs would name a local.
  if (!wood || k < 0 || k >= nb_outputs_) return;
  wood->append_not_expression(output_index(k));
}

void b_automaton::forget_exist_inputs()
{
  if (!wood) return;
  for (int i = 0; i < nb_inputs_; i++)
    wood->reduce_expressions_when_var_forgotten_by_exist_op(input_index(i));
}

void b_automaton::forget_forall_inputs()
{
  if (!wood) return;
  for (int i = 0; i < nb_inputs_; i++)
    wood->reduce_expressions_when_var_forgotten_by_forall_op(input_index(i));
}

std::list<std::string> b_automaton::identify_undef_variables()
{
  std::list<std::string> undefined;
  if (!wood) return undefined;
  bddpp_manager* m = manager_associe();
  long n = wood->Nb_bdd_vars();
  Bddexpression** table = wood->Exp_table();
  // Groups are found by name: a name shared by two groups (a latch output
  // listed as an output, a latch fed straight by an input or by another
  // latch) shifts the indices of the groups after it.
  std::set<long> states, inputs_at, nexts;
  for (int j = 0; j < nb_state_vars_; j++) states.insert(m->Index_var_by_name(state_vars[j]));
  for (int i = 0; i < nb_inputs_; i++) inputs_at.insert(input_index(i));
  for (int j = 0; j < nb_state_vars_; j++) {
    long i = next_state_index(j);
    if (!states.count(i)) nexts.insert(i);
  }
  for (long i : nexts)
    if (i >= 0 && i < n && table[i] == nullptr) undefined.push_back(m->Name_var_by_index(i));
  for (long i = 0; i < n; i++) {
    if (states.count(i) || inputs_at.count(i) || nexts.count(i)) continue;
    if (table[i] == nullptr) undefined.push_back(m->Name_var_by_index(i));
  }
  return undefined;
}

int internal_use_detection(Bddexpressionwood* wood, int* marks, int index)
{
  long n = wood->Nb_bdd_vars();
  Bddexpression** table = wood->Exp_table();
  // What an equation reads, its own variable included, in increasing order.
  auto reads = [&](long i, std::vector<long>& vars) {
    if (i < 0 || i >= n || table[i] == nullptr) return false;
    std::set<long> used = table[i]->set_of_index_used_variables();
    vars.assign(used.begin(), used.end());
    return true;
  };
  // Depth first, a newly marked variable entered before the next one; an
  // explicit stack, as deep as the longest chain of equations.
  struct frame {
    std::vector<long> vars;
    std::size_t next = 0;
  };
  std::vector<frame> stack(1);
  if (!reads(index, stack.back().vars)) return 0;
  int result = 0;
  while (!stack.empty()) {
    frame& top = stack.back();
    if (top.next == top.vars.size()) {
      stack.pop_back();
      continue;
    }
    long v = top.vars[top.next++];
    if (v < 0 || v >= n || marks[v] != 0) continue;
    marks[v] = 1;
    result = 1;
    frame below;
    if (reads(v, below.vars)) stack.push_back(std::move(below));
  }
  return result;
}

int* b_automaton::useless_clean()
{
  diag_line("b_automaton::useless_clean() A CONTROLER ...");
  long n = wood ? wood->Nb_bdd_vars() : 0;
  if (n <= 0) return nullptr;
  bddpp_manager* m = manager_associe();
  int* marks = new int[n]();
  // What an output needs: what its equation reads, through other equations,
  // and, for a latch, its next value and what that reads in turn (the latch
  // shows that value one cycle later). The next value of each state
  // variable, by index, found by name: with a latch fed by an input or by
  // another latch it lies outside [S, 2S).
  std::vector<long> next_of(n, -1);
  for (int j = 0; j < nb_state_vars_; j++) {
    long q = m->Index_var_by_name(state_vars[j]);
    long d = next_state_index(j);
    if (q >= 0 && q < n && d >= 0 && d < n) next_of[q] = d;
  }
  Bddexpression** table = wood->Exp_table();
  std::vector<long> todo;
  auto mark = [&](long v) {
    if (v < 0 || v >= n || marks[v] != 0) return;
    marks[v] = 1;
    todo.push_back(v);
  };
  for (int k = 0; k < nb_outputs_; k++) {
    diag_stream() << k << "\n";
    mark(m->Index_var_by_name(outputs[k]));
    while (!todo.empty()) {
      long v = todo.back();
      todo.pop_back();
      if (table[v] != nullptr)
        for (long u : table[v]->set_of_index_used_variables()) mark(u);
      mark(next_of[v]);
    }
  }
  diag_stream().flush();

  std::cout << "useless_clean report:"
            << "\n";
  long useless = 0;
  for (long i = 0; i < n; i++) {
    if (marks[i] != 0) continue;
    std::cout << " variable: " << m->Name_var_by_index(i) << "\n";
    wood->absolute_forget_expression_by_bddid(i);
    diag_line("en particulier ici ...");
    useless++;
  }
  // A latch is useless when its next value is, and counts once. Its next
  // value is found by name: with a latch fed by an input or by another latch
  // the slots [S, 2S) hold other signals, an input among them.
  long latches = 0;
  for (long q = 0; q < n; q++)
    if (next_of[q] >= 0 && marks[next_of[q]] == 0) latches++;
  std::cout << "\n"
            << useless - latches << " useless variables identified ... cancelling"
            << "\n"
            << latches << " useless latches identified ... cancelling"
            << "\n";
  std::cout.flush();
  return marks;
}
