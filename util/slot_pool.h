// A pool of equal slots cut from blocks that grow: for objects made by the
// million and freed in bulk (the BDD nodes, the nodes of the transition
// deques), where one allocation each would waste its header and scatter
// them among short-lived allocations. Given-back slots are reused; the
// blocks are released when no slot is in use any more.
#ifndef TRELLEX_UTIL_SLOT_POOL_H
#define TRELLEX_UTIL_SLOT_POOL_H

#include <algorithm>
#include <cstddef>
#include <vector>

class slot_pool {
 public:
  typedef void* (*block_alloc_fn)(std::size_t bytes);
  typedef void (*block_free_fn)(void* block);

  // Slots of slot_bytes (at least a pointer); the first block holds
  // first_block_bytes, each next one twice its predecessor, up to
  // `doublings` times: small users stay small.
  slot_pool(std::size_t slot_bytes, std::size_t first_block_bytes, unsigned doublings,
            block_alloc_fn alloc, block_free_fn release)
      : slot_bytes(slot_bytes),
        first_block_bytes(first_block_bytes),
        doublings(doublings),
        alloc(alloc),
        release(release)
  {
  }
  slot_pool(const slot_pool&) = delete;
  slot_pool& operator=(const slot_pool&) = delete;

  void* take()
  {
    ++live;
    if (free_list != nullptr) {
      void* p = free_list;
      free_list = *static_cast<void**>(p);
      return p;
    }
    if (next == end) {
      const std::size_t bytes =
          first_block_bytes << std::min<std::size_t>(blocks.size(), doublings);
      const std::size_t n = bytes / slot_bytes;
      char* b = static_cast<char*>(alloc(n * slot_bytes));
      blocks.push_back(b);
      next = b;
      end = b + n * slot_bytes;
    }
    void* p = next;
    next += slot_bytes;
    return p;
  }

  void give(void* p)
  {
    // linked through the slot's first word
    *static_cast<void**>(p) = free_list;
    free_list = p;
    if (--live == 0) {
      for (void* b : blocks) release(b);
      blocks.clear();
      free_list = nullptr;
      next = end = nullptr;
    }
  }

 private:
  const std::size_t slot_bytes;
  const std::size_t first_block_bytes;
  const unsigned doublings;
  const block_alloc_fn alloc;
  const block_free_fn release;
  std::vector<void*> blocks;
  void* free_list = nullptr;
  char* next = nullptr;
  char* end = nullptr;
  std::size_t live = 0;
};

#endif
