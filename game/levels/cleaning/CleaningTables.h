#pragma once
// The cleaning level as data: the five carry families (floor things into the basket, fridge
// things into the second basket, cabinet things into the cabinet, dirty plates into the sink,
// clean plates onto the dish stand), the six rubbing tools, the three pressed controls (task
// button 1, the cleaner spray, the tap) with their timed steps, the follow-ups of the room's
// tools, the timelines' pause frames, the hint-hand points and the waits.
//
// Waits are in seconds on the game clock; frames are frames of the "level2.csb" timeline and of
// "level2_Btns.csb" (60 a second), authored to match the waits around them.
#include <array>
#include <span>

#include "engine/base/Geometry.h"
#include "game/frame/GameplayFrame.h"
#include "game/frame/LevelServices.h"
#include "game/levels/kit/Carry.h"
#include "game/levels/kit/LevelEnd.h"
#include "game/levels/kit/Press.h"
#include "game/levels/kit/Rub.h"
#include "game/levels/kit/Steps.h"

namespace cleaning {

inline constexpr int kLevelNumber = 2;
inline constexpr int kFloorThings = 4;
inline constexpr int kFridgeThings = 4;
inline constexpr int kCabinetThings = 6;
inline constexpr int kPlates = 3;
inline constexpr int kTaskButtons = 5;

// ---- files
inline constexpr const char* kLevelFile = frame::kCleaning.sceneFile;
inline constexpr const char* kButtonsFile = "level2_Btns.csb";
inline constexpr const char* kGirlFile = "level2_char1.csb";
inline constexpr const char* kCurtainsFile = "level2_curtains.csb";

// ---- sounds
inline constexpr const char* kStartSpeech = "sounds/level2/speaking/start.mp3";
inline constexpr const char* kDustBinSpeech = "sounds/level2/speaking/dustBin.mp3";
inline constexpr const char* kSelectionSound = kit::kPickSound;
inline constexpr const char* kPressSound = "sounds/level1/press-button.mp3";
inline constexpr const char* kBasketSound = "sounds/level2/put-in-basket.mp3";
inline constexpr const char* kPiecesSound = "sounds/level2/pieces-move.mp3";
inline constexpr const char* kSinkSound = "sounds/level2/bulb-fit.mp3";
inline constexpr const char* kDustSound = "sounds/level2/dust-clean.mp3";
inline constexpr const char* kShowerSound = "sounds/level2/spray-sound.mp3";
inline constexpr const char* kRubbingSound = "sounds/level2/colour-rubing.mp3";
inline constexpr const char* kSpraySound = "sounds/level2/drop.mp3";
inline constexpr const char* kTapSound = "sounds/level2/tab.mp3";
inline constexpr const char* kCompletionSound = frame::kCompletionSound;

// ---- timeline frames shown by pausing
inline constexpr int kFirstFrame = 0;
inline constexpr int kButtonsRestFrame = 50;  // "level2_Btns.csb": the bar in place, still
inline constexpr std::array<int, kFloorThings> floorItemPauseFrames{70, 170, 270, 370};
inline constexpr std::array<int, kFridgeThings> fridgeItemPauseFrames{570, 670, 770, 870};
inline constexpr int kTowelPauseFrame = 1070;
inline constexpr std::array<int, kCabinetThings> cabinetItemPauseFrames{1220, 1370, 1520,
                                                                        1670, 1820, 1970};
inline constexpr std::array<int, kPlates> platePauseFrames{2119, 2669, 3209};
inline constexpr std::array<int, kPlates> spongePauseFrames{2400, 2940, 3480};
inline constexpr std::array<int, kPlates> cleanPlatePauseFrames{2569, 3109, 3649};
inline constexpr std::array<int, 1> kButtonsRestFrames{kButtonsRestFrame};
inline constexpr std::array<int, 1> kTowelPauseFrames{kTowelPauseFrame};

// ---- hint-hand points
inline constexpr engine::Vec2 kHandAtBasket{797, 264};
inline constexpr engine::Vec2 kHandAtFridgeBasket{287, 260};
inline constexpr engine::Vec2 kHandAtCabinet{316, 295};
inline constexpr engine::Vec2 kHandAtSink{490, 221};
inline constexpr engine::Vec2 kHandAtStand{921, 476};
inline constexpr engine::Vec2 kHandAtDust{797, 96};
inline constexpr engine::Vec2 kHandAtWater{334, 91};
inline constexpr engine::Vec2 kHandAtSpider{458, 476};
inline constexpr engine::Vec2 kHandAtCabinetDust{326, 283};
inline constexpr engine::Vec2 kHandAtFridgeDirt{859, 397};
inline constexpr engine::Vec2 kHandAtPlate{487, 218};
inline constexpr engine::Vec2 kHandAtTap{628, 504};

// ---- where tools go back to
inline constexpr engine::Vec2 kDustBrushBack{59, 383};
inline constexpr engine::Vec2 kWiperBack{67, 395};
inline constexpr engine::Vec2 kSpiderBrushBack{109, 123};
inline constexpr engine::Vec2 kShowerBack{84, 89};
inline constexpr engine::Vec2 kTowelGone{540, -290};  // below the screen, its task done
inline constexpr engine::Vec2 kTowelBack{664, 116};   // released early
inline constexpr engine::Vec2 kSpongeBack{183, 413};

// ---- waits
inline constexpr double kReturnSeconds = 0.2;     // a missed thing flies home with touches off
inline constexpr double kToolReturnWait = 0.4;    // a released tool: 0.2 s back, then 0.2 s
inline constexpr double kDropWait = 1.0;          // a drop to its follow-up
inline constexpr double kEntryButtonsWait = 1.3;  // "btnsCome" to task button 1
inline constexpr double kIdleFirst = 2.0;         // the girl's idle loop: 2 s, "ani1", 3.333 s
inline constexpr double kIdleRest = 3.333;
inline constexpr double kBasketGoWait = 1.0;      // the fourth floor thing's cheer to "basketGo"
inline constexpr double kFirstToolWait = 1.0;     // "basketGo" to the dust brush
inline constexpr double kFridgeBasketWait = 1.0;  // the shower's cheer to "baksetCome2"
inline constexpr double kFridgeThingsWait = 1.0;  // "baksetCome2" to the first fridge thing
inline constexpr double kBasketGo2Wait = 0.7;     // the fourth fridge thing's cheer to "basketGo2"
inline constexpr double kTowelComeWait = 1.0;     // "basketGo2" to the towel
inline constexpr double kTowelReadyWait = 1.0;    // the rest after the towel is offered
inline constexpr double kCabinetComeWait = 1.0;   // "fridgeClose" to the first cabinet thing, and
                                                  // a cabinet thing's cheer to the next one coming
inline constexpr double kCabinetReadyWait = 1.0;  // "citemCome" to the thing being ready
inline constexpr double kPlatesComeWait = 1.0;    // the sixth cabinet thing's cheer to the plates
inline constexpr double kPlatesReadyWait = 1.3;   // "platesBgCome" to the first plate
inline constexpr double kSprayWait = 3.333;       // "cleanerMove" + n with its looped sound
inline constexpr double kRinseFade = 3.0;         // the foam fades under the tap
inline constexpr double kRinseWait = 0.333;       // then this long before the rinse's reward
inline constexpr double kTapHandWait = 1.0;       // the sponge's cheer to the hand at the tap
inline constexpr double kLevelEndWait = 1.8;      // the third plate's cheer to the popup

// ---- the carry families, served by kit::Carry
// A family of this level: its pause frames and hint hand, the drop's animation (numbered) and
// sound, 1 s to the follow-up, back home in 0.2 s and its idle animation (numbered) looped
// again after a miss.
constexpr kit::CarryRow carried(const char* name, int slots, std::span<const int> pauseFrames,
                                engine::Vec2 hand, const char* dropAnimation, const char* dropSound,
                                const char* idleAnimation) {
    return {.name = name,
            .slots = slots,
            .pauseFrames = pauseFrames,
            .hand = hand,
            .dropAnimation = dropAnimation,
            .dropNumbered = true,
            .dropSound = dropSound,
            .dropWait = kDropWait,
            .returnSeconds = kReturnSeconds,
            .returnWait = kReturnSeconds,
            .returnAnimation = idleAnimation,
            .returnNumbered = true,
            .returnLooped = true};
}

// A floor thing is shown while it waits (a hidden one takes no touch), so taking it leaves its
// visibility as it is.
inline constexpr kit::CarryRow kFloorRow =
    carried("floor thing", kFloorThings, floorItemPauseFrames, kHandAtBasket, "itemMove",
            kBasketSound, "itemAni");
inline constexpr kit::CarryRow kFridgeRow =
    carried("fridge thing", kFridgeThings, fridgeItemPauseFrames, kHandAtFridgeBasket, "fitemMove",
            kPiecesSound, "fitemAni");
// A cabinet thing's home is where the finger took it, each time.
inline constexpr kit::CarryRow kCabinetRow = [] {
    kit::CarryRow row = carried("cabinet thing", kCabinetThings, cabinetItemPauseFrames,
                                kHandAtCabinet, "citemMove", kPiecesSound, "citemAni");
    row.recordHomeOnPick = true;
    return row;
}();
inline constexpr kit::CarryRow kPlatesRow = carried(
    "dirty plate", kPlates, platePauseFrames, kHandAtSink, "plateMove", kSinkSound, "plateAni");
// The same three plate nodes, washed.
inline constexpr kit::CarryRow kCleanPlatesRow =
    carried("clean plate", kPlates, cleanPlatePauseFrames, kHandAtStand, "plateMoveS", kPiecesSound,
            "plateAniS");

// ---- the rubbing tools, served by kit::Rub
// A tool from a task button: its picture on the button hides while the tool is out, the
// button bar stands still (frame 50 of its timeline), and a released tool goes back to the
// button, which bounces again.
constexpr kit::RubRow buttonTool(const char* name, engine::Vec2 hand, const char* buttonAnimation,
                                 const char* sound, engine::Vec2 back, float hideAbove = 2.f) {
    return {.carry = {.name = name,
                      .slots = 1,
                      .show = kit::CarryShow::WhileCarried,
                      .pauseFrames = kButtonsRestFrames,
                      .hand = hand,
                      .returnSeconds = kReturnSeconds,
                      .returnWait = kToolReturnWait,
                      .returnStopsSounds = true,
                      .returnAnimation = buttonAnimation,
                      .returnLooped = true},
            .sound = sound,
            .hideAbove = hideAbove,
            .donePoint = back};
}

// The six tools, one row each, in the order of their tasks: the four of task buttons 2 to 5,
// the towel and the sponge. The dust goes as soon as the bar passes 0.8; the other dirt only
// fades. The sponge has a slot a plate: it scrubs plate k's dirt away while its foam grows.
inline constexpr float kDustGoneAbove = 0.8f;
inline constexpr int kTools = 6;
inline constexpr int kButtonTools = 4;  // the first rows: the tools of task buttons 2 to 5
inline constexpr std::array<kit::RubRow, kTools> kToolRows{{
    buttonTool("dust brush", kHandAtDust, "btnAni2", kDustSound, kDustBrushBack, kDustGoneAbove),
    buttonTool("wiper", kHandAtWater, "btnAni3", kDustSound, kWiperBack),
    buttonTool("spider brush", kHandAtSpider, "btnAni4", kDustSound, kSpiderBrushBack),
    buttonTool("shower", kHandAtCabinetDust, "btnAni5", kShowerSound, kShowerBack),
    {.carry = {.name = "towel",
               .slots = 1,
               .pauseFrames = kTowelPauseFrames,
               .hand = kHandAtFridgeDirt,
               .returnSeconds = kReturnSeconds,
               .returnWait = kToolReturnWait,
               .returnStopsSounds = true,
               .returnAnimation = "towelAni",
               .returnLooped = true},
     .sound = kRubbingSound,
     .donePoint = kTowelGone},
    {.carry = {.name = "sponge",
               .slots = kPlates,
               .pauseFrames = spongePauseFrames,
               .hand = kHandAtPlate,
               .returnSeconds = kReturnSeconds,
               .returnWait = kToolReturnWait,
               .returnStopsSounds = true,
               .returnAnimation = "spongeAni",
               .returnNumbered = true,
               .returnLooped = true},
     .sound = kRubbingSound,
     .donePoint = kSpongeBack},
}};

// ---- the pressed controls, served by kit::Press
// Task button 1: the basket comes, then the first floor thing is offered.
inline constexpr kit::Step kBasketTaskSteps[] = {
    kit::play("basketCome"), kit::wait(1.0), kit::loop("itemAni1"), kit::kDone, kit::wait(1.3),
};
inline constexpr kit::PressRow kBasketTaskRow{.name = "task button 1",
                                              .sound = kSelectionSound,
                                              .pauseFrame = kButtonsRestFrame,
                                              .steps = kBasketTaskSteps};

// The cleaner spray on plate k, with the touch gate left open.
inline constexpr kit::Step kSpraySteps[] = {
    kit::playNumbered("cleanerMove"),
    kit::soundLooped(kSpraySound),
    kit::wait(kSprayWait),
    kit::kStopSounds,
    kit::kReward,
    kit::kCheer,
    kit::loopNumbered("spongeAni"),
    kit::kDone,
};
inline constexpr kit::PressRow kSprayRow{
    .name = "cleaner spray", .slots = kPlates, .sound = kPressSound, .steps = kSpraySteps};

// The tap on plate k: run on the plate's foam, which fades away under the water.
inline constexpr kit::Step kRinseSteps[] = {
    kit::playNumbered("tabOn"),
    kit::soundLooped(kTapSound),
    kit::fadeOut(kRinseFade),
    kit::wait(kRinseWait),
    kit::kStopSounds,
    kit::kReward,
    kit::kCheer,
    kit::loopNumbered("plateAniS"),
    kit::kDone,
};
inline constexpr kit::PressRow kRinseRow{.name = "tap",
                                         .slots = kPlates,
                                         .sound = kPressSound,
                                         .runner = kit::PressRunner::Node,
                                         .steps = kRinseSteps};

// ---- what follows each step, as kit steps (Steps.h)
// The timelines the steps play on besides the level timeline.
inline constexpr int kButtonsTimeline = 1;  // "level2_Btns.csb" on the button bar
inline constexpr int kGirlTimeline = 2;     // the girl's gestures

// What the level alone does at a step's Call; the run's slot names the thing.
enum class Cue : uint8_t {
    BasketTaskReady,  // task button 1
    FloorThingReady,
    ToolReady,  // the tool of task button slot + 2
    FirstFridgeThingReady,
    FridgeThingReady,
    TowelReady,
    FirstCabinetThingReady,
    CabinetThingReady,
    FirstPlateReady,
    PlateReady,
    CleanerReady,  // the spray for plate slot
    TapReady,      // the tap for plate slot
    LevelEnd,
};

// The entry: the task buttons come, then task button 1 bounces and the dust-bin speech asks.
inline constexpr kit::Step kEntrySteps[] = {
    kit::kStopSounds,
    kit::kThen,
    kit::sound(kStartSpeech),
    kit::play("btnsCome", kButtonsTimeline),
    kit::wait(kEntryButtonsWait),
    kit::loop("btnAni1", kButtonsTimeline),
    kit::call(Cue::BasketTaskReady),
    kit::sound(kDustBinSpeech),
};
// The girl's idle loop, whatever play does.
inline constexpr kit::Step kGirlIdleSteps[] = {
    kit::wait(kIdleFirst), kit::play("ani1", kGirlTimeline), kit::wait(kIdleRest)};

// A thing done and the next one offered at once: a cheer, the burst, its animation (numbered)
// looped, and it is ready.
constexpr std::array<kit::Step, 5> offer(const char* animation, Cue ready) {
    return {kit::kCheer, kit::kBurst, kit::loopNumbered(animation), kit::call(ready), kit::kThen};
}
// The last of a family done: the reward and a cheer at once, then the next task comes.
inline constexpr std::array<kit::Step, 3> kRewardThen{kit::kReward, kit::kCheer, kit::kThen};

inline constexpr auto kFloorLast =
    kit::join(kRewardThen,
              std::array{kit::wait(kBasketGoWait), kit::play("basketGo"), kit::wait(kFirstToolWait),
                         kit::loop("btnAni2", kButtonsTimeline), kit::call(Cue::ToolReady, 0)});
inline constexpr auto kFloorNext = offer("itemAni", Cue::FloorThingReady);
inline constexpr kit::FollowUp kFloorFollowUp{kFloorNext, kFloorLast};

// The four button tools, once the tool is back on its button (run on the tool): a rest, a
// cheer, another rest, then the next task button; the shower's brings the second basket and
// the first fridge thing instead, with the button bar at rest.
inline constexpr kit::Step kDustBrushDone[] = {kit::wait(0.0), kit::kCheer, kit::wait(1.0),
                                               kit::loop("btnAni3", kButtonsTimeline),
                                               kit::call(Cue::ToolReady)};
inline constexpr kit::Step kWiperDone[] = {kit::wait(0.2), kit::kCheer, kit::wait(1.0),
                                           kit::loop("btnAni4", kButtonsTimeline),
                                           kit::call(Cue::ToolReady)};
inline constexpr kit::Step kSpiderBrushDone[] = {kit::wait(0.2), kit::kCheer, kit::wait(2.0),
                                                 kit::loop("btnAni5", kButtonsTimeline),
                                                 kit::call(Cue::ToolReady)};
// The bar is put at rest twice, around the cheer. Both pauses fall in one frame and the cheer
// does not touch the bar, so the second changes nothing: it is harmless (a paused timeline
// paused again at its frame stays where it is) and is kept so this row lists the steps the
// level was designed with, one for one.
inline constexpr kit::Step kShowerDone[] = {kit::wait(0.2),
                                            kit::pause(kFirstFrame, kButtonsTimeline),
                                            kit::kCheer,
                                            kit::pause(kFirstFrame, kButtonsTimeline),
                                            kit::wait(kFridgeBasketWait),
                                            kit::play("baksetCome2"),
                                            kit::wait(kFridgeThingsWait),
                                            kit::loop("fitemAni1"),
                                            kit::call(Cue::FirstFridgeThingReady)};
inline constexpr std::array<std::span<const kit::Step>, kButtonTools> kButtonToolDone{
    kDustBrushDone, kWiperDone, kSpiderBrushDone, kShowerDone};

inline constexpr auto kFridgeLast =
    kit::join(kRewardThen,
              std::array{kit::wait(kBasketGo2Wait), kit::play("basketGo2"),
                         kit::wait(kTowelComeWait), kit::play("towelCome"), kit::loop("towelAni"),
                         kit::call(Cue::TowelReady), kit::wait(kTowelReadyWait)});
inline constexpr auto kFridgeNext = offer("fitemAni", Cue::FridgeThingReady);
inline constexpr kit::FollowUp kFridgeFollowUp{kFridgeNext, kFridgeLast};

// The towel done (run on the towel): the fridge closes and the first cabinet thing comes.
inline constexpr kit::Step kTowelDone[] = {kit::kCheer,
                                           kit::play("fridgeClose"),
                                           kit::wait(kCabinetComeWait),
                                           kit::play("citemCome1"),
                                           kit::wait(kCabinetReadyWait),
                                           kit::loop("citemAni1"),
                                           kit::call(Cue::FirstCabinetThingReady)};

// A cabinet thing done: the next one comes (its coming played looped, as it always was) and is
// ready a second later.
inline constexpr kit::Step kCabinetNext[] = {kit::kCheer,
                                             kit::kBurst,
                                             kit::kThen,
                                             kit::wait(kCabinetComeWait),
                                             kit::loopNumbered("citemCome"),
                                             kit::wait(kCabinetReadyWait),
                                             kit::loopNumbered("citemAni"),
                                             kit::call(Cue::CabinetThingReady)};
inline constexpr auto kCabinetLast =
    kit::join(kRewardThen, std::array{kit::wait(kPlatesComeWait), kit::play("platesBgCome"),
                                      kit::wait(kPlatesReadyWait), kit::loop("plateAni1"),
                                      kit::call(Cue::FirstPlateReady)});
inline constexpr kit::FollowUp kCabinetFollowUp{kCabinetNext, kCabinetLast};

// A dirty plate in the sink: the spray is offered for it (run with the plate's slot).
inline constexpr auto kPlateInSink = offer("cleanerAni", Cue::CleanerReady);

// The sponge done (run on the sponge, with the plate's slot): the hand shows the tap.
inline constexpr kit::Step kSpongeDone[] = {kit::kCheer, kit::wait(kTapHandWait),
                                            kit::hand(kHandAtTap), kit::call(Cue::TapReady),
                                            kit::wait(kTapHandWait)};

inline constexpr auto kCleanPlateLast =
    kit::join(kRewardThen, std::array{kit::wait(kLevelEndWait), kit::call(Cue::LevelEnd)});
inline constexpr auto kCleanPlateNext = offer("plateAni", Cue::PlateReady);
inline constexpr kit::FollowUp kCleanPlateFollowUp{kCleanPlateNext, kCleanPlateLast};

// ---- the level timeline's animations without a thing's number, for the asset declaration
inline constexpr const char* kFixedLevelAnimations[] = {"basketCome",  "basketGo",    "baksetCome2",
                                                        "basketGo2",   "towelCome",   "towelAni",
                                                        "fridgeClose", "platesBgCome"};

}  // namespace cleaning
