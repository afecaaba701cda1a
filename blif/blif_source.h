// Reading a BLIF file whole, once, before anything parses it.
#ifndef TRELLEX_BLIF_BLIF_SOURCE_H
#define TRELLEX_BLIF_BLIF_SOURCE_H

#include <string>

// Reads the file at path into text. Anything but a readable regular file is
// refused without being read (a directory, a FIFO, a device such as
// /dev/zero, a socket): the result is false, reason says why ("is a
// directory", "is a socket", or the system's text for a failed open or
// read) and missing is set when the file does not exist.
bool read_blif_source(const std::string& path, std::string& text, std::string& reason,
                      bool& missing);

// The same, for the file leaf of the folder whose descriptor is folder, so
// that the file read is the one in that folder, whatever its path names
// meanwhile. A folder of -1 is one that could not be opened, with the errno
// folder_error: the file is then missing or unreadable as that says.
bool read_blif_source(int folder, int folder_error, const std::string& leaf, std::string& text,
                      std::string& reason, bool& missing);

#endif
