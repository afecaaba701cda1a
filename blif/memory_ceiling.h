// The command's own memory ceiling.
//
// The kernel hands out more memory than it has and, when it runs short,
// kills a process without a word. Below a ceiling on the address space of its
// own, an allocation fails inside the command instead, which then ends with
// its "out of memory" message. The ceiling is chosen at start from the memory
// that the machine has available then (MemAvailable of /proc/meminfo, the
// physical memory that can be had without swapping): seven eighths of it, at
// least kMinimumCeiling, and never above a limit already in force (ulimit -v),
// which is kept when it is lower. All threads count against it, the command's
// thread with its large stack included.
#ifndef TRELLEX_BLIF_MEMORY_CEILING_H
#define TRELLEX_BLIF_MEMORY_CEILING_H

#include <cstdint>
#include <string>

// Stands for "no limit", as RLIM_INFINITY does.
constexpr std::uint64_t kNoMemoryLimit = ~std::uint64_t(0);

// Room for the command and a small circuit even on a machine short of memory.
constexpr std::uint64_t kMinimumCeiling = std::uint64_t(256) << 20;

// The MemAvailable figure of a /proc/meminfo text, in bytes; false when the
// text has no such line (an older kernel, another system).
bool mem_available_of(const std::string& meminfo, std::uint64_t& bytes);

// The address-space limit for a machine with `available` bytes available
// (0: unknown) and the limit in force (kNoMemoryLimit: none).
std::uint64_t memory_ceiling(std::uint64_t available, std::uint64_t limit_in_force);

// Reads the figures of this machine and process and lowers the soft
// address-space limit to the ceiling; returns the limit in force afterwards.
std::uint64_t set_memory_ceiling();

#endif
