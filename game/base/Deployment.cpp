/*
 * Turns a JSON text into a Deployment and holds the one in force for the process. fromFile loads
 * the text and passes it to fromText, which checks the document as a whole and then lets one
 * reader per setting fill a fresh object. A fault of the whole document gives the built-in
 * defaults, while a bad single value costs only that value and a log line. applyOverrides can
 * replace the addresses afterwards, setCurrent installs the result, and feedUrl and storePageUrl
 * build full addresses from it.
 */
#include "game/base/Deployment.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaNames.h"
#include "engine/platform/UrlOpener.h"

namespace {

// Built on first use, so current() gives the defaults until setCurrent has run. setCurrent assigns
// into this same object, so a reference taken from current() earlier shows the new values.
Deployment& currentDeployment() {
    static Deployment d = Deployment::defaults();
    return d;
}

// Removes every trailing slash, so "a//" becomes "a" and the callers can add exactly one of their
// own.
std::string stripSlash(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

// Reads one address; a wrong type or a non-http(s) value is dropped with a log line.
void readAddress(const nlohmann::json& doc, const char* key, const std::string& origin,
                 std::string& out) {
    // An absent key and null both clear the address, which turns the feature behind it off. The
    // other readers differ here: they keep the default when their key is absent.
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) {
        out.clear();
        return;
    }
    if (!it->is_string()) {
        ELOG_ERROR("%s: \"%s\" must be a string or null; ignored", origin.c_str(), key);
        out.clear();
        return;
    }
    std::string value = it->get<std::string>();
    // An empty string is taken without a log line, as another way to switch the address off.
    if (!value.empty() && !engine::isOpenableUrl(value)) {
        ELOG_ERROR("%s: \"%s\" is not an http(s) address (\"%s\"); ignored", origin.c_str(), key,
                   engine::printable(value).c_str());
        value.clear();
    }
    out = value;
}

// Reads the host activity's class: "a.b.C" or "a/b/C", kept in the JNI form "a/b/C".
void readClassName(const nlohmann::json& doc, const char* key, const std::string& origin,
                   std::string& out) {
    // `out` holds the default class on entry and is replaced only by a name that passes the check,
    // so the error line can print it as the class in use.
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return;
    std::string name = it->is_string() ? engine::toJniClassName(it->get<std::string>()) : "";
    if (!engine::isJniClassName(name)) {
        ELOG_ERROR("%s: \"%s\" must name a Java class (\"org/example/MainActivity\"); using %s",
                   origin.c_str(), key, out.c_str());
        return;
    }
    out = name;
}

// Takes a positive number into `field`, a whole one unless `field` is floating point, that
// `field`'s type can hold (checked in that type: 2^63 is positive as a double and -1 as a long);
// anything else leaves `field` as it is and returns false.
template <class T>
bool takePositive(const nlohmann::json& v, T& field) {
    // The type of the field picks the rule: a floating point field also takes whole numbers such
    // as 30, while a whole field refuses 1.5 and even 1.0, which JSON parses as floating point.
    if constexpr (std::is_floating_point_v<T>) {
        // Written as !(x > 0) so that NaN, which fails every comparison, is refused along with
        // zero and negative values.
        if (!v.is_number() || !(v.get<double>() > 0) || !std::isfinite(v.get<double>()))
            return false;
        field = v.get<T>();
        return true;
    } else {
        const auto max = static_cast<unsigned long long>(std::numeric_limits<T>::max());
        // The parser stores whole numbers without a minus sign as unsigned, so this branch sees
        // the usual values. For an int field 2147483647 is taken and 2147483648 refused, before
        // the cast could change it.
        if (v.is_number_unsigned()) {
            auto u = v.get<unsigned long long>();
            if (u == 0 || u > max) return false;
            field = static_cast<T>(u);
            return true;
        }
        // The sign is tested before the cast to unsigned, where -1 would turn into the largest
        // value.
        if (!v.is_number_integer() || v.get<long long>() <= 0 ||
            static_cast<unsigned long long>(v.get<long long>()) > max)
            return false;
        field = static_cast<T>(v.get<long long>());
        return true;
    }
}

// Reads the "network" object; a value that is not a positive number keeps its default.
void readLimits(const nlohmann::json& doc, const std::string& origin, engine::net::Limits& out) {
    auto it = doc.find("network");
    if (it == doc.end() || it->is_null()) return;
    if (!it->is_object()) {
        ELOG_ERROR("%s: \"network\" must be an object; the default limits apply", origin.c_str());
        return;
    }
    // Generic over the field, so takePositive checks each value against that field's own type. An
    // absent key is silent, but an explicit null counts as a bad value here and is logged.
    auto number = [&](const char* key, auto& field) {
        // Whole numbers of bytes and seconds; the total time-out may be fractional.
        auto v = it->find(key);
        if (v != it->end() && !takePositive(*v, field))
            ELOG_ERROR(
                "%s: network \"%s\" must be a positive number it can hold; the default applies",
                origin.c_str(), key);
    };
    number("totalTimeoutSeconds", out.totalTimeoutSeconds);
    number("lowSpeedBytesPerSecond", out.lowSpeedBytesPerSecond);
    number("lowSpeedSeconds", out.lowSpeedSeconds);
    // The file's names differ from the fields' for the last two: the feed cap is the limit on
    // responses, the picture cap the limit on downloads.
    number("maxFeedBytes", out.maxResponseBytes);
    number("maxPictureBytes", out.maxDownloadBytes);
    for (auto k = it->begin(); k != it->end(); ++k) {
        // Must list the same keys as the calls above; a key read there but left out here would
        // take effect and still be reported as unknown.
        static const char* const known[] = {"totalTimeoutSeconds", "lowSpeedBytesPerSecond",
                                            "lowSpeedSeconds", "maxFeedBytes", "maxPictureBytes"};
        if (std::none_of(std::begin(known), std::end(known),
                         [&](const char* n) { return k.key() == n; }))
            ELOG_WARN("%s: unknown network key \"%s\" ignored", origin.c_str(),
                      engine::printable(k.key()).c_str());
    }
}

// Reads the decoded-picture budget; anything but a positive whole number keeps the default.
void readPictureBudget(const nlohmann::json& doc, const std::string& origin, size_t& out) {
    auto it = doc.find("pictureBudgetBytes");
    if (it == doc.end() || it->is_null()) return;
    if (!takePositive(*it, out))
        ELOG_ERROR(
            "%s: \"pictureBudgetBytes\" must be a positive whole number; the default applies",
            origin.c_str());
}

// ---- pictures' limits and the parental gate ----------------------------------------------------

// Reads "pictureLimits"; a value that is not a positive whole number keeps its default.
void readPictureLimits(const nlohmann::json& doc, const std::string& origin,
                       engine::PictureLimits& out) {
    auto it = doc.find("pictureLimits");
    if (it == doc.end() || it->is_null()) return;
    if (!it->is_object()) {
        ELOG_ERROR("%s: \"pictureLimits\" must be an object; the default limits apply",
                   origin.c_str());
        return;
    }
    // Walks the keys present, so known and unknown ones are handled in one pass. Each is judged
    // alone: a bad maxSide does not stop a good maxPixels from applying.
    for (auto k = it->begin(); k != it->end(); ++k) {
        const bool side = k.key() == "maxSide", pixels = k.key() == "maxPixels";
        if (!side && !pixels)
            ELOG_WARN("%s: unknown pictureLimits key \"%s\" ignored", origin.c_str(),
                      engine::printable(k.key()).c_str());
        else if (side ? !takePositive(*k, out.maxSide) : !takePositive(*k, out.maxPixels))
            ELOG_ERROR(
                "%s: pictureLimits \"%s\" must be a positive whole number; the default "
                "applies",
                origin.c_str(), k.key().c_str());
    }
}

// Takes only a JSON boolean; 1 or "true" in quotes is logged and leaves `out` as it was.
void readParentalGate(const nlohmann::json& doc, const std::string& origin, bool& out) {
    auto it = doc.find("parentalGate");
    if (it == doc.end() || it->is_null()) return;
    if (it->is_boolean())
        out = it->get<bool>();
    else
        ELOG_ERROR("%s: \"parentalGate\" must be true or false; the gate stays off",
                   origin.c_str());
}
// ---- the limits on what the game reads from its asset folder
// The scene file cap and the longest sound, each a positive number (bytes, seconds); anything
// else keeps the default with a log line.
constexpr const char* kFileLimitKeys[] = {"maxSceneFileBytes", "maxSoundSeconds"};

// These two keys sit at the top level of the document, and null means the default without a log
// line, unlike inside "network" and "pictureLimits".
void readFileLimits(const nlohmann::json& doc, const std::string& origin, Deployment& d) {
    auto number = [&](const char* key, auto& field) {
        auto it = doc.find(key);
        if (it != doc.end() && !it->is_null() && !takePositive(*it, field))
            ELOG_ERROR("%s: \"%s\" must be a positive number it can hold; the default applies",
                       origin.c_str(), key);
    };
    // The index ties each name to its field, so the order of kFileLimitKeys matters. A name added
    // to that array needs a call here too, or fromText would accept the key without reading it.
    number(kFileLimitKeys[0], d.maxSceneFileBytes);
    number(kFileLimitKeys[1], d.maxSoundSeconds);
}

bool isFileLimitKey(const std::string& key) {
    return std::any_of(std::begin(kFileLimitKeys), std::end(kFileLimitKeys),
                       [&](const char* k) { return key == k; });
}
// ---- end of the file limits

}  // namespace

// The store address is set here and not by a plain Deployment, which is why fromText's result can
// lack one.
Deployment Deployment::defaults() {
    Deployment d;
    d.storeBase = kDefaultStoreBase;
    return d;
}

Deployment Deployment::fromText(const std::string& text, const std::string& origin,
                                std::string* error) {
    // Gives up on the whole document: logs the reason, passes it to the caller if asked, and
    // returns the defaults, so nothing from a half-valid file is used.
    auto fail = [&](const std::string& why) {
        ELOG_ERROR("%s: %s; using the built-in deployment defaults", origin.c_str(), why.c_str());
        if (error) *error = origin + ": " + why;
        return defaults();
    };
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return fail(std::string("does not parse (byte ") + std::to_string(e.byte) +
                    "): " + e.what());
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double, for one, is not a parse_error.
        return fail(std::string("does not parse: ") + e.what());
    }
    if (!doc.is_object()) return fail("the top level must be an object");
    // The format may be left out, but when present it must be the whole number 1; "1", 1.0 and
    // null are all refused.
    if (auto f = doc.find("format"); f != doc.end() && !(f->is_number_integer() && *f == 1))
        return fail("unknown \"format\" (this build reads format 1)");
    // Unknown keys only warn. A new setting must be named in this test as well as read below;
    // "comment" is accepted and never read.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        if (k != "format" && k != "feedBase" && k != "privacyUrl" && k != "storeBase" &&
            k != "hostClass" && k != "network" && k != "pictureBudgetBytes" &&
            k != "pictureLimits" && k != "parentalGate" && k != "comment" && !isFileLimitKey(k))
            ELOG_WARN("%s: unknown key \"%s\" ignored", origin.c_str(),
                      engine::printable(k).c_str());
    }
    // Starts from a plain object, not defaults(): a file that leaves out "storeBase" therefore has
    // no store address, whereas a missing file gets the built-in one.
    Deployment d;
    readAddress(doc, "feedBase", origin, d.feedBase);
    readAddress(doc, "privacyUrl", origin, d.privacyUrl);
    readAddress(doc, "storeBase", origin, d.storeBase);
    readClassName(doc, "hostClass", origin, d.hostClass);
    readLimits(doc, origin, d.network);
    readPictureBudget(doc, origin, d.pictureBudgetBytes);
    readPictureLimits(doc, origin, d.pictureLimits);
    readParentalGate(doc, origin, d.parentalGate);
    readFileLimits(doc, origin, d);
    // Success clears the caller's error even when single values were dropped above; those show up
    // only in the log.
    if (error) error->clear();
    return d;
}

Deployment Deployment::fromFile(const std::string& path, std::string* error) {
    std::string text, problem;
    if (!engine::FileUtils::readChecked(path, kMaxFileBytes, text, problem)) {
        // A missing file is told apart by its message, which has to equal the system's text for
        // ENOENT. It is a warning, since running without the file is allowed; any other read
        // failure is an error.
        const bool missing = problem == std::strerror(ENOENT);
        if (missing) problem = "not found";
        engine::logMessage(missing ? engine::LogLevel::Warning : engine::LogLevel::Error,
                           "%s: %s; using the built-in deployment defaults", path.c_str(),
                           problem.c_str());
        if (error) *error = path + ": " + problem;
        return defaults();
    }
    return fromText(text, path, error);
}

void Deployment::applyOverrides(const std::string& feed, const std::string& privacy,
                                const std::string& store) {
    // An empty value means the flag was not given, and a bad one leaves the present address in
    // place, so an override can replace an address but not remove it. On an AppEnvironment's
    // deployment this must run before prepareAppEnvironment, which installs a copy.
    auto apply = [](const std::string& value, const char* flag, std::string& out) {
        if (value.empty()) return;
        if (!engine::isOpenableUrl(value)) {
            ELOG_ERROR("%s: \"%s\" is not an http(s) address; ignored", flag,
                       engine::printable(value).c_str());
            return;
        }
        out = value;
    };
    apply(feed, "--feed-base", feedBase);
    apply(privacy, "--privacy-url", privacyUrl);
    apply(store, "--store-base", storeBase);
}

void Deployment::logDisabled() const {
    if (!hasFeed()) ELOG_INFO("deployment: no promotion feed address, the feed requests are off");
    if (!hasPrivacyPage())
        ELOG_INFO("deployment: no privacy page address, the popup shows no page");
    if (!hasStore()) ELOG_INFO("deployment: no store address, store links are not opened");
}

// Joins with exactly one slash whatever the two sides bring: base "a/" and path "/b/c" give
// "a/b/c". Without a feed the result is empty, which callers must take as no request to make.
std::string Deployment::feedUrl(const std::string& path) const {
    if (!hasFeed()) return {};
    std::string p = path;
    while (!p.empty() && p.front() == '/') p.erase(p.begin());
    return stripSlash(feedBase) + "/" + p;
}

std::string Deployment::storePageUrl(const std::string& appId) const {
    if (!hasStore()) return {};
    return stripSlash(storeBase) + "/store/apps/details?id=" + appId;
}

const Deployment& Deployment::current() { return currentDeployment(); }
void Deployment::setCurrent(Deployment deployment) { currentDeployment() = std::move(deployment); }
