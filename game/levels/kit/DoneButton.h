#pragma once
// DoneButton: the button that closes a decoration catalogue once the player has used its
// categories. It waits out of the way (as the scene file shows it, or as its row puts it:
// hidden, at scale 0, below the screen); a drop that makes its row's condition true offers it
// (shown, at the row's scale and place), and every later drop that keeps the condition true
// offers it again. Offered, a touch presses it by the rule every button follows
// (screens::touched, in its parent's space): it stops being offered, closes the catalogue (for
// good when it ends the level), goes away (hidden and at scale 0), and its row's steps run on
// the level.
//
// Candy making has one, offered once every category was used, that ends the level. Dress-up has
// two: the room's, offered by the room's first decoration, that brings the candy in; and the
// candy's, offered once its four categories were used, that ends the level.
#include <optional>
#include <span>

#include "engine/asset/TouchTargets.h"
#include "engine/base/Geometry.h"
#include "game/levels/kit/Steps.h"

namespace engine {
class Node;
}  // namespace engine

namespace kit {

class Decorate;

struct DoneButtonRow {
    const char* name;  // for log lines
    int first, end;    // the catalogue's categories it waits for, [first, end)
    // Offered once one of them was used (the room), rather than once every one was.
    bool offeredByFirstUse = false;

    // ---- waiting: as the scene file shows it unless the row says
    std::optional<bool> shownWhileWaiting = {};
    bool waitsAtScaleZero = false;
    std::optional<engine::Vec2> waitsAt = {};

    // ---- offered: shown, and at this scale and place when the row gives them
    std::optional<float> offeredScale = {};
    std::optional<engine::Vec2> offeredAt = {};

    // ---- pressed
    bool endsLevel = false;  // the catalogue closes for good: nothing of it takes a touch again
    std::span<const Step> steps = {};  // run on the level
};

// The button as a touch target when it is offered (at the row's scale and place), at `path`,
// due at the end of each animation of `after`.
engine::TouchTarget touchTarget(const DoneButtonRow& row, const std::string& path,
                                std::vector<std::string> after);

class DoneButton {
public:
    explicit DoneButton(const DoneButtonRow& row) : _row(row) {}

    // The level's step runner and the catalogue the button closes.
    void attach(const StepRunner& steps, Decorate& catalogue);
    // The scene file's button (may be null); it waits as the row says from now on.
    void setButton(engine::Node* button);

    // The catalogue dropped a category: the button is offered when the row's condition holds,
    // and its categories stop being pending.
    void categoryDropped();
    // Presses the offered button when the touch takes it; true when it did.
    bool tryPress(const engine::Vec2& point);

    // ---- state, for the level and tests
    const DoneButtonRow& row() const { return _row; }
    bool isOffered() const { return _offered; }
    engine::Node* button() const { return _button; }

private:
    const DoneButtonRow& _row;
    const StepRunner* _steps = nullptr;
    Decorate* _catalogue = nullptr;
    engine::Node* _button = nullptr;  // owned by the tree
    bool _offered = false;
};

}  // namespace kit
