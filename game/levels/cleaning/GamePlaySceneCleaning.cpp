#include "game/levels/cleaning/GamePlaySceneCleaning.h"

#include "engine/action/Action.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/timeline/AssetDeclaration.h"
#include "engine/timeline/Timeline.h"
#include "game/base/SceneFileParts.h"
#include "game/frame/LevelServices.h"
#include "game/levels/kit/LevelEnd.h"

using namespace cleaning;

namespace {

constexpr const char* kScreen = GamePlaySceneCleaning::kFrame.layerName;
using screens::numbered;

// The scene file's particle nodes, in the order of the level's members.
constexpr const char* kParticleNodes[] = {"bubblesWater",   "bubblesCabnet", "dustParticle",
                                          "spiderParticle", "bubblesFridge", "bubblesSonge"};
// The nodes looked up by name alone.
constexpr const char* kNamedNodes[] = {
    "girl1",       "bar",       "bar/bar1", "btns",        "curtains",   "basket",
    "basket_0",    "brushDust", "wiper",    "brushSpider", "shower",     "towel",
    "sponge",      "dust",      "water",    "spider",      "dustCabnet", "dirtFridge",
    "dummyCabnet", "dummySink", "dummyTab", "cleaner",     "dummyStand", "moreGames"};

engine::AssetDeclaration declaration() {
    engine::SceneFileNeeds level{.file = kLevelFile};
    for (const char* name : kNamedNodes) level.children.push_back(name);
    for (const char* name : kParticleNodes) level.children.push_back(name);
    for (int n = 1; n <= kTaskButtons; ++n) {
        level.children.push_back(numbered("btns/btn", n));
        level.children.push_back(numbered("btns/btn", n, "/item"));
    }
    for (int k = 1; k <= kFloorThings; ++k) {
        level.children.push_back(numbered("item", k));
        level.children.push_back(numbered("frifgeItem", k));
        for (const char* a : {"itemAni", "itemMove", "fitemAni", "fitemMove"})
            level.animations.push_back(numbered(a, k));
    }
    for (int k = 1; k <= kCabinetThings; ++k) {
        level.children.push_back(numbered("cItem", k));
        for (const char* a : {"citemCome", "citemAni", "citemMove"})
            level.animations.push_back(numbered(a, k));
    }
    for (int k = 1; k <= kPlates; ++k) {
        level.children.push_back(numbered("plate", k));
        level.children.push_back(numbered("plate", k, "/foam"));
        level.children.push_back(numbered("plate", k, "/dirt"));
        for (const char* a : {"plateAni", "plateMove", "cleanerAni", "cleanerMove", "spongeAni",
                              "tabOn", "plateAniS", "plateMoveS"})
            level.animations.push_back(numbered(a, k));
    }
    for (const char* a : kFixedLevelAnimations) level.animations.push_back(a);
    level.frames.push_back(kFirstFrame);
    for (const auto& table :
         {std::span<const int>(floorItemPauseFrames), std::span<const int>(fridgeItemPauseFrames),
          std::span<const int>(kTowelPauseFrames), std::span<const int>(cabinetItemPauseFrames),
          std::span<const int>(platePauseFrames), std::span<const int>(spongePauseFrames),
          std::span<const int>(cleanPlatePauseFrames)})
        for (int f : table) level.frames.push_back(f);

    engine::AssetDeclaration d{.screen = kScreen, .sceneFiles = {level}};
    engine::SceneFileNeeds buttons{.file = kButtonsFile,
                                   .frames = {kFirstFrame, kButtonsRestFrame}};
    buttons.animations.push_back("btnsCome");
    for (int n = 1; n <= kTaskButtons; ++n) {
        buttons.children.push_back(numbered("btn", n, "/item"));
        buttons.animations.push_back(numbered("btnAni", n));
    }
    d.sceneFiles.push_back(buttons);
    d.sceneFiles.push_back(
        {.file = kGirlFile, .children = {"centreBone"}, .animations = {"breathing", "ani1"}});
    d.sceneFiles.push_back({.file = kCurtainsFile, .animations = {"curtainAni"}});
    d.sounds = {kStartSpeech, kDustBinSpeech, kSelectionSound,     kPressSound,  kBasketSound,
                kPiecesSound, kSinkSound,     kDustSound,          kShowerSound, kRubbingSound,
                kSpraySound,  kTapSound,      kit::kLevelDoneSound};
    return d;
}

const engine::AssetRegistration kAssets{declaration()};

}  // namespace

GamePlaySceneCleaning::GamePlaySceneCleaning() : GameplayFrame(kFrame) {}
GamePlaySceneCleaning::~GamePlaySceneCleaning() = default;

engine::Scene* GamePlaySceneCleaning::createScene() {
    return createFrameScene<GamePlaySceneCleaning>();
}

GamePlaySceneCleaning* GamePlaySceneCleaning::create(engine::PhysicsWorld* world) {
    return createFrameLayer<GamePlaySceneCleaning>(world);
}

bool GamePlaySceneCleaning::init(engine::PhysicsWorld* world) {
    // Every flag and index starts cleared (the kit objects' own state); the pause-frame tables
    // are the constexpr rows they serve.
    LevelFile level;
    if (!initLevel(world, level)) return false;
    levelNode = level.node;
    levelTimeline = level.timeline;
    explosionParticle = level.burst;
    steps.attach(this, explosionParticle,
                 [this](int cue, int slot) { onCue(static_cast<Cue>(cue), slot); });

    waterBubbles = levelParticle(levelNode, kParticleNodes[0]);
    cabinetBubbles = levelParticle(levelNode, kParticleNodes[1]);
    dustParticle = levelParticle(levelNode, kParticleNodes[2]);
    spiderParticle = levelParticle(levelNode, kParticleNodes[3]);
    fridgeBubbles = levelParticle(levelNode, kParticleNodes[4]);
    spongeBubbles = levelParticle(levelNode, kParticleNodes[5]);

    girlNode = levelChild(levelNode, "girl1");
    girl.setUp(girlNode, kGirlFile);

    progressBar = levelChild(levelNode, "bar");
    progressFill = levelChild(progressBar, "bar1");
    if (progressBar) progressBar->setVisible(false);

    buttonBar = levelChild(levelNode, "btns");
    buttonTimeline = screens::runTimelinePaused(buttonBar, kButtonsFile, kFirstFrame);

    curtainsNode = levelChild(levelNode, "curtains");
    curtainsTimeline = screens::runTimelinePaused(curtainsNode, kCurtainsFile, kFirstFrame);
    screens::play(curtainsTimeline, "curtainAni", true);

    steps.setTimeline(kit::kLevelTimeline, levelTimeline);
    steps.setTimeline(kButtonsTimeline, buttonTimeline);
    steps.setTimeline(kGirlTimeline, girl.gestures);
    lookUpNodes();
    attachKit();
    return true;
}

void GamePlaySceneCleaning::lookUpNodes() {
    for (int n = 1; n <= kTaskButtons; ++n) {
        taskButtons[n - 1] = levelChild(buttonBar, numbered("btn", n));
        taskButtonIcons[n - 1] = levelChild(taskButtons[n - 1], "item");
    }
    for (int k = 1; k <= kFloorThings; ++k)
        floorItems[k - 1] = levelChild(levelNode, numbered("item", k));
    for (int k = 1; k <= kFridgeThings; ++k)
        fridgeItems[k - 1] = levelChild(levelNode, numbered("frifgeItem", k));
    for (int k = 1; k <= kCabinetThings; ++k)
        cabinetItems[k - 1] = levelChild(levelNode, numbered("cItem", k));
    for (int k = 1; k <= kPlates; ++k) {
        plates[k - 1] = levelChild(levelNode, numbered("plate", k));
        cleanPlates[k - 1] = plates[k - 1];
    }

    basketNode = levelChild(levelNode, "basket");
    fridgeBasketNode = levelChild(levelNode, "basket_0");
    spiderBrush = levelChild(levelNode, "brushSpider");
    wiper = levelChild(levelNode, "wiper");
    sponge = levelChild(levelNode, "sponge");
    dustNode = levelChild(levelNode, "dust");
    cabinetDust = levelChild(levelNode, "dustCabnet");
    spiderNode = levelChild(levelNode, "spider");
    dustBrush = levelChild(levelNode, "brushDust");
    waterNode = levelChild(levelNode, "water");
    cabinetNode = levelChild(levelNode, "dummyCabnet");
    sinkNode = levelChild(levelNode, "dummySink");
    shower = levelChild(levelNode, "shower");
    towel = levelChild(levelNode, "towel");
    for (int k = 0; k < kPlates; ++k) {
        plateFoam[k] = levelChild(plates[k], "foam");
        plateDirt[k] = levelChild(plates[k], "dirt");
    }
    fridgeDirt = levelChild(levelNode, "dirtFridge");
    tapNode = levelChild(levelNode, "dummyTab");
    cleanerNode = levelChild(levelNode, "cleaner");
    standNode = levelChild(levelNode, "dummyStand");
}

void GamePlaySceneCleaning::attachKit() {
    basketTask.attach(steps, [this](int) {
        floorCarry.setReady(0, true);
        floorCarry.recordHomes();
    });
    basketTask.setPauseTimeline(buttonTimeline);
    basketTask.setControl(taskButtons[0]);

    floorCarry.attach(this, levelTimeline,
                      [this](int i) { steps.runFollowUp(this, kFloorFollowUp, i, kFloorThings); });
    floorCarry.setTarget(basketNode);
    for (int i = 0; i < kFloorThings; ++i) floorCarry.setThing(i, floorItems[i]);
    fridgeCarry.attach(this, levelTimeline, [this](int i) {
        steps.runFollowUp(this, kFridgeFollowUp, i, kFridgeThings);
    });
    fridgeCarry.setTarget(fridgeBasketNode);
    for (int i = 0; i < kFridgeThings; ++i) fridgeCarry.setThing(i, fridgeItems[i]);
    cabinetCarry.attach(this, levelTimeline, [this](int i) {
        steps.runFollowUp(this, kCabinetFollowUp, i, kCabinetThings);
    });
    cabinetCarry.setTarget(cabinetNode);
    for (int i = 0; i < kCabinetThings; ++i) cabinetCarry.setThing(i, cabinetItems[i]);
    plateCarry.attach(this, levelTimeline, [this](int k) { steps.run(this, kPlateInSink, k); });
    plateCarry.setTarget(sinkNode);
    cleanPlateCarry.attach(this, levelTimeline, [this](int k) {
        steps.runFollowUp(this, kCleanPlateFollowUp, k, kPlates);
    });
    cleanPlateCarry.setTarget(standNode);
    for (int k = 0; k < kPlates; ++k) {
        plateCarry.setThing(k, plates[k]);
        cleanPlateCarry.setThing(k, cleanPlates[k]);
    }

    // The four tools of task buttons 2 to 5, each hidden until taken from its button.
    struct ButtonTool {
        engine::Node* tool;
        engine::Node* dirt;  // the rubbing area
        engine::Node* faded;
        engine::ParticleSystem* particle;
    };
    const ButtonTool tools[4] = {{dustBrush, dustNode, dustNode, dustParticle},
                                 {wiper, waterNode, waterNode, waterBubbles},
                                 {spiderBrush, spiderNode, spiderNode, spiderParticle},
                                 {shower, cabinetNode, cabinetDust, cabinetBubbles}};
    for (int t = 0; t < 4; ++t) {
        kit::Rub& tool = buttonTool(t);
        tool.attach(this, buttonTimeline, explosionParticle,
                    [this, t](int) { steps.run(buttonTool(t).tool(), kButtonToolDone[t], t + 1); });
        tool.setTool(tools[t].tool, taskButtonIcons[t + 1]);
        tool.setTrigger(taskButtons[t + 1]);
        tool.setDirt(0, tools[t].dirt, tools[t].faded);
        tool.setParticle(tools[t].particle);
        tool.setHome(tool.row().donePoint);
    }
    kit::Rub& towelTool = rub(Tool::Towel);
    towelTool.attach(this, levelTimeline, explosionParticle,
                     [this](int) { steps.run(towel, kTowelDone); });
    towelTool.setTool(towel);
    towelTool.setDirt(0, fridgeDirt, fridgeDirt);
    towelTool.setParticle(fridgeBubbles);
    towelTool.setHome(kTowelBack);
    kit::Rub& spongeTool = rub(Tool::Sponge);
    spongeTool.attach(this, levelTimeline, explosionParticle,
                      [this](int k) { steps.run(sponge, kSpongeDone, k); });
    spongeTool.setTool(sponge);
    for (int k = 0; k < kPlates; ++k) spongeTool.setDirt(k, plates[k], plateDirt[k], plateFoam[k]);
    spongeTool.setParticle(spongeBubbles);
    spongeTool.setHome(kSpongeBack);
    for (kit::Rub& tool : rubs) tool.setBar(progressBar, progressFill);

    cleaner.attach(steps, [this](int k) { rub(Tool::Sponge).setReady(k, true); });
    cleaner.setControl(cleanerNode);
    tap.attach(steps, [this](int k) {
        cleanPlateCarry.setReady(k, true);
        cleanPlateCarry.recordHomes();
    });
    tap.setControl(tapNode);
    for (int k = 0; k < kPlates; ++k) tap.setRunner(k, plateFoam[k]);
}

// ---- entry -------------------------------------------------------------------------------------

void GamePlaySceneCleaning::onEnterTransitionDidFinish() {
    GameplayFrame::onEnterTransitionDidFinish();
    steps.runForever(this, kGirlIdleSteps);
    steps.run(this, kEntrySteps);
}

// ---- touches -----------------------------------------------------------------------------------

bool GamePlaySceneCleaning::onSceneTouchBegan(engine::Touch*, const engine::Vec2& point) {
    // The level's checks in their order; taking a carried thing ends them.
    basketTask.tryPress(point);
    if (floorCarry.tryPick(point)) return true;
    for (int t = 0; t < 4; ++t) buttonTool(t).tryPick(point);
    if (fridgeCarry.tryPick(point)) return true;
    rub(Tool::Towel).tryPick(point);
    if (cabinetCarry.tryPick(point)) return true;
    if (plateCarry.tryPick(point)) return true;
    if (cleanPlateCarry.tryPick(point)) return true;
    cleaner.tryPress(point);
    rub(Tool::Sponge).tryPick(point);
    tap.tryPress(point);
    return true;
}

void GamePlaySceneCleaning::onSceneTouchMoved(engine::Touch*, const engine::Vec2& point) {
    floorCarry.move(point);
    fridgeCarry.move(point);
    for (int t = 0; t < 4; ++t) buttonTool(t).move(point);
    rub(Tool::Towel).move(point);
    cabinetCarry.move(point);
    plateCarry.move(point);
    cleanPlateCarry.move(point);
    rub(Tool::Sponge).move(point);
}

void GamePlaySceneCleaning::onSceneTouchEnded(engine::Touch*, const engine::Vec2&) {
    for (kit::Carry* carry :
         {&floorCarry, &fridgeCarry, &cabinetCarry, &plateCarry, &cleanPlateCarry})
        carry->release();
    for (int t = 0; t < 4; ++t) buttonTool(t).release();
    rub(Tool::Towel).release();
    rub(Tool::Sponge).release();
}

void GamePlaySceneCleaning::onCameraTapped() {
    playEffect(kCompletionSound);
    if (explosionParticle) explosionParticle->stopSystem();
}

// ---- cues
// ----------------------------------------------------------------------------------------

void GamePlaySceneCleaning::onCue(Cue cue, int slot) {
    switch (cue) {
        case Cue::BasketTaskReady:
            basketTask.setReady(0, true);
            break;
        case Cue::FloorThingReady:
            floorCarry.setReady(slot, true);
            break;
        case Cue::ToolReady:
            buttonTool(slot).setReady(0, true);
            break;
        case Cue::FirstFridgeThingReady:
            fridgeCarry.setReady(0, true);
            fridgeCarry.recordHomes();
            break;
        case Cue::FridgeThingReady:
            fridgeCarry.setReady(slot, true);
            break;
        case Cue::TowelReady:
            rub(Tool::Towel).setReady(0, true);
            break;
        case Cue::FirstCabinetThingReady:
            cabinetCarry.setReady(0, true);
            cabinetCarry.recordHomes();
            break;
        case Cue::CabinetThingReady:
            cabinetCarry.setReady(slot, true);
            break;
        case Cue::FirstPlateReady:
            plateCarry.setReady(0, true);
            plateCarry.recordHomes();
            break;
        case Cue::PlateReady:
            plateCarry.setReady(slot, true);
            break;
        case Cue::CleanerReady:
            cleaner.setReady(slot, true);
            break;
        case Cue::TapReady:
            tap.setReady(slot, true);
            break;
        case Cue::LevelEnd:
            kit::showLevelComplete(*this, kLevelNumber);
            break;
    }
}

// ---- helpers -----------------------------------------------------------------------------------

bool GamePlaySceneCleaning::isRubSoundOn() const {
    for (const kit::Rub& tool : rubs)
        if (tool.isSoundOn()) return true;
    return false;
}
