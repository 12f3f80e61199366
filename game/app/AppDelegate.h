#pragma once
// The game's application delegate and the native start-up hook that creates it.
//
// The hook runs first: it logs one line and hands a new delegate to the process-wide owner,
// which destroys the one it held before. The runner (window, headless harness, or the phone's
// engine layer) then calls initGLContextAttrs, applicationDidFinishLaunching and the
// background/foreground hooks on Application::getInstance().
#include <memory>

#include "engine/base/Geometry.h"
#include "engine/platform/Application.h"

class AppDelegate : public engine::Application {
public:
    // The design area every layout is given in, origin at the bottom left.
    static const engine::Size kDesignResolution;
    static constexpr double kFrameInterval = 1.0 / 30;
    // Appended behind the existing search paths, in this order.
    static constexpr const char* kSearchFolders[] = {"Armatures", "misc",     "scenes",
                                                     "sounds",    "starsPop", "promotion"};
    static constexpr const char* kViewTitle = "thisGame";

    struct GLContextAttrs {
        int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisampling = 0;
    };

    AppDelegate();
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    // The launch sequence; always true.
    bool applicationDidFinishLaunching() override;
    // The frame loop stops and starts, and every playing effect and the music pause and resume
    // with it (a looped spray would otherwise go on while the app is away); no store write.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    const GLContextAttrs& glContextAttrs() const { return _glAttrs; }
    // How many times the launch sequence ran on this delegate.
    int launches() const { return _launches; }

private:
    GLContextAttrs _glAttrs;
    int _launches = 0;
};

// The process-wide owner of the delegate.
class AppOwner {
public:
    // Installs `app`, destroying the delegate held before.
    static void install(std::unique_ptr<AppDelegate> app);
    static AppDelegate* get();
    // Destroys the delegate (runner shutdown, harness teardown).
    static void destroy();
};

// The native start-up hook; the phone's engine layer calls it with its JNI environment (the
// desktop runners pass null).
extern "C" void appNativeStartup(void* jniEnv);
