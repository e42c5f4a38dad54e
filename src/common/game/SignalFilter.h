// Smooths a value that changes in jumps (tilt, slow motion, camera shakes, ribbon sway, blend
// weights): the owner sets a target whenever it likes and advances the filter by the frame
// time; the filter steps at a fixed 30 ms rate whatever the frame rate, and the value read is
// interpolated between the last two steps. Held by value by its owners.
#pragma once

#include "microedition/JArray.h"

class SignalFilter {
public:
    enum Type {
        SMOOTHSTEP_FIR = 0,
        ONE_POLE_LOW_PASS = 1,
        ONE_POLE_HIGH_PASS = 2,
    };
    // Every step covers this many ms.
    static constexpr int STEP_MILLIS = 30;

    // parameterMillis: the FIR's window length, or the time in which a one-pole filter's
    // memory decays to a tenth. Another type leaves the filter inert.
    SignalFilter(int type, float parameterMillis, float initialValue);

    void setTargetValue(float value) { m_target = value; }
    // Runs one step per whole 30 ms of accumulated time.
    void update(int dtMillis);
    float getFilteredValue() const;
    // As if the filter had rested at value forever.
    void setSteadyState(float value);

    static float smoothStep(float s) { return 3 * s * s - 2 * s * s * s; }

private:
    void initBuffers();
    void initSmoothstepFIR(float parameterMillis);
    void initOnePoleLP(float parameterMillis);
    void initOnePoleHP(float parameterMillis);
    void doFilterStep();

    int m_type;
    midp::array<float> m_a;
    midp::array<float> m_b;
    midp::array<float> m_x;
    midp::array<float> m_y;
    int m_nB = -1;
    int m_nA = -1;
    int m_inputIndex = 0;
    int m_outputIndex = 0;
    float m_previousOutput = 0;
    float m_currentOutput = 0;
    int m_accumulatedTime = 0;
    float m_target = 0;
};
