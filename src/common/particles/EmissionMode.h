// How an emitter starts its particles: how many per second, how fast, in which cone about +y
// and under which constant acceleration. A transformable, like the engine's nodes; the emitter's
// own transform places and turns what this starts.
#pragma once

#include "microedition/m3g/Transformable.h"

#include <memory>

namespace util {
class JRandom;
}

namespace particles {

class EmissionMode : public m3g::Transformable {
public:
    // Rates above this many particles a second are taken as this: the emission interval stays
    // a positive number of ms.
    static constexpr float MAX_RATE = 1.0e6f;

    EmissionMode() = default;
    ~EmissionMode() override;

    int getM3GUniqueClassID() const override { return 0; }

    // Particles started per second; 0 or less (or not a number) starts none.
    void setRate(float rate);
    float getRate() const { return m_rate; }
    // The start speed is speed + r x deviation, r uniform in [0, 1).
    void setSpeed(float speed, float deviation) {
        m_speed = speed;
        m_speedDeviation = deviation;
    }
    float getSpeed() const { return m_speed; }
    float getSpeedDeviation() const { return m_speedDeviation; }
    // The tilt from +y in degrees is angle + deviation x (2r - 1).
    void setSpreadAngle(float angle, float deviation) {
        m_spreadAngle = angle;
        m_spreadAngleDeviation = deviation;
    }
    float getSpreadAngle() const { return m_spreadAngle; }
    float getSpreadAngleDeviation() const { return m_spreadAngleDeviation; }
    // Copies three floats (units per second squared); null removes the acceleration.
    void setAcceleration(float const* xyz);
    float const* getAcceleration() const { return m_acceleration.get(); }

    // (0, 0, 0, 1): particles start at the emitter.
    void getParticleStartPosition(util::JRandom& random, float out[4]) const;
    // (0, speed, 0, 0) tilted about x by the spread, then spun about y by a random angle.
    void getParticleStartVelocity(util::JRandom& random, float out[4]) const;

private:
    float m_rate = 1.0f;
    float m_speed = 1.0f;
    float m_speedDeviation = 0.1f;
    std::unique_ptr<float[]> m_acceleration;
    float m_spreadAngle = 10.0f;
    float m_spreadAngleDeviation = 10.0f;
};

}  // namespace particles
