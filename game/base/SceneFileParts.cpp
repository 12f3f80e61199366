#include "game/base/SceneFileParts.h"

#include "engine/action/Action.h"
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
    if (timeline) timeline->gotoFrameAndPause(0);
    return timeline;
}

void play(engine::Timeline* timeline, const char* animation, bool loop) {
    if (timeline) timeline->play(animation, loop);
}

void runCharacterDuet(engine::Node* host, engine::Timeline* first, engine::Timeline* second) {
    using engine::CallFunc;
    using engine::DelayTime;
    constexpr double kFirstDelay = 1.0, kSecondDelay = 3.333, kRest = 2.333;
    host->runAction(engine::RepeatForever::create(
        engine::Sequence::create(DelayTime::create(kFirstDelay), CallFunc::create([first, second] {
                                     play(first, "ani1", false);
                                     play(second, "ani2", false);
                                 }),
                                 DelayTime::create(kSecondDelay), CallFunc::create([first, second] {
                                     play(first, "ani2", false);
                                     play(second, "ani1", false);
                                 }),
                                 DelayTime::create(kRest))));
}

}  // namespace menus
