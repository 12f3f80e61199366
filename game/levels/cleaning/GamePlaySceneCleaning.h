#pragma once
// Level 2, cleaning: a girl tidies and cleans a kitchen. The player calls a basket in and puts
// four things from the floor into it; takes four tools from the task buttons and rubs away the
// dust, the water, the spider and the cabinet's dust; puts four things from the fridge into a
// second basket; wipes the fridge with a towel; puts six things into the cabinet; and washes
// three plates one after another (into the sink, spray, sponge, tap, onto the dish stand). The
// level-complete popup ends it.
//
// Built on the gameplay frame (buttons, touch prologue, hand pointer, exit dialog). Every
// mechanism is a kit row of CleaningTables.h: five carry families, six rubbing tools sharing
// the progress bar, three pressed controls. Each step is made ready only by the end of the one
// before it, so nothing can be skipped but by the frame's next button.
//
// Every timed step (the entry, the girl's loop, each follow-up, the controls' work) is a list
// of kit steps in the same tables, run on this layer except where it belongs to a node: a
// tool's completion runs on the tool, the rinse on the plate's foam.
#include <span>

#include "engine/base/Geometry.h"
#include "game/frame/GameplayFrame.h"
#include "game/frame/LevelServices.h"
#include "game/levels/cleaning/CleaningTables.h"
#include "game/levels/kit/Carry.h"
#include "game/levels/kit/Children.h"
#include "game/levels/kit/Press.h"
#include "game/levels/kit/Rub.h"
#include "game/levels/kit/Steps.h"

namespace engine {
class Node;
class ParticleSystem;
class PhysicsWorld;
class Scene;
class Timeline;
}  // namespace engine

class GamePlaySceneCleaning : public GameplayFrame {
public:
    static constexpr const FrameTable& kFrame = frame::kCleaning;
    static engine::Scene* createScene();
    static GamePlaySceneCleaning* create(engine::PhysicsWorld* world);

    using GameplayFrame::init;
    bool init(engine::PhysicsWorld* world);
    // The entry sequence: the girl's idle loop, the task buttons come, task button 1 after 1.3 s.
    void onEnterTransitionDidFinish() override;

    // The tools, in the order of their task buttons (2 to 5), then the towel and the sponge.
    enum class Tool { DustBrush, Wiper, SpiderBrush, Shower, Towel, Sponge };

    // ---- state, for tests and tools (out-of-range indices read as false / null)
    bool isBasketTaskReady() const { return basketTask.isReady(0); }
    bool isFloorItemReady(int i) const { return floorCarry.isReady(i); }
    bool isFloorItemDragging(int i) const { return floorCarry.isDragging(i); }
    bool isFridgeItemReady(int i) const { return fridgeCarry.isReady(i); }
    bool isFridgeItemDragging(int i) const { return fridgeCarry.isDragging(i); }
    bool isCabinetItemReady(int i) const { return cabinetCarry.isReady(i); }
    bool isCabinetItemDragging(int i) const { return cabinetCarry.isDragging(i); }
    bool isPlateReady(int k) const { return plateCarry.isReady(k); }
    bool isPlateDragging(int k) const { return plateCarry.isDragging(k); }
    bool isCleanPlateReady(int k) const { return cleanPlateCarry.isReady(k); }
    bool isCleanPlateDragging(int k) const { return cleanPlateCarry.isDragging(k); }
    bool isCleanerReady(int k) const { return cleaner.isReady(k); }
    bool isTapReady(int k) const { return tap.isReady(k); }
    // A tool's ready and dragging flags (the sponge's for plate k).
    bool isToolReady(Tool tool, int k = 0) const { return rubOf(tool).isReady(k); }
    bool isToolDragging(Tool tool, int k = 0) const { return rubOf(tool).isDragging(k); }
    // The looped rubbing sound is on (set by the first overlapping move after a pick).
    bool isRubSoundOn() const;
    const kit::Rub& rubOf(Tool tool) const { return rubs[static_cast<int>(tool)]; }
    int getCurrentFloorItem() const { return floorCarry.current(); }
    int getCurrentFridgeItem() const { return fridgeCarry.current(); }
    int getCurrentCabinetItem() const { return cabinetCarry.current(); }
    int getCurrentPlate() const { return plateCarry.current(); }
    int getCurrentCleanPlate() const { return cleanPlateCarry.current(); }
    int getCurrentSponge() const { return rubOf(Tool::Sponge).current(); }
    int getCurrentCleaner() const { return cleaner.current(); }
    int getCurrentTap() const { return tap.current(); }
    engine::Vec2 getFloorItemHomePos(int i) const { return floorCarry.home(i); }
    engine::Vec2 getFridgeItemHomePos(int i) const { return fridgeCarry.home(i); }
    engine::Vec2 getCabinetItemHomePos(int i) const { return cabinetCarry.home(i); }
    engine::Vec2 getPlateHomePos(int k) const { return plateCarry.home(k); }
    engine::Vec2 getCleanPlateHomePos(int k) const { return cleanPlateCarry.home(k); }
    engine::Node* getProgressBar() const { return progressBar; }
    engine::Node* getProgressFill() const { return progressFill; }
    engine::Timeline* getButtonTimeline() const { return buttonTimeline; }
    engine::Timeline* getGirlTimeline() const { return girl.gestures; }
    engine::Timeline* getGirlBreathTimeline() const { return girl.breathing; }
    engine::Timeline* getCurtainsTimeline() const { return curtainsTimeline; }
    engine::Node* getPlate(int k) const {
        return k >= 0 && k < cleaning::kPlates ? plates[k] : nullptr;
    }
    engine::Node* getCleanPlate(int k) const {
        return k >= 0 && k < cleaning::kPlates ? cleanPlates[k] : nullptr;
    }
    engine::ParticleSystem* getExplosionParticle() const { return explosionParticle; }

    // The level's nodes in its scene file, for its asset declaration and its look-ups.
    static std::span<const kit::Child<GamePlaySceneCleaning>> children();
    // What the level hit-tests, from the rows its kit mechanisms serve and those nodes: the
    // touch targets of its asset declaration (the frame's buttons too).
    static engine::TouchScreen touchScreen();

    GamePlaySceneCleaning();

protected:
    ~GamePlaySceneCleaning() override;
    bool onSceneTouchBegan(engine::Touch* touch, const engine::Vec2& point) override;
    void onSceneTouchMoved(engine::Touch* touch, const engine::Vec2& point) override;
    void onSceneTouchEnded(engine::Touch* touch, const engine::Vec2& point) override;
    // The camera also plays the completion sound and stops the reward burst.
    void onCameraTapped() override;

private:
    // The carry families, the rubbing tools and the pressed controls, with their follow-ups.
    void attachFamilies();
    void attachTools();
    void attachControls();

    // What a step's Call asks of the level.
    void onCue(cleaning::Cue cue, int slot);
    kit::Rub& rub(Tool tool) { return rubs[static_cast<int>(tool)]; }
    // The tool of task button t + 2 (t = 0 .. 3: dust brush, wiper, spider brush, shower).
    kit::Rub& buttonTool(int t) { return rubs[t]; }

    // ---- the level's members (nodes are owned by the tree)
    engine::Node* progressBar = nullptr;
    engine::Node* progressFill = nullptr;
    engine::Timeline* buttonTimeline = nullptr;
    engine::Node* taskButtons[cleaning::kTaskButtons] = {};
    engine::Node* taskButtonIcons[cleaning::kTaskButtons] = {};
    engine::Node* buttonBar = nullptr;
    engine::Node* girlNode = nullptr;
    engine::Node* curtainsNode = nullptr;
    frame::Character girl;
    engine::Timeline* curtainsTimeline = nullptr;
    engine::Node* basketNode = nullptr;
    engine::Node* fridgeBasketNode = nullptr;
    engine::Node* spiderBrush = nullptr;
    engine::Node* wiper = nullptr;
    engine::Node* sponge = nullptr;
    engine::Node* dustNode = nullptr;
    engine::Node* cabinetDust = nullptr;
    engine::Node* spiderNode = nullptr;
    engine::Node* dustBrush = nullptr;
    engine::Node* waterNode = nullptr;
    engine::Node* cabinetNode = nullptr;
    engine::Node* sinkNode = nullptr;
    engine::Node* shower = nullptr;
    engine::Node* towel = nullptr;
    engine::Node* plateFoam[cleaning::kPlates] = {};
    engine::Node* plateDirt[cleaning::kPlates] = {};
    engine::Node* fridgeDirt = nullptr;
    engine::Node* tapNode = nullptr;
    engine::Node* cleanerNode = nullptr;
    engine::Node* standNode = nullptr;
    engine::Node* floorItems[cleaning::kFloorThings] = {};
    engine::Node* fridgeItems[cleaning::kFridgeThings] = {};
    engine::Node* cabinetItems[cleaning::kCabinetThings] = {};
    engine::Node* plates[cleaning::kPlates] = {};
    engine::Node* cleanPlates[cleaning::kPlates] = {};  // the same nodes as `plates`
    engine::ParticleSystem* waterBubbles = nullptr;
    engine::ParticleSystem* cabinetBubbles = nullptr;
    engine::ParticleSystem* dustParticle = nullptr;
    engine::ParticleSystem* spiderParticle = nullptr;
    engine::ParticleSystem* fridgeBubbles = nullptr;
    engine::ParticleSystem* spongeBubbles = nullptr;

    // Every timed step: the entry, the girl's loop, the follow-ups, the controls' work.
    kit::StepRunner steps;
    // The mechanisms: their nodes, homes, ready and dragging flags and current indices.
    kit::Press basketTask{cleaning::kBasketTaskRow};
    kit::Carry floorCarry{cleaning::kFloorRow};
    kit::Carry fridgeCarry{cleaning::kFridgeRow};
    kit::Carry cabinetCarry{cleaning::kCabinetRow};
    kit::Carry plateCarry{cleaning::kPlatesRow};
    kit::Carry cleanPlateCarry{cleaning::kCleanPlatesRow};
    // The six tools, in the order of Tool and of their table.
    kit::Rub rubs[cleaning::kTools] = {
        kit::Rub{cleaning::kToolRows[0]}, kit::Rub{cleaning::kToolRows[1]},
        kit::Rub{cleaning::kToolRows[2]}, kit::Rub{cleaning::kToolRows[3]},
        kit::Rub{cleaning::kToolRows[4]}, kit::Rub{cleaning::kToolRows[5]}};
    kit::Press cleaner{cleaning::kSprayRow};
    kit::Press tap{cleaning::kRinseRow};
};
