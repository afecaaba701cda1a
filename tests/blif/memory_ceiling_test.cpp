// The memory ceiling of the command: chosen from the memory available at
// start and the limit already in force.
#include "blif/memory_ceiling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr std::uint64_t MiB = std::uint64_t(1) << 20;
constexpr std::uint64_t GiB = std::uint64_t(1) << 30;

struct ceiling_case {
  const char* label;
  std::uint64_t available;
  std::uint64_t in_force;
  std::uint64_t ceiling;
};

const ceiling_case kCeilings[] = {
    // Seven eighths of what is available, when nothing limits the process.
    {"no_limit", 24 * GiB, kNoMemoryLimit, 21 * GiB},
    {"odd_amount", 8 * GiB + 8, kNoMemoryLimit, 7 * GiB + 7},
    // A lower limit of the user's (ulimit -v) is kept; a higher one lowered.
    {"user_limit_lower", 24 * GiB, 2 * GiB, 2 * GiB},
    {"user_limit_higher", 24 * GiB, 100 * GiB, 21 * GiB},
    {"user_limit_tiny", 24 * GiB, 64 * MiB, 64 * MiB},
    // A machine short of memory still leaves room for a small circuit...
    {"little_available", 100 * MiB, kNoMemoryLimit, kMinimumCeiling},
    // ...but never above the user's limit.
    {"little_available_and_limit", 100 * MiB, 128 * MiB, 128 * MiB},
    // Nothing known about the machine: the limit in force stays.
    {"unknown_available", 0, kNoMemoryLimit, kNoMemoryLimit},
    {"unknown_available_with_limit", 0, 3 * GiB, 3 * GiB},
    // Far beyond 32 bits, without overflow.
    {"huge_machine", std::uint64_t(1) << 50, kNoMemoryLimit, (std::uint64_t(7) << 47)},
};

class MemoryCeiling : public ::testing::TestWithParam<ceiling_case> {};

TEST_P(MemoryCeiling, FromTheMachinesFiguresAndTheLimitInForce)
{
  const ceiling_case& c = GetParam();
  EXPECT_EQ(memory_ceiling(c.available, c.in_force), c.ceiling);
}

INSTANTIATE_TEST_SUITE_P(Figures, MemoryCeiling, ::testing::ValuesIn(kCeilings),
                         [](const auto& info) { return std::string(info.param.label); });

struct meminfo_case {
  const char* label;
  const char* text;
  bool found;
  std::uint64_t bytes;
};

const meminfo_case kMeminfo[] = {
    {"usual_text",
     "MemTotal:       24682136 kB\nMemFree:         1234567 kB\n"
     "MemAvailable:   21476220 kB\nBuffers:          123456 kB\n",
     true, std::uint64_t(21476220) * 1024},
    {"last_line_without_line_end", "MemTotal: 10 kB\nMemAvailable: 3 kB", true, 3072},
    {"older_kernel_without_it", "MemTotal:       24682136 kB\nMemFree:  1 kB\n", false, 0},
    {"other_unit", "MemAvailable: 3 MB\n", false, 0},
    {"no_number", "MemAvailable: kB\n", false, 0},
    {"not_at_line_start", "XMemAvailable: 5 kB\n", false, 0},
    {"empty", "", false, 0},
};

class MemAvailable : public ::testing::TestWithParam<meminfo_case> {};

TEST_P(MemAvailable, IsReadInBytes)
{
  const meminfo_case& c = GetParam();
  std::uint64_t bytes = 0;
  EXPECT_EQ(mem_available_of(c.text, bytes), c.found);
  if (c.found) {
    EXPECT_EQ(bytes, c.bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, MemAvailable, ::testing::ValuesIn(kMeminfo),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
