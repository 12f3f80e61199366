// Launch to splash to main menu, as the phone runs it: through the harness.
#include <gtest/gtest.h>

#include "engine/loop/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture.h"
#include "engine/timeline/Timeline.h"
#include "game/app/AppDelegate.h"
#include "game/app/Splash.h"
#include "game/headless/Harness.h"
#include "tests/support/TestSupport.h"

namespace {

// Only the asset folder is set. Tests that need another folder, or a data folder, change their own
// copy before building the harness.
Harness::Options options() {
    Harness::Options o;
    o.assetsDir = TEST_ASSET_DIR;
    return o;
}

// Settings keys that every launch must put back to false, whatever the run before left in them.
const char* const kPerRunFlags[] = {"downloadBigBanner", "downloadmoreapps", "dDone",
                                    "exitVisible"};

TEST(Launch, SetsUpTheEngineAndRunsTheSplashWithoutTransition) {
    Harness h(options());
    h.launch();
    engine::Director* d = engine::Director::getInstance();
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 30);
    EXPECT_EQ(d->getWinSize(), engine::Size(960, 640));
    std::vector<std::string> paths = engine::FileUtils::getInstance().getSearchPaths();
    // The vectors are compared element by element, so the order of the search paths is checked as
    // well as their content.
    std::vector<std::string> expected = {"",       "Armatures", "misc",     "scenes",
                                         "sounds", "starsPop",  "promotion"};
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(h.screenName(), "Splash");
    EXPECT_FALSE(h.inTransition());
    // An assertion that stops the test, because the next line dereferences the pointer.
    ASSERT_NE(AppOwner::get(), nullptr);
    const AppDelegate::GLContextAttrs& gl = AppOwner::get()->glContextAttrs();
    // Only the sum of the four channels is checked: 32 bits of colour, however they are divided.
    EXPECT_EQ(gl.red + gl.green + gl.blue + gl.alpha, 32);
    EXPECT_EQ(gl.depth, 24);
    EXPECT_EQ(gl.stencil, 8);
    EXPECT_EQ(gl.multisampling, 0);
}

// The values preset before launch play the part of leftovers from an earlier run, so a splash that
// failed to write its keys would show the old ones.
TEST(Launch, SplashWritesAreThereBeforeTheFirstFrameAndTheGateIsOff) {
    for (bool gateLeft : {true, false}) {
        Harness h(options());
        h.presetBool("touchState", gateLeft);
        h.presetString("rulesMetaResponce", "old feed");
        h.presetBool("status", true);
        h.launch();
        // With no frame drawn yet, the writes checked below can only come from the launch itself,
        // not from a scheduled update.
        ASSERT_EQ(engine::Director::getInstance()->getTotalFrames(), 0u);
        engine::SettingsStore& s = h.settings();
        for (const char* key : {"rulesMetaResponce", "rulesExitMetaResponce", "exitImagePath",
                                "adImagePath", "newImagePath"})
            EXPECT_EQ(s.getStringForKey(key), "NULL") << key;
        EXPECT_TRUE(s.getBoolForKey("laodingImages", false));
        for (const char* key : {"downloadAdImageComplete", "downloadExitImageComplete",
                                "downloadThumbImageComplete", "status"}) {
            EXPECT_TRUE(s.hasKey(key)) << key;
            // The default passed is the opposite of what is expected, so a missing key cannot pass
            // for a stored false. The same trick is used for most flags in these tests.
            EXPECT_FALSE(s.getBoolForKey(key, true)) << key;
        }
        // Off for the whole splash, whatever the last run left.
        for (double t : {0.0, 1.0, 3.4}) {
            // Advances by the difference to reach an absolute time: steps of 0, 1.0 and about 2.4
            // s. The last stop, 3.4 s, is just short of the hand-over at 3.5 s.
            h.advance(t - h.time());
            EXPECT_FALSE(s.getBoolForKey("touchState", true))
                << "at " << t << " s, left " << gateLeft;
            EXPECT_EQ(h.screenName(), "Splash");
        }
    }
}

TEST(Launch, HandsOverToTheMainMenuAfterThreeAndAHalfSeconds) {
    Harness h(options());
    h.launch();
    // One frame short of the hand-over, at 30 frames a second: the gate must still be off and no
    // transition begun.
    h.advance(3.5 - 1.0 / 30);
    EXPECT_FALSE(h.inTransition());
    EXPECT_FALSE(h.settings().getBoolForKey("touchState", true));
    // From 3.5 s less one frame, two frames lead to 3.5 s plus one. The spare frame absorbs
    // rounding in the summed frame times.
    h.frames(2);  // 3.5 s and one frame of slack
    EXPECT_TRUE(h.inTransition());
    EXPECT_TRUE(h.settings().getBoolForKey("touchState", false));
    // The transition takes half a second, again with one frame to spare.
    h.advance(0.5 + 1.0 / 30);
    EXPECT_FALSE(h.inTransition());
    // A result of 0 from rfind with start 0 means the name begins with MainMenu; anything after it
    // is accepted.
    EXPECT_EQ(h.screenName().rfind("MainMenu", 0), 0u) << h.screenName();
}

TEST(Launch, SplashLoopsItsLoadingAnimationThenPlaysEmpty) {
    Harness h(options());
    h.launch();
    // One frame is run before the screen's layer is asked for.
    h.frames(1);
    auto* splash = dynamic_cast<Splash*>(h.screenLayer());
    ASSERT_NE(splash, nullptr);
    engine::Timeline* tl = splash->getLoadingTimeline();
    ASSERT_NE(tl, nullptr);
    EXPECT_TRUE(tl->isPlaying());
    EXPECT_TRUE(tl->isLooping());
    // The timeline does not report which animation plays, so its start frame is compared with the
    // start of the named range.
    EXPECT_EQ(tl->getStartFrame(), tl->getAnimationInfo("loadingAni").from);
    // With the frame already run this comes to about 3.07 s: after the change to the empty
    // animation, but before the hand-over at 3.5 s takes the splash away.
    h.advance(3.0 + 1.0 / 30);
    EXPECT_FALSE(tl->isLooping());
    EXPECT_EQ(tl->getStartFrame(), tl->getAnimationInfo("Empty").from);
}

TEST(Launch, PerRunFlagsResetOnEveryLaunchAndRelaunch) {
    Harness h(options());
    // Set before the first launch, as if an earlier run had left them on.
    for (const char* key : kPerRunFlags) h.presetBool(key, true);
    h.launch();
    for (const char* key : kPerRunFlags) {
        EXPECT_TRUE(h.settings().hasKey(key)) << key;
        EXPECT_FALSE(h.settings().getBoolForKey(key, true)) << key;
    }
    // Turned on again in the running game, so the relaunch has something to reset. Without this
    // the second check would pass on values the first launch had cleared.
    for (const char* key : kPerRunFlags) h.settings().setBoolForKey(key, true);
    // Not one of the per-run flags, so this false must still be there after the relaunch.
    h.settings().setBoolForKey("soundState", false);
    h.relaunch();
    for (const char* key : kPerRunFlags) EXPECT_FALSE(h.settings().getBoolForKey(key, true)) << key;
    // Persistent values survive the relaunch.
    EXPECT_FALSE(h.settings().getBoolForKey("soundState", true));
    EXPECT_EQ(h.screenName(), "Splash");
    EXPECT_EQ(h.time(), 0.0);
}

TEST(Launch, BackgroundAndForegroundTouchOnlyTheFrameLoopAndTheSound) {
    Harness h(options());
    h.launch();
    h.advance(1.0);
    auto before = h.settings().snapshot();
    // The event list goes on growing, so its length now marks where the events caused by the pause
    // and resume begin.
    size_t audioEvents = h.audio().events().size();
    double t = h.time();
    h.background();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    h.advance(2.0);  // no frames while in the background
    // Compared exactly: with no frame run, nothing is added to the clock and there is no rounding
    // to allow for.
    EXPECT_EQ(h.time(), t);
    h.foreground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    // The sound paused with the app and resumed with it, and nothing else was asked of it.
    const auto& events = h.audio().events();
    // Stops the test on a wrong count, since the two lines below index the new events.
    ASSERT_EQ(events.size(), audioEvents + 2);
    EXPECT_EQ(events[audioEvents].kind, engine::AudioEvent::Kind::PauseAll);
    EXPECT_EQ(events[audioEvents + 1].kind, engine::AudioEvent::Kind::ResumeAll);
    auto after = h.settings().snapshot();
    ASSERT_EQ(after.size(), before.size());
    // Compares the snapshots by position, so it relies on both listing their keys in the same
    // order; the sizes were matched first to keep the index in range.
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].key, before[i].key);
        EXPECT_EQ(after[i].value, before[i].value) << after[i].key;
    }
    // Same scene, same state: the splash still hands over at 3.5 s of game time.
    EXPECT_EQ(h.screenName(), "Splash");
    // 1.0 s before the pause plus 2.5 s and a frame now gives about 3.53 s. The 2 s asked for in
    // the background do not count.
    h.advance(2.5 + 1.0 / 30);
    EXPECT_TRUE(h.inTransition());
}

TEST(Launch, StartupHookAgainReplacesTheDelegate) {
    Harness h(options());
    h.launch();
    // Kept for comparing addresses only; it must not be dereferenced once the hook below has run.
    AppDelegate* first = AppOwner::get();
    appNativeStartup(nullptr);
    AppDelegate* second = AppOwner::get();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(engine::Application::getInstance(), second);
    // The hook only installs the new delegate. Launching is a separate step, and the count starts
    // again at 0 rather than being taken over from the first.
    EXPECT_EQ(second->launches(), 0);
    h.settings().setBoolForKey("dDone", true);
    // Called directly, without the harness, to show that the new delegate does the per-run reset
    // itself: dDone was set to true just before.
    EXPECT_TRUE(second->applicationDidFinishLaunching());
    EXPECT_FALSE(h.settings().getBoolForKey("dDone", true));
    EXPECT_EQ(second->launches(), 1);
}

TEST(Launch, CorruptSettingsFileStartsFreshAndTheGameGoesOn) {
    testing_support::TempDir dir;
    // The file must be there before the harness opens its store, and under the name the store uses
    // in the data folder.
    testing_support::writeFile(dir.file("settings.sqlite"), "this is not a database at all");
    Harness::Options o = options();
    o.dataDir = dir.path();
    // Declared before the harness, so it captures from the harness's construction on and outlives
    // it.
    testing_support::LogCapture log;
    Harness h(o);
    h.launch();
    EXPECT_EQ(h.screenName(), "Splash");
    EXPECT_TRUE(h.settings().isOpen());
    EXPECT_TRUE(h.settings().getBoolForKey("soundState", true));
    // 3.5 s of splash and 0.5 s of transition, with 0.1 s to spare.
    h.advance(4.1);
    EXPECT_EQ(h.screenName().rfind("MainMenu", 0), 0u);
}

TEST(Launch, MissingAssetsLeaveTheSplashEmptyButOnTime) {
    testing_support::TempDir empty;
    Harness::Options o = options();
    o.assetsDir = empty.path();
    testing_support::LogCapture log;
    Harness h(o);
    h.launch();
    EXPECT_EQ(h.screenName(), "Splash");
    EXPECT_TRUE(log.contains("loadingSc.csb"));
    // The hand-over must not depend on the loading animation: with no scene file there is none,
    // and the time stays the same.
    h.advance(3.5 + 1.0 / 30);
    EXPECT_TRUE(h.inTransition());
    EXPECT_TRUE(h.settings().getBoolForKey("touchState", false));
}

TEST(Launch, BrokenDeploymentFileIsNamedAndNothingElseIsLost) {
    testing_support::TempDir assets;
    // Cut off after the colon, so it cannot parse. It is the only file in this asset folder.
    testing_support::writeFile(assets.file("deployment.json"), "{ \"feedBase\": ");
    Harness::Options o = options();
    o.assetsDir = assets.path();
    testing_support::LogCapture log;
    Harness h(o);
    h.presetBool("soundState", false);
    h.presetInt("useCase", 1);
    h.launch();
    EXPECT_TRUE(log.contains(assets.file("deployment.json")));
    EXPECT_TRUE(log.contains("built-in deployment defaults"));
    EXPECT_EQ(h.screenName(), "Splash");
    h.advance(4.1);
    // Both presets differ from the defaults passed here, so the values must come from the store
    // and not from a fallback.
    EXPECT_FALSE(h.settings().getBoolForKey("soundState", true));
    EXPECT_EQ(h.settings().getIntegerForKey("useCase", 0), 1);
}

TEST(Launch, TheDeploymentSetsThePictureBudget) {
    testing_support::TempDir assets;
    testing_support::writeFile(assets.file("deployment.json"),
                               R"({ "pictureBudgetBytes": 1048576 })");
    Harness::Options o = options();
    o.assetsDir = assets.path();
    {
        // This harness ends with the block, before the next is built. The texture cache is a
        // singleton and could carry the 1 MiB budget over, so the second launch has to set the
        // default again.
        Harness h(o);
        h.launch();
        EXPECT_EQ(engine::TextureCache::getInstance().getBudget(), 1048576u);
    }
    Harness shipped(options());
    shipped.launch();
    EXPECT_EQ(engine::TextureCache::getInstance().getBudget(),
              engine::TextureCache::kDefaultBudgetBytes);
}

}  // namespace
