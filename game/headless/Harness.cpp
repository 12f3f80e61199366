/*
 * Boots the app inside the calling process and drives it frame by frame, with recording services
 * in place of audio, host, URL opening and, unless the options say otherwise, capture and network.
 * Calls such as frames(), down() and audio() go through launch(), so the first of them boots the
 * app; end() takes it down and relaunch() boots it again on the same data folder. Input goes to
 * the Director singleton, and paths of names and tags are looked up in its running scene. Because
 * that state is global to the process, the static look-ups need no Harness object, and two
 * harnesses cannot run separate apps side by side.
 */
#include "game/headless/Harness.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/event/Event.h"
#include "engine/loop/Director.h"
#include "engine/net/Downloader.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Net.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/ProcessExit.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/platform/SdlMixerAudio.h"
#include "engine/platform/SdlScreenCapture.h"
#include "engine/platform/Services.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/AppEnvironment.h"
#include "game/promotion/Promotion.h"
#include "game/promotion/Root.h"

namespace fs = std::filesystem;
using engine::Director;
using engine::Node;
using engine::Vec2;

namespace {

std::string makeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "thisgame-harness-XXXXXX").string();
    // mkdtemp() replaces the X characters in place, so it needs a writable, null-terminated copy
    // of the pattern.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        ELOG_ERROR("harness: cannot make a temporary directory under %s",
                   fs::temp_directory_path().c_str());
        return {};
    }
    return buf.data();
}

// An empty path stays empty: adding a slash would turn a failed temporary directory into the file
// system root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// Splits "a/b/#3" into segments; empty segments (a leading or doubled '/') are dropped.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : path) {
        if (c == '/') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

bool matchesSegment(const Node* node, const std::string& segment) {
    // "#3" matches tag 3. A lone "#" is compared as a name, and "#3a" matches nothing, because
    // once a segment counts as a tag there is no fallback to the name.
    if (segment.size() > 1 && segment[0] == '#') {
        char* end = nullptr;
        long tag = std::strtol(segment.c_str() + 1, &end, 10);
        return end && *end == '\0' && node->getTag() == tag;
    }
    return node->getName() == segment;
}

// Visible together with every ancestor up to (not including) `root`'s parent.
bool shownWithin(const Node* node, const Node* root) {
    for (const Node* n = node; n; n = n->getParent()) {
        // With a null root the loop runs to the top of the tree, which is how isShown() uses it. A
        // null node gives true, so callers test for null first.
        if (!n->isVisible()) return false;
        if (n == root) break;
    }
    return true;
}

// The first depth-first match below `root` (not root itself), a shown one preferred.
Node* findBelow(Node* root, const std::string& segment, const Node* scene) {
    Node* firstHidden = nullptr;
    Node* shown = nullptr;
    for (Node* child : root->getChildren()) {
        child->walk([&](Node* n) {
            if (!matchesSegment(n, segment)) return false;
            if (shownWithin(n, scene)) {
                shown = n;
                return true;
            }
            // Only the first hidden match is remembered, and the search goes on, since a shown
            // match later in the tree still wins over it.
            if (!firstHidden) firstHidden = n;
            return false;
        });
        if (shown) return shown;
    }
    return firstHidden;
}

// createScene adds the screen layer first; later children (overlays) arrive after it.
Node* screenLayerOf(engine::Scene* scene) {
    if (!scene) return nullptr;
    Node* first = nullptr;
    // Compares arrival numbers instead of taking the front of the child list, so the result does
    // not depend on how the list is ordered. A scene without children gives null.
    for (Node* child : scene->getChildren())
        if (!first || child->getOrderOfArrival() < first->getOrderOfArrival()) first = child;
    return first;
}

void dumpNode(const Node* node, int depth, std::ostringstream& out) {
    char line[512];
    // The "%*s" with an empty string pads two spaces per level. snprintf() keeps within the
    // buffer, so a very long name cuts the line at 511 characters.
    std::snprintf(line, sizeof line,
                  "%*s%s [%s] pos=(%.1f, %.1f) scale=(%.2f, %.2f) %s opacity=%d\n", depth * 2, "",
                  node->getName().empty() ? "-" : node->getName().c_str(), node->typeName(),
                  node->getPositionX(), node->getPositionY(), node->getScaleX(), node->getScaleY(),
                  node->isVisible() ? "visible" : "hidden", node->getOpacity());
    out << line;
    for (const Node* child : node->getChildren()) dumpNode(child, depth + 1, out);
}

}  // namespace

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) : _options(std::move(options)) {
    if (_options.dataDir.empty()) {
        _dataDir = makeTempDir();
        // Ownership is taken only of a directory made here; the destructor deletes that one and
        // leaves a folder named in the options in place.
        _ownsDataDir = !_dataDir.empty();
    } else {
        _dataDir = _options.dataDir;
        std::error_code ec;
        fs::create_directories(_dataDir, ec);
        // Made absolute so that a later change of the working directory does not move the data.
        _dataDir = fs::absolute(_dataDir, ec).string();
    }
    _dataDir = withSlash(_dataDir);
    _assetsDir =
        _options.assetsDir.empty() ? findAssetsBeside(currentExecutablePath()) : _options.assetsDir;
    if (_assetsDir.empty())
        ELOG_ERROR("harness: no assets folder beside %s; pass one in the options",
                   currentExecutablePath().c_str());
}

Harness::~Harness() {
    // The app is closed before its folder is removed, so nothing of it is still using the files.
    shutdown();
    if (_ownsDataDir) {
        std::error_code ec;
        fs::remove_all(_dataDir, ec);
    }
}

void Harness::presetBool(const std::string& key, bool value) {
    // Recorded even while the app runs, so that a launch after shutdown() applies it too. On a
    // running app the value is also written to the store at once.
    _presets.push_back({Preset::Type::Bool, key, {}, value, 0});
    if (_launched) engine::SettingsStore::getInstance().setBoolForKey(key, value);
}
void Harness::presetInt(const std::string& key, int value) {
    _presets.push_back({Preset::Type::Int, key, {}, false, value});
    if (_launched) engine::SettingsStore::getInstance().setIntegerForKey(key, value);
}
void Harness::presetString(const std::string& key, const std::string& value) {
    _presets.push_back({Preset::Type::String, key, value, false, 0});
    if (_launched) engine::SettingsStore::getInstance().setStringForKey(key, value);
}

void Harness::setSeed(unsigned seed) {
    // Kept in the options as well, because each boot seeds again from there.
    _options.seed = seed;
    if (_launched) engine::seedRandom(seed);
}

void Harness::installServices() {
    engine::Services::resetAll();
    Director* director = Director::getInstance();
    // Recordings are stamped with the Director's time, so they follow the frames that were run and
    // not the wall clock.
    engine::TimeSource now = [director] { return director->getTime(); };

    auto audio = std::make_unique<engine::RecordingAudio>(now);
    // One-shot effects end when their sound would have: "playing now" means what a player hears.
    audio->setSoundLength([](const std::string& file) {
        std::string path = engine::FileUtils::getInstance().fullPathForFilename(file);
        // A file that cannot be found has the length -1, distinct from a sound of zero length.
        return path.empty() ? -1.0 : engine::wavFileSeconds(path);
    });
    // The raw pointer is taken before the move hands ownership to the engine. It is valid until
    // the services are reset, so end() clears it; the host, URL and capture pointers below follow
    // the same rule.
    _audio = audio.get();
    engine::AudioEngine::setBackend(std::move(audio));

    auto host = engine::RecordingHost::lacking(_options.hostLacking, now);
    _host = host.get();
    engine::Host::set(std::move(host));

    auto urls = std::make_unique<engine::RecordingUrlOpener>(now);
    _urls = urls.get();
    engine::Url::set(std::move(urls));

    if (_options.makeCapture) {
        // A capture supplied by the options is not a recording one, so recordingCapture() returns
        // null and mark() passes over it.
        _capture = nullptr;
        engine::Capture::set(_options.makeCapture());
    } else {
        auto capture = std::make_unique<engine::RecordingCapture>(now);
        capture->setPost(
            [director](std::function<void()> fn) { director->runOnMainThread(std::move(fn)); });
        // Real pictures: the software renderer draws what the screen shows now. Written at
        // once, so the completion comes on the frame after the request and tests stay
        // frame-exact; the window's capture writes on the PNG writer's thread instead.
        auto screen = std::make_shared<engine::SdlScreenCapture>();
        // The lambda holds the shared pointer, which keeps the renderer alive as long as the
        // writer is installed.
        capture->setWriter(
            [screen](const std::string& fileName) { return screen->capture(fileName); });
        _capture = capture.get();
        engine::Capture::set(std::move(capture));
    }
}

void Harness::installNetwork(const Deployment& deployment) {
    // Real transfers need both the option and a deployment with a feed; if either is missing, the
    // recording client is installed. With the real network recordingHttp() returns null.
    if (_options.realNetworkWithFeed && deployment.hasFeed()) {
        _http = nullptr;
        engine::net::useRealNetwork();
        return;
    }
    auto http = std::make_unique<engine::RecordingHttpClient>();
    _http = http.get();
    engine::Http::set(std::move(http));
    engine::Downloader::setFactory(nullptr);
}

// The order matters: the Director is reset before services take their clock from it, the
// environment is prepared before the settings store is opened, and the deployment from the options
// is in place before the network is chosen. Settings and seed come last before the app's own
// start-up, so its first reads already see them.
void Harness::boot() {
    Director* director = Director::getInstance();
    director->reset();
    installServices();

    AppEnvironment env = AppEnvironment::inFolders(_assetsDir, _dataDir);
    if (_options.deployment) env.deployment = *_options.deployment;
    prepareAppEnvironment(env);
    installNetwork(env.deployment);

    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    // During relaunch() the flag is still set, so presets are not written again and cannot
    // overwrite what the app saved in its earlier run. After shutdown() the flag is clear and the
    // next launch writes them afresh.
    if (!_launched) {
        for (const Preset& p : _presets) {
            switch (p.type) {
                case Preset::Type::Bool:
                    store.setBoolForKey(p.key, p.b);
                    break;
                case Preset::Type::Int:
                    store.setIntegerForKey(p.key, p.i);
                    break;
                case Preset::Type::String:
                    store.setStringForKey(p.key, p.text);
                    break;
            }
        }
    }
    // Seeded anew on each boot, so a relaunch starts from the same random sequence as the first
    // launch.
    engine::seedRandom(_options.seed);

    // As the phone: the start-up hook, then the engine asks for the context attributes and
    // reports that launching has finished.
    startApp(nullptr);
    engine::Application::getInstance()->applicationDidFinishLaunching();
    _launched = true;
}

void Harness::launch() {
    if (_launched) return;
    boot();
}

// Leaves _launched set, which is how boot() tells a relaunch from a first launch; shutdown()
// clears it afterwards. Before any launch it does nothing, so the destructor can call it through
// shutdown() in either case.
void Harness::end() {
    if (!_launched) return;
    // Transfers in flight are aborted first, so no completion arrives while the app ends.
    engine::net::shutdown();
    Director::getInstance()->reset();
    AppOwner::destroy();
    Root::discardForRelaunch();
    Promotion::discardForRelaunch();
    closeAppEnvironment();
    engine::Services::resetAll();
    // The objects behind these pointers belonged to the services just reset, so the pointers must
    // not outlive this point.
    _audio = nullptr;
    _host = nullptr;
    _urls = nullptr;
    _capture = nullptr;
    _http = nullptr;
    _touches.clear();
}

void Harness::relaunch() {
    if (!_launched) {
        launch();
        return;
    }
    end();
    boot();
}

void Harness::shutdown() {
    end();
    _launched = false;
}

void Harness::background() {
    launch();
    engine::Application::getInstance()->applicationDidEnterBackground();
}

void Harness::foreground() {
    launch();
    engine::Application::getInstance()->applicationWillEnterForeground();
}

int Harness::framesFor(double seconds) {
    // Written as a negated comparison so that NaN gives 0 as well as zero and negative waits.
    if (!(seconds > 0)) return 0;
    // Rounds up at 30 frames a second: 0.5 s is 15 frames, and 0.04 s is 1.2, so 2 frames. The
    // small subtraction keeps a product that lands a hair above a whole number from costing an
    // extra frame.
    double frames = std::ceil(seconds * 30 - 1e-9);
    // Converting a double beyond int's range is undefined; such a wait is "forever" anyway.
    return frames >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(frames);
}

void Harness::advance(double seconds) { frames(framesFor(seconds)); }

void Harness::frames(int n) {
    launch();
    Director* director = Director::getInstance();
    // The loop state is checked before each tick, so an app that goes to the background midway
    // ends the wait early, with fewer than n frames run.
    for (int i = 0; i < n; ++i) {
        // A stopped frame loop is the app in the background: the phone's engine runs no frames.
        if (!director->isAnimating()) return;
        director->tick();
    }
}

bool Harness::settle(double seconds) {
    launch();
    // The network code decides when to stop and runs frames through this callback, so the app
    // keeps moving while transfers finish.
    return engine::net::settle(seconds, [this](int n) { frames(n); });
}

double Harness::time() const { return Director::getInstance()->getTime(); }

void Harness::down(Vec2 p, int id) {
    launch();
    // Stored in the caller's coordinates, while the Director gets the point converted to UI
    // coordinates. It is stored before the event goes out, so handlers already see the touch as
    // down.
    _touches[id] = p;
    Director* d = Director::getInstance();
    d->handleTouch(engine::EventTouch::Code::Began, id, d->convertToUI(p));
}

void Harness::move(Vec2 p, int id) {
    launch();
    auto it = _touches.find(id);
    // A move for an id that is not down is still delivered, but it does not make isTouchDown()
    // true.
    if (it != _touches.end()) it->second = p;
    Director* d = Director::getInstance();
    d->handleTouch(engine::EventTouch::Code::Moved, id, d->convertToUI(p));
}

void Harness::up(Vec2 p, int id) {
    launch();
    // Removed before the event is delivered, so the touch already counts as released while its
    // handlers run.
    _touches.erase(id);
    Director* d = Director::getInstance();
    d->handleTouch(engine::EventTouch::Code::Ended, id, d->convertToUI(p));
}

void Harness::tap(Vec2 p) {
    down(p);
    // One frame passes between press and release and another after it, so a tap takes two frames
    // and the app has run once on its result when this returns.
    frames(1);
    up(p);
    frames(1);
}

void Harness::key(int code) {
    launch();
    Director* d = Director::getInstance();
    // Press and release are delivered back to back, with no frame between them.
    d->handleKey(code, true);
    d->handleKey(code, false);
}

bool Harness::isTouchDown(int id) const { return _touches.count(id) > 0; }

Vec2 Harness::touchPoint(int id) const {
    auto it = _touches.find(id);
    // An id that is not down gives a default point; use isTouchDown() to tell that from a real
    // touch there.
    return it == _touches.end() ? Vec2{} : it->second;
}

engine::Scene* Harness::runningScene() const { return Director::getInstance()->getRunningScene(); }

Node* Harness::screenLayer() const { return screenLayerOf(runningScene()); }

std::string Harness::screenName() const {
    Node* layer = screenLayer();
    return layer ? layer->getName() : std::string();
}

namespace {

// The popups and dialogs that show over a screen, topmost first: each shows while the node at
// its path is shown (closed, most of them stay in the tree with that node hidden).
struct Overlay {
    const char* name;
    const char* shownPath;
};
// The order is the priority: if "LevelUp" and "rateusPopup" both show, the answer is "LevelUp". A
// new popup must be placed above those it covers.
constexpr Overlay kOverlays[] = {
    {"exitMenu", "exitMenu/backgroundNode"}, {"OvraniPolicy", "OvraniPolicy/closeButton"},
    {"GamePlay", "GamePlay/crossbtn"},       {"LevelUp", "LevelUp"},
    {"rateusPopup", "rateusPopup/shade"},
};

}  // namespace

std::string Harness::topScreenName() const { return topScreenOfRunningScene(); }

std::string Harness::topScreenOfRunningScene() {
    for (const Overlay& o : kOverlays) {
        Node* shown = findInRunningScene(o.shownPath).node;
        // The null test has to come first, because isShown() gives true for null. The look-up can
        // also return a hidden node, when no shown one matches, hence the second test.
        if (shown && isShown(shown)) return o.name;
    }
    Node* layer = screenLayerOf(Director::getInstance()->getRunningScene());
    return layer ? layer->getName() : std::string();
}

bool Harness::inTransition() const { return Director::getInstance()->isInTransition(); }

Harness::FindResult Harness::findPath(const std::string& path) const {
    return findInRunningScene(path);
}

Harness::FindResult Harness::findInRunningScene(const std::string& path) {
    FindResult result;
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    std::vector<std::string> segments = splitPath(path);
    if (!scene) {
        result.error = "no running scene";
        return result;
    }
    if (segments.empty()) {
        result.error = "empty path";
        return result;
    }
    Node* current = scene;
    for (size_t i = 0; i < segments.size(); ++i) {
        // Each segment is settled before the next is looked up, with no going back: if the "a"
        // chosen for "a/b" has no "b" below it, the look-up fails even when another "a" has one.
        // Segments match at any depth, so levels in between may be left out.
        Node* next = findBelow(current, segments[i], scene);
        if (!next) {
            // The index counts from 0 for callers, while the message counts from 1 for people.
            result.failedSegment = segments[i];
            result.failedIndex = static_cast<int>(i);
            std::string inside = i == 0 ? "the running scene" : "\"" + segments[i - 1] + "\"";
            result.error = "no node \"" + segments[i] + "\" inside " + inside + " (segment " +
                           std::to_string(i + 1) + " of \"" + path + "\")";
            return result;
        }
        current = next;
    }
    result.node = current;
    return result;
}

// Finds the path with the fewest segments that findInRunningScene() resolves to exactly this node.
// The answer holds for the tree as it is now, since names, order and visibility all affect the
// look-up. It is empty for null, for the scene itself, for a node outside the running scene and
// when no path leads to the node.
std::string Harness::shortestPath(const Node* node) {
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    if (!node || !scene) return {};
    // The segments a path may use: the node's own and its ancestors' below the scene, nearest
    // last. A node with neither a name nor a tag cannot be a segment.
    std::vector<std::string> chain;
    bool inScene = false;
    for (const Node* n = node; n; n = n->getParent()) {
        if (n == scene) {
            inScene = true;
            break;
        }
        std::string segment = n->getName();
        if (segment.empty() && n->getTag() != -1)  // -1: no tag
            segment = "#" + std::to_string(n->getTag());
        // An ancestor without name or tag stays in the chain as an empty string, and paths through
        // it are skipped later; the node itself must have a segment, since each path ends with it.
        if (segment.empty() && n == node) return {};
        chain.insert(chain.begin(), segment);
    }
    if (!inScene || chain.empty()) return {};
    // Every choice of ancestors before the node's own segment, fewest first. The game's trees
    // are a few levels deep; below kMaxChoices ancestors only the whole chain is tried.
    constexpr size_t kMaxChoices = 12;
    const size_t above = chain.size() - 1;
    if (above > kMaxChoices) {
        std::string whole;
        for (const std::string& segment : chain) whole += (whole.empty() ? "" : "/") + segment;
        // With an unnamed ancestor the joined text would not stand for the chain, so no path is
        // given.
        bool named = std::none_of(chain.begin(), chain.end(),
                                  [](const std::string& s) { return s.empty(); });
        return named && findInRunningScene(whole).node == node ? whole : std::string();
    }
    for (size_t count = 0; count <= above; ++count) {
        // Each bit of the mask selects one ancestor, bit 0 the outermost. For the chain a, b, c
        // the tries are "c", then "a/c" and "b/c", then "a/b/c". Going through the counts in
        // rising order makes the first hit a shortest one.
        for (unsigned long mask = 0; mask < (1ul << above); ++mask) {
            if (static_cast<size_t>(__builtin_popcountl(mask)) != count) continue;
            std::string path;
            bool usable = true;
            for (size_t i = 0; i < above && usable; ++i) {
                if (!(mask & (1ul << i))) continue;
                usable = !chain[i].empty();
                path += chain[i] + "/";
            }
            if (!usable) continue;
            path += chain.back();
            // The path is checked by looking it up, because another node with the same name may
            // come first or be preferred for being shown.
            if (findInRunningScene(path).node == node) return path;
        }
    }
    return {};
}

Node* Harness::find(const std::string& path) const { return findPath(path).node; }

Vec2 Harness::pointOf(const Node* node) {
    // The centre of the world box: origin (100, 200) and size 40 by 20 give (120, 210).
    engine::Rect r = node->getWorldBoundingBox();
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

bool Harness::isShown(const Node* node) { return shownWithin(node, nullptr); }

std::string Harness::dump() const {
    std::ostringstream out;
    if (engine::Scene* scene = runningScene())
        dumpNode(scene, 0, out);
    else
        out << "(no running scene)\n";
    return out.str();
}

engine::SettingsStore& Harness::settings() { return engine::SettingsStore::getInstance(); }

engine::RecordingAudio& Harness::audio() {
    // Launching first fills the pointer, so the reference is valid from the first call on. It
    // refers to the current run's recorder; fetch it again after a relaunch, which makes a new
    // one.
    launch();
    return *_audio;
}
engine::RecordingHost& Harness::host() {
    launch();
    return *_host;
}
engine::RecordingUrlOpener& Harness::urls() {
    launch();
    return *_urls;
}
engine::RecordingCapture* Harness::recordingCapture() {
    launch();
    return _capture;
}
engine::RecordingHttpClient* Harness::recordingHttp() {
    launch();
    return _http;
}

void Harness::mark() {
    launch();
    _audio->mark();
    _host->mark();
    _urls->mark();
    // Tested for null because the options may have replaced the recording capture, whereas the
    // three recorders above are installed on each boot.
    if (_capture) _capture->mark();
}

bool Harness::exitRequested() const { return engine::ProcessExit::exitRequested(); }
int Harness::exitStatus() const { return engine::ProcessExit::exitStatus(); }
