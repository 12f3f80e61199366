/*
 * Turns a text script into a list of typed commands and plays them one by one against a headless
 * app. The text is split into lines and words, each line is matched to a row of one command table,
 * and that row's parse function makes the arguments its run function takes later. Nothing runs
 * until the whole script has parsed, so a run function may rely on the ranges its parse function
 * enforced. While playing, the commands share one run state, which holds the harness, the
 * remembered values and the last failure message. Screenshots are finished by another thread, and
 * their results are collected between commands, so a failed one can stop the script after its own
 * command has passed.
 */
#include "game/headless/ScriptPlayer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/event/Event.h"
#include "engine/net/Net.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/platform/SdlScreenCapture.h"
#include "game/headless/ScriptReport.h"
#include "game/headless/ScriptRows.h"

using engine::Vec2;

namespace headless {
namespace {

// Splits a line into words. A word starting with '#' begins a comment; "..." quotes a word
// (with \" and \\ inside), so a string value may hold spaces, '#' or nothing at all.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // A '#' counts only here, at the start of a word: in `a#b` the inner loop below takes it
        // as an ordinary character, and the word stays whole.
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // A backslash inside quotes takes the next character as it is, whichever it is, so
                // \n gives the letter n and not a line break. A backslash that ends the line has
                // nothing to take; it is kept as itself, and the text is then reported as
                // unterminated.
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
        // Reached for "" too, so an empty quoted word is kept as an empty word. A closing quote
        // ends the word even with no space after it: `"a"b` gives the two words a and b.
        words.push_back(std::move(word));
    }
    return true;
}

}  // namespace

// Completions come from the PNG writer's thread into `arrived`; tellScreenshots runs them on
// the main thread between commands. The writer's poster holds the list weakly, so a
// completion that arrives after the player has gone finds nothing rather than a dead player.
struct Screenshots {
    engine::SdlScreenCapture capture;
    // Guards `arrived` alone, the one member the writer's thread adds to. The counter, the line
    // and the failures are changed on the main thread, in commands and in the completions run
    // there.
    std::mutex mutex;
    std::vector<std::function<void()>> arrived;
    int pending = 0;  // asked for and not yet told
    int line = 0;     // the script line running now
    // Screenshots that were not written, with the line that asked for each: the script fails.
    std::vector<std::pair<int, std::string>> failed;
};

// Each screenshot on its way holds a whole screen; past this many the script waits for the
// writer, so a script of a thousand screenshots holds no more than a few.
constexpr int kMaxScreenshotsOnTheirWay = 4;

// Looks checks borrow the same capture object that screenshots use, so both see the screen by the
// same route.
engine::SdlScreenCapture& screenCapture(Run& r) { return r.screenshots->capture; }

// With `wait`, blocks until the writes under way are done and then tells their results; without
// it, tells only those that have already arrived.
void tellScreenshots(Run& r, bool wait) {
    Screenshots& s = *r.screenshots;
    if (wait && s.pending > 0) engine::SdlScreenCapture::waitForWrites();
    std::vector<std::function<void()>> arrived;
    {
        // The list is swapped out under the lock and run after it is released. The completions
        // print and copy files, and the writer's thread must not be held up by that when it posts
        // the next one.
        std::lock_guard lock(s.mutex);
        arrived.swap(s.arrived);
    }
    for (auto& fn : arrived) fn();
}

namespace {

// ---- commands: each one's parse, then its run -------------------------------------------------

NoArgs parseNothing(Words&) { return {}; }

SettingArgs parseSetting(Words& w) {
    SettingArgs a;
    a.key = w.next("the key");
    a.type = valueTypeNamed(w.next("the type (bool, int or string)"));
    a.value = w.next("the value");
    checkValue(a.type, a.value);
    return a;
}

// The results of parseBool and parseInt go unused here because parseSetting has already put the
// same text through checkValue for the same type.
bool runSetting(Run& r, const SettingArgs& a) {
    switch (a.type) {
        case engine::SettingsStore::Type::Bool: {
            bool b = false;
            parseBool(a.value, b);
            r.h.presetBool(a.key, b);
            break;
        }
        case engine::SettingsStore::Type::Integer: {
            int i = 0;
            parseInt(a.value, i);
            r.h.presetInt(a.key, i);
            break;
        }
        case engine::SettingsStore::Type::String:
            r.h.presetString(a.key, a.value);
            break;
    }
    return true;
}

SeedArgs parseSeed(Words& w) { return {static_cast<unsigned>(w.integer("the seed"))}; }
// The comma runs the call and then gives true: this command and the one-line ones below have no
// failure of their own to report.
bool runSeed(Run& r, const SeedArgs& a) { return r.h.setSeed(a.seed), true; }

bool runLaunch(Run& r, const NoArgs&) { return r.h.launch(), true; }
bool runRelaunch(Run& r, const NoArgs&) { return r.h.relaunch(), true; }
bool runBackground(Run& r, const NoArgs&) { return r.h.background(), true; }
bool runForeground(Run& r, const NoArgs&) { return r.h.foreground(), true; }
bool runMark(Run& r, const NoArgs&) { return r.h.mark(), true; }
bool runDump(Run& r, const NoArgs&) {
    r.out << r.h.dump();
    return true;
}

SecondsArgs parseWait(Words& w) { return {w.seconds("the seconds")}; }
bool runWait(Run& r, const SecondsArgs& a) { return r.h.advance(a.seconds), true; }

// Real seconds, unlike wait's virtual ones: a transfer takes what the network takes.
constexpr double kDefaultSettleSeconds = 10;
constexpr double kMaxSettleSeconds = 600;

SecondsArgs parseSettle(Words& w) {
    if (w.done()) return {kDefaultSettleSeconds};
    double s = w.number("the seconds");
    // Written as "not inside the range" rather than "below or above it", so that a NaN, for which
    // every comparison is false, is refused as well.
    if (!(s >= 0 && s <= kMaxSettleSeconds))
        throw ParseFail{"the seconds run from 0 to " + fmt(kMaxSettleSeconds) + ", not " + fmt(s)};
    return {s};
}

bool runSettle(Run& r, const SecondsArgs& a) {
    if (r.h.settle(a.seconds)) return true;
    return r.fail("expected no HTTP request or download pending within " + fmt(a.seconds) +
                  " s, got " + std::to_string(engine::net::pendingCount()) + " still pending");
}

CountArgs parseFrames(Words& w) {
    return {w.count("the frame count", 0, Harness::framesFor(kMaxSeconds), " (a day)")};
}
bool runFrames(Run& r, const CountArgs& a) { return r.h.frames(a.count), true; }

// Turns a target into a screen point. Without a path, x and y are the point itself; with one, they
// are an offset from the node's point, so a node at (100, 50) with the offset (5, 0) gives (105,
// 50). Callers return false at once when the node is not found and add no message of their own.
bool resolve(Run& r, const Target& t, Vec2& point) {
    if (!t.isPath) {
        point = {t.x, t.y};
        return true;
    }
    engine::Node* node = findNode(r, t);
    if (!node) return false;
    point = Harness::pointOf(node) + Vec2{t.x, t.y};
    return true;
}

TouchArgs parseTouch(Words& w) { return {w.target("the target")}; }

// One touch event at the target, then one frame.
template <void (Harness::*event)(Vec2, int)>
bool runTouch(Run& r, const TouchArgs& a) {
    Vec2 p;
    if (!resolve(r, a.at, p)) return false;
    (r.h.*event)(p, 0);
    r.h.frames(1);
    return true;
}

bool runTap(Run& r, const TouchArgs& a) {
    Vec2 p;
    if (!resolve(r, a.at, p)) return false;
    r.h.tap(p);
    return true;
}

// The steps may be left out, and then the default in DragArgs stands. The lower bound of 1 matters
// to runDrag, which divides by the number of steps.
DragArgs parseDrag(Words& w) {
    DragArgs a;
    a.from = w.target("the start target");
    a.to = w.target("the end target");
    if (!w.done()) a.steps = w.count("the steps", 1, kMaxSteps);
    return a;
}

bool runDrag(Run& r, const DragArgs& a) {
    Vec2 from, to;
    // Both ends are resolved before the touch goes down. A missing end node therefore fails the
    // command without leaving a touch held, and the end point stays fixed even if the drag itself
    // moves that node.
    if (!resolve(r, a.from, from) || !resolve(r, a.to, to)) return false;
    r.h.down(from);
    r.h.frames(1);
    for (int i = 1; i <= a.steps; ++i) {
        // The cast keeps the fraction; dividing two ints would give 0 until the last step. With 4
        // steps from x 0 to x 100 the moves go to 25, 50, 75 and 100, one frame each, and the
        // touch is then lifted at 100.
        r.h.move(from + (to - from) * (static_cast<float>(i) / a.steps));
        r.h.frames(1);
    }
    r.h.up(to);
    r.h.frames(1);
    return true;
}

RubArgs parseRub(Words& w) {
    RubArgs a;
    a.at = w.target("the target");
    a.count = w.count("the count", 0, kMaxSteps);
    return a;
}

bool runRub(Run& r, const RubArgs& a) {
    // Rub only moves a touch that an earlier command put down, and leaves it down afterwards;
    // lifting it is up to the script.
    if (!r.h.isTouchDown())
        return r.fail("expected a touch down before rub, got none (use down first)");
    Vec2 p;
    if (!resolve(r, a.at, p)) return false;
    for (int i = 0; i < a.count; ++i) {
        // Alternates 6 to the left and 6 to the right of the target: at x 100 a count of 3 moves
        // to 94, 106 and 94. The touch ends beside the target, not on it, and a count of 0 moves
        // nothing.
        r.h.move(p + Vec2{i % 2 == 0 ? -6.0f : 6.0f, 0});
        r.h.frames(1);
    }
    return true;
}

// The keys a script names by word.
struct NamedKey {
    const char* word;
    engine::KeyCode code;
};
// Read in both directions, by parseKey from word to code and by keyWord from code to word, so a
// key added here is known to both.
constexpr NamedKey kNamedKeys[] = {{"back", engine::KeyCode::Back},
                                   {"backspace", engine::KeyCode::Backspace}};

KeyArgs parseKey(Words& w) {
    std::string k = w.next("the key (back, backspace or a code)");
    KeyArgs a;
    for (const NamedKey& named : kNamedKeys)
        if (k == named.word) {
            a.code = static_cast<int>(named.code);
            return a;
        }
    // Only a word that is not in the table is read as a number.
    if (!parseInt(k, a.code))
        throw ParseFail{"key must be back, backspace or a number, not " + inQuotes(k)};
    return a;
}

bool runKey(Run& r, const KeyArgs& a) {
    r.h.key(a.code);
    r.h.frames(1);
    return true;
}

FileArgs parseScreenshot(Words& w) {
    FileArgs a{w.next("the file name")};
    // Checked while parsing, so a name with a folder in it stops the script before anything has
    // run.
    if (!engine::isPlainFileName(a.file))
        throw ParseFail{"the screenshot goes into the writable directory: a plain file name, not " +
                        inQuotes(a.file)};
    return a;
}

bool runScreenshot(Run& r, const FileArgs& a) {
    Screenshots& shots = *r.screenshots;
    // With four still untold, the fifth waits for the writer and tells the results, which brings
    // the count down again before the new one is added.
    if (shots.pending >= kMaxScreenshotsOnTheirWay) tellScreenshots(r, true);
    ++shots.pending;
    // The completion runs during a later command or at the end of the script, when the run state
    // has moved on. It therefore carries its own copies of the file name, the line and the command
    // index, so the result is credited to the command that asked for it.
    shots.capture.captureScreen(
        [&shots, out = &r.out, echo = r.echo, file = a.file, line = shots.line, report = r.report,
         index = r.index](bool ok, const std::string& path) {
            --shots.pending;
            if (!ok)
                shots.failed.emplace_back(line,
                                          "screenshot " + file + ": not written (see the log)");
            else if (echo)
                *out << "  -> " << path << std::endl;
            // Only a picture that was written is copied to the report; the failures collected
            // above are turned into a failed script by play().
            if (ok && report) report->copyPicture(index, Report::PictureKind::Screenshot, path);
        },
        a.file);
    return true;
}

RememberArgs parseRemember(Words& w) {
    RememberArgs a;
    a.name = w.next("the name to remember it by");
    auto nameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    // The test for an empty name is needed because all_of holds for an empty range. The cast in
    // nameChar is needed because isalnum is undefined for negative char values.
    if (a.name.empty() || !std::all_of(a.name.begin(), a.name.end(), nameChar))
        throw ParseFail{"a name is letters, digits and _, not " + inQuotes(a.name)};
    a.at = w.path();
    a.property = w.property("the property (x, y, scaleX, scaleY, opacity)", true).property;
    // Noted while parsing, in the state that all lines of the script share, so the parsing of
    // later lines can tell which names an earlier line has set. The value itself is read only when
    // runRemember runs.
    w.state().remembered.insert(a.name);
    return a;
}

bool runRemember(Run& r, const RememberArgs& a) {
    engine::Node* node = findNode(r, a.at);
    if (!node) return false;
    r.memory[a.name] = propertyInfo(a.property).read(node);
    return true;
}

ExpectCommandArgs parseExpect(Words& w) { return {parseExpectation(w)}; }
bool runExpect(Run& r, const ExpectCommandArgs& a) { return check(r, a.what); }

WaitUntilArgs parseWaitUntil(Words& w) {
    // The last two words must be `max SECONDS`, with at least one word of expectation before them.
    // Counting from the end lets the expectation have a max of its own: in `looks a.png max 5% max
    // 3` the 5% belongs to looks and the 3 is the time to wait.
    if (w.left() < 3 || w.back(2) != "max")
        throw ParseFail{"the form is: wait until EXPECTATION max SECONDS"};
    Words what = w.head(2);
    if (what.peek() == "expect") throw ParseFail{"the expectation goes without the word expect"};
    WaitUntilArgs a{parseExpectation(what), 0};
    w.next("max");
    a.maxSeconds = w.seconds("the seconds after max");
    return a;
}

// Checks before each frame, so an expectation that holds already costs no time.
bool runWaitUntil(Run& r, const WaitUntilArgs& a) {
    // Checks once more than it runs frames: a limit of 10 frames gives up to 11 checks, the last
    // one after the tenth frame. A limit of 0 frames checks once and lets no time pass.
    const int frames = Harness::framesFor(a.maxSeconds);
    for (int i = 0;; ++i) {
        if (check(r, a.what)) return true;
        if (i == frames) break;
        r.h.frames(1);
    }
    // Keeps the message of the last check and adds to it, so the failure shows the state at the
    // end of the wait.
    return r.fail(r.message + " (still so after waiting " + fmt(a.maxSeconds) + " s)");
}

// Makes a table row from a parse function and a run function. The argument type is taken from what
// the parse function returns, and the same type is then taken out of CommandArgs for the run
// function, so the two cannot disagree about what is stored; a run function that does not accept
// it fails to compile. The lambdas capture nothing, which lets the table be constexpr.
template <auto parseFn, auto runFn>
constexpr CommandRow command(std::string_view name, bool launches) {
    using Args = decltype(parseFn(std::declval<Words&>()));
    return {name, launches, [](Words& w) -> CommandArgs { return parseFn(w); },
            [](Run& r, const CommandArgs& a) { return runFn(r, std::get<Args>(a)); }};
}

// `launches` is false where the command works before launch (presets) or starts the app its
// own way.
constexpr CommandRow kCommands[] = {
    command<parseSetting, runSetting>("setting", false),
    command<parseSeed, runSeed>("seed", false),
    command<parseNothing, runLaunch>("launch", false),
    command<parseNothing, runRelaunch>("relaunch", false),
    command<parseNothing, runBackground>("background", true),
    command<parseNothing, runForeground>("foreground", true),
    command<parseWait, runWait>("wait", true),
    command<parseWaitUntil, runWaitUntil>("wait until", true),
    command<parseFrames, runFrames>("frames", true),
    command<parseSettle, runSettle>("settle", true),
    command<parseTouch, runTouch<&Harness::down>>("down", true),
    command<parseTouch, runTouch<&Harness::move>>("move", true),
    command<parseTouch, runTouch<&Harness::up>>("up", true),
    command<parseTouch, runTap>("tap", true),
    command<parseDrag, runDrag>("drag", true),
    command<parseRub, runRub>("rub", true),
    command<parseKey, runKey>("key", true),
    command<parseNothing, runMark>("mark", true),
    command<parseExpect, runExpect>("expect", true),
    command<parseRemember, runRemember>("remember", true),
    command<parseScreenshot, runScreenshot>("screenshot", true),
    command<parseNothing, runDump>("dump", true),
};

// How many of the line's first words the row's name takes; 0 when it does not match.
size_t matchWords(std::string_view name, const std::vector<std::string>& words) {
    // Command names are one word or two, split at the single space. The line must have at least
    // one word, which parseScript sees to by skipping empty ones.
    size_t space = name.find(' ');
    if (space == std::string_view::npos) return words[0] == name ? 1 : 0;
    return words.size() > 1 && words[0] == name.substr(0, space) &&
                   words[1] == name.substr(space + 1)
               ? 2
               : 0;
}

}  // namespace

// Writes text so that splitWords reads it back as one word. `tap` stays bare, `a b` becomes "a b",
// and an empty text becomes "", since bare it would vanish. Quotes and backslashes get a backslash
// in front, which splitWords takes off again.
std::string scriptWord(const std::string& text) {
    bool bare = !text.empty() && text[0] != '"' && text[0] != '#';
    for (char c : text)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '\\') bare = false;
    if (bare) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A code without a name is written in decimal, the form parseKey accepts.
std::string keyWord(int code) {
    for (const NamedKey& named : kNamedKeys)
        if (code == static_cast<int>(named.code)) return named.word;
    return std::to_string(code);
}

// Stops at the first error and returns it with its line number; the caller must look at the error
// before using the commands.
ParseResult parseScript(std::string_view text) {
    ParseResult result;
    ParseState state;
    // Some editors start a UTF-8 file with a byte-order mark; it is not part of the first word.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int lineNo = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t eol = text.find('\n', pos);
        // A last line without a line break runs to the end of the text; pos then lands past the
        // end and the loop stops.
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        // Counted before blank and comment lines are skipped, so the numbers match those an editor
        // shows.
        ++lineNo;
        if (line.ends_with('\r')) line.remove_suffix(1);

        std::vector<std::string> words;
        std::string error;
        if (!splitWords(line, words, error)) {
            result.error = ParseError{lineNo, error};
            return result;
        }
        if (words.empty()) continue;

        const CommandRow* row = nullptr;
        size_t taken = 0;
        // The row that takes the most words wins, whatever the order of the table. `wait until
        // ...` matches "wait" with 1 word and "wait until" with 2, so the second is chosen, while
        // `wait 3` matches only the first.
        for (const CommandRow& candidate : kCommands)
            if (size_t n = matchWords(candidate.name, words); n > taken)
                row = &candidate, taken = n;
        if (!row) {
            result.error = ParseError{lineNo, words[0] + ": unknown command " + inQuotes(words[0])};
            return result;
        }
        // The command keeps a pointer to its row; the table is static, so the pointer stays good
        // after this function returns.
        Command c{lineNo, std::string(row->name), {}, row, {}};
        // The text for echo and report is put together from the split words: comments, extra
        // spaces and quotes are gone from it, so it may not parse back to the same command.
        for (const std::string& word : words) c.text += (c.text.empty() ? "" : " ") + word;
        Words w(words, taken, words.size(), state);
        w.setForm(c.name);
        try {
            c.args = row->parse(w);
            w.end();
        } catch (const ParseFail& f) {
            result.error = ParseError{lineNo, c.name + ": " + f.message};
            return result;
        }
        result.commands.push_back(std::move(c));
    }
    return result;
}

}  // namespace headless

namespace {

// A script of 10,000 lines is some 300 KB.
constexpr size_t kMaxScriptBytes = size_t{8} << 20;

// The whole of a readable regular file of at most kMaxScriptBytes, through the file check
// every read goes through; anything else (a directory, a pipe, a device, a file that fails to
// read, a larger one) is an error, and nothing here waits for a writer.
bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
    std::string problem;
    if (engine::FileUtils::readChecked(path, kMaxScriptBytes, text, problem)) return true;
    error = "cannot read the script (" + problem + ")";
    return false;
}

}  // namespace

ScriptPlayer::ScriptPlayer(Options options)
    : _options(std::move(options)), _screenshots(std::make_shared<headless::Screenshots>()) {
    // The poster is stored in the capture, which is itself a member of Screenshots. A shared
    // pointer here would make the object own itself and never be freed.
    std::weak_ptr<headless::Screenshots> shots = _screenshots;
    _screenshots->capture.setPost([shots](std::function<void()> fn) {
        if (auto s = shots.lock()) {
            std::lock_guard lock(s->mutex);
            s->arrived.push_back(std::move(fn));
        }
    });
}

ScriptPlayer::~ScriptPlayer() {
    // Nothing may still be writing into the harness's directory when it goes.
    if (_screenshots->pending > 0) engine::SdlScreenCapture::waitForWrites();
}

// A script that cannot be read gives the same status as one that does not parse, and no report is
// started for it.
int ScriptPlayer::playFile(const std::string& path) {
    std::string text, error;
    if (!readScriptFile(path, text, error)) {
        (_options.err ? *_options.err : std::cerr) << path << ": " << error << "\n";
        return ParseError;
    }
    return play(text, path);
}

int ScriptPlayer::play(const std::string& text, const std::string& fileName) {
    std::ostream& out = _options.out ? *_options.out : std::cout;
    std::ostream& err = _options.err ? *_options.err : std::cerr;
    const auto started = std::chrono::steady_clock::now();
    std::unique_ptr<headless::Report> report;
    if (!_options.reportDir.empty()) {
        report = std::make_unique<headless::Report>(_options.reportDir);
        // A report folder that cannot be used does not stop the script; it plays on without a
        // report, which is why each use below tests the pointer.
        if (!report->ok()) report.reset();
    }
    // Every return after this point goes through here, so the report is written for parse errors
    // and failures as well as for a pass.
    auto finish = [&](int status) {
        if (report) {
            const std::chrono::duration<double> real = std::chrono::steady_clock::now() - started;
            if (report->write(status, real.count()))
                out << "report: " << report->dir() << "index.html" << std::endl;
        }
        return status;
    };

    headless::ParseResult parsed = headless::parseScript(text);
    if (parsed.error) {
        err << fileName << ":" << parsed.error->line << ": " << parsed.error->message << "\n";
        if (report) report->parseFailed(fileName, text, *parsed.error);
        return finish(ParseError);
    }
    // The reset must stand on its own line: assigning the new harness directly would construct it
    // while the old one was still alive.
    _harness.reset();  // one harness at a time: the engine's singletons are shared
    _harness = std::make_unique<Harness>(_options.harness);
    // Files named in the script are found relative to its folder: `tests/a.txt` gives "tests/",
    // and a bare `a.txt` gives an empty prefix, which means the working directory.
    const std::string folder = std::filesystem::path(fileName).parent_path().string();
    headless::Run run{.h = *_harness,
                      .out = out,
                      .err = err,
                      .echo = _options.echo,
                      .screenshots = _screenshots.get(),
                      .scriptDir = folder.empty() ? "" : folder + "/",
                      .refreshGoldens = _options.refreshGoldens,
                      .report = report.get()};
    // The screenshot state outlives a single play, and failures left from an earlier script carry
    // that script's line numbers.
    _screenshots->failed.clear();
    // A screenshot that was not written fails the script at the line that asked for it.
    auto screenshotFailed = [&] {
        // Only the first failure is told, under the line of its screenshot command, which may be
        // earlier than the line running now.
        if (_screenshots->failed.empty()) return false;
        const auto& [line, message] = _screenshots->failed.front();
        err << fileName << ":" << line << ": " << message << "\n";
        return true;
    };
    if (report) report->begin(fileName, parsed.commands);
    for (size_t i = 0; i < parsed.commands.size(); ++i) {
        const headless::Command& c = parsed.commands[i];
        run.index = i;
        if (_options.echo) out << fileName << ":" << c.line << ": " << c.text << std::endl;
        if (c.row->launches) _harness->launch();
        // Must be set before the command runs, as runScreenshot copies it into its completion.
        _screenshots->line = c.line;
        // Virtual time of the app, or 0 before launch. It is a function because the same line
        // needs it before and after its command, which may launch the app or advance the time.
        auto now = [this] { return _harness->isLaunched() ? _harness->time() : 0; };
        if (report)
            report->lineStarts(i, now(), _harness->isLaunched() ? _harness->topScreenName() : "");
        // The command runs first, then settleLooks deals with the picture check it may have left
        // behind. That call has the last word on the result: it can add file names to the message,
        // or turn a failed check into a pass when goldens are being refreshed.
        bool held = headless::settleLooks(run, c.row->run(run, c.args));
        // A failed command ends the script, so its earlier screenshots are waited for and told
        // now; after one that held, only those already finished are told, and play goes on without
        // waiting.
        headless::tellScreenshots(run, !held);
        if (report) report->lineEnds(i, held, run.message, now());
        if (!held) {
            err << fileName << ":" << c.line << ": " << run.message << "\n";
            return finish(Failed);
        }
        // Comes after the command's own result, so when both fail the message is that of the
        // command.
        if (screenshotFailed()) return finish(Failed);
    }
    // Screenshots still being written after the last command are waited for, since one that fails
    // must still fail the script.
    headless::tellScreenshots(run, true);
    return finish(screenshotFailed() ? Failed : Passed);
}
