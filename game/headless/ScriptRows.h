#pragma once
// Inside the script player: the word reader the rows parse with, the context they run in, and
// the two tables' row types. A row is one command (or one expectation): its name, how it
// reads its words into typed arguments, and what it does with them.
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/headless/ScriptCommands.h"

class Harness;
namespace engine {
class Node;
class SdlScreenCapture;
}  // namespace engine

namespace headless {

// Limits on what a line may ask for: a typo, not a plan, past them.
inline constexpr double kMaxSeconds = 24 * 60 * 60;  // a day of virtual time
inline constexpr int kMaxSteps = 1000000;            // moves of one drag or rub
inline constexpr int kMaxImageSide = 16384;

// Thrown by a row's parse; the parser adds the command name and the line.
struct ParseFail {
    std::string message;
};

std::string inQuotes(const std::string& s);
std::string fmt(double v);
bool parseNumber(const std::string& s, double& out);
bool parseInt(const std::string& s, int& out);
bool parseBool(const std::string& s, bool& out);

// "bool", "int", "string"; any other name is a ParseFail.
engine::SettingsStore::Type valueTypeNamed(const std::string& name);
// A ParseFail when `value` is not a value of that type.
void checkValue(engine::SettingsStore::Type type, const std::string& value);

struct PropertyInfo {
    std::string_view name;
    Property property;
    double tolerance;  // of `expect prop` unless the line gives one
    double (*read)(const engine::Node*);
};
const PropertyInfo& propertyInfo(Property p);

// What parsing has learned so far, for the lines after: the names `remember` stores.
struct ParseState {
    std::set<std::string> remembered;
};

// Reads one line's words, from `start` up to (not including) `end`.
class Words {
public:
    Words(const std::vector<std::string>& w, size_t start, size_t end, ParseState& state)
        : _w(w), _i(start), _end(end), _state(state) {}
    bool done() const { return _i >= _end; }
    size_t left() const { return _end - _i; }
    const std::string& peek() const { return _w[_i]; }
    const std::string& back(size_t n) const { return _w[_end - n]; }  // back(1): the last word
    // The words from here up to the last `n`, read on their own; this reader keeps the `n`.
    Words head(size_t n) {
        Words h(_w, _i, _end - n, _state);
        _i = _end - n;
        return h;
    }
    ParseState& state() { return _state; }
    // The form being read ("expect present", "remember"), for messages that name it.
    const std::string& form() const { return _form; }
    void setForm(std::string form) { _form = std::move(form); }

    std::string next(const char* what);
    double number(const char* what);
    int integer(const char* what);
    // A whole number from `min` to `max`; `maxNote` follows the limit in the message.
    int count(const char* what, int min, int max, const char* maxNote = "");
    double seconds(const char* what);  // 0 .. kMaxSeconds
    Target target(const char* what);
    Target path();  // a @PATH target
    // A property name: any of them, or with `rememberable` only those `remember` stores.
    const PropertyInfo& property(const char* what, bool rememberable);
    void end();

private:
    const std::vector<std::string>& _w;
    size_t _i, _end;
    ParseState& _state;
    std::string _form;
};

// The script's own screenshots, on their way to their files (ScriptPlayer.cpp).
struct Screenshots;
// The last `expect looks` of the running line (ScriptLooks.cpp).
struct LooksCheck;
class Report;

// A running script: the app under test, the output streams and the remembered values.
struct Run {
    Harness& h;
    std::ostream& out;
    std::ostream& err;
    bool echo = false;
    std::map<std::string, double> memory{};
    std::string message{};  // a failed step's "expected ..., got ..."
    Screenshots* screenshots = nullptr;
    std::string scriptDir;  // where golden names start from: the script's folder, with '/'
    bool refreshGoldens = false;
    Report* report = nullptr;  // null: no report asked for
    size_t index = 0;          // the running command's place in the script
    std::shared_ptr<LooksCheck> looks{};

    bool fail(std::string m) {
        message = std::move(m);
        return false;
    }
};

struct ExpectRow {
    std::string_view name;
    ExpectArgs (*parse)(Words&);
    // False, with the message set, when the expectation does not hold now.
    bool (*check)(Run&, const ExpectArgs&);
};

struct CommandRow {
    std::string_view name;  // one word, or two ("wait until")
    bool launches;          // the app is started before it runs
    CommandArgs (*parse)(Words&);
    // False, with the message set, at a failed expectation or a step that cannot be done.
    bool (*run)(Run&, const CommandArgs&);
};

// Tells how the script's screenshots written so far came out; with `wait`, first waits for
// those still being written (an expectation about a file in the writable directory does).
void tellScreenshots(Run& r, bool wait);
// What draws the script's screenshots, to draw the screen for a look at its pixels.
engine::SdlScreenCapture& screenCapture(Run& r);
// The node at a path target, or null with the failure message set.
engine::Node* findNode(Run& r, const Target& t);

// `expect looks`: its words, and its check against the golden.
LooksArgs parseLooks(Words& w);
bool checkLooks(Run& r, const LooksArgs& a);
// After each command: the last looks check of it goes into the report, and one that did not
// hold writes the actual and the difference picture and names them in the message; refreshing
// goldens, it rewrites the golden instead and the command holds. Returns whether it holds.
bool settleLooks(Run& r, bool held);

// Parses "NAME ARGS..." with the expectation table; `w` must hold exactly the expectation.
Expectation parseExpectation(Words& w);
inline bool check(Run& r, const Expectation& e) { return e.row->check(r, e.args); }

}  // namespace headless
