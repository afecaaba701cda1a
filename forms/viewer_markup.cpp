/*
 * Classifies viewer lines by their first two characters, reads column definitions and cuts the
 * document into pages. viewer_page_cut counts rows as lines arrive in order; viewer_last_page and
 * viewer_page_range each rescan from the first line with a fresh cut, so both agree on where every
 * page begins.
 */
#include "forms/viewer_markup.h"

int viewer_line_type(const std::string& line)
{
  if (line.size() < 2 || line[0] != '#') return viewer_text;
  switch (line[1]) {
    case 'T':
      return viewer_rule;
    case 'C':
      return viewer_columns_def;
    case 'P':
      return viewer_columns_restart;
    default:
      return viewer_text;
  }
}

bool viewer_is_row(const std::string& line)
{
  int type = viewer_line_type(line);
  return type == viewer_text || type == viewer_rule;
}

void viewer_read_columns(const std::string& line, int widths[viewer_columns],
                         unsigned char rules[viewer_columns])
{
  for (int c = 0; c < viewer_columns; ++c) {
    widths[c] = 0;
    rules[c] = 0;
  }
  int value = 0;
  int last = -1;  // the last column whose width has been ended
  // Example: "#C12 8T 5 " gives widths 12, 8 and 5 and marks column 1, since "T" marks the column
  // after the last one ended. A width of 0, or a number with no blank after it, is never stored.
  for (char ch : line) {
    if (ch == ' ') {
      if (value != 0) {
        ++last;
        if (last < viewer_columns) widths[last] = value;
        value = 0;
      }
    } else if (ch == 'T') {
      if (last + 1 < viewer_columns) rules[last + 1] = 1;
    } else if (ch >= '0' && ch <= '9') {
      value = 10 * value + (ch - '0');
      if (value > viewer_max_width) value = viewer_max_width;
    }
  }
}

bool viewer_page_cut::opens_page(const std::string& line)
{
  // The line after the 77th row opens the next page, whatever its kind, so exactly 77 rows make
  // only page 0.
  bool opens = rows_ == viewer_page_rows;
  if (opens) rows_ = 0;
  if (viewer_is_row(line)) ++rows_;
  return opens;
}

int viewer_last_page(const std::string* lines, int count)
{
  viewer_page_cut cut;
  int page = 0;
  for (int i = 0; i < count; ++i)
    if (cut.opens_page(lines[i])) ++page;
  return page;
}

bool viewer_page_range(const std::string* lines, int count, int k, int& first, int& end)
{
  if (k < 0 || lines == nullptr) return false;
  viewer_page_cut cut;
  int page = 0;
  first = -1;
  for (int i = 0; i < count; ++i) {
    if (cut.opens_page(lines[i])) {
      ++page;
      // end is the line that opens page k+1; first stays -1 when k is past the last page, giving
      // false.
      if (page > k) {
        end = i;
        return first >= 0;
      }
    }
    if (page == k && first < 0) first = i;
  }
  end = count;
  return first >= 0;
}
