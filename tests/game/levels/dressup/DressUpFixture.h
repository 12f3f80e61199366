#pragma once
// The dress-up level on stage (LevelFixture.h), and helpers that play it by touches: a category
// opened, its pages turned, a decoration dragged onto its zone, the room done, the candy done.
// Times are measured from the frame the level's entry transition ended.
#include <string>

#include "engine/platform/SettingsStore.h"
#include "game/levels/dressup/GamePlaySceneDressUp.h"
#include "tests/game/levels/LevelFixture.h"

namespace dressup_test {

using engine::Vec2;

// Long enough for "btnsCome1" (1 s after the entry, 0.67 s long) or "btnsGo1" and
// "candyCome" (1 s apart, the candy's buttons in place 0.9 s later) to have placed the buttons.
inline constexpr double kButtonsIn = 1.9;
inline constexpr double kCandyIn = 2.1;

class DressUpTest : public LevelTest<GamePlaySceneDressUp> {
protected:
    static std::string button(int c) { return "buttonGrid/btn" + std::to_string(c + 1); }
    static std::string zone(int c) { return "level4/rect" + std::to_string(c + 1); }
    static std::string thumbnail(int c, int item) {
        return "grid/item" + std::to_string(c) + "_" + std::to_string(item + 1);
    }
    const kit::Decorate& catalogue() const { return level->catalogue(); }

    // The category's grid, on the page that holds `item` (turned with the up button).
    void open(int c, int item = 0) {
        h.tap(at(button(c)));
        ASSERT_TRUE(node("level4/grid")->isVisible()) << "category " << c;
        while (catalogue().currentPage() != item / dressup::kSlots) h.tap(at("grid/up"));
    }
    // Down on the thumbnail, `steps` moves to the category's zone, and (unless `keepDown`) up.
    void decorate(int c, int item, bool keepDown = false, int steps = 8) {
        open(c, item);
        const Vec2 from = at(thumbnail(c, item)), to = at(zone(c));
        slideTouch(h, from, to, steps);
        if (!keepDown) liftTouch(h, to);
    }
    // Decorated and settled, with its reward.
    void decorateAndSettle(int c, int item) {
        decorate(c, item);
        h.advance(1);
    }
    // A room decoration, the room's done button, and the candy in place.
    void toCandy() {
        until(kButtonsIn);
        decorateAndSettle(0, 0);
        h.tap(at("level4/doneBtn"));
        h.advance(kCandyIn);
    }
    // All four candy categories used.
    void toCandyDone() {
        toCandy();
        for (int c = dressup::kCandyGroup.first; c < dressup::kCandyGroup.end; ++c)
            decorateAndSettle(c, c);
    }
};

}  // namespace dressup_test
