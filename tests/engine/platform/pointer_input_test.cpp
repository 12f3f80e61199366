// The window's and the page's input from SDL's events: the mouse as touch 0, fingers numbered
// from 1 with the lowest free id, moves of one touch folded into the latest, presses somebody
// else claims kept from the game whole, and the app's keys (a press at once, the release
// queued).
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "engine/platform/SdlPointerInput.h"

namespace {

using engine::EventTouch;
using engine::SdlPointerInput;
using engine::Vec2;
using Code = EventTouch::Code;

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

struct Seen {
    bool isKey;
    Code code;
    int id;
    Vec2 view;
    int key;
};

std::vector<Seen> drain(SdlPointerInput& input) {
    std::vector<Seen> out;
    while (!input.empty()) {
        const SdlPointerInput::Input in = input.pop();
        out.push_back({in.isKey, in.code, in.id, in.view, in.key});
    }
    return out;
}

void expectTouches(const std::vector<Seen>& seen,
                   const std::vector<std::tuple<Code, int, Vec2>>& expected) {
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        const auto& [code, id, view] = expected[i];
        EXPECT_FALSE(seen[i].isKey) << i;
        EXPECT_EQ(seen[i].code, code) << i;
        EXPECT_EQ(seen[i].id, id) << i;
        EXPECT_FLOAT_EQ(seen[i].view.x, view.x) << i;
        EXPECT_FLOAT_EQ(seen[i].view.y, view.y) << i;
    }
}

const engine::Size kWindow{1000, 500};

TEST(PointerInput, TheMouseIsTouchZeroItsMovesFoldAndOthersButtonsAreNotTouches) {
    // The view is the window shifted by 100 and held inside 0 .. 800.
    SdlPointerInput input([](Vec2 p) { return Vec2{std::clamp(p.x - 100, 0.0f, 800.0f), p.y}; });
    input.pointer(mouseMotion(5, 5), kWindow);  // no button down
    input.pointer(mouseButton(SDL_MOUSEBUTTONDOWN, 300, 40, SDL_BUTTON_RIGHT), kWindow);
    input.pointer(mouseButton(SDL_MOUSEBUTTONDOWN, 300, 40, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                  kWindow);  // made up by SDL for a finger
    EXPECT_TRUE(input.empty());
    input.pointer(mouseButton(SDL_MOUSEBUTTONDOWN, 300, 40), kWindow);
    input.pointer(mouseMotion(320, 41), kWindow);
    input.pointer(mouseMotion(340, 42), kWindow);
    input.pointer(mouseMotion(990, 43), kWindow);  // past the view's edge: held on it
    input.pointer(mouseButton(SDL_MOUSEBUTTONUP, 990, 43), kWindow);
    input.pointer(mouseButton(SDL_MOUSEBUTTONUP, 990, 43), kWindow);  // no press to end
    expectTouches(
        drain(input),
        {{Code::Began, 0, {200, 40}}, {Code::Moved, 0, {800, 43}}, {Code::Ended, 0, {800, 43}}});
}

TEST(PointerInput, FingersTakeTheLowestFreeIdAndKeepTheirMovesApart) {
    SdlPointerInput input(nullptr);
    input.pointer(finger(SDL_FINGERDOWN, 100, 0.1f, 0.2f), kWindow);
    input.pointer(finger(SDL_FINGERDOWN, 200, 0.5f, 0.5f), kWindow);
    input.pointer(finger(SDL_FINGERMOTION, 100, 0.2f, 0.2f), kWindow);
    input.pointer(finger(SDL_FINGERMOTION, 200, 0.6f, 0.5f), kWindow);
    input.pointer(finger(SDL_FINGERMOTION, 200, 0.7f, 0.5f), kWindow);
    input.pointer(finger(SDL_FINGERUP, 100, 0.2f, 0.2f), kWindow);
    input.pointer(finger(SDL_FINGERDOWN, 300, 0.9f, 0.9f), kWindow);    // takes id 1 again
    input.pointer(finger(SDL_FINGERMOTION, 400, 0.9f, 0.9f), kWindow);  // never went down
    expectTouches(drain(input), {{Code::Began, 1, {100, 100}},
                                 {Code::Began, 2, {500, 250}},
                                 {Code::Moved, 1, {200, 100}},
                                 {Code::Moved, 2, {700, 250}},
                                 {Code::Ended, 1, {200, 100}},
                                 {Code::Began, 1, {900, 450}}});
    // Starting again forgets every touch down: finger 200's move is nobody's now.
    input.clear();
    input.pointer(finger(SDL_FINGERMOTION, 200, 0.5f, 0.5f), kWindow);
    EXPECT_TRUE(input.empty());
}

TEST(PointerInput, APressSomebodyElseClaimsNeverReachesTheGame) {
    SdlPointerInput input(nullptr);
    input.setClaims([](Vec2 p) { return p.y >= 450; });  // a strip along the bottom
    input.pointer(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 460), kWindow);
    input.pointer(mouseMotion(10, 100), kWindow);
    input.pointer(mouseButton(SDL_MOUSEBUTTONUP, 10, 100), kWindow);
    input.pointer(finger(SDL_FINGERDOWN, 7, 0.5f, 0.95f), kWindow);
    input.pointer(finger(SDL_FINGERMOTION, 7, 0.5f, 0.1f), kWindow);
    input.pointer(finger(SDL_FINGERUP, 7, 0.5f, 0.1f), kWindow);
    EXPECT_TRUE(input.empty());
    // The next press is the game's again.
    input.pointer(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 100), kWindow);
    input.pointer(finger(SDL_FINGERDOWN, 8, 0.5f, 0.1f), kWindow);
    expectTouches(drain(input), {{Code::Began, 0, {10, 100}}, {Code::Began, 1, {500, 50}}});
}

TEST(PointerInput, TheAppsKeysArePressedAtOnceAndReleasedInTheirTurn) {
    SdlPointerInput input(nullptr);
    std::vector<int> pressed;
    auto press = [&](int code) { pressed.push_back(code); };
    input.pointer(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1), kWindow);
    input.key(SDLK_ESCAPE, true, press);
    input.key(SDLK_a, true, press);
    input.key(SDLK_a, false, press);
    input.pointer(mouseMotion(2, 2), kWindow);
    input.key(SDLK_ESCAPE, false, press);
    input.key(SDLK_BACKSPACE, false, press);
    EXPECT_EQ(pressed, std::vector<int>{6});
    const std::vector<Seen> seen = drain(input);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FALSE(seen[0].isKey);
    EXPECT_FALSE(seen[1].isKey);
    EXPECT_TRUE(seen[2].isKey);
    EXPECT_EQ(seen[2].key, 6);
    EXPECT_TRUE(seen[3].isKey);
    EXPECT_EQ(seen[3].key, 7);
    EXPECT_EQ(engine::appKeyCode(SDLK_AC_BACK), 6);
}

}  // namespace
