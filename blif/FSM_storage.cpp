#include "blif/FSM_storage.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "util/sanitizer.h"
#include "util/slot_pool.h"

// Under AddressSanitizer every node is its own allocation, so that misuse is
// still caught.
#ifndef TRELLEX_FSM_BLOCKS
#define TRELLEX_FSM_BLOCKS (TRELLEX_ADDRESS_SANITIZER ? 0 : 1)
#endif

namespace {

// The nodes of the standard library's deques take at most 512 bytes (as
// many elements as fit): the requests of more than half of that, and of no
// more, are served here, each from a slot of 512 bytes.
const std::size_t kNodeBytes = 512;

bool from_blocks(std::size_t bytes)
{
  return TRELLEX_FSM_BLOCKS != 0 && bytes > kNodeBytes / 2 && bytes <= kNodeBytes;
}
const std::size_t kHugePage = std::size_t(2) << 20;

void* block_alloc(std::size_t bytes)
{
  void* p = nullptr;
  const std::size_t align = bytes >= kHugePage ? kHugePage : kNodeBytes;
  if (posix_memalign(&p, align, bytes) != 0) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // only a hint: without huge pages the blocks work the same
  if (bytes >= kHugePage) (void)madvise(p, bytes, MADV_HUGEPAGE);
#endif
  return p;
}

// never destroyed: nodes may still be given back while statics are; blocks
// from 8 KiB up to 8 MiB, so that small automata stay small
slot_pool& blocks()
{
  static slot_pool* b = new slot_pool(kNodeBytes, std::size_t(8) << 10, 10, block_alloc,
                                      [](void* block) { std::free(block); });
  return *b;
}

}  // namespace

void* FSM_storage_take(std::size_t bytes)
{
  if (!from_blocks(bytes)) return ::operator new(bytes);
  return blocks().take();
}

void FSM_storage_give(void* p, std::size_t bytes) noexcept
{
  if (p == nullptr) return;
  if (!from_blocks(bytes)) {
    ::operator delete(p);
    return;
  }
  blocks().give(p);
}
