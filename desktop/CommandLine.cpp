#include "desktop/CommandLine.h"

#include <cstring>

#include "desktop/Version.inc"  // generated at build time: THISGAME_VERSION, THISGAME_COMMIT
#include "game/app/AppEnvironment.h"

namespace desktop {

namespace {

struct Switch {
    const char* flag;
    bool RunnerOptions::*into;
};
constexpr Switch kSwitches[] = {
    {"--headless", &RunnerOptions::headless},
    {"--mute", &RunnerOptions::mute},
    {"--log-input", &RunnerOptions::logInput},
    {"--verbose", &RunnerOptions::verbose},
    {"--fullscreen", &RunnerOptions::fullscreen},
    {"--show-ads", &RunnerOptions::showAds},
    {"--refresh-goldens", &RunnerOptions::refreshGoldens},
};

struct Valued {
    const char* flag;
    std::string RunnerOptions::*into;
};
constexpr Valued kValued[] = {
    {"--script", &RunnerOptions::script},        {"--data-dir", &RunnerOptions::dataDir},
    {"--assets", &RunnerOptions::assetsDir},     {"--check-assets", &RunnerOptions::checkAssetsDir},
    {"--record", &RunnerOptions::record},        {"--report", &RunnerOptions::report},
    {"--feed-base", &RunnerOptions::feedBase},   {"--privacy-url", &RunnerOptions::privacyUrl},
    {"--store-base", &RunnerOptions::storeBase},
};

// Flags that only mean something in a window.
bool windowOnlyFlagIn(const RunnerOptions& o, const char*& flag) {
    if (o.fullscreen) return flag = "--fullscreen", true;
    if (o.showAds) return flag = "--show-ads", true;
    if (!o.record.empty()) return flag = "--record", true;
    return false;
}

}  // namespace

bool parseCommandLine(int argc, char** argv, RunnerOptions& o, Request& request) {
    request = Request::Run;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            request = Request::Help;
            continue;
        }
        if (!std::strcmp(a, "--version")) {
            // --help wins when both are given.
            if (request == Request::Run) request = Request::Version;
            continue;
        }
        bool known = false;
        for (const Switch& s : kSwitches) {
            if (std::strcmp(a, s.flag)) continue;
            known = true;
            o.*s.into = true;
        }
        for (const Valued& v : kValued) {
            if (std::strcmp(a, v.flag)) continue;
            known = true;
            if (i + 1 >= argc || !argv[i + 1][0]) {
                std::fprintf(stderr, "thisgame: %s needs a value\n", v.flag);
                return false;
            }
            o.*v.into = argv[++i];
        }
        if (!known) {
            std::fprintf(stderr, "thisgame: unknown argument '%s'\n", a);
            return false;
        }
    }
    if (request != Request::Run) return true;
    if (!o.script.empty() && !o.headless) {
        std::fprintf(stderr, "thisgame: --script plays headless; add --headless\n");
        return false;
    }
    if ((!o.report.empty() || o.refreshGoldens) && o.script.empty()) {
        std::fprintf(stderr, "thisgame: %s goes with a script: --headless --script FILE\n",
                     o.report.empty() ? "--refresh-goldens" : "--report");
        return false;
    }
    if (const char* flag = nullptr; o.headless && windowOnlyFlagIn(o, flag)) {
        std::fprintf(stderr, "thisgame: %s is for the window; it means nothing with --headless\n",
                     flag);
        return false;
    }
    return true;
}

void printUsage(FILE* to) {
    std::fprintf(to,
                 "usage: thisgame [--fullscreen] [--mute] [--show-ads] [--record FILE] [options]\n"
                 "       thisgame --headless [--script FILE [--report DIR]] [options]\n"
                 "       thisgame --check-assets DIR\n"
                 "       thisgame --help | --version\n");
}

void printHelp(FILE* to) {
    std::fprintf(to, "thisgame: a cooking game for young children, in a window or headless.\n\n");
    printUsage(to);
    std::fprintf(
        to,
        "\n"
        "The window:\n"
        "  --fullscreen        start on the whole screen (F11 switches back and forth)\n"
        "  --mute              no sound\n"
        "  --show-ads          draw the ads the game asks the phone app for: the banner in a\n"
        "                      strip below the game, the full-screen ad as a picture with a close\n"
        "                      cross; without it the ad requests are only logged\n"
        "  --record FILE       write the session to FILE as a script; play it back with\n"
        "                      thisgame --headless --script FILE\n"
        "  --log-input         print each touch, key, trip to the background and screen change\n"
        "                      on stdout as it happens\n"
        "\n"
        "Headless (no window, no sound, as fast as the machine goes):\n"
        "  --headless          run without a window\n"
        "  --script FILE       play a script; exit status 0 when every expectation held, 1 at\n"
        "                      the first that did not, 2 for a script that does not parse\n"
        "  --report DIR        write DIR/index.html: every line of the script with its time and\n"
        "                      result, its pictures and its failure (open it in a browser)\n"
        "  --refresh-goldens   an `expect looks` that does not match rewrites its golden picture\n"
        "                      from the screen (scripts/goldens does it for the suite's goldens)\n"
        "\n"
        "Both:\n"
        "  --data-dir DIR      the writable folder: settings.sqlite and screenshots\n"
        "  --assets DIR        the asset folder (default: assets/ beside the program)\n"
        "  --feed-base URL     promotion feed address    } override the asset folder's\n"
        "  --privacy-url URL   privacy policy page       } deployment.json\n"
        "  --store-base URL    app store page base       }\n"
        "  --verbose           log the game's debug lines too\n"
        "  --check-assets DIR  check an asset folder against what every screen needs, then exit\n"
        "  --help, --version   this text / the version, then exit\n"
        "\n"
        "Keys in the window: the mouse is a finger (click to touch, hold and move to drag);\n"
        "  Esc or Backspace is the phone's back button: it asks whether to leave the game, and\n"
        "  closes that question again; F11 switches fullscreen on and off.\n"
        "\n"
        "Data folder: %s\n"
        "  ($XDG_DATA_HOME/thisgame, else ~/.local/share/thisgame). A headless run without\n"
        "  --data-dir plays in a fresh temporary folder that goes when it ends.\n"
        "Logs go to stderr: information, warnings and errors (--verbose adds debug lines).\n"
        "\n"
        "The window needs a display (X11 or Wayland); without one thisgame says so and exits\n"
        "with status 2. SDL's offscreen and dummy video drivers are used only when asked for\n"
        "with SDL_VIDEODRIVER.\n",
        defaultDataDir().c_str());
}

std::string versionText() {
    std::string text = std::string("thisgame ") + THISGAME_VERSION;
    if (*THISGAME_COMMIT) text += std::string(" (commit ") + THISGAME_COMMIT + ")";
    return text;
}

}  // namespace desktop
