#pragma once
// Carry: a family of things the player takes when one is ready, that follow the finger, are
// dropped the moment they reach their target during a move (not when the finger lifts), and
// fly home with the scene's touch gate closed when released anywhere else; a thing that went
// home stays ready and can be taken again.
//
// One Carry serves one constexpr CarryRow of a level's table and owns the family's state: the
// things and their stand-ins, the target, each slot's home, ready and dragging flags, and the
// current slot. The level makes slots ready, tells it where homes are (or lets it record
// them), and hears back through one call-back when a drop's wait is over.
//
// The families the rows describe, and the fields that tell them apart:
//   shopping's products    hit on their shelf stand-in (in its parent's space), shown only
//                          while carried, under the finger at once, a miss replays the idle
//                          animation once
//   shopping's tag, money  one tag node in every slot, its homes recorded at each scan; the
//                          money swaps with the copy in the character's hand, fixed home
//   cleaning's floor, fridge and cabinet things, dirty and clean plates
//                          a miss loops the idle animation; a cabinet thing's home is recorded
//                          again at each pick (recordHomeOnPick)
//   candy making's milk, sugar, knife, flour bowl, jars and plate
//                          looped pouring sounds stopped on a miss, the drop's steps run on
//                          the tool itself, back home in 0.2 s and ready 0.4 s after release
//   decorations            dropped when the zone holds the finger, back in 0.25 s and hidden
//
// A Rub tool or a Decorate catalogue uses Carry for its own drag: pick() takes a slot without a
// hit test, move() and release() say whether they dropped or sent the thing home, so the
// caller adds its own steps around them, and finish() ends a carry where the thing is.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/asset/TouchTargets.h"
#include "engine/base/Geometry.h"
#include "game/frame/GameplayFrame.h"

namespace engine {
class Node;
class Timeline;
}  // namespace engine
class GameplayFrame;

namespace kit {

inline constexpr const char* kPickSound = frame::kSelectionSound;

// What a touch must land on to take slot i.
enum class CarryHit : uint8_t {
    Thing,    // the thing itself
    StandIn,  // the stand-in shown in its place (a product on the shelf)
};

// How the thing's visibility follows the carrying.
enum class CarryShow : uint8_t {
    AsIs,          // left alone
    WhileCarried,  // visible only while carried; its stand-in (if any) shows otherwise
};

// When a moving thing counts as delivered.
enum class CarryDrop : uint8_t {
    BoxesMeet,          // its bounding box meets the target's
    TargetHoldsFinger,  // the target's bounding box holds the touch point
};

struct CarryRow {
    const char* name;  // for log lines
    int slots;         // things in the family, tested in index order

    // ---- taking it
    CarryHit hit = CarryHit::Thing;
    bool hitInParentSpace = false;  // the touch is tested in the hit node's parent's space
    CarryShow show = CarryShow::AsIs;
    bool placeAtTouch = false;      // jumps under the finger when taken (else at the first move)
    bool recordHomeOnPick = false;  // where the thing stands when taken is its home
    // The level timeline's frame shown while slot i is carried: one entry a slot, or a single
    // entry for all; empty: the timeline is left alone.
    std::span<const int> pauseFrames = {};
    // The hint hand's point while carried; the hand is hidden at the drop and the release. Without
    // one the level's hint hand is left alone.
    std::optional<engine::Vec2> hand = {};

    // ---- delivering it: the animation (once, on the level timeline) and the sound at the drop,
    // then dropWait seconds, then the level's call-back. With neither and no wait, the call-back
    // runs during the move that dropped it.
    CarryDrop drop = CarryDrop::BoxesMeet;
    const char* dropAnimation = nullptr;
    bool dropNumbered = false;  // the animation's name takes the slot's number (i + 1)
    const char* dropSound = nullptr;
    bool dropSoundLooped = false;
    double dropWait = 0;
    bool dropOnThing = false;  // the drop's steps run on the thing, not on the level layer

    // ---- sending it home: it flies there in returnSeconds; returnWait after the release the
    // animation plays on the level timeline and the touch gate opens again.
    double returnSeconds = 0.2;
    double returnWait = 0.2;
    bool returnStopsSounds = false;  // every effect stops at the release
    const char* returnAnimation = nullptr;
    bool returnNumbered = false;
    bool returnLooped = false;
};

// The row's things as the touch targets a level declares: slot i is hit at `paths[i]` (one
// path: every slot's) and due at the frame its pause frame shows; slots alike (one node at one
// frame) are one target. A thing shown only while carried is hidden in the file until then.
std::vector<engine::TouchTarget> touchTargets(const CarryRow& row,
                                              const std::vector<std::string>& paths);

class Carry {
public:
    // Slot i was delivered and its drop's wait is over.
    using Dropped = std::function<void(int slot)>;

    explicit Carry(const CarryRow& row);

    // The level it serves (its layer runs the timed steps and gives the touch space, the hint
    // hand, the touch particle, sounds and the gate), the level timeline (may be null), and the
    // call-back for deliveries.
    void attach(GameplayFrame* level, engine::Timeline* timeline, Dropped onDropped);
    // Slot i's thing and its stand-in (may be null). Out-of-range slots are ignored.
    void setThing(int i, engine::Node* thing, engine::Node* standIn = nullptr);
    void setTarget(engine::Node* target);
    void setHome(int i, const engine::Vec2& home);
    // Each slot's home is where its thing stands now.
    void recordHomes();
    void setReady(int i, bool ready);

    // ---- the touch handlers' share
    // Takes the first ready slot whose thing (or stand-in) the touch hits; false when none. It
    // must take touches (screens::takesTouch); a thing shown only while carried, by its stand-in.
    bool tryPick(const engine::Vec2& point);
    // Takes slot i as a hit would, without testing the touch.
    void pick(int i, const engine::Vec2& point);
    // Moves the carried thing to the finger; true when this move delivered it.
    bool move(const engine::Vec2& point);
    // Sends the carried thing home; true when one was carried.
    bool release();
    // Ends the carry of the current slot where the thing is: neither carried nor ready, and
    // nothing sent home (a Rub tool whose task is complete).
    void finish();

    // ---- state, for the level and tests (out-of-range slots read as empty)
    const CarryRow& row() const { return _row; }
    bool isReady(int i) const { return inRange(i) && _slots[i].ready; }
    bool isDragging(int i) const { return inRange(i) && _slots[i].dragging; }
    int current() const { return _current; }
    engine::Vec2 home(int i) const { return inRange(i) ? _slots[i].home : engine::Vec2{}; }
    engine::Node* thing(int i) const { return inRange(i) ? _slots[i].thing : nullptr; }
    engine::Node* standIn(int i) const { return inRange(i) ? _slots[i].standIn : nullptr; }

private:
    struct Slot {
        engine::Node* thing = nullptr;    // owned by the tree
        engine::Node* standIn = nullptr;  // owned by the tree
        engine::Vec2 home;
        bool ready = false;
        bool dragging = false;
    };

    bool inRange(int i) const { return i >= 0 && i < static_cast<int>(_slots.size()); }
    bool reached(const Slot& slot, const engine::Vec2& point) const;
    void deliver(int i);

    const CarryRow& _row;
    std::vector<Slot> _slots;
    engine::Node* _target = nullptr;
    int _current = 0;
    GameplayFrame* _level = nullptr;
    engine::Timeline* _timeline = nullptr;
    Dropped _onDropped;
};

}  // namespace kit
