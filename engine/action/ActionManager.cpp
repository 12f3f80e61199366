#include "engine/action/ActionManager.h"

#include <algorithm>
#include <iterator>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
constexpr size_t kPrefetchAhead = 4;
}

ActionManager::~ActionManager() { removeAll(); }

ActionManager::Slot* ActionManager::slotOf(const Node* target) const {
    return target ? static_cast<Slot*>(target->_actionSlot) : nullptr;
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    if (Slot* running = slotOf(action->getTarget());
        running && std::find(running->actions.begin(), running->actions.end(), action) !=
                       running->actions.end()) {
        // Stepped from two places it would run at twice its speed; clone() makes a second one.
        ELOG_ERROR("runAction: the action already runs on '%s'; not started again on '%s'",
                   action->getTarget()->getName().c_str(), target->getName().c_str());
        return;
    }
    Slot* slot = slotOf(target);
    if (!slot) {
        if (!_spare.empty()) {
            slot = _spare.back();
            _spare.pop_back();
        } else {
            slot = &_storage.emplace_back();
        }
        slot->target = target;
        slot->dead = false;
        target->_actionSlot = slot;
        _slots.push_back(slot);
    }
    action->retain();
    action->_addedInFrame = _frame;
    slot->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Slot* slot = slotOf(action->getTarget());
    if (!slot) return;
    auto it = std::find(slot->actions.begin(), slot->actions.end(), action);
    if (it == slot->actions.end()) return;
    *it = nullptr;
    _dirty = true;
    action->stop();
    drop(action);
    if (!_updating) settle(slot);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Slot* slot = slotOf(target);
    if (!slot) return;
    target->_actionSlot = nullptr;
    slot->dead = true;
    slot->target = nullptr;
    _dirty = true;
    for (Action*& a : slot->actions) {
        if (!a) continue;
        Action* doomed = a;
        a = nullptr;
        doomed->stop();
        drop(doomed);
    }
    if (!_updating) settle(slot);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Slot* slot = slotOf(target);
    if (!slot) return;
    for (Action* a : slot->actions)
        if (a && a->getTag() == tag) {
            removeAction(a);
            return;
        }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Slot* slot = slotOf(target);
    if (!slot) return nullptr;
    for (Action* a : slot->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

std::vector<Action*> ActionManager::getActionsInTarget(const Node* target) const {
    std::vector<Action*> out;
    if (Slot* slot = slotOf(target))
        std::copy_if(slot->actions.begin(), slot->actions.end(), std::back_inserter(out),
                     [](Action* a) { return a != nullptr; });
    return out;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Slot* slot = slotOf(target);
    if (!slot) return 0;
    return static_cast<size_t>(std::count_if(slot->actions.begin(), slot->actions.end(),
                                             [](Action* a) { return a != nullptr; }));
}

size_t ActionManager::getTargetCount() const {
    return static_cast<size_t>(
        std::count_if(_slots.begin(), _slots.end(), [](Slot* s) { return !s->dead; }));
}

void ActionManager::update(double dt) {
    _updating = true;
    // Index loops: call-backs may append slots and actions; those wait for the next frame.
    for (size_t i = 0; i < _slots.size(); ++i) {
        // Targets lie all over the heap, and a frame's actions outgrow the nearer caches:
        // asking for the next ones' memory now hides most of the wait for it behind this
        // slot's work.
        if (i + kPrefetchAhead < _slots.size()) {
            const Slot* ahead = _slots[i + kPrefetchAhead];
            __builtin_prefetch(ahead->target);
            if (!ahead->actions.empty()) __builtin_prefetch(ahead->actions.front());
        }
        Slot* slot = _slots[i];
        if (slot->dead || !slot->target->isActive()) continue;
        Node* target = slot->target;
        target->retain();
        for (size_t j = 0; j < slot->actions.size(); ++j) {
            Action* a = slot->actions[j];
            if (!a || a->_addedInFrame == _frame) continue;
            // No retain around the step: an action removed during it stays alive in
            // _dropped until the sweep is over.
            a->advance(dt);
            if (slot->dead) break;
            if (slot->actions[j] == a && a->isDone()) {
                slot->actions[j] = nullptr;
                _dirty = true;
                a->stop();
                a->release();
            }
        }
        target->release();
    }
    _updating = false;
    releaseDropped();
    compact();
}

void ActionManager::drop(Action* action) {
    if (_updating)
        _dropped.push_back(action);
    else
        action->release();
}

void ActionManager::releaseDropped() {
    // Releasing may destroy nodes whose actions stop in turn; those are released at once.
    while (!_dropped.empty()) {
        _releasing.swap(_dropped);
        for (Action* a : _releasing) a->release();
        _releasing.clear();
    }
}

bool ActionManager::tidy(Slot* slot) {
    auto& acts = slot->actions;
    acts.erase(std::remove(acts.begin(), acts.end(), nullptr), acts.end());
    if (!slot->dead && acts.empty()) {
        slot->target->_actionSlot = nullptr;
        slot->target = nullptr;
        slot->dead = true;
    }
    return slot->dead;
}

void ActionManager::settle(Slot* slot) {
    // Dead slots wait in the walk (which skips them) until half of it is dead.
    if (tidy(slot) && ++_deadSlots * 2 > _slots.size()) compact();
}

void ActionManager::compact() {
    if (!_dirty) return;
    _dirty = false;
    _deadSlots = 0;
    size_t out = 0;
    for (size_t i = 0; i < _slots.size(); ++i) {
        Slot* slot = _slots[i];
        if (tidy(slot))
            _spare.push_back(slot);
        else
            _slots[out++] = slot;
    }
    _slots.resize(out);
}

void ActionManager::removeAll() {
    // Call-backs of the actions stopped may start new ones; those go in the next sweep.
    while (!_slots.empty()) {
        const bool updating = _updating;
        _updating = true;  // one compaction a sweep, not one a target
        for (size_t i = 0; i < _slots.size(); ++i)
            if (!_slots[i]->dead) removeAllActionsFromTarget(_slots[i]->target);
        _updating = updating;
        if (!_updating) releaseDropped();
        _dirty = true;
        compact();
    }
}

}  // namespace engine
