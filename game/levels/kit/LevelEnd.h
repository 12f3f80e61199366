#pragma once
// The end of every level: "sounds/star-particles-2.mp3", the level-complete popup at z-order 20
// with its reward sequence started (the last level's variant has no next button), and the
// level's own home, next and camera buttons scaled to 0 and its sound button hidden, so the
// popup's buttons are the way on.
//
// When the popup cannot be built (its scene file is broken) the level keeps its own buttons and
// sound button instead of hiding its only way out.
#include "game/menus/LevelUp.h"

class GameplayFrame;

namespace kit {

inline constexpr const char* kLevelDoneSound = LevelUp::kLevelDoneSound;
inline constexpr int kLevelUpZ = 20;

// The popup shown over `level` for level number `number`; null (logged) when it could not be
// built. `lastLevel` shows the final text and hides the popup's next button.
LevelUp* showLevelComplete(GameplayFrame& level, int number, bool lastLevel = false);

}  // namespace kit
