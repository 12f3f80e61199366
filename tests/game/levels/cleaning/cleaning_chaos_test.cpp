// A child at the screen, through the menus, the selection, the cleaning level and its popup:
// random taps, drags with two fingers, releases off the screen, the back key and home mid-drag,
// the app sent away with a finger down. Whatever the order, nothing crashes and the level never
// ends up with a tool or a thing carried by nobody, a rubbing sound left on, or touches refused
// for good; the step it offers is still taken by the plain move for it.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/base/StoredKeys.h"
#include "game/levels/cleaning/GamePlaySceneCleaning.h"
#include "tests/game/levels/ChildAtTheScreen.h"
#include "tests/game/levels/cleaning/CleaningFixture.h"

namespace {

using cleaning_test::CleaningPlayer;
using cleaning_test::Tool;
using engine::Vec2;

const std::vector<std::string> kTargets = withFrameTargets({"playBtn",
                                                            "yes",
                                                            "no",
                                                            "btn1",
                                                            "btn2",
                                                            "btn3",
                                                            "btn4",
                                                            "btn5",
                                                            "next",
                                                            "level2/item1",
                                                            "level2/item3",
                                                            "level2/basket",
                                                            "level2/dust",
                                                            "level2/water",
                                                            "level2/spider",
                                                            "level2/dummyCabnet",
                                                            "level2/frifgeItem2",
                                                            "level2/basket_0",
                                                            "level2/towel",
                                                            "level2/dirtFridge",
                                                            "level2/cItem1",
                                                            "level2/plate1",
                                                            "level2/dummySink",
                                                            "level2/cleaner",
                                                            "level2/sponge",
                                                            "level2/dummyTab",
                                                            "level2/dummyStand",
                                                            "replay"});

class CleaningChild : public Child {
public:
    CleaningChild(Harness& h, unsigned seed, bool stayInLevel)
        : Child(h, seed), stay(stayInLevel), player(h) {}

    GamePlaySceneCleaning* level() const {
        return dynamic_cast<GamePlaySceneCleaning*>(h.screenLayer());
    }

    // Staying in the level keeps clear of the column of frame buttons on the right.
    Vec2 somewhere() override {
        return targetOrAnywhere(kTargets, kWaysOut, stay, {-40, -40, stay ? 900.f : 1040.f, 720});
    }

    engine::Node* secondFingerTarget() override { return stay ? nullptr : h.find("home"); }

    // The step the level offers, taken by its plain move; on the popup, replay.
    Step playAlong() override {
        GamePlaySceneCleaning* l = level();
        if (!l) return {};
        player.setLevel(l);
        const int s = player.offered();
        if (s < 0) {
            if (engine::Node* replay = h.find("LevelUp/replay")) h.tap(Harness::pointOf(replay));
            return {};
        }
        player.steps[s].take();
        return {true, !player.steps[s].ready()};
    }

    bool stay;  // keep away from what leaves the level (home, next, replay)
    CleaningPlayer player;
};

class CleaningChildPlay : public ::testing::TestWithParam<std::tuple<unsigned, bool>> {};

TEST_P(CleaningChildPlay, NothingCrashesAndTheLevelNeverLocksUp) {
    const auto [seed, stay] = GetParam();
    Harness h;
    h.setSeed(seed);
    h.launch();
    CleaningChild child(h, seed, stay);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Nothing may still count as carried and no rubbing sound may go on.
    const int offered = child.playRounds<
        GamePlaySceneCleaning>(stay ? 60 : 24, [](GamePlaySceneCleaning* level) {
        for (int i = 0; i < 6; ++i) {  // out-of-range indices read as false
            EXPECT_FALSE(level->isCabinetItemDragging(i) || level->isFloorItemDragging(i) ||
                         level->isFridgeItemDragging(i) || level->isPlateDragging(i) ||
                         level->isCleanPlateDragging(i) || level->isToolDragging(Tool::Sponge, i))
                << i;
        }
        for (Tool t : {Tool::DustBrush, Tool::Wiper, Tool::SpiderBrush, Tool::Shower, Tool::Towel})
            EXPECT_FALSE(level->isToolDragging(t));
        EXPECT_FALSE(level->isRubSoundOn());
    });
    // Play did reach the level's steps.
    EXPECT_GT(offered, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, CleaningChildPlay,
                         ::testing::Combine(::testing::Range(1u, 7u), ::testing::Bool()));

}  // namespace
