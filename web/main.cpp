// The browser runner: the game on the page's canvas, as the desktop window runs it.
//
// The page (web/shell.html) mounts the browser's persistent storage at /data and reads it back
// before main() runs; the assets come packed at /assets. main() opens SDL's emscripten video
// and a 960 x 640 window on the canvas (the page scales the canvas to the window, letterboxed),
// starts the game with the page's services, and hands the frame loop to the browser: each
// animation frame runs the Director's fixed 1/30 s frames that are due (at most
// kMaxCatchUpFrames, the rest of a stall is let go), so the game plays at 30 frames a second
// whatever the display's rate, and a hidden tab runs none (the app goes to the background).
//
// Input as in the window, through the same engine::SdlPointerInput: the mouse and each finger
// become touches, Escape is the back key and Backspace its own key, and at most one touch or
// key release reaches the game a frame, a run of moves becoming its latest.
//
// Services: sound through SDL_mixer on Web Audio, the desktop's host stand-in, links opened in
// a new tab, the privacy page in a positioned iframe, stills written into the file system and
// offered as a download, HTTP through the browser's fetch (FetchWorker.cpp) when the
// deployment has a feed. Each change to the settings store is copied into the browser's
// storage at once. The exit dialog's "yes" ends the app and the page shows its goodbye.
//
// The page reaches the game through the functions at the end (thisgame.* in shell.html):
// runScript plays a script with the headless ScriptPlayer, in virtual time, and then starts
// the game on the page again.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/event/Event.h"
#include "engine/loop/Director.h"
#include "engine/loop/FramePacer.h"
#include "engine/net/Net.h"
#include "engine/platform/Application.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/ProcessExit.h"
#include "engine/platform/SdlMixerAudio.h"
#include "engine/platform/SdlPointerInput.h"
#include "engine/platform/SdlScreenCapture.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/WebViewHost.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppDelegate.h"
#include "game/app/AppEnvironment.h"
#include "game/headless/Harness.h"
#include "game/headless/ScriptPlayer.h"
#include "game/promotion/Promotion.h"
#include "game/promotion/Root.h"

namespace web {

namespace {

using engine::Director;
using engine::EventTouch;
using engine::Vec2;

constexpr const char* kAssetsDir = "/assets";
constexpr const char* kDataDir = "/data/";
constexpr int kMaxCatchUpFrames = 4;

// ---- the page's services ---------------------------------------------------------------------

// A link out opens in a new tab, without handing the game's page to it.
class TabUrlOpener : public engine::UrlOpener {
protected:
    bool openAccepted(const std::string& url) override {
        return EM_ASM_INT({ return Module.thisgamePage.openTab(UTF8ToString($0)) ? 1 : 0; },
                          url.c_str()) != 0;
    }
};

// The web view as an iframe over the canvas at the node's place.
class IframeWebViews : public engine::WebViewHost {
public:
    void show(int id, const engine::ViewFrame& f) override {
        EM_ASM({ Module.thisgamePage.frameShow($0, $1, $2, $3, $4); }, id, f.left, f.top, f.width,
               f.height);
    }
    void load(int id, const std::string& url) override {
        if (!engine::isOpenableUrl(url)) return;
        EM_ASM({ Module.thisgamePage.frameLoad($0, UTF8ToString($1)); }, id, url.c_str());
    }
    void hide(int id) override {
        EM_ASM({ Module.thisgamePage.frameHide($0); }, id);
    }
    void remove(int id) override {
        EM_ASM({ Module.thisgamePage.frameRemove($0); }, id);
    }
};

// A still goes into the writable directory, as everywhere, and the page offers it as a file.
class DownloadingCapture : public engine::ScreenCapture {
public:
    void captureScreen(Done done, const std::string& fileName) override {
        _capture.captureScreen(
            [done = std::move(done)](bool ok, const std::string& path) {
                if (ok)
                    EM_ASM({ Module.thisgamePage.offerDownload(UTF8ToString($0)); }, path.c_str());
                if (done) done(ok, path);
            },
            fileName);
    }

private:
    engine::SdlScreenCapture _capture;
};

// ---- the page's state ------------------------------------------------------------------------

struct Page {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
    bool running = false;  // the game is live on the page
    bool background = false;
    bool ended = false;  // the exit dialog's "yes": the goodbye shows
    // The page was opened with ?hold: no frame runs by the clock, only thisgame.frames(n).
    bool held = false;
    // Points are in the design's units already (SDL scales the canvas's to them).
    engine::SdlPointerInput input{[](Vec2 p) {
        const engine::Size design = AppDelegate::kDesignResolution;
        return Vec2{std::clamp(p.x, 0.0f, design.width), std::clamp(p.y, 0.0f, design.height)};
    }};
    engine::FramePacer pacer{kMaxCatchUpFrames};
    // What the page's stats report.
    long framesRun = 0;
    double frameMsTotal = 0, frameMsMax = 0;
    double firstFrameAt = -1;  // ms since the page began loading
    // Replaces the deployment's feed address (thisgame.restartWithFeed); "" keeps it.
    std::string feedBase;
};

Page g_page;

void deliver(const engine::SdlPointerInput::Input& in) {
    if (in.isKey)
        Director::getInstance()->handleKey(in.key, false);
    else
        Director::getInstance()->handleTouch(in.code, in.id, in.view);
}

// ---- the game's start and end ----------------------------------------------------------------

void toBackground() {
    if (g_page.background || !g_page.running) return;
    g_page.background = true;
    if (auto* app = engine::Application::getInstance()) app->applicationDidEnterBackground();
}

void toForeground() {
    if (!g_page.background || !g_page.running) return;
    g_page.background = false;
    g_page.pacer.restart(emscripten_get_now() / 1000);
    if (auto* app = engine::Application::getInstance()) app->applicationWillEnterForeground();
}

void stopGame() {
    if (!g_page.running) return;
    g_page.running = false;
    Director::getInstance()->setRenderer(nullptr);
    engine::SettingsStore::getInstance().setOnWritten(nullptr);
    endApp();
    Root::discardForRelaunch();
    Promotion::discardForRelaunch();
    g_page.input.clear();
}

void showGoodbye(int) {
    // Called from inside the dialog's handler: the app ends once that frame is over.
    g_page.ended = true;
}

void startGame() {
    Director* director = Director::getInstance();
    director->reset();
    engine::ProcessExit::reset();
    AppEnvironment env = AppEnvironment::inFolders(kAssetsDir, kDataDir);
    env.deployment.applyOverrides(g_page.feedBase, "", "");
    prepareAppEnvironment(env);
    engine::SettingsStore::getInstance().setOnWritten(
        [] { EM_ASM({ Module.thisgamePage.save(); }); });

    engine::AudioEngine::setBackend(
        std::make_unique<engine::SdlMixerAudio>([](const std::string& f) {
            return engine::FileUtils::getInstance().fullPathForFilename(f);
        }));
    engine::Host::set(
        std::make_unique<engine::DesktopHost>(engine::FileUtils::getInstance().getWritablePath(),
                                              [director] { return director->getTime(); }));
    engine::Url::set(std::make_unique<TabUrlOpener>());
    engine::WebViews::set(std::make_unique<IframeWebViews>());
    engine::Capture::set(std::make_unique<DownloadingCapture>());
    engine::ProcessExit::setHandler(showGoodbye);
    if (env.deployment.hasFeed()) engine::net::useRealNetwork();
    engine::seedRandom(1);

    director->setFrameSize(AppDelegate::kDesignResolution.width,
                           AppDelegate::kDesignResolution.height);
    startApp(nullptr);
    engine::Application::getInstance()->applicationDidFinishLaunching();
    g_page.running = true;
    g_page.background = false;
    g_page.pacer.restart(emscripten_get_now() / 1000);
}

// ---- the frame loop --------------------------------------------------------------------------

void handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            g_page.input.pointer(e, AppDelegate::kDesignResolution);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) break;
            g_page.input.key(e.key.keysym.sym, e.type == SDL_KEYDOWN,
                             [](int code) { Director::getInstance()->handleKey(code, true); });
            break;
        default:
            break;
    }
}

// Runs `frames` frames, each after the next input waiting; only the last is drawn.
void runFrames(int frames) {
    Director* director = Director::getInstance();
    for (int i = 0; i < frames && !g_page.ended; ++i) {
        if (!g_page.input.empty()) deliver(g_page.input.pop());
        director->setRenderer(i == frames - 1 ? g_page.renderer.get() : nullptr);
        double started = emscripten_get_now();
        director->tick();
        double ms = emscripten_get_now() - started;
        if (g_page.firstFrameAt < 0)
            g_page.firstFrameAt = EM_ASM_DOUBLE({ return performance.now(); });
        ++g_page.framesRun;
        g_page.frameMsTotal += ms;
        g_page.frameMsMax = std::max(g_page.frameMsMax, ms);
    }
    director->setRenderer(g_page.renderer.get());
}

void stepFrames() {
    Director* director = Director::getInstance();
    const double now = emscripten_get_now() / 1000;
    if (g_page.held || !director->isAnimating() || g_page.background) {
        g_page.pacer.restart(now);
        if (!g_page.held)
            while (!g_page.input.empty()) deliver(g_page.input.pop());
        return;
    }
    const int frames = g_page.pacer.due(now, director->getAnimationInterval());
    if (frames > 0) runFrames(frames);
}

void endIfAsked() {
    if (g_page.ended) {
        stopGame();
        EM_ASM({ Module.thisgamePage.goodbye(); });
    }
}

void frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (g_page.running) handle(e);
    if (!g_page.running) return;
    stepFrames();
    endIfAsked();
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden)
        toBackground();
    else
        toForeground();
    return EM_FALSE;
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

void addLines(const std::string& text, std::string& array) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (array.size() > 1) array += ',';
        array += jsonString(line);
    }
}

}  // namespace

}  // namespace web

// ---- what the page calls
// -------------------------------------------------------------------------

extern "C" {

// Plays `text` as a script named `name` (goldens are found from its folder) and answers
// {"status": N, "messages": [...]}: the steps it echoed, then what went to the error stream.
// The game on the page ends first and starts afresh after, from the splash.
EMSCRIPTEN_KEEPALIVE const char* thisgame_run_script(const char* text, const char* name) {
    static std::string answer;
    const bool wasRunning = web::g_page.running && !web::g_page.ended;
    web::stopGame();
    std::ostringstream out, err;
    int status = 0;
    {
        ScriptPlayer::Options o;
        o.harness.assetsDir = web::kAssetsDir;
        o.echo = true;
        o.out = &out;
        o.err = &err;
        ScriptPlayer player(o);
        status = player.play(text, name && *name ? name : "page.script");
    }
    if (wasRunning) web::startGame();
    std::string messages = "[";
    web::addLines(out.str(), messages);
    web::addLines(err.str(), messages);
    answer = "{\"status\":" + std::to_string(status) + ",\"messages\":" + messages + "]}";
    return answer.c_str();
}

// On a page opened with ?hold: runs n frames now, the input waiting included (the tests'
// way to a screen at a known moment).
EMSCRIPTEN_KEEPALIVE void thisgame_frames(int n) {
    if (!web::g_page.running) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) web::handle(e);
    web::runFrames(n);
    web::endIfAsked();
}

// Where the node the script path names is on the canvas, in its pixels from the top left:
// {"x": X, "y": Y}, or {"error": why} when no node matches. Tests click there.
EMSCRIPTEN_KEEPALIVE const char* thisgame_point_of(const char* path) {
    static std::string answer;
    Harness::FindResult found = Harness::findInRunningScene(path);
    if (!found.node) {
        answer = "{\"error\":" + web::jsonString(found.error) + "}";
        return answer.c_str();
    }
    engine::Vec2 p = Harness::pointOf(found.node);
    char text[96];
    std::snprintf(text, sizeof text, "{\"x\":%.1f,\"y\":%.1f}", p.x,
                  AppDelegate::kDesignResolution.height - p.y);
    answer = text;
    return answer.c_str();
}

// The name of the picture the sprite the script path names shows ("" for none), or
// {"error": why}: {"picture": NAME}.
EMSCRIPTEN_KEEPALIVE const char* thisgame_picture_of(const char* path) {
    static std::string answer;
    Harness::FindResult found = Harness::findInRunningScene(path);
    auto* sprite = dynamic_cast<engine::Sprite*>(found.node);
    answer = sprite ? "{\"picture\":" + web::jsonString(sprite->getPictureName()) + "}"
                    : "{\"error\":" +
                          web::jsonString(found.node ? "not a sprite: " + std::string(path)
                                                     : found.error) +
                          "}";
    return answer.c_str();
}

// Starts the game on the page afresh, from the splash, with `feedBase` as the promotion feed's
// address (checked as the desktop's --feed-base is: http(s) only). Only the page's own script
// reaches it, not its address, so it lets nobody who merely sends a link choose the feed.
EMSCRIPTEN_KEEPALIVE void thisgame_restart_with_feed(const char* feedBase) {
    web::stopGame();
    web::g_page.feedBase = feedBase ? feedBase : "";
    web::startGame();
}

// The settings store's values as text, {"key": "value", ...}.
EMSCRIPTEN_KEEPALIVE const char* thisgame_settings() {
    static std::string answer;
    answer = "{";
    for (const auto& item : engine::SettingsStore::getInstance().snapshot()) {
        if (answer.size() > 1) answer += ',';
        answer += web::jsonString(item.key) + ":" + web::jsonString(item.value);
    }
    answer += "}";
    return answer.c_str();
}

// {"screen": top screen, "frames", "frameMsMean", "frameMsMax", "firstFrameMs", "transfers":
// network transfers still owed a completion}.
EMSCRIPTEN_KEEPALIVE const char* thisgame_stats() {
    static std::string answer;
    const web::Page& p = web::g_page;
    std::string screen = p.running ? Harness::topScreenOfRunningScene() : "";
    char numbers[192];
    std::snprintf(numbers, sizeof numbers,
                  ",\"frames\":%ld,\"frameMsMean\":%.3f,\"frameMsMax\":%.3f,\"firstFrameMs\":%.1f,"
                  "\"transfers\":%d}",
                  p.framesRun, p.framesRun ? p.frameMsTotal / p.framesRun : 0.0, p.frameMsMax,
                  p.firstFrameAt, engine::net::pendingCount());
    answer = "{\"screen\":" + web::jsonString(screen) + numbers;
    return answer.c_str();
}

}  // extern "C"

int main() {
    using web::g_page;
    engine::setMinimumLogLevel(engine::LogLevel::Info);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        ELOG_ERROR("web: cannot start SDL video: %s", SDL_GetError());
        return 1;
    }
    const engine::Size design = AppDelegate::kDesignResolution;
    g_page.window = SDL_CreateWindow(AppDelegate::kViewTitle, SDL_WINDOWPOS_UNDEFINED,
                                     SDL_WINDOWPOS_UNDEFINED, static_cast<int>(design.width),
                                     static_cast<int>(design.height), SDL_WINDOW_SHOWN);
    // The software renderer, sampling smoothly, draws what the headless runs draw (their
    // screenshots and goldens), pixel for pixel.
    if (g_page.window) g_page.sdl = SDL_CreateRenderer(g_page.window, -1, SDL_RENDERER_SOFTWARE);
    if (!g_page.sdl) {
        ELOG_ERROR("web: cannot draw on the canvas: %s", SDL_GetError());
        return 1;
    }
    g_page.renderer =
        std::make_unique<engine::Renderer>(g_page.sdl, true, engine::Renderer::Sampling::Smooth);
    g_page.held = EM_ASM_INT({ return new URLSearchParams(location.search).has('hold'); }) != 0;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, web::onVisibility);
    web::startGame();
    emscripten_set_main_loop(web::frame, 0, 0);
    return 0;
}
