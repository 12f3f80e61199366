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
using engine::CallFunc;
using engine::DelayTime;
using engine::Sequence;

namespace {

constexpr const char* kScreen = "GamePlaySceneCandyMaking";
constexpr int kHandOnScene = 2;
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

std::string itemPicture(int category, int n, bool small) {
    return numbered(numbered(kItemFolder, category, small ? "/small/" : "/"), n, ".png");
}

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
    for (int c = 0; c < kCategories; ++c)
        for (int n = 1; n <= kPages * kSlotsPerPage; ++n) {
            d.pictures.push_back(itemPicture(c, n, true));
            d.pictures.push_back(itemPicture(c, n, false));
        }
    d.sounds = {kSelectionSound,    kPouringMilkSound, kSugarPouringSound, kKnifeSound,
                kFlourPouringSound, kFireSound,        kMixSound,          kMachineSound,
                kOvenSound,         kPlateSound,       kPlateSpeech,       kLevelDoneSound};
    for (int n = 1; n <= kDecorSpeeches; ++n)
        d.sounds.push_back(numbered(kDecorSpeechPrefix, n, ".mp3"));
    return d;
}

const engine::AssetRegistration kAssets{declaration()};

engine::Node* child(engine::Node* parent, const char* path) {
    return screens::childOf(parent, path, kScreen, kLevelFile);
}
engine::Sprite* spriteChild(engine::Node* parent, const char* path) {
    return screens::spriteOf(parent, path, kScreen, kLevelFile);
}
void setShown(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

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
    if (!initFrameLayer()) return false;
    registerFrameListeners(nullptr);

    keys::set(keys::handOnScene, kHandOnScene);
    addCornerPicture();
    overlayFlag = false;
    createTouchParticles();

    // A scene file that does not load leaves the level empty but its frame working, so home
    // and next still lead out.
    levelNode = screens::loadOrEmpty(kLevelFile, kScreen, "level3");
    levelTimeline = screens::runTimeline(levelNode, kLevelFile);
    levelNode->setPosition(0, 0);
    addChild(levelNode, 0);

    engine::Node* decorHand = child(levelNode, "handP");
    for (engine::Node*& slot : decorHandSlots) {
        slot = decorHand;
        setShown(slot, false);
    }
    stepHand = spriteChild(levelNode, "handP4");
    setShown(stepHand, false);
    buttonGridNode = child(levelNode, "buttonGrid");
    gridNode = child(levelNode, "grid");
    milkNode = child(levelNode, "milk");

    explosionParticle = levels::addRewardBurst(this);

    chosenItemSprite = spriteChild(levelNode, "selecItem");
    setShown(chosenItemSprite, false);
    dropZoneNode = child(levelNode, "rect");
    engine::Node* bar = child(levelNode, "bar");
    child(bar, "bar1");
    setShown(bar, false);

    for (int i = 0; i < kCategories; ++i)
        categoryButtons[i] = child(buttonGridNode, numbered("btn", i + 1).c_str());

    for (int n = 0; n < 2; ++n) {
        charNodes[n] = child(levelNode, n == 0 ? "char1" : "char2");
        charTimelines[n] = screens::runTimeline(charNodes[n], kCharFiles[n]);
        charBreathTimelines[n] = screens::runTimeline(charNodes[n], kCharFiles[n]);
        screens::play(charBreathTimelines[n], "breathing", true);
    }

    doneButton = child(levelNode, "doneBtn");
    if (doneButton) doneButton->setScale(0);

    bowlNode = child(levelNode, "bowl");
    sugarNode = child(levelNode, "sugar");
    ovenButton = child(levelNode, "oven/ovenBtn");
    plateNode = child(levelNode, "plate");
    ovenDoorNode = child(levelNode, "ovenDoor");
    spoonNode = child(levelNode, "spoon");
    kettleNode = child(levelNode, "kettle");
    stoveButton = child(levelNode, "stove/stoveBtn");
    boardNode = child(levelNode, "board");
    machineNode = child(levelNode, "machine");
    machineButton = child(machineNode, "machineBtn");
    for (int j = 0; j < kJars; ++j) jarNodes[j] = child(levelNode, numbered("jar", j + 1).c_str());
    knifeNode = child(levelNode, "knife");

    pageUpNode = child(gridNode, "up");
    pageDownNode = child(gridNode, "down");
    for (engine::Node* page : {pageUpNode, pageDownNode})
        if (page) page->setScale(0);

    for (int c = 0; c < categoryCount; ++c) itemFolders[c] = numbered(kItemFolder, c, "/");
    // Every category's thumbnails on the same slots; the grid shows one category at a time.
    for (int c = 0; c < gridCategoryCount; ++c) {
        int r = 0;
        for (int p = 0; p < pageCount; ++p)
            for (int k = 0; k < itemsPerPage; ++k, ++r) {
                engine::Sprite* item =
                    engine::Sprite::create(numbered(itemFolders[c] + "small/", r + 1, ".png"));
                item->setPosition(kItemSlotPos[k]);
                if (gridNode) gridNode->addChild(item, kThumbnailZ);
                item->setTag(r);
                itemSprites[c][p][k] = item;
            }
    }

    engine::Sprite* candy = spriteChild(levelNode, "plate/candy");
    for (engine::Sprite*& slot : candySlots) {
        slot = candy;
        setShown(slot, true);
    }

    adoptMoreAppsButton(levelNode);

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
    // PRESS: the stove switch (stoveButton, its hit in "stove"'s space), the spoon (spoonNode),
    // the machine switch's two runs (machineButton, in "machine"'s space) and the oven switch
    // (ovenButton, in "oven"'s space) are attached here.
    return true;
}

// ---- entry -------------------------------------------------------------------------------------

void GamePlaySceneCandyMaking::onEnterTransitionDidFinish() {
    GameplayFrame::onEnterTransitionDidFinish();
    levels::runCharacterDuet(this, charTimelines[0], charTimelines[1]);
    runAction(Sequence::create(DelayTime::create(kOpeningWait), CallFunc::create([this] {
                                   screens::play(levelTimeline, "toolsCome", false);
                               }),
                               DelayTime::create(kOpeningWait), CallFunc::create([this] {
                                   screens::play(levelTimeline, "milkAni", true);
                                   makeReady(Step::Milk);
                               })));
    // Each slot swings its hand; slots that name the same node add their swings up. One swing
    // of the sum does that: several move-bys on one node would each move it from where it was
    // when they started, and the hand would wander off a little further every round.
    for (int c = 0; c < kCategories; ++c) {
        engine::Node* hand = decorHandSlots[c];
        if (!hand || std::find(decorHandSlots, decorHandSlots + c, hand) != decorHandSlots + c)
            continue;
        const auto slots =
            static_cast<float>(std::count(decorHandSlots + c, decorHandSlots + kCategories, hand));
        shakeNode(hand, kHandSwing.x * slots, kHandSwing.y * slots, kHandSwingSeconds);
    }
}

// ---- touches -----------------------------------------------------------------------------------

bool GamePlaySceneCandyMaking::onSceneTouchBegan(engine::Touch*, const engine::Vec2& point) {
    if (hits(doneButton, point) && doneReady) finish();
    // DECORATE: the category buttons (each opens the grid on its category and returns false),
    // the page buttons (return false) and the thumbnails (a pick) are tested here.

    // Each tool is tested on its own, in the order of the steps.
    milk.tryPick(point);
    sugar.tryPick(point);
    knife.tryPick(point);
    bowl.tryPick(point);
    // PRESS: the stove switch, then the spoon.
    jars.tryPick(point);
    // PRESS: the machine switch's first run, then its second run.
    plate.tryPick(point);
    // PRESS: the oven switch.
    return true;
}

void GamePlaySceneCandyMaking::onSceneTouchMoved(engine::Touch*, const engine::Vec2& point) {
    // DECORATE: a carried decoration follows the finger and is dropped on the candy first.
    milk.move(point);
    sugar.move(point);
    knife.move(point);
    bowl.move(point);
    jars.move(point);
    plate.move(point);
}

void GamePlaySceneCandyMaking::onSceneTouchEnded(engine::Touch*, const engine::Vec2&) {
    // DECORATE: a carried decoration let go anywhere else flies back (0.25 s, touches off).
    milk.release();
    sugar.release();
    knife.release();
    bowl.release();
    jars.release();
    plate.release();
}

void GamePlaySceneCandyMaking::setScreenshotHidden(bool hidden) {
    for (engine::Node* button : categoryButtons) setShown(button, !hidden);
    setShown(buttonGridNode, !hidden);
    // The grid stays hidden after the capture; a category button opens it again.
    if (hidden) setShown(gridNode, false);
}

void GamePlaySceneCandyMaking::showHandAt(const engine::Vec2& point) {
    if (!stepHand) return;
    stepHand->setPosition(point);
    stepHand->setVisible(true);
}

void GamePlaySceneCandyMaking::hideHand() { setShown(stepHand, false); }

// ---- the steps ---------------------------------------------------------------------------------

void GamePlaySceneCandyMaking::finishStep(const StepEnd& end, engine::Node* runner) {
    // Things due at the same moment share one call-back, so a step is made ready in the same
    // frame as its idle loop starts.
    std::vector<engine::ActionInterval*> steps;
    std::vector<std::function<void()>> now;
    auto flush = [&] {
        if (now.empty()) return;
        steps.push_back(CallFunc::create([calls = std::move(now)] {
            for (const auto& call : calls) call();
        }));
        now.clear();
    };
    auto wait = [&](double seconds) {
        if (seconds <= 0) return;
        flush();
        steps.push_back(DelayTime::create(seconds));
    };

    if (end.sound) now.push_back([this, sound = end.sound] { playEffect(sound); });
    wait(end.soundWait);
    if (end.stopsSounds) now.push_back([this] { stopAllEffect(); });
    switch (end.praise) {
        case Praise::None:
            break;
        case Praise::CheerThenReward:
            now.push_back([this] {
                levels::cheer(*this);
                levels::reward(*this, explosionParticle);
            });
            break;
        case Praise::RewardThenCheer:
            now.push_back([this] {
                levels::reward(*this, explosionParticle);
                levels::cheer(*this);
            });
            break;
    }
    for (const Beat& beat : end.beats) {
        wait(beat.wait);
        if (beat.animation)
            now.push_back(
                [this, beat] { screens::play(levelTimeline, beat.animation, beat.loop); });
    }
    now.push_back([this, &end] {
        makeReady(end.next);
        if (end.hand) showHandAt(*end.hand);
        if (end.speech) playEffect(end.speech);
    });
    flush();
    (runner ? runner : this)->runAction(Sequence::create(std::move(steps)));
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
        case Step::Spoon:
        case Step::MachineRun1:
        case Step::MachineRun2:
        case Step::Oven:
            // PRESS: the control's ready flag is set here.
            break;
        case Step::Decoration:
            break;
    }
}

// ---- the end
// -------------------------------------------------------------------------------------

void GamePlaySceneCandyMaking::finish() {
    playEffect(kSelectionSound);
    doneReady = false;
    // DECORATE: gridFunOut() hides every thumbnail and the grid.
    doneButton->stopAllActions();
    doneButton->setVisible(false);
    doneButton->setScale(0);
    runAction(Sequence::create(
        CallFunc::create([this] { screens::play(levelTimeline, "btnsGo", false); }),
        DelayTime::create(kFinishWait),
        CallFunc::create([this] { levels::reward(*this, explosionParticle); }),
        DelayTime::create(kPopupWait), CallFunc::create([this] {
            kit::showLevelComplete(*this, kLevelNumber);
            levels::burst(explosionParticle);
        })));
}

// ---- state, for tests and tools ----------------------------------------------------------------

engine::Sprite* GamePlaySceneCandyMaking::getItemSprite(int c, int page, int slot) const {
    if (!inCategories(c) || page < 0 || page >= kMaxPages || slot < 0 || slot >= kMaxSlots)
        return nullptr;
    return itemSprites[c][page][slot];
}

const std::string& GamePlaySceneCandyMaking::getItemFolder(int c) const {
    static const std::string kNone;
    return inCategories(c) ? itemFolders[c] : kNone;
}
