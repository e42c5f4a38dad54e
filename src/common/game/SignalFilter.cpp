/*
 * Runs a small digital filter over a target value at a fixed step. The constructor picks the
 * coefficients for a windowed average or a one-pole recursion, then fills the histories with the
 * start value. After that, update turns frame time into whole steps, each step mixes recent
 * targets with the last output, and getFilteredValue blends the two latest outputs by the time
 * left over.
 */
#include "game/SignalFilter.h"

#include <cmath>

namespace {

// The factor by which a one-pole filter's memory decays per step: a step in the input has
// decayed to a tenth after parameter ms.
float decayPerStep(float parameterMillis) {
    // For 300 ms the exponent is a tenth of log(0.1), which gives about 0.794 per step; ten such
    // steps multiply to 0.1.
    return std::exp(std::log(0.1f) * static_cast<float>(SignalFilter::STEP_MILLIS) /
                    parameterMillis);
}

}  // namespace

SignalFilter::SignalFilter(int type, float parameterMillis, float initialValue) : m_type(type) {
    if (type == SMOOTHSTEP_FIR)
        initSmoothstepFIR(parameterMillis);
    else if (type == ONE_POLE_LOW_PASS)
        initOnePoleLP(parameterMillis);
    else if (type == ONE_POLE_HIGH_PASS)
        initOnePoleHP(parameterMillis);
    m_target = initialValue;
    setSteadyState(initialValue);
}

void SignalFilter::initBuffers() {
    m_b = midp::array<float>(m_nB);
    m_x = midp::array<float>(m_nB);
    m_a = midp::array<float>(m_nA);
    m_y = midp::array<float>(m_nA);
}

void SignalFilter::initSmoothstepFIR(float parameterMillis) {
    // The window is at least 3 taps, made even (so at least 4); its outer taps are 0.
    float const steps = parameterMillis * (1.0f / STEP_MILLIS);
    // The cap keeps the cast in range, and a NaN or infinite length falls back to the minimum. 350
    // ms gives 11 steps, made 12.
    int n = std::isfinite(steps) && steps > 3.0f ? static_cast<int>(std::fmin(steps, 1 << 20)) : 3;
    if (n % 2 != 0)
        ++n;
    m_nB = n;
    m_nA = 0;
    initBuffers();
    float sum = 0;
    for (int i = 0; i < n / 2; ++i) {
        float const w = smoothStep(2.0f * static_cast<float>(i) / static_cast<float>(n));
        m_b[i] = w;
        m_b[n - 1 - i] = w;
        sum += 2 * w;
    }
    // Taps that sum to 1 let a constant input through unchanged.
    for (float& tap : m_b)
        tap /= sum;
}

void SignalFilter::initOnePoleLP(float parameterMillis) {
    float const p = decayPerStep(parameterMillis);
    m_nB = 1;
    m_nA = 1;
    initBuffers();
    m_b[0] = 1 - p;
    // Negative because doFilterStep subtracts the feedback: output = (1 - p) * target + p * last
    // output.
    m_a[0] = -p;
}

void SignalFilter::initOnePoleHP(float parameterMillis) {
    float const p = decayPerStep(parameterMillis);
    m_nB = 2;
    m_nA = 1;
    initBuffers();
    // Output = p * (target - previous target + last output), so a target that stands still fades
    // to 0.
    m_b[0] = p;
    m_b[1] = -p;
    m_a[0] = -p;
}

void SignalFilter::setSteadyState(float value) {
    for (float& input : m_x)
        input = value;
    for (float& output : m_y)
        output = value;
    m_target = value;
    m_currentOutput = value;
    m_previousOutput = value;
}

void SignalFilter::update(int dtMillis) {
    m_accumulatedTime += dtMillis;
    // 50 ms runs one step and keeps 20 ms, which getFilteredValue reads as two thirds of the way
    // to the current output.
    while (m_accumulatedTime >= STEP_MILLIS) {
        doFilterStep();
        m_accumulatedTime -= STEP_MILLIS;
    }
}

float SignalFilter::getFilteredValue() const {
    float const t = static_cast<float>(m_accumulatedTime) * (1.0f / STEP_MILLIS);
    return m_currentOutput * t + m_previousOutput * (1 - t);
}

void SignalFilter::doFilterStep() {
    m_previousOutput = m_currentOutput;
    // An inert filter (unknown type) keeps its value.
    if (m_nB < 1)
        return;
    m_x[m_inputIndex] = m_target;
    float output = 0;
    for (int i = 0; i < m_nB; ++i)
        output += m_x[(m_inputIndex + i) % m_nB] * m_b[i];
    // The index walks backwards, so slot index + i holds the target of i steps ago.
    m_inputIndex = m_inputIndex == 0 ? m_nB - 1 : m_inputIndex - 1;
    if (m_nA > 0) {
        for (int j = 0; j < m_nA; ++j)
            output -= m_y[(m_outputIndex + j) % m_nA] * m_a[j];
        m_y[m_outputIndex] = output;
        m_outputIndex = m_outputIndex == 0 ? m_nA - 1 : m_outputIndex - 1;
    }
    m_currentOutput = output;
}
