/* Grammar of Boolean expression text: an optional priority "< n >", then
   an expression over the manager's variables with OR, XOR and XNOR (lowest,
   from the left), AND, prefix NOT, parentheses and the constants 0 and 1.
   The parse is accepted as soon as one expression is complete: what follows
   it is not read. Expression values are bdds made with new; each action
   deletes the operands it consumes. */

%define api.prefix {exp_bdd}
%define api.pure full
%define parse.error verbose

%code requires {
class bdd;
}

%code {
#include "bdd/exp_bdd_parser.h"
#include "util/Stringpp.h"
#include "util/diagnostics.h"

int exp_bddlex(EXP_BDDSTYPE* value);
void exp_bdderror(char const* message);

/* The connectives take their operands by value: the operands' own handles
   go with them. */
static bdd* exp_bdd_combine(bdd (bddpp_manager::*op)(bdd, bdd), bdd* left, bdd* right)
{
  bdd* r = new bdd((pexp_bdd_parser->manager->*op)(*left, *right));
  delete left;
  delete right;
  return r;
}
}

%union {
  bdd* function;
  int value;
}

/* Bison's own name for the end of input, as the messages show it; then the
   tokens in the order in which the messages list the expected ones. */
%token EXP_END 0 "$end"
%token TOKEN_OR
%token TOKEN_AND
%token TOKEN_XOR
%token TOKEN_XNOR
%token TOKEN_NOT
%token TOKEN_PAR_OUVRANTE
%token TOKEN_PAR_FERMANTE
%token TOKEN_INF
%token TOKEN_SUP
%token TOKEN_STRING
%token TOKEN_ZERO
%token TOKEN_ONE

%type <function> bdd_expression_gen bdd_expression bdd_terme bdd_facteur bdd_variable
%type <value> priorite valeur

/* Values left on the stack by an error or a refusing action. */
%destructor { delete $$; } <function>

%start bdd_final

%%

bdd_final
  : bdd_expression_gen
      { delete pexp_bdd_parser->result;
        pexp_bdd_parser->result = $1;
        YYACCEPT; }
  ;

bdd_expression_gen
  : priorite bdd_expression
      { pexp_bdd_parser->priority = $1; $$ = $2; }
  ;

priorite
  : %empty
      { $$ = 0; }
  | TOKEN_INF valeur TOKEN_SUP
      { $$ = $2; }
  ;

valeur
  : TOKEN_ZERO
      { diag_stream() << "parsing error in expression: \"0\" is not a correct priority value ..."
                      << std::endl;
        YYABORT; }
  | TOKEN_ONE
      { $$ = 1; }
  | TOKEN_STRING
      { const std::string& t = pexp_bdd_parser->token;
        if (t == "other" || t == "default") {
          $$ = -1;
        } else if (checkuint(t)) {
          $$ = static_cast<int>(Stol(t));
        } else {
          diag_stream() << "parsing error in expression: name \"" << t
                        << "\" is not a correct priority value ..." << std::endl;
          YYABORT;
        } }
  ;

bdd_expression
  : bdd_expression TOKEN_OR bdd_terme
      { $$ = exp_bdd_combine(&bddpp_manager::Bdd_or, $1, $3); }
  | bdd_expression TOKEN_XOR bdd_terme
      { $$ = exp_bdd_combine(&bddpp_manager::Bdd_xor, $1, $3); }
  | bdd_expression TOKEN_XNOR bdd_terme
      { $$ = exp_bdd_combine(&bddpp_manager::Bdd_xnor, $1, $3); }
  | bdd_terme
      { $$ = $1; }
  ;

bdd_terme
  : bdd_terme TOKEN_AND bdd_facteur
      { $$ = exp_bdd_combine(&bddpp_manager::Bdd_and, $1, $3); }
  | bdd_facteur
      { $$ = $1; }
  ;

bdd_facteur
  : TOKEN_PAR_OUVRANTE bdd_expression TOKEN_PAR_FERMANTE
      { $$ = $2; }
  | TOKEN_NOT bdd_facteur
      { $$ = new bdd(pexp_bdd_parser->manager->Bdd_not(*$2)); delete $2; }
  | bdd_variable
      { $$ = $1; }
  | TOKEN_ZERO
      { $$ = new bdd(pexp_bdd_parser->manager->Bdd_zero()); }
  | TOKEN_ONE
      { $$ = new bdd(pexp_bdd_parser->manager->Bdd_one()); }
  ;

/* Reduced before the next token is read: the token text is still the
   name's. */
bdd_variable
  : TOKEN_STRING
      { bddpp_manager* m = pexp_bdd_parser->manager;
        const std::string& t = pexp_bdd_parser->token;
        if (m->Index_var_by_name(t) == -1) {
          diag_stream() << "parsing error in expression: name \"" << t << "\" not identificated ..."
                        << std::endl;
          YYABORT;
        }
        $$ = new bdd(m->Bdd_var_by_name(t)); }
  ;

%%
