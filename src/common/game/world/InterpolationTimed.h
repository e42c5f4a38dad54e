// Timers that move a value from a start to an end over a number of milliseconds along one of
// five easing curves. They do not run by themselves: the owner calls update every frame. A new
// interpolation (no duration) counts as finished.
#pragma once

#include "game/world/MathVector.h"

class InterpolationTimed {
public:
    enum InterpolationType : int {
        LINEAR = 0,
        EASE_IN_QUADRATIC = 1,
        EASE_OUT_QUADRATIC = 2,
        EASE_IN_CUBIC = 3,
        EASE_OUT_CUBIC = 4,
    };

    virtual ~InterpolationTimed() = default;

    void start(int ms, InterpolationType type);
    // Advances; once the duration is reached the end value is applied exactly. A type outside
    // the five curves holds the current value until then.
    void update(int ms);
    // Jumps to the end value.
    void stop();
    bool isFinished() const { return m_elapsed == m_duration; }

protected:
    virtual void applyProgress(float eased) = 0;
    virtual void applyEndValue() = 0;

private:
    int m_elapsed = 0;
    int m_duration = 0;
    InterpolationType m_interpolationType = LINEAR;
};

class InterpolationFloatTimed : public InterpolationTimed {
public:
    using InterpolationTimed::start;
    void start(float from, float to, int ms, InterpolationType type);
    float getCurrentValue() const { return m_currentValue; }

protected:
    void applyProgress(float eased) override;
    void applyEndValue() override { m_currentValue = m_endValue; }

private:
    float m_startValue = 0.0f;
    float m_endValue = 0.0f;
    float m_currentValue = 0.0f;
};

class InterpolationVectorTimed : public InterpolationTimed {
public:
    using InterpolationTimed::start;
    void start(MathVector const& from, MathVector const& to, int ms, InterpolationType type);
    MathVector& getStartValue() { return m_startVector; }
    MathVector& getEndValue() { return m_endVector; }
    MathVector& getCurrentValue() { return m_currentVector; }

protected:
    void applyProgress(float eased) override;
    void applyEndValue() override { m_currentVector = m_endVector; }

private:
    MathVector m_startVector;
    MathVector m_endVector;
    MathVector m_currentVector;
};
