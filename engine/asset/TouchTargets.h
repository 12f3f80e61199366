#pragma once
// What each screen hit-tests, declared next to its code (in its AssetDeclaration), so a check can
// measure every touch target of an asset folder before anything runs: its box in design units
// and in millimetres on a few devices, whether it is large enough for a small finger, and
// whether two targets that take touches at the same moment overlap (a tap then reaches the one
// tested first, whatever the child meant).
//
//   TouchScreen{.name = "GamePlaySceneShopping", .file = "level1.csb", .targets = {
//       {.name = "home", .picture = "home.png", .at = {170, 40}},          // a sprite the code
//       makes
//       {.name = "product 1", .node = "bg/item1", .frames = {149}},       // a node of the file
//   }}
//
// A target's moments are the file's timeline frames that show it when it takes touches: the
// frames it names and the last frame of each animation in `after`. Without any, it takes
// touches at every moment of its screen. The screen's moments are all its targets' frames (the
// file as loaded when there are none); at each, the targets live then are measured with the
// file's timeline shown at that frame, the root placed as the screen places it. A target takes
// touches at a moment when its box has an area, lies at least partly on the 960 x 640 screen,
// and it and its parents are shown (unless the code shows it when it is due).
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

// The "{}" initialisers let declarations leave fields out under -Wextra.
struct TouchTarget {
    std::string name{};  // what the player touches ("home", "product 3")
    // A node of the screen's file (path below its root); with `picture`, the node the code adds
    // the picture to ("": the screen's layer).
    std::string node{};
    std::string picture{};  // a sprite the code makes, its box the picture's size
    Vec2 at{};              // where the code puts that sprite, in its parent's space
    float scale = -1;       // the scale the code gives the sprite or the node (< 0: as it is)
    std::optional<Vec2> movedTo{};  // where the code moves the file's node when it is due
    std::vector<int> frames{};
    std::vector<std::string> after{};  // animations whose last frame shows it due
    bool shownByCode = false;          // the file hides it; the code shows it when it is due
};

struct TouchScreen {
    std::string name{};  // the screen, or a popup of it
    std::string file{};  // its scene file ("": every target is a sprite the code makes)
    Vec2 rootAt{};       // where the screen puts the file's root, and with which anchor
    Vec2 rootAnchor{};
    std::vector<TouchTarget> targets{};

    void add(const std::vector<TouchTarget>& more) {
        targets.insert(targets.end(), more.begin(), more.end());
    }
};

// A device the 960 x 640 design area is stretched onto, each axis on its own (exact fit).
struct DeviceProfile {
    const char* name;
    int width, height;  // pixels
    float inches;       // diagonal
    // Millimetres one design unit spans across and up.
    float mmPerUnitX() const;
    float mmPerUnitY() const;
};

// A 6.1-inch 2532 x 1170 phone, a 10.2-inch 2160 x 1620 tablet, and the design resolution on a
// 3.5-inch 960 x 640 phone, listed for comparison (a target must suit the first two).
const std::vector<DeviceProfile>& touchProfiles();
inline constexpr float kMinTargetMm = 9;

struct TouchCheck {
    std::vector<std::string> lines;  // one per target (and moment it moves at), then each overlap
    int screens = 0, targets = 0;
    int small = 0;     // targets under kMinTargetMm across or up on the phone or the tablet
    int noArea = 0;    // declared targets that never take a touch (a box without area)
    int overlaps = 0;  // pairs of targets live at one moment whose boxes share an area
    std::vector<std::string> problems;  // a file, node or picture a declaration names is missing
};

// Measures the screens' targets, reading files and pictures through FileUtils (the caller
// points it at the asset folder).
TouchCheck checkTouchTargets(const std::vector<TouchScreen>& screens);

}  // namespace engine
