// Runs tools/scenes/check_text.py on small built-asset folders: text shown too small is named,
// text shown large enough (or never shown) passes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// One table row: scene JSON fragments and the outcome they should give. The two JSON strings are
// pasted into a fixed scene file, so each must be a comma-separated run of objects with no outer
// brackets.
struct Case {
    const char* what;
    const char* scenes;  // the body of "a.csb"'s root children
    // Body of the scene's "tracks" array; an empty string gives a scene without tracks.
    const char* timeline;
    const char* offender;  // expected in the report, or nullptr when the folder passes
};

TEST(CheckText, NamesTextShownUnder14PxAndPassesTheRest) {
    // Labels drawn at 20 px ("tag1.png"), 16 px ("tag2.png", a numbered sibling) and 30 px.
    const Case cases[] = {
        {"everything at scale 1",
         R"({"name": "t", "type": "sprite", "picture": "other.png", "position": [0, 0]},
            {"name": "u", "type": "sprite", "picture": "tag1.png", "position": [0, 0]})",
         "", nullptr},
        {"a sibling set at run time in the same node",
         R"({"name": "t", "type": "sprite", "picture": "tag1.png", "position": [0, 0], "scale": 0.8})",
         "", "tag2.png"},
        {"half size under a scaled parent",
         R"({"name": "p", "type": "node", "position": [0, 0], "scale": 0.9, "children": [
              {"name": "t", "type": "sprite", "picture": "other.png", "position": [0, 0], "scale": 0.5},
              {"name": "u", "type": "sprite", "picture": "tag1.png", "position": [0, 0], "scale": 0.5}]})",
         "", "tag1.png"},
        {"a timeline key shrinks it",
         R"({"name": "t", "type": "sprite", "picture": "other.png", "position": [0, 0]},
            {"name": "u", "type": "sprite", "picture": "tag1.png", "position": [0, 0], "scale": 0})",
         R"({"node": "u", "property": "scale", "keys": [[0, 0], [10, 1], [20, 0.6]]})", "tag1.png"},
        {"shrunk only while fully transparent",
         R"({"name": "t", "type": "sprite", "picture": "other.png", "position": [0, 0]},
            {"name": "u", "type": "sprite", "picture": "tag1.png", "position": [0, 0]})",
         R"({"node": "u", "property": "scale", "keys": [[0, 1], [20, 0.3]]},
            {"node": "u", "property": "opacity", "keys": [[0, 255], [20, 0]]})",
         nullptr},
        {"a small label node",
         R"({"name": "t", "type": "sprite", "picture": "other.png", "position": [0, 0]},
            {"name": "l", "type": "label", "text": "Hi", "fontSize": 24, "position": [0, 0], "scale": 0.5})",
         "", "label 'Hi'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder per row, so one row's scene or report cannot leak into the next.
        TempDir dir;
        writeFile(dir.file("assets/.manifest-index.json"),
                  R"({"files": {"a.csb": "scene", "tag1.png": "picture", "tag2.png": "picture",
                      "other.png": "picture"},
                      "text": {"tag1.png": 20, "tag2.png": 16, "other.png": 30}})");
        writeFile(
            dir.file("assets/a.csb"),
            std::string(
                R"({"format": 1, "root": {"name": "a", "size": [960, 640], "children": [)") +
                c.scenes +
                R"(]}, "timeline": {"fps": 60, "duration": 20, "animations": [], "tracks": [)" +
                c.timeline + "]}}");
        // -B keeps Python from leaving bytecode caches in the source tree. Only stderr is kept,
        // because that is where the report is expected.
        const std::string cmd = "'" + std::string(PYTHON3_EXE) + "' -B '" +
                                std::string(TEST_SOURCE_DIR) + "/tools/scenes/check_text.py' '" +
                                dir.file("assets") + "' >/dev/null 2>'" + dir.file("err.txt") + "'";
        const int rc = std::system(cmd.c_str());
        // The exit status has a meaning only when the process ended normally, so stop here
        // otherwise.
        ASSERT_TRUE(WIFEXITED(rc));
        const std::string report = readFile(dir.file("err.txt"));
        if (c.offender) {
            EXPECT_EQ(WEXITSTATUS(rc), 1) << report;
            // Python also exits with 1 on an uncaught exception, so the status alone would not
            // prove that the right text was found.
            EXPECT_NE(report.find(c.offender), std::string::npos) << report;
        } else {
            EXPECT_EQ(WEXITSTATUS(rc), 0) << report;
        }
    }
}

}  // namespace
