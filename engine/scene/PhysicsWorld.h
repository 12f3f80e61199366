#pragma once
// A minimal physics world: static and non-moving bodies whose shapes are tested for overlap
// once a frame, raising contact begin / separate events through the EventDispatcher. Nothing
// is simulated (the game only uses a static edge box around the screen and a contact listener);
// bodies sit where their nodes are.
//
// Shapes are axis aligned: a body takes its node's world position (the anchor point) and its
// world scale; node rotation is not applied to shapes.
//
// Contacts are reported for a pair of shapes on different bodies, not both static, when each
// one's category bitmask meets the other's contact-test bitmask. The contact-test mask is 0 by
// default, so bodies are silent until asked.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;
class Scene;
class PhysicsBody;

struct PhysicsMaterial {
    float density = 0.1f;
    float restitution = 0.5f;
    float friction = 0.5f;
};
inline constexpr PhysicsMaterial PHYSICSBODY_MATERIAL_DEFAULT{};

class PhysicsShape {
public:
    enum class Type { Box, Circle, EdgeBox };

    Type getType() const { return _type; }
    PhysicsBody* getBody() const { return _body; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    uint32_t getCategoryBitmask() const { return _category; }
    void setCategoryBitmask(uint32_t m) { _category = m; }
    uint32_t getContactTestBitmask() const { return _contactTest; }
    void setContactTestBitmask(uint32_t m) { _contactTest = m; }
    uint32_t getCollisionBitmask() const { return _collision; }
    void setCollisionBitmask(uint32_t m) { _collision = m; }
    const PhysicsMaterial& getMaterial() const { return _material; }

    // Geometry in the body's space (origin at the node's anchor point).
    Size getSize() const { return _size; }       // box, edge box
    float getRadius() const { return _radius; }  // circle
    float getBorder() const { return _border; }  // edge box: line thickness
    Vec2 getOffset() const { return _offset; }

private:
    friend class PhysicsBody;
    PhysicsShape() = default;
    Type _type = Type::Box;
    PhysicsBody* _body = nullptr;
    int _tag = 0;
    uint32_t _category = 0xFFFFFFFFu;
    uint32_t _contactTest = 0;
    uint32_t _collision = 0xFFFFFFFFu;
    PhysicsMaterial _material;
    Size _size;
    float _radius = 0, _border = 0;
    Vec2 _offset;
};

class PhysicsBody : public Ref {
public:
    // A static frame of four edges around a rect of `size` centred on the node.
    static PhysicsBody* createEdgeBox(
        const Size& size, const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
        float border = 1, const Vec2& offset = Vec2());
    static PhysicsBody* createBox(const Size& size,
                                  const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                  const Vec2& offset = Vec2());
    static PhysicsBody* createCircle(float radius,
                                     const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                     const Vec2& offset = Vec2());
    static PhysicsBody* create() { return makeAutoreleased<PhysicsBody>(); }

    // Adds a shape of the same kinds to this body.
    PhysicsShape* addBox(const Size& size,
                         const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                         const Vec2& offset = Vec2());
    PhysicsShape* addCircle(float radius,
                            const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                            const Vec2& offset = Vec2());
    PhysicsShape* addEdgeBox(const Size& size, const PhysicsMaterial& material, float border,
                             const Vec2& offset);
    size_t getShapeCount() const { return _shapes.size(); }
    PhysicsShape* getShape(size_t i) const { return i < _shapes.size() ? _shapes[i] : nullptr; }

    // The node carrying the body (null once the node is gone).
    Node* getNode() const { return _node; }
    // Edge boxes are static; other bodies are dynamic (they still do not move by themselves).
    bool isDynamic() const { return _dynamic; }
    void setDynamic(bool d) { _dynamic = d; }
    bool isGravityEnabled() const { return _gravity; }
    void setGravityEnable(bool g) { _gravity = g; }
    // A disabled body takes part in no contact.
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool e) { _enabled = e; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    // Apply to every shape of the body.
    void setCategoryBitmask(uint32_t m);
    void setContactTestBitmask(uint32_t m);
    void setCollisionBitmask(uint32_t m);
    uint32_t getCategoryBitmask() const;
    uint32_t getContactTestBitmask() const;
    uint32_t getCollisionBitmask() const;

    PhysicsBody() = default;

protected:
    ~PhysicsBody() override;

private:
    friend class Node;
    PhysicsShape* addShape(PhysicsShape::Type type, const PhysicsMaterial& material,
                           const Vec2& offset);
    std::vector<PhysicsShape*> _shapes;
    Node* _node = nullptr;
    bool _dynamic = true;
    bool _gravity = true;
    bool _enabled = true;
    int _tag = 0;
};

class PhysicsContact {
public:
    enum class EventCode { None, Begin, Separate };
    PhysicsShape* getShapeA() const { return _a; }
    PhysicsShape* getShapeB() const { return _b; }
    // The nodes of the two bodies (null when a node has already gone).
    Node* getNodeA() const;
    Node* getNodeB() const;
    EventCode getEventCode() const { return _code; }

    PhysicsContact(PhysicsShape* a, PhysicsShape* b, EventCode code) : _a(a), _b(b), _code(code) {}

private:
    PhysicsShape* _a;
    PhysicsShape* _b;
    EventCode _code;
};

// Kept so contact handlers can keep their usual signatures; the world never solves anything.
class PhysicsContactPreSolve {};
class PhysicsContactPostSolve {};

namespace detail {
struct PhysicsSolid;  // a shape's world-space geometry, defined in PhysicsWorld.cpp
}

class PhysicsWorld {
public:
    static constexpr int DEBUGDRAW_NONE = 0;
    static constexpr int DEBUGDRAW_SHAPE = 1;
    static constexpr int DEBUGDRAW_ALL = 0xFF;

    // Steps itself once a frame through a scheduler call-back owned by the scene.
    explicit PhysicsWorld(Scene* scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Scene* getScene() const { return _scene; }
    Vec2 getGravity() const { return _gravity; }
    void setGravity(const Vec2& g) { _gravity = g; }
    int getDebugDrawMask() const { return _debugDrawMask; }
    void setDebugDrawMask(int mask) { _debugDrawMask = mask; }
    float getSpeed() const { return _speed; }
    void setSpeed(float s) { _speed = s; }
    // With auto-step off, only explicit step() calls test contacts.
    void setAutoStep(bool a) { _autoStep = a; }
    bool isAutoStep() const { return _autoStep; }

    // Tests every pair of shapes in the scene's tree and dispatches begin / separate events.
    // Steady frames allocate nothing: the per-step lists are kept and reused. A step asked
    // for by a contact listener while this one dispatches is skipped (logged).
    void step(float dt);
    // Bodies attached to running nodes of the scene, in tree order (refreshed by step()).
    const std::vector<PhysicsBody*>& getAllBodies() const { return _bodies; }
    size_t getContactCount() const { return _contacts.size(); }

    // World-space geometry of a shape, for tests and debug drawing: the axis-aligned bounds.
    static Rect getShapeBounds(const PhysicsShape& shape);

private:
    struct Contact {
        PhysicsShape* a;
        PhysicsShape* b;
        RefPtr<PhysicsBody> bodyA, bodyB;  // keep the shapes alive until separate is sent
        bool seen;
    };
    struct Pending {
        PhysicsShape* a;
        PhysicsShape* b;
    };
    void collectBodies(Node* node);

    Scene* _scene;
    Vec2 _gravity{0, -98};
    int _debugDrawMask = DEBUGDRAW_NONE;
    float _speed = 1;
    bool _autoStep = true;
    std::vector<PhysicsBody*> _bodies;
    std::vector<Contact> _contacts;
    // Scratch of one step.
    std::vector<PhysicsShape*> _shapes;
    std::vector<detail::PhysicsSolid> _solids;
    std::vector<Pending> _begins;
    std::vector<Contact> _ended;
    bool _stepping = false;
};

}  // namespace engine
