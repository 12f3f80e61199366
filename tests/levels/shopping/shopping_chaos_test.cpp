// A child at the screen: random taps, drags with two fingers, releases outside the screen, the
// back key and the home button mid-drag, the app sent away and back, all through the menus,
// the selection, the shopping level and its popup. Whatever the order, nothing crashes and the
// level never ends up carrying a node nobody holds or refusing touches for good.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/event/Event.h"
#include "engine/platform/Director.h"
#include "game/base/StoredKeys.h"
#include "game/levels/shopping/GamePlaySceneShopping.h"
#include "game/testing/Harness.h"

namespace {

using engine::Vec2;

// Named places a child would aim at; a missing one falls back to a random point.
const std::vector<std::string> kTargets = {"playBtn",
                                           "rateusbtn",
                                           "yes",
                                           "no",
                                           "title",
                                           "btn1",
                                           "btn2",
                                           "btn3",
                                           "btn4",
                                           "next",
                                           "level1/bg/item1",
                                           "level1/bg/item2",
                                           "level1/bg/item6",
                                           "level1/bg/item12",
                                           "trali",
                                           "scanner",
                                           "tag",
                                           "bag",
                                           "money",
                                           "dummyMachine",
                                           "replay",
                                           "sound",
                                           "camera",
                                           "moreGames",
                                           "crossbtn",
                                           "nextbtn",
                                           "backbtn",
                                           "exitAd_3"};
const std::set<std::string> kLeaves = {"home", "next", "replay", "yes",    "btn1",
                                       "btn2", "btn3", "btn4",   "playBtn"};

class Child {
public:
    Child(Harness& h, unsigned seed, bool stayInLevel) : h(h), rng(seed), stay(stayInLevel) {}

    Vec2 somewhere() {
        std::uniform_int_distribution<int> pick(0, static_cast<int>(kTargets.size()) + 3);
        const int k = pick(rng);
        if (k < static_cast<int>(kTargets.size()) && !(stay && kLeaves.count(kTargets[k]))) {
            if (engine::Node* n = h.find(kTargets[k])) return Harness::pointOf(n);
        }
        // Staying in the level keeps clear of the row of frame buttons along the bottom.
        std::uniform_real_distribution<float> x(-40, 1000), y(stay ? 90 : -40, 680);
        return {x(rng), y(rng)};
    }

    // One thing a child does; returns false once the app asked to end.
    bool act() {
        std::uniform_int_distribution<int> what(0, 15);
        switch (what(rng)) {
            case 0:
            case 1:
                h.tap(somewhere());
                break;
            case 2:
            case 3:
                drag(0, somewhere(), somewhere());
                break;
            case 4: {  // two fingers, the second lifting first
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
                h.move({a.x + 300, a.y + 300});
                h.frames(1);
                h.up({1500, -200});
                h.frames(1);
                break;
            }
            case 6: {  // back key mid-drag, twice, then release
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
            case 7: {  // home (or whatever stands there) with a second finger mid-drag
                const Vec2 a = somewhere(), b = somewhere();
                h.down(a, 0);
                h.frames(1);
                h.move(b, 0);
                h.frames(1);
                engine::Node* home = stay ? nullptr : h.find("home");
                h.down(home ? Harness::pointOf(home) : somewhere(), 1);
                h.frames(1);
                h.up(b, 1);
                h.frames(1);
                h.up(b, 0);
                h.frames(1);
                break;
            }
            case 8:
                h.background();
                h.advance(0.5);
                h.foreground();
                h.frames(1);
                break;
            case 9: {  // down, app away, lifted while away, back
                h.down(somewhere());
                h.frames(1);
                h.background();
                h.foreground();
                h.frames(1);
                break;
            }
            case 10:
            case 11:
            case 12:
            case 13:
                (void)playAlong();
                break;
            default: {
                std::uniform_real_distribution<double> wait(0.05, 3.0);
                h.advance(wait(rng));
                break;
            }
        }
        return !h.exitRequested();
    }

    // The move the level waits for, when there is one (so play gets deep into the level).
    // Returns whether a step was offered and whether that move took it.
    struct Step {
        bool offered = false;
        bool taken = false;
    };
    Step playAlong() {
        auto* level = dynamic_cast<GamePlaySceneShopping*>(h.screenLayer());
        if (!level) return {};
        auto at = [&](const std::string& path) {
            engine::Node* n = h.find(path);
            return n ? Harness::pointOf(n) : Vec2{};
        };
        for (int i = 0; i < 12; ++i) {
            if (level->isItemReady(i)) {
                drag(0, at("level1/bg/item" + std::to_string(i + 1)), at("level1/trali"));
                return {true, !level->isItemReady(i)};
            }
            if (level->isScanReady(i)) {
                h.tap(at("level1/scanner"));
                return {true, !level->isScanReady(i)};
            }
            if (level->isTagReady(i)) {
                drag(0, at("level1/tag"), at("level1/bag"));
                return {true, !level->isTagReady(i)};
            }
        }
        if (level->isMoneyReady()) {
            drag(0, at("level1/money"), at("level1/dummyMachine"));
            return {true, !level->isMoneyReady()};
        }
        if (engine::Node* replay = h.find("LevelUp/replay")) h.tap(Harness::pointOf(replay));
        return {};
    }

    void drag(int id, Vec2 from, Vec2 to) {
        h.down(from, id);
        h.frames(1);
        for (int s = 1; s <= 8; ++s) {
            h.move(from + (to - from) * (s / 8.f), id);
            h.frames(1);
        }
        h.up(to, id);
        h.frames(1);
    }

    // Every finger off, the exit dialog and any more-apps overlay closed, a few quiet seconds.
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
        // A more-apps overlay left open is closed with its cross (closed ones stay, hidden);
        // the level's 2 s poll then lets touches in again.
        if (engine::Node* cross = h.find("crossbtn"); cross && Harness::isShown(cross))
            h.tap(Harness::pointOf(cross));
        h.advance(3);
    }

    Harness& h;
    std::mt19937 rng;
    bool stay;  // keep away from what leaves the level (home, next, replay)
};

class ChildPlay : public ::testing::TestWithParam<std::tuple<unsigned, bool>> {};

TEST_P(ChildPlay, NothingCrashesAndTheLevelNeverLocksUp) {
    const auto [seed, stay] = GetParam();
    Harness h;
    h.setSeed(seed);
    h.launch();
    Child child(h, seed, stay);
    int checkedSteps = 0;
    for (int round = 0; round < (stay ? 120 : 40); ++round) {
        // Every other round starts in the level itself, so most of the play happens there.
        if (round % 2 == 1 && h.screenName() != "GamePlaySceneShopping" && !h.inTransition()) {
            engine::Director::getInstance()->replaceSceneWithFade(
                GamePlaySceneShopping::createScene(), 0.5);
            h.advance(1 + round % 5);
        }
        for (int i = 0; i < 12; ++i)
            if (!child.act()) break;
        if (h.exitRequested()) {  // the exit dialog's yes: start again
            h.relaunch();
            continue;
        }
        child.calmDown();
        if (h.inTransition()) h.advance(1);
        auto* level = dynamic_cast<GamePlaySceneShopping*>(h.screenLayer());
        if (!level) continue;
        SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
        // Nobody holds anything now: nothing may still count as carried, touches are let in,
        // and the step the level offers is taken by the plain move for it.
        for (int i = 0; i < 12; ++i) {
            EXPECT_FALSE(level->isItemDragging(i));
            EXPECT_FALSE(level->isTagDragging(i));
        }
        EXPECT_FALSE(level->isMoneyDragging());
        EXPECT_TRUE(keys::get(keys::touchState));
        const Child::Step step = child.playAlong();
        EXPECT_TRUE(!step.offered || step.taken);
        checkedSteps += step.offered;
    }
    // Play did reach the level's steps (the checks above did not pass for want of any).
    EXPECT_GT(checkedSteps, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ChildPlay,
                         ::testing::Combine(::testing::Range(1u, 9u), ::testing::Bool()));

}  // namespace
