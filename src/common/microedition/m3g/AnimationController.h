// Maps world time to sequence time (a reference point and a speed) and carries the
// blending weight of the tracks it drives.
#pragma once

#include "microedition/m3g/Object3D.h"

#include <cstdint>

namespace m3g {

class AnimationController : public Object3D {
public:
    AnimationController() = default;
    ~AnimationController() override = default;

    // Controllers take no animated values.
    void updateAnimationProperty(int, midp::array<float> const&) override {}
    void updateAnimationProperty(int, midp::array<int> const&) override {}
    int getM3GUniqueClassID() const override { return ClassID::ANIMATION_CONTROLLER; }

    // Stored and copied, but a controller is active at every world time.
    void setActiveInterval(int start, int end);

    void setWeight(float weight) { m_weight = weight; }
    float getWeight() const { return m_weight; }
    // True for +-0, subnormals and magnitudes below 2^-63: the two top exponent bits clear.
    bool isZeroWeight() const;

    // Sequence time at world time (ms) becomes the reference point.
    void setPosition(float sequenceTime, int worldTime);
    // Changes the speed at the world time while keeping the sequence time continuous there.
    void setSpeed(float speed, int worldTime);
    // Sequence time at a world time (ms).
    float getPosition(int worldTime) const;

    // A new controller (count 0) with the same user id, tracks and six fields.
    AnimationController* duplicate();

private:
    int32_t m_activeIntervalStart = 0;
    int32_t m_activeIntervalEnd = 0;
    float m_weight = 1.0f;
    float m_speed = 1.0f;
    float m_refSequenceTime = 0;
    int32_t m_refWorldTime = 0;
};

}  // namespace m3g
