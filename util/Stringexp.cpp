#include "util/Stringexp.h"
#include "util/Stringpp.h"
#include "util/diagnostics.h"

#include <vector>

namespace {

// States of the checking machine, as numbered in the trace.
enum {
  operand_expected = 1,
  operand_read = 2,
  ended = 3,
  refused = 4,
};

// 1-based position of the first entry equal to x, 0 when there is none.
int position_in(const std::list<std::string>& l, const std::string& x)
{
  int position = 1;
  for (const std::string& item : l) {
    if (item == x) return position;
    ++position;
  }
  return 0;
}

int arity_at(const std::list<int>& arities, int position)
{
  for (int arity : arities)
    if (--position == 0) return arity;
  return 0;
}

// The token of next_Stringtoken(text from at, ' ', &rest), read in place;
// at moves past it (to the end of the text when no token is left).
std::string token_at(const std::string& text, std::size_t& at)
{
  while (at < text.size() && text[at] == ' ') ++at;
  if (at == text.size()) return std::string();
  std::size_t start = at++;
  if (est_lc(text[start]))
    while (at < text.size() && est_lc(text[at])) ++at;
  return text.substr(start, at - start);
}

}  // namespace

expressions_checker::expressions_checker() : numbers_accepted(0) {}

expressions_checker::~expressions_checker() = default;

void expressions_checker::accept_numbers()
{
  numbers_accepted = 1;
}

void expressions_checker::add_operator(const std::string& op, int arity)
{
  operators.push_back(op);
  arities.push_back(arity);
}

void expressions_checker::add_factor(const std::string& opener, const std::string& closer)
{
  factor_openers.push_back(opener);
  factor_closers.push_back(closer);
}

void expressions_checker::add_variable(const std::string& name)
{
  variables.push_back(name);
}

int expressions_checker::check(const std::string& text) const
{
  int depth = 0, failed = 0, position = 1;
  std::string rest = rec_check(text, &depth, &failed, &position);
  if (rest.empty() && failed == 0 && depth == 0) return 0;
  return position;
}

// A factor's sub-expression is checked by the same loop, not by a nested
// call, so that deep nesting cannot exhaust the stack: `pending` holds the
// lengths of the openers whose sub-expressions are still open. The trace and
// the counters are those of one call per factor. The trace is written in
// blocks of whole lines: standard error is unbuffered.
std::string expressions_checker::rec_check(const std::string& text, int* depth, int* failed,
                                           int* position) const
{
  std::string trace;
  std::vector<std::size_t> pending;
  std::size_t at = 0;
  int state = operand_expected;
  for (;;) {
    const std::string token = token_at(text, at);
    trace += "tok=";
    trace += token;
    int next = refused;
    if (state == operand_expected) {
      int op = position_in(operators, token);
      if (token.empty())
        next = refused;
      else if (numbers_accepted == 1 && (Stringtype(token) == 3 || Stringtype(token) == 2))
        next = operand_read;
      else if (position_in(variables, token) != 0)
        next = operand_read;
      else if (op != 0)
        next = arity_at(arities, op) == 1 ? operand_expected : refused;
      else if (position_in(factor_openers, token) != 0) {
        ++*depth;
        pending.push_back(token.size());
        continue;  // the factor's sub-expression starts with an operand
      }
    } else {
      int op = position_in(operators, token);
      if (token.empty())
        next = ended;
      else if (op != 0)
        next = arity_at(arities, op) == 2 ? operand_expected : refused;
      else if (position_in(factor_closers, token) != 0) {
        --*depth;
        next = ended;
      }
    }
    // Ends the token's line; a stop also ends the line of the opener of the
    // sub-expression that stopped, and so on outwards while they stop too.
    std::size_t length = token.size();
    for (;;) {
      trace += " state=";
      trace += char('0' + next);
      trace += '\n';
      if (next != ended) *position += static_cast<int>(length) + 1;
      if (next == refused) *failed = 1;
      if (next != ended && next != refused) break;
      if (pending.empty()) {
        diag_write(trace);
        return at < text.size() ? text.substr(at) : std::string();
      }
      length = pending.back();
      pending.pop_back();
      next = *failed == 0 ? operand_read : refused;
    }
    if (trace.size() >= 4096) {
      diag_write(trace);
      trace.clear();
    }
    state = next;
  }
}

int Stringtype(const std::string&)
{
  return 2;
}
