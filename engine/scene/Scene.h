#pragma once
// The root of a running tree, and the plain full-screen layer screens derive from.
#include "engine/scene/Node.h"

namespace engine {

class PhysicsWorld;

class Scene : public Node {
public:
    static Scene* create() { return makeAutoreleased<Scene>(); }
    // A scene carrying a physics world (static bodies and contacts only).
    static Scene* createWithPhysics();
    bool init() override;
    bool initWithPhysics();
    const char* typeName() const override { return "scene"; }
    PhysicsWorld* getPhysicsWorld() const { return _physicsWorld; }

protected:
    ~Scene() override;

private:
    PhysicsWorld* _physicsWorld = nullptr;
};

class Layer : public Node {
public:
    static Layer* create() { return makeAutoreleased<Layer>(); }
    bool init() override;
    const char* typeName() const override { return "layer"; }
};

}  // namespace engine
