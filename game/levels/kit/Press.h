#pragma once
// Press: a control that, touched while it is ready, runs a timed step: a task button that
// calls the next task in, a spray, a tap, a stove or oven switch, a spoon, a machine switch.
// The touch plays the row's sound, shows the row's pause frame, hides the hint hand and clears
// the ready flag; the step itself is the row's list of kit steps (Steps.h), run on the level,
// on the control, or on a node the level names, and the level hears back at the list's Done
// step. The touch gate stays open throughout: touches during the step reach the
// handlers and find nothing ready.
//
// One Press serves one constexpr PressRow. A slot is one use of the same control (the spray
// and the tap serve each of three plates in turn); every ready slot whose control the touch
// hits runs. Two uses of one control that must follow each other (a machine's first and
// second run) are two rows: the first's Done makes the second ready.
//
// The steps run for the slot: a numbered name takes the slot's number (i + 1).
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/levels/kit/Carry.h"
#include "game/levels/kit/Steps.h"

namespace engine {
class Node;
class Timeline;
}  // namespace engine
class GameplayFrame;

namespace kit {

// Who runs the step.
enum class PressRunner : uint8_t {
    Level,    // the level layer
    Control,  // the control touched
    Node,     // a node the level names for each slot (setRunner)
};

struct PressRow {
    const char* name;  // for log lines
    int slots = 1;
    bool hitInParentSpace = false;  // the touch is tested in the control's parent's space
    const char* sound = kPickSound;
    int pauseFrame = -1;  // shown on the pause timeline when touched; < 0: none
    PressRunner runner = PressRunner::Level;
    std::span<const Step> steps = {};
};

class Press {
public:
    // Slot i's step reached its Done step.
    using Done = std::function<void(int slot)>;

    explicit Press(const PressRow& row);

    // The level's step runner (its level plays the sounds, hides the hint hand and runs Level
    // steps; it may be attached later) and the call-back.
    void attach(const StepRunner& steps, Done onDone);
    // The timeline the row's pause frame is shown on, when it is not the level timeline.
    void setPauseTimeline(engine::Timeline* timeline);
    // The node touched, for every slot.
    void setControl(engine::Node* control);
    // The node that runs slot i's step (PressRunner::Node).
    void setRunner(int i, engine::Node* runner);
    void setReady(int i, bool ready);

    // Every ready slot whose control the touch hits runs; true when one did.
    bool tryPress(const engine::Vec2& point);
    // Slot i runs as a touch would make it, without testing the touch.
    void press(int i);

    // ---- state, for the level and tests (out-of-range slots read as not ready)
    const PressRow& row() const { return _row; }
    bool isReady(int i) const { return inRange(i) && _slots[i].ready; }
    // The slot that ran last.
    int current() const { return _current; }
    engine::Node* control() const { return _control; }

private:
    struct Slot {
        engine::Node* runner = nullptr;  // owned by the tree
        bool ready = false;
    };

    bool inRange(int i) const { return i >= 0 && i < static_cast<int>(_slots.size()); }
    GameplayFrame* level() const;
    bool hits(const engine::Vec2& point) const;
    engine::Node* runnerOf(int i) const;

    const PressRow& _row;
    std::vector<Slot> _slots;
    engine::Node* _control = nullptr;
    int _current = 0;
    const StepRunner* _steps = nullptr;
    engine::Timeline* _pauseTimeline = nullptr;
    Done _onDone;
};

}  // namespace kit
