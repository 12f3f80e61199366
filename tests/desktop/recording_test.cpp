// The window's --record file, made through a real window under a virtual X server:
// - it is written as the session goes: each line is on disk within a second, so a window
//   killed (kill -9) or destroyed from outside (its X connection closed) leaves every line up
//   to that moment, and the file plays back headless up to its last line;
// - a session scripted through xdotool over all four levels, replayed headless, ends on the
//   same screen with the same stored values, and names most of its taps and drags by node
//   path (the share is printed).
// The points the session clicks come from a headless harness that plays the same steps in
// step with the window. Skipped, with the reason, when Xvfb or xdotool is missing.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "game/headless/Harness.h"
#include "tests/desktop/WindowFixture.h"

namespace {

using namespace window_fixture;

// Plays a script headless; its exit status and what it printed.
std::pair<int, std::string> replay(const std::string& script, const std::string& dataDir,
                                   const std::string& scratch) {
    const std::string out = scratch + "/replay.out";
    pid_t pid = spawn({THISGAME_EXE, "--headless", "--script", script, "--data-dir", dataDir}, out);
    int status = -1;
    if (pid <= 0 || !waitFor([&] { return exited(pid, &status); }, 60s)) return {-1, ""};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out)};
}

// One step of a scripted session, done first on the harness (which finds the points of the
// nodes it names and keeps in step) and then in the window.
struct Act {
    enum Kind { Screen, Wait, Tap, Drag, Back } kind;
    std::string node, to;  // paths; `to` may be "X Y" in design units
    double seconds = 0;
};

Act screen(const char* name) { return {Act::Screen, name, "", 0}; }
Act wait(double s) { return {Act::Wait, "", "", s}; }
Act tap(const char* path) { return {Act::Tap, path, "", 0}; }
Act drag(const char* from, const char* to) { return {Act::Drag, from, to, 0}; }
Act back() { return {Act::Back, "", "", 0}; }

class RecordingTest : public WindowTest {
protected:
    // The window recording into `script` on `dataDir`, and the harness that keeps in step.
    std::string startRecording(const std::string& dataDir, const std::string& script) {
        std::string window =
            startWindow({"--log-input", "--mute", "--data-dir", dataDir, "--record", script});
        Harness::Options o;
        o.assetsDir = TEST_ASSET_DIR;
        _harness.reset();
        _harness = std::make_unique<Harness>(o);
        _harness->launch();
        return window;
    }

    // Design point of a path (or of "X Y") on the harness now.
    Vec2 point(Harness& h, const std::string& where) {
        if (where.empty() || where[0] != '@') {
            std::istringstream in(where);
            Vec2 p;
            in >> p.x >> p.y;
            return p;
        }
        engine::Node* node = h.find(where.substr(1));
        EXPECT_NE(node, nullptr) << where << " on " << h.topScreenName();
        return node ? Harness::pointOf(node) : Vec2{-100, -100};
    }
    static std::string pixel(Vec2 p, char axis) {
        return std::to_string(axis == 'x' ? std::lround(p.x) : std::lround(640 - p.y));
    }

    void play(const std::string& window, const std::vector<Act>& acts) {
        Harness& h = *_harness;
        std::map<std::string, size_t> seen;  // "screen X" lines the window printed so far
        for (const Act& act : acts) {
            if (HasFatalFailure()) return;
            switch (act.kind) {
                case Act::Screen: {
                    bool reached = false;
                    for (int i = 0; i < 30 * 20 && !reached; ++i) {
                        reached = h.screenName() == act.node && !h.inTransition();
                        if (!reached) h.frames(1);
                    }
                    ASSERT_TRUE(reached) << "the harness never reached " << act.node;
                    const size_t n = ++seen[act.node];
                    ASSERT_TRUE(waitFor(
                        [&] { return countPrinted("screen " + act.node + "\n") >= n; }, 20s))
                        << "the window never reached " << act.node << ":\n"
                        << output();
                    break;
                }
                case Act::Wait:
                    h.advance(act.seconds);
                    std::this_thread::sleep_for(std::chrono::duration<double>(act.seconds));
                    break;
                case Act::Tap: {
                    Vec2 p = point(h, "@" + act.node);
                    h.tap(p);
                    clickDesign(window, p, 960, 640);
                    break;
                }
                case Act::Drag: {
                    // Ten moves along the line, 50 ms apart: each arrives in a frame of its own.
                    Vec2 from = point(h, "@" + act.node), to = point(h, act.to);
                    std::vector<std::string> args{
                        "mousemove",      "--window",  window, pixel(from, 'x'),
                        pixel(from, 'y'), "mousedown", "1"};
                    h.down(from);
                    h.frames(1);
                    for (int i = 1; i <= 10; ++i) {
                        Vec2 p = from + (to - from) * (static_cast<float>(i) / 10);
                        h.move(p);
                        h.frames(1);
                        args.insert(args.end(), {"sleep", "0.05", "mousemove", "--window", window,
                                                 pixel(p, 'x'), pixel(p, 'y')});
                    }
                    h.up(to);
                    h.frames(1);
                    args.insert(args.end(), {"sleep", "0.05", "mouseup", "1"});
                    xdotool(args);
                    break;
                }
                case Act::Back:
                    h.key(6);
                    h.frames(1);
                    xdotool({"key", "--window", window, "Escape"});
                    break;
            }
        }
    }

    std::unique_ptr<Harness> _harness;
};

// kill -9, and the window's X connection closed from outside (an X error for the program).
TEST_F(RecordingTest, ACutRecordingKeepsEveryLineAndPlaysBackToItsLast) {
    struct Case {
        const char* how;
        bool killed;  // by signal 9, else its window destroyed by the X server
    } cases[] = {{"kill -9", true}, {"window destroyed from outside", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TempDir played, replayed, scratch;
        const std::string script = scratch.file("cut.script");
        std::string window = startRecording(played.path(), script);
        ASSERT_FALSE(window.empty());
        play(window, {screen("MainMenu"), wait(3.6), tap("soundMenu/sound"), wait(0.5),
                      tap("playBtn"), screen("GamePlayScenceSelection")});
        // On disk within a second of happening.
        ASSERT_TRUE(waitFor(
            [&] {
                return readFile(script).find("# screen GamePlayScenceSelection\n") !=
                       std::string::npos;
            },
            1s))
            << readFile(script);
        if (c.killed)
            kill(_game, SIGKILL);
        else
            xdotool({"windowkill", window});
        int status = -1;
        ASSERT_TRUE(waitFor([&] { return exited(_game, &status); }, 10s));
        _game = -1;
        // Killed, or ended by Xlib on the lost connection with a failure status (which the
        // sanitizer build's leak check may turn into an abort on the way out): never a clean 0.
        if (c.killed)
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        else
            EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

        const std::string text = readFile(script);
        for (const char* line : {"seed 1\nlaunch\n", "\ntap @sound\n", "\ntap @playBtn\n",
                                 "\n# screen GamePlayScenceSelection\n"})
            EXPECT_NE(text.find(line), std::string::npos) << "no \"" << line << "\" in:\n" << text;
        // Played back, it runs to its last line and stands where the window stood then.
        testing_support::writeFile(script, text +
                                               "wait 0.5\nexpect scene GamePlayScenceSelection\n"
                                               "expect setting soundState bool false\n");
        auto [played_status, out] = replay(script, replayed.path(), scratch.path());
        EXPECT_EQ(played_status, 0) << out << "\n" << text;
    }
}

TEST_F(RecordingTest, ASessionOverAllFourLevelsReplaysToTheSameEndByName) {
    TempDir played, replayed, scratch;
    const std::string script = scratch.file("session.script");
    std::string window = startRecording(played.path(), script);
    ASSERT_FALSE(window.empty());
    const Act selection[] = {screen("GamePlayScenceSelection"), wait(4.4)};
    std::vector<Act> acts = {screen("MainMenu"), wait(3.6), tap("soundMenu/sound"), wait(0.5),
                             tap("playBtn")};
    auto then = [&](std::initializer_list<Act> more) { acts.insert(acts.end(), more); };
    then({selection[0], selection[1], tap("btn1"), screen("GamePlaySceneShopping"), wait(3.6),
          drag("level1/bg/item1", "@level1/trali"), wait(1.3),
          drag("level1/bg/item2", "@level1/trali"), wait(1.3), drag("level1/bg/item3", "700 520"),
          wait(1), tap("GamePlaySceneShopping/home")});
    then({selection[0], selection[1], tap("btn2"), screen("GamePlaySceneCleaning"), wait(3.8),
          tap("btns/btn1"), wait(1.3), drag("level2/item1", "@level2/basket"), wait(1.3),
          tap("GamePlaySceneCleaning/home")});
    then({selection[0], selection[1], tap("btn3"), screen("GamePlaySceneCandyMaking"), wait(3.3),
          drag("level3/milk", "@level3/kettle"), wait(4.5), drag("level3/sugar", "@level3/kettle"),
          wait(1), tap("GamePlaySceneCandyMaking/home")});
    then({selection[0], selection[1], tap("btn4"), screen("GamePlaySceneDressUp"), wait(2.1),
          tap("buttonGrid/btn1"), wait(0.3), drag("grid/item0_2", "@level4/rect1"), wait(1),
          tap("buttonGrid/btn4"), wait(0.3), drag("grid/item3_4", "@level4/rect4"), wait(1.5),
          tap("GamePlaySceneDressUp/camera"), wait(3), back(), wait(1)});
    play(window, acts);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(endWith(SIGTERM), 0) << output();

    const std::string text = readFile(script);
    EXPECT_NE(text.find("\nexpect scene GamePlaySceneDressUp\nexpect top exitMenu\n"),
              std::string::npos)
        << text;
    auto [status, out] = replay(script, replayed.path(), scratch.path());
    EXPECT_EQ(status, 0) << out << "\n" << text;
    std::vector<std::string> windowRows = storedRows(played.path());
    EXPECT_EQ(windowRows, storedRows(replayed.path()));

    // The taps and drags, and how many of them name their node.
    int gestures = 0, named = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        for (const char* verb : {"tap ", "drag ", "down "}) {
            if (line.rfind(verb, 0) != 0) continue;
            ++gestures;
            named += line[std::string(verb).size()] == '@';
        }
    }
    std::printf("recorded %d taps and drags, %d of them by node path (%.0f%%)\n", gestures, named,
                gestures ? 100.0 * named / gestures : 0.0);
    EXPECT_GE(gestures, 20) << text;
    EXPECT_GT(named * 4, gestures * 3) << "fewer than three in four by name:\n" << text;
}

}  // namespace
