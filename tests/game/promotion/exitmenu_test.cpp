// The exit dialog: back key, its buttons, the gate and the host flag, and its key listener's
// lifetime.
#include "game/promotion/exitMenu.h"

#include <gtest/gtest.h>

#include "engine/event/EventListener.h"
#include "engine/platform/ProcessExit.h"
#include "engine/timeline/Timeline.h"
#include "game/base/StoredKeys.h"
#include "tests/support/AppFixture.h"

namespace {

// Fixture that puts a dialog over a named screen layer and drives both through the director, so
// keys and touches take the normal dispatch path. Tests read the outcome from the dialog itself,
// from the stored keys `touchState` and `exitVisible`, and from the count of touches that got
// through to the screen.
class ExitMenuTest : public app_test::AppTest {
protected:
    // A screen with its dialog, added the way every scene does on entry.
    exitMenu* enterScreen() {
        engine::Layer* screen = engine::Layer::create();
        screen->setName("Screen");
        runLayer(screen);
        exitMenu* dialog = exitMenu::createExitMenu(nullptr, screen);
        dialog->setGlobalZOrder(10);
        screen->addChild(dialog, 30);
        // Touches reaching the screen below the dialog.
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // Counts only the start of a touch, so one `tapAt` that gets through adds exactly one.
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++screenTouches;
            return true;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, screen);
        return dialog;
    }
    // Sends press and release together, so one call is one full press: a first call opens the
    // dialog and a second closes it.
    void key(int code) {
        director->handleKey(code, true);
        director->handleKey(code, false);
    }
    // Takes a point in world coordinates, as `centre` returns it, and converts it because
    // `handleTouch` expects UI coordinates.
    void tapAt(engine::Vec2 p) {
        director->handleTouch(engine::EventTouch::Code::Began, 0, director->convertToUI(p));
        director->handleTouch(engine::EventTouch::Code::Ended, 0, director->convertToUI(p));
    }
    // Needs a dialog whose scene file has loaded: the buttons hang under its "text" node, and the
    // lookup goes straight through that node.
    engine::Node* button(exitMenu* d, const char* name) {
        return d->getDialogNode()->getChildByName("text")->getChildByName(name);
    }
    engine::Vec2 centre(engine::Node* n) { return n->getWorldBoundingBox().center(); }
    bool gate() { return keys::get(keys::touchState); }
    bool exitShown() { return keys::get(keys::exitVisible); }
    int screenTouches = 0;
};

TEST_F(ExitMenuTest, BuildingSwitchesTheGateOnUnlessOnMain) {
    // The gate is forced off before each build, so finding it on can only be the work of the
    // dialog's construction, and finding it off shows that `isOnMain` made construction leave it
    // alone.
    keys::set(keys::touchState, false);
    exitMenu* d = enterScreen();
    EXPECT_TRUE(gate());
    EXPECT_FALSE(d->isDialogOpen());
    EXPECT_EQ(d->getName(), "exitMenu");
    EXPECT_FALSE(d->getBackgroundNode()->isVisible());
    director->reset();
    keys::set(keys::touchState, false);
    keys::set(keys::isOnMain, true);
    enterScreen();
    EXPECT_FALSE(gate());
}

TEST_F(ExitMenuTest, BuildingLogsItsMarkersInOrder) {
    const std::vector<std::string> plain = {"EM 1",  "EM 2",  "EM 3",  "EM 4",  "EM 5",  "EM 6",
                                            "EM 8",  "EM 9",  "EM 10", "EM 11", "EM 13", "EM 50",
                                            "EM 51", "EM 52", "EM 53", "EM 54", "EM 55", "EM 14"};
    for (bool loading : {false, true}) {
        keys::set(keys::isOnLoading, loading);
        testing_support::LogCapture log;
        engine::RefPtr<exitMenu> d(exitMenu::createExitMenu(nullptr, nullptr));
        std::vector<std::string> expected = plain;
        // Position 6 is just after "EM 6", the sixth entry, so "EM 7" lands between "EM 6" and "EM
        // 8". It is expected only while `isOnLoading` is set.
        if (loading) expected.insert(expected.begin() + 6, "EM 7");
        EXPECT_EQ(log.lines(), expected) << loading;
    }
}

TEST_F(ExitMenuTest, TwoBackPressesOpenAndCloseAndTheGateReturnsAfterOneAndAHalfSeconds) {
    exitMenu* d = enterScreen();
    frames(1);
    key(6);
    EXPECT_TRUE(d->isDialogOpen());
    EXPECT_FALSE(gate());
    EXPECT_TRUE(exitShown());
    EXPECT_TRUE(d->getBackgroundNode()->isVisible());
    frames(30);  // exitIn has brought the buttons on screen
    key(6);
    // Read before any further frame runs, so the delay is measured from the close itself. The gate
    // is then checked a thirtieth of a second either side of 1.5 s: for a close at 2.0 s, still
    // shut at about 1.47 s after it and open at about 1.53 s.
    double closedAt = director->getTime();
    EXPECT_FALSE(d->isDialogOpen());
    EXPECT_FALSE(exitShown());
    EXPECT_FALSE(d->getBackgroundNode()->isVisible());
    EXPECT_FALSE(gate());
    until(closedAt + 1.5 - 1.0 / 30);
    EXPECT_FALSE(gate());
    until(closedAt + 1.5 + 1.0 / 30);
    EXPECT_TRUE(gate());
}

// Opened again within the 1.5 s of a close, the dialog keeps the gate: that close's delay no
// longer opens it under the dialog, and it holds the gate until 1.5 s after the next close.
TEST_F(ExitMenuTest, AReopeningWithinTheGateDelayKeepsTheGateShutAndHeld) {
    exitMenu* d = enterScreen();
    std::vector<double> opened;
    // Runs on opening only: open, close, open leaves two entries, not three.
    d->setOnOpen([&] { opened.push_back(director->getTime()); });
    frames(1);
    EXPECT_FALSE(d->holdsGate());
    key(6);
    key(6);
    EXPECT_TRUE(d->holdsGate()) << "closed, its gate not back yet";
    frames(15);
    key(6);
    EXPECT_EQ(opened.size(), 2u);
    // Two more seconds carry the clock past the moment when the first close would have returned
    // the gate, so a delay left running would show here.
    until(director->getTime() + 2);
    EXPECT_FALSE(gate());
    EXPECT_TRUE(d->holdsGate());
    key(6);
    const double closedAt = director->getTime();
    until(closedAt + 1.5 + 1.0 / 30);
    EXPECT_TRUE(gate());
    EXPECT_FALSE(d->holdsGate());
}

TEST_F(ExitMenuTest, OnlyBackAndBackspaceCount) {
    exitMenu* d = enterScreen();
    for (int code : {0, 5, 8, 35, 59, -6, 106}) {
        key(code);
        // Checked after each code, because two codes that both toggled the dialog would cancel out
        // by the end of the loop.
        EXPECT_FALSE(d->isDialogOpen()) << code;
    }
    EXPECT_FALSE(exitShown());
    key(7);
    EXPECT_TRUE(d->isDialogOpen());
}

TEST_F(ExitMenuTest, ClosedButtonsAreOutOfReachAndTouchesReachTheScreen) {
    exitMenu* d = enterScreen();
    frames(1);
    // No touch on the screen reaches "yes" while the dialog is closed.
    int taps = 0;
    // A grid of 25 columns by 17 rows, stage edges included, makes 425 taps, and the screen must
    // count every one.
    for (float x = 0; x <= 960; x += 40)
        for (float y = 0; y <= 640; y += 40, ++taps) tapAt({x, y});
    EXPECT_FALSE(engine::ProcessExit::exitRequested());
    EXPECT_FALSE(d->isDialogOpen());
    EXPECT_EQ(screenTouches, taps);
}

TEST_F(ExitMenuTest, NoClosesAndTheTouchStillReachesTheScreen) {
    exitMenu* d = enterScreen();
    frames(1);
    key(6);
    frames(30);
    // The position is read only after the 30 frames, once the opening animation has moved the
    // button. The check that follows makes sure the tap lands on the 960 x 640 stage.
    engine::Vec2 no = centre(button(d, "no"));
    ASSERT_TRUE(no.x > 0 && no.x < 960 && no.y > 0 && no.y < 640) << no.x << "," << no.y;
    tapAt(no);
    EXPECT_EQ(screenTouches, 1);
    EXPECT_FALSE(d->isDialogOpen());
    EXPECT_FALSE(d->getBackgroundNode()->isVisible());
    EXPECT_TRUE(exitShown());  // goes 0.1 s later
    EXPECT_FALSE(gate());
    frames(4);
    EXPECT_FALSE(exitShown());
    // Unlike a close by the back key, "no" clears `exitVisible` a little later, but the gate
    // follows the same 1.5 s delay.
    until(director->getTime() + 1.5);
    EXPECT_TRUE(gate());
    EXPECT_FALSE(engine::ProcessExit::exitRequested());
}

TEST_F(ExitMenuTest, YesEndsTheProcessWithZeroAtOnce) {
    exitMenu* d = enterScreen();
    frames(1);
    key(6);
    frames(30);
    tapAt(centre(button(d, "yes")));
    // The exit is recorded as a request in this process, which lets the test go on to read the
    // status and the cleared `exitVisible`.
    EXPECT_TRUE(engine::ProcessExit::exitRequested());
    EXPECT_EQ(engine::ProcessExit::exitStatus(), 0);
    EXPECT_TRUE(director->isEndRequested());
    EXPECT_FALSE(exitShown());
}

TEST_F(ExitMenuTest, OnlyTheCurrentScenesDialogHearsTheBackKey) {
    exitMenu* first = enterScreen();
    // Paired with the `release` at the end. Without it the pointer could dangle once the old scene
    // is dropped, and the last checks read through it.
    first->retain();  // keep it to look at after its scene is gone
    engine::Layer* next = engine::Layer::create();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(next);
    director->replaceSceneWithFade(scene, 0.5);
    exitMenu* second = exitMenu::createExitMenu(nullptr, next);
    next->addChild(second, 30);
    // Runs past the 0.5 s fade, so the old scene has left the stage before the key is sent.
    frames(20);
    EXPECT_FALSE(first->isRunning());
    key(6);
    EXPECT_TRUE(second->isDialogOpen());
    EXPECT_FALSE(first->isDialogOpen());
    first->release();
}

TEST_F(ExitMenuTest, ADialogNeverAddedLeavesNoListenerBehind) {
    size_t before = director->getEventDispatcher()->getListenerCount();
    {
        engine::RefPtr<exitMenu> d(exitMenu::createExitMenu(nullptr, nullptr));
        frames(1);  // the pool lets go; our reference keeps it
        // The count rises although the dialog was never added to a scene, so the listener is
        // registered at construction and its removal cannot depend on leaving a scene.
        EXPECT_GT(director->getEventDispatcher()->getListenerCount(), before);
    }
    frames(1);
    key(6);  // must not reach a destroyed dialog
    EXPECT_FALSE(exitShown());
}

TEST_F(ExitMenuTest, MissingSceneFilesDoNotCrash) {
    // Both the search path and the fallback root lead to places without the scene file, so the
    // dialog is built without its contents. Opening and closing must still work, since that state
    // does not depend on the loaded nodes.
    engine::FileUtils::getInstance().setSearchPaths({"/nonexistent"});
    engine::FileUtils::getInstance().setDefaultResourceRoot(dir.path());
    testing_support::LogCapture log;
    exitMenu* d = enterScreen();
    EXPECT_TRUE(log.contains("exitMenu.csb"));
    key(6);
    EXPECT_TRUE(d->isDialogOpen());
    tapAt({480, 320});
    EXPECT_FALSE(engine::ProcessExit::exitRequested());
    key(6);
    EXPECT_FALSE(d->isDialogOpen());
}

}  // namespace
