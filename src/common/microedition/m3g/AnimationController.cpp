/*
 * Computes sequence time as a straight line through a reference point, with the speed as its
 * slope; the setters move the point or change the slope.
 */
#include "microedition/m3g/AnimationController.h"

#include <bit>

namespace m3g {

void AnimationController::setActiveInterval(int start, int end) {
    m_activeIntervalStart = start;
    m_activeIntervalEnd = end;
}

bool AnimationController::isZeroWeight() const {
    // The mask covers bits 30 and 29. The weight 1.0 is 0x3F800000, which has bit 29 set, so it is
    // not zero.
    return (std::bit_cast<uint32_t>(m_weight) & 0x60000000u) == 0;
}

void AnimationController::setPosition(float sequenceTime, int worldTime) {
    m_refSequenceTime = sequenceTime;
    m_refWorldTime = worldTime;
}

void AnimationController::setSpeed(float speed, int worldTime) {
    // Must come first, while the old speed and reference still stand. From time 0 at speed 1,
    // setSpeed(2, 100) keeps position 100 at time 100 and gives 120 at 110.
    m_refSequenceTime = getPosition(worldTime);
    m_refWorldTime = worldTime;
    m_speed = speed;
}

float AnimationController::getPosition(int worldTime) const {
    // The time difference in 64 bits: world times far apart must not overflow.
    int64_t const elapsed = static_cast<int64_t>(worldTime) - m_refWorldTime;
    return m_refSequenceTime + m_speed * static_cast<float>(elapsed);
}

AnimationController* AnimationController::duplicate() {
    auto* copy = new AnimationController();
    duplicateTo(copy);
    copy->m_activeIntervalStart = m_activeIntervalStart;
    copy->m_activeIntervalEnd = m_activeIntervalEnd;
    copy->m_weight = m_weight;
    copy->m_speed = m_speed;
    copy->m_refSequenceTime = m_refSequenceTime;
    copy->m_refWorldTime = m_refWorldTime;
    return copy;
}

}  // namespace m3g
