/*
 * Builds and runs the dress-up level: one table, children(), ties the members to their nodes and
 * feeds the asset declaration, the touch targets and the look-up in init(). Touches go to the two
 * done buttons and then to the catalogue, which answers through categoryDropped() and
 * decorationApplied(). Timed steps run on one shared runner and come back as cues in onCue(). The
 * nodes have to be looked up before the characters and the catalogue are given them, and the entry
 * starts only when the transition has finished.
 */
#include "game/levels/dressup/GamePlaySceneDressUp.h"

#include "engine/action/Action.h"
#include "engine/asset/AssetDeclaration.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/timeline/Timeline.h"
#include "game/base/SceneFileParts.h"
#include "game/frame/LevelServices.h"
#include "game/levels/kit/LevelEnd.h"

using namespace dressup;
using screens::numbered;

namespace {

constexpr const char* kScreen = GamePlaySceneDressUp::kFrame.layerName;
constexpr int kCharLoopTag = 4;  // the second character's gesture loop on the layer

// Called to initialise the static kAssets below and not by a layer, so children() and
// touchScreen() have to be static and take nothing from an instance.
engine::AssetDeclaration declaration() {
    engine::SceneFileNeeds level{.file = kLevelFile};
    kit::declare(GamePlaySceneDressUp::children(), level.children);
    for (const char* a : kLevelAnimations) level.animations.push_back(a);

    engine::AssetDeclaration d{.screen = kScreen, .sceneFiles = {level}};
    // init() pauses this file's timeline at frame 0 and then plays curtainAni, so the frame and
    // the animation name here have to follow what it asks for.
    d.sceneFiles.push_back({.file = kCurtainsFile,
                            .children = {"curtains", "baloons"},
                            .animations = {"curtainAni"},
                            .frames = {0}});
    for (const char* file : kCharFiles)
        d.sceneFiles.push_back({.file = file,
                                .children = {"centreBone"},
                                .animations = {"ani1", "ani2", "breathing"},
                                .frames = {0}});
    kit::Decorate::addPictures(kDecorateRow, d.pictures);
    // Sprinkle pictures are numbered from 1 while catalogue items count from 0;
    // decorationApplied() adds the 1 when it builds the same name, so item 0 finds picture 1.
    for (int n = 1; n <= kItemsPerCategory; ++n)
        d.pictures.push_back(numbered(kSprinklesFolder, n, ".png"));
    d.sounds = {kStartSound, kDecoSound, kEatSound, kFinalisedSound};
    d.touch = {GamePlaySceneDressUp::touchScreen()};
    return d;
}

const engine::AssetRegistration kAssets{declaration()};

}  // namespace

GamePlaySceneDressUp::GamePlaySceneDressUp() : GameplayFrame(kFrame) {}

engine::TouchScreen GamePlaySceneDressUp::touchScreen() {
    using L = GamePlaySceneDressUp;
    engine::TouchScreen s{
        .name = kScreen, .file = kLevelFile, .targets = frameTouchTargets(kFrame)};
    // The room's buttons come with "btnsCome1", the candy's with "candyCome", into the same
    // places; the grid opens beside them at either time.
    const std::vector<std::string> room = {"btnsCome1"}, candy = {"candyCome"};
    const std::vector<std::string> buttons = kit::pathsOf<&L::categoryButtons>(children());
    // Names count from 1, so index 0 becomes category 1. Indexes below kRoomGroup.end wait for the
    // room's animation and the others for the candy's.
    for (size_t c = 0; c < buttons.size(); ++c)
        s.targets.push_back({.name = "category " + std::to_string(c + 1),
                             .node = buttons[c],
                             .after = static_cast<int>(c) < kRoomGroup.end ? room : candy});
    s.add(kit::touchTargets(kDecorateRow, kit::pathOf<&L::gridNode>(children()),
                            kit::pathOf<&L::pageUp>(children()),
                            kit::pathOf<&L::pageDown>(children()), {"btnsCome1", "candyCome"}));
    s.targets.push_back(
        kit::touchTarget(kRoomDoneRow, kit::pathOf<&L::roomDoneButton>(children()), room));
    s.targets.push_back(
        kit::touchTarget(kCandyDoneRow, kit::pathOf<&L::candyDoneButton>(children()), candy));
    return s;
}

GamePlaySceneDressUp::~GamePlaySceneDressUp() = default;

engine::Scene* GamePlaySceneDressUp::createScene() {
    return createFrameScene<GamePlaySceneDressUp>();
}

GamePlaySceneDressUp* GamePlaySceneDressUp::create() {
    return createFrameLayer<GamePlaySceneDressUp>(nullptr);
}

std::span<const kit::Child<GamePlaySceneDressUp>> GamePlaySceneDressUp::children() {
    using L = GamePlaySceneDressUp;
    // The caller gets a span, which owns nothing, so the array has to be static to outlive the
    // call. The kit::declared entries name a node without a member to fill.
    static constexpr kit::Child<L> kChildren[] = {
        kit::child<&L::curtainsNode>("curtains"),
        kit::child<&L::chosenSprite>("selecItem1"),
        kit::child<&L::charNodes>("char", 2),
        kit::child<&L::roomDoneButton>("doneBtn"),
        kit::child<&L::candyDoneButton>("doneBtn2"),
        kit::child<&L::gridNode>("grid"),
        kit::child<&L::pageUp>("grid/up"),
        kit::child<&L::pageDown>("grid/down"),
        kit::child<&L::buttonGridNode>("buttonGrid"),
        kit::child<&L::sprinkleLayer>(kSprinkleLayer),
        kit::child<&L::barNode>("bar"),
        kit::declared<L>("bar/bar1"),
        kit::declared<L>(frame::kMoreAppsChild),
        kit::child<&L::decorLayers>("", kDecorLayers),
        kit::child<&L::handItems>(kCandyBone, kHandItems),
        kit::child<&L::extraItemNode>(kExtraItem),
        kit::child<&L::hands>("handP", kCategories),
        kit::child<&L::zones>("rect", kCategories),
        kit::child<&L::categoryButtons>("buttonGrid/btn", kCategories),
    };
    return kChildren;
}

bool GamePlaySceneDressUp::init() {
    if (!initLevel(nullptr)) return false;
    kit::lookUp(*this, levelNode, children());

    // The runner hands a cue over as a plain int, so it is cast back to the level's own enum; the
    // second number is not used here.
    steps.attach(this, explosionParticle, [this](int cue, int) { onCue(static_cast<Cue>(cue)); });
    steps.setTimeline(kit::kLevelTimeline, levelTimeline);
    curtainsTimeline = screens::runTimelinePaused(curtainsNode, kCurtainsFile, 0);
    screens::play(curtainsTimeline, "curtainAni", true);
    screens::setShown(chosenSprite, false);
    if (chosenSprite) chosenSprite->setLocalZOrder(kChosenZ);
    characters.setUp(charNodes[0], charNodes[1], kCharFiles, /*gesturesAtFirstFrame=*/true);
    // Has to follow setUp(), which gives the characters the nodes and files their timelines belong
    // to.
    steps.setTimeline(kSecondCharacterTimeline, characters.gestures(1));

    attachCatalogue();
    // The copies stay hidden until Cue::ShowCopiesInHand, though decorationApplied() may change
    // their pictures before that.
    for (engine::Sprite* copy : handItems) screens::setShown(copy, false);
    screens::setShown(extraItemNode, false);
    screens::setShown(barNode, false);
    if (barNode) barNode->setLocalZOrder(kBarZ);
    return true;
}

// Wires the catalogue to the nodes found by init(), so it has to follow the look-up. The
// call-backs capture this, which holds because decorate is a member and goes when the layer goes.
void GamePlaySceneDressUp::attachCatalogue() {
    decorate.attach(
        this, explosionParticle, [this](int c) { categoryDropped(c); },
        [this](int c, int item) { decorationApplied(c, item); });
    for (int c = 0; c < kCategories; ++c) {
        screens::setShown(hands[c], false);
        // Only the categories flagged in the table are set to scale 1; the others keep the scale
        // they came with.
        if (decorLayers[c] && kDecorLayerScaledToOne[c]) decorLayers[c]->setScale(1);
        decorate.setCategory(c, hands[c], zones[c], decorLayers[c]);
    }
    screens::setShown(sprinkleLayer, false);

    roomDone.attach(steps, decorate);
    roomDone.setButton(roomDoneButton);
    candyDone.attach(steps, decorate);
    candyDone.setButton(candyDoneButton);

    screens::setShown(gridNode, false);
    decorate.setButtonGrid(buttonGridNode);
    for (int i = 0; i < kCategories; ++i) decorate.setButton(i, categoryButtons[i]);
    decorate.setGrid(gridNode, pageUp, pageDown);
    decorate.makeThumbnails();
    decorate.setChosen(chosenSprite);
}

// ---- entry -------------------------------------------------------------------------------------

void GamePlaySceneDressUp::onEnterTransitionDidFinish() {
    GameplayFrame::onEnterTransitionDidFinish();
    decorate.swingHands();
    // Started here and not in init(), so the waits in the steps count from the end of the
    // transition and not from the building of the layer.
    steps.run(this, kEntrySteps);
    // The first character's loop; the second one's starts with the buttons.
    frame::runCharacterDuet(this, characters.gestures(0), nullptr);
}

void GamePlaySceneDressUp::charAni() {
    charLoopAction = frame::runCharacterDuet(this, nullptr, characters.gestures(1));
    // The finale stops it through its tag: the pointer dangles once home stops every action.
    charLoopAction->setTag(kCharLoopTag);
}

// ---- touches -----------------------------------------------------------------------------------

bool GamePlaySceneDressUp::onSceneTouchBegan(engine::Touch*, const engine::Vec2& point) {
    // Both buttons see the touch and their answers are not used, so the catalogue gets it as well.
    // Only a touch the catalogue reports as Button returns false; any other result returns true.
    roomDone.tryPress(point);
    candyDone.tryPress(point);
    if (decorate.touchBegan(point) == kit::Decorate::Began::Button) return false;
    return true;
}

void GamePlaySceneDressUp::onSceneTouchMoved(engine::Touch*, const engine::Vec2& point) {
    decorate.touchMoved(point);
}

// The lifting point is not needed: a decoration is delivered during a move, so lifting the finger
// can only end a drag that has not reached its zone.
void GamePlaySceneDressUp::onSceneTouchEnded(engine::Touch*, const engine::Vec2&) {
    decorate.touchEnded();
}

// ---- decorations -------------------------------------------------------------------------------

void GamePlaySceneDressUp::categoryDropped(int) {
    // Every later drop offers the room's button again, at scale 0 once it has been pressed.
    roomDone.categoryDropped();
    candyDone.categoryDropped();
}

void GamePlaySceneDressUp::decorationApplied(int c, int item) {
    // The candy's parts are dressed in the hand too, out of sight until the finale.
    if (c >= kCandyGroup.first && c < kCandyGroup.end) {
        // The array holds the candy's parts alone, so the group's first category maps to index 0
        // and the next to index 1. It has four places, so the group must not grow beyond four
        // categories.
        if (engine::Sprite* copy = handItems[c - kCandyGroup.first])
            copy->setTexture(decorate.decorationPicture(c, item));
    }
    if (c != kSprinkledCategory) return;
    const std::string sprinkles = numbered(kSprinklesFolder, item + 1, ".png");
    // The stage and the hand get the same picture, but only the stage's layer is shown now; the
    // one in the hand waits for its cue.
    for (engine::Sprite* layer : {sprinkleLayer, extraItemNode})
        if (layer) layer->setTexture(sprinkles);
    screens::setShown(sprinkleLayer, true);
}

// ---- cues --------------------------------------------------------------------------------------

void GamePlaySceneDressUp::onCue(Cue cue) {
    switch (cue) {
        case Cue::SecondCharacterLoop:
            charAni();
            break;
        case Cue::StopSecondCharacterLoop:
            stopActionByTag(kCharLoopTag);
            charLoopAction = nullptr;
            break;
        case Cue::ShowCopiesInHand:
            screens::setShown(extraItemNode, true);
            for (engine::Sprite* copy : handItems) screens::setShown(copy, true);
            break;
        case Cue::LevelEnd:
            kit::showLevelComplete(*this, kLevelNumber, /*lastLevel=*/true);
            break;
    }
}
