#pragma once
// A scene file's timeline, run as an action on a node: node->runAction(timeline).
//
// Time: a timeline counts frames at its own rate (the file's "fps", 60 by default), whatever
// the game's frame interval is; 200 frames are 3.333 s. It spans frames 0 .. getDurationInFrames().
//
// Tracks name their node by a path of names joined with '/', relative to the node the
// timeline runs on ("" is that node itself). Paths are resolved once, when the timeline starts
// on its node; a path that matches nothing logs one line and its track is skipped. The bound
// nodes are retained until the timeline stops, so removing one from the tree mid-play is safe.
//
// State: a newly run timeline is idle and touches nothing until play(), gotoFrameAndPlay()
// or gotoFrameAndPause(). Played once, it stops on its last frame with that frame's state
// applied exactly, then calls the last-frame call-back. Looped, it wraps from `to` back to
// `from`, keeping the leftover time, so a loop of N frames lasts exactly N / fps seconds
// however long it runs. A loop's period is to - from frames: frame `to` and frame `from` are
// the same instant of the cycle, as loops are authored.
//
// Applying: every seek (play, goto...) applies the state of its frame to every bound track.
// While playing, a track is re-applied while it moves between two different keys, and once
// when it enters a new key; a track that holds still is left alone, so game code may move a
// node the timeline is not animating at that moment.
//
// As an action a timeline never finishes (isDone() is false), so it can be replayed at will;
// it stops with its node's cleanup. Several timelines may run on one node at once; one
// timeline runs on one node at a time (clone() gives another for a second node).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/timeline/TimelineData.h"

namespace engine {

class Sprite;

class Timeline : public Action {
public:
    // Made by SceneFile::loadTimeline; shares the parsed data of its file.
    static Timeline* create(std::shared_ptr<const TimelineData> data);

    // --- Action
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    // A fresh, idle timeline of the same file, without call-backs.
    Action* clone() const override;
    // As an action a timeline has no end; its own length is counted in frames.
    double getDuration() const override { return -1; }
    double getDurationInFrames() const { return _data->duration; }

    // --- playing
    // Plays the named animation once or looped. An unknown name logs the timeline's file and
    // the name and changes nothing.
    void play(const std::string& animationName, bool loop);
    // Plays from `frame` to the end of the whole timeline, once.
    void gotoFrameAndPlay(int frame);
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    // Shows that frame's state at once and stays there. resume() then plays on to the end.
    void gotoFrameAndPause(int frame);
    void pause();
    // Continues a paused play; does nothing on an idle or finished timeline.
    void resume();
    bool isPlaying() const { return _playing; }
    bool isLooping() const { return _loop; }
    // Standing still before its end: after gotoFrameAndPause(), or pause() during a play. An
    // idle timeline, or a once-play that reached its last frame, is not paused.
    bool isPaused() const { return _positioned && !_playing && !_finished; }
    // The animation the last play() started; "" when the last start was a goto (or none was).
    // It stays set after the play ends: isPlaying() tells whether it still runs.
    const std::string& getAnimationName() const { return _animation; }

    // --- state
    // The frame shown now (whole frames).
    int getCurrentFrame() const;
    // The exact position, between whole frames while playing.
    double getCurrentFramePosition() const { return _frame; }
    int getStartFrame() const { return _start; }
    int getEndFrame() const { return _end; }
    double getFps() const { return _data->fps; }
    const std::string& getFileName() const { return _data->file; }

    // --- animations
    bool hasAnimation(const std::string& name) const { return _data->findAnimation(name); }
    bool IsAnimationInfoExists(const std::string& name) const { return hasAnimation(name); }
    // from/to of the named animation; an empty info (and a log line) when there is none.
    AnimationInfo getAnimationInfo(const std::string& name) const;
    const std::vector<AnimationInfo>& getAnimations() const { return _data->animations; }

    // Called when a once-play reaches its last frame (after that frame is applied). The
    // call-back may play the timeline again.
    void setLastFrameCallFunc(std::function<void()> fn) { _lastFrameFn = std::move(fn); }
    void clearLastFrameCallFunc() { _lastFrameFn = nullptr; }

    // Tracks that found their node when the timeline started.
    size_t getBoundTrackCount() const { return _bindings.size(); }

protected:
    ~Timeline() override;

private:
    struct Binding {
        const TrackData* track = nullptr;
        Node* node = nullptr;      // retained
        Sprite* sprite = nullptr;  // the same node, for picture tracks
        int segment = -2;          // index of the last key at or before the frame; -1: before all
    };

    void bind();
    void unbind();
    // Moves the play head and starts playing [start, end].
    void startPlay(int start, int end, bool loop);
    // Applies the state at _frame; `force` applies every track, not only the moving ones.
    void apply(bool force);
    void applyTrack(Binding& b, bool force);
    int clampFrame(int frame, const char* what) const;

    std::shared_ptr<const TimelineData> _data;
    std::vector<Binding> _bindings;
    std::function<void()> _lastFrameFn;

    bool _positioned = false;  // some play or seek has happened
    bool _playing = false;
    bool _loop = false;
    bool _finished = false;  // a once-play reached its end
    std::string _animation;  // started by play(), see getAnimationName
    int _start = 0, _end = 0;
    double _elapsed = 0;  // seconds since the play head was at _start
    double _frame = 0;    // the play head, in frames
};

}  // namespace engine
