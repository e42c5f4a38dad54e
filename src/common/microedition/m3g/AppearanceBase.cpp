/*
 * Copies an appearance's layer and three mode pointers into a duplicate, and lists the modes that
 * are set for callers gathering references.
 */
#include "microedition/m3g/AppearanceBase.h"

namespace m3g {

void AppearanceBase::duplicateTo(Object3D* target) {
    Object3D::duplicateTo(target);
    // The cast is unchecked, so the target must already be an AppearanceBase.
    auto* copy = static_cast<AppearanceBase*>(target);
    copy->m_layer = m_layer;
    copy->m_lineMode = m_lineMode;
    copy->m_polygonMode = m_polygonMode;
    copy->m_compositingMode = m_compositingMode;
}

int AppearanceBase::getReferences(midp::array<Object3D*>& references) const {
    int count = Object3D::getReferences(references);
    Object3D* const modes[] = {m_compositingMode, m_polygonMode, m_lineMode};
    for (Object3D* mode : modes) {
        if (mode)
            putReference(references, count++, mode);
    }
    return count;
}

}  // namespace m3g
