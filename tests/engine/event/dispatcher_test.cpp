/*
 * Sends touches and keys through the director into its event dispatcher and reads back from one
 * log string which listeners were called and in what order. Listeners made by the fixture append
 * their name and b, m or e for began, moved and ended, so a whole walk compares as one line of
 * text. Events are delivered inside the handleTouch or handleKey call, which is why the log can be
 * checked without running a frame. Tests clear the log between steps and, where a listener has
 * claimed a touch, end that touch before beginning another.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/event/EventDispatcher.h"
#include "engine/loop/Director.h"
#include "engine/scene/Node.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

class Dispatch : public testing_support::EngineTest {
protected:
    EventDispatcher* dispatcher() { return director->getEventDispatcher(); }
    // A one-by-one listener that logs its name and answers `claim` on began.
    EventListenerTouchOneByOne* logger(const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name is copied into the callback because the listener outlives this call; the log is
        // reached through the fixture.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log += name + "b ";
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log += name + "m "; };
        l->onTouchEnded = [this, name](Touch*, Event*) { log += name + "e "; };
        return l;
    }
    // Nodes made here are all direct children of the scene, so their z values compare with each
    // other directly.
    Node* nodeAt(int z) {
        Node* n = Node::create();
        scene->addChild(n, z);
        return n;
    }
    // Uses touch id 0 throughout, so the codes sent one after another belong to the same touch.
    void touch(EventTouch::Code code, float x = 10, float y = 10) {
        director->handleTouch(code, 0, {x, y});
    }
    void tap() {
        touch(EventTouch::Code::Began);
        touch(EventTouch::Code::Moved);
        touch(EventTouch::Code::Ended);
    }
    std::string log;
};

TEST_F(Dispatch, PriorityOrderFixedNegativeSceneGraphTopmostThenFixedPositive) {
    Node* low = nodeAt(0);
    Node* high = nodeAt(5);
    Node* child = Node::create();
    low->addChild(child);  // later in tree order than low, still below `high`
    // The listeners are added in an order unlike the expected one, so the order of registration
    // cannot pass for the right answer.
    dispatcher()->addEventListenerWithFixedPriority(logger("P", false, false), 3);
    dispatcher()->addEventListenerWithSceneGraphPriority(logger("L", false, false), low);
    dispatcher()->addEventListenerWithSceneGraphPriority(logger("C", false, false), child);
    dispatcher()->addEventListenerWithSceneGraphPriority(logger("H", false, false), high);
    dispatcher()->addEventListenerWithFixedPriority(logger("N", false, false), -1);
    touch(EventTouch::Code::Began);
    // N at -1 goes before the scene graph and P at 3 after it. Between them the walk runs from the
    // top down: H at z 5, then the child C, which lies above its parent, then L.
    EXPECT_EQ(log, "Nb Hb Cb Lb Pb ");
    log.clear();
    low->setGlobalZOrder(10);  // global z outranks tree order
    touch(EventTouch::Code::Began);
    // Only low moves ahead: its child does not take over the global z and stays behind H.
    EXPECT_EQ(log, "Nb Lb Hb Cb Pb ");
}

TEST_F(Dispatch, ClaimingAndSwallowing) {
    Node* bottom = nodeAt(0);
    Node* top = nodeAt(1);
    struct Case {
        bool topClaims, topSwallows;
        const char* expected;
    };
    // A listener that declines began hears nothing more of that touch, which is why T has no m or
    // e in the first and last rows.
    const Case cases[] = {
        {false, false, "Tb Bb Bm Be "},       // top declines: bottom gets the touch
        {true, false, "Tb Bb Tm Bm Te Be "},  // both claim, no swallow
        {true, true, "Tb Tm Te "},            // claim + swallow stops the walk
        {false, true, "Tb Bb Bm Be "},        // swallow without claim swallows nothing
    };
    for (const auto& c : cases) {
        // Each row starts with no listeners, or the pair from the row before would answer as well.
        dispatcher()->removeAllEventListeners();
        dispatcher()->addEventListenerWithSceneGraphPriority(logger("B", true, false), bottom);
        dispatcher()->addEventListenerWithSceneGraphPriority(
            logger("T", c.topClaims, c.topSwallows), top);
        log.clear();
        tap();
        EXPECT_EQ(log, c.expected) << "claim " << c.topClaims << " swallow " << c.topSwallows;
    }
}

TEST_F(Dispatch, AllAtOnceGetsWhatNobodySwallowed) {
    Node* n = nodeAt(0);
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [this](const std::vector<Touch*>& t, Event*) {
        log += "A" + std::to_string(t.size()) + " ";
    };
    dispatcher()->addEventListenerWithFixedPriority(all,
                                                    -5);  // fixed priority does not put it first
    auto* one = logger("O", true, false);
    dispatcher()->addEventListenerWithSceneGraphPriority(one, n);
    touch(EventTouch::Code::Began);
    // The walk over one-by-one listeners comes first whatever the priorities, so O is called
    // before the listener at -5.
    EXPECT_EQ(log, "Ob A1 ");
    // Ends the touch that O claimed before its swallowing is switched on, so the next began is a
    // fresh touch.
    touch(EventTouch::Code::Ended);
    one->setSwallowTouches(true);
    log.clear();
    touch(EventTouch::Code::Began);
    // With its only touch swallowed, the all-at-once listener is not called at all, rather than
    // called with an empty list ("A0").
    EXPECT_EQ(log, "Ob ");
}

TEST_F(Dispatch, ListenersRemovedOrAddedInsideADispatch) {
    Node* a = nodeAt(2);
    Node* b = nodeAt(1);
    auto* lb = logger("B", false, false);
    auto* la = EventListenerTouchOneByOne::create();
    // Changes the list in the middle of a walk: B is next in line and goes, N belongs later in
    // line and is added. Neither may show up in this event.
    la->onTouchBegan = [&](Touch*, Event*) {
        log += "Ab ";
        dispatcher()->removeEventListener(lb);  // not called again now
        dispatcher()->addEventListenerWithFixedPriority(logger("N", false, false),
                                                        1);  // from the next event
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(la, a);
    dispatcher()->addEventListenerWithSceneGraphPriority(lb, b);
    touch(EventTouch::Code::Began);
    EXPECT_EQ(log, "Ab ");
    touch(EventTouch::Code::Ended);
    log.clear();
    // Swapped for a callback that only logs, so the next touch does not remove and add listeners
    // again.
    la->onTouchBegan = [&](Touch*, Event*) {
        log += "Ab ";
        return false;
    };
    touch(EventTouch::Code::Began);
    // B is gone for good, and N, added during the earlier touch, now takes part.
    EXPECT_EQ(log, "Ab Nb ");

    // Removed and added again inside a dispatch, a listener counts as new: next event only.
    touch(EventTouch::Code::Ended);
    auto* lr = logger("R", false, false);
    dispatcher()->addEventListenerWithSceneGraphPriority(lr, b);
    // R is used again straight after its removal, so it has to stay alive between the two calls.
    la->onTouchBegan = [&](Touch*, Event*) {
        log += "Ab ";
        dispatcher()->removeEventListener(lr);
        dispatcher()->addEventListenerWithSceneGraphPriority(lr, b);
        return false;
    };
    log.clear();
    touch(EventTouch::Code::Began);
    // R was registered when this walk began and is registered again before its turn, yet it is
    // passed over.
    EXPECT_EQ(log, "Ab Nb ");
    touch(EventTouch::Code::Ended);
    la->onTouchBegan = [&](Touch*, Event*) {
        log += "Ab ";
        return false;
    };
    log.clear();
    touch(EventTouch::Code::Began);
    // R is back in its scene-graph place, after A on the higher node and before N at fixed
    // priority 1.
    EXPECT_EQ(log, "Ab Rb Nb ");
}

TEST_F(Dispatch, RemoveAllInsideATouchCallbackIsSafe) {
    Node* n = nodeAt(0);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) { return true; };
    // Takes away every listener and the listener's own node while its callback is still running.
    // It sits at z 0, above X at -1, so it is called before X on ended.
    l->onTouchEnded = [&](Touch*, Event*) {
        dispatcher()->removeAllEventListeners();
        n->removeFromParent();
        log += "ended ";
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    auto* key = EventListenerKeyboard::create();
    key->onKeyReleased = [&](int code, Event*) { log += "key" + std::to_string(code) + " "; };
    dispatcher()->addEventListenerWithFixedPriority(key, 3);
    dispatcher()->addEventListenerWithSceneGraphPriority(logger("X", true, false), nodeAt(-1));
    tap();
    frames(1);
    // The first listener logs nothing on began and moved, so those entries are X's alone.
    EXPECT_EQ(log, "Xb Xm ended ");  // X claimed too but was removed before its end
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
    director->handleKey(6, false);
    // The keyboard listener went with the rest, so the key release adds nothing.
    EXPECT_EQ(log, "Xb Xm ended ");
}

TEST_F(Dispatch, SceneGraphListenersPauseWithTheirNodeAndDieAtCleanup) {
    Node* n = nodeAt(0);
    // The test holds its own reference, because taking the node off the tree drops the parent's;
    // the release at the end balances it.
    n->retain();
    dispatcher()->addEventListenerWithSceneGraphPriority(logger("S", false, false), n);
    // Without cleanup the listener stays registered but silent, and adding the node back wakes it
    // with no new registration.
    n->removeFromParentAndCleanup(false);
    touch(EventTouch::Code::Began);
    EXPECT_EQ(log, "");  // paused while off the tree
    scene->addChild(n);
    touch(EventTouch::Code::Began);
    EXPECT_EQ(log, "Sb ");
    n->pause();  // and while the node itself is paused
    touch(EventTouch::Code::Began);
    EXPECT_EQ(log, "Sb ");
    n->resume();
    touch(EventTouch::Code::Began);
    EXPECT_EQ(log, "Sb Sb ");
    n->removeFromParent();  // with cleanup
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
    n->release();
}

TEST_F(Dispatch, KeyboardCarriesTheAppsKeyCodes) {
    auto* key = EventListenerKeyboard::create();
    key->onKeyPressed = [&](int code, Event*) { log += "p" + std::to_string(code) + " "; };
    key->onKeyReleased = [&](int code, Event*) { log += "r" + std::to_string(code) + " "; };
    dispatcher()->addEventListenerWithFixedPriority(key, 3);
    director->handleKey(static_cast<int>(KeyCode::Back), true);
    director->handleKey(static_cast<int>(KeyCode::Back), false);
    // A release with no press before it is still delivered.
    director->handleKey(static_cast<int>(KeyCode::Backspace), false);
    EXPECT_EQ(log, "p6 r6 r7 ");
}

TEST_F(Dispatch, TouchLocationsUseExactFit) {
    director->setFrameSize(480, 640);  // x squeezed by half, y unchanged
    Vec2 got;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        got = t->getLocation();
        return false;
    };
    dispatcher()->addEventListenerWithFixedPriority(l, 1);
    director->handleTouch(EventTouch::Code::Began, 1, {240, 160});
    // Against the 960 x 640 design size x doubles from 240 to 480; y keeps its scale but is
    // counted from the bottom, 640 - 160 = 480.
    EXPECT_TRUE(got.fuzzyEquals({480, 480}, 1e-3f));
}
