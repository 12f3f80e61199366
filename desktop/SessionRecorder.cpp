/*
 * Turns the events of a running session into lines of a text script that can be replayed. begin()
 * writes the starting state; after that frame() only counts, and the count goes out as one line
 * before the next input, background change or ending, which keeps waits and inputs in order.
 * open() has to succeed first, because write() drops every line while no file is open.
 */
#include "desktop/SessionRecorder.h"

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"
#include "game/testing/ScriptPlayer.h"

namespace desktop {

namespace {

// Shortest text that reads back as the same float.
std::string number(float v) {
    char buf[32];
    // Nine significant digits are enough for any float to survive the trip through text; %g drops
    // trailing zeros, so 480 stays "480".
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

using script::keyWord;
using script::scriptWord;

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
}

// An input followed by three frames gives "frames 2" before the next line: the first frame clears
// _owed, the other two are counted.
void SessionRecorder::frame() {
    if (_owed)
        _owed = false;
    else
        ++_frames;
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

void SessionRecorder::touch(engine::EventTouch::Code code, int id, engine::Vec2 design) {
    using Code = engine::EventTouch::Code;
    if (_touchId < 0 && code == Code::Began) _touchId = id;
    // With no touch down _touchId is -1, so a left-out finger stays left out after the first one
    // lifts: its later moves and its release match nothing until it presses again.
    if (id != _touchId) {
        if (!_otherNoted) write("# a second finger's touches are left out");
        _otherNoted = true;
        return;
    }
    // A cancelled touch is written as "up", like an ended one.
    const char* verb = code == Code::Began ? "down" : code == Code::Moved ? "move" : "up";
    if (code == Code::Ended || code == Code::Cancelled) _touchId = -1;
    input(std::string(verb) + " " + number(design.x) + " " + number(design.y));
}

void SessionRecorder::key(int code) { input("key " + keyWord(code)); }

void SessionRecorder::background() {
    writeFrames();
    write("background");
    _away = true;
    _owed = false;
}

void SessionRecorder::foreground() {
    writeFrames();
    write("foreground");
    _away = false;
}

void SessionRecorder::finish(const std::string& lastLine) {
    if (!_file) return;
    if (!_begun) {
        // The session never started (no display): no file rather than an empty script.
        std::fclose(_file);
        _file = nullptr;
        std::remove(_path.c_str());
        return;
    }
    writeFrames();
    write(lastLine);
    bool ok = std::fflush(_file) == 0 && !std::ferror(_file);
    // fclose comes first in the expression so that the file is closed even when the flush failed;
    // its own failure counts too.
    ok = std::fclose(_file) == 0 && ok;
    _file = nullptr;
    if (ok)
        ELOG_INFO("record: session written to %s", _path.c_str());
    else
        ELOG_ERROR("record: could not finish writing %s", _path.c_str());
}

std::string SessionRecorder::endLine(bool exitRequested, int exitStatus, bool inTransition,
                                     const std::string& screenName) {
    // A requested exit wins over whatever screen is showing.
    if (exitRequested) return "expect exit " + std::to_string(exitStatus);
    if (inTransition || screenName.empty()) return "# the session ended during a scene change";
    return "expect scene " + scriptWord(screenName);
}

void SessionRecorder::write(const std::string& line) {
    if (_file) std::fprintf(_file, "%s\n", line.c_str());
}

}  // namespace desktop
