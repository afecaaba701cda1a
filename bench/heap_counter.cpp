/*
 * Replaces the global operator new and delete so that each allocation adds its usable size, as
 * malloc reports it, to heap_now and raises heap_peak when passed; each free subtracts the same
 * size.
 */
#include "bench/heap_counter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

std::atomic<long long> heap_now{0};
std::atomic<long long> heap_peak{0};

namespace {

void* counted_alloc(std::size_t n)
{
  // A zero-byte request still takes one byte, so each call gets its own pointer.
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  long long now = heap_now += static_cast<long long>(malloc_usable_size(p));
  long long peak = heap_peak.load();
  // A failed exchange reloads peak; the loop ends once heap_peak holds at least now.
  while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
  }
  return p;
}

void counted_free(void* p)
{
  if (!p) return;
  heap_now -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n)
{
  return counted_alloc(n);
}
void* operator new[](std::size_t n)
{
  return counted_alloc(n);
}
void operator delete(void* p) noexcept
{
  counted_free(p);
}
void operator delete[](void* p) noexcept
{
  counted_free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
  counted_free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
  counted_free(p);
}
