// The name of the abstract namespace that runs take to keep publications
// into a folder apart (blif/output_lock.cpp makes it the same way).
#ifndef TRELLEX_TESTS_BLIF_LOCK_NAME_H
#define TRELLEX_TESTS_BLIF_LOCK_NAME_H

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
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

// The socket address of such a name, and its length, for bind and connect.
inline socklen_t lock_address_of(const std::string& name, struct sockaddr_un& address)
{
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.data(), name.size());
  return static_cast<socklen_t>(offsetof(struct sockaddr_un, sun_path) + name.size());
}

#endif
