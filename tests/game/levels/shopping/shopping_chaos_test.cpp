// A child at the screen: random taps, drags with two fingers, releases outside the screen, the
// back key and the home button mid-drag, the app sent away and back, all through the menus,
// the selection, the shopping level and its popup. Whatever the order, nothing crashes and the
// level never ends up carrying a node nobody holds or refusing touches for good.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/levels/shopping/GamePlaySceneShopping.h"
#include "tests/game/levels/ChildAtTheScreen.h"

namespace {

using engine::Vec2;

// Named places a child would aim at; a missing one falls back to a random point.
const std::vector<std::string> kTargets = withFrameTargets({"playBtn",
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
                                                            "replay"});

class ShoppingChild : public Child {
public:
    ShoppingChild(Harness& h, unsigned seed, bool stayInLevel)
        : Child(h, seed), stay(stayInLevel) {}

    // Staying in the level keeps clear of the row of frame buttons along the bottom.
    Vec2 somewhere() override {
        const float bottom = stay ? 90 : -40;
        return targetOrAnywhere(kTargets, kWaysOut, stay, {-40, bottom, 1040, 680 - bottom});
    }

    engine::Node* secondFingerTarget() override { return stay ? nullptr : h.find("home"); }

    Step playAlong() override {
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

    bool stay;  // keep away from what leaves the level (home, next, replay)
};

class ChildPlay : public ::testing::TestWithParam<std::tuple<unsigned, bool>> {};

TEST_P(ChildPlay, NothingCrashesAndTheLevelNeverLocksUp) {
    const auto [seed, stay] = GetParam();
    Harness h;
    h.setSeed(seed);
    h.launch();
    ShoppingChild child(h, seed, stay);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Nothing may still count as carried.
    const int offered =
        child.playRounds<GamePlaySceneShopping>(stay ? 120 : 40, [](GamePlaySceneShopping* level) {
            for (int i = 0; i < 12; ++i) {
                EXPECT_FALSE(level->isItemDragging(i));
                EXPECT_FALSE(level->isTagDragging(i));
            }
            EXPECT_FALSE(level->isMoneyDragging());
        });
    // Play did reach the level's steps.
    EXPECT_GT(offered, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ChildPlay,
                         ::testing::Combine(::testing::Range(1u, 9u), ::testing::Bool()));

}  // namespace
