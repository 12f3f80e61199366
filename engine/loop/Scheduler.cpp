/*
 * Runs timed call-backs from a list of heap-allocated entries, stepped by update(). Removal marks
 * an entry dead and compact() deletes it: at once outside update(), after the loop inside it,
 * because a call-back may cancel the very entry that is running. A new entry waits for a later
 * frame number, so beginFrame() has to advance between updates.
 */
#include "engine/loop/Scheduler.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace engine {

Scheduler::~Scheduler() {
    for (Entry* e : _entries) delete e;
}

void Scheduler::schedule(Callback callback, Node* owner, float interval, int repeat, float delay,
                         const std::string& key) {
    unschedule(key, owner);
    auto* e = new Entry();
    e->fn = std::move(callback);
    e->owner = owner;
    e->key = key;
    e->interval = std::max(0.0f, interval);
    e->delay = std::max(0.0f, delay);
    e->repeat = repeat;
    e->addedInFrame = _frame;
    _entries.push_back(e);
}

void Scheduler::unschedule(const std::string& key, const Node* owner) {
    for (Entry* e : _entries)
        if (!e->dead && e->owner == owner && e->key == key) {
            e->dead = true;
            _dirty = true;
        }
    if (!_updating) compact();
}

void Scheduler::unscheduleAllForTarget(const Node* owner) {
    for (Entry* e : _entries)
        if (!e->dead && e->owner == owner) {
            e->dead = true;
            _dirty = true;
        }
    if (!_updating) compact();
}

bool Scheduler::isScheduled(const std::string& key, const Node* owner) const {
    return std::any_of(_entries.begin(), _entries.end(), [&](const Entry* e) {
        return !e->dead && e->owner == owner && e->key == key;
    });
}

void Scheduler::unscheduleAll() {
    for (Entry* e : _entries) e->dead = true;
    _dirty = true;
    if (!_updating) compact();
}

void Scheduler::update(double dt) {
    _updating = true;
    for (size_t i = 0; i < _entries.size(); ++i) {
        Entry* e = _entries[i];
        // An entry added during this pass lands at the end of the list, and its frame number keeps
        // it from firing in the same frame.
        if (e->dead || e->addedInFrame == _frame) continue;
        if (e->owner && !e->owner->isActive()) continue;
        e->elapsed += dt;
        Node* owner = e->owner;
        // The call-back may drop the last other reference to its owner.
        if (owner) owner->retain();
        // Fire as often as the elapsed time allows, keeping the remainder for the period.
        while (!e->dead) {
            double due = (e->calls == 0 && e->delay > 0) ? e->delay : e->interval;
            if (e->interval == 0 && !(e->calls == 0 && e->delay > 0)) {
                // Every-frame call-backs get the frame's time.
                e->elapsed = 0;
                ++e->calls;
                // Marked before the call, so isScheduled() is already false inside the last one.
                // With repeat 2 that is the third call, as 3 > 2.
                if (e->repeat >= 0 && e->calls > static_cast<unsigned>(e->repeat))
                    e->dead = true, _dirty = true;
                e->fn(static_cast<float>(dt));
                break;
            }
            if (e->elapsed < due - kTimeEpsilon) break;
            // With interval 0.25 and 0.6 elapsed, two calls fire and 0.1 is kept. The clamp
            // matters when the epsilon lets a call through slightly early.
            e->elapsed = std::max(0.0, e->elapsed - due);
            ++e->calls;
            if (e->repeat >= 0 && e->calls > static_cast<unsigned>(e->repeat))
                e->dead = true, _dirty = true;
            e->fn(static_cast<float>(due));
            // After a delayed first call, the every-frame calls begin with the next frame.
            if (e->interval == 0) break;
        }
        if (owner) owner->release();
    }
    _updating = false;
    compact();
}

void Scheduler::compact() {
    if (!_dirty) return;
    _dirty = false;
    size_t out = 0;
    for (Entry* e : _entries) {
        if (e->dead)
            delete e;
        else
            _entries[out++] = e;
    }
    _entries.resize(out);
}

}  // namespace engine
