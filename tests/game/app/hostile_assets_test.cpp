// The game and its asset check run on a copy of the built asset folder with one hostile or
// broken file put in: the check fails naming the file, and the game plays on, logging it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/HostileSceneFiles.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/Process.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Each case starts from a fresh copy of the asset folder, puts its files in, and runs the
// executable twice as a child process: first the asset check, then the headless game on the same
// folder.
TEST(HostileAssets, CheckNamesTheFileAndTheGamePlaysOn) {
    struct Case {
        const char* what;
        std::vector<NamedFile> files;
        // Must stand on the same line as that name, so two separate messages do not add up to a
        // pass.
        const char* checkSays;  // in the check's output, besides the first file's name
        // False only drops the search for the name in the game's log; it does not demand that the
        // name be absent.
        bool gameReadsIt;       // the headless run reaches the file (sounds only play in a window)
    };
    const std::string noise(3000, '\x9c');
    const Case cases[] = {
        {"value nested 66,000 deep", deeplyNestedValue("mainMenu.csb", "position", 66000),
         "nested deeper", true},
        {"1000 files of 98 levels", includeChain("mainMenu.csb", 1000, 98), "deeper than 100",
         true},
        {"8 files of ten includes", includeBomb("mainMenu.csb", 8, 10), "more than 50000 nodes",
         true},
        {"include cycle below the screen's file", includeCycle("main_char1.csb"),
         "main_char1.csb -> cycle/b.csb -> main_char1.csb", true},
        {"200,000 empty siblings", manySiblings("mainMenu.csb", 200'000), "more than 50000 nodes",
         true},
        {"empty particle file", {{"particles/tinyExp.plist", ""}}, "empty or unreadable", true},
        {"garbage particle file", {{"particles/tinyExp.plist", noise}}, "not valid XML", true},
        {"garbage sound", {{"sounds/welcome.mp3", noise}}, "does not decode", false},
        {"a GIF of 26 bytes declaring 20000 x 20000",
         {{"black.png", hugePicture(PictureKind::Gif, 20000, 20000)}},
         "refused: 20000 x 20000",
         true},
        {"sound longer than the folder's deployment allows",
         {{"sounds/welcome.mp3", silentWav(8000, 1, 8, 2 * 8000)},
          {"deployment.json", R"({"maxSoundSeconds": 1})"}},
         "lasts 2.0 s decoded, more than the 1 s allowed",
         false},
        {"unreadable deployment file",
         {{"deployment.json", std::string(1 << 20, ' ') + "{}"}},
         "larger than",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string assets = dir.file("assets");
        fs::copy(TEST_ASSET_DIR, assets, fs::copy_options::recursive);
        // A file of the same name in the copy is overwritten, and names the folder does not have
        // are added beside the rest.
        for (const NamedFile& f : c.files) writeFile(assets + "/" + f.name, f.content);
        // The first file is the one both outputs must name, so order matters in a case with
        // several. The long sound comes before the deployment.json that sets its limit: 2 * 8000
        // at a rate of 8000 makes the 2.0 s reported against the 1 s allowed.
        const std::string& named = c.files.front().name;

        // Standard error is thrown away, so the problem line has to come on standard output.
        CommandResult check =
            runCommand(std::string(THISGAME_EXE) + " --check-assets " + assets + " 2>/dev/null");
        EXPECT_EQ(check.status, 1) << check.output;
        bool reported = false;
        for (size_t at = 0, end; at < check.output.size(); at = end + 1) {
            end = check.output.find('\n', at);
            // A last line without a newline still counts: end becomes the size, and the next start
            // lies past it and ends the loop.
            if (end == std::string::npos) end = check.output.size();
            std::string line = check.output.substr(at, end - at);
            reported = reported || (line.find(named) != std::string::npos &&
                                    line.find(c.checkSays) != std::string::npos);
        }
        EXPECT_TRUE(reported) << "no problem line names " << named << " with '" << c.checkSays
                              << "':\n"
                              << check.output;

        // Here both streams are joined, since the log may use either. The data folder lies in this
        // case's own temporary folder, so no settings carry over from another case.
        CommandResult game = runCommand(std::string(THISGAME_EXE) + " --headless --assets " +
                                        assets + " --data-dir " + dir.file("data") + " 2>&1");
        EXPECT_EQ(game.status, 0) << game.output.substr(0, 2000);
        // Status 0 alone could come from a run that stopped early; this text shows it got past the
        // splash.
        EXPECT_NE(game.output.find("now on MainMenu"), std::string::npos)
            << game.output.substr(0, 2000);
        if (c.gameReadsIt) {
            EXPECT_NE(game.output.find(named), std::string::npos) << game.output.substr(0, 2000);
        }
    }
}

}  // namespace
