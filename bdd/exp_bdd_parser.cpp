// The parser object of Boolean expression text, its scanner and error
// writer, and the manager's entry point Parse_expression, which checks the
// raw text before handing it to the grammar.
#include "bdd/exp_bdd_parser.h"

#include "parse_exp_bdd.tab.h"
#include "util/Stringpp.h"
#include "util/diagnostics.h"

// The scanner and the grammar's actions reach the current parser only through this global; the
// constructor and parse() both set it.
class_exp_bdd_parser* pexp_bdd_parser = nullptr;

class_exp_bdd_parser::class_exp_bdd_parser(bddpp_manager* m)
    : manager(m), remaining(), token(), priority(0), result(nullptr)
{
  pexp_bdd_parser = this;
}

class_exp_bdd_parser::~class_exp_bdd_parser()
{
  delete result;
}

int class_exp_bdd_parser::parse(const std::string& text)
{
  // the grammar's actions reach their parser through the global
  pexp_bdd_parser = this;
  // remaining restarts at the whole text; exp_bddparse returns 0 on success.
  remaining = text;
  return exp_bddparse();
}

bdd class_exp_bdd_parser::bddexpression()
{
  // Zero when the grammar left no result.
  if (result == nullptr) return manager->Bdd_zero();
  return *result;
}

int class_exp_bdd_parser::prio()
{
  return priority;
}

namespace {

struct token_form {
  const char* text;
  int code;
};

// In the order the scanner compares them; anything else is a name.
const token_form token_forms[] = {
    {"(", TOKEN_PAR_OUVRANTE}, {"[", TOKEN_PAR_OUVRANTE}, {")", TOKEN_PAR_FERMANTE},
    {"]", TOKEN_PAR_FERMANTE}, {"<", TOKEN_INF},          {">", TOKEN_SUP},
    {"and", TOKEN_AND},        {"AND", TOKEN_AND},        {".", TOKEN_AND},
    {"&", TOKEN_AND},          {"or", TOKEN_OR},          {"OR", TOKEN_OR},
    {"+", TOKEN_OR},           {"|", TOKEN_OR},           {"not", TOKEN_NOT},
    {"NOT", TOKEN_NOT},        {"!", TOKEN_NOT},          {"~", TOKEN_NOT},
    {"xor", TOKEN_XOR},        {"XOR", TOKEN_XOR},        {"xnor", TOKEN_XNOR},
    {"XNOR", TOKEN_XNOR},      {"0", TOKEN_ZERO},         {"1", TOKEN_ONE},
};

}  // namespace

int exp_bddlex(EXP_BDDSTYPE*)
{
  class_exp_bdd_parser* p = pexp_bdd_parser;
  std::string rest;
  // The token, as next_Stringtoken cuts it with separator ' ', is compared whole with token_forms;
  // one matching none, such as a name, is TOKEN_STRING, and an empty token returns 0, the end of
  // input.
  p->token = next_Stringtoken(p->remaining, ' ', &rest);
  p->remaining = rest;
  if (p->token.empty()) return 0;
  for (const token_form& f : token_forms)
    if (p->token == f.text) return f.code;
  return TOKEN_STRING;
}

void exp_bdderror(char const* message)
{
  diag_stream() << message << std::endl;
}

bdd bddpp_manager::Parse_expression(const std::string& text, int* prio, int* status)
{
  // The checks before the grammar only count characters: '(' against ')' whatever their order,
  // with [ and ] not counted. Empty text or any '/' gives zero; *prio is 0 on every early return,
  // and *status is written only once the grammar has run.
  if (prio != nullptr) *prio = 0;
  if (text.empty()) return Bdd_zero();
  if (text.find('/') != std::string::npos) {
    diag_stream() << "PARSING ERROR about expression: \"" << text << "\": / char detection!"
                  << std::endl;
    return Bdd_zero();
  }
  if (char_occurences(text, '(') != char_occurences(text, ')')) {
    diag_stream() << "PARSING ERROR about expression: \"" << text << "\": bad parenthesing!"
                  << std::endl;
    return Bdd_zero();
  }
  class_exp_bdd_parser parser(this);
  const int r = parser.parse(text);
  if (status != nullptr) *status = r;
  if (r != 0) {
    diag_stream() << "PARSING ERROR about expression: \"" << text << "\"" << std::endl;
    return Bdd_zero();
  }
  if (prio != nullptr) *prio = parser.prio();
  return parser.bddexpression();
}
