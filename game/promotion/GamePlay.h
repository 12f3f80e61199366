#pragma once
// The more-apps overlay: up to eleven promoted apps on two screens, their pictures as the feed
// client downloaded them in this run, their links opened on a tap, a cross that closes it.
//
// Caller contract: on a tap of its more-apps button the caller writes false under
// "MoreAppClick", adds the layer from `GamePlay::scene(1, 2)` at local z-order 31 and keeps its
// button locked until it reads "MoreAppClick" true again (it polls every 2 s). The cross
// writes true, asks for the banner again and switches the touch gate on 0.5 s later; the
// overlay then stays in its parent, closed and invisible, until the parent scene goes.
//
// The scene file's animations decide what shows: "showScreen" (first screen), "nextScreen"
// (second) and "Empty" (closed). Only visible buttons and slots react. One tap is tested
// against every button and slot as they stand when it arrives, so a tap where the cross and a
// visible slot overlap closes the overlay and opens the link.
//
// Slot pictures are decided once, when the overlay is built: with this run's pictures in
// ("downloadmoreapps"), each slot shows its stored picture, decoded scaled down to the slot's
// own size (so a slot costs at most its own picture's memory); a slot the feed had no picture
// for (an empty stored path), whose file is missing, or whose picture is refused (more than
// twice the slot's size on a side or in pixels, or over the limits of every picture) keeps the
// scene file's picture (the picture cache logs why). Without this run's pictures the slots keep the
// scene file's pictures and do nothing when tapped.
//
// A scene file that does not load (or has no cross) cannot be closed by the player: the overlay
// then closes itself on the next frame, so its caller never stays locked.
#include <array>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"
#include "game/promotion/Promotion.h"

namespace engine {
class Event;
class Sprite;
class Timeline;
class Touch;
}  // namespace engine

class GamePlay : public engine::Layer {
public:
    static constexpr const char* kSceneFile = "promotion/moreappPromotionland.csb";
    static constexpr engine::Vec2 kRootAt{480, 320};  // the file's root, centred there
    // The buttons in the file, and the slots' name ("exitAd_" + k).
    static constexpr const char* kCrossChild = "crossbtn";
    static constexpr const char* kNextChild = "nextbtn";
    static constexpr const char* kBackChild = "backbtn";
    static constexpr const char* kSlotPrefix = "exitAd_";
    // One slot a promoted app of the more-apps feed.
    static constexpr int kSlots = Promotion::kMoreAppsSlots;
    // Slots from this one on open nothing for an empty link; the ones before hand it over.
    static constexpr int kFirstSlotNeedingALink = 8;
    static constexpr double kGateBackSeconds = 0.5;

    // The overlay, autoreleased; null when it cannot be made. The callers pass 1 and 2, which
    // the overlay does not use.
    static GamePlay* scene(int a, int b);

    using engine::Layer::init;
    bool init(int a, int b);

    void createAllListener();
    void initGame();
    void onTouchBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event);

    engine::Node* getPromoNode() const { return promoNode; }
    bool isMoreAppsReady() const { return moreAppsReady; }

private:
    // Whether a tap at touchPos hits the node now: it exists, is visible and contains it.
    bool hits(const engine::Node* node) const;
    void close();
    void showScreen(const char* animation);
    void openSlotLink(int k);

    engine::Node* promoNode = nullptr;
    engine::Timeline* promoTimeline = nullptr;
    engine::Node* crossButton = nullptr;
    engine::Node* nextButton = nullptr;
    engine::Node* backButton = nullptr;
    std::array<engine::Sprite*, kSlots> slotSprites{};
    bool moreAppsReady = false;
    engine::Vec2 touchPos;
};
