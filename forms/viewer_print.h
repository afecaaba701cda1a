// The print filter of the paging viewer: a viewer document as a PDF 1.4 file
// or as PostScript, in Times-Roman 7 on 10-point rows, the fields in the
// columns in force, "#T" lines as horizontal rules and the marked columns as
// vertical rules, pages cut as on screen (77 rows).
//
// The filter keeps a pointer to the caller's lines and never copies, changes
// or frees them. It writes to a stream that its caller opened (from its first
// byte, for the PDF offsets) and checks nothing on it; every line ends in "\n".
#ifndef FORMS_VIEWER_PRINT_H
#define FORMS_VIEWER_PRINT_H

#include "forms/viewer_markup.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class OFD_afficheur_filtre_impression {
 public:
  OFD_afficheur_filtre_impression(const std::string* lines, int count);

  int typeligne(const std::string& line) const { return viewer_line_type(line); }

  void begin_postscript(std::ostream& out);
  void postscript(std::ostream& out, const std::string& line);
  // Closes the vertical rules and starts page k + 1 (k counts breaks from 1).
  void next_page_postscript(std::ostream& out, int k);
  void end_postscript(std::ostream& out);
  void imprime_postscript(std::ostream& out);

  // Objects 1 to 5; the pages follow as their lines are given.
  void begin_pdf(std::ostream& out);
  void pdf(std::ostream& out, const std::string& line);
  // k plays no part: pages are numbered by the breaks written.
  void next_page_pdf(std::ostream& out, int k);
  // The last page, the cross-reference section and the trailer.
  void end_pdf(std::ostream& out);
  void imprime_pdf(std::ostream& out);

 private:
  // One field to draw: x and the text as written inside the string's parentheses.
  using field = std::pair<int, std::string>;

  int y_of(int top, int row) const { return top - 10 * row; }
  int column_x(int c) const;
  int all_columns_width() const;
  std::vector<field> fields_of(const std::string& line) const;
  void read_columns(const std::string& line);

  // The two layouts differ only in their drawing operators: a pen (one for
  // PostScript, one for PDF) writes a segment or a field at a row's y.
  // The operators that close the vertical rules of the columns in force:
  template <class Pen>
  std::string closing_rules(const Pen& pen) const;
  // Those of one document line; the rows and the column state move on.
  template <class Pen>
  std::string draw_line(const std::string& line, const Pen& pen);
  // The whole document through one layout's operations.
  using filter = OFD_afficheur_filtre_impression;
  void print_document(std::ostream& out, void (filter::*begin)(std::ostream&),
                      void (filter::*page_break)(std::ostream&, int),
                      void (filter::*line)(std::ostream&, const std::string&),
                      void (filter::*end)(std::ostream&));

  // PDF output: the page content is gathered before the page's objects are
  // written, so that its "/Length" is exact.
  void pdf_write(std::ostream& out, const std::string& text);
  void pdf_start_object(std::ostream& out, int number);
  void pdf_flush_page(std::ostream& out);

  const std::string* lines;
  int lines_number;
  int ps_top = 800;
  int pdf_top = 780;
  int pdf_page = 0;
  int left_margin = 40;
  int column_widths[viewer_columns] = {};
  unsigned char column_rules[viewer_columns] = {};
  int current_row = 1;
  int rule_start_row = 1;

  int pdf_pages = 1;                                       // pages of the Kids list
  std::uint64_t pdf_bytes = 0;                             // bytes written since begin_pdf
  std::vector<std::pair<int, std::uint64_t>> pdf_offsets;  // object, offset
  std::string pdf_content;                                 // content of the page being written
};

#endif
