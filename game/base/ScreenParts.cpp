#include "game/base/ScreenParts.h"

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

}  // namespace screens
