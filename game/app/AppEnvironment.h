#pragma once
// What the phone's engine layer sets up before the start-up hook runs: where the assets are,
// the writable directory with its settings store, the deployment's addresses, and audio's
// check for missing sound files. The window runner, the headless runner and the harness all
// go through here, so the game sees the same world in each.
#include <string>

#include "game/base/Deployment.h"

struct AppEnvironment {
    std::string assetsDir;  // resource root; relative search paths hang off it
    std::string dataDir;    // writable directory (created when missing)
    Deployment deployment = Deployment::defaults();

    // The two folders, with the deployment read from the assets' deployment file.
    static AppEnvironment inFolders(std::string assetsDir, std::string dataDir);
};

// Points FileUtils at the assets and the writable directory, removes the partial downloads a
// killed run left there, opens the settings store there and installs the deployment. False (logged)
// when the writable directory cannot be used; the store then runs in memory and the game still
// starts.
bool prepareAppEnvironment(const AppEnvironment& env);
// Sets the engine's limits from the deployment: transfers, the picture budget, the scene file
// cap and the longest sound.
void applyDeploymentLimits(const Deployment& deployment);
// `--check-assets DIR`: the asset check under DIR's own deployment file, which it checks too;
// with `targets` (`--targets`) every screen's touch targets as well. The exit status: 0 when all
// is well, 1 otherwise (two touch targets of a screen overlapping included).
int checkAssetFolder(const std::string& dir, bool targets = false);
// Closes the store and drops the picture and scene-file caches and the search paths, as
// the end of the process would.
void closeAppEnvironment();

// The app's start, as the phone's engine makes it once the environment is prepared: the
// start-up hook (given the JNI environment on Android), then the context attributes. The
// runner reports the end of launching when its view is ready.
void startApp(void* jniEnv);
// The app's end, as the process's: transfers in flight aborted and the network worker joined,
// the scenes and the app object gone, the environment closed and every service reset.
void endApp();

// The `assets` folder for a program at `exePath`: beside it, or one level up (the
// benchmark and test binaries live below the build folder); "" when none is found.
std::string findAssetsBeside(const std::string& exePath);
// The asset folder of an installed program: `installed`, a path relative to the program's
// folder (so a moved install prefix still works), when it is a folder; else findAssetsBeside.
std::string findInstalledAssets(const std::string& exePath, const std::string& installed);
// The running program's own path ("" when unreadable): FileUtils::executablePath.
std::string currentExecutablePath();
// $XDG_DATA_HOME/thisgame, else ~/.local/share/thisgame.
std::string defaultDataDir();
