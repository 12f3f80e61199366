/*
 * Covers a scene layer with a picture and a filling bar while the host is asked for an
 * interstitial. loadInterAd stores the layer and menu, and showImage builds the cover and starts
 * two independent sequences: the bar's fills it and takes the cover away, the layer's asks for the
 * ad to be shown. The stored flags BigBannerload and isOnLoading mark the cover and the loading as
 * under way. Both the normal end and the early exit pass through coverGone, which undoes the menu
 * lock.
 */
#include "game/promotion/loadAd.h"

#include "engine/action/Action.h"
#include "engine/asset/AssetDeclaration.h"
#include "engine/base/Log.h"
#include "engine/loop/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"
#include "game/base/StoredKeys.h"
#include "game/promotion/Root.h"

namespace {
const engine::AssetRegistration kAssets{{
    .screen = "loadAd",
    .sceneFiles = {},
    .pictures = {loadAd::kCoverPicture, loadAd::kStripPicture, loadAd::kBarPicture},
    .particles = {},
    .sounds = {},
}};

// Everything that marks the cover as gone, shared by its normal end and the skip.
void coverGone(engine::Sprite* cover, engine::Menu* menu) {
    if (menu) menu->setEnabled(true);
    keys::set(keys::BigBannerload, true);
    cover->removeFromParent();
}
}  // namespace

void loadAd::loadInterAd(engine::Node* layer, engine::Menu* givenMenu) {
    hostLayer = layer;
    menu = givenMenu;
    showImage();
}

void loadAd::showImage() {
    using namespace engine;
    if (!hostLayer) {
        ELOG_ERROR("loadAd: no layer to cover");
        return;
    }
    // Locals, not only the members: a second entry makes a second cover, and each sequence
    // must finish its own.
    Sprite* cover = Sprite::create(kCoverPicture);
    cover->setName(kCoverName);
    cover->setPosition(0, 0);
    cover->setAnchorPoint({0, 0});
    hostLayer->addChild(cover, kCoverZ);
    loadingBg = cover;

    keys::set(keys::BigBannerload, false);
    if (menu) menu->setEnabled(false);

    Root::getInstance()->loadAds(Root::kInterstitial);

    Size visible = Director::getInstance()->getVisibleSize();
    // The bar's centre lies at 50% - 34% = 16% of the visible height: 102.4 for a height of 640.
    barPos = {visible.width * 0.5f, visible.height * 0.5f + visible.height * (-34) / 100};

    keys::set(keys::isOnLoading, true);
    hostLayer->setScaleY(1);

    loadingStrip = Sprite::create(kStripPicture);
    loadingStrip->setName(kStripName);
    loadingStrip->setPosition(barPos);
    cover->addChild(loadingStrip, 3);

    ProgressBar* bar = ProgressBar::create(Sprite::create(kBarPicture));
    bar->setName(kBarName);
    bar->setType(ProgressBar::Type::Bar);
    bar->setBarChangeRate({1, 0});
    bar->setMidpoint({0, 0.5f});
    bar->setPercentage(0);
    bar->setPosition(barPos);
    cover->addChild(bar, 5);
    loadingBar = bar;

    int useCase = keys::get(keys::useCase);
    keys::set(keys::load, 1);
    int loadSeconds = keys::get(keys::load);
    int showSeconds = keys::get(keys::show);

    Menu* coverMenu = menu;
    if (useCase != 1 && useCase != 2) {
        // The host has switched the loading screen off: no cover may stay up, and no
        // interstitial is asked for.
        ELOG_INFO("loadAd: useCase %d, no loading screen", useCase);
        keys::set(keys::isOnLoading, false);
        // Cleared only while the members still mean this cover; a later entry may have put its own
        // there.
        if (loadingBg == cover) loadingBg = nullptr, loadingStrip = nullptr, loadingBar = nullptr;
        coverGone(cover, coverMenu);
        return;
    }

    // Run by the bar, a child of the cover, so the sequence goes when the cover goes.
    bar->runAction(Sequence::create(
        DelayTime::create(1.0), ProgressTo::create(loadSeconds, 100), CallFunc::create([] {
            keys::set(keys::isOnLoading, false);
            ELOG_DEBUG("i am back form hell");
        }),
        DelayTime::create(0.2), CallFunc::create([this, cover, coverMenu] {
            if (loadingBg == cover)
                loadingBg = nullptr, loadingStrip = nullptr, loadingBar = nullptr;
            coverGone(cover, coverMenu);
        })));

    // Run by the layer, not the cover, so the cover's end does not cut it short. With "show" 3 the
    // ad is asked for at 4.0 s, after the cover has gone at 2.2 s.
    hostLayer->runAction(Sequence::create(
        DelayTime::create(showSeconds + 1.0),
        CallFunc::create([] { Root::getInstance()->showAds(Root::kInterstitial); })));
}
