// The opening of the LaTeX documents (see latex_document.h).
#include "util/latex_document.h"

#include <ostream>

void latex_document_opening(std::ostream& os)
{
  // Writes a fixed preamble that depends on nothing, so every document opens with identical text.
  os << "\\documentclass[11pt,a4paper]{article}" << std::endl;
  for (const char* package :
       {"[francais]{babel}", "{epsfig}", "{float}", "{amsmath}", "{amssymb}", "{times}"})
    os << "\\usepackage" << package << std::endl;
  os << "\\setlength{\\textheight}{23.5cm}" << std::endl;
  os << "\\setlength{\\hoffset}{-2cm}" << std::endl;
  os << "\\setlength{\\oddsidemargin}{1cm}" << std::endl;
  os << "\\setlength{\\voffset}{-1cm}" << std::endl;
  os << "\\setlength{\\textwidth}{17cm}" << std::endl << std::endl;
  os << "\\pagestyle{empty}" << std::endl << std::endl;
  os << "\\begin{document}" << std::endl;
  os << "{\\bf \\noindent Ostralind}\\" << std::endl;
  os << "\\vspace{1cm}" << std::endl;
  // The center environment is left open; the caller writes the title, then closes it and ends the
  // document.
  os << "\\begin{center}" << std::endl;
}
