// Runs tools/scenes/check_text.py on small built-asset folders: text shown too small is named,
// text shown large enough (or never shown) passes; with --words every text is listed with who
// it is for and where it shows, and a word a child would need fails.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// One asset folder and the verdict expected for it. `scenes` and `timeline` are pasted unescaped
// into a JSON document, so each must hold comma-separated objects without the enclosing brackets.
struct Case {
    const char* what;
    const char* scenes;  // the body of "a.csb"'s root children
    // Tracks pasted between the brackets of "tracks"; an empty string leaves an empty list there.
    const char* timeline;
    const char* offender;  // expected in the report, or nullptr when the folder passes
};

// The size that counts is the drawn size times each scale above it. The sibling case passes
// tag1.png (20 * 0.8 = 16) but must name tag2.png (16 * 0.8 = 12.8), which the scene itself does
// not mention. Under the scaled parent tag1.png comes to 20 * 0.9 * 0.5 = 9, the last timeline key
// gives 20 * 0.6 = 12, and the label node 24 * 0.5 = 12. In the transparent case the last key
// gives 20 * 0.3 = 6 at opacity 0, which must pass.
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
        // Adds the case's name to a failure, since the cases share the same assertion lines.
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The index carries the text sizes that the scene lacks. It must list tag2.png too, or the
        // sibling case would have no second size to judge.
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
        // Single quotes keep paths with spaces whole in the shell. -B stops Python from writing
        // bytecode caches into the source tree. Only stderr is kept, so the offender has to be
        // named there.
        const std::string cmd = "'" + std::string(PYTHON3_EXE) + "' -B '" +
                                std::string(TEST_SOURCE_DIR) + "/tools/scenes/check_text.py' '" +
                                dir.file("assets") + "' >/dev/null 2>'" + dir.file("err.txt") + "'";
        const int rc = std::system(cmd.c_str());
        // `std::system` returns a wait status, and WEXITSTATUS means something only after a normal
        // exit.
        ASSERT_TRUE(WIFEXITED(rc));
        const std::string report = readFile(dir.file("err.txt"));
        if (c.offender) {
            // Python also exits with 1 on an uncaught exception, so the status alone proves
            // little; the offender's name must be in the report as well.
            EXPECT_EQ(WEXITSTATUS(rc), 1) << report;
            EXPECT_NE(report.find(c.offender), std::string::npos) << report;
        } else {
            EXPECT_EQ(WEXITSTATUS(rc), 0) << report;
        }
    }
}

// With --words the script joins the index's labels with the places where scenes show them. Case
// one covers a picture placed directly, one placed only through its sibling price2.png, and one in
// no scene, which is listed as set by the game. Case two has two labels and one role, hence "1 of
// 2 texts have no role". Case three has no labels in the index, so its text can come only from the
// scene's label node.
TEST(CheckText, ListsEveryWordWithItsReaderAndPlaceAndFailsOnOneAChildWouldNeed) {
    struct WordsCase {
        const char* what;
        // A whole JSON object with its braces, unlike `children`, which is pasted inside existing
        // brackets.
        const char* labels;    // the index's "labels"
        const char* children;  // "a.csb"'s root children
        int status;
        // Fragments rather than whole lines: "[NO ROLE" is left open, so whatever follows it in
        // the listing is accepted.
        std::vector<std::string> lines;  // expected in the listing (stdout and stderr)
    };
    const WordsCase cases[] = {
        {"every text has a reader",
         R"({"ask.png": {"text": "Leave?", "role": "grown-up"},
             "price/price1.png": {"text": "Pay", "role": "with-picture"},
             "page.png": {"text": "Policy", "role": "grown-up"}})",
         R"({"name": "q", "type": "sprite", "picture": "ask.png", "position": [0, 0]},
            {"name": "screen", "type": "sprite", "picture": "price/price2.png", "position": [0, 0]})",
         0,
         {"'Leave?' [grown-up] picture ask.png: a.csb: q",
          // shown through its numbered sibling, which the game sets on the same node
          "'Pay' [with-picture] picture price/price1.png: a.csb: screen",
          "'Policy' [grown-up] picture page.png: set by the game", "3 texts"}},
        {"a sign for the child",
         R"({"ask.png": {"text": "Leave?", "role": "grown-up"}, "sign.png": {"text": "Shop"}})",
         R"({"name": "s", "type": "sprite", "picture": "sign.png", "position": [0, 0]})",
         1,
         {"'Shop' [NO ROLE", "picture sign.png: a.csb: s", "1 of 2 texts have no role"}},
        {"a label node",
         R"({})",
         R"({"name": "t", "type": "label", "text": "Next", "fontSize": 30, "position": [0, 0]})",
         1,
         {"'Next' [NO ROLE", "label node: a.csb: t"}},
    };
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // "text" stays empty here, so no picture has a size and the outcome rests on the roles
        // alone.
        writeFile(dir.file("assets/.manifest-index.json"),
                  std::string(R"({"files": {"a.csb": "scene"}, "text": {}, "labels": )") +
                      c.labels + "}");
        writeFile(dir.file("assets/a.csb"),
                  std::string(
                      R"({"format": 1, "root": {"name": "a", "size": [960, 640], "children": [)") +
                      c.children + "]}}");
        // The order of redirections matters: stdout goes to the file first, then 2>&1 sends stderr
        // to the same place. Swapped, stderr would miss out.txt and the report would lack it.
        const std::string cmd = "'" + std::string(PYTHON3_EXE) + "' -B '" +
                                std::string(TEST_SOURCE_DIR) + "/tools/scenes/check_text.py' '" +
                                dir.file("assets") + "' --words >'" + dir.file("out.txt") +
                                "' 2>&1";
        const int rc = std::system(cmd.c_str());
        // A fatal assertion leaves the whole test, so the cases after this one do not run.
        ASSERT_TRUE(WIFEXITED(rc));
        const std::string report = readFile(dir.file("out.txt"));
        EXPECT_EQ(WEXITSTATUS(rc), c.status) << report;
        // Each fragment is searched for from the start of the report, so their order in the
        // listing is not checked.
        for (const std::string& line : c.lines)
            EXPECT_NE(report.find(line), std::string::npos) << report;
    }
}

}  // namespace
