// The renderer drawing small scenes into a software surface, checked pixel by pixel.
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/loop/Director.h"
#include "engine/render/PictureCompare.h"
#include "engine/render/StillRenderer.h"
#include "engine/render/TransformCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Scene.h"
#include "engine/scene/WebView.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using namespace testing_support;

namespace {

constexpr SDL_Color kRedFill{255, 0, 0, 255};
constexpr SDL_Color kBlueFill{0, 0, 255, 255};
constexpr SDL_Color kWhiteFill{255, 255, 255, 255};

class RendererTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        makePicture("red", 100, 100, kRedFill);
        makePicture("blue", 100, 100, kBlueFill);
        makePicture("white", 100, 100, kWhiteFill);
        // Red with a blue top-left quadrant, to see where a corner went.
        makePicture("cornered", 100, 100, kRedFill, kBlueFill);
    }
};

TEST_F(RendererTest, SpriteShowsItsColorAtItsPositionAndNothingElsewhere) {
    addSprite(scene, "red", 200, 150);
    render();
    EXPECT_EQ(at(200, 150), kRed);
    EXPECT_EQ(at(160, 110), kRed);  // inside, near the bottom-left corner
    EXPECT_EQ(at(260, 150), kBlack);
    EXPECT_EQ(at(200, 210), kBlack);
    EXPECT_EQ(at(700, 500), kBlack);
}

TEST_F(RendererTest, AnchorPlacesThePictureAroundThePosition) {
    auto* s = addSprite(scene, "red", 300, 300);
    s->setAnchorPoint({0, 0});
    render();
    EXPECT_EQ(at(390, 390), kRed);
    EXPECT_EQ(at(290, 290), kBlack);
}

TEST_F(RendererTest, HiddenOrTransparentNodesDrawNothingBelowThem) {
    struct Case {
        const char* what;
        bool hideParent, hideSprite;
        uint8_t parentOpacity, spriteOpacity;
    };
    const Case cases[] = {
        {"invisible sprite", false, true, 255, 255},
        {"sprite at opacity 0", false, false, 255, 0},
        {"invisible parent", true, false, 255, 255},
        {"parent at opacity 0", false, false, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* parent = Node::create();
        scene->addChild(parent);
        auto* s = addSprite(parent, "red", 480, 320);
        parent->setVisible(!c.hideParent);
        s->setVisible(!c.hideSprite);
        parent->setOpacity(c.parentOpacity);
        s->setOpacity(c.spriteOpacity);
        render();
        EXPECT_EQ(at(480, 320), kBlack);
        parent->removeFromParent();
    }
}

TEST_F(RendererTest, OpacityAndColorModulateThePicture) {
    auto* s = addSprite(scene, "white", 480, 320);
    s->setColor({0, 255, 0});
    s->setOpacity(128);
    render();
    Rgba c = at(480, 320);
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.b, 0);
    EXPECT_NEAR(c.g, 128, 2);
}

TEST_F(RendererTest, RotationAndFlipsMoveTheMarkedCorner) {
    // The blue quadrant starts at the top left of a sprite centred on (480, 320); rotation is
    // clockwise, so 90 degrees brings it to the top right. Steady sprites are drawn directly
    // at first and from a ready-made copy later, and a (smooth) still draws them its own way:
    // all must agree.
    struct Case {
        float rotation;
        bool flipX, flipY;
        float scale;
        Vec2 blue;
    };
    const Case cases[] = {
        {0, false, false, 1, {455, 345}},     {90, false, false, 1, {505, 345}},
        {180, false, false, 1, {505, 295}},   {270, false, false, 1, {455, 295}},
        {0, true, false, 1, {505, 345}},      {0, false, true, 1, {455, 295}},
        {90, true, false, 1, {505, 295}},     {90, false, false, 1.5f, {530, 370}},
        {-90, false, true, 0.6f, {505, 295}},
    };
    for (const Case& c : cases) {
        auto* s = addSprite(scene, "cornered", 480, 320);
        s->setRotation(c.rotation);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        s->setScale(c.scale);
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(testing::Message()
                         << "rotation " << c.rotation << " flipX " << c.flipX << " flipY "
                         << c.flipY << " scale " << c.scale << " frame " << frame);
            render();
            EXPECT_EQ(at(c.blue.x, c.blue.y), kBlue);
            // The diagonally opposite quadrant stays red.
            EXPECT_EQ(at(960 - c.blue.x, 640 - c.blue.y), kRed);
            SDL_Surface* still = renderSceneToSurface(scene, 0, 960, 640);
            ASSERT_NE(still, nullptr);
            auto stillAt = [&](float x, float y) {
                return pixelAt(still, static_cast<int>(x), static_cast<int>(640 - y));
            };
            EXPECT_EQ(stillAt(c.blue.x, c.blue.y), kBlue) << "in a still";
            EXPECT_EQ(stillAt(960 - c.blue.x, 640 - c.blue.y), kRed) << "in a still";
            SDL_FreeSurface(still);
        }
        s->removeFromParent();
    }
}

TEST_F(RendererTest, RotatedWideSpriteCoversItsTurnedExtent) {
    auto* s = addSprite(scene, "red", 480, 320);
    s->setScale(2.0f, 0.5f);  // 200 x 50
    s->setRotation(45);
    // The corner at local (200, 50) lands at centre + R(45 cw) * (100, 25).
    float k = std::sqrt(0.5f);
    Vec2 corner{480 + k * (100 + 25), 320 + k * (25 - 100)};
    Vec2 inside = Vec2{480, 320} + (corner - Vec2{480, 320}) * 0.9f;
    Vec2 beyond = Vec2{480, 320} + (corner - Vec2{480, 320}) * 1.1f;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        render();
        EXPECT_EQ(at(inside.x, inside.y), kRed);
        EXPECT_EQ(at(beyond.x, beyond.y), kBlack);
        // Unrotated, that extent would have reached (580, 320); turned, it does not.
        EXPECT_EQ(at(575, 320), kBlack);
    }
}

TEST_F(RendererTest, DrawOrderIsGlobalZThenTreeOrder) {
    // Siblings: red added first, blue second.
    {
        auto* red = addSprite(scene, "red", 480, 320);
        auto* blue = addSprite(scene, "blue", 480, 320);
        render();
        EXPECT_EQ(at(480, 320), kBlue) << "later sibling draws on top";
        red->setGlobalZOrder(1);
        render();
        EXPECT_EQ(at(480, 320), kRed) << "global z beats tree order";
        red->setGlobalZOrder(0);
        blue->setGlobalZOrder(-1);
        render();
        EXPECT_EQ(at(480, 320), kRed) << "negative global z goes under";
        red->removeFromParent();
        blue->removeFromParent();
    }
    // Parent and child: negative local z draws the child before its parent.
    struct ChildCase {
        int localZ;
        Rgba top;
    };
    for (const ChildCase& c : {ChildCase{-1, kRed}, ChildCase{0, kBlue}, ChildCase{1, kBlue}}) {
        SCOPED_TRACE(testing::Message() << "child local z " << c.localZ);
        auto* red = addSprite(scene, "red", 480, 320);
        auto* blue = Sprite::create("blue");
        blue->setPosition(50, 50);  // the parent's centre, in its own space
        red->addChild(blue, c.localZ);
        render();
        EXPECT_EQ(at(480, 320), c.top);
        red->removeFromParent();
    }
}

TEST_F(RendererTest, FadeCoversTheSceneWithBlack) {
    addSprite(scene, "white", 480, 320)->setScale(10);
    struct Case {
        float fade;
        int expected;
    };
    for (const Case& c : {Case{0, 255}, Case{0.5f, 128}, Case{1, 0}}) {
        SCOPED_TRACE(testing::Message() << "fade " << c.fade);
        render(c.fade);
        EXPECT_NEAR(at(480, 320).g, c.expected, 2);
    }
}

TEST_F(RendererTest, SceneChangeWithFadeIsBlackAtItsMidpoint) {
    addSprite(scene, "red", 480, 320)->setScale(10);
    auto* next = Scene::create();
    auto* blue = Sprite::create("blue");
    blue->setPosition(480, 320);
    blue->setScale(10);
    next->addChild(blue);

    struct Sample {
        double time;
        Rgba color;
    };
    std::vector<Sample> samples;
    struct Probe : FrameRenderer {
        std::function<void(Scene*, float)> fn;
        void renderFrame(Scene* s, float fade) override { fn(s, fade); }
    } probe;
    probe.fn = [&](Scene* s, float fade) {
        renderer->renderFrame(s, fade);
        samples.push_back({director->getTime(), at(480, 320)});
    };
    director->setRenderer(&probe);
    director->replaceSceneWithFade(next, 0.5);
    frames(20);
    director->setRenderer(nullptr);

    ASSERT_FALSE(samples.empty());
    auto brightness = [](const Rgba& c) { return c.r + c.g + c.b; };
    const Sample* darkest = &samples.front();
    for (const Sample& s : samples)
        if (brightness(s.color) < brightness(darkest->color)) darkest = &s;
    // Frames fall either side of 0.25 s; the nearest is within 1/30 s of full black.
    EXPECT_NEAR(darkest->time, 0.25, 1.0 / 30 + 1e-6);
    EXPECT_LE(brightness(darkest->color), 40);
    for (const Sample& s : samples) {
        if (s.time < 0.2) {
            EXPECT_EQ(s.color.b, 0) << "old scene until the midpoint, t=" << s.time;
        }
        if (s.time > 0.3) {
            EXPECT_EQ(s.color.r, 0) << "new scene after it, t=" << s.time;
        }
    }
    EXPECT_EQ(samples.back().color, kBlue);
}

TEST_F(RendererTest, ExactFitStretchesEachAxisOnItsOwn) {
    makeTarget(480, 640);  // half as wide as the design area
    auto* s = addSprite(scene, "red", 480, 320);
    s->setAnchorPoint({0, 0});
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        render();
        // Design (480..580, 320..420) lands on pixels x 240..290, y 220..320.
        EXPECT_EQ(pixelAt(surface, 245, 315), kRed);
        EXPECT_EQ(pixelAt(surface, 285, 225), kRed);
        EXPECT_EQ(pixelAt(surface, 295, 315), kBlack);
        EXPECT_EQ(pixelAt(surface, 235, 315), kBlack);
    }
}

TEST_F(RendererTest, PicturesUploadOncePerRendererAndOutliveEitherSide) {
    auto* s = addSprite(scene, "red", 480, 320);
    s->setScale(1.5f);  // steady and scaled: the software renderer keeps a scaled copy too
    render();
    render();
    EXPECT_EQ(renderer->uploadedTextureCount(), 1u);
    EXPECT_EQ(renderer->transformedCopyCount(), 1u);

    // A second renderer (a screenshot's) keeps its own copy; dropping it leaves ours intact.
    {
        SDL_Surface* other = renderSceneToSurface(scene, 0, 96, 64);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(pixelAt(other, 48, 32), kRed);
        SDL_FreeSurface(other);
    }
    render();
    EXPECT_EQ(at(480, 320), kRed);

    // The picture going first frees this renderer's copy too.
    s->removeFromParent();
    TextureCache::getInstance().removeAll();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(renderer->uploadedTextureCount(), 0u);
    EXPECT_EQ(renderer->transformedCopyCount(), 0u) << "copies of a dead picture go with it";
    render();
    EXPECT_EQ(at(480, 320), kBlack);
}

TEST_F(RendererTest, StillsSampleScaledPicturesSmoothly) {
    // Two pixels, red | blue, blown up 100 times: a screenshot shows a blend across the seam,
    // not two blocks, and turned pictures blend too.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint32*>(s->pixels);
    px[0] = SDL_MapRGBA(s->format, 255, 0, 0, 255);
    px[1] = SDL_MapRGBA(s->format, 0, 0, 255, 255);
    TextureCache::getInstance().addSurface("seam", s);
    auto* sprite = addSprite(scene, "seam", 480, 320);
    sprite->setScale(100);
    for (float rotation : {0.0f, 30.0f}) {
        SCOPED_TRACE(testing::Message() << "rotation " << rotation);
        sprite->setRotation(rotation);
        SDL_Surface* still = renderSceneToSurface(scene, 0, 960, 640);
        ASSERT_NE(still, nullptr);
        Rgba seam = pixelAt(still, 480, 320);
        SDL_FreeSurface(still);
        EXPECT_GT(seam.r, 60) << seam;
        EXPECT_GT(seam.b, 60) << seam;
    }
}

TEST(SmoothScaling, EveryPixelIsTheBilinearBlendOfItsFourNeighbours) {
    // Odd sizes up and down, flipped or not: each box pixel's centre maps back into the
    // picture, and its color is the blend of the four pixels around it (edges repeat), by
    // weights in 256ths, channel by channel: the vectorised and the plain paths agree.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 9, 7, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(picture, nullptr);
    auto* px = static_cast<Uint32*>(picture->pixels);
    for (int i = 0; i < picture->w * picture->h; ++i) px[i] = static_cast<Uint32>(i) * 2654435761u;
    auto at = [&](int x, int y) { return px[y * (picture->pitch / 4) + x]; };
    auto blend = [](Uint32 a, Uint32 b, unsigned w) {
        Uint32 out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            Uint32 ca = (a >> shift) & 255, cb = (b >> shift) & 255;
            out |= ((ca * (256 - w) + cb * w) >> 8) << shift;
        }
        return out;
    };
    auto tap = [](double at, int size, int& first, int& second) {
        at -= 0.5;
        int i = static_cast<int>(std::floor(at));
        unsigned w = static_cast<unsigned>((at - i) * 256);
        first = std::clamp(i, 0, size - 1);
        second = std::clamp(i + 1, 0, size - 1);
        return w;
    };
    struct Case {
        int w, h, flip;
    };
    for (const Case& c : {Case{23, 17, SDL_FLIP_NONE}, Case{23, 17, SDL_FLIP_HORIZONTAL},
                          Case{5, 3, SDL_FLIP_VERTICAL}, Case{40, 2, SDL_FLIP_NONE}}) {
        TransformCache::Request request{nullptr,        picture, {0, 0, 9, 7}, c.w, c.h, 0.0,
                                        c.flip,
                                        /*smooth=*/true};
        int bw = 0, bh = 0;
        SDL_Surface* box = TransformCache::transform(request, &bw, &bh);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(bw, c.w);
        ASSERT_EQ(bh, c.h);
        int wrong = 0;
        for (int oy = 0; oy < bh; ++oy)
            for (int ox = 0; ox < bw; ++ox) {
                double u = (ox + 0.5) * 9.0 / c.w, v = (oy + 0.5) * 7.0 / c.h;
                if (c.flip & SDL_FLIP_HORIZONTAL) u = 9 - u;
                if (c.flip & SDL_FLIP_VERTICAL) v = 7 - v;
                int x0, x1, y0, y1;
                unsigned wx = tap(u, 9, x0, x1), wy = tap(v, 7, y0, y1);
                // Rows first, then columns (each step rounds down).
                Uint32 want =
                    blend(blend(at(x0, y0), at(x0, y1), wy), blend(at(x1, y0), at(x1, y1), wy), wx);
                Uint32 got = static_cast<Uint32*>(box->pixels)[oy * (box->pitch / 4) + ox];
                wrong += got != want;
            }
        SDL_FreeSurface(box);
        EXPECT_EQ(wrong, 0) << c.w << "x" << c.h << " flip " << c.flip;
    }
    SDL_FreeSurface(picture);
}

TEST(TransformSamplers, EachDrawsWhatThePerPixelReferenceDraws) {
    // Every fast sampler (unturned or turned, nearest or smooth, flipped or not, the whole
    // picture or a part of it) against the plain per-pixel one: they may part only where a
    // sample falls on a pixel's edge (nearest), on the picture's rim (turned), or by the
    // rounding of a blend weight (smooth): a sampler off by a row, flipped the wrong way or
    // weighting the wrong neighbour differs nearly everywhere.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(picture, nullptr);
    auto* px = static_cast<Uint32*>(picture->pixels);
    for (int i = 0; i < picture->w * picture->h; ++i) px[i] = static_cast<Uint32>(i) * 2654435761u;
    for (bool smooth : {false, true})
        for (double angle : {0.0, 15.0, 90.0, 200.0})
            for (int flip : {0, 1, 2, 3})
                for (SDL_Rect part : {SDL_Rect{0, 0, 37, 23}, SDL_Rect{3, 2, 20, 15}})
                    for (auto [w, h] : {std::pair{37, 23}, {80, 11}, {9, 50}}) {
                        TransformCache::Request request{nullptr, picture, part, w, h, angle, flip};
                        request.smooth = smooth;
                        int bw = 0, bh = 0;
                        SDL_Surface* fast = TransformCache::transform(request, &bw, &bh);
                        request.reference = true;
                        SDL_Surface* reference = TransformCache::transform(request, &bw, &bh);
                        ASSERT_NE(fast, nullptr);
                        ASSERT_NE(reference, nullptr);
                        // Apart by more than the weights' rounding, in some channel.
                        const long apart = comparePictures(reference, fast, 3).differing;
                        SDL_FreeSurface(fast);
                        SDL_FreeSurface(reference);
                        EXPECT_LE(apart, bw + bh)
                            << (smooth ? "smooth" : "nearest") << " " << angle << " deg, flip "
                            << flip << ", part " << part.w << "x" << part.h << " at " << w << "x"
                            << h << ": " << apart << " of " << bw * bh << " pixels";
                    }
    SDL_FreeSurface(picture);
}

TEST_F(RendererTest, FastPathsDrawWhatThePlainPathsDraw) {
    // One scene through each software sampling, fast paths on and off: scaled, turned,
    // flipped, faded and tinted pictures, a one-colored veil blown up, a picture off screen,
    // and see-through fills. Frames after the first draw steady pictures from ready copies.
    makePicture("speck", 4, 4, {40, 200, 90, 255});
    int n = 0;
    for (float rotation : {0.0f, 30.0f, 135.0f})
        for (float scale : {0.6f, 1.0f, 2.5f}) {
            auto* s = addSprite(scene, n % 2 ? "cornered" : "white", 100.0f + 95 * (n % 9),
                                120.0f + 160 * static_cast<float>(n / 9 + (n % 3)));
            s->setRotation(rotation);
            s->setScale(scale, scale * (n % 2 ? 1.3f : 1));
            s->setFlippedX(n % 4 == 1);
            s->setFlippedY(n % 3 == 2);
            s->setOpacity(n % 5 == 0 ? 140 : 255);
            if (n % 4 == 3) s->setColor({250, 120, 60});
            ++n;
        }
    auto* veil = addSprite(scene, "speck", 480, 320);
    veil->setScale(200, 140);
    veil->setOpacity(90);
    addSprite(scene, "red", 1500, 320)->setScale(3);
    for (Renderer::Sampling sampling : {Renderer::Sampling::Fast, Renderer::Sampling::Smooth}) {
        SCOPED_TRACE(sampling == Renderer::Sampling::Fast ? "fast sampling" : "smooth sampling");
        SDL_Surface* drawn[2] = {};
        for (bool fastPaths : {true, false}) {
            SDL_Surface* out =
                SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_Renderer* target = SDL_CreateSoftwareRenderer(out);
            ASSERT_NE(target, nullptr);
            {
                Renderer r(target, false, sampling);
                r.setFastPaths(fastPaths);
                r.setOverlay([](Renderer& o) {
                    o.fillDesignRect({20, 20, 300, 80}, {0, 0, 255, 120});
                    o.fillDesignRect({640, 20, 300, 80}, {255, 255, 0, 255});
                });
                for (int frame = 0; frame < 3; ++frame) r.renderFrame(scene, 0);
                EXPECT_EQ(r.transformedCopyCount() > 0, fastPaths);
            }
            SDL_DestroyRenderer(target);
            drawn[fastPaths ? 0 : 1] = out;
        }
        // Pixels apart where the plain picture is flat all around them (no edge within two
        // pixels, where the paths may blend a rim differently).
        long inside = 0, apart = 0;
        auto channelsApart = [](Rgba a, Rgba b) {
            return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 8;
        };
        for (int y = 2; y < 638; ++y)
            for (int x = 2; x < 958; ++x) {
                const Rgba plain = pixelAt(drawn[1], x, y);
                if (!channelsApart(plain, pixelAt(drawn[0], x, y))) continue;
                ++apart;
                bool flat = true;
                for (int dy = -2; dy <= 2 && flat; ++dy)
                    for (int dx = -2; dx <= 2 && flat; ++dx)
                        flat = !channelsApart(plain, pixelAt(drawn[1], x + dx, y + dy));
                inside += flat;
            }
        EXPECT_EQ(inside, 0) << "inside flat areas, of " << apart << " pixels apart";
        SDL_FreeSurface(drawn[0]);
        SDL_FreeSurface(drawn[1]);
    }
}

TEST_F(RendererTest, StillsBlendAOneColorVeilOverTheScene) {
    // A small see-through picture of one color stretched over the screen (a dimming veil),
    // tinted: a still blends its tinted color over what lies below, everywhere it covers.
    addSprite(scene, "red", 480, 320)->setScale(20);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 128));
    TextureCache::getInstance().addSurface("veil", s);
    auto* veil = addSprite(scene, "veil", 480, 320);
    veil->setScale(240, 160);
    veil->setColor({0, 0, 255});
    for (int still = 0; still < 2; ++still) {
        SDL_Surface* picture = renderSceneToSurface(scene, 0, 960, 640);
        ASSERT_NE(picture, nullptr);
        for (auto [x, y] : {std::pair{480, 320}, {2, 2}, {957, 637}}) {
            Rgba c = pixelAt(picture, x, y);
            EXPECT_NEAR(c.r, 127, 3) << x << "," << y;
            EXPECT_EQ(c.g, 0) << x << "," << y;
            EXPECT_NEAR(c.b, 128, 3) << x << "," << y;
        }
        SDL_FreeSurface(picture);
    }
}

TEST_F(RendererTest, OverlayDrawsAfterTheFadeAndTextNeedsAFont) {
    addSprite(scene, "white", 480, 320)->setScale(10);
    bool textDrawn = false;
    renderer->setOverlay([&](Renderer& r) {
        r.fillDesignRect({0, 0, 960, 100}, {255, 0, 0, 255});
        textDrawn = r.drawText("Hello", {480, 400}, 60, {0, 0, 255, 255});
    });
    render(1.0f);
    EXPECT_EQ(at(480, 50), kRed);
    EXPECT_EQ(at(480, 320), kBlack);
    ASSERT_TRUE(textDrawn);
    int blue = 0;
    for (int x = 380; x < 580; ++x)
        for (int y = 370; y < 430; ++y)
            if (at(static_cast<float>(x), static_cast<float>(y)).b > 128) ++blue;
    EXPECT_GT(blue, 100);
}

TEST_F(RendererTest, OverlayTextStretchesWithTheOutputLikeTheScene) {
    // The same line on a design-sized target and on one half as wide: exact fit halves its
    // width in pixels and keeps its height.
    struct Extent {
        int w = 0, h = 0;
    };
    auto measure = [&](int width) {
        makeTarget(width, 640);
        renderer->setOverlay([](Renderer& r) {
            r.drawText("Hello there", {480, 320}, 60, {255, 255, 255, 255});
        });
        render();
        int minX = surface->w, maxX = -1, minY = surface->h, maxY = -1;
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x)
                if (pixelAt(surface, x, y).r > 128) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        return maxX < 0 ? Extent{} : Extent{maxX - minX + 1, maxY - minY + 1};
    };
    Extent full = measure(960), half = measure(480);
    ASSERT_GT(full.w, 100) << "no font?";
    EXPECT_NEAR(half.w, full.w / 2.0, full.w * 0.08);
    EXPECT_NEAR(half.h, full.h, 3);
}

TEST_F(RendererTest, GameAreaHoldsTheSceneAndTheOverlayReachesBelowIt) {
    // A 960 x 730 output whose top 640 rows are the game area (the window's ads strip below).
    makeTarget(960, 730);
    renderer->setGameArea({0, 0, 960, 640});
    addSprite(scene, "red", 480, 320)->setScale(20);  // far larger than the design area
    renderer->setOverlay([](Renderer& r) {
        r.fillDesignRect({0, -90, 480, 90}, {0, 0, 255, 255});
    });
    render();
    EXPECT_EQ(pixelAt(surface, 480, 320), kRed);
    EXPECT_EQ(pixelAt(surface, 900, 639), kRed);
    // Below the area: the overlay at negative design y, and the clip keeps the scene out.
    EXPECT_EQ(pixelAt(surface, 200, 700), kBlue);
    EXPECT_EQ(pixelAt(surface, 700, 700), kBlack);
    EXPECT_EQ(pixelAt(surface, 700, 641), kBlack);
}

// --- the other node kinds

class NodeKindsTest : public RendererTest {
protected:
    // Pixels in a design-space area that satisfy `match`.
    int count(Rect area, const std::function<bool(Rgba)>& match) const {
        int n = 0;
        for (float x = area.getMinX(); x < area.getMaxX(); x += 2)
            for (float y = area.getMinY(); y < area.getMaxY(); y += 2)
                if (match(at(x, y))) ++n;
        return n;
    }
    static bool lit(Rgba c) { return c.r + c.g + c.b > 60; }
};

TEST_F(NodeKindsTest, LabelDrawsItsTextInItsColorInsideItsBox) {
    auto* label = Label::create("Hello there", "", 48);
    label->setTextColor({0, 255, 0, 255});
    label->setPosition(480, 320);
    scene->addChild(label);
    render();
    Size box = label->getContentSize();
    ASSERT_GT(box.width, 100);
    Rect inside{480 - box.width / 2, 320 - box.height / 2, box.width, box.height};
    int green = count(inside, [](Rgba c) { return c.g > 128 && c.r < 60 && c.b < 60; });
    EXPECT_GT(green, 50) << "the text shows";
    EXPECT_EQ(count({0, 0, 960, 200}, lit), 0) << "and nothing far outside its box";

    label->setOpacity(0);
    render();
    EXPECT_EQ(count(inside, lit), 0);
}

TEST_F(NodeKindsTest, LabelAlignmentPlacesTheLineInItsBox) {
    struct Case {
        TextHAlignment h;
        float litFrom, litTo;  // x range, in the box, that must hold text
    };
    for (const Case& c :
         {Case{TextHAlignment::Left, 0, 150}, Case{TextHAlignment::Right, 450, 600}}) {
        auto* label = Label::create("Hi", "", 40);
        label->setDimensions(600, 100);
        label->setAlignment(c.h);
        label->setAnchorPoint({0, 0});
        label->setPosition(100, 100);
        scene->addChild(label);
        render();
        EXPECT_GT(count({100 + c.litFrom, 100, c.litTo - c.litFrom, 100}, lit), 10);
        float otherFrom = c.litFrom < 300 ? 450 : 0;
        EXPECT_EQ(count({100 + otherFrom, 100, 150, 100}, lit), 0);
        label->removeFromParent();
    }
}

TEST_F(NodeKindsTest, ParticlesShowAroundTheirEmitterAsTintedDots) {
    ParticleConfig config;
    config.maxParticles = 20;
    config.lifespan = 5;
    config.startSize = config.finishSize = 40;
    config.startColor[0] = 1, config.startColor[1] = 0, config.startColor[2] = 0,
    config.startColor[3] = 1;
    config.finishColor[0] = 1, config.finishColor[1] = 0, config.finishColor[2] = 0,
    config.finishColor[3] = 1;
    auto* system = ParticleSystem::createWithConfig(config);
    system->setPosition(300, 200);
    scene->addChild(system);
    frames(10);
    ASSERT_GT(system->getParticleCount(), 0);
    render();
    Rgba c = at(300, 200);
    EXPECT_GT(c.r, 200) << c;
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(at(330, 200), kBlack) << "a 40-unit dot ends 20 units out";
    EXPECT_EQ(count({500, 0, 460, 640}, lit), 0);

    // A lone dot reads at its size: solid well out from its centre, soft only at the rim.
    system->removeFromParent();
    config.maxParticles = 1;
    auto* lone = ParticleSystem::createWithConfig(config);
    lone->setEmissionRate(100);  // the one particle at once
    lone->setPosition(700, 400);
    scene->addChild(lone);
    frames(3);
    ASSERT_EQ(lone->getParticleCount(), 1);
    render();
    EXPECT_GT(at(700, 400).r, 240);
    EXPECT_GT(at(710, 400).r, 200) << "half way to the rim";
    EXPECT_LT(at(718, 400).r, 160) << "the rim is soft";
}

TEST_F(NodeKindsTest, BarProgressShowsThePartFromItsMidpoint) {
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        Vec2 shown, hidden;  // design points
    };
    // A 100 x 100 bar centred on (480, 320): x 430..530, y 270..370.
    const Case cases[] = {
        {{0, 0}, {1, 0}, 50, {440, 360}, {520, 360}},   // grows to the right from the left edge
        {{1, 0}, {1, 0}, 50, {520, 280}, {440, 280}},   // grows to the left from the right edge
        {{0, 0}, {0, 1}, 30, {440, 280}, {440, 310}},   // grows upwards from the bottom
        {{0, 0}, {1, 0}, 100, {525, 365}, {540, 320}},  // full, and no further
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "midpoint " << c.midpoint.x << "," << c.midpoint.y << " rate " << c.rate.x
                     << "," << c.rate.y << " at " << c.percent);
        auto* bar = ProgressBar::create("red");
        bar->setType(ProgressBar::Type::Bar);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        bar->setPosition(480, 320);
        scene->addChild(bar);
        render();
        EXPECT_EQ(at(c.shown.x, c.shown.y), kRed);
        EXPECT_EQ(at(c.hidden.x, c.hidden.y), kBlack);
        bar->removeFromParent();
    }
}

TEST_F(NodeKindsTest, RadialProgressSweepsClockwiseFromTheTop) {
    // Quadrant sample points around the centre (480, 320) of a 100 x 100 picture.
    const Vec2 topRight{505, 345}, bottomRight{505, 295}, bottomLeft{455, 295}, topLeft{455, 345};
    struct Case {
        float percent;
        bool reverse;
        std::vector<Vec2> shown, hidden;
    };
    const Case cases[] = {
        {25, false, {topRight}, {bottomRight, bottomLeft, topLeft}},
        {50, false, {topRight, bottomRight}, {bottomLeft, topLeft}},
        {75, false, {topRight, bottomRight, bottomLeft}, {topLeft}},
        {100, false, {topRight, bottomRight, bottomLeft, topLeft, {431, 369}, {529, 271}}, {}},
        {25, true, {topLeft}, {topRight, bottomRight, bottomLeft}},
        {0, false, {}, {topRight, bottomRight, bottomLeft, topLeft}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << "% reverse " << c.reverse);
        auto* bar = ProgressBar::create("red");
        bar->setType(ProgressBar::Type::Radial);
        bar->setReverseDirection(c.reverse);
        bar->setPercentage(c.percent);
        bar->setPosition(480, 320);
        scene->addChild(bar);
        render();
        for (Vec2 p : c.shown) EXPECT_EQ(at(p.x, p.y), kRed) << p.x << "," << p.y;
        for (Vec2 p : c.hidden) EXPECT_EQ(at(p.x, p.y), kBlack) << p.x << "," << p.y;
        bar->removeFromParent();
    }
}

TEST_F(NodeKindsTest, HalfTransparentBarOfAnOpaquePictureBlends) {
    // The same opaque picture drawn solid as a sprite first must not leave the bar solid.
    addSprite(scene, "white", 480, 320)->setScale(3);
    addSprite(scene, "red", 100, 100);
    for (auto type : {ProgressBar::Type::Radial, ProgressBar::Type::Bar}) {
        SCOPED_TRACE(type == ProgressBar::Type::Radial ? "radial" : "bar");
        auto* bar = ProgressBar::create("red");
        bar->setType(type);
        bar->setMidpoint({0, 0});
        bar->setBarChangeRate({1, 0});
        bar->setPercentage(100);
        bar->setPosition(480, 320);
        bar->setOpacity(128);
        scene->addChild(bar);
        render();
        Rgba c = at(490, 330);
        EXPECT_EQ(c.r, 255);
        EXPECT_NEAR(c.g, 127, 3) << c;
        bar->removeFromParent();
    }
}

TEST_F(NodeKindsTest, WebViewIsAWhitePanelShowingItsAddress) {
    auto* web = WebView::create();
    web->setContentSize({600, 400});
    web->setPosition(480, 320);
    ASSERT_TRUE(web->loadURL("https://example.org/privacy"));
    scene->addChild(web);
    render();
    EXPECT_EQ(at(480, 250), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(at(170, 320), kBlack) << "only its own rect";
    // The address bar at the top holds dark text.
    int dark = count({180, 470, 600, 48}, [](Rgba c) { return c.r < 120 && c.g < 120; });
    EXPECT_GT(dark, 20);
}

}  // namespace
