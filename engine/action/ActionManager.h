#pragma once
// Steps every running action, per target, once a frame. Targets are not retained between
// frames (a node removes its actions when it dies); during its step a target is retained and
// actions removed are released only once the sweep is over, so call-backs may stop, remove or
// destroy anything safely.
#include <cstddef>
#include <deque>
#include <vector>

#include "engine/action/ActionPool.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // The target's actions in the order they were added (removed ones left out).
    std::vector<Action*> getActionsInTarget(const Node* target) const;
    size_t getTargetCount() const;

    // Called at the start of each frame: actions added from now on wait for the next frame.
    void beginFrame() { ++_frame; }
    void update(double dt);
    // Drops everything (the Director's reset).
    void removeAll();

private:
    struct Slot {
        Node* target = nullptr;
        actionPool::Vector<Action*> actions;
        bool dead = false;
    };
    // Drops the slot's removed actions; a slot left with none dies. Returns whether it is dead.
    bool tidy(Slot* slot);
    // Outside a frame's step: tidies the one slot an action left, and the whole walk now and
    // then. Compacting the walk at every removal made stopping a big scene's nodes one by
    // one quadratic.
    void settle(Slot* slot);
    // Gives up the manager's reference to a removed action: at once between frames, after the
    // sweep during one.
    void drop(Action* action);
    void releaseDropped();
    void compact();
    Slot* slotOf(const Node* target) const;

    std::vector<Slot*> _slots;
    std::vector<Slot*> _spare;
    // Every slot ever made, side by side, so a frame's walk over them reads memory in order.
    std::deque<Slot> _storage;
    std::vector<Action*> _dropped, _releasing;
    size_t _deadSlots = 0;  // dead slots still in the walk, since the last compaction
    unsigned _frame = 0;
    bool _updating = false;
    bool _dirty = false;
};

}  // namespace engine
