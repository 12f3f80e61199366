// The step runner keeps a level's frame timing: what stands before Then is done during the
// call that runs the list, the rest is a sequence that takes its first step on the next frame,
// with its waits counted from there; Call steps reach the level with the run's slot or their
// own, and a follow-up offers the next thing or ends the family.
#include "game/levels/kit/Steps.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/loop/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "game/frame/LevelServices.h"
#include "tests/game/levels/kit/KitFixture.h"

namespace {

constexpr const char* kAtOnce = "sounds/level2/drop.mp3";
constexpr const char* kFirst = "sounds/level2/tab.mp3";
constexpr const char* kAfterWait = "sounds/level2/bulb-fit.mp3";

enum class Cue { Ready, Other };

class StepsTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        buildLevel("level2.csb");
        burst = frame::addRewardBurst(level);
        steps.attach(level, burst, [this](int cue, int slot) { cues.emplace_back(cue, slot); });
        steps.setTimeline(kit::kLevelTimeline, timeline);
    }
    bool played(const char* file) { return audio->wasPlayed(file, 0); }
    size_t actionsOn(engine::Node* node) {
        return engine::Director::getInstance()
            ->getActionManager()
            ->getNumberOfRunningActionsInTarget(node);
    }

    engine::ParticleSystem* burst = nullptr;
    kit::StepRunner steps;
    std::vector<std::pair<int, int>> cues;
};

TEST_F(StepsTest, StepsBeforeThenAreDoneAtOnceAndTheRestRunsFromTheNextFrame) {
    static constexpr kit::Step kList[] = {kit::sound(kAtOnce),
                                          kit::kBurst,
                                          kit::kThen,
                                          kit::sound(kFirst),
                                          kit::wait(1.0),
                                          kit::sound(kAfterWait),
                                          kit::call(Cue::Ready),
                                          kit::call(Cue::Other, 0),
                                          kit::kDone};
    bool done = false;
    steps.run(level, kList, 2, [&] { done = true; });
    EXPECT_TRUE(played(kAtOnce));
    EXPECT_TRUE(burst->isActive());
    EXPECT_FALSE(played(kFirst));

    frames(1);
    EXPECT_TRUE(played(kFirst));
    frames(28);  // the wait began with the first step
    EXPECT_FALSE(played(kAfterWait));
    EXPECT_TRUE(cues.empty());
    frames(1);
    EXPECT_TRUE(played(kAfterWait));
    EXPECT_EQ(cues, (std::vector<std::pair<int, int>>{{0, 2}, {1, 0}}));
    EXPECT_TRUE(done);
}

TEST_F(StepsTest, AListWithoutThenStartsOnTheNextFrameAndOneEndingWithThenRunsNoAction) {
    static constexpr kit::Step kLater[] = {kit::loopNumbered("spongeAni"), kit::kDone};
    static constexpr kit::Step kNow[] = {kit::loopNumbered("cleanerAni"), kit::call(Cue::Ready),
                                         kit::kThen};
    bool done = false;
    steps.run(level, kLater, 1, [&] { done = true; });
    EXPECT_FALSE(done);
    EXPECT_FALSE(playing("spongeAni2", true));
    frames(1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(playing("spongeAni2", true));

    frames(1);
    const size_t before = actionsOn(level);
    steps.run(level, kNow, 0);
    EXPECT_TRUE(playing("cleanerAni1", true));
    EXPECT_EQ(cues, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(actionsOn(level), before);
}

TEST_F(StepsTest, AFollowUpOffersTheNextThingUntilTheLastThenEndsTheFamily) {
    static constexpr kit::Step kNext[] = {kit::call(Cue::Ready), kit::kThen};
    static constexpr kit::Step kLast[] = {kit::call(Cue::Other), kit::kThen};
    constexpr kit::FollowUp kFollowUp{kNext, kLast};
    for (int i = 0; i < 3; ++i) steps.runFollowUp(level, kFollowUp, i, 3);
    EXPECT_EQ(cues, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 3}}));
}

}  // namespace
