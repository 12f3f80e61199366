/*
 * Checks which pairs of bodies report contacts, when a contact begins and separates, and which
 * node a body belongs to. The fixture runs a scene with a physics world and a listener that turns
 * each contact into text such as "begin a+b". Tests place or move nodes, tick the director and
 * compare the recorded list. Contacts are worked out during a tick, so a change of position shows
 * up in the list only after a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event/EventDispatcher.h"
#include "engine/loop/Director.h"
#include "engine/scene/PhysicsWorld.h"
#include "engine/scene/Scene.h"

using namespace engine;

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = Director::getInstance();
        director->reset();
        scene = Scene::createWithPhysics();
        director->runWithScene(scene);
        auto* l = EventListenerPhysicsContact::create();
        l->onContactBegin = [this](PhysicsContact& c) {
            events.push_back("begin " + names(c));
            // The answer decides whether the contact is accepted; a test can change it at any
            // time, as it is read at each begin.
            return accept;
        };
        l->onContactSeparate = [this](PhysicsContact& c) {
            events.push_back("separate " + names(c));
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    }
    void TearDown() override { director->reset(); }

    // Puts the two names in sorted order, so a pair reads the same whichever body comes first. A
    // node that has gone gives "?", which sorts before letters, as in "?+a".
    static std::string names(PhysicsContact& c) {
        std::string a = c.getNodeA() ? c.getNodeA()->getName() : "?";
        std::string b = c.getNodeB() ? c.getNodeB()->getName() : "?";
        return a < b ? a + "+" + b : b + "+" + a;
    }
    // The body is centred on the node: a 50 unit box at x = 100 spans 75 to 125. The mask defaults
    // to all bits here because a body's own default reports nothing.
    Node* boxAt(const std::string& name, Vec2 p, Size s, uint32_t contactMask = 0xFFFFFFFFu) {
        Node* n = Node::create();
        n->setName(name);
        n->setPosition(p);
        PhysicsBody* body = PhysicsBody::createBox(s);
        body->setContactTestBitmask(contactMask);
        n->setPhysicsBody(body);
        scene->addChild(n);
        return n;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) director->tick();
    }

    Director* director = nullptr;
    Scene* scene = nullptr;
    std::vector<std::string> events;
    bool accept = true;
};

TEST_F(PhysicsTest, OverlapBeginsOnceAndSeparatesOnce) {
    boxAt("a", {100, 100}, {50, 50});
    // Spans x from 105 to 155 and so overlaps the first box by 20 units. Five frames of that must
    // still give a single begin.
    Node* b = boxAt("b", {130, 100}, {50, 50});
    frames(5);
    EXPECT_EQ(events, std::vector<std::string>{"begin a+b"});
    // Now spans 275 to 325, well clear of the first box.
    b->setPosition(300, 100);
    frames(3);
    EXPECT_EQ(events, (std::vector<std::string>{"begin a+b", "separate a+b"}));
    b->setPosition(120, 110);
    frames(1);
    EXPECT_EQ(events.back(), "begin a+b");
    // Counts the pairs touching now, not the events recorded so far, of which there are three.
    EXPECT_EQ(scene->getPhysicsWorld()->getContactCount(), 1u);
}

TEST_F(PhysicsTest, MasksDecideWhetherAPairReports) {
    // A pair reports only if each body's test mask shares a bit with the other's category. With
    // "both ask", 2 & 2 and 1 & 1 are both set; with "only one side asks", 4 & 1 is 0, so the pair
    // stays silent.
    const struct {
        const char* name;
        uint32_t categoryA, testA, categoryB, testB;
        bool reports;
    } cases[] = {
        {"default contact masks stay silent", 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0, false},
        {"both ask", 1, 2, 2, 1, true},
        {"only one side asks", 1, 2, 2, 4, false},
        {"everything", 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, true},
    };
    for (const auto& c : cases) {
        events.clear();
        Node* a = boxAt("a", {100, 100}, {50, 50});
        Node* b = boxAt("b", {110, 100}, {50, 50});
        // All masks are set before the first tick, so the pair is never judged by the defaults of
        // the helper.
        a->getPhysicsBody()->setCategoryBitmask(c.categoryA);
        a->getPhysicsBody()->setContactTestBitmask(c.testA);
        b->getPhysicsBody()->setCategoryBitmask(c.categoryB);
        b->getPhysicsBody()->setContactTestBitmask(c.testB);
        frames(2);
        EXPECT_EQ(events.size(), c.reports ? 1u : 0u) << c.name;
        a->removeFromParent();
        b->removeFromParent();
        // Lets the world finish with the removed pair now, so that any separate event is recorded
        // before the next case clears the list.
        frames(1);
    }
}

TEST_F(PhysicsTest, ScreenEdgeBoxTouchesOnlyWhatMeetsItsEdges) {
    // The game's frame: an edge box of the visible size on a node at the centre.
    Node* edge = Node::create();
    edge->setName("edge");
    edge->setPosition(480, 320);
    // An edge box consists of its four sides only, so a body in the middle of it touches nothing.
    PhysicsBody* frame = PhysicsBody::createEdgeBox({960, 640}, PHYSICSBODY_MATERIAL_DEFAULT, 3);
    frame->setContactTestBitmask(0xFFFFFFFFu);
    edge->setPhysicsBody(frame);
    scene->addChild(edge);
    EXPECT_FALSE(frame->isDynamic());

    Node* inside = boxAt("box", {480, 320}, {100, 100});
    frames(2);
    EXPECT_TRUE(events.empty());
    inside->setPosition(30, 320);  // its left side now crosses x = 0
    frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"begin box+edge"});

    // Two static bodies never report, however they overlap.
    Node* other = Node::create();
    other->setName("other");
    other->setPosition(480, 320);
    PhysicsBody* second = PhysicsBody::createEdgeBox({960, 640}, PHYSICSBODY_MATERIAL_DEFAULT, 3);
    second->setContactTestBitmask(0xFFFFFFFFu);
    other->setPhysicsBody(second);
    scene->addChild(other);
    frames(1);
    // The second event comes from the small box, which also crosses the new frame's left side. The
    // two frames lie exactly on each other and still add nothing.
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(events.back(), "begin box+other");
}

TEST_F(PhysicsTest, CirclesUseTheirRadius) {
    Node* a = Node::create();
    a->setName("a");
    a->setPosition(100, 100);
    a->setPhysicsBody(PhysicsBody::createCircle(20));
    a->getPhysicsBody()->setContactTestBitmask(0xFFFFFFFFu);
    // The scene now holds the node, and through it the body.
    scene->addChild(a);
    // The box's corner (115, 115) is inside the circle's bounding square but 21.2 units from
    // its centre, so outside the circle.
    Node* b = boxAt("b", {140, 140}, {50, 50});
    frames(1);
    EXPECT_TRUE(events.empty());
    b->setPosition(135, 135);  // corner (110, 110): 14 units away
    frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"begin a+b"});
}

TEST_F(PhysicsTest, VetoedContactStillSeparatesAndRemovedNodesEndTheirContacts) {
    accept = false;  // the game vetoes every contact
    boxAt("a", {100, 100}, {50, 50});
    Node* b = boxAt("b", {120, 100}, {50, 50});
    // The second frame shows that a vetoed pair is still remembered, since it does not begin
    // again.
    frames(2);
    ASSERT_EQ(events, std::vector<std::string>{"begin a+b"});
    b->removeFromParent();
    frames(3);  // the removed body's pair separates; its node has gone, so it reads as "?"
    ASSERT_EQ(events.size(), 2u);
    // Searching backwards from position 0 is a test for a prefix. The names are left out, as the
    // removed node no longer has one to give.
    EXPECT_EQ(events[1].rfind("separate", 0), 0u) << events[1];
    EXPECT_EQ(scene->getPhysicsWorld()->getContactCount(), 0u);
}

TEST_F(PhysicsTest, WorldSettingsAndBodyOwnership) {
    PhysicsWorld* world = scene->getPhysicsWorld();
    ASSERT_NE(world, nullptr);
    world->setGravity({0, -500});
    world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_ALL);
    EXPECT_EQ(world->getGravity(), Vec2(0, -500));
    EXPECT_EQ(world->getDebugDrawMask(), PhysicsWorld::DEBUGDRAW_ALL);

    // Taken once the scene, its world and the listener exist, so that only the objects made below
    // can change the count.
    long live = Ref::liveObjects();
    {
        // These nodes are never added to the scene, so only the pool keeps them alive until the
        // next frame.
        Node* n = Node::create();
        n->setPhysicsBody(PhysicsBody::createBox({10, 10}));
        PhysicsBody* body = n->getPhysicsBody();
        EXPECT_EQ(body->getNode(), n);
        // A body belongs to one node at a time.
        Node* thief = Node::create();
        // The claim is refused: the second node ends up without a body and the first one keeps its
        // own.
        thief->setPhysicsBody(body);
        EXPECT_EQ(thief->getPhysicsBody(), nullptr);
        n->setPhysicsBody(nullptr);
        // The body can still be read here because the pool holds it after the node has let go.
        EXPECT_EQ(body->getNode(), nullptr);
        // Leaves a body attached, so the final count also shows that a dying node releases its
        // body.
        n->setPhysicsBody(PhysicsBody::createBox({10, 10}));
    }
    frames(1);  // drains the pool: nodes and bodies go
    EXPECT_EQ(Ref::liveObjects(), live);
}
