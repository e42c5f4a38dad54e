/*
 * Carries tilt samples from the platform accelerometer to whoever polls them. The bridge object
 * registers a callback, each sample goes through it into setRawXYZ, and getRawXYZ returns the last
 * values stored, or zeros before the first sample.
 */
#include "microedition/iphone/AccelerometerIPhone.h"

namespace midp {

iPhoneAccelerometer::iPhoneAccelerometer(AccelerometerIPhone* engine,
                                         platform::Accelerometer& source)
    : m_accelerometer(engine), m_source(source) {
    // The callback captures a bare this, so the bridge must outlive its registration; the
    // destructor clears it for that reason.
    m_source.setDelegate([this](platform::Accelerometer::Sample const& sample) {
        accelerometerDidAccelerate(sample);
    });
    m_source.setUpdateInterval(1.0 / 30.0);
}

iPhoneAccelerometer::~iPhoneAccelerometer() {
    m_source.setDelegate(nullptr);
}

void iPhoneAccelerometer::accelerometerDidAccelerate(
    platform::Accelerometer::Sample const& sample) {
    m_accelerometer->setRawXYZ(static_cast<float>(sample.x), static_cast<float>(sample.y),
                               static_cast<float>(sample.z));
}

AccelerometerIPhone* AccelerometerIPhone::getStaticAccelerometer() {
    // Lives for the process, like the device's shared accelerometer it listens to.
    static AccelerometerIPhone* const instance = new AccelerometerIPhone();
    // The static local is initialised once even if several threads make the first call together.
    return instance;
}

AccelerometerIPhone::AccelerometerIPhone(platform::Accelerometer& source) {
    // The raw values are already initialised when this body runs, so a sample that arrives during
    // registration has somewhere to go.
    m_delegate = new iPhoneAccelerometer(this, source);
}

AccelerometerIPhone::~AccelerometerIPhone() {
    delete m_delegate;
}

void AccelerometerIPhone::getRawXYZ(float* x, float* y, float* z) const {
    // A null pointer skips that axis, so a caller can ask for just the ones it needs.
    if (x)
        *x = m_rawX.load(std::memory_order_relaxed);
    if (y)
        *y = m_rawY.load(std::memory_order_relaxed);
    if (z)
        *z = m_rawZ.load(std::memory_order_relaxed);
}

void AccelerometerIPhone::setRawXYZ(float x, float y, float z) {
    m_rawX.store(x, std::memory_order_relaxed);
    m_rawY.store(y, std::memory_order_relaxed);
    m_rawZ.store(z, std::memory_order_relaxed);
}

}  // namespace midp
