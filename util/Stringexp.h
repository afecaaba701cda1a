// Token-level check of infix expressions against a registered vocabulary:
// operators with their arity (1 prefix, 2 infix, any other refused), factors
// (an opening and a closing token), variable names and, optionally, numbers.
// Tokens are those of next_Stringtoken with a blank separator. The check
// writes one trace line per token on standard error.
#ifndef TRELLEX_UTIL_STRINGEXP_H
#define TRELLEX_UTIL_STRINGEXP_H

#include <list>
#include <string>

class expressions_checker {
 public:
  expressions_checker();
  ~expressions_checker();

  void accept_numbers();
  // A token registered twice keeps its first registration.
  void add_operator(const std::string& op, int arity);
  // Closers are not matched by kind: any closer ends any opener's factor.
  void add_factor(const std::string& opener, const std::string& closer);
  void add_variable(const std::string& name);

  // 0 when the whole text is one well-formed expression, otherwise the
  // position counter where the check stopped (at least 2).
  int check(const std::string& text) const;
  // Checks the expression at the front of text, updating the counters: depth
  // of factors, failed (1 once a token is refused) and position (grows by the
  // length plus one of every token read, except one that ends an expression).
  // Returns the text after the token at which it stopped.
  std::string rec_check(const std::string& text, int* depth, int* failed, int* position) const;

 private:
  int numbers_accepted;
  std::list<int> arities;
  std::list<std::string> operators;
  std::list<std::string> factor_openers;
  std::list<std::string> factor_closers;
  std::list<std::string> variables;
};

// The type of a token for the checker: 2 (number) for every text.
int Stringtype(const std::string& text);

#endif
