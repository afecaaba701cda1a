// The reader of Boolean expression text: the parser object that the grammar
// (parse_exp_bdd.y) and its scanner work on, reached through one global.
// One parse at a time: the grammar's actions and the scanner find their
// parser through pexp_bdd_parser.
#ifndef TRELLEX_BDD_EXP_BDD_PARSER_H
#define TRELLEX_BDD_EXP_BDD_PARSER_H

#include <string>

#include "bdd/bddpp.h"

class class_exp_bdd_parser {
 public:
  explicit class_exp_bdd_parser(bddpp_manager* m);
  ~class_exp_bdd_parser();
  class_exp_bdd_parser(const class_exp_bdd_parser&) = delete;
  class_exp_bdd_parser& operator=(const class_exp_bdd_parser&) = delete;

  // 0 accepted, 1 refused (syntax error or a refusing action), 2 the
  // parser's stack exhausted
  int parse(const std::string& text);
  // the accepted function (the constant 0 before any accepted text)
  bdd bddexpression();
  int prio();

  bddpp_manager* manager;  // not owned
  std::string remaining;   // the text not yet scanned
  std::string token;       // the text of the last token scanned
  int priority;
  bdd* result;  // owned
};

// The current parser: the one constructed last. Its destructor leaves it.
extern class_exp_bdd_parser* pexp_bdd_parser;

#endif
