// Counts the program's heap allocations: a replaced global operator new. Include it in the one source file of
// a benchmark program (it defines the operators). With bench::traceAllocations on, the call stack of each
// allocation is written to standard error (for finding their sources).
#pragma once

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<long> allocations{0};
inline std::atomic<bool> traceAllocations{false};

inline void TraceAllocation() {
    thread_local bool inTrace = false;
    if (inTrace) return;
    inTrace = true;
    void* frames[12];
    const int n = backtrace(frames, 12);
    static const char kRule[] = "---- allocation\n";
    (void)!write(2, kRule, sizeof kRule - 1);
    backtrace_symbols_fd(frames + 2, n - 2, 2);
    inTrace = false;
}

}  // namespace bench

// The replaced allocation functions pair malloc with free themselves.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (bench::traceAllocations.load(std::memory_order_relaxed)) bench::TraceAllocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

#pragma GCC diagnostic pop
