// Word reading of the BLIF preparse (class_blif_parser::preparse reads the
// file once as plain words before the grammar runs).
#ifndef TRELLEX_BLIF_BLIF_PREPARSER_H
#define TRELLEX_BLIF_BLIF_PREPARSER_H

#include <istream>
#include <string>

// Splits a text into words: maximal runs of characters other than blanks,
// tabs, line ends, carriage returns, vertical tabs, form feeds and
// backslashes (a backslash continues a line and ends a name, as for the
// scanner). Text from a "#" to the end of its line is skipped.
class blif_word_reader {
 public:
  explicit blif_word_reader(std::istream& in);

  // True once a read has met the end of the stream (or a read failure).
  bool at_end() const;

  // Reads the next word into word; leaves word unchanged and returns false
  // when only separators and comments were left.
  bool read(std::string& word);

 private:
  std::istream& in;
  bool end_seen;

  int next_char();
  int peek_char();
};

#endif
