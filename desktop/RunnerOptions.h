#pragma once
// What the command line asks of the runner, and the app hooks a runner drives.
#include <functional>
#include <string>

namespace desktop {

struct RunnerOptions {
    bool headless = false;
    std::string script;          // --script FILE (headless)
    std::string dataDir;         // --data-dir DIR (writable directory)
    std::string assetsDir;       // --assets DIR (default: beside the executable)
    std::string checkAssetsDir;  // --check-assets DIR
    bool mute = false;           // --mute
    bool logInput = false;       // --log-input: print every touch and key as it arrives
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
