// Scratch files of the BLIF tests, named per process: ctest runs the cases
// of one program in parallel processes.
#ifndef TRELLEX_TESTS_BLIF_BLIF_SCRATCH_H
#define TRELLEX_TESTS_BLIF_BLIF_SCRATCH_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

inline std::string scratch_path(const std::string& name)
{
  return ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
}

inline std::string write_file(const std::string& name, const std::string& text)
{
  const std::string path = scratch_path(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return path;
}

inline std::string read_file(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

#endif
