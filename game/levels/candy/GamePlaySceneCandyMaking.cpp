/*
 * Takes the player through cooking a candy, then decorating it, as a chain in which the end of one
 * step makes the next one ready. A touch goes to the done button, the catalogue, the carried tools
 * and the pressed switches; a completed drop or press calls finishStep, which runs that step's
 * list of sounds, waits and animations and then calls makeReady for what follows. One table of
 * child nodes feeds the asset declaration, the touch targets and the node lookup, so the three
 * agree on paths. Nodes have to be looked up before the tools and the catalogue are attached, and
 * the chain starts only when the entry transition has finished.
 */
#include "game/levels/candy/GamePlaySceneCandyMaking.h"

#include <functional>

#include "engine/asset/AssetDeclaration.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/base/SceneFileParts.h"
#include "game/frame/LevelServices.h"
#include "game/levels/kit/LevelEnd.h"

using namespace candy;

namespace {

constexpr const char* kScreen = GamePlaySceneCandyMaking::kFrame.layerName;
using screens::numbered;

engine::AssetDeclaration declaration() {
    engine::SceneFileNeeds level{.file = kLevelFile};
    // The children come from the same table that init() looks nodes up with, so a path changed
    // there changes here too.
    kit::declare(GamePlaySceneCandyMaking::children(), level.children);
    for (const char* a : kLevelAnimations) level.animations.push_back(a);
    // These five arrays hold one frame each, so element 0 is the whole array. The jars' array has
    // three elements and therefore another type, which cannot join this pointer list; it gets its
    // own loop.
    for (const auto* frames : {&kMilkHeld, &kSugarHeld, &kKnifeHeld, &kBowlHeld, &kPlateHeld})
        level.frames.push_back((*frames)[0]);
    for (int f : kJarHeld) level.frames.push_back(f);

    // The level entry is copied here, so its children, animations and frames must be filled in
    // before this line; later additions to it would not reach the declaration.
    engine::AssetDeclaration d{.screen = kScreen, .sceneFiles = {level}};
    for (const char* file : kCharFiles)
        d.sceneFiles.push_back({.file = file,
                                .children = {"centreBone"},
                                .animations = {"ani1", "ani2", "breathing"}});
    kit::Decorate::addPictures(kDecorateRow, d.pictures);
    d.sounds = {kSelectionSound,    kPouringMilkSound, kSugarPouringSound, kKnifeSound,
                kFlourPouringSound, kFireSound,        kMixSound,          kMachineSound,
                kOvenSound,         kPlateSound,       kPlateSpeech,       kLevelDoneSound};
    d.touch = {GamePlaySceneCandyMaking::touchScreen()};
    return d;
}

// Built during static initialisation, before any level object exists. That is why declaration()
// works only from constexpr tables and static functions.
const engine::AssetRegistration kAssets{declaration()};

}  // namespace

GamePlaySceneCandyMaking::GamePlaySceneCandyMaking() : GameplayFrame(kFrame) {}

// Describes the touchable nodes by path rather than by pointer, so it needs no live level. A
// target's "after" list names the animation that has to have played before the touch is due.
engine::TouchScreen GamePlaySceneCandyMaking::touchScreen() {
    using L = GamePlaySceneCandyMaking;
    engine::TouchScreen s{
        .name = kScreen, .file = kLevelFile, .targets = frameTouchTargets(kFrame)};
    // A switch is due once the animation before it has played: the stove after the flour's
    // pour, the spoon once it came, the machine after the third jar and after its first run,
    // the oven once the plate went in.
    auto control = [&s](const kit::PressRow& row, std::string path,
                        std::vector<std::string> after) {
        s.targets.push_back({.name = row.name, .node = std::move(path), .after = std::move(after)});
    };
    s.add(kit::touchTargets(kMilkRow, kit::pathsOf<&L::milkNode>(children())));
    s.add(kit::touchTargets(kSugarRow, kit::pathsOf<&L::sugarNode>(children())));
    s.add(kit::touchTargets(kKnifeRow, kit::pathsOf<&L::knifeNode>(children())));
    s.add(kit::touchTargets(kBowlRow, kit::pathsOf<&L::bowlNode>(children())));
    control(kStoveRow, kit::pathOf<&L::stoveButton>(children()), {"bowlMove"});
    control(kSpoonRow, kit::pathOf<&L::spoonNode>(children()), {"spoonCome"});
    s.add(kit::touchTargets(kJarsRow, kit::pathsOf<&L::jarNodes>(children())));
    control(kMachineRun1Row, kit::pathOf<&L::machineButton>(children()), {"jarMove3"});
    // Both runs press the same node, so only the "after" animation tells their targets apart:
    // "jarMove3" for the first run, "btnOn1" for the second.
    control(kMachineRun2Row, kit::pathOf<&L::machineButton>(children()), {"btnOn1"});
    s.add(kit::touchTargets(kPlateRow, kit::pathsOf<&L::plateNode>(children())));
    control(kOvenRow, kit::pathOf<&L::ovenButton>(children()), {"plateMove"});
    // The decoration: the category buttons and the grid come with "btnsCome".
    const std::vector<std::string> come = {"btnsCome"};
    const std::vector<std::string> buttons = kit::pathsOf<&L::categoryButtons>(children());
    // Indexes start at 0 but the names at 1: the button at index 0 becomes "category 1", the last
    // of the four "category 4".
    for (size_t c = 0; c < buttons.size(); ++c)
        s.targets.push_back(
            {.name = "category " + std::to_string(c + 1), .node = buttons[c], .after = come});
    s.add(kit::touchTargets(kDecorateRow, kit::pathOf<&L::gridNode>(children()),
                            kit::pathOf<&L::pageUp>(children()),
                            kit::pathOf<&L::pageDown>(children()), come));
    s.targets.push_back(kit::touchTarget(kDoneRow, kit::pathOf<&L::doneButton>(children()), come));
    return s;
}

GamePlaySceneCandyMaking::~GamePlaySceneCandyMaking() = default;

engine::Scene* GamePlaySceneCandyMaking::createScene() {
    return createFrameScene<GamePlaySceneCandyMaking>();
}

GamePlaySceneCandyMaking* GamePlaySceneCandyMaking::create() {
    return createFrameLayer<GamePlaySceneCandyMaking>(nullptr);
}

// The carried tools, the drop targets, the switches, the decoration parts: every node the level
// takes from "level3.csb".
std::span<const kit::Child<GamePlaySceneCandyMaking>> GamePlaySceneCandyMaking::children() {
    using L = GamePlaySceneCandyMaking;
    // Each bound entry ties a member to its path in the scene; a count makes it a numbered family,
    // as with the three jars. The table is static because the returned span only points at it and
    // must stay valid after the call.
    static constexpr kit::Child<L> kChildren[] = {
        kit::child<&L::charNodes>("char", 2),
        kit::child<&L::decorHand>("handP"),
        kit::child<&L::stepHand>("handP4"),
        kit::child<&L::milkNode>("milk"),
        kit::child<&L::sugarNode>("sugar"),
        kit::child<&L::knifeNode>("knife"),
        kit::child<&L::bowlNode>("bowl"),
        kit::child<&L::kettleNode>("kettle"),
        kit::child<&L::boardNode>("board"),
        kit::declared<L>("stove"),
        kit::child<&L::stoveButton>("stove/stoveBtn"),
        kit::child<&L::spoonNode>("spoon"),
        kit::child<&L::jarNodes>("jar", kJars),
        kit::child<&L::machineNode>("machine"),
        kit::child<&L::machineButton>("machine/machineBtn"),
        kit::child<&L::plateNode>("plate"),
        kit::child<&L::candySprite>("plate/candy"),
        kit::declared<L>("oven"),
        kit::child<&L::ovenButton>("oven/ovenBtn"),
        kit::child<&L::ovenDoorNode>("ovenDoor"),
        kit::child<&L::buttonGridNode>("buttonGrid"),
        kit::child<&L::categoryButtons>("buttonGrid/btn", kCategories),
        kit::child<&L::gridNode>("grid"),
        kit::child<&L::pageUp>("grid/up"),
        kit::child<&L::pageDown>("grid/down"),
        kit::child<&L::chosenSprite>("selecItem"),
        kit::child<&L::dropZoneNode>("rect"),
        kit::child<&L::doneButton>("doneBtn"),
        kit::child<&L::barNode>("bar"),
        kit::checked<L>("bar/bar1"),
        kit::declared<L>(frame::kMoreAppsChild),
    };
    return kChildren;
}

// The order matters: the base sets the level up, the lookup fills the node members, and only then
// can the parts below be handed those nodes. A failed base setup stops everything before any node
// is used.
bool GamePlaySceneCandyMaking::init() {
    if (!initLevel(nullptr)) return false;
    kit::lookUp(*this, levelNode, children());

    screens::setShown(stepHand, false);
    // Step lists carry a cue as a plain int, so it is cast back to the level's own enum here;
    // Cue::LevelEnd in kFinishSteps arrives this way.
    steps.attach(this, explosionParticle, [this](int cue, int) { onCue(static_cast<Cue>(cue)); });
    steps.setTimeline(kit::kLevelTimeline, levelTimeline);
    attachCatalogue();
    screens::setShown(barNode, false);
    characters.setUp(charNodes[0], charNodes[1], kCharFiles);
    done.attach(steps, decorate);
    done.setButton(doneButton);
    attachTools();
    return true;
}

void GamePlaySceneCandyMaking::attachTools() {
    // The carried tools: their nodes, fixed homes and targets; the level's steps follow their
    // drops.
    struct Tool {
        // A reference, so the loop below sets up the level's own Carry members although the table
        // itself is gone when this function returns.
        kit::Carry& carry;
        engine::Node* thing;
        engine::Vec2 home;
        engine::Node* target;
        std::function<void(int)> dropped;
    };
    // The milk's end runs on the level layer and the others on the tool's own node, matching the
    // rows, where only kMilkRow passes false for stepsOnTool.
    Tool tools[] = {
        {milk, milkNode, kMilkHome, kettleNode, [this](int) { finishStep(kAfterMilk, this); }},
        {sugar, sugarNode, kSugarHome, kettleNode,
         [this](int) { finishStep(kAfterSugar, sugarNode); }},
        {knife, knifeNode, kKnifeHome, boardNode,
         [this](int) { finishStep(kAfterKnife, knifeNode); }},
        {bowl, bowlNode, kBowlHome, kettleNode, [this](int) { finishStep(kAfterBowl, bowlNode); }},
        {plate, plateNode, kPlateHome, ovenDoorNode,
         [this](int) { finishStep(kAfterPlate, plateNode); }},
    };
    for (Tool& tool : tools) {
        tool.carry.attach(this, levelTimeline, std::move(tool.dropped));
        tool.carry.setTarget(tool.target);
        tool.carry.setThing(0, tool.thing);
        tool.carry.setHome(0, tool.home);
    }
    // The slot number picks the step end: j = 1 takes kAfterJar[1], which loops "jarAni3" and
    // makes Step::Jar3, slot 2, ready.
    jars.attach(this, levelTimeline, [this](int j) { finishStep(kAfterJar[j], jarNodes[j]); });
    jars.setTarget(machineNode);
    for (int j = 0; j < kJars; ++j) {
        jars.setThing(j, jarNodes[j]);
        jars.setHome(j, kJarHomes[j]);
    }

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
        // The end is captured by reference, but c.end is itself a reference to a namespace
        // constant, so the callback does not depend on the local table. The runner is a pointer
        // and is copied.
        c.press.attach(steps,
                       [this, &end = c.end, runner = c.runner](int) { finishStep(end, runner); });
        c.press.setControl(c.control);
    }
    // The stove's row asks for PressRunner::Node, so it needs a node named for its work; the other
    // controls' rows do not use that setting.
    stoveSwitch.setRunner(0, spoonNode);
}

// The catalogue's parts: the one hand and the one candy for every category (hidden / shown),
// the carried copy (hidden), the grid and its buttons (the page buttons scaled to 0), the
// thumbnails.
void GamePlaySceneCandyMaking::attachCatalogue() {
    // Each decoration drop is reported to the done button, which is offered once every category
    // has been used. The category number is not needed here.
    decorate.attach(
        this, explosionParticle, [this](int) { done.categoryDropped(); }, nullptr);
    screens::setShown(decorHand, false);
    screens::setShown(chosenSprite, false);
    decorate.setChosen(chosenSprite);
    decorate.setButtonGrid(buttonGridNode);
    for (int i = 0; i < kCategories; ++i) decorate.setButton(i, categoryButtons[i]);
    decorate.setGrid(gridNode, pageUp, pageDown);
    screens::setShown(candySprite, true);
    // All four categories share one hand, one drop zone and one candy sprite, so a drop from any
    // of them works on the same picture.
    for (int c = 0; c < kCategories; ++c)
        decorate.setCategory(c, decorHand, dropZoneNode, candySprite);
    decorate.makeThumbnails();
}

// ---- entry -------------------------------------------------------------------------------------

void GamePlaySceneCandyMaking::onEnterTransitionDidFinish() {
    GameplayFrame::onEnterTransitionDidFinish();
    characters.runDuet(this);
    // With nothing dropped or pressed yet, the opening starts the chain: 1 s, "toolsCome", another
    // 1 s, the looping "milkAni", and then the milk is made ready, about 2 s after entry.
    finishStep(kOpening, this);
    decorate.swingHands();
}

// ---- touches -----------------------------------------------------------------------------------

bool GamePlaySceneCandyMaking::onSceneTouchBegan(engine::Touch*, const engine::Vec2& point) {
    // The result is not used, so the same touch still goes on to the catalogue and the tools.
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
    // Both runs test the same button with the same touch, so their ready states must keep them
    // apart: the second is made ready only by the end of the first.
    machineRun1.tryPress(point);
    machineRun2.tryPress(point);
    plate.tryPick(point);
    ovenSwitch.tryPress(point);
    return true;
}

// The level keeps no record of which tool is held, so the move goes to the catalogue and to every
// Carry. The pressed switches have nothing to drag and are left out.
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
    // Without a runner the steps run on the level itself. The end is captured by reference and
    // read after the waits, so callers must pass one that outlives the run, as the kAfter
    // constants do; a temporary would dangle. After the third jar, for example, the callback
    // readies the first machine run and then shows the hand at the machine switch.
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
            // The jars share one Carry, so the step becomes a slot by its distance from Jar1: Jar2
            // is 7 and Jar1 is 6, giving slot 1. The three jar values must stay consecutive and in
            // this order.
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
            // Reached from kFinishSteps after waits of 1.0 s and 2.5 s, so the popup comes about
            // 3.5 s after "btnsGo" starts.
            kit::showLevelComplete(*this, kLevelNumber);
            break;
    }
}
