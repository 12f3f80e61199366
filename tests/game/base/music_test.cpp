// The scene services every screen inherits: music by volume, effects regardless, the sound
// button and its gate, scene changes and node effects.
#include "game/base/Music.h"

#include <gtest/gtest.h>

#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/base/StoredKeys.h"
#include "tests/support/AppFixture.h"

namespace {

// Joins a real layer with Music, so a test can put it on show through runLayer and call the
// services on it directly.
class Screen : public engine::Layer, public Music {
public:
    // The result is autoreleased: a test that never hands the screen to a scene has to hold it in
    // a RefPtr, as the construction test does.
    static Screen* create() { return engine::makeAutoreleased<Screen>(); }
};

class MusicTest : public app_test::AppTest {
protected:
    // Set keys::soundState before calling this, because the Music constructor reads it when the
    // screen is made.
    Screen* screenWithButton() {
        Screen* s = Screen::create();
        s->setName("Screen");
        s->addSoundButton(670, 40, s);
        runLayer(s);
        return s;
    }
    // Gives an empty string when the image is null or not a Sprite, so a wrong image shows up as a
    // failed comparison. The sound button itself must exist.
    std::string shownPicture(Screen* s, bool pressed) {
        auto* item = s->soundItem();
        auto* image = dynamic_cast<engine::Sprite*>(pressed ? item->getSelectedImage()
                                                            : item->getNormalImage());
        return image ? image->getPictureName() : "";
    }
};

TEST_F(MusicTest, ConstructionAppliesTheStoredSoundToTheVolume) {
    for (bool on : {false, true}) {
        keys::set(keys::soundState, on);
        // 0.5 is neither of the expected volumes, so a constructor that left the volume alone
        // would fail in both rounds.
        engine::AudioEngine::setBackgroundMusicVolume(0.5f);
        engine::RefPtr<Screen> s(Screen::create());
        EXPECT_EQ(s->soundFlag(), on);
        EXPECT_FLOAT_EQ(audio->volume(), on ? 1.0f : 0.0f);
    }
}

TEST_F(MusicTest, SoundOffKeepsMusicSilentAndAToggleStartsItLoopedAtFullVolume) {
    keys::set(keys::soundState, false);
    Screen* s = screenWithButton();
    // Nothing starts while the sound is off, yet the file name is kept: the toggle below names no
    // file and still starts bg.mp3.
    s->playbackGroundMusic("bg.mp3");
    EXPECT_FALSE(audio->currentMusic().has_value());
    EXPECT_EQ(shownPicture(s, false), "soundOff.png");

    // Calls the button's handler directly with the item as sender, without a touch. The tap itself
    // has its own test further down.
    s->menuSoundCallback(s->soundItem());
    ASSERT_TRUE(audio->currentMusic().has_value());
    EXPECT_EQ(audio->currentMusic()->file, "bg.mp3");
    EXPECT_TRUE(audio->currentMusic()->loop);
    EXPECT_FLOAT_EQ(audio->volume(), 1.0f);
    EXPECT_TRUE(keys::get(keys::soundState));
    EXPECT_EQ(shownPicture(s, false), "soundOn.png");
    EXPECT_EQ(shownPicture(s, true), "soundOn.png");

    // Off again mutes by volume: the music is not stopped.
    s->toggleSound();
    EXPECT_FLOAT_EQ(audio->volume(), 0.0f);
    EXPECT_TRUE(audio->currentMusic().has_value());
    EXPECT_FALSE(keys::get(keys::soundState));
    EXPECT_EQ(shownPicture(s, false), "soundOff.png");
    EXPECT_EQ(shownPicture(s, true), "soundOff.png");
}

TEST_F(MusicTest, EffectsPlayAtFullGainWhileTheSoundIsOff) {
    keys::set(keys::soundState, false);
    Screen* s = screenWithButton();
    // Counting starts here, so the size check expects exactly the two calls that follow.
    audio->mark();
    s->playEffect("sounds/selection.mp3", false);
    s->playEffect("sounds/pouring.mp3", true);
    auto played = audio->effectsPlayed();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].file, "sounds/selection.mp3");
    EXPECT_FLOAT_EQ(played[0].value, 1.0f);
    EXPECT_FLOAT_EQ(played[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(played[0].pan, 0.0f);
    // The second argument of playEffect arrives as the loop flag: false for the selection sound,
    // true for the pouring one.
    EXPECT_TRUE(played[1].loop);
    s->stopAllEffect();
    EXPECT_TRUE(audio->loopingEffects().empty());
}

TEST_F(MusicTest, ToggleWithTheGateOffOnlyPulses) {
    Screen* s = screenWithButton();
    // No stored value is set in this test, so the sound starts on by default. With the gate off,
    // the toggle must leave the flag, the stored key and the picture as they were.
    s->disableSceneTouch();
    EXPECT_FALSE(s->isSceneTouchEnable());
    s->toggleSound();
    EXPECT_TRUE(s->soundFlag());
    EXPECT_TRUE(keys::get(keys::soundState));
    EXPECT_EQ(shownPicture(s, false), "soundOn.png");
    // The pulse: down to 0.8 at 0.2 s, back to 1 at 0.4 s.
    until(0.2 + 1.0 / 30);
    EXPECT_NEAR(s->soundItem()->getScale(), 0.8f, 0.02f);
    until(0.4 + 2.0 / 30);
    EXPECT_FLOAT_EQ(s->soundItem()->getScale(), 1.0f);
}

TEST_F(MusicTest, TappingTheButtonTogglesThroughTheMenu) {
    Screen* s = screenWithButton();
    frames(1);
    // The box is in world coordinates while handleTouch takes UI ones, hence the conversion. Began
    // and Ended at one point make a tap, which turns the default "on" into "off".
    engine::Vec2 p = s->soundItem()->getWorldBoundingBox().center();
    director->handleTouch(engine::EventTouch::Code::Began, 0, director->convertToUI(p));
    director->handleTouch(engine::EventTouch::Code::Ended, 0, director->convertToUI(p));
    EXPECT_FALSE(keys::get(keys::soundState));
    EXPECT_EQ(s->soundItem()->getName(), "sound");
    EXPECT_EQ(s->soundMenu()->getLocalZOrder(), 1);
}

TEST_F(MusicTest, DiagnosticLinesOnEachPath) {
    keys::set(keys::soundState, false);
    Screen* s = screenWithButton();
    // Capturing begins after the screen is built, so lines written during construction do not
    // count.
    testing_support::LogCapture log;
    using Lines = std::vector<std::string>;
    s->playbackGroundMusic("bg.mp3");
    EXPECT_EQ(log.lines(), Lines({"sound is on?? 0"}));
    log.clear();
    s->disableSceneTouch();
    s->toggleSound();
    EXPECT_EQ(log.lines(), Lines({"is touch :: 0"}));
    log.clear();
    s->enableSceneTouch();
    s->toggleSound();
    // The third line is the one a direct play request writes, now with 1. Switching off, below,
    // writes no such line.
    EXPECT_EQ(log.lines(), Lines({"is touch :: 1", "sound on call", "sound is on?? 1"}));
    log.clear();
    s->toggleSound();
    EXPECT_EQ(log.lines(), Lines({"is touch :: 1", "sound off call"}));
}

TEST_F(MusicTest, ShowAndHideTheButtonAreSafeWithoutOne) {
    // No scene takes this screen, so the RefPtr keeps it alive. It has no button, and both calls
    // must simply return.
    engine::RefPtr<Screen> bare(Screen::create());
    bare->showSoundBtn();
    bare->hideSoundBtn();
    Screen* s = screenWithButton();
    s->hideSoundBtn();
    EXPECT_FALSE(s->soundMenu()->isVisible());
    EXPECT_FALSE(s->soundMenu()->isEnabled());
    s->showSoundBtn();
    EXPECT_TRUE(s->soundMenu()->isVisible());
    EXPECT_TRUE(s->soundMenu()->isEnabled());
}

TEST_F(MusicTest, BothSceneChangesFadeForHalfASecond) {
    for (int which = 0; which < 2; ++which) {
        Screen* s = Screen::create();
        runLayer(s);
        engine::Scene* next = engine::Scene::create();
        if (which == 0)
            s->runScene(next);
        else
            s->runWithInterScene(next);
        // At thirty frames a second the fade takes 15 frames: still running after 1 + 14, over
        // after 17.
        frames(1);
        EXPECT_TRUE(director->isInTransition()) << which;
        // The new scene already counts as the running one while the fade is on.
        EXPECT_EQ(director->getRunningScene(), next);
        frames(14);
        EXPECT_TRUE(director->isInTransition()) << which;
        frames(2);
        EXPECT_FALSE(director->isInTransition()) << which;
        // Clears the first round's scene, so the second way of changing scenes starts from
        // nothing.
        director->reset();
    }
}

TEST_F(MusicTest, ShakesMoveThereAndBackForever) {
    Screen* s = Screen::create();
    runLayer(s);
    engine::Node* eased = engine::Node::create();
    engine::Node* plain = engine::Node::create();
    eased->setPosition(100, 200);
    plain->setPosition(100, 200);
    s->addChild(eased);
    s->addChild(plain);
    s->shakeNodeEase(eased, 0, -5, 0.5);
    s->shakeNode(plain, 2, -5, 0.2);
    until(0.1);
    // 0.1 s is halfway through the 0.2 s way out: 100 + 2 / 2 = 101 and 200 - 5 / 2 = 197.5.
    EXPECT_NEAR(plain->getPositionX(), 101, 0.05);
    EXPECT_NEAR(plain->getPositionY(), 197.5, 0.05);
    // The eased shake eases the whole there-and-back: a tenth in, it has barely moved.
    EXPECT_GT(eased->getPositionY(), 199.9);
    until(0.5);
    // The eased shake takes 0.5 s each way, so this is its far point: 200 - 5.
    EXPECT_NEAR(eased->getPositionY(), 195, 0.05);
    for (int cycle = 1; cycle <= 3; ++cycle) {
        // The argument is a moment on the running clock, not a length. A plain round lasts 0.4 s,
        // so 0.8, 1.2 and 1.6 are ends of rounds, with the node back at its start.
        until(0.4 * cycle + 0.4);
        EXPECT_NEAR(plain->getPositionX(), 100, 0.05) << cycle;
        EXPECT_NEAR(plain->getPositionY(), 200, 0.05) << cycle;
    }
    // An eased round lasts one second. The checks begin at 2 because the loop above has already
    // run the clock to 1.6.
    for (int cycle = 2; cycle <= 4; ++cycle) {
        until(cycle);
        EXPECT_NEAR(eased->getPositionY(), 200, 0.05) << cycle;
    }
}

}  // namespace
