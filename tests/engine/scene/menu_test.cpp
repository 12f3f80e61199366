/*
 * Drives a menu with simulated touches and checks when its items activate, which picture they show
 * and which touches pass on to whatever lies below. The fixture puts one item in a menu above a
 * plain node that has its own touch listener, so a tap ends up either in the activation count or
 * in the lower count. Later tests change the tree, the listeners or the dispatcher around a touch
 * and then tap again to see that the menu still responds as it should.
 */
#include "engine/scene/Menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/event/EventDispatcher.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using Code = EventTouch::Code;

namespace {

// A picture stand-in: a bare node with a size.
Node* picture(float w, float h) {
    // The size matters because the item takes its own content size, and so its touch box, from the
    // normal picture.
    Node* n = Node::create();
    n->setContentSize({w, h});
    return n;
}

}  // namespace

class MenuTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A 100 x 100 item centred on (200, 200): its box is [150, 250] on both axes.
        item = MenuItemSprite::create(picture(100, 100), picture(100, 100), picture(100, 100),
                                      [this](Ref* sender) {
                                          ++activations;
                                          lastSender = sender;
                                      });
        item->setPosition(200, 200);
        menu = Menu::create(item);
        // The menu has order 1 and the node below order 0, so the menu's listener is offered a
        // touch first.
        scene->addChild(menu, 1);

        // A listener below the menu records what reaches it.
        Node* below = Node::create();
        scene->addChild(below, 0);
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](Touch*, Event*) {
            ++lowerBegans;
            // Claims the touch, as a real control underneath the menu would.
            return true;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, below);
    }
    // Touches in design coordinates; the view has its origin top left.
    void touch(Code code, float x, float y) { director->handleTouch(code, 0, {x, 640 - y}); }
    // Both steps use the same point, so a tap activates whatever item is under it.
    void tap(float x, float y) {
        touch(Code::Began, x, y);
        touch(Code::Ended, x, y);
    }

    MenuItemSprite* item = nullptr;
    Menu* menu = nullptr;
    int activations = 0;
    // Goes up only for touches that the menu did not swallow.
    int lowerBegans = 0;
    Ref* lastSender = nullptr;
};

TEST_F(MenuTest, MenuIsFullScreenAtOrigin) {
    EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
    EXPECT_EQ(menu->getContentSize(), director->getWinSize());
    EXPECT_STREQ(menu->typeName(), "menu");
    EXPECT_STREQ(item->typeName(), "menuitem");
}

// One row of the gesture table: the steps are played in order with a single touch id, and the
// selected state is read after the last step, before the touch is cancelled.
struct Gesture {
    const char* name;
    std::vector<std::pair<Code, Vec2>> steps;
    int activations;
    bool selectedAfterLastStep;
};

TEST_F(MenuTest, GesturesActivateOnlyWhenEndingOnTheItem) {
    // The box includes its edges: the corner (150, 250) counts as a hit, while x = 149 is one unit
    // outside. Sliding on from outside never activates, since the touch has to begin on the item.
    const std::vector<Gesture> cases = {
        {"tap inside", {{Code::Began, {200, 200}}, {Code::Ended, {200, 200}}}, 1, false},
        {"tap on the box corner", {{Code::Began, {150, 250}}, {Code::Ended, {150, 250}}}, 1, false},
        {"tap just outside", {{Code::Began, {149, 200}}, {Code::Ended, {149, 200}}}, 0, false},
        {"moved off", {{Code::Began, {200, 200}}, {Code::Moved, {400, 400}}}, 0, false},
        {"moved off and released",
         {{Code::Began, {200, 200}}, {Code::Moved, {400, 400}}, {Code::Ended, {400, 400}}},
         0,
         false},
        {"off and back on",
         {{Code::Began, {200, 200}}, {Code::Moved, {400, 400}}, {Code::Moved, {210, 210}}},
         0,
         true},
        {"off, back on, released",
         {{Code::Began, {200, 200}},
          {Code::Moved, {400, 400}},
          {Code::Moved, {210, 210}},
          {Code::Ended, {210, 210}}},
         1,
         false},
        {"began outside then slid on",
         {{Code::Began, {400, 400}}, {Code::Moved, {200, 200}}, {Code::Ended, {200, 200}}},
         0,
         false},
        {"cancelled", {{Code::Began, {200, 200}}, {Code::Cancelled, {200, 200}}}, 0, false},
    };
    for (const Gesture& g : cases) {
        // The count runs on across the whole test, so each case starts it from zero.
        activations = 0;
        for (auto [code, p] : g.steps) touch(code, p.x, p.y);
        EXPECT_EQ(activations, g.activations) << g.name;
        EXPECT_EQ(item->isSelected(), g.selectedAfterLastStep) << g.name;
        // "moved off" and "off and back on" leave the touch down. Without this cancel the next
        // case would begin with that touch still held and the item possibly still selected.
        touch(Code::Cancelled, 0, 0);  // end whatever is left
    }
}

TEST_F(MenuTest, ActivationPassesTheItemAndShowsThePressedPicture) {
    touch(Code::Began, 200, 200);
    // Between began and ended the selected picture replaces the normal one, and the release swaps
    // them back.
    EXPECT_EQ(item->getShownImage(), item->getSelectedImage());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    touch(Code::Ended, 200, 200);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(lastSender, item);
    EXPECT_EQ(item->getShownImage(), item->getNormalImage());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_FALSE(item->getSelectedImage()->isVisible());
}

TEST_F(MenuTest, SwallowsTouchesOnItemsAndPassesTheRest) {
    tap(200, 200);
    EXPECT_EQ(lowerBegans, 0);
    tap(600, 600);
    EXPECT_EQ(lowerBegans, 1);
    // Still 1 from the first tap; the tap at (600, 600) hit no item and went to the lower
    // listener.
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, DisabledOrHiddenItemsAreIgnoredAndLetTouchesThrough) {
    struct Case {
        const char* name;
        // Called with true to block the item and with false to restore it, so each case leaves the
        // menu usable for the next one.
        std::function<void(bool blocked)> set;
    };
    const Case cases[] = {
        {"item disabled", [this](bool b) { item->setEnabled(!b); }},
        {"menu disabled", [this](bool b) { menu->setEnabled(!b); }},
        {"item hidden", [this](bool b) { item->setVisible(!b); }},
        {"menu hidden", [this](bool b) { menu->setVisible(!b); }},
    };
    for (const Case& c : cases) {
        activations = lowerBegans = 0;
        c.set(true);
        tap(200, 200);
        EXPECT_EQ(activations, 0) << c.name;
        // A blocked item must not swallow the touch, so the same tap now reaches the lower
        // listener.
        EXPECT_EQ(lowerBegans, 1) << c.name;
        c.set(false);
        tap(200, 200);
        EXPECT_EQ(activations, 1) << c.name << " (restored)";
    }
}

TEST_F(MenuTest, ItemHiddenThroughAnAncestorAboveTheMenuIsIgnored) {
    Node* holder = Node::create();
    scene->addChild(holder, 2);
    // Removal drops the parent's reference, so this extra one keeps the menu alive until the
    // holder has taken it. It is released only after that.
    menu->retain();
    menu->removeFromParentAndCleanup(false);
    holder->addChild(menu);
    menu->release();
    // The item and the menu both stay visible themselves, so the hit test has to look at the
    // ancestors as well.
    holder->setVisible(false);
    tap(200, 200);
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(lowerBegans, 1);
    holder->setVisible(true);
    tap(200, 200);
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, DisablingAnItemShowsItsDisabledPicture) {
    item->setEnabled(false);
    EXPECT_EQ(item->getShownImage(), item->getDisabledImage());
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    // Without a disabled picture the normal one stands in.
    item->setDisabledImage(nullptr);
    EXPECT_EQ(item->getShownImage(), item->getNormalImage());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
}

TEST_F(MenuTest, ReplacingPicturesSwapsChildrenAndSize) {
    Node* oldNormal = item->getNormalImage();
    // An unchanged count shows that the old picture left the children when the new one joined
    // them.
    size_t children = item->getChildrenCount();
    Node* fresh = picture(60, 40);
    item->setNormalImage(fresh);
    EXPECT_EQ(item->getChildrenCount(), children);
    EXPECT_EQ(oldNormal == item->getNormalImage(), false);
    EXPECT_EQ(fresh->getParent(), item);
    EXPECT_EQ(item->getContentSize(), Size(60, 40));
    // The box shrank to [170, 230] x [180, 220].
    tap(165, 200);
    EXPECT_EQ(activations, 0);
    // One unit inside the top right corner of the new box. The earlier tap at x = 165 lay within
    // the old box, so its miss shows that the old size is no longer used.
    tap(229, 219);
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, RemoveAllListenersSilencesTheMenuUntilItEntersAgain) {
    // The menu stays in the tree, but its listener is no longer registered, so a tap does nothing.
    director->getEventDispatcher()->removeAllEventListeners();
    tap(200, 200);
    EXPECT_EQ(activations, 0);
    EXPECT_FALSE(menu->getTouchListener()->isRegistered());

    menu->retain();
    menu->removeFromParentAndCleanup(false);
    // Entering the scene again is what registers the touch listener anew.
    scene->addChild(menu);
    menu->release();
    tap(200, 200);
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, ReAddedAfterCleanupStillWorksWithOneListener) {
    // The count covers the menu's listener and the lower one. Leaving must take away exactly one
    // and coming back must add exactly one; a listener registered twice would show up as before +
    // 1.
    size_t before = director->getEventDispatcher()->getListenerCount();
    menu->retain();
    menu->removeFromParent();
    EXPECT_EQ(director->getEventDispatcher()->getListenerCount(), before - 1);
    scene->addChild(menu);
    menu->release();
    EXPECT_EQ(director->getEventDispatcher()->getListenerCount(), before);
    tap(200, 200);
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    item->setCallback([this](Ref*) {
        ++activations;
        // Runs in the middle of touch handling, so the menu and its item must survive until the
        // dispatch that called them has returned.
        menu->removeFromParent();
    });
    tap(200, 200);
    EXPECT_EQ(activations, 1);
    // Only the node below is left in the scene.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    // Lets the pool drop its references, after which the menu pointer must not be used.
    frames(2);
    tap(200, 200);  // nothing left to hit; the lower listener takes it
    EXPECT_EQ(lowerBegans, 1);
}

TEST_F(MenuTest, TopmostItemWinsWhereItemsOverlap) {
    int second = 0;
    auto* top = MenuItemSprite::create(picture(100, 100), nullptr, [&second](Ref*) { ++second; });
    // The new item spans x from 190 to 290 and the first one 150 to 250. So x = 230 lies in both,
    // where the higher order wins, and x = 160 lies only in the first.
    top->setPosition(240, 200);
    menu->addChild(top, 1);
    tap(230, 200);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(activations, 0);
    tap(160, 200);
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, LostTouchEndDoesNotLeaveTheMenuStuck) {
    touch(Code::Began, 200, 200);
    director->getEventDispatcher()->setEnabled(false);  // as during a scene fade
    // This end is never delivered, so the menu still believes the touch is down. The next began
    // has to start a new gesture instead of being refused.
    touch(Code::Ended, 200, 200);
    director->getEventDispatcher()->setEnabled(true);
    EXPECT_EQ(activations, 0);
    tap(200, 200);
    EXPECT_EQ(activations, 1);
    EXPECT_FALSE(item->isSelected());
}
