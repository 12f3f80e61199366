/*
 * Holds the process-wide capture service, which is a RecordingCapture until another is set, and
 * implements that recorder. A request is logged with its outcome even when its name is rejected or
 * no writer is installed.
 */
#include "engine/platform/ScreenCapture.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
std::unique_ptr<ScreenCapture>& installedCapture() {
    static std::unique_ptr<ScreenCapture> capture = std::make_unique<RecordingCapture>();
    return capture;
}
}  // namespace

void Capture::set(std::unique_ptr<ScreenCapture> capture) {
    installedCapture() = capture ? std::move(capture) : std::make_unique<RecordingCapture>();
}

ScreenCapture& Capture::get() { return *installedCapture(); }

void RecordingCapture::captureScreen(Done done, const std::string& fileName) {
    CaptureResult result;
    if (!isPlainFileName(fileName)) {
        ELOG_ERROR("capture: '%s' is not a plain file name", fileName.c_str());
    } else if (!_writer) {
        ELOG_INFO("capture: no screen writer installed; '%s' not written", fileName.c_str());
    } else {
        result = _writer(fileName);
        if (!result.ok) {
            ELOG_WARN("capture: writing '%s' failed", fileName.c_str());
            // Failures report an empty path, even if the writer filled one in.
            result.path.clear();
        }
    }
    // Logged before delivery, so a call-back run at once already finds its own request in
    // requests().
    _requests.push_back(CaptureRequest{timeNow(_now), fileName, result.ok});
    if (!done) return;
    auto deliver = [done = std::move(done), result] { done(result.ok, result.path); };
    if (_post)
        _post(std::move(deliver));
    else
        deliver();
}

}  // namespace engine
