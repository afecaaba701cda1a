// What every LaTeX document of the writers opens with: the preamble, the
// page layout, the heading line and "\begin{center}" of the title. Both
// automaton models' LaTeX writers open their documents with it.
#ifndef TRELLEX_UTIL_LATEX_DOCUMENT_H
#define TRELLEX_UTIL_LATEX_DOCUMENT_H

#include <iosfwd>

void latex_document_opening(std::ostream& os);

#endif
