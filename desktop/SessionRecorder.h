#pragma once
// Writes a window session as a script of the script language that reads like a hand-written
// test, so that
//   thisgame --headless --script FILE
// plays the same session to the same screen with the same stored values.
//
// The script starts with the stored values the session began from (`setting` lines), the
// seed of rand() and `launch`; then, in order, `frames N` for the frames that ran between
// inputs, each touch gesture (below), `key CODE` for each key released, `background` /
// `foreground`, and a `# screen NAME` comment each time the screen on top changes (a popup or
// dialog counts: Harness::topScreenName). It ends with what the session ended on: `expect scene
// NAME`, followed by `expect top NAME` when a popup or dialog shows over it, or `expect exit
// STATUS`.
//
// A gesture (a touch from down to up) is written by name where the game hit-tested a node
// (engine::HitTrace), as the shortest path that finds that node (Harness::shortestPath):
// - every point within kTapSlop of the first: `tap T`;
// - moves evenly along the straight line from the first point to the last, each within
//   kDragSlop of where `drag` would put it: `drag T1 T2 STEPS`;
// - else as it came: `down T`, then `move X Y` and `up X Y` with the frames between them.
// T is @PATH of the node the game hit first when the touch went down (for T2: the node it hit
// when the touch went up, else the last one it hit during the moves, not the first node), and
// design coordinates where it hit none. A folded line runs fewer frames than the gesture took
// (a tap runs two); the difference is run right after it, so the frames of the whole session
// are kept and only when within the gesture the finger moved shifts.
//
// Every line is on disk (flushed) as soon as it is known, so a window closed from outside, a
// crash or a kill -9 leaves the session up to its last input. A gesture is known when its
// finger lifts; one still down after kHoldFrames frames, or when a key or a trip to the
// background comes before it lifts, is written as it came, from then on.
//
// In the script every touch and key is followed by one frame. The window delivers at most one
// input per frame and reports the frame after it with frame(); the recorder counts that frame
// as the input's own. Only one touch at a time fits the language: while one is down, the
// touches of another finger are not written (a comment says so once).
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/event/Event.h"
#include "engine/platform/SettingsStore.h"

namespace desktop {

class SessionRecorder {
public:
    static constexpr float kTapSlop = 8;     // design units
    static constexpr float kDragSlop = 12;   // design units
    static constexpr long kHoldFrames = 60;  // 2 s

    SessionRecorder() = default;
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Creates (or replaces) the file; false, logged, when it cannot be written.
    bool open(const std::string& path);

    // Before the start-up hook: the store as the session finds it, and the seed it uses. From
    // here on the game's hit tests are listened to.
    void begin(const std::vector<engine::SettingsStore::Item>& stored, unsigned seed);
    void frame();
    // Around the delivery of a touch to the game: touchStarts() before it, touch() after.
    void touchStarts();
    void touch(engine::EventTouch::Code code, int id, engine::Vec2 design);
    void key(int code);
    void background();
    void foreground();
    // The screen on top now; a change is written as a comment.
    void screen(const std::string& name);
    // The last lines (expectations, or a comment) and the file closed; a file that never saw
    // begin() is removed instead. Safe to call twice.
    void finish(const std::string& lastLines);

    // The lines that expect the session's end: `expect exit N` when the game asked to end the
    // process, `expect scene NAME` (and `expect top TOP` when another screen is on top) on a
    // screen, a comment during a scene change.
    static std::string endLines(bool exitRequested, int exitStatus, bool inTransition,
                                const std::string& screenName, const std::string& topName);

private:
    struct Step {
        engine::EventTouch::Code code;
        engine::Vec2 at;
        long framesBefore;  // frames run since the step before, not counting its own
        std::string hit;    // path of the first node the game hit-tested, "" for none
    };
    void input(const std::string& line);
    void writeFrames();
    void write(const std::string& line);
    void writeGesture();
    // The touch down now, written step by step so far and from here on.
    void writeAsItCame();
    void writePendingScreen();
    void writeStepAsItCame(const Step& step, bool first);
    std::string target(const std::string& hit, engine::Vec2 at) const;

    FILE* _file = nullptr;
    std::string _path;
    bool _begun = false;
    long _frames = 0;    // frames run since the last line, not yet written
    bool _owed = false;  // the next frame is the last input's own
    bool _away = false;  // in the background: frames neither run nor are owed
    int _touchId = -1;   // the touch being written, -1 when none is down
    bool _otherNoted = false;
    std::vector<Step> _gesture;  // the touch down now, until it is written
    long _gestureFrames = 0;     // frames since it went down
    bool _asItCame = false;      // the touch down now is written step by step
    bool _collecting = false;    // a touch is being delivered: its hits are the game's
    std::vector<std::string> _hits;
    std::string _screen;          // the screen on top, as last written or waiting to be
    bool _screenPending = false;  // its comment waits for the touch down now
};

}  // namespace desktop
