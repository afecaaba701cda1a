/*
 * Big tables get plain operator new memory; on Linux their aligned interior is also advised for
 * huge pages.
 */
#include "bdd/bddpp_table_alloc.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void* bdd_table_alloc(std::size_t bytes)
{
  void* p = ::operator new(bytes);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const std::uintptr_t huge = std::uintptr_t(2) << 20;
  if (bytes >= 2 * huge) {
    // Round begin up and end down to 2 MiB, so only whole huge pages inside the block are advised.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(p) + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(huge - 1);
    // only a hint: without huge pages the table works the same
    if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  }
#endif
  return p;
}

void bdd_table_free(void* p) noexcept
{
  ::operator delete(p);
}
