#pragma once
// The dress-up level as data: the decoration catalogue (eight categories of twelve decorations
// on four pages of three, served by kit::Decorate), where each category's picture goes on the
// stage and in the second character's hand, the two groups that close with their done buttons,
// and the waits of the timed sequences.
//
// Waits are in seconds on the game clock; the animations are those of the "level4.csb" timeline
// (60 frames a second), authored to match the waits around them.
#include <array>
#include <cstdint>

#include "engine/base/Geometry.h"
#include "game/frame/GameplayFrame.h"
#include "game/levels/kit/Decorate.h"
#include "game/levels/kit/DoneButton.h"
#include "game/levels/kit/LevelEnd.h"
#include "game/levels/kit/Steps.h"

namespace dressup {

inline constexpr int kCategories = 8;
inline constexpr int kPages = 4;
inline constexpr int kSlots = 3;
inline constexpr int kItemsPerCategory = kPages * kSlots;
inline constexpr int kLevelNumber = 4;

// ---- files
inline constexpr const char* kLevelFile = frame::kDressUp.sceneFile;
inline constexpr const char* kCurtainsFile = "level4_curtains.csb";
inline constexpr const char* kCharFiles[2] = {"level4_char1.csb", "level4_char2.csb"};

// ---- sounds
inline constexpr const char* kStartSound = "sounds/tool/startMake.mp3";
inline constexpr const char* kSelectionSound = kit::kPickSound;
inline constexpr const char* kDecoSound = "sounds/dressUp/deco.mp3";
inline constexpr const char* kEatSound = "sounds/dressUp/eat.mp3";
inline constexpr const char* kFinalisedSound = "sounds/when-finalized.mp3";

// ---- pictures: each category's below kItemFolder + c + "/"; category 6's sprinkles below
// kSprinklesFolder, numbered as the candies they go with
inline constexpr const char* kItemFolder = "level4/item_";
inline constexpr const char* kSprinklesFolder = "level4/item_6/sprinkles/";

// ---- the two groups of categories, [first, end)
struct Group {
    int first, end;
};
inline constexpr Group kRoomGroup{0, 4};   // floor, curtains, lamp, balloons
inline constexpr Group kCandyGroup{4, 8};  // stick, sprinkle, candy, fruit
inline constexpr int kSprinkledCategory = 6;

// Each category's picture slot in "level4.csb", and whether set-up scales it to 1.
inline constexpr std::array<const char*, kCategories> kDecorLayers{
    "floor", "curtains/curtains", "lamp",        "curtains/baloons",
    "stick", "stick/sprinkle",    "stick/candy", "stick/fruit"};
inline constexpr std::array<bool, kCategories> kDecorLayerScaledToOne{false, true,  true, true,
                                                                      false, false, true, true};
inline constexpr const char* kSprinkleLayer = "stick/sprinkle_0";

// The candy's copy in the second character's hand: one node a candy category below her candy
// bone, and the extra item that takes category 6's sprinkles.
inline constexpr const char* kCandyBone =
    "char2/centreBone/rightArmBone/rightArmBone1/rightHandBone/candyBone/";
inline constexpr std::array<const char*, 4> kHandItems{"item1", "ietm2", "item3", "item4"};
inline constexpr const char* kExtraItem =
    "char2/centreBone/rightArmBone/rightArmBone1/rightHandBone/candyBone/extraItem";

// ---- places
inline constexpr std::array<engine::Vec2, kSlots> kItemSlotPos{{{49, 363}, {49, 253}, {49, 126}}};
inline constexpr engine::Vec2 kChosenRest{150, 300};   // the carried copy, hidden between picks
inline constexpr engine::Vec2 kDone2Start{244, -130};  // below the screen
inline constexpr engine::Vec2 kDone2Shown{263, 45};
inline constexpr int kChosenZ = 1;
inline constexpr int kBarZ = 1;

// ---- waits
inline constexpr double kButtonsComeWait = 1.0;  // the entry to "btnsCome1"
inline constexpr double kCandyComeWait = 1.0;    // the room done to "candyCome"
inline constexpr double kRoomRewardWait = 1.0;   // "candyCome" to the reward
inline constexpr double kFinaleShowWait = 1.0;   // the candy done to the copies in the hand
inline constexpr double kFinaleEatWait = 0.3;    // the copies shown to the bite
inline constexpr double kFinaleEndWait = 4.0;    // the bite to the popup

// ---- the entry and the two done buttons, as kit steps (Steps.h)
inline constexpr int kSecondCharacterTimeline = 1;  // the second character's gestures

// What the level alone does at a step's Call.
enum class Cue : uint8_t {
    SecondCharacterLoop,      // the second character's gesture loop starts
    StopSecondCharacterLoop,  // and stops, for the finale
    ShowCopiesInHand,         // the candy's copy in her hand shows
    LevelEnd,
};

// The entry: the start sound at once; the buttons come and the second character's loop
// starts a second later.
inline constexpr kit::Step kEntrySteps[] = {kit::sound(kStartSound), kit::kThen,
                                            kit::wait(kButtonsComeWait), kit::play("btnsCome1"),
                                            kit::call(Cue::SecondCharacterLoop)};
// The room done: its buttons go at once, the candy comes, the reward.
inline constexpr kit::Step kRoomDoneSteps[] = {kit::play("btnsGo1"),       kit::kThen,
                                               kit::wait(kCandyComeWait),  kit::play("candyCome"),
                                               kit::wait(kRoomRewardWait), kit::kReward};
// The candy done: the buttons go at once; she holds the candy, bites it, and the popup (with
// the last level's text) comes between two bursts.
inline constexpr kit::Step kFinaleSteps[] = {
    kit::call(Cue::StopSecondCharacterLoop),
    kit::play("btnsGo2"),
    kit::kThen,
    kit::wait(kFinaleShowWait),
    kit::call(Cue::ShowCopiesInHand),
    kit::wait(kFinaleEatWait),
    kit::play("ani1", kSecondCharacterTimeline),
    kit::sound(kEatSound),
    kit::wait(kFinaleEndWait),
    kit::sound(kFinalisedSound),
    // Two bursts in one frame are one burst: each starts the particles afresh, so the second
    // restarts what the first began that same frame. It stays as designed; it costs nothing.
    kit::kBurst,
    kit::call(Cue::LevelEnd),
    kit::kBurst,
};

// The two done buttons. The room's ("doneBtn") waits hidden and is offered by the first room
// decoration; the candy's ("doneBtn2") waits below the screen until the four candy categories
// were used, then stands at (263, 45), and ends the level.
inline constexpr kit::DoneButtonRow kRoomDoneRow{.name = "room done",
                                                 .first = kRoomGroup.first,
                                                 .end = kRoomGroup.end,
                                                 .offeredByFirstUse = true,
                                                 .shownWhileWaiting = false,
                                                 .steps = kRoomDoneSteps};
inline constexpr kit::DoneButtonRow kCandyDoneRow{.name = "candy done",
                                                  .first = kCandyGroup.first,
                                                  .end = kCandyGroup.end,
                                                  .shownWhileWaiting = true,
                                                  .waitsAt = kDone2Start,
                                                  .offeredAt = kDone2Shown,
                                                  .endsLevel = true,
                                                  .steps = kFinaleSteps};

// The level timeline's animations, for the asset declaration.
inline constexpr const char* kLevelAnimations[] = {"btnsCome1", "btnsGo1", "candyCome", "btnsGo2"};

// ---- the catalogue
inline constexpr kit::DecorateRow kDecorateRow{
    .name = "dress-up decoration",
    .categories = kCategories,
    .pages = kPages,
    .slots = kItemSlotPos,
    .folder = kItemFolder,
    .pageButtonsShown = true,
    .pageSound = nullptr,
    .categoryHidesHands = true,
    .drop = kit::CarryDrop::BoxesMeet,
    .settleAt = {},  // where the category's hand points
    .restAt = kChosenRest,
    .applySound = kDecoSound,
};
static_assert(kDecorateRow.perCategory() == kItemsPerCategory);

}  // namespace dressup
