// The candy-making level from its set-up through the carried cooking steps: what the set-up
// builds, the opening, picking, carrying, dropping and returning tools, each step's end and the
// one step it makes ready, the done button before it is ready, the screenshot and the ways out.
#include <algorithm>
#include <vector>

#include "engine/platform/ScreenCapture.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "game/frame/LevelServices.h"
#include "game/menus/LevelUp.h"
#include "tests/game/levels/candy/CandyFixture.h"

namespace candy_test {
namespace {

using namespace candy;

TEST_F(CandyTest, SetUpBuildsTheCatalogueAndLooksUpEveryPart) {
    EXPECT_EQ(h.settings().getIntegerForKey("handOnScene", 0), 2);

    // One decoration hand and one candy stand for all four categories.
    engine::Node* hand = node(path("handP"));
    engine::Node* candy = node(path("plate/candy"));
    for (int c = 0; c < kCategories; ++c) {
        EXPECT_EQ(level->getDecorHand(c), hand) << c;
        EXPECT_EQ(level->getCandy(c), candy) << c;
    }
    EXPECT_FALSE(hand->isVisible());
    EXPECT_TRUE(candy->isVisible());
    EXPECT_FALSE(level->getStepHand()->isVisible());
    EXPECT_FALSE(node(path("selecItem"))->isVisible());
    EXPECT_FALSE(node(path("bar"))->isVisible());
    EXPECT_EQ(level->getDoneButton()->getScale(), 0);
    // The page buttons keep their visibility but have no area.
    for (const char* page : {"grid/up", "grid/down"}) {
        engine::Node* n = node(path(page));
        EXPECT_TRUE(n->isVisible()) << page;
        EXPECT_EQ(n->getScale(), 0) << page;
        EXPECT_EQ(n->getBoundingBox().size.width, 0) << page;
    }
    EXPECT_EQ(level->getMoreAppsButton()->getScale(), 0);

    // Sixteen thumbnails on the grid's four slots, tagged by their number within the category,
    // all visible, category 3 drawn over the others; only page 0 is made.
    engine::Node* grid = node(path("grid"));
    const auto& children = grid->getChildren();
    for (int c = 0; c < kCategories; ++c) {
        SCOPED_TRACE("category " + std::to_string(c));
        for (int k = 0; k < kSlotsPerPage; ++k) {
            engine::Sprite* item = level->catalogue().thumbnail(c, 0, k);
            ASSERT_NE(item, nullptr) << k;
            EXPECT_EQ(item->getParent(), grid);
            EXPECT_EQ(item->getTag(), k);
            EXPECT_EQ(item->getLocalZOrder(), kit::kThumbnailZ);
            EXPECT_EQ(item->getPosition(), kItemSlotPos[k]);
            EXPECT_TRUE(item->isVisible());
            EXPECT_EQ(item->getPictureName(), "level3/item_" + std::to_string(c) + "/small/" +
                                                  std::to_string(k + 1) + ".png");
        }
        EXPECT_EQ(level->catalogue().thumbnail(c, 1, 0), nullptr);
        EXPECT_EQ(level->catalogue().thumbnail(c, 0, kSlotsPerPage), nullptr);
    }
    auto order = [&](engine::Node* n) { return std::find(children.begin(), children.end(), n); };
    EXPECT_GT(order(level->catalogue().thumbnail(3, 0, 0)),
              order(level->catalogue().thumbnail(0, 0, 0)));

    // Each character runs its gesture timeline (idle) and its breathing timeline at once.
    for (int n = 0; n < 2; ++n) {
        engine::Timeline* gesture = level->getCharTimeline(n);
        engine::Timeline* breath = level->getCharBreathTimeline(n);
        ASSERT_NE(gesture, nullptr);
        ASSERT_NE(breath, nullptr);
        EXPECT_NE(gesture, breath);
        EXPECT_FALSE(gesture->isPlaying());
        EXPECT_TRUE(breath->isPlaying() && breath->isLooping());
        EXPECT_EQ(breath->getAnimationName(), "breathing");
    }
}

TEST_F(CandyTest, TheOpeningOffersTheMilkAfterTwoSecondsWhileCharactersGestureAndTheHandSwings) {
    engine::Node* hand = level->getDecorHand(0);
    const float handX = hand->getPositionX();
    engine::Timeline* first = level->getCharTimeline(0);
    engine::Timeline* second = level->getCharTimeline(1);

    // The swings of the four slots add up on the one hand: 4 x 7 to the side in 0.25 s, and
    // back, round after round around the same place. (0.2 s lies on a frame, 0.25 s does not.)
    const float outAt02 = handX + 4 * 7 * (0.2f / 0.25f);
    until(0.2);
    EXPECT_NEAR(hand->getPositionX(), outAt02, 0.01);
    until(0.5);
    EXPECT_NEAR(hand->getPositionX(), handX, 0.01);

    until(kOpeningWait + kFrame);
    EXPECT_TRUE(playing("toolsCome", false));
    EXPECT_FALSE(level->milkReady());
    EXPECT_EQ(first->getAnimationName(), "ani1");
    EXPECT_EQ(second->getAnimationName(), "ani2");
    until(2 * kOpeningWait - kFrame);
    EXPECT_FALSE(level->milkReady());
    until(2 * kOpeningWait + kFrame);
    EXPECT_TRUE(level->milkReady());
    EXPECT_TRUE(playing("milkAni", true));
    EXPECT_EQ(offered(), "milk");

    until(1 + 3.333 + kFrame);
    EXPECT_EQ(first->getAnimationName(), "ani2");
    EXPECT_EQ(second->getAnimationName(), "ani1");
    // The next round starts after the rest and the first delay.
    until(1 + 3.333 + 2.333 + 1 - kFrame);
    EXPECT_EQ(first->getAnimationName(), "ani2");
    until(1 + 3.333 + 2.333 + 1 + kFrame);
    EXPECT_EQ(first->getAnimationName(), "ani1");

    until(60.2);
    EXPECT_NEAR(hand->getPositionX(), outAt02, 0.01);
    until(60.5);
    EXPECT_NEAR(hand->getPositionX(), handX, 0.01);
}

// A touch on a tool that is not offered changes nothing, but the level claims it: its moves
// still reach the level (the touch particle follows them).
TEST_F(CandyTest, AToolThatIsNotReadyDoesNothingThoughTheTouchIsClaimed) {
    struct Case {
        const char* what;
        const char* tool;
        double at;  // seconds after entry, or after the milk's drop when the milk goes first
        bool afterMilk;
    } cases[] = {
        {"the milk while it comes in", "milk", 1.6, false},
        {"the milk while it pours", "milk", 1.0, true},
        {"the sugar before the milk's step has ended", "sugar", 2.5, true},
    };
    double milkDropped = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.afterMilk && milkDropped < 0) milkDropped = pourMilk() - entered;
        until(c.afterMilk ? milkDropped + c.at : c.at);
        engine::Node* tool = node(path(c.tool));
        const Vec2 home = tool->getPosition();
        const std::string animation = timeline()->getAnimationName();
        const int frame = timeline()->getCurrentFrame();
        const bool wasPlaying = timeline()->isPlaying();
        const int selections = effectsNamed(kSelectionSound);
        const Vec2 away{300, 520};
        h.down(point(c.tool));
        h.move(away);
        EXPECT_EQ(level->getTouchParticle()->getPosition(), away);
        EXPECT_EQ(tool->getPosition(), home);
        EXPECT_FALSE(level->milkDragging() || level->sugarDragging());
        EXPECT_FALSE(level->getStepHand()->isVisible());
        EXPECT_EQ(effectsNamed(kSelectionSound), selections);
        EXPECT_EQ(timeline()->getAnimationName(), animation);
        EXPECT_EQ(timeline()->isPlaying(), wasPlaying);
        EXPECT_EQ(timeline()->getCurrentFrame(), frame);
        h.up(away);
        EXPECT_TRUE(gate());
        h.frames(1);
    }
}

TEST_F(CandyTest, APickedToolShowsItsHeldFrameFollowsTheFingerAndTheHandPointsAtItsTarget) {
    ASSERT_TRUE(runUntil([&] { return level->milkReady(); }, 3));
    h.mark();
    h.down(point("milk"));
    EXPECT_TRUE(level->milkDragging());
    EXPECT_TRUE(h.audio().wasPlayed(kSelectionSound));
    EXPECT_FALSE(timeline()->isPlaying());
    EXPECT_EQ(timeline()->getCurrentFrame(), kMilkHeld[0]);
    EXPECT_TRUE(stepHandAt(kHandAtKettle));
    h.frames(1);
    h.move({200, 300});
    EXPECT_EQ(node(path("milk"))->getPosition(), (Vec2{200, 300}));
    EXPECT_FALSE(level->getTouchParticle()->isActive());
    h.up({200, 300});
}

TEST_F(CandyTest, ADropHappensDuringTheDragAndLiftingAfterwardsChangesNothing) {
    ASSERT_TRUE(runUntil([&] { return level->milkReady(); }, 3));
    engine::Node* milk = node(path("milk"));
    const Vec2 from = point("milk"), to = point("kettle");
    h.down(from);
    h.frames(1);
    int dropMove = -1;
    for (int s = 1; s <= 20 && dropMove < 0; ++s) {
        h.move(from + (to - from) * (s / 20.f));
        if (!level->milkReady()) dropMove = s;
        h.frames(1);
    }
    ASSERT_GT(dropMove, 0);
    ASSERT_LT(dropMove, 20) << "the drop waited for the end of the drag";
    const double dropped = h.time() - kFrame;
    EXPECT_FALSE(level->milkDragging());
    EXPECT_FALSE(level->getStepHand()->isVisible());
    EXPECT_TRUE(playing("milkMove", false));
    EXPECT_TRUE(h.audio().isEffectPlaying(kPouringMilkSound));

    // The finger goes on and lifts over the stove: the milk is the timeline's now, nothing
    // flies back and no sound stops.
    h.move({600, 200});
    h.frames(1);
    EXPECT_NE(milk->getPosition(), (Vec2{600, 200}));
    const size_t events = h.audio().events().size();
    h.up({600, 200});
    h.frames(1);
    EXPECT_TRUE(gate());
    EXPECT_TRUE(playing("milkMove", false));
    EXPECT_EQ(h.audio().events().size(), events);

    // 3.333 s after the drop: sounds stop, a cheer, then the reward; 1 s later the sugar.
    h.mark();
    until(dropped - entered + kPourWait - kFrame);
    EXPECT_TRUE(h.audio().isEffectPlaying(kPouringMilkSound));
    until(dropped - entered + kPourWait + kFrame);
    EXPECT_FALSE(h.audio().isEffectPlaying(kPouringMilkSound));
    const auto effects = h.audio().effectsPlayed();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_TRUE(isCheer(effects[0]));
    EXPECT_EQ(effects[1].file, frame::kCompletionSound);
    EXPECT_TRUE(level->getExplosion()->isActive());
    EXPECT_FALSE(level->sugarReady());
    until(dropped - entered + kPourWait + kStepGap + kFrame);
    EXPECT_TRUE(level->sugarReady());
    EXPECT_TRUE(playing("sugarAni", true));
    EXPECT_EQ(offered(), "sugar");
}

// However a tool misses its target, it flies home with touches off and every sound stopped,
// is offered again 0.4 s after the release, and can then be taken and dropped.
TEST_F(CandyTest, AToolLetGoAwayFromItsTargetFliesHomeAndIsOfferedAgain) {
    ASSERT_TRUE(runUntil([&] { return level->milkReady(); }, 3));
    engine::Node* milk = node(path("milk"));
    struct Case {
        const char* what;
        std::vector<Vec2> moves;
        Vec2 lift;
    } cases[] = {
        {"a tap", {}, kMilkHome},
        {"a drag to the window", {{300, 400}, {480, 500}}, {480, 500}},
        {"a drag that stops short of the pot", {{200, 200}, {380, 260}}, {380, 260}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.down(point("milk"));
        h.frames(1);
        for (Vec2 m : c.moves) {
            h.move(m);
            h.frames(1);
        }
        h.mark();
        h.up(c.lift);
        const double released = h.time();
        EXPECT_FALSE(level->milkDragging());
        EXPECT_TRUE(level->milkReady());
        EXPECT_FALSE(gate());
        EXPECT_FALSE(level->getStepHand()->isVisible());
        const auto& events = h.audio().events();
        EXPECT_TRUE(std::any_of(events.begin() + static_cast<long>(h.audio().markIndex()),
                                events.end(), [](const engine::AudioEvent& e) {
                                    return e.kind == engine::AudioEvent::Kind::StopAllEffects;
                                }));
        untilAfter(released, kReturnSeconds);
        h.frames(1);
        EXPECT_EQ(milk->getPosition(), kMilkHome);
        EXPECT_FALSE(gate());
        untilAfter(released, kReturnWait);
        h.frames(1);
        EXPECT_TRUE(gate());
        EXPECT_TRUE(playing("milkAni", true));
    }
    pourMilk();
    EXPECT_FALSE(level->milkReady());
}

// Milk, sugar, knife and flour in turn: each step's end plays its beats on time, and only the
// next step is ever offered.
TEST_F(CandyTest, EachCarriedStepEndsByOfferingOnlyTheNextStep) {
    pourMilk();
    EXPECT_EQ(offered(), "");
    const double sugarDropped = pourSugar() - entered;
    EXPECT_TRUE(playing("sugarMove", false));
    EXPECT_TRUE(h.audio().isEffectPlaying(kSugarPouringSound));
    EXPECT_EQ(offered(), "");
    struct Beat {
        double at;
        const char* animation;
        bool loop;
    };
    auto follow = [&](double start, std::initializer_list<Beat> beats) {
        for (const Beat& b : beats) {
            until(start + b.at + kFrame);
            EXPECT_TRUE(playing(b.animation, b.loop)) << b.animation;
        }
    };
    follow(sugarDropped, {{kPourWait + 1, "toolsGo", false},
                          {kPourWait + 2, "choccaletCome", false},
                          {kPourWait + 3, "knifeAni", true}});
    EXPECT_EQ(offered(), "knife");

    h.down(point("knife"));
    EXPECT_EQ(timeline()->getCurrentFrame(), kKnifeHeld[0]);
    EXPECT_TRUE(stepHandAt(kHandAtBoard));
    h.up(point("knife"));
    h.advance(kReturnWait + kFrame);
    const double knifeDropped = chop() - entered;
    EXPECT_TRUE(playing("knifeMove", false));
    EXPECT_TRUE(h.audio().isEffectPlaying(kKnifeSound));
    follow(knifeDropped, {{kPourWait + 1, "cuttingDone", false},
                          {kPourWait + 2, "choclateBowlcome", false},
                          {kPourWait + 3, "bowlAni", true}});
    EXPECT_FALSE(h.audio().isEffectPlaying(kKnifeSound));
    EXPECT_EQ(offered(), "bowl");

    // The flour pours once and nothing stops it; 1 s after its praise the hand points at the
    // stove switch, which is offered then.
    h.mark();
    const double flourDropped = pourFlour() - entered;
    EXPECT_TRUE(playing("bowlMove", false));
    EXPECT_TRUE(h.audio().wasPlayed(kFlourPouringSound));
    until(flourDropped + kPourWait + kFrame);
    EXPECT_NE(effectIndex(frame::kCompletionSound), -1);
    EXPECT_FALSE(level->getStepHand()->isVisible());
    until(flourDropped + kPourWait + kStepGap - kFrame);
    EXPECT_EQ(offered(), "");
    until(flourDropped + kPourWait + kStepGap + kFrame);
    EXPECT_TRUE(stepHandAt(kHandAtStove));
    EXPECT_EQ(offered(), "stove");
    for (const auto& e : h.audio().events())
        EXPECT_FALSE(e.time > flourDropped + entered - 1e-6 &&
                     e.kind == engine::AudioEvent::Kind::StopAllEffects);
}

TEST_F(CandyTest, TheDoneButtonDoesNothingBeforeItIsReady) {
    // At scale 0 the button is the single point of its position, which a touch can still hit.
    const Vec2 done = level->getDoneButton()->getPosition();
    ASSERT_TRUE(runUntil([&] { return level->milkReady(); }, 3));
    h.mark();
    h.tap(done);
    h.advance(kFinishWait + kPopupWait + 1);
    EXPECT_FALSE(level->isDoneReady());
    EXPECT_FALSE(h.audio().wasPlayed(kSelectionSound));
    EXPECT_FALSE(h.audio().wasPlayed(kLevelDoneSound));
    EXPECT_EQ(level->getDoneButton()->getScale(), 0);
    EXPECT_TRUE(playing("milkAni", true));
    EXPECT_EQ(h.find("LevelUp"), nullptr);
}

// The camera button stays at scale 0: only a touch exactly on its point takes a picture. The
// decoration panel is left out of it and stays closed afterwards.
TEST_F(CandyTest, TheScreenshotLeavesTheDecorationPanelClosed) {
    ASSERT_TRUE(runUntil([&] { return level->milkReady(); }, 3));
    engine::Node* grid = node(path("grid"));
    engine::Node* buttons = node(path("buttonGrid"));
    ASSERT_TRUE(grid->isVisible());
    // The level keeps its camera at scale 0, where it takes no touch; shown, it captures.
    level->getCameraButton()->setScale(1);
    h.tap(frame::kCandyMaking.camera.position);
    h.frames(2);
    ASSERT_EQ(h.recordingCapture()->requests().size(), 1u);
    EXPECT_TRUE(gate());
    EXPECT_FALSE(grid->isVisible());
    EXPECT_TRUE(buttons->isVisible());
    for (int i = 1; i <= kCategories; ++i)
        EXPECT_TRUE(node(path("buttonGrid/btn" + std::to_string(i)))->isVisible()) << i;
}

// The sugar's step runs on the sugar itself, its cheer and reward 3.333 s after the drop. Left
// 0.3 s before they are due, by next, home or the popup's replay, the level is silent at once:
// its pouring loop stops and nothing of the step plays during the fade or after.
TEST_F(CandyTest, ALevelLeftMidStepStopsItsLoopAndPlaysNothingOverTheNextScreen) {
    struct Way {
        const char* name;
        const char* screen;
        bool popup;  // through the level-complete popup's replay
    } ways[] = {{"next", "GamePlaySceneDressUp", false},
                {"home", "GamePlayScenceSelection", false},
                {"replay", "GamePlaySceneCandyMaking", true}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        pourMilk();
        const double dropped = pourSugar();
        LevelUp* popup = nullptr;
        if (way.popup) {
            popup = LevelUp::createLevelUp(nullptr, level, kLevelNumber);
            level->addChild(popup, 20);
            popup->showLevel();
        }
        untilAfter(dropped, kPourWait - 0.3);
        ASSERT_TRUE(h.audio().isEffectPlaying(kSugarPouringSound));
        h.mark();
        h.tap(popup ? at("LevelUp/replay") : at(way.name));
        EXPECT_FALSE(h.audio().isEffectPlaying(kSugarPouringSound));
        ASSERT_TRUE(reach(way.screen, 1));
        h.advance(1);
        for (const engine::AudioEvent& e : h.audio().effectsPlayed()) {
            EXPECT_FALSE(isCheer(e)) << e.file << " at " << e.time;
            EXPECT_NE(e.file, frame::kCompletionSound) << "at " << e.time;
        }
        enterLevel();
    }
}

TEST_F(CandyTest, NextLeadsToTheDressUpLevelAndTheSecondLevelsPopupLeadsHere) {
    h.tap(at("next"));
    ASSERT_TRUE(
        runUntil([&] { return h.screenName() == "GamePlaySceneDressUp" && !h.inTransition(); }, 1));

    // The cleaning level's popup: its next button opens this level.
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* host = engine::Layer::create();
    scene->addChild(host);
    engine::Director::getInstance()->replaceSceneWithFade(scene, 0.5);
    ASSERT_TRUE(runUntil([&] { return h.runningScene() == scene && !h.inTransition(); }, 1));
    LevelUp* popup = LevelUp::createLevelUp(nullptr, host, 2);
    ASSERT_NE(popup, nullptr);
    host->addChild(popup, 20);
    popup->showLevel();
    h.advance(1.6);
    h.tap(at("LevelUp/next"));
    EXPECT_TRUE(runUntil(
        [&] { return h.screenName() == "GamePlaySceneCandyMaking" && !h.inTransition(); }, 1));
}

}  // namespace
}  // namespace candy_test
