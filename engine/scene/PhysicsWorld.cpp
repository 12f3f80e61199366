/*
 * Finds which physics shapes overlap and tells listeners when a pair starts or stops touching; it
 * doesn't move any body. Nodes hold a reference to their body and bodies own their shapes. On each
 * step the world gathers the enabled bodies of running nodes, turns their shapes into world-space
 * solids, tests the pairs and compares the result with the contacts remembered from the step
 * before. Separate events go out first, then Begin events, both after the scan has finished.
 */
#include "engine/scene/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/loop/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

// ---- Node's side: defined here so Node.cpp stays free of physics.
void Node::setPhysicsBody(PhysicsBody* body) {
    // Setting the same body again must stop here, or the code below would clear the _node it had
    // just set.
    if (body == _physicsBody) return;
    // A body serves one node at a time. On refusal this node keeps the body it already had.
    if (body && body->_node) {
        ELOG_ERROR("setPhysicsBody: the body already belongs to '%s'",
                   body->_node->getName().c_str());
        return;
    }
    if (body) {
        body->retain();
        body->_node = this;
    }
    if (_physicsBody) {
        // Cleared before the release because something else, such as a tracked contact, may keep
        // the body alive. It also leaves the body free to be attached to another node.
        _physicsBody->_node = nullptr;
        _physicsBody->release();
    }
    _physicsBody = body;
}

// ---- bodies
PhysicsBody::~PhysicsBody() {
    // Shape pointers handed out by the add methods are valid only as long as the body lives.
    for (PhysicsShape* s : _shapes) delete s;
}

PhysicsShape* PhysicsBody::addShape(PhysicsShape::Type type, const PhysicsMaterial& material,
                                    const Vec2& offset) {
    auto* s = new PhysicsShape();
    s->_type = type;
    s->_body = this;
    s->_material = material;
    s->_offset = offset;
    // A new shape takes the masks of the first one, so masks set for the whole body also hold for
    // shapes added later.
    if (!_shapes.empty()) {
        s->_category = _shapes.front()->_category;
        s->_contactTest = _shapes.front()->_contactTest;
        s->_collision = _shapes.front()->_collision;
    }
    _shapes.push_back(s);
    return s;
}

PhysicsShape* PhysicsBody::addBox(const Size& size, const PhysicsMaterial& material,
                                  const Vec2& offset) {
    PhysicsShape* s = addShape(PhysicsShape::Type::Box, material, offset);
    // The sign is dropped: a size of -20 by 10 gives the same box as 20 by 10.
    s->_size = {std::fabs(size.width), std::fabs(size.height)};
    return s;
}

PhysicsShape* PhysicsBody::addCircle(float radius, const PhysicsMaterial& material,
                                     const Vec2& offset) {
    PhysicsShape* s = addShape(PhysicsShape::Type::Circle, material, offset);
    s->_radius = std::fabs(radius);
    return s;
}

PhysicsShape* PhysicsBody::addEdgeBox(const Size& size, const PhysicsMaterial& material,
                                      float border, const Vec2& offset) {
    PhysicsShape* s = addShape(PhysicsShape::Type::EdgeBox, material, offset);
    s->_size = {std::fabs(size.width), std::fabs(size.height)};
    s->_border = std::max(0.0f, border);
    // Makes the whole body static, including other shapes it may hold. step skips pairs in which
    // both bodies are static.
    _dynamic = false;
    return s;
}

PhysicsBody* PhysicsBody::createEdgeBox(const Size& size, const PhysicsMaterial& material,
                                        float border, const Vec2& offset) {
    PhysicsBody* b = create();
    b->addEdgeBox(size, material, border, offset);
    return b;
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material,
                                    const Vec2& offset) {
    PhysicsBody* b = create();
    b->addBox(size, material, offset);
    return b;
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material,
                                       const Vec2& offset) {
    PhysicsBody* b = create();
    b->addCircle(radius, material, offset);
    return b;
}

// Masks live in the shapes, so on a body without shapes this has no effect and the getter goes on
// returning its default.
void PhysicsBody::setCategoryBitmask(uint32_t m) {
    for (PhysicsShape* s : _shapes) s->_category = m;
}
void PhysicsBody::setContactTestBitmask(uint32_t m) {
    for (PhysicsShape* s : _shapes) s->_contactTest = m;
}
// step doesn't consult this mask; wantsContact looks only at the category and contact-test masks.
void PhysicsBody::setCollisionBitmask(uint32_t m) {
    for (PhysicsShape* s : _shapes) s->_collision = m;
}
// Answers from the first shape, which stands for the whole body only while the masks are set
// through the body and not on single shapes.
uint32_t PhysicsBody::getCategoryBitmask() const {
    return _shapes.empty() ? 0xFFFFFFFFu : _shapes.front()->_category;
}
uint32_t PhysicsBody::getContactTestBitmask() const {
    return _shapes.empty() ? 0 : _shapes.front()->_contactTest;
}
uint32_t PhysicsBody::getCollisionBitmask() const {
    return _shapes.empty() ? 0xFFFFFFFFu : _shapes.front()->_collision;
}

// Null when the body has no node, which can happen in a Separate event sent after the body was
// detached, so listeners have to check.
Node* PhysicsContact::getNodeA() const {
    return _a && _a->getBody() ? _a->getBody()->getNode() : nullptr;
}
Node* PhysicsContact::getNodeB() const {
    return _b && _b->getBody() ? _b->getBody()->getNode() : nullptr;
}

// ---- geometry
namespace {

const std::string kStepKey = "__physicsWorld";

// World position and scale of a shape. The defaults, unit scale included, are what a shape without
// a node gets.
struct Placement {
    Vec2 centre;
    float sx = 1, sy = 1;
};

// Where a shape sits in the world: the node's anchor point plus the scaled offset.
Placement placementOf(const PhysicsShape& shape) {
    Placement p;
    Node* node = shape.getBody() ? shape.getBody()->getNode() : nullptr;
    if (!node) return p;
    AffineTransform t = node->getNodeToWorldTransform();
    // The length of a transformed axis is its scale whatever the rotation: turned by 90 degrees
    // and scaled by 2, a is 0 and b is 2, giving sqrt(0 + 4) = 2.
    p.sx = std::sqrt(t.a * t.a + t.b * t.b);
    p.sy = std::sqrt(t.c * t.c + t.d * t.d);
    Vec2 anchor = node->convertToWorldSpaceAR(Vec2());
    // The offset is scaled but not turned with the node, in line with the axis-aligned boxes that
    // solidOf builds.
    p.centre = anchor + Vec2{shape.getOffset().x * p.sx, shape.getOffset().y * p.sy};
    return p;
}

}  // namespace

// A shape's world geometry, computed once per step so that the pair scan needn't ask for the
// transforms again on every test.
struct detail::PhysicsSolid {
    PhysicsShape::Type type;
    Rect bounds;  // outer bounds
    Rect inner;   // edge box: the free space inside the edges
    Vec2 centre;
    float radius = 0;  // circle
};

namespace {

using Solid = detail::PhysicsSolid;

Solid solidOf(const PhysicsShape& shape) {
    Placement p = placementOf(shape);
    Solid s{shape.getType(), {}, {}, p.centre, 0};
    switch (shape.getType()) {
        case PhysicsShape::Type::Circle: {
            // A circle stays a circle under uneven scaling by taking the larger factor: radius 10
            // with scales 1 and 3 becomes 30.
            s.radius = shape.getRadius() * std::max(p.sx, p.sy);
            s.bounds =
                Rect{p.centre.x - s.radius, p.centre.y - s.radius, 2 * s.radius, 2 * s.radius};
            break;
        }
        case PhysicsShape::Type::Box:
        case PhysicsShape::Type::EdgeBox: {
            float w = shape.getSize().width * p.sx, h = shape.getSize().height * p.sy;
            // The border straddles the nominal outline, half outside and half inside. At scale 1,
            // width 100 and border 10 give outer bounds 110 wide and a free space 90 wide. For a
            // plain box half is 0, so both rectangles coincide.
            float half = shape.getType() == PhysicsShape::Type::EdgeBox ? shape.getBorder() / 2 : 0;
            s.bounds = Rect{p.centre.x - w / 2 - half, p.centre.y - h / 2 - half, w + 2 * half,
                            h + 2 * half};
            // A border thicker than the box would make the size negative, so it stops at 0 and no
            // free space remains.
            s.inner = Rect{p.centre.x - w / 2 + half, p.centre.y - h / 2 + half,
                           std::max(0.0f, w - 2 * half), std::max(0.0f, h - 2 * half)};
            break;
        }
    }
    return s;
}

// Strictly inside: touching an edge line counts as touching the edge.
bool strictlyInside(const Rect& r, const Rect& inner) {
    return r.getMinX() > inner.getMinX() && r.getMaxX() < inner.getMaxX() &&
           r.getMinY() > inner.getMinY() && r.getMaxY() < inner.getMaxY();
}

// Clamping the centre gives the nearest point of the rectangle. For a square from 0 to 10, centre
// (13, 14) and radius 5, that point is (10, 10) and 9 + 16 <= 25, so just touching counts. A
// centre inside has distance 0 and meets it for any radius.
bool circleMeetsRect(Vec2 c, float radius, const Rect& r) {
    float nx = std::clamp(c.x, r.getMinX(), r.getMaxX());
    float ny = std::clamp(c.y, r.getMinY(), r.getMaxY());
    float dx = c.x - nx, dy = c.y - ny;
    return dx * dx + dy * dy <= radius * radius;
}

// Tests two solids, with touching circles counted as overlapping. The edge-box cases come first
// because such a box is hollow: lying wholly within its free space is no overlap.
bool overlaps(const Solid& a, const Solid& b) {
    if (a.type == PhysicsShape::Type::EdgeBox && b.type == PhysicsShape::Type::EdgeBox) {
        // Two frames meet when either's edges cross the other's region; both are static in
        // practice, so this only matters for hand-made dynamic edge bodies.
        return a.bounds.intersectsRect(b.bounds) && !strictlyInside(a.bounds, b.inner) &&
               !strictlyInside(b.bounds, a.inner);
    }
    // Swaps the arguments so that the frame comes first. This recurses only once, as a pair of two
    // frames has already returned above.
    if (b.type == PhysicsShape::Type::EdgeBox) return overlaps(b, a);
    if (a.type == PhysicsShape::Type::EdgeBox) {
        // A solid touches the frame when it meets the outer bounds and does not sit wholly in
        // the free space inside.
        if (!b.bounds.intersectsRect(a.bounds)) return false;
        if (b.type == PhysicsShape::Type::Circle) {
            // The circle's bounding box can reach a corner of the frame while the circle itself
            // misses it, so the exact test is needed too.
            if (!circleMeetsRect(b.centre, b.radius, a.bounds)) return false;
            Rect shrunk{a.inner.origin.x + b.radius, a.inner.origin.y + b.radius,
                        a.inner.size.width - 2 * b.radius, a.inner.size.height - 2 * b.radius};
            // The circle is free when its centre lies inside the inner space shrunk by the radius:
            // from 0 to 100 with radius 10, strictly between 10 and 90. A circle too big for the
            // space leaves no shrunk area and so touches the frame.
            bool inside = shrunk.size.width > 0 && shrunk.size.height > 0 &&
                          b.centre.x > shrunk.getMinX() && b.centre.x < shrunk.getMaxX() &&
                          b.centre.y > shrunk.getMinY() && b.centre.y < shrunk.getMaxY();
            return !inside;
        }
        return !strictlyInside(b.bounds, a.inner);
    }
    if (a.type == PhysicsShape::Type::Circle && b.type == PhysicsShape::Type::Circle) {
        // Compares squared distances, which gives the same answer without a square root.
        float r = a.radius + b.radius;
        Vec2 d = a.centre - b.centre;
        return d.x * d.x + d.y * d.y <= r * r;
    }
    if (a.type == PhysicsShape::Type::Circle) return circleMeetsRect(a.centre, a.radius, b.bounds);
    if (b.type == PhysicsShape::Type::Circle) return circleMeetsRect(b.centre, b.radius, a.bounds);
    return a.bounds.intersectsRect(b.bounds);
}

// Both sides must ask for the other. With category 1 and test 2 against category 2 and test 1 the
// pair counts; if either test mask is 0 it doesn't.
bool wantsContact(const PhysicsShape& a, const PhysicsShape& b) {
    return (a.getCategoryBitmask() & b.getContactTestBitmask()) != 0 &&
           (b.getCategoryBitmask() & a.getContactTestBitmask()) != 0;
}

}  // namespace

Rect PhysicsWorld::getShapeBounds(const PhysicsShape& shape) { return solidOf(shape).bounds; }

// ---- world
PhysicsWorld::PhysicsWorld(Scene* scene) : _scene(scene) {
    // The callback holds a bare pointer to this world and so must not run after the world is gone.
    // _autoStep is read on each call, so switching it takes effect at the next frame.
    if (_scene)
        _scene->schedule(
            [this](float dt) {
                if (_autoStep) step(dt);
            },
            0, kStepKey);
}

PhysicsWorld::~PhysicsWorld() {
    // The scene is being destroyed: no listener may hear about these pairs any more.
    _contacts.clear();
}

// Walks the tree with parents before children. A body left out because it is disabled or its node
// isn't running ends its contacts in the same step, as nothing marks them as seen.
void PhysicsWorld::collectBodies(Node* node) {
    PhysicsBody* b = node->getPhysicsBody();
    if (b && node->isRunning() && b->isEnabled()) _bodies.push_back(b);
    for (Node* child : node->getChildren()) collectBodies(child);
}

// Runs one full detection pass. The elapsed time is ignored, since only the present positions
// matter.
void PhysicsWorld::step(float) {
    // A listener may call step again; that inner call would clear and refill the lists the outer
    // one is still walking through.
    if (_stepping) {
        ELOG_WARN("physics: step asked for while a step dispatches its contacts; skipped");
        return;
    }
    _stepping = true;
    _bodies.clear();
    if (_scene) collectBodies(_scene);
    // The scan sets the flag again for pairs that still touch; what stays false has ended.
    for (Contact& c : _contacts) c.seen = false;

    _shapes.clear();
    _solids.clear();
    _begins.clear();
    for (PhysicsBody* body : _bodies)
        for (size_t i = 0; i < body->getShapeCount(); ++i) {
            _shapes.push_back(body->getShape(i));
            _solids.push_back(solidOf(*_shapes.back()));
        }

    for (size_t i = 0; i < _shapes.size(); ++i) {
        // Starting at i + 1 visits each pair once and keeps a shape from meeting itself.
        for (size_t j = i + 1; j < _shapes.size(); ++j) {
            PhysicsShape* a = _shapes[i];
            PhysicsShape* b = _shapes[j];
            if (a->getBody() == b->getBody()) continue;
            if (!a->getBody()->isDynamic() && !b->getBody()->isDynamic()) continue;
            // The mask test comes first because it is much cheaper than the geometry.
            if (!wantsContact(*a, *b) || !overlaps(_solids[i], _solids[j])) continue;
            // Matches either order, because a change in the tree can swap which shape of a pair is
            // collected first. Without that, a lasting contact would end and begin anew.
            auto it = std::find_if(_contacts.begin(), _contacts.end(), [&](const Contact& c) {
                return (c.a == a && c.b == b) || (c.a == b && c.b == a);
            });
            if (it != _contacts.end())
                it->seen = true;
            else
                _begins.push_back({a, b});
        }
    }

    // Pairs that ended (or lost a body) separate first, then new pairs begin. Events are sent
    // after the scan because listeners may change the tree.
    for (size_t i = _contacts.size(); i-- > 0;) {
        if (_contacts[i].seen) continue;
        _ended.push_back(std::move(_contacts[i]));
        // Erasing shifts only the entries behind i, which the backward loop has already visited.
        _contacts.erase(_contacts.begin() + static_cast<long>(i));
    }
    // New pairs enter the list before any event goes out. Their references keep both bodies, and
    // so the shapes, alive while listeners run and until the pair's Separate event has been sent.
    for (Pending& p : _begins)
        _contacts.push_back({p.a, p.b, RefPtr<PhysicsBody>(p.a->getBody()),
                             RefPtr<PhysicsBody>(p.b->getBody()), true});

    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // _ended took over the references of these contacts, so the shape pointers are valid even if
    // the bodies have since left the tree.
    for (Contact& c : _ended) {
        PhysicsContact contact(c.a, c.b, PhysicsContact::EventCode::Separate);
        dispatcher->dispatchPhysicsContact(contact, false);
    }
    for (Pending& p : _begins) {
        PhysicsContact contact(p.a, p.b, PhysicsContact::EventCode::Begin);
        // A vetoed contact still separates later: the pair stays tracked either way, as
        // listeners expect begin and separate to pair up.
        dispatcher->dispatchPhysicsContact(contact, true);
    }
    _ended.clear();  // lets go of the bodies kept for the separate events
    _stepping = false;
}

}  // namespace engine
