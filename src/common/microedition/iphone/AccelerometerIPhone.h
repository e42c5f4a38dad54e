// The device tilt as the game reads it: the last raw accelerometer sample, delivered about
// 30 times a second on the main thread and read on the frame thread. A process-wide
// singleton; iPhoneAccelerometer is its bridge to the platform accelerometer.
#pragma once

#include "platform/input/Accelerometer.h"

#include <atomic>

namespace midp {

class AccelerometerIPhone;

// Takes the platform accelerometer's samples for the engine object it feeds.
class iPhoneAccelerometer {
public:
    // Becomes the source's delegate and asks for 30 samples a second.
    iPhoneAccelerometer(AccelerometerIPhone* engine, platform::Accelerometer& source);
    ~iPhoneAccelerometer();
    iPhoneAccelerometer(iPhoneAccelerometer const&) = delete;
    iPhoneAccelerometer& operator=(iPhoneAccelerometer const&) = delete;

    void accelerometerDidAccelerate(platform::Accelerometer::Sample const& sample);

private:
    AccelerometerIPhone* m_accelerometer;
    platform::Accelerometer& m_source;
};

class AccelerometerIPhone {
public:
    // The singleton, made (and started) on the first call.
    static AccelerometerIPhone* getStaticAccelerometer();

    // Samples from the given source (the shared accelerometer by default).
    explicit AccelerometerIPhone(
        platform::Accelerometer& source = platform::Accelerometer::shared());
    virtual ~AccelerometerIPhone();
    AccelerometerIPhone(AccelerometerIPhone const&) = delete;
    AccelerometerIPhone& operator=(AccelerometerIPhone const&) = delete;

    void getRawXYZ(float* x, float* y, float* z) const;
    void setRawXYZ(float x, float y, float z);

private:
    iPhoneAccelerometer* m_delegate = nullptr;
    // Three separate values: a reader may see parts of two consecutive samples.
    std::atomic<float> m_rawX{0};
    std::atomic<float> m_rawY{0};
    std::atomic<float> m_rawZ{0};
};

}  // namespace midp
