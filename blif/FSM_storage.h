// Storage of the transitions of an explicit automaton. A large automaton
// holds many millions of them, and on a machine with small pages the first
// touch of each new page costs more than the transitions stored in it: the
// nodes of the deques that hold them come from large blocks marked for huge
// pages, reused through a free list and given back once none is in use.
#ifndef TRELLEX_BLIF_FSM_STORAGE_H
#define TRELLEX_BLIF_FSM_STORAGE_H

#include <cstddef>
#include <deque>

// Storage of `bytes` bytes: from the blocks for the size of a deque node,
// else from operator new.
void* FSM_storage_take(std::size_t bytes);
void FSM_storage_give(void* p, std::size_t bytes) noexcept;

template <class T>
struct FSM_storage_allocator {
  typedef T value_type;
  FSM_storage_allocator() = default;
  template <class U>
  FSM_storage_allocator(const FSM_storage_allocator<U>&)
  {
  }
  T* allocate(std::size_t n) { return static_cast<T*>(FSM_storage_take(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FSM_storage_give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const FSM_storage_allocator<U>&) const
  {
    return true;
  }
  template <class U>
  bool operator!=(const FSM_storage_allocator<U>&) const
  {
    return false;
  }
};

template <class T>
using FSM_deque = std::deque<T, FSM_storage_allocator<T>>;

#endif
