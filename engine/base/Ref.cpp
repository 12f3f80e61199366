#include "engine/base/Ref.h"

namespace engine {

std::atomic<long> Ref::s_live{0};

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Swap into a second vector so that releases that autorelease more objects neither
    // invalidate the walk nor allocate in steady state.
    _draining.swap(_objects);
    for (Ref* object : _draining) object->release();
    _draining.clear();
}

}  // namespace engine
