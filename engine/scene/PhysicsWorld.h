#pragma once
// Placeholder until the physics world lands: a scene may own one.
namespace engine {
class Scene;
class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene* scene) : _scene(scene) {}
    Scene* getScene() const { return _scene; }

private:
    Scene* _scene;
};
}  // namespace engine
