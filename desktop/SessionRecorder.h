#pragma once
// Writes a window session as a script of the script language, so that
//   thisgame --headless --script FILE
// plays the same session to the same screen.
//
// The script starts with the stored values the session began from (`setting` lines), the
// seed of rand() and `launch`; then, in order, `frames N` for the frames that ran between
// inputs, `down X Y` / `move X Y` / `up X Y` (design units) for each touch the game received,
// `key CODE` for each key released, and `background` / `foreground`; it ends with what the
// session ended on (`expect scene NAME`, or `expect exit STATUS`).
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
    SessionRecorder() = default;
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Creates (or replaces) the file; false, logged, when it cannot be written.
    bool open(const std::string& path);

    // Before the start-up hook: the store as the session finds it, and the seed it uses.
    void begin(const std::vector<engine::SettingsStore::Item>& stored, unsigned seed);
    void frame();
    void touch(engine::EventTouch::Code code, int id, engine::Vec2 design);
    void key(int code);
    void background();
    void foreground();
    // The last line (an expectation, or a comment) and the file closed; a file that never
    // saw begin() is removed instead. Safe to call twice.
    void finish(const std::string& lastLine);

    // The line that expects the session's end: `expect exit N` when the game asked to end the
    // process, `expect scene NAME` on a screen, a comment during a scene change.
    static std::string endLine(bool exitRequested, int exitStatus, bool inTransition,
                               const std::string& screenName);

private:
    void input(const std::string& line);
    void writeFrames();
    void write(const std::string& line);

    FILE* _file = nullptr;
    std::string _path;
    bool _begun = false;
    long _frames = 0;    // frames run since the last line, not yet written
    bool _owed = false;  // the next frame is the last input's own
    bool _away = false;  // in the background: frames neither run nor are owed
    int _touchId = -1;   // the touch being written, -1 when none is down
    bool _otherNoted = false;
};

}  // namespace desktop
