#pragma once
// Plays a script of commands against the app in a Harness: one command a line, '#' at the
// start of a word begins a comment. The whole script is parsed before anything runs, so a
// script that does not parse never starts the app.
//
// Result: 0 when every expectation held; 1 at the first one that did not (or a step that could
// not be carried out, such as a path that matches nothing), with "FILE:LINE: expected ...,
// got ..." on the error stream; 2 when the script does not parse ("FILE:LINE: ..."), or
// cannot be read.
//
// Beyond the command table: `setting` after launch writes the value at once (as the host app
// sharing the store would); `seed` after launch calls srand() at once.
#include <iosfwd>
#include <string>
#include <vector>

#include "game/testing/Harness.h"

class ScriptPlayer {
public:
    struct Options {
        Harness::Options harness;
        // One line per step ("tour.script:12: tap @playBtn") on `out`; dumps also go there.
        bool echo = false;
        std::ostream* out = nullptr;  // null: std::cout
        std::ostream* err = nullptr;  // null: std::cerr
    };

    enum Result { Passed = 0, Failed = 1, ParseError = 2 };

    explicit ScriptPlayer(Options options);
    ~ScriptPlayer();

    // Reads and plays the file.
    int playFile(const std::string& path);
    // Plays text; `fileName` is used in messages.
    int play(const std::string& text, const std::string& fileName);

    // The harness of the last play, for tests that look further after a script.
    Harness* harness() { return _harness.get(); }

    struct Target {
        bool isPath = false;
        float x = 0, y = 0;  // design point, or the offset added to a path's point
        std::string path;
        std::string text;  // as written, for messages
    };
    struct Command {
        int line = 0;
        std::string name;  // "tap", "expect", ...
        std::string sub;   // "scene", "setting", ... for expect; the type for setting
        std::string text;  // the line as written (without comment)
        std::vector<std::string> words;
        std::vector<Target> targets;
        double number = 0;
        int count = 0;
        std::string key, value;
    };

private:
    // Parses all lines; on error fills `error` ("LINE: message" without the file).
    bool parse(const std::string& text, std::vector<Command>& out, std::string& error, int& line);
    // Runs one command; false with `message` set at a failed expectation or step.
    bool execute(const Command& c, std::string& message);
    bool resolve(const Target& t, engine::Vec2& point, std::string& message);

    Options _options;
    std::unique_ptr<Harness> _harness;
};
