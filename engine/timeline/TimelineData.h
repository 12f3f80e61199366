#pragma once
// The parsed, immutable form of a scene file's timeline. The loader builds it once per file and
// every Timeline made from that file shares it, so running a timeline costs no parsing and no
// string work: a frame only walks these vectors.
#include <string>
#include <vector>

#include "engine/action/Action.h"

namespace engine {

// A named frame range of a timeline ("from" and "to" are frame numbers, both included).
struct AnimationInfo {
    std::string name;
    int from = 0;
    int to = 0;
};

enum class TrackProperty { Position, Scale, Rotation, Opacity, Visible, Picture };

// Interpolated properties blend between keys; the others step.
constexpr bool isInterpolated(TrackProperty p) {
    return p != TrackProperty::Visible && p != TrackProperty::Picture;
}

struct TrackKey {
    int frame = 0;
    // position (x, y), scale (x, y), rotation (x), opacity (x)
    float x = 0, y = 0;
    bool visible = true;
    std::string picture;
    // Shapes the segment from this key to the next one.
    EaseType ease = EaseType::Linear;
    // The next key holds a different value, so the segment has to be re-evaluated every frame;
    // holds are applied once, when the segment is entered.
    bool changesToNext = false;
};

struct TrackData {
    std::string nodePath;  // names joined with '/', relative to the node the timeline runs on
    TrackProperty property = TrackProperty::Position;
    std::vector<TrackKey> keys;  // sorted by frame, never empty
    std::string pointer;         // where the track sits in its file, for log lines
};

struct TimelineData {
    std::string file;  // the scene file's name, for log lines
    double fps = 60;
    int duration = 0;  // in frames: the timeline spans frames 0 .. duration
    std::vector<AnimationInfo> animations;
    std::vector<TrackData> tracks;

    const AnimationInfo* findAnimation(const std::string& name) const {
        for (const auto& a : animations)
            if (a.name == name) return &a;
        return nullptr;
    }
};

}  // namespace engine
