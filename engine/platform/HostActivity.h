#pragma once
// The phone app's side of the game: static methods of the host activity, looked up by class,
// name and JNI signature and then called. Only three call shapes exist, matching what the
// game needs: "()Ljava/lang/String;", "(I)V" and "()V".
//
// On the phone a JNI bridge implements HostActivity; on the desktop `DesktopHost` stands in
// and keeps the ad placeholders' state for the window; headless runs and tests install
// `RecordingHost`. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Recording.h"

namespace engine {

class HostActivity {
public:
    virtual ~HostActivity() = default;

    // True when the host has a static method of that name and signature on that class.
    virtual bool getStaticMethodInfo(const std::string& className, const std::string& method,
                                     const std::string& signature) = 0;
    // Calling a method the host does not have (or with a signature of the wrong shape) logs
    // an error and returns "" / does nothing.
    virtual std::string callStaticStringMethod(const std::string& className,
                                               const std::string& method,
                                               const std::string& signature) = 0;
    virtual void callStaticVoidMethod(const std::string& className, const std::string& method,
                                      const std::string& signature, int arg) = 0;
    virtual void callStaticVoidMethod(const std::string& className, const std::string& method,
                                      const std::string& signature) = 0;

    // The signature each of the three calls takes.
    static constexpr const char* kStringShape = "()Ljava/lang/String;";
    static constexpr const char* kIntShape = "(I)V";
    static constexpr const char* kVoidShape = "()V";

protected:
    // A call's signature is the call's shape; false, logged, when it is not.
    static bool hasShape(const std::string& className, const std::string& method,
                         const std::string& signature, const char* shape);
};

class Host {
public:
    // The class path the built-in hosts answer to, and the one the game's bridge addresses
    // unless the host was installed under another.
    static constexpr const char* kDefaultClass = "org/thisgame/app/AppActivity";

    // Takes ownership; null installs a fresh RecordingHost. `className` is the class path the
    // game's bridge addresses on this host (a deployment names the phone app's own).
    static void set(std::unique_ptr<HostActivity> host, std::string className = kDefaultClass);
    static HostActivity& get();
    static const std::string& className();
};

// The one host method table both built-in hosts start from.
struct HostMethod {
    std::string name;
    std::string signature;
    bool operator==(const HostMethod&) const = default;
};
std::vector<HostMethod> defaultHostMethods();

struct HostCall {
    double time = 0;
    std::string className;
    std::string method;
    std::string signature;
    std::optional<int> arg;  // set for the "(I)V" calls
};

class RecordingHost : public HostActivity {
public:
    explicit RecordingHost(TimeSource now = {}, std::string className = Host::kDefaultClass);
    // A host without the named methods, to try the game against an older or partial app.
    static std::unique_ptr<RecordingHost> lacking(const std::vector<std::string>& methods,
                                                  TimeSource now = {});

    void setTimeSource(TimeSource now) { _now = std::move(now); }
    void addMethod(const std::string& name, const std::string& signature);
    void removeMethod(const std::string& name);  // every signature of that name
    void setUniqueId(std::string id) { _uniqueId = std::move(id); }
    const std::string& className() const { return _className; }

    bool getStaticMethodInfo(const std::string& className, const std::string& method,
                             const std::string& signature) override;
    std::string callStaticStringMethod(const std::string& className, const std::string& method,
                                       const std::string& signature) override;
    void callStaticVoidMethod(const std::string& className, const std::string& method,
                              const std::string& signature, int arg) override;
    void callStaticVoidMethod(const std::string& className, const std::string& method,
                              const std::string& signature) override;

    const std::vector<HostCall>& calls() const { return _calls; }
    std::size_t mark() { return _window.mark(_calls.size()); }
    // Calls of `method` in the window, with that int argument when one is given.
    std::size_t count(const std::string& method, std::optional<int> arg = std::nullopt,
                      std::size_t since = kSinceMark) const;
    bool wasCalled(const std::string& method, std::optional<int> arg = std::nullopt,
                   std::size_t since = kSinceMark) const {
        return count(method, arg, since) > 0;
    }

private:
    bool callable(const std::string& className, const std::string& method,
                  const std::string& signature, const char* shape);
    void record(const std::string& className, const std::string& method,
                const std::string& signature, std::optional<int> arg);

    TimeSource _now;
    std::string _className;
    std::vector<HostMethod> _methods;
    std::string _uniqueId = "recordinghost";
    std::vector<HostCall> _calls;
    MarkWindow _window;
};

// Stands in for the phone app on the desktop: logs every call, keeps the ads' visibility for
// the window to draw them when asked to (--show-ads), and gives the device a stable id.
//
// Ad kinds: 1 is the banner, 2 the interstitial. showAd(1)/hideAd(1) switch the banner;
// showAd(2) puts the interstitial up, and it goes by itself after kInterstitialSeconds of
// virtual time, or when the window reports a tap on its close cross (dismissInterstitial).
// Without a time source the clock stands still, so only that tap takes it down.
class DesktopHost : public HostActivity {
public:
    static constexpr double kInterstitialSeconds = 3.0;
    static constexpr const char* kIdFileName = "host-device-id";

    // `writableDir` holds the id file; the id is made up once (random hex) and then reread.
    explicit DesktopHost(std::string writableDir, TimeSource now = {},
                         std::string className = Host::kDefaultClass);

    bool getStaticMethodInfo(const std::string& className, const std::string& method,
                             const std::string& signature) override;
    std::string callStaticStringMethod(const std::string& className, const std::string& method,
                                       const std::string& signature) override;
    void callStaticVoidMethod(const std::string& className, const std::string& method,
                              const std::string& signature, int arg) override;
    void callStaticVoidMethod(const std::string& className, const std::string& method,
                              const std::string& signature) override;

    bool bannerVisible() const { return _bannerVisible; }
    bool interstitialVisible() const;
    void dismissInterstitial();
    const std::string& uniqueId();

private:
    bool known(const std::string& className, const std::string& method,
               const std::string& signature) const;

    std::string _dir;
    TimeSource _now;
    std::string _className;
    std::string _uniqueId;
    bool _bannerVisible = false;
    bool _interstitialUp = false;
    double _interstitialShownAt = 0;
};

}  // namespace engine
