#include "game/levels/candy/GamePlaySceneCandyMaking.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/action/Action.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/timeline/AssetDeclaration.h"
#include "engine/timeline/Timeline.h"
#include "game/base/SceneFileParts.h"
#include "game/base/StoredKeys.h"
#include "game/frame/LevelServices.h"
#include "game/levels/kit/LevelEnd.h"

using namespace candy;

namespace {

constexpr const char* kScreen = GamePlaySceneCandyMaking::kFrame.layerName;
using screens::numbered;

// The carried tools, the drop targets, the switches, the decoration parts: every node the level
// looks up in "level3.csb".
const char* const kLevelChildren[] = {"char1",
                                      "char2",
                                      "handP",
                                      "handP4",
                                      "milk",
                                      "sugar",
                                      "knife",
                                      "bowl",
                                      "kettle",
                                      "board",
                                      "stove",
                                      "stove/stoveBtn",
                                      "spoon",
                                      "jar1",
                                      "jar2",
                                      "jar3",
                                      "machine",
                                      "machine/machineBtn",
                                      "plate",
                                      "plate/candy",
                                      "oven",
                                      "oven/ovenBtn",
                                      "ovenDoor",
                                      "buttonGrid",
                                      "buttonGrid/btn1",
                                      "buttonGrid/btn2",
                                      "buttonGrid/btn3",
                                      "buttonGrid/btn4",
                                      "grid",
                                      "grid/up",
                                      "grid/down",
                                      "selecItem",
                                      "rect",
                                      "doneBtn",
                                      "bar",
                                      "bar/bar1",
                                      "moreGames"};

engine::AssetDeclaration declaration() {
    engine::SceneFileNeeds level{.file = kLevelFile};
    for (const char* c : kLevelChildren) level.children.push_back(c);
    for (const char* a : kLevelAnimations) level.animations.push_back(a);
    for (const auto* frames : {&kMilkHeld, &kSugarHeld, &kKnifeHeld, &kBowlHeld, &kPlateHeld})
        level.frames.push_back((*frames)[0]);
    for (int f : kJarHeld) level.frames.push_back(f);

    engine::AssetDeclaration d{.screen = kScreen, .sceneFiles = {level}};
    for (const char* file : kCharFiles)
        d.sceneFiles.push_back({.file = file,
                                .children = {"centreBone"},
                                .animations = {"ani1", "ani2", "breathing"}});
    kit::Decorate::addPictures(kDecorateRow, d.pictures);
    d.sounds = {kSelectionSound,    kPouringMilkSound, kSugarPouringSound, kKnifeSound,
                kFlourPouringSound, kFireSound,        kMixSound,          kMachineSound,
                kOvenSound,         kPlateSound,       kPlateSpeech,       kLevelDoneSound};
    return d;
}

const engine::AssetRegistration kAssets{declaration()};

}  // namespace

GamePlaySceneCandyMaking::GamePlaySceneCandyMaking() : GameplayFrame(kFrame) {}
GamePlaySceneCandyMaking::~GamePlaySceneCandyMaking() = default;

engine::Scene* GamePlaySceneCandyMaking::createScene() {
    return createFrameScene<GamePlaySceneCandyMaking>();
}

GamePlaySceneCandyMaking* GamePlaySceneCandyMaking::create() {
    return createFrameLayer<GamePlaySceneCandyMaking>(nullptr);
}

bool GamePlaySceneCandyMaking::init() {
    LevelFile level;
    if (!initLevel(nullptr, level)) return false;
    levelNode = level.node;
    levelTimeline = level.timeline;
    explosionParticle = level.burst;

    stepHand = levelSprite(levelNode, "handP4");
    screens::setShown(stepHand, false);
    milkNode = levelChild(levelNode, "milk");

    steps.attach(this, explosionParticle, [this](int cue, int) { onCue(static_cast<Cue>(cue)); });
    steps.setTimeline(kit::kLevelTimeline, levelTimeline);

    lookUpCatalogue();
    engine::Node* bar = levelChild(levelNode, "bar");
    levelChild(bar, "bar1");
    screens::setShown(bar, false);

    for (int n = 0; n < 2; ++n) charNodes[n] = levelChild(levelNode, numbered("char", n + 1));
    characters.setUp(charNodes[0], charNodes[1], kCharFiles);

    done.attach(steps, decorate);
    done.setButton(levelChild(levelNode, "doneBtn"));

    bowlNode = levelChild(levelNode, "bowl");
    sugarNode = levelChild(levelNode, "sugar");
    ovenButton = levelChild(levelNode, "oven/ovenBtn");
    plateNode = levelChild(levelNode, "plate");
    ovenDoorNode = levelChild(levelNode, "ovenDoor");
    spoonNode = levelChild(levelNode, "spoon");
    kettleNode = levelChild(levelNode, "kettle");
    stoveButton = levelChild(levelNode, "stove/stoveBtn");
    boardNode = levelChild(levelNode, "board");
    machineNode = levelChild(levelNode, "machine");
    machineButton = levelChild(machineNode, "machineBtn");
    for (int j = 0; j < kJars; ++j)
        jarNodes[j] = levelChild(levelNode, numbered("jar", j + 1).c_str());
    knifeNode = levelChild(levelNode, "knife");

    // The carried tools: their nodes, targets and fixed homes; the level's steps follow their
    // drops.
    struct Tool {
        kit::Carry& carry;
        engine::Node* target;
        std::function<void(int)> dropped;
    };
    Tool tools[] = {
        {milk, kettleNode, [this](int) { finishStep(kAfterMilk, this); }},
        {sugar, kettleNode, [this](int) { finishStep(kAfterSugar, sugarNode); }},
        {knife, boardNode, [this](int) { finishStep(kAfterKnife, knifeNode); }},
        {bowl, kettleNode, [this](int) { finishStep(kAfterBowl, bowlNode); }},
        {jars, machineNode, [this](int j) { finishStep(kAfterJar[j], jarNodes[j]); }},
        {plate, ovenDoorNode, [this](int) { finishStep(kAfterPlate, plateNode); }},
    };
    for (Tool& tool : tools) {
        tool.carry.attach(this, levelTimeline, std::move(tool.dropped));
        tool.carry.setTarget(tool.target);
    }
    milk.setThing(0, milkNode);
    milk.setHome(0, kMilkHome);
    sugar.setThing(0, sugarNode);
    sugar.setHome(0, kSugarHome);
    knife.setThing(0, knifeNode);
    knife.setHome(0, kKnifeHome);
    bowl.setThing(0, bowlNode);
    bowl.setHome(0, kBowlHome);
    for (int j = 0; j < kJars; ++j) {
        jars.setThing(j, jarNodes[j]);
        jars.setHome(j, kJarHomes[j]);
    }
    plate.setThing(0, plateNode);
    plate.setHome(0, kPlateHome);
    // The pressed controls; the step's end follows each one's work.
    struct Control {
        kit::Press& press;
        engine::Node* control;
        engine::Node* runner;  // where the step's end runs
        const StepEnd& end;
    };
    Control controls[] = {
        {stoveSwitch, stoveButton, spoonNode, kAfterFire},
        {spoon, spoonNode, spoonNode, kAfterStirring},
        {machineRun1, machineButton, this, kAfterMachineRun1},
        {machineRun2, machineButton, this, kAfterMachineRun2},
        {ovenSwitch, ovenButton, this, kAfterBaking},
    };
    for (Control& c : controls) {
        c.press.attach(steps,
                       [this, &end = c.end, runner = c.runner](int) { finishStep(end, runner); });
        c.press.setControl(c.control);
    }
    stoveSwitch.setRunner(0, spoonNode);
    return true;
}

// The catalogue's nodes, in the order the level looks them up: the one hand and the one candy
// for every category (hidden / shown), the grid and its buttons, the carried copy (hidden), the
// zone over the candy, the category buttons, the page buttons (scaled to 0), the thumbnails.
void GamePlaySceneCandyMaking::lookUpCatalogue() {
    decorate.attach(
        this, explosionParticle, [this](int) { done.categoryDropped(); }, nullptr);
    engine::Node* hand = levelChild(levelNode, "handP");
    screens::setShown(hand, false);
    buttonGridNode = levelChild(levelNode, "buttonGrid");
    gridNode = levelChild(levelNode, "grid");
    engine::Sprite* chosen = levelSprite(levelNode, "selecItem");
    screens::setShown(chosen, false);
    decorate.setChosen(chosen);
    dropZoneNode = levelChild(levelNode, "rect");
    decorate.setButtonGrid(buttonGridNode);
    for (int i = 0; i < kCategories; ++i)
        decorate.setButton(i, levelChild(buttonGridNode, numbered("btn", i + 1).c_str()));
    decorate.setGrid(gridNode, levelChild(gridNode, "up"), levelChild(gridNode, "down"));
    engine::Sprite* candy = levelSprite(levelNode, "plate/candy");
    screens::setShown(candy, true);
    for (int c = 0; c < kCategories; ++c) {
        candySlots[c] = candy;
        decorate.setCategory(c, hand, dropZoneNode, candy);
    }
    decorate.makeThumbnails();
}

// ---- entry -------------------------------------------------------------------------------------

void GamePlaySceneCandyMaking::onEnterTransitionDidFinish() {
    GameplayFrame::onEnterTransitionDidFinish();
    characters.runDuet(this);
    finishStep(kOpening, this);
    decorate.swingHands();
}

// ---- touches -----------------------------------------------------------------------------------

bool GamePlaySceneCandyMaking::onSceneTouchBegan(engine::Touch*, const engine::Vec2& point) {
    done.tryPress(point);
    // A category or page button takes the touch; a thumbnail picked leaves the tools' turn.
    if (decorate.touchBegan(point) == kit::Decorate::Began::Button) return false;

    // Each tool is tested on its own, in the order of the steps.
    milk.tryPick(point);
    sugar.tryPick(point);
    knife.tryPick(point);
    bowl.tryPick(point);
    stoveSwitch.tryPress(point);
    spoon.tryPress(point);
    jars.tryPick(point);
    machineRun1.tryPress(point);
    machineRun2.tryPress(point);
    plate.tryPick(point);
    ovenSwitch.tryPress(point);
    return true;
}

void GamePlaySceneCandyMaking::onSceneTouchMoved(engine::Touch*, const engine::Vec2& point) {
    decorate.touchMoved(point);
    milk.move(point);
    sugar.move(point);
    knife.move(point);
    bowl.move(point);
    jars.move(point);
    plate.move(point);
}

void GamePlaySceneCandyMaking::onSceneTouchEnded(engine::Touch*, const engine::Vec2&) {
    decorate.touchEnded();
    milk.release();
    sugar.release();
    knife.release();
    bowl.release();
    jars.release();
    plate.release();
}

void GamePlaySceneCandyMaking::showHandAt(const engine::Vec2& point) {
    if (!stepHand) return;
    stepHand->setPosition(point);
    stepHand->setVisible(true);
}

void GamePlaySceneCandyMaking::hideHand() { screens::setShown(stepHand, false); }

// ---- the steps ---------------------------------------------------------------------------------

void GamePlaySceneCandyMaking::finishStep(const StepEnd& end, engine::Node* runner) {
    steps.run(runner ? runner : this, end.steps, 0, [this, &end] {
        makeReady(end.next);
        if (end.hand) showHandAt(*end.hand);
        if (end.speech) playEffect(end.speech);
    });
}

void GamePlaySceneCandyMaking::makeReady(Step step) {
    switch (step) {
        case Step::Milk:
            milk.setReady(0, true);
            break;
        case Step::Sugar:
            sugar.setReady(0, true);
            break;
        case Step::Knife:
            knife.setReady(0, true);
            break;
        case Step::Bowl:
            bowl.setReady(0, true);
            break;
        case Step::Jar1:
        case Step::Jar2:
        case Step::Jar3:
            jars.setReady(static_cast<int>(step) - static_cast<int>(Step::Jar1), true);
            break;
        case Step::Plate:
            plate.setReady(0, true);
            break;
        case Step::Stove:
            stoveSwitch.setReady(0, true);
            break;
        case Step::Spoon:
            spoon.setReady(0, true);
            break;
        case Step::MachineRun1:
            machineRun1.setReady(0, true);
            break;
        case Step::MachineRun2:
            machineRun2.setReady(0, true);
            break;
        case Step::Oven:
            ovenSwitch.setReady(0, true);
            break;
        case Step::Decoration:
            break;
    }
}

// ---- the end
// -------------------------------------------------------------------------------------

void GamePlaySceneCandyMaking::onCue(Cue cue) {
    switch (cue) {
        case Cue::LevelEnd:
            kit::showLevelComplete(*this, kLevelNumber);
            break;
    }
}
