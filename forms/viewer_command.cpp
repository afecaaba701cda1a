/*
 * Spawns the program on the file with the caller's environment, waits for it to end, then deletes
 * the file.
 */
#include "forms/viewer_command.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <vector>

extern char** environ;

bool viewer_show_then_remove(const std::string& program, const std::string& file)
{
  // argv takes writable strings, so both are copied with a terminating null.
  std::vector<char> program_arg(program.begin(), program.end());
  program_arg.push_back('\0');
  std::vector<char> file_arg(file.begin(), file.end());
  file_arg.push_back('\0');
  char* argv[] = {program_arg.data(), file_arg.data(), nullptr};

  pid_t child = 0;
  if (posix_spawnp(&child, program_arg.data(), nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  // A wait cut short by a signal is retried; any other failure stops waiting and the file is still
  // removed.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  std::remove(file.c_str());
  return true;
}
