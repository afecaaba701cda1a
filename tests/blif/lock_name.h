// The name of the abstract namespace that runs take to keep publications
// into a folder apart (blif/output_lock.cpp makes it the same way).
#ifndef TRELLEX_TESTS_BLIF_LOCK_NAME_H
#define TRELLEX_TESTS_BLIF_LOCK_NAME_H

#include <sys/stat.h>

#include <cstdio>
#include <string>

inline std::string lock_name_of(const std::string& folder)
{
  struct stat seen;
  if (stat(folder.c_str(), &seen) != 0) return "";
  char name[108];
  const int length = std::snprintf(name, sizeof name, "%ctrellex publication %llx %llx", '\0',
                                   static_cast<unsigned long long>(seen.st_dev),
                                   static_cast<unsigned long long>(seen.st_ino));
  return std::string(name, static_cast<std::size_t>(length));
}

#endif
