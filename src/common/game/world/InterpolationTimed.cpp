/*
 * Advances a clock toward a duration, bends the elapsed fraction along the chosen curve and hands
 * it to the subclass, which blends its start and end values. Reaching the duration goes through
 * stop, so the last step uses the end value itself.
 */
#include "game/world/InterpolationTimed.h"

void InterpolationTimed::start(int ms, InterpolationType type) {
    m_elapsed = 0;
    m_duration = ms;
    m_interpolationType = type;
}

void InterpolationTimed::update(int ms) {
    m_elapsed += ms;
    // Checked before the division, so a duration of 0 never divides and p stays below 1.
    if (m_elapsed >= m_duration) {
        stop();
        return;
    }
    float const p = static_cast<float>(m_elapsed) / static_cast<float>(m_duration);
    float eased = 0.0f;
    switch (m_interpolationType) {
        case LINEAR:
            eased = p;
            break;
        case EASE_IN_QUADRATIC:
            eased = p * p;
            break;
        case EASE_OUT_QUADRATIC:
            // Mirrors the ease-in: at p = 0.5 this gives 0.75 where ease-in gives 0.25.
            eased = 1.0f - (1.0f - p) * (1.0f - p);
            break;
        case EASE_IN_CUBIC:
            eased = p * p * p;
            break;
        case EASE_OUT_CUBIC:
            eased = 1.0f - (1.0f - p) * (1.0f - p) * (1.0f - p);
            break;
        default:
            return;
    }
    applyProgress(eased);
}

void InterpolationTimed::stop() {
    // isFinished tests for equality, so an overshoot must be cut back to the duration.
    m_elapsed = m_duration;
    applyEndValue();
}

void InterpolationFloatTimed::start(float from, float to, int ms, InterpolationType type) {
    InterpolationTimed::start(ms, type);
    m_startValue = from;
    m_endValue = to;
    m_currentValue = from;
}

void InterpolationFloatTimed::applyProgress(float eased) {
    m_currentValue = m_startValue + eased * (m_endValue - m_startValue);
}

void InterpolationVectorTimed::start(MathVector const& from, MathVector const& to, int ms,
                                     InterpolationType type) {
    InterpolationTimed::start(ms, type);
    m_startVector = from;
    m_endVector = to;
    m_currentVector = from;
}

void InterpolationVectorTimed::applyProgress(float eased) {
    m_currentVector.setAsLinearInterpolation(m_startVector, m_endVector, eased);
}
