#pragma once
// Level 3, candy making: in a kitchen the player pours milk, sugar, chopped chocolate and flour
// into a pot, lights the stove and stirs, pours three colors into the candy machine and runs it
// twice, bakes the candy in the oven and decorates it from four categories; a done button ends
// the level with the level-complete popup.
//
// Built on the gameplay frame (a plain scene, buttons made in the entry hook, three trail
// particles, the exit dialog). The carried tools are rows of CandyTables.h, each served by a
// kit::Carry, the switches and the spoon rows served by a kit::Press; every step's end is a
// StepEnd row whose kit step list finishStep() runs. The decoration catalogue is kit::Decorate
// serving candy::kDecorateRow: it owns the thumbnails, the page and category shown, the pick and
// its drag, and the categories' pending flags; its done button (kit::DoneButton, offered once
// every category was used) ends the level. The step hand ("handP4") and the decoration hand
// ("handP") are nodes of the scene file: the frame's hint-hand calls drive the step hand.
//
// Each step's end makes only the next step ready, so a touch on any other tool is claimed and
// does nothing.
#include <span>

#include "engine/base/Geometry.h"
#include "game/frame/GameplayFrame.h"
#include "game/frame/LevelServices.h"
#include "game/levels/candy/CandyTables.h"
#include "game/levels/kit/Carry.h"
#include "game/levels/kit/Children.h"
#include "game/levels/kit/Decorate.h"
#include "game/levels/kit/DoneButton.h"
#include "game/levels/kit/Press.h"
#include "game/levels/kit/Steps.h"

namespace engine {
class Node;
class ParticleSystem;
class PhysicsWorld;
class Scene;
class Sprite;
class Timeline;
}  // namespace engine

class GamePlaySceneCandyMaking : public GameplayFrame {
public:
    static constexpr const FrameTable& kFrame = frame::kCandyMaking;
    static engine::Scene* createScene();
    static GamePlaySceneCandyMaking* create();
    // The frame's factories pass the (absent) physics world on.
    static GamePlaySceneCandyMaking* create(engine::PhysicsWorld*) { return create(); }

    bool init() override;
    bool init(engine::PhysicsWorld*) { return init(); }
    // The gesture loop, the opening ("toolsCome", then the milk) and the decoration hand's
    // swings.
    void onEnterTransitionDidFinish() override;
    void gridFun() { decorate.gridFun(); }
    void gridFunOut() { decorate.gridFunOut(); }

    // The step hand ("handP4") at a point, visible; hidden.
    void showHandAt(const engine::Vec2& point) override;
    void hideHand() override;

    // ---- state, for tests and tools
    bool milkReady() const { return milk.isReady(0); }
    bool milkDragging() const { return milk.isDragging(0); }
    bool sugarReady() const { return sugar.isReady(0); }
    bool sugarDragging() const { return sugar.isDragging(0); }
    bool knifeReady() const { return knife.isReady(0); }
    bool knifeDragging() const { return knife.isDragging(0); }
    bool bowlReady() const { return bowl.isReady(0); }
    bool bowlDragging() const { return bowl.isDragging(0); }
    bool jarReady(int i) const { return jars.isReady(i); }
    bool jarDragging(int i) const { return jars.isDragging(i); }
    bool plateReady() const { return plate.isReady(0); }
    bool plateDragging() const { return plate.isDragging(0); }
    bool stoveReady() const { return stoveSwitch.isReady(0); }
    bool spoonReady() const { return spoon.isReady(0); }
    bool machineReady1() const { return machineRun1.isReady(0); }
    bool machineReady2() const { return machineRun2.isReady(0); }
    bool ovenReady() const { return ovenSwitch.isReady(0); }
    bool isDoneReady() const { return done.isOffered(); }
    engine::Timeline* getCharTimeline(int n) const { return characters.gestures(n); }
    engine::Timeline* getCharBreathTimeline(int n) const { return characters.breathing(n); }
    engine::Sprite* getStepHand() const { return stepHand; }
    const kit::Decorate& catalogue() const { return decorate; }
    engine::Node* getDecorHand(int c) const { return decorate.hand(c); }
    // The one candy picture is every category's slot.
    engine::Sprite* getCandy(int c) const { return inCategories(c) ? candySprite : nullptr; }
    engine::Node* getDoneButton() const { return done.button(); }
    engine::ParticleSystem* getExplosion() const { return explosionParticle; }

    // The level's nodes in its scene file, for its asset declaration and its look-ups.
    static std::span<const kit::Child<GamePlaySceneCandyMaking>> children();
    // What the level hit-tests, from the rows its kit mechanisms serve and those nodes: the
    // touch targets of its asset declaration (the frame's buttons too).
    static engine::TouchScreen touchScreen();

    GamePlaySceneCandyMaking();

protected:
    ~GamePlaySceneCandyMaking() override;
    bool onSceneTouchBegan(engine::Touch* touch, const engine::Vec2& point) override;
    void onSceneTouchMoved(engine::Touch* touch, const engine::Vec2& point) override;
    void onSceneTouchEnded(engine::Touch* touch, const engine::Vec2& point) override;
    void setScreenshotHidden(bool hidden) override { decorate.setScreenshotHidden(hidden); }

private:
    // Runs `end` on `runner`: its sound and wait, the stop, the praise, the beats, and with the
    // last beat the next step made ready.
    void finishStep(const candy::StepEnd& end, engine::Node* runner);
    void makeReady(candy::Step step);
    void attachCatalogue();
    void attachTools();
    // What a step's Call asks of the level.
    void onCue(candy::Cue cue);

    static bool inCategories(int c) { return c >= 0 && c < candy::kCategories; }

    // ---- the level's members (nodes and timelines are owned by the tree)
    engine::Node* charNodes[2] = {};
    frame::Characters characters;
    engine::Sprite* stepHand = nullptr;
    engine::Node* milkNode = nullptr;
    engine::Node* sugarNode = nullptr;
    engine::Node* knifeNode = nullptr;
    engine::Node* bowlNode = nullptr;
    engine::Node* kettleNode = nullptr;
    engine::Node* boardNode = nullptr;
    engine::Node* stoveButton = nullptr;
    engine::Node* spoonNode = nullptr;
    engine::Node* jarNodes[candy::kJars] = {};
    engine::Node* machineNode = nullptr;
    engine::Node* machineButton = nullptr;
    engine::Node* plateNode = nullptr;
    engine::Node* ovenDoorNode = nullptr;
    engine::Node* ovenButton = nullptr;
    // The decoration's parts: one hand, one drop zone and one candy picture serve all four
    // categories.
    engine::Node* decorHand = nullptr;
    engine::Sprite* candySprite = nullptr;
    engine::Node* dropZoneNode = nullptr;
    engine::Sprite* chosenSprite = nullptr;
    engine::Node* buttonGridNode = nullptr;
    engine::Node* categoryButtons[candy::kCategories] = {};
    engine::Node* gridNode = nullptr;
    engine::Node* pageUp = nullptr;
    engine::Node* pageDown = nullptr;
    engine::Node* doneButton = nullptr;
    engine::Node* barNode = nullptr;
    // The carried tools: their nodes, homes, ready and dragging flags.
    kit::Carry milk{candy::kMilkRow};
    kit::Carry sugar{candy::kSugarRow};
    kit::Carry knife{candy::kKnifeRow};
    kit::Carry bowl{candy::kBowlRow};
    kit::Carry jars{candy::kJarsRow};
    kit::Carry plate{candy::kPlateRow};
    // The catalogue: thumbnails, page and category, the pick, its drag, the pending flags.
    kit::Decorate decorate{candy::kDecorateRow};
    // Every timed step: the opening, the steps' ends, the controls' work, the finish.
    kit::StepRunner steps;
    // The done button, offered once every category was used.
    kit::DoneButton done{candy::kDoneRow};
    // The pressed controls and their ready flags.
    kit::Press stoveSwitch{candy::kStoveRow};
    kit::Press spoon{candy::kSpoonRow};
    kit::Press machineRun1{candy::kMachineRun1Row};
    kit::Press machineRun2{candy::kMachineRun2Row};
    kit::Press ovenSwitch{candy::kOvenRow};
};
