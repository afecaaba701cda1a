// Heap accounting for the benchmarks that report memory: heap_counter.cpp
// replaces the global operator new and delete and keeps the bytes in use
// (as malloc counts them) and their peak. A run measures its own peak by
// storing heap_now into heap_peak before it starts.
#ifndef TRELLEX_BENCH_HEAP_COUNTER_H
#define TRELLEX_BENCH_HEAP_COUNTER_H

#include <atomic>

extern std::atomic<long long> heap_now;
extern std::atomic<long long> heap_peak;

#endif
