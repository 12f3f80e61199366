// Counts heap allocations by standing in for the C allocator's entry points and handing each
// call on to glibc's own implementation.
#include <atomic>
#include <cstddef>
#include <cstdlib>

#include "bench/AllocCounter.h"

namespace {
std::atomic<unsigned long> g_allocations{0};
void count() { g_allocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) noexcept {
    count();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) noexcept {
    count();
    return __libc_realloc(p, n);
}
void free(void* p) noexcept { __libc_free(p); }
}

unsigned long bench::allocationCount() { return g_allocations.load(std::memory_order_relaxed); }
