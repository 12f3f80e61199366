// The exit dialog over each level: a thing a finger carries when the back key opens it goes
// home, and while it is open the level neither picks, moves, drops nor presses (the let-go, taps
// on the thing, its target and the buttons, drags onto the target): no node it moves, no state,
// no setting and no sound changes, and the touch gate stays shut until 1.5 s after the dialog
// closes, when the thing can be taken again.
#include <functional>
#include <string>
#include <vector>

#include "engine/event/Event.h"
#include "game/promotion/exitMenu.h"
#include "tests/game/levels/candy/CandyFixture.h"
#include "tests/game/levels/cleaning/CleaningFixture.h"
#include "tests/game/levels/dressup/DressUpFixture.h"
#include "tests/game/levels/shopping/ShoppingFixture.h"

namespace {

using engine::Vec2;

// What a level offers to carry, in its own words.
struct Carried {
    std::function<void()> take;     // the touches that take it, the finger left down on it
    std::string thing;              // the node that follows the finger
    std::string target;             // where it is delivered
    std::vector<std::string> taps;  // more places a child taps under the dialog
    std::function<bool()> dragging;
    std::function<std::string()> state;  // the level's state, for a comparison
};

std::string settingsOf(Harness& h) {
    std::string all;
    for (const auto& item : h.settings().snapshot()) all += item.key + "=" + item.value + " ";
    return all;
}

void downOn(Harness& h, Vec2 p) {
    h.down(p);
    h.frames(1);
}

void pressBack(Harness& h) {
    h.key(static_cast<int>(engine::KeyCode::Back));
    h.frames(1);
}

void expectTheDialogHoldsTheLevel(Harness& h, const Carried& c) {
    const std::string screen = h.screenName();
    auto at = [&](const std::string& path) {
        engine::Node* n = h.find(path);
        EXPECT_NE(n, nullptr) << path;
        return n ? Harness::pointOf(n) : Vec2{-1, -1};
    };
    auto positionOf = [&](const std::string& path) {
        engine::Node* n = h.find(path);
        return n ? n->getPosition() : Vec2{-1, -1};
    };

    c.take();
    const Vec2 target = at(c.target);
    const Vec2 from = h.touchPoint(0);
    h.move(from + (target - from) * 0.2f);  // on its way, not there yet
    h.frames(1);
    ASSERT_TRUE(c.dragging()) << "nothing was carried";

    pressBack(h);
    EXPECT_TRUE(keys::get(keys::exitVisible));
    EXPECT_FALSE(c.dragging()) << "the carried thing was not let go of";
    h.advance(0.6);  // it has flown home, and its return opened no gate
    EXPECT_FALSE(keys::get(keys::touchState)) << "the gate opened under the dialog";
    const Vec2 home = positionOf(c.thing);
    const std::string state = c.state();
    const std::string settings = settingsOf(h);
    h.mark();

    // The finger still down goes on to the target and lifts there; then taps and drags.
    for (int s = 1; s <= 6; ++s) {
        h.move(from + (target - from) * (0.2f + 0.8f * s / 6));
        h.frames(1);
    }
    h.up(target);
    h.frames(1);
    std::vector<Vec2> taps{at(c.thing), target, {480, 320}};
    for (const std::string& path : c.taps) taps.push_back(at(path));
    for (Vec2 p : taps) h.tap(p);
    const Vec2 start = at(c.thing);
    h.down(start);
    h.frames(1);
    for (int s = 1; s <= 8; ++s) {
        h.move(start + (target - start) * (s / 8.f));
        h.frames(1);
    }
    h.up(target);
    h.advance(1);

    EXPECT_EQ(positionOf(c.thing), home);
    EXPECT_EQ(c.state(), state);
    EXPECT_EQ(settingsOf(h), settings);
    EXPECT_TRUE(h.audio().effectsPlayed().empty())
        << h.audio().effectsPlayed().front().file << " played under the dialog";
    EXPECT_EQ(h.screenName(), screen);
    EXPECT_FALSE(h.inTransition());

    // Closed: the gate is the dialog's for 1.5 s more, then the level answers again.
    pressBack(h);
    const double closed = h.time();
    while (!keys::get(keys::touchState) && h.time() < closed + 2) h.frames(1);
    EXPECT_GE(h.time(), closed + exitMenu::kGateBackSeconds - 1.0 / 30 - 1e-6);
    EXPECT_LE(h.time(), closed + exitMenu::kGateBackSeconds + 1.0 / 30 + 1e-6);
    c.take();
    EXPECT_TRUE(c.dragging()) << "the level did not answer once the dialog had closed";
    h.up(h.touchPoint(0));
    h.frames(1);
}

std::string flags(std::initializer_list<bool> values) {
    std::string s;
    for (bool v : values) s += v ? '1' : '0';
    return s;
}

}  // namespace

namespace shopping_test {
namespace {

TEST_F(ShoppingTest, TheExitDialogHoldsTheLevelWhileItIsOpen) {
    ASSERT_TRUE(runUntil([&] { return level->isItemReady(0); }, 10));
    expectTheDialogHoldsTheLevel(
        h, {.take = [&] { downOn(h, at("level1/bg/item1")); },
            .thing = "level1/itemT1",
            .target = "level1/trali",
            .taps = {"GamePlaySceneShopping/home", "GamePlaySceneShopping/next"},
            .dragging = [&] { return level->isItemDragging(0); },
            .state =
                [&] {
                    return flags({level->isItemReady(0), level->isItemReady(1)});
                }});
}

}  // namespace
}  // namespace shopping_test

namespace cleaning_test {
namespace {

TEST_F(CleaningTest, TheExitDialogHoldsTheLevelWhileItIsOpen) {
    playUntil("floor thing 1");
    expectTheDialogHoldsTheLevel(
        h, {.take = [&] { downOn(h, at("level2/item1")); },
            .thing = "level2/item1",
            .target = "level2/basket",
            .taps = {"btns/btn2", "GamePlaySceneCleaning/home", "GamePlaySceneCleaning/next"},
            .dragging = [&] { return level->isFloorItemDragging(0); },
            .state =
                [&] {
                    return flags({level->isFloorItemReady(0), level->isFloorItemReady(1)});
                }});
}

}  // namespace
}  // namespace cleaning_test

namespace candy_test {
namespace {

TEST_F(CandyTest, TheExitDialogHoldsTheLevelWhileItIsOpen) {
    ASSERT_TRUE(runUntil([&] { return level->milkReady(); }, 3));
    expectTheDialogHoldsTheLevel(
        h, {.take = [&] { downOn(h, point("milk")); },
            .thing = path("milk"),
            .target = path("kettle"),
            .taps = {"GamePlaySceneCandyMaking/home", "GamePlaySceneCandyMaking/next"},
            .dragging = [&] { return level->milkDragging(); },
            .state =
                [&] {
                    return flags({level->milkReady(), level->sugarReady()});
                }});
}

}  // namespace
}  // namespace candy_test

namespace dressup_test {
namespace {

TEST_F(DressUpTest, TheExitDialogHoldsTheLevelWhileItIsOpen) {
    until(kButtonsIn);
    expectTheDialogHoldsTheLevel(
        h, {.take =
                [&] {
                    h.tap(at(button(0)));
                    h.down(at(thumbnail(0, 1)));
                    h.frames(1);
                },
            .thing = "level4/selecItem1",
            .target = zone(0),
            .taps = {button(1), "GamePlaySceneDressUp/camera", "GamePlaySceneDressUp/home"},
            .dragging = [&] { return catalogue().isDragging(); },
            .state =
                [&] {
                    return flags({catalogue().isPending(0), Harness::isShown(node("level4/grid")),
                                  level->isDoneReady()}) +
                           std::to_string(catalogue().currentCategory());
                }});
}

}  // namespace
}  // namespace dressup_test
