#pragma once
// The real screen capture: draws what the screen shows now (the visible scene and the fade's
// black) into a software surface, in the window and headless alike, and writes it as a PNG
// into the writable directory.
//
// The picture has the design area's aspect: the design size itself unless a size is set (the
// window may ask for its own width; the height then follows the design aspect). The file is
// written to a temporary name and renamed, so a failed capture leaves no partial file.
//
// captureScreen draws on the calling (main) thread and hands the picture to the PngWriter's
// thread, so the frame loop never waits for the encoder. The completion comes through
// Director::runOnMainThread, at the start of the first frame after the file is written (or
// through another poster that runs it on the main thread), with ok = false and an empty path
// on any failure. capture() does it all at once instead.
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/ScreenCapture.h"

struct SDL_Surface;

namespace engine {

class StillRenderer;

class SdlScreenCapture : public ScreenCapture {
public:
    SdlScreenCapture();
    ~SdlScreenCapture() override;

    // Width in pixels of the pictures; 0 (the default) means the design width.
    void setWidth(int width) { _width = width; }
    // Hands a completion to the main thread; called on the writer's thread, so it must be
    // safe there. Null (the default): Director::runOnMainThread.
    using Post = std::function<void(std::function<void()>)>;
    void setPost(Post post) { _post = std::move(post); }

    void captureScreen(Done done, const std::string& fileName) override;

    // Captures now and returns where the file went; the RecordingCapture writer of the
    // headless runs uses it directly.
    CaptureResult capture(const std::string& fileName);

    // The screen now, drawn as a capture draws it (RGBA32), for a caller that looks at the
    // pixels itself; hand it back with release(). Null (logged) when it cannot be drawn.
    SDL_Surface* still();
    void release(SDL_Surface* surface);

    // Blocks until the pictures captureScreen handed over are written (their completions are
    // then queued for the main thread).
    static void waitForWrites();

private:
    // The screen now and the file it goes to; null (logged) when either is impossible.
    SDL_Surface* draw(const std::string& fileName, std::string& path);

    int _width = 0;
    Post _post;
    std::unique_ptr<StillRenderer> _still;
};

}  // namespace engine
