// Platform services: URL rule and openers, recording audio, host lookup, exit, device, capture.
#include "engine/platform/Services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/ProcessExit.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/platform/SdlMixerAudio.h"
#include "engine/platform/UrlOpener.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// Resets the process-wide services before and after each test, so an opener, handler or file check
// set by one test is not found by the next. Tests of anything held by Services, Url, Host,
// ProcessExit or Device belong on this fixture, not on a plain TEST.
class Services_ : public ::testing::Test {
protected:
    void SetUp() override { Services::resetAll(); }
    void TearDown() override { Services::resetAll(); }
    double clock = 0;
    // Reads clock at the moment it is called, so a test moves time just by assigning clock. It
    // captures the fixture itself, so a copy handed to a recorder must not be called once the
    // fixture is gone.
    TimeSource now = [this] { return clock; };
};

// Counts lines, not occurrences: a line that holds the fragment twice adds one. That is what the
// "logged once" checks need.
std::size_t countLines(const LogCapture& log, const std::string& fragment) {
    std::size_t n = 0;
    for (const auto& l : log.lines())
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

// Polls until `ready` holds or a few seconds pass; child processes take unknown time.
template <class F>
bool eventually(F ready) {
    // 500 tries with 10 ms between them give a wait of at least 5 s before giving up. The
    // predicate runs many times, so it must be cheap and repeatable. The check after the loop
    // catches a change made during the last sleep.
    for (int i = 0; i < 500; ++i) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ready();
}

// Sets PATH for the scope of the object.
class PathOverride {
public:
    explicit PathOverride(const std::string& path) {
        const char* old = std::getenv("PATH");
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        // The null test is needed because a std::string cannot be built from a null pointer.
        _old = old ? old : "";
        setenv("PATH", path.c_str(), 1);
    }
    // The environment belongs to the whole process, so two of these have to end in the reverse
    // order of their creation. Children started within the scope inherit the changed PATH.
    ~PathOverride() { setenv("PATH", _old.c_str(), 1); }
    const std::string& old() const { return _old; }

private:
    std::string _old;
};

}  // namespace

// ---- URLs -------------------------------------------------------------------------------------

TEST_F(Services_, UrlOpenAcceptsOnlyHttpAndHttps) {
    struct Case {
        const char* url;
        bool accepted;
    } cases[] = {
        {"http://example.com", true},
        {"https://play.example.com/store/apps/details?id=com.a.b", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"hTtP://a", true},
        {"https://example.com/a;c$(d)'x'", true},
        {"https://example.com/a b", false},
        {"http:///path", false},
        {"https://?q=1", false},
        {"ftp://example.com/file", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"market://details?id=com.a.b", false},
        {"", false},
        {"http:", false},
        {"http:example.com", false},
        {"http:/example.com", false},
        {"http://", false},
        {"https://", false},
        {" http://example.com", false},
        {"httpx://example.com", false},
        {"http://exa\nmple.com", false},
    };
    auto rec = std::make_unique<RecordingUrlOpener>();
    // Taken before the move, which leaves rec empty. Url owns the opener from then on, so this
    // pointer is good only while that opener stays installed.
    RecordingUrlOpener* opener = rec.get();
    Url::set(std::move(rec));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // A fresh capture for each case, so a "refused" line from an earlier address cannot
        // satisfy a later one.
        LogCapture log;
        std::size_t before = opener->opened().size();
        EXPECT_EQ(Url::open(c.url), c.accepted);
        // Counted as a difference because the one recorder serves the whole table: an accepted
        // address adds exactly one entry, a refused one must not reach the opener at all.
        EXPECT_EQ(opener->opened().size(), before + (c.accepted ? 1 : 0));
        EXPECT_EQ(log.contains("refused"), !c.accepted);
        // Outside text cannot break the line it is logged in.
        for (const std::string& line : log.lines()) EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}

TEST_F(Services_, RecordingUrlOpenerWindows) {
    auto rec = std::make_unique<RecordingUrlOpener>(now);
    RecordingUrlOpener* opener = rec.get();
    Url::set(std::move(rec));
    clock = 1.5;
    Url::open("https://store.example/details?id=one");
    // Starts a new window: queries without a second argument see only what was opened after it,
    // while passing 0 takes in the whole recording. So "one", opened at 1.5, is found further down
    // only with the 0.
    opener->mark();
    EXPECT_FALSE(opener->wasOpened("id="));
    clock = 2.0;
    // Refused before the recorder sees it, which is why opened() ends with two entries, at 1.5 and
    // 2.0, and not three.
    Url::open("ftp://refused.example");
    Url::open("http://other.example/two");
    EXPECT_TRUE(opener->wasOpened("two"));
    EXPECT_FALSE(opener->wasOpened("one"));
    EXPECT_TRUE(opener->wasOpened("one", 0));
    EXPECT_EQ(opener->openedSince(), std::vector<std::string>{"http://other.example/two"});
    ASSERT_EQ(opener->opened().size(), 2u);
    EXPECT_DOUBLE_EQ(opener->opened()[0].time, 1.5);
    EXPECT_DOUBLE_EQ(opener->opened()[1].time, 2.0);
}

TEST_F(Services_, DesktopUrlOpenerPassesUrlAsOneLiteralArgument) {
    TempDir dir;
    // The script builds its output under a ".part" name and renames it when complete. Once this
    // path exists the text is whole, so the polling below cannot read half of it.
    const std::string out = dir.file("argv.txt");
    const std::string script = dir.file("xdg-open");
    // Writes its argument count and each argument on a line of its own, then fails, so the
    // opener's report of a failed child is seen too.
    writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" > '" + out +
                          ".part'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + out +
                          ".part'; done\nmv '" + out + ".part' '" + out + "'\nexit 3\n");
    // Without the execute bit the script could not be started as a program.
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    // No spaces (an address never has one), but a shell would still run both commands.
    const std::string url = "https://example.com/a;touch${IFS}" + dir.file("pwned") +
                            ";$(touch${IFS}" + dir.file("pwned2") + ")`x`&q='\"'";

    // The temporary folder comes first, so its xdg-open is found before an installed one. The old
    // PATH stays behind it because the script still has to find mv.
    PathOverride path(dir.path() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
    DesktopUrlOpener opener;
    LogCapture log;
    // True means the child was started, not that it succeeded: this one goes on to exit with 3.
    // The wait that follows needs both conditions, since the output file appears shortly before
    // the script exits.
    ASSERT_TRUE(opener.open(url));
    ASSERT_TRUE(
        eventually([&] { return std::filesystem::exists(out) && opener.runningChildren() == 0; }));
    // The leading 1 is the script's argument count; the address follows unchanged as that single
    // argument.
    EXPECT_EQ(readFile(out), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("pwned2")));
    // Called before the log is checked, so that the finished child has been collected. The 3 in
    // the message is the script's own exit status.
    opener.reapFinished();
    EXPECT_TRUE(log.contains("status 3"));
    // The opener applies the address rule itself, so it holds even when Url::open is not in front
    // of it.
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
}

TEST_F(Services_, DesktopUrlOpenerFailsWhenXdgOpenIsMissing) {
    TempDir empty;
    // With an empty folder as the whole PATH no xdg-open can be found, whatever the machine has
    // installed. The failure has to be known by the time open returns, and must leave no child
    // counted as running.
    PathOverride path(empty.path());
    DesktopUrlOpener opener;
    LogCapture log;
    EXPECT_FALSE(opener.open("https://example.com"));
    // One line that says what to install.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("xdg-open is not installed")) << log.lines().front();
    EXPECT_TRUE(log.contains("xdg-utils"));
    EXPECT_EQ(opener.runningChildren(), 0);
}

// ---- Audio ------------------------------------------------------------------------------------

class Audio_ : public Services_ {
protected:
    void SetUp() override {
        // The reset has to come first, so that the recorder is the last thing installed and starts
        // the test empty.
        Services_::SetUp();
        auto rec = std::make_unique<RecordingAudio>(now);
        audio = rec.get();
        AudioEngine::setBackend(std::move(rec));
    }
    // Borrowed: AudioEngine owns the recorder after setBackend. Tests act through AudioEngine and
    // look at the result through this pointer.
    RecordingAudio* audio = nullptr;
};

TEST_F(Audio_, RecordsWhatWasAskedWithTimesAndWindows) {
    EXPECT_EQ(audio->musicNow(), std::nullopt);
    clock = 0.5;
    AudioEngine::playBackgroundMusic("bg.mp3", true);
    unsigned pour = AudioEngine::playEffect("sounds/pour.mp3", true);
    AudioEngine::playEffect("sounds/completion.mp3");
    audio->mark();
    EXPECT_FALSE(audio->wasPlayed("sounds/completion.mp3"));
    EXPECT_TRUE(audio->wasPlayed("sounds/completion.mp3", 0));
    EXPECT_TRUE(audio->wasPlayed("bg.mp3", 0));

    clock = 2.0;
    unsigned cheer = AudioEngine::playEffect("sounds/expressions/3.mp3");
    // Two plays get different ids, which is what lets stopEffect pick out one of them.
    EXPECT_NE(cheer, pour);
    auto effects = audio->effectsPlayed();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].file, "sounds/expressions/3.mp3");
    EXPECT_EQ(effects[0].id, cheer);
    EXPECT_DOUBLE_EQ(effects[0].time, 2.0);
    EXPECT_FALSE(effects[0].loop);
    // These three are the defaults playEffect fills in when only a file is given: normal pitch,
    // centred, full gain. For an effect the event's value field carries the gain.
    EXPECT_FLOAT_EQ(effects[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(effects[0].pan, 0.0f);
    EXPECT_FLOAT_EQ(effects[0].value, 1.0f);
    // Pour, completion and the expression sound; the background music is not counted among the
    // effects.
    EXPECT_EQ(audio->effectsPlayed(0).size(), 3u);
    EXPECT_FALSE(audio->wasPlayed("sounds/Completion.mp3", 0)) << "file names match exactly";

    // The other two effects were one-shots, so only the looped pour is listed.
    EXPECT_EQ(audio->loopingEffects(), std::vector<unsigned>{pour});
    AudioEngine::stopAllEffects();
    EXPECT_TRUE(audio->loopingEffects().empty());

    ASSERT_TRUE(audio->currentMusic());
    EXPECT_EQ(audio->musicNow(), "bg.mp3");
    EXPECT_TRUE(audio->currentMusic()->loop);
    AudioEngine::setBackgroundMusicVolume(0.0f);
    EXPECT_FLOAT_EQ(audio->volume(), 0.0f);
    EXPECT_EQ(audio->musicNow(), "bg.mp3") << "muting by volume keeps the music asked for";
    AudioEngine::stopBackgroundMusic();
    EXPECT_EQ(audio->musicNow(), std::nullopt);
}

TEST_F(Audio_, StopEffectStopsOnlyThatEffect) {
    unsigned a = AudioEngine::playEffect("a.mp3", true);
    unsigned b = AudioEngine::playEffect("b.mp3", true);
    AudioEngine::stopEffect(a);
    EXPECT_EQ(audio->loopingEffects(), std::vector<unsigned>{b});
    // The stop is recorded as an event of its own with the id of the effect it ended, so a test
    // can check the order of plays and stops.
    EXPECT_EQ(audio->events().back().kind, AudioEvent::Kind::StopEffect);
    EXPECT_EQ(audio->events().back().id, a);
}

// Playing now: a one-shot until its length has passed, a looped one (or a one-shot of unknown
// length) until it is stopped.
TEST_F(Audio_, EffectPlaysUntilItEndsOrIsStopped) {
    int asked = 0;
    // A negative length means unknown, which leaves a one-shot playing until it is stopped. The
    // counter shows how often the recorder asks.
    audio->setSoundLength([&asked](const std::string& f) {
        ++asked;
        return f == "short.mp3" ? 0.5 : -1;
    });
    clock = 1;
    AudioEngine::playEffect("short.mp3");
    unsigned loop = AudioEngine::playEffect("short.mp3", true);
    AudioEngine::playEffect("unknown.mp3");
    EXPECT_TRUE(audio->isEffectPlaying("short.mp3"));
    // The looped copy shares its name with the one-shot and would keep isEffectPlaying true for
    // ever. With it gone only the one-shot counts: started at 1 and 0.5 s long, it still plays at
    // 1.49 and is over at exactly 1.5.
    AudioEngine::stopEffect(loop);
    clock = 1.49;
    EXPECT_TRUE(audio->isEffectPlaying("short.mp3"));
    clock = 1.5;
    EXPECT_FALSE(audio->isEffectPlaying("short.mp3"));
    EXPECT_TRUE(audio->isEffectPlaying("unknown.mp3"));
    EXPECT_FALSE(audio->isEffectPlaying("never.mp3"));
    AudioEngine::playEffect("short.mp3");  // again, from now
    EXPECT_TRUE(audio->isEffectPlaying("short.mp3"));
    // One look-up for short.mp3, though it was played three times, and one for unknown.mp3: the
    // unknown answer is remembered too.
    EXPECT_EQ(asked, 2) << "one length look-up per file";
    AudioEngine::stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying("short.mp3"));
    EXPECT_FALSE(audio->isEffectPlaying("unknown.mp3"));
}

// The app away: everything going is held, the music too; back, it goes on, and a one-shot
// ends as much later as it was held. One that had ended before stays ended.
TEST_F(Audio_, PauseAllHoldsEveryEffectAndTheMusicUntilResumeAll) {
    // Every file but short.mp3 is given 0.1 s. The spray outlasts that because it loops, while the
    // blip, started at 1, is over at 1.1 and so before the pause.
    audio->setSoundLength([](const std::string& f) { return f == "short.mp3" ? 0.5 : 0.1; });
    clock = 1;
    AudioEngine::playBackgroundMusic("bg.mp3", true);
    AudioEngine::playEffect("spray.mp3", true);
    AudioEngine::playEffect("short.mp3");
    AudioEngine::playEffect("blip.mp3");
    clock = 1.2;  // the blip is over
    AudioEngine::pauseAll();
    for (const char* file : {"spray.mp3", "short.mp3", "bg.mp3"})
        EXPECT_FALSE(audio->isPlaying(file)) << file;
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // The hold lasted 10 s. The short sound had played 0.2 s of its 0.5 s when it was paused, so
    // 0.3 s remain and it ends at 11.2 + 0.3 = 11.5.
    clock = 11.2;
    AudioEngine::resumeAll();
    for (const char* file : {"spray.mp3", "short.mp3", "bg.mp3"})
        EXPECT_TRUE(audio->isPlaying(file)) << file;
    EXPECT_FALSE(audio->isPlaying("blip.mp3"));
    EXPECT_FALSE(audio->isEffectPlaying("bg.mp3")) << "the music is not an effect";
    clock = 11.49;
    EXPECT_TRUE(audio->isEffectPlaying("short.mp3"));
    clock = 11.5;
    EXPECT_FALSE(audio->isEffectPlaying("short.mp3"));
    EXPECT_TRUE(audio->isEffectPlaying("spray.mp3"));
}

TEST_F(Audio_, FacadeKeepsVolumesAndGainInRange) {
    AudioEngine::setBackgroundMusicVolume(1.5f);
    EXPECT_FLOAT_EQ(AudioEngine::getBackgroundMusicVolume(), 1.0f);
    {
        LogCapture log;
        // Not a number cannot be clamped, so it is logged and becomes 0, silence, where a value
        // that is merely too large becomes the nearest limit.
        AudioEngine::setEffectsVolume(std::nanf(""));
        EXPECT_TRUE(log.contains("not a number"));
    }
    EXPECT_FLOAT_EQ(AudioEngine::getEffectsVolume(), 0.0f);
    // Each argument is out of range in its own way. Pan 3 is clamped to 1 and gain -1 to 0, but
    // pitch -2 is replaced by the normal 1. The recorded event shows that the correction happens
    // before the backend is called.
    AudioEngine::playEffect("x.mp3", false, -2.0f, 3.0f, -1.0f);
    const AudioEvent& e = audio->events().back();
    EXPECT_FLOAT_EQ(e.pitch, 1.0f);
    EXPECT_FLOAT_EQ(e.pan, 1.0f);
    EXPECT_FLOAT_EQ(e.value, 0.0f);
}

TEST_F(Audio_, MissingSoundFileLogsOncePerNameAndIsStillRecorded) {
    // Stands in for the disk: only sounds/here.mp3 exists. A missing file is reported but its
    // request still goes to the backend, so tests can check what was asked for without having the
    // assets.
    AudioEngine::setFileExists([](const std::string& f) { return f == "sounds/here.mp3"; });
    LogCapture log;
    AudioEngine::playEffect("sounds/gone.mp3");
    AudioEngine::playEffect("sounds/gone.mp3");
    AudioEngine::preloadEffect("sounds/gone.mp3");
    AudioEngine::playBackgroundMusic("music/gone.mp3");
    AudioEngine::playEffect("sounds/here.mp3");
    // Two plays and a preload of the same name share one report. Effects and music both go through
    // the check, each name being reported for itself.
    EXPECT_EQ(countLines(log, "sounds/gone.mp3"), 1u);
    EXPECT_EQ(countLines(log, "music/gone.mp3"), 1u);
    EXPECT_EQ(countLines(log, "sounds/here.mp3"), 0u);
    // gone.mp3 twice and here.mp3 once; neither the preload nor the music counts as an effect
    // played.
    EXPECT_EQ(audio->effectsPlayed(0).size(), 3u);
    EXPECT_TRUE(audio->wasPlayed("sounds/gone.mp3", 0));
    EXPECT_EQ(audio->musicNow(), "music/gone.mp3");

    Services::resetAll();  // forgets what was reported, and the check itself
    AudioEngine::setFileExists([](const std::string&) { return false; });
    AudioEngine::playEffect("sounds/gone.mp3");
    // The capture has been running since the start of the test, so this is the one line from
    // before the reset plus one new one.
    EXPECT_EQ(countLines(log, "sounds/gone.mp3"), 2u);
}

namespace {
// A tenth of a second of silent 16-bit stereo WAV.
std::string tinyWav() { return testing_support::silentWav(44100, 2, 16, 4410); }
}  // namespace

TEST(SdlMixerAudio, WavLengthIsReadWithoutADevice) {
    TempDir dir;
    writeFile(dir.file("tiny.mp3"), tinyWav());
    writeFile(dir.file("broken.mp3"), "not a sound at all");
    // 4410 frames at 44100 a second make 0.1 s. The length comes from the content, whatever the
    // name's extension says; content that is not WAV and a file that is absent both give a
    // negative number.
    EXPECT_NEAR(wavFileSeconds(dir.file("tiny.mp3")), 0.1, 1e-9);
    EXPECT_LT(wavFileSeconds(dir.file("broken.mp3")), 0);
    EXPECT_LT(wavFileSeconds(dir.file("absent.mp3")), 0);
}

TEST(SdlMixerAudio, PlaysWavContentUnderMp3NamesOrStaysSilent) {
    TempDir dir;
    writeFile(dir.file("bg.mp3"), tinyWav());
    writeFile(dir.file("broken.mp3"), "not a sound at all");
    // The mixer is given names and gets paths back; a name with no file behind it is answered with
    // an empty path.
    auto resolve = [&](const std::string& f) {
        return std::filesystem::exists(dir.file(f)) ? dir.file(f) : std::string();
    };
    {
        SdlMixerAudio muted(resolve, SdlMixerAudio::Options{.mute = true});
        EXPECT_FALSE(muted.active());
        // Id 0 means that nothing was started. A muted mixer still keeps the volume it is given,
        // so code that reads it back works the same without sound.
        EXPECT_EQ(muted.playEffect("bg.mp3", false, 1, 0, 1), 0u);
        muted.setBackgroundMusicVolume(0.25f);
        EXPECT_FLOAT_EQ(muted.getBackgroundMusicVolume(), 0.25f);
    }
    // SDL's dummy driver needs no sound hardware. The variable has to be set before the mixer
    // opens its device, and it stays set for the rest of the process.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlMixerAudio mixer(resolve);
    if (!mixer.active()) GTEST_SKIP() << "no dummy audio driver";
    unsigned id = mixer.playEffect("bg.mp3", true, 1, -0.5f, 0.5f);
    EXPECT_NE(id, 0u);
    mixer.playBackgroundMusic("bg.mp3", true);
    EXPECT_TRUE(mixer.isBackgroundMusicPlaying());
    mixer.pauseAll();
    // Held music counts as not playing, the same answer the recording backend gives, so tests
    // against the recorder match the real mixer here.
    EXPECT_FALSE(mixer.isBackgroundMusicPlaying());
    mixer.resumeAll();
    mixer.stopEffect(id);
    LogCapture log;
    EXPECT_EQ(mixer.playEffect("broken.mp3", false, 1, 0, 1), 0u);
    EXPECT_EQ(mixer.playEffect("broken.mp3", false, 1, 0, 1), 0u);
    EXPECT_EQ(countLines(log, "broken.mp3"), 1u);
    EXPECT_EQ(mixer.playEffect("absent.mp3", false, 1, 0, 1), 0u);
    // Unreadable music: logged once however often it is asked for, and nothing plays.
    mixer.playBackgroundMusic("broken.mp3", true);
    mixer.playBackgroundMusic("broken.mp3", true);
    EXPECT_FALSE(mixer.isBackgroundMusicPlaying());
    // The capture still holds the line from the effect, so two means one for the effect and one
    // for the music, though each was asked for twice.
    EXPECT_EQ(countLines(log, "broken.mp3"), 2u);
}

// A sound over the decoded-length limit: the game's mixer refuses it as an effect and as music
// with one line each, and the check names its length, without decoding either. The check
// leaves SIGTERM and SIGINT to their default, so a signal ends it.
TEST(SdlMixerAudio, SoundsOverTheLengthLimitAreRefusedWithOneLine) {
    TempDir dir;
    writeFile(dir.file("tenth.mp3"), tinyWav());
    auto resolve = [&](const std::string& f) { return dir.file(f); };
    // The limit is shared by the whole process and is put back near the end. The checks in between
    // are EXPECTs for that reason: a failing ASSERT would return early and leave 0.05 in force for
    // later tests.
    const double before = maxSoundSeconds();
    setMaxSoundSeconds(0.05);
    {
        SoundDecodeCheck check;
        // Starts at a value no sound can have, so a length that was never written would fail the
        // check below. It is filled in even though the sound is refused.
        double seconds = -1;
        std::string problem = check.problem(dir.file("tenth.mp3"), &seconds);
        EXPECT_NEAR(seconds, 0.1, 1e-3);
        EXPECT_NE(problem.find("lasts 0.1 s decoded, more than the 0.05 s allowed"),
                  std::string::npos)
            << problem;
        for (int signal : {SIGTERM, SIGINT}) {
            struct sigaction now {};
            // A null new action only asks for the current one and changes nothing. It is asked
            // while check is still alive, since SDL may install its own handlers for these two
            // signals when it is initialised.
            sigaction(signal, nullptr, &now);
            EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
        }
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        SdlMixerAudio mixer(resolve);
        // A plain condition, not GTEST_SKIP, which would leave the test before the limit is
        // restored and the last check made.
        if (mixer.active()) {
            LogCapture log;
            EXPECT_EQ(mixer.playEffect("tenth.mp3", false, 1, 0, 1), 0u);
            EXPECT_EQ(mixer.playEffect("tenth.mp3", false, 1, 0, 1), 0u);
            mixer.playBackgroundMusic("tenth.mp3", true);
            mixer.playBackgroundMusic("tenth.mp3", true);
            EXPECT_FALSE(mixer.isBackgroundMusicPlaying());
            // Four requests, two lines: the effect and the music each report the file once.
            EXPECT_EQ(countLines(log, "more than the 0.05 s allowed"), 2u);
        }
    }
    setMaxSoundSeconds(before);
    // An empty answer means that no problem was found. The same file that was refused at 0.05 s
    // passes under the restored limit, so the refusal came from the limit and not from the
    // content.
    SoundDecodeCheck check;
    EXPECT_EQ(check.problem(dir.file("tenth.mp3")), "") << "under the limit it is usable";
}

// ---- Host -------------------------------------------------------------------------------------

TEST_F(Services_, HostLookupFindsPresentMethodsOnly) {
    // A method is found only when class, name and signature all match: showAd exists as (I)V but
    // not as ()V. The last two columns differ in a single row, so leaving out showAd must not
    // disturb the others.
    struct Case {
        const char* cls;
        const char* method;
        const char* sig;
        bool full;     // default recording host
        bool lacking;  // host lacking showAd
    } cases[] = {
        {Host::kDefaultClass, "getUniqueID", "()Ljava/lang/String;", true, true},
        {Host::kDefaultClass, "loadAd", "(I)V", true, true},
        {Host::kDefaultClass, "showAd", "(I)V", true, false},
        {Host::kDefaultClass, "hideAd", "(I)V", true, true},
        {Host::kDefaultClass, "showAd", "()V", false, false},
        {Host::kDefaultClass, "getUniqueID", "()V", false, false},
        {Host::kDefaultClass, "openStore", "(I)V", false, false},
        {"org/other/Activity", "loadAd", "(I)V", false, false},
    };
    RecordingHost full;
    auto lacking = RecordingHost::lacking({"showAd"});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.method + c.sig);
        EXPECT_EQ(full.getStaticMethodInfo(c.cls, c.method, c.sig), c.full);
        EXPECT_EQ(lacking->getStaticMethodInfo(c.cls, c.method, c.sig), c.lacking);
    }
}

TEST_F(Services_, RecordingHostRecordsCallsAndRefusesMissingOnes) {
    auto rec = RecordingHost::lacking({"hideAd"}, now);
    RecordingHost* host = rec.get();
    host->setUniqueId("abc123");
    Host::set(std::move(rec));
    const char* cls = Host::kDefaultClass;

    clock = 1.0;
    EXPECT_EQ(Host::get().callStaticStringMethod(cls, "getUniqueID", "()Ljava/lang/String;"),
              "abc123");
    Host::get().callStaticVoidMethod(cls, "loadAd", "(I)V", 2);
    host->mark();
    clock = 3.0;
    Host::get().callStaticVoidMethod(cls, "showAd", "(I)V", 2);
    {
        LogCapture log;
        Host::get().callStaticVoidMethod(cls, "hideAd", "(I)V", 1);
        EXPECT_TRUE(log.contains("hideAd"));
        // Cleared between calls so that each check sees only the line of the call just made;
        // loadAd is refused twice in a row for different reasons.
        log.clear();
        Host::get().callStaticVoidMethod(cls, "loadAd", "()V");
        EXPECT_TRUE(log.contains("loadAd"));
        log.clear();
        // loadAd exists with this signature but returns nothing, so asking it for a string is
        // refused and gives an empty one.
        EXPECT_EQ(Host::get().callStaticStringMethod(cls, "loadAd", "(I)V"), "");
        EXPECT_TRUE(log.contains("loadAd"));
    }
    // getUniqueID, loadAd and showAd. The three refused were hideAd, which this host lacks, and
    // loadAd with the wrong signature and then with the wrong return type.
    ASSERT_EQ(host->calls().size(), 3u) << "refused calls are not recorded";
    EXPECT_EQ(host->calls()[2].method, "showAd");
    EXPECT_EQ(host->calls()[2].arg, 2);
    EXPECT_DOUBLE_EQ(host->calls()[2].time, 3.0);
    EXPECT_TRUE(host->wasCalled("showAd", 2));
    EXPECT_FALSE(host->wasCalled("showAd", 1));
    // loadAd came before mark(), so it is found only when the search starts from 0.
    EXPECT_FALSE(host->wasCalled("loadAd"));
    EXPECT_TRUE(host->wasCalled("loadAd", 2, 0));
    EXPECT_FALSE(host->wasCalled("hideAd", std::nullopt, 0));
}

TEST_F(Services_, DesktopHostKeepsIdAndAdState) {
    TempDir dir, other;
    std::string id;
    {
        // The inner scope destroys this host before the next one is made, so the id can only carry
        // over through the folder.
        DesktopHost host(dir.path());
        id =
            host.callStaticStringMethod(Host::kDefaultClass, "getUniqueID", "()Ljava/lang/String;");
    }
    EXPECT_EQ(id.size(), 16u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(DesktopHost(dir.path()).uniqueId(), id) << "the id survives a restart";
    EXPECT_NE(DesktopHost(other.path()).uniqueId(), id);
    // Not 16 lower-case hex digits, so it cannot be taken for an id.
    writeFile(dir.file(DesktopHost::kIdFileName), "garbage");
    EXPECT_EQ(DesktopHost(dir.path()).uniqueId().size(), 16u) << "a bad id file is replaced";

    DesktopHost host(dir.path(), now);
    const char* cls = Host::kDefaultClass;
    // The argument selects the ad: 1 is the banner, 2 the interstitial. Their states are separate,
    // and a banner stays until it is hidden while an interstitial also ends by itself.
    host.callStaticVoidMethod(cls, "showAd", "(I)V", 1);
    EXPECT_TRUE(host.bannerVisible());
    host.callStaticVoidMethod(cls, "hideAd", "(I)V", 1);
    EXPECT_FALSE(host.bannerVisible());

    clock = 10;
    host.callStaticVoidMethod(cls, "loadAd", "(I)V", 2);
    EXPECT_FALSE(host.interstitialVisible());
    host.callStaticVoidMethod(cls, "showAd", "(I)V", 2);
    EXPECT_TRUE(host.interstitialVisible());
    // Counted from showAd at 10, not from loadAd, which shows nothing. The ad is up just before
    // the full time has passed and gone at exactly that time.
    clock = 10 + DesktopHost::kInterstitialSeconds - 0.1;
    EXPECT_TRUE(host.interstitialVisible());
    clock = 10 + DesktopHost::kInterstitialSeconds;
    EXPECT_FALSE(host.interstitialVisible());
    host.callStaticVoidMethod(cls, "showAd", "(I)V", 2);
    host.dismissInterstitial();
    EXPECT_FALSE(host.interstitialVisible());
    EXPECT_FALSE(host.bannerVisible()) << "the interstitial does not touch the banner";
}

// Whatever sits under the id file's name, the id comes at once with one line, and is kept
// when the entry could be replaced; nothing is read from a device or created through a link.
TEST_F(Services_, DesktopHostIdFileThatIsNotAFileIsReplaced) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path, const TempDir& outside)> make;
        bool kept;  // the new id survives a restart
    };
    // Each entry would do harm if simply opened: reading a FIFO waits for a writer, /dev/zero
    // never ends, and links lead out of the folder. A directory cannot be replaced by a file, so
    // there the id is new at every start and kept is false.
    const Case cases[] = {
        {"FIFO", [](const std::string& p, auto&) { ::mkfifo(p.c_str(), 0644); }, true},
        {"link to /dev/zero",
         [](const std::string& p, auto&) { std::filesystem::create_symlink("/dev/zero", p); },
         true},
        {"dangling link",
         [](const std::string& p, const TempDir& o) {
             // The target does not exist, so a write that followed the link would create it; the
             // last check of the loop looks for exactly that file.
             std::filesystem::create_symlink(o.file("made"), p);
         },
         true},
        {"link out of the folder",
         [](const std::string& p, const TempDir& o) {
             // A well-formed id on purpose: only the fact that it lies behind a link can be the
             // reason to reject it.
             writeFile(o.file("id"), "0123456789abcdef\n");
             std::filesystem::create_symlink(o.file("id"), p);
         },
         true},
        {"directory", [](const std::string& p, auto&) { std::filesystem::create_directory(p); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir, outside;
        c.make(dir.file(DesktopHost::kIdFileName), outside);
        LogCapture log;
        std::string id = DesktopHost(dir.path()).uniqueId();
        EXPECT_EQ(id.size(), 16u);
        EXPECT_NE(id, "0123456789abcdef") << "read through a link out of the folder";
        // Counted before the second host is built below, which logs again when the entry could not
        // be replaced.
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("unusable"));
        EXPECT_EQ(DesktopHost(dir.path()).uniqueId() == id, c.kept);
        EXPECT_FALSE(std::filesystem::exists(outside.file("made")));
    }
}

// ---- Exit, device, capture --------------------------------------------------------------------

TEST_F(Services_, ExitRequestIsRecordedAndHandledOnce) {
    EXPECT_FALSE(ProcessExit::exitRequested());
    std::vector<int> handled;
    ProcessExit::setHandler([&](int status) { handled.push_back(status); });
    ProcessExit::requestExit(0);
    // The first request wins: this one changes neither the stored status nor calls the handler
    // again, so shutdown work hung on the handler runs once.
    ProcessExit::requestExit(4);
    EXPECT_TRUE(ProcessExit::exitRequested());
    EXPECT_EQ(ProcessExit::exitStatus(), 0);
    EXPECT_EQ(handled, std::vector<int>{0});
    Services::resetAll();
    EXPECT_FALSE(ProcessExit::exitRequested());
    ProcessExit::requestExit(2);
    EXPECT_EQ(ProcessExit::exitStatus(), 2);
    EXPECT_EQ(handled.size(), 1u) << "reset drops the handler";
}

TEST_F(Services_, AccelerationReachesTheSinkOnlyWhileEnabled) {
    std::vector<double> got;
    Device::setAccelerationSink([&](double x, double y, double z, double t) {
        // Appends all four numbers, so a reading let through while the accelerometer was off would
        // show as extra values in the comparison below.
        got.insert(got.end(), {x, y, z, t});
    });
    EXPECT_FALSE(Device::injectAcceleration(0.1, 0.2, 0.3, 1.0));
    Device::setAccelerometerEnabled(true);
    EXPECT_TRUE(Device::isAccelerometerEnabled());
    EXPECT_TRUE(Device::injectAcceleration(0.1, 0.2, -1.0, 2.0));
    EXPECT_EQ(got, (std::vector<double>{0.1, 0.2, -1.0, 2.0}));

    Device::setAccelerometerInterval(0.05f);
    // Zero, negative, NaN and infinite intervals are ignored, not clamped, and the last good value
    // stays.
    for (float bad : {0.0f, -1.0f, std::nanf(""), INFINITY}) Device::setAccelerometerInterval(bad);
    EXPECT_FLOAT_EQ(Device::accelerometerInterval(), 0.05f);
}

TEST_F(Services_, CaptureCallsBackThroughThePostQueue) {
    auto rec = std::make_unique<RecordingCapture>(now);
    RecordingCapture* capture = rec.get();
    Capture::set(std::move(rec));
    std::vector<std::pair<bool, std::string>> results;
    auto done = [&](bool ok, const std::string& path) { results.emplace_back(ok, path); };

    // With no post queue set either, the callback runs inside this call, with false and an empty
    // path.
    Capture::captureScreen(done, "GalleryImageName.png");  // no writer: fails at once
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::make_pair(false, std::string()));

    std::vector<std::function<void()>> queue;
    std::vector<std::string> written;
    // Stands in for the main loop: callbacks pile up in queue until the test runs them, so it can
    // see that none came early.
    capture->setPost([&](std::function<void()> f) { queue.push_back(std::move(f)); });
    capture->setWriter([&](const std::string& name) {
        written.push_back(name);
        return CaptureResult{true, "/data/" + name};
    });
    Capture::captureScreen(done, "GalleryImageName.png");
    Capture::captureScreen(done, "../escape.png");
    EXPECT_EQ(results.size(), 1u) << "callbacks wait for the main-thread queue";
    for (auto& f : queue) f();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[1], std::make_pair(true, std::string("/data/GalleryImageName.png")));
    EXPECT_FALSE(results[2].first);
    // The name with "../" never reached the writer, yet its callback still came through the queue,
    // with false. A caller therefore gets an answer for a refused name too.
    EXPECT_EQ(written, std::vector<std::string>{"GalleryImageName.png"});
    ASSERT_EQ(capture->requests().size(), 3u);
    EXPECT_TRUE(capture->requests()[1].ok);
}
