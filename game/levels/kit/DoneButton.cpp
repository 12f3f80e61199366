/*
 * The _offered flag links two flows: a catalogue drop sets it once the row's condition holds, and
 * a touch that hits the button clears it, closes the catalogue and runs the row's steps. Until
 * attach has supplied both pointers, drops and touches return without effect.
 */
#include "game/levels/kit/DoneButton.h"

#include "engine/scene/Node.h"
#include "game/base/SceneFileParts.h"
#include "game/frame/GameplayFrame.h"
#include "game/levels/kit/Decorate.h"

namespace kit {

engine::TouchTarget touchTarget(const DoneButtonRow& row, const std::string& path,
                                std::vector<std::string> after) {
    // A row without an offered scale passes -1 in its place.
    return {.name = row.name,
            .node = path,
            .scale = row.offeredScale.value_or(-1),
            .movedTo = row.offeredAt,
            .after = std::move(after),
            .shownByCode = true};
}

}  // namespace kit

namespace kit {

void DoneButton::attach(const StepRunner& steps, Decorate& catalogue) {
    _steps = &steps;
    _catalogue = &catalogue;
}

void DoneButton::setButton(engine::Node* button) {
    _button = button;
    if (!button) return;
    if (_row.shownWhileWaiting) button->setVisible(*_row.shownWhileWaiting);
    if (_row.waitsAtScaleZero) button->setScale(0);
    if (_row.waitsAt) button->setPosition(*_row.waitsAt);
}

void DoneButton::categoryDropped() {
    if (!_catalogue) return;
    // For categories [0, 4) with only category 2 no longer pending, a first-use row is offered
    // now, while the other kind waits until all four have stopped being pending.
    const bool used = _row.offeredByFirstUse ? !_catalogue->allPending(_row.first, _row.end)
                                             : _catalogue->nonePending(_row.first, _row.end);
    if (!used) return;
    _offered = true;
    if (_button) {
        _button->setVisible(true);
        if (_row.offeredScale) _button->setScale(*_row.offeredScale);
        if (_row.offeredAt) _button->setPosition(*_row.offeredAt);
    }
    // A room decorated once offers its button at each later drop too.
    _catalogue->clearPending(_row.first, _row.end);
}

bool DoneButton::tryPress(const engine::Vec2& point) {
    if (!_offered || !_steps || !screens::touchedFrom(_steps->level(), _button, point))
        return false;
    // Cleared first, so a second touch finds nothing to press; the catalogue is closed before the
    // steps because those before a Then run inside this call.
    _offered = false;
    if (_row.endsLevel)
        _catalogue->closeForGood(_button);
    else
        _catalogue->closeWith(_button);
    _steps->run(_steps->level(), _row.steps);
    return true;
}

}  // namespace kit
