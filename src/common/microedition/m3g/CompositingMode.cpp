#include "microedition/m3g/CompositingMode.h"

#include "microedition/m3g/FixedPoint.h"

#include <cmath>
#include <cstdint>

namespace m3g {

namespace {

// trunc(v * 65536) with no rounding half added; out-of-range values saturate and a
// not-a-number gives 0, so scene-file floats cannot reach an undefined conversion.
int32_t truncToFixed(float value) {
    double const scaled = std::trunc(static_cast<double>(value) * 65536.0);
    if (std::isnan(scaled))
        return 0;
    if (scaled >= 2147483647.0)
        return INT32_MAX;
    if (scaled <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

}  // namespace

midp::Class* CompositingMode::getClass() const {
    return new CompositingModeClass();
}

void CompositingMode::duplicateTo(Object3D* target) {
    Object3D::duplicateTo(target);
    auto* copy = static_cast<CompositingMode*>(target);
    copy->m_blending = m_blending;
    copy->m_blender = m_blender;
    copy->m_alphaThreshold = m_alphaThreshold;
    copy->m_colorWriteEnabled = m_colorWriteEnabled;
    copy->m_depthWriteEnabled = m_depthWriteEnabled;
    copy->m_depthTestEnabled = m_depthTestEnabled;
    copy->m_depthOffsetFactor = m_depthOffsetFactor;
    copy->m_depthOffsetUnits = m_depthOffsetUnits;
}

void CompositingMode::setAlphaThreshold(float threshold) {
    m_alphaThreshold = truncToFixed(threshold);
}

float CompositingMode::getAlphaThreshold() const {
    return fixedToFloat(m_alphaThreshold);
}

void CompositingMode::setDepthOffset(float factor, float units) {
    m_depthOffsetFactor = truncToFixed(factor);
    m_depthOffsetUnits = truncToFixed(units);
}

void CompositingMode::setDepthOffsetx(int factor, int units) {
    m_depthOffsetFactor = factor;
    m_depthOffsetUnits = units;
}

float CompositingMode::getDepthOffsetFactor() const {
    return fixedToFloat(m_depthOffsetFactor);
}

float CompositingMode::getDepthOffsetUnits() const {
    return fixedToFloat(m_depthOffsetUnits);
}

}  // namespace m3g
