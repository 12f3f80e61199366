// The gameplay frame, driven through a minimal scene per table row: the touch gate, home (its
// host key, and whether the handler goes on), next, the more-apps poll and the screenshot.
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/ScreenCapture.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "game/base/StoredKeys.h"
#include "game/frame/GameplayFrame.h"
#include "tests/support/AppFixture.h"

namespace {

// The least a scene on the frame does: a scene root with the more-apps button, the frame's
// steps in order, and a count of the touches the prologue lets through.
class TestFrame : public GameplayFrame {
public:
    explicit TestFrame(const FrameTable& table) : GameplayFrame(table) {}

    // The steps depend on their order: the base layer comes first and ends the build if it fails,
    // and the more-apps sprite must be in the root before the root is handed over for adoption.
    bool build(engine::PhysicsWorld* world) {
        if (!initFrameLayer()) return false;
        registerFrameListeners(world);
        addCornerPicture();
        engine::Node* root = engine::Node::create();
        root->setContentSize({960, 640});
        engine::Sprite* more = engine::Sprite::create("menus/moreGames.png");
        more->setName("moreGames");
        // Only a starting place. Adoption lets the row decide: under kShopping the button ends up
        // at 80, 40.
        more->setPosition(700, 500);
        root->addChild(more);
        addChild(root, 0);
        adoptMoreAppsButton(root);
        createTouchParticles();
        // Rows with buttonsOnEntry get their buttons only once the scene is entered, so for them
        // the button getters are of use only after enter() has run a frame.
        if (!frameTable().buttonsOnEntry) createCommonButtons();
        return true;
    }

    int sceneTouches = 0;
    // One entry per call, in order, so a test can tell a hide followed by a restore from a hide
    // alone.
    std::vector<bool> screenshotHidden;

protected:
    bool onSceneTouchBegan(engine::Touch*, const engine::Vec2&) override {
        ++sceneTouches;
        return true;
    }
    void setScreenshotHidden(bool hidden) override { screenshotHidden.push_back(hidden); }
};

// A frame class as a screen writes one, for any row: the frame's factories build it.
template <const FrameTable& Row>
class RowFrame : public TestFrame {
public:
    // createFrameScene is called with a type and no arguments, so the row has to come with the
    // class itself.
    static constexpr const FrameTable& kFrame = Row;
    RowFrame() : TestFrame(Row) {}
    static RowFrame* create(engine::PhysicsWorld* world) {
        return createFrameLayer<RowFrame>(world);
    }
    bool init(engine::PhysicsWorld* world) { return build(world); }
};

class FrameTest : public app_test::AppTest {
protected:
    // Brings a row's frame on screen and runs one frame, so that the entry hooks have run before a
    // test looks at it. The returned pointer owns nothing: the frame belongs to its scene and goes
    // with it, for instance on director->reset().
    TestFrame* enter(const FrameTable& table) {
        engine::Scene* scene =
            table.physics ? engine::Scene::createWithPhysics() : engine::Scene::create();
        auto* frame = new TestFrame(table);
        // An ASSERT cannot be used here, because the function returns a value.
        EXPECT_TRUE(frame->build(scene->getPhysicsWorld()));
        // Gives up the reference from new. The scene takes its own in addChild, before the pool is
        // drained.
        frame->autorelease();
        scene->addChild(frame);
        director->runWithScene(scene);
        frames(1);
        return frame;
    }
    // A frame runs after each half of the tap, so whatever the touch schedules has begun when the
    // caller checks.
    void tapAt(engine::Vec2 p) {
        director->handleTouch(engine::EventTouch::Code::Began, 0, director->convertToUI(p));
        frames(1);
        director->handleTouch(engine::EventTouch::Code::Ended, 0, director->convertToUI(p));
        frames(1);
    }
    // The node's own point: at scale 0 a bounding box is nothing but this point.
    static engine::Vec2 pointOf(engine::Node* n) { return n->getWorldBoundingBox().center(); }
    // The selection sound serves as the sign that a button reacted.
    bool clicked() { return audio->wasPlayed("sounds/selection.mp3"); }
};

TEST_F(FrameTest, SetUpKeepsThePicturesTheBudgetHolds) {
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    const char* earlier = "level1/floor.png";  // an earlier screen's, shown no more
    ASSERT_NE(cache.addImage(earlier), nullptr);
    enter(frame::kShopping);
    EXPECT_TRUE(cache.contains(earlier));
    EXPECT_TRUE(cache.contains("home.png"));

    director->reset();
    // The reset comes first, so the old scene no longer holds its pictures and a budget of zero
    // can drop those not in use.
    cache.setBudget(0);
    enter(frame::kShopping);
    EXPECT_FALSE(cache.contains(earlier));
    EXPECT_TRUE(cache.contains("home.png")) << "in use: dropping it would free nothing";
    // The cache is a singleton shared with later tests, so the budget must be put back. The checks
    // above are EXPECTs, which do not leave the test early.
    cache.setBudget(engine::TextureCache::kDefaultBudgetBytes);
}

TEST_F(FrameTest, WithTheGateOffNoButtonReactsAndNoParticleShows) {
    for (const FrameTable* row : {&frame::kShopping, &frame::kDressUp}) {
        SCOPED_TRACE(row->layerName);
        TestFrame* frame = enter(*row);
        // The gate is a stored key and is closed only after the scene is up, so the buttons are
        // built as usual and the gate alone holds the touches back.
        keys::set(keys::touchState, false);
        // Leaves out sounds from entering the scene, so a click heard below can only come from a
        // button.
        audio->mark();
        for (engine::Node* button :
             {static_cast<engine::Node*>(frame->getHomeButton()),
              static_cast<engine::Node*>(frame->getNextButton()),
              static_cast<engine::Node*>(frame->getCameraButton()), frame->getMoreAppsButton()}) {
            const engine::Vec2 p = pointOf(button);
            director->handleTouch(engine::EventTouch::Code::Began, 0, director->convertToUI(p));
            // Looked at between Began and Ended, while the finger is down and a particle would
            // show.
            EXPECT_FALSE(frame->getTouchParticle()->isActive());
            director->handleTouch(engine::EventTouch::Code::Ended, 0, director->convertToUI(p));
            frames(1);
        }
        EXPECT_FALSE(clicked());
        EXPECT_FALSE(director->isInTransition());
        EXPECT_FALSE(frame->isOverlayUp());
        EXPECT_EQ(frame->sceneTouches, 0);
        // Home writes this key, so its absence shows that the home handler did not run at all.
        EXPECT_EQ(store().hasKey("HandPointerPosition"), false);
        director->reset();
        // Opens the gate again, or the second row would be built with it already closed.
        keys::set(keys::touchState, true);
    }
}

TEST_F(FrameTest, ASceneBuiltButNeverEnteredLeavesNothingBehind) {
    // Candy making and dress-up hold their trail particles from init until the entry hook.
    auto buildAndDrop = [] {
        // Built without enter(), since that would run the scene and with it the entry hook this
        // test is meant to miss.
        auto* frame = new TestFrame(frame::kDressUp);
        EXPECT_TRUE(frame->build(nullptr));
        frame->release();
        // Autoreleased nodes stay alive until the pool is drained, and would otherwise be counted
        // as left behind.
        engine::AutoreleasePool::instance().drain();
    };
    buildAndDrop();  // pictures and particle files are cached from here on
    const long before = engine::Ref::liveObjects();
    buildAndDrop();
    EXPECT_EQ(engine::Ref::liveObjects(), before);
}

TEST_F(FrameTest, EachRowGetsTheSceneItAsksFor) {
    struct Case {
        // Each row gives a different template instance, but all have this signature, so plain
        // function pointers can hold them in one table.
        engine::Scene* (*create)();
        const FrameTable& row;
    } cases[] = {
        {&createFrameScene<RowFrame<frame::kSelection>>, frame::kSelection},
        {&createFrameScene<RowFrame<frame::kShopping>>, frame::kShopping},
        {&createFrameScene<RowFrame<frame::kCleaning>>, frame::kCleaning},
        {&createFrameScene<RowFrame<frame::kCandyMaking>>, frame::kCandyMaking},
        {&createFrameScene<RowFrame<frame::kDressUp>>, frame::kDressUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.layerName);
        engine::Scene* scene = c.create();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getPhysicsWorld() != nullptr, c.row.physics);
        // The layer must be the scene's only child; the front() below relies on there being one.
        ASSERT_EQ(scene->getChildren().size(), 1u);
        auto* frame = dynamic_cast<GameplayFrame*>(scene->getChildren().front());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getName(), c.row.layerName);
        // Only a physics scene's layer holds the static edge box around the visible area.
        EXPECT_EQ(frame->getChildByName("edgeBox") != nullptr, c.row.physics);
    }
}

struct HomeCase {
    const FrameTable* row;
    // The value home is expected to store under HandPointerPosition for the selection screen to
    // find.
    int handPointer;
    // Whether home leaves the touch gate closed.
    bool gateOff;
    // Whether the touch that hit home still goes on to onSceneTouchBegan, which adds one to
    // sceneTouches.
    bool continues;
};

class FrameHome : public FrameTest, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(FrameHome, HomeLeadsToTheSelectionWritingTheHostKey) {
    const HomeCase c = GetParam();
    TestFrame* frame = enter(*c.row);
    const engine::Vec2 home = pointOf(frame->getHomeButton());
    // Only Began is sent: home acts on the press and does not wait for the release.
    director->handleTouch(engine::EventTouch::Code::Began, 0, director->convertToUI(home));
    EXPECT_TRUE(clicked());
    // -1 is not an expected value in any case, so a key that was never written fails.
    EXPECT_EQ(store().getIntegerForKey("HandPointerPosition", -1), c.handPointer);
    EXPECT_EQ(keys::get(keys::touchState), !c.gateOff);
    EXPECT_EQ(frame->sceneTouches, c.continues ? 1 : 0);
    frames(1);
    EXPECT_TRUE(director->isInTransition());
    for (int i = 0; i < 20; ++i) frames(1);
    engine::Scene* scene = director->getRunningScene();
    ASSERT_NE(scene, nullptr);
    // The first child of the running scene is the screen's layer, and its name tells which screen
    // was reached.
    EXPECT_EQ(scene->getChildren().front()->getName(), "GamePlayScenceSelection");
}

// In the two rows that close the gate the handler also goes on; in the other two it does neither.
INSTANTIATE_TEST_SUITE_P(Levels, FrameHome,
                         ::testing::Values(HomeCase{&frame::kShopping, 4, true, true},
                                           HomeCase{&frame::kCleaning, 1, true, true},
                                           HomeCase{&frame::kCandyMaking, 1, false, false},
                                           HomeCase{&frame::kDressUp, 2, false, false}),
                         [](const auto& info) { return std::string(info.param.row->layerName); });

// Every button each row's prologue tests, at scale 0 (a box that is a single point), hidden, and
// shown: only the last takes a touch.
struct ButtonCase {
    const FrameTable* row;
    FrameButton button;
};

// Pairs come from each row's own list, so a button added to a row is covered without a change
// here, while a new row must be added to the loop. A row may list Camera without having one, and
// that pair is left out.
std::vector<ButtonCase> everyRowsButtons() {
    std::vector<ButtonCase> cases;
    for (const FrameTable* row : {&frame::kSelection, &frame::kShopping, &frame::kCleaning,
                                  &frame::kCandyMaking, &frame::kDressUp})
        for (int i = 0; i < row->testCount; ++i)
            if (row->tests[i] != FrameButton::Camera || row->camera.present)
                cases.push_back({row, row->tests[i]});
    return cases;
}

// The result becomes part of a test name. A new FrameButton needs its own case, because gtest does
// not accept the final "?" in a name.
const char* nameOf(FrameButton button) {
    switch (button) {
        case FrameButton::MoreApps:
            return "MoreApps";
        case FrameButton::Home:
            return "Home";
        case FrameButton::Next:
            return "Next";
        case FrameButton::Camera:
            return "Camera";
    }
    return "?";
}

// gtest finds this by its name and the argument's namespace, so it must stay next to ButtonCase.
// Without it a failure would print the raw bytes of the case.
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.row->layerName << " " << nameOf(c.button);
}

class FrameButtonRule : public FrameTest, public ::testing::WithParamInterface<ButtonCase> {
protected:
    // Returns the common base type, since the getters differ in theirs. Null means no such button,
    // and the caller must check for it.
    engine::Node* buttonOf(TestFrame* frame, FrameButton button) {
        switch (button) {
            case FrameButton::MoreApps:
                return frame->getMoreAppsButton();
            case FrameButton::Home:
                return frame->getHomeButton();
            case FrameButton::Next:
                return frame->getNextButton();
            case FrameButton::Camera:
                return frame->getCameraButton();
        }
        return nullptr;
    }
    // What any of the buttons does: an overlay, a scene change, a photo, a click.
    std::string reaction(TestFrame* frame) {
        // Collects every effect instead of stopping at the first: the more-apps button gives
        // "overlay click ". An empty string means nothing happened.
        std::string what;
        if (frame->isOverlayUp()) what += "overlay ";
        if (director->isInTransition()) what += "scene change ";
        if (audio->wasPlayed("sounds/camera.mp3")) what += "photo ";
        if (clicked()) what += "click ";
        return what;
    }
};

TEST_P(FrameButtonRule, AButtonTakesATouchOnlyWhileItHasAnAreaAndShows) {
    const ButtonCase c = GetParam();
    TestFrame* frame = enter(*c.row);
    engine::Node* button = buttonOf(frame, c.button);
    ASSERT_NE(button, nullptr);
    // Made visible first, so that in this part only the scale can keep the touch out.
    button->setVisible(true);
    button->setScale(0);
    audio->mark();
    const engine::Vec2 p = pointOf(button);
    // The neighbouring points are there because an empty box must not take touches just beside its
    // point either.
    for (engine::Vec2 q : {p, p + engine::Vec2{1, 0}, p + engine::Vec2{0, 1}}) {
        tapAt(q);
        EXPECT_EQ(reaction(frame), "") << "scale 0, at " << q.x << ", " << q.y;
    }
    button->setScale(1);
    // Now the size is right and only visibility stands in the way.
    button->setVisible(false);
    tapAt(p);
    EXPECT_EQ(reaction(frame), "") << "hidden";

    button->setVisible(true);
    // Comes last because a reaction may change the scene. It also proves the aim: the same point
    // works once the button is shown at full size, so the silent taps above did not merely miss.
    tapAt(p);
    EXPECT_NE(reaction(frame), "") << "shown";
}

INSTANTIATE_TEST_SUITE_P(EveryRow, FrameButtonRule, ::testing::ValuesIn(everyRowsButtons()),
                         [](const auto& info) {
                             return std::string(info.param.row->layerName) +
                                    nameOf(info.param.button);
                         });

TEST_F(FrameTest, AMoreAppsOverlayBlocksTouchesUntilThePollSeesItClosed) {
    TestFrame* frame = enter(frame::kShopping);
    // Placed by the row, at scale 0; shown as an animation of its scene file could show it.
    EXPECT_EQ(frame->getMoreAppsButton()->getPosition(), (engine::Vec2{80, 40}));
    frame->getMoreAppsButton()->setScale(1);
    frame->getMoreAppsButton()->setVisible(true);
    tapAt({80, 40});
    EXPECT_TRUE(frame->isOverlayUp());
    EXPECT_TRUE(clicked());
    // False means the overlay has not been closed; true, further down, is how its closing is
    // reported.
    keys::set(keys::MoreAppClick, false);  // the overlay is still up
    // Later counts are compared with this one, so it does not matter whether the tap that opened
    // the overlay was counted too.
    const int before = frame->sceneTouches;
    tapAt({480, 320});
    // Longer than the two seconds between polls, so at least one poll has seen the key still false
    // and must have kept the block.
    until(3.0);
    tapAt({480, 320});
    EXPECT_EQ(frame->sceneTouches, before);
    keys::set(keys::MoreAppClick, true);
    const double closed = director->getTime();
    while (frame->isOverlayUp() && director->getTime() < closed + 2.1) frames(1);
    EXPECT_FALSE(frame->isOverlayUp());
    // At worst the key turns true just after a poll, and the next comes two seconds later. One
    // frame of 1/30 s is allowed on top, and 1e-6 for rounding.
    EXPECT_LE(director->getTime(), closed + 2.0 + 1.0 / 30 + 1e-6);
    tapAt({480, 320});
    // Exactly one more: the tap after closing gets through, and those made under the overlay are
    // not delivered late.
    EXPECT_EQ(frame->sceneTouches, before + 1);
}

// One row with its camera button shown or hidden, and whether a tap on the button should take a
// picture.
struct CameraCase {
    const FrameTable* row;
    bool cameraHidden;
    bool captures;
};

class FrameCamera : public FrameTest, public ::testing::WithParamInterface<CameraCase> {
protected:
    void SetUp() override {
        // This override replaces the fixture's own set-up, so it has to be called here for the
        // director, the store and the audio to be ready.
        FrameTest::SetUp();
        // Completions are held back so the test sees the scene while it is being captured.
        auto capture = std::make_unique<engine::RecordingCapture>();
        // Instead of running a completion, this stores it in pending, and the test calls it when
        // it has seen enough.
        capture->setPost([this](std::function<void()> fn) { pending.push_back(std::move(fn)); });
        // The plain pointer must be taken before the move, which hands the object over to Capture.
        recording = capture.get();
        engine::Capture::set(std::move(capture));
    }
    engine::RecordingCapture* recording = nullptr;
    std::vector<std::function<void()>> pending;
};

TEST_P(FrameCamera, CameraCapturesWithTheButtonsHiddenAndRestoresThem) {
    const CameraCase c = GetParam();
    TestFrame* frame = enter(*c.row);
    engine::Sprite* camera = frame->getCameraButton();
    ASSERT_NE(camera, nullptr);
    camera->setVisible(!c.cameraHidden);
    tapAt(pointOf(camera));
    if (!c.captures) {
        // A refused tap must leave no trace: neither a request nor the camera sound.
        EXPECT_TRUE(recording->requests().empty());
        EXPECT_FALSE(audio->wasPlayed("sounds/camera.mp3"));
        return;
    }
    ASSERT_EQ(recording->requests().size(), 1u);
    EXPECT_EQ(recording->requests()[0].fileName, "GalleryImageName.png");
    EXPECT_TRUE(audio->wasPlayed("sounds/camera.mp3"));
    // The gate stays closed for as long as the capture is under way, so no touch can disturb the
    // picture.
    EXPECT_FALSE(keys::get(keys::touchState));
    EXPECT_FALSE(frame->getHomeButton()->isVisible());
    EXPECT_FALSE(frame->getNextButton()->isVisible());
    EXPECT_FALSE(camera->isVisible());
    EXPECT_FALSE(frame->soundMenu()->isVisible());
    // A single true: the scene was told to hide its own things and not yet to show them again.
    EXPECT_EQ(frame->screenshotHidden, std::vector<bool>{true});
    // The capture touch went on to the scene's own handling.
    EXPECT_EQ(frame->sceneTouches, 1);

    // Makes sure there is a completion to call, and that one picture does not report twice.
    ASSERT_EQ(pending.size(), 1u);
    pending[0]();  // the capture reports back (it failed: no writer; that changes nothing)
    EXPECT_TRUE(keys::get(keys::touchState));
    EXPECT_TRUE(frame->getHomeButton()->isVisible());
    EXPECT_TRUE(camera->isVisible());
    EXPECT_TRUE(frame->soundMenu()->isVisible());
    // The second call, with false, comes only once the capture has reported back.
    EXPECT_EQ(frame->screenshotHidden, (std::vector<bool>{true, false}));
}

INSTANTIATE_TEST_SUITE_P(Rows, FrameCamera,
                         ::testing::Values(CameraCase{&frame::kDressUp, false, true},
                                           CameraCase{&frame::kDressUp, true, false},
                                           // scale 0: not even the button's very point
                                           CameraCase{&frame::kShopping, false, false},
                                           // hidden, in the row that once did not look
                                           CameraCase{&frame::kCleaning, true, false}),
                         [](const auto& info) {
                             // kDressUp appears twice, and gtest requires unique names, so the row
                             // alone would not be enough.
                             return std::string(info.param.row->layerName) +
                                    (info.param.cameraHidden ? "Hidden" : "Shown");
                         });

}  // namespace
