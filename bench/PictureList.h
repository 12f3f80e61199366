#pragma once
// What a screen shows, as the bare SDL programs' list (bench/idle/bare_sdl_loop,
// bench/launch/bare_sdl_still): each visible sprite's file, centre, size, turn and opacity in a
// 960 x 640 frame, one a line, "CX CY W H DEGREES ALPHA PATH" (origin top left).
#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace bench {

// Writes the pictures of `root`'s tree to `listFile`; how many.
inline int writePictureList(engine::Node* root, const std::string& listFile) {
    std::ofstream list(listFile);
    int count = 0;
    std::function<void(engine::Node*, unsigned)> walk = [&](engine::Node* node, unsigned alpha) {
        if (!node->isVisible()) return;
        alpha = alpha * node->getOpacity() / 255;
        if (alpha == 0) return;
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node); sprite && sprite->getTexture()) {
            engine::AffineTransform t = sprite->getNodeToWorldTransform();
            engine::Size size = sprite->getContentSize();
            engine::Vec2 centre = t.apply(engine::Vec2{size.width / 2, size.height / 2});
            float sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
            // Design y goes up, window y down: a turn that looks clockwise stays clockwise.
            double degrees = -std::atan2(t.b, t.a) * 180 / std::numbers::pi;
            std::string path =
                engine::FileUtils::getInstance().fullPathForFilename(sprite->getPictureName());
            if (!path.empty()) {
                list << centre.x << ' ' << 640 - centre.y << ' ' << size.width * sx << ' '
                     << size.height * sy << ' ' << degrees << ' ' << alpha << ' ' << path << '\n';
                ++count;
            }
        }
        for (engine::Node* child : node->getChildren()) walk(child, alpha);
    };
    walk(root, 255);
    return count;
}

}  // namespace bench
