// libthisgame.so: the native side an Android activity drives. JNI_OnLoad registers the
// entry points on org.thisgame.app.ThisGameLib (android/java). Each one holds the bridge's
// lock while it runs, so a call from the UI thread waits for a frame in progress on the GL
// thread instead of racing it; the activity should still post input and lifecycle to the GL
// thread, which keeps the game's main thread one thread.
//
// A run: nativeStartup (the environment, the JNI host, the start-up hook and the context
// attributes), then nativeViewSize (the first one launches: the launch sequence wants the
// view's size), then a nativeFrame per drawn frame, input, background and foreground, and
// nativeEnd. A second nativeStartup in one process ends the running app and starts afresh,
// as a recreated activity does. Calls that come before a launch (or after the end) do nothing.
//
// This layer sits above game/ (like desktop/): it calls the game's start-up hook.
#include <jni.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/event/Event.h"
#include "engine/net/Net.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/ProcessExit.h"
#include "engine/platform/Services.h"
#include "engine/platform/jni/JniHost.h"
#include "game/app/AppDelegate.h"
#include "game/app/AppEnvironment.h"
#include "game/base/Deployment.h"
#include "game/promotion/Root.h"

namespace {

constexpr const char* kLibClass = "org/thisgame/app/ThisGameLib";
// android.view.KeyEvent codes.
constexpr int kAndroidKeyBack = 4;
constexpr int kAndroidKeyDel = 67;

using engine::Director;
using engine::EventTouch;

struct Run {
    bool started = false;   // the start-up hook ran
    bool launched = false;  // the launch sequence ran
};

// Held by the entry point that runs. A call that comes from inside another one on the same
// thread (a host method calling back into the game in the middle of a frame) is refused with
// a log line: the game is not in a state to take it, and waiting would never end.
class Entry {
public:
    explicit Entry(const char* name) {
        if (holder().load() == std::this_thread::get_id()) {
            ELOG_ERROR("thisgame: %s called from inside the game (a host method?); ignored", name);
            return;
        }
        _lock = std::unique_lock(mutex());
        holder() = std::this_thread::get_id();
    }
    ~Entry() {
        if (_lock) holder() = std::thread::id();
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    explicit operator bool() const { return _lock.owns_lock(); }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::atomic<std::thread::id>& holder() {
        static std::atomic<std::thread::id> id;
        return id;
    }

    std::unique_lock<std::mutex> _lock;
};

Run& run() {
    static Run r;
    return r;
}

engine::Application* app() { return run().launched ? engine::Application::getInstance() : nullptr; }

bool endAsked() {
    return engine::ProcessExit::exitRequested() || Director::getInstance()->isEndRequested();
}

void endRun() {
    if (!run().started) return;
    endApp();
    run() = Run{};
}

// The loader of the class whose natives were called: the app's own, which knows the host
// activity's class even on threads where FindClass does not.
jobject classLoaderOf(JNIEnv* env, jclass cls) {
    jclass classClass = env->GetObjectClass(cls);
    jmethodID getLoader =
        env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = nullptr;
    if (!env->ExceptionCheck()) loader = env->CallObjectMethod(cls, getLoader);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        loader = nullptr;
    }
    env->DeleteLocalRef(classClass);
    return loader;
}

void JNICALL nativeStartup(JNIEnv* env, jclass lib, jstring assets, jstring data) {
    Entry entry("nativeStartup");
    if (!entry) return;
    endRun();
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK) {
        ELOG_ERROR("thisgame: no Java VM behind this call; the game does not start");
        return;
    }
    const AppEnvironment environment = AppEnvironment::inFolders(
        engine::fromJavaString(env, assets), engine::fromJavaString(env, data));
    engine::Services::resetAll();
    prepareAppEnvironment(environment);
    if (environment.deployment.hasFeed()) engine::net::useRealNetwork();
    jobject loader = classLoaderOf(env, lib);
    engine::Host::set(std::make_unique<engine::JniHost>(vm, loader),
                      environment.deployment.hostClass);
    if (loader) env->DeleteLocalRef(loader);

    startApp(env);
    run().started = true;
}

void JNICALL nativeViewSize(JNIEnv*, jclass, jint width, jint height) {
    Entry entry("nativeViewSize");
    if (!entry) return;
    if (width <= 0 || height <= 0) {
        ELOG_WARN("thisgame: view size %d x %d ignored", width, height);
        return;
    }
    Director::getInstance()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    if (run().started && !run().launched) {
        run().launched = true;
        engine::Application::getInstance()->applicationDidFinishLaunching();
    }
}

// One frame when the frame loop runs; false once the game asked to end (finish the activity).
jboolean JNICALL nativeFrame(JNIEnv*, jclass) {
    Entry entry("nativeFrame");
    if (!entry) return JNI_TRUE;
    if (!app()) return JNI_TRUE;
    Director* director = Director::getInstance();
    if (!endAsked() && director->isAnimating()) director->tick();
    return endAsked() ? JNI_FALSE : JNI_TRUE;
}

void JNICALL nativeBackground(JNIEnv*, jclass) {
    Entry entry("nativeBackground");
    if (!entry) return;
    if (engine::Application* a = app()) a->applicationDidEnterBackground();
}

void JNICALL nativeForeground(JNIEnv*, jclass) {
    Entry entry("nativeForeground");
    if (!entry) return;
    if (engine::Application* a = app()) a->applicationWillEnterForeground();
}

void touch(EventTouch::Code code, jint id, jfloat x, jfloat y) {
    if (!app() || !std::isfinite(x) || !std::isfinite(y)) return;
    Director::getInstance()->handleTouch(code, id, {x, y});
}

// The pointers of one motion event; arrays of unequal length are read up to the shortest.
void touches(JNIEnv* env, EventTouch::Code code, jintArray ids, jfloatArray xs, jfloatArray ys) {
    if (!ids || !xs || !ys) return;
    jsize n =
        std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys)});
    std::vector<jint> id(static_cast<std::size_t>(n));
    std::vector<jfloat> x(id.size()), y(id.size());
    env->GetIntArrayRegion(ids, 0, n, id.data());
    env->GetFloatArrayRegion(xs, 0, n, x.data());
    env->GetFloatArrayRegion(ys, 0, n, y.data());
    for (std::size_t i = 0; i < id.size(); ++i) touch(code, id[i], x[i], y[i]);
}

void JNICALL nativeTouchBegan(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    Entry entry("nativeTouchBegan");
    if (!entry) return;
    touch(EventTouch::Code::Began, id, x, y);
}

void JNICALL nativeTouchesMoved(JNIEnv* env, jclass, jintArray ids, jfloatArray xs,
                                jfloatArray ys) {
    Entry entry("nativeTouchesMoved");
    if (!entry) return;
    touches(env, EventTouch::Code::Moved, ids, xs, ys);
}

void JNICALL nativeTouchEnded(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    Entry entry("nativeTouchEnded");
    if (!entry) return;
    touch(EventTouch::Code::Ended, id, x, y);
}

void JNICALL nativeTouchesCancelled(JNIEnv* env, jclass, jintArray ids, jfloatArray xs,
                                    jfloatArray ys) {
    Entry entry("nativeTouchesCancelled");
    if (!entry) return;
    touches(env, EventTouch::Code::Cancelled, ids, xs, ys);
}

// True when the game takes the key (back and delete); the activity handles the others.
jboolean JNICALL nativeKey(JNIEnv*, jclass, jint androidKeyCode, jboolean pressed) {
    Entry entry("nativeKey");
    if (!entry) return JNI_FALSE;
    engine::KeyCode code = androidKeyCode == kAndroidKeyBack  ? engine::KeyCode::Back
                           : androidKeyCode == kAndroidKeyDel ? engine::KeyCode::Backspace
                                                              : engine::KeyCode::None;
    if (code == engine::KeyCode::None || !app()) return JNI_FALSE;
    Director::getInstance()->handleKey(static_cast<int>(code), pressed == JNI_TRUE);
    return JNI_TRUE;
}

// The device id the ads bridge holds (what getUniqueID gave, or the placeholder); null
// before the bridge exists.
jstring JNICALL nativeDeviceId(JNIEnv* env, jclass) {
    Entry entry("nativeDeviceId");
    if (!entry) return nullptr;
    return Root::RootObject ? engine::toJavaString(env, Root::RootObject->uniqueId()) : nullptr;
}

void JNICALL nativeEnd(JNIEnv*, jclass) {
    Entry entry("nativeEnd");
    if (!entry) return;
    endRun();
}

// The JNI table wants mutable strings; RegisterNatives only reads them.
template <typename Fn>
JNINativeMethod entry(const char* name, const char* signature, Fn* fn) {
    return {const_cast<char*>(name), const_cast<char*>(signature), reinterpret_cast<void*>(fn)};
}

const std::vector<JNINativeMethod>& natives() {
    static const std::vector<JNINativeMethod> table = {
        entry("nativeStartup", "(Ljava/lang/String;Ljava/lang/String;)V", nativeStartup),
        entry("nativeViewSize", "(II)V", nativeViewSize),
        entry("nativeFrame", "()Z", nativeFrame),
        entry("nativeBackground", "()V", nativeBackground),
        entry("nativeForeground", "()V", nativeForeground),
        entry("nativeTouchBegan", "(IFF)V", nativeTouchBegan),
        entry("nativeTouchesMoved", "([I[F[F)V", nativeTouchesMoved),
        entry("nativeTouchEnded", "(IFF)V", nativeTouchEnded),
        entry("nativeTouchesCancelled", "([I[F[F)V", nativeTouchesCancelled),
        entry("nativeKey", "(IZ)Z", nativeKey),
        entry("nativeDeviceId", "()Ljava/lang/String;", nativeDeviceId),
        entry("nativeEnd", "()V", nativeEnd),
    };
    return table;
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    jclass lib = env->FindClass(kLibClass);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        ELOG_ERROR("thisgame: no class %s to register the game's natives on", kLibClass);
        return JNI_ERR;
    }
    jint status = env->RegisterNatives(lib, natives().data(), static_cast<jint>(natives().size()));
    if (env->ExceptionCheck()) env->ExceptionClear();
    env->DeleteLocalRef(lib);
    if (status != JNI_OK) {
        ELOG_ERROR("thisgame: %s does not declare the game's natives as this library has them",
                   kLibClass);
        return JNI_ERR;
    }
    return JNI_VERSION_1_6;
}
