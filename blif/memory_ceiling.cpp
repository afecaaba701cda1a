/*
 * Reads the soft address-space limit and MemAvailable, asks memory_ceiling for the lower figure,
 * and sets it as the new soft limit.
 */
#include "blif/memory_ceiling.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

bool mem_available_of(const std::string& meminfo, std::uint64_t& bytes)
{
  // A line "MemAvailable:   21476220 kB"; the kernel gives it in KiB.
  std::istringstream lines(meminfo);
  std::string line;
  while (std::getline(lines, line)) {
    const std::string key = "MemAvailable:";
    if (line.compare(0, key.size(), key) != 0) continue;
    std::istringstream fields(line.substr(key.size()));
    std::uint64_t amount = 0;
    std::string unit;
    if (!(fields >> amount)) return false;
    fields >> unit;
    if (unit != "kB") return false;
    // An amount whose byte count would not fit in 64 bits is refused rather than wrapped.
    if (amount > kNoMemoryLimit / 1024) return false;
    bytes = amount * 1024;
    return true;
  }
  return false;
}

std::uint64_t memory_ceiling(std::uint64_t available, std::uint64_t limit_in_force)
{
  // Zero means MemAvailable was not found, so the limit in force stays.
  if (available == 0) return limit_in_force;
  // For 8 GiB available: 8 − 1 = 7 GiB; for 100 MiB: 87.5 MiB, raised to 256 MiB.
  const std::uint64_t ceiling = std::max(available - available / 8, kMinimumCeiling);
  return std::min(ceiling, limit_in_force);
}

std::uint64_t set_memory_ceiling()
{
  struct rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) != 0) return kNoMemoryLimit;
  const std::uint64_t in_force =
      limit.rlim_cur == RLIM_INFINITY ? kNoMemoryLimit : static_cast<std::uint64_t>(limit.rlim_cur);

  std::ifstream file("/proc/meminfo");
  const std::string meminfo((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
  std::uint64_t available = 0;
  if (!mem_available_of(meminfo, available)) available = 0;

  const std::uint64_t ceiling = memory_ceiling(available, in_force);
  // Nothing to set, for instance when the figure is unknown.
  if (ceiling == in_force) return in_force;
  limit.rlim_cur = static_cast<rlim_t>(ceiling);
  // When the system refuses, the old limit still holds and is reported.
  if (setrlimit(RLIMIT_AS, &limit) != 0) return in_force;
  return ceiling;
}
