// The .blif is read whole when it is a readable regular file, and anything
// else is refused unread, with a reason that says what it is.
#include "blif/blif_source.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "tests/blif/blif_scratch.h"

namespace {

// A listening-free Unix socket bound at path; the descriptor, or -1.
int bind_socket(const std::string& path)
{
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

TEST(BlifSource, ReadsARegularFileWholeAsItStands)
{
  static const char head[] = ".model m\r\n.inputs a\0b\n";
  const std::string text = std::string(head, sizeof head - 1) + std::string(70000, 'x');
  const std::string path = write_file("source_regular.blif", text);
  std::string got = "stale";
  std::string reason = "stale";
  bool missing = true;
  EXPECT_TRUE(read_blif_source(path, got, reason, missing));
  EXPECT_EQ(got, text);
  EXPECT_EQ(reason, "");
  EXPECT_FALSE(missing);
  unlink(path.c_str());
}

struct refused_case {
  const char* what;
  // Makes the file at path; false when this system cannot.
  std::function<bool(const std::string&)> make;
  const char* reason;
  bool missing;
};

TEST(BlifSource, RefusesWhatIsNoRegularFileSayingWhatItIs)
{
  int socket_fd = -1;
  const refused_case cases[] = {
      {"missing", [](const std::string&) { return true; }, "No such file or directory", true},
      {"directory", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0; },
       "is a directory", false},
      {"FIFO", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }, "is a FIFO",
       false},
      // The system's own answer for a socket is "No such device or
      // address", which names nothing the user can see.
      {"socket",
       [&socket_fd](const std::string& p) {
         socket_fd = bind_socket(p);
         return socket_fd >= 0;
       },
       "is a socket", false},
  };
  for (const refused_case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = scratch_path(std::string("source_") + c.what + ".blif");
    ASSERT_TRUE(c.make(path)) << std::strerror(errno);
    std::string text = "stale";
    std::string reason;
    bool missing = !c.missing;
    EXPECT_FALSE(read_blif_source(path, text, reason, missing));
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(missing, c.missing);
    EXPECT_EQ(text, "");
    if (c.missing) continue;
    if (rmdir(path.c_str()) != 0) unlink(path.c_str());
  }
  if (socket_fd >= 0) close(socket_fd);
}

}  // namespace
