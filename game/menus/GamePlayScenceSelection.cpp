/*
 * Shows the level buttons between two animated characters and opens the level whose button is
 * touched. The screen is built in init with its entry timelines paused and overlayFlag raised; the
 * sequence started after the transition plays the buttons in and then lowers the flag. From there
 * a touch leads through onSceneTouchBegan to openLevel, which stores the choice and leaves for the
 * level by way of an intermediate scene.
 */
#include "game/menus/GamePlayScenceSelection.h"

#include <new>
#include <string>

#include "engine/action/Action.h"
#include "engine/asset/AssetDeclaration.h"
#include "engine/loop/Director.h"
#include "engine/timeline/SceneFile.h"
#include "engine/timeline/Timeline.h"
#include "game/base/SceneFileParts.h"
#include "game/base/SceneTable.h"
#include "game/base/StoredKeys.h"
#include "game/frame/LevelServices.h"

namespace {

// One name serves the asset declaration, the touch targets and the node look-ups, so it stays the
// same in all three.
constexpr const char* kScreen = GamePlayScenceSelection::kFrame.layerName;
constexpr const char* kStart = "sounds/start.mp3";
constexpr const char* kSelection = frame::kSelectionSound;

// The four buttons are listed under both files: touchScreen names them by path from the scene's
// root, while init looks them up inside the buttons node.
const engine::AssetRegistration kAssets{{
    .screen = kScreen,
    .sceneFiles =
        {
            {.file = GamePlayScenceSelection::kSceneFile,
             .children = {"btns", "btns/btn1", "btns/btn2", "btns/btn3", "btns/btn4", "char1",
                          "char2", "moreGames"},
             .animations = {"BirdAni", "selectionAni"},
             .frames = {0}},
            {.file = GamePlayScenceSelection::kButtonsFile,
             .children = {"btn1", "btn2", "btn3", "btn4"},
             .animations = {"incoming", "btnsAni"},
             .frames = {0}},
            {.file = GamePlayScenceSelection::kCharFiles[0],
             .children = {},
             .animations = {"ani1", "ani2", "breathing"},
             .frames = {}},
            {.file = GamePlayScenceSelection::kCharFiles[1],
             .children = {},
             .animations = {"ani1", "ani2", "breathing"},
             .frames = {}},
        },
    .pictures = {},
    .particles = {},
    .sounds = {kStart, kSelection},
    .touch = {GamePlayScenceSelection::touchScreen()},
}};

}  // namespace

GamePlayScenceSelection::GamePlayScenceSelection() : GameplayFrame(kFrame) {}
GamePlayScenceSelection::~GamePlayScenceSelection() = default;

// The root position and anchor given here must equal the ones init sets on selectionRoot, or the
// declared targets would lie somewhere other than the buttons on screen.
engine::TouchScreen GamePlayScenceSelection::touchScreen() {
    engine::TouchScreen s{.name = kScreen,
                          .file = kSceneFile,
                          .rootAt = kRootAt,
                          .rootAnchor = {0.5f, 0.5f},
                          .targets = frameTouchTargets(kFrame)};
    // Button numbers start at 1, so the first target is named "level 1".
    for (int k = 1; k <= kLevelButtons; ++k)
        s.targets.push_back(
            {.name = screens::numbered("level ", k),
             .node = std::string(kButtonsChild) + "/" + screens::numbered(kButtonPrefix, k)});
    return s;
}

engine::Scene* GamePlayScenceSelection::createScene() {
    return createFrameScene<GamePlayScenceSelection>();
}

GamePlayScenceSelection* GamePlayScenceSelection::create(engine::PhysicsWorld* world) {
    return createFrameLayer<GamePlayScenceSelection>(world);
}

bool GamePlayScenceSelection::init(engine::PhysicsWorld* world) {
    if (!initFrameLayer()) return false;
    registerFrameListeners(world);

    // Puts the stored choice back to 0, the same value that opening level 1 stores.
    keys::set(keys::GirlSelection, 0);
    overlayFlag = true;  // no touch until the entry animation is over
    addCornerPicture();

    // A scene file that does not load leaves the screen empty but its frame working, so home
    // still leads back to the main menu instead of the child facing a screen with no way out.
    selectionRoot =
        screens::loadOrEmpty(kSceneFile, kScreen, "selectionRoot", screens::kDesignSize);
    selectionRoot->setPosition(kRootAt);
    selectionRoot->setAnchorPoint({0.5f, 0.5f});
    addChild(selectionRoot, 0);

    // Two timelines are run from the same file on the same root, so BirdAni can loop from now on
    // while selectionAni starts later on the other one.
    birdTimeline = screens::runTimelinePaused(selectionRoot, kSceneFile);
    sceneTimeline = screens::runTimelinePaused(selectionRoot, kSceneFile);
    screens::play(birdTimeline, "BirdAni", true);

    buttonsNode = screens::childOf(selectionRoot, kButtonsChild, kScreen, kSceneFile);
    // Stays paused until the entry sequence plays "incoming" on it.
    buttonsTimeline = screens::runTimelinePaused(buttonsNode, kButtonsFile);

    for (int k = 0; k < 2; ++k)
        chars[k] =
            screens::childOf(selectionRoot, screens::numbered("char", k + 1), kScreen, kSceneFile);
    characters.setUp(chars[0], chars[1], kCharFiles);

    // The array counts from 0 and the node names from 1: levelButtons[0] holds button 1. The touch
    // handler relies on this offset.
    for (int k = 0; k < kLevelButtons; ++k)
        levelButtons[k] = screens::childOf(buttonsNode, screens::numbered(kButtonPrefix, k + 1),
                                           kScreen, kButtonsFile);

    adoptMoreAppsButton(selectionRoot);
    LoadButton();
    return true;
}

void GamePlayScenceSelection::LoadButton() {
    createCommonButtons();
    createTouchParticles();
}

void GamePlayScenceSelection::onEnterTransitionDidFinish() {
    GameplayFrame::onEnterTransitionDidFinish();
    using engine::CallFunc;
    using engine::DelayTime;

    playEffect(kStart);
    // The delays add up, because a sequence runs its parts one after another: touches open after
    // kButtonsInDelay plus kTouchesFromDelay. The second delay also sets how long "incoming" has
    // before "btnsAni" takes over the same timeline, so shortening it can cut the buttons'
    // arrival.
    runAction(engine::Sequence::create(DelayTime::create(kButtonsInDelay), CallFunc::create([this] {
                                           screens::play(buttonsTimeline, "incoming", false);
                                           screens::play(sceneTimeline, "selectionAni", true);
                                       }),
                                       DelayTime::create(kTouchesFromDelay),
                                       CallFunc::create([this] {
                                           screens::play(buttonsTimeline, "btnsAni", true);
                                           // Lowers the flag that init raised.
                                           overlayFlag = false;
                                       })));

    // Runs outside the sequence, so the characters start moving at once and do not wait for the
    // buttons.
    characters.runDuet(this);
}

bool GamePlayScenceSelection::onSceneTouchBegan(engine::Touch*, const engine::Vec2& point) {
    for (int k = 1; k <= 4; ++k)
        if (screens::hits(levelButtons[k - 1], point)) openLevel(k);
    return true;
}

// Takes a level number from 1 but stores it counted from 0, so level 3 is kept as 2. The running
// effects are stopped before the selection sound starts; the other way round, that sound would be
// cut off too.
void GamePlayScenceSelection::openLevel(int k) {
    keys::set(keys::GirlSelection, k - 1);
    stopAllEffect();
    disableSceneTouch();
    playEffect(kSelection);
    // Clears the listeners of the whole dispatcher, not just this screen's. It has to come before
    // createLevelScene, or listeners registered while the new scene is being built would be
    // removed as well.
    engine::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    runWithInterScene(createLevelScene(k));
}
