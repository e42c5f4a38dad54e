/*
 * Supplies the polygon mode's runtime class and its duplication: the base part first, then each of
 * its own six fields, onto a target that must already be a PolygonMode, since the cast is
 * unchecked.
 */
#include "microedition/m3g/PolygonMode.h"

namespace m3g {

midp::Class* PolygonMode::getClass() const {
    return new PolygonModeClass();
}

void PolygonMode::duplicateTo(Object3D* target) {
    Object3D::duplicateTo(target);
    auto* copy = static_cast<PolygonMode*>(target);
    copy->m_culling = m_culling;
    copy->m_winding = m_winding;
    copy->m_shading = m_shading;
    copy->m_twoSidedLightingEnabled = m_twoSidedLightingEnabled;
    copy->m_localCameraLightingEnabled = m_localCameraLightingEnabled;
    copy->m_perspectiveCorrectionEnabled = m_perspectiveCorrectionEnabled;
}

}  // namespace m3g
