#include "game/promotion/GamePlay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "engine/action/Action.h"
#include "engine/asset/AssetDeclaration.h"
#include "engine/asset/PictureDecoder.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/loop/Director.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Sprite.h"
#include "engine/timeline/Timeline.h"
#include "game/base/SceneFileParts.h"
#include "game/base/StoredKeys.h"
#include "game/promotion/Promotion.h"
#include "game/promotion/Root.h"

namespace {

std::vector<std::string> contractChildren() {
    std::vector<std::string> names = {GamePlay::kCrossChild, GamePlay::kNextChild,
                                      GamePlay::kBackChild};
    for (int k = 0; k < GamePlay::kSlots; ++k)
        names.push_back(screens::numbered(GamePlay::kSlotPrefix, k));
    return names;
}

// Every button and slot, on both screens of the overlay: the file's animations decide which
// show on which.
engine::TouchScreen touchScreen() {
    engine::TouchScreen s{.name = "GamePlay",
                          .file = GamePlay::kSceneFile,
                          .rootAt = GamePlay::kRootAt,
                          .rootAnchor = {0.5f, 0.5f}};
    for (const std::string& child : contractChildren())
        s.targets.push_back({.name = child, .node = child, .after = {"showScreen", "nextScreen"}});
    return s;
}

const engine::AssetRegistration kAssets{{
    .screen = "GamePlay",
    .sceneFiles = {{.file = GamePlay::kSceneFile,
                    .children = contractChildren(),
                    .animations = {"showScreen", "nextScreen", "Empty"},
                    .frames = {0}}},
    .touch = {touchScreen()},
}};

// A child of the overlay's root, or null (logged).
engine::Node* overlayChild(engine::Node* root, const std::string& name) {
    return screens::childOf(root, name, "GamePlay", GamePlay::kSceneFile);
}

// Shows `picture` in the slot at the size the slot has on screen now, keeping the picture's
// proportions: a downloaded picture may be of any size. It is decoded scaled down to that size,
// so a slot costs no more memory than its own picture, and one larger than twice the slot on a
// side (or in pixels) is refused unread. A picture that cannot be had leaves the scene file's.
void showInSlot(engine::Sprite* slot, const std::string& picture) {
    const engine::Size before = slot->getContentSize();
    const float width = before.width * slot->getScaleX();
    const float height = before.height * slot->getScaleY();
    if (!(width > 0 && height > 0)) return;
    const double w = std::ceil(width), h = std::ceil(height);
    const engine::PictureLimits twice{static_cast<uint32_t>(2 * std::max(w, h)),
                                      static_cast<uint64_t>(4 * w * h)};
    // The picture cache logs why one cannot be had.
    if (!slot->setTextureFitted(picture, {width, height}, twice)) return;
    const engine::Size after = slot->getContentSize();
    if (after.width > 0 && after.height > 0)
        slot->setScale(std::min(width / after.width, height / after.height));
}

}  // namespace

GamePlay* GamePlay::scene(int a, int b) { return engine::makeAutoreleased<GamePlay>(a, b); }

bool GamePlay::init(int, int) {
    engine::Layer::init();
    setName("GamePlay");
    createAllListener();
    initGame();
    return true;
}

void GamePlay::createAllListener() {
    // This kind of listener receives touches in groups and can't claim them. It is tied to this
    // node, which the callbacks capture.
    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
        onTouchBegan(t, e);
    };
    listener->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
        onTouchMoved(t, e);
    };
    listener->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
        onTouchEnded(t, e);
    };
    listener->onTouchesCancelled = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
        onTouchCancelled(t, e);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, this);
}

void GamePlay::initGame() {
    Promotion::getInstance()->callforMoreApps();
    keys::set(keys::hidetestbaanner, true);
    Root::getInstance()->hideAds(Root::kBanner);
    ELOG_DEBUG("1");
    ELOG_DEBUG("2");

    promoNode = screens::loadOrEmpty(kSceneFile, "GamePlay", "promoNode", screens::kDesignSize);
    promoNode->setName("promoNode");
    ELOG_DEBUG("3");
    promoNode->setPosition(kRootAt);
    promoNode->setAnchorPoint({0.5f, 0.5f});
    promoNode->setGlobalZOrder(3);
    addChild(promoNode, 0);

    promoTimeline = screens::runTimelinePaused(promoNode, kSceneFile, 0);
    screens::play(promoTimeline, "showScreen", false);
    ELOG_DEBUG("8");

    crossButton = overlayChild(promoNode, kCrossChild);
    nextButton = overlayChild(promoNode, kNextChild);
    backButton = overlayChild(promoNode, kBackChild);
    for (int k = 0; k < kSlots; ++k)
        slotSprites[k] =
            screens::spriteOf(promoNode, screens::numbered(kSlotPrefix, k), "GamePlay", kSceneFile);

    moreAppsReady = keys::get(keys::downloadmoreapps);
    ELOG_DEBUG("check 99 : %d", moreAppsReady ? 1 : 0);
    if (moreAppsReady) {
        ELOG_DEBUG("10");
        for (int k = 0; k < kSlots; ++k) {
            if (k == 0) ELOG_DEBUG("check 12");
            const std::string path = keys::get(keys::ImagePathmoregameName, k);
            if (slotSprites[k] && !path.empty()) showInSlot(slotSprites[k], path);
        }
    }
    ELOG_DEBUG("13");

    if (!crossButton) {
        ELOG_ERROR("GamePlay: no cross to close it with; the overlay closes itself");
        runAction(engine::CallFunc::create([this] { close(); }));
    }
}

bool GamePlay::hits(const engine::Node* node) const {
    return node && node->isVisible() && screens::hits(node, touchPos);
}

void GamePlay::onTouchBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty()) return;
    // Only the first touch of a group counts; other fingers landing with it are ignored.
    touchPos = promoNode->convertToNodeSpace(touches.front()->getLocation());
    ELOG_DEBUG("check internet : %d", moreAppsReady ? 1 : 0);

    // Every test sees the overlay as the tap found it: what one button plays (the cross hides
    // everything) must not decide whether the next one was hit.
    const bool cross = hits(crossButton);
    const bool next = hits(nextButton);
    const bool back = hits(backButton);
    std::array<bool, kSlots> slots{};
    for (int k = 0; k < kSlots; ++k) slots[k] = moreAppsReady && hits(slotSprites[k]);

    if (cross) {
        ELOG_DEBUG("cT 1");
        close();
    }
    if (next) {
        ELOG_DEBUG("NB 1");
        ELOG_DEBUG("NB 2");
        showScreen("nextScreen");
        ELOG_DEBUG("NB 3");
        ELOG_DEBUG("NB 4");
    }
    if (back) {
        ELOG_DEBUG("BB 1");
        ELOG_DEBUG("BB 2");
        showScreen("showScreen");
        ELOG_DEBUG("BB 3");
        ELOG_DEBUG("BB 4");
    }
    for (int k = 0; k < kSlots; ++k)
        if (slots[k]) openSlotLink(k);
}

void GamePlay::onTouchMoved(const std::vector<engine::Touch*>&, engine::Event*) {}
void GamePlay::onTouchEnded(const std::vector<engine::Touch*>&, engine::Event*) {}
void GamePlay::onTouchCancelled(const std::vector<engine::Touch*>&, engine::Event*) {}

void GamePlay::close() {
    // MainMenu polls this key after opening more apps and unlocks its buttons when it reads true.
    keys::set(keys::MoreAppClick, true);
    ELOG_DEBUG("cT 2");
    Root* ads = Root::getInstance();
    ads->loadAds(Root::kBanner);
    ads->showAds(Root::kBanner);
    keys::set(keys::hidetestbaanner, false);
    ELOG_DEBUG("cT 3");
    // The global touch gate opens only after kGateBackSeconds. The delay is an action of the
    // overlay, so the overlay must stay on stage that long; close itself just plays "Empty" and
    // removes nothing.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kGateBackSeconds),
        engine::CallFunc::create([] { keys::set(keys::touchState, true); })));
    ELOG_DEBUG("cT 4");
    showScreen("Empty");
    ELOG_DEBUG("cT 5");
}

// The pages are animations of one timeline, so turning a page, or emptying the overlay, just means
// playing another one.
void GamePlay::showScreen(const char* animation) { screens::play(promoTimeline, animation, false); }

void GamePlay::openSlotLink(int k) {
    // From kFirstSlotNeedingALink on, a slot with no stored link does nothing; lower slots pass
    // theirs on even when it is empty.
    const std::string link = keys::get(keys::moregamelinkget, k);
    // The opener itself refuses anything but an http(s) address, an empty one included.
    if (k < kFirstSlotNeedingALink || !link.empty()) engine::Url::open(link);
}
