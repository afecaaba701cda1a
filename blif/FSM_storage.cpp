#include "blif/FSM_storage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Under AddressSanitizer every node is its own allocation, so that misuse is
// still caught.
#if defined(__SANITIZE_ADDRESS__)
#define TRELLEX_FSM_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRELLEX_FSM_BLOCKS 0
#endif
#endif
#ifndef TRELLEX_FSM_BLOCKS
#define TRELLEX_FSM_BLOCKS 1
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

struct node_blocks {
  std::vector<void*> blocks;
  void* free_list = nullptr;  // given-back nodes, linked through their first word
  char* next = nullptr;
  char* end = nullptr;
  std::size_t live = 0;

  void* take()
  {
    ++live;
    if (free_list != nullptr) {
      void* p = free_list;
      free_list = *static_cast<void**>(p);
      return p;
    }
    if (next == end) {
      // from 8 KiB up to 8 MiB: small automata stay small
      const std::size_t bytes = std::size_t(8) << 10 << std::min<std::size_t>(blocks.size(), 10);
      char* b = static_cast<char*>(block_alloc(bytes));
      blocks.push_back(b);
      next = b;
      end = b + bytes;
    }
    void* p = next;
    next += kNodeBytes;
    return p;
  }

  void give(void* p)
  {
    *static_cast<void**>(p) = free_list;
    free_list = p;
    if (--live == 0) {
      for (void* b : blocks) std::free(b);
      blocks.clear();
      free_list = nullptr;
      next = end = nullptr;
    }
  }

  static void* block_alloc(std::size_t bytes)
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
};

// never destroyed: nodes may still be given back while statics are
node_blocks& blocks()
{
  static node_blocks* b = new node_blocks();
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
