/*
 * Builds the popup that closes a level and carries it from the reward animation to the change of
 * scene. init loads the scene file and keeps pointers to its parts, showLevel runs a timed
 * sequence over them, and the last step of that sequence sets the ready flag that onTouchBegan
 * waits for. A tap on a button then goes through leaveHost, which silences the level below, before
 * the new scene is run. The host layer and level number given to init decide what is silenced and
 * which level replay and next lead to.
 */
#include "game/menus/LevelUp.h"

#include <new>

#include "engine/action/Action.h"
#include "engine/asset/AssetDeclaration.h"
#include "engine/event/EventListener.h"
#include "engine/loop/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/timeline/SceneFile.h"
#include "engine/timeline/Timeline.h"
#include "game/base/SceneFileParts.h"
#include "game/base/SceneTable.h"
#include "game/base/ScreenParts.h"

namespace {

constexpr const char* kScreen = "LevelUp";

// The child, animation and sound names repeat what init, showLevel and returncapture use, so a
// rename in the scene file has to be made in both places. kLevelDoneSound is listed although
// nothing below plays it: the level does, just before it shows the popup.
const engine::AssetRegistration kAssets{{
    .screen = kScreen,
    .sceneFiles = {{.file = LevelUp::kSceneFile,
                    .children = {LevelUp::kHomeChild, LevelUp::kReplayChild, LevelUp::kNextChild,
                                 "popup", "popup/Text", "popup/Text1", "heart0", "heart1", "star"},
                    .animations = {"ToyRewardGiven", "TextAni"},
                    .frames = {}}},
    .pictures = {},
    .particles = {},
    .sounds = {LevelUp::kSparklesSound, LevelUp::kCongratulationSound, LevelUp::kSelectionSound,
               LevelUp::kLevelDoneSound},
    // The buttons once the reward has played and the popup takes touches.
    .touch = {{.name = kScreen,
               .file = LevelUp::kSceneFile,
               .rootAt = LevelUp::kRootAt,
               .rootAnchor = {0.5f, 0.5f},
               .targets =
                   {{.name = "home", .node = LevelUp::kHomeChild, .after = {"ToyRewardGiven"}},
                    {.name = "replay", .node = LevelUp::kReplayChild, .after = {"ToyRewardGiven"}},
                    {.name = "next", .node = LevelUp::kNextChild, .after = {"ToyRewardGiven"}}}}},
}};

}  // namespace

LevelUp::LevelUp() = default;
LevelUp::~LevelUp() = default;

LevelUp* LevelUp::createLevelUp(engine::Menu* menu, engine::Node* host, int level) {
    return create(menu, host, level);
}

LevelUp* LevelUp::create(engine::Menu* menu, engine::Node* host, int level) {
    return engine::makeAutoreleased<LevelUp>(menu, host, level);
}

// Fails only when the base layer or the scene file fails. The level number is not checked here;
// canRun does that when a button is tapped.
bool LevelUp::init(engine::Menu* menu, engine::Node* host, int levelNumber) {
    if (!engine::Layer::init()) return false;
    setName(kScreen);
    hostLayer = host;
    level = levelNumber;

    touchListener = screens::addTouchBeganHandler(this);

    // The touch handler is already registered, so this flag is what holds taps back until the
    // reward sequence ends.
    ready = false;

    popupRoot = engine::SceneFile::loadNode(kSceneFile);
    if (!popupRoot) return false;
    // Done only after the file has loaded, so a popup that fails leaves the caller's menu visible
    // and enabled. A null menu is accepted.
    if (menu) {
        menu->setEnabled(false);
        menu->setVisible(false);
    }
    popupRoot->setPosition(LevelUp::kRootAt);
    popupRoot->setAnchorPoint({0.5f, 0.5f});
    popupRoot->setScale(1);
    addChild(popupRoot, kRootZ);
    popupRoot->setGlobalZOrder(kRootGlobalZ);

    popupTimeline = screens::runTimeline(popupRoot, kSceneFile);

    home = screens::childOf(popupRoot, kHomeChild, kScreen, kSceneFile);
    replay = screens::childOf(popupRoot, kReplayChild, kScreen, kSceneFile);
    next = screens::childOf(popupRoot, kNextChild, kScreen, kSceneFile);
    text = screens::childOf(popupRoot, "popup/Text", kScreen, kSceneFile);
    popup = screens::childOf(popupRoot, "popup", kScreen, kSceneFile);
    // The file counts hearts from 0 and the members from 1: heart1 is "heart0" and heart2 is
    // "heart1". The particles stay stopped until showLevel resets them.
    heart1 = screens::stoppedParticleOf(popupRoot, "heart0", kScreen, kSceneFile);
    heart2 = screens::stoppedParticleOf(popupRoot, "heart1", kScreen, kSceneFile);
    star = screens::stoppedParticleOf(popupRoot, "star", kScreen, kSceneFile);
    return true;
}

// Each delay counts from the step before it, not from the start: sparkles and reward at 0 s, first
// heart at 0.33 s, second at 0.48 s, star and text at 1.48 s. Changing one delay shifts all later
// steps, readiness included.
void LevelUp::showLevel() {
    using engine::CallFunc;
    using engine::DelayTime;
    runAction(
        engine::Sequence::create(CallFunc::create([this] {
                                     playEffect(kSparklesSound);
                                     screens::play(popupTimeline, "ToyRewardGiven", false);
                                 }),
                                 DelayTime::create(kFirstHeartDelay), CallFunc::create([this] {
                                     if (heart1) heart1->resetSystem();
                                 }),
                                 DelayTime::create(kSecondHeartDelay), CallFunc::create([this] {
                                     if (heart2) heart2->resetSystem();
                                 }),
                                 DelayTime::create(kStarDelay), CallFunc::create([this] {
                                     if (star) star->resetSystem();
                                     playEffect(kCongratulationSound);
                                     screens::play(popupTimeline, "TextAni", true);
                                     ready = true;
                                 })));
}

// Hiding the next button also disables it, because onTouchBegan tests its visibility before its
// position.
void LevelUp::returncapture() {
    if (text) text->setVisible(false);
    if (popup) {
        popup->setVisible(true);
        if (engine::Node* finalText = popup->getChildByName("Text1")) finalText->setVisible(true);
    }
    if (next) next->setVisible(false);
}

// The unsigned parameter lets one range test reject negatives too: a level of -1 is cast to a huge
// number and fails. From level 4, next asks for 5 and is refused.
bool LevelUp::canRun(unsigned int n) const { return n >= 1 && n <= 4; }

// Repeats the range check because it is public and can be called without a tap.
void LevelUp::runSceneNumber(unsigned int n) {
    if (!canRun(n)) return;
    runScene(createLevelScene(static_cast<int>(n)));
}

// Gives null when the host is null or is not a GameplayFrame, so callers test the result.
GameplayFrame* LevelUp::hostFrame() const { return dynamic_cast<GameplayFrame*>(hostLayer); }

// Has to run before the scene change: with the listeners gone, the popup's own included, a second
// tap cannot start another change while the first is under way.
void LevelUp::leaveHost() {
    engine::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    // The level's sequences and loops end with it, not over the next screen.
    if (GameplayFrame* frame = hostFrame()) frame->leaveScene();
}

bool LevelUp::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!ready) return false;
    // Under the open exit dialog nothing of the level reacts, the popup included.
    if (GameplayFrame* frame = hostFrame(); frame && frame->isExitDialogOpen()) return false;
    const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
    playEffect(kSelectionSound);
    if (screens::hits(home, point)) {
        leaveHost();
        runScene(createMainMenuScene());
    } else if (screens::hits(replay, point)) {
        // Checked before leaveHost, so a refused level number leaves the listeners in place and
        // the popup still answers taps.
        if (canRun(static_cast<unsigned>(level))) {
            leaveHost();
            runSceneNumber(static_cast<unsigned>(level));
        }
    } else if (next && next->isVisible() && screens::hits(next, point)) {
        if (canRun(static_cast<unsigned>(level + 1))) {
            leaveHost();
            runSceneNumber(static_cast<unsigned>(level + 1));
        }
    }
    return false;
}
