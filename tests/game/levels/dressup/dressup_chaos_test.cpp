// A child at the dress-up level: random taps, drags with one and two fingers, releases off the
// screen, the back key and the home button mid-drag, the camera mid-drag, the app sent away
// with a finger down. Whatever the order, nothing crashes, and once every finger is off nothing
// is left carried, the touch gate is open, and the plain move the level waits for still works.
#include <gtest/gtest.h>

#include <string>

#include "engine/loop/Director.h"
#include "engine/scene/Sprite.h"
#include "game/levels/dressup/GamePlaySceneDressUp.h"
#include "tests/game/levels/ChildAtTheScreen.h"

namespace {

using dressup::kCategories;
using engine::Vec2;

class DressUpChild : public Child {
public:
    DressUpChild(Harness& h, unsigned seed, bool stayInLevel) : Child(h, seed), stay(stayInLevel) {}

    GamePlaySceneDressUp* level() const {
        return dynamic_cast<GamePlaySceneDressUp*>(h.screenLayer());
    }

    // A named place a child aims at, or anywhere.
    Vec2 somewhere() override {
        std::uniform_int_distribution<int> pick(0, 30);
        const int k = pick(rng);
        std::string path;
        if (k < 8)
            path = "buttonGrid/btn" + std::to_string(k + 1);
        else if (k < 16)
            path = "level4/rect" + std::to_string(k - 7);
        else if (k < 19)
            path = "grid/#" + std::to_string(k - 16);
        else if (k == 19)
            path = "grid/up";
        else if (k == 20)
            path = "grid/down";
        else if (k == 21)
            path = "level4/doneBtn";
        else if (k == 22)
            path = "level4/doneBtn2";
        else if (k == 23)
            path = "camera";
        else if (k == 24 && !stay)
            path = "home";
        else if (k == 25 && !stay)
            path = "LevelUp/levelUpRoot/replay";
        if (!path.empty())
            if (engine::Node* n = h.find(path)) return Harness::pointOf(n);
        std::uniform_real_distribution<float> x(-40, 1000), y(-40, 680);
        return {x(rng), y(rng)};
    }

    // The camera while a decoration is carried, or home when the child may leave.
    engine::Node* secondFingerTarget() override { return h.find(stay ? "camera" : "home"); }

    // The move the level waits for: a decoration of a category not yet used (opened from its
    // button, dragged from the grid to its zone), the room's or the candy's done button (once
    // pressed, a done button is a point at scale 0 that later drops may make ready again).
    Step playAlong() override {
        GamePlaySceneDressUp* l = level();
        if (!l) return {};
        if (l->isDoneReady2() && l->getDoneButton2()->getScale() > 0) {
            h.tap(Harness::pointOf(h.find("level4/doneBtn2")));
            return {true, !l->isDoneReady2()};
        }
        const kit::Decorate& d = l->catalogue();
        for (int c = 0; c < kCategories; ++c) {
            engine::Node* button = h.find("buttonGrid/btn" + std::to_string(c + 1));
            if (!button || !d.isPending(c)) continue;
            const Vec2 at = Harness::pointOf(button);
            if (at.x < 0) continue;  // not on screen yet
            h.tap(at);
            // The first thumbnail of the page the grid opened on.
            engine::Node* item =
                h.find("grid/#" + std::to_string(d.currentPage() * dressup::kSlots));
            if (!item || !Harness::isShown(item)) return {true, false};
            drag(0, Harness::pointOf(item),
                 Harness::pointOf(h.find("level4/rect" + std::to_string(c + 1))));
            h.advance(1);
            return {true, !d.isPending(c)};
        }
        if (l->isDoneReady() && l->getDoneButton()->getScale() > 0) {
            h.tap(Harness::pointOf(l->getDoneButton()));
            h.advance(2.2);
            return {true, !l->isDoneReady()};
        }
        return {};
    }

    bool stay;  // keep away from what leaves the level (home, the popup's replay)
};

class DressUpChildPlay : public ::testing::TestWithParam<std::tuple<unsigned, bool>> {};

TEST_P(DressUpChildPlay, NothingCrashesAndTheLevelNeverLocksUp) {
    const auto [seed, stay] = GetParam();
    Harness h;
    h.setSeed(seed);
    h.launch();
    h.frames(2);
    DressUpChild child(h, seed, stay);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Each round on the stage, a little longer there and calmer after: decorating takes time.
    const Child::Pacing pacing{
        .enterEveryRound = true, .enterSeconds = 2.5, .acts = 10, .calm = 2.5};
    // Nobody holds anything now: nothing may still count as carried and the carried copy is
    // put away.
    const int offered = child.playRounds<GamePlaySceneDressUp>(
        stay ? 30 : 16,
        [](GamePlaySceneDressUp* level) {
            EXPECT_FALSE(level->catalogue().isDragging());
            EXPECT_FALSE(level->catalogue().isChosen());
            EXPECT_FALSE(level->catalogue().chosenSprite()->isVisible());
        },
        pacing);
    EXPECT_GT(offered, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DressUpChildPlay,
                         ::testing::Combine(::testing::Range(1u, 6u), ::testing::Bool()));

}  // namespace
