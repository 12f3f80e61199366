#pragma once
// The candy-making level on stage (LevelFixture.h), with helpers that play its carried
// steps: each waits for its tool to be offered, drags it onto its target and checks the drop.
// Times are measured from the frame the level's entry transition ended.
#include <gtest/gtest.h>

#include <string>

#include "game/base/SceneFileParts.h"
#include "game/levels/candy/CandyTables.h"
#include "game/levels/candy/GamePlaySceneCandyMaking.h"
#include "tests/game/levels/LevelFixture.h"

namespace candy_test {

// A random expression sound, the cheer.
inline bool isCheer(const engine::AudioEvent& e) {
    return e.file.rfind("sounds/expressions/", 0) == 0;
}

using engine::Vec2;
inline constexpr double kFrame = 1.0 / 30;

class CandyTest : public LevelTest<GamePlaySceneCandyMaking> {
protected:
    static std::string path(const std::string& name) { return "level3/" + name; }
    Vec2 point(const std::string& name) { return at(path(name)); }

    // Drags the ready tool onto its target, asserting it was dropped on the way; returns the
    // clock at the move that dropped it.
    double carry(const std::string& tool, const std::string& target,
                 const std::function<bool()>& ready) {
        EXPECT_TRUE(runUntil(ready, 12)) << tool << " was never offered";
        const double when = dragUntil(point(tool), point(target), [&] { return !ready(); });
        EXPECT_GE(when, 0) << tool << " was not dropped on " << target;
        return when;
    }
    double pourMilk() {
        return carry("milk", "kettle", [&] { return level->milkReady(); });
    }
    double pourSugar() {
        return carry("sugar", "kettle", [&] { return level->sugarReady(); });
    }
    double chop() {
        return carry("knife", "board", [&] { return level->knifeReady(); });
    }
    double pourFlour() {
        return carry("bowl", "kettle", [&] { return level->bowlReady(); });
    }
    // ---- the decoration
    // The kitchen as the oven's step leaves it: the candy on show, the category buttons and the
    // panel brought in by "btnsCome" (after the opening, which would take the timeline back).
    void bringDecoration() {
        ASSERT_TRUE(runUntil([&] { return level->milkReady(); }, 3));
        screens::play(timeline(), "btnsCome", false);
        h.advance(1.1);
        ASSERT_TRUE(Harness::isShown(node(path("grid"))));
        ASSERT_LT(point("buttonGrid/btn1").y, 640) << "the category buttons are not on the screen";
    }
    Vec2 categoryButton(int c) { return point("buttonGrid/btn" + std::to_string(c + 1)); }
    Vec2 thumbnail(int c, int k) {
        engine::Sprite* s = level->catalogue().thumbnail(c, 0, k);
        EXPECT_NE(s, nullptr) << c << " " << k;
        return s ? Harness::pointOf(s) : Vec2{-1, -1};
    }
    // Opens category c and drags its decoration k onto the candy; true when it was dropped
    // during the drag. The copy then glides onto the candy and the decoration is applied.
    bool decorate(int c, int k) {
        h.tap(categoryButton(c));
        const double dropped = dragUntil(thumbnail(c, k), point("rect"),
                                         [&] { return !level->catalogue().isDragging(); });
        h.advance(candy::kDecorateRow.settleSeconds + kFrame);
        return dropped >= 0;
    }
    static std::string decoration(int c, int k) {
        return "level3/item_" + std::to_string(c) + "/" + std::to_string(k + 1) + ".png";
    }

    // A press on the control once it is offered; asserts the press took.
    void press(const std::string& control, const std::function<bool()>& ready) {
        ASSERT_TRUE(runUntil(ready, 12)) << control << " was never offered";
        h.tap(point(control));
        ASSERT_FALSE(ready()) << control << " was not pressed";
    }
    void lightStove() {
        press("stove/stoveBtn", [&] { return level->stoveReady(); });
    }
    void stir() {
        press("spoon", [&] { return level->spoonReady(); });
    }
    double pourJar(int j) {
        return carry("jar" + std::to_string(j + 1), "machine",
                     [&, j] { return level->jarReady(j); });
    }
    void runMachine(int run) {
        press("machine/machineBtn",
              [&, run] { return run == 1 ? level->machineReady1() : level->machineReady2(); });
    }
    double ovenPlate() {
        return carry("plate", "ovenDoor", [&] { return level->plateReady(); });
    }
    // Every cooking step up to `last` (the milk first), each as soon as it is offered.
    enum class Upto { Stove, Jars, Machine, Plate };
    void cook(Upto last) {
        pourMilk();
        pourSugar();
        chop();
        pourFlour();
        if (last == Upto::Stove) return;
        lightStove();
        stir();
        if (last == Upto::Jars) return;
        for (int j = 0; j < candy::kJars; ++j) pourJar(j);
        if (last == Upto::Machine) return;
        runMachine(1);
        runMachine(2);
    }

    // Which tools and controls are offered now, as one word each ("milk sugar ..."), for messages.
    std::string offered() {
        std::string s;
        auto add = [&](bool on, const char* name) {
            if (on) s += std::string(s.empty() ? "" : " ") + name;
        };
        add(level->milkReady(), "milk");
        add(level->sugarReady(), "sugar");
        add(level->knifeReady(), "knife");
        add(level->bowlReady(), "bowl");
        for (int j = 0; j < candy::kJars; ++j)
            add(level->jarReady(j), j == 0 ? "jar1" : j == 1 ? "jar2" : "jar3");
        add(level->plateReady(), "plate");
        add(level->stoveReady(), "stove");
        add(level->spoonReady(), "spoon");
        add(level->machineReady1(), "machine1");
        add(level->machineReady2(), "machine2");
        add(level->ovenReady(), "oven");
        return s;
    }
    bool stepHandAt(Vec2 p) {
        engine::Node* hand = level->getStepHand();
        return hand && hand->isVisible() && hand->getPosition() == p;
    }
    // The index of the first effect event with this file at or after `from`, or -1.
    int effectIndex(const std::string& file, size_t from = 0) {
        const auto effects = h.audio().effectsPlayed(0);
        for (size_t i = from; i < effects.size(); ++i)
            if (effects[i].file == file) return static_cast<int>(i);
        return -1;
    }
};

}  // namespace candy_test
