// Rub: progress comes only from move events that find the tool over its dirt, one fixed step
// each; the looped sound and the particle start with the first such move and stop at the
// release, which sends the tool back with the bar kept; the first counted move once the bar is
// full completes the task. The cleaning level plays its six rows in tests/game/levels/cleaning.
#include "game/levels/kit/Rub.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/scene/ParticleSystem.h"
#include "game/frame/LevelServices.h"
#include "tests/game/levels/kit/KitFixture.h"

namespace {

using kit_test::Vec2;

constexpr Vec2 kHome{100, 500};
constexpr Vec2 kDirtAt{600, 200};
constexpr Vec2 kOffDirt{300, 400};  // far from the dirt and from home
constexpr Vec2 kDone{80, 80};
constexpr Vec2 kHand{321, 123};
constexpr const char* kSound = "sounds/level2/dust-clean.mp3";
constexpr std::array<int, 1> kPause{1070};

// A tool taken from its own picture, back on a miss in 0.2 s and ready 0.4 s after the release.
constexpr kit::RubRow kTowelLike{.carry = {.name = "towel",
                                           .slots = 1,
                                           .pauseFrames = kPause,
                                           .hand = kHand,
                                           .returnSeconds = 0.2,
                                           .returnWait = 0.4,
                                           .returnStopsSounds = true,
                                           .returnAnimation = "towelAni",
                                           .returnLooped = true},
                                 .sound = kSound,
                                 .donePoint = kDone};

class RubTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        buildLevel("level2.csb");
        dirt = box(kDirtAt, {120, 80});
        bar = box({480, 600}, {300, 20});
        fill = box({0, 10}, {300, 20}, bar);
        bar->setVisible(false);
        fill->setScaleX(0);
        particle = engine::ParticleSystem::create("particles/bubbles.plist");
        level->addChild(particle);
        particle->stopSystem();
        burst = frame::addRewardBurst(level);
        tool = box(kHome, {60, 40});
    }

    // The rub on the row, with the tool at home and slot 0 ready.
    void prepare(kit::Rub& rub) {
        rub.attach(level, timeline, burst, [this](int slot) { done.push_back(slot); });
        rub.setTool(tool);
        rub.setDirt(0, dirt, dirt);
        rub.setParticle(particle);
        rub.setBar(bar, fill);
        rub.setHome(kHome);
        rub.setReady(0, true);
    }
    // `count` moves over the dirt, alternating 6 units left and right, one frame each.
    void rubOver(kit::Rub& rub, int count) {
        for (int i = 0; i < count; ++i) {
            rub.move(kDirtAt + Vec2{i % 2 ? 6.f : -6.f, 0});
            frames(1);
        }
    }
    bool looping(const char* file) { return audio->isEffectPlaying(file); }

    engine::Node* dirt = nullptr;
    engine::Node* bar = nullptr;
    engine::Node* fill = nullptr;
    engine::Node* tool = nullptr;
    engine::ParticleSystem* particle = nullptr;
    engine::ParticleSystem* burst = nullptr;
    std::vector<int> done;
};

TEST_F(RubTest, OnlyMovesOverTheDirtAdvanceTheBarOneFixedStepEach) {
    kit::Rub rub(kTowelLike);
    prepare(rub);
    ASSERT_TRUE(rub.tryPick(kHome));
    EXPECT_EQ(timeline->getCurrentFrame(), kPause[0]);
    EXPECT_TRUE(level->getHandPointer()->isVisible());
    EXPECT_EQ(tool->getPosition(), kHome);  // taken at the first move, not before

    // Moves away from the dirt carry the tool and count nothing.
    rub.move(kOffDirt);
    EXPECT_EQ(tool->getPosition(), kOffDirt);
    EXPECT_FLOAT_EQ(rub.progress(), 0);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(looping(kSound));

    // A long slide and a tiny wiggle count the same.
    rub.move(kDirtAt + Vec2{-50, 0});
    EXPECT_FLOAT_EQ(rub.progress(), 0.004f);
    rub.move(kDirtAt + Vec2{-49, 0});
    EXPECT_FLOAT_EQ(rub.progress(), 0.008f);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(dirt->getOpacity(), 253);
    EXPECT_FALSE(level->getHandPointer()->isVisible());

    // A finger held still sends no moves: frames pass, the bar stays.
    frames(90);
    EXPECT_FLOAT_EQ(rub.progress(), 0.008f);
    EXPECT_EQ(dirt->getOpacity(), 253);
}

TEST_F(RubTest, AReleaseStopsSoundAndParticleKeepsTheBarAndTheNextPickCarriesOn) {
    kit::Rub rub(kTowelLike);
    prepare(rub);
    ASSERT_TRUE(rub.tryPick(kHome));
    rub.move(kOffDirt);
    EXPECT_FALSE(rub.isSoundOn());
    EXPECT_FALSE(particle->isActive());
    rubOver(rub, 30);
    EXPECT_TRUE(rub.isSoundOn());
    EXPECT_TRUE(looping(kSound));
    EXPECT_TRUE(particle->isActive());
    // One looped sound for the whole rub, not one a move.
    int started = 0;
    for (const auto& e : audio->effectsPlayed(0)) started += e.file == kSound;
    EXPECT_EQ(started, 1);

    const float kept = rub.progress();
    ASSERT_TRUE(rub.release());
    EXPECT_FALSE(looping(kSound));
    EXPECT_FALSE(rub.isSoundOn());
    EXPECT_FALSE(particle->isActive());
    EXPECT_FALSE(gate());
    EXPECT_FALSE(rub.isDragging(0));
    EXPECT_TRUE(rub.isReady(0));
    advance(0.2 + 1.0 / 30);
    EXPECT_EQ(tool->getPosition(), kHome);
    EXPECT_FALSE(gate());
    advance(0.2);
    EXPECT_TRUE(gate());
    EXPECT_TRUE(playing("towelAni", true));
    EXPECT_FLOAT_EQ(rub.progress(), kept);

    // Taken again: silent until the first move over the dirt, then on from where it was.
    audio->mark();
    ASSERT_TRUE(rub.tryPick(kHome));
    rub.move(kOffDirt);
    EXPECT_FALSE(audio->wasPlayed(kSound));
    rubOver(rub, 1);
    EXPECT_TRUE(looping(kSound));
    EXPECT_TRUE(particle->isActive());
    EXPECT_FLOAT_EQ(rub.progress(), kept + 0.004f);
}

TEST_F(RubTest, TheFirstCountedMoveOnAFullBarCompletesTheTaskAndSendsTheToolToItsDonePoint) {
    kit::Rub rub(kTowelLike);
    prepare(rub);
    ASSERT_TRUE(rub.tryPick(kHome));
    rubOver(rub, 250);
    EXPECT_GE(rub.progress(), 1.0f);
    EXPECT_TRUE(rub.isDragging(0));
    EXPECT_TRUE(done.empty());
    rub.move(kOffDirt);  // off the dirt: not yet
    EXPECT_TRUE(rub.isReady(0));
    EXPECT_TRUE(rub.move(kDirtAt));
    EXPECT_FALSE(rub.isReady(0));
    EXPECT_FALSE(rub.isDragging(0));
    EXPECT_FLOAT_EQ(rub.progress(), 0);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(dirt->getOpacity(), 0);
    EXPECT_TRUE(dirt->isVisible());  // the row only fades it
    EXPECT_FALSE(particle->isActive());
    EXPECT_TRUE(audio->loopingEffects().empty());
    EXPECT_TRUE(audio->wasPlayed(frame::kCompletionSound, 0));
    EXPECT_TRUE(burst->isActive());
    EXPECT_FALSE(rub.isSoundOn());

    // Nothing more counts, and lifting the finger sends nothing home.
    rub.move(kDirtAt);
    EXPECT_FALSE(rub.release());
    EXPECT_TRUE(gate());
    advance(0.2 + 1.0 / 30);
    EXPECT_EQ(tool->getPosition(), kDone);
    EXPECT_TRUE(done.empty());
    advance(0.2);
    EXPECT_EQ(done, std::vector<int>{0});
}

// The dust brush's dirt goes once the bar passes 0.8; the others only fade, and dirt that
// starts fainter than the bar has steps stays transparent instead of wrapping round to opaque.
TEST_F(RubTest, DirtIsHiddenPastTheRowsThresholdOrFadesWithoutWrappingRound) {
    static constexpr kit::RubRow kDustLike{
        .carry = kTowelLike.carry, .sound = kSound, .hideAbove = 0.8f, .donePoint = kDone};
    struct Case {
        const kit::RubRow* row;
        int startOpacity;
        bool hiddenPast08;
    } cases[] = {{&kDustLike, 255, true}, {&kTowelLike, 255, false}, {&kTowelLike, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row->hideAbove);
        SCOPED_TRACE(c.startOpacity);
        kit::Rub rub(*c.row);
        prepare(rub);
        fill->setScaleX(0);
        dirt->setVisible(true);
        dirt->setOpacity(static_cast<uint8_t>(c.startOpacity));
        ASSERT_TRUE(rub.tryPick(kHome));
        int moves = 0;
        bool shownBeforeCrossing = false;
        while (rub.progress() <= 0.8f) {
            shownBeforeCrossing = dirt->isVisible();
            rub.move(kDirtAt);
            ++moves;
        }
        EXPECT_TRUE(shownBeforeCrossing);
        EXPECT_EQ(dirt->isVisible(), !c.hiddenPast08);
        EXPECT_EQ(dirt->getOpacity(), std::max(0, c.startOpacity - moves));
        rub.release();
        advance(0.5);
    }
}

// A tool that lives on a task button: touching the tool's spot does nothing, touching the
// button takes it (the button's picture hides, the tool shows), and back on the button after a
// release or once done, the picture shows again and the tool hides.
TEST_F(RubTest, AToolFromATaskButtonSwapsWithTheButtonsPicture) {
    static constexpr kit::RubRow kButtonTool{.carry = {.name = "dust brush",
                                                       .slots = 1,
                                                       .show = kit::CarryShow::WhileCarried,
                                                       .pauseFrames = kPause,
                                                       .returnSeconds = 0.2,
                                                       .returnWait = 0.4,
                                                       .returnStopsSounds = true},
                                             .sound = kSound,
                                             .donePoint = kHome};
    kit::Rub rub(kButtonTool);
    engine::Node* button = box({60, 430}, {80, 80});
    engine::Node* icon = box({40, 40}, {50, 50}, button);
    prepare(rub);
    rub.setTool(tool, icon);
    rub.setTrigger(button);
    tool->setVisible(false);

    EXPECT_FALSE(rub.tryPick(kHome));
    rub.setReady(0, false);
    EXPECT_FALSE(rub.tryPick({60, 430}));
    rub.setReady(0, true);
    ASSERT_TRUE(rub.tryPick({60, 430}));
    EXPECT_TRUE(tool->isVisible());
    EXPECT_FALSE(icon->isVisible());
    rub.move(kDirtAt);
    rub.release();
    advance(0.4 + 1.0 / 30);
    EXPECT_FALSE(tool->isVisible());
    EXPECT_TRUE(icon->isVisible());

    ASSERT_TRUE(rub.tryPick({60, 430}));
    fill->setScaleX(1);
    ASSERT_TRUE(rub.move(kDirtAt));
    EXPECT_TRUE(tool->isVisible());
    advance(0.4 + 1.0 / 30);
    EXPECT_FALSE(tool->isVisible());
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(done, std::vector<int>{0});
}

// The sponge: one tool, a slot a plate. Each slot rubs its own dirt, fading it while its foam
// grows, and the bar is the one they share.
TEST_F(RubTest, EachSlotRubsItsOwnDirtAndGrowsItsOwnFoam) {
    static constexpr std::array<int, 2> kSpongePauses{2400, 2940};
    static constexpr kit::RubRow kSpongeLike{.carry = {.name = "sponge",
                                                       .slots = 2,
                                                       .pauseFrames = kSpongePauses,
                                                       .returnSeconds = 0.2,
                                                       .returnWait = 0.4,
                                                       .returnStopsSounds = true,
                                                       .returnAnimation = "spongeAni",
                                                       .returnNumbered = true,
                                                       .returnLooped = true},
                                             .sound = kSound,
                                             .donePoint = kHome};
    kit::Rub rub(kSpongeLike);
    prepare(rub);
    engine::Node* plates[2] = {box({600, 200}, {60, 40}), box({200, 200}, {60, 40})};
    engine::Node* dirts[2] = {box({0, 0}), box({0, 0})};
    engine::Node* foams[2] = {box({0, 0}), box({0, 0})};
    for (int k = 0; k < 2; ++k) {
        foams[k]->setOpacity(0);
        rub.setDirt(k, plates[k], dirts[k], foams[k]);
    }
    rub.setReady(0, false);
    rub.setReady(1, true);
    ASSERT_TRUE(rub.tryPick(kHome));
    EXPECT_EQ(rub.current(), 1);
    EXPECT_EQ(timeline->getCurrentFrame(), kSpongePauses[1]);
    rub.move(plates[0]->getPosition());  // the other plate's dirt does not count
    EXPECT_FLOAT_EQ(rub.progress(), 0);
    for (int i = 0; i < 10; ++i) rub.move(plates[1]->getPosition());
    EXPECT_EQ(dirts[1]->getOpacity(), 245);
    EXPECT_EQ(foams[1]->getOpacity(), 10);
    EXPECT_EQ(dirts[0]->getOpacity(), 255);
    rub.release();
    advance(0.4 + 1.0 / 30);
    EXPECT_TRUE(playing("spongeAni2", true));

    fill->setScaleX(1);
    ASSERT_TRUE(rub.tryPick(kHome));
    ASSERT_TRUE(rub.move(plates[1]->getPosition()));
    EXPECT_EQ(dirts[1]->getOpacity(), 0);
    EXPECT_EQ(foams[1]->getOpacity(), 255);
    advance(0.4 + 1.0 / 30);
    EXPECT_EQ(done, std::vector<int>{1});
}

}  // namespace
