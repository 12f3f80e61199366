#pragma once
// Which nodes the game's touch hit tests find under a touch, for a tool that names what a touch
// landed on (the window's recorder writes `tap @PATH`). Every hit test of the game and of the
// engine's menus reports the node it found with hit(); with no listener set that costs one
// test of an empty function. Main thread only.
#include <functional>

namespace engine {

class Node;

class HitTrace {
public:
    using Listener = std::function<void(const Node*)>;
    // Empty: nobody listens.
    static void setListener(Listener listener);
    static void hit(const Node* node);
};

}  // namespace engine
