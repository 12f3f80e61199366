// The source tree keeps its layers and floors: engine/ includes neither game/ nor a runner
// (desktop/, android/), game/ includes no runner, one runner never includes the other, a game floor
// includes only the floors below it (and its own folder), one level never includes another, and no
// file declares a weak symbol (screens reach each other through the scene table, not through
// link-time replacement). Each folder includes only the libraries its table row names (SDL, the OS
// and the rest stay in the engine and the window runner), a file's outermost namespaces are
// its layer's or its folder's, and every suite sits where its code is (tests/engine/scene for
// engine/scene).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The game's floors, lowest first. levels/<level> stands for every level folder but the kit.
const std::vector<std::string> kFloors = {"base",       "promotion",      "frame", "menus",
                                          "levels/kit", "levels/<level>", "app",   "headless"};

// Fields that do not apply stay empty, and the checks rely on that: an empty floor in the game
// layer is itself a fault, and an empty level means the level rule does not apply.
struct Place {
    std::string layer;  // engine, game, desktop, android
    std::string floor;  // game only: an entry of kFloors, or "" when the folder is not a floor
    std::string level;  // levels/<level> only: the level's folder name
};

// Where a path relative to the source root ("game/levels/shopping/X.h") belongs.
Place placeOf(const std::string& path) {
    Place place;
    const size_t slash = path.find('/');
    // Without a slash the whole string becomes the layer, so a bare file name such as "X.h"
    // matches no known layer and breaks no rule.
    place.layer = path.substr(0, slash);
    if (place.layer != "game" || slash == std::string::npos) return place;
    const std::string rest = path.substr(slash + 1);
    const std::string first = rest.substr(0, rest.find('/'));
    if (first == "levels") {
        // Skips "levels/": for "levels/shopping/X.h" this leaves "shopping/X.h", and the folder is
        // "shopping".
        const std::string inLevels = rest.substr(first.size() + 1);
        const size_t end = inLevels.find('/');
        if (end == std::string::npos) return place;  // a file directly in game/levels
        const std::string folder = inLevels.substr(0, end);
        if (folder == "kit") {
            place.floor = "levels/kit";
        } else {
            // Every level shares this one floor and so one rank; the folder name is kept apart to
            // tell levels from each other.
            place.floor = "levels/<level>";
            place.level = folder;
        }
        return place;
    }
    // The slash is required so that a file lying directly in game/ does not count as a floor just
    // because it bears a floor's name.
    for (const std::string& floor : kFloors)
        if (floor == first && rest.find('/') != std::string::npos) place.floor = floor;
    return place;
}

// The index in kFloors is the height: base is 0, frame 2, menus 3. An unknown floor gives -1,
// below all of them, so callers sort out empty floors first.
int rankOf(const std::string& floor) {
    for (size_t i = 0; i < kFloors.size(); ++i)
        if (kFloors[i] == floor) return static_cast<int>(i);
    return -1;
}

// The file named by an `#include "..."` line, or "" for any other line.
std::string includedFile(const std::string& line) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return {};
    // Blanks are allowed both before and after the hash, as the preprocessor allows them.
    at = line.find_first_not_of(" \t", at + 1);
    // compare stops at the end of the string, so a short line such as "#if" simply differs.
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
    at = line.find_first_not_of(" \t", at + 7);
    // An include in angle brackets ends here, so system and library headers are not checked.
    if (at == std::string::npos || line[at] != '"') return {};
    const size_t end = line.find('"', at + 1);
    // In #include "a.h" the quotes are at 9 and 13, so three characters are taken from position
    // 10.
    return end == std::string::npos ? std::string{} : line.substr(at + 1, end - at - 1);
}

// The library an `#include <...>` names: "" for the C and C++ standard libraries and the
// compiler's own headers, "?" for one this table does not know.
std::string libraryOf(const std::string& header) {
    struct Row {
        const char* prefix;
        const char* library;
    };
    static constexpr Row kLibraries[] = {
        {"SDL", "SDL"},
        {"X11/", "X11"},
        {"curl/", "curl"},
        {"sqlite3.h", "SQLite"},
        {"jni.h", "JNI"},
        {"spng.h", "libspng"},
        {"libdeflate.h", "libdeflate"},
        {"nlohmann/", "nlohmann-json"},
        {"pugixml.hpp", "pugixml"},
        {"emscripten", "emscripten"},
        {"unistd.h", "POSIX"},
        {"fcntl.h", "POSIX"},
        {"dlfcn.h", "POSIX"},
        {"spawn.h", "POSIX"},
        {"strings.h", "POSIX"},
        {"sys/", "POSIX"},
        {"stdio.h", ""},
        {"emmintrin.h", ""},
    };
    for (const Row& row : kLibraries)
        if (header.rfind(row.prefix, 0) == 0) return row.library;
    // <vector>, <cstdio>: no extension and no folder.
    return header.find_first_of("./") == std::string::npos ? "" : "?";
}

// The libraries each folder may include, the longest matching prefix deciding. The engine keeps
// SDL, SQLite, curl and the OS (the browser's too, for its sound) to itself; besides it only the
// window runner touches SDL (its window, input and the window manager's X11), and the phone's
// runner JNI.
const std::vector<std::pair<std::string, std::set<std::string>>> kLibrariesByFolder = {
    {"engine/", {}},
    {"engine/scene/", {"SDL", "pugixml"}},
    {"engine/timeline/", {"nlohmann-json"}},
    {"engine/asset/", {"SDL", "libspng", "libdeflate"}},
    {"engine/render/", {"SDL"}},
    {"engine/platform/", {"SDL", "SQLite", "curl", "POSIX", "emscripten"}},
    {"engine/platform/jni/", {"JNI"}},
    {"engine/net/", {"curl", "POSIX"}},
    {"game/", {}},
    {"game/base/", {"nlohmann-json"}},
    {"desktop/", {"SDL", "X11"}},
    {"android/", {"JNI"}},
};

const std::set<std::string>* librariesFor(const std::string& path) {
    const std::set<std::string>* found = nullptr;
    size_t longest = 0;
    for (const auto& [folder, libraries] : kLibrariesByFolder)
        if (path.rfind(folder, 0) == 0 && folder.size() > longest) {
            found = &libraries;
            longest = folder.size();
        }
    return found;
}

// The file named by an `#include <...>` line, or "" for any other line.
std::string includedLibraryHeader(const std::string& line) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return {};
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '<') return {};
    const size_t end = line.find('>', at + 1);
    return end == std::string::npos ? std::string{} : line.substr(at + 1, end - at - 1);
}

// The namespaces a file opens outside any other, by name (anonymous ones left out), with their
// lines: braces are counted outside comments and string, character and raw string literals.
std::vector<std::pair<std::string, int>> outermostNamespaces(const std::string& text) {
    std::vector<std::pair<std::string, int>> found;
    int depth = 0, line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        auto skipTo = [&](size_t end, size_t after) {
            if (end == std::string::npos) end = text.size() - after;
            for (size_t k = i; k < end; ++k) line += text[k] == '\n';
            i = end + after - 1;
        };
        if (c == '\n') {
            ++line;
        } else if (text.compare(i, 2, "//") == 0) {
            skipTo(text.find('\n', i), 0);
        } else if (text.compare(i, 2, "/*") == 0) {
            skipTo(text.find("*/", i + 2), 2);
        } else if (text.compare(i, 2, "R\"") == 0 && (i == 0 || !std::isalnum(text[i - 1]))) {
            const size_t open = text.find('(', i + 2);
            if (open == std::string::npos) break;
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            const size_t end = text.find(close, open);
            skipTo(end, close.size());
        } else if (c == '"' || (c == '\'' && (i == 0 || !std::isxdigit(text[i - 1])))) {
            size_t k = i + 1;
            while (k < text.size() && text[k] != c && text[k] != '\n') k += text[k] == '\\' ? 2 : 1;
            skipTo(k, 1);
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        } else if (depth == 0 && (i == 0 || text[i - 1] == '\n') &&
                   text.compare(i, 10, "namespace ") == 0) {
            const size_t end = text.find_first_of(" {=;\n", i + 10);
            const std::string name = text.substr(i + 10, end - i - 10);
            const size_t brace = text.find_first_not_of(' ', end);
            if (!name.empty() && brace != std::string::npos && text[brace] == '{')
                found.emplace_back(name.substr(0, name.find("::")), line);
        }
    }
    return found;
}

// The outermost namespaces a file may open: its layer's, the engine's (forward declarations),
// and its folder's. The game's floors that hold screens keep them global (the node names are
// their class names) and have none of their own; the base has two ideas, and two names.
std::set<std::string> namespacesFor(const Place& place) {
    std::set<std::string> allowed = {"engine"};
    if (place.layer == "desktop") allowed.insert("desktop");
    if (place.layer != "game") return allowed;
    if (place.floor == "base") allowed.insert({"keys", "screens"});
    if (place.floor == "frame") allowed.insert("frame");
    if (place.floor == "headless") allowed.insert("headless");
    if (place.floor == "levels/kit") allowed.insert("kit");
    if (place.floor == "levels/<level>") allowed.insert(place.level);
    return allowed;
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
        // There is always a character before the match, because the search starts at the
        // attribute's own text.
        const char before = code[at - 1];
        // When the line ends right after "weak", a closing bracket is assumed, so an attribute
        // split over two lines still counts.
        const char after = at + 4 < code.size() ? code[at + 4] : ')';
        // The neighbours make it a whole attribute name: in visibility("default"),weak)) it sits
        // between a comma and a bracket and counts, while a quoted name containing "weak" does
        // not. The 'r' lets weakref through.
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
    const std::set<std::string> namespaces = namespacesFor(self);
    for (const auto& [name, line] : outermostNamespaces(text))
        if (!namespaces.contains(name))
            problems.push_back(path + ":" + std::to_string(line) + ": namespace " + name +
                               " does not name its folder");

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

        if (const std::string header = includedLibraryHeader(code); !header.empty()) {
            const std::string library = libraryOf(header);
            const std::set<std::string>* allowed = librariesFor(path);
            if (library == "?")
                problems.push_back(where + "includes <" + header +
                                   ">, a library the layout check does not know");
            else if (!library.empty() && (!allowed || !allowed->contains(library)))
                problems.push_back(where + "includes " + library + " (<" + header + ">)");
        }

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
        // libraries: SDL in the engine and the window runner only, an unknown one named
        {"engine/render/R.cpp", "#include <SDL.h>\n#include <vector>\n#include <cstdio>\n", 0},
        {"desktop/W.cpp", "#include <SDL.h>\n#include <X11/Xlib.h>\n", 0},
        {"game/headless/S.cpp", "#include <SDL.h>\n#include <SDL_image.h>\n", 2},
        {"game/app/A.cpp", "#include <unistd.h>\n", 1},
        {"engine/base/Log.cpp", "# include <sqlite3.h>\n", 1},
        {"engine/platform/jni/J.cpp", "#include <jni.h>\n", 0},
        {"engine/platform/P.cpp", "#include <jni.h>\n", 1},
        {"game/base/D.cpp", "#include <nlohmann/json.hpp>\n#include <boost/any.hpp>\n", 1},
        // namespaces: the folder's, nested ones free, braces in literals not counted
        {"game/frame/F.h", "namespace frame {\nnamespace detail {\n}\n}  // namespace frame\n", 0},
        {"game/frame/F.h", "namespace levels {\nstruct Character;\n}\n", 1},
        {"game/levels/cleaning/C.h", "namespace shopping {\n}\n", 1},
        {"game/levels/cleaning/C.h",
         "namespace engine {\nclass Node;\n}\nnamespace cleaning {\n}\n", 0},
        {"game/menus/M.cpp", "namespace {\nint a;\n}\nnamespace fs = std::filesystem;\n", 0},
        {"engine/net/N.h", "namespace engine::net {\n}\nnamespace net {\n}\n", 1},
        {"game/app/A.cpp", "const char* s = R\"css(a { b }\n} {)css\";\nnamespace app {\n}\n", 1},
        {"game/app/A.cpp", "char c = '{';\nconst char* s = \"{\";\nnamespace app {\n}\n", 1},
        {"game/app/A.cpp", "void f() {\nnamespace x {\n}\n}\n", 0},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> found = problemsOf(c.path, c.text);
        std::string all;
        for (const std::string& p : found) all += "\n  " + p;
        EXPECT_EQ(found.size(), c.problems) << c.path << ": " << c.text << all;
    }
}

TEST(Layout, TheSourceTreeKeepsItsFloorsLibrariesAndNamespacesAndHasNoWeakSymbol) {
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

TEST(Layout, EverySuiteSitsWhereItsCodeIs) {
    // tests/X/Y/z_test.cpp tests what is in X/Y. The layout suite reads the whole tree, and the
    // JNI suites drive engine/platform/jni and android/ together through a JVM.
    const fs::path root = TEST_SOURCE_DIR;
    std::vector<std::string> misplaced;
    int suites = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "tests")) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !name.ends_with("_test.cpp")) continue;
        ++suites;
        const fs::path folder = fs::relative(entry.path().parent_path(), root / "tests");
        const std::string top = folder.begin()->string();
        if (top == "layout" || top == "jni") continue;
        if (!fs::is_directory(root / folder))
            misplaced.push_back("tests/" + folder.generic_string() + "/" + name);
    }
    EXPECT_GT(suites, 50) << "no suites found under " << root / "tests";
    std::string all;
    for (const std::string& m : misplaced) all += "\n  " + m;
    EXPECT_TRUE(misplaced.empty()) << "suites in a folder the source tree does not have:" << all;
}

}  // namespace
