// A child at the dress-up level: random taps, drags with one and two fingers, releases off the
// screen, the back key and the home button mid-drag, the camera mid-drag, the app sent away
// with a finger down. Whatever the order, nothing crashes, and once every finger is off nothing
// is left carried, the touch gate is open, and the plain move the level waits for still works.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/event/Event.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "game/base/StoredKeys.h"
#include "game/levels/dressup/GamePlaySceneDressUp.h"
#include "game/testing/Harness.h"

namespace {

using dressup::kCategories;
using engine::Vec2;

class Child {
public:
    Child(Harness& h, unsigned seed, bool stayInLevel) : h(h), rng(seed), stay(stayInLevel) {}

    GamePlaySceneDressUp* level() const {
        return dynamic_cast<GamePlaySceneDressUp*>(h.screenLayer());
    }

    // A named place a child aims at, or anywhere.
    Vec2 somewhere() {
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

    void drag(int id, Vec2 from, Vec2 to, int steps = 8) {
        h.down(from, id);
        h.frames(1);
        for (int s = 1; s <= steps; ++s) {
            h.move(from + (to - from) * (static_cast<float>(s) / steps), id);
            h.frames(1);
        }
        h.up(to, id);
        h.frames(1);
    }

    void act() {
        std::uniform_int_distribution<int> what(0, 13);
        switch (what(rng)) {
            case 0:
            case 1:
                h.tap(somewhere());
                break;
            case 2:
            case 3:
                drag(0, somewhere(), somewhere());
                break;
            case 4: {  // two fingers at once, the second lifting first
                const Vec2 a = somewhere(), b = somewhere(), c = somewhere();
                h.down(a, 0);
                h.frames(1);
                h.down(b, 1);
                h.frames(1);
                for (int s = 1; s <= 6; ++s) {
                    h.move(a + (c - a) * (s / 6.f), 0);
                    h.move(b + (c - b) * (s / 6.f), 1);
                    h.frames(1);
                }
                h.up(c, 1);
                h.frames(2);
                h.up(c, 0);
                h.frames(1);
                break;
            }
            case 5: {  // released off the screen
                const Vec2 a = somewhere();
                h.down(a);
                h.frames(1);
                h.move({a.x + 300, a.y - 300});
                h.frames(1);
                h.up({1500, -200});
                h.frames(1);
                break;
            }
            case 6: {  // back key mid-drag, then again after the release
                const Vec2 a = somewhere(), b = somewhere();
                h.down(a);
                h.frames(1);
                h.move((a + b) * 0.5f);
                h.key(static_cast<int>(engine::KeyCode::Back));
                h.frames(3);
                h.move(b);
                h.frames(1);
                h.up(b);
                h.key(static_cast<int>(engine::KeyCode::Back));
                h.frames(1);
                break;
            }
            case 7: {  // a second finger on the camera (or home) while the first one drags
                const Vec2 a = somewhere(), b = somewhere();
                h.down(a, 0);
                h.frames(1);
                h.move(b, 0);
                h.frames(1);
                engine::Node* button = h.find(stay ? "camera" : "home");
                h.down(button ? Harness::pointOf(button) : somewhere(), 1);
                h.frames(1);
                h.up(b, 1);
                h.frames(1);
                h.move(a, 0);
                h.frames(1);
                h.up(a, 0);
                h.frames(1);
                break;
            }
            case 8: {  // the app goes away with a finger down, lifted while away
                h.down(somewhere());
                h.frames(1);
                h.background();
                h.up({480, 320});
                h.advance(0.5);
                h.foreground();
                h.frames(1);
                break;
            }
            case 9:
            case 10:
            case 11:
                (void)playAlong();
                break;
            default: {
                std::uniform_real_distribution<double> wait(0.05, 2.5);
                h.advance(wait(rng));
                break;
            }
        }
    }

    // The move the level waits for: a decoration of a category not yet used (opened from its
    // button, dragged from the grid to its zone), the room's or the candy's done button (once
    // pressed, a done button is a point at scale 0 that later drops may make ready again).
    // Returns whether a step was offered and whether the move took it.
    struct Step {
        bool offered = false;
        bool taken = false;
    };
    Step playAlong() {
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

    void calmDown() {
        for (int id = 0; id < 2; ++id)
            if (h.isTouchDown(id)) {
                h.up(h.touchPoint(id), id);
                h.frames(1);
            }
        if (keys::get(keys::exitVisible)) {
            h.key(static_cast<int>(engine::KeyCode::Back));
            h.frames(1);
        }
        h.advance(2.5);
    }

    Harness& h;
    std::mt19937 rng;
    bool stay;  // keep away from what leaves the level (home, the popup's replay)
};

class DressUpChildPlay : public ::testing::TestWithParam<std::tuple<unsigned, bool>> {};

TEST_P(DressUpChildPlay, NothingCrashesAndTheLevelNeverLocksUp) {
    const auto [seed, stay] = GetParam();
    Harness h;
    h.setSeed(seed);
    h.launch();
    h.frames(2);
    Child child(h, seed, stay);
    int checkedSteps = 0;
    for (int round = 0; round < (stay ? 30 : 16); ++round) {
        if (h.screenName() != "GamePlaySceneDressUp" && !h.inTransition()) {
            engine::Director::getInstance()->replaceSceneWithFade(
                GamePlaySceneDressUp::createScene(), 0.5);
            h.advance(2.5);
        }
        for (int i = 0; i < 10; ++i) child.act();
        if (h.exitRequested()) {  // the exit dialog's yes: start again
            h.relaunch();
            continue;
        }
        child.calmDown();
        if (h.inTransition()) h.advance(1);
        GamePlaySceneDressUp* level = child.level();
        if (!level) continue;
        SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
        // Nobody holds anything now: nothing may still count as carried, the carried copy is
        // put away, touches are let in, and the step the level offers is taken by its move.
        EXPECT_FALSE(level->catalogue().isDragging());
        EXPECT_FALSE(level->catalogue().isChosen());
        EXPECT_FALSE(level->catalogue().chosenSprite()->isVisible());
        EXPECT_TRUE(keys::get(keys::touchState));
        const Child::Step step = child.playAlong();
        EXPECT_TRUE(!step.offered || step.taken);
        checkedSteps += step.offered;
    }
    EXPECT_GT(checkedSteps, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DressUpChildPlay,
                         ::testing::Combine(::testing::Range(1u, 6u), ::testing::Bool()));

}  // namespace
