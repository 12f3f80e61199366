/*
 * Puts the corner picture on a screen and waits for an overlay to close, using delayed actions
 * that the screen itself runs.
 */
#include "game/base/ScreenParts.h"

#include "engine/action/Action.h"
#include "engine/scene/Sprite.h"

namespace screens {

void addCornerPicture(engine::Node* screen) {
    engine::Sprite* corner = engine::Sprite::create(kCornerPicture);
    corner->setName("black");
    corner->setAnchorPoint({0, 1});
    corner->setScale(1, 1);
    corner->setPosition(0, 640);
    screen->addChild(corner, kCornerZ);
}

void pollOverlay(engine::Node* screen, std::function<bool()> check) {
    // The first check runs at once, before any action exists, so a condition that already holds
    // costs no delay.
    if (check()) return;
    screen->runAction(
        engine::Sequence::create(engine::DelayTime::create(kOverlayPollSeconds),
                                 engine::CallFunc::create([screen, check = std::move(check)] {
                                     pollOverlay(screen, check);
                                 })));
}

}  // namespace screens
