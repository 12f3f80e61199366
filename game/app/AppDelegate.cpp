#include "game/app/AppDelegate.h"

#include "engine/asset/AssetDeclaration.h"
#include "engine/base/Log.h"
#include "engine/loop/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "game/app/Splash.h"
#include "game/base/StoredKeys.h"
#include "game/promotion/PromotionHooks.h"

const engine::Size AppDelegate::kDesignResolution{960, 640};

// The asset check looks names up through the folders the launch adds.
static const engine::AssetSearchFolders kCheckedFolders{std::vector<std::string>(
    std::begin(AppDelegate::kSearchFolders), std::end(AppDelegate::kSearchFolders))};

namespace {
std::unique_ptr<AppDelegate>& owned() {
    static std::unique_ptr<AppDelegate> app;
    return app;
}
}  // namespace

void AppOwner::install(std::unique_ptr<AppDelegate> app) {
    // The new delegate already took over Application::getInstance() when it was built; the
    // old one is destroyed here, and its destructor leaves the new instance in place.
    owned().reset();
    owned() = std::move(app);
}
AppDelegate* AppOwner::get() { return owned().get(); }
void AppOwner::destroy() { owned().reset(); }

extern "C" void appNativeStartup(void* /*jniEnv*/) {
    ELOG_DEBUG("main: appNativeStartup");
    AppOwner::install(std::make_unique<AppDelegate>());
}

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() { _glAttrs = GLContextAttrs{}; }

bool AppDelegate::applicationDidFinishLaunching() {
    ++_launches;
    engine::Director* director = engine::Director::getInstance();
    // The view belongs to the runner here (the window or the headless surface); it exists
    // before launch and is reused, as the phone reuses its GL view on a second launch. This
    // engine draws no statistics overlay, so there is none to switch off.
    director->setAnimationInterval(kFrameInterval);
    // Exact fit: the Director's only policy, each axis stretched on its own.
    director->setDesignResolutionSize(kDesignResolution.width, kDesignResolution.height);
    // The asset folders go behind whatever the runner already set.
    engine::FileUtils& files = engine::FileUtils::getInstance();
    for (const char* folder : kSearchFolders) files.addSearchPath(folder);
    // The splash is built before the per-run flags are reset: its own writes come first.
    engine::Scene* splash = Splash::createScene();
    keys::set(keys::downloadBigBanner, false);
    keys::set(keys::downloadmoreapps, false);
    keys::set(keys::dDone, false);
    keys::set(keys::exitVisible, false);
    startLaunchPromotionRequests();
    // The first scene runs without a transition.
    director->runWithScene(splash);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // Not a write of the game's: the store tries again what a full disk refused earlier, as
    // the app may not come back.
    engine::SettingsStore::getInstance().writePending();
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::pauseAll();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::AudioEngine::resumeAll();
    engine::Director::getInstance()->startAnimation();
}
