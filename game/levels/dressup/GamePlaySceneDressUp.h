#pragma once
// Level 4, dress-up: the player decorates a party room (floor, curtains, lamp, balloons) and
// then the candy on its stick (stick, sprinkle, candy, fruit) from the picture grid, dragging
// each decoration onto the stage; the second character holds a copy of the candy and eats it at
// the end, and the level-complete popup (without a next level) follows.
//
// Built on the gameplay frame (buttons made on entry, the camera usable from the start, the
// touch prologue, the exit dialog). The catalogue is kit::Decorate serving
// dressup::kDecorateRow; the level adds what a decoration changes besides its slot (the copy
// in the hand, category 6's sprinkles), and two kit::DoneButton rows close it:
//   doneBtn   shown by the first room decoration; it sends the room's buttons away and brings
//             the candy in
//   doneBtn2  waits below the screen until all four candy categories were used, then stands at
//             (263, 45); it runs the finale and the popup
// Every timed step is a list of kit steps run on this layer; leaving the level (home, next, the
// popup) ends them all, as it stops every action of the level's tree.
#include <array>
#include <span>

#include "engine/base/Geometry.h"
#include "game/frame/GameplayFrame.h"
#include "game/frame/LevelServices.h"
#include "game/levels/dressup/DressUpTables.h"
#include "game/levels/kit/Children.h"
#include "game/levels/kit/Decorate.h"
#include "game/levels/kit/DoneButton.h"
#include "game/levels/kit/Steps.h"

namespace engine {
class Action;
class Node;
class ParticleSystem;
class PhysicsWorld;
class Scene;
class Sprite;
class Timeline;
}  // namespace engine

class GamePlaySceneDressUp : public GameplayFrame {
public:
    static constexpr const FrameTable& kFrame = frame::kDressUp;
    static engine::Scene* createScene();
    static GamePlaySceneDressUp* create();
    // The frame's factories pass a physics world; this level has none.
    static GamePlaySceneDressUp* create(engine::PhysicsWorld*) { return create(); }

    bool init() override;
    bool init(engine::PhysicsWorld*) { return init(); }
    // The hands swing, the start sound, the buttons come and both characters' loops begin.
    void onEnterTransitionDidFinish() override;
    // The second character's gesture loop, kept to be stopped by the finale.
    void charAni();
    void gridFun() { decorate.gridFun(); }
    void gridFunOut() { decorate.gridFunOut(); }

    // ---- state, for tests and tools
    const kit::Decorate& catalogue() const { return decorate; }
    bool isDoneReady() const { return roomDone.isOffered(); }
    bool isDoneReady2() const { return candyDone.isOffered(); }
    engine::Timeline* getCurtainsTimeline() const { return curtainsTimeline; }
    engine::Timeline* getCharTimeline(int n) const { return characters.gestures(n); }
    engine::Timeline* getCharBreathTimeline(int n) const { return characters.breathing(n); }
    engine::Sprite* getDecorLayer(int c) const {
        return c >= 0 && c < dressup::kCategories ? decorLayers[c] : nullptr;
    }
    engine::Sprite* getHandItem(int k) const { return k >= 0 && k < 4 ? handItems[k] : nullptr; }
    engine::Sprite* getExtraItem() const { return extraItemNode; }
    engine::Sprite* getSprinkleLayer() const { return sprinkleLayer; }
    engine::Node* getDoneButton() const { return roomDone.button(); }
    engine::Node* getDoneButton2() const { return candyDone.button(); }

    // The level's nodes in its scene file, for its asset declaration and its look-ups.
    static std::span<const kit::Child<GamePlaySceneDressUp>> children();
    // What the level hit-tests, from the rows its kit mechanisms serve and those nodes: the
    // touch targets of its asset declaration (the frame's buttons too).
    static engine::TouchScreen touchScreen();

    GamePlaySceneDressUp();

protected:
    ~GamePlaySceneDressUp() override;
    bool onSceneTouchBegan(engine::Touch* touch, const engine::Vec2& point) override;
    void onSceneTouchMoved(engine::Touch* touch, const engine::Vec2& point) override;
    void onSceneTouchEnded(engine::Touch* touch, const engine::Vec2& point) override;
    void setScreenshotHidden(bool hidden) override { decorate.setScreenshotHidden(hidden); }

private:
    void attachCatalogue();
    void categoryDropped(int c);
    void decorationApplied(int c, int item);
    // What a step's Call asks of the level.
    void onCue(dressup::Cue cue);

    // ---- the level's members (nodes are owned by the tree)
    engine::Node* curtainsNode = nullptr;
    engine::Timeline* curtainsTimeline = nullptr;
    engine::Node* charNodes[2] = {};
    frame::Characters characters;
    engine::Action* charLoopAction = nullptr;  // run by the layer; null once stopped
    std::array<engine::Sprite*, dressup::kCategories> decorLayers{};
    std::array<engine::Sprite*, 4> handItems{};
    engine::Sprite* extraItemNode = nullptr;
    engine::Sprite* sprinkleLayer = nullptr;
    engine::Sprite* chosenSprite = nullptr;
    std::array<engine::Node*, dressup::kCategories> hands{};
    std::array<engine::Node*, dressup::kCategories> zones{};
    engine::Node* buttonGridNode = nullptr;
    std::array<engine::Node*, dressup::kCategories> categoryButtons{};
    engine::Node* gridNode = nullptr;
    engine::Node* pageUp = nullptr;
    engine::Node* pageDown = nullptr;
    engine::Node* roomDoneButton = nullptr;
    engine::Node* candyDoneButton = nullptr;
    engine::Node* barNode = nullptr;
    // Every timed step: the entry and the done buttons' steps.
    kit::StepRunner steps;
    // The catalogue: thumbnails, page and category, the pick, the drag, the pending flags.
    kit::Decorate decorate{dressup::kDecorateRow};
    // The room's done button and the candy's (doneBtn, doneBtn2).
    kit::DoneButton roomDone{dressup::kRoomDoneRow};
    kit::DoneButton candyDone{dressup::kCandyDoneRow};
};
