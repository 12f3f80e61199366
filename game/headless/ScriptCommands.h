#pragma once
// The script language's parsed form: one Command a line, each with the typed arguments of its
// kind. parseScript (ScriptPlayer.h) makes them; the command table in ScriptPlayer.cpp and
// the expectation table in ScriptExpectations.cpp give each kind its parse and its run.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "game/base/StoredKeys.h"

namespace headless {

struct CommandRow;
struct ExpectRow;

// "X Y" in design units, or "@PATH" with an optional "+DX,DY".
struct Target {
    bool isPath = false;
    float x = 0, y = 0;  // design point, or the offset added to a path's point
    std::string path;
    std::string text;  // as written, for messages
};

// What `expect prop` reads; `remember` takes the first five.
enum class Property { X, Y, ScaleX, ScaleY, Opacity, Visible, Z };

// ---- arguments of the expectations ------------------------------------------------------------

struct NoArgs {};
struct TextArgs {  // scene, top, sound, nosound, music, url, playing, stopped, file
    std::string text;
};
struct NodeArgs {  // present, absent, visible, hidden
    Target at;
};
struct StoredArgs {  // setting
    std::string key;
    engine::SettingsStore::Type type = engine::SettingsStore::Type::String;
    std::string value;  // "absent" expects no stored value
};
struct PropArgs {
    Target at;
    Property property = Property::X;
    double value = 0;
    std::string remembered;  // "$NAME" stood for the value: NAME, read when the line runs
    double tolerance = 0;
    bool toleranceGiven = false;
};
struct VolumeArgs {
    double volume = 0;
};
struct HostArgs {
    std::string method;
    std::optional<int> arg;
};
struct ExitArgs {
    int status = 0;
};
struct NodeTextArgs {  // picture (the file), animation (the name)
    Target at;
    std::string text;
};
struct FrameArgs {
    Target at;
    int frame = 0;
};
struct ParticleArgs {
    Target at;
    bool active = false;
};
struct ImageArgs {
    std::string file;
    int width = 0, height = 0;
};
struct LooksArgs {
    std::string file;         // the golden, as written: relative to the script's folder
    int tolerance = 8;        // a channel may differ by this much
    double maxPercent = 0.1;  // of the pixels may differ beyond it
};

using ExpectArgs =
    std::variant<NoArgs, TextArgs, NodeArgs, StoredArgs, PropArgs, VolumeArgs, HostArgs, ExitArgs,
                 NodeTextArgs, FrameArgs, ParticleArgs, ImageArgs, LooksArgs>;

// One expectation: its row in the expectation table and its arguments.
struct Expectation {
    const ExpectRow* row = nullptr;
    ExpectArgs args;
};

// ---- arguments of the commands ----------------------------------------------------------------

struct SettingArgs {
    std::string key;
    engine::SettingsStore::Type type = engine::SettingsStore::Type::String;
    std::string value;
};
struct SeedArgs {
    unsigned seed = 0;
};
struct SecondsArgs {  // wait
    double seconds = 0;
};
struct CountArgs {  // frames
    int count = 0;
};
struct TouchArgs {  // down, move, up, tap
    Target at;
};
struct DragArgs {
    Target from, to;
    int steps = 10;
};
struct RubArgs {
    Target at;
    int count = 0;
};
struct KeyArgs {
    int code = 0;
};
struct FileArgs {  // screenshot
    std::string file;
};
struct RememberArgs {
    std::string name;
    Target at;
    Property property = Property::X;
};
struct ExpectCommandArgs {
    Expectation what;
};
struct WaitUntilArgs {
    Expectation what;
    double maxSeconds = 0;
};

using CommandArgs =
    std::variant<NoArgs, SettingArgs, SeedArgs, SecondsArgs, CountArgs, TouchArgs, DragArgs,
                 RubArgs, KeyArgs, FileArgs, RememberArgs, ExpectCommandArgs, WaitUntilArgs>;

struct Command {
    int line = 0;
    std::string name;  // the row's name: "tap", "expect", "wait until", ...
    std::string text;  // the line's words as written, without the comment
    const CommandRow* row = nullptr;
    CommandArgs args;
};

struct ParseError {
    int line = 0;
    std::string message;  // "wait: missing the seconds", without file and line
};

struct ParseResult {
    std::vector<Command> commands;
    std::optional<ParseError> error;  // set: the script does not parse, `commands` is partial
};

}  // namespace headless
