// thisgame: the desktop runner.
//
//   thisgame [--assets DIR] [--data-dir DIR] [--mute] [--log-input]      a window
//   thisgame --headless [--script FILE] [--data-dir DIR] ...             headless
//     (without --data-dir a headless run gets a fresh temporary writable directory)
//   thisgame --check-assets DIR                                           asset check
//   deployment overrides: --feed-base URL --privacy-url URL --store-base URL
//
// Headless with a script plays it (exit status 0, 1 or 2, see ScriptPlayer); without one the
// app runs through its first seconds and the runner exits 0.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/RunnerOptions.h"
#include "desktop/WindowRunner.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/platform/SdlMixerAudio.h"
#include "engine/platform/SdlScreenCapture.h"
#include "engine/platform/Services.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Texture.h"
#include "engine/timeline/AssetDeclaration.h"
#include "game/app/AppDelegate.h"
#include "game/app/AppEnvironment.h"
#include "game/base/Deployment.h"
#include "game/testing/ScriptPlayer.h"

namespace {

// Seconds a headless run without a script plays: the splash and its hand-over.
constexpr double kHeadlessSeconds = 6.0;

void usage(FILE* to) {
    std::fprintf(to,
                 "usage: thisgame [--headless [--script FILE]] [--data-dir DIR] [--assets DIR]\n"
                 "                [--mute] [--log-input] [--feed-base URL] [--privacy-url URL]\n"
                 "                [--store-base URL]\n"
                 "       thisgame --check-assets DIR\n");
}

// Fills `o` from the command line; false (with a message) for a flag it does not know or a
// flag missing its value.
bool parseArguments(int argc, char** argv, desktop::RunnerOptions& o, bool& help) {
    struct Valued {
        const char* flag;
        std::string* into;
    } valued[] = {{"--script", &o.script},       {"--data-dir", &o.dataDir},
                  {"--assets", &o.assetsDir},    {"--check-assets", &o.checkAssetsDir},
                  {"--feed-base", &o.feedBase},  {"--privacy-url", &o.privacyUrl},
                  {"--store-base", &o.storeBase}};
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--headless")) {
            o.headless = true;
            continue;
        }
        if (!std::strcmp(a, "--mute")) {
            o.mute = true;
            continue;
        }
        if (!std::strcmp(a, "--log-input")) {
            o.logInput = true;
            continue;
        }
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            help = true;
            continue;
        }
        bool known = false;
        for (const Valued& v : valued) {
            if (std::strcmp(a, v.flag)) continue;
            known = true;
            if (i + 1 >= argc || !argv[i + 1][0]) {
                std::fprintf(stderr, "thisgame: %s needs a value\n", v.flag);
                return false;
            }
            *v.into = argv[++i];
        }
        if (!known) {
            std::fprintf(stderr, "thisgame: unknown argument '%s'\n", a);
            return false;
        }
    }
    if (!o.script.empty() && !o.headless) {
        std::fprintf(stderr, "thisgame: --script plays headless; add --headless\n");
        return false;
    }
    return true;
}

AppEnvironment environmentFor(const desktop::RunnerOptions& o) {
    AppEnvironment env;
    env.assetsDir = o.assetsDir;
    env.dataDir = o.dataDir;
    env.deployment =
        Deployment::fromFile((std::filesystem::path(o.assetsDir) / Deployment::kFileName).string());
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
    // One line per step is the output; the game's debug markers would drown it.
    engine::setMinimumLogLevel(engine::LogLevel::Info);
    ScriptPlayer::Options options;
    options.harness = h;
    options.echo = true;
    ScriptPlayer player(options);
    return player.playFile(o.script);
}

int runWindow(const desktop::RunnerOptions& o) {
    AppEnvironment env = environmentFor(o);
    desktop::AppLifecycle life;
    life.start = [env, mute = o.mute] {
        engine::Director* director = engine::Director::getInstance();
        prepareAppEnvironment(env);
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
        appNativeStartup(nullptr);
        engine::Application* app = engine::Application::getInstance();
        app->initGLContextAttrs();
        app->applicationDidFinishLaunching();
    };
    life.enterBackground = [] {
        if (auto* app = engine::Application::getInstance()) app->applicationDidEnterBackground();
    };
    life.enterForeground = [] {
        if (auto* app = engine::Application::getInstance()) app->applicationWillEnterForeground();
    };
    life.stop = [] {
        engine::Director::getInstance()->reset();
        AppOwner::destroy();
        closeAppEnvironment();
        engine::Services::resetAll();
    };
    return desktop::runWindowed(o, life);
}

}  // namespace

int main(int argc, char** argv) {
    desktop::RunnerOptions options;
    bool help = false;
    if (!parseArguments(argc, argv, options, help)) {
        usage(stderr);
        return 2;
    }
    if (help) {
        usage(stdout);
        return 0;
    }
    if (!options.checkAssetsDir.empty()) {
        int status = engine::runAssetCheck(options.checkAssetsDir);
        engine::TextureCache::getInstance().removeAll();
        return status;
    }

    if (options.assetsDir.empty()) options.assetsDir = findAssetsBeside(currentExecutablePath());
    if (options.assetsDir.empty())
        std::fprintf(stderr, "thisgame: no assets folder beside the program; pass --assets DIR\n");
    // The window plays in the player's own directory; a headless run (a script, a test, a
    // tour) starts from a fresh store unless it names one, so no earlier run leaks into it.
    if (options.dataDir.empty() && !options.headless) options.dataDir = defaultDataDir();

    return options.headless ? runHeadless(options) : runWindow(options);
}
