// The picture gate: in each format the declared size is read before decoding, and a picture
// over the limits, cut short, or of another format never reaches a decoder; the fitted decode
// costs at most its box.
#include "engine/asset/PictureDecoder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/PictureFiles.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::hugePicture;
using testing_support::kindName;
using testing_support::PictureKind;
using testing_support::realPicture;

namespace {

DecodedPicture decode(const std::string& bytes, const PictureLimits& limits = {}, Size box = {}) {
    return decodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), limits, box);
}

struct Decoded {
    PictureKind kind;
    int w, h;
};

TEST(PictureGate, RealPicturesOfEveryFormatDecodeAtTheirSize) {
    for (Decoded c : {Decoded{PictureKind::Png, 12, 7}, Decoded{PictureKind::Jpeg, 16, 9},
                      Decoded{PictureKind::Gif, 1, 1}, Decoded{PictureKind::Webp, 3, 2},
                      Decoded{PictureKind::Bmp, 5, 4}}) {
        SCOPED_TRACE(kindName(c.kind));
        DecodedPicture d = decode(realPicture(c.kind, c.w, c.h));
        ASSERT_TRUE(d.surface) << d.problem;
        EXPECT_EQ(d.surface->w, c.w);
        EXPECT_EQ(d.surface->h, c.h);
        EXPECT_EQ(d.surface->format->format, SDL_PIXELFORMAT_RGBA32);
        EXPECT_EQ(d.header.width, static_cast<uint32_t>(c.w));
        EXPECT_EQ(d.header.height, static_cast<uint32_t>(c.h));
        SDL_FreeSurface(d.surface);
    }
}

TEST(PictureGate, AHugeDeclaredSizeIsRefusedFromItsHeaderInEveryFormat) {
    const PictureLimits limits;  // the defaults
    for (PictureKind kind : testing_support::kEveryKind) {
        SCOPED_TRACE(kindName(kind));
        const uint32_t side = kind == PictureKind::Webp ? 16384 : 20000;
        const std::string bytes = hugePicture(kind, side, side);
        EXPECT_LT(bytes.size(), 64u);
        DecodedPicture d = decode(bytes, limits);
        EXPECT_FALSE(d.surface);
        EXPECT_TRUE(d.refused);
        EXPECT_EQ(d.header.width, side);
        EXPECT_EQ(d.header.height, side);
        const std::string size = std::to_string(side) + " x " + std::to_string(side);
        EXPECT_EQ(d.problem.rfind(size, 0), 0u) << d.problem;
        EXPECT_NE(d.problem.find("over the limit of 4096 pixels a side"), std::string::npos)
            << d.problem;
    }
}

// Our own GIF reader: every pixel as the encoder put it, in plain and interlaced row order,
// runs that make the encoder use a code it has only just defined, and a transparent color.
TEST(PictureGate, GifPixelsComeOutAsTheyWentIn) {
    const std::vector<uint32_t> palette = {0xff0000, 0x00ff00, 0x0000ff, 0x123456, 0xfedcba};
    const int w = 37, h = 11;
    std::vector<uint8_t> indices(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            indices[y * w + x] = y % 3 == 0 ? 1 : static_cast<uint8_t>((x / 3 + y * 7) % 5);
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        DecodedPicture d =
            decode(testing_support::gifPicture(w, h, indices, palette, 3, interlaced));
        ASSERT_TRUE(d.surface) << d.problem;
        ASSERT_EQ(d.surface->w, w);
        ASSERT_EQ(d.surface->h, h);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* px =
                    static_cast<const uint8_t*>(d.surface->pixels) + y * d.surface->pitch + x * 4;
                const uint8_t i = indices[y * w + x];
                const uint32_t rgb = palette[i];
                const bool see = i == 3;
                wrong += px[3] != (see ? 0 : 255) ||
                         (!see && (px[0] != (rgb >> 16) || px[1] != ((rgb >> 8) & 0xff) ||
                                   px[2] != (rgb & 0xff)));
            }
        EXPECT_EQ(wrong, 0);
        SDL_FreeSurface(d.surface);
    }
    // The same stream cut before its last pixel does not decode.
    std::string cut = testing_support::gifPicture(w, h, indices, palette);
    cut = cut.substr(0, cut.size() - 12) + std::string("\0\x3b", 2);
    DecodedPicture d = decode(cut);
    EXPECT_FALSE(d.surface);
    EXPECT_NE(d.problem.find("GIF"), std::string::npos) << d.problem;
}

struct LimitCase {
    uint32_t w, h;
    PictureLimits limits;
    bool refused;
};

TEST(PictureGate, TheSideAndThePixelLimitEachRefuse) {
    const LimitCase cases[] = {
        {64, 64, {64, 4096}, false},                                    // exactly at both limits
        {65, 10, {64, 4096}, true},                                     // one side over
        {10, 65, {64, 4096}, true},        {64, 64, {64, 4095}, true},  // pixels over, sides fine
        {1, 60000, {4096, 1 << 22}, true},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        DecodedPicture d = decode(hugePicture(PictureKind::Gif, c.w, c.h), c.limits);
        EXPECT_EQ(d.refused, c.refused) << d.problem;
        if (d.surface) SDL_FreeSurface(d.surface);
    }
}

// A screen of 1 x 1 and one frame of 44 x 133 placed at (0, 0).
std::string gifFrameOutsideItsScreen() {
    std::string gif = hugePicture(PictureKind::Gif, 1, 1);
    gif[18] = 44, gif[19] = 0;    // the frame's width
    gif[20] = -123, gif[21] = 0;  // and height: 133
    return gif;
}

struct Broken {
    const char* what;
    std::string bytes;
    const char* says;
};

TEST(PictureGate, WhatIsNotAWholePictureOfAKnownFormatDoesNotDecode) {
    const std::string png = realPicture(PictureKind::Png, 40, 40);
    const std::string jpeg = realPicture(PictureKind::Jpeg, 40, 40);
    const std::string gif = realPicture(PictureKind::Gif);
    const std::string webp = realPicture(PictureKind::Webp);
    const Broken cases[] = {
        {"PNG signature then garbage", png.substr(0, 8) + std::string(300, 'p'), "no PNG header"},
        {"PNG header then garbage", png.substr(0, 33) + std::string(300, 'p'), ""},
        {"PNG cut in its pixels", png.substr(0, png.size() / 2), ""},
        {"JPEG without its end", jpeg.substr(0, jpeg.size() - 40), "cut short"},
        {"GIF without its trailer", gif.substr(0, gif.size() - 1), "cut short"},
        {"WebP cut in its pixels", webp.substr(0, 40), ""},
        {"TIFF", "II*\0" + std::string(100, '\0'), "not a PNG, JPEG, GIF, WebP or BMP"},
        {"SVG", "<svg width=\"100000\" height=\"100000\"/>", "not a PNG, JPEG, GIF, WebP or BMP"},
        {"empty", "", "not a PNG, JPEG, GIF, WebP or BMP"},
        {"GIF of 0 x 0", hugePicture(PictureKind::Gif, 0, 0), "empty picture"},
        // Found by fuzzing: SDL_image frees what it does not own on a frame outside the screen.
        {"GIF frame outside its screen", gifFrameOutsideItsScreen(), "frame outside its screen"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedPicture d = decode(c.bytes);
        EXPECT_FALSE(d.surface);
        EXPECT_FALSE(d.refused);
        EXPECT_FALSE(d.problem.empty());
        EXPECT_NE(d.problem.find(c.says), std::string::npos) << d.problem;
        if (d.surface) SDL_FreeSurface(d.surface);
    }
}

struct Fit {
    int w, h;
    Size box;
    int fitW, fitH;
};

TEST(PictureGate, AFittedPictureCostsAtMostItsBox) {
    const Fit cases[] = {
        {200, 100, {100, 100}, 100, 50},  // wide: the width decides
        {100, 200, {100, 100}, 50, 100},  // tall: the height decides
        {60, 40, {100, 100}, 60, 40},     // smaller than the box: never scaled up
        {300, 300, {150, 75}, 75, 75},
    };
    for (const Fit& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        DecodedPicture d = decode(realPicture(PictureKind::Png, c.w, c.h), {}, c.box);
        ASSERT_TRUE(d.surface) << d.problem;
        EXPECT_EQ(d.surface->w, c.fitW);
        EXPECT_EQ(d.surface->h, c.fitH);
        // The color survives the scaling.
        const auto* px = static_cast<const uint8_t*>(d.surface->pixels);
        EXPECT_NEAR(px[0], 120, 2);
        SDL_FreeSurface(d.surface);
    }
}

// The fuzz target's seeds, and the inputs it found, stay in the suite: each decodes within the
// limits or says why not.
TEST(PictureGate, TheCorpusDecodesOrSaysWhyNot) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TEST_SOURCE_DIR) +
                                                                 "/tests/engine/asset/corpus")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".png" && ext != ".jpg" && ext != ".gif" && ext != ".webp" && ext != ".bmp")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        const PictureLimits limits{256, 256 * 128};
        DecodedPicture d = decode(testing_support::readFile(entry.path().string()), limits);
        EXPECT_NE(d.surface != nullptr, !d.problem.empty());
        const bool huge = entry.path().filename().string().rfind("huge_", 0) == 0;
        EXPECT_EQ(d.refused, huge);
        if (d.surface) {
            EXPECT_LE(static_cast<uint32_t>(d.surface->w), limits.maxSide);
            SDL_FreeSurface(d.surface);
        }
    }
    EXPECT_GE(files, 7);
}

}  // namespace
