// The window's recorder driven as the window drives it (a touch delivered, then the frame it
// owns), over the headless game, so that its hit tests name the nodes: taps and straight drags
// fold into `tap @PATH` and `drag ... STEPS`, other gestures stay as they came, screen changes
// are comments, the end names the popup on top, and the file plays back headless to the same
// screen, the same stored values and the same number of frames.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "desktop/SessionRecorder.h"
#include "engine/loop/Director.h"
#include "engine/platform/SettingsStore.h"
#include "game/headless/Harness.h"
#include "tests/game/headless/CapturedPlayer.h"
#include "tests/support/TestSupport.h"

namespace {

using Code = engine::EventTouch::Code;
using engine::Vec2;
using testing_support::readFile;

// A window session over the harness: what Window::stepFrames does, one input per frame.
class Window {
public:
    Window(Harness& h, desktop::SessionRecorder& rec) : _h(h), _rec(rec) {}

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            _h.frames(1);
            _rec.frame();
            if (!_h.inTransition()) _rec.screen(_h.topScreenName());
        }
    }
    void touch(Code code, Vec2 p) {
        _rec.touchStarts();
        if (code == Code::Began) _h.down(p);
        if (code == Code::Moved) _h.move(p);
        if (code == Code::Ended) _h.up(p);
        _rec.touch(code, 0, p);
        frames(1);
    }
    void key(int code) {
        _h.key(code);
        _rec.key(code);
        frames(1);
    }
    // Down at `from`, the points in turn (each after `gap` idle frames), up at the last one.
    void gesture(Vec2 from, const std::vector<Vec2>& points, int gap = 0) {
        touch(Code::Began, from);
        for (Vec2 p : points) {
            frames(gap);
            touch(Code::Moved, p);
        }
        frames(gap);
        touch(Code::Ended, points.empty() ? from : points.back());
    }

private:
    Harness& _h;
    desktop::SessionRecorder& _rec;
};

std::vector<std::string> rowsOf(engine::SettingsStore& store) {
    std::vector<std::string> rows;
    for (const auto& item : store.snapshot())
        rows.push_back(item.key + " " + engine::SettingsStore::typeName(item.type) + " " +
                       item.value);
    return rows;
}

TEST(Recorder, WritesNamesFoldsStraightGesturesAndPlaysBackTheSame) {
    testing_support::TempDir dir;
    const std::string file = dir.file("session.script");
    std::vector<std::string> stored;
    unsigned long frames = 0;
    std::string soundPath, playPath;
    {
        Harness::Options o;
        o.assetsDir = TEST_ASSET_DIR;
        Harness h(o);
        desktop::SessionRecorder rec;
        ASSERT_TRUE(rec.open(file));
        h.launch();
        rec.begin(h.settings().snapshot(), 1);
        Window w(h, rec);
        w.frames(230);  // the splash, then the main menu's entry
        ASSERT_EQ(h.screenName(), "MainMenu");
        const Vec2 sound = Harness::pointOf(h.find("soundMenu/sound"));
        soundPath = Harness::shortestPath(h.find("soundMenu/sound"));
        playPath = Harness::shortestPath(h.find("playBtn"));
        ASSERT_FALSE(soundPath.empty());
        ASSERT_EQ(h.find(soundPath), h.find("soundMenu/sound"));

        w.gesture(sound + Vec2{10, 5}, {});  // a tap off the button's centre: sound off
        w.frames(20);
        w.gesture(sound, {sound + Vec2{3, 2}, sound + Vec2{4, -3}}, 2);  // a shaky one: on
        w.frames(20);
        w.gesture({20, 300}, {{50, 300}, {80, 302}, {110, 300}, {140, 299}, {170, 300}}, 1);
        w.frames(5);
        w.gesture({20, 300}, {{60, 400}, {120, 420}, {200, 300}});  // a curve
        w.frames(5);
        w.touch(Code::Began, {20, 300});  // the back key while a finger is down
        w.frames(3);
        w.key(6);
        w.frames(3);
        w.touch(Code::Ended, {20, 300});
        w.frames(10);
        w.key(6);  // the dialog closes; the menu takes touches again 1.5 s later
        w.frames(60);
        w.touch(Code::Began, {20, 300});  // held still for 3 s
        w.frames(90);
        w.touch(Code::Ended, {20, 300});
        w.frames(5);
        w.gesture(sound, {});  // off again
        w.frames(10);
        w.gesture(Harness::pointOf(h.find("playBtn")), {});
        w.frames(120);
        w.key(6);  // the exit dialog over the selection
        w.frames(20);
        ASSERT_EQ(h.topScreenName(), "exitMenu");
        rec.finish(desktop::SessionRecorder::endLines(false, 0, h.inTransition(), h.screenName(),
                                                      h.topScreenName()));
        stored = rowsOf(h.settings());
        frames = engine::Director::getInstance()->getTotalFrames();
    }

    const std::string text = readFile(file);
    size_t at = 0;
    // In this order: each a line of its own.
    for (const std::string& line : std::vector<std::string>{
             "seed 1\nlaunch\n",
             "# screen Splash\n",
             "# screen MainMenu\n",
             "tap @" + soundPath + "\n",
             "tap @" + soundPath + "\n",
             "drag 20 300 170 300 5\n",
             "down 20 300\nmove 60 400\n",
             "down 20 300\nframes 3\nkey back\n# screen exitMenu\nframes 3\nup 20 300\n",
             "down 20 300\nframes 90\nup 20 300\n",
             "tap @" + soundPath + "\n",
             "tap @" + playPath + "\n",
             "# screen GamePlayScenceSelection\n",
             "key back\n",
             "# screen exitMenu\n",
             "expect scene GamePlayScenceSelection\nexpect top exitMenu\n",
         }) {
        size_t found = text.find(line, at);
        EXPECT_NE(found, std::string::npos)
            << "no \"" << line << "\" after offset " << at << " in:\n"
            << text;
        if (found != std::string::npos) at = found + line.size();
    }

    CapturedPlayer p;
    ASSERT_EQ(p.player.playFile(file), ScriptPlayer::Passed) << p.err.str() << "\n" << text;
    EXPECT_EQ(rowsOf(p.player.harness()->settings()), stored);
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), frames) << text;
}

TEST(Recorder, TheEndLinesNameTheScreenAndThePopupOnTop) {
    using desktop::SessionRecorder;
    struct Case {
        bool exit;
        bool transition;
        const char* screen;
        const char* top;
        const char* lines;
    } cases[] = {
        {true, false, "MainMenu", "exitMenu", "expect exit 0"},
        {false, true, "MainMenu", "MainMenu", "# the session ended during a scene change"},
        {false, false, "", "", "# the session ended during a scene change"},
        {false, false, "MainMenu", "MainMenu", "expect scene MainMenu"},
        {false, false, "GamePlaySceneCandyMaking", "LevelUp",
         "expect scene GamePlaySceneCandyMaking\nexpect top LevelUp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SessionRecorder::endLines(c.exit, 0, c.transition, c.screen, c.top), c.lines);
}

}  // namespace
