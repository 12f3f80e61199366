/*
 * Runs a text script against the game through a Harness and reports the first thing that goes
 * wrong as file, line and message. The text is first parsed whole into Commands, with words split,
 * numbers checked and types validated, and a harness is built only if that succeeds. The commands
 * then run in order: some feed in settings, touches, keys or time, others compare the game's state
 * with what the script expects. Because execute() relies on the checks made in parse(), a new
 * command or expectation needs a branch in both.
 */
#include "game/testing/ScriptPlayer.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Node.h"
#include "game/app/StoredKeys.h"

using engine::Vec2;

namespace {

// ---- words ------------------------------------------------------------------------------------

// Splits a line into words. A word starting with '#' begins a comment; "..." quotes a word
// (with \" and \\ inside), so a string value may hold spaces, '#' or nothing at all.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    // A quoted word ends at its closing quote, so "a"b gives two words, a and b. In an unquoted
    // word '#' and '"' are ordinary characters once the word has begun: a#b is one word.
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        if (line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // The character after a backslash is taken as it stands, so \n gives the letter n,
                // not a line break. A backslash that ends the line is kept as text, and the word
                // then fails as unterminated.
                if (c == '\\' && i < line.size()) {
                    word += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) {
                error = "unterminated quoted text";
                return false;
            }
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                word += line[i++];
        }
        // Also reached with an empty word, which "" produces; an empty string value depends on it
        // being kept.
        words.push_back(word);
    }
    return true;
}

// The whole word must be used up, so "1.5x" fails, and isfinite turns away "inf", "nan" and
// overflow such as 1e999. Later range checks count on that: a NaN would slip through comparisons
// like `< 0`. `out` may be written even when the result is false.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// Base 10 is fixed, so "010" is 10 and "0x10" fails at the x. `out` is written only on success.
bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (!end || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseBool(const std::string& s, bool& out) {
    if (s == "true" || s == "1") return out = true, true;
    if (s == "false" || s == "0") return out = false, true;
    return false;
}

// Six significant digits, for messages only: 2.50 shows as 2.5, and 1234567 as 1.23457e+06.
// Comparisons use the full values.
std::string fmt(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// A parse failure inside a command parser.
struct ParseFail {
    std::string message;
};

// Far beyond any screen, and well inside a float (a double past FLT_MAX does not convert).
constexpr double kMaxCoordinate = 1e6;

// Checks before narrowing to float; `word` is the script's own spelling, for the message. The
// ParseFail thrown here is caught in parse(), which adds the command's name.
float coordinate(double v, const std::string& word) {
    if (std::fabs(v) > kMaxCoordinate)
        throw ParseFail{"a coordinate must be within +-1000000, not " + inQuotes(word)};
    return static_cast<float>(v);
}

// A cursor over one line's words. It holds a reference, so the vector must outlive it, and `start`
// is 1 in parse() to step over the command name. Readers take a word, convert it or throw
// ParseFail; `what` names the missing or bad argument in the message. A command's branch finishes
// with end(), so surplus words are an error instead of being dropped silently.
class Words {
public:
    Words(const std::vector<std::string>& w, size_t start) : _w(w), _i(start) {}
    bool done() const { return _i >= _w.size(); }
    size_t left() const { return _w.size() - _i; }
    const std::string& peek() const { return _w[_i]; }
    std::string next(const char* what) {
        if (done()) throw ParseFail{std::string("missing ") + what};
        return _w[_i++];
    }
    double number(const char* what) {
        std::string s = next(what);
        double v;
        if (!parseNumber(s, v))
            throw ParseFail{std::string(what) + " must be a number, not " + inQuotes(s)};
        return v;
    }
    int integer(const char* what) {
        std::string s = next(what);
        int v;
        if (!parseInt(s, v))
            throw ParseFail{std::string(what) + " must be a whole number, not " + inQuotes(s)};
        return v;
    }
    // "X Y" or "@PATH[+DX,DY]"
    ScriptPlayer::Target target(const char* what) {
        ScriptPlayer::Target t;
        std::string s = next(what);
        // Defined for an empty word too: s[0] is then '\0', and the word fails below as not being
        // a number.
        if (s[0] == '@') {
            t.isPath = true;
            t.text = s;
            std::string body = s.substr(1);
            // The first plus separates path and offset, so a path cannot contain one itself.
            // "@menu/play+10,-5" gives the path menu/play and the offset 10, -5; a negative x
            // offset is written "+-10,5". For a path target x and y hold this offset, for a point
            // target the position itself.
            size_t plus = body.find('+');
            if (plus != std::string::npos) {
                std::string off = body.substr(plus + 1);
                body = body.substr(0, plus);
                size_t comma = off.find(',');
                double dx = 0, dy = 0;
                if (comma == std::string::npos || !parseNumber(off.substr(0, comma), dx) ||
                    !parseNumber(off.substr(comma + 1), dy))
                    throw ParseFail{std::string("offset of ") + inQuotes(s) + " must be +DX,DY"};
                t.x = coordinate(dx, s);
                t.y = coordinate(dy, s);
            }
            // Catches "@" alone as well as "@+5,5", where nothing is left once the offset is cut
            // off.
            if (body.empty()) throw ParseFail{std::string("empty path in ") + inQuotes(s)};
            t.path = body;
            return t;
        }
        double x = 0, y = 0;
        if (!parseNumber(s, x))
            throw ParseFail{std::string(what) + " must be X Y or @PATH, not " + inQuotes(s)};
        // A point takes up two words, a path one. That is why drag can read its two targets one
        // after the other in whichever form they come.
        std::string ys = next("the y of the target");
        if (!parseNumber(ys, y))
            throw ParseFail{"the y of the target must be a number, not " + inQuotes(ys)};
        t.x = coordinate(x, s);
        t.y = coordinate(y, ys);
        t.text = s + " " + ys;
        return t;
    }
    void end() {
        if (!done()) throw ParseFail{"unexpected " + inQuotes(_w[_i])};
    }

private:
    const std::vector<std::string>& _w;
    size_t _i;
};

// Integer division: 2147483647 / 30 = 71582788. Multiplied by 30 again this is 2147483640, which
// still fits an int.
constexpr double kMaxWaitSeconds = static_cast<double>(INT_MAX / 30);

bool validType(const std::string& t) { return t == "bool" || t == "int" || t == "string"; }

// Checks a value against its type while parsing, so execute() can convert it again without looking
// at the result. A string is accepted as it is, the empty one included.
void checkValue(const std::string& type, const std::string& value) {
    bool b;
    int i;
    if (type == "bool" && !parseBool(value, b))
        throw ParseFail{"a bool value is true or false, not " + inQuotes(value)};
    if (type == "int" && !parseInt(value, i))
        throw ParseFail{"an int value must be a whole number, not " + inQuotes(value)};
}

}  // namespace

// ---- parsing ----------------------------------------------------------------------------------

ScriptPlayer::ScriptPlayer(Options options) : _options(std::move(options)) {}
ScriptPlayer::~ScriptPlayer() = default;

// Stops at the first bad line and leaves its number in lineNo for the message. `out` may by then
// hold the commands before it, so the caller must not run them after a false result. Blank and
// comment lines yield no command but are counted.
bool ScriptPlayer::parse(const std::string& text, std::vector<Command>& out, std::string& error,
                         int& lineNo) {
    std::istringstream in(text);
    std::string line;
    lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words;
        if (!splitWords(line, words, error)) return false;
        if (words.empty()) continue;
        Command c;
        c.line = lineNo;
        c.name = words[0];
        c.words = words;
        {
            std::string shown;
            for (const auto& w : words) shown += (shown.empty() ? "" : " ") + w;
            // The words joined by single spaces, for the echo: quotes, comments and the original
            // spacing do not appear in it.
            c.text = shown;
        }
        Words w(words, 1);
        try {
            const std::string& n = c.name;
            if (n == "setting") {
                c.key = w.next("the key");
                c.sub = w.next("the type (bool, int or string)");
                if (!validType(c.sub))
                    throw ParseFail{"type must be bool, int or string, not " + inQuotes(c.sub)};
                c.value = w.next("the value");
                checkValue(c.sub, c.value);
                w.end();
            } else if (n == "seed") {
                // Kept as an int and turned into unsigned when run, so -1 becomes the largest
                // unsigned value.
                c.count = w.integer("the seed");
                w.end();
            } else if (n == "launch" || n == "relaunch" || n == "background" || n == "foreground" ||
                       n == "mark" || n == "dump") {
                w.end();
            } else if (n == "wait") {
                c.number = w.number("the seconds");
                if (c.number < 0) throw ParseFail{"seconds must not be negative"};
                // A frame count is an int; a longer wait is a typo, not a plan.
                if (c.number > kMaxWaitSeconds)
                    throw ParseFail{"the seconds must be at most " +
                                    std::to_string(static_cast<long>(kMaxWaitSeconds))};
                w.end();
            } else if (n == "frames") {
                c.count = w.integer("the frame count");
                if (c.count < 0) throw ParseFail{"the frame count must not be negative"};
                w.end();
            } else if (n == "down" || n == "move" || n == "up" || n == "tap") {
                c.targets.push_back(w.target("the target"));
                w.end();
            } else if (n == "drag") {
                c.targets.push_back(w.target("the start target"));
                c.targets.push_back(w.target("the end target"));
                // Ten steps unless a further word gives another number. At least one is required
                // because execute() divides by the count.
                c.count = 10;
                if (!w.done()) c.count = w.integer("the steps");
                if (c.count < 1) throw ParseFail{"steps must be at least 1"};
                w.end();
            } else if (n == "rub") {
                c.targets.push_back(w.target("the target"));
                c.count = w.integer("the count");
                if (c.count < 0) throw ParseFail{"the count must not be negative"};
                w.end();
            } else if (n == "key") {
                // The two names stand for codes 6 and 7; other codes are given as numbers and
                // passed on as they are.
                std::string k = w.next("the key (back, backspace or a code)");
                if (k == "back")
                    c.count = 6;
                else if (k == "backspace")
                    c.count = 7;
                else if (!parseInt(k, c.count))
                    throw ParseFail{"key must be back, backspace or a number, not " + inQuotes(k)};
                w.end();
            } else if (n == "screenshot") {
                c.value = w.next("the file name");
                if (!engine::isPlainFileName(c.value))
                    throw ParseFail{
                        "the screenshot goes into the writable directory: a plain file name, not " +
                        inQuotes(c.value)};
                w.end();
            } else if (n == "expect") {
                c.sub = w.next("what to expect");
                const std::string& s = c.sub;
                if (s == "scene") {
                    c.value = w.next("the scene name");
                } else if (s == "setting") {
                    c.key = w.next("the key");
                    std::string type = w.next("the type (bool, int or string)");
                    if (!validType(type))
                        throw ParseFail{"type must be bool, int or string, not " + inQuotes(type)};
                    // The list fixes each key's type; asked as another, an absent key would
                    // read that type's plain value and could hold by accident.
                    const keys::StoredKeyInfo* info = keys::findStoredKey(c.key);
                    // A key the list does not know passes here with whichever type was asked;
                    // running the expectation then fails unless a value is stored under it.
                    if (info && type != keys::keyTypeName(info->type))
                        throw ParseFail{c.key + " is " +
                                        (info->type == keys::KeyType::Int ? "an " : "a ") +
                                        keys::keyTypeName(info->type) +
                                        " in the game's list of stored keys, not " + type};
                    // Replaces the line's words with the type alone; execute() reads it back as
                    // words[0]. `sub` cannot carry it, since it already holds "setting".
                    c.words = {type};
                    c.value = w.next("the value");
                    // "absent" is recognised before the type check, so it is accepted for the
                    // three types and means no stored value, even for a string.
                    if (c.value != "absent") checkValue(type, c.value);
                } else if (s == "present" || s == "absent" || s == "visible" || s == "hidden") {
                    c.targets.push_back(w.target("the path"));
                    if (!c.targets.back().isPath) throw ParseFail{"expect " + s + " takes a @PATH"};
                } else if (s == "prop") {
                    c.targets.push_back(w.target("the path"));
                    if (!c.targets.back().isPath) throw ParseFail{"expect prop takes a @PATH"};
                    c.key = w.next("the property (x, y, scaleX, scaleY, opacity)");
                    if (c.key != "x" && c.key != "y" && c.key != "scaleX" && c.key != "scaleY" &&
                        c.key != "opacity")
                        throw ParseFail{"property must be x, y, scaleX, scaleY or opacity, not " +
                                        inQuotes(c.key)};
                    c.number = w.number("the value");
                } else if (s == "sound" || s == "nosound") {
                    c.value = w.next("the sound file");
                } else if (s == "music") {
                    c.value = w.next("the music file (or none)");
                } else if (s == "volume") {
                    c.number = w.number("the volume");
                } else if (s == "host" || s == "nohost") {
                    c.value = w.next("the host method");
                    // A non-empty key marks that an argument was given. The count alone could not
                    // tell, because -1 may itself be the argument asked for.
                    c.count = -1;
                    c.key.clear();
                    if (!w.done()) {
                        c.key = "arg";
                        c.count = w.integer("the argument");
                    }
                } else if (s == "url") {
                    // This text is looked for in the opened URLs. The "nourl" branch below reads
                    // nothing, so end() refuses a text after it.
                    c.value = w.next("the text of the URL");
                } else if (s == "nourl") {
                } else if (s == "exit") {
                    c.count = w.integer("the exit status");
                } else if (s == "file") {
                    c.value = w.next("the file name");
                    // "" or ".." would name the directory itself (or its parent) and always hold.
                    if (!engine::isPlainFileName(c.value))
                        throw ParseFail{
                            "expect file looks in the writable directory: a plain "
                            "file name, not " +
                            inQuotes(c.value)};
                } else {
                    throw ParseFail{"unknown expectation " + inQuotes(s)};
                }
                w.end();
            } else {
                throw ParseFail{"unknown command " + inQuotes(n)};
            }
        } catch (const ParseFail& f) {
            // A bare `tap` thus reports "tap: missing the target".
            error = c.name + ": " + f.message;
            return false;
        }
        out.push_back(std::move(c));
    }
    return true;
}

// ---- running ----------------------------------------------------------------------------------

int ScriptPlayer::playFile(const std::string& path) {
    std::ostream& err = _options.err ? *_options.err : std::cerr;
    // Opened as binary so that the bytes reach play() unchanged. An empty file is no error: it
    // yields no commands and so passes.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << path << ": cannot read the script\n";
        return ParseError;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return play(text.str(), path);
}

int ScriptPlayer::play(const std::string& text, const std::string& fileName) {
    std::ostream& out = _options.out ? *_options.out : std::cout;
    std::ostream& err = _options.err ? *_options.err : std::cerr;
    std::vector<Command> commands;
    std::string error;
    int line = 0;
    // Some editors start a UTF-8 file with a byte-order mark; it is not part of the first word.
    std::string_view body = text;
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    if (!parse(std::string(body), commands, error, line)) {
        err << fileName << ":" << line << ": " << error << "\n";
        return ParseError;
    }
    // Built only after the whole text has parsed, so a typo in the last line stops the run before
    // its first command. Each call replaces the harness of the one before.
    _harness = std::make_unique<Harness>(_options.harness);
    for (const Command& c : commands) {
        if (_options.echo) out << fileName << ":" << c.line << ": " << c.text << std::endl;
        std::string message;
        // The first failure ends the run, since later commands count on the state the earlier ones
        // left.
        if (!execute(c, message)) {
            err << fileName << ":" << c.line << ": " << message << "\n";
            return Failed;
        }
    }
    return Passed;
}

// Turns a target into a touch position at the moment of the call. A path is looked up afresh, so a
// node that has moved is hit where it is now, and the offset is added to the point the harness
// gives for it.
bool ScriptPlayer::resolve(const Target& t, Vec2& point, std::string& message) {
    if (!t.isPath) {
        point = {t.x, t.y};
        return true;
    }
    Harness::FindResult r = _harness->findPath(t.path);
    if (!r.node) {
        message = "expected a node at " + t.text + ", got " + r.error;
        return false;
    }
    point = Harness::pointOf(r.node) + Vec2{t.x, t.y};
    return true;
}

// Runs one parsed command; false means failure, with the reason in `message`. Commands that need
// the running game call launch() themselves, so a script may leave its own launch line out; this
// requires launch() to accept being called again. Names that match no command branch fall through
// to the expectations, which are told apart by `sub`.
bool ScriptPlayer::execute(const Command& c, std::string& message) {
    Harness& h = *_harness;
    std::ostream& out = _options.out ? *_options.out : std::cout;
    const std::string& n = c.name;

    if (n == "setting") {
        // The settings and the seed do not call launch(), so they can be given ahead of the first
        // start. Conversion results are ignored because parse() has already checked the values.
        if (c.sub == "bool") {
            bool b = false;
            parseBool(c.value, b);
            h.presetBool(c.key, b);
        } else if (c.sub == "int") {
            int i = 0;
            parseInt(c.value, i);
            h.presetInt(c.key, i);
        } else {
            h.presetString(c.key, c.value);
        }
        return true;
    }
    if (n == "seed") {
        h.setSeed(static_cast<unsigned>(c.count));
        return true;
    }
    // The comma runs the call, then yields true: these commands have no failure to report.
    if (n == "launch") return h.launch(), true;
    if (n == "relaunch") return h.relaunch(), true;
    if (n == "background") return h.background(), true;
    if (n == "foreground") return h.foreground(), true;
    if (n == "mark") return h.mark(), true;
    if (n == "wait") return h.advance(c.number), true;
    if (n == "frames") return h.frames(c.count), true;
    if (n == "dump") {
        h.launch();
        out << h.dump();
        return true;
    }

    if (n == "down" || n == "move" || n == "up" || n == "tap") {
        h.launch();
        Vec2 p;
        if (!resolve(c.targets[0], p, message)) return false;
        // A frame follows each of down, move and up, so the game has run once before the next
        // command. For tap no frame is added here; its course is left to the harness.
        if (n == "down") h.down(p), h.frames(1);
        if (n == "move") h.move(p), h.frames(1);
        if (n == "up") h.up(p), h.frames(1);
        if (n == "tap") h.tap(p);
        return true;
    }
    if (n == "drag") {
        h.launch();
        Vec2 a, b;
        // Both ends are fixed before the finger goes down. A missing end node therefore leaves no
        // touch behind, and the drag aims at where the end node stood at the start, even if the
        // drag moves it.
        if (!resolve(c.targets[0], a, message) || !resolve(c.targets[1], b, message)) return false;
        h.down(a);
        h.frames(1);
        // Starts at 1 because the press already covers the start point, and ends at t = 1, the end
        // point. From (0, 0) to (100, 0) in 4 steps the moves go to x = 25, 50, 75 and 100. With
        // the press and the release a drag takes count + 2 frames, 12 by default.
        for (int i = 1; i <= c.count; ++i) {
            float t = static_cast<float>(i) / c.count;
            h.move(a + (b - a) * t);
            h.frames(1);
        }
        h.up(b);
        h.frames(1);
        return true;
    }
    if (n == "rub") {
        h.launch();
        // rub moves a finger that is already down and does not lift it, so a script frames it with
        // down and up.
        if (!h.isTouchDown()) {
            message = "expected a touch down before rub, got none (use down first)";
            return false;
        }
        Vec2 p;
        if (!resolve(c.targets[0], p, message)) return false;
        for (int i = 0; i < c.count; ++i) {
            // Even steps go 6 to the left of the target, odd ones 6 to the right: around x = 100 a
            // count of 3 gives 94, 106, 94. The target was resolved once before the loop, so the
            // finger does not follow a moving node.
            h.move(p + Vec2{i % 2 == 0 ? -6.0f : 6.0f, 0});
            h.frames(1);
        }
        return true;
    }
    if (n == "key") {
        h.key(c.count);
        h.frames(1);
        return true;
    }
    if (n == "screenshot") {
        h.launch();
        bool called = false, ok = false;
        std::string path;
        engine::Capture::captureScreen(
            [&called, &ok, &path](bool success, const std::string& p) {
                called = true;
                ok = success;
                path = p;
            },
            c.value);
        // Completions are posted to the main thread: the next frame delivers them.
        if (!called) h.frames(1);
        // A picture that could not be written is reported but does not fail the script, so the
        // same script can run without a renderer.
        if (!ok) {
            std::ostream& err = _options.err ? *_options.err : std::cerr;
            err << "screenshot " << c.value << ": not written (no renderer in this run)\n";
        } else if (_options.echo) {
            out << "  -> " << path << std::endl;
        }
        return true;
    }

    // ---- expectations
    h.launch();
    const std::string& s = c.sub;
    if (s == "scene") {
        std::string got = h.screenName();
        // Looked at before the name: during a transition even the right scene name fails, so a
        // script has to wait until the change is over.
        if (h.inTransition()) {
            message = "expected scene " + c.value +
                      " with no transition running, got a transition into " +
                      (got.empty() ? "(unnamed)" : got);
            return false;
        }
        if (got != c.value) {
            message =
                "expected scene " + c.value + ", got " + (got.empty() ? "(no screen layer)" : got);
            return false;
        }
        return true;
    }
    if (s == "setting") {
        const std::string& type = c.words[0];
        engine::SettingsStore& store = h.settings();
        bool has = store.hasKey(c.key);
        if (c.value == "absent") {
            if (has) {
                message = "expected setting " + c.key + " absent, got " +
                          inQuotes(store.getStringForKey(c.key));
                return false;
            }
            return true;
        }
        const keys::StoredKeyInfo* info = keys::findStoredKey(c.key);
        // Without a stored value the comparison falls back on the default in the game's list. A
        // key that is neither stored nor listed has no such default and fails here, which also
        // exposes a misspelt key.
        if (!has && !info) {
            message = "expected setting " + c.key + " " + type + " " + c.value +
                      ", got no stored value and no such key in the game's list of stored keys";
            return false;
        }
        std::string got;
        bool equal = false;
        if (type == "bool") {
            bool want = false;
            parseBool(c.value, want);
            bool def = info ? info->boolDefault : false;
            bool v = store.getBoolForKey(c.key, def);
            got = v ? "true" : "false";
            equal = v == want;
        } else if (type == "int") {
            int want = 0;
            parseInt(c.value, want);
            // For a listed key with the default 3 and nothing stored, `int 3` holds; `int 4`
            // fails, and the message adds that the value is the default.
            int v = store.getIntegerForKey(c.key, info ? info->intDefault : 0);
            got = std::to_string(v);
            equal = v == want;
        } else {
            got = store.getStringForKey(c.key, info ? info->stringDefault : "");
            equal = got == c.value;
            // Quoted only after the comparison, so that an empty string or spaces can be seen in
            // the message.
            got = inQuotes(got);
        }
        if (!equal) {
            message = "expected setting " + c.key + " " + type + " " + c.value + ", got " + got +
                      (has ? "" : " (absent: the default)");
            return false;
        }
        return true;
    }
    if (s == "present" || s == "absent" || s == "visible" || s == "hidden") {
        const Target& t = c.targets[0];
        Harness::FindResult r = h.findPath(t.path);
        // Handled first because here a failed lookup is the success; the three other expectations
        // need the node.
        if (s == "absent") {
            if (r.node) {
                message = "expected nothing at " + t.text + ", got a " + r.node->typeName();
                return false;
            }
            return true;
        }
        if (!r.node) {
            message = "expected a node at " + t.text + ", got " + r.error;
            return false;
        }
        // Reached only with a node in hand, so "hidden" does not hold for a node that is missing;
        // that is what "absent" is for.
        bool shown = Harness::isShown(r.node);
        if (s == "visible" && !shown) {
            message = "expected " + t.text + " visible, got hidden";
            return false;
        }
        if (s == "hidden" && shown) {
            message = "expected " + t.text + " hidden, got visible";
            return false;
        }
        return true;
    }
    if (s == "prop") {
        const Target& t = c.targets[0];
        Harness::FindResult r = h.findPath(t.path);
        if (!r.node) {
            message = "expected a node at " + t.text + ", got " + r.error;
            return false;
        }
        // Position and opacity may differ by half a unit, scale by 0.01: an x of 100.5 meets an
        // expected 100, 100.6 does not. The 1e-9 added below keeps a difference right at the limit
        // from failing through rounding.
        double v = 0, tolerance = 0.5;
        if (c.key == "x") v = r.node->getPositionX();
        if (c.key == "y") v = r.node->getPositionY();
        if (c.key == "opacity") v = r.node->getOpacity();
        if (c.key == "scaleX") v = r.node->getScaleX(), tolerance = 0.01;
        if (c.key == "scaleY") v = r.node->getScaleY(), tolerance = 0.01;
        if (std::fabs(v - c.number) > tolerance + 1e-9) {
            message = "expected " + t.text + " " + c.key + " " + fmt(c.number) + ", got " + fmt(v);
            return false;
        }
        return true;
    }
    if (s == "sound" || s == "nosound") {
        bool played = h.audio().wasPlayed(c.value);
        if (s == "sound" && !played) {
            std::string heard;
            // The message lists the effects that were heard, which shows a wrong file name at
            // once.
            for (const auto& e : h.audio().effectsPlayed())
                heard += (heard.empty() ? "" : ", ") + e.file;
            message = "expected sound " + c.value + " since the mark, got " +
                      (heard.empty() ? "no effects" : "effects " + heard);
            return false;
        }
        if (s == "nosound" && played) {
            message = "expected no sound " + c.value + " since the mark, got it played";
            return false;
        }
        return true;
    }
    if (s == "music") {
        std::optional<std::string> now = h.audio().musicNow();
        // No music reads as the word "none", so `expect music none` needs no branch of its own.
        std::string got = now ? *now : "none";
        if (got != c.value) {
            message = "expected music " + c.value + ", got " + got;
            return false;
        }
        return true;
    }
    if (s == "volume") {
        float v = h.audio().volume();
        // The volume is a float and the expected number a double; 0.7 as a float is not the same
        // value, so an exact comparison would fail.
        if (std::fabs(v - c.number) > 0.01) {
            message = "expected volume " + fmt(c.number) + ", got " + fmt(v);
            return false;
        }
        return true;
    }
    if (s == "host" || s == "nohost") {
        // Left empty when the script named no argument, so the placeholder count of -1 is not
        // passed on as one.
        std::optional<int> arg;
        if (!c.key.empty()) arg = c.count;
        bool called = h.host().wasCalled(c.value, arg);
        std::string what = c.value + (arg ? " " + std::to_string(*arg) : "");
        if (s == "host" && !called) {
            std::string calls;
            // Lists the calls of the whole run, not just those since the mark, so a call made
            // before the mark shows up in the message.
            for (const auto& call : h.host().calls())
                calls += (calls.empty() ? "" : ", ") + call.method +
                         (call.arg ? " " + std::to_string(*call.arg) : "");
            message = "expected host " + what + " since the mark, got no such call (whole run: " +
                      (calls.empty() ? "no host calls" : calls) + ")";
            return false;
        }
        if (s == "nohost" && called) {
            message = "expected no host " + what + " since the mark, got it called";
            return false;
        }
        return true;
    }
    if (s == "url" || s == "nourl") {
        std::vector<std::string> opened = h.urls().openedSince();
        if (s == "url") {
            // The two expectations are not opposites: "url" looks for one that contains the given
            // text, while "nourl" fails as soon as the list of opened ones holds an entry,
            // whatever its text.
            if (!h.urls().wasOpened(c.value)) {
                std::string got;
                for (const auto& u : opened) got += (got.empty() ? "" : ", ") + u;
                message = "expected url containing " + inQuotes(c.value) + ", got " +
                          (got.empty() ? "no URL opened" : got);
                return false;
            }
            return true;
        }
        if (!opened.empty()) {
            message = "expected no url, got " + opened.front();
            return false;
        }
        return true;
    }
    if (s == "exit") {
        // Asked first, so a missing exit request gets its own message and the status is compared
        // only once there is one.
        if (!h.exitRequested()) {
            message = "expected exit " + std::to_string(c.count) + ", got no exit request";
            return false;
        }
        if (h.exitStatus() != c.count) {
            message = "expected exit " + std::to_string(c.count) + ", got exit " +
                      std::to_string(h.exitStatus());
            return false;
        }
        return true;
    }
    if (s == "file") {
        std::error_code ec;
        // With the error code passed in, a failed query gives false instead of throwing and is
        // reported as a missing file. Only existence is tested, not the content.
        if (!std::filesystem::exists(std::filesystem::path(h.dataDir()) / c.value, ec)) {
            message = "expected file " + c.value + " in " + h.dataDir() + ", got none";
            return false;
        }
        return true;
    }
    // parse() refuses unknown names, so this is reached when a name is accepted there without a
    // branch here; it then fails instead of passing unnoticed.
    message = "unknown command";
    return false;
}
