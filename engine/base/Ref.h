#pragma once
// Intrusive reference counting. Objects start with one reference; create() functions hand
// that reference to the autorelease pool, which drops it at the end of the frame. Whoever
// keeps an object across frames retains it (addChild does).
#include <atomic>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++_refCount; }
    // Inline: the frame loop releases what it retained around every step.
    void release() {
        assert(_refCount > 0);
        if (--_refCount == 0) delete this;
    }
    Ref* autorelease();
    int getReferenceCount() const { return _refCount; }

    // Objects alive right now, across all types; tests use it to prove nothing leaked.
    static long liveObjects() { return s_live.load(std::memory_order_relaxed); }

protected:
    Ref() { s_live.fetch_add(1, std::memory_order_relaxed); }
    virtual ~Ref() { s_live.fetch_sub(1, std::memory_order_relaxed); }

private:
    int _refCount = 1;
    static std::atomic<long> s_live;
};

class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object) { _objects.push_back(object); }
    // Releases every pooled object; objects autoreleased while draining go to the next drain.
    void drain();
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
    std::vector<Ref*> _draining;
};

// Constructs T, runs its init(args...) when it has one, and autoreleases it. Returns null
// when init() reports failure.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    T* object = new T();
    if constexpr (requires {
                      { object->init(std::forward<Args>(args)...) } -> std::same_as<bool>;
                  }) {
        if (!object->init(std::forward<Args>(args)...)) {
            object->release();
            return nullptr;
        }
    } else {
        // Arguments without a public init() to take them would be dropped without a word.
        static_assert(sizeof...(Args) == 0, "makeAutoreleased: no public bool init(Args...)");
    }
    object->autorelease();
    return object;
}

// A strong reference for code that holds Ref objects outside the scene tree.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) {
        if (_p) _p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(_p, o._p);
        return *this;
    }
    ~RefPtr() {
        if (_p) _p->release();
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(_p, o._p); }

private:
    T* _p = nullptr;
};

}  // namespace engine
