#pragma once
// The runners' clock (the window, the page): real time comes in as it passes, whole frame
// intervals go out as frames to run, and after a stall at most `maxCatchUp` of them are played
// back; the rest is let go, so a slow moment never turns into a burst of fast play.
#include <algorithm>
#include <cmath>

namespace engine {

class FramePacer {
public:
    explicit FramePacer(int maxCatchUp) : _maxCatchUp(maxCatchUp) {}

    // Counts from `now` with nothing carried: at a start, on a return from the background, and
    // while no frames run (time spent so is not played back later).
    void restart(double now) {
        _last = now;
        _carried = 0;
    }
    // The frames due at `now` (seconds) for frames `interval` seconds apart.
    int due(double now, double interval) {
        _carried += now - _last;
        _last = now;
        if (interval <= 0) return 0;
        const int frames = static_cast<int>(_carried / interval);
        if (frames <= 0) return 0;
        _carried = std::fmod(_carried, interval);
        return std::min(frames, _maxCatchUp);
    }
    // How long until the next frame is due.
    double untilNext(double interval) const { return std::max(0.0, interval - _carried); }

private:
    int _maxCatchUp;
    double _last = 0;
    double _carried = 0;
};

}  // namespace engine
