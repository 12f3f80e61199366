#pragma once
// Pieces every touch screen sets up the same way, the gameplay frame and the main menu alike.
#include <functional>

#include "engine/event/EventDispatcher.h"
#include "engine/loop/Director.h"
#include "engine/scene/Node.h"

namespace screens {

inline constexpr const char* kCornerPicture = "black.png";
inline constexpr int kCornerZ = 20;

// "black.png" hanging from the top-left corner over the screen (anchor (0, 1) at (0, 640)).
void addCornerPicture(engine::Node* screen);

// How a screen waits for an overlay it opened to close: `check` runs now and again every 2 s,
// as actions on `screen` (so the wait ends with the screen), until it returns true.
inline constexpr double kOverlayPollSeconds = 2.0;
void pollOverlay(engine::Node* screen, std::function<bool()> check);

// A swallowing one-by-one listener calling the screen's onTouchBegan, registered with the
// screen's scene-graph priority: for a layer that only needs the touch's start (a popup or an
// overlay swallowing every touch under it).
template <class Screen>
engine::EventListenerTouchOneByOne* addTouchBeganHandler(Screen* screen) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [screen](engine::Touch* t, engine::Event* e) {
        return screen->onTouchBegan(t, e);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, screen);
    return listener;
}

// The same listener routed to all four of the screen's touch handlers.
template <class Screen>
engine::EventListenerTouchOneByOne* addTouchHandlers(Screen* screen) {
    auto* listener = addTouchBeganHandler(screen);
    listener->onTouchMoved = [screen](engine::Touch* t, engine::Event* e) {
        screen->onTouchMoved(t, e);
    };
    listener->onTouchEnded = [screen](engine::Touch* t, engine::Event* e) {
        screen->onTouchEnded(t, e);
    };
    listener->onTouchCancelled = [screen](engine::Touch* t, engine::Event* e) {
        screen->onTouchCancelled(t, e);
    };
    return listener;
}

}  // namespace screens
