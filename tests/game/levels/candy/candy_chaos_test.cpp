// A child at the candy-making level: random taps, drags with one and two fingers, releases off
// the screen, the back key and home mid-drag, the app sent away with a finger down, and now and
// then the move the level waits for. Whatever the order, nothing crashes, and once every finger
// is off no tool or decoration is left carried, the touch gate is open, and the step the level
// offers is taken by the plain move for it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "game/levels/candy/CandyTables.h"
#include "game/levels/candy/GamePlaySceneCandyMaking.h"
#include "tests/game/levels/ChildAtTheScreen.h"

namespace {

using engine::Vec2;

// Places a child aims at: the tools and their targets, the switches, the decoration's parts,
// the frame's and the popup's buttons, the more-apps overlay's.
const std::vector<std::string> kTargets = withFrameTargets({"level3/milk",
                                                            "level3/sugar",
                                                            "level3/knife",
                                                            "level3/bowl",
                                                            "level3/kettle",
                                                            "level3/board",
                                                            "level3/stove/stoveBtn",
                                                            "level3/spoon",
                                                            "level3/jar1",
                                                            "level3/jar2",
                                                            "level3/jar3",
                                                            "level3/machine",
                                                            "level3/machine/machineBtn",
                                                            "level3/plate",
                                                            "level3/ovenDoor",
                                                            "level3/oven/ovenBtn",
                                                            "buttonGrid/btn1",
                                                            "buttonGrid/btn3",
                                                            "grid/#0",
                                                            "grid/#2",
                                                            "level3/rect",
                                                            "level3/doneBtn"});
const std::vector<std::string> kLeaves = {"home", "next", "LevelUp/levelUpRoot/replay"};

class CandyChild : public Child {
public:
    CandyChild(Harness& h, unsigned seed, bool stayInLevel) : Child(h, seed), stay(stayInLevel) {}

    GamePlaySceneCandyMaking* level() const {
        return dynamic_cast<GamePlaySceneCandyMaking*>(h.screenLayer());
    }

    Vec2 somewhere() override {
        const int named = static_cast<int>(kTargets.size());
        const int leaving = stay ? 0 : static_cast<int>(kLeaves.size());
        std::uniform_int_distribution<int> pick(0, named + leaving + 6);
        const int k = pick(rng);
        const std::string* path = k < named             ? &kTargets[k]
                                  : k < named + leaving ? &kLeaves[k - named]
                                                        : nullptr;
        if (path)
            if (engine::Node* n = h.find(*path)) return Harness::pointOf(n);
        // Staying in the level keeps clear of the frame's buttons in the right-hand column.
        std::uniform_real_distribution<float> x(-40, stay ? 860 : 1000), y(-40, 680);
        return {x(rng), y(rng)};
    }

    engine::Node* secondFingerTarget() override { return h.find(stay ? "camera" : "home"); }

    // The move the level waits for: the carried tool on offer onto its target, the control on
    // offer pressed, a decoration of a category not used yet onto the candy, the done button.
    Step playAlong() override {
        GamePlaySceneCandyMaking* l = level();
        if (!l) return {};
        struct Tool {
            std::function<bool()> ready;
            const char* thing;
            const char* target;
        };
        const Tool tools[] = {
            {[=] { return l->milkReady(); }, "milk", "kettle"},
            {[=] { return l->sugarReady(); }, "sugar", "kettle"},
            {[=] { return l->knifeReady(); }, "knife", "board"},
            {[=] { return l->bowlReady(); }, "bowl", "kettle"},
            {[=] { return l->jarReady(0); }, "jar1", "machine"},
            {[=] { return l->jarReady(1); }, "jar2", "machine"},
            {[=] { return l->jarReady(2); }, "jar3", "machine"},
            {[=] { return l->plateReady(); }, "plate", "ovenDoor"},
        };
        for (const Tool& tool : tools) {
            if (!tool.ready()) continue;
            drag(0, at(std::string("level3/") + tool.thing),
                 at(std::string("level3/") + tool.target));
            return {true, !tool.ready()};  // a dropped tool is no longer offered
        }
        struct Control {
            std::function<bool()> ready;
            const char* path;
        };
        const Control controls[] = {
            {[=] { return l->stoveReady(); }, "level3/stove/stoveBtn"},
            {[=] { return l->spoonReady(); }, "level3/spoon"},
            {[=] { return l->machineReady1(); }, "level3/machine/machineBtn"},
            {[=] { return l->machineReady2(); }, "level3/machine/machineBtn"},
            {[=] { return l->ovenReady(); }, "level3/oven/ovenBtn"},
        };
        for (const Control& control : controls) {
            if (!control.ready()) continue;
            h.tap(at(control.path));
            return {true, !control.ready()};
        }
        if (l->isDoneReady() && l->getDoneButton()->getScale() > 0) {
            h.tap(Harness::pointOf(l->getDoneButton()));
            return {true, !l->isDoneReady()};
        }
        const kit::Decorate& d = l->catalogue();
        for (int c = 0; c < candy::kCategories; ++c) {
            const Vec2 button = at("buttonGrid/btn" + std::to_string(c + 1));
            if (!d.isPending(c) || button.y > 640) continue;  // not on the screen yet
            h.tap(button);
            engine::Sprite* item = d.thumbnail(c, 0, 0);
            if (!item || !Harness::isShown(item)) return {true, false};
            drag(0, Harness::pointOf(item), at("level3/rect"));
            h.advance(1);
            return {true, !d.isPending(c)};
        }
        return {};
    }

    Vec2 at(const std::string& path) {
        engine::Node* n = h.find(path);
        return n ? Harness::pointOf(n) : Vec2{-1000, -1000};
    }

    bool stay;  // keep away from what leaves the level (home, next, the popup's replay)
};

class CandyChildPlay : public ::testing::TestWithParam<std::tuple<unsigned, bool>> {};

TEST_P(CandyChildPlay, NothingCrashesAndTheLevelNeverLocksUp) {
    const auto [seed, stay] = GetParam();
    Harness h;
    h.setSeed(seed);
    h.launch();
    CandyChild child(h, seed, stay);
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int offered = child.playRounds<GamePlaySceneCandyMaking>(
        stay ? 40 : 16, [](GamePlaySceneCandyMaking* level) {
            EXPECT_FALSE(level->milkDragging() || level->sugarDragging() ||
                         level->knifeDragging() || level->bowlDragging() || level->plateDragging());
            for (int j = 0; j < candy::kJars; ++j) EXPECT_FALSE(level->jarDragging(j));
            EXPECT_FALSE(level->catalogue().isDragging());
            EXPECT_FALSE(level->catalogue().isChosen());
        });
    EXPECT_GT(offered, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, CandyChildPlay,
                         ::testing::Combine(::testing::Range(1u, 6u), ::testing::Bool()));

}  // namespace
