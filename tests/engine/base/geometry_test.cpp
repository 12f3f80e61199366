/*
 * Checks rectangle and transform arithmetic on bare values, then the same arithmetic as nodes
 * apply it: bounding boxes, conversion between node and world space, child order and the release
 * of a whole tree. The value tests need no engine; the node tests run on the EngineTest fixture
 * and hang nodes on its scene where a live tree matters. Expected numbers are worked out by hand
 * with y pointing up, and transformed floats are compared within a tolerance.
 */
#include "engine/base/Geometry.h"

#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

TEST(Rect, EdgesCountAsInside) {
    Rect r{10, 20, 30, 40};
    struct Case {
        Vec2 p;
        bool inside;
    };
    // The rectangle spans x 10 to 40 and y 20 to 60, so the failing points miss an edge by just
    // 0.01.
    const Case cases[] = {{{10, 20}, true},     {{40, 60}, true},      {{25, 40}, true},
                          {{9.99f, 30}, false}, {{40.01f, 30}, false}, {{20, 60.01f}, false}};
    for (const auto& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    Rect point{5, 5, 0, 0};
    EXPECT_TRUE(point.containsPoint({5, 5}));
    EXPECT_TRUE(r.intersectsRect({40, 60, 5, 5}));  // touching corners
    // y still touches at 60, but x starts half a unit past the edge at 40: a gap on one axis is
    // enough to part them.
    EXPECT_FALSE(r.intersectsRect({40.5f, 60, 5, 5}));
    EXPECT_TRUE(point.intersectsRect({0, 0, 5, 5}));
}

TEST(AffineTransform, InverseRoundTripsAndSingularStaysFinite) {
    // The uneven scale makes the order of the factors matter, so an inverse that undid them in the
    // wrong order would miss p.
    AffineTransform t = AffineTransform::translation(5, -3) *
                        AffineTransform::rotationClockwise(30) * AffineTransform::scaling(2, 0.5f);
    Vec2 p{7, 11};
    EXPECT_TRUE(t.inverse().apply(t.apply(p)).fuzzyEquals(p, 1e-4f));
    // A zero scale has no true inverse; only a finite result is asked for, not a particular one.
    AffineTransform zero = AffineTransform::scaling(0, 0);
    Vec2 q = zero.inverse().apply({3, 3});
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
}

class BoundingBox : public testing_support::EngineTest {};

TEST_F(BoundingBox, ScaledRotatedAndScaleZeroNodes) {
    // With a centred anchor the box grows about (200, 100): scaled 2 x 0.5 it is 200 x 25 and
    // starts at 200 - 100 = 100 and 100 - 12.5 = 87.5. A quarter turn swaps the sides to 50 x 100,
    // starting at 175 and 50. A negative scale reaches left from 200 to 100, yet the width stays
    // positive.
    struct Case {
        const char* what;
        Vec2 anchor;
        float sx, sy, rotation;
        Rect expected;
    };
    // A 100 x 50 node at (200, 100).
    const Case cases[] = {
        {"plain, anchor 0", {0, 0}, 1, 1, 0, {200, 100, 100, 50}},
        {"centred anchor", {0.5f, 0.5f}, 1, 1, 0, {150, 75, 100, 50}},
        {"scaled 2 x 0.5", {0.5f, 0.5f}, 2, 0.5f, 0, {100, 87.5f, 200, 25}},
        {"rotated 90 clockwise", {0.5f, 0.5f}, 1, 1, 90, {175, 50, 50, 100}},
        {"negative x scale", {0, 0}, -1, 1, 0, {100, 100, 100, 50}},
        {"scale 0 is its point", {0.5f, 0.5f}, 0, 0, 0, {200, 100, 0, 0}},
    };
    for (const auto& c : cases) {
        Node* n = Node::create();
        n->setContentSize({100, 50});
        n->setPosition(200, 100);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        Rect b = n->getBoundingBox();
        EXPECT_NEAR(b.origin.x, c.expected.origin.x, 1e-3) << c.what;
        EXPECT_NEAR(b.origin.y, c.expected.origin.y, 1e-3) << c.what;
        EXPECT_NEAR(b.size.width, c.expected.size.width, 1e-3) << c.what;
        EXPECT_NEAR(b.size.height, c.expected.size.height, 1e-3) << c.what;
    }
}

TEST_F(BoundingBox, RotationIsClockwiseAndWorldSpaceFollowsParents) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 0);
    parent->addChild(child);
    scene->addChild(parent);
    // The parent's scale doubles the child's offset of 10, so x is 100 + 2 * 10.
    EXPECT_TRUE(child->convertToWorldSpace({0, 0}).fuzzyEquals({120, 100}, 1e-4f));
    EXPECT_TRUE(child->convertToNodeSpace({120, 100}).fuzzyEquals({0, 0}, 1e-4f));
    parent->setRotation(90);  // clockwise: +x turns to -y
    // The scaled offset (20, 0) turns to (0, -20), which leaves y at 100 - 20.
    EXPECT_TRUE(child->convertToWorldSpace({0, 0}).fuzzyEquals({100, 80}, 1e-3f));
}

TEST_F(BoundingBox, ChildrenOrderByZThenArrival) {
    Node* p = Node::create();
    const char* names[] = {"a", "b", "c", "d"};
    int zs[] = {1, -1, 1, 0};
    for (int i = 0; i < 4; ++i) p->addChild(Node::create(), zs[i], names[i]);
    std::string order;
    for (Node* c : p->getChildren()) order += c->getName();
    // b is at -1 and d at 0; a and c share 1 and so keep the order they were added in.
    EXPECT_EQ(order, "bdac");
    // A new z moves a child that is already in place: -5 puts a ahead of b at -1.
    p->getChildByName("a")->setLocalZOrder(-5);
    order.clear();
    for (Node* c : p->getChildren()) order += c->getName();
    EXPECT_EQ(order, "abdc");
}

TEST_F(BoundingBox, TreeReleasesEverythingItOwns) {
    // Taken before the first node exists, so whatever the fixture itself keeps alive cancels out.
    long before = Ref::liveObjects();
    {
        Node* root = Node::create();
        for (int i = 0; i < 10; ++i) {
            Node* c = Node::create();
            c->addChild(Node::create());
            root->addChild(c);
        }
        scene->addChild(root);
        frames(1);
        EXPECT_GT(Ref::liveObjects(), before);
        root->removeFromParent();
    }
    // The count is read after one more frame, so releases put off until a frame ends are included.
    frames(1);
    EXPECT_EQ(Ref::liveObjects(), before);
}
