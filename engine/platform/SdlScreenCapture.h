#pragma once
// The real screen capture: draws what the screen shows now (the visible scene and the fade's
// black) into a software surface, in the window and headless alike, and writes it as a PNG
// into the writable directory.
//
// The picture has the design area's aspect: the design size itself unless a size is set (the
// window may ask for its own width; the height then follows the design aspect). The file is
// written to a temporary name and renamed, so a failed capture leaves no partial file. The
// completion always comes through Director::runOnMainThread, at the start of the next frame,
// with ok = false and an empty path on any failure.
#include <string>

#include "engine/platform/ScreenCapture.h"

namespace engine {

class SdlScreenCapture : public ScreenCapture {
public:
    // Width in pixels of the pictures; 0 (the default) means the design width.
    void setWidth(int width) { _width = width; }

    void captureScreen(Done done, const std::string& fileName) override;

    // Captures now and returns where the file went; the RecordingCapture writer of the
    // headless runs uses it directly.
    CaptureResult capture(const std::string& fileName) const;

private:
    int _width = 0;
};

}  // namespace engine
