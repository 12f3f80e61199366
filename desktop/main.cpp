// thisgame: the desktop runner (thisgame --help tells it all).
//
//   thisgame [--fullscreen] [--mute] [--show-ads] [--record FILE] ...   a window
//   thisgame --headless [--script FILE [--report DIR]] [--data-dir DIR] ... headless
//     (without --data-dir a headless run gets a fresh temporary writable directory)
//   thisgame --check-assets DIR [--targets]                              asset check
//
// Headless with a script plays it (exit status 0, 1 or 2, see ScriptPlayer); without one the
// app runs through its first seconds and the runner exits 0. The window exits 2 when there
// is no display.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "desktop/CommandLine.h"
#include "desktop/RunnerOptions.h"
#include "desktop/SessionRecorder.h"
#include "desktop/WindowRunner.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/loop/Director.h"
#include "engine/net/Net.h"
#include "engine/platform/Application.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/platform/SdlMixerAudio.h"
#include "engine/platform/SdlScreenCapture.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Texture.h"
#include "game/app/AppEnvironment.h"
#include "game/base/Deployment.h"
#include "game/headless/ScriptPlayer.h"

namespace {

// Seconds a headless run without a script plays: the splash and its hand-over.
constexpr double kHeadlessSeconds = 6.0;
// rand()'s seed in the window: the C library's own default, said out loud so that a
// recording can say it too.
constexpr unsigned kWindowSeed = 1;

AppEnvironment environmentFor(const desktop::RunnerOptions& o) {
    AppEnvironment env = AppEnvironment::inFolders(o.assetsDir, o.dataDir);
    env.deployment.applyOverrides(o.feedBase, o.privacyUrl, o.storeBase);
    return env;
}

int runHeadless(const desktop::RunnerOptions& o) {
    AppEnvironment env = environmentFor(o);
    Harness::Options h;
    h.dataDir = env.dataDir;  // "": the harness makes a temporary one and removes it at the end
    if (h.dataDir.empty())
        ELOG_INFO("headless: no --data-dir, playing in a fresh temporary writable directory");
    h.assetsDir = env.assetsDir;
    h.deployment = env.deployment;
    if (o.script.empty()) {
        Harness harness(h);
        harness.launch();
        harness.advance(kHeadlessSeconds);
        std::printf("thisgame: ran %.1f s headless, now on %s\n", harness.time(),
                    harness.screenName().c_str());
        return 0;
    }
    ScriptPlayer::Options options;
    options.harness = h;
    options.echo = true;
    options.reportDir = o.report;
    options.refreshGoldens = o.refreshGoldens;
    ScriptPlayer player(options);
    return player.playFile(o.script);
}

int runWindow(const desktop::RunnerOptions& o) {
    AppEnvironment env = environmentFor(o);
    std::unique_ptr<desktop::SessionRecorder> recorder;
    if (!o.record.empty()) {
        recorder = std::make_unique<desktop::SessionRecorder>();
        if (!recorder->open(o.record)) return 2;
    }
    desktop::AppLifecycle life;
    life.start = [env, mute = o.mute, rec = recorder.get()] {
        engine::Director* director = engine::Director::getInstance();
        prepareAppEnvironment(env);
        ELOG_INFO("data folder: %s", engine::FileUtils::getInstance().getWritablePath().c_str());
        if (rec) rec->begin(engine::SettingsStore::getInstance().snapshot(), kWindowSeed);
        engine::seedRandom(kWindowSeed);
        engine::SdlMixerAudio::Options audioOptions;
        audioOptions.mute = mute;
        engine::AudioEngine::setBackend(std::make_unique<engine::SdlMixerAudio>(
            [](const std::string& f) {
                return engine::FileUtils::getInstance().fullPathForFilename(f);
            },
            audioOptions));
        engine::Host::set(std::make_unique<engine::DesktopHost>(
            engine::FileUtils::getInstance().getWritablePath(),
            [director] { return director->getTime(); }));
        engine::Url::set(std::make_unique<engine::DesktopUrlOpener>());
        engine::Capture::set(std::make_unique<engine::SdlScreenCapture>());
        if (env.deployment.hasFeed()) engine::net::useRealNetwork();
        startApp(nullptr);
        engine::Application::getInstance()->applicationDidFinishLaunching();
    };
    life.enterBackground = [] {
        if (auto* app = engine::Application::getInstance()) app->applicationDidEnterBackground();
    };
    life.enterForeground = [] {
        if (auto* app = engine::Application::getInstance()) app->applicationWillEnterForeground();
    };
    life.stop = [] { endApp(); };
    return desktop::runWindowed(o, life, recorder.get());
}

}  // namespace

int main(int argc, char** argv) {
    desktop::RunnerOptions options;
    desktop::Request request = desktop::Request::Run;
    if (!desktop::parseCommandLine(argc, argv, options, request)) {
        desktop::printUsage(stderr);
        return 2;
    }
    if (request == desktop::Request::Help) {
        desktop::printHelp(stdout);
        return 0;
    }
    if (request == desktop::Request::Version) {
        std::printf("%s\n", desktop::versionText().c_str());
        return 0;
    }
    // The game's debug markers only on request; a sink (a test's, the harness's) gets them all.
    engine::setMinimumLogLevel(options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Info);
    if (!options.checkAssetsDir.empty()) {
        int status = checkAssetFolder(options.checkAssetsDir, options.targets);
        engine::TextureCache::getInstance().removeAll();
        return status;
    }

    // THISGAME_INSTALLED_ASSETS: where the install rules put the assets, from the bin folder.
    if (options.assetsDir.empty())
        options.assetsDir = findInstalledAssets(currentExecutablePath(), THISGAME_INSTALLED_ASSETS);
    if (options.assetsDir.empty())
        std::fprintf(stderr,
                     "thisgame: no assets folder, neither installed (%s from the program's folder) "
                     "nor beside the program; pass --assets DIR\n",
                     THISGAME_INSTALLED_ASSETS);
    // The window plays in the player's own directory; a headless run (a script, a test, a
    // tour) starts from a fresh store unless it names one, so no earlier run leaks into it.
    if (options.dataDir.empty() && !options.headless) options.dataDir = defaultDataDir();

    return options.headless ? runHeadless(options) : runWindow(options);
}
