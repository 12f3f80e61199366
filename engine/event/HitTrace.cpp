/*
 * Holds one process-wide callback in a function-local static, built on first use; null nodes are
 * not reported.
 */
#include "engine/event/HitTrace.h"

#include <utility>

namespace engine {

namespace {
HitTrace::Listener& listener() {
    static HitTrace::Listener l;
    return l;
}
}  // namespace

void HitTrace::setListener(Listener l) { listener() = std::move(l); }

void HitTrace::hit(const Node* node) {
    if (node && listener()) listener()(node);
}

}  // namespace engine
