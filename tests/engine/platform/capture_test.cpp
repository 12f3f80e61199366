// Screen capture: the PNG it writes, its shape, atomic replacement, honest failures, and the
// encoder's thread, which the frame loop never waits for.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/asset/PngWriter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SdlScreenCapture.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Keeps the call-back's arguments for checks after the frame. Inside an optional it also tells a
// failed capture from a call-back that never came.
struct Completion {
    bool ok = false;
    std::string path;
};

// Puts a red sprite at 480, 320, the middle of the 960 by 640 design area, and sends captures to a
// temporary directory. Tests can then tell the scene from the background by one middle pixel and
// one near a corner.
class CaptureTest : public RenderTest {
protected:
    void SetUp() override {
        // The base goes first, since the picture and the sprite below need the scene it prepares.
        RenderTest::SetUp();
        ASSERT_TRUE(FileUtils::getInstance().setWritablePath(dir.path()));
        makePicture("red", 100, 100, {255, 0, 0, 255});
        addSprite(scene, "red", 480, 320);
    }
    void TearDown() override {
        // FileUtils is shared by the process, so its writable path is dropped before the directory
        // it names is removed.
        FileUtils::getInstance().purge();
        RenderTest::TearDown();
    }

    // Asks for a capture, lets the writer finish and runs the frame that delivers the
    // completion.
    std::optional<Completion> captureAndDeliver(const std::string& name) {
        std::optional<Completion> got;
        capture.captureScreen(
            [&](bool ok, const std::string& path) {
                got = Completion{ok, path};
            },
            name);
        // The order is the point: once the writer is done the file's fate is settled, yet the
        // call-back must still be outstanding, and the next frame delivers it. Refused names are
        // held to the same order.
        SdlScreenCapture::waitForWrites();
        EXPECT_FALSE(got) << "the completion waits for the main-thread queue";
        frames(1);
        return got;
    }

    // The names come in directory order, which is unspecified. The tests compare lists of one
    // entry; longer ones would need sorting.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        return names;
    }

    // Declared before the capture and therefore destroyed after it.
    TempDir dir;
    SdlScreenCapture capture;
};

TEST_F(CaptureTest, WritesAPngOfTheScreenWithTheDesignAspect) {
    struct Case {
        int width;
        int expectW, expectH;
    };
    // Width 0 gives the design size. Other widths set the height by the 3:2 aspect: 600 * 640 /
    // 960 = 400 and 1440 * 640 / 960 = 960.
    for (const Case& c : {Case{0, 960, 640}, Case{600, 600, 400}, Case{1440, 1440, 960}}) {
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        capture.setWidth(c.width);
        auto done = captureAndDeliver("GalleryImageName.png");
        ASSERT_TRUE(done);
        ASSERT_TRUE(done->ok);
        EXPECT_EQ(done->path, dir.file("GalleryImageName.png"));
        SDL_Surface* png = IMG_Load(done->path.c_str());
        ASSERT_NE(png, nullptr) << IMG_GetError();
        EXPECT_EQ(png->w, c.expectW);
        EXPECT_EQ(png->h, c.expectH);
        // The loader chooses the surface format from the file, so it is converted to one known
        // layout before pixels are compared.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
        EXPECT_EQ(pixelAt(rgba, rgba->w / 2, rgba->h / 2), kRed) << "the scene is in the picture";
        EXPECT_EQ(pixelAt(rgba, 2, 2), kBlack);
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(png);
    }
    // All three rounds wrote the same name, so one entry also shows that each replaced the one
    // before.
    EXPECT_EQ(entries(), std::vector<std::string>{"GalleryImageName.png"})
        << "no temporary left behind";
}

TEST_F(CaptureTest, TheFrameLoopGoesOnWhileThePictureIsWritten) {
    // Holds the writer's thread on a picture of its own, queued first.
    std::mutex mutex;
    std::condition_variable cv;
    bool release = false;
    // The completion given to the writer runs on the writer's own thread, so blocking in it holds
    // up everything queued behind it.
    PngWriter::instance().write(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32),
                                dir.file("first.png"), [&](bool) {
                                    std::unique_lock lock(mutex);
                                    // Waiting on the flag, not on the bare signal, keeps this
                                    // right even if the release comes before the writer gets here.
                                    cv.wait(lock, [&] { return release; });
                                });
    std::optional<Completion> got;
    std::thread::id calledOn;
    capture.captureScreen(
        [&](bool ok, const std::string& path) {
            got = Completion{ok, path};
            calledOn = std::this_thread::get_id();
        },
        "GalleryImageName.png");
    frames(5);  // would hang if a frame waited for the encoder
    EXPECT_FALSE(got);
    // The first picture still counts while its completion is blocked, and the capture waits behind
    // it: 1 + 1 = 2.
    EXPECT_EQ(PngWriter::instance().pending(), 2u);
    {
        std::lock_guard lock(mutex);
        // Must happen before waitForWrites(), which would otherwise wait for a thread that is
        // itself waiting for this flag.
        release = true;
    }
    cv.notify_all();
    SdlScreenCapture::waitForWrites();
    frames(1);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->ok);
    EXPECT_EQ(calledOn, std::this_thread::get_id()) << "the call-back comes on the main thread";
    EXPECT_TRUE(fs::exists(dir.file("GalleryImageName.png")));
}

TEST_F(CaptureTest, ReplacesAnOlderPictureWhole) {
    // A long run of one letter, so that any stretch of the old content left in the new file is
    // easy to find.
    writeFile(dir.file("shot.png"), std::string(200000, 'x'));
    auto done = captureAndDeliver("shot.png");
    ASSERT_TRUE(done && done->ok);
    std::string bytes = readFile(dir.file("shot.png"));
    // A PNG starts with an 8-byte signature whose bytes 1 to 3 spell "PNG"; the size check keeps
    // substr within the string.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_EQ(bytes.find("xxxxxxxx"), std::string::npos) << "nothing of the old file remains";
}

TEST_F(CaptureTest, FailuresAreReportedAndLeaveNoFile) {
    LogCapture log;
    {
        SCOPED_TRACE("the target name is taken by a directory");
        // A file cannot be renamed over a directory, so this fails at the last step, when a
        // temporary may already exist.
        fs::create_directory(dir.file("taken.png"));
        auto done = captureAndDeliver("taken.png");
        ASSERT_TRUE(done);
        EXPECT_FALSE(done->ok);
        EXPECT_TRUE(done->path.empty());
        EXPECT_TRUE(fs::is_directory(dir.file("taken.png")));
        EXPECT_EQ(entries(), std::vector<std::string>{"taken.png"}) << "no temporary left behind";
    }
    {
        SCOPED_TRACE("not a plain file name");
        // A name that climbs out of the writable directory is refused, and the failure still
        // arrives through the call-back, one frame later.
        auto done = captureAndDeliver("../escape.png");
        ASSERT_TRUE(done);
        EXPECT_FALSE(done->ok);
        EXPECT_FALSE(fs::exists(fs::path(dir.path()).parent_path() / "escape.png"));
    }
    {
        SCOPED_TRACE("the writable directory is gone");
        // Comes last because it also removes what the first case left behind.
        fs::remove_all(dir.path());
        auto done = captureAndDeliver("GalleryImageName.png");
        ASSERT_TRUE(done);
        EXPECT_FALSE(done->ok);
        EXPECT_TRUE(done->path.empty());
        EXPECT_FALSE(fs::exists(dir.file("GalleryImageName.png")));
        fs::create_directory(dir.path());  // for the fixture's clean-up
    }
    EXPECT_TRUE(log.contains("capture: could not write"))
        << "each failure says what it could not do";
}

TEST_F(CaptureTest, ReadOnlyDirectoryFailsHonestly) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root: permissions do not stop writes";
    writeFile(dir.file("GalleryImageName.png"), "old");
    // Mode 0500 lets the owner list and enter the directory but not add or rename entries. The old
    // picture itself stays writable, so its unchanged content shows that the capture did not fall
    // back to overwriting it in place.
    ASSERT_EQ(chmod(dir.path().c_str(), 0500), 0);
    auto done = captureAndDeliver("GalleryImageName.png");
    // Restored before the first fatal check, so that a failing test cannot leave a directory that
    // its clean-up is unable to empty.
    chmod(dir.path().c_str(), 0700);
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->ok);
    EXPECT_EQ(readFile(dir.file("GalleryImageName.png")), "old");
}

TEST_F(CaptureTest, CapturesTheFadeAsShown) {
    auto* next = Scene::create();
    director->replaceSceneWithFade(next, 0.5);
    frames(7);  // short of the midpoint: mostly black over the old scene
    float fade = director->getFadeAlpha();
    // A fade strictly between the bounds makes the pixel check below tell something: at 0 or 1 the
    // picture would be plain red or plain black.
    ASSERT_GT(fade, 0.5f);
    ASSERT_LT(fade, 1.0f);
    // This form returns the result directly, so there is no writer to wait for and no frame to
    // run.
    CaptureResult result = capture.capture("fade.png");
    ASSERT_TRUE(result.ok);
    SDL_Surface* png = IMG_Load(result.path.c_str());
    ASSERT_NE(png, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    Rgba c = pixelAt(rgba, rgba->w / 2, rgba->h / 2);
    // Black drawn over pure red leaves 255 * (1 - fade): a fade of 0.8 gives 51. The tolerance of
    // 3 absorbs rounding.
    EXPECT_NEAR(c.r, 255 * (1 - fade), 3);
    EXPECT_EQ(c.g, 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
}

}  // namespace

TEST(PngEncoding, EveryPixelComesBackFromADecoder) {
    // A picture no row or column of which repeats, in both 32-bit layouts the encoder takes:
    // a decoder must read back each pixel's color (the fourth byte is dropped).
    for (Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888}) {
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 67, 41, 32, format);
        ASSERT_NE(picture, nullptr);
        // Derives the color from the position, so the same function fills the picture and checks
        // it. At x 10, y 20 it gives red 50, green 100 ^ 10 = 110 and blue 200.
        auto colorAt = [](int x, int y) {
            return Rgba{static_cast<Uint8>(x * 3 + y), static_cast<Uint8>(y * 5 ^ x),
                        static_cast<Uint8>((x * y) % 251), 255};
        };
        for (int y = 0; y < picture->h; ++y)
            for (int x = 0; x < picture->w; ++x) {
                Rgba c = colorAt(x, y);
                // The pitch is in bytes and may exceed width * 4, so the row is found by byte
                // offset before the cast to 32-bit pixels.
                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) +
                                                      y * picture->pitch);
                // An alpha of 7 exposes an encoder that keeps the fourth byte: the decoded pixel
                // would not match the 255 that colorAt() gives.
                row[x] = SDL_MapRGBA(picture->format, c.r, c.g, c.b, 7);
            }
        std::vector<uint8_t> png;
        ASSERT_TRUE(encodePng(picture, png));
        SDL_FreeSurface(picture);
        SDL_Surface* decoded =
            IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
        ASSERT_NE(decoded, nullptr) << IMG_GetError();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(decoded);
        ASSERT_EQ(rgba->w, 67);
        ASSERT_EQ(rgba->h, 41);
        // Counts mismatches, so that a broken encoder gives one message instead of up to 67 * 41 =
        // 2747.
        int wrong = 0;
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x) wrong += pixelAt(rgba, x, y) != colorAt(x, y);
        SDL_FreeSurface(rgba);
        EXPECT_EQ(wrong, 0) << "format " << SDL_GetPixelFormatName(format);
    }
}
