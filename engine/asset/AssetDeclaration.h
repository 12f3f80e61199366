#pragma once
// What a screen needs from its asset files, written as data next to the screen's code, so one
// checker can prove an asset folder serves every screen before anything runs:
//
//   static const engine::AssetRegistration kAssets{{
//       .screen = "MainMenu",
//       .sceneFiles = {{.file = "mainMenu.csb",
//                       .children = {"playBtn", "char1"},
//                       .animations = {"candyAni"},
//                       .frames = {0}}},
//       .sounds = {"sounds/welcome.mp3"},
//   }};
//
// Child paths use findNodeByPath's rule (names joined by '/', each a direct child of the
// previous), relative to the scene file's root. Frames are pause frames: each must lie within
// the file's timeline, 0 .. its duration.
#include <string>
#include <vector>

#include "engine/asset/TouchTargets.h"
#include "engine/base/Geometry.h"

namespace engine {

// The "{}" initialisers let declarations leave fields out under -Wextra.
struct SceneFileNeeds {
    std::string file{};
    std::vector<std::string> children{};
    std::vector<std::string> animations{};
    std::vector<int> frames{};
};

struct AssetDeclaration {
    std::string screen{};
    std::vector<SceneFileNeeds> sceneFiles{};
    std::vector<std::string> pictures{};
    std::vector<std::string> particles{};
    std::vector<std::string> sounds{};
    // What the screen hit-tests (its popups each apart), for `--check-assets DIR --targets`.
    std::vector<TouchScreen> touch{};
};

// Every declaration registered so far, and the search folders the app adds at launch
// (relative to the asset folder), through which the checker resolves names as the game does. The
// registry is a function-local static, so registrations from static objects in any translation unit
// are safe whatever the order of static initialisation.
class AssetDeclarations {
public:
    static void add(AssetDeclaration declaration);
    static const std::vector<AssetDeclaration>& all();
    static void addSearchFolders(const std::vector<std::string>& folders);
    static const std::vector<std::string>& searchFolders();
};

// Registers a declaration at static-initialisation time:
//   static const AssetRegistration reg{{ .screen = "...", ... }};
struct AssetRegistration {
    explicit AssetRegistration(AssetDeclaration declaration) {
        AssetDeclarations::add(std::move(declaration));
    }
};

// Registers the app's search folders the same way:
//   static const AssetSearchFolders folders{{"sounds", "scenes"}};
struct AssetSearchFolders {
    explicit AssetSearchFolders(const std::vector<std::string>& folders) {
        AssetDeclarations::addSearchFolders(folders);
    }
};

// The pictures a check decoded, by name, for its summary.
struct PictureTally {
    size_t count = 0;
    size_t bytes = 0;  // decoded, all of them
    std::string largest;
    Size largestSize;
    size_t largestBytes = 0;
};

// Loads every declared file from `assetDir` (and only from there: the folder itself, then the
// relative entries of the current search paths and the registered search folders inside it) and
// returns one line per problem, each naming the screen, the file and the missing item. Empty when
// all is well. Also reports pictures a loaded scene file names that are missing from the folder,
// pictures over the texture cache's limits (refused, with their declared size) and sounds longer
// than maxSoundSeconds() decoded. `pictures`, when given, gets the pictures' decoded sizes;
// `soundReport` a line naming the longest sound and its decoded length.
std::vector<std::string> checkAssets(const std::string& assetDir,
                                     const std::vector<AssetDeclaration>& declarations,
                                     PictureTally* pictures = nullptr,
                                     std::string* soundReport = nullptr);

// `--check-assets DIR`: checks the registered declarations against DIR, prints every problem
// (`problems` found by the caller first, then the check's own), the pictures' decoded size (all
// of them and the largest), the longest sound and a summary line to stdout, and returns 0 when
// there is no problem, 1 otherwise. Pictures are held to the texture cache's limits (the runner
// sets those of DIR's deployment file). It drains the autorelease pool afterwards, so call it
// outside a frame (the runner calls it before any). With `targets` it also lists every screen's
// touch targets (checkTouchTargets) and returns 1 as well when two of them overlap.
int runAssetCheck(const std::string& dir, std::vector<std::string> problems = {},
                  bool targets = false);

}  // namespace engine
