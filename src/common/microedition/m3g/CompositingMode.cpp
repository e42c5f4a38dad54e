/*
 * Holds blend and depth state, converting the alpha threshold and depth offsets between float and
 * 16.16 integers at the accessors.
 */
#include "microedition/m3g/CompositingMode.h"

#include "microedition/m3g/FixedPoint.h"

namespace m3g {

midp::Class* CompositingMode::getClass() const {
    return new CompositingModeClass();
}

void CompositingMode::duplicateTo(Object3D* target) {
    Object3D::duplicateTo(target);
    auto* copy = static_cast<CompositingMode*>(target);
    copy->m_blending = m_blending;
    // Only the pointer is copied, so both modes refer to one blender.
    copy->m_blender = m_blender;
    copy->m_alphaThreshold = m_alphaThreshold;
    copy->m_colorWriteEnabled = m_colorWriteEnabled;
    copy->m_depthWriteEnabled = m_depthWriteEnabled;
    copy->m_depthTestEnabled = m_depthTestEnabled;
    copy->m_depthOffsetFactor = m_depthOffsetFactor;
    copy->m_depthOffsetUnits = m_depthOffsetUnits;
}

void CompositingMode::setAlphaThreshold(float threshold) {
    // 0.5 is stored as 32768, while 0.1 scales to 6553.6, is cut to 6553 and reads back slightly
    // below 0.1.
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
    // The arguments are already 16.16, so 65536 means 1.0 and no conversion is applied.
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
