// libthisgame.so: the native side an Android activity drives. JNI_OnLoad registers the
// entry points on org.thisgame.app.ThisGameLib (android/java).
//
// Threads. The frame thread (the GL thread on a phone) makes the frame calls: nativeStartup,
// nativeViewSize, nativeFrame, nativeDeviceId and nativeEnd. All of the game runs there, and
// every call the game makes to the Java side (ads, links, web views) comes from there. Input
// and lifecycle (touches, keys, background, foreground) may come from any thread, the UI
// thread above all: they are queued and taken, in order, at the start of the next
// nativeFrame, so the UI thread never waits for a frame. The frame calls hold the bridge's
// lock; one that comes from inside another on the same thread (a host method calling back
// into the game in the middle of a frame) is refused with a log line.
//
// A run: nativeStartup (the environment, the Java side's host, URL opener and web views, the
// start-up hook and the context attributes), then nativeViewSize (the first one launches: the
// launch sequence wants the view's size), then a nativeFrame per drawn frame, and nativeEnd.
// A second nativeStartup in one process ends the running app and starts afresh, as a
// recreated activity does. Input queued before a launch (or after the end) is dropped.
//
// This layer sits above game/ (like desktop/): it calls the game's start-up hook.
#include <jni.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/event/Event.h"
#include "engine/loop/Director.h"
#include "engine/net/Net.h"
#include "engine/platform/Application.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/ProcessExit.h"
#include "engine/platform/Services.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/WebViewHost.h"
#include "engine/platform/jni/JniHost.h"
#include "engine/platform/jni/JniPlatform.h"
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

// Held by the frame call that runs. A call that comes from inside another one on the same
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

// Input and lifecycle on their way to the frame thread. Posting holds the lock only for the
// push; taking swaps the queue out, so what the work posts in turn waits for the next frame.
class Inbox {
public:
    void post(std::function<void()> work) {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(work));
    }
    void runAll() {
        {
            std::lock_guard lock(_mutex);
            _taking.swap(_queue);
        }
        for (auto& work : _taking) work();
        _taking.clear();
    }
    void clear() {
        std::lock_guard lock(_mutex);
        _queue.clear();
    }

private:
    std::mutex _mutex;
    std::vector<std::function<void()>> _queue;
    std::vector<std::function<void()>> _taking;  // frame thread only
};

Inbox& inbox() {
    static Inbox i;
    return i;
}

// The number of the launched run taking input, 0 when none is: read from any thread without
// waiting; queued work of an earlier run finds another number and is dropped.
std::atomic<unsigned>& inputRun() {
    static std::atomic<unsigned> number{0};
    return number;
}

engine::Application* app() { return run().launched ? engine::Application::getInstance() : nullptr; }

bool endAsked() {
    return engine::ProcessExit::exitRequested() || Director::getInstance()->isEndRequested();
}

void endRun() {
    inputRun() = 0;
    inbox().clear();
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
    engine::Url::set(std::make_unique<engine::JniUrlOpener>(vm, loader, kLibClass));
    engine::WebViews::set(std::make_unique<engine::JniWebViews>(vm, loader, kLibClass));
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
        static unsigned launches = 0;
        inputRun() = ++launches;
        engine::Application::getInstance()->applicationDidFinishLaunching();
    }
}

// The queued input and lifecycle, then one frame when the frame loop runs; false once the
// game asked to end (finish the activity).
jboolean JNICALL nativeFrame(JNIEnv*, jclass) {
    Entry entry("nativeFrame");
    if (!entry) return JNI_TRUE;
    inbox().runAll();
    if (!app()) return JNI_TRUE;
    Director* director = Director::getInstance();
    if (!endAsked() && director->isAnimating()) director->tick();
    return endAsked() ? JNI_FALSE : JNI_TRUE;
}

// Queued for the frame thread, for the run launched now.
void toFrame(std::function<void(engine::Application&)> work) {
    const unsigned number = inputRun();
    if (number == 0) return;
    inbox().post([number, work = std::move(work)] {
        engine::Application* a = app();
        if (a && inputRun() == number) work(*a);
    });
}

void JNICALL nativeBackground(JNIEnv*, jclass) {
    toFrame([](engine::Application& a) { a.applicationDidEnterBackground(); });
}

void JNICALL nativeForeground(JNIEnv*, jclass) {
    toFrame([](engine::Application& a) { a.applicationWillEnterForeground(); });
}

struct Pointer {
    jint id;
    jfloat x, y;
};

void touches(EventTouch::Code code, std::vector<Pointer> pointers) {
    toFrame([code, pointers = std::move(pointers)](engine::Application&) {
        for (const Pointer& p : pointers)
            if (std::isfinite(p.x) && std::isfinite(p.y))
                Director::getInstance()->handleTouch(code, p.id, {p.x, p.y});
    });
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
    std::vector<Pointer> pointers;
    for (std::size_t i = 0; i < id.size(); ++i) pointers.push_back({id[i], x[i], y[i]});
    touches(code, std::move(pointers));
}

void JNICALL nativeTouchBegan(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    touches(EventTouch::Code::Began, {{id, x, y}});
}

void JNICALL nativeTouchesMoved(JNIEnv* env, jclass, jintArray ids, jfloatArray xs,
                                jfloatArray ys) {
    touches(env, EventTouch::Code::Moved, ids, xs, ys);
}

void JNICALL nativeTouchEnded(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    touches(EventTouch::Code::Ended, {{id, x, y}});
}

void JNICALL nativeTouchesCancelled(JNIEnv* env, jclass, jintArray ids, jfloatArray xs,
                                    jfloatArray ys) {
    touches(env, EventTouch::Code::Cancelled, ids, xs, ys);
}

// True when the game takes the key (back and delete); the activity handles the others.
jboolean JNICALL nativeKey(JNIEnv*, jclass, jint androidKeyCode, jboolean pressed) {
    engine::KeyCode code = androidKeyCode == kAndroidKeyBack  ? engine::KeyCode::Back
                           : androidKeyCode == kAndroidKeyDel ? engine::KeyCode::Backspace
                                                              : engine::KeyCode::None;
    if (code == engine::KeyCode::None || inputRun() == 0) return JNI_FALSE;
    toFrame([code, down = pressed == JNI_TRUE](engine::Application&) {
        Director::getInstance()->handleKey(static_cast<int>(code), down);
    });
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
