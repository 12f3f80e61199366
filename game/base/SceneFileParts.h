#pragma once
// Small null-safe helpers the menu screens share for their scene files: a broken or missing
// asset has already been logged by the loader, and the screen goes on without the part.
#include <string>

namespace engine {
class Node;
class Timeline;
}  // namespace engine

namespace menus {

// The child at `path` below `root` (findNodeByPath rules), or null with a log line naming the
// screen and the file.
engine::Node* childOf(engine::Node* root, const char* path, const char* screen, const char* file);
// Loads the file's timeline and runs it on `node`; null (logged) when either is missing.
engine::Timeline* runTimeline(engine::Node* node, const char* file);
// The same, then shows frame 0 and stays there.
engine::Timeline* runTimelinePaused(engine::Node* node, const char* file);
// Plays the named animation when the timeline exists.
void play(engine::Timeline* timeline, const char* animation, bool loop);
// The two characters' idle duet, forever on `host`: after 1 s the first plays "ani1" and the
// second "ani2", 3.333 s later the other way round, then a 2.333 s rest.
void runCharacterDuet(engine::Node* host, engine::Timeline* first, engine::Timeline* second);

}  // namespace menus
