// The engine built for wasm, run under node: each library it links does its part here as in
// the game (pictures decoded and drawn on a software surface, text through SDL_ttf and
// FreeType, settings in SQLite, scene files in JSON, particle files in XML, sounds through
// SDL_mixer into the browser's audio), in emscripten's memory file system.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <emscripten.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/asset/PngWriter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SdlMixerAudio.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/timeline/SceneFile.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace testing_support;

namespace {

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// A 1 x 1 GIF of one red pixel.
const std::vector<uint8_t> kRedGif = {'G', 'I',  'F', '8', '9', 'a', 1, 0,   1,   0, 0x80, 0,
                                      0,   0xff, 0,   0,   0,   0,   0, ',', 0,   0, 0,    0,
                                      1,   0,    1,   0,   0,   0,   2, 2,   'D', 1, 0,    ';'};

enum class Format { Png, Jpeg, Gif };

// A picture file of one colour: PNG by the engine's screenshot encoder, JPEG by SDL_image;
// a GIF is always the red pixel above.
bool writePicture(Format format, const std::string& path, const Rgba& c) {
    if (format == Format::Gif) {
        writeBytes(path, kRedGif);
        return true;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, 255));
    const bool ok =
        format == Format::Png ? writeSurfacePng(s, path) : IMG_SaveJPG(s, path.c_str(), 95) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// Mono 16-bit WAV data: `seconds` of a 440 Hz tone.
std::vector<uint8_t> toneWav(double seconds) {
    const uint32_t rate = 22050, samples = static_cast<uint32_t>(rate * seconds);
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    u32(36 + samples * 2);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(
            static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))));
    return out;
}

bool near(const Rgba& a, const Rgba& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && a.a == b.a;
}

class EngineOnWasm : public RenderTest {
protected:
    TempDir dir;
};

// PNG through libspng (the engine's own decoder), JPEG and GIF through SDL_image: each file is
// written into the memory file system, drawn as a sprite and read back from the surface.
TEST_F(EngineOnWasm, DecodesAndDrawsEachPictureFormat) {
    struct Case {
        const char* file;
        Format format;
        Rgba colour;
        int tolerance;  // JPEG is lossy
    };
    const Case cases[] = {
        {"green.png", Format::Png, {10, 200, 30, 255}, 0},
        {"pink.jpg", Format::Jpeg, {200, 40, 120, 255}, 8},
        {"red.gif", Format::Gif, {255, 0, 0, 255}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.file(c.file);
        ASSERT_TRUE(writePicture(c.format, path, c.colour));
        scene->removeAllChildren();
        Sprite* sprite = addSprite(scene, path, 480, 320);
        ASSERT_NE(sprite->getTexture(), nullptr) << "not decoded";
        sprite->setScale(100 / sprite->getContentSize().width);
        render();
        EXPECT_TRUE(near(at(480, 320), c.colour, c.tolerance)) << at(480, 320);
        EXPECT_EQ(at(480, 380), kBlack);  // outside the 100 x 100 square
    }
}

// A window needs no canvas on SDL's offscreen driver: the engine draws and presents through a
// window's renderer as the browser build will through the canvas's.
TEST_F(EngineOnWasm, DrawsThroughAWindowOnTheOffscreenDriver) {
    ASSERT_EQ(SDL_VideoInit("offscreen"), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("check", 0, 0, 960, 640, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* target = SDL_CreateRenderer(window, -1, 0);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    makePicture("blue", 100, 100, {0, 0, 255, 255});
    addSprite(scene, "blue", 480, 320);
    {
        Renderer windowRenderer(target, true);
        windowRenderer.renderFrame(scene, 0);
    }
    auto pixel = [&](int x, int y) {
        Uint8 v[4] = {};  // RGBA32: the bytes in that order
        SDL_Rect one{x, y, 1, 1};
        SDL_RenderReadPixels(target, &one, SDL_PIXELFORMAT_RGBA32, v, 4);
        return Rgba{v[0], v[1], v[2], v[3]};
    };
    EXPECT_EQ(pixel(480, 320), kBlue);
    EXPECT_EQ(pixel(100, 100), kBlack);
    SDL_DestroyRenderer(target);
    SDL_DestroyWindow(window);
    SDL_VideoQuit();
}

TEST_F(EngineOnWasm, DrawsTextWithTheFontFromTheMemoryFileSystem) {
    Label* label = Label::create("Hello", "", 64);
    label->setPosition(480, 320);
    scene->addChild(label);
    EXPECT_FALSE(label->getResolvedFontFile().empty()) << "SDL_ttf could not open the font";
    render();
    const Size size = label->getTextSize();
    ASSERT_GT(size.width, 100);
    int lit = 0, litOutside = 0;
    for (int y = 200; y < 440; y += 2)
        for (int x = 200; x < 760; x += 2) {
            const bool inside =
                std::abs(x - 480) < size.width / 2 && std::abs(y - 320) < size.height / 2;
            if (at(static_cast<float>(x), static_cast<float>(y)).r > 128)
                ++(inside ? lit : litOutside);
        }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(litOutside, 0);
}

TEST_F(EngineOnWasm, SettingsOutliveTheirStoreInSqlite) {
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.path()));
        EXPECT_FALSE(store.isReadOnly());
        EXPECT_TRUE(store.setIntegerForKey("level", 3));
        EXPECT_TRUE(store.setStringForKey("name", "cake"));
    }
    SettingsStore again;
    ASSERT_TRUE(again.open(dir.path()));
    EXPECT_EQ(again.getIntegerForKey("level"), 3);
    EXPECT_EQ(again.getStringForKey("name"), "cake");
}

// A parse error is thrown and caught inside the loader: without exception support the
// program would abort here.
TEST_F(EngineOnWasm, SceneFilesLoadAndBadOnesFailCleanly) {
    FileUtils::getInstance().setSearchPaths({dir.path()});
    writeFile(dir.file("good.csb"),
              R"({ "root": { "children": [ { "name": "play", "position": [1, 2] } ] } })");
    writeFile(dir.file("cut.csb"), R"({ "root": { "children": [ )");
    Node* good = SceneFile::loadNode("good.csb");
    ASSERT_NE(good, nullptr);
    ASSERT_NE(good->getChildByName("play"), nullptr);
    EXPECT_EQ(good->getChildByName("play")->getPosition(), Vec2(1, 2));
    LogCapture log;
    EXPECT_EQ(SceneFile::loadNode("cut.csb"), nullptr);
    EXPECT_TRUE(log.contains("cut.csb"));
    FileUtils::getInstance().purge();
}

TEST_F(EngineOnWasm, ParticleFilesParseAndEmit) {
    writeFile(dir.file("burst.plist"), R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><real>40</real>
  <key>duration</key><real>-1</real>
  <key>particleLifespan</key><real>0.5</real>
  <key>speed</key><real>100</real>
  <key>startParticleSize</key><real>8</real>
  <key>startColorRed</key><real>1</real>
  <key>startColorAlpha</key><real>1</real>
</dict></plist>)");
    ParticleSystem* p = ParticleSystem::create(dir.file("burst.plist"));
    ASSERT_TRUE(p->isValid());
    EXPECT_EQ(p->getTotalParticles(), 40);
    p->setPosition(480, 320);
    scene->addChild(p);
    frames(5);
    EXPECT_GT(p->getParticleCount(), 0);
}

// One buffer of sound asked from SDL's emscripten audio driver, as the browser's script
// processor asks for it (node-web-audio.js stands in for Web Audio); its loudest sample.
// clang-format off
double pumpAudio() {
    return EM_ASM_DOUBLE({
        var node = Module['SDL2'].audio.scriptProcessorNode;
        var channels = [];
        for (var c = 0; c < node.outputs; ++c) channels.push(new Float32Array(node.frames));
        node.onaudioprocess({outputBuffer: {
            numberOfChannels: node.outputs,
            getChannelData: function(c) { return channels[c]; }
        }});
        var peak = 0;
        channels.forEach(function(data) {
            data.forEach(function(v) { peak = Math.max(peak, Math.abs(v)); });
        });
        return peak;
    });
}
// clang-format on

TEST_F(EngineOnWasm, SoundsDecodeAndReachTheBrowsersAudio) {
    writeBytes(dir.file("tone.mp3"), toneWav(0.5));  // WAV data under the game's .mp3 names
    SdlMixerAudio audio([this](const std::string& file) { return dir.file(file); });
    ASSERT_TRUE(audio.active()) << SDL_GetError();
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "emscripten");
    EXPECT_EQ(pumpAudio(), 0.0);
    EXPECT_NE(audio.playEffect("tone.mp3", false, 1, 0, 1), 0u);
    EXPECT_GT(pumpAudio(), 0.05);
    // The game's music may come as MP3 or Ogg Vorbis; FLAC is left out of the web build.
    EXPECT_EQ(Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_FLAC), MIX_INIT_MP3 | MIX_INIT_OGG);
    EXPECT_EQ(SoundDecodeCheck().problem(dir.file("tone.mp3")), "");
}

}  // namespace
