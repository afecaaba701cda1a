/*
 * Draws viewer lines as PostScript or PDF pages. print_document runs one loop for both formats
 * through member pointers: a begin hook, a page-break hook before each line that opens a page, a
 * line hook per line, and an end hook. draw_line, shared through the pen types, keeps the column
 * state, current_row and rule_start_row, and returns each line's text and rule segments.
 * PostScript is written line by line; PDF collects a page in pdf_content, writes it as two objects
 * at each break, and counts every byte so that the closing cross-reference table can give each
 * object's offset.
 */
#include "forms/viewer_print.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string num(int n)
{
  return std::to_string(n);
}

// A cross-reference entry: exactly 20 bytes with its line end.
std::string xref_entry(std::uint64_t offset, const char* generation, char keyword)
{
  // The 32-byte buffer holds even a 20-digit offset with a 5-character generation; offset 9 as an
  // in-use entry gives "0000000009 00000 n " and a line end.
  char entry[32];
  std::snprintf(entry, sizeof entry, "%010llu %s %c \n", static_cast<unsigned long long>(offset),
                generation, keyword);
  return entry;
}

// PostScript: one line per segment and per field.
struct ps_pen {
  int top;
  std::string segment(int x1, int y1, int x2, int y2) const
  {
    return "newpath " + num(x1) + " " + num(y1) + " moveto " + num(x2) + " " + num(y2) +
           " lineto stroke \n";
  }
  std::string text(int x, int y, const std::string& s) const
  {
    // s goes between the parentheses as given; fields_of has already removed parentheses and
    // doubled backslashes.
    return num(x) + " " + num(y) + " moveto (" + s + ") show\n";
  }
};

// PDF content operators; a segment's two points carry the indent.
struct pdf_pen {
  int top;
  const char* indent;
  std::string segment(int x1, int y1, int x2, int y2) const
  {
    return indent + num(x1) + " " + num(y1) + " m\n" + indent + num(x2) + " " + num(y2) + " l\n" +
           "       S\n";
  }
  std::string text(int x, int y, const std::string& s) const
  {
    // Each field is its own text object, so Td places it from the page origin, in font F1 at size
    // 7.
    return "   BT\n     /F1 7 Tf\n     " + num(x) + " " + num(y) + " Td\n(" + s + ") Tj\n   ET\n";
  }
};

}  // namespace

OFD_afficheur_filtre_impression::OFD_afficheur_filtre_impression(const std::string* l, int count)
    : lines(l), lines_number(count < 0 || l == nullptr ? 0 : count)
{
}

int OFD_afficheur_filtre_impression::column_x(int c) const
{
  // Each earlier column adds 5 units per character of width: widths 10 and 4 put column 2 at
  // left_margin + 70.
  int x = left_margin;
  for (int i = 0; i < c && i < viewer_columns; ++i) x += 5 * column_widths[i];
  return x;
}

int OFD_afficheur_filtre_impression::all_columns_width() const
{
  return column_x(viewer_columns) - left_margin;
}

void OFD_afficheur_filtre_impression::read_columns(const std::string& line)
{
  viewer_read_columns(line, column_widths, column_rules);
}

// Each field is cut to its column's width, counting the parentheses that it
// then leaves out; the character right after each "#" is skipped. A field of
// exactly one blank is not drawn; an empty one is. A backslash is escaped so
// that the string still ends at its closing parenthesis.
std::vector<OFD_afficheur_filtre_impression::field> OFD_afficheur_filtre_impression::fields_of(
    const std::string& line) const
{
  std::vector<field> fields;
  auto take = [&](int c, std::string::size_type start, std::string::size_type end, int x) {
    // Fields past the 15th column are dropped, though the loop below still moves past them.
    if (c >= viewer_columns) return;
    std::string::size_type stop =
        std::min(end, start + static_cast<std::string::size_type>(column_widths[c]));
    std::string raw;
    for (std::string::size_type i = start; i < stop; ++i)
      if (line[i] != '(' && line[i] != ')') raw += line[i];
    if (raw == " ") return;
    std::string text;
    for (char ch : raw) {
      if (ch == '\\') text += '\\';
      text += ch;
    }
    fields.emplace_back(x, text);
  };
  // d is the field's offset from the margin, 5 units past its column's left edge. With widths 4
  // and 6, "abcdef#xyz" gives "abcd" at left_margin + 5 and "yz" at left_margin + 25, the "x"
  // being skipped.
  int c = 0;
  int d = 5;
  std::string::size_type start = 0;
  for (std::string::size_type j = 0; j < line.size(); ++j) {
    if (line[j] != '#') continue;
    take(c, start, j, left_margin + d);
    d += 5 * viewer_width(column_widths, c);
    ++c;
    // A "#" as the line's last character leaves start past the end, which gives an empty last
    // field.
    start = j + 2;
  }
  take(c, start, line.size(), left_margin + d);
  return fields;
}

// ---- Both layouts -------------------------------------------------------------

// One segment per marked column, from the baseline of the current row up to
// the top of the row where the rules began.
template <class Pen>
std::string OFD_afficheur_filtre_impression::closing_rules(const Pen& pen) const
{
  std::string text;
  const int y1 = y_of(pen.top, current_row) + 10;
  const int y2 = y_of(pen.top, rule_start_row) + 10;
  for (int c = 0; c < viewer_columns; ++c) {
    if (column_rules[c] == 0) continue;
    const int x = column_x(c);
    text += pen.segment(x, y1, x, y2);
  }
  return text;
}

// A "#P" definition restarts the rows without closing the rules; a "#C"
// closes them and starts them again at the current row.
template <class Pen>
std::string OFD_afficheur_filtre_impression::draw_line(const std::string& line, const Pen& pen)
{
  std::string text;
  // y is taken before the row advances: a rule or text line is drawn at the current row, and the
  // next line goes one row further.
  const int y = y_of(pen.top, current_row);
  switch (typeligne(line)) {
    case viewer_columns_def:
      // The rules are closed before the new definition is read, since closing_rules reads the
      // marks of the columns being replaced.
      text = closing_rules(pen);
      rule_start_row = current_row;
      read_columns(line);
      break;
    case viewer_columns_restart:
      // Restarting sets the row to 0, not the 1 that every page starts from, and keeps
      // rule_start_row and the open rules.
      current_row = 0;
      read_columns(line);
      break;
    case viewer_rule:
      text = pen.segment(left_margin, y, left_margin + all_columns_width(), y);
      ++current_row;
      break;
    default:
      for (const field& f : fields_of(line)) text += pen.text(f.first, y, f.second);
      ++current_row;
      break;
  }
  return text;
}

void OFD_afficheur_filtre_impression::print_document(
    std::ostream& out, void (filter::*begin)(std::ostream&),
    void (filter::*page_break)(std::ostream&, int),
    void (filter::*line)(std::ostream&, const std::string&), void (filter::*end)(std::ostream&))
{
  (this->*begin)(out);
  // A fresh cut sees the lines in the same order as viewer_last_page, so the breaks match the page
  // count that the begin hooks announce.
  viewer_page_cut cut;
  int k = 0;
  for (int i = 0; i < lines_number; ++i) {
    // The break hook runs before the opening line is drawn, with the new page's index (the first
    // break passes 1), so that line lands on the new page.
    if (cut.opens_page(lines[i])) (this->*page_break)(out, ++k);
    (this->*line)(out, lines[i]);
  }
  (this->*end)(out);
}

// ---- PostScript -------------------------------------------------------------

void OFD_afficheur_filtre_impression::begin_postscript(std::ostream& out)
{
  // Rows count from 1 on every page; the announced page count is the last page index plus one.
  current_row = rule_start_row = 1;
  out << "%!PS-Adobe-2.0\n"
         "%%Creator: florimond\n"
         "%%Title: tmp.ps\n"
         "%%Pages: "
      << viewer_last_page(lines, lines_number) + 1
      << "\n"
         "%%PageOrder: Ascend\n"
         "%%BoundingBox: 0 0 612 792\n"
         "%%DocumentPaperSizes: a4\n"
         "%%EndComments\n"
         "a4\n"
         "/Times-Roman findfont\n"
         "7 scalefont\n"
         "setfont\n";
  out.flush();
}

void OFD_afficheur_filtre_impression::postscript(std::ostream& out, const std::string& line)
{
  out << draw_line(line, ps_pen{ps_top});
  out.flush();
}

void OFD_afficheur_filtre_impression::next_page_postscript(std::ostream& out, int k)
{
  // Open rules are drawn down to the last row before showpage; the counters are reset only after
  // they are drawn.
  out << closing_rules(ps_pen{ps_top}) << "showpage\n"
      << "%%page : " << k << " " << k << "\n"
      << "a4\n/Times-Roman findfont\n7 scalefont\nsetfont\n";
  current_row = rule_start_row = 1;
  out.flush();
}

void OFD_afficheur_filtre_impression::end_postscript(std::ostream& out)
{
  out << closing_rules(ps_pen{ps_top}) << "showpage\n";
  out.flush();
}

void OFD_afficheur_filtre_impression::imprime_postscript(std::ostream& out)
{
  print_document(out, &filter::begin_postscript, &filter::next_page_postscript, &filter::postscript,
                 &filter::end_postscript);
}

// ---- PDF --------------------------------------------------------------------

void OFD_afficheur_filtre_impression::pdf_write(std::ostream& out, const std::string& text)
{
  // Every byte goes through here so pdf_bytes stays the offset of the next byte; writing to out
  // directly would shift every later cross-reference offset.
  out << text;
  pdf_bytes += text.size();
}

void OFD_afficheur_filtre_impression::pdf_start_object(std::ostream& out, int number)
{
  // The offset is recorded before the obj header, where the cross-reference entry must point.
  pdf_offsets.emplace_back(number, pdf_bytes);
  pdf_write(out, num(number) + " 0 obj\n");
}

void OFD_afficheur_filtre_impression::begin_pdf(std::ostream& out)
{
  pdf_pages = viewer_last_page(lines, lines_number) + 1;
  current_row = rule_start_row = 1;
  pdf_page = 0;
  pdf_bytes = 0;
  pdf_offsets.clear();
  pdf_content.clear();

  pdf_write(out, "%PDF-1.4\n");
  pdf_start_object(out, 1);
  pdf_write(out,
            "  << /Type /Catalog\n"
            "     /Outlines 2 0 R\n"
            "     /Pages 3 0 R\n"
            "  >>\n"
            "endobj\n\n");
  pdf_start_object(out, 2);
  pdf_write(out,
            "  << /Type /Outlines\n"
            "     /Count 0\n"
            "  >>\n"
            "endobj\n\n");
  pdf_start_object(out, 3);
  std::string kids = "  << /Type /Pages\n     /Kids [\n";
  // Page p's page object is 10 + 2p and its content 11 + 2p, here as in pdf_flush_page: three
  // pages list 10, 12 and 14.
  for (int p = 0; p < pdf_pages; ++p)
    kids += (p > 0 ? "         " : "") + num(10 + 2 * p) + " 0 R\n";
  kids += "         ]\n     /Count " + num(pdf_pages) + "\n  >>\nendobj\n\n";
  pdf_write(out, kids);
  pdf_start_object(out, 4);
  pdf_write(out, "   [/PDF /Text]\nendobj\n\n");
  pdf_start_object(out, 5);
  pdf_write(out,
            "  << /Type /Font\n"
            "     /Subtype /Type1\n"
            "     /Name /F1\n"
            "     /BaseFont /Times-Roman\n"
            "     /Encoding /WinAnsiEncoding\n"
            "  >>\n"
            "endobj\n\n");
  out.flush();
}

// The content is written with its page's objects.
void OFD_afficheur_filtre_impression::pdf(std::ostream&, const std::string& line)
{
  // Nothing reaches the stream yet; the page's content goes out at the next page break or at the
  // end.
  pdf_content += draw_line(line, pdf_pen{pdf_top, "    "});
}

// Writes the objects of page pdf_page: the page, then its contents.
void OFD_afficheur_filtre_impression::pdf_flush_page(std::ostream& out)
{
  int page_object = 10 + 2 * pdf_page;
  pdf_start_object(out, page_object);
  pdf_write(out,
            "  << /Type /Page\n"
            "     /Parent 3 0 R\n"
            "     /MediaBox [0 0 612 792]\n"
            "     /Contents " +
                num(page_object + 1) +
                " 0 R\n"
                "     /Resources << /ProcSet 4 0 R\n"
                "                   /Font << /F1 5 0 R >>\n"
                "                >>\n"
                "  >>\n"
                "endobj\n\n");
  pdf_start_object(out, page_object + 1);
  // The line end before "endstream" is not part of the data.
  std::string::size_type length = pdf_content.empty() ? 0 : pdf_content.size() - 1;
  pdf_write(out, "  << /Length " + std::to_string(length) + " >>\nstream\n");
  pdf_write(out, pdf_content);
  pdf_write(out, "endstream\nendobj\n\n");
  pdf_content.clear();
}

void OFD_afficheur_filtre_impression::next_page_pdf(std::ostream& out, int)
{
  pdf_content += closing_rules(pdf_pen{pdf_top, "    "});
  pdf_flush_page(out);
  // pdf_page moves on only after the flush, so the objects just written carry the number of the
  // page they close.
  ++pdf_page;
  current_row = rule_start_row = 1;
  out.flush();
}

// Objects 6 to 9 are never written: the table has one subsection per run of
// consecutive objects, object 0 heading the first one.
void OFD_afficheur_filtre_impression::end_pdf(std::ostream& out)
{
  pdf_content += closing_rules(pdf_pen{pdf_top, "      "});
  pdf_flush_page(out);

  std::vector<std::pair<int, std::uint64_t>> objects = pdf_offsets;
  std::sort(objects.begin(), objects.end());
  // The table starts at the current byte count, which startxref gives.
  std::uint64_t xref_offset = pdf_bytes;
  std::string table = "xref\n";
  std::size_t i = 0;
  int first = 0;
  std::string entries = xref_entry(0, "65535", 'f');
  int next = 1;
  // Each run of consecutive numbers becomes one subsection. With objects 1 to 5 and 10 to 13, the
  // table has "0 6", holding the free entry 0 and objects 1 to 5, then "10 4".
  for (;;) {
    if (i == objects.size() || objects[i].first != next) {
      table += num(first) + " " + num(next - first) + "\n" + entries;
      if (i == objects.size()) break;
      first = next = objects[i].first;
      entries.clear();
    }
    entries += xref_entry(objects[i].second, "00000", 'n');
    ++next;
    ++i;
  }
  // Size is one past the highest object number, 14 in that example.
  int size = objects.empty() ? 1 : objects.back().first + 1;
  table += "\ntrailer\n  << /Size " + num(size) + "\n     /Root 1 0 R\n  >>\n";
  table += "startxref\n" + std::to_string(xref_offset) + "\n%%EOF\n";
  pdf_write(out, table);
  out.flush();
}

void OFD_afficheur_filtre_impression::imprime_pdf(std::ostream& out)
{
  print_document(out, &filter::begin_pdf, &filter::next_page_pdf, &filter::pdf, &filter::end_pdf);
}
