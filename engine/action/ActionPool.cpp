/*
 * Serves small blocks cut from 64 KiB pages, with one free list per size class. allocate takes a
 * freed block of the class first and otherwise cuts from the newest page; release pushes the block
 * back on its list. No size is stored in a block, so release must be given the byte count that
 * allocate got.
 */
#include "engine/action/ActionPool.h"

#include <array>
#include <new>
#include <vector>

namespace engine::actionPool {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPassThrough = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPassThrough = true;
#else
constexpr bool kPassThrough = false;
#endif
#else
constexpr bool kPassThrough = false;
#endif

constexpr std::size_t kGrain = 8;      // block sizes are multiples of this
constexpr std::size_t kLargest = 256;  // bigger actions go to the global allocator
constexpr std::size_t kPageBytes = 64 * 1024;
constexpr std::size_t kClasses = kLargest / kGrain;

// The link is written into the freed block itself, so even the smallest block must have room for a
// pointer.
struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::array<FreeBlock*, kClasses> free{};
    char* cursor = nullptr;  // the unused tail of the newest page
    char* end = nullptr;
    std::size_t inUse = 0;
    std::vector<char*> pages;  // held so the pages stay reachable for leak checkers

    ~Pool() = delete;  // outlives every action, static destructors included
};

Pool& pool() {
    static Pool* p = new Pool();
    return *p;
}

// Rounds up: 20 bytes give 27 / 8 - 1 = class 2, blocks of 24. Zero would wrap around, hence the
// callers' bytes == 0 test.
std::size_t classOf(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

}  // namespace

void* allocate(std::size_t bytes) {
    if (kPassThrough || bytes == 0 || bytes > kLargest) return ::operator new(bytes);
    Pool& p = pool();
    std::size_t c = classOf(bytes);
    std::size_t size = (c + 1) * kGrain;
    p.inUse += size;
    if (FreeBlock* b = p.free[c]) {
        p.free[c] = b->next;
        return b;
    }
    // Both pointers start null, so the first call lands here too. The old page's leftover is not
    // cut again and counts as idle.
    if (static_cast<std::size_t>(p.end - p.cursor) < size) {
        char* page = static_cast<char*>(::operator new(kPageBytes));
        p.pages.push_back(page);
        p.cursor = page;
        p.end = page + kPageBytes;
    }
    void* block = p.cursor;
    p.cursor += size;
    return block;
}

void release(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (kPassThrough || bytes == 0 || bytes > kLargest) {
        ::operator delete(block);
        return;
    }
    Pool& p = pool();
    std::size_t c = classOf(bytes);
    p.inUse -= (c + 1) * kGrain;
    auto* b = static_cast<FreeBlock*>(block);
    b->next = p.free[c];
    p.free[c] = b;
}

std::size_t idleBytes() {
    const Pool& p = pool();
    return p.pages.size() * kPageBytes - p.inUse;
}

}  // namespace engine::actionPool
