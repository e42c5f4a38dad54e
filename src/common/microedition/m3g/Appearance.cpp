/*
 * Keeps the components of an appearance and passes searches, animation and reference listing on to
 * them. Textures sit in an array of raw pointers whose counts are kept by hand in setTexture, so
 * writes to that array must go through it; the other components are in counted pointers.
 */
#include "microedition/m3g/Appearance.h"

namespace m3g {

Appearance::Appearance() : m_textures(TEXTURE_UNITS) {}

// The array does not release what its raw pointers refer to, so each unit is emptied through
// setTexture.
Appearance::~Appearance() {
    for (int unit = 0; unit < TEXTURE_UNITS; ++unit)
        setTexture(unit, nullptr);
}

midp::Class* Appearance::getClass() const {
    return new AppearanceClass();
}

void Appearance::setTexture(int unit, Texture2D* texture) {
    // Held for the call, so a fresh texture for a unit that does not exist is freed.
    midp::ReferenceCountedHardReference hold(texture);
    if (unit < 0 || unit >= TEXTURE_UNITS)
        return;
    Texture2D* old = m_textures[unit];
    midp::INCREF(texture);
    m_textures[unit] = texture;
    midp::DECREF(old);
}

Texture2D* Appearance::getTexture(int unit) const {
    if (unit < 0 || unit >= TEXTURE_UNITS)
        return nullptr;
    return m_textures[unit];
}

void Appearance::duplicateTo(Object3D* target) {
    AppearanceBase::duplicateTo(target);
    auto* copy = static_cast<Appearance*>(target);
    copy->m_pointSpriteMode = m_pointSpriteMode;
    // Copying the bare pointers would leave the copy without counts of its own, and both
    // destructors would then release the same one.
    for (int unit = 0; unit < TEXTURE_UNITS; ++unit)
        copy->setTexture(unit, m_textures[unit]);
    copy->m_material = m_material;
    copy->m_fog = m_fog;
    copy->m_customShader = m_customShader;
}

void Appearance::findReferences(Object3DFinder& finder) const {
    Object3D::findReferences(finder);
    finder.find(m_pointSpriteMode);
    finder.find(m_material);
    finder.find(m_fog);
    for (int unit = 0; unit < TEXTURE_UNITS; ++unit)
        finder.find(m_textures[unit]);
}

void Appearance::animateReferences(int time) const {
    // Both texture units are written out here and in getReferences, so a change of TEXTURE_UNITS
    // must be carried into both lists.
    Object3D* const animated[] = {m_material, m_fog, m_textures[0], m_textures[1]};
    for (Object3D* object : animated) {
        if (object)
            object->animate(time);
    }
}

// Empty components take no slot, so an index does not tell which component it holds. With only a
// material and texture 1 set, the count grows by 2 and they lie side by side.
int Appearance::getReferences(midp::array<Object3D*>& references) const {
    int count = AppearanceBase::getReferences(references);
    Object3D* const listed[] = {m_pointSpriteMode, m_material, m_fog, m_textures[0], m_textures[1]};
    for (Object3D* object : listed) {
        if (object)
            putReference(references, count++, object);
    }
    return count;
}

}  // namespace m3g
