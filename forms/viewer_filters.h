// The screen and text filters of the paging viewer: a viewer page laid out in
// fixed-width columns for an FLTK browser, and the plain-text export.
// Both keep a pointer to the caller's lines and never copy, change or free
// them; the caller keeps the array alive while the filter is in use.
#ifndef FORMS_VIEWER_FILTERS_H
#define FORMS_VIEWER_FILTERS_H

#include "forms/viewer_markup.h"

#include <ostream>
#include <string>

class OFD_afficheur_filtre_affichage {
 public:
  OFD_afficheur_filtre_affichage(const std::string* lines, int count);

  int typeligne(const std::string& line) const { return viewer_line_type(line); }
  // Browser form of a line: fields laid in the columns in force after the
  // prefix "@f@S12 ", a rule as 122 dashes, a column definition as the empty
  // string (it replaces the columns in force).
  std::string visu_ligne(const std::string& line);
  // Browser text of viewer page k, every line ending in "\n"; empty for a
  // page that the document does not have.
  std::string visu_page(int k);
  // Index of the last page; 0 for an empty document.
  int nb_pages() const { return viewer_last_page(lines, lines_number); }

 private:
  std::string page_buffer;
  int column_widths[viewer_columns] = {};
  unsigned char column_rules[viewer_columns] = {};
  int lines_number;
  const std::string* lines;
};

class OFD_afficheur_filtre_texte {
 public:
  OFD_afficheur_filtre_texte(const std::string* lines, int count);

  int typeligne(const std::string& line) const { return viewer_line_type(line); }
  // Every line in order, without paging.
  void imprime(std::ostream& out);
  // A directive as 55 dashes, any other line unchanged; then endl.
  void imprime_ligne(std::ostream& out, const std::string& line);

 private:
  int lines_number;
  const std::string* lines;
};

#endif
