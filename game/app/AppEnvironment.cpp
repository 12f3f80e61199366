/*
 * Fills the engine's process-wide services from one AppEnvironment, starts and ends the app on top
 * of them, and finds the asset folder on disk. The environment goes in first through
 * prepareAppEnvironment; startApp then builds the delegate, and endApp takes down the network, the
 * scenes, the delegate and the environment in that order. The limits taken from a deployment are
 * global engine state, which prepareAppEnvironment and checkAssetFolder both write through
 * applyDeploymentLimits.
 */
#include "game/app/AppEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/asset/AssetDeclaration.h"
#include "engine/base/Log.h"
#include "engine/loop/Director.h"
#include "engine/net/Downloader.h"
#include "engine/net/Net.h"
#include "engine/platform/Application.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SdlMixerAudio.h"
#include "engine/platform/Services.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Texture.h"
#include "engine/timeline/SceneFile.h"
#include "game/app/AppDelegate.h"
#include "game/promotion/ParentalGate.h"

namespace fs = std::filesystem;

AppEnvironment AppEnvironment::inFolders(std::string assetsDir, std::string dataDir) {
    AppEnvironment env;
    env.assetsDir = std::move(assetsDir);
    env.dataDir = std::move(dataDir);
    // With no assets folder the deployment keeps its defaults; joining an empty path would name a
    // deployment file in the working directory instead.
    if (!env.assetsDir.empty())
        env.deployment =
            Deployment::fromFile((fs::path(env.assetsDir) / Deployment::kFileName).string());
    return env;
}

bool prepareAppEnvironment(const AppEnvironment& env) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.purge();
    files.setDefaultResourceRoot(env.assetsDir);
    if (!env.assetsDir.empty() && !files.isDirectoryExist(env.assetsDir))
        ELOG_ERROR("assets folder '%s' does not exist; pictures, scenes and sounds will be missing",
                   env.assetsDir.c_str());
    bool ok = true;
    // An empty dataDir leaves the choice of directory to FileUtils. A directory that is refused
    // only turns the result false: the remaining steps still run, on whatever getWritablePath
    // reports next.
    if (!env.dataDir.empty() && !files.setWritablePath(env.dataDir)) {
        ELOG_ERROR("cannot use '%s' as the writable directory", env.dataDir.c_str());
        ok = false;
    }
    std::string writable = files.getWritablePath();
    // A download killed with the app leaves its temporary file; nothing else would ever remove it.
    engine::Downloader::removeLeftovers(writable);
    if (!engine::SettingsStore::getInstance().open(writable)) ok = false;
    engine::AudioEngine::setFileExists(
        [](const std::string& file) { return engine::FileUtils::getInstance().isFileExist(file); });
    Deployment::setCurrent(env.deployment);
    applyDeploymentLimits(env.deployment);
    ParentalGate::install(env.deployment.parentalGate);
    env.deployment.logDisabled();
    return ok;
}

void applyDeploymentLimits(const Deployment& deployment) {
    engine::net::setLimits(deployment.network);
    engine::TextureCache::getInstance().setBudget(deployment.pictureBudgetBytes);
    engine::TextureCache::getInstance().setLimits(deployment.pictureLimits);
    engine::SceneFile::setMaxFileBytes(deployment.maxSceneFileBytes);
    engine::setMaxSoundSeconds(deployment.maxSoundSeconds);
}

int checkAssetFolder(const std::string& dir, bool targets) {
    // The folder's own deployment sets the limits the game would run under; a deployment file
    // that cannot be read is a problem of the folder (a missing one is not: defaults apply).
    std::vector<std::string> problems;
    std::string error;
    std::string path = (fs::path(dir) / Deployment::kFileName).string();
    Deployment deployment = Deployment::fromFile(path, &error);
    // fromFile reports a missing file as exactly the path followed by ": not found", so this
    // comparison has to change together with that wording.
    if (!error.empty() && error != path + ": not found") problems.push_back(error);
    applyDeploymentLimits(deployment);
    int status = engine::runAssetCheck(dir, std::move(problems), targets);
    // The limits are global, so they go back to the built-in ones here, not to those in force
    // before the call.
    applyDeploymentLimits(Deployment::defaults());
    return status;
}

void closeAppEnvironment() {
    engine::SettingsStore::getInstance().close();
    // The caches outlive any scene; a new process (or a relaunch) starts without them.
    engine::TextureCache::getInstance().removeAll();
    engine::SceneFile::clearCache();
    engine::ParticleSystem::clearConfigCache();
    engine::FileUtils::getInstance().purge();
}

void startApp(void* jniEnv) {
    appNativeStartup(jniEnv);
    engine::Application::getInstance()->initGLContextAttrs();
}

void endApp() {
    // The network worker stops before the scenes and the delegate go, so no transfer is running
    // while they are destroyed. The caches are dropped after that, once the scenes are gone.
    engine::net::shutdown();
    engine::Director::getInstance()->reset();
    AppOwner::destroy();
    closeAppEnvironment();
    engine::Services::resetAll();
}

std::string findAssetsBeside(const std::string& exePath) {
    if (exePath.empty()) return {};
    std::error_code ec;
    fs::path dir = fs::path(exePath).parent_path();
    // Looks in two folders at most: for /opt/build/tests/run these are /opt/build/tests/assets and
    // /opt/build/assets. A bare program name has an empty parent path, so nothing is searched. The
    // root is its own parent, hence the break below.
    for (int up = 0; up < 2 && !dir.empty(); ++up, dir = dir.parent_path()) {
        fs::path candidate = dir / "assets";
        if (fs::is_directory(candidate, ec)) return candidate.string();
        if (dir == dir.root_path()) break;
    }
    return {};
}

std::string findInstalledAssets(const std::string& exePath, const std::string& installed) {
    if (exePath.empty()) return {};
    std::error_code ec;
    const fs::path candidate = (fs::path(exePath).parent_path() / installed).lexically_normal();
    // An empty `installed` would make the candidate the program's own folder, which exists, so it
    // is ruled out before the folder test. From /usr/bin/game, "../share/game" gives
    // /usr/share/game.
    if (!installed.empty() && fs::is_directory(candidate, ec)) return candidate.string();
    return findAssetsBeside(exePath);
}

std::string currentExecutablePath() { return engine::FileUtils::executablePath(); }

std::string defaultDataDir() { return engine::FileUtils::defaultWritablePath(); }
