#pragma once
// The page a tester looks at after a headless script run (`--report DIR`): DIR/index.html and
// the pictures it shows in DIR/pictures/. The folder is whole by itself: the page's style and
// its few lines of script are inline, every picture it shows is copied in beside it, and it
// asks the network for nothing, so it opens from a CI artifact as well as from the build.
//
// The page: a summary (passed, failed at which line, or does not parse; lines run, expectations
// held, virtual and real time; a link to the failure), then the script's lines in order, in
// sections by the screen each line started on. A line shows its number, its virtual time when
// it started, its text and its result (held, failed, ran, not run); a failure its expected and
// actual values; screenshots, goldens, actual pictures and differences as thumbnails that
// open full size. Long runs stay readable: past kOpenAllLines lines only the failing section
// is open, and inside a section a stretch of more than kFoldedStretch plain steps (frames,
// touches, keys: nothing that checks) folds into one line that opens on a click. A switch
// shows only the lines that check, fail or show a picture.
#include <string>
#include <vector>

#include "game/headless/ScriptCommands.h"

namespace headless {

class Report {
public:
    static constexpr size_t kOpenAllLines = 300;
    static constexpr size_t kFoldedStretch = 30;

    enum class PictureKind { Screenshot, Golden, Actual, Difference };

    // The report goes into `dir`, made when missing; ok() is false (logged) when it cannot be.
    explicit Report(std::string dir);
    bool ok() const { return _ok; }
    const std::string& dir() const { return _dir; }

    // The script's commands, before any of them runs.
    void begin(const std::string& scriptPath, const std::vector<Command>& commands);
    // A script that does not parse: its text and the error take the place of the lines.
    void parseFailed(const std::string& scriptPath, const std::string& text,
                     const ParseError& error);

    void lineStarts(size_t index, double virtualTime, const std::string& screen);
    // `held` false: the line failed, with the player's message ("expected ..., got ...").
    // The virtual time then gives the line's duration (a relaunch starts the clock again).
    void lineEnds(size_t index, bool held, const std::string& message, double virtualTime);

    // The full path a picture of line `index` goes to, from the name it has elsewhere; hand
    // it to addPicture once it is written.
    std::string picturePath(size_t index, const std::string& name) const;
    void addPicture(size_t index, PictureKind kind, const std::string& fullPath);
    // Copies a picture in for the line, under `name` (else its own file name); false (logged)
    // when it cannot be copied.
    bool copyPicture(size_t index, PictureKind kind, const std::string& from,
                     const std::string& name = "");

    // Writes index.html; `status` as the player returns it (0, 1 or 2). False (logged) when it
    // cannot be written.
    bool write(int status, double realSeconds) const;

private:
    enum class State { NotRun, Ran, Held, Failed };
    struct Picture {
        PictureKind kind;
        std::string file;  // relative to the report's folder
    };
    struct Line {
        int number = 0;
        std::string text;
        bool checks = false;  // an expectation: `expect`, `wait until`
        State state = State::NotRun;
        double time = 0;      // virtual, when it started
        double duration = 0;  // virtual
        std::string screen;
        std::string message;
        std::vector<Picture> pictures;
    };
    std::string page(int status, double realSeconds) const;
    std::string lineHtml(const Line& line) const;

    std::string _dir;  // ends with '/'
    bool _ok = false;
    std::string _script;
    std::vector<Line> _lines;
    std::string _parseError;  // "t.script:3: wait: ..." when the script does not parse
};

}  // namespace headless
