// The lines in which a run names where it keeps an earlier file that its
// renames displaced, when its set was changed while it published.
#ifndef TRELLEX_TESTS_BLIF_KEPT_LINE_H
#define TRELLEX_TESTS_BLIF_KEPT_LINE_H

#include <string>

// The file that a line "ERROR: the earlier <name> is kept as <file><note>:
// it may be another run's" names; empty where the line is no such line.
// The note is what the line says between the file and the colon: nothing
// where the run could look at the file, " (this run cannot look at it now:
// <reason>)" where it could not.
inline std::string kept_as(const std::string& line, const std::string& name,
                           const std::string& note = "")
{
  const std::string start = "ERROR: the earlier " + name + " is kept as ";
  const std::string end = note + ": it may be another run's";
  if (line.size() <= start.size() + end.size() || line.compare(0, start.size(), start) != 0 ||
      line.compare(line.size() - end.size(), end.size(), end) != 0)
    return std::string();
  return line.substr(start.size(), line.size() - start.size() - end.size());
}

#endif
