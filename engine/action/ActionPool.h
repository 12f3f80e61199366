#pragma once
// Where actions live. A node's composition (a repeat around an ease around a sequence of
// moves) is made in one burst and then stepped every frame, node after node. Drawn from a
// pool of their own, a composition's parts sit side by side and apart from the nodes' and
// textures' memory, so a frame's walk over a thousand running compositions reads a few dense
// pages instead of lines scattered over the heap. Freed blocks are kept for the next action of
// their size; the pool's pages are never handed back.
//
// Blocks are 8-byte aligned, which is all an action's members need (nothing over-aligned).
//
// Like the scene graph, the pool is used from one thread at a time (the game's main thread;
// the Android bridge serialises its callers behind one lock). Sanitizer builds pass through to
// the global allocator so use-after-free on an action is still caught.
#include <cstddef>
#include <vector>

namespace engine::actionPool {

void* allocate(std::size_t bytes);
void release(void* block, std::size_t bytes) noexcept;
// Bytes of the pool's pages that no live block uses (freed blocks kept for later, and the
// newest page's untouched tail): heap the process holds that no action does. The benchmarks'
// memory per node leaves it out.
std::size_t idleBytes();

// For the arrays an action or the action manager keeps (a sequence's steps, a node's running
// actions): made beside the action that owns them, they are read in the same pass.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(actionPool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { actionPool::release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const {
        return true;
    }
};

template <class T>
using Vector = std::vector<T, Allocator<T>>;

}  // namespace engine::actionPool
