// Runs the built asset generator on small manifests and checks what it writes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// The default -1 is not a valid exit code, so a run that did not exit normally fails the tests'
// comparison with 0. The errors text is streamed into failed assertions to show the tool's own
// message.
struct RunResult {
    int status = -1;
    std::string errors;
};

struct Rgba8 {
    int r, g, b, a;
};

// A picture converted to RGBA bytes; empty when it does not load.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    // Pixels are packed row by row with no padding, four bytes each: in a 40-wide picture (20, 15)
    // starts at byte (15 * 40 + 20) * 4 = 2480. There is no bounds check, so x and y must lie
    // inside the picture, and an empty picture has no valid point at all.
    Rgba8 at(int x, int y) const {
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Failure is reported as a 0x0 picture rather than by an assertion, so callers have to check the
// width or height before they read pixels.
Picture loadPicture(const std::string& file) {
    Picture pic;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return pic;
    // SDL_PIXELFORMAT_RGBA32 names a byte order, R, G, B, A in memory on any endianness, which is
    // what Picture::at() reads back. Without the conversion a palette or 24-bit PNG would have
    // another pixel layout.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // The conversion makes a separate surface, so the loaded one is released before the null check
    // and neither way out leaks it.
    SDL_FreeSurface(loaded);
    if (!s) return pic;
    pic.w = s->w;
    pic.h = s->h;
    pic.px.resize(static_cast<size_t>(s->w) * s->h * 4);
    // Rows are copied one at a time because a surface's pitch may be larger than width * 4, while
    // px has no gap between rows.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&pic.px[static_cast<size_t>(y) * s->w * 4],
                    static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                    static_cast<size_t>(s->w) * 4);
    SDL_FreeSurface(s);
    return pic;
}

// The result is the largest difference in a single channel, not a sum, and alpha is left out. (58,
// 142, 230) against (90, 140, 230) gives 32. Callers that care about transparency compare alpha
// themselves.
int colourDistance(Rgba8 a, Rgba8 b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Each char goes through uint8_t first, since a signed char of 0x80 or more would otherwise extend
// its sign over the higher bytes. Bytes 22 56 00 00 (hex) give 0x5622 = 22050. The four bytes from
// "at" must exist in the string.
uint32_t le32(const std::string& d, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(d[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(d[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(d[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(d[at + 3])) << 24;
}
// The shift promotes to int, hence the outer cast back to 16 bits. It needs two bytes from "at"
// on.
uint16_t le16(const std::string& d, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1])
                                                                   << 8);
}

class AssetgenTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so no test sees another's manifests or
    // outputs. The src and out folders and the captured stderr.txt lie side by side in it, which
    // keeps the error text out of the generated tree.
    TempDir dir;
    std::string src() const { return dir.file("src"); }
    std::string out() const { return dir.file("out"); }
    std::string output(const std::string& rel) const { return out() + "/" + rel; }

    // The path is relative to the source folder. The rebuild test writes the same path twice to
    // edit an input between two runs.
    void source(const std::string& rel, const std::string& content) const {
        writeFile(src() + "/" + rel, content);
    }

    // Runs the tool through the shell and waits for it, so the outputs can be read as soon as this
    // returns. The executable is looked up one level above TEST_ASSET_DIR. The single quotes keep
    // paths with spaces in one piece, and the redirection truncates the error file, so a second
    // run in one test reports only its own messages.
    RunResult run() const {
        const std::string exe = std::string(TEST_ASSET_DIR) + "/../assetgen";
        const std::string errFile = dir.file("stderr.txt");
        const std::string cmd =
            "'" + exe + "' '" + src() + "' '" + out() + "' --jobs 2 >/dev/null 2>'" + errFile + "'";
        const int rc = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code, so the code has to be unpacked.
        // When the shell cannot find the tool it exits with 127, which shows up here as an
        // ordinary failure.
        return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, readFile(errFile)};
    }

    // Reads the file anew on each call, so it shows the state after the latest run. The parser
    // throws on text that is not valid JSON, which ends the test as a failure.
    nlohmann::json index() const {
        return nlohmann::json::parse(readFile(output(".manifest-index.json")));
    }
};

// The shape and motif tests put the same colour into their manifests as the default fill. Change
// the constant and both manifest strings together.
constexpr Rgba8 kFill{0x3a, 0x8e, 0xe6, 255};  // "#3a8ee6"

// Points are zero-based pixels and must stay below w and h, as they go to Picture::at() unchecked.
// An empty outside list is for shapes that fill their picture to the corners.
struct ShapeCase {
    const char* shape;
    int w, h;
    std::vector<std::pair<int, int>> inside;   // fill-coloured, opaque
    std::vector<std::pair<int, int>> outside;  // fully transparent
};

TEST_F(AssetgenTest, DrawsEachShapeFilledInsideAndTransparentAround) {
    const std::vector<ShapeCase> cases = {
        {"rect", 40, 30, {{0, 0}, {39, 29}, {20, 15}}, {}},  // full bleed, no margin
        {"roundrect", 100, 100, {{50, 47}, {13, 47}}, {{0, 0}, {99, 0}, {8, 5}, {0, 99}}},
        {"circle", 100, 100, {{50, 47}, {20, 47}}, {{0, 0}, {99, 99}, {12, 12}, {88, 10}}},
        {"ellipse", 160, 80, {{80, 38}, {30, 38}}, {{0, 0}, {159, 79}, {15, 10}}},
        {"star", 100, 100, {{50, 47}, {50, 20}}, {{0, 0}, {99, 0}, {50, 86}, {10, 80}}},
        {"heart", 100, 100, {{50, 47}, {32, 30}, {68, 30}}, {{0, 0}, {50, 11}, {10, 85}}},
        {"arrow", 120, 80, {{40, 38}, {95, 38}}, {{0, 0}, {20, 10}, {20, 68}, {119, 79}}},
        {"hand", 64, 80, {{25, 20}, {36, 60}}, {{58, 6}, {8, 8}, {63, 79}}},
        {"button", 160, 60, {{80, 35}, {20, 35}}, {{0, 0}, {159, 0}, {0, 59}}},
        {"panel", 200, 120, {{100, 58}}, {{0, 0}, {199, 0}, {199, 119}}},
        // Objects: the carton's box under its roof, the trolley's basket between its wires, the
        // sponge's block between its pores; nothing beside the roof, above the basket or
        // between the wheels.
        {"carton", 100, 140, {{50, 90}, {25, 110}}, {{0, 0}, {99, 0}, {10, 20}, {99, 139}}},
        {"trolley", 200, 160, {{115, 67}, {140, 55}}, {{199, 0}, {150, 10}, {100, 159}, {0, 159}}},
        {"sponge", 160, 100, {{60, 50}, {110, 45}}, {{0, 0}, {159, 0}, {0, 99}, {159, 99}}},
        // The kitchen: the tap's spout beside its open arch, the rack's tray under its wires,
        // full-bleed tiles, a curtain's cloth between its folds, a basket's weave under its
        // handle; the tools' bodies with nothing around their handles; the dirt's blots, the
        // puddle, the spider's body between its legs, the web's hub; the plate's well and a
        // bubble of foam.
        {"faucet", 100, 150, {{20, 45}, {20, 55}}, {{50, 100}, {5, 140}, {50, 50}}},
        {"rack", 110, 80, {{50, 62}, {30, 63}}, {{5, 5}, {105, 5}, {22, 50}}},
        {"tiles", 60, 40, {{5, 5}, {15, 15}}, {}},
        {"curtain", 60, 150, {{15, 50}, {40, 80}}, {{0, 0}, {59, 0}}},
        {"basket", 150, 110, {{40, 52}, {100, 68}}, {{0, 0}, {149, 0}, {75, 25}}},
        {"handbrush", 130, 70, {{30, 25}, {50, 30}}, {{0, 0}, {129, 69}, {120, 50}}},
        {"wiper", 110, 140, {{40, 107}, {80, 107}}, {{0, 0}, {20, 50}, {100, 50}}},
        {"duster", 70, 180, {{35, 50}, {25, 60}}, {{0, 0}, {10, 120}, {60, 170}}},
        {"showerhead", 100, 124, {{36, 49}, {42, 49}}, {{0, 0}, {99, 0}, {90, 60}}},
        {"spraybottle", 64, 110, {{30, 60}, {40, 80}}, {{0, 0}, {63, 0}, {63, 109}}},
        {"towel", 96, 66, {{20, 20}, {40, 45}}, {{0, 0}, {95, 65}}},
        {"blots", 130, 64, {{30, 24}, {36, 26}}, {{0, 0}, {129, 63}, {65, 58}}},
        {"puddle", 140, 56, {{30, 28}, {60, 30}}, {{0, 0}, {139, 55}, {70, 52}}},
        {"spider", 70, 60, {{33, 33}, {36, 36}}, {{0, 0}, {69, 0}, {35, 56}}},
        {"web", 120, 120, {{60, 56}, {59, 57}}, {{5, 5}, {115, 115}, {30, 60}}},
        {"plate", 64, 64, {{20, 30}, {32, 32}}, {{0, 0}, {63, 0}, {0, 63}}},
        {"foam", 60, 60, {{30, 30}}, {{0, 0}, {59, 0}, {59, 59}}},
        // Dress-up: the rug on its full-bleed floor, both drapes with the window clear between
        // them, the lamp's shade, the middle balloon, a flag of the garland, the stick, the
        // frosting, a sprinkle (the middle left for the frosting), and three fruits.
        {"rug", 200, 100, {{100, 55}, {50, 45}}, {}},
        {"drapes", 300, 240, {{35, 100}, {265, 100}, {40, 200}}, {{150, 150}, {0, 239}, {299, 0}}},
        {"lamp", 140, 200, {{70, 110}, {40, 115}, {100, 115}}, {{5, 5}, {135, 5}, {70, 195}}},
        {"balloons", 130, 210, {{65, 80}, {70, 85}}, {{5, 5}, {125, 200}, {10, 150}}},
        {"bunting", 240, 60, {{21, 24}, {165, 25}}, {{120, 55}, {60, 45}}},
        {"stick", 40, 200, {{20, 100}, {25, 30}}, {{2, 100}, {38, 100}}},
        {"topping", 120, 120, {{60, 80}, {30, 75}, {60, 25}}, {{5, 5}, {115, 5}, {60, 5}}},
        {"sprinkles", 120, 120, {{54, 26}}, {{60, 60}, {5, 5}}},
        {"cherries", 80, 80, {{22, 54}, {62, 56}}, {{2, 2}, {78, 2}}},
        {"strawberry", 80, 80, {{30, 45}, {50, 24}}, {{2, 2}, {78, 78}}},
        {"citrus", 80, 80, {{40, 8}}, {{2, 2}, {78, 78}}},
        // The candy kitchen: the pot's body between its handles, the stove's cabinet around its
        // panel, the knife's handle, the bar's slab, the bowl's basin, the spoon's handle and
        // bowl, the jar's glass, the machine's cabinet, the oven's body and knob column, the
        // flame's rim, the candy's body; nothing past the handles, above the funnel, between
        // the feet or beyond the wrapper's twists.
        {"pot", 160, 100, {{80, 60}}, {{0, 0}, {159, 99}, {8, 60}}},
        {"stove", 160, 100, {{12, 30}, {140, 50}}, {{0, 0}, {0, 50}, {159, 5}}},
        {"knife", 150, 40, {{15, 15}, {48, 22}}, {{0, 0}, {149, 39}, {140, 30}}},
        {"chocolate", 150, 50, {{20, 30}, {138, 30}}, {{0, 0}, {0, 25}}},
        {"bowl", 130, 96, {{65, 50}, {30, 48}}, {{0, 0}, {129, 95}, {5, 60}}},
        {"spoon", 50, 170, {{25, 60}, {25, 152}}, {{0, 0}, {49, 169}, {5, 40}}},
        {"jar", 70, 92, {{45, 50}, {35, 75}}, {{0, 0}, {69, 91}, {2, 50}}},
        {"machine", 110, 125, {{30, 90}, {80, 60}}, {{0, 0}, {109, 124}, {50, 122}}},
        {"oven", 165, 125, {{40, 18}, {140, 84}}, {{0, 0}, {164, 124}, {80, 122}}},
        {"flame", 28, 40, {{14, 8}, {5, 26}}, {{0, 0}, {27, 39}, {0, 10}}},
        {"candy", 120, 80, {{60, 40}}, {{0, 0}, {119, 79}, {60, 2}}},
        {"candySwirl", 120, 80, {{57, 40}}, {{0, 0}, {119, 79}, {60, 2}}},
        {"candySprinkles", 120, 80, {{66, 40}}, {{0, 0}, {119, 79}, {60, 2}}},
        {"candyTopping", 120, 80, {{60, 50}}, {{0, 0}, {119, 79}, {60, 2}}},
        {"leaf", 100, 100, {{47, 60}}, {{5, 5}, {90, 90}}},
        // Button pictures: the house's wall beside its door (clear) and under its roof, the
        // speaker's box and cone with the clear above its waves, the muted one's box with its
        // cross apart, the camera's body and lens with the ring between them, the tick's long
        // stroke, the cross's middle, the circular arrow's ring round its clear middle, the play
        // triangle, the padlock's body under its shackle's clear arch, a dot, a coin's face
        // between its rim and its star, a bank note's face, a tile of four, the game pad, the
        // trophy's cup, the clock's face between its hands, and a drop.
        {"house", 100, 100, {{32, 57}, {50, 25}}, {{5, 5}, {95, 95}, {50, 71}}},
        {"speaker", 100, 100, {{22, 45}, {40, 45}}, {{95, 10}, {5, 5}, {61, 23}}},
        {"speakerOff", 100, 100, {{23, 45}}, {{95, 10}, {74, 20}}},
        {"camera", 100, 100, {{19, 65}, {50, 51}}, {{5, 5}, {65, 51}}},
        {"tick", 100, 100, {{61, 45}}, {{10, 10}, {20, 80}}},
        {"cross", 100, 100, {{50, 45}}, {{50, 15}, {5, 5}}},
        {"replay", 100, 100, {{74, 48}}, {{50, 48}, {5, 95}}},
        {"play", 100, 100, {{50, 45}}, {{90, 10}, {10, 95}}},
        {"padlock", 100, 100, {{32, 70}}, {{5, 5}, {50, 34}}},
        {"dots", 100, 100, {{50, 45}}, {{5, 5}, {95, 95}}},
        {"coin", 100, 100, {{82, 45}}, {{5, 5}, {95, 95}}},
        {"banknote", 100, 100, {{20, 20}}, {{2, 2}, {97, 97}}},
        {"apps", 100, 100, {{30, 25}}, {{50, 45}, {2, 2}}},
        {"gamepad", 100, 100, {{50, 43}}, {{50, 85}, {5, 5}}},
        {"trophy", 100, 100, {{34, 21}}, {{30, 55}, {5, 95}}},
        {"clock", 100, 100, {{64, 31}}, {{5, 5}, {95, 95}}},
        {"drop", 100, 100, {{62, 66}}, {{20, 10}, {95, 95}}},
        // People: the skin below the smile and beside an eye, the shirt, the arm, the legs' top
        // with the gap between the legs clear.
        {"head", 100, 100, {{50, 62}, {32, 41}}, {{5, 95}, {95, 95}}},
        {"torso", 100, 100, {{71, 65}}, {{1, 1}, {98, 98}}},
        {"arm", 30, 100, {{15, 60}, {15, 30}}, {{0, 50}, {29, 50}}},
        {"legs", 100, 100, {{50, 16}}, {{50, 70}, {1, 1}}},
        // Shopping: each product's body in its own colour, clear around it (between the
        // banana's horns, below the bag's handles).
        {"loaf", 100, 100, {{50, 66}}, {{5, 5}, {95, 5}}},
        {"apple", 100, 100, {{50, 62}}, {{5, 90}, {95, 90}}},
        {"tomato", 100, 100, {{62, 62}}, {{5, 5}, {95, 95}}},
        {"cheese", 100, 100, {{20, 76}}, {{90, 10}, {5, 5}}},
        {"eggs", 100, 100, {{50, 33}}, {{5, 5}, {95, 5}}},
        {"banana", 100, 100, {{50, 64}}, {{50, 45}, {5, 95}}},
        {"carrot", 100, 100, {{50, 45}}, {{5, 90}, {95, 90}}},
        {"cereal", 100, 100, {{22, 78}}, {{3, 45}, {97, 45}}},
        {"fish", 100, 100, {{42, 55}}, {{50, 15}, {5, 95}}},
        {"cake", 100, 100, {{50, 74}}, {{5, 5}, {95, 5}}},
        {"shoppingbag", 100, 100, {{50, 66}}, {{50, 10}, {2, 2}}},
        {"car", 100, 100, {{20, 66}}, {{5, 5}, {50, 97}}},
        // Cleaning's things to tidy: the teddy's head beside its eyes, the ball below its band,
        // the book's cover, the shoe's upper, the cup's and the mug's body, the tin's label.
        {"teddy", 100, 100, {{38, 23}}, {{5, 95}, {95, 95}}},
        {"ball", 100, 100, {{62, 70}}, {{5, 5}, {95, 95}}},
        {"book", 100, 100, {{76, 70}}, {{1, 1}, {99, 99}}},
        {"shoe", 100, 100, {{24, 37}}, {{93, 10}, {5, 5}}},
        {"cup", 100, 100, {{38, 29}}, {{5, 95}, {95, 95}}},
        {"mug", 100, 100, {{30, 25}}, {{97, 95}, {2, 2}}},
        {"tin", 100, 100, {{24, 62}}, {{3, 45}, {97, 45}}},
    };
    std::string entries;
    for (const auto& c : cases) {
        if (!entries.empty()) entries += ",\n";
        entries += std::string(R"({"path": "shapes/)") + c.shape + R"(.png", "shape": ")" +
                   c.shape + R"(", "size": [)" + std::to_string(c.w) + ", " + std::to_string(c.h) +
                   "]}";
    }
    source("s/pictures.manifest.json",
           R"({"defaults": {"fill": "#3a8ee6"}, "pictures": [)" + entries + "]}");
    const RunResult r = run();
    ASSERT_EQ(r.status, 0) << r.errors;

    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const Picture pic = loadPicture(output(std::string("shapes/") + c.shape + ".png"));
        ASSERT_EQ(pic.w, c.w);
        ASSERT_EQ(pic.h, c.h);
        for (auto [x, y] : c.inside) {
            const Rgba8 p = pic.at(x, y);
            EXPECT_EQ(p.a, 255) << "at " << x << "," << y;
            EXPECT_LE(colourDistance(p, kFill), 32)
                << "at " << x << "," << y << ": " << p.r << " " << p.g << " " << p.b;
        }
        for (auto [x, y] : c.outside) EXPECT_EQ(pic.at(x, y).a, 0) << "at " << x << "," << y;
    }
}

// The picture without a motif serves as the mask and the reference: each patterned picture has the
// same size, shape and fill, so any difference between the two comes from the motif.
TEST_F(AssetgenTest, AMotifPatternsTheBodyInATintAndLeavesTheOutsideClear) {
    const std::vector<std::string> motifs = {"stripes", "dots",  "checks",
                                             "zigzag",  "waves", "hearts"};
    // The plain entry comes first and without a comma, so that each entry added after it can
    // simply start with one.
    std::string entries = R"({"path": "m/plain.png", "size": [160, 100], "shape": "roundrect"})";
    for (const auto& m : motifs)
        entries += R"(, {"path": "m/)" + m +
                   R"(.png", "size": [160, 100], "shape": "roundrect", "motif": ")" + m + R"("})";
    // A series gives its files the listed motifs in turn.
    entries +=
        R"(, {"pattern": "s/%d.png", "from": 1, "to": 3, "size": [40, 40], "shape": "circle", "motifs": ["dots", "plain"]})";
    source("s/pictures.manifest.json",
           R"({"defaults": {"fill": "#3a8ee6"}, "pictures": [)" + entries + "]}");
    const RunResult r = run();
    ASSERT_EQ(r.status, 0) << r.errors;
    const Picture plain = loadPicture(output("m/plain.png"));
    ASSERT_EQ(plain.w, 160);
    for (const auto& m : motifs) {
        SCOPED_TRACE(m);
        const Picture pic = loadPicture(output("m/" + m + ".png"));
        ASSERT_EQ(pic.w, 160);
        int patterned = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 160; ++x) {
                // Where the plain picture is fully transparent the patterned one must be too.
                // Everywhere else, half-transparent edge pixels included, a pixel counts as
                // patterned once a channel differs by more than 24.
                const Rgba8 a = plain.at(x, y), b = pic.at(x, y);
                if (a.a == 0) {
                    EXPECT_EQ(b.a, 0) << "at " << x << "," << y;  // nothing outside the body
                } else if (colourDistance(a, b) > 24) {
                    ++patterned;
                    EXPECT_LT(colourDistance(b, kFill), 140);  // a tint, not another colour
                }
            }
        // A real pattern: a good part of the body, far from all of it.
        EXPECT_GT(patterned, 1500);
        // The picture has 160 * 100 = 16000 pixels, so the two bounds ask for between about 9 %
        // and 62.5 % of it. The upper one catches a motif that recolours nearly the whole body
        // instead of drawing a pattern on it.
        EXPECT_LT(patterned, 10000);
    }
    // Sharp changes between neighbours: a patterned body has many more than a plain one.
    auto edges = [](const Picture& pic) {
        // Counts pairs of horizontal neighbours, so x starts at 1. Both pixels must be fully
        // opaque, which keeps the shape's outline against the transparent surround from counting
        // as an edge.
        int n = 0;
        for (int y = 0; y < pic.h; ++y)
            for (int x = 1; x < pic.w; ++x)
                n += pic.at(x, y).a == 255 && pic.at(x - 1, y).a == 255 &&
                     colourDistance(pic.at(x, y), pic.at(x - 1, y)) > 24;
        return n;
    };
    // The list ["dots", "plain"] is shorter than the series, so it starts over: file 1 has dots,
    // file 2 is plain and file 3 has dots again. File 2 is therefore the baseline, and file 3
    // shows that the list repeats. The factor is computed in integers, so 41 plain edges would
    // demand more than 61.
    const int plainEdges = edges(loadPicture(output("s/2.png")));
    EXPECT_GT(edges(loadPicture(output("s/1.png"))), plainEdges * 3 / 2);
    EXPECT_GT(edges(loadPicture(output("s/3.png"))), plainEdges * 3 / 2);
}

// The plain and dark pictures differ only in the label, so their difference isolates the text. The
// light picture checks the opposite choice of ink on a pale fill.
TEST_F(AssetgenTest, LabelIsDrawnInAContrastingInk) {
    source("s/pictures.manifest.json", R"({"pictures": [
        {"path": "plain.png", "size": [120, 60], "shape": "roundrect", "fill": "#2a4d8f"},
        {"path": "dark.png", "size": [120, 60], "shape": "roundrect", "fill": "#2a4d8f", "label": "HHH"},
        {"path": "light.png", "size": [120, 60], "shape": "roundrect", "fill": "#fff2b0", "label": "HHH"}]})");
    const RunResult r = run();
    ASSERT_EQ(r.status, 0) << r.errors;
    const Picture plain = loadPicture(output("plain.png"));
    const Picture dark = loadPicture(output("dark.png"));
    const Picture light = loadPicture(output("light.png"));
    ASSERT_EQ(dark.w, 120);
    ASSERT_EQ(light.w, 120);
    int changed = 0, whiteOnDark = 0, darkOnLight = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 120; ++x) {
            if (colourDistance(plain.at(x, y), dark.at(x, y)) > 60) ++changed;
            const Rgba8 d = dark.at(x, y), l = light.at(x, y);
            // The two limits keep flat fill from being taken for ink: #2a4d8f has no channel above
            // 143, and the channels of #fff2b0 add up to 673, far over 250.
            if (d.a == 255 && d.r > 220 && d.g > 220 && d.b > 220) ++whiteOnDark;
            if (l.a == 255 && l.r + l.g + l.b < 250) ++darkOnLight;
        }
    }
    // Three bold capitals fitted into the shape cover a few hundred pixels.
    EXPECT_GT(changed, 150);
    EXPECT_GT(whiteOnDark, 100);
    EXPECT_GT(darkOnLight, 100);
}

// The index keeps the size each label was drawn at (the text-size check reads it), also across
// a run that redraws nothing; a plate puts the label on its own colour over any fill.
TEST_F(AssetgenTest, LabelSizesAreIndexedAndAPlateCarriesTheLabel) {
    // The first two entries differ only in fontSize, so the first shows that a given size is
    // recorded as it stands and the second that a size is chosen when none is given.
    source("s/pictures.manifest.json", R"({"pictures": [
        {"path": "fixed.png", "size": [120, 60], "shape": "roundrect", "label": "Ab", "fontSize": 20},
        {"path": "fitted.png", "size": [120, 60], "shape": "roundrect", "label": "Ab"},
        {"path": "bare.png", "size": [120, 60], "shape": "roundrect"},
        {"path": "plate.png", "size": [120, 60], "shape": "circle", "fill": "#202060", "label": "Tomato",
         "labelPlate": "#ffffff", "fontSize": 16}]})");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(run().status, 0);
        // Plain auto copies the object out of the JSON that index() returns; a reference would
        // dangle as soon as that temporary is gone. The value() calls below fall back to 0, so a
        // label missing from the index fails the comparison instead of throwing.
        const auto text = index().at("text");
        EXPECT_EQ(text.value("fixed.png", 0), 20);
        EXPECT_GT(text.value("fitted.png", 0), 20);  // fitted to the shape: larger than 20 here
        EXPECT_FALSE(text.contains("bare.png"));
        EXPECT_EQ(text.value("plate.png", 0), 16);
    }
    // "Tomato" at 16 px is wider than the circle: the plate spans beyond it, white around the
    // dark letters, where the plain circle would leave the picture transparent.
    const Picture plate = loadPicture(output("plate.png"));
    ASSERT_EQ(plate.w, 120);
    int white = 0, dark = 0;
    // One row slightly above the middle of the 60-pixel height is enough, as it crosses both the
    // plate and the letters. Requiring alpha 255 leaves out transparent pixels, whose colour means
    // nothing.
    for (int x = 0; x < 120; ++x) {
        const Rgba8 p = plate.at(x, 28);
        if (p.a == 255 && p.r > 240 && p.g > 240 && p.b > 240) ++white;
        if (p.a == 255 && p.r + p.g + p.b < 200) ++dark;
    }
    EXPECT_GT(white, 20);
    EXPECT_GT(dark, 5);
    EXPECT_EQ(plate.at(27, 28).a, 255);  // left of the circle (x 34 to 86), on the plate
}

// A glyph is painted on the face where "at" says, in its own shape and colour, over the picture
// that carries it; a canvas holds the drawing unchanged in its middle, clear around it.
TEST_F(AssetgenTest, GlyphsArePaintedWhereTheySayAndACanvasAddsAClearMargin) {
    source("s/pictures.manifest.json", R"({"pictures": [
        {"path": "plain.png", "size": [100, 60], "shape": "roundrect", "fill": "#3a8ee6", "shadow": false},
        {"path": "marked.png", "size": [100, 60], "shape": "roundrect", "fill": "#3a8ee6", "shadow": false,
         "glyphs": [{"shape": "circle", "size": [20, 20], "fill": "#e02020", "outline": false, "at": [25, 30]},
                    {"shape": "roundrect", "size": [16, 16], "outline": false, "at": [75, 30]}]},
        {"path": "wide.png", "size": [100, 60], "shape": "roundrect", "fill": "#3a8ee6", "shadow": false,
         "canvas": [140, 100]}]})");
    const RunResult r = run();
    ASSERT_EQ(r.status, 0) << r.errors;
    const Picture plain = loadPicture(output("plain.png"));
    const Picture marked = loadPicture(output("marked.png"));
    const Picture wide = loadPicture(output("wide.png"));
    ASSERT_EQ(marked.w, 100);
    EXPECT_LE(colourDistance(marked.at(25, 30), {0xe0, 0x20, 0x20, 255}), 40);  // the red disc
    EXPECT_LE(colourDistance(marked.at(75, 30), {255, 255, 255, 255}), 24);     // white by default
    EXPECT_LE(colourDistance(marked.at(50, 30), plain.at(50, 30)), 2);          // the face between
    EXPECT_LE(colourDistance(marked.at(25, 45), plain.at(25, 45)), 2);          // below the disc
    ASSERT_EQ(wide.w, 140);
    ASSERT_EQ(wide.h, 100);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            const Rgba8 a = wide.at(x + 20, y + 20), b = plain.at(x, y);
            ASSERT_TRUE(a.a == b.a && (a.a == 0 || colourDistance(a, b) == 0)) << x << "," << y;
        }
    for (auto [x, y] : {std::pair{0, 0}, {19, 50}, {120, 50}, {70, 19}, {70, 80}, {139, 99}})
        EXPECT_EQ(wide.at(x, y).a, 0) << x << "," << y;
}

// What each label says and who it is for go into the index, for the check that lists the words
// on screen; a picture without a label has no entry.
TEST_F(AssetgenTest, LabelsAndWhoTheyAreForAreIndexed) {
    source("s/pictures.manifest.json", R"({"pictures": [
        {"path": "question.png", "size": [120, 60], "shape": "roundrect", "label": "Leave?",
         "textRole": "grown-up"},
        {"path": "sign.png", "size": [120, 60], "shape": "roundrect", "label": "Shop"},
        {"path": "icon.png", "size": [60, 60], "shape": "button",
         "glyphs": [{"shape": "house", "size": [30, 30]}]}]})");
    ASSERT_EQ(run().status, 0);
    const auto labels = index().at("labels");
    EXPECT_EQ(labels.at("question.png").value("text", ""), "Leave?");
    EXPECT_EQ(labels.at("question.png").value("role", ""), "grown-up");
    EXPECT_EQ(labels.at("sign.png").value("text", ""), "Shop");
    EXPECT_FALSE(labels.at("sign.png").contains("role"));
    EXPECT_FALSE(labels.contains("icon.png"));
}

TEST_F(AssetgenTest, SeriesAndFramesExpandToNumberedFiles) {
    // With two placeholders, from and to hold one bound for each, and every combination is
    // produced: 0 and 1 with 01 and 02 make four files. The frames form gives a count and a start
    // instead, so 3 frames from 0 are walk_0 to walk_2.
    source("s/pictures.manifest.json", R"({"pictures": [
        {"pattern": "items/item_%d.png", "from": 1, "to": 3, "size": [40, 40], "shape": "circle",
         "fill": "#ffb3c7", "label": "item %d"},
        {"pattern": "grid/%d/%02d.png", "from": [0, 1], "to": [1, 2], "size": [20, 20], "shape": "star"},
        {"path": "anim/walk_%d.png", "frames": 3, "first": 0, "size": [30, 30], "shape": "heart"}]})");
    const RunResult r = run();
    ASSERT_EQ(r.status, 0) << r.errors;

    const std::vector<std::string> expected = {
        "items/item_1.png", "items/item_2.png", "items/item_3.png", "grid/0/01.png",
        "grid/0/02.png",    "grid/1/01.png",    "grid/1/02.png",    "anim/walk_0.png",
        "anim/walk_1.png",  "anim/walk_2.png"};
    const auto files = index().at("files");
    // Each file is checked both on disk and in the index, since either could be right without the
    // other. The empty default turns a missing index entry into a failed comparison.
    for (const auto& f : expected) {
        EXPECT_EQ(loadPicture(output(f)).w > 0, true) << f;
        EXPECT_EQ(files.value(f, ""), "picture") << f;
    }
    EXPECT_EQ(files.value("fonts/DejaVuSans.ttf", ""), "font");
    EXPECT_EQ(files.value("fonts/DejaVuSans-Bold.ttf", ""), "font");
    // The total closes the gap left by the loop: 3 + 4 + 3 pictures and the two fonts make 12, so
    // an extra, unexpected output fails here. The fonts are produced although the manifest does
    // not mention them.
    EXPECT_EQ(files.size(), expected.size() + 2);

    // The items of a series must be told apart at a glance: clearly different colours.
    std::vector<Rgba8> centres;
    for (int i = 1; i <= 3; ++i)
        centres.push_back(
            loadPicture(output("items/item_" + std::to_string(i) + ".png")).at(8, 18));
    // All three pairs are compared, because neighbours could differ while the third item falls
    // back to the colour of the first.
    EXPECT_GT(colourDistance(centres[0], centres[1]), 40);
    EXPECT_GT(colourDistance(centres[1], centres[2]), 40);
    EXPECT_GT(colourDistance(centres[0], centres[2]), 40);
    EXPECT_LE(colourDistance(centres[0], {0xff, 0xb3, 0xc7, 255}), 40);  // the first keeps the fill
}

TEST_F(AssetgenTest, AnIconIsThePictureItNamesScaledIntoItsSquareWithoutTheLabel) {
    // The icon's manifest is read before the picture's: the name is looked up once all are in.
    source("a/pictures.manifest.json",
           R"({"defaults": {"fill": "#ff0000"}, "pictures": [
               {"icon": "art/candy.png", "path": "icons/%dx%d/apps/game.png", "sizes": [16, 64]}]})");
    // The same look drawn directly at the icon's 64-pixel scale (120 x 60 to 64 x 32, the sizes
    // the entry gives in pixels scaled alike), without the label.
    source("b/pictures.manifest.json", R"({"pictures": [
        {"path": "art/candy.png", "size": [120, 60], "shape": "roundrect", "fill": "#3a8ee6",
         "radius": 15, "outlineWidth": 7.5, "motif": "dots", "label": "Candy"},
        {"path": "ref.png", "size": [64, 32], "shape": "roundrect", "fill": "#3a8ee6",
         "radius": 8, "outlineWidth": 4, "motif": "dots"}]})");
    const RunResult r = run();
    ASSERT_EQ(r.status, 0) << r.errors;
    const Picture icon = loadPicture(output("icons/64x64/apps/game.png"));
    const Picture ref = loadPicture(output("ref.png"));
    ASSERT_EQ(icon.w, 64);
    ASSERT_EQ(icon.h, 64);
    ASSERT_EQ(ref.w, 64);
    int differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (y < 16 || y >= 48) {
                EXPECT_EQ(icon.at(x, y).a, 0) << "at " << x << "," << y;
                continue;
            }
            const Rgba8 a = icon.at(x, y), b = ref.at(x, y - 16);
            // Rounding apart (15 x 64/120 is not quite 8), the same pixels.
            differing +=
                std::abs(a.a - b.a) > 3 || (std::min(a.a, b.a) > 32 && colourDistance(a, b) > 3);
        }
    EXPECT_EQ(differing, 0);
    const Picture small = loadPicture(output("icons/16x16/apps/game.png"));
    EXPECT_EQ(small.w, 16);
    EXPECT_EQ(small.h, 16);
    EXPECT_EQ(index().at("files").value("icons/16x16/apps/game.png", ""), "picture");
}

TEST_F(AssetgenTest, MalformedManifestFailsNamingFileAndEntryAndWritesNothing) {
    struct Case {
        const char* name;
        const char* file;
        const char* content;
        std::vector<std::string> fragments;
    };
    const std::vector<Case> cases = {
        {"bad json",
         "pictures.manifest.json",
         R"({"pictures": [ {"path": "a.png", )",
         {"invalid JSON", "line"}},
        {"missing size",
         "pictures.manifest.json",
         R"({"pictures": [{"path": "ok.png", "size": [4, 4], "shape": "circle"},
                           {"path": "nosize.png", "shape": "circle"}]})",
         {"pictures[1] \"nosize.png\"", "missing \"size\""}},
        {"wrong type",
         "pictures.manifest.json",
         R"({"pictures": [{"path": "big.png", "size": "big", "shape": "circle"}]})",
         {"\"big.png\"", "\"size\" must be"}},
        {"bad colour",
         "pictures.manifest.json",
         R"({"pictures": [{"path": "red.png", "size": [4, 4], "shape": "circle", "fill": "red"}]})",
         {"\"red.png\"", "\"fill\" must be a colour"}},
        {"unknown shape",
         "pictures.manifest.json",
         R"({"pictures": [{"path": "p.png", "size": [4, 4], "shape": "pan"}]})",
         {"\"p.png\"", "unknown shape \"pan\""}},
        {"misspelt key",
         "pictures.manifest.json",
         R"({"pictures": [{"path": "k.png", "size": [4, 4], "shape": "star", "colour": "#ffffff"}]})",
         {"\"k.png\"", "unknown key \"colour\""}},
        {"pattern without placeholder",
         "pictures.manifest.json",
         R"({"pictures": [{"pattern": "item.png", "from": 1, "to": 3, "size": [4, 4], "shape": "star"}]})",
         {"\"item.png\"", "placeholder"}},
        {"path leaving the folder",
         "pictures.manifest.json",
         R"({"pictures": [{"path": "../x.png", "size": [4, 4], "shape": "star"}]})",
         {"\"../x.png\"", "'..'"}},
        {"unknown motif",
         "pictures.manifest.json",
         R"({"pictures": [{"path": "m.png", "size": [4, 4], "shape": "star", "motif": "plaid"}]})",
         {"\"m.png\"", "unknown motif \"plaid\""}},
        {"motifs outside a series",
         "pictures.manifest.json",
         R"({"pictures": [{"path": "n.png", "size": [4, 4], "shape": "star", "motifs": ["dots"]}]})",
         {"\"n.png\"", "\"motifs\" belongs to series"}},
        {"icon of a picture no entry draws",
         "pictures.manifest.json",
         R"({"pictures": [{"icon": "nope.png", "path": "icon_%d.png", "sizes": [16]}]})",
         {"\"icon_%d.png\"", "no picture entry draws \"nope.png\""}},
        {"unknown variant",
         "pictures.manifest.json",
         R"({"pictures": [{"path": "v.png", "size": [4, 4], "shape": "head", "variant": "mohawk"}]})",
         {"\"v.png\"", "no variant \"mohawk\"", "short,long"}},
        {"variant of a shape without any",
         "pictures.manifest.json",
         R"({"pictures": [{"path": "w.png", "size": [4, 4], "shape": "star", "variant": "big"}]})",
         {"\"w.png\"", "it has none"}},
        {"glyph with a picture's key",
         "pictures.manifest.json",
         R"({"pictures": [{"path": "g.png", "size": [40, 40], "shape": "button",
                           "glyphs": [{"shape": "house", "size": [20, 20], "label": "Home"}]}]})",
         {"\"g.png\"", "glyph", "unknown key \"label\""}},
        {"glyph without a shape",
         "pictures.manifest.json",
         R"({"pictures": [{"path": "h.png", "size": [40, 40], "shape": "button", "glyphs": [{"size": [20, 20]}]}]})",
         {"\"h.png\"", "missing \"shape\""}},
        {"canvas smaller than the picture",
         "pictures.manifest.json",
         R"({"pictures": [{"path": "c.png", "size": [40, 40], "shape": "star", "canvas": [30, 50]}]})",
         {"\"c.png\"", "\"canvas\" must be"}},
        {"unknown text role",
         "pictures.manifest.json",
         R"({"pictures": [{"path": "t.png", "size": [40, 40], "shape": "star", "label": "A", "textRole": "baby"}]})",
         {"\"t.png\"", "\"textRole\" must be"}},
        {"icon path without the size",
         "pictures.manifest.json",
         R"({"pictures": [{"icon": "a.png", "path": "icon.png", "sizes": [16]}]})",
         {"\"icon.png\"", "needs one %d per side"}},
        {"sound kind",
         "sounds.manifest.json",
         R"({"sounds": [{"path": "s.mp3", "kind": "boom", "tone": 440}]})",
         {"sounds[0] \"s.mp3\"", "\"kind\""}},
        {"sound too long",
         "sounds.manifest.json",
         R"({"sounds": [{"path": "long.mp3", "kind": "music", "tone": [440], "duration": 30}]})",
         {"\"long.mp3\"", "\"duration\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir local;
        const std::string manifest = local.file("src/screen/") + c.file;
        writeFile(manifest, c.content);
        const std::string errFile = local.file("stderr.txt");
        const std::string cmd = "'" + std::string(TEST_ASSET_DIR) + "/../assetgen' '" +
                                local.file("src") + "' '" + local.file("out") + "' >/dev/null 2>'" +
                                errFile + "'";
        const int rc = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(rc));
        EXPECT_NE(WEXITSTATUS(rc), 0);
        const std::string errors = readFile(errFile);
        EXPECT_NE(errors.find(manifest + ": "), std::string::npos) << errors;
        for (const auto& f : c.fragments) EXPECT_NE(errors.find(f), std::string::npos) << errors;
        EXPECT_FALSE(fs::exists(local.file("out/ok.png")));
        EXPECT_FALSE(fs::exists(local.file("out/.manifest-index.json")));
    }
}

TEST_F(AssetgenTest, TwoEntriesForOnePathAreRejected) {
    // The clash is between manifests in different folders, so it can only be found by comparing
    // all entries together. The series in the second manifest expands to home1.png and home2.png
    // and does not collide; only its last entry does.
    source("a/pictures.manifest.json",
           R"({"pictures": [{"path": "home.png", "size": [4, 4], "shape": "circle"}]})");
    source(
        "b/pictures.manifest.json",
        R"({"pictures": [{"pattern": "home%d.png", "from": 1, "to": 2, "size": [4, 4], "shape": "circle"},
                            {"path": "home.png", "size": [8, 8], "shape": "star"}]})");
    const RunResult r = run();
    EXPECT_NE(r.status, 0);
    // The message has to name both manifests, as the author needs to know where the other entry
    // for this path is.
    EXPECT_NE(r.errors.find("\"home.png\" is already produced by"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("a/pictures.manifest.json"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("b/pictures.manifest.json"), std::string::npos) << r.errors;
}

TEST_F(AssetgenTest, SoundsAreMonoPcmWavesOfTheAskedLength) {
    // The files keep their .mp3 names but hold WAV data. The click and the numbered series leave
    // out the duration, so the table below also pins their defaults of 0.08 and 1 second.
    source("s/sounds.manifest.json", R"({"sounds": [
        {"path": "sounds/chime.mp3", "kind": "chime", "tone": [523.25, 659.25, 783.99], "duration": 0.5},
        {"path": "sounds/click.mp3", "kind": "click", "tone": 880},
        {"path": "sounds/loop.mp3", "kind": "loop", "tone": [181, 273], "duration": 1.3},
        {"path": "sounds/music.mp3", "kind": "music", "tone": [392, 440, 0, 494], "duration": 2},
        {"pattern": "sounds/expressions/%d.mp3", "from": 0, "to": 1, "kind": "chime", "tone": [440]}]})");
    const RunResult r = run();
    ASSERT_EQ(r.status, 0) << r.errors;

    struct Expect {
        const char* file;
        double seconds;
        bool loops;
    };
    for (const Expect& e :
         {Expect{"sounds/chime.mp3", 0.5, false}, Expect{"sounds/click.mp3", 0.08, false},
          Expect{"sounds/loop.mp3", 1.3, true}, Expect{"sounds/music.mp3", 2, true},
          Expect{"sounds/expressions/0.mp3", 1, false}}) {
        SCOPED_TRACE(e.file);
        const std::string d = readFile(output(e.file));
        // Rounded and not truncated, because a product such as 0.08 * 22050 may land just below
        // 1764 in floating point. Those 1764 samples of two bytes and the 44-byte header make a
        // file of 3572 bytes.
        const uint32_t samples = static_cast<uint32_t>(std::lround(e.seconds * 22050));
        ASSERT_EQ(d.size(), 44 + samples * 2);
        EXPECT_EQ(d.substr(0, 4), "RIFF");
        // The RIFF size leaves out the first eight bytes, the tag and the size field itself: 3564
        // for a file of 3572.
        EXPECT_EQ(le32(d, 4), d.size() - 8);
        EXPECT_EQ(d.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(le16(d, 20), 1);  // PCM
        EXPECT_EQ(le16(d, 22), 1);  // mono
        EXPECT_EQ(le32(d, 24), 22050u);
        EXPECT_EQ(le16(d, 34), 16);
        // The data chunk must follow directly: 12 bytes of RIFF header, 8 of chunk header and 16
        // of format put it at offset 36. An extra chunk in between would break the fixed offsets
        // used here.
        EXPECT_EQ(d.substr(36, 4), "data");
        EXPECT_EQ(le32(d, 40), samples * 2);

        // SDL's own loader accepts it, which is what the audio backend uses.
        SDL_AudioSpec spec;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        ASSERT_NE(SDL_LoadWAV(output(e.file).c_str(), &spec, &buffer, &length), nullptr)
            << SDL_GetError();
        EXPECT_EQ(spec.freq, 22050);
        EXPECT_EQ(spec.format, AUDIO_S16LSB);
        EXPECT_EQ(spec.channels, 1);
        EXPECT_EQ(length, samples * 2);
        // The length is in bytes and a sample takes two. The samples are copied into their own
        // vector before SDL's buffer is released, since the checks below still need them.
        std::vector<int16_t> s(length / 2);
        std::memcpy(s.data(), buffer, length);
        SDL_FreeWAV(buffer);

        // The bend is the second difference of three neighbouring samples: 100, 200, 250 give 250
        // - 400 + 100 = -50, a bend of 50. The first and last sample lack a neighbour and are
        // skipped. The arithmetic runs in int, so 16-bit samples cannot overflow it.
        int peak = 0, maxBend = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(s[i])));
            if (i && i + 1 < s.size())
                maxBend = std::max(maxBend, std::abs(s[i + 1] - 2 * s[i] + s[i - 1]));
        }
        EXPECT_GT(peak, 8000);
        // Played in a loop, the end must run into the start as smoothly as the wave bends
        // anywhere inside: the second differences across the seam stay within the file's own.
        if (e.loops) {
            // Across the seam the samples run s[n-2], s[n-1], s[0], s[1], so two second
            // differences span it, one centred on the last sample and one on the first. The 4
            // added to the limit leaves a little slack. A jump between end and start, heard as a
            // click on each repeat, would exceed it.
            const size_t n = s.size();
            EXPECT_LE(std::abs(s[0] - 2 * s[n - 1] + s[n - 2]), maxBend + 4);
            EXPECT_LE(std::abs(s[1] - 2 * s[0] + s[n - 1]), maxBend + 4);
        }
    }
    // Both files come from one entry with the same kind and tone, so the number alone must make
    // them sound different.
    EXPECT_NE(readFile(output("sounds/expressions/0.mp3")),
              readFile(output("sounds/expressions/1.mp3")));
    EXPECT_EQ(index().at("files").value("sounds/loop.mp3", ""), "sound");
}

TEST_F(AssetgenTest, RebuildTouchesOnlyWhatChanged) {
    // Writes the manifest in one of two states. The entry for a.png is the same in both and so
    // must not be redrawn, while the fill of b.png and the presence of old/c.png vary.
    auto manifest = [&](const char* bFill, bool withC) {
        std::string m = R"({"pictures": [
            {"path": "a.png", "size": [16, 16], "shape": "circle", "fill": "#ff0000"},
            {"path": "b.png", "size": [16, 16], "shape": "rect", "fill": ")" +
                        std::string(bFill) + R"("})";
        if (withC) m += R"(, {"path": "old/c.png", "size": [16, 16], "shape": "star"})";
        source("s/pictures.manifest.json", m + "]}");
    };
    manifest("#00ff00", true);
    source("s/sounds.manifest.json",
           R"({"sounds": [{"path": "s.mp3", "kind": "click", "tone": 880}]})");
    // These inputs are not manifests: the scene and the JSON file are expected in the output under
    // their own kinds, while the notes file must be left behind.
    source("scenes/level1.csb", R"({"format": 1})");
    source("deployment.json", "{}");
    source("notes.md", "for authors");
    ASSERT_EQ(run().status, 0);

    const auto files = index().at("files");
    EXPECT_EQ(files.value("scenes/level1.csb", ""), "scene");
    EXPECT_EQ(files.value("deployment.json", ""), "data");
    EXPECT_EQ(files.value("s.mp3", ""), "sound");
    EXPECT_EQ(readFile(output("scenes/level1.csb")), R"({"format": 1})");
    EXPECT_FALSE(fs::exists(output("notes.md")));
    EXPECT_FALSE(fs::exists(output("s/pictures.manifest.json")));

    // Back-dating the outputs makes a rewrite visible however quickly the second run follows or
    // however coarse the file times are. A file that still has exactly this time was not touched.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* f : {"a.png", "b.png", "deployment.json", "scenes/level1.csb"})
        fs::last_write_time(output(f), old);

    // The second run meets a changed fill, a dropped entry, an edited scene and a deleted output
    // at once. The sound's manifest stays the same, so only the missing file can cause s.mp3 to be
    // made again.
    manifest("#0000ff", false);
    source("scenes/level1.csb", R"({"format": 1, "root": {}})");
    fs::remove(output("s.mp3"));
    const RunResult r = run();
    ASSERT_EQ(r.status, 0) << r.errors;

    EXPECT_EQ(fs::last_write_time(output("a.png")), old);            // entry unchanged
    EXPECT_EQ(fs::last_write_time(output("deployment.json")), old);  // content unchanged
    EXPECT_NE(fs::last_write_time(output("b.png")), old);
    EXPECT_LE(colourDistance(loadPicture(output("b.png")).at(8, 8), {0, 0, 255, 255}), 8);
    EXPECT_EQ(readFile(output("scenes/level1.csb")), R"({"format": 1, "root": {}})");
    EXPECT_TRUE(fs::exists(output("s.mp3")));       // missing output regenerated
    EXPECT_FALSE(fs::exists(output("old/c.png")));  // entry removed: output removed
    // The index is read again here, as the files object above is a copy from the first run and
    // still lists old/c.png.
    EXPECT_FALSE(index().at("files").contains("old/c.png"));
}

}  // namespace
