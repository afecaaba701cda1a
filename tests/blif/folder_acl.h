// Access ACLs that the tests put on their folders, in the form the system
// keeps them (the system.posix_acl_access attribute: a version word, then
// one tag, permission and id per entry, little-endian).
#ifndef TRELLEX_TESTS_BLIF_FOLDER_ACL_H
#define TRELLEX_TESTS_BLIF_FOLDER_ACL_H

#include <sys/xattr.h>

#include <cerrno>
#include <string>
#include <vector>

// Entries are {tag, permission, id}; the id of an entry without one.
constexpr unsigned kAclNoId = 0xffffffff;

inline std::string acl_text(const std::vector<std::vector<unsigned>>& entries)
{
  std::string text;
  auto put = [&text](unsigned value, int bytes) {
    for (int k = 0; k < bytes; ++k) text += static_cast<char>((value >> (8 * k)) & 0xff);
  };
  put(2, 4);
  for (const std::vector<unsigned>& e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(e[2], 4);
  }
  return text;
}

// Owner rwx, user 4242 -wx, owning group ---, mask -wx, others ---: a folder
// that its owner and the first user of the tests alone may publish into.
inline std::string acl_first_user_may_publish()
{
  return acl_text({{0x01, 7, kAclNoId},
                   {0x02, 3, 4242},
                   {0x04, 0, kAclNoId},
                   {0x10, 3, kAclNoId},
                   {0x20, 0, kAclNoId}});
}

// Puts an access ACL on a path: 0, or the errno of the refusal
// (EOPNOTSUPP where the file system takes no ACL).
inline int put_access_acl(const std::string& path, const std::string& acl)
{
  if (setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0) return 0;
  return errno;
}

#endif
