// The viewer line markup shared by the screen, text and print filters.
//
// A line "#C..." or "#P..." defines up to 15 columns by their widths in
// characters (a "T" asks for a vertical rule along a column's left edge), a
// line "#T..." is a horizontal rule, and every other line is text whose fields
// are separated by "#". Text lines and rules are rows; a viewer page holds
// 77 rows, column definitions taking none.
#ifndef FORMS_VIEWER_MARKUP_H
#define FORMS_VIEWER_MARKUP_H

#include <string>

constexpr int viewer_columns = 15;
constexpr int viewer_page_rows = 77;
// A width read from a definition is held at this value: wider columns only
// make lines of blanks that no page or browser can show.
constexpr int viewer_max_width = 9999;

enum viewer_line_kind {
  viewer_text = 0,
  viewer_columns_def = 1,
  viewer_columns_restart = 2,  // a definition that also restarts the rows (print only)
  viewer_rule = 3,
};

// The kind of a line: only its first two characters matter.
int viewer_line_type(const std::string& line);
// True for the lines that take a row on the page (text and rules).
bool viewer_is_row(const std::string& line);

// Reads a column definition into the column state: every width and mark is
// cleared first. A width counts once a blank follows it; characters other than
// blanks, digits and "T" are skipped. Widths and marks beyond the 15th column
// are dropped.
void viewer_read_columns(const std::string& line, int widths[viewer_columns],
                         unsigned char rules[viewer_columns]);

// Width of column c under the state; 0 for the columns beyond the 15th.
inline int viewer_width(const int widths[viewer_columns], int c)
{
  return c >= 0 && c < viewer_columns ? widths[c] : 0;
}

// Walks a document in order and says which lines open a new viewer page.
class viewer_page_cut {
 public:
  // True when the line, given in document order, opens a new page.
  bool opens_page(const std::string& line);

 private:
  int rows_ = 0;
};

// Index of the last viewer page: the number of page breaks (0 when empty).
int viewer_last_page(const std::string* lines, int count);
// First line of page k and the line after its last; false when the document
// has no page k.
bool viewer_page_range(const std::string* lines, int count, int k, int& first, int& end);

#endif
