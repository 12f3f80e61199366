#pragma once
// Level 1, shopping: a child and her mother come into a store; the player drags twelve
// products from the shelves into the trolley, has each scanned at the checkout and drops its
// price tag into the bag, then drags the money into the cash machine; the level-complete popup
// ends it.
//
// Built on the gameplay frame (buttons, touch prologue, hand pointer, exit dialog). The three
// carry families are rows of ShoppingTables.h, each served by a kit::Carry, and the scanner a
// row served by a kit::Press. Every timed step (the entry, each drop's follow-up, a scan) is a
// list of kit steps in the same tables, run on this layer; leaving the level ends them all, as
// it stops every action of the level's tree.
//
// Nothing can be taken before the entry sequence makes the first product ready, 3.333 s after
// the entry transition; products, scans and tags follow in index order.
#include <span>

#include "engine/base/Geometry.h"
#include "game/frame/GameplayFrame.h"
#include "game/frame/LevelServices.h"
#include "game/levels/kit/Carry.h"
#include "game/levels/kit/Children.h"
#include "game/levels/kit/Press.h"
#include "game/levels/kit/Steps.h"
#include "game/levels/shopping/ShoppingTables.h"

namespace engine {
class Node;
class ParticleSystem;
class PhysicsWorld;
class Scene;
class Sprite;
class Timeline;
}  // namespace engine

class GamePlaySceneShopping : public GameplayFrame {
public:
    static constexpr const FrameTable& kFrame = frame::kShopping;
    static engine::Scene* createScene();
    static GamePlaySceneShopping* create(engine::PhysicsWorld* world);

    using GameplayFrame::init;
    bool init(engine::PhysicsWorld* world);
    // The entry sequence: speech, the characters come in, the first product after 3.333 s.
    void onEnterTransitionDidFinish() override;
    // The characters' endless idle loop.
    void charAni();

    // ---- state, for tests and tools
    bool isItemReady(int i) const { return products.isReady(i); }
    bool isItemDragging(int i) const { return products.isDragging(i); }
    bool isTagReady(int i) const { return tag.isReady(i); }
    bool isTagDragging(int i) const { return tag.isDragging(i); }
    bool isScanReady(int i) const { return scanner.isReady(i); }
    bool isMoneyReady() const { return money.isReady(0); }
    bool isMoneyDragging() const { return money.isDragging(0); }
    int getCurrentItem() const { return products.current(); }
    int getCurrentTag() const { return tag.current(); }
    int getScanIndex() const { return scanner.current(); }
    engine::Vec2 getItemHomePos(int i) const { return products.home(i); }
    engine::Vec2 getTagHomePos(int i) const { return tag.home(i); }
    engine::Timeline* getCharTimeline(int n) const { return characters.gestures(n); }
    engine::Timeline* getCharBreathTimeline(int n) const { return characters.breathing(n); }
    engine::Timeline* getPopUpTimeline() const { return popUpTimeline; }
    engine::Timeline* getCarTimeline() const { return carTimeline; }

    // The level's nodes in its scene file, for its asset declaration and its look-ups.
    static std::span<const kit::Child<GamePlaySceneShopping>> children();
    // What the level hit-tests, from the rows its kit mechanisms serve and those nodes: the
    // touch targets of its asset declaration (the frame's buttons too).
    static engine::TouchScreen touchScreen();

    GamePlaySceneShopping();

protected:
    ~GamePlaySceneShopping() override;
    bool onSceneTouchBegan(engine::Touch* touch, const engine::Vec2& point) override;
    void onSceneTouchMoved(engine::Touch* touch, const engine::Vec2& point) override;
    void onSceneTouchEnded(engine::Touch* touch, const engine::Vec2& point) override;

private:
    // What a step's Call asks of the level.
    void onCue(shopping::Cue cue, int slot);

    // ---- the level's members
    engine::Node* charNodes[2] = {};
    frame::Characters characters;
    engine::Node* trolleyNode = nullptr;
    engine::Node* scannerNode = nullptr;
    engine::Sprite* scanItemSprite = nullptr;
    engine::Node* moneyBoneNode = nullptr;
    engine::Node* bagNode = nullptr;
    engine::Node* cashMachineNode = nullptr;
    engine::Sprite* priceSprite = nullptr;
    engine::Sprite* tagPriceSprite = nullptr;
    engine::Node* popUpNode = nullptr;
    engine::Node* carNode = nullptr;
    engine::Node* tagNode = nullptr;
    engine::Node* moneyNode = nullptr;
    engine::Node* shelfItems[shopping::kProducts] = {};    // the products on the shelf
    engine::Node* carriedItems[shopping::kProducts] = {};  // and as they are carried
    engine::Timeline* popUpTimeline = nullptr;
    engine::Timeline* carTimeline = nullptr;
    // The three carry families: their nodes, homes, flags and current index.
    kit::Carry products{shopping::kShelvesRow};
    kit::Carry tag{shopping::kCheckoutRow};
    kit::Carry money{shopping::kPaymentRow};
    // Every timed step: the entry, the follow-ups, the scans.
    kit::StepRunner steps;
    // scanReady and scanIndex: the scanner's slots and its current one.
    kit::Press scanner{shopping::kScannerRow};
};
