#pragma once
// Rub: a tool the player takes and carries over a piece of dirt to clean it. Every move event
// that finds the tool's bounding box over the dirt's (its rubbing area) advances the progress
// bar by a fixed step, however far the finger went, and fades the dirt a little; a finger held
// still sends no moves and cleans nothing. The first such move after a pick starts the tool's
// looped rubbing sound and its particle; a release stops both and sends the tool back, the bar
// keeping its level, so the next pick carries on from there. The first counted move after the
// bar is full completes the task: the bar empties and hides, the dirt is gone, the reward
// plays, and the tool flies to its done point, after which the level's call-back takes over.
//
// One Rub serves one constexpr RubRow. A slot is one piece of dirt the tool serves (the sponge
// has one a plate; the other tools one). The drag itself is a kit::Carry on the row's CarryRow
// (its pick sound, pause frame, hint hand and its return after a release, with the gate closed
// and every effect stopped), the tool being the thing in every slot and, for a tool taken from
// a task button, the button's picture its stand-in: hidden while the tool is out, shown again
// when the tool has gone back.
//
// The bar is the level's; several tools may share it. Its fill's horizontal scale is the
// progress, so it starts where the scene file puts it and a task left half done stays half
// done on screen.
#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/levels/kit/Carry.h"

namespace engine {
class Node;
class ParticleSystem;
class Timeline;
}  // namespace engine
class GameplayFrame;

namespace kit {

struct RubRow {
    CarryRow carry;            // the drag; its home is where a released tool goes back to
    const char* sound;         // looped while the tool rubs
    float step = 0.004f;       // the bar's gain per counted move
    float hideAbove = 2.f;     // the faded node is hidden once the bar passes this (> 1: never)
    engine::Vec2 donePoint;    // where the tool goes when its task is complete
    double doneSeconds = 0.2;  // how long it takes to get there
    double doneWait = 0.2;     // then this long before the level's call-back
};

class Rub {
public:
    // Slot i's task is complete and the tool has reached its done point.
    using Done = std::function<void(int slot)>;

    explicit Rub(const RubRow& row);

    // The level (sounds, gate, hint hand, touch particle), the timeline the row's pause frames
    // are shown on (may be null), the reward burst (may be null) and the call-back.
    void attach(GameplayFrame* level, engine::Timeline* timeline, engine::ParticleSystem* burst,
                Done onDone);
    // The tool, and the picture shown in its place while it is not out (may be null).
    void setTool(engine::Node* tool, engine::Node* standIn = nullptr);
    // What a touch must land on to take the tool: the tool itself unless set (a task button).
    void setTrigger(engine::Node* trigger);
    // Slot i's rubbing area, the node that fades as it is rubbed (often the area itself), and
    // one that grows at the same pace (may be null). Out-of-range slots are ignored.
    void setDirt(int i, engine::Node* area, engine::Node* faded, engine::Node* grown = nullptr);
    void setParticle(engine::ParticleSystem* particle);
    // The bar, shown while it fills, and its fill, whose horizontal scale is the progress.
    void setBar(engine::Node* bar, engine::Node* fill);
    // Where a released tool goes back to (every slot).
    void setHome(const engine::Vec2& home);
    void setReady(int i, bool ready);

    // ---- the touch handlers' share
    // Takes the tool for the first ready slot when the touch hits its trigger.
    bool tryPick(const engine::Vec2& point);
    // Moves the tool to the finger and rubs; true when this move completed the task.
    bool move(const engine::Vec2& point);
    // Sends the tool back (sound and particle stopped); true when it was out.
    bool release();

    // ---- state, for the level and tests
    const RubRow& row() const { return _row; }
    bool isReady(int i) const { return _carry.isReady(i); }
    bool isDragging(int i) const { return _carry.isDragging(i); }
    int current() const { return _carry.current(); }
    // The looped rubbing sound was started by this carry and not stopped since.
    bool isSoundOn() const { return _soundOn; }
    float progress() const;
    engine::Node* tool() const { return _carry.thing(0); }

private:
    struct Dirt {
        engine::Node* area = nullptr;   // owned by the tree
        engine::Node* faded = nullptr;  // owned by the tree
        engine::Node* grown = nullptr;  // owned by the tree
    };

    void setProgress(float progress);
    void complete(int i);

    const RubRow& _row;
    Carry _carry;
    std::vector<Dirt> _dirt;
    engine::Node* _trigger = nullptr;
    engine::Node* _bar = nullptr;
    engine::Node* _fill = nullptr;
    float _spareProgress = 0;  // the progress when the scene file has no bar
    engine::ParticleSystem* _particle = nullptr;
    engine::ParticleSystem* _burst = nullptr;
    GameplayFrame* _level = nullptr;
    bool _soundOn = false;
    Done _onDone;
};

}  // namespace kit
