// The camera of the dress-up level: a real 960 x 640 PNG of the decorated room, in which the
// places of the frame's buttons (home, sound, camera) and of the category buttons show the room
// behind them. The capture's completion may come frames later (the picture can be encoded off
// the main thread), so the test waits for it.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/platform/SdlScreenCapture.h"
#include "tests/game/levels/dressup/DressUpFixture.h"

namespace dressup_test {
namespace {

struct Picture {
    SDL_Surface* rgba = nullptr;
    explicit Picture(const std::string& file) {
        if (SDL_Surface* png = IMG_Load(file.c_str())) {
            rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(png);
        }
    }
    ~Picture() {
        if (rgba) SDL_FreeSurface(rgba);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    // The pixel at a design point (y up); the pictures here are at the design size.
    const Uint8* at(Vec2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, rgba->w - 1);
        const int y = std::clamp(rgba->h - 1 - static_cast<int>(p.y), 0, rgba->h - 1);
        return static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    }
};

// The mean per-channel difference of two pictures over points spread inside `box`.
double meanDifference(const Picture& a, const Picture& b, const engine::Rect& box) {
    double sum = 0;
    int n = 0;
    for (int i = 1; i < 8; ++i)
        for (int j = 1; j < 8; ++j) {
            const Vec2 p{box.getMinX() + box.size.width * i / 8,
                         box.getMinY() + box.size.height * j / 8};
            const Uint8 *pa = a.at(p), *pb = b.at(p);
            for (int c = 0; c < 3; ++c) sum += std::abs(pa[c] - pb[c]);
            n += 3;
        }
    return sum / n;
}

class DressUpCameraTest : public DressUpTest {
protected:
    std::string capture(const std::string& name) {
        const engine::CaptureResult r = engine::SdlScreenCapture().capture(name);
        EXPECT_TRUE(r.ok) << name;
        return r.path;
    }
};

TEST_F(DressUpCameraTest, ThePhotoShowsTheDecoratedRoomWithoutTheButtons) {
    until(kButtonsIn);
    decorateAndSettle(0, 5);
    decorateAndSettle(1, 2);
    h.advance(3);  // the reward bursts have faded

    engine::Node* home = level->getHomeButton();
    engine::Node* camera = level->getCameraButton();
    engine::Node* sound = node("GamePlaySceneDressUp/soundMenu/sound");
    engine::Node* toolbar = node("buttonGrid/btn1");
    std::vector<engine::Rect> places;
    for (engine::Node* n : {home, camera, sound, toolbar})
        places.push_back(n->getWorldBoundingBox());

    h.mark();
    h.tap(Harness::pointOf(camera));
    EXPECT_TRUE(h.audio().wasPlayed("sounds/camera.mp3"));
    ASSERT_TRUE(runUntil([&] { return camera->isVisible() && gate(); }, 5))
        << "the capture never reported back";
    EXPECT_TRUE(home->isVisible());
    EXPECT_TRUE(Harness::isShown(sound));
    EXPECT_TRUE(Harness::isShown(toolbar));
    EXPECT_FALSE(node("level4/grid")->isVisible());

    const Picture photo(h.dataDir() + "GalleryImageName.png");
    ASSERT_NE(photo.rgba, nullptr) << IMG_GetError();
    EXPECT_EQ(photo.rgba->w, 960);
    EXPECT_EQ(photo.rgba->h, 640);

    // The same room now, once with the buttons and once with them hidden by hand.
    h.advance(2);  // the touch's sparkle has faded
    const Picture shown(capture("withButtons.png"));
    for (engine::Node* n : {home, camera, toolbar->getParent()}) n->setVisible(false);
    level->hideSoundBtn();
    const Picture hidden(capture("withoutButtons.png"));
    ASSERT_NE(shown.rgba, nullptr);
    ASSERT_NE(hidden.rgba, nullptr);
    for (const engine::Rect& place : places) {
        SCOPED_TRACE(testing::Message() << "at " << place.getMidX() << "," << place.getMidY());
        EXPECT_LT(meanDifference(photo, hidden, place), 4) << "the room behind the button";
        EXPECT_GT(meanDifference(photo, shown, place), 25) << "not the button itself";
    }
    // And the decorated room itself is in it: the new rug on the floor.
    for (Vec2 p : {Vec2{460, 110}, Vec2{620, 60}}) {
        const engine::Rect spot{p.x - 20, p.y - 20, 40, 40};
        EXPECT_LT(meanDifference(photo, hidden, spot), 4) << p.x << "," << p.y;
    }
}

}  // namespace
}  // namespace dressup_test
