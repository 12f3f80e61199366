#include "game/promotion/PromotionHooks.h"

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "game/base/StoredKeys.h"

namespace {
// The write comes a frame later, after the caller has started polling, as a real close would.
void closeSoon(engine::Node* host, const keys::BoolKey& key) {
    if (!host) {
        keys::set(key, true);
        return;
    }
    const keys::BoolKey* k = &key;  // the keys are constants with static storage
    host->runAction(engine::CallFunc::create([k] { keys::set(*k, true); }));
}
}  // namespace

void openMoreAppsOverlay(engine::Node* host, int /*z*/) {
    ELOG_WARN("more-apps overlay: not built yet; treating it as closed");
    closeSoon(host, keys::MoreAppClick);
}

void openPrivacyPopup(engine::Node* host, int /*z*/) {
    ELOG_WARN("privacy popup: not built yet; treating it as closed");
    closeSoon(host, keys::privacyload);
}

void requestMoreAppsFeed() {
    ELOG_INFO("more-apps feed: the feed client is not built yet; no request made");
}

void startLaunchPromotionRequests() {
    ELOG_INFO("launch: the promotion feed client is not built yet; no feed requests");
}
