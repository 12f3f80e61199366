#pragma once
// What the command line asks of the runner, and the app hooks a runner drives.
#include <functional>
#include <string>

namespace desktop {

struct RunnerOptions {
    bool headless = false;
    std::string script;           // --script FILE (headless)
    std::string dataDir;          // --data-dir DIR (writable directory)
    std::string assetsDir;        // --assets DIR (default: beside the executable)
    std::string checkAssetsDir;   // --check-assets DIR
    bool targets = false;         // --targets: the asset check lists every touch target too
    bool mute = false;            // --mute
    bool logInput = false;        // --log-input: print every touch and key as it arrives
    bool verbose = false;         // --verbose: the game's debug lines too
    bool fullscreen = false;      // --fullscreen: start on the whole screen (F11 toggles)
    bool showAds = false;         // --show-ads: draw the host's banner and interstitial
    std::string record;           // --record FILE: write the window session as a script
    std::string report;           // --report DIR: the script run's page (headless)
    bool refreshGoldens = false;  // --refresh-goldens: rewrite goldens that do not match
    std::string feedBase, privacyUrl, storeBase;  // deployment overrides
};

// The app as a runner sees it: started once, sent to the background and back, ended.
struct AppLifecycle {
    std::function<void()> start;
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
    std::function<void()> stop;
};

}  // namespace desktop
