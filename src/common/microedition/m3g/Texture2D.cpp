/*
 * Supplies the texture's runtime class and its duplication: the transformable part first, then the
 * texture's own settings, onto a target that must already be a Texture2D.
 */
#include "microedition/m3g/Texture2D.h"

namespace m3g {

midp::Class* Texture2D::getClass() const {
    return new Texture2DClass();
}

void Texture2D::duplicateTo(Object3D* target) {
    Transformable::duplicateTo(target);
    auto* copy = static_cast<Texture2D*>(target);
    copy->m_image = m_image;
    copy->m_blending = m_blending;
    copy->m_levelFilter = m_levelFilter;
    copy->m_imageFilter = m_imageFilter;
    copy->m_wrappingS = m_wrappingS;
    copy->m_wrappingT = m_wrappingT;
}

}  // namespace m3g
