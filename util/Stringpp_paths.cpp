// File names and directories: paths are text with '/' between components;
// only my_current_directory asks the operating system anything.
#include "util/Stringpp.h"
#include "util/diagnostics.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

std::string supress_filename_extension(const std::string& name)
{
  std::string::size_type slash = name.rfind('/');
  std::string::size_type from = slash == std::string::npos ? 0 : slash + 1;
  std::string::size_type dot = name.rfind('.');
  if (dot == std::string::npos || dot < from) return name;
  if (dot + 1 == name.size()) return name.substr(0, dot);
  if (name[dot + 1] == '\\') return name;
  if (dot == 0) return std::string();
  if (name[dot - 1] == '.') return name;
  return name.substr(0, dot);
}

// The buffer grows until the directory fits: no length limit.
std::string my_current_directory()
{
  std::vector<char> buffer(1025);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr)
      return substitute_char(std::string(buffer.data()), '\\', '/');
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

std::string relative_directory_path(const std::string& path, const std::string& given_base)
{
  const std::string base = given_base.empty() ? my_current_directory() : given_base;
  diag_line("demarrage " + path + "|" + base);
  std::string result = ".";
  if (path != base) {
    // Walk both texts component by component while they agree; rp and rb keep
    // the texts that begin with the first component that differs.
    std::string rp = path, rb = base;
    std::string next_p = path, next_b = base;
    bool same_directory = false;
    for (;;) {
      rp = next_p;
      rb = next_b;
      std::string record_p = next_record(rp, '/', next_p);
      std::string record_b = next_record(rb, '/', next_b);
      if (record_p != record_b) break;
      if (next_p.empty() && next_b.empty()) {
        // They differ only by a '/' at the end: one directory.
        rp = next_p;
        rb = next_b;
        same_directory = true;
        break;
      }
    }
    diag_line("intermediaire: " + rp + "|" + rb);
    if (!same_directory) {
      if (!rb.empty()) {
        result = "..";
        for (char c : rb)
          if (c == '/') result = "../" + result;
      } else {
        result.clear();
      }
      if (rp == path && (path.empty() || path[0] != '/'))
        result = rp;
      else if (!rp.empty())
        result = rb.empty() ? rp : result + "/" + rp;
    }
  }
  diag_line("--> " + result);
  return result;
}
