// Support of the viewer tests: scratch folders, files, the external PDF and
// PostScript tools run without a shell, and the grey images they render.
#ifndef TRELLEX_TESTS_FORMS_VIEWER_SUPPORT_H
#define TRELLEX_TESTS_FORMS_VIEWER_SUPPORT_H

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

// A new empty folder, named per process: ctest runs cases in parallel.
inline std::string viewer_scratch_dir(const std::string& name)
{
  std::string pattern =
      ::testing::TempDir() + "viewer_" + std::to_string(getpid()) + "_" + name + "_XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) return std::string();
  return buffer.data();
}

inline bool viewer_write_file(const std::string& path, const std::string& text)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

inline std::string viewer_read_file(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool viewer_exists(const std::string& path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Runs the program with its arguments (no shell); its standard output and
// error go to `output`. The exit status, or -1 when it could not be run.
inline int viewer_run_tool(const std::vector<std::string>& args, std::string* output = nullptr)
{
  const std::string log = ::testing::TempDir() + "viewer_tool_" + std::to_string(getpid()) + ".log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<std::vector<char>> storage;
  std::vector<char*> argv;
  for (const std::string& a : args) {
    storage.emplace_back(a.begin(), a.end());
    storage.back().push_back('\0');
  }
  for (std::vector<char>& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (output != nullptr) *output = viewer_read_file(log);
  std::remove(log.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A grey image as pdftoppm -gray writes it (binary PGM, 8 bits).
struct viewer_grey_image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
  // Darkest pixel within one pixel of (x, y); 255 outside the image.
  int darkest_near(int x, int y) const
  {
    int darkest = 255;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= width || py >= height) continue;
        int v = pixels[static_cast<std::size_t>(py) * width + px];
        if (v < darkest) darkest = v;
      }
    return darkest;
  }
};

inline bool viewer_read_pgm(const std::string& path, viewer_grey_image& image)
{
  std::string bytes = viewer_read_file(path);
  std::istringstream in(bytes);
  std::string magic;
  int max = 0;
  in >> magic >> image.width >> image.height >> max;
  if (magic != "P5" || max != 255 || image.width <= 0 || image.height <= 0) return false;
  in.get();  // the one blank after the header
  std::size_t size = static_cast<std::size_t>(image.width) * image.height;
  std::size_t at = static_cast<std::size_t>(in.tellg());
  if (bytes.size() < at + size) return false;
  image.pixels.assign(bytes.begin() + at, bytes.begin() + at + size);
  return true;
}

#endif
