// Press: a control touched while ready runs its row's steps in order and on time, with the
// touch gate left open; it runs once per readiness. The rows here are shaped like the ones the
// levels use: the cleaning spray (three plates on one control), the rinse run on a node of the
// level's choice, and candy making's switches (a control inside a moved panel, two runs of one
// switch). The cleaning level plays its own rows in tests/game/levels/cleaning.
#include "game/levels/kit/Press.h"

#include <vector>

#include "engine/action/Action.h"
#include "engine/scene/ParticleSystem.h"
#include "game/frame/LevelServices.h"
#include "tests/game/levels/kit/KitFixture.h"

namespace {

using kit::Step;
using Kind = kit::StepKind;
using kit_test::Vec2;

constexpr Vec2 kControlAt{640, 300};
constexpr const char* kPressSound = "sounds/level1/press-button.mp3";
constexpr const char* kSpraySound = "sounds/level2/drop.mp3";

constexpr Step kSpraySteps[] = {
    {Kind::Play, "cleanerMove", true},
    {Kind::SoundLooped, kSpraySound},
    {Kind::Wait, nullptr, false, 3.333},
    {Kind::StopSounds},
    {Kind::Reward},
    {Kind::Cheer},
    {Kind::PlayLooped, "spongeAni", true},
    {Kind::Done},
};
constexpr kit::PressRow kSpray{
    .name = "spray", .slots = 3, .sound = kPressSound, .steps = kSpraySteps};

class PressTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        buildLevel("level2.csb");
        control = box(kControlAt, {60, 100});
        burst = frame::addRewardBurst(level);
        steps.attach(level, burst);
        steps.setTimeline(kit::kLevelTimeline, timeline);
    }
    void prepare(kit::Press& press) {
        press.attach(steps, [this](int slot) { done.push_back(slot); });
        press.setControl(control);
    }
    int played(const char* file) {
        int n = 0;
        for (const auto& e : audio->effectsPlayed(0)) n += e.file == file;
        return n;
    }

    engine::Node* control = nullptr;
    engine::ParticleSystem* burst = nullptr;
    kit::StepRunner steps;
    std::vector<int> done;
};

TEST_F(PressTest, ATouchOnAReadyControlRunsItsStepsInOrderWithTheGateOpen) {
    kit::Press spray(kSpray);
    prepare(spray);
    level->showHandAt({500, 500});
    EXPECT_FALSE(spray.tryPress(kControlAt));  // nothing ready
    EXPECT_EQ(played(kPressSound), 0);

    spray.setReady(1, true);
    EXPECT_FALSE(spray.tryPress({100, 100}));  // ready, but not touched
    ASSERT_TRUE(spray.tryPress(kControlAt));
    EXPECT_EQ(played(kPressSound), 1);
    EXPECT_FALSE(spray.isReady(1));
    EXPECT_EQ(spray.current(), 1);
    EXPECT_FALSE(level->getHandPointer()->isVisible());
    EXPECT_TRUE(gate());

    frames(1);  // the sequence takes its first step on the next frame
    EXPECT_TRUE(playing("cleanerMove2", false));
    EXPECT_TRUE(audio->isEffectPlaying(kSpraySound));
    // Touched again while it runs: nothing is ready, nothing runs twice.
    EXPECT_FALSE(spray.tryPress(kControlAt));
    advance(3.333 - 2.0 / 30);
    EXPECT_TRUE(audio->isEffectPlaying(kSpraySound));
    EXPECT_TRUE(done.empty());
    advance(2.0 / 30);
    EXPECT_FALSE(audio->isEffectPlaying(kSpraySound));
    EXPECT_TRUE(audio->wasPlayed(frame::kCompletionSound, 0));
    EXPECT_TRUE(burst->isActive());
    EXPECT_TRUE(playing("spongeAni2", true));
    EXPECT_EQ(done, std::vector<int>{1});
    EXPECT_TRUE(gate());
    EXPECT_EQ(played(kPressSound), 1);
}

// The rinse runs on the plate's foam: it fades there, and it outlives the layer's actions
// (which the frame's home and next stop), as the step belongs to the node.
TEST_F(PressTest, AStepRunOnANodeOfTheLevelsChoiceFadesThatNode) {
    static constexpr Step kRinse[] = {
        {Kind::Play, "tabOn", true},
        {Kind::FadeOut, nullptr, false, 3.0},
        {Kind::Wait, nullptr, false, 0.333},
        {Kind::Done},
    };
    static constexpr kit::PressRow kTap{
        .name = "tap", .slots = 2, .runner = kit::PressRunner::Node, .steps = kRinse};
    kit::Press tap(kTap);
    prepare(tap);
    engine::Node* foams[2] = {box({0, 0}), box({0, 0})};
    for (int k = 0; k < 2; ++k) tap.setRunner(k, foams[k]);
    tap.setReady(0, true);
    ASSERT_TRUE(tap.tryPress(kControlAt));
    frames(1);
    EXPECT_TRUE(playing("tabOn1", false));
    level->stopAllActions();
    advance(1.5);
    EXPECT_NEAR(foams[0]->getOpacity(), 255 / 2, 10);
    EXPECT_EQ(foams[1]->getOpacity(), 255);
    advance(1.5);
    EXPECT_EQ(foams[0]->getOpacity(), 0);
    EXPECT_TRUE(done.empty());
    advance(0.333 + 1.0 / 30);
    EXPECT_EQ(done, std::vector<int>{0});
}

// Candy making's machine switch: a button inside a panel the scene file moves and scales, hit
// in the panel's space, and run twice by two rows, the first's end making the second ready.
TEST_F(PressTest, ASwitchInsideAPanelIsHitInThePanelsSpaceAndItsSecondRunFollowsTheFirst) {
    static constexpr Step kFirstRun[] = {
        {Kind::Play, "tabOn", true},
        {Kind::Wait, nullptr, false, 3.333},
        {Kind::StopSounds},
        {Kind::Done},
    };
    static constexpr Step kSecondRun[] = {
        {Kind::Play, "cleanerMove", true},
        {Kind::Wait, nullptr, false, 3.333},
        {Kind::Reward},
        {Kind::Cheer},
        {Kind::Done},
    };
    static constexpr kit::PressRow kFirst{
        .name = "machine, first run", .hitInParentSpace = true, .steps = kFirstRun};
    static constexpr kit::PressRow kSecond{
        .name = "machine, second run", .hitInParentSpace = true, .steps = kSecondRun};
    engine::Node* panel = box({700, 200}, {200, 200});  // its space: (500, 0) + 2 (x, y)
    panel->setScale(2);
    engine::Node* button = box({20, 20}, {30, 30}, panel);  // (510..570, 10..70) on the screen
    kit::Press first(kFirst), second(kSecond);
    first.attach(steps, [&](int) { second.setReady(0, true); });
    second.attach(steps, [this](int) { done.push_back(2); });
    first.setControl(button);
    second.setControl(button);
    first.setReady(0, true);

    EXPECT_FALSE(first.tryPress({20, 20}));  // where the button sits in the panel, not on screen
    const Vec2 onScreen{540, 40};
    auto touch = [&] { return first.tryPress(onScreen) | second.tryPress(onScreen); };
    ASSERT_TRUE(touch());
    EXPECT_TRUE(audio->wasPlayed(kit::kPickSound, 0));
    EXPECT_FALSE(touch());  // a quick second touch: the second run is not ready yet
    advance(3.333 + 1.0 / 30);
    ASSERT_TRUE(second.isReady(0));
    ASSERT_TRUE(touch());
    advance(3.333 + 1.0 / 30);
    EXPECT_EQ(done, std::vector<int>{2});
}

// A row with a pause frame shows it on the pause timeline when touched (task button 1 stops the
// button bar's bounce), and every ready slot the touch hits runs.
TEST_F(PressTest, APauseFrameIsShownOnItsOwnTimelineAndEveryReadySlotHitRuns) {
    static constexpr Step kCall[] = {{Kind::Done}};
    static constexpr kit::PressRow kButton{
        .name = "task button", .slots = 2, .pauseFrame = 50, .steps = kCall};
    engine::Node* bar = engine::Node::create();
    level->addChild(bar);
    engine::Timeline* buttons = engine::SceneFile::loadTimeline("level2_Btns.csb");
    ASSERT_NE(buttons, nullptr);
    bar->runAction(buttons);
    buttons->play("btnAni1", true);
    kit::Press press(kButton);
    prepare(press);
    press.setPauseTimeline(buttons);
    press.setReady(0, true);
    press.setReady(1, true);
    ASSERT_TRUE(press.tryPress(kControlAt));
    EXPECT_TRUE(buttons->isPaused());
    EXPECT_EQ(buttons->getCurrentFrame(), 50);
    frames(2);
    EXPECT_EQ(done, (std::vector<int>{0, 1}));
}

}  // namespace
