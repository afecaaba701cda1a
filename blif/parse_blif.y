/* Grammar of the BLIF subset: one .model, at most one .inputs and one
   .outputs line, .latch lines and .names blocks in any order, .end.
   Each action traces itself and hands its work to class_blif_parser. */

%define api.prefix {blif}
%define api.pure full
%define parse.error verbose

%code requires {
#include <list>
#include <string>
}

%code {
#include "blif/class_blif_parser.h"
#include "util/diagnostics.h"

int bliflex(BLIFSTYPE* value);
void bliferror(char const* message);

static void blif_trace(int a, int b, char const* text)
{
  blif_debuger_law(a, b, text, pblif_parser->debug_level,
                   *pblif_parser->log_stream);
}
}

%union {
  std::string* name;
  std::list<std::string>* names;
  int value;
  std::list<int>* row;
  std::list<std::list<int>>* rows;
}

/* Bison's own name for the end of input, as the messages show it. */
%token BLIF_END_OF_INPUT 0 "$end"
%token TOKEN_NL 258
%token TOKEN_model 259
%token TOKEN_inputs 260
%token TOKEN_outputs 261
%token TOKEN_latch 262
%token TOKEN_names 263
%token TOKEN_end 264
%token TOKEN_ZERO 265
%token TOKEN_ONE 266
%token TOKEN_indif 267
%token TOKEN_ident 268

%type <name> ident nom_circuit nom_declaration next_var actual_var initial_value
%type <names> ident_list declaration_bool
%type <value> value
%type <row> value_list prod
%type <rows> prod_list

%destructor { delete $$; } <name> <names> <row> <rows>

%start boolean_automaton

%%

boolean_automaton
  : { pblif_parser->check_preparse(); }
    nom_declaration input_declarations output_declarations equations_list TOKEN_end
      { blif_trace(1, 1, "definition finale"); delete $2;
        pblif_parser->build_automaton(); }
  ;

nom_declaration
  : TOKEN_model nom_circuit
      { blif_trace(2, 1, "definition nom declaration"); $$ = $2; }
  ;

input_declarations
  : %empty
      { blif_trace(3, 1, "definition liste inputs vide"); }
  | TOKEN_inputs ident_list
      { blif_trace(3, 2, "definition liste inputs");
        pblif_parser->note_inputs(*$2); delete $2; }
  ;

output_declarations
  : %empty
      { blif_trace(4, 1, "definition liste output vide"); }
  | TOKEN_outputs ident_list
      { blif_trace(4, 2, "definition liste output");
        pblif_parser->note_outputs(*$2); delete $2; }
  ;

ident_list
  : ident
      { blif_trace(5, 1, "creation liste ident");
        $$ = new std::list<std::string>(1, *$1); delete $1; }
  | ident_list ident
      { blif_trace(5, 2, "ajout ident liste");
        $1->push_back(*$2); delete $2; $$ = $1; }
  ;

/* Reduced right after the identifier is shifted, before the next token is
   read, so the scanner's text is still the identifier's. */
ident
  : TOKEN_ident
      { char const* text = pblif_parser->lexer->YYText();
        blif_trace(6, 1, text); $$ = new std::string(text); }
  ;

equations_list
  : %empty
      { blif_trace(7, 1, "equation booleenne gen seule"); }
  | equations_list equation
      { blif_trace(7, 2, "ajout equation gen liste"); }
  ;

equation
  : equation_latch
      { blif_trace(8, 1, "equation de latch"); }
  | equation_bool
      { blif_trace(8, 2, "equation boolenne"); }
  ;

/* The actions right after a keyword run before the next token is read, so
   the scanner still stands on the keyword's line. */
equation_latch
  : TOKEN_latch { pblif_parser->note_latch_line(); } next_var actual_var initial_value
      { blif_trace(9, 1, "def equation latch");
        pblif_parser->add_latch(*$3, *$4, *$5 == "1" ? 1 : 0);
        delete $3; delete $4; delete $5; }
  ;

equation_bool
  : declaration_bool TOKEN_NL prod_list TOKEN_NL
      { blif_trace(10, 1, "def equation bool");
        pblif_parser->add_equation($1, $3); delete $1; delete $3; }
  | declaration_bool TOKEN_NL
      { blif_trace(10, 2, "def equation bool restreinte");
        pblif_parser->add_equation($1, nullptr); delete $1; }
  ;

declaration_bool
  : TOKEN_names { pblif_parser->note_names_line(); } ident_list
      { blif_trace(11, 1, "def declaration bool"); $$ = $3; }
  ;

next_var
  : ident
      { blif_trace(12, 1, "def var suivante"); $$ = $1; }
  ;

actual_var
  : ident
      { blif_trace(13, 1, "def var actuelle"); $$ = $1; }
  ;

initial_value
  : TOKEN_ZERO
      { blif_trace(14, 1, "valeur initiale 0"); $$ = new std::string("0"); }
  | TOKEN_ONE
      { blif_trace(14, 2, "valeur initiale 1"); $$ = new std::string("1"); }
  ;

prod_list
  : prod
      { blif_trace(15, 1, "premier produit");
        $$ = new std::list<std::list<int>>(1, *$1); delete $1; }
  | prod_list TOKEN_NL prod
      { blif_trace(15, 2, "OR produit");
        $1->push_back(*$3); delete $3; $$ = $1; }
  ;

prod
  : value_list
      { blif_trace(16, 1, "produit"); $$ = $1; }
  ;

value_list
  : value
      { blif_trace(17, 1, " liste de var a 1 element");
        pblif_parser->note_row_start();
        $$ = new std::list<int>(1, $1); }
  | value_list value
      { blif_trace(17, 2, " add var liste"); $1->push_back($2); $$ = $1; }
  ;

value
  : TOKEN_ZERO
      { blif_trace(18, 1, "operateur ``0 logique''"); $$ = 0; }
  | TOKEN_ONE
      { blif_trace(18, 2, "operateur ``1 logique''"); $$ = 1; }
  | TOKEN_indif
      { blif_trace(18, 3, "indiferent detecte :"); $$ = 2; }
  ;

nom_circuit
  : ident
      { blif_trace(19, 1, "nom circuit"); $$ = $1; }
  ;

%%

// The scanner returns the codes of class_blif_parser.h.
static_assert(int(BLIFerror) == int(BLIF_TOKEN_error) && int(TOKEN_NL) == int(BLIF_TOKEN_NL) && int(TOKEN_model) == int(BLIF_TOKEN_model) &&
                  int(TOKEN_inputs) == int(BLIF_TOKEN_inputs) &&
                  int(TOKEN_outputs) == int(BLIF_TOKEN_outputs) &&
                  int(TOKEN_latch) == int(BLIF_TOKEN_latch) &&
                  int(TOKEN_names) == int(BLIF_TOKEN_names) && int(TOKEN_end) == int(BLIF_TOKEN_end) &&
                  int(TOKEN_ZERO) == int(BLIF_TOKEN_ZERO) && int(TOKEN_ONE) == int(BLIF_TOKEN_ONE) &&
                  int(TOKEN_indif) == int(BLIF_TOKEN_indif) &&
                  int(TOKEN_ident) == int(BLIF_TOKEN_ident),
              "scanner and grammar token codes differ");

int bliflex(BLIFSTYPE*)
{
  return pblif_parser->lexer->yylex();
}

void bliferror(char const* message)
{
  diag_line(message);
  if (pblif_parser) pblif_parser->explain_syntax_error(message);
}
