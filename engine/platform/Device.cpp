/*
 * Holds the accelerometer switch, interval and sink in one shared static and hands injected
 * samples straight to the sink, on the caller's stack. The interval is only stored and read back;
 * it does not pace the samples.
 */
#include "engine/platform/Device.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {
struct DeviceState {
    bool enabled = false;
    float interval = Device::kDefaultInterval;
    Device::AccelerationSink sink;
};
DeviceState& state() {
    static DeviceState s;
    return s;
}
}  // namespace

void Device::setAccelerometerEnabled(bool enabled) { state().enabled = enabled; }
bool Device::isAccelerometerEnabled() { return state().enabled; }

void Device::setAccelerometerInterval(float seconds) {
    // The comparison is negated so that NaN, which fails every comparison, is refused too; the
    // earlier interval then stays in force.
    if (!(seconds > 0.0f) || std::isinf(seconds)) {
        ELOG_WARN("device: accelerometer interval %g refused", static_cast<double>(seconds));
        return;
    }
    state().interval = seconds;
}

float Device::accelerometerInterval() { return state().interval; }

void Device::setAccelerationSink(AccelerationSink sink) { state().sink = std::move(sink); }

bool Device::injectAcceleration(double x, double y, double z, double t) {
    DeviceState& s = state();
    if (!s.enabled || !s.sink) return false;
    // A copy, so a sink that replaces itself does not destroy the running closure.
    AccelerationSink sink = s.sink;
    sink(x, y, z, t);
    return true;
}

void Device::reset() { state() = DeviceState{}; }

}  // namespace engine
