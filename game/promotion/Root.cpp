#include "game/promotion/Root.h"

#include "engine/platform/HostActivity.h"

namespace {
constexpr const char* kIntSignature = engine::HostActivity::kIntShape;
constexpr const char* kStringSignature = engine::HostActivity::kStringShape;
}  // namespace

Root* Root::RootObject = nullptr;

Root* Root::getInstance() {
    if (!RootObject) RootObject = new Root();
    return RootObject;
}

void Root::discardForRelaunch() {
    delete RootObject;
    RootObject = nullptr;
}

Root::Root() : _uniqueId(kPlaceholderId) {
    engine::HostActivity& host = engine::Host::get();
    if (host.getStaticMethodInfo(engine::Host::className(), "getUniqueID", kStringSignature))
        _uniqueId =
            host.callStaticStringMethod(engine::Host::className(), "getUniqueID", kStringSignature);
}

// Looked up on every call: the host may gain or lose a method between builds of the app, and
// a missing one must cost nothing.
void Root::callIntMethod(const char* method, int kind) {
    engine::HostActivity& host = engine::Host::get();
    if (!host.getStaticMethodInfo(engine::Host::className(), method, kIntSignature)) return;
    host.callStaticVoidMethod(engine::Host::className(), method, kIntSignature, kind);
}

void Root::loadAds(int kind) { callIntMethod("loadAd", kind); }
void Root::showAds(int kind) { callIntMethod("showAd", kind); }
void Root::hideAds(int kind) { callIntMethod("hideAd", kind); }
