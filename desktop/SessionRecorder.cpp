#include "desktop/SessionRecorder.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/event/HitTrace.h"
#include "game/headless/Harness.h"
#include "game/headless/ScriptPlayer.h"

namespace desktop {

namespace {

using Code = engine::EventTouch::Code;
using engine::Vec2;

// Shortest text that reads back as the same float.
std::string number(float v) {
    char buf[32];
    // Nine significant digits are enough for any float to survive the trip through text; %g drops
    // trailing zeros, so 480 stays "480".
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

std::string coordinates(Vec2 p) { return number(p.x) + " " + number(p.y); }

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

using headless::keyWord;
using headless::scriptWord;

}  // namespace

// Does nothing after an earlier finish(), which leaves _file null.
SessionRecorder::~SessionRecorder() { finish("# the recording ended without its last line"); }

bool SessionRecorder::open(const std::string& path) {
    _file = std::fopen(path.c_str(), "w");
    if (!_file) {
        ELOG_ERROR("record: cannot write '%s': %s", path.c_str(), std::strerror(errno));
        return false;
    }
    _path = path;
    return true;
}

void SessionRecorder::begin(const std::vector<engine::SettingsStore::Item>& stored, unsigned seed) {
    _begun = true;
    write("# A window session of thisgame; play it with: thisgame --headless --script FILE");
    for (const auto& item : stored) {
        // A line break cannot stand inside one script line.
        if (item.key.find('\n') != std::string::npos ||
            item.value.find('\n') != std::string::npos) {
            write("# a stored value with a line break is left out");
            continue;
        }
        write("setting " + scriptWord(item.key) + " " + engine::SettingsStore::typeName(item.type) +
              " " + scriptWord(item.value));
    }
    write("seed " + std::to_string(seed));
    write("launch");
    // The path is taken at the hit, before the game acts on it and perhaps moves the node.
    engine::HitTrace::setListener([this](const engine::Node* node) {
        if (_collecting) _hits.push_back(Harness::shortestPath(node));
    });
}

void SessionRecorder::frame() {
    if (_owed)
        _owed = false;
    else
        ++_frames;
    // Held too long to wait for: what came so far goes to disk now, and the rest as it comes.
    if (!_gesture.empty() && ++_gestureFrames > kHoldFrames) writeAsItCame();
}

void SessionRecorder::writeAsItCame() {
    if (_gesture.empty()) return;
    for (size_t i = 0; i < _gesture.size(); ++i) writeStepAsItCame(_gesture[i], i == 0);
    _gesture.clear();
    _asItCame = true;
    writePendingScreen();
}

void SessionRecorder::writePendingScreen() {
    if (!_screenPending) return;
    _screenPending = false;
    writeFrames();
    write("# screen " + _screen);
}

void SessionRecorder::writeFrames() {
    if (_frames > 0) write("frames " + std::to_string(_frames));
    _frames = 0;
}

void SessionRecorder::input(const std::string& line) {
    writeFrames();
    write(line);
    // In the background the script's frame after an input runs nothing, as the window's did.
    _owed = !_away;
}

void SessionRecorder::touchStarts() {
    _hits.clear();
    _collecting = true;
}

void SessionRecorder::touch(Code code, int id, Vec2 design) {
    _collecting = false;
    std::string hit;
    for (const std::string& h : _hits)
        if (!h.empty()) {
            hit = h;
            break;
        }
    _hits.clear();
    if (_touchId < 0 && code == Code::Began) _touchId = id;
    if (id != _touchId) {
        if (!_otherNoted) write("# a second finger's touches are left out");
        _otherNoted = true;
        return;
    }
    const bool ends = code == Code::Ended || code == Code::Cancelled;
    if (ends) _touchId = -1;
    if (code == Code::Began) {
        writeFrames();
        _gesture.clear();
        _gestureFrames = 0;
        // Touches in the background run no frames: nothing to fold them into.
        _asItCame = _away;
    }
    Step step{code, design, _frames, hit};
    if (_asItCame) {
        writeFrames();
        step.framesBefore = 0;
        writeStepAsItCame(step, code == Code::Began);
    } else {
        _gesture.push_back(step);
        _frames = 0;
    }
    _owed = !_away;
    if (ends) {
        if (!_asItCame) writeGesture();
        _asItCame = false;
    }
}

std::string SessionRecorder::target(const std::string& hit, Vec2 at) const {
    // A path the script would read otherwise ('+' starts an offset) stays coordinates.
    if (hit.empty() || hit.find_first_of("+ \t\"\\") != std::string::npos) return coordinates(at);
    return "@" + hit;
}

void SessionRecorder::writeStepAsItCame(const Step& step, bool first) {
    if (step.framesBefore > 0) write("frames " + std::to_string(step.framesBefore));
    const char* verb = step.code == Code::Began ? "down" : step.code == Code::Moved ? "move" : "up";
    write(std::string(verb) + " " + (first ? target(step.hit, step.at) : coordinates(step.at)));
}

void SessionRecorder::writeGesture() {
    const Step& down = _gesture.front();
    const Step& up = _gesture.back();
    const size_t moves = _gesture.size() - 2;
    long idle = 0;
    bool still = true, straight = moves > 0;
    for (size_t i = 1; i < _gesture.size(); ++i) {
        idle += _gesture[i].framesBefore;
        still = still && distance(_gesture[i].at, down.at) <= kTapSlop;
        if (i <= moves) {
            const float share = static_cast<float>(i) / static_cast<float>(moves);
            const Vec2 onLine = down.at + (up.at - down.at) * share;
            straight = straight && distance(_gesture[i].at, onLine) <= kDragSlop;
        }
    }
    if (up.code == Code::Cancelled) {
        still = straight = false;
    }
    if (still) {
        write("tap " + target(down.hit.empty() ? up.hit : down.hit, down.at));
        _frames = idle + static_cast<long>(moves);
    } else if (straight) {
        // Where it ends: the node hit as the finger lifted, else the last one hit on the way.
        std::string end;
        for (size_t i = _gesture.size(); i-- > 1 && end.empty();)
            if (_gesture[i].hit != down.hit) end = _gesture[i].hit;
        write("drag " + target(down.hit, down.at) + " " + target(end, up.at) + " " +
              std::to_string(moves));
        _frames = idle;
    } else {
        for (size_t i = 0; i < _gesture.size(); ++i) writeStepAsItCame(_gesture[i], i == 0);
    }
    _gesture.clear();
    writePendingScreen();
}

// A key or a trip away while a touch is down keeps its place among the touch's steps.
void SessionRecorder::key(int code) {
    writeAsItCame();
    input("key " + keyWord(code));
}

void SessionRecorder::background() {
    writeAsItCame();
    writeFrames();
    write("background");
    _away = true;
    _owed = false;
}

void SessionRecorder::foreground() {
    writeAsItCame();
    writeFrames();
    write("foreground");
    _away = false;
}

void SessionRecorder::screen(const std::string& name) {
    if (!_begun || name.empty() || name == _screen) return;
    _screen = name;
    // During a gesture the comment waits for it, so that the gesture's lines stay together.
    if (!_gesture.empty()) {
        _screenPending = true;
        return;
    }
    writeFrames();
    write("# screen " + name);
}

void SessionRecorder::finish(const std::string& lastLines) {
    engine::HitTrace::setListener({});
    if (!_file) return;
    if (!_begun) {
        // The session never started (no display): no file rather than an empty script.
        std::fclose(_file);
        _file = nullptr;
        std::remove(_path.c_str());
        return;
    }
    // A touch still down at the end is written as it came.
    writeAsItCame();
    writePendingScreen();
    writeFrames();
    write(lastLines);
    bool ok = std::fflush(_file) == 0 && !std::ferror(_file);
    ok = std::fclose(_file) == 0 && ok;
    _file = nullptr;
    if (ok)
        ELOG_INFO("record: session written to %s", _path.c_str());
    else
        ELOG_ERROR("record: could not finish writing %s", _path.c_str());
}

std::string SessionRecorder::endLines(bool exitRequested, int exitStatus, bool inTransition,
                                      const std::string& screenName, const std::string& topName) {
    if (exitRequested) return "expect exit " + std::to_string(exitStatus);
    if (inTransition || screenName.empty()) return "# the session ended during a scene change";
    std::string lines = "expect scene " + scriptWord(screenName);
    if (!topName.empty() && topName != screenName) lines += "\nexpect top " + scriptWord(topName);
    return lines;
}

void SessionRecorder::write(const std::string& line) {
    if (!_file) return;
    // On disk at once (as far as the process goes): a kill leaves every line written so far.
    std::fprintf(_file, "%s\n", line.c_str());
    std::fflush(_file);
}

}  // namespace desktop
