#pragma once
// A child at the screen, for the levels' seeded child-play tests: random taps, drags with one
// or two fingers, releases off the screen, the back key and the home button mid-drag, the app
// sent away and back with a finger down, and now and then the very move the level waits for
// (the level's own `playAlong`), so that play gets deep into the level.
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/event/Event.h"
#include "engine/platform/Director.h"
#include "game/base/StoredKeys.h"
#include "game/testing/Harness.h"

namespace child_play {

using engine::Vec2;

// What a level's playAlong did: whether a step was offered, and whether the move took it.
struct Step {
    bool offered = false;
    bool taken = false;
};

// Where random touches land: the whole screen and a little beyond, or, staying in the level,
// the part clear of the frame's buttons.
struct Area {
    float x0, x1, y0, y1;
};
inline constexpr Area kAnywhere{-40, 1000, -40, 680};

class Child {
public:
    // `targets`: named places a child aims at (a missing one falls back to a random point);
    // `leaves`: those that leave the level, avoided when `stayInLevel`, which also keeps random
    // touches inside `levelArea`.
    Child(Harness& h, unsigned seed, bool stayInLevel, std::vector<std::string> targets,
          std::set<std::string> leaves, Area levelArea, std::function<Step()> playAlong)
        : h(h),
          rng(seed),
          stay(stayInLevel),
          targets(std::move(targets)),
          leaves(std::move(leaves)),
          area(stayInLevel ? levelArea : kAnywhere),
          playAlong(std::move(playAlong)) {}

    Vec2 somewhere() {
        std::uniform_int_distribution<int> pick(0, static_cast<int>(targets.size()) + 3);
        const int k = pick(rng);
        if (k < static_cast<int>(targets.size()) && !(stay && leaves.count(targets[k]))) {
            if (engine::Node* n = h.find(targets[k])) return Harness::pointOf(n);
        }
        std::uniform_real_distribution<float> x(area.x0, area.x1), y(area.y0, area.y1);
        return {x(rng), y(rng)};
    }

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
            case 7: {  // home (or whatever stands there) with a second finger mid-drag
                const Vec2 a = somewhere(), b = somewhere();
                h.down(a, 0);
                h.frames(1);
                h.move(b, 0);
                h.frames(1);
                engine::Node* home = stay ? nullptr : h.find("home");
                h.down(home ? Harness::pointOf(home) : somewhere(), 1);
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
            case 9: {  // down, app away, lifted while away, back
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

    // Round n of play: every other round first puts the level on stage (so most of the play
    // happens there), then a dozen acts and a calm moment. True when the level is the screen
    // at the end, ready for the round's checks; an app that was asked to end is launched again.
    bool playRound(int n, const std::string& levelScreen, engine::Scene* (*createLevel)()) {
        if (n % 2 == 1 && h.screenName() != levelScreen && !h.inTransition()) {
            engine::Director::getInstance()->replaceSceneWithFade(createLevel(), 0.5);
            h.advance(1 + n % 5);
        }
        for (int i = 0; i < 12; ++i)
            if (!act()) break;
        if (h.exitRequested()) {  // the exit dialog's yes: start again
            h.relaunch();
            return false;
        }
        calmDown();
        if (h.inTransition()) h.advance(1);
        return h.screenName() == levelScreen;
    }

    // Every finger off, the exit dialog and any more-apps overlay closed, a few quiet seconds.
    void calmDown() {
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
        h.advance(3);
    }

private:
    Harness& h;
    std::mt19937 rng;
    bool stay;  // keep away from what leaves the level (home, next, replay)
    std::vector<std::string> targets;
    std::set<std::string> leaves;
    Area area;
    std::function<Step()> playAlong;
};

}  // namespace child_play
