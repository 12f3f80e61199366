/*
 * Wires the cleaning level's data tables to live scene nodes and routes touches and timed cues
 * between them. One child table feeds the asset declaration, the touch targets and the node
 * look-ups in init, so the three agree on paths. After init has attached everything, play runs in
 * a circle: a touch reaches a carry, a rubbing tool or a pressed control, its callback runs a step
 * list or readies the next mechanism, and the step lists come back through onCue to set further
 * ready flags. Those ready flags are the state that orders the level.
 */
#include "game/levels/cleaning/GamePlaySceneCleaning.h"

#include "engine/asset/AssetDeclaration.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "game/base/SceneFileParts.h"
#include "game/frame/LevelServices.h"
#include "game/levels/kit/LevelEnd.h"

using namespace cleaning;

namespace {

constexpr const char* kScreen = GamePlaySceneCleaning::kFrame.layerName;
using screens::numbered;

// Builds the whole declaration from the tables and from children() and touchScreen(), both static,
// so no scene has to exist. A new animation, pause frame or sound used by the level has to be
// reachable from here as well.
engine::AssetDeclaration declaration() {
    engine::SceneFileNeeds level{.file = kLevelFile};
    kit::declare(GamePlaySceneCleaning::children(), level.children);
    // Names in the scene file count from 1 while the member arrays count from 0, so itemAni1
    // belongs to floorItems[0].
    for (int k = 1; k <= kFloorThings; ++k)
        for (const char* a : {"itemAni", "itemMove", "fitemAni", "fitemMove"})
            level.animations.push_back(numbered(a, k));
    for (int k = 1; k <= kCabinetThings; ++k)
        for (const char* a : {"citemCome", "citemAni", "citemMove"})
            level.animations.push_back(numbered(a, k));
    for (int k = 1; k <= kPlates; ++k)
        for (const char* a : {"plateAni", "plateMove", "cleanerAni", "cleanerMove", "spongeAni",
                              "tabOn", "plateAniS", "plateMoveS"})
            level.animations.push_back(numbered(a, k));
    for (const char* a : kFixedLevelAnimations) level.animations.push_back(a);
    level.frames.push_back(kFirstFrame);
    // The tables are arrays that may differ in length, so each is viewed as a span to let one loop
    // walk them all.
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
        // These paths are relative to the buttons' own file, hence "btn1/item" here, while the
        // level's table reaches the same icon through the bar as "btns/btn1/item".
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
    d.touch = {GamePlaySceneCleaning::touchScreen()};
    return d;
}

// Runs declaration() during static initialisation, so whatever it reads must be a compile-time
// constant or local to a function, as the child table is.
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

// Binds each member to its path in the level's scene file. An entry with a count fills an array
// from numbered nodes, optionally with a suffix below each: plateFoam[0] comes from "plate1/foam".
// The strings must match the scene file letter for letter, odd spellings included. cleanPlates has
// no entry, because init copies it from plates.
std::span<const kit::Child<GamePlaySceneCleaning>> GamePlaySceneCleaning::children() {
    using L = GamePlaySceneCleaning;
    // Static storage keeps the returned span valid after the function ends.
    static constexpr kit::Child<L> kChildren[] = {
        kit::child<&L::girlNode>("girl1"),
        kit::child<&L::progressBar>("bar"),
        kit::child<&L::progressFill>("bar/bar1"),
        kit::child<&L::buttonBar>("btns"),
        kit::child<&L::curtainsNode>("curtains"),
        kit::child<&L::basketNode>("basket"),
        kit::child<&L::fridgeBasketNode>("basket_0"),
        kit::child<&L::dustBrush>("brushDust"),
        kit::child<&L::wiper>("wiper"),
        kit::child<&L::spiderBrush>("brushSpider"),
        kit::child<&L::shower>("shower"),
        kit::child<&L::towel>("towel"),
        kit::child<&L::sponge>("sponge"),
        kit::child<&L::dustNode>("dust"),
        kit::child<&L::waterNode>("water"),
        kit::child<&L::spiderNode>("spider"),
        kit::child<&L::cabinetDust>("dustCabnet"),
        kit::child<&L::fridgeDirt>("dirtFridge"),
        kit::child<&L::cabinetNode>("dummyCabnet"),
        kit::child<&L::sinkNode>("dummySink"),
        kit::child<&L::tapNode>("dummyTab"),
        kit::child<&L::cleanerNode>("cleaner"),
        kit::child<&L::standNode>("dummyStand"),
        kit::declared<L>(frame::kMoreAppsChild),
        kit::child<&L::waterBubbles>("bubblesWater"),
        kit::child<&L::cabinetBubbles>("bubblesCabnet"),
        kit::child<&L::dustParticle>("dustParticle"),
        kit::child<&L::spiderParticle>("spiderParticle"),
        kit::child<&L::fridgeBubbles>("bubblesFridge"),
        kit::child<&L::spongeBubbles>("bubblesSonge"),
        kit::child<&L::taskButtons>("btns/btn", kTaskButtons),
        kit::child<&L::taskButtonIcons>("btns/btn", kTaskButtons, "/item"),
        kit::child<&L::floorItems>("item", kFloorThings),
        kit::child<&L::fridgeItems>("frifgeItem", kFridgeThings),
        kit::child<&L::cabinetItems>("cItem", kCabinetThings),
        kit::child<&L::plates>("plate", kPlates),
        kit::child<&L::plateFoam>("plate", kPlates, "/foam"),
        kit::child<&L::plateDirt>("plate", kPlates, "/dirt"),
    };
    return kChildren;
}

// Lists touch areas by node path rather than by live node, which lets the declaration use it
// before any layer is created. Targets reuse the names of the rows that drive the mechanisms, so
// renaming a row renames its target.
engine::TouchScreen GamePlaySceneCleaning::touchScreen() {
    using L = GamePlaySceneCleaning;
    engine::TouchScreen s{
        .name = kScreen, .file = kLevelFile, .targets = frameTouchTargets(kFrame)};
    // The task buttons stay in the bar on the left all the level long: task button 1 brings
    // the basket, buttons 2 to 5 give their tools.
    const std::vector<std::string> buttons = kit::pathsOf<&L::taskButtons>(children());
    s.targets.push_back({.name = kBasketTaskRow.name, .node = buttons.at(0)});
    // The index shifts twice: t = 0 is the first tool row, labelled "task button 2", and its node
    // is buttons.at(1), because button 1 belongs to the basket.
    for (int t = 0; t < 4; ++t)
        s.targets.push_back({.name = std::string(kToolRows[t].carry.name) + " (task button " +
                                     std::to_string(t + 2) + ")",
                             .node = buttons.at(static_cast<size_t>(t) + 1)});
    s.add(kit::touchTargets(kFloorRow, kit::pathsOf<&L::floorItems>(children())));
    s.add(kit::touchTargets(kFridgeRow, kit::pathsOf<&L::fridgeItems>(children())));
    s.add(kit::touchTargets(kToolRows[4].carry, kit::pathsOf<&L::towel>(children())));
    s.add(kit::touchTargets(kCabinetRow, kit::pathsOf<&L::cabinetItems>(children())));
    s.add(kit::touchTargets(kPlatesRow, kit::pathsOf<&L::plates>(children())));
    // Each plate's washing: the spray once the plate lies in the sink, the sponge, the tap
    // once the sponge is back (the timeline still shows the sponge's frame), the clean plate.
    engine::TouchTarget spray{.name = kSprayRow.name,
                              .node = kit::pathOf<&L::cleanerNode>(children())};
    // One cleaner node serves all the plates, so a single target lists the animation of each plate
    // instead of there being one target a plate.
    for (int k = 1; k <= kPlates; ++k) spray.after.push_back(numbered("cleanerAni", k));
    s.targets.push_back(spray);
    s.add(kit::touchTargets(kToolRows[5].carry, kit::pathsOf<&L::sponge>(children())));
    s.targets.push_back({.name = kRinseRow.name,
                         .node = kit::pathOf<&L::tapNode>(children()),
                         .frames = {spongePauseFrames.begin(), spongePauseFrames.end()}});
    // The clean plates are the same nodes as the plates, so the same paths are listed a second
    // time under the row of the later stage.
    s.add(kit::touchTargets(kCleanPlatesRow, kit::pathsOf<&L::plates>(children())));
    return s;
}

// Order matters here: initLevel comes first and a failure stops everything, the look-up fills the
// node pointers, the timelines are made from those nodes, and only then are they handed to the
// step runner and the mechanisms. Moving an attach call up would hand over null pointers.
bool GamePlaySceneCleaning::init(engine::PhysicsWorld* world) {
    // Every flag and index starts cleared (the kit objects' own state); the pause-frame tables
    // are the constexpr rows they serve.
    if (!initLevel(world)) return false;
    kit::lookUp(*this, levelNode, children());

    girl.setUp(girlNode, kGirlFile);
    screens::setShown(progressBar, false);
    buttonTimeline = screens::runTimelinePaused(buttonBar, kButtonsFile, kFirstFrame);
    curtainsTimeline = screens::runTimelinePaused(curtainsNode, kCurtainsFile, kFirstFrame);
    screens::play(curtainsTimeline, "curtainAni", true);

    // The step runner hands cues over as plain integers, so they are cast back to this level's own
    // enum here.
    steps.attach(this, explosionParticle,
                 [this](int cue, int slot) { onCue(static_cast<Cue>(cue), slot); });
    steps.setTimeline(kit::kLevelTimeline, levelTimeline);
    steps.setTimeline(kButtonsTimeline, buttonTimeline);
    steps.setTimeline(kGirlTimeline, girl.gestures);
    // Must stay between the look-up, which fills plates, and attachFamilies, which passes
    // cleanPlates on.
    for (int k = 0; k < kPlates; ++k) cleanPlates[k] = plates[k];
    attachFamilies();
    attachTools();
    attachControls();
    return true;
}

// Gives each carry family its timeline, its drop target, its things and the steps that follow a
// drop. The callbacks capture this and are held by members of the same object.
void GamePlaySceneCleaning::attachFamilies() {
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
    // Unlike the other families, a plate dropped in the sink runs one shared list, with k passed
    // as the slot to say which plate is being washed.
    plateCarry.attach(this, levelTimeline, [this](int k) { steps.run(this, kPlateInSink, k); });
    plateCarry.setTarget(sinkNode);
    cleanPlateCarry.attach(this, levelTimeline, [this](int k) {
        steps.runFollowUp(this, kCleanPlateFollowUp, k, kPlates);
    });
    cleanPlateCarry.setTarget(standNode);
    // Each plate node is registered with two carries, once as a dirty plate bound for the sink and
    // once as a clean one bound for the stand. Their ready flags are separate and are set at
    // different stages: the plate cues ready the first, the tap's callback the second.
    for (int k = 0; k < kPlates; ++k) {
        plateCarry.setThing(k, plates[k]);
        cleanPlateCarry.setThing(k, cleanPlates[k]);
    }
}

// Sets up the six rubbing tools. The first four follow the button bar's timeline and are taken
// from task buttons; the towel and the sponge follow the level's timeline and have no button as
// trigger.
void GamePlaySceneCleaning::attachTools() {
    // The four tools of task buttons 2 to 5, each hidden until taken from its button.
    struct ButtonTool {
        engine::Node* tool;
        engine::Node* dirt;  // the rubbing area
        // The node that fades as the rubbing goes on. It is the rubbed node itself except for the
        // shower, which is rubbed over the whole cabinet while only the cabinet's dust fades.
        engine::Node* faded;
        engine::ParticleSystem* particle;
    };
    // Rows must keep the order of the Tool enum and of kToolRows, since t alone picks the tool,
    // its row, its button and its completion steps. For t = 3 that is the shower, rubs[3] and
    // taskButtons[4].
    const ButtonTool tools[kButtonTools] = {{dustBrush, dustNode, dustNode, dustParticle},
                                            {wiper, waterNode, waterNode, waterBubbles},
                                            {spiderBrush, spiderNode, spiderNode, spiderParticle},
                                            {shower, cabinetNode, cabinetDust, cabinetBubbles}};
    for (int t = 0; t < kButtonTools; ++t) {
        kit::Rub& tool = buttonTool(t);
        // The loop index is captured by value because the callback outlives the loop. The slot
        // passed is t + 1, which in ToolReady's counting is the next tool: the dust brush (t = 0)
        // passes 1, the wiper.
        tool.attach(this, buttonTimeline, explosionParticle,
                    [this, t](int) { steps.run(buttonTool(t).tool(), kButtonToolDone[t], t + 1); });
        tool.setTool(tools[t].tool, taskButtonIcons[t + 1]);
        tool.setTrigger(taskButtons[t + 1]);
        tool.setDirt(0, tools[t].dirt, tools[t].faded);
        tool.setParticle(tools[t].particle);
        tool.setHome(tool.row().donePoint);
    }
    // The towel has a single patch of dirt, so index 0 is the only one set, and its completion
    // steps run on the towel node itself.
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
    // The sponge has one dirt entry a plate: the area rubbed is the plate, and the plate's own
    // dirt node is what fades. The index k has to match the one the cleaner's callback readies.
    for (int k = 0; k < kPlates; ++k) spongeTool.setDirt(k, plates[k], plateDirt[k], plateFoam[k]);
    spongeTool.setParticle(spongeBubbles);
    spongeTool.setHome(kSpongeBack);
    // All six tools share one progress bar, which works because the ready flags bring the tools on
    // one after another.
    for (kit::Rub& tool : rubs) tool.setBar(progressBar, progressFill);
}

// Each pressed control's callback opens the next stage: the basket readies the first floor thing,
// the spray readies the sponge for plate k, and the tap readies clean plate k.
void GamePlaySceneCleaning::attachControls() {
    basketTask.attach(steps, [this](int) {
        floorCarry.setReady(0, true);
        // Homes are recorded now rather than at set-up, so they hold the places the things have at
        // this point of the timeline.
        floorCarry.recordHomes();
    });
    // The basket's task button sits in the button bar, which has a timeline of its own apart from
    // the level's.
    basketTask.setPauseTimeline(buttonTimeline);
    basketTask.setControl(taskButtons[0]);
    cleaner.attach(steps, [this](int k) { rub(Tool::Sponge).setReady(k, true); });
    cleaner.setControl(cleanerNode);
    // The homes are taken again for each plate, after that plate has been moved to the sink and
    // rinsed.
    tap.attach(steps, [this](int k) {
        cleanPlateCarry.setReady(k, true);
        cleanPlateCarry.recordHomes();
    });
    tap.setControl(tapNode);
    // The rinse steps of plate k run on that plate's foam node instead of on the layer.
    for (int k = 0; k < kPlates; ++k) tap.setRunner(k, plateFoam[k]);
}

// ---- entry -------------------------------------------------------------------------------------

void GamePlaySceneCleaning::onEnterTransitionDidFinish() {
    // The base class goes first; the idle loop and the entry steps start only once the transition
    // into the scene has finished.
    GameplayFrame::onEnterTransitionDidFinish();
    steps.runForever(this, kGirlIdleSteps);
    steps.run(this, kEntrySteps);
}

// ---- touches -----------------------------------------------------------------------------------

bool GamePlaySceneCleaning::onSceneTouchBegan(engine::Touch*, const engine::Vec2& point) {
    // The level's checks in their order; taking a carried thing ends them.
    basketTask.tryPress(point);
    if (floorCarry.tryPick(point)) return true;
    // Picking a tool does not end the checks as picking a carried thing does, so the same touch is
    // still offered to everything below.
    for (int t = 0; t < kButtonTools; ++t) buttonTool(t).tryPick(point);
    if (fridgeCarry.tryPick(point)) return true;
    rub(Tool::Towel).tryPick(point);
    if (cabinetCarry.tryPick(point)) return true;
    if (plateCarry.tryPick(point)) return true;
    if (cleanPlateCarry.tryPick(point)) return true;
    cleaner.tryPress(point);
    rub(Tool::Sponge).tryPick(point);
    tap.tryPress(point);
    // The result is true on each path, even when nothing was taken, so callers cannot read from it
    // whether a pick succeeded.
    return true;
}

// The move is passed to all five carries and all six tools, since the level itself keeps no record
// of which one was picked; the dragging flags live in the mechanisms. A new carry or tool has to
// be added here, in the touch start and in the touch end.
void GamePlaySceneCleaning::onSceneTouchMoved(engine::Touch*, const engine::Vec2& point) {
    floorCarry.move(point);
    fridgeCarry.move(point);
    for (int t = 0; t < kButtonTools; ++t) buttonTool(t).move(point);
    rub(Tool::Towel).move(point);
    cabinetCarry.move(point);
    plateCarry.move(point);
    cleanPlateCarry.move(point);
    rub(Tool::Sponge).move(point);
}

// Releases every carry and tool without asking which was held. Pressed controls are absent because
// they act on the touch's start alone.
void GamePlaySceneCleaning::onSceneTouchEnded(engine::Touch*, const engine::Vec2&) {
    for (kit::Carry* carry :
         {&floorCarry, &fridgeCarry, &cabinetCarry, &plateCarry, &cleanPlateCarry})
        carry->release();
    for (int t = 0; t < kButtonTools; ++t) buttonTool(t).release();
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
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a cue added to the enum but not here.
    switch (cue) {
        case Cue::BasketTaskReady:
            basketTask.setReady(0, true);
            break;
        case Cue::FloorThingReady:
            floorCarry.setReady(slot, true);
            break;
        case Cue::ToolReady:
            // The slot is the tool's index from 0 (0 is the dust brush), not the number of its
            // task button. Each of these tools has one dirt entry, hence the fixed 0.
            buttonTool(slot).setReady(0, true);
            break;
        case Cue::FirstFridgeThingReady:
            // The first thing's cue ignores the slot and records the homes for the family; the cue
            // for later things only sets a flag, so it depends on this one having come before. The
            // cabinet things and the plates follow the same pattern.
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
            // For the cleaner and the tap the slot is the plate's index, which their callbacks
            // receive as k and pass on to the sponge or the clean plate.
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
    // Asks each tool in turn, so no separate sound flag has to be kept in step with them.
    for (const kit::Rub& tool : rubs)
        if (tool.isSoundOn()) return true;
    return false;
}
