#pragma once
// Device sensors: the accelerometer switch and the path its samples take.
//
// On the desktop there is no sensor, so the switch is only recorded; samples come from
// whoever injects them (a script, a test, a phone bridge) and reach the event dispatcher's
// sink only while the accelerometer is on. Main thread only.
#include <functional>

namespace engine {

class Device {
public:
    // x, y, z in g, t the sample's time stamp in seconds.
    using AccelerationSink = std::function<void(double x, double y, double z, double t)>;

    static void setAccelerometerEnabled(bool enabled);
    static bool isAccelerometerEnabled();
    // Seconds between samples; a value that is not positive and finite is refused.
    static void setAccelerometerInterval(float seconds);
    static float accelerometerInterval();

    static void setAccelerationSink(AccelerationSink sink);
    // Forwards the sample to the sink when the accelerometer is on; true when delivered.
    static bool injectAcceleration(double x, double y, double z, double t);

    // Off, default interval, no sink.
    static void reset();

    static constexpr float kDefaultInterval = 1.0f / 30.0f;
};

}  // namespace engine
