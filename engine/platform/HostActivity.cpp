/*
 * Keeps one process-wide host with the class path callers address it by, and implements the two
 * built-in hosts. RecordingHost passes a call through a shape check and its own editable method
 * table, then appends it to a list that count() searches. DesktopHost checks calls against the
 * fixed default table and turns them into ad flags, log lines and a device id. That id lives in
 * memory after the first request and in a file between runs.
 */
#include "engine/platform/HostActivity.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Built on first use, so it does not depend on the order in which other files' statics are
// initialised. It starts as a RecordingHost and set() never stores null, which is why get() can
// dereference it unchecked.
std::unique_ptr<HostActivity>& installedHost() {
    static std::unique_ptr<HostActivity> host = std::make_unique<RecordingHost>();
    return host;
}

std::string& installedClassName() {
    static std::string name = Host::kDefaultClass;
    return name;
}

// The length test also rejects the empty string, for which all_of alone would be true. The lambda
// takes unsigned char because isxdigit is undefined for negative values.
bool isHexId(const std::string& s) {
    return s.size() == 16 &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// Sixteen independent digits, in the form isHexId accepts, so an id stored by one run is
// recognised by the next.
std::string randomHexId() {
    std::random_device rd;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id;
    for (int i = 0; i < 16; ++i) id += "0123456789abcdef"[digit(rd)];
    return id;
}

}  // namespace

// The previous host is destroyed by the assignment, so a reference obtained from get() must not be
// kept across this call.
void Host::set(std::unique_ptr<HostActivity> host, std::string className) {
    installedHost() = host ? std::move(host) : std::make_unique<RecordingHost>();
    installedClassName() = std::move(className);
}

HostActivity& Host::get() { return *installedHost(); }
const std::string& Host::className() { return installedClassName(); }

// Returned by value: a RecordingHost edits its own copy without affecting other hosts.
std::vector<HostMethod> defaultHostMethods() {
    return {{"getUniqueID", HostActivity::kStringShape},
            {"loadAd", HostActivity::kIntShape},
            {"showAd", HostActivity::kIntShape},
            {"hideAd", HostActivity::kIntShape}};
}

// ---- RecordingHost ----------------------------------------------------------------------------

RecordingHost::RecordingHost(TimeSource now, std::string className)
    : _now(std::move(now)), _className(std::move(className)), _methods(defaultHostMethods()) {}

// Starts from the full default table and takes names away, so a name that is not in the table
// changes nothing.
std::unique_ptr<RecordingHost> RecordingHost::lacking(const std::vector<std::string>& methods,
                                                      TimeSource now) {
    auto host = std::make_unique<RecordingHost>(std::move(now));
    for (const auto& m : methods) host->removeMethod(m);
    return host;
}

// Only an identical name and signature pair counts as a duplicate. The same name with another
// signature is added as an overload.
void RecordingHost::addMethod(const std::string& name, const std::string& signature) {
    HostMethod m{name, signature};
    if (std::find(_methods.begin(), _methods.end(), m) == _methods.end()) _methods.push_back(m);
}

void RecordingHost::removeMethod(const std::string& name) {
    std::erase_if(_methods, [&](const HostMethod& m) { return m.name == name; });
}

bool HostActivity::hasShape(const std::string& className, const std::string& method,
                            const std::string& signature, const char* shape) {
    // Compares the text, not the pointers, since one side is a std::string.
    if (signature == shape) return true;
    ELOG_ERROR("host: %s.%s%s cannot be called as %s", className.c_str(), method.c_str(),
               signature.c_str(), shape);
    return false;
}

// The pair must match exactly: "loadAd" with "()V" is not found, although "loadAd" with "(I)V" is.
bool RecordingHost::getStaticMethodInfo(const std::string& className, const std::string& method,
                                        const std::string& signature) {
    return className == _className && std::find(_methods.begin(), _methods.end(),
                                                HostMethod{method, signature}) != _methods.end();
}

bool RecordingHost::callable(const std::string& className, const std::string& method,
                             const std::string& signature, const char* shape) {
    // The shape is tested first, so a refused call logs one error, not two. Asking for a string
    // from showAd with "(I)V" fails here even though the table holds that pair.
    if (!hasShape(className, method, signature, shape)) return false;
    if (!getStaticMethodInfo(className, method, signature)) {
        ELOG_ERROR("host: no static method %s.%s%s", className.c_str(), method.c_str(),
                   signature.c_str());
        return false;
    }
    return true;
}

// Reached only after callable() has agreed, so refused calls never show up in calls() or count().
void RecordingHost::record(const std::string& className, const std::string& method,
                           const std::string& signature, std::optional<int> arg) {
    _calls.push_back(HostCall{timeNow(_now), className, method, signature, arg});
}

std::string RecordingHost::callStaticStringMethod(const std::string& className,
                                                  const std::string& method,
                                                  const std::string& signature) {
    if (!callable(className, method, signature, kStringShape)) return "";
    record(className, method, signature, std::nullopt);
    // Another string method added through addMethod is recorded too, but answers with an empty
    // string.
    return method == "getUniqueID" ? _uniqueId : std::string();
}

// The argument is recorded as given, with no check that it is a known ad kind.
void RecordingHost::callStaticVoidMethod(const std::string& className, const std::string& method,
                                         const std::string& signature, int arg) {
    if (callable(className, method, signature, kIntShape))
        record(className, method, signature, arg);
}

// The default table has no "()V" entry, so this refuses each call until addMethod supplies one.
void RecordingHost::callStaticVoidMethod(const std::string& className, const std::string& method,
                                         const std::string& signature) {
    if (callable(className, method, signature, kVoidShape))
        record(className, method, signature, std::nullopt);
}

// Without `arg` every call of the method in the window counts; with it, a call recorded without an
// int never matches. If the window holds showAd(1) and showAd(2), count("showAd") is 2 and
// count("showAd", 2) is 1.
std::size_t RecordingHost::count(const std::string& method, std::optional<int> arg,
                                 std::size_t since) const {
    std::size_t n = 0;
    for (std::size_t i = _window.start(since, _calls.size()); i < _calls.size(); ++i)
        if (_calls[i].method == method && (!arg || _calls[i].arg == arg)) ++n;
    return n;
}

// ---- DesktopHost ------------------------------------------------------------------------------

DesktopHost::DesktopHost(std::string writableDir, TimeSource now, std::string className)
    : _dir(std::move(writableDir)), _now(std::move(now)), _className(std::move(className)) {}

bool DesktopHost::known(const std::string& className, const std::string& method,
                        const std::string& signature) const {
    if (className != _className) return false;
    auto methods = defaultHostMethods();
    return std::find(methods.begin(), methods.end(), HostMethod{method, signature}) !=
           methods.end();
}

bool DesktopHost::getStaticMethodInfo(const std::string& className, const std::string& method,
                                      const std::string& signature) {
    return known(className, method, signature);
}

std::string DesktopHost::callStaticStringMethod(const std::string& className,
                                                const std::string& method,
                                                const std::string& signature) {
    // known() also accepts the "(I)V" entries, hence the second test. The one string entry in the
    // table is getUniqueID, so the id can be returned below without looking at the name.
    if (!known(className, method, signature) || signature != kStringShape) {
        ELOG_ERROR("host: no static method %s.%s%s returning a string", className.c_str(),
                   method.c_str(), signature.c_str());
        return "";
    }
    ELOG_INFO("host: %s()", method.c_str());
    return uniqueId();
}

void DesktopHost::callStaticVoidMethod(const std::string& className, const std::string& method,
                                       const std::string& signature, int arg) {
    if (!known(className, method, signature) || signature != kIntShape) {
        ELOG_ERROR("host: no static method %s.%s%s taking an int", className.c_str(),
                   method.c_str(), signature.c_str());
        return;
    }
    ELOG_INFO("host: %s(%d)", method.c_str(), arg);
    // Applies to loadAd as well. Past this point the kind is 1 or 2, so "not banner" means the
    // interstitial.
    if (arg != 1 && arg != 2) {
        ELOG_WARN("host: unknown ad kind %d", arg);
        return;
    }
    bool banner = arg == 1;
    if (method == "showAd") {
        if (banner) {
            _bannerVisible = true;
        } else {
            _interstitialUp = true;
            // Showing it again while it is up restarts the countdown from the current time.
            _interstitialShownAt = timeNow(_now);
        }
    } else if (method == "hideAd") {
        if (banner)
            _bannerVisible = false;
        else
            _interstitialUp = false;
    }
    // loadAd has nothing to fetch on the desktop: a placeholder is always ready.
}

void DesktopHost::callStaticVoidMethod(const std::string& className, const std::string& method,
                                       const std::string& signature) {
    // Refused without a lookup, because the default table has no "()V" method.
    ELOG_ERROR("host: no static method %s.%s%s", className.c_str(), method.c_str(),
               signature.c_str());
}

// Expiry is worked out when asked, and the flag stays set afterwards. Shown at 10.0, the
// interstitial is visible at 12.9 and gone at 13.0, as the comparison is strict.
bool DesktopHost::interstitialVisible() const {
    return _interstitialUp && timeNow(_now) - _interstitialShownAt < kInterstitialSeconds;
}

void DesktopHost::dismissInterstitial() { _interstitialUp = false; }

const std::string& DesktopHost::uniqueId() {
    // The file is consulted at most once per object; later calls return the same id even if the
    // file changes.
    if (!_uniqueId.empty()) return _uniqueId;
    const std::string path = _dir + "/" + kIdFileName;
    // An id is 16 characters; a file that is not a small regular file in the folder (a FIFO,
    // a device, a link elsewhere) is never waited on or read, and is replaced.
    constexpr size_t kMaxIdFileBytes = 4096;
    std::string stored, problem;
    // On failure `problem` holds the reason, and its wording matters: the tests below compare it
    // with text to choose between replacing the file, keeping quiet and warning.
    if (FileUtils::readChecked(path, kMaxIdFileBytes, stored, problem, _dir)) {
        // The id is stored with a trailing newline, which has to go before the exact length check.
        while (!stored.empty() && std::isspace(static_cast<unsigned char>(stored.back())))
            stored.pop_back();
        if (isHexId(stored)) return _uniqueId = stored;
        // The read succeeded, so the reason is set here for the warning below.
        problem = "not a device id";
    }
    _uniqueId = randomHexId();
    // A directory under the name cannot be renamed over: the new id lasts this run.
    const bool replaceable = problem.rfind("a directory", 0) != 0;
    // A missing file is the normal first run and is not worth a warning.
    if (problem != std::strerror(ENOENT))
        ELOG_WARN("host: the device id file '%s' is unusable (%s); %s", path.c_str(),
                  problem.c_str(),
                  replaceable ? "a new id replaces it" : "a new id lasts this run only");
    // Written aside and renamed, so a half-written id file never replaces a good one; the
    // rename replaces a FIFO or a link under the name, never what a link points to.
    if (replaceable && !FileUtils::getInstance().writeStringToFile(_uniqueId + "\n", path))
        ELOG_WARN("host: cannot store the device id as '%s'; it lasts this run only", path.c_str());
    return _uniqueId;
}

}  // namespace engine
