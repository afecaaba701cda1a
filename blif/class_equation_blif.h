// One .names block as read: its names (the last is the output) and its cover
// rows (0, 1, or 2 for "-"; the last position of a row is the output value).
#ifndef TRELLEX_BLIF_CLASS_EQUATION_BLIF_H
#define TRELLEX_BLIF_CLASS_EQUATION_BLIF_H

#include <list>
#include <string>

class Bddexpression;
class Bddexpressionwood;

class class_equation_blif {
 public:
  std::list<std::string> vars;
  std::list<std::list<int>> pla;

  class_equation_blif();
  class_equation_blif(const class_equation_blif& source);
  class_equation_blif& operator=(const class_equation_blif& source) = default;
  ~class_equation_blif();

  void add_vars(std::list<std::string>& names);
  void add_pla(std::list<std::list<int>>& rows);
  std::list<std::string>& my_vars();

  // Builds the block's function over the wood's manager and registers a new
  // equation for the output name in the wood. A name without a variable, a
  // row whose length differs from the names list, or a cover mixing rows
  // with output 0 and output 1 ends the program with status 1.
  Bddexpression* bddexpression_convert(Bddexpressionwood* wood);
};

#endif
