// The candy-making level from the stove to the oven: the switches and the spoon pressed, the
// jars carried into the machine, the machine's two runs, the plate into the oven and the
// baking, each step's end on time and offering only the next step.
#include <algorithm>

#include "engine/scene/ParticleSystem.h"
#include "game/frame/LevelServices.h"
#include "tests/game/levels/candy/CandyFixture.h"

namespace candy_test {
namespace {

using namespace candy;

// Each test calls cook() to reach its step, waits for that step's own ready flag, then touches it.
// Later checks count from the moment of that touch, often one frame before and one frame after a
// deadline, so an early or late step end fails as surely as a missing one.
class CandySwitchesTest : public CandyTest {
protected:
    // The effects since the mark, without the cheers' numbers: "cheer" for any of them.
    std::vector<std::string> effects() {
        std::vector<std::string> out;
        // Play order is kept, so comparing the result with a list catches an extra, missing or
        // swapped effect. Cheers share one name because which of them plays must not decide the
        // test.
        for (const auto& e : h.audio().effectsPlayed())
            out.push_back(isCheer(e) ? "cheer" : e.file);
        return out;
    }
};

TEST_F(CandySwitchesTest, TheStoveLightsTheFireAndTheSpoonStirsForSixAndAHalfSeconds) {
    cook(Upto::Stove);
    ASSERT_TRUE(runUntil([&] { return level->stoveReady(); }, 5));
    ASSERT_TRUE(stepHandAt(kHandAtStove));
    // The switch is tested in the stove's space: a touch beside it does nothing.
    const Vec2 switchAt = point("stove/stoveBtn");
    h.tap(switchAt + Vec2{40, 0});
    // The miss must leave the step ready, or the real press below would have nothing to take.
    EXPECT_TRUE(level->stoveReady());

    h.mark();
    // Down and up are sent apart to show that the switch acts on the touch itself: the ready flag
    // and the hand are gone before the finger lifts or a frame passes.
    h.down(switchAt);
    const double pressed = h.time();
    EXPECT_FALSE(level->stoveReady());
    EXPECT_FALSE(level->getStepHand()->isVisible());
    h.up(switchAt);
    h.frames(1);
    EXPECT_TRUE(h.audio().wasPlayed(kSelectionSound));
    EXPECT_TRUE(h.audio().isEffectPlaying(kFireSound));
    untilAfter(pressed, kFireWait + kFrame);
    EXPECT_TRUE(playing("spoonCome", false));
    // The spoon is offered 2 s after it starts to come on; a frame earlier it must still be
    // refused.
    untilAfter(pressed, kFireWait + 2 - kFrame);
    EXPECT_FALSE(level->spoonReady());
    untilAfter(pressed, kFireWait + 2 + kFrame);
    EXPECT_TRUE(level->spoonReady());
    EXPECT_TRUE(playing("spoonAni", true));
    EXPECT_EQ(offered(), "spoon");

    h.mark();
    h.down(point("spoon"));
    const double stirred = h.time();
    h.up(point("spoon"));
    h.frames(1);
    EXPECT_TRUE(playing("spoonMove", false));
    EXPECT_TRUE(h.audio().isEffectPlaying(kMixSound));
    EXPECT_TRUE(h.audio().isEffectPlaying(kFireSound));  // the fire burns on while stirring
    untilAfter(stirred, kStirWait - kFrame);
    EXPECT_TRUE(h.audio().isEffectPlaying(kMixSound));
    untilAfter(stirred, kStirWait + kFrame);
    EXPECT_FALSE(h.audio().isEffectPlaying(kMixSound));
    EXPECT_FALSE(h.audio().isEffectPlaying(kFireSound));
    // The fire sound is absent from this list although it was playing, because it started before
    // the last mark. Here the cheer comes before the completion sound, the reverse of the machine
    // and the oven.
    const std::vector<std::string> praise{kSelectionSound, kMixSound, "cheer",
                                          frame::kCompletionSound};
    EXPECT_EQ(effects(), praise);
    untilAfter(stirred, kStirWait + kStepGap + kFrame);
    EXPECT_TRUE(playing("machineCome", false));
    untilAfter(stirred, kStirWait + kStepGap + 2 - kFrame);
    // While the machine comes on, no step at all may be offered.
    EXPECT_EQ(offered(), "");
    untilAfter(stirred, kStirWait + kStepGap + 2 + kFrame);
    EXPECT_TRUE(playing("jarAni1", true));
    EXPECT_EQ(offered(), "jar1");
}

TEST_F(CandySwitchesTest, TheJarsPourInTurnAndThenTheHandPointsAtTheMachineSwitch) {
    cook(Upto::Jars);
    for (int j = 0; j < kJars; ++j) {
        SCOPED_TRACE("jar " + std::to_string(j + 1));
        ASSERT_TRUE(runUntil([&] { return level->jarReady(j); }, 12));
        h.down(point("jar" + std::to_string(j + 1)));
        EXPECT_EQ(timeline()->getCurrentFrame(), kJarHeld[j]);
        EXPECT_TRUE(stepHandAt(kHandAtMachine));
        // Lifting where the jar was picked up is a failed carry. The jar has to return exactly to
        // its home and stay usable, since pourJar() takes the same jar next.
        h.up(point("jar" + std::to_string(j + 1)));
        h.advance(kReturnWait + kFrame);
        EXPECT_EQ(node(path("jar" + std::to_string(j + 1)))->getPosition(), kJarHomes[j]);
        // The drop time returned here is the base for the pouring sound's end and the next offer.
        const double dropped = pourJar(j);
        EXPECT_TRUE(playing(("jarMove" + std::to_string(j + 1)).c_str(), false));
        EXPECT_TRUE(h.audio().isEffectPlaying(kSugarPouringSound));
        untilAfter(dropped, kPourWait + kFrame);
        EXPECT_FALSE(h.audio().isEffectPlaying(kSugarPouringSound));
        untilAfter(dropped, kPourWait + kStepGap + kFrame);
        // Indices count from 0 and node names from 1: after j = 0 the offer is "jar2", and after
        // the last jar it is "machine1".
        EXPECT_EQ(offered(), j + 1 < kJars ? "jar" + std::to_string(j + 2) : "machine1");
    }
    EXPECT_TRUE(stepHandAt(kHandAtMachineSwitch));
}

TEST_F(CandySwitchesTest, TwoQuickTouchesOnTheMachineSwitchRunOnlyTheFirstRun) {
    cook(Upto::Machine);
    ASSERT_TRUE(runUntil([&] { return level->machineReady1(); }, 8));
    const Vec2 at = point("machine/machineBtn");
    h.mark();
    h.tap(at);
    // The clock is read after the tap, so two frames are taken off to get back to the press that
    // the run is timed from.
    const double first = h.time() - 2 * kFrame;
    // Both runs use the same switch, so this touch could start the second run if that were ready
    // too early.
    h.tap(at);
    EXPECT_TRUE(playing("btnOn1", false));
    EXPECT_EQ(effectsNamed(kMachineSound), 1);
    EXPECT_FALSE(level->machineReady1());
    EXPECT_FALSE(level->machineReady2());
    EXPECT_FALSE(level->getStepHand()->isVisible());
    // Taps during the run find nothing ready.
    untilAfter(first, kMachineRunWait - 3 * kFrame);
    // The tap starts three frames before the run's end and takes two, so it is over one frame
    // before the second run becomes ready.
    h.tap(at);
    EXPECT_EQ(timeline()->getAnimationName(), "btnOn1");
    EXPECT_EQ(effectsNamed(kMachineSound), 1);
    EXPECT_FALSE(level->machineReady2());
    untilAfter(first, kMachineRunWait + kFrame);
    EXPECT_TRUE(level->machineReady2());
    EXPECT_FALSE(h.audio().isEffectPlaying(kMachineSound));
    EXPECT_TRUE(stepHandAt(kHandAtMachineSwitch));
    EXPECT_EQ(offered(), "machine2");

    // The second run: 3.333 s, then the reward before a cheer, "machineDone" 1 s later and the
    // plate offered with its speech 1 s after that.
    h.mark();
    h.tap(at);
    const double second = h.time() - 2 * kFrame;
    EXPECT_TRUE(playing("btnOn2", false));
    EXPECT_TRUE(h.audio().isEffectPlaying(kMachineSound));
    untilAfter(second, kMachineRunWait + kFrame);
    const std::vector<std::string> run{kSelectionSound, kMachineSound, frame::kCompletionSound,
                                       "cheer"};
    EXPECT_EQ(effects(), run);
    untilAfter(second, kMachineRunWait + kStepGap + kFrame);
    EXPECT_TRUE(playing("machineDone", false));
    untilAfter(second, kMachineRunWait + 2 * kStepGap + kFrame);
    EXPECT_TRUE(playing("plateAni", true));
    EXPECT_EQ(offered(), "plate");
    EXPECT_TRUE(h.audio().wasPlayed(kPlateSpeech));
}

TEST_F(CandySwitchesTest, ThePlateGoesIntoTheOvenAndTheOvenBakesItThenTheButtonsCome) {
    cook(Upto::Plate);
    ASSERT_TRUE(runUntil([&] { return level->plateReady(); }, 8));
    h.down(point("plate"));
    EXPECT_EQ(timeline()->getCurrentFrame(), kPlateHeld[0]);
    EXPECT_TRUE(stepHandAt(kHandAtOvenDoor));
    // As with the jars, a release at the starting point sends the plate home, and ovenPlate() must
    // then be able to carry it again.
    h.up(point("plate"));
    h.advance(kReturnWait + kFrame);
    EXPECT_EQ(node(path("plate"))->getPosition(), kPlateHome);

    h.mark();
    const double dropped = ovenPlate();
    EXPECT_TRUE(playing("plateMove", false));
    untilAfter(dropped, kPlateSlideWait - kFrame);
    EXPECT_FALSE(h.audio().wasPlayed(kPlateSound));
    untilAfter(dropped, kPlateSlideWait + kFrame);
    EXPECT_TRUE(h.audio().wasPlayed(kPlateSound));
    // The waits add up from the one drop: the slide, then the plate's sound, then the step gap
    // before the oven switch is offered.
    untilAfter(dropped, kPlateSlideWait + kPlateSoundWait + kFrame);
    EXPECT_TRUE(h.audio().wasPlayed(frame::kCompletionSound));
    untilAfter(dropped, kPlateSlideWait + kPlateSoundWait + kStepGap + kFrame);
    EXPECT_TRUE(stepHandAt(kHandAtOvenSwitch));
    EXPECT_EQ(offered(), "oven");

    h.mark();
    h.tap(point("oven/ovenBtn"));
    const double baked = h.time() - 2 * kFrame;
    EXPECT_TRUE(playing("ovenOn", false));
    EXPECT_TRUE(h.audio().isEffectPlaying(kOvenSound));
    EXPECT_EQ(offered(), "");
    untilAfter(baked, kBakeWait + kFrame);
    EXPECT_FALSE(h.audio().isEffectPlaying(kOvenSound));
    const std::vector<std::string> bake{kSelectionSound, kOvenSound, frame::kCompletionSound,
                                        "cheer"};
    EXPECT_EQ(effects(), bake);
    untilAfter(baked, kBakeWait + kStepGap + kFrame);
    EXPECT_TRUE(playing("ovenDone", false));
    untilAfter(baked, kBakeWait + kStepGap + 3 + kFrame);
    EXPECT_TRUE(playing("btnsCome", false));
    // Nothing is offered once the buttons come, because decorating is not one of the steps
    // offered() reports.
    EXPECT_EQ(offered(), "");
    // The category buttons come on; one opens the grid.
    h.advance(1.1);
    h.tap(categoryButton(2));
    EXPECT_TRUE(Harness::isShown(node(path("grid"))));
    // The first slot of category 2 must show, matching the button tapped, so an open grid with
    // another category's thumbnails would fail.
    EXPECT_TRUE(Harness::isShown(level->catalogue().thumbnail(2, 0, 0)));
}

}  // namespace
}  // namespace candy_test
