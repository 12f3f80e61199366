#include "desktop/WindowRunner.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/event/Event.h"
#include "engine/platform/Director.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/ProcessExit.h"
#include "engine/render/Renderer.h"

namespace desktop {

namespace {

using engine::Director;
using engine::EventTouch;
using engine::Vec2;

constexpr int kStartWidth = 960, kStartHeight = 640;
// Frames run to catch up after a stall, at most; beyond that the clock lets time go.
constexpr int kMaxCatchUpFrames = 4;
constexpr double kInterstitialRealSeconds = 1.0;

const char* codeName(EventTouch::Code code) {
    switch (code) {
        case EventTouch::Code::Began:
            return "began";
        case EventTouch::Code::Moved:
            return "moved";
        case EventTouch::Code::Ended:
            return "ended";
        case EventTouch::Code::Cancelled:
            return "cancelled";
    }
    return "?";
}

int appKeyCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return static_cast<int>(engine::KeyCode::Back);
        case SDLK_BACKSPACE:
            return static_cast<int>(engine::KeyCode::Backspace);
        default:
            return 0;
    }
}

double nowSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

class Window {
public:
    Window(const RunnerOptions& options, const AppLifecycle& lifecycle)
        : _options(options), _lifecycle(lifecycle) {}
    ~Window() { close(); }

    bool open();
    int run();

private:
    void close();
    void handle(const SDL_Event& e);
    void touch(EventTouch::Code code, int id, Vec2 view);
    void key(SDL_Keycode sym, bool pressed);
    // With --log-input, one line on stdout, flushed at once for whoever watches.
    void logLine(const std::string& line) const {
        if (!_options.logInput) return;
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    void toBackground();
    void toForeground();
    void resized();
    void stepFrames();
    void drawAdPlaceholders(engine::Renderer& r);
    engine::DesktopHost* desktopHost() const {
        return dynamic_cast<engine::DesktopHost*>(&engine::Host::get());
    }

    const RunnerOptions& _options;
    const AppLifecycle& _lifecycle;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<engine::Renderer> _renderer;
    bool _videoStarted = false;

    bool _quit = false;
    int _status = 0;
    bool _background = false;
    bool _mouseDown = false;
    std::map<SDL_FingerID, int> _fingers;
    double _lastTime = 0, _accumulator = 0;
    // A press that took the interstitial down is not the game's.
    bool _swallowMouse = false;
    double _interstitialSince = -1;
};

bool Window::open() {
    // Named by its string: older SDL headers lack the macro, and ignore the hint.
    SDL_SetHint("SDL_SHUTDOWN_DBUS_ON_QUIT", "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        ELOG_ERROR("window: cannot start SDL video: %s", SDL_GetError());
        return false;
    }
    _videoStarted = true;
    _window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kStartWidth, kStartHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!_window) {
        ELOG_ERROR("window: cannot open a window: %s", SDL_GetError());
        return false;
    }
    _sdl = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
    if (!_sdl) {
        ELOG_INFO("window: no accelerated renderer (%s); drawing in software", SDL_GetError());
        _sdl = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!_sdl) {
        ELOG_ERROR("window: cannot draw into the window: %s", SDL_GetError());
        return false;
    }
    _renderer = std::make_unique<engine::Renderer>(_sdl, true);
    _renderer->setOverlay([this](engine::Renderer& r) { drawAdPlaceholders(r); });
    resized();
    return true;
}

void Window::close() {
    Director* director = Director::getInstance();
    if (director->getRenderer() == _renderer.get()) director->setRenderer(nullptr);
    _renderer.reset();
    if (_sdl) SDL_DestroyRenderer(_sdl);
    if (_window) SDL_DestroyWindow(_window);
    _sdl = nullptr;
    _window = nullptr;
    if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    _videoStarted = false;
    // The window is the last SDL user of a windowed run (the app stopped, and its audio with
    // it): quitting SDL whole also ends the D-Bus connection video opened, so the process
    // leaves nothing behind.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void Window::resized() {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    // Touch coordinates come in window units, so the frame is the window's size.
    if (w > 0 && h > 0)
        Director::getInstance()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
}

int Window::run() {
    if (_lifecycle.start) _lifecycle.start();
    _lastTime = nowSeconds();
    while (!_quit) {
        SDL_Event e;
        while (!_quit && SDL_PollEvent(&e)) handle(e);
        if (_quit) break;
        stepFrames();
        Director* director = Director::getInstance();
        if (engine::ProcessExit::exitRequested()) {
            _status = engine::ProcessExit::exitStatus();
            break;
        }
        if (director->isEndRequested()) break;

        double interval = director->getAnimationInterval();
        double wait = director->isAnimating() && !_background ? interval - _accumulator : 0.1;
        if (wait > 0.001) SDL_WaitEventTimeout(nullptr, static_cast<int>(wait * 1000));
    }
    if (_lifecycle.stop) _lifecycle.stop();
    return _status;
}

void Window::stepFrames() {
    Director* director = Director::getInstance();
    double now = nowSeconds();
    double elapsed = now - _lastTime;
    _lastTime = now;
    if (!director->isAnimating() || _background) {
        // Time spent away is not played back on return.
        _accumulator = 0;
        return;
    }
    double interval = director->getAnimationInterval();
    _accumulator += elapsed;
    int frames = static_cast<int>(_accumulator / interval);
    if (frames <= 0) return;
    frames = std::min(frames, kMaxCatchUpFrames);
    _accumulator = std::fmod(_accumulator, interval);

    if (engine::DesktopHost* host = desktopHost(); host && host->interstitialVisible()) {
        if (_interstitialSince < 0) _interstitialSince = now;
        if (now - _interstitialSince >= kInterstitialRealSeconds) host->dismissInterstitial();
    } else {
        _interstitialSince = -1;
    }

    for (int i = 0; i < frames && !_quit; ++i) {
        // Only the last frame of a catch-up is drawn; set every time, since the app may reset
        // the Director between frames.
        director->setRenderer(i == frames - 1 ? _renderer.get() : nullptr);
        director->tick();
        if (engine::ProcessExit::exitRequested() || director->isEndRequested()) break;
    }
    director->setRenderer(_renderer.get());
}

void Window::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            _quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    resized();
                    break;
                // Not HIDDEN / SHOWN: X11 sends a spurious pair of those as the window opens.
                // An unmapped window still reports MINIMIZED, and RESTORED when mapped again.
                case SDL_WINDOWEVENT_MINIMIZED:
                    toBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    toForeground();
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_DIDENTERBACKGROUND:
            toBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            toForeground();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            _mouseDown = true;
            if (engine::DesktopHost* host = desktopHost(); host && host->interstitialVisible()) {
                host->dismissInterstitial();
                _swallowMouse = true;
                break;
            }
            touch(EventTouch::Code::Began, 0,
                  {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !_mouseDown || _swallowMouse) break;
            touch(EventTouch::Code::Moved, 0,
                  {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !_mouseDown)
                break;
            _mouseDown = false;
            if (_swallowMouse) {
                _swallowMouse = false;
                break;
            }
            touch(EventTouch::Code::Ended, 0,
                  {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 0, h = 0;
            SDL_GetWindowSize(_window, &w, &h);
            Vec2 view{e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h)};
            if (e.type == SDL_FINGERDOWN) {
                // Fingers take the lowest free id from 1; 0 is the mouse.
                int id = 1;
                for (const auto& [finger, used] : _fingers)
                    if (used == id) ++id;
                _fingers[e.tfinger.fingerId] = id;
                touch(EventTouch::Code::Began, id, view);
                break;
            }
            auto it = _fingers.find(e.tfinger.fingerId);
            if (it == _fingers.end()) break;
            int id = it->second;
            if (e.type == SDL_FINGERUP) _fingers.erase(it);
            touch(e.type == SDL_FINGERUP ? EventTouch::Code::Ended : EventTouch::Code::Moved, id,
                  view);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) break;
            key(e.key.keysym.sym, e.type == SDL_KEYDOWN);
            break;
        default:
            break;
    }
}

void Window::touch(EventTouch::Code code, int id, Vec2 view) {
    Director* director = Director::getInstance();
    if (_options.logInput) {
        Vec2 gl = director->convertToGL(view);
        char line[96];
        std::snprintf(line, sizeof line, "touch %s %.1f %.1f", codeName(code), gl.x, gl.y);
        logLine(line);
    }
    director->handleTouch(code, id, view);
}

void Window::key(SDL_Keycode sym, bool pressed) {
    int code = appKeyCode(sym);
    if (code == 0) return;
    logLine(std::string(pressed ? "key pressed " : "key released ") + std::to_string(code));
    Director::getInstance()->handleKey(code, pressed);
}

void Window::toBackground() {
    if (_background) return;
    _background = true;
    logLine("app background");
    if (_lifecycle.enterBackground) _lifecycle.enterBackground();
}

void Window::toForeground() {
    if (!_background) return;
    _background = false;
    _lastTime = nowSeconds();
    _accumulator = 0;
    logLine("app foreground");
    if (_lifecycle.enterForeground) _lifecycle.enterForeground();
}

void Window::drawAdPlaceholders(engine::Renderer& r) {
    engine::DesktopHost* host = desktopHost();
    if (!host) return;
    engine::Size design = Director::getInstance()->getWinSize();
    if (host->bannerVisible()) {
        engine::Rect bar{design.width / 2 - 320, 0, 640, 100};
        r.fillRect(bar, {20, 30, 60, 170});
        r.fillRect({bar.origin.x, bar.getMaxY() - 4, bar.size.width, 4}, {255, 200, 40, 200});
        r.drawText("Advertisement", {bar.getMidX(), bar.getMidY()}, 40, {255, 255, 255, 230});
    }
    if (host->interstitialVisible()) {
        r.fillRect({0, 0, design.width, design.height}, {70, 40, 130, 255});
        r.fillRect({80, 80, design.width - 160, design.height - 160}, {250, 245, 255, 255});
        r.drawText("Advertisement", {design.width / 2, design.height / 2 + 40}, 72,
                   {70, 40, 130, 255});
        r.drawText("placeholder - click to close", {design.width / 2, design.height / 2 - 60}, 32,
                   {110, 90, 150, 255});
    }
}

}  // namespace

int runWindowed(const RunnerOptions& options, const AppLifecycle& lifecycle) {
    Window window(options, lifecycle);
    if (!window.open()) return 1;
    return window.run();
}

}  // namespace desktop
