/*
 * Parses the runner's arguments into RunnerOptions and prints its usage, help and version texts.
 * Two tables tie each flag to the option member it fills, and the parser looks each argument up in
 * both. Rules about which flags go together are checked only after the whole line is read, so the
 * order of the flags does not matter. Each error prints one message to stderr and returns false;
 * showing the usage text, help or version is left to the caller.
 */
#include "desktop/CommandLine.h"

#include <cstring>

#include "desktop/Help.inc"     // generated from desktop/help.txt: kUsageText, kHelpText
#include "desktop/Version.inc"  // generated at build time: THISGAME_VERSION, THISGAME_COMMIT
#include "game/app/AppEnvironment.h"

namespace desktop {

namespace {

// Pairs a flag with a pointer to the bool it turns on, so a new switch needs a member and a table
// row but no new parsing code.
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
    {"--targets", &RunnerOptions::targets},
};

// The same for flags that take the next argument as their text.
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

// Options are written as the arguments are read, so after a false return some may already be set.
// Those not mentioned keep the caller's values, and a repeated valued flag keeps its last value.
bool parseCommandLine(int argc, char** argv, RunnerOptions& o, Request& request) {
    request = Request::Run;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            // Reading goes on, so an unknown flag later on the line is still an error.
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
            // An empty string counts as missing, because the checks below take an empty option to
            // mean that its flag was not given.
            if (i + 1 >= argc || !argv[i + 1][0]) {
                std::fprintf(stderr, "thisgame: %s needs a value\n", v.flag);
                return false;
            }
            // Moves i past the value, so that it is not read as a flag itself.
            o.*v.into = argv[++i];
        }
        if (!known) {
            std::fprintf(stderr, "thisgame: unknown argument '%s'\n", a);
            return false;
        }
    }
    // Help and version do not start the game, so the combination rules are skipped for them.
    if (request != Request::Run) return true;
    if (o.targets && o.checkAssetsDir.empty()) {
        std::fprintf(stderr, "thisgame: --targets goes with --check-assets DIR\n");
        return false;
    }
    if (!o.script.empty() && !o.headless) {
        std::fprintf(stderr, "thisgame: --script plays headless; add --headless\n");
        return false;
    }
    // When both flags are given without a script, the message names --report.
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

void printUsage(FILE* to) { std::fputs(kUsageText, to); }

void printHelp(FILE* to) {
    std::string text = kHelpText;
    const std::string folder = "{data-folder}";
    // Fills in the first placeholder only; a text without one is printed unchanged.
    if (const size_t at = text.find(folder); at != std::string::npos)
        text.replace(at, folder.size(), defaultDataDir());
    std::fputs(text.c_str(), to);
}

std::string versionText() {
    std::string text = std::string("thisgame ") + THISGAME_VERSION;
    // The commit is a string literal, and an empty one starts with its terminating zero, which
    // leaves the bracketed part out.
    if (*THISGAME_COMMIT) text += std::string(" (commit ") + THISGAME_COMMIT + ")";
    return text;
}

}  // namespace desktop
