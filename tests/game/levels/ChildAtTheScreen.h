#pragma once
// A child at the screen, for the levels' seeded play tests: random taps and drags, two fingers
// at once, a release off the screen, the back key mid-drag, a second finger on a button
// mid-drag, the app sent away (with a finger down, too) and back, and now and then the move the
// level waits for. A level's test says where the child aims, what the second finger goes for
// and what the level's next step is.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/event/Event.h"
#include "engine/loop/Director.h"
#include "engine/scene/Node.h"
#include "game/base/StoredKeys.h"
#include "game/headless/Harness.h"

// What a child goes for in every level besides the level's own things: the frame's buttons and
// those of the more-apps overlay and the exit dialog.
inline const std::vector<std::string> kFrameTargets = {
    "sound", "camera", "moreGames", "crossbtn", "nextbtn", "backbtn", "exitAd_3"};
// A level's own targets, then the frame's.
inline std::vector<std::string> withFrameTargets(std::vector<std::string> targets) {
    targets.insert(targets.end(), kFrameTargets.begin(), kFrameTargets.end());
    return targets;
}
// What takes a child out of a level: home, next, replay, the exit dialog's yes, and the
// selection's level buttons and the main menu's play (the way back in to another level).
inline const std::set<std::string> kWaysOut = {"home", "next", "replay", "yes",    "btn1",
                                               "btn2", "btn3", "btn4",   "playBtn"};

class Child {
public:
    using Vec2 = engine::Vec2;

    Child(Harness& h, unsigned seed) : h(h), rng(seed) {}
    virtual ~Child() = default;

    // Where the child aims next.
    virtual Vec2 somewhere() = 0;
    // What a second finger goes for while the first one drags (null: somewhere).
    virtual engine::Node* secondFingerTarget() = 0;
    // The move the level waits for, when there is one (so play gets deep into the level):
    // whether a step was offered and whether that move took it.
    struct Step {
        bool offered = false;
        bool taken = false;
    };
    virtual Step playAlong() = 0;

    // One thing a child does; returns false once the app asked to end.
    bool act() {
        std::uniform_int_distribution<int> what(0, 15);
        switch (what(rng)) {
            case 0:
            case 1:
                h.tap(somewhere());
                break;
            case 2:
            case 3:
                drag(0, somewhere(), somewhere());
                break;
            case 4: {  // two fingers, the second lifting first
                const Vec2 a = somewhere(), b = somewhere(), c = somewhere();
                h.down(a, 0);
                h.frames(1);
                h.down(b, 1);
                h.frames(1);
                for (int s = 1; s <= 6; ++s) {
                    h.move(a + (c - a) * (s / 6.f), 0);
                    h.move(b + (c - b) * (s / 6.f), 1);
                    h.frames(1);
                }
                h.up(c, 1);
                h.frames(2);
                h.up(c, 0);
                h.frames(1);
                break;
            }
            case 5: {  // released off the screen
                const Vec2 a = somewhere();
                h.down(a);
                h.frames(1);
                h.move({a.x + 300, a.y + 300});
                h.frames(1);
                h.up({1500, -200});
                h.frames(1);
                break;
            }
            case 6: {  // back key mid-drag, twice, then release
                const Vec2 a = somewhere(), b = somewhere();
                h.down(a);
                h.frames(1);
                h.move((a + b) * 0.5f);
                h.key(static_cast<int>(engine::KeyCode::Back));
                h.frames(3);
                h.move(b);
                h.frames(1);
                h.up(b);
                h.key(static_cast<int>(engine::KeyCode::Back));
                h.frames(1);
                break;
            }
            case 7: {  // a button (or whatever stands there) with a second finger mid-drag
                const Vec2 a = somewhere(), b = somewhere();
                h.down(a, 0);
                h.frames(1);
                h.move(b, 0);
                h.frames(1);
                engine::Node* button = secondFingerTarget();
                h.down(button ? Harness::pointOf(button) : somewhere(), 1);
                h.frames(1);
                h.up(b, 1);
                h.frames(1);
                h.up(b, 0);
                h.frames(1);
                break;
            }
            case 8:
                h.background();
                h.advance(0.5);
                h.foreground();
                h.frames(1);
                break;
            case 9: {  // down, app away, back (the finger is lifted later)
                h.down(somewhere());
                h.frames(1);
                h.background();
                h.foreground();
                h.frames(1);
                break;
            }
            case 10:
            case 11:
            case 12:
            case 13:
                (void)playAlong();
                break;
            default: {
                std::uniform_real_distribution<double> wait(0.05, 3.0);
                h.advance(wait(rng));
                break;
            }
        }
        return !h.exitRequested();
    }

    // Now and then one of `targets` (paths; one in `leaves` only when the child may leave the
    // level), else a point anywhere in `area` (x, y, width, height), off the screen's edges too.
    Vec2 targetOrAnywhere(const std::vector<std::string>& targets,
                          const std::set<std::string>& leaves, bool stay, engine::Rect area) {
        std::uniform_int_distribution<int> pick(0, static_cast<int>(targets.size()) + 3);
        const int k = pick(rng);
        if (k < static_cast<int>(targets.size()) && !(stay && leaves.count(targets[k]))) {
            if (engine::Node* n = h.find(targets[k])) return Harness::pointOf(n);
        }
        std::uniform_real_distribution<float> x(area.getMinX(), area.getMaxX()),
            y(area.getMinY(), area.getMaxY());
        return {x(rng), y(rng)};
    }

    void drag(int id, Vec2 from, Vec2 to) {
        h.down(from, id);
        h.frames(1);
        for (int s = 1; s <= 8; ++s) {
            h.move(from + (to - from) * (s / 8.f), id);
            h.frames(1);
        }
        h.up(to, id);
        h.frames(1);
    }

    // How a round goes: which rounds first put the level on stage (every other one, or each)
    // and how long that entry is played (1 to 5 s by the round, or a fixed time), how many acts
    // follow, and the seconds of quiet after them.
    struct Pacing {
        bool enterEveryRound = false;
        double enterSeconds = 0;  // 0: 1 + n % 5
        int acts = 12;
        double calm = 3;
    };

    // Round n of play: the level put on stage as `pacing` says (so most of the play happens
    // there), then the acts and the quiet. True when the level is the screen at the end, ready
    // for the round's checks; an app asked to end is launched again.
    bool playRound(int n, const std::string& levelScreen, engine::Scene* (*createLevel)(),
                   const Pacing& pacing) {
        if ((pacing.enterEveryRound || n % 2 == 1) && h.screenName() != levelScreen &&
            !h.inTransition()) {
            engine::Director::getInstance()->replaceSceneWithFade(createLevel(), 0.5);
            h.advance(pacing.enterSeconds > 0 ? pacing.enterSeconds : 1 + n % 5);
        }
        for (int i = 0; i < pacing.acts; ++i)
            if (!act()) break;
        if (h.exitRequested()) {  // the exit dialog's yes: start again
            h.relaunch();
            return false;
        }
        calmDown(pacing.calm);
        if (h.inTransition()) h.advance(1);
        return h.screenName() == levelScreen;
    }

    // `rounds` rounds of play on Level. After each round that ends on the
    // level, nobody holds anything: `check(level)` looks at the level's own state, touches must
    // be let in, and the step the level offers must be taken by its move. Returns how many
    // steps were offered, so a test can tell the checks did not pass for want of any.
    template <class Level, class Check>
    int playRounds(int rounds, Check check, const Pacing& pacing = {}) {
        const std::string screen = Level::kFrame.layerName;
        int offered = 0;
        for (int round = 0; round < rounds; ++round) {
            if (!playRound(round, screen, &Level::createScene, pacing)) continue;
            auto* level = dynamic_cast<Level*>(h.screenLayer());
            EXPECT_NE(level, nullptr) << "round " << round;
            if (!level) break;
            SCOPED_TRACE("round " + std::to_string(round));
            check(level);
            EXPECT_TRUE(keys::get(keys::touchState));
            const Step step = playAlong();
            EXPECT_TRUE(!step.offered || step.taken);
            offered += step.offered;
        }
        return offered;
    }

    // Every finger off, the exit dialog and any more-apps overlay closed, `seconds` of quiet.
    void calmDown(double seconds) {
        for (int id = 0; id < 2; ++id)
            if (h.isTouchDown(id)) {
                h.up(h.touchPoint(id), id);
                h.frames(1);
            }
        if (keys::get(keys::exitVisible)) {
            h.key(static_cast<int>(engine::KeyCode::Back));
            h.frames(1);
        }
        // A more-apps overlay left open is closed with its cross (closed ones stay, hidden);
        // the level's 2 s poll then lets touches in again.
        if (engine::Node* cross = h.find("crossbtn"); cross && Harness::isShown(cross))
            h.tap(Harness::pointOf(cross));
        h.advance(seconds);
    }

    Harness& h;
    std::mt19937 rng;
};
