/*
 * Sizes scenes and layers to the window when they initialise, and gives a scene its optional
 * physics world, which it owns.
 */
#include "engine/scene/Scene.h"

#include "engine/loop/Director.h"
#include "engine/scene/PhysicsWorld.h"

namespace engine {

Scene* Scene::createWithPhysics() {
    Scene* s = new Scene();
    if (!s->initWithPhysics()) {
        // Not autoreleased yet, so the creation reference is dropped by hand.
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Scene::initWithPhysics() {
    if (!init()) return false;
    _physicsWorld = new PhysicsWorld(this);
    return true;
}

Scene::~Scene() { delete _physicsWorld; }

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
