/*
 * Renders viewer lines for the browser or as plain text. The screen filter keeps the columns of
 * the last definition it read across calls, so a line is laid out under the definition met last in
 * the calls made; visu_page feeds only page k's lines, found by viewer_page_range, through
 * visu_ligne. The text filter prints every line, replacing directives by a dashed line.
 */
#include "forms/viewer_filters.h"

#include <algorithm>

OFD_afficheur_filtre_affichage::OFD_afficheur_filtre_affichage(const std::string* l, int count)
    : lines_number(count < 0 || l == nullptr ? 0 : count), lines(l)
{
}

std::string OFD_afficheur_filtre_affichage::visu_ligne(const std::string& line)
{
  switch (typeligne(line)) {
    case viewer_columns_def:
    case viewer_columns_restart:
      viewer_read_columns(line, column_widths, column_rules);
      return std::string();
    case viewer_rule:
      return std::string(122, '-');
    default:
      break;
  }
  std::string out = "@f@S12 ";
  std::string::size_type start = 0;
  int c = 0;
  // Each "#" closes a field, which is cut to its column's width and padded with blanks up to it.
  // With widths 3 and 5, "ab#cdefgh" gives "ab " then "cdefg".
  for (std::string::size_type j = 0; j < line.size(); ++j) {
    if (line[j] != '#') continue;
    std::string::size_type width =
        static_cast<std::string::size_type>(viewer_width(column_widths, c));
    std::string::size_type taken = std::min(j - start, width);
    out.append(line, start, taken);
    out.append(width - taken, ' ');
    ++c;
    start = j + 1;
  }
  std::string::size_type width =
      static_cast<std::string::size_type>(viewer_width(column_widths, c));
  // The last field is cut but not padded; past the 15th column the width is 0, so fields there
  // vanish.
  if (start < line.size()) out.append(line, start, width);
  return out;
}

std::string OFD_afficheur_filtre_affichage::visu_page(int k)
{
  page_buffer.clear();
  int first = 0, end = 0;
  if (viewer_page_range(lines, lines_number, k, first, end)) {
    for (int i = first; i < end; ++i) {
      page_buffer += visu_ligne(lines[i]);
      page_buffer += '\n';
    }
  }
  return page_buffer;
}

OFD_afficheur_filtre_texte::OFD_afficheur_filtre_texte(const std::string* l, int count)
    : lines_number(count < 0 || l == nullptr ? 0 : count), lines(l)
{
}

void OFD_afficheur_filtre_texte::imprime(std::ostream& out)
{
  for (int i = 0; i < lines_number; ++i) imprime_ligne(out, lines[i]);
}

void OFD_afficheur_filtre_texte::imprime_ligne(std::ostream& out, const std::string& line)
{
  if (typeligne(line) == viewer_text)
    out << line << std::endl;
  else
    out << std::string(55, '-') << std::endl;
}
