/*
 * Finds nodes in a loaded scene file and runs its timelines on them, passing null through: childOf
 * logs a missing node, and the timeline helpers then do nothing for it.
 */
#include "game/menus/SceneParts.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/timeline/SceneFile.h"
#include "engine/timeline/Timeline.h"

namespace menus {

engine::Node* childOf(engine::Node* root, const char* path, const char* screen, const char* file) {
    engine::Node* node = root ? engine::findNodeByPath(root, path) : nullptr;
    if (!node) ELOG_ERROR("%s: %s has no node \"%s\"", screen, file, path);
    return node;
}

engine::Timeline* runTimeline(engine::Node* node, const char* file) {
    if (!node) return nullptr;
    engine::Timeline* timeline = engine::SceneFile::loadTimeline(file);
    if (timeline) node->runAction(timeline);
    return timeline;
}

engine::Timeline* runTimelinePaused(engine::Node* node, const char* file) {
    engine::Timeline* timeline = runTimeline(node, file);
    // The timeline must already run on the node; frame 0 then holds the starting pose until play
    // is called.
    if (timeline) timeline->gotoFrameAndPause(0);
    return timeline;
}

void play(engine::Timeline* timeline, const char* animation, bool loop) {
    if (timeline) timeline->play(animation, loop);
}

}  // namespace menus
