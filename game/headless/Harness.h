#pragma once
// Boots the app headless exactly as the phone would (environment, start-up hook, GL context
// attributes, launch sequence), with recording audio, host, URL and capture services, a seeded
// rand() and a writable directory of its own, and drives it frame by frame. It ships: the
// headless runner (`thisgame --headless`, desktop/main.cpp) plays through it, as the suites do.
//
// Time only moves when the harness ticks the Director: advance(seconds) runs whole frames
// (rounded up) of 1/30 s. While the app is in the background the Director's frame loop is
// stopped and advance() runs no frames, as the phone's engine would not.
//
// Paths (find): segments joined by '/', each a node name or "#TAG". Each segment is the first
// depth-first match (children in drawing order) inside the previous match, the first inside
// the running scene; a candidate that is visible (with all its ancestors up to the scene) wins
// over a hidden one found earlier.
//
// One Harness at a time per process: the engine's singletons are shared.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/base/Deployment.h"

namespace engine {
class HostActivity;
class Node;
class RecordingAudio;
class RecordingCapture;
class RecordingHost;
class RecordingHttpClient;
class RecordingUrlOpener;
class Scene;
class SettingsStore;
class ScreenCapture;
}  // namespace engine

class Harness {
public:
    struct Options {
        // Writable directory; "" makes a fresh temporary one, removed with the harness.
        std::string dataDir;
        // Resource root; "" finds the `assets` folder beside the running program.
        std::string assetsDir;
        unsigned seed = 1;
        // Host methods the recording host lacks ("loadAd", "getUniqueID", ...).
        std::vector<std::string> hostLacking;
        // The deployment; unset reads deployment.json from the assets folder.
        std::optional<Deployment> deployment;
        // Installs the screen capture to use; unset records each request and writes the PNG
        // with the software renderer.
        std::function<std::unique_ptr<engine::ScreenCapture>()> makeCapture;
        // The real HTTP client and downloader whenever the deployment has a feed address;
        // false keeps the recording ones whatever the deployment says.
        bool realNetworkWithFeed = true;
    };

    struct FindResult {
        engine::Node* node = nullptr;
        // When nothing matched: the segment that matched nothing and its 0-based index.
        std::string failedSegment;
        int failedIndex = -1;
        std::string error;  // a ready message, e.g. `no node "playBtn" inside "MainMenu"`
    };

    Harness();
    explicit Harness(Options options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // ---- before launch: values as a previous run (or the host) left them in the store
    void presetBool(const std::string& key, bool value);
    void presetInt(const std::string& key, int value);
    void presetString(const std::string& key, const std::string& value);
    void setSeed(unsigned seed);

    // ---- lifecycle
    void launch();
    bool isLaunched() const { return _launched; }
    // Ends the app (scenes, services, store closed) and starts it again on the same directory.
    void relaunch();
    void background();
    void foreground();
    // Ends the app; the destructor does it too.
    void shutdown();

    // ---- time
    void advance(double seconds);
    void frames(int n);
    // Waits in real time, up to `seconds`, until no HTTP request or download is pending,
    // running one frame for each completion that arrives. False when still busy then.
    bool settle(double seconds);
    static int framesFor(double seconds);
    double time() const;

    // ---- input, in design coordinates (origin bottom left); each is delivered at once
    void down(engine::Vec2 p, int id = 0);
    void move(engine::Vec2 p, int id = 0);
    void up(engine::Vec2 p, int id = 0);
    // down, one frame, up, one frame
    void tap(engine::Vec2 p);
    // key pressed and released (no frame)
    void key(int code);
    bool isTouchDown(int id = 0) const;
    engine::Vec2 touchPoint(int id = 0) const;

    // ---- looking at the app
    engine::Scene* runningScene() const;
    // The screen layer createScene put into the running scene (its first child), or null.
    engine::Node* screenLayer() const;
    std::string screenName() const;
    // The screen on top: the popup or dialog showing over the screen layer (the exit dialog,
    // the privacy popup, the more-apps overlay, the level-complete popup, the rate-us popup,
    // topmost first), else the screen layer's name.
    std::string topScreenName() const;
    bool inTransition() const;
    engine::Node* find(const std::string& path) const;
    FindResult findPath(const std::string& path) const;
    // The same on the running scene, for tools without a harness (the window's recorder).
    static FindResult findInRunningScene(const std::string& path);
    static std::string topScreenOfRunningScene();
    // The shortest path that finds `node` in the running scene ("playBtn", "level1/bg/item1"):
    // the fewest segments, each a name (or a #TAG when the node has no name but a tag), that
    // lead to it by the rules above. "" when no path finds it.
    static std::string shortestPath(const engine::Node* node);
    // The centre of the node's bounding box in design coordinates.
    static engine::Vec2 pointOf(const engine::Node* node);
    // Visible with every ancestor.
    static bool isShown(const engine::Node* node);
    // The running scene's tree, one node a line: name, type, position, scale, visible, opacity.
    std::string dump() const;

    engine::SettingsStore& settings();
    engine::RecordingAudio& audio();
    engine::RecordingHost& host();
    engine::RecordingUrlOpener& urls();
    // The recording capture, or null when Options::makeCapture installed another one.
    engine::RecordingCapture* recordingCapture();
    // The recording HTTP client, or null when the real one runs.
    engine::RecordingHttpClient* recordingHttp();
    // Starts a new window for the audio, host and URL queries.
    void mark();

    bool exitRequested() const;
    int exitStatus() const;

    // Writable directory, ending with '/'.
    const std::string& dataDir() const { return _dataDir; }
    const std::string& assetsDir() const { return _assetsDir; }

private:
    struct Preset {
        enum class Type { Bool, Int, String } type;
        std::string key;
        std::string text;
        bool b = false;
        int i = 0;
    };

    void installServices();
    void installNetwork(const Deployment& deployment);
    void boot();
    void end();

    Options _options;
    std::string _dataDir;
    std::string _assetsDir;
    bool _ownsDataDir = false;
    bool _launched = false;
    std::vector<Preset> _presets;
    engine::RecordingAudio* _audio = nullptr;
    engine::RecordingHost* _host = nullptr;
    engine::RecordingUrlOpener* _urls = nullptr;
    engine::RecordingCapture* _capture = nullptr;
    engine::RecordingHttpClient* _http = nullptr;
    std::map<int, engine::Vec2> _touches;  // down, by id, at their latest point
};
