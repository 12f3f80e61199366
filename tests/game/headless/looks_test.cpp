// `expect looks`: the screen against a golden picture. The splash one second in is drawn,
// then compared with copies of it changed in a known block: the tolerance and the share decide,
// a failure gives the share and the box and leaves the actual and the difference pictures;
// goldens that are missing, of another size or not pictures fail with their own message; and
// refreshing rewrites exactly the goldens that do not match.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "engine/asset/PngWriter.h"
#include "engine/scene/Texture.h"
#include "game/headless/ScriptPlayer.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;

constexpr const char* kSplash = "seed 1\nlaunch\nwait 1\n";

struct Played {
    int status;
    std::string out, err;
};

Played play(const std::string& text, const std::string& dataDir, bool refresh = false) {
    std::ostringstream out, err;
    ScriptPlayer::Options o;
    o.harness.assetsDir = TEST_ASSET_DIR;
    o.harness.dataDir = dataDir;
    o.out = &out;
    o.err = &err;
    o.refreshGoldens = refresh;
    ScriptPlayer player(o);
    int status = player.play(text, "looks.script");
    return {status, out.str(), err.str()};
}

SDL_Surface* load(const std::string& path) {
    std::string problem;
    SDL_Surface* s = engine::TextureCache::decodeFile(path, problem);
    EXPECT_NE(s, nullptr) << path << ": " << problem;
    return s;
}

// The block the golden copies change: 40 x 25 = 1000 pixels, 0.16276 % of the screen.
constexpr int kLeft = 100, kTop = 120, kWidth = 40, kHeight = 25;

// A copy of `base` whose block has its red channel moved by `delta` (down where it is bright,
// up where it is dark, so every pixel of the block moves by exactly that much), written as PNG.
void writeChanged(SDL_Surface* base, int delta, int rows, const std::string& path) {
    SDL_Surface* copy = SDL_DuplicateSurface(base);
    ASSERT_NE(copy, nullptr);
    for (int y = kTop; y < kTop + rows; ++y)
        for (int x = kLeft; x < kLeft + kWidth; ++x) {
            uint8_t* p = static_cast<uint8_t*>(copy->pixels) + y * copy->pitch + x * 4;
            p[0] = static_cast<uint8_t>(p[0] >= 128 ? p[0] - delta : p[0] + delta);
        }
    ASSERT_TRUE(engine::writeSurfacePng(copy, path));
    SDL_FreeSurface(copy);
}

class Looks : public ::testing::Test {
protected:
    void SetUp() override {
        Played shot = play(std::string(kSplash) + "screenshot base.png\n", data.path());
        ASSERT_EQ(shot.status, 0) << shot.err;
        base = load(data.file("base.png"));
        ASSERT_NE(base, nullptr);
    }
    void TearDown() override { SDL_FreeSurface(base); }

    TempDir data, goldens;
    SDL_Surface* base = nullptr;
};

TEST_F(Looks, TheToleranceAndTheShareDecide) {
    struct Case {
        int delta;
        int rows;             // of the block changed: 25 rows are 1000 pixels, 15 are 600
        const char* options;  // after the file name
        bool holds;
    } cases[] = {
        {0, 25, "~0 max 0%", true},  // the screen drawn again is the same, byte for byte
        {5, 25, "", true},           // within the default tolerance of 8
        {9, 25, "", false},          // beyond it, on 0.163 % of the pixels
        {20, 15, "", true},          // 0.098 %: within the default share of 0.1 %
        {20, 25, "max 0.2%", true},  //
        {20, 25, "~20", true},       // a channel apart by the tolerance itself still matches
        {21, 25, "~20", false},      //
        {1, 25, "~0 max 0.1%", false},
    };
    for (const Case& c : cases) {
        const std::string golden = goldens.file("g.png");
        writeChanged(base, c.delta, c.rows, golden);
        Played r = play(std::string(kSplash) + "expect looks " + golden + " " + c.options + "\n",
                        data.path());
        SCOPED_TRACE(std::to_string(c.delta) + " on " + std::to_string(c.rows) + " rows, " +
                     c.options);
        EXPECT_EQ(r.status, c.holds ? ScriptPlayer::Passed : ScriptPlayer::Failed) << r.err;
        if (c.holds) continue;
        EXPECT_NE(r.err.find("0.16276% of the pixels differing, in the box x 100..139, y 120..144"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("(actual: " + data.path() +
                             "/g.actual.png; difference: " + data.path() + "/g.diff.png)"),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(Looks, TheDifferencePictureMarksTheDifferingPixelsOnADimmedCopy) {
    const std::string golden = goldens.file("g.png");
    writeChanged(base, 30, kHeight, golden);
    ASSERT_EQ(play(std::string(kSplash) + "expect looks " + golden + "\n", data.path()).status,
              ScriptPlayer::Failed);
    SDL_Surface* diff = load(data.file("g.diff.png"));
    SDL_Surface* actual = load(data.file("g.actual.png"));
    ASSERT_TRUE(diff && actual);
    auto at = [](SDL_Surface* s, int x, int y) {
        return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    };
    for (auto [x, y] : {std::pair{kLeft, kTop}, {kLeft + kWidth - 1, kTop + kHeight - 1}}) {
        const uint8_t* p = at(diff, x, y);
        EXPECT_EQ(p[0] + 0, 255);
        EXPECT_EQ(p[1] + 0, 0);
        EXPECT_EQ(p[2] + 0, 255);
    }
    for (auto [x, y] : {std::pair{kLeft - 1, kTop}, {kLeft + kWidth, kTop}, {500, 400}}) {
        const uint8_t* d = at(diff, x, y);
        const uint8_t* a = at(actual, x, y);
        for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(d[ch], a[ch] / 4) << x << "," << y;
    }
    // The actual picture is the screen: it holds against itself with no tolerance at all.
    EXPECT_EQ(
        play(std::string(kSplash) + "expect looks " + data.file("g.actual.png") + " ~0 max 0%\n",
             data.path())
            .status,
        ScriptPlayer::Passed);
    SDL_FreeSurface(diff);
    SDL_FreeSurface(actual);
}

TEST_F(Looks, GoldensThatCannotBeComparedSaySo) {
    SDL_Surface* half = SDL_CreateRGBSurfaceWithFormat(0, 480, 320, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(engine::writeSurfacePng(half, goldens.file("half.png")));
    SDL_FreeSurface(half);
    testing_support::writeFile(goldens.file("text.png"), "not a picture");
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"none.png", "got no such golden picture (scripts/goldens writes it)"},
        {"half.png", "got a screen of 960 x 640 against a golden of 480 x 320"},
        {"text.png", "got a golden that does not decode"},
    };
    for (const Case& c : cases) {
        Played r =
            play(std::string(kSplash) + "expect looks " + goldens.file(c.file) + "\n", data.path());
        EXPECT_EQ(r.status, ScriptPlayer::Failed) << c.file;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.file << ": " << r.err;
    }
}

// Refreshing writes the goldens that are missing or do not match, leaves alone the one that
// matches within its tolerance, and says which it wrote; the script then passes as it is.
TEST_F(Looks, RefreshingRewritesOnlyTheGoldensThatDoNotMatch) {
    writeChanged(base, 3, kHeight, goldens.file("close.png"));
    writeChanged(base, 60, kHeight, goldens.file("off.png"));
    const std::string close = readFile(goldens.file("close.png"));
    const std::string script = std::string(kSplash) + "expect looks " + goldens.file("close.png") +
                               "\nexpect looks " + goldens.file("off.png") + "\nexpect looks " +
                               goldens.file("new/made.png") + "\n";
    Played refreshed = play(script, data.path(), true);
    EXPECT_EQ(refreshed.status, ScriptPlayer::Passed) << refreshed.err;
    EXPECT_EQ(refreshed.out.find("close.png"), std::string::npos) << refreshed.out;
    EXPECT_NE(refreshed.out.find("golden refreshed: " + goldens.file("off.png") +
                                 " (0.16276% of the pixels differing"),
              std::string::npos)
        << refreshed.out;
    EXPECT_NE(refreshed.out.find("golden written: " + goldens.file("new/made.png") +
                                 " (no such golden picture"),
              std::string::npos)
        << refreshed.out;
    EXPECT_EQ(readFile(goldens.file("close.png")), close);
    Played again =
        play(script + "expect looks " + goldens.file("off.png") + " ~0 max 0%\n", data.path());
    EXPECT_EQ(again.status, ScriptPlayer::Passed) << again.err;
}

}  // namespace
