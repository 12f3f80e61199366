// The picture cache: decoded once and kept across scenes within a budget, least recently used
// unused pictures going first; pictures in use and pictures made in code staying; a changed
// or newly arrived file picked up by the next trim. And kept particle files read again when
// they change.
#include "engine/scene/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// Writes small pictures into a temporary folder, asks the shared texture cache for them by name,
// and checks what it keeps, drops, refuses or reads again. Budgets are counted in whole pictures
// of 10 x 10 pixels at four bytes each, so one costs 400 bytes. The cache is a singleton, so the
// fixture empties it before a test and puts its default budget and limits back afterwards. The
// last test turns to particle files and checks that loadConfig notices a changed one.
constexpr size_t kPictureBytes = 10 * 10 * 4;

class TextureCacheTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        cache.removeAll();
        FileUtils::getInstance().addSearchPath(dir.path() + "/", true);
    }
    // The base teardown and the drain come before removeAll, so autoreleased sprites let go of
    // their textures first. Budget and limits live in the singleton and would otherwise carry over
    // into the next test.
    void TearDown() override {
        EngineTest::TearDown();
        AutoreleasePool::instance().drain();
        cache.removeAll();
        cache.setBudget(TextureCache::kDefaultBudgetBytes);
        cache.setLimits({});
        FileUtils::getInstance().purge();
    }
    // A w x h PNG of one color in the test folder.
    void writePicture(const std::string& name, int w = 10, int h = 10) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
        ASSERT_EQ(IMG_SavePNG(s, dir.file(name).c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    // Filters the given names and keeps their order, so the result says which pictures are held
    // but nothing about how recently each was used.
    std::vector<std::string> held(const std::vector<std::string>& names) const {
        std::vector<std::string> out;
        for (const std::string& n : names)
            if (cache.contains(n)) out.push_back(n);
        return out;
    }

    // gtest builds a new fixture object for each test, so files written by one test are not found
    // through this member in the next.
    testing_support::TempDir dir;
    TextureCache& cache = TextureCache::getInstance();
};

TEST_F(TextureCacheTest, UnusedPicturesOverTheBudgetGoLeastRecentlyUsedFirst) {
    for (const char* n : {"a.png", "b.png", "c.png", "d.png"}) writePicture(n);
    cache.setBudget(2 * kPictureBytes);
    const std::vector<std::string> all{"a.png", "b.png", "c.png", "d.png"};

    Texture* a = cache.addImage("a.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(cache.addImage("b.png"), nullptr);
    EXPECT_EQ(cache.getHeldBytes(), 2 * kPictureBytes);
    // This second request also makes a the more recently used of the two. When c brings the total
    // to 1200 bytes against a budget of 800, b is the one to go.
    EXPECT_EQ(cache.addImage("a.png"), a) << "decoded once";
    ASSERT_NE(cache.addImage("c.png"), nullptr);
    EXPECT_EQ(held(all), (std::vector<std::string>{"a.png", "c.png"}))
        << "b was asked for longest ago";

    // A picture a sprite shows stays whatever the budget says; the newest stays too.
    Sprite* showing = Sprite::create("a.png");
    scene->addChild(showing);
    // Lowering the budget trims at once: c is unused and goes without a call to trimToBudget,
    // while a stays because the sprite shows it.
    cache.setBudget(0);
    EXPECT_EQ(held(all), std::vector<std::string>{"a.png"});
    // With a budget of 0 the picture just added still has to survive its own request, or addImage
    // would hand back a texture already dropped. The cache therefore holds 800 bytes here.
    ASSERT_NE(cache.addImage("d.png"), nullptr);
    EXPECT_EQ(held(all), (std::vector<std::string>{"a.png", "d.png"}));
    EXPECT_EQ(cache.getHeldBytes(), 2 * kPictureBytes);

    showing->removeFromParent();
    // Leaving the parent may not destroy the sprite while the autorelease pool still holds it.
    // Only after the drain is a unused, and the trim can then drop both a and d.
    AutoreleasePool::instance().drain();
    cache.trimToBudget();
    EXPECT_TRUE(held(all).empty());
    EXPECT_EQ(cache.getHeldBytes(), 0u);
}

TEST_F(TextureCacheTest, PicturesMadeInCodeStayUntilRemoveAll) {
    writePicture("a.png");
    cache.setBudget(0);
    cache.addSurface("made", SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_RGBA32));
    // Unlike the made picture, this one has a file to be decoded from again, so the trim below may
    // drop it.
    ASSERT_NE(cache.addImage("a.png"), nullptr);
    cache.trimToBudget();
    EXPECT_TRUE(cache.contains("made")) << "nothing could decode it again";
    EXPECT_FALSE(cache.contains("a.png"));
    cache.removeAll();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.getHeldBytes(), 0u);
}

TEST_F(TextureCacheTest, TrimPicksUpChangedAndNewlyArrivedFiles) {
    writePicture("swap.png", 10, 10);
    Texture* before = cache.addImage("swap.png");
    ASSERT_NE(before, nullptr);
    {
        // The capture lives only in this block. Two failed requests must give one line, so the
        // cache remembers that the name was missing.
        testing_support::LogCapture log;
        EXPECT_EQ(cache.addImage("late.png"), nullptr);
        EXPECT_EQ(cache.addImage("late.png"), nullptr);
        EXPECT_EQ(log.lines().size(), 1u) << "a missing picture logs once";
    }
    // The new width, 20 instead of 10, is what tells the reread picture from the kept one.
    writePicture("swap.png", 20, 10);  // replaced, as a download replaces its file
    writePicture("late.png");
    EXPECT_EQ(cache.addImage("swap.png")->getContentSize().width, 10) << "kept until a trim";

    // The trim drops what is known of both names: the old decoded swap.png and the remembered
    // absence of late.png. The requests after it go back to the files.
    cache.trimToBudget();
    Texture* after = cache.addImage("swap.png");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getContentSize().width, 20);
    EXPECT_NE(cache.addImage("late.png"), nullptr);
}

TEST_F(TextureCacheTest, PicturesDecodeToTheSamePixelsWhateverTheirFileAndBadOnesFail) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint32*>(s->pixels);
    // Each pixel differs in red, green and alpha, so swapped rows, columns or channels show up.
    // The values stay within a byte: the last pixel is 200, 105, 7, 155.
    for (int i = 0; i < 6; ++i)
        px[i] = SDL_MapRGBA(s->format, 40 * i, 255 - 30 * i, 7, 255 - 20 * i);
    ASSERT_EQ(IMG_SavePNG(s, dir.file("rgba.png").c_str()), 0);
    ASSERT_EQ(SDL_SaveBMP(s, dir.file("rgba.bmp").c_str()), 0);
    const std::string png = testing_support::readFile(dir.file("rgba.png"));
    testing_support::writeFile(dir.file("cut.png"), png.substr(0, png.size() / 2));
    std::string flipped = png;
    flipped[png.size() / 2] ^= 0x55;  // a damaged byte inside the picture data
    testing_support::writeFile(dir.file("damaged.png"), flipped);
    testing_support::writeFile(dir.file("text.png"), "not a picture at all");

    for (const char* good : {"rgba.png", "rgba.bmp"}) {
        SCOPED_TRACE(good);
        std::string problem;
        SDL_Surface* d = TextureCache::decodeFile(dir.file(good), problem);
        ASSERT_NE(d, nullptr) << problem;
        ASSERT_EQ(d->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
        ASSERT_EQ(d->w, 3);
        ASSERT_EQ(d->h, 2);
        for (int i = 0; i < 6; ++i) {
            // Rows are pitch bytes apart, which may be more than 3 * 4, so the row is found in
            // bytes first. Pixel 4 is row 1, column 1.
            auto* row = static_cast<const Uint8*>(d->pixels) + (i / 3) * d->pitch;
            EXPECT_EQ(reinterpret_cast<const Uint32*>(row)[i % 3], px[i]) << "pixel " << i;
        }
        SDL_FreeSurface(d);
    }
    // px points into this surface, so it is freed only after the last comparison.
    SDL_FreeSurface(s);
    for (const char* bad : {"cut.png", "damaged.png", "text.png"}) {
        SCOPED_TRACE(bad);
        testing_support::LogCapture log;
        EXPECT_EQ(cache.addImage(bad), nullptr);
        EXPECT_TRUE(log.contains("picture unreadable")) << "the log names what went wrong";
    }
}

TEST_F(TextureCacheTest, APictureOverTheLimitsIsRefusedWithOneLineAndAFittedOneCostsItsBox) {
    writePicture("big.png", 100, 100);
    writePicture("mid.png", 50, 40);
    writePicture("small.png", 10, 10);
    {
        // A 100 x 100 picture is past both numbers: 100 against 64, and 10000 against 4096.
        cache.setLimits({64, 64 * 64});
        testing_support::LogCapture log;
        EXPECT_EQ(cache.addImage("big.png"), nullptr);
        EXPECT_EQ(cache.addImage("big.png"), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("picture refused"), std::string::npos) << log.lines()[0];
        // rfind with position 0 matches only at the start, so the text must begin with the refusal
        // and the real size.
        EXPECT_EQ(cache.problemOf("big.png").rfind("refused: 100 x 100", 0), 0u)
            << cache.problemOf("big.png");
        cache.setLimits({});
    }
    // A slot's own limits: what the slot cannot use is refused and the sprite keeps its picture.
    Sprite* slot = Sprite::create("small.png");
    const PictureLimits slotLimits{60, 60 * 60};
    EXPECT_FALSE(slot->setTextureFitted("big.png", {30, 30}, slotLimits));
    EXPECT_EQ(slot->getPictureName(), "small.png");
    EXPECT_EQ(slot->getContentSize().width, 10);

    // 50 x 40 is within the slot's limits, and fitting it into 25 x 25 halves both sides to 25 x
    // 20. That is 2000 bytes, under the 2500 of a full box.
    ASSERT_TRUE(slot->setTextureFitted("mid.png", {25, 25}, slotLimits));
    EXPECT_EQ(slot->getPictureName(), "mid.png");
    EXPECT_EQ(slot->getContentSize().width, 25);
    EXPECT_EQ(slot->getContentSize().height, 20);
    EXPECT_LE(slot->getTexture()->getByteSize(), 25u * 25 * 4);
    // The picture at its own size is a different entry.
    ASSERT_NE(cache.addImage("mid.png"), nullptr);
    EXPECT_EQ(cache.addImage("mid.png")->getContentSize().width, 50);
}

TEST_F(TextureCacheTest, KeptParticleFilesAreReadAgainWhenTheyChange) {
    auto plist = [](int max) {
        return "<plist><dict><key>maxParticles</key><integer>" + std::to_string(max) +
               "</integer><key>particleLifespan</key><real>1</real></dict></plist>";
    };
    const std::string file = dir.file("p.plist");
    testing_support::writeFile(file, plist(5));
    ParticleConfig config;
    ASSERT_TRUE(ParticleSystem::loadConfig(file, config));
    EXPECT_EQ(config.maxParticles, 5);

    // The second text is one character longer than the first, so the file changes in size as well
    // as in content.
    testing_support::writeFile(file, plist(70));
    ASSERT_TRUE(ParticleSystem::loadConfig(file, config));
    EXPECT_EQ(config.maxParticles, 70) << "a changed file is read again";

    testing_support::writeFile(file, "<plist><dict></dict></plist>");
    testing_support::LogCapture log;
    EXPECT_FALSE(ParticleSystem::loadConfig(file, config));
    EXPECT_FALSE(ParticleSystem::loadConfig(file, config));
    EXPECT_EQ(log.lines().size(), 2u) << "a bad file is not kept: each use says what is wrong";
}

}  // namespace
