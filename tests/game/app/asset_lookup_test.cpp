// Where a program finds its assets: the installed folder relative to the program first (so a
// moved prefix works), then beside it or one level up as in the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/app/AppEnvironment.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(AssetLookup, InstalledFolderFirstThenBesideTheProgram) {
    struct Case {
        const char* name;
        std::vector<std::string> folders;  // made under the prefix
        std::string installed;             // relative to the program's folder
        std::string expected;              // under the prefix; "" for none
    };
    const std::vector<Case> cases = {
        {"installed beats beside",
         {"share/thisgame/assets", "bin/assets"},
         "../share/thisgame/assets",
         "share/thisgame/assets"},
        {"beside when not installed", {"bin/assets"}, "../share/thisgame/assets", "bin/assets"},
        {"one level up, as in a build folder", {"assets"}, "../share/thisgame/assets", "assets"},
        {"no installed path given", {"share/thisgame/assets", "bin/assets"}, "", "bin/assets"},
        {"nothing anywhere", {}, "../share/thisgame/assets", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir prefix;
        fs::create_directories(prefix.file("bin"));
        for (const auto& f : c.folders) fs::create_directories(prefix.file(f));
        const std::string found = findInstalledAssets(prefix.file("bin/thisgame"), c.installed);
        EXPECT_EQ(found, c.expected.empty() ? "" : prefix.file(c.expected));
    }
}

}  // namespace
