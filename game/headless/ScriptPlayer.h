#pragma once
// Plays a script of commands against the app in a Harness: one command a line, '#' at the
// start of a word begins a comment. The whole script is parsed before anything runs, so a
// script that does not parse never starts the app.
//
// Result: 0 when every expectation held; 1 at the first one that did not (or a step that could
// not be carried out, such as a path that matches nothing), with "FILE:LINE: expected ...,
// got ..." on the error stream; 2 when the script does not parse ("FILE:LINE: ..."), or
// cannot be read (anything but a readable regular file).
//
// Beyond the command table: `setting` after launch writes the value at once (as the host app
// sharing the store would); `seed` after launch calls srand() at once.
//
// Limits, parse errors past them: a day of virtual time for one `wait`, `frames` or
// `wait until ... max`, and a million moves for one `drag` or `rub`.
//
// `screenshot` is the script's own picture, not one the game asks for: it is drawn at once and
// written on the PNG writer's thread while the script goes on, so screenshots cost the frame
// loop no encoding. How each came out ("  -> PATH" when echoing; failures on the error stream)
// is told after the command during which it was written, and at the latest when the script
// ends; `expect file` and `expect image` wait for the pictures still being written first.
//
// `expect looks` compares the screen with a golden picture (ScriptLooks.cpp); `expect top`
// names the popup or dialog on top of the screen (Harness::topScreenName).
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "game/headless/Harness.h"
#include "game/headless/ScriptCommands.h"

namespace headless {

struct Screenshots;

// The parser on its own: script text in, its commands or the first parse error out. It reads
// no file, starts no app and needs no engine state, so any text at all may be fed to it (a
// fuzzer does). A leading UTF-8 byte-order mark is skipped; lines end with "\n" or "\r\n".
ParseResult parseScript(std::string_view text);

// The writer's side of the language, for tools that write scripts (the window's recorder).
// A word that reads back as `text`: bare when it can be, else quoted with \" and \\.
std::string scriptWord(const std::string& text);
// The word `key` takes for a key code: "back", "backspace", or the number.
std::string keyWord(int code);

}  // namespace headless

class ScriptPlayer {
public:
    struct Options {
        Harness::Options harness;
        // One line per step ("tour.script:12: tap @playBtn") on `out`; dumps also go there.
        bool echo = false;
        std::ostream* out = nullptr;  // null: std::cout
        std::ostream* err = nullptr;  // null: std::cerr
        // Writes the run's page (ScriptReport.h) into this folder; "" writes none.
        std::string reportDir;
        // An `expect looks` that does not hold rewrites its golden from the screen (and holds).
        bool refreshGoldens = false;
    };

    enum Result { Passed = 0, Failed = 1, ParseError = 2 };

    explicit ScriptPlayer(Options options);
    ~ScriptPlayer();

    // Reads and plays the file.
    int playFile(const std::string& path);
    // Plays text; `fileName` is used in messages, and golden pictures are found from its folder.
    int play(const std::string& text, const std::string& fileName);

    // The harness of the last play, for tests that look further after a script.
    Harness* harness() { return _harness.get(); }

private:
    Options _options;
    std::unique_ptr<Harness> _harness;
    std::shared_ptr<headless::Screenshots> _screenshots;
};
