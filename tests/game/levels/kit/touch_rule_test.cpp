// The touch rule every kit mechanism shares, over each kind of thing a child touches: a carried
// thing, a thing taken from its stand-in, one that waits as its stand-in (the money in a hand),
// a task button that hands out a rubbing tool, and a control pressed inside a panel. At scale 0
// (its box a single point), hidden, or under a hidden panel it takes no touch, on its point or
// one unit beside it; shown, the same touch takes it. The catalogue's buttons and thumbnails
// follow the same rule in decorate_test.cpp.
#include <functional>
#include <optional>
#include <string>

#include "game/levels/kit/Carry.h"
#include "game/levels/kit/Press.h"
#include "game/levels/kit/Rub.h"
#include "tests/game/levels/kit/KitFixture.h"

namespace {

using kit_test::Vec2;

constexpr Vec2 kPanelAt{300, 200};  // the panel every touched node sits in
constexpr Vec2 kAt{120, 80};        // the touched node, in the panel
constexpr Vec2 kTargetAt{800, 500};

enum class Kind { Thing, StandIn, WaitingAsStandIn, TaskButton, PanelControl };

struct Case {
    const char* name;
    Kind kind;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

constexpr kit::CarryRow kThingRow{.name = "thing", .slots = 1};
constexpr kit::CarryRow kProductRow{.name = "product",
                                    .slots = 1,
                                    .hit = kit::CarryHit::StandIn,
                                    .hitInParentSpace = true,
                                    .show = kit::CarryShow::WhileCarried};
constexpr kit::CarryRow kMoneyRow{
    .name = "money", .slots = 1, .show = kit::CarryShow::WhileCarried};
constexpr kit::RubRow kToolRow{
    .carry = {.name = "brush", .slots = 1, .show = kit::CarryShow::WhileCarried},
    .sound = "sounds/level2/dust-clean.mp3",
    .donePoint = {}};
constexpr kit::PressRow kSwitchRow{.name = "switch", .hitInParentSpace = true};

class TouchRule : public kit_test::KitTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        KitTest::SetUp();
        buildLevel("level2.csb");
        // At the layer's origin for the rows tested in the layer's space, moved for the ones
        // tested in their parent's.
        const bool inParent =
            GetParam().kind == Kind::StandIn || GetParam().kind == Kind::PanelControl;
        panel = box(inParent ? kPanelAt : Vec2{}, {0, 0});
        panel->setAnchorPoint({0, 0});
        touched = box(kAt, {60, 60}, panel);
        target = box(kTargetAt, {60, 60});
    }

    // Builds the case's mechanism around `touched`; the returned call tries a touch at a point
    // in the layer's space and says whether the mechanism took it.
    std::function<bool(Vec2)> mechanism() {
        switch (GetParam().kind) {
            case Kind::Thing:
                return carrying(kThingRow, touched, nullptr);
            case Kind::StandIn:  // the product on the shelf stands for the one carried
                return carrying(kProductRow, box(kTargetAt, {60, 60}), touched);
            case Kind::WaitingAsStandIn: {  // the hidden money lies over the copy in the hand
                engine::Node* money = box(kAt, {60, 60});
                money->setVisible(false);
                return carrying(kMoneyRow, money, touched);
            }
            case Kind::TaskButton:
                rub.attach(level, timeline, nullptr, nullptr);
                rub.setTool(box(kTargetAt, {40, 40}));
                rub.setTrigger(touched);
                rub.setReady(0, true);
                return [this](Vec2 p) { return rub.tryPick(p); };
            case Kind::PanelControl:
                steps.attach(level, nullptr);
                steps.setTimeline(kit::kLevelTimeline, timeline);
                press.attach(steps, nullptr);
                press.setControl(touched);
                press.setReady(0, true);
                return [this](Vec2 p) { return press.tryPress(p); };
        }
        return nullptr;
    }

    std::function<bool(Vec2)> carrying(const kit::CarryRow& row, engine::Node* thing,
                                       engine::Node* standIn) {
        carry.emplace(row);
        carry->attach(level, timeline, nullptr);
        carry->setTarget(target);
        carry->setThing(0, thing, standIn);
        carry->setReady(0, true);
        return [this](Vec2 p) { return carry->tryPick(p); };
    }

    // The touched node's point in the layer's space: at scale 0 its whole box.
    Vec2 point() const { return touched->getWorldBoundingBox().center(); }

    engine::Node* panel = nullptr;
    engine::Node* touched = nullptr;
    engine::Node* target = nullptr;
    std::optional<kit::Carry> carry;
    kit::Rub rub{kToolRow};
    kit::StepRunner steps;
    kit::Press press{kSwitchRow};
};

TEST_P(TouchRule, ANodeTakesATouchOnlyWhileItHasAnAreaAndItAndItsParentsShow) {
    const std::function<bool(Vec2)> tryTouch = mechanism();
    touched->setScale(0);
    const Vec2 p = point();
    for (Vec2 q : {p, p + Vec2{1, 0}, p + Vec2{0, -1}})
        EXPECT_FALSE(tryTouch(q)) << "scale 0, at " << q.x << ", " << q.y;
    touched->setScale(1);
    touched->setVisible(false);
    EXPECT_FALSE(tryTouch(p)) << "hidden";
    touched->setVisible(true);
    panel->setVisible(false);
    EXPECT_FALSE(tryTouch(p)) << "in a hidden panel";
    panel->setVisible(true);
    EXPECT_FALSE(audio->wasPlayed(kit::kPickSound));

    EXPECT_TRUE(tryTouch(p)) << "shown";
    EXPECT_TRUE(audio->wasPlayed(kit::kPickSound));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, TouchRule,
                         ::testing::Values(Case{"Thing", Kind::Thing},
                                           Case{"StandIn", Kind::StandIn},
                                           Case{"WaitingAsStandIn", Kind::WaitingAsStandIn},
                                           Case{"TaskButton", Kind::TaskButton},
                                           Case{"PanelControl", Kind::PanelControl}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
