/*
 * Steps the engine a known number of frames and compares counts, positions and live objects with
 * what that much time should give. A test puts nodes in the fixture's scene, runs actions or
 * scheduled call-backs on them, then calls frames(). A frame is 1/30 s, so frame counts stand for
 * durations: 6 for 0.2 s, 30 for a second. Call-backs write to locals by reference, so those
 * locals must outlive the last frame that can fire them. The pool test at the end needs no scene
 * and works on raw blocks of memory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/action/Action.h"
#include "engine/action/ActionPool.h"
#include "engine/scene/Node.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

using namespace engine;

class Actions : public testing_support::EngineTest {
protected:
    // The pointer is borrowed: the scene keeps the node alive, so after removeFromParent() it must
    // not be used unless the test holds a reference of its own.
    Node* addNode() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
};

TEST_F(Actions, DelayThenCallBackFiresOnTheRightFrame) {
    // The waits the game's sequences use; one frame of slack at most.
    for (double wait : {0.2, 0.5, 1.0, 1.3, 2.0, 3.333}) {
        Node* n = addNode();
        // Stays -1 if the call-back never runs, which tells that case from one that fired on a
        // wrong frame.
        long firedAt = -1;
        // The director's count keeps growing from one wait to the next, so the firing frame is
        // measured from here.
        unsigned long start = director->getTotalFrames();
        n->runAction(Sequence::create(DelayTime::create(wait), CallFunc::create([&] {
                                          firedAt =
                                              static_cast<long>(director->getTotalFrames() - start);
                                      })));
        // Runs a little past the tolerance, so that a call-back two frames late reports its frame
        // instead of looking as if it never fired.
        frames(framesFor(wait) + 3);
        EXPECT_NEAR(firedAt, framesFor(wait), 1) << "wait " << wait;
        n->removeFromParent();
    }
}

TEST_F(Actions, LeftoverTimeCarriesAcrossLongChains) {
    // Forty 0.2 s steps end at 8 s, not one frame later per step.
    Node* n = addNode();
    std::vector<ActionInterval*> steps;
    int calls = 0;
    for (int i = 0; i < 40; ++i) {
        steps.push_back(DelayTime::create(0.2));
        steps.push_back(CallFunc::create([&] { ++calls; }));
    }
    n->runAction(Sequence::create(steps));
    // 40 x 0.2 s is 8 s, or 240 frames, with no spare frame: if time were lost between steps, the
    // last call would fall outside and the count would stop short of 40.
    frames(240);
    EXPECT_EQ(calls, 40);
}

TEST_F(Actions, RepeatForeverKeepsItsPeriodOverMinutes) {
    Node* n = addNode();
    n->setPosition(100, 100);
    int ticks = 0;
    // One round lasts 1 s: 5 down, 5 up, then a tick. The moves are relative, so an error left by
    // one round would be carried into the next, and 600 rounds would make it show in the final y.
    n->runAction(RepeatForever::create(
        Sequence::create(EaseExponentialInOut(Sequence::create(MoveBy::create(0.5, {0, -5}),
                                                               MoveBy::create(0.5, {0, 5}))),
                         CallFunc::create([&] { ++ticks; }))));
    frames(30 * 600);  // ten minutes
    EXPECT_NEAR(ticks, 600, 1);
    EXPECT_NEAR(n->getPositionY(), 100, 0.01);
}

TEST_F(Actions, IntervalActionsReachTheirTargets) {
    Node* n = addNode();
    n->setOpacity(0);
    n->runAction(Spawn::create(MoveTo::create(1, {300, 200}), ScaleTo::create(0.5, 2.0f),
                               FadeIn::create(1), TintTo::create(1, 10, 20, 30),
                               RotateBy::create(1, 90)));
    // Half a second in, the scale is already done while the move is halfway: x runs from 0 to 300,
    // so it should be near 150.
    frames(15);
    EXPECT_NEAR(n->getScale(), 2.0f, 1e-4);
    EXPECT_GT(n->getPositionX(), 100);
    EXPECT_LT(n->getPositionX(), 200);
    frames(15);
    EXPECT_TRUE(n->getPosition().fuzzyEquals({300, 200}, 1e-3f));
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_EQ(n->getColor(), (Color3B{10, 20, 30}));
    EXPECT_NEAR(n->getRotation(), 90, 1e-3);
    // Finished actions leave the node without being stopped.
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, EasesStartAndEndExactly) {
    for (auto type : {EaseType::SineIn, EaseType::SineOut, EaseType::SineInOut,
                      EaseType::CubicInOut, EaseType::ExponentialInOut, EaseType::QuadInOut,
                      EaseType::BackOut, EaseType::BounceOut}) {
        // The start may be off by a trace, but the end must be exact, or an eased action would
        // stop short of its target.
        EXPECT_NEAR(applyEase(type, 0), 0, 2e-3);
        EXPECT_NEAR(applyEase(type, 1), 1, 1e-9);
    }
    EXPECT_NEAR(applyEase(EaseType::CubicInOut, 0.5), 0.5, 1e-9);
    EXPECT_LT(applyEase(EaseType::SineIn, 0.25), 0.25);
    EaseType t;
    EXPECT_TRUE(easeFromName("sineInOut", t));
    EXPECT_EQ(t, EaseType::SineInOut);
    EXPECT_FALSE(easeFromName("wobble", t));
}

TEST_F(Actions, FirstStepComesOnTheNextFrame) {
    Node* n = addNode();
    Node* other = addNode();
    int otherCalls = 0;
    n->runAction(Sequence::create(DelayTime::create(0.1), CallFunc::create([&] {
                                      // Run during a frame: it must not step in this same frame.
                                      other->runAction(CallFunc::create([&] { ++otherCalls; }));
                                  })));
    // The 0.1 s delay ends on the third frame, and that is when the inner action is added. It
    // waits for the fourth frame to take its first step.
    frames(3);
    EXPECT_EQ(otherCalls, 0);
    frames(1);
    EXPECT_EQ(otherCalls, 1);
}

TEST_F(Actions, StoppingAndRemovingWhileSteppingIsSafe) {
    // Taken before the nodes exist, so the closing comparison covers them and their actions.
    const long live = Ref::liveObjects();
    Node* a = addNode();
    Node* b = addNode();
    int after = 0;
    b->runAction(RepeatForever::create(MoveBy::create(1, {10, 0})));
    a->runAction(Sequence::create(DelayTime::create(0.1), CallFunc::create([&] {
                                      b->stopAllActions();
                                      b->removeFromParent();
                                      a->stopAllActions();  // stops this very sequence
                                      // Comes last because the scene's reference may be the one
                                      // keeping the node alive: stop first, then remove.
                                      a->removeFromParent();
                                  }),
                                  CallFunc::create([&] { ++after; })));
    // The call-back comes on frame 3; the remaining frames would give the second one time to run
    // if the stopped sequence went on.
    frames(10);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(director->getActionManager()->getTargetCount(), 0u);
    EXPECT_EQ(Ref::liveObjects(), live) << "the nodes and their actions are all gone";
}

// Between frames, stopped nodes leave the walk in batches: the others keep their own actions
// and a node that runs again gets a slot no one else shares.
TEST_F(Actions, StoppingNodesBetweenFramesLeavesTheRestRunning) {
    std::vector<Node*> nodes;
    for (int i = 0; i < 10; ++i) {
        nodes.push_back(addNode());
        nodes.back()->runAction(RepeatForever::create(MoveBy::create(1, {60, 0})));
    }
    frames(1);
    ActionManager* manager = director->getActionManager();
    for (int i = 0; i < 10; i += 2) nodes[i]->stopAllActions();   // half of the walk dead
    nodes[1]->stopAction(nodes[1]->getRunningActions().front());  // past half: compacted
    // Nodes 3, 5, 7 and 9 are left.
    EXPECT_EQ(manager->getTargetCount(), 4u);
    // These move along y while the old actions move along x, so a slot mixed up with another
    // node's would show as movement on the wrong axis.
    nodes[0]->runAction(MoveBy::create(1, {0, 60}));  // may take a freed slot
    nodes[2]->runAction(MoveBy::create(1, {0, 60}));
    std::vector<Vec2> before;
    for (Node* n : nodes) before.push_back(n->getPosition());
    frames(1);
    for (int i = 0; i < 10; ++i) {
        Vec2 moved = nodes[i]->getPosition() - before[i];
        bool runs = i % 2 == 1 && i != 1;
        // 60 units a second is 2 units a frame.
        EXPECT_NEAR(moved.x, runs ? 2 : 0, 1e-3) << "node " << i;  // a frame is 1/30 s
        EXPECT_NEAR(moved.y, i == 0 || i == 2 ? 2 : 0, 1e-3) << "node " << i;
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(nodes[i]),
                  runs || i == 0 || i == 2 ? 1u : 0u)
            << "node " << i;
    }
    EXPECT_EQ(manager->getTargetCount(), 6u);
}

// A removed action leaves the list at once, even while the step that removes it runs.
TEST_F(Actions, RunningActionsListsWhatStillRuns) {
    Node* n = addNode();
    EXPECT_TRUE(n->getRunningActions().empty());
    // These raw pointers serve only as identities to compare; an action may be gone once it has
    // finished, so they must not be dereferenced later.
    Action* once = n->runAction(DelayTime::create(0.1));
    Action* forever = n->runAction(RepeatForever::create(MoveBy::create(1, {1, 0})));
    std::vector<Action*> seen;
    Action* stopper = n->runAction(Sequence::create(DelayTime::create(0.5), CallFunc::create([&] {
                                                        n->stopAction(forever);
                                                        seen = n->getRunningActions();
                                                    })));
    EXPECT_EQ(n->getRunningActions(), (std::vector<Action*>{once, forever, stopper}));
    frames(5);  // the delay is done
    EXPECT_EQ(n->getRunningActions(), (std::vector<Action*>{forever, stopper}));
    frames(15);
    // Filled on frame 15, inside the sequence's own last step: the stopped action is already off
    // the list, but the sequence still counts as running until that step returns.
    EXPECT_EQ(seen, std::vector<Action*>{stopper});
    EXPECT_TRUE(n->getRunningActions().empty());
}

TEST_F(Actions, RunningARunningActionAgainIsRefused) {
    Node* n = addNode();
    Node* other = addNode();
    // The RefPtr's reference keeps the action alive after the node lets go of it.
    RefPtr<MoveBy> move(MoveBy::create(1, {30, 0}));  // outlives its run, to run again
    n->runAction(move.get());
    testing_support::LogCapture log;
    n->runAction(move.get());
    other->runAction(move.get());
    EXPECT_TRUE(log.contains("already runs"));
    frames(15);
    // Half of 30 units in half a second; a second run accepted on the same node would have stepped
    // it twice a frame and taken it further.
    EXPECT_NEAR(n->getPositionX(), 15, 1e-3);  // stepped once a frame, on its first node
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    frames(15);
    n->runAction(move.get());  // finished: it may run again
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(Actions, RemoveSelfAndActionsOnDetachedNodesWait) {
    Node* n = Node::create();
    // No parent holds the node yet, and RemoveSelf later takes it from the scene, so this
    // reference keeps it valid until the release at the end.
    n->retain();
    int calls = 0;
    n->runAction(Sequence::create(DelayTime::create(0.2), CallFunc::create([&] { ++calls; })));
    // More than three times the 6 frames the delay needs, so only the pause can explain a count of
    // 0.
    frames(20);
    EXPECT_EQ(calls, 0);  // not in the running tree: paused
    scene->addChild(n);
    frames(7);
    EXPECT_EQ(calls, 1);
    n->runAction(Sequence::create(DelayTime::create(0.1), RemoveSelf::create()));
    frames(4);
    EXPECT_EQ(n->getParent(), nullptr);
    n->release();
}

TEST_F(Actions, RepeatRunsItsCountAndPausedNodesHold) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.2), CallFunc::create([&] { ++calls; })), 3));
    frames(6);
    EXPECT_EQ(calls, 1);
    n->pause();
    // Long enough for five more rounds of 6 frames if the pause did not hold.
    frames(30);
    EXPECT_EQ(calls, 1);
    n->resume();
    // The two rounds left need 12 frames; the rest shows that the count stops at 3.
    frames(30);
    EXPECT_EQ(calls, 3);
}

TEST_F(Actions, ScheduledCallbacksFollowTheClockAndTheNode) {
    Node* n = addNode();
    int every = 0, once = 0;
    n->schedule([&](float) { ++every; }, 0.5f, "tick");
    n->scheduleOnce([&](float) { ++once; }, 1.0f, "once");
    frames(60);
    EXPECT_NEAR(every, 4, 1);
    EXPECT_EQ(once, 1);
    // Interval 0 asks for a call every frame. The call-back unschedules itself while it is
    // running, so three frames add one call, taking the count from 1 to 2.
    n->schedule(
        [&](float) {
            n->unschedule("self");
            ++once;
        },
        0, "self");
    frames(3);
    EXPECT_EQ(once, 2);
    n->removeFromParent();  // cleanup drops its call-backs
    // Another second would add two ticks, taking 4 to 6 and out of the tolerance.
    frames(30);
    EXPECT_NEAR(every, 4, 1);
}

TEST(ActionPool, BlocksOfEverySizeStayApartAndComeBackForTheirOwnSize) {
    // Blocks of mixed sizes, each filled with its own byte: a size-class slip would make two
    // live blocks share memory and one fill show through in the other.
    struct Block {
        // The size is kept with the pointer because release() must be given the size the block was
        // allocated with.
        unsigned char* p;
        size_t bytes;
    };
    std::vector<Block> live;
    for (size_t round = 0; round < 3; ++round) {
        for (size_t bytes : {1, 8, 9, 24, 40, 72, 88, 255, 256, 257, 4096})
            for (int copy = 0; copy < 40; ++copy) {
                auto* p = static_cast<unsigned char*>(actionPool::allocate(bytes));
                // The fill is the block's index in the list, taken before the push, modulo 251 to
                // fit a byte: block 250 gets 250, block 251 gets 0. The check below recomputes it
                // from the index.
                std::memset(p, static_cast<int>(live.size() % 251), bytes);
                live.push_back({p, bytes});
            }
        // Covers blocks kept from earlier rounds too, so a new block laid over an old one is
        // noticed.
        for (size_t i = 0; i < live.size(); ++i)
            for (size_t b = 0; b < live[i].bytes; ++b)
                ASSERT_EQ(live[i].p[b], i % 251) << "block " << i << " of " << live[i].bytes;
        // Hand back every other block; the next round's blocks reuse them.
        std::vector<Block> kept;
        for (size_t i = 0; i < live.size(); ++i) {
            if (i % 2) {
                actionPool::release(live[i].p, live[i].bytes);
            } else {
                // Dropping the odd blocks shifts the indices, so the kept ones are refilled to
                // match: block 4 becomes block 2 and is filled with 2.
                std::memset(live[i].p, static_cast<int>(kept.size() % 251), live[i].bytes);
                kept.push_back(live[i]);
            }
        }
        live = std::move(kept);
    }
    for (const Block& b : live) actionPool::release(b.p, b.bytes);
}
