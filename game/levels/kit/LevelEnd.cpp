/*
 * Plays the sound first, then builds and adds the popup, and only then takes the level's own
 * buttons away, so the early return on a failed build leaves them untouched.
 */
#include "game/levels/kit/LevelEnd.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/frame/GameplayFrame.h"
#include "game/menus/LevelUp.h"

namespace kit {

LevelUp* showLevelComplete(GameplayFrame& level, int number, bool lastLevel) {
    level.playEffect(kLevelDoneSound);
    LevelUp* popup = LevelUp::createLevelUp(nullptr, &level, number);
    if (!popup) {
        ELOG_ERROR("%s: no level-complete popup; home and next stay", level.frameTable().layerName);
        return nullptr;
    }
    level.addChild(popup, kLevelUpZ);
    popup->showLevel();
    if (lastLevel) popup->returncapture();
    // Each button is tested because a level need not have all three.
    for (engine::Node* button : {static_cast<engine::Node*>(level.getHomeButton()),
                                 static_cast<engine::Node*>(level.getNextButton()),
                                 static_cast<engine::Node*>(level.getCameraButton())})
        if (button) button->setScale(0);
    level.hideSoundBtn();
    return popup;
}

}  // namespace kit
