// The script language: parsing, each kind of expectation, the exit statuses and messages.
#include "game/headless/ScriptPlayer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/loop/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Node.h"
#include "tests/game/headless/CapturedPlayer.h"
#include "tests/support/Process.h"
#include "tests/support/TestSupport.h"

namespace {

// Tests the script language on three levels: the built executable in a child process, a player
// inside the test process, and the parser on its own. The helpers turn a run into a PlayResult,
// and the large tables then compare its status and look for a piece of its error text. Tests that
// need more than text, such as frame counts, the touch point or nodes, hold a CapturedPlayer
// themselves and inspect the harness while that player is alive. Scripts here may leave out
// launch, since the player starts the app by itself when a command needs it.
struct PlayResult {
    int status;
    std::string out, err;
};

// Every call builds its own player, so table rows share no player state. The name t.script is what
// the error messages begin with, and the expected texts in the tables rely on it. Both streams are
// copied into the result before the player and its buffers go away.
PlayResult play(const std::string& text) {
    CapturedPlayer p;
    int status = p.player.play(text, "t.script");
    return {status, p.out.str(), p.err.str()};
}

// Runs the executable on a script at `path`; the stderr text comes back with the status.
// An empty `dataDir` passes no --data-dir; `env` goes in front of the command ("A=b ").
PlayResult runExeOn(const std::string& path, const std::string& dataDir,
                    const std::string& env = "") {
    // The order of the redirections matters: stderr is first pointed at the stream being captured,
    // and only then is stdout sent to /dev/null. The other way round both would be discarded and
    // no message could be checked.
    auto [status, err] = testing_support::runCommand(
        env + std::string(THISGAME_EXE) + " --headless --script " + path +
        (dataDir.empty() ? "" : " --data-dir " + dataDir) + " 2>&1 >/dev/null");
    // The middle field stays empty because stdout was dropped above; tests on the executable can
    // only assert on the status and on err.
    return {status, "", err};
}

// The same on a fixture script of tests/game/headless/scripts.
PlayResult runExe(const std::string& script, const std::string& dataDir,
                  const std::string& env = "") {
    return runExeOn(std::string(TEST_SOURCE_DIR) + "/tests/game/headless/scripts/" + script,
                    dataDir, env);
}

// The statuses are written as bare numbers because they are what a shell sees. The tests inside
// the process mostly compare with the enum names, so renumbering Failed or ParseError would be
// noticed here.
TEST(ScriptPlayerExe, ExitStatusesAndMessages) {
    struct Case {
        const char* script;
        int status;
        const char* message;  // expected on stderr; null: nothing in particular
    } cases[] = {
        {"pass.script", 0, nullptr},
        {"fail_expect.script", 1, "fail_expect.script:4: expected scene MainMenu, got Splash"},
        {"fail_path.script", 1,
         "fail_path.script:2: expected a node at @loadingNode/nosuchnode/deeper, got no node "
         "\"nosuchnode\" inside \"loadingNode\""},
        {"parse_error.script", 2,
         "parse_error.script:3: expect: property must be x, y, scaleX, scaleY or opacity"},
        {"no_such_file.script", 2, "cannot read"},
    };
    for (const auto& c : cases) {
        // A new data directory for each script keeps the settings stored by one case out of the
        // next.
        testing_support::TempDir dir;
        PlayResult r = runExe(c.script, dir.path());
        EXPECT_EQ(r.status, c.status) << c.script << "\n" << r.err;
        if (c.message) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << "\n" << r.err;
        }
    }
}

// Only a readable regular file is a script: anything else exits 2 at once (a pipe with no
// writer must not block, a directory must not pass as an empty script).
TEST(ScriptPlayerExe, AScriptMustBeAReadableRegularFile) {
    testing_support::TempDir dir;
    const std::string fifo = dir.file("pipe.script");
    // Mode 0600 lets the owner read the pipe, so a refusal comes from its kind and not from its
    // permissions. Opening a FIFO for reading blocks while it has no writer, so a player that
    // opened the path before checking its kind would hang here instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The first three paths are refused for what they are. /proc/self/mem is different: it
    // presents itself as a regular file and only the read fails, so it covers the branch where the
    // kind is accepted and the error comes from reading.
    struct Case {
        std::string path;
        const char* message;
    } cases[] = {
        {dir.path(), "cannot read the script (a directory, not a regular file)"},
        {fifo, "cannot read the script (a FIFO, not a regular file)"},
        {"/dev/null", "cannot read the script (a device, not a regular file)"},
        {"/proc/self/mem", "cannot read the script (Input/output error)"},
    };
    for (const auto& c : cases) {
        PlayResult r = runExeOn(c.path, dir.path());
        EXPECT_EQ(r.status, ScriptPlayer::ParseError) << c.path << "\n" << r.err;
        EXPECT_NE(r.err.find(c.path + ": " + c.message), std::string::npos) << c.path << "\n"
                                                                            << r.err;
    }
}

// Screenshots wait for the writer past a few on their way: 300 of them hold about what one
// does (unbounded, they took half a gigabyte here, each picture 2.4 MB). The sanitizer build
// holds freed memory back for a while (its quarantine, 256 MB) and so peaks higher.
TEST(ScriptPlayerExe, ManyScreenshotsHoldAFewPicturesAtATime) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr long kMaxKilobytes = 700L * 1024;
#else
    // A picture is 960 x 640 x 4 = 2457600 bytes, so about 85 of them held at once would fill 200
    // MB by themselves. The 300 in this script therefore go over the limit unless the player holds
    // them back.
    constexpr long kMaxKilobytes = 200L * 1024;
#endif
    testing_support::TempDir dir;
    std::string script = "launch\n";
    // The names cycle through s0 to s9, so 300 pictures are written but at most ten files remain
    // on disk. No wait stands between the commands, which lets the pictures pile up if nothing
    // limits them.
    for (int i = 0; i < 300; ++i) script += "screenshot s" + std::to_string(i % 10) + ".png\n";
    testing_support::writeFile(dir.file("shots.script"), script);
    PlayResult r = runExeOn(dir.file("shots.script"), dir.file("data"));
    EXPECT_EQ(r.status, 0) << r.err;
    // RUSAGE_CHILDREN covers children that have been waited for, along with the descendants they
    // waited for, so the game is counted even when a shell starts it. ru_maxrss is the peak of the
    // largest such process, not a sum, and is in kilobytes on Linux. A bigger child run earlier in
    // the same test process would count here as well.
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, kMaxKilobytes) << "kilobytes at the peak";
}

// Without --data-dir a script starts from a fresh store of its own: nothing an earlier run
// (or the player's own game) stored leaks in, and nothing is left in the user's directory.
TEST(ScriptPlayerExe, WithoutADataDirEveryRunStartsFromAFreshStore) {
    testing_support::TempDir home;
    // Both variables point into the temporary directory, so the run cannot touch the real user's
    // data whichever of them the game follows. The trailing space separates the assignments from
    // the command they are put in front of.
    std::string env = "HOME=" + home.path() + " XDG_DATA_HOME=" + home.path() + "/xdg ";
    PlayResult first = runExe("pass.script", "", env);  // stores soundState false
    ASSERT_EQ(first.status, 0) << first.err;
    PlayResult second = runExe("fresh_store.script", "", env);
    EXPECT_EQ(second.status, 0) << second.err;
    // Two places are checked: the one under XDG_DATA_HOME, and the usual fallback under HOME in
    // case the variable was passed over.
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/xdg/thisgame/settings.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/.local/share/thisgame"));
}

// A bad line anywhere gives ParseError for the whole script, even after a valid launch. Paths such
// as @a name no real node, which does not matter because the parser only looks at their form; if
// such a line were run, it would end as Failed instead.
TEST(ScriptPlayer, ParseErrorsNameTheLineAndNothingRuns) {
    // The message is matched as a part of stderr, so a row can pin just the words it is about, and
    // only rows starting with t.script:N: pin the line too. The limits follow from 30 frames a
    // second: 86400 s x 30 = 2592000 frames, so 2592001 is the first count refused. 71582788 s
    // would be 2147483640 frames, which still fits an int, so that row is stopped by the day limit
    // and not by overflow.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"launch\nfly away\n", "t.script:2: fly: unknown command \"fly\""},
        {"wait\n", "t.script:1: wait: missing the seconds"},
        {"wait soon\n", "t.script:1: wait: the seconds must be a number"},
        // Numbers are decimal: 0x10 is not 16 seconds.
        {"wait 0x10\n", "t.script:1: wait: the seconds must be a number, not \"0x10\""},
        {"tap 0x1p4 5\n", "t.script:1: tap: the target must be X Y or @PATH"},
        {"setting load int 0x10\n", "an int value must be a whole number"},
        // More frames than a count can hold: refused, not silently run as none.
        {"wait 1e12\n", "t.script:1: wait: the seconds must be at most"},
        {"tap 10\n", "t.script:1: tap: missing the y of the target"},
        {"tap @a+3\n", "t.script:1: tap: offset"},
        {"tap 1e39 5\n", "t.script:1: tap: a coordinate must be within"},
        {"drag 1 2 @a+0,-1e300\n", "t.script:1: drag: a coordinate must be within"},
        {"setting soundState bool maybe\n", "a bool value is true or false"},
        {"setting k float 1\n", "type must be bool, int or string"},
        {"expect present 10 20\n", "takes a @PATH"},
        // Asked as another type than the list of stored keys gives it, an absent key would read
        // that type's plain value and the expectation could hold by accident.
        {"expect setting useCase bool false\n", "useCase is an int in the game's list"},
        {"expect setting moregameName3 int 0\n", "moregameName3 is a string"},
        {"expect scene\n", "missing the scene name"},
        {"expect nothing\n", "unknown expectation"},
        {"key enter\n", "key must be back, backspace or a number"},
        {"screenshot ../x.png\n", "plain file name"},
        {"expect file \"\"\n", "expect: expect file looks in the writable directory"},
        {"expect file ../settings.sqlite\n", "a plain file name, not \"../settings.sqlite\""},
        {"# fine\n\nlaunch extra\n", "t.script:3: launch: unexpected \"extra\""},
        {"setting k string \"open\n", "unterminated"},
        {"drag 1 2 3 4 0\n", "steps must be at least 1"},
        // Limits: a day of virtual time, a million moves.
        {"wait 71582788\n", "wait: the seconds must be at most 86400 (a day)"},
        {"wait 86400.5\n", "wait: the seconds must be at most 86400"},
        {"frames 2147483647\n", "frames: the frame count must be at most 2592000 (a day)"},
        {"frames 2592001\n", "frames: the frame count must be at most 2592000"},
        {"drag 1 2 3 4 2147483647\n", "drag: the steps must be at most 1000000"},
        {"rub 1 2 2147483647\n", "rub: the count must be at most 1000000"},
        {"rub 1 2 1000001\n", "rub: the count must be at most 1000000"},
        {"wait until scene A max 86401\n",
         "wait until: the seconds after max must be at most 86400 (a day)"},
        // wait until
        {"wait until scene A\n", "wait until: the form is: wait until EXPECTATION max SECONDS"},
        {"wait until max 3\n", "wait until: the form is"},
        {"wait until expect scene A max 3\n", "without the word expect"},
        {"wait until scene A max soon\n", "the seconds after max must be a number"},
        {"wait until scene A max -1\n", "the seconds after max must not be negative"},
        {"wait until scene max 3\n", "wait until: missing the scene name"},
        {"wait until scene A B max 3\n", "wait until: unexpected \"B\""},
        {"wait until nothing max 3\n", "wait until: unknown expectation \"nothing\""},
        {"wait until prop @a width 1 max 3\n", "property must be x, y, scaleX, scaleY"},
        // expect prop: visible, z, $NAME, ~TOL
        {"expect prop @a visible 2\n", "visible is 0 or 1, not \"2\""},
        {"expect prop @a visible 1 ~1\n", "visible takes no tolerance"},
        {"expect prop @a z 1.5\n", "z must be a whole number"},
        {"expect prop @a x soon\n", "the value must be a number or $NAME"},
        {"expect prop @a x 1 ~\n", "the tolerance must be ~ and a number of at least 0"},
        {"expect prop @a x 1 ~-1\n", "the tolerance must be"},
        {"expect prop @a x 1 ~1 2\n", "unexpected \"2\""},
        {"expect prop @a x $home\n", "nothing is remembered as \"home\" before this line"},
        {"expect prop @a x $home\nremember home @a x\n", "t.script:1: expect: nothing is"},
        {"remember v @a x\nexpect prop @a visible $v\n", "t.script:2: expect: visible is 0 or 1"},
        // remember
        {"remember\n", "remember: missing the name"},
        {"remember a-b @a x\n", "a name is letters, digits and _"},
        {"remember \"\" @a x\n", "a name is letters, digits and _"},
        {"remember a 1 2 x\n", "remember takes a @PATH"},
        {"remember a @a width\n", "property must be x, y, scaleX, scaleY or opacity, not"},
        {"remember a @a visible\n", "property must be x, y, scaleX, scaleY or opacity, not"},
        {"remember a @a x y\n", "unexpected \"y\""},
        // the level-state expectations
        {"expect picture 1 2 a.png\n", "expect picture takes a @PATH"},
        {"expect picture @a\n", "missing the picture file"},
        {"expect animation @a\n", "missing the animation name"},
        {"expect animation @a walk run\n", "unexpected \"run\""},
        {"expect frame @a x\n", "the frame must be a whole number"},
        {"expect frame @a -1\n", "the frame must not be negative"},
        {"expect frame 1 2 3\n", "expect frame takes a @PATH"},
        {"expect playing\n", "missing the sound file"},
        {"expect stopped a.mp3 b.mp3\n", "unexpected \"b.mp3\""},
        {"expect particle @a on\n", "a particle system is active or stopped, not \"on\""},
        {"expect particle @a\n", "missing active or stopped"},
        {"expect image a.png 10\n", "missing the height"},
        {"expect image a.png 0 10\n", "the width must be at least 1"},
        {"expect image a.png 10 x\n", "the height must be a whole number"},
        {"expect image ../a.png 1 1\n", "expect image looks in the writable directory"},
        // looks and top
        {"expect looks\n", "expect: missing the golden picture"},
        {"expect looks a.png ~x\n", "the tolerance is ~ and a whole number from 0 to 255, not"},
        {"expect looks a.png ~256\n", "the tolerance is ~ and a whole number from 0 to 255"},
        {"expect looks a.png max 5\n", "the share after max is a percentage from 0% to 100%"},
        {"expect looks a.png max 100.5%\n", "the share after max is a percentage"},
        {"expect looks a.png max\n", "missing the share of pixels after max"},
        {"expect looks a.png 5%\n", "the form is: looks FILE [~TOL] [max P%]"},
        {"expect looks a.png ~2 max 1% x\n", "unexpected \"x\""},
        {"expect top\n", "expect: missing the screen name"},
        // settle: real seconds, 0 to 600
        {"settle soon\n", "settle: the seconds must be a number"},
        {"settle -1\n", "settle: the seconds run from 0 to 600, not -1"},
        {"settle 601\n", "settle: the seconds run from 0 to 600"},
        {"settle 1 2\n", "settle: unexpected \"2\""},
    };
    for (const auto& c : cases) {
        PlayResult r = play(c.text);
        // These are EXPECT and not ASSERT, so one wrong row does not hide the rows after it; the
        // script text is printed to tell which row it was.
        EXPECT_EQ(r.status, ScriptPlayer::ParseError) << c.text;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.text << " -> " << r.err;
    }
}

// These scripts all parse, and each stops at run time with status Failed. The message has to give
// both halves, what was expected and what was found, because that is all a reader of a failed run
// has to go on.
TEST(ScriptPlayer, ExpectationsThatFailSayWhatTheyGot) {
    // Several rows depend on timing. At 3.7 s, frame 111, the change from Splash to MainMenu is
    // still running, so both scene and top must report the transition; a change to the splash's
    // length needs a new time in both rows. The spinner is stopped at frame 0 right after launch
    // and plays within two frames, hence the pair with and without frames 2. The pinner.png row
    // shows that a picture must match from the start of a path segment, not just as the tail of
    // the string.
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"expect setting useCase int 3\n",
         "t.script:1: expected setting useCase int 3, got 2 (absent: the default)"},
        {"setting load int 9\nexpect setting load int absent\n",
         "expected setting load absent, got \"9\""},
        {"expect setting noSuchKey bool true\n", "no such key in the game's list"},
        {"expect present @nothing\n", "got no node \"nothing\" inside the running scene"},
        {"expect absent @loadingNode\n", "expected nothing at @loadingNode, got a"},
        {"expect hidden @loadingNode\n", "expected @loadingNode hidden, got visible"},
        {"expect prop @loadingNode y 5\n", "expected @loadingNode y 5, got 0"},
        {"expect sound bg.mp3\n", "expected sound bg.mp3 since the mark"},
        {"expect music bg.mp3\n", "expected music bg.mp3, got none"},
        {"expect volume 0\n", "expected volume 0, got 1"},
        {"expect host showAd 2\n", "expected host showAd 2 since the mark, got no such call"},
        {"expect url play.google\n", "got no URL opened"},
        {"expect exit 0\n", "expected exit 0, got no exit request"},
        {"expect file nothing.png\n", "expected file nothing.png"},
        {"rub 10 10 3\n", "expected a touch down before rub"},
        {"wait 3.7\nexpect scene Splash\n",
         "t.script:2: expected scene Splash with no transition running"},
        // expect prop: visible, z, $NAME, ~TOL
        {"expect prop @loadingNode visible 0\n", "expected @loadingNode visible 0, got 1"},
        {"expect prop @loadingNode z 3\n", "expected @loadingNode z 3, got 20"},
        {"expect prop @loadingNode/title x 470 ~5\n",
         "expected @loadingNode/title x 470 ~5, got 480"},
        {"remember t @loadingNode/title y\nexpect prop @loadingNode/spinner y $t\n",
         "t.script:2: expected @loadingNode/spinner y $t (420), got 230"},
        {"remember t @nothing x\n", "t.script:1: expected a node at @nothing, got no node"},
        // the level-state expectations
        {"expect picture @loadingNode/spinner x.png\n",
         "expected @loadingNode/spinner picture x.png, got promotion/loadingSc/spinner.png"},
        {"expect picture @loadingNode/spinner pinner.png\n", "got promotion/loadingSc/spinner.png"},
        {"expect picture @loadingNode x.png\n", "expected @loadingNode to be a sprite, got a node"},
        {"frames 2\nexpect animation @loadingNode/spinner spin\n",
         "expected @loadingNode/spinner animation spin, got promotion/loadingSc.csb playing "
         "loadingAni looped"},
        {"expect animation @loadingNode/spinner loadingAni\n",
         "got promotion/loadingSc.csb stopped at frame 0"},
        {"expect frame @loadingNode 3\n", "expected @loadingNode paused at frame 3, got"},
        {"expect animation @nothing a\n", "expected a node at @nothing"},
        {"expect playing sounds/welcome.mp3\n",
         "expected effect sounds/welcome.mp3 playing now, got none playing"},
        {"wait until playing sounds/welcome.mp3 max 9\nexpect stopped sounds/welcome.mp3\n",
         "t.script:2: expected no effect sounds/welcome.mp3 playing now, got one playing"},
        {"expect particle @loadingNode active\n",
         "expected @loadingNode to be a particle system, got a node"},
        {"wait until scene MainMenu max 9\nexpect particle @touchParticle active\n",
         "expected @touchParticle particle active, got stopped"},
        {"expect image nothing.png 10 10\n",
         "expected image nothing.png of 10 x 10, got no such file"},
        {"expect image settings.sqlite 1 1\n", "got a file that is not a PNG"},
        {"screenshot s.png\nexpect image s.png 480 320\n",
         "expected image s.png of 480 x 320, got 960 x 640"},
        {"wait until scene Nowhere max 0.5\n",
         "t.script:1: expected scene Nowhere, got Splash (still so after waiting 0.5 s)"},
        // a name the file system refuses: the picture cannot be written
        {"launch\nscreenshot " + std::string(300, 'a') + ".png\nwait 0.1\n",
         "t.script:2: screenshot aaaaaaaaaa"},
        {"expect top MainMenu\n", "expected top MainMenu, got Splash"},
        {"wait until scene MainMenu max 9\nkey back\nexpect top MainMenu\n",
         "t.script:3: expected top MainMenu, got exitMenu"},
        {"wait 3.7\nexpect top MainMenu\n", "expected top MainMenu with no transition running"},
    };
    for (const auto& c : cases) {
        PlayResult r = play(c.text);
        EXPECT_EQ(r.status, ScriptPlayer::Failed) << c.text;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.text << " -> " << r.err;
    }
}

TEST(ScriptPlayer, SettingsPresetBeforeLaunchAndWriteAfterIt) {
    // The first two settings come before anything has started the app, so the splash already sees
    // them: sound off gives volume 0, where the default is 1, and the preset string is replaced by
    // NULL. The quotes keep the # from starting a comment. useCase is set to 1 because its default
    // is 2, so finding 1 after relaunch proves the stored value survived.
    PlayResult r = play(
        "setting soundState bool false\n"
        "setting rulesMetaResponce string \"kept #not a comment\"\n"
        "expect setting soundState bool false\n"
        "expect volume 0\n"
        "expect setting rulesMetaResponce string NULL\n"  // the splash resets it
        "setting useCase int 1\n"
        "expect setting useCase int 1\n"
        "relaunch\n"
        "expect setting useCase int 1\n"
        "expect setting soundState bool false\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(ScriptPlayer, TimeInputAndTheMarkWindow) {
    // Up to the background command the script has run 22 frames. The 5 s spent there would be 150
    // more, 172 in all, which is past frame 111 where the splash is already giving way to the
    // menu. So expect scene Splash holds only if time in the background does not move the app on.
    // The move and rub lines stand between down and up because rub fails without a touch down.
    // After mark, the nosound and nohost checks look only at what happened since.
    PlayResult r = play(
        "launch\n"
        "wait 0.1\n"  // 3 frames
        "frames 2\n"  // 5 frames
        "down 100 100\n"
        "move @loadingNode/spinner+5,-5\n"
        "rub @loadingNode/spinner 4\n"
        "up 100 100\n"
        "tap 10 10\n"
        "drag 10 10 @loadingNode/title 3\n"
        "key back\n"
        "key backspace\n"
        "key 12\n"
        "background\n"
        "wait 5\n"
        "foreground\n"
        "expect scene Splash\n"
        "mark\n"
        "expect nosound bg.mp3\n"
        "expect nohost loadAd\n"
        "dump\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // The dump goes to the ordinary output and not to the error stream, and it shows the kind of
    // each node in brackets, so a plain node and a sprite can be told apart.
    EXPECT_NE(r.out.find("loadingNode [node]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("spinner [sprite]"), std::string::npos) << r.out;
}

// How many frames each command advances, and where the touch ends up.
TEST(ScriptPlayer, CommandsAdvanceWholeFrames) {
    // The count is the total since launch, and launch itself adds none, as the wait 0 row shows.
    // Rub swings 6 units to either side of its point, left first: from x = 50, three moves end at
    // 44 and four end at 56. Drag makes 10 moves when no number is given, so it costs 12 frames
    // with its down and up, and 5 frames with 3 moves.
    struct Case {
        const char* text;
        unsigned long frames;
        bool down;           // a touch is still down afterwards
        // The defaults let rows that end with no touch leave the point out; it is compared only
        // when down is true.
        float x = 0, y = 0;  // its point, when down
    } cases[] = {
        {"wait 0", 0, false},
        {"wait 0.05", 2, false},  // 1.5 frames: rounded up
        {"wait 0.1", 3, false},   // 3 frames despite 0.1 * 30 being a hair above 3
        {"wait 1", 30, false},
        {"frames 4", 4, false},
        {"wait until scene Splash max 5", 0, false},  // holds already: no frame
        {"down 50 50", 1, true, 50, 50},
        {"tap 50 50", 2, false},
        {"key back", 1, false},
        {"drag 10 10 100 10", 12, false},  // down, 10 moves, up: a frame each
        {"drag 10 10 100 10 3", 5, false},
        {"down 50 50\nrub 50 50 3", 4, true, 44, 50},  // left, right, left
        {"down 50 50\nrub 50 50 4", 5, true, 56, 50},
        {"down 50 50\nmove 70 80\nup 70 80", 3, false},
    };
    for (const auto& c : cases) {
        // A new player for each row makes the Director's frame count start again, so the rows can
        // give absolute numbers.
        CapturedPlayer p;
        ScriptPlayer& player = p.player;
        ASSERT_EQ(player.play(std::string("launch\n") + c.text + "\n", "f.script"), 0)
            << c.text << "\n"
            << p.err.str();
        EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), c.frames) << c.text;
        Harness& h = *player.harness();
        EXPECT_EQ(h.isTouchDown(), c.down) << c.text;
        if (c.down) {
            EXPECT_FLOAT_EQ(h.touchPoint().x, c.x) << c.text;
            EXPECT_FLOAT_EQ(h.touchPoint().y, c.y) << c.text;
        }
    }
    // 1e12 s is 3e13 frames, far more than an int can hold, and converting such a double to int is
    // undefined in C++. The count is therefore held at INT_MAX, and a negative time gives no
    // frames.
    EXPECT_EQ(Harness::framesFor(1e12), INT_MAX);
    EXPECT_EQ(Harness::framesFor(-1), 0);
}

// wait until stops on the first frame the expectation holds: a frame fewer and it does not.
TEST(ScriptPlayer, WaitUntilStopsOnTheFirstFrameThatHolds) {
    unsigned long frames = 0;
    {
        // The inner block ends the first player before the second one is built. The Director is
        // reached through a global instance, so its count has to be read while this player is
        // still there.
        CapturedPlayer p;
        ASSERT_EQ(p.player.play("wait until scene MainMenu max 9\n", "w.script"), 0) << p.err.str();
        frames = engine::Director::getInstance()->getTotalFrames();
    }
    // Shows that the wait really ran for more than a second, and keeps the unsigned frames - 1
    // below from wrapping around at zero.
    ASSERT_GT(frames, 30u);
    CapturedPlayer p;
    // Both runs must reach the menu in the same number of frames for this to work. If wait until
    // ran even one frame too many, frames - 1 would already show MainMenu and the expectation
    // would pass.
    const std::string before = "frames " + std::to_string(frames - 1) + "\nexpect scene MainMenu\n";
    EXPECT_EQ(p.player.play(before, "w.script"), ScriptPlayer::Failed);
}

// settle returns as soon as nothing is pending, runs the frame that delivers a response, and
// fails while a request is still unanswered.
TEST(ScriptPlayer, SettleWaitsForThePendingTransfers) {
    PlayResult idle = play("settle\nexpect scene Splash\n");
    EXPECT_EQ(idle.status, ScriptPlayer::Passed) << idle.err;

    // From here the test uses a harness directly, because it has to answer the request itself
    // between two calls to settle, which a script cannot do.
    Harness h;  // the recording network: a request is pending until the test answers it
    h.launch();
    bool answered = false;
    engine::HttpRequest r;
    r.url = "http://feeds.test/x.xml";
    r.onResponse = [&answered](engine::HttpClient*, const engine::HttpResponse&) {
        answered = true;
    };
    engine::Http::get().send(r);
    // Nobody has answered yet, so this call must give up after 0.2 real seconds and say so.
    EXPECT_FALSE(h.settle(0.2));
    ASSERT_NE(h.recordingHttp(), nullptr);
    // One request in the list means the launch sent none of its own, so index 0 below is surely
    // the request sent here.
    ASSERT_EQ(h.recordingHttp()->requests().size(), 1u);
    // Read after the settle that timed out, so any frames that call ran are not counted in the
    // comparison below.
    const unsigned long before = engine::Director::getInstance()->getTotalFrames();
    h.recordingHttp()->respond(0, 200, "ok");
    EXPECT_TRUE(h.settle(5));
    EXPECT_TRUE(answered);
    // Exactly one frame: fewer could not have delivered the response, and more would mean that
    // settle goes on after nothing is pending.
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), before + 1);
}

// The parser alone: text in, commands or the first error out, with no app behind it.
TEST(ScriptParser, TextInCommandsOrTheFirstErrorOut) {
    headless::ParseResult ok = headless::parseScript(
        "\xEF\xBB\xBFlaunch\r\n\n  # note\nwait until scene A max 2\nexpect prop @a x 1 ~2");
    ASSERT_FALSE(ok.error) << ok.error->message;
    ASSERT_EQ(ok.commands.size(), 3u);
    EXPECT_EQ(ok.commands[0].name, "launch");
    EXPECT_EQ(ok.commands[1].name, "wait until");
    EXPECT_EQ(ok.commands[1].line, 4);
    EXPECT_EQ(ok.commands[2].text, "expect prop @a x 1 ~2");
    // The arguments are nested variants. std::get throws if another alternative is held, so a
    // command parsed as the wrong kind fails the test here.
    const auto& prop = std::get<headless::PropArgs>(
        std::get<headless::ExpectCommandArgs>(ok.commands[2].args).what.args);
    EXPECT_EQ(prop.property, headless::Property::X);
    EXPECT_DOUBLE_EQ(prop.tolerance, 2);

    using namespace std::literals;
    // The sv suffix takes the length from the literal, so the NUL and the text behind it reach the
    // parser. As a plain C string the script would end at wait 1, which is valid, and no error
    // would be found.
    headless::ParseResult bad =
        headless::parseScript("launch\nwait 1\0\nwait 2\n"sv);  // a NUL inside
    ASSERT_TRUE(bad.error);
    EXPECT_EQ(bad.error->line, 2);
    EXPECT_NE(bad.error->message.find("wait: the seconds must be a number"), std::string::npos)
        << bad.error->message;
}

TEST(ScriptPlayer, EchoPrintsOneLinePerStep) {
    CapturedPlayer p(/*echo=*/true);
    ScriptPlayer& player = p.player;
    std::ostringstream& out = p.out;
    std::ostringstream& err = p.err;
    EXPECT_EQ(player.play("launch\n# a comment\nwait 1   # trailing\n", "s.script"), 0);
    // The whole output is compared, so nothing else may be printed there. Comment lines are not
    // echoed and a trailing comment is cut off, yet wait 1 keeps its line number 3 from the file.
    EXPECT_EQ(out.str(), "s.script:1: launch\ns.script:3: wait 1\n");
    // The same player is used for a second script, so the first one's echo has to be cleared
    // before the next exact comparison.
    out.str("");
    // A byte-order mark in front of the first command is not part of it.
    EXPECT_EQ(player.play("\xEF\xBB\xBFlaunch\n", "bom.script"), 0) << err.str();
    EXPECT_EQ(out.str(), "bom.script:1: launch\n");
}

TEST(ScriptPlayer, PathsPreferAVisibleMatch) {
    CapturedPlayer p;
    ScriptPlayer& player = p.player;
    ASSERT_EQ(player.play("launch\n", "s.script"), 0);
    Harness& h = *player.harness();
    engine::Node* layer = h.screenLayer();
    engine::Node* hidden = engine::Node::create();
    hidden->setName("twin");
    hidden->setVisible(false);
    // The two nodes share a name, so the tags 4 and 5 are what let the test ask for one of them in
    // particular.
    hidden->setTag(4);
    engine::Node* inner = engine::Node::create();
    inner->setName("twin");
    inner->setTag(5);
    engine::Node* holder = engine::Node::create();
    holder->setName("holder");
    holder->addChild(inner);
    // At -1 the hidden twin comes before the holder at 1. A search that took the first match would
    // return it, so the check below passes only if visibility is put before order.
    layer->addChild(hidden, -1);  // earlier in drawing order
    layer->addChild(holder, 1);
    EXPECT_EQ(h.find("twin"), inner);
    // A hidden node is still found when it is the only match: being visible is a preference and
    // not a condition.
    EXPECT_EQ(h.find("#4"), hidden);
    EXPECT_EQ(h.find("Splash/holder/#5"), inner);
    Harness::FindResult miss = h.findPath("Splash/holder/nope");
    EXPECT_EQ(miss.node, nullptr);
    EXPECT_EQ(miss.failedSegment, "nope");
    // Segments are counted from 0: Splash is 0, holder is 1 and nope is 2.
    EXPECT_EQ(miss.failedIndex, 2);
    inner->setVisible(false);
    EXPECT_EQ(h.find("twin"), hidden);  // both hidden: the first one
}

}  // namespace
