#include "particles/EmissionMode.h"

#include "util/Random.h"

#include <cmath>

namespace particles {

namespace {
constexpr float DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;
}

EmissionMode::~EmissionMode() = default;

void EmissionMode::setRate(float rate) {
    // A rate that is not a number starts nothing; one too high to leave a positive interval
    // between starts is the highest rate.
    if (std::isnan(rate))
        rate = 0.0f;
    m_rate = rate > MAX_RATE ? MAX_RATE : rate;
}

void EmissionMode::setAcceleration(float const* xyz) {
    if (!xyz) {
        m_acceleration.reset();
        return;
    }
    if (!m_acceleration)
        m_acceleration = std::make_unique<float[]>(3);
    for (int i = 0; i < 3; ++i)
        m_acceleration[static_cast<size_t>(i)] = xyz[i];
}

void EmissionMode::getParticleStartPosition(util::JRandom& /*random*/, float out[4]) const {
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
}

void EmissionMode::getParticleStartVelocity(util::JRandom& random, float out[4]) const {
    float const speed = m_speed + random.nextFloat() * m_speedDeviation;
    float const tilt =
        (m_spreadAngle + m_spreadAngleDeviation * (2.0f * random.nextFloat() - 1.0f)) *
        DEGREES_TO_RADIANS;
    float const spin = (2.0f * random.nextFloat() - 1.0f) * 180.0f * DEGREES_TO_RADIANS;
    // Tilted about x: (0, s cos, s sin); then turned about y.
    float const y = speed * std::cos(tilt);
    float const z = speed * std::sin(tilt);
    out[0] = z * std::sin(spin);
    out[1] = y;
    out[2] = z * std::cos(spin);
    out[3] = 0.0f;
}

}  // namespace particles
