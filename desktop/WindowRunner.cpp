// The window runner, in sections:
//   SIGTERM and SIGINT
//   the display
//   input
//   the window and its loop
#include "desktop/WindowRunner.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "desktop/AdStandIn.h"
#include "desktop/SessionRecorder.h"
#include "desktop/WindowManager.h"
#include "engine/base/Log.h"
#include "engine/event/Event.h"
#include "engine/loop/Director.h"
#include "engine/loop/FramePacer.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/ProcessExit.h"
#include "engine/platform/SdlPointerInput.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/headless/Harness.h"

namespace desktop {

namespace {

using engine::Director;
using engine::EventTouch;
using engine::Vec2;

// Frames run to catch up after a stall, at most; beyond that the clock lets time go.
constexpr int kMaxCatchUpFrames = 4;
// Longest sleep between looks at the event queue and the stop flag while nothing is due.
constexpr double kIdleWaitSeconds = 0.1;

// ---- SIGTERM and SIGINT -----------------------------------------------------------------------

volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int) { g_stopSignal = 1; }

// Our handlers while the window runs (SDL is told to keep out of it); a second signal of the
// same kind finds the default action again and ends the process at once.
class StopSignals {
public:
    StopSignals() {
        g_stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(SIGTERM, &action, &_oldTerm);
        sigaction(SIGINT, &action, &_oldInt);
    }
    ~StopSignals() {
        sigaction(SIGTERM, &_oldTerm, nullptr);
        sigaction(SIGINT, &_oldInt, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction _oldTerm {
    }, _oldInt{};
};

// ---- the display ------------------------------------------------------------------------------

// SDL's drivers that need no display: a window there is invisible and nobody can play it.
bool isHeadlessDriver(const char* name) {
    return !SDL_strcasecmp(name, "offscreen") || !SDL_strcasecmp(name, "dummy") ||
           !SDL_strcasecmp(name, "evdev");
}

bool hasEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Starts SDL video on a display: the driver SDL_VIDEODRIVER names, whatever it is, or else
// the first of SDL's display drivers that starts.
bool startVideo() {
    if (hasEnv("SDL_VIDEODRIVER")) return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (isHeadlessDriver(name)) continue;
        // Without its variable the driver would only guess at a default display.
        if (!SDL_strcasecmp(name, "x11") && !hasEnv("DISPLAY")) continue;
        if (!SDL_strcasecmp(name, "wayland") && !hasEnv("WAYLAND_DISPLAY")) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
    }
    return false;
}

// ---- input ------------------------------------------------------------------------------------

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

double nowSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// ---- the window and its loop --------------------------------------------------------------------

std::string screenName() {
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return {};
    return scene->getChildren().front()->getName();
}

class Window {
public:
    Window(const RunnerOptions& options, const AppLifecycle& lifecycle, SessionRecorder* recorder)
        : _options(options), _lifecycle(lifecycle), _recorder(recorder) {}
    ~Window() { close(); }

    // 0 when the window is up; else the status to exit with (logged).
    int open();
    int run();

private:
    void close();
    void handle(const SDL_Event& e);
    // A press the ads stand-in takes (the interstitial, the strip) never reaches the game.
    bool adsTakePress(Vec2 windowPoint);
    void deliver(const engine::SdlPointerInput::Input& in);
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
    void setFullscreen(bool on);
    void resized();
    void stepFrames();
    void noteScreen();
    void drawAds(engine::Renderer& r);
    engine::DesktopHost* adsHost() const {
        if (!_options.showAds) return nullptr;
        return dynamic_cast<engine::DesktopHost*>(&engine::Host::get());
    }

    const RunnerOptions& _options;
    const AppLifecycle& _lifecycle;
    SessionRecorder* _recorder;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<engine::Renderer> _renderer;
    bool _videoStarted = false;

    bool _quit = false;
    int _status = 0;
    bool _background = false;
    bool _fullscreen = false;
    SDL_Rect _windowed{};  // where the window was before it covered the screen by itself
    engine::Rect _area;    // the game area in window units; the renderer's is in output pixels
    // A finger that moves on past the game area's edge stays on its edge.
    engine::SdlPointerInput _input{[this](Vec2 p) {
        return Vec2{std::clamp(p.x - _area.origin.x, 0.0f, _area.size.width),
                    std::clamp(p.y - _area.origin.y, 0.0f, _area.size.height)};
    }};
    engine::FramePacer _pacer{kMaxCatchUpFrames};
    std::string _screen;
};

int Window::open() {
    // Named by its string: older SDL headers lack the macro, and ignore the hint.
    SDL_SetHint("SDL_SHUTDOWN_DBUS_ON_QUIT", "1");
    // SIGTERM and SIGINT are ours (StopSignals).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!startVideo()) {
        const char* why = SDL_GetError();
        std::fprintf(stderr,
                     "thisgame: no display found (DISPLAY and WAYLAND_DISPLAY unset, or the "
                     "display refused%s%s); to play without a window: thisgame --headless "
                     "--script FILE\n",
                     why && *why ? ": " : "", why ? why : "");
        return kNoDisplayStatus;
    }
    _videoStarted = true;
    ELOG_INFO("window: on SDL's %s video driver", SDL_GetCurrentVideoDriver());
    // The window opens at the game's design size (and the ads strip below it when shown).
    const engine::Size design = AppDelegate::kDesignResolution;
    int height = static_cast<int>(design.height);
    if (_options.showAds) height += static_cast<int>(ads::kStripHeight);
    _window = SDL_CreateWindow(AppDelegate::kViewTitle, SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, static_cast<int>(design.width), height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!_window) {
        ELOG_ERROR("window: cannot open a window: %s", SDL_GetError());
        return 1;
    }
    _sdl = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
    if (!_sdl) {
        ELOG_INFO("window: no accelerated renderer (%s); drawing in software", SDL_GetError());
        _sdl = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!_sdl) {
        ELOG_ERROR("window: cannot draw into the window: %s", SDL_GetError());
        return 1;
    }
    if (SDL_RendererInfo info; SDL_GetRendererInfo(_sdl, &info) == 0)
        ELOG_INFO("window: drawing with SDL's %s renderer", info.name);
    _renderer = std::make_unique<engine::Renderer>(_sdl, true);
    _input.setClaims([this](Vec2 at) { return adsTakePress(at); });
    if (_options.showAds) _renderer->setOverlay([this](engine::Renderer& r) { drawAds(r); });
    // Switched on after the window exists, so that F11 later finds the same way back.
    if (_options.fullscreen) setFullscreen(true);
    resized();
    return 0;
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
    if (w <= 0 || h <= 0) return;
    // Touches come in window units, so the frame is the game area's size in them; the
    // renderer's output may count pixels differently (high density screens).
    _area = ads::gameArea(static_cast<float>(w), static_cast<float>(h), _options.showAds);
    Director::getInstance()->setFrameSize(_area.size.width, _area.size.height);
    int pw = 0, ph = 0;
    if (_options.showAds && SDL_GetRendererOutputSize(_sdl, &pw, &ph) == 0)
        _renderer->setGameArea(ads::gameArea(static_cast<float>(pw), static_cast<float>(ph), true));
}

int Window::run() {
    if (_lifecycle.start) _lifecycle.start();
    _pacer.restart(nowSeconds());
    while (!_quit) {
        SDL_Event e;
        while (!_quit && SDL_PollEvent(&e)) handle(e);
        if (g_stopSignal) _quit = true;
        if (_quit) break;
        stepFrames();
        noteScreen();
        Director* director = Director::getInstance();
        if (engine::ProcessExit::exitRequested()) {
            _status = engine::ProcessExit::exitStatus();
            break;
        }
        if (director->isEndRequested()) break;

        double interval = director->getAnimationInterval();
        double wait =
            director->isAnimating() && !_background ? _pacer.untilNext(interval) : kIdleWaitSeconds;
        wait = std::min(wait, kIdleWaitSeconds);
        if (wait > 0.001) SDL_WaitEventTimeout(nullptr, static_cast<int>(wait * 1000));
    }
    if (_recorder) {
        Director* director = Director::getInstance();
        _recorder->finish(SessionRecorder::endLines(
            engine::ProcessExit::exitRequested(), engine::ProcessExit::exitStatus(),
            director->isInTransition(), screenName(), Harness::topScreenOfRunningScene()));
    }
    if (_lifecycle.stop) _lifecycle.stop();
    return _status;
}

void Window::stepFrames() {
    Director* director = Director::getInstance();
    const double now = nowSeconds();
    if (!director->isAnimating() || _background) {
        // No frames run: input goes in as it comes. Time spent away is not played back.
        _pacer.restart(now);
        while (!_input.empty()) deliver(_input.pop());
        return;
    }
    const int frames = _pacer.due(now, director->getAnimationInterval());
    if (frames <= 0) return;

    for (int i = 0; i < frames && !_quit; ++i) {
        if (!_input.empty()) deliver(_input.pop());
        // Only the last frame of a catch-up is drawn; set every time, since the app may reset
        // the Director between frames.
        director->setRenderer(i == frames - 1 ? _renderer.get() : nullptr);
        director->tick();
        if (_recorder) _recorder->frame();
        if (engine::ProcessExit::exitRequested() || director->isEndRequested()) break;
    }
    director->setRenderer(_renderer.get());
}

void Window::noteScreen() {
    if (Director::getInstance()->isInTransition()) return;
    if (_recorder) _recorder->screen(Harness::topScreenOfRunningScene());
    if (!_options.logInput) return;
    std::string name = screenName();
    if (name == _screen) return;
    _screen = name;
    if (!name.empty()) logLine("screen " + name);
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
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 0, h = 0;
            SDL_GetWindowSize(_window, &w, &h);
            _input.pointer(e, {static_cast<float>(w), static_cast<float>(h)});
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

bool Window::adsTakePress(Vec2 at) {
    if (!_options.showAds) return false;
    if (engine::DesktopHost* host = adsHost(); host && host->interstitialVisible()) {
        Vec2 design = Director::getInstance()->convertToGL(at - _area.origin);
        if (ads::hitsClose(design)) {
            host->dismissInterstitial();
            logLine("ad interstitial closed");
        }
        // Elsewhere on it a phone would open the advertiser; here nothing happens.
        return true;
    }
    return at.y >= _area.getMaxY();  // the banner strip is not the game's
}

void Window::deliver(const engine::SdlPointerInput::Input& in) {
    if (in.isKey) {
        logLine("key released " + std::to_string(in.key));
        Director::getInstance()->handleKey(in.key, false);
        if (_recorder) _recorder->key(in.key);
        return;
    }
    touch(in.code, in.id, in.view);
}

void Window::touch(EventTouch::Code code, int id, Vec2 view) {
    Director* director = Director::getInstance();
    Vec2 gl = director->convertToGL(view);
    if (_options.logInput) {
        char line[96];
        std::snprintf(line, sizeof line, "touch %s %.1f %.1f", codeName(code), gl.x, gl.y);
        logLine(line);
    }
    if (_recorder) _recorder->touchStarts();
    director->handleTouch(code, id, view);
    if (_recorder) _recorder->touch(code, id, gl);
}

void Window::key(SDL_Keycode sym, bool pressed) {
    if (sym == SDLK_F11) {
        if (pressed) setFullscreen(!_fullscreen);
        return;
    }
    _input.key(sym, pressed, [this](int code) {
        // The game acts on releases; a press goes in at once and the release waits its frame.
        logLine("key pressed " + std::to_string(code));
        Director::getInstance()->handleKey(code, true);
    });
}

void Window::setFullscreen(bool on) {
    if (on == _fullscreen) return;
    if (windowManagerRuns(_window)) {
        if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            ELOG_WARN("window: cannot switch fullscreen %s: %s", on ? "on" : "off", SDL_GetError());
            return;
        }
    } else if (on) {
        // Nobody to ask: the window covers its display itself, and goes back to where it was.
        SDL_Rect screen;
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(_window)), &screen) != 0) {
            ELOG_WARN("window: cannot switch fullscreen on: %s", SDL_GetError());
            return;
        }
        SDL_GetWindowPosition(_window, &_windowed.x, &_windowed.y);
        SDL_GetWindowSize(_window, &_windowed.w, &_windowed.h);
        SDL_SetWindowPosition(_window, screen.x, screen.y);
        SDL_SetWindowSize(_window, screen.w, screen.h);
    } else {
        SDL_SetWindowSize(_window, _windowed.w, _windowed.h);
        SDL_SetWindowPosition(_window, _windowed.x, _windowed.y);
    }
    _fullscreen = on;
    resized();
    logLine(on ? "fullscreen on" : "fullscreen off");
}

void Window::toBackground() {
    if (_background) return;
    _background = true;
    logLine("app background");
    if (_recorder) _recorder->background();
    if (_lifecycle.enterBackground) _lifecycle.enterBackground();
}

void Window::toForeground() {
    if (!_background) return;
    _background = false;
    _pacer.restart(nowSeconds());
    logLine("app foreground");
    if (_recorder) _recorder->foreground();
    if (_lifecycle.enterForeground) _lifecycle.enterForeground();
}

void Window::drawAds(engine::Renderer& r) {
    engine::DesktopHost* host = adsHost();
    if (!host) return;
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(_sdl, &pw, &ph);
    ads::draw(r, *host, ads::gameArea(static_cast<float>(pw), static_cast<float>(ph), true));
}

}  // namespace

int runWindowed(const RunnerOptions& options, const AppLifecycle& lifecycle,
                SessionRecorder* recorder) {
    StopSignals signals;
    Window window(options, lifecycle, recorder);
    if (int status = window.open(); status != 0) return status;
    return window.run();
}

}  // namespace desktop
