// Decorate on both of its tables: dress-up (eight categories of four pages of three, dropped
// when the boxes meet, each decoration settling where its hand points) and candy making (four
// categories on one page of four, dropped when the zone holds the finger, one hand, one zone and
// one candy picture for every category, settling at one point). A small tree made in code stands
// for each level's scene file, with pictures made in code, so what is shown here is the
// mechanism itself; the levels' own plays are in tests/game/levels/<level>.
#include "game/levels/kit/Decorate.h"

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "game/base/StoredKeys.h"
#include "game/frame/GameplayFrame.h"
#include "game/levels/candy/CandyTables.h"
#include "game/levels/dressup/DressUpTables.h"
#include "tests/support/AppFixture.h"

namespace {

using engine::Vec2;

constexpr Vec2 kGridAt{100, 85};
constexpr Vec2 kUpAt{50, 440}, kDownAt{50, 36};  // inside the grid
constexpr float kButtonX = 50;
constexpr Vec2 kAway{480, 600};  // far from every zone and button

// Where a category's zone is in the tree below: one per category, or the candy's single zone.
Vec2 zoneAt(const kit::DecorateRow& row, int c) {
    return row.drop == kit::CarryDrop::TargetHoldsFinger ? Vec2{560, 300}
                                                         : Vec2{320.0f + 80.0f * c, 320};
}
constexpr engine::Size kZoneSize{60, 60};
constexpr Vec2 kHandOffset{0, -40};  // a hand points from below its zone

// The least level a catalogue serves, its touches handed to the catalogue as a level does.
class DecorLevel : public GameplayFrame {
public:
    explicit DecorLevel(const FrameTable& frame, const kit::DecorateRow& row)
        : GameplayFrame(frame), decorate(row) {}
    bool build() {
        if (!initFrameLayer()) return false;
        registerFrameListeners(nullptr);
        createTouchParticles();
        return true;
    }
    kit::Decorate decorate;
    std::vector<int> dropped;
    std::vector<std::pair<int, int>> applied;

protected:
    bool onSceneTouchBegan(engine::Touch*, const Vec2& p) override {
        return decorate.touchBegan(p) != kit::Decorate::Began::Button;
    }
    void onSceneTouchMoved(engine::Touch*, const Vec2& p) override { decorate.touchMoved(p); }
    void onSceneTouchEnded(engine::Touch*, const Vec2&) override { decorate.touchEnded(); }
};

struct Catalogue {
    const char* name;
    const FrameTable& frame;
    const kit::DecorateRow& row;
};
const Catalogue kDressUp{"dress-up", frame::kDressUp, dressup::kDecorateRow};
const Catalogue kCandy{"candy making", frame::kCandyMaking, candy::kDecorateRow};

class DecorateTest : public app_test::AppTest, public ::testing::WithParamInterface<Catalogue> {
protected:
    void SetUp() override {
        AppTest::SetUp();
        build(GetParam());
    }

    void build(const Catalogue& cat) {
        level = new DecorLevel(cat.frame, cat.row);
        ASSERT_TRUE(level->build());
        level->autorelease();
        makePictures(cat.row);  // after the level's purge of the picture cache
        kit::Decorate& d = level->decorate;
        d.attach(
            level, nullptr, [this](int c) { level->dropped.push_back(c); },
            [this](int c, int item) {
                level->applied.push_back({c, item});
            });

        engine::Node* root = engine::Node::create();
        level->addChild(root, 0);
        grid = box(root, kGridAt, {100, 470}, {0, 0});
        grid->setVisible(false);
        upNode = box(grid, kUpAt, {60, 40});
        downNode = box(grid, kDownAt, {60, 40});
        d.setGrid(grid, upNode, downNode);
        engine::Node* buttonGrid = box(root, {0, 0}, {0, 0});
        d.setButtonGrid(buttonGrid);
        const int categories = cat.row.categories;
        for (int i = 0; i < categories; ++i)
            buttons.push_back(box(buttonGrid, {kButtonX, 80.0f + 60.0f * i}, {50, 50}));
        for (int i = 0; i < categories; ++i) d.setButton(i, buttons[i]);
        const bool shared = cat.row.drop == kit::CarryDrop::TargetHoldsFinger;
        for (int c = 0; c < categories; ++c) {
            if (c == 0 || !shared) {
                hands.push_back(box(root, zoneAt(cat.row, c) + kHandOffset, {20, 20}));
                zones.push_back(box(root, zoneAt(cat.row, c), kZoneSize));
                slots.push_back(engine::Sprite::create());
                root->addChild(slots.back());
                slots.back()->setVisible(false);
            }
            d.setCategory(c, hands.back(), zones.back(), slots.back());
        }
        chosen = engine::Sprite::create();
        chosen->setVisible(false);
        root->addChild(chosen, 1);
        d.setChosen(chosen);
        d.makeThumbnails();

        engine::Scene* scene = engine::Scene::create();
        scene->addChild(level);
        director->runWithScene(scene);
        frames(1);
    }

    static void makePictures(const kit::DecorateRow& row) {
        kit::Decorate names(row);
        for (int c = 0; c < row.categories; ++c)
            for (int n = 0; n < row.perCategory(); ++n) {
                picture(names.thumbnailPicture(c, n), 84);
                picture(names.decorationPicture(c, n), 100);
            }
    }
    static void picture(const std::string& name, int side) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 160, 255));
        engine::TextureCache::getInstance().addSurface(name, s);
    }
    static engine::Node* box(engine::Node* parent, Vec2 at, engine::Size size,
                             Vec2 anchor = {0.5f, 0.5f}) {
        engine::Node* n = engine::Node::create();
        n->setContentSize(size);
        n->setAnchorPoint(anchor);
        n->setPosition(at);
        parent->addChild(n);
        return n;
    }

    void down(Vec2 p) {
        director->handleTouch(engine::EventTouch::Code::Began, 0, director->convertToUI(p));
    }
    void move(Vec2 p) {
        director->handleTouch(engine::EventTouch::Code::Moved, 0, director->convertToUI(p));
    }
    void up(Vec2 p) {
        director->handleTouch(engine::EventTouch::Code::Ended, 0, director->convertToUI(p));
    }
    void tap(Vec2 p) {
        down(p);
        frames(1);
        up(p);
        frames(1);
    }
    // The centre of a node in the grid, in the layer's space.
    Vec2 inGrid(Vec2 p) const { return kGridAt + p; }
    Vec2 slotPoint(int k) const { return inGrid(row().slots[k]); }
    const kit::DecorateRow& row() const { return GetParam().row; }
    const kit::Decorate& deco() const { return level->decorate; }
    void openCategory(int c) { tap(buttons[c]->getPosition()); }
    // Picks slot k of the page shown and holds it there.
    void pickSlot(int k) {
        down(slotPoint(k));
        frames(1);
    }
    // The visible thumbnails' running numbers, in slot order.
    std::vector<int> shown(int c) const {
        std::vector<int> items;
        for (int p = 0; p < row().pages; ++p)
            for (int k = 0; k < static_cast<int>(row().slots.size()); ++k)
                if (engine::Sprite* s = deco().thumbnail(c, p, k); s && s->isVisible())
                    items.push_back(s->getTag());
        return items;
    }
    std::vector<int> page(int p) const {
        std::vector<int> items;
        const int slots = static_cast<int>(row().slots.size());
        for (int k = 0; k < slots; ++k) items.push_back(p * slots + k);
        return items;
    }
    bool gate() { return keys::get(keys::touchState); }
    // The frames a wait started between frames takes: it completes on the first frame whose
    // elapsed time reaches it.
    static int framesOf(double seconds) { return static_cast<int>(std::ceil(seconds * 30 - 1e-6)); }
    void advance(double seconds) { frames(framesOf(seconds)); }

    DecorLevel* level = nullptr;
    engine::Node* grid = nullptr;
    engine::Node* upNode = nullptr;
    engine::Node* downNode = nullptr;
    std::vector<engine::Node*> buttons, hands, zones;
    std::vector<engine::Sprite*> slots;
    engine::Sprite* chosen = nullptr;
};

// Every hand swings 7 sideways in 0.25 s and back, once for each category it points for: the
// candy's one hand four times as far. Round after round it comes back to the same place.
TEST_P(DecorateTest, EachHandSwingsAsFarAsTheCategoriesItServesRoundItsOwnPlace) {
    std::vector<Vec2> homes;
    std::vector<int> serves;
    for (engine::Node* hand : hands) {
        homes.push_back(hand->getPosition());
        int n = 0;
        for (int c = 0; c < row().categories; ++c) n += deco().hand(c) == hand;
        serves.push_back(n);
    }
    level->decorate.swingHands();
    auto expectOut = [&](double share, const char* when) {
        for (size_t i = 0; i < hands.size(); ++i) {
            EXPECT_NEAR(hands[i]->getPositionX(), homes[i].x + 7 * serves[i] * share, 0.01)
                << when << ", hand " << i;
            EXPECT_NEAR(hands[i]->getPositionY(), homes[i].y, 0.01) << when << ", hand " << i;
        }
    };
    frames(6);  // 0.2 s of the 0.25 s out
    expectOut(0.8, "first round, on the way out");
    frames(9);
    expectOut(0, "first round, back");
    frames(60 * 30);
    expectOut(0, "a minute later");
    frames(6);
    expectOut(0.8, "a minute later, on the way out");
}

TEST_P(DecorateTest, ThumbnailsAreMadeForEveryPageAndACategoryOpensThePageLastShown) {
    const int slots = static_cast<int>(row().slots.size());
    for (int c = 0; c < row().categories; ++c)
        for (int p = 0; p < row().pages; ++p)
            for (int k = 0; k < slots; ++k) {
                engine::Sprite* s = deco().thumbnail(c, p, k);
                ASSERT_NE(s, nullptr);
                EXPECT_EQ(s->getParent(), grid);
                EXPECT_EQ(s->getTag(), p * slots + k);
                EXPECT_EQ(s->getPosition(), row().slots[k]);
                EXPECT_EQ(s->getPictureName(), deco().thumbnailPicture(c, p * slots + k));
                EXPECT_TRUE(s->isVisible());  // inside the hidden grid
            }
    // Page buttons: as loaded, or out of the way at scale 0.
    EXPECT_EQ(upNode->getScale(), row().pageButtonsShown ? 1 : 0);

    audio->mark();
    for (engine::Node* hand : hands) hand->setVisible(true);
    openCategory(1);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(deco().currentCategory(), 1);
    EXPECT_EQ(shown(1), page(0));
    EXPECT_TRUE(shown(0).empty());
    EXPECT_TRUE(audio->wasPlayed(kit::kPickSound));
    EXPECT_EQ(hands[0]->isVisible(), !row().categoryHidesHands);
    EXPECT_FALSE(chosen->isVisible());  // a button is not a pick
}

// The touch rule on the catalogue: a category button, a page button or a thumbnail at scale 0
// (on its point or one unit beside it), hidden or in a hidden parent takes no touch; a closed
// grid turns no pages unseen.
TEST_P(DecorateTest, ButtonsAndThumbnailsTakeATouchOnlyWhileTheyHaveAnAreaAndShow) {
    kit::Decorate& d = level->decorate;
    auto refused = [&](engine::Node* node, engine::Node* parent) {
        const engine::Vec2 p = node->getWorldBoundingBox().center();
        std::string why;
        node->setScale(0);
        for (Vec2 q : {p, p + Vec2{1, 0}, p + Vec2{0, 1}})
            if (d.touchBegan(q) != kit::Decorate::Began::Passed) why += "scale 0; ";
        node->setScale(1);
        node->setVisible(false);
        if (d.touchBegan(p) != kit::Decorate::Began::Passed) why += "hidden; ";
        node->setVisible(true);
        parent->setVisible(false);
        if (d.touchBegan(p) != kit::Decorate::Began::Passed) why += "parent hidden; ";
        parent->setVisible(true);
        return why;
    };
    const int before = deco().currentCategory();
    EXPECT_EQ(refused(buttons[1], buttons[1]->getParent()), "") << "category button";
    EXPECT_EQ(deco().currentCategory(), before);
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(d.touchBegan(buttons[1]->getPosition()), kit::Decorate::Began::Button);
    EXPECT_TRUE(grid->isVisible());

    EXPECT_EQ(refused(upNode, grid), "") << "page button";
    EXPECT_EQ(d.touchBegan(inGrid(kUpAt)), kit::Decorate::Began::Button);
    EXPECT_EQ(deco().currentPage(), 1 % row().pages);

    EXPECT_EQ(refused(deco().thumbnail(1, deco().currentPage(), 0), grid), "") << "thumbnail";
    EXPECT_FALSE(deco().isChosen());
    EXPECT_EQ(d.touchBegan(slotPoint(0)), kit::Decorate::Began::Picked);
}

TEST_P(DecorateTest, BeforeAnyCategoryButtonAPickTakesTheThumbnailShownOnTop) {
    // Every thumbnail shows at first; the last category's, made last, lie on top.
    grid->setVisible(true);
    const int top = row().categories - 1;
    EXPECT_EQ(deco().currentCategory(), top);
    pickSlot(1);
    EXPECT_TRUE(deco().isDragging());
    EXPECT_EQ(deco().chosenCategory(), top);
    EXPECT_EQ(chosen->getPictureName(), deco().thumbnailPicture(top, 1));
}

TEST_P(DecorateTest, PagesWrapBothWays) {
    openCategory(0);
    const int last = row().pages - 1;
    // Down from the first page is the last; up from the last is the first.
    audio->mark();
    tap(inGrid(kDownAt));
    EXPECT_EQ(deco().currentPage(), last);
    EXPECT_EQ(shown(0), page(last));
    // Page buttons at scale 0 take no touch: no turn, no click.
    EXPECT_EQ(audio->wasPlayed(kit::kPickSound),
              row().pageButtonsShown && row().pageSound != nullptr);
    tap(inGrid(kUpAt));
    EXPECT_EQ(deco().currentPage(), 0);
    EXPECT_EQ(shown(0), page(0));
    for (int p = 1; p <= row().pages; ++p) {
        tap(inGrid(kUpAt));
        EXPECT_EQ(deco().currentPage(), p % row().pages);
    }
    // Another category opens on the page now shown.
    tap(inGrid(kDownAt));
    openCategory(2);
    EXPECT_EQ(deco().currentPage(), last);
    EXPECT_EQ(shown(2), page(last));
}

TEST_P(DecorateTest, APickedDecorationIsAppliedTheMomentItReachesItsZoneBeforeTheFingerLifts) {
    const int c = 1;
    openCategory(c);
    audio->mark();
    pickSlot(2);
    EXPECT_TRUE(deco().isChosen());
    EXPECT_TRUE(deco().isDragging());
    EXPECT_EQ(deco().chosenItem(), 2);
    EXPECT_EQ(deco().chosenCategory(), c);
    EXPECT_TRUE(chosen->isVisible());
    EXPECT_EQ(chosen->getPictureName(), deco().thumbnailPicture(c, 2));
    EXPECT_EQ(chosen->getPosition(), slotPoint(2));
    EXPECT_TRUE(deco().hand(c)->isVisible());
    EXPECT_FALSE(grid->isVisible());
    EXPECT_TRUE(shown(c).empty());
    EXPECT_TRUE(audio->wasPlayed(kit::kPickSound));
    bool spoke = false;
    for (int n = 1; n <= kit::kSpeechCount; ++n)
        spoke |= audio->wasPlayed(std::string(kit::kSpeechPrefix) + std::to_string(n) + ".mp3");
    EXPECT_TRUE(spoke);

    // Just outside the zone with the finger, the copy's box already over it: dress-up drops
    // (the boxes meet), candy making waits for the finger to be over the zone.
    const Vec2 zone = zoneAt(row(), c);
    const bool boxes = row().drop == kit::CarryDrop::BoxesMeet;
    move(zone + Vec2{kZoneSize.width / 2 + 20, 0});
    EXPECT_EQ(level->dropped.size(), boxes ? 1u : 0u);
    move(zone);
    EXPECT_EQ(level->dropped, std::vector<int>{c});
    EXPECT_FALSE(deco().isChosen());
    EXPECT_FALSE(deco().isDragging());
    EXPECT_FALSE(deco().isPending(c));
    EXPECT_TRUE(deco().isPending(0));
    EXPECT_FALSE(deco().hand(c)->isVisible());
    frames(1);
    move(kAway);  // the finger goes on: the copy does not follow any more

    // It glides to its settle point in 0.4 s and is put on its slot there.
    frames(framesOf(row().settleSeconds) - 2);
    EXPECT_TRUE(level->applied.empty());
    frames(1);
    ASSERT_EQ(level->applied.size(), 1u);
    EXPECT_EQ(level->applied[0], (std::pair<int, int>{c, 2}));
    engine::Sprite* slot = slots[boxes ? c : 0];
    EXPECT_TRUE(slot->isVisible());
    EXPECT_EQ(slot->getPictureName(), deco().decorationPicture(c, 2));
    EXPECT_FALSE(chosen->isVisible());
    EXPECT_EQ(chosen->getPosition(), row().restAt);
    EXPECT_EQ(audio->wasPlayed(dressup::kDecoSound), row().applySound != nullptr);
    // The reward and a cheer half a second later; lifting the finger changes nothing.
    audio->mark();
    up(kAway);
    frames(framesOf(row().rewardWait) - 1);
    EXPECT_FALSE(audio->wasPlayed("sounds/completion.mp3"));
    frames(1);
    EXPECT_TRUE(audio->wasPlayed("sounds/completion.mp3"));
    bool cheered = false;
    for (int n = 0; n < 9; ++n)
        cheered |= audio->wasPlayed("sounds/expressions/" + std::to_string(n) + ".mp3");
    EXPECT_TRUE(cheered);
    EXPECT_TRUE(gate());
    EXPECT_EQ(level->applied.size(), 1u);
}

TEST_P(DecorateTest, TheDroppedCopyGlidesToItsSettlePoint) {
    const int c = row().categories - 1;
    openCategory(c);
    pickSlot(0);
    const Vec2 from = zoneAt(row(), c);
    move(from);
    const Vec2 settle = row().settleAt ? *row().settleAt : deco().handHome(c);
    ASSERT_GT(std::hypot(settle.x - from.x, settle.y - from.y), 30);
    frames(framesOf(row().settleSeconds / 2));  // half way
    const Vec2 half = (from + settle) * 0.5f;
    EXPECT_NEAR(chosen->getPositionX(), half.x, 2);
    EXPECT_NEAR(chosen->getPositionY(), half.y, 2);
    up(from);
}

TEST_P(DecorateTest,
       ADecorationLetGoOutsideItsZoneFliesBackIn025sWithTheGateClosedAndAppliesNothing) {
    openCategory(0);
    pickSlot(1);
    move(kAway);
    audio->mark();
    level->playEffect(kit::kPickSound, true);
    up(kAway);
    EXPECT_FALSE(gate());
    EXPECT_TRUE(audio->loopingEffects().empty());  // every sound stops
    EXPECT_FALSE(deco().isChosen());
    EXPECT_FALSE(deco().isDragging());
    for (engine::Node* hand : hands) EXPECT_FALSE(hand->isVisible());
    EXPECT_FALSE(grid->isVisible());  // a category button shows it again
    frames(1);
    tap(buttons[1]->getPosition());  // refused: the gate is closed
    EXPECT_EQ(deco().currentCategory(), 0);
    frames(framesOf(row().returnSeconds) - 4);
    EXPECT_FALSE(gate());
    frames(1);
    EXPECT_TRUE(gate());
    EXPECT_EQ(chosen->getPosition(), row().restAt);
    EXPECT_FALSE(chosen->isVisible());
    advance(1);
    EXPECT_TRUE(level->dropped.empty());
    EXPECT_TRUE(level->applied.empty());
    for (int c = 0; c < row().categories; ++c) EXPECT_TRUE(deco().isPending(c));
    for (engine::Sprite* slot : slots) EXPECT_FALSE(slot->isVisible());
}

TEST_P(DecorateTest, APickWhileTheLastDecorationStillGlidesAppliesThatOneToItsOwnCategory) {
    openCategory(0);
    pickSlot(0);
    move(zoneAt(row(), 0));  // dropped: gliding for 0.4 s
    up(zoneAt(row(), 0));
    frames(2);
    openCategory(1);
    pickSlot(2);
    // The first one went on its own slot at once; the copy now carries the second.
    ASSERT_EQ(level->applied.size(), 1u);
    EXPECT_EQ(level->applied[0], (std::pair<int, int>{0, 0}));
    EXPECT_EQ(slots[0]->getPictureName(), deco().decorationPicture(0, 0));
    EXPECT_TRUE(deco().isDragging());
    EXPECT_EQ(deco().chosenCategory(), 1);
    EXPECT_TRUE(chosen->isVisible());
    advance(1);
    EXPECT_TRUE(chosen->isVisible());  // not hidden by the first one's glide
    EXPECT_EQ(level->applied.size(), 1u);
    move(zoneAt(row(), 1));
    advance(row().settleSeconds + 1.0 / 30);
    ASSERT_EQ(level->applied.size(), 2u);
    EXPECT_EQ(level->applied[1], (std::pair<int, int>{1, 2}));
    up(zoneAt(row(), 1));
}

TEST_P(DecorateTest, TheCameraLeavesTheButtonsAndTheGridOutAndTheGridStaysClosed) {
    openCategory(0);
    level->decorate.setScreenshotHidden(true);
    for (engine::Node* b : buttons) EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(grid->isVisible());
    level->decorate.setScreenshotHidden(false);
    for (engine::Node* b : buttons) EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(grid->isVisible());
    pickSlot(0);  // the closed grid offers nothing
    EXPECT_FALSE(deco().isChosen());
}

TEST_P(DecorateTest, PendingFlagsCountEachCategoryOnce) {
    EXPECT_TRUE(deco().allPending(0, row().categories));
    for (int c = 0; c < row().categories; ++c) {
        openCategory(c);
        pickSlot(0);
        move(zoneAt(row(), c));
        up(zoneAt(row(), c));
        advance(1);
        EXPECT_FALSE(deco().isPending(c));
        EXPECT_EQ(deco().nonePending(0, row().categories), c == row().categories - 1);
    }
    // Applying a category again replaces its picture.
    openCategory(0);
    tap(inGrid(kUpAt));
    const int item = deco().currentPage() * static_cast<int>(row().slots.size()) + 1;
    pickSlot(1);
    move(zoneAt(row(), 0));
    up(zoneAt(row(), 0));
    advance(1);
    EXPECT_EQ(slots[0]->getPictureName(), deco().decorationPicture(0, item));
}

INSTANTIATE_TEST_SUITE_P(Tables, DecorateTest, ::testing::Values(kDressUp, kCandy),
                         [](const auto& info) { return std::string(info.param.frame.layerName); });

}  // namespace
