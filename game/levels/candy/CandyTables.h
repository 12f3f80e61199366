#pragma once
// The candy-making level as data: the carried tools as rows that kit::Carry serves, the end of
// every cooking step (what it stops, praises, plays and makes ready next), the level timeline's
// pause frames, the homes and hint-hand points, the decoration catalogue's numbers and the
// waits of every timed sequence.
//
// Waits are in seconds on the game clock; frames are frames of the "level3.csb" timeline
// (60 a second), authored to match the waits around them (tools/scenes/candy.py).
#include <array>
#include <optional>
#include <span>

#include "engine/base/Geometry.h"
#include "game/frame/GameplayFrame.h"
#include "game/levels/kit/Carry.h"
#include "game/levels/kit/Decorate.h"
#include "game/levels/kit/DoneButton.h"
#include "game/levels/kit/LevelEnd.h"
#include "game/levels/kit/Press.h"
#include "game/levels/kit/Steps.h"

namespace candy {

using engine::Vec2;

inline constexpr int kLevelNumber = 3;
inline constexpr int kCategories = 4;    // decoration categories
inline constexpr int kPages = 1;         // pages made a category
inline constexpr int kSlotsPerPage = 4;  // thumbnails made a page
inline constexpr int kJars = 3;

// ---- files
inline constexpr const char* kLevelFile = frame::kCandyMaking.sceneFile;
inline constexpr const char* kCharFiles[2] = {"level3_char1.csb", "level3_char2.csb"};
inline constexpr const char* kItemFolder = "level3/item_";  // + c + "/" (+ "small/") + n + ".png"

// ---- sounds
inline constexpr const char* kSelectionSound = kit::kPickSound;
inline constexpr const char* kPouringMilkSound = "sounds/level3/pouring-milk.mp3";
inline constexpr const char* kSugarPouringSound = "sounds/level3/suger-pouring.mp3";
inline constexpr const char* kKnifeSound = "sounds/level3/knife.mp3";
inline constexpr const char* kFlourPouringSound = "sounds/level3/flour-pouring.mp3";
inline constexpr const char* kFireSound = "sounds/level3/fire.mp3";
inline constexpr const char* kMixSound = "sounds/level3/mix.mp3";
inline constexpr const char* kMachineSound = "sounds/level3/machine.mp3";
inline constexpr const char* kOvenSound = "sounds/level3/oven-sound.mp3";
inline constexpr const char* kPlateSound = "sounds/level3/drag1.mp3";
inline constexpr const char* kPlateSpeech = "sounds/level3/speaking/plate.mp3";
inline constexpr const char* kLevelDoneSound = kit::kLevelDoneSound;

// ---- level timeline frames that show a tool held (milk, sugar, knife, bowl, jars, plate)
inline constexpr std::array<int, 1> kMilkHeld{70};
inline constexpr std::array<int, 1> kSugarHeld{240};
inline constexpr std::array<int, 1> kKnifeHeld{510};
inline constexpr std::array<int, 1> kBowlHeld{780};
inline constexpr std::array<int, kJars> kJarHeld{1350, 1570, 1790};
inline constexpr std::array<int, 1> kPlateHeld{2330};

// ---- homes a missed tool flies back to
inline constexpr Vec2 kMilkHome{56, 78};
inline constexpr Vec2 kSugarHome{47, 59};
inline constexpr Vec2 kKnifeHome{791, 120};
inline constexpr Vec2 kBowlHome{806, 130};
inline constexpr std::array<Vec2, kJars> kJarHomes{{{803, 133}, {357, 116}, {253, 118}}};
inline constexpr Vec2 kPlateHome{706, 118};

// ---- the step hand's points
inline constexpr Vec2 kHandAtKettle{560, 301};
inline constexpr Vec2 kHandAtBoard{205, 177};
inline constexpr Vec2 kHandAtStove{691, 151};
inline constexpr Vec2 kHandAtMachine{600, 290};
inline constexpr Vec2 kHandAtMachineSwitch{611, 142};
inline constexpr Vec2 kHandAtOvenDoor{327, 245};
inline constexpr Vec2 kHandAtOvenSwitch{481, 159};

// ---- the decoration catalogue, served by kit::Decorate: four categories of four decorations
// on one page, the page buttons out of the way at scale 0, a decoration dropped when the zone
// over the candy holds the finger, settling at one point on the candy, whose picture is the one
// slot of every category.
// The thumbnails' places inside "grid".
inline constexpr std::array<Vec2, kSlotsPerPage> kItemSlotPos{
    {{37, 357}, {37, 265}, {37, 173}, {37, 81}}};
inline constexpr Vec2 kItemSettlePos{535, 177};
inline constexpr Vec2 kChosenRest{40, 286};

inline constexpr kit::DecorateRow kDecorateRow{
    .name = "candy decoration",
    .categories = kCategories,
    .pages = kPages,
    .slots = kItemSlotPos,
    .folder = kItemFolder,
    .pageButtonsShown = false,
    .pageSound = kit::kPickSound,
    .categoryHidesHands = false,
    .drop = kit::CarryDrop::TargetHoldsFinger,
    .settleAt = kItemSettlePos,
    .restAt = kChosenRest,
};

// ---- waits
inline constexpr double kOpeningWait = 1.0;       // entry to "toolsCome", and on to the milk
inline constexpr double kPourWait = 3.333;        // a pour, a cut, a jar: the drop to its end
inline constexpr double kStepGap = 1.0;           // the praise to what comes next
inline constexpr double kReturnSeconds = 0.2;     // a missed tool flies home ...
inline constexpr double kReturnWait = 0.4;        // ... and is offered again, touches back on
inline constexpr double kPlateSlideWait = 1.0;    // "plateMove" to its sound
inline constexpr double kPlateSoundWait = 0.5;    // the sound to the praise
inline constexpr double kFireWait = 0.5;          // the stove's fire to "spoonCome"
inline constexpr double kStirWait = 6.5;          // stirring
inline constexpr double kMachineRunWait = 3.333;  // each run of the machine
inline constexpr double kBakeWait = 6.0;          // the oven
inline constexpr double kFinishWait = 1.0;        // done: "btnsGo" to the reward
inline constexpr double kPopupWait = 2.5;         // the reward to the level-complete popup

// ---- the carried tools, served by kit::Carry. A drop runs its animation with its pouring
// sound (looped) for the step's wait, on the tool itself; a miss stops every sound, flies the
// tool home in 0.2 s and plays its idle loop again 0.4 s after the release.
constexpr kit::CarryRow tool(kit::CarryRow row, bool stepsOnTool = true) {
    row.dropOnThing = stepsOnTool;
    row.returnSeconds = kReturnSeconds;
    row.returnWait = kReturnWait;
    row.returnStopsSounds = true;
    row.returnLooped = true;
    return row;
}

// The milk's step runs on the level layer.
inline constexpr kit::CarryRow kMilkRow = tool({.name = "milk",
                                                .slots = 1,
                                                .pauseFrames = kMilkHeld,
                                                .hand = kHandAtKettle,
                                                .dropAnimation = "milkMove",
                                                .dropSound = kPouringMilkSound,
                                                .dropSoundLooped = true,
                                                .dropWait = kPourWait,
                                                .returnAnimation = "milkAni"},
                                               false);

inline constexpr kit::CarryRow kSugarRow = tool({.name = "sugar",
                                                 .slots = 1,
                                                 .pauseFrames = kSugarHeld,
                                                 .hand = kHandAtKettle,
                                                 .dropAnimation = "sugarMove",
                                                 .dropSound = kSugarPouringSound,
                                                 .dropSoundLooped = true,
                                                 .dropWait = kPourWait,
                                                 .returnAnimation = "sugarAni"});

inline constexpr kit::CarryRow kKnifeRow = tool({.name = "knife",
                                                 .slots = 1,
                                                 .pauseFrames = kKnifeHeld,
                                                 .hand = kHandAtBoard,
                                                 .dropAnimation = "knifeMove",
                                                 .dropSound = kKnifeSound,
                                                 .dropSoundLooped = true,
                                                 .dropWait = kPourWait,
                                                 .returnAnimation = "knifeAni"});

// The flour pours once: its sound is not looped and nothing stops it.
inline constexpr kit::CarryRow kBowlRow = tool({.name = "flour bowl",
                                                .slots = 1,
                                                .pauseFrames = kBowlHeld,
                                                .hand = kHandAtKettle,
                                                .dropAnimation = "bowlMove",
                                                .dropSound = kFlourPouringSound,
                                                .dropWait = kPourWait,
                                                .returnAnimation = "bowlAni"});

inline constexpr kit::CarryRow kJarsRow = tool({.name = "jar",
                                                .slots = kJars,
                                                .pauseFrames = kJarHeld,
                                                .hand = kHandAtMachine,
                                                .dropAnimation = "jarMove",
                                                .dropNumbered = true,
                                                .dropSound = kSugarPouringSound,
                                                .dropSoundLooped = true,
                                                .dropWait = kPourWait,
                                                .returnAnimation = "jarAni",
                                                .returnNumbered = true});

// The plate slides into the oven; its sound comes later, with the end of the step.
inline constexpr kit::CarryRow kPlateRow = tool({.name = "plate",
                                                 .slots = 1,
                                                 .pauseFrames = kPlateHeld,
                                                 .hand = kHandAtOvenDoor,
                                                 .dropAnimation = "plateMove",
                                                 .dropWait = kPlateSlideWait,
                                                 .returnAnimation = "plateAni"});

// ---- the pressed controls, served by kit::Press: a touch while ready plays the click and hides
// the step hand; the control's work (its animation and looped sound) runs for the step's wait,
// then the step's end below follows.
inline constexpr kit::Step kFireSteps[] = {kit::soundLooped(kFireSound), kit::wait(kFireWait),
                                           kit::kDone};
// The stove switch, in the stove's space; the spoon runs its step.
inline constexpr kit::PressRow kStoveRow{.name = "stove switch",
                                         .hitInParentSpace = true,
                                         .runner = kit::PressRunner::Node,
                                         .steps = kFireSteps};

inline constexpr kit::Step kStirSteps[] = {kit::play("spoonMove"), kit::soundLooped(kMixSound),
                                           kit::wait(kStirWait), kit::kDone};
inline constexpr kit::PressRow kSpoonRow{
    .name = "spoon", .runner = kit::PressRunner::Control, .steps = kStirSteps};

// The machine switch (in the machine's space) runs the machine twice: two rows on one control,
// the first's end making the second ready.
inline constexpr kit::Step kMachineRunSteps[2][4] = {
    {kit::play("btnOn1"), kit::soundLooped(kMachineSound), kit::wait(kMachineRunWait), kit::kDone},
    {kit::play("btnOn2"), kit::soundLooped(kMachineSound), kit::wait(kMachineRunWait), kit::kDone}};
inline constexpr kit::PressRow kMachineRun1Row{
    .name = "machine switch, first run", .hitInParentSpace = true, .steps = kMachineRunSteps[0]};
inline constexpr kit::PressRow kMachineRun2Row{
    .name = "machine switch, second run", .hitInParentSpace = true, .steps = kMachineRunSteps[1]};

inline constexpr kit::Step kBakeSteps[] = {kit::play("ovenOn"), kit::soundLooped(kOvenSound),
                                           kit::wait(kBakeWait), kit::kDone};
// The oven switch, in the oven's space.
inline constexpr kit::PressRow kOvenRow{
    .name = "oven switch", .hitInParentSpace = true, .steps = kBakeSteps};

// ---- the cooking steps, in order; each step's end makes only the next one ready
enum class Step : uint8_t {
    Milk,
    Sugar,
    Knife,
    Bowl,
    Stove,
    Spoon,
    Jar1,
    Jar2,
    Jar3,
    MachineRun1,
    MachineRun2,
    Plate,
    Oven,
    Decoration,  // nothing to make ready: the scene file brings the category buttons on
};

// How a step ends once its work is over: a kit step list (sounds, waits, praise, the level's
// animations) run on the step's node, ending with its Done step, at which the next step is made
// ready, the step hand shown there and a speech played.
struct StepEnd {
    std::span<const kit::Step> steps;
    Step next = Step::Decoration;
    std::optional<Vec2> hand = {};
    const char* speech = nullptr;
};

namespace end_steps {
using kit::kCheer;
using kit::kDone;
using kit::kReward;
using kit::loop;
using kit::play;
using kit::wait;
inline constexpr kit::Step kStop = kit::kStopSounds;
inline constexpr kit::Step kGap = wait(kStepGap);

inline constexpr kit::Step kMilk[] = {kStop, kCheer, kReward, kGap, loop("sugarAni"), kDone};
inline constexpr kit::Step kSugar[] = {
    kStop, kCheer,           kReward, kGap, play("toolsGo"), kGap, play("choccaletCome"),
    kGap,  loop("knifeAni"), kDone};
inline constexpr kit::Step kKnife[] = {
    kStop, kCheer,          kReward, kGap, play("cuttingDone"), kGap, play("choclateBowlcome"),
    kGap,  loop("bowlAni"), kDone};
inline constexpr kit::Step kBowl[] = {kCheer, kReward, kGap, kDone};
inline constexpr kit::Step kFire[] = {play("spoonCome"), wait(2.0), loop("spoonAni"), kDone};
inline constexpr kit::Step kStirring[] = {
    kStop, kCheer, kReward, kGap, play("machineCome"), wait(2.0), loop("jarAni1"), kDone};
inline constexpr kit::Step kJar1[] = {kStop, kCheer, kReward, kGap, loop("jarAni2"), kDone};
inline constexpr kit::Step kJar2[] = {kStop, kCheer, kReward, kGap, loop("jarAni3"), kDone};
inline constexpr kit::Step kJar3[] = {kStop, kCheer, kReward, kGap, kDone};
inline constexpr kit::Step kMachineRun1[] = {kStop, kDone};
inline constexpr kit::Step kMachineRun2[] = {
    kStop, kReward, kCheer, kGap, play("machineDone"), kGap, loop("plateAni"), kDone};
inline constexpr kit::Step kPlate[] = {
    kit::sound(kPlateSound), wait(kPlateSoundWait), kCheer, kReward, kGap, kDone};
inline constexpr kit::Step kBaking[] = {kStop,     kReward,          kCheer, kGap, play("ovenDone"),
                                        wait(3.0), play("btnsCome"), kDone};
}  // namespace end_steps

// The opening: the tools come in, then the milk is offered.
inline constexpr kit::Step kOpeningSteps[] = {kit::wait(kOpeningWait), kit::play("toolsCome"),
                                              kit::wait(kOpeningWait), kit::loop("milkAni"),
                                              kit::kDone};
inline constexpr StepEnd kOpening{.steps = kOpeningSteps, .next = Step::Milk};

inline constexpr StepEnd kAfterMilk{.steps = end_steps::kMilk, .next = Step::Sugar};
inline constexpr StepEnd kAfterSugar{.steps = end_steps::kSugar, .next = Step::Knife};
inline constexpr StepEnd kAfterKnife{.steps = end_steps::kKnife, .next = Step::Bowl};
inline constexpr StepEnd kAfterBowl{
    .steps = end_steps::kBowl, .next = Step::Stove, .hand = kHandAtStove};
inline constexpr StepEnd kAfterFire{.steps = end_steps::kFire, .next = Step::Spoon};
inline constexpr StepEnd kAfterStirring{.steps = end_steps::kStirring, .next = Step::Jar1};
inline constexpr std::array<StepEnd, kJars> kAfterJar{{
    {.steps = end_steps::kJar1, .next = Step::Jar2},
    {.steps = end_steps::kJar2, .next = Step::Jar3},
    {.steps = end_steps::kJar3, .next = Step::MachineRun1, .hand = kHandAtMachineSwitch},
}};
inline constexpr StepEnd kAfterMachineRun1{
    .steps = end_steps::kMachineRun1, .next = Step::MachineRun2, .hand = kHandAtMachineSwitch};
inline constexpr StepEnd kAfterMachineRun2{
    .steps = end_steps::kMachineRun2, .next = Step::Plate, .speech = kPlateSpeech};
inline constexpr StepEnd kAfterPlate{
    .steps = end_steps::kPlate, .next = Step::Oven, .hand = kHandAtOvenSwitch};
inline constexpr StepEnd kAfterBaking{.steps = end_steps::kBaking, .next = Step::Decoration};

// What the level alone does, at a step's Call.
enum class Cue : uint8_t { LevelEnd };

// Done: the buttons go, the reward, then the level-complete popup with a second burst.
inline constexpr kit::Step kFinishSteps[] = {
    kit::play("btnsGo"),   kit::wait(kFinishWait),   kit::kReward,
    kit::wait(kPopupWait), kit::call(Cue::LevelEnd), kit::kBurst};
// The done button ("doneBtn"): at scale 0 until every category was used, then at full size;
// it ends the level.
inline constexpr kit::DoneButtonRow kDoneRow{.name = "done",
                                             .first = 0,
                                             .end = kCategories,
                                             .waitsAtScaleZero = true,
                                             .offeredScale = 1,
                                             .endsLevel = true,
                                             .steps = kFinishSteps};

// The level timeline's animations, for the asset declaration.
inline constexpr const char* kLevelAnimations[] = {
    "toolsCome",     "milkAni",     "milkMove",  "sugarAni",    "sugarMove",        "toolsGo",
    "choccaletCome", "knifeAni",    "knifeMove", "cuttingDone", "choclateBowlcome", "bowlAni",
    "bowlMove",      "spoonCome",   "spoonAni",  "spoonMove",   "machineCome",      "jarAni1",
    "jarMove1",      "jarAni2",     "jarMove2",  "jarAni3",     "jarMove3",         "btnOn1",
    "btnOn2",        "machineDone", "plateAni",  "plateMove",   "ovenOn",           "ovenDone",
    "btnsCome",      "btnsGo"};

}  // namespace candy
