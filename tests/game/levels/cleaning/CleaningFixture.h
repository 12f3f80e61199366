#pragma once
// The cleaning level on stage (tests/game/levels/LevelFixture.h), and its steps in their fixed
// order, each with the touches that take it (CleaningPlayer, which the child-play test shares):
// the basket task, the four floor things, the four button tools, the four fridge things, the
// towel, the six cabinet things, then for each plate the sink, the spray, the sponge, the tap
// and the stand.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/loop/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/timeline/Timeline.h"
#include "game/base/StoredKeys.h"
#include "game/headless/Harness.h"
#include "game/levels/cleaning/GamePlaySceneCleaning.h"
#include "tests/game/levels/LevelFixture.h"

namespace cleaning_test {

using engine::Vec2;
using Tool = GamePlaySceneCleaning::Tool;

constexpr double kFrame = 1.0 / 30;
// Counted moves that fill the bar from empty (0.004 a move), and the one that completes it.
constexpr int kMovesToFill = 250;

// The touches that play the level, and its steps in their order, over a harness.
class CleaningPlayer {
public:
    // One step the level waits for: when it is offered, where its touch starts, and the
    // touches that take it.
    struct Step {
        std::string name;
        std::function<bool()> ready;
        std::string startPath;  // the node the touch goes down on
        std::function<void()> take;
    };

    explicit CleaningPlayer(Harness& harness) : h(harness) {}

    // The level the steps ask (steps are rebuilt for each new level scene).
    void setLevel(GamePlaySceneCleaning* level) {
        steps.clear();
        if (level) buildSteps(level);
    }

    Vec2 at(const std::string& path) const {
        engine::Node* n = h.find(path);
        EXPECT_NE(n, nullptr) << path;
        return n ? Harness::pointOf(n) : Vec2{-1, -1};
    }
    static std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

    // A touch down at `from`, `steps` moves to `to` (a frame each), lifted there.
    void drag(Vec2 from, Vec2 to, int steps = 10, int id = 0) {
        slideTouch(h, from, to, steps, id);
        liftTouch(h, to, id);
    }
    // `count` moves alternating 6 units left and right of `p`, a frame each (a finger is down).
    void rubAt(Vec2 p, int count) {
        for (int i = 0; i < count; ++i) {
            h.move(p + Vec2{i % 2 ? 6.f : -6.f, 0});
            h.frames(1);
        }
    }
    // Takes a tool at `trigger`, rubs `dirt` until the task completes, lifts the finger.
    void rubClean(const std::string& trigger, const std::string& dirt) {
        const Vec2 p = at(dirt);
        h.down(at(trigger));
        h.frames(1);
        rubAt(p, kMovesToFill + 1);
        h.up(p);
        h.frames(1);
    }

    // The step the level offers now, or -1.
    int offered() const {
        for (size_t s = 0; s < steps.size(); ++s)
            if (steps[s].ready()) return static_cast<int>(s);
        return -1;
    }

    std::vector<Step> steps;

private:
    void buildSteps(GamePlaySceneCleaning* l) {
        auto carry = [this](std::string thing, std::string target) {
            return [this, thing, target] { drag(at(thing), at(target)); };
        };
        auto tap = [this](std::string path) { return [this, path] { h.tap(at(path)); }; };
        auto rub = [this](std::string trigger, std::string dirt) {
            return [this, trigger, dirt] { rubClean(trigger, dirt); };
        };
        steps.push_back({"task button 1", [l] { return l->isBasketTaskReady(); }, "btns/btn1",
                         tap("btns/btn1")});
        for (int i = 0; i < 4; ++i)
            steps.push_back({numbered("floor thing ", i + 1),
                             [l, i] { return l->isFloorItemReady(i); },
                             numbered("level2/item", i + 1),
                             carry(numbered("level2/item", i + 1), "level2/basket")});
        const struct {
            Tool tool;
            const char* button;
            const char* dirt;
        } tools[] = {{Tool::DustBrush, "btns/btn2", "level2/dust"},
                     {Tool::Wiper, "btns/btn3", "level2/water"},
                     {Tool::SpiderBrush, "btns/btn4", "level2/spider"},
                     {Tool::Shower, "btns/btn5", "level2/dummyCabnet"}};
        for (const auto& t : tools)
            steps.push_back({t.button, [l, tool = t.tool] { return l->isToolReady(tool); },
                             t.button, rub(t.button, t.dirt)});
        for (int i = 0; i < 4; ++i)
            steps.push_back({numbered("fridge thing ", i + 1),
                             [l, i] { return l->isFridgeItemReady(i); },
                             numbered("level2/frifgeItem", i + 1),
                             carry(numbered("level2/frifgeItem", i + 1), "level2/basket_0")});
        steps.push_back({"towel", [l] { return l->isToolReady(Tool::Towel); }, "level2/towel",
                         rub("level2/towel", "level2/dirtFridge")});
        for (int i = 0; i < 6; ++i)
            steps.push_back({numbered("cabinet thing ", i + 1),
                             [l, i] { return l->isCabinetItemReady(i); },
                             numbered("level2/cItem", i + 1),
                             carry(numbered("level2/cItem", i + 1), "level2/dummyCabnet")});
        for (int k = 0; k < 3; ++k) {
            const std::string plate = numbered("level2/plate", k + 1);
            steps.push_back({numbered("sink ", k + 1), [l, k] { return l->isPlateReady(k); }, plate,
                             carry(plate, "level2/dummySink")});
            steps.push_back({numbered("spray ", k + 1), [l, k] { return l->isCleanerReady(k); },
                             "level2/cleaner", tap("level2/cleaner")});
            steps.push_back({numbered("sponge ", k + 1),
                             [l, k] { return l->isToolReady(Tool::Sponge, k); }, "level2/sponge",
                             rub("level2/sponge", plate)});
            steps.push_back({numbered("tap ", k + 1), [l, k] { return l->isTapReady(k); },
                             "level2/dummyTab", tap("level2/dummyTab")});
            steps.push_back({numbered("stand ", k + 1), [l, k] { return l->isCleanPlateReady(k); },
                             plate, carry(plate, "level2/dummyStand")});
        }
    }

    Harness& h;
};

class CleaningTest : public LevelTest<GamePlaySceneCleaning> {
protected:
    using Step = CleaningPlayer::Step;

    void SetUp() override {
        LevelTest::SetUp();
        player.setLevel(level);
    }
    // A new scene of the level, and its steps.
    void enterLevel() {
        LevelTest::enterLevel();
        player.setLevel(level);
    }

    void drag(Vec2 from, Vec2 to, int steps = 10) { player.drag(from, to, steps); }
    void rubAt(Vec2 p, int count) { player.rubAt(p, count); }

    const Step& step(const std::string& name) { return player.steps[stepNamed(name)]; }
    int stepNamed(const std::string& name) const {
        for (size_t s = 0; s < player.steps.size(); ++s)
            if (player.steps[s].name == name) return static_cast<int>(s);
        ADD_FAILURE() << "no step " << name;
        return 0;
    }
    // Waits until step s is offered (at most 12 s) and takes it.
    void take(int s) {
        const Step& st = player.steps[s];
        ASSERT_TRUE(runUntil(st.ready, 12)) << st.name << " was never offered";
        st.take();
        ASSERT_FALSE(st.ready()) << st.name << " was not taken";
    }
    // Plays every step before the named one and waits until it is offered.
    void playUntil(const std::string& name) {
        const int s = stepNamed(name);
        for (int t = 0; t < s; ++t) {
            take(t);
            if (HasFatalFailure()) return;
        }
        ASSERT_TRUE(runUntil(player.steps[s].ready, 12)) << name << " was never offered";
    }

    // ---- looking at the level
    float progress() { return level->getProgressFill()->getScaleX(); }
    bool looping(const char* file) { return h.audio().isEffectPlaying(file); }
    engine::Node* hand() { return level->getHandPointer(); }

    CleaningPlayer player{h};
};

}  // namespace cleaning_test
