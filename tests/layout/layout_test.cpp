// The source tree keeps its layers and floors: engine/ includes neither game/ nor a runner
// (desktop/, android/), game/ includes no runner, one runner never includes the other, a game floor
// includes only the floors below it (and its own folder), one level never includes another, and no
// file declares a weak symbol (screens reach each other through the scene table, not through
// link-time replacement).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The game's floors, lowest first. levels/<level> stands for every level folder but the kit.
const std::vector<std::string> kFloors = {"base",       "promotion",      "frame", "menus",
                                          "levels/kit", "levels/<level>", "app",   "headless"};

struct Place {
    std::string layer;  // engine, game, desktop, android
    std::string floor;  // game only: an entry of kFloors, or "" when the folder is not a floor
    std::string level;  // levels/<level> only: the level's folder name
};

// Where a path relative to the source root ("game/levels/shopping/X.h") belongs.
Place placeOf(const std::string& path) {
    Place place;
    const size_t slash = path.find('/');
    place.layer = path.substr(0, slash);
    if (place.layer != "game" || slash == std::string::npos) return place;
    const std::string rest = path.substr(slash + 1);
    const std::string first = rest.substr(0, rest.find('/'));
    if (first == "levels") {
        const std::string inLevels = rest.substr(first.size() + 1);
        const size_t end = inLevels.find('/');
        if (end == std::string::npos) return place;  // a file directly in game/levels
        const std::string folder = inLevels.substr(0, end);
        if (folder == "kit") {
            place.floor = "levels/kit";
        } else {
            place.floor = "levels/<level>";
            place.level = folder;
        }
        return place;
    }
    for (const std::string& floor : kFloors)
        if (floor == first && rest.find('/') != std::string::npos) place.floor = floor;
    return place;
}

int rankOf(const std::string& floor) {
    for (size_t i = 0; i < kFloors.size(); ++i)
        if (kFloors[i] == floor) return static_cast<int>(i);
    return -1;
}

// The file named by an `#include "..."` line, or "" for any other line.
std::string includedFile(const std::string& line) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return {};
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '"') return {};
    const size_t end = line.find('"', at + 1);
    return end == std::string::npos ? std::string{} : line.substr(at + 1, end - at - 1);
}

// The line asks for a weak symbol: the weak (or weakref) attribute, gnu::weak or #pragma weak.
bool declaresWeak(const std::string& line) {
    std::string code;
    for (char c : line)
        if (c != ' ' && c != '\t') code += c;
    if (code.find("[[gnu::weak]]") != std::string::npos ||
        code.find("__weak__") != std::string::npos || code.rfind("#pragmaweak", 0) == 0)
        return true;
    const size_t attribute = code.find("__attribute__((");
    if (attribute == std::string::npos) return false;
    for (size_t at = code.find("weak", attribute); at != std::string::npos;
         at = code.find("weak", at + 1)) {
        const char before = code[at - 1];
        const char after = at + 4 < code.size() ? code[at + 4] : ')';
        if ((before == '(' || before == ',') && (after == ')' || after == ',' || after == 'r'))
            return true;
    }
    return false;
}

// What is wrong with one source file: its path relative to the root, and its text.
std::vector<std::string> problemsOf(const std::string& path, const std::string& text) {
    std::vector<std::string> problems;
    const Place self = placeOf(path);
    if (self.layer == "game" && self.floor.empty())
        problems.push_back(path + ": not inside one of the game's floors");

    size_t start = 0;
    for (int line = 1; start <= text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string code = text.substr(start, end - start);
        start = end + 1;
        if (const size_t comment = code.find("//"); comment != std::string::npos)
            code.resize(comment);
        const std::string where = path + ":" + std::to_string(line) + ": ";

        if (declaresWeak(code)) problems.push_back(where + "declares a weak symbol");

        const std::string target = includedFile(code);
        if (target.empty()) continue;
        if (target.find("..") != std::string::npos) {
            problems.push_back(where + "relative include " + target);
            continue;
        }
        const Place other = placeOf(target);
        const bool runner = other.layer == "desktop" || other.layer == "android";
        if (self.layer == "engine" && (other.layer == "game" || runner))
            problems.push_back(where + "the engine includes " + target);
        if (self.layer == "game" && runner)
            problems.push_back(where + "the game includes " + target);
        if (runner && self.layer != other.layer &&
            (self.layer == "desktop" || self.layer == "android"))
            problems.push_back(where + "one runner includes the other: " + target);
        if (self.layer != "game" || other.layer != "game" || self.floor.empty()) continue;
        if (other.floor.empty()) {
            problems.push_back(where + "includes " + target + ", which is not in a floor");
        } else if (self.floor == other.floor) {
            if (!self.level.empty() && self.level != other.level)
                problems.push_back(where + "one level includes another: " + target);
        } else if (rankOf(other.floor) > rankOf(self.floor)) {
            problems.push_back(where + "the floor " + self.floor + " includes the higher floor " +
                               other.floor + ": " + target);
        }
    }
    return problems;
}

TEST(Layout, TheCheckFindsEachKindOfFault) {
    struct Case {
        const char* path;
        const char* text;
        size_t problems;
    } cases[] = {
        {"game/frame/F.cpp", "#include \"game/base/Music.h\"\n#include \"game/frame/F.h\"\n", 0},
        {"game/app/A.cpp", "#include \"game/levels/shopping/S.h\"\n#include \"game/menus/M.h\"", 0},
        {"game/levels/shopping/S.cpp", "#include \"game/levels/kit/Carry.h\"\n", 0},
        {"game/base/Music.cpp", "#include \"game/frame/GameplayFrame.h\"\n", 1},
        {"game/levels/kit/Carry.cpp", "  #  include \"game/levels/shopping/S.h\"\n", 1},
        {"game/levels/cleaning/C.cpp", "#include \"game/levels/shopping/S.h\"\n", 1},
        {"game/menus/M.cpp", "#include \"../frame/GameplayFrame.h\"\n", 1},
        {"game/menus/M.cpp", "#include \"game/somewhere/X.h\"\n", 1},
        {"game/Loose.cpp", "\n", 1},
        {"engine/scene/Node.cpp", "#include \"game/base/Music.h\"\n", 1},
        {"game/base/Music.cpp", "#include \"desktop/Runner.h\"\n", 1},
        {"desktop/main.cpp", "#include \"game/app/AppDelegate.h\"\n", 0},
        {"android/NativeBridge.cpp", "#include \"engine/platform/jni/JniHost.h\"\n", 0},
        {"android/NativeBridge.cpp", "#include \"desktop/Runner.h\"\n", 1},
        {"desktop/main.cpp", "#include \"android/Bridge.h\"\n", 1},
        {"game/app/AppDelegate.cpp", "#include \"android/Bridge.h\"\n", 1},
        {"engine/platform/jni/JniHost.cpp", "#include \"android/Bridge.h\"\n", 1},
        {"game/base/X.cpp", "__attribute__((weak)) void f() {}\n", 1},
        {"engine/base/X.cpp", "__attribute__((visibility(\"default\"), weak)) int g;\n", 1},
        {"desktop/X.cpp", "[[gnu::weak]] void h();\n#pragma weak h\n", 2},
        {"game/base/X.cpp", "// no __attribute__((weak)) here any more\n", 0},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> found = problemsOf(c.path, c.text);
        std::string all;
        for (const std::string& p : found) all += "\n  " + p;
        EXPECT_EQ(found.size(), c.problems) << c.path << ": " << c.text << all;
    }
}

TEST(Layout, TheSourceTreeKeepsItsFloorsAndHasNoWeakSymbol) {
    const fs::path root = TEST_SOURCE_DIR;
    std::vector<std::string> problems;
    int files = 0;
    for (const char* top : {"engine", "game", "desktop", "android"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            ++files;
            const std::string path = fs::relative(entry.path(), root).generic_string();
            for (std::string& p : problemsOf(path, testing_support::readFile(entry.path())))
                problems.push_back(std::move(p));
        }
    }
    EXPECT_GT(files, 50) << "the source tree was not found under " << root;
    std::string all;
    for (const std::string& p : problems) all += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:" << all;
}

}  // namespace
