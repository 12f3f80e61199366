#pragma once
// Saving the current screen as a PNG in the writable directory.
//
// The completion callback always comes on the main thread, later or at once depending on the
// poster: the Director plugs in its main-thread queue; without one it is called before
// captureScreen returns. It is called for failures too (ok = false, empty path).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Recording.h"

namespace engine {

class ScreenCapture {
public:
    using Done = std::function<void(bool ok, const std::string& path)>;
    virtual ~ScreenCapture() = default;
    // `fileName` is a plain name inside the writable directory ("GalleryImageName.png").
    virtual void captureScreen(Done done, const std::string& fileName) = 0;
};

class Capture {
public:
    // Takes ownership; null installs a fresh RecordingCapture.
    static void set(std::unique_ptr<ScreenCapture> capture);
    static ScreenCapture& get();
    static void captureScreen(ScreenCapture::Done done, const std::string& fileName) {
        get().captureScreen(std::move(done), fileName);
    }
};

struct CaptureResult {
    bool ok = false;
    std::string path;  // where the PNG went, when ok
};

struct CaptureRequest {
    double time = 0;
    std::string fileName;
    bool ok = false;
};

// Records each request. The picture itself comes from a writer the renderer installs; with
// none, every capture reports failure.
class RecordingCapture : public ScreenCapture {
public:
    using Writer = std::function<CaptureResult(const std::string& fileName)>;
    using Post = std::function<void(std::function<void()>)>;

    explicit RecordingCapture(TimeSource now = {}) : _now(std::move(now)) {}
    void setTimeSource(TimeSource now) { _now = std::move(now); }
    void setWriter(Writer writer) { _writer = std::move(writer); }
    void setPost(Post post) { _post = std::move(post); }

    void captureScreen(Done done, const std::string& fileName) override;

    const std::vector<CaptureRequest>& requests() const { return _requests; }
    std::size_t mark() { return _window.mark(_requests.size()); }
    std::size_t countSince(std::size_t since = kSinceMark) const {
        return _requests.size() - _window.start(since, _requests.size());
    }

private:
    TimeSource _now;
    Writer _writer;
    Post _post;
    std::vector<CaptureRequest> _requests;
    MarkWindow _window;
};

}  // namespace engine
