// The real window under a virtual X server: the title, a click and the Escape and Backspace
// keys sent through the X server arriving as a touch and key codes 6 and 7, a click on the
// resized window landing where exact fit puts it, unmapping and mapping the window as the trip
// to the background and back, and a quit request ending the program with 0 and the store
// closed in the user's data directory (no --data-dir given). Then F11 to fullscreen and back,
// the ads strip of --show-ads below the game, and a recorded session replayed headless. Last,
// broken sounds and pictures in the asset folder: log lines naming them, not a crash.
// Skipped, with the reason, when Xvfb or xdotool is missing or no X server starts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/AdStandIn.h"
#include "engine/platform/SettingsStore.h"
#include "game/headless/Harness.h"
#include "tests/desktop/WindowFixture.h"
#include "tests/support/Process.h"
#include "tests/support/TestSupport.h"

namespace {

using window_fixture::WindowTest;

using namespace window_fixture;

TEST_F(WindowTest, ClickAndEscapeArriveAsTouchAndBackKey) {
    const std::string window = startWindow({"--log-input", "--mute"});
    ASSERT_FALSE(window.empty());
    std::string title = xdotool({"getwindowname", window});
    EXPECT_EQ(title.substr(0, title.find('\n')), "thisGame");

    // A click at window pixel (240, 160) of the 960 x 640 window is design (240, 480). A
    // window just mapped may miss the first click, so click until one gets through.
    bool touched = waitFor(
        [&] {
            xdotool({"mousemove", "--window", window, "240", "160", "click", "1"});
            return waitFor([&] { return printed("touch began"); }, 500ms);
        },
        5s);
    EXPECT_TRUE(touched) << output();
    EXPECT_TRUE(printed("touch began 240.0 480.0")) << output();
    EXPECT_TRUE(waitFor([&] { return printed("touch ended 240.0 480.0"); }, 2s)) << output();

    xdotool({"key", "--window", window, "Escape"});
    EXPECT_TRUE(waitFor([&] { return printed("key released 6"); }, 3s)) << output();
    EXPECT_TRUE(printed("key pressed 6")) << output();
    xdotool({"key", "--window", window, "BackSpace"});
    EXPECT_TRUE(waitFor([&] { return printed("key released 7"); }, 3s)) << output();

    // Exact fit: on a 480 x 320 window, pixel (120, 240) is design (240, 160).
    xdotool({"windowsize", window, "480", "320"});
    bool resized = waitFor(
        [&] {
            xdotool({"mousemove", "--window", window, "120", "240", "click", "1"});
            return waitFor([&] { return printed("touch began 240.0 160.0"); }, 300ms);
        },
        5s);
    EXPECT_TRUE(resized) << output();

    // Without a window manager, unmapping is what minimising amounts to.
    xdotool({"windowunmap", window});
    EXPECT_TRUE(waitFor([&] { return printed("app background"); }, 3s)) << output();
    xdotool({"windowmap", window});
    EXPECT_TRUE(waitFor([&] { return printed("app foreground"); }, 3s)) << output();

    // SIGTERM ends the run the way the window's close button does.
    kill(_game, SIGTERM);
    int status = -1;
    ASSERT_TRUE(waitFor([&] { return exited(_game, &status); }, 10s))
        << "still running after the quit request";
    _game = -1;
    ASSERT_TRUE(WIFEXITED(status)) << output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << output();
    // Closed, not abandoned: the last connection going folds the write-ahead log back in.
    const fs::path store = fs::path(_data.path()) / "thisgame" / "settings.sqlite";
    EXPECT_TRUE(fs::exists(store)) << output();
    EXPECT_FALSE(fs::exists(store.string() + "-wal")) << "the store was left open";
}

// Design points of the buttons the tests below press, found by playing the same start
// headless: the main menu's play and sound buttons, and the selection's home button.
struct ButtonPoints {
    Vec2 play, sound, home;
    bool found = false;
};

ButtonPoints buttonPoints() {
    Harness::Options options;
    options.assetsDir = TEST_ASSET_DIR;
    Harness h(options);
    h.launch();
    h.advance(7.1);
    ButtonPoints p;
    engine::Node* play = h.find("playBtn");
    engine::Node* sound = h.find("soundMenu/sound");
    if (!play || !sound) return p;
    p.play = Harness::pointOf(play);
    p.sound = Harness::pointOf(sound);
    h.tap(p.play);
    h.advance(2.1);
    engine::Node* home = h.find("home");
    if (!home || h.screenName() != "GamePlayScenceSelection") return p;
    p.home = Harness::pointOf(home);
    p.found = true;
    return p;
}

TEST_F(WindowTest, F11SwitchesFullscreenAndBackWithTapsOnTheirDesignPoints) {
    std::string window = startWindow({"--log-input", "--mute"});
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(waitFor([&] { return printed("screen Splash"); }, 10s)) << output();
    const Vec2 point{480, 160};

    // Windowed, fullscreen (the virtual screen is 1280 x 1024), windowed again: each time the
    // same design point is hit where exact fit puts it on the window's size.
    struct Step {
        const char* line;
        const char* size;
        float w, h;
    } steps[] = {{nullptr, "960x640", 960, 640},
                 {"fullscreen on", "1280x1024", 1280, 1024},
                 {"fullscreen off", "960x640", 960, 640}};
    for (const Step& step : steps) {
        if (step.line) {
            xdotool({"key", "--window", window, "F11"});
            EXPECT_TRUE(waitFor([&] { return printed(step.line); }, 3s)) << output();
        }
        EXPECT_TRUE(waitFor([&] { return geometry(window) == step.size; }, 3s))
            << "the window is " << geometry(window) << ", not " << step.size;
        size_t before = countPrinted("touch began 480.0 160.0");
        bool landed = waitFor(
            [&] {
                clickDesign(window, point, step.w, step.h);
                return waitFor([&] { return countPrinted("touch began 480.0 160.0") > before; },
                               500ms);
            },
            5s);
        EXPECT_TRUE(landed) << "at " << step.size << ":\n" << output();
    }
    EXPECT_EQ(endWith(SIGTERM), 0) << output();
}

TEST_F(WindowTest, ShowAdsPutsTheBannerBelowTheGameAndTheHomeButtonStillWorks) {
    ButtonPoints buttons = buttonPoints();
    ASSERT_TRUE(buttons.found) << "the headless run did not find the buttons";
    std::string window = startWindow({"--log-input", "--mute", "--show-ads"});
    ASSERT_FALSE(window.empty());
    // The strip adds its height below the 960 x 640 game area.
    const int strip = static_cast<int>(desktop::ads::kStripHeight);
    EXPECT_EQ(geometry(window), "960x" + std::to_string(640 + strip));
    ASSERT_TRUE(waitFor([&] { return printed("screen MainMenu"); }, 15s)) << output();
    ASSERT_TRUE(printed("host: showAd(1)")) << "the menu shows the banner:\n" << output();

    // A click in the strip is the banner's, not the game's.
    size_t touches = countPrinted("touch began");
    xdotool(
        {"mousemove", "--window", window, "480", std::to_string(640 + strip / 2), "click", "1"});
    ASSERT_TRUE(clickUntil(window, buttons.play, 960, 640, "screen GamePlayScenceSelection"))
        << output();
    EXPECT_FALSE(printed("touch began 480.0 " + std::to_string(-strip / 2) + ".0")) << output();
    EXPECT_GT(countPrinted("touch began"), touches);

    // The selection asks for the interstitial; its cross closes it, and the home button, where
    // the banner used to cover it, leads back to the menu.
    ASSERT_TRUE(waitFor([&] { return printed("host: showAd(2)"); }, 10s)) << output();
    ASSERT_TRUE(clickUntil(window, desktop::ads::kCloseCenter, 960, 640, "ad interstitial closed"))
        << output();
    EXPECT_TRUE(clickUntil(window, buttons.home, 960, 640, "screen MainMenu")) << output();
    EXPECT_EQ(endWith(SIGINT), 0) << output();
}

TEST_F(WindowTest, RecordedSessionReplaysHeadlessToTheSameEnd) {
    ButtonPoints buttons = buttonPoints();
    ASSERT_TRUE(buttons.found) << "the headless run did not find the buttons";
    TempDir played, replayed;
    // A stored value from an earlier run, with characters the script language must quote.
    const std::string name = "Tom \"the\" #1 cook";
    {
        engine::SettingsStore store;
        ASSERT_TRUE(store.open(played.path()));
        store.setStringForKey("gameName0", name);
    }
    const std::string script = _dir.file("session.script");
    std::string window =
        startWindow({"--log-input", "--mute", "--data-dir", played.path(), "--record", script});
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(waitFor([&] { return printed("screen MainMenu"); }, 15s)) << output();

    // Sound off, a drag across the menu, play, a trip to the background, the back key.
    clickDesign(window, buttons.sound, 960, 640);
    ASSERT_TRUE(waitFor([&] { return printed("touch ended"); }, 3s)) << output();
    xdotool({"mousemove", "--window", window, "200", "300", "mousedown", "1"});
    for (int x = 260; x <= 500; x += 60)
        xdotool({"mousemove", "--window", window, std::to_string(x), "320"});
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(waitFor([&] { return printed("touch moved"); }, 3s)) << output();
    ASSERT_TRUE(clickUntil(window, buttons.play, 960, 640, "screen GamePlayScenceSelection"))
        << output();
    xdotool({"windowunmap", window});
    ASSERT_TRUE(waitFor([&] { return printed("app background"); }, 3s)) << output();
    xdotool({"windowmap", window});
    ASSERT_TRUE(waitFor([&] { return printed("app foreground"); }, 3s)) << output();
    xdotool({"key", "--window", window, "Escape"});
    ASSERT_TRUE(waitFor([&] { return printed("key released 6"); }, 3s)) << output();
    EXPECT_EQ(endWith(SIGTERM), 0) << output();

    std::string recorded = readFile(script);
    for (const char* line :
         {"setting gameName0 string \"Tom \\\"the\\\" #1 cook\"\n", "seed 1\nlaunch\n",
          "\ntap @sound\n", "\ndrag 200 340 ", "\ntap @playBtn\n", "\nbackground\n",
          "\nforeground\n", "\nkey back\n", "\n# screen GamePlayScenceSelection\n",
          "\nexpect scene GamePlayScenceSelection\nexpect top exitMenu\n"})
        EXPECT_NE(recorded.find(line), std::string::npos) << "no \"" << line << "\" in:\n"
                                                          << recorded;

    // Played headless on a fresh folder, the script meets its own end and leaves the store as
    // the window left it, key for key.
    std::string replayOut = _dir.file("replay.out");
    pid_t replay = spawn(
        {THISGAME_EXE, "--headless", "--script", script, "--data-dir", replayed.path()}, replayOut);
    ASSERT_GT(replay, 0);
    int status = -1;
    ASSERT_TRUE(waitFor([&] { return exited(replay, &status); }, 60s));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(replayOut) << "\n" << recorded;

    std::vector<std::string> windowRows = storedRows(played.path());
    EXPECT_EQ(windowRows, storedRows(replayed.path()));
    EXPECT_NE(std::find(windowRows.begin(), windowRows.end(), "soundState bool false"),
              windowRows.end());
    EXPECT_NE(std::find(windowRows.begin(), windowRows.end(), "gameName0 string " + name),
              windowRows.end());
}

// Broken sounds and pictures in the asset folder, decoded for real by SDL_mixer (on SDL's dummy
// audio driver) and SDL_image: each is a log line naming it, and the game plays on.
TEST_F(WindowTest, BrokenSoundsAndPicturesAreLoggedAndTheGamePlaysOn) {
    const fs::path assets = fs::path(_dir.path()) / "assets";
    fs::copy(TEST_ASSET_DIR, assets, fs::copy_options::recursive);
    auto put = [&](const std::string& name, const std::string& content) {
        testing_support::writeFile((assets / name).string(), content);
    };
    const std::string noise(4000, '\x9c');
    const std::string picture = readFile((assets / "promotion/loadingSc/bg.png").string());
    put("promotion/loadingSc/bg.png", picture.substr(0, picture.size() / 2));  // cut short
    put("menus/main/counter.png", noise);
    put("sounds/bg.mp3", noise);  // the music
    // A real WAV whose header now promises a format no decoder takes: no channels.
    std::string wav = readFile((assets / "sounds/welcome.mp3").string());
    ASSERT_EQ(wav.compare(0, 4, "RIFF"), 0);
    wav[22] = wav[23] = '\0';
    put("sounds/welcome.mp3", wav);

    _game = spawn({THISGAME_EXE, "--assets", assets.string(), "--data-dir",
                   (fs::path(_data.path()) / "broken").string()},
                  _out);
    ASSERT_GT(_game, 0) << "could not start " << THISGAME_EXE;
    const std::vector<std::string> expected = {
        "picture unreadable: " + (assets / "promotion/loadingSc/bg.png").string(),
        "picture unreadable: " + (assets / "menus/main/counter.png").string(),
        "cannot load music '" + (assets / "sounds/bg.mp3").string() + "'",
        "cannot load sound '" + (assets / "sounds/welcome.mp3").string() + "'",
    };
    for (const std::string& line : expected)
        EXPECT_TRUE(waitFor([&] { return printed(line); }, 20s)) << line << "\n" << output();
    int status = 0;
    ASSERT_FALSE(exited(_game, &status)) << "the game ended (" << status << "):\n" << output();
    EXPECT_EQ(endWith(SIGTERM), 0) << output();
}

}  // namespace
